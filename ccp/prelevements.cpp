#include "ccp/prelevements.h"

#include <cmath>
#include <system_error>

#include "platform/runtime/chaines.h"
#include "platform/runtime/encodages.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"

namespace ccp {
namespace {

constexpr std::string_view Format_non_valide = "Format de fichier non valide ! ! !";

// One line of the file, its end (CR LF, LF or CR) removed, with its line number.
struct Ligne_brute {
    std::string_view texte;
    long numero = 0;
};

bool Blanc(char c) { return c == ' ' || c == '\t'; }

bool Ligne_blanche(std::string_view t) {
    for (char c : t)
        if (!Blanc(c)) return false;
    return true;
}

constexpr char Marque_de_fin = '\x1A';

// The text of the file without its end-of-file mark: a Ctrl-Z left by old editors
// closes the text when nothing but blanks, line ends and further marks follow it.
// A Ctrl-Z anywhere else is a stray byte of its line, which it makes incorrect.
std::string_view Sans_marque_de_fin(std::string_view octets) {
    size_t fin = octets.size();
    while (fin > 0 && (Blanc(octets[fin - 1]) || octets[fin - 1] == '\r' || octets[fin - 1] == '\n' ||
                       octets[fin - 1] == Marque_de_fin))
        --fin;
    const size_t marque = octets.find(Marque_de_fin, fin);
    return marque == std::string_view::npos ? octets : octets.substr(0, marque);
}

// The physical lines that are not blank. CR LF, LF and a CR alone each end a line,
// so a file written on any system keeps every one of its records.
std::vector<Ligne_brute> Lignes_physiques(std::string_view octets) {
    octets = Sans_marque_de_fin(octets);
    std::vector<Ligne_brute> lignes;
    long numero = 0;
    size_t debut = 0;
    while (debut < octets.size()) {
        const size_t fin = octets.find_first_of("\r\n", debut);
        const std::string_view t = octets.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut);
        if (fin == std::string_view::npos) debut = octets.size();
        else debut = fin + (octets[fin] == '\r' && fin + 1 < octets.size() && octets[fin + 1] == '\n' ? 2 : 1);
        ++numero;
        if (!Ligne_blanche(t)) lignes.push_back({t, numero});
    }
    return lignes;
}

// A control character (NUL, Ctrl-Z, a tab ...) has no place in a record of fixed
// positions: the line that holds one is incorrect, and none reaches a name or a
// reference.
bool Controle(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool Avec_controle(std::string_view t) {
    for (unsigned char c : t)
        if (Controle(c)) return true;
    return false;
}

// Positions `debut` to `debut + largeur - 1` (from 1); what lies past the end is missing.
std::string_view Champ(std::string_view t, size_t debut, size_t largeur) {
    if (debut - 1 >= t.size()) return {};
    return t.substr(debut - 1, largeur);
}

bool Chiffres_seuls(std::string_view t) {
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// A field as shown and kept: Windows-1252 read into UTF-8, a control character
// shown as "?".
std::string Texte(std::string_view octets) {
    std::string t(octets);
    bool ansi = false;
    for (char& c : t) {
        if (Controle(static_cast<unsigned char>(c))) c = '?';
        if (static_cast<unsigned char>(c) >= 0x80) ansi = true;
    }
    return ansi ? rt::Depuis_cp1252(t) : t;
}

std::string Sans_blancs(std::string_view t) {
    std::string r;
    for (char c : t)
        if (!Blanc(c)) r += c;
    return r;
}

std::string Chiffres(int64_t valeur, size_t largeur) {
    std::string t = std::to_string(valeur);
    return t.size() >= largeur ? t : std::string(largeur - t.size(), '0') + t;
}

// A whole number of digits, at most 18 of them.
std::optional<int64_t> Entier(std::string_view t) {
    if (t.empty() || t.size() > 18 || !Chiffres_seuls(t)) return std::nullopt;
    int64_t v = 0;
    for (char c : t) v = v * 10 + (c - '0');
    return v;
}

// An account field: all digits and not zero (an account of zeros names no one, and
// would credit whoever has no account recorded).
std::optional<int64_t> Compte(std::string_view t) {
    const auto v = Entier(t);
    if (!v || *v == 0) return std::nullopt;
    return v;
}

// What a field reads as, the old way (the number that leads it, blanks skipped),
// as a whole number: the value an ill-formed field still gives its line.
int64_t Valeur_lue(std::string_view t) {
    const double v = rt::Val(t);
    if (!std::isfinite(v) || std::fabs(v) >= 9e18) return 0;
    return std::llround(v);
}

// An amount in dinars with "." as decimal point, blanks anywhere ignored: centimes,
// and whether it is well formed (digits, at most one point and two decimals; a blank
// field is a well-formed zero).
struct Montant_lu {
    int64_t centimes = 0;
    bool bien_forme = false;
};
Montant_lu Lire_montant_dinars(std::string_view champ) {
    const std::string t = Sans_blancs(champ);
    if (t.empty()) return {0, true};
    const size_t point = t.find('.');
    const std::string entiers = t.substr(0, point);
    const std::string decimales = point == std::string::npos ? "" : t.substr(point + 1);
    const bool bien_forme = (!entiers.empty() || !decimales.empty()) && decimales.size() <= 2 &&
                            Chiffres_seuls(entiers) && Chiffres_seuls(decimales) && entiers.size() <= 14;
    if (!bien_forme) return {rt::Centimes(rt::Val(champ)).value_or(0), false};
    int64_t c = 0;
    for (char ch : entiers) c = c * 10 + (ch - '0');
    c *= 100;
    if (decimales.size() >= 1) c += (decimales[0] - '0') * 10;
    if (decimales.size() == 2) c += decimales[1] - '0';
    return {c, true};
}

// The first year of a debit's date: an earlier one is no date of the fund's book.
constexpr int Premiere_annee = 1900;

// A line's date: a real calendar date from 1900 on.
std::optional<rt::Date> Date_de_ligne(const rt::Date& d) {
    if (!d.valid() || d.y < Premiere_annee) return std::nullopt;
    return d;
}

// "dd/mm/yyyy", a date of a line.
std::optional<rt::Date> Date_jma(std::string_view t) {
    if (t.size() != 10 || t[2] != '/' || t[5] != '/') return std::nullopt;
    const auto j = Entier(t.substr(0, 2)), m = Entier(t.substr(3, 2)), a = Entier(t.substr(6, 4));
    if (!j || !m || !a) return std::nullopt;
    return Date_de_ligne(rt::Date{int(*a), int(*m), int(*j)});
}

// An amount the program holds to the centime (below 10^13 dinars either way):
// what a file's total may reach.
bool Montant_tenu(int64_t centimes) { return rt::Centimes(double(centimes) / 100).has_value(); }

// The line joins the file: its amount is added to the total. An amount the
// program cannot hold, or one that would bring the total where it cannot hold
// it, makes the line incorrect and is left out of the total, which thus never
// overflows however many lines the file holds. An amount above the bound of
// every amount (rt::Centimes_maximum), which a repayment refuses, makes the line
// incorrect too, but stays in the total: the file's total is the sum of its lines.
void Ajouter_ligne(Lecture_prelevements& r, Ligne_prelevement&& l) {
    if (Montant_tenu(l.centimes) && Montant_tenu(r.total_centimes + l.centimes)) r.total_centimes += l.centimes;
    else l.drapeau = Drapeau::Inc;
    if (l.centimes > rt::Centimes_maximum || l.centimes < -rt::Centimes_maximum) l.drapeau = Drapeau::Inc;
    r.lignes.push_back(std::move(l));
}

Lecture_prelevements Echec(Echec_lecture e, std::string_view message) {
    Lecture_prelevements r;
    r.echec = e;
    r.message = std::string(message);
    return r;
}

Lecture_prelevements Lire_chemin(const std::filesystem::path& chemin,
                                 Lecture_prelevements (*lire)(std::string_view)) {
    std::error_code ec;
    if (!std::filesystem::exists(chemin, ec) || std::filesystem::is_directory(chemin, ec))
        return Echec(Echec_lecture::Introuvable, "Fichier introuvable");
    std::string octets;
    try {
        octets = rt::Lire_fichier(chemin);
    } catch (const rt::Erreur_fichier& e) {
        return Echec(Echec_lecture::Illisible, rt::Texte_erreur({e.Number, e.Description}, "   "));
    }
    return lire(octets);
}

std::string Montant_affiche(int64_t centimes, std::string_view masque) {
    return rt::Format(double(centimes) / 100, masque);
}

}  // namespace

std::string_view Texte_drapeau(Drapeau d) {
    switch (d) {
    case Drapeau::Aucun: return "";
    case Drapeau::Mont: return "Mont";
    case Drapeau::Inc: return "Inc";
    case Drapeau::Intr: return "Intr";
    case Drapeau::Oui: return "OUI";
    }
    return "";
}

std::array<std::string, 7> Ligne_prelevement::Cellules() const {
    return {rt::Str(numero), compte_texte + " ", " " + nom, montant_texte + " ",
            date_texte,      " " + objet,        std::string(Texte_drapeau(drapeau))};
}

std::string Oter_zeros(std::string_view texte) {
    while (texte.size() > 4 && texte.front() == '0') texte.remove_prefix(1);
    return std::string(texte);
}

Compteurs Lecture_prelevements::Compter() const {
    Compteurs c;
    c.lus = long(lignes.size());
    for (const Ligne_prelevement& l : lignes) {
        if (l.drapeau == Drapeau::Inc) ++c.incorrects;
        if (l.drapeau == Drapeau::Intr) ++c.introuvables;
    }
    c.valides = c.lus - c.incorrects - c.introuvables;
    return c;
}

std::string Lecture_prelevements::Texte_total() const {
    return total_centimes > 0 ? Montant_affiche(total_centimes, "### ### ###.00") + " " : "";
}

bool Lecture_prelevements::Concorde() const {
    return !entete || (entete->nombre == long(lignes.size()) && entete->total_centimes == total_centimes);
}

std::string Lecture_prelevements::Message_ecart() const {
    if (Concorde()) return "";
    return "Le fichier ne correspond pas à son en-tête :\n"
           "lignes annoncées : " + rt::Nombre_texte(entete->nombre) +
           ", lignes lues : " + rt::Nombre_texte(int64_t(lignes.size())) +
           "\ntotal annoncé : " + rt::Trim(Montant_affiche(entete->total_centimes, "### ### ##0.00")) +
           ", total lu : " + rt::Trim(Montant_affiche(total_centimes, "### ### ##0.00"));
}

Empreinte_prelevements Lecture_prelevements::Empreinte() const {
    Empreinte_prelevements e;
    e.nombre = long(lignes.size());
    e.total_centimes = total_centimes;
    if (!lignes.empty()) {
        e.compte_premiere = lignes.front().compte.value_or(0);
        e.date_premiere = lignes.front().date;
    }
    return e;
}

Lecture_prelevements Lire_prelevements_CCP(std::string_view octets) {
    const std::vector<Ligne_brute> brutes = Lignes_physiques(octets);
    if (brutes.empty()) return Echec(Echec_lecture::Vide, "Fichier vide");
    // A debit file starts with an account: ten characters worth more than zero.
    if (rt::Val(Champ(brutes.front().texte, 1, 10)) <= 0) return Echec(Echec_lecture::Format, Format_non_valide);

    Lecture_prelevements r;
    r.lignes.reserve(brutes.size());
    for (const Ligne_brute& b : brutes) {
        const std::string_view t = b.texte;
        Ligne_prelevement l;
        l.numero = long(r.lignes.size() + 1);
        l.ligne_fichier = b.numero;

        const std::string_view compte = Champ(t, 1, 10);
        l.compte_texte = Texte(Oter_zeros(compte));
        if (compte.size() == 10) l.compte = Compte(compte);
        l.nom = Texte(Champ(t, 11, 27));
        const std::string_view montant = Champ(t, 38, 14);
        const Montant_lu m = Lire_montant_dinars(montant);
        l.centimes = m.centimes;
        l.montant_texte = Texte(Oter_zeros(montant));
        l.date_texte = Texte(Champ(t, 52, 10));
        l.date = Date_jma(Champ(t, 52, 10));
        l.objet = Texte(Champ(t, 75, 20));

        if (l.centimes == 0) l.drapeau = Drapeau::Mont;
        if (t.size() < 74 || !l.compte || !m.bien_forme || !l.date || Avec_controle(t)) l.drapeau = Drapeau::Inc;
        Ajouter_ligne(r, std::move(l));
    }
    return r;
}

Lecture_prelevements Lire_prelevements_DE(std::string_view octets) {
    const std::vector<Ligne_brute> brutes = Lignes_physiques(octets);
    if (brutes.empty()) return Echec(Echec_lecture::Vide, "Fichier vide");

    // The header, as read.
    const std::string_view h = brutes.front().texte;
    const auto mois = Entier(Champ(h, 43, 2));
    const std::string_view annee_texte = Champ(h, 45, 4);
    const auto annee = annee_texte.size() == 4 ? Entier(annee_texte) : std::nullopt;
    if (Champ(h, 1, 9) != "*00000000" || !mois || Champ(h, 43, 2).size() != 2 || *mois < 1 || *mois > 12 ||
        !annee)
        return Echec(Echec_lecture::Format, Format_non_valide);
    Entete_DE e;
    e.mois = int(*mois);
    e.annee = int(*annee);
    e.nombre = long(Valeur_lue(Champ(h, 36, 7)));
    e.total_centimes = Valeur_lue(Champ(h, 23, 13));

    const std::string mm = Chiffres(e.mois, 2), aaaa = Chiffres(e.annee, 4);
    const std::string date_texte = "01/" + mm + "/" + aaaa;
    const std::optional<rt::Date> date = Date_de_ligne(rt::Date{e.annee, e.mois, 1});
    const std::string objet = mm + "/" + aaaa + " DE";

    Lecture_prelevements r;
    r.entete = e;
    r.lignes.reserve(brutes.size() - 1);
    for (size_t i = 1; i < brutes.size(); ++i) {
        std::string_view t = brutes[i].texte;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        Ligne_prelevement l;
        l.numero = long(r.lignes.size() + 1);
        l.ligne_fichier = brutes[i].numero;

        const std::string_view compte = Champ(t, 10, 11);
        l.compte_texte = Texte(Oter_zeros(compte));
        if (compte.size() == 11) l.compte = Compte(compte);
        l.nom = rt::Trim(Texte(Champ(t, 36, 27)));
        const std::string_view montant = Champ(t, 23, 13);
        const auto centimes = montant.size() == 13 ? Entier(montant) : std::nullopt;
        l.centimes = centimes ? *centimes : Valeur_lue(montant);
        l.montant_texte = Montant_affiche(l.centimes, "### ###.00");
        l.date_texte = date_texte;
        l.date = date;
        l.objet = objet;

        if (l.centimes == 0) l.drapeau = Drapeau::Mont;
        if (t.size() < 35 || !Chiffres_seuls(Champ(t, 2, 34)) || !l.compte || !l.date || Avec_controle(t))
            l.drapeau = Drapeau::Inc;
        Ajouter_ligne(r, std::move(l));
    }
    return r;
}

Lecture_prelevements Lire_fichier_prelevements_CCP(const std::filesystem::path& chemin) {
    return Lire_chemin(chemin, Lire_prelevements_CCP);
}

Lecture_prelevements Lire_fichier_prelevements_DE(const std::filesystem::path& chemin) {
    return Lire_chemin(chemin, Lire_prelevements_DE);
}

}  // namespace ccp
