#include "tests/ecrans/frappe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/controls.h"
#include "platform/forms/saisie.h"
#include "platform/forms/utf8.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "tests/ecrans/clavier.h"

#include <QClipboard>
#include <QGuiApplication>

namespace test_ecrans {

namespace {

using forms::Control;
using forms::TextBox;

std::string nom(const Control* c) { return c ? Nom_controle(*c) : "(aucun)"; }

// The control is still one of the window's (an element of an array may be unloaded).
bool Vivant(forms::Form& f, const Control* c) {
    const auto& v = f.Controls();
    return std::find(v.begin(), v.end(), c) != v.end();
}

// ---- The values typed ------------------------------------------------------------

enum class Voie { Tab, Maj_tab, Entree };

const char* nom_voie(Voie v) {
    switch (v) {
        case Voie::Tab: return Par_tab;
        case Voie::Maj_tab: return Par_maj_tab;
        case Voie::Entree: return Par_entree;
    }
    return "";
}

// What is typed in a box, and what the box must show after it.
struct Frappe_attendue {
    std::string tape, montre;
};

// What an amount box shows once the keys are typed in it, up to `n` characters
// (0: no limit): a comma is the point, a second point is refused, and so is a
// third decimal unless the box holds a number that is no amount (`decimales`).
std::string Montant_montre(const std::string& touches, int n, bool decimales = false) {
    std::string r;
    for (char c : touches) {
        if (n > 0 && static_cast<int>(r.size()) >= n) break;
        const std::size_t point = r.find('.');
        if (c == ',' || c == '.') {
            if (point == std::string::npos) r += '.';
            continue;
        }
        if (!decimales && point != std::string::npos && r.size() - point > 2) continue;
        r += c;
    }
    return r;
}

// The value already in a box when it is entered, longer than any selection an
// entry makes: a date; the largest amount; a year box full; digits or letters,
// 40 of them or the box's length when it takes more (a box the book fills may
// hold more than the clerk may type there).
std::string Valeur_longue(const TextBox& b) {
    const int n = std::max(b.MaxLength(), 40);
    switch (b.genre()) {
        case TextBox::Genre::Date: return "28/08/2008";
        case TextBox::Genre::Montant:
        case TextBox::Genre::Nombre: return "999999999.99";
        case TextBox::Genre::Annee: return std::string(b.MaxLength() > 0 ? b.MaxLength() : 4, '9');
        case TextBox::Genre::Chiffres: return std::string(n, '9');
        case TextBox::Genre::Texte: break;
    }
    return std::string(n, 'Z');
}

// The letters that tell the `rang`-th box of a window from the others: "A",
// "B"... "Z", "BA"...
std::string Marque(int rang) {
    std::string m;
    do {
        m.insert(m.begin(), static_cast<char>('A' + rang % 26));
        rang /= 26;
    } while (rang > 0);
    return m;
}

// What is typed in the `rang`-th box entered by `voie`, and what it must show:
// a date with its separators and without, an amount with a comma, a point and
// three decimals, digits, a word that names the box; no longer than the box
// takes. What a click types, the value the save keeps, differs from one `tour`
// of the window to the next, so that an entry that modifies the row the one
// before saved must write it again.
Frappe_attendue Valeur_tapee(const TextBox& b, int rang, Voie voie, int tour) {
    const int n = b.MaxLength();
    auto couper = [n](std::string s) { return n > 0 && static_cast<int>(s.size()) > n ? s.substr(0, n) : s; };
    const int i = static_cast<int>(voie);
    switch (b.genre()) {
        case TextBox::Genre::Date: {
            const std::string dates[] = {"20/03/2025", "20/03/2025", "20032025"};
            return {dates[i], "20/03/2025"};
        }
        case TextBox::Genre::Montant:
        case TextBox::Genre::Nombre: {
            const std::string montants[] = {"1500,5", "1500.5", std::to_string(100 + tour) + ".555"};
            const std::string t = couper(montants[i]);
            return {t, Montant_montre(t, n, b.genre() == TextBox::Genre::Nombre)};
        }
        case TextBox::Genre::Annee: {
            const char* annees[] = {"2024", "2023", "2022"};
            const std::string t = couper(annees[i]);
            return {t, t};
        }
        case TextBox::Genre::Chiffres: {
            const std::string chiffres[] = {"21", "87", "43"};
            const std::string t = couper(chiffres[i]);
            return {t, t};
        }
        case TextBox::Genre::Texte: break;
    }
    const std::string mots[] = {"TAB", "MAJ", "ENT"};
    const std::string t = couper(mots[i] + Marque(rang));
    return {t, t};
}

// A box corrected with the mouse: `avant` in it, a click at `place` inside it
// and the key `touche` typed there must show `apres`, `avant` with the key in
// its place (a letter missing from a word, a digit from a number or a year, a
// year's digit from a date). `apres` is the value the save keeps: it differs
// from one `tour` of the window to the next.
struct Correction {
    std::string avant;
    int place = 0;
    char touche = 0;
    std::string apres;
};

Correction Valeur_corrigee(const TextBox& b, int rang, int tour) {
    const int n = b.MaxLength();
    auto couper = [n](std::string s) { return n > 0 && static_cast<int>(s.size()) > n ? s.substr(0, n) : s; };
    std::string apres;
    int place = -1;
    switch (b.genre()) {
        case TextBox::Genre::Date: {
            char date[16];
            std::snprintf(date, sizeof date, "%02d/03/2025", 20 - tour % 10);
            apres = date;
            place = 7;  // the year's second digit
            break;
        }
        // An amount to the centime; a rate or a quantity with a third decimal, which the book must keep.
        case TextBox::Genre::Montant: apres = couper(std::to_string(100 + tour) + ".55"); break;
        case TextBox::Genre::Nombre: apres = couper(std::to_string(100 + tour) + ".555"); break;
        case TextBox::Genre::Annee: apres = couper("2025"); break;
        case TextBox::Genre::Chiffres: apres = couper(std::to_string(6 + tour % 3) + std::to_string(rang + 10)); break;
        // A letter missing: the middle one of the word, a letter of the box's mark once the window is walked again.
        case TextBox::Genre::Texte:
            apres = couper(tour > 0 ? "C" + Marque(rang) + std::to_string(tour) : "CLIC" + Marque(rang));
            break;
    }
    // An amount's missing digit is its second, before its point.
    if (place < 0) place = b.genre() == TextBox::Genre::Montant || b.genre() == TextBox::Genre::Nombre ? 1 : static_cast<int>(apres.size()) / 2;
    if (apres.empty()) return {};
    std::string avant = apres;
    avant.erase(static_cast<std::size_t>(place), 1);
    return {avant, place, apres[static_cast<std::size_t>(place)], apres};
}

// ---- A box entered and typed -----------------------------------------------------

// A box of a fixed form, as the clerk knows one: a date, a year (a year box, or a
// box of four digits). A click from another box enters it whole.
bool De_forme_fixe(const TextBox& b) {
    return b.genre() == TextBox::Genre::Date || b.genre() == TextBox::Genre::Annee ||
           (b.genre() == TextBox::Genre::Chiffres && b.MaxLength() == 4);
}

// The control before c (after it when `arriere`), as Tab goes round the
// window now; null when none.
Control* Voisin_au_tour(forms::Form& f, const Control& c, bool arriere = false) {
    const std::vector<Control*> arrets = f.arrets_tabulation();
    const auto it = std::find(arrets.begin(), arrets.end(), &c);
    if (it == arrets.end() || arrets.size() < 2) return nullptr;
    const std::size_t i = static_cast<std::size_t>(it - arrets.begin()), n = arrets.size();
    return arrets[(i + (arriere ? 1 : n - 1)) % n];
}

// The field before c in its entry, where Enter leaves for c: its chosen option
// for an option group; null when c is its entry's first field.
Control* Avant_dans_l_entree(forms::Form& f, const Control& c) {
    const forms::Conteneur* k = Entree_de(f, c);
    if (!k) return nullptr;
    const std::vector<std::vector<Control*>> champs = Champs_de(f, *k);
    for (std::size_t i = 1; i < champs.size(); ++i) {
        if (std::find(champs[i].begin(), champs[i].end(), &c) == champs[i].end()) continue;
        const std::vector<Control*>& avant = champs[i - 1];
        for (Control* o : avant)
            if (auto* option = dynamic_cast<forms::OptionButton*>(o); option && option->Value()) return o;
        return avant.front();
    }
    return nullptr;
}

// The box entered by `voie`, `longue` in it, the focus first where the clerk
// leaves from: true when the focus came into the box.
// The key of `voie`, sent to the window: Tab, Shift+Tab, Enter.
void Presser(Face_controle& face, forms::Form& f, Voie voie) {
    switch (voie) {
        case Voie::Tab: Touche(face, f, Qt::Key_Tab); break;
        case Voie::Maj_tab: Touche(face, f, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Voie::Entree: Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r")); break;
    }
}

bool Entrer(Face_controle& face, forms::Form& f, TextBox& b, Voie voie, const std::string& longue) {
    Control* depart = voie == Voie::Entree ? Avant_dans_l_entree(f, b) : Voisin_au_tour(f, b, voie == Voie::Maj_tab);
    if (!depart || depart == &b) return false;
    face.executer([depart] { depart->SetFocus(); });
    if (!f.Visible() || f.ActiveControl() != depart || !Tapable(&b)) return false;
    face.executer([&b, &longue] { b.Text(longue); });
    if (!f.Visible()) return false;
    Presser(face, f, voie);
    return f.Visible() && f.ActiveControl() == &b;
}

// The box entered by a click at a place inside its text, the focus first on the
// control before it, `c.avant` in it, and the missing key typed there: the
// caret must stand where the click fell, nothing selected, and the box show the
// key in its place, the rest of its text kept.
void Corriger_par_clic(Face_controle& face, forms::Form& f, TextBox& b, int rang, int tour, std::vector<Defaut>& defauts) {
    const Correction c = Valeur_corrigee(b, rang, tour);
    if (c.apres.empty()) return;
    Control* depart = Voisin_au_tour(f, b);
    if (!depart || depart == &b) return;
    face.executer([depart] { depart->SetFocus(); });
    if (!f.Visible() || f.ActiveControl() != depart || !Tapable(&b)) return;
    face.executer([&b, &c] { b.Text(c.avant); });
    if (!f.Visible()) return;
    // A date or a year is entered whole by a click from another box: a second
    // click puts the caret in it.
    const bool fixe = De_forme_fixe(b);
    const std::string ou = std::string(fixe ? "un second clic" : "un clic") + " à la place " + std::to_string(c.place) +
                           " de « " + c.avant + " »";
    if (!Clic_a_la_place(face, b, c.place) || (fixe && f.ActiveControl() == &b && !Clic_a_la_place(face, b, c.place))) {
        defauts.push_back({nom(&b), "", ou + " : la place n'est pas montrée"});
        return;
    }
    if (!f.Visible() || f.ActiveControl() != &b) return;
    if (b.SelStart() != c.place || b.SelLength() != 0) {
        defauts.push_back({nom(&b), "", ou + " met le curseur à " + std::to_string(b.SelStart()) +
                                            (b.SelLength() ? " et choisit « " + b.SelText() + " »" : std::string())});
    }
    face.vues.clear();
    Clavier{face}.Taper(f, std::string(1, c.touche));
    if (f.Visible() && Vivant(f, &b) && b.Text() != c.apres)
        defauts.push_back({nom(&b), "", "« " + std::string(1, c.touche) + " » tapé après " + ou + " se lit « " + b.Text() +
                                            " » au lieu de « " + c.apres + " »"});
}

// A date box worked as the clerk corrects a date: its month chosen from the
// keys (Home, Right three times, Shift+Right twice) and typed over, the caret
// left after what was typed; then a date pasted over the one it shows, with and
// without its separators, which must read as the same date typed.
void Corriger_la_date(Face_controle& face, forms::Form& f, TextBox& b, std::vector<Defaut>& defauts) {
    if (!Entrer(face, f, b, Voie::Tab, "20/03/2025")) return;
    Clavier clavier{face};
    clavier.Debut(f);
    for (int i = 0; i < 3; ++i) clavier.Droite(f);
    for (int i = 0; i < 2; ++i) Touche(face, f, Qt::Key_Right, Qt::ShiftModifier);
    const std::string choisi = b.SelText();
    face.vues.clear();
    clavier.Taper(f, "04");
    if (!f.Visible() || !Vivant(f, &b)) return;
    const std::string mois = "« 04 » tapé sur le mois choisi au clavier (« " + choisi + " » de « 20/03/2025 »)";
    if (b.Text() != "20/04/2025")
        defauts.push_back({nom(&b), "", mois + " se lit « " + b.Text() + " » au lieu de « 20/04/2025 »"});
    else if (b.SelStart() != 5 || b.SelLength() != 0)
        defauts.push_back({nom(&b), "", mois + " laisse le curseur à " + std::to_string(b.SelStart()) + " et non après « 04 »"});
    for (const char* colle : {"20032025", "20/03/2025"}) {
        if (!f.Visible() || !Vivant(f, &b) || !Entrer(face, f, b, Voie::Tab, "28/08/2008")) return;
        QGuiApplication::clipboard()->setText(QString::fromUtf8(colle));
        Touche(face, f, Qt::Key_V, Qt::ControlModifier);
        if (f.Visible() && Vivant(f, &b) && b.Text() != "20/03/2025")
            defauts.push_back({nom(&b), "", std::string("« ") + colle + " » collé par Ctrl+V sur « 28/08/2008 » se lit « " +
                                                b.Text() + " » au lieu de « 20/03/2025 », que donne la même date tapée"});
    }
}

// A long value as a fault names it: its start and its length.
std::string Abrege(const std::string& v) {
    const int n = static_cast<int>(rt::Len(v));
    return n <= 12 ? "« " + v + " »" : "« " + rt::Left(v, 12) + "… » (" + std::to_string(n) + " caractères)";
}

// The box entered by `voie` and typed: a fault when it does not show what was
// typed. An amount box may take a third decimal as long as it cuts it with a
// word once it is left (Tab): the box then reads the amount of two decimals.
void Taper_par(Face_controle& face, forms::Form& f, TextBox& b, int rang, Voie voie, int tour,
               std::vector<Defaut>& defauts) {
    const std::string longue = Valeur_longue(b);
    if (!Entrer(face, f, b, voie, longue)) return;
    const Frappe_attendue v = Valeur_tapee(b, rang, voie, tour);
    face.vues.clear();
    Clavier{face}.Taper(f, v.tape);
    if (!f.Visible() || b.Text() == v.montre) return;
    const std::string tape = b.Text();
    std::string raison = std::string("entrée par ") + nom_voie(voie) + ", « " + v.tape + " » tapé sur " + Abrege(longue) +
                         " se lit « " + tape + " » au lieu de « " + v.montre + " »";
    std::string garde_tout = v.tape;  // every key kept, the comma a point
    std::replace(garde_tout.begin(), garde_tout.end(), ',', '.');
    if (b.genre() == TextBox::Genre::Montant && tape == garde_tout) {
        Touche(face, f, Qt::Key_Tab);
        if (f.Visible() && Vivant(f, &b) && b.Text() == v.montre && !face.vues.empty()) return;
        if (f.Visible() && Vivant(f, &b))
            raison += ", puis « " + b.Text() + " » une fois quittée" + (face.vues.empty() ? ", sans un mot" : "");
    }
    defauts.push_back({nom(&b), "", raison});
}

// ---- The table: every way in, every state, every edit ------------------------------

using Texte32 = std::u32string;

using forms::utf8::decoder;
using forms::utf8::encoder_texte;

// The text of a box and its selection (its caret when empty).
struct Etat_case {
    Texte32 texte;
    int debut = 0, longueur = 0;
};

// What the clerk expects of the box after an edit: its text and selection, and
// whether a key or a paste the box could not take was told (a beep), or a paste
// refused whole in words.
struct Attendu {
    Etat_case etat;
    bool bip = false, message = false;
};

// The one rule of a kind of box, as the clerk expects it on any desktop. Text:
// every character goes in, in place of the selection, while the box has room
// for it (its length); digits: only digits; an amount: digits, one point (a
// comma is one), a minus, two decimals at most; a number that is no amount: the
// same, every decimal; a year: as an amount's keys; a date: its eight digits in
// order, the slashes after the day and the month, each digit where it may stand
// (a day from 0 to 3, a month from 0 to 1, the year's digits only). A key the
// box cannot take leaves the text as it is, with a beep. A paste is its keys
// typed, told by one beep; a paste that would leave an amount, a number or a
// year that is none is refused whole, in words.
class Regle_de_la_case {
public:
    explicit Regle_de_la_case(const TextBox& b)
        : genre_(b.genre()), max_(b.MaxLength()), mot_de_passe_(!b.PasswordChar().empty()) {}

    // A password box keeps no history of what is typed in it (Ctrl+Z brings nothing
    // back), and its cut takes nothing out, as on any desktop.
    bool Mot_de_passe() const { return mot_de_passe_; }

    Attendu Taper(Etat_case e, std::string_view touches) const {
        Attendu a{std::move(e)};
        for (char32_t c : decoder(touches)) touche(a, c);
        return a;
    }
    Attendu Coller(Etat_case e, std::string_view colle) const {
        if (collage_refuse(e, colle)) return {std::move(e), false, true};
        return Taper(std::move(e), colle);
    }
    // Backspace, Delete, the cut.
    Attendu Retour_arriere(Etat_case e) const {
        if (genre_ == TextBox::Genre::Date && Longueur_sans_blancs(e.texte) < 7) return {{}};
        if (e.longueur == 0 && e.debut > 0) {
            if (genre_ == TextBox::Genre::Date) return Date_otee(e, Chiffres_avant(e.texte, e.debut) - 1, 1);
            --e.debut;
            e.longueur = 1;
        }
        return Otee(std::move(e));
    }
    Attendu Supprimer(Etat_case e) const {
        if (e.longueur == 0) {
            if (genre_ == TextBox::Genre::Date) {
                const int avant = Chiffres_avant(e.texte, e.debut);
                return avant < static_cast<int>(Chiffres(e.texte).size()) ? Date_otee(e, avant, 1) : Attendu{e};
            }
            if (e.debut >= static_cast<int>(e.texte.size())) return {e};
            e.longueur = 1;
        }
        return Otee(std::move(e));
    }
    Attendu Couper(Etat_case e) const { return e.longueur == 0 || mot_de_passe_ ? Attendu{e} : Otee(std::move(e)); }

private:
    static int Longueur_sans_blancs(const Texte32& t) {
        std::size_t d = t.find_first_not_of(U' '), f = t.find_last_not_of(U' ');
        return d == Texte32::npos ? 0 : static_cast<int>(f - d + 1);
    }
    static Texte32 Chiffres(const Texte32& t) {
        Texte32 r;
        for (char32_t c : t)
            if (c != U'/') r += c;
        return r;
    }
    static int Chiffres_avant(const Texte32& t, int place) {
        return static_cast<int>(Chiffres(t.substr(0, static_cast<std::size_t>(place))).size());
    }
    // The date of those digits, the caret after `a` of them.
    static Etat_case Date_de(const Texte32& chiffres, int a) {
        Etat_case e;
        for (std::size_t i = 0; i < chiffres.size(); ++i) {
            e.texte += chiffres[i];
            if (i == 1 || i == 3) e.texte += U'/';
        }
        e.debut = std::min(static_cast<int>(e.texte.size()), a + (a > 2 ? 1 : 0) + (a > 4 ? 1 : 0));
        return e;
    }
    // The date without `n` digits from the `de`-th (the selection's when it holds any).
    Attendu Date_otee(const Etat_case& e, int de, int n) const {
        Texte32 d = Chiffres(e.texte);
        if (de < 0 || n <= 0) return {e};
        d.erase(static_cast<std::size_t>(de), static_cast<std::size_t>(n));
        return {Date_de(d, de)};
    }
    Attendu Otee(Etat_case e) const {
        if (genre_ == TextBox::Genre::Date) {
            const int de = Chiffres_avant(e.texte, e.debut), n = Chiffres_avant(e.texte, e.debut + e.longueur) - de;
            if (n == 0) return {Date_de(Chiffres(e.texte), de)};
            return Date_otee(e, de, n);
        }
        e.texte.erase(static_cast<std::size_t>(e.debut), static_cast<std::size_t>(e.longueur));
        e.longueur = 0;
        return {std::move(e)};
    }
    Texte32 A_la_place(const Etat_case& e, const Texte32& v) const {
        Texte32 t = e.texte;
        t.replace(static_cast<std::size_t>(e.debut), static_cast<std::size_t>(e.longueur), v);
        return t;
    }
    // A paste an amount, a number or a year refuses whole: what it would leave is none.
    bool collage_refuse(const Etat_case& e, std::string_view colle) const {
        if (genre_ != TextBox::Genre::Montant && genre_ != TextBox::Genre::Nombre && genre_ != TextBox::Genre::Annee)
            return false;
        Texte32 v = decoder(colle);
        std::replace(v.begin(), v.end(), U',', U'.');
        const std::string apres = encoder_texte(A_la_place(e, v));
        if (rt::Trim(apres).empty()) return false;
        if (genre_ == TextBox::Genre::Annee)
            return std::any_of(apres.begin(), apres.end(), [](char c) { return !(c >= '0' && c <= '9') && c != ' '; });
        return !rt::Montant_du_texte(apres) || (genre_ == TextBox::Genre::Montant && forms::Decimales(apres) > 2);
    }
    // One key typed: in place of the selection, or refused with a beep.
    void touche(Attendu& a, char32_t c) const {
        Etat_case& e = a.etat;
        auto refuse = [&a] { a.bip = true; };
        if (c < 32) return;
        if (genre_ == TextBox::Genre::Date) {
            const Texte32 d = Chiffres(e.texte);
            const int avant = Chiffres_avant(e.texte, e.debut);
            const int choisis = Chiffres_avant(e.texte, e.debut + e.longueur) - avant;
            if (c == U'/') {
                if (!(e.longueur == 0 && (avant == 2 || avant == 4))) refuse();
                return;
            }
            if (static_cast<int>(d.size()) - choisis >= 8) return refuse();
            const int place = avant + (avant >= 2 ? 1 : 0) + (avant >= 4 ? 1 : 0);
            const char32_t haut = place == 0 ? U'3' : place == 3 ? U'1' : U'9';
            if (c < U'0' || c > haut) return refuse();
            Texte32 n = d;
            n.replace(static_cast<std::size_t>(avant), static_cast<std::size_t>(choisis), Texte32(1, c));
            e = Date_de(n, avant + 1);
            return;
        }
        const bool decimal = genre_ == TextBox::Genre::Montant || genre_ == TextBox::Genre::Nombre ||
                             genre_ == TextBox::Genre::Annee;
        if (genre_ == TextBox::Genre::Chiffres && !(c >= U'0' && c <= U'9')) return refuse();
        if (decimal && c > 32) {
            if (!((c >= U'0' && c <= U'9') || c == U'.' || c == U',' || c == U'-')) return refuse();
            const Texte32 hors = A_la_place(e, {});
            if ((c == U'.' || c == U',') && hors.find(U'.') != Texte32::npos) return refuse();
            if (c == U',') c = U'.';
            if (genre_ == TextBox::Genre::Montant && ((c >= U'0' && c <= U'9') || c == U'.') &&
                forms::Decimales(encoder_texte(A_la_place(e, Texte32(1, c)))) > 2)
                return refuse();
        }
        if (max_ > 0 && static_cast<int>(e.texte.size()) - e.longueur + 1 > max_) return refuse();
        e.texte = A_la_place(e, Texte32(1, c));
        e.debut += 1;
        e.longueur = 0;
    }

    TextBox::Genre genre_;
    int max_;
    bool mot_de_passe_;
};

// The word under a place, as a double click chooses it: the run of letters and
// digits (of any script) or of the same other character the place stands in.
bool De_mot(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return c != 0xA0 && !(c >= 0x2000 && c <= 0x206F) && c != 0x060C && c != 0x061B && c != 0x061F;
}

Etat_case Mot_a(const Texte32& t, int place) {
    const int n = static_cast<int>(t.size());
    if (n == 0) return {t, 0, 0};
    int i = std::min(std::clamp(place, 0, n), n - 1);
    if (i > 0 && !De_mot(t[static_cast<std::size_t>(i)]) && De_mot(t[static_cast<std::size_t>(i - 1)])) --i;
    const bool mot = De_mot(t[static_cast<std::size_t>(i)]);
    int d = i, f = i + 1;
    auto meme = [&](int k) {
        return De_mot(t[static_cast<std::size_t>(k)]) == mot && (mot || t[static_cast<std::size_t>(k)] == t[static_cast<std::size_t>(i)]);
    };
    while (d > 0 && meme(d - 1)) --d;
    while (f < n && meme(f)) ++f;
    return {t, d, f - d};
}

// How the focus comes into a box before the clerk's gesture there: the keys
// from the control before or after it, or from the field before it in its entry;
// a refusal that names it (the clerk had clicked into it); the window's code; or
// the gesture itself, from another box.
enum class Arrivee { Tab, Maj_tab, Entree, Refus, Code, Autre_case, Ouverture };

// The clerk's first gesture in the box once the focus is there (none: the keys
// alone); a second click, or a double click, after a first click into it.
enum class Geste { Aucun, Clic, Double_clic, Triple_clic, Glisse, Second_clic, Double_apres_clic };

// Where a click falls in the text: its start, its middle, its end, or the middle
// of one of its parts (Parties).
enum class Lieu { Debut, Milieu, Fin, Partie };

struct Acces {
    Arrivee arrivee;
    Geste geste = Geste::Aucun;
    Lieu lieu = Lieu::Milieu;
    int partie = 0;
};

// The parts of a text a double click chooses one of: the middle of each run of
// letters and digits (a date's day, month and year), the first, a middle one and
// the last when there are more than three.
std::vector<int> Parties(const Texte32& t) {
    std::vector<int> milieux;
    const int n = static_cast<int>(t.size());
    for (int i = 0; i < n;) {
        if (!De_mot(t[static_cast<std::size_t>(i)])) {
            ++i;
            continue;
        }
        int f = i;
        while (f < n && De_mot(t[static_cast<std::size_t>(f)])) ++f;
        milieux.push_back(i + (f - i) / 2);
        i = f;
    }
    if (milieux.size() > 3) milieux = {milieux.front(), milieux[milieux.size() / 2], milieux.back()};
    return milieux;
}

const char* nom_arrivee(Arrivee a) {
    switch (a) {
        case Arrivee::Tab: return "Tab";
        case Arrivee::Maj_tab: return "Maj+Tab";
        case Arrivee::Entree: return "Entrée";
        case Arrivee::Refus: return "un refus après un clic";
        case Arrivee::Code: return "le focus donné par la fenêtre";
        case Arrivee::Autre_case: return "depuis une autre case";
        case Arrivee::Ouverture: return "à l'ouverture de la fenêtre";
    }
    return "";
}

// The way in as a fault names it; `partie`, the part a double click chose, when it has one.
std::string nom_acces(const Acces& a, const std::string& partie) {
    const char* lieux[] = {"au début", "au milieu", "à la fin"};
    const std::string lieu = a.lieu == Lieu::Partie ? "sur « " + partie + " »" : lieux[static_cast<int>(a.lieu)];
    if (a.arrivee == Arrivee::Autre_case) {
        switch (a.geste) {
            case Geste::Clic: return "un clic " + lieu + " depuis une autre case";
            case Geste::Second_clic: return "un second clic " + lieu;
            case Geste::Double_clic:
                return a.lieu == Lieu::Milieu ? "un double clic au milieu" : "un double clic " + lieu + " depuis une autre case";
            case Geste::Triple_clic: return "un triple clic";
            case Geste::Glisse: return "un glissé depuis une autre case";
            case Geste::Double_apres_clic: return "un clic puis un double clic " + lieu;
            case Geste::Aucun: break;
        }
        return "";
    }
    const std::string arrivee = nom_arrivee(a.arrivee);
    switch (a.geste) {
        case Geste::Aucun: return arrivee;
        case Geste::Clic: return arrivee + ", puis un clic " + lieu;
        case Geste::Double_clic: return arrivee + ", puis un double clic " + lieu;
        case Geste::Triple_clic: return arrivee + ", puis un triple clic";
        case Geste::Glisse: return arrivee + ", puis un glissé";
        case Geste::Second_clic: return arrivee + ", puis deux clics " + lieu;
        case Geste::Double_apres_clic: return arrivee + ", puis un clic et un double clic " + lieu;
    }
    return "";
}

// The states a box is met in.
enum class Etat_de_depart { Vide, De_la_fenetre, Tapee, Pleine };

// The edits of the clerk.
enum class Edition { Valeur, Caractere, Collage, Couper_taper, Effacer, Annuler };

const char* nom_edition(Edition e) {
    switch (e) {
        case Edition::Valeur: return "une valeur tapée";
        case Edition::Caractere: return "un caractère tapé";
        case Edition::Collage: return "un collage (Ctrl+V)";
        case Edition::Couper_taper: return "Ctrl+X puis une frappe";
        case Edition::Effacer: return "Retour arrière puis Suppr";
        case Edition::Annuler: return "une valeur tapée, Ctrl+Z puis Ctrl+Y";
    }
    return "";
}

// A selection of the text `t` as a fault names it: the caret, or the part chosen.
std::string Choix(const Texte32& t, int debut, int longueur) {
    if (longueur == 0) return "le curseur à " + std::to_string(debut);
    return "« " + encoder_texte(t.substr(static_cast<std::size_t>(std::clamp(debut, 0, static_cast<int>(t.size()))),
                                         static_cast<std::size_t>(std::max(longueur, 0)))) + " » choisi";
}

// A way in by the mouse: a gesture at a place of the text.
bool Par_la_souris(const Acces& a) {
    return a.geste == Geste::Clic || a.geste == Geste::Double_clic || a.geste == Geste::Second_clic ||
           a.geste == Geste::Double_apres_clic;
}

// The place of a gesture in the text `t`: none where another way already meets it
// (a text too short to have a middle), or where the text has no such part.
std::optional<int> Place_du_geste(const Acces& a, const Texte32& t) {
    const int n = static_cast<int>(t.size()), milieu = n / 2;
    switch (a.lieu) {
        case Lieu::Debut: return 0;
        case Lieu::Milieu: return milieu == 0 ? std::nullopt : std::optional<int>(milieu);
        case Lieu::Fin: return n == milieu ? std::nullopt : std::optional<int>(n);
        case Lieu::Partie: {
            const std::vector<int> p = Parties(t);
            if (a.partie >= static_cast<int>(p.size())) return std::nullopt;
            return p[static_cast<std::size_t>(a.partie)];
        }
    }
    return std::nullopt;
}

// The clerk's gesture in the box `b`, the focus where the way in left it, its text
// `t`: the selection the clerk expects it to make, or nullopt when the gesture
// cannot be made there. Until the clerk has clicked into it since the focus came, a
// click or a double click chooses the whole of a box of a fixed form (a date, a
// year), the caret where it falls or the word under it in another box; a drag
// chooses what it covers; a triple click the whole text. Once clicked into (a first
// click at the start), a click puts the caret and a double click chooses the word.
// `partie`: the word a double click on a part falls on.
std::optional<Etat_case> Faire_le_geste(Face_controle& face, forms::Form& f, TextBox& b, const Acces& acces, const Texte32& t,
                                        std::string& partie) {
    const int n = static_cast<int>(t.size());
    const Etat_case entiere{t, 0, n};
    const bool fixe = De_forme_fixe(b) && !b.MultiLine();
    const std::optional<int> p = Place_du_geste(acces, t);
    if (Par_la_souris(acces) && !p) return std::nullopt;
    if (p && acces.lieu == Lieu::Partie) {
        const Etat_case m = Mot_a(t, *p);
        partie = encoder_texte(t.substr(static_cast<std::size_t>(m.debut), static_cast<std::size_t>(m.longueur)));
    }
    auto ici = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b) && f.ActiveControl() == &b; };
    switch (acces.geste) {
        // The keys choose the whole text of a box of one line; a letter's body keeps its caret.
        case Geste::Aucun: return Etat_case{t, 0, b.MultiLine() ? 0 : n};
        case Geste::Clic:
            if (!Clic_a_la_place(face, b, *p) || !ici()) return std::nullopt;
            return fixe ? entiere : Etat_case{t, *p, 0};
        case Geste::Double_clic:
            if (!Double_clic_a_la_place(face, b, *p) || !ici()) return std::nullopt;
            return fixe ? entiere : Mot_a(t, *p);
        case Geste::Second_clic:
        case Geste::Double_apres_clic:
            if (!Clic_a_la_place(face, b, 0) || !ici()) return std::nullopt;
            if (acces.geste == Geste::Second_clic) {
                if (!Clic_a_la_place(face, b, *p) || !ici()) return std::nullopt;
                return Etat_case{t, *p, 0};
            }
            if (!Double_clic_a_la_place(face, b, *p) || !ici()) return std::nullopt;
            return Mot_a(t, *p);
        case Geste::Triple_clic:
            if (!test_forms::Triple_clic_a_la_place(face, b, n / 2) || !ici()) return std::nullopt;
            return entiere;
        case Geste::Glisse: {
            // Over the month of a date; over all but the first and the last characters of another text.
            const int de = b.genre() == TextBox::Genre::Date && n >= 5 ? 3 : std::min(1, n);
            const int a = b.genre() == TextBox::Genre::Date && n >= 5 ? 5 : std::max(de, n - 1);
            if (a == de) return std::nullopt;  // nothing to drag over: a click
            if (!Glisser(face, b, de, a) || !ici()) return std::nullopt;
            return Etat_case{t, de, a - de};
        }
    }
    return std::nullopt;
}

// The focus brought into the box `b` by `arrivee`, from where the clerk leaves:
// the control before it (Tab, a click from another box), the one after it
// (Shift+Tab), the field before it in its entry (Enter); a refusal of the entry
// that names it, once the clerk had clicked into it; the window's code. True when
// it came (from another box: when the focus stands on the control before it, from
// where the gesture brings it).
bool Amener_le_focus(Face_controle& face, forms::Form& f, TextBox& b, Arrivee arrivee) {
    auto vivante = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b); };
    switch (arrivee) {
        case Arrivee::Tab:
        case Arrivee::Maj_tab:
        case Arrivee::Entree:
        case Arrivee::Autre_case: {
            Control* de = arrivee == Arrivee::Entree ? Avant_dans_l_entree(f, b) : Voisin_au_tour(f, b, arrivee == Arrivee::Maj_tab);
            if (!de || de == &b) return false;
            face.executer([de] { de->SetFocus(); });
            if (!vivante() || f.ActiveControl() != de) return false;
            if (arrivee == Arrivee::Autre_case) return true;
            Presser(face, f, arrivee == Arrivee::Tab ? Voie::Tab : arrivee == Arrivee::Maj_tab ? Voie::Maj_tab : Voie::Entree);
            return vivante() && f.ActiveControl() == &b;
        }
        case Arrivee::Refus:
            // The clerk clicked into it; then a refusal of the entry names it.
            if (!Clic_a_la_place(face, b, 0) || !vivante() || f.ActiveControl() != &b) return false;
            face.executer([&b] { forms::Refuser(b, "Saisie incomplète", forms::vbExclamation, "ATTENTION"); });
            return vivante() && f.ActiveControl() == &b;
        case Arrivee::Code:
            face.executer([&b] { b.SetFocus(); });
            return vivante() && f.ActiveControl() == &b;
        case Arrivee::Ouverture: return vivante() && f.ActiveControl() == &b;
    }
    return false;
}

// The clerk's first gestures in a box the focus has come into: a click at its start,
// its middle, its end, a double click on each of its parts, and, `glisse`, a drag.
std::vector<Acces> Premiers_gestes(Arrivee arrivee, bool glisse = true) {
    std::vector<Acces> v;
    for (Lieu lieu : {Lieu::Debut, Lieu::Milieu, Lieu::Fin}) v.push_back({arrivee, Geste::Clic, lieu});
    for (int partie = 0; partie < 3; ++partie) v.push_back({arrivee, Geste::Double_clic, Lieu::Partie, partie});
    if (glisse) v.push_back({arrivee, Geste::Glisse});
    return v;
}

// What the clerk types and pastes in a box of its kind, the `rang`-th of its window.
struct Valeurs_de_case {
    std::string valeur, caractere, collage, morceau, avant, pleine;
};

Valeurs_de_case Valeurs_de(const TextBox& b, int rang) {
    const int n = b.MaxLength();
    auto couper = [n](std::string s) { return n > 0 && static_cast<int>(s.size()) > n ? s.substr(0, n) : s; };
    switch (b.genre()) {
        // A date pasted as another program writes it: what goes in is what its keys typed give.
        // What is typed after a cut holds a key the rule refuses, which must beep.
        case TextBox::Genre::Date: return {"20032025", "1", "2025-03-20", "0x4", "15062024", "28/08/2008"};
        case TextBox::Genre::Montant:
            return {couper("1500,5"), "7", couper("1500,5"), "1,2,3", couper("250,75"), couper("999999999.99")};
        case TextBox::Genre::Nombre:
            return {couper("12,345"), "7", couper("12,345"), "1,2,3", couper("2,5"), couper("999999999.99")};
        case TextBox::Genre::Annee:
            return {couper("2022"), "7", couper("2022"), "2X0", couper("2021"), std::string(n > 0 ? n : 4, '9')};
        case TextBox::Genre::Chiffres:
            return {couper("43"), "7", couper("43"), "1A2", couper("65"), std::string(n > 0 ? n : 40, '9')};
        case TextBox::Genre::Texte: break;
    }
    return {couper("MOT" + Marque(rang)), "K", couper("COL" + Marque(rang)), "AB", couper("PRE" + Marque(rang)),
            std::string(n > 0 ? n : 40, 'Z')};
}

// The keys of a value, as Clavier::Taper sends them.
void Taper_touches(Face_controle& face, forms::Form& f, const std::string& t) { Clavier{face}.Taper(f, t); }

// One line of the table: a state, a way in, an edit.
struct Ligne_de_table {
    Etat_de_depart etat;
    Acces acces;
    Edition edition;
};

// A fault of the table, before the ways that meet it are gathered.
struct Ecart_de_table {
    std::string debut;  // the state and the edit
    std::string fin;    // what the box shows against what it should
    std::string acces;
};

class Table_de_frappe {
public:
    Table_de_frappe(Face_controle& face, forms::Form& f, TextBox& b, int rang)
        : face_(face), f_(f), b_(b), regle_(b), valeurs_(Valeurs_de(b, rang)) {
        depart_ = Voisin_au_tour(f, b);
        fenetre_ = b.Text();
    }

    std::vector<Defaut> Juger() {
        std::vector<Ecart_de_table> ecarts;
        if (!depart_ || depart_ == &b_) return {};
        struct Sonde {
            const Table_de_frappe& t;
            ~Sonde() {
                if (std::getenv("TV_SONDES"))
                    std::fprintf(stderr, "TABLE %s %s : %d cas joués\n", t.f_.Name().c_str(), nom(&t.b_).c_str(), t.joues_);
            }
        } sonde{*this};
        const Acces acces_de_la_table[] = {
            {Arrivee::Tab},
            {Arrivee::Maj_tab},
            {Arrivee::Entree},
            {Arrivee::Autre_case, Geste::Clic, Lieu::Debut},
            {Arrivee::Autre_case, Geste::Clic, Lieu::Milieu},
            {Arrivee::Autre_case, Geste::Clic, Lieu::Fin},
            {Arrivee::Autre_case, Geste::Second_clic, Lieu::Milieu},
            {Arrivee::Autre_case, Geste::Double_clic, Lieu::Milieu},
            {Arrivee::Autre_case, Geste::Triple_clic},
            {Arrivee::Autre_case, Geste::Glisse},
        };
        for (Etat_de_depart etat : {Etat_de_depart::Vide, Etat_de_depart::De_la_fenetre, Etat_de_depart::Tapee, Etat_de_depart::Pleine}) {
            if (etat == Etat_de_depart::De_la_fenetre && fenetre_.empty()) continue;  // the empty box already
            for (const Acces& acces : acces_de_la_table)
                for (Edition edition : {Edition::Valeur, Edition::Caractere, Edition::Collage, Edition::Couper_taper,
                                        Edition::Effacer, Edition::Annuler}) {
                    if (!Vivante()) return Rassembler(ecarts);
                    Jouer({etat, acces, edition}, ecarts);
                }
        }
        // The clerk's first gesture however the focus came, in the box as the window
        // fills it (else holding a value typed earlier), a whole value typed: each way
        // the focus comes × a click at the start, the middle, the end, a double click
        // on each part, a drag; from another box, a double click on each part, and a
        // click then a double click on each part.
        const Etat_de_depart etat = fenetre_.empty() ? Etat_de_depart::Tapee : Etat_de_depart::De_la_fenetre;
        std::vector<Acces> premiers;
        for (Arrivee arrivee : {Arrivee::Tab, Arrivee::Maj_tab, Arrivee::Entree, Arrivee::Refus, Arrivee::Code})
            for (const Acces& a : Premiers_gestes(arrivee)) premiers.push_back(a);
        for (int partie = 0; partie < 3; ++partie) {
            premiers.push_back({Arrivee::Autre_case, Geste::Double_clic, Lieu::Partie, partie});
            premiers.push_back({Arrivee::Autre_case, Geste::Double_apres_clic, Lieu::Partie, partie});
        }
        for (const Acces& acces : premiers) {
            if (!Vivante()) return Rassembler(ecarts);
            Jouer({etat, acces, Edition::Valeur}, ecarts);
        }
        // The box left as the walk goes on from it; a table of which no case could
        // be played is a check that did not run.
        if (Vivante()) Focus_dehors();
        std::vector<Defaut> r = Rassembler(ecarts);
        if (joues_ == 0 && Vivante())
            r.push_back({nom(&b_), "", "la table de la frappe n'a pu y jouer aucun cas : la case n'est pas atteinte depuis " +
                                           nom(depart_)});
        return r;
    }

private:
    bool Vivante() const { return f_.Visible() && Vivant(f_, &b_) && Tapable(&b_); }

    std::string Nom_etat(Etat_de_depart e, const std::string& texte) const {
        switch (e) {
            case Etat_de_depart::Vide: return "vide";
            case Etat_de_depart::De_la_fenetre: return "telle que la fenêtre la remplit, " + Abrege(texte);
            case Etat_de_depart::Tapee: return "tapée avant, " + Abrege(texte);
            case Etat_de_depart::Pleine: return "pleine, " + Abrege(texte);
        }
        return "";
    }

    // The focus on the control before the box, the box left holding what it may be
    // left with (should the window keep the focus there: a date that is one, or
    // nothing in another box).
    bool Focus_dehors() {
        face_.executer([this] { depart_->SetFocus(); });
        if (Vivante() && f_.ActiveControl() == &b_) {
            face_.executer([this] { b_.Text(b_.genre() == TextBox::Genre::Date ? "28/08/2008" : ""); });
            face_.executer([this] { depart_->SetFocus(); });
        }
        return Vivante() && f_.ActiveControl() == depart_;
    }

    // The box in its state, the focus before it; the text it holds then.
    std::optional<std::string> Mettre(Etat_de_depart etat) {
        if (!Focus_dehors()) return std::nullopt;
        switch (etat) {
            case Etat_de_depart::Vide: face_.executer([this] { b_.Text(""); }); break;
            case Etat_de_depart::De_la_fenetre: face_.executer([this] { b_.Text(fenetre_); }); break;
            case Etat_de_depart::Pleine: face_.executer([this] { b_.Text(valeurs_.pleine); }); break;
            case Etat_de_depart::Tapee: {
                face_.executer([this] { b_.Text(""); });
                Touche(face_, f_, Qt::Key_Tab);
                if (!Vivante() || f_.ActiveControl() != &b_) return std::nullopt;
                Taper_touches(face_, f_, valeurs_.avant);
                if (!Vivante() || !Focus_dehors()) return std::nullopt;
                break;
            }
        }
        if (!Vivante() || f_.ActiveControl() != depart_) return std::nullopt;
        return b_.Text();
    }

    // The box entered by `acces`; its text and the selection the clerk expects the
    // way to make, or nullopt when the way does not bring the focus into it here.
    // The text is the one the box holds as it is entered (the window may change it
    // as the focus goes to where the clerk leaves from: a criterion cleared by the
    // other).
    std::optional<Etat_case> Entrer_par(const Acces& acces, const std::string& texte, std::string& partie) {
        if (Par_la_souris(acces) && !Place_du_geste(acces, decoder(texte))) return std::nullopt;
        if (!Amener_le_focus(face_, f_, b_, acces.arrivee)) return std::nullopt;
        return Faire_le_geste(face_, f_, b_, acces, decoder(b_.Text()), partie);
    }

    void Touche_ctrl(int cle, int caractere, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        Touche(face_, f_, cle, m, QString(QChar(caractere)));
    }

    void Jouer(const Ligne_de_table& l, std::vector<Ecart_de_table>& ecarts) {
        std::optional<std::string> texte = Mettre(l.etat);
        if (!texte) return;
        std::string partie;
        std::optional<Etat_case> entree = Entrer_par(l.acces, *texte, partie);
        if (!entree || !Vivante()) return;
        ++joues_;
        const std::string acces = nom_acces(l.acces, partie);
        texte = encoder_texte(entree->texte);
        const std::string debut = Nom_etat(l.etat, *texte) + ", " + nom_edition(l.edition);
        // The selection the way in makes, once for the state.
        if (l.edition == Edition::Valeur &&
            (b_.SelStart() != entree->debut || b_.SelLength() != entree->longueur)) {
            const Texte32 t = decoder(b_.Text());
            ecarts.push_back({Nom_etat(l.etat, *texte) + ", l'entrée", "met " + Choix(t, b_.SelStart(), b_.SelLength()) +
                                                                            " au lieu de " + Choix(t, entree->debut, entree->longueur),
                              acces});
        }
        face_.bips = 0;
        face_.vues.clear();
        Attendu attendu{*entree};
        switch (l.edition) {
            case Edition::Valeur:
                Taper_touches(face_, f_, valeurs_.valeur);
                attendu = regle_.Taper(*entree, valeurs_.valeur);
                break;
            case Edition::Caractere:
                Taper_touches(face_, f_, valeurs_.caractere);
                attendu = regle_.Taper(*entree, valeurs_.caractere);
                break;
            case Edition::Collage:
                QGuiApplication::clipboard()->setText(QString::fromUtf8(valeurs_.collage));
                Touche(face_, f_, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
                attendu = regle_.Coller(*entree, valeurs_.collage);
                break;
            case Edition::Couper_taper: {
                Touche_ctrl(Qt::Key_X, 24);
                if (Vivante()) Taper_touches(face_, f_, valeurs_.morceau);
                const Attendu coupe = regle_.Couper(*entree);
                attendu = regle_.Taper(coupe.etat, valeurs_.morceau);
                break;
            }
            case Edition::Effacer: {
                Touche(face_, f_, Qt::Key_Backspace, 0, QStringLiteral("\b"));
                if (Vivante()) Touche(face_, f_, Qt::Key_Delete);
                attendu = regle_.Supprimer(regle_.Retour_arriere(*entree).etat);
                break;
            }
            case Edition::Annuler: {
                Taper_touches(face_, f_, valeurs_.valeur);
                attendu = regle_.Taper(*entree, valeurs_.valeur);
                if (!Vivante() || encoder_texte(attendu.etat.texte) == *texte || b_.Text() != encoder_texte(attendu.etat.texte)) break;
                Touche_ctrl(Qt::Key_Z, 26);
                // The text as the box was entered; in a password box, what was typed, kept.
                const std::string defait = regle_.Mot_de_passe() ? encoder_texte(attendu.etat.texte) : *texte;
                if (Vivante() && b_.Text() != defait)
                    ecarts.push_back({debut, "Ctrl+Z se lit « " + b_.Text() + " » au lieu de « " + defait + " »", acces});
                if (Vivante()) Touche_ctrl(Qt::Key_Y, 25);
                break;
            }
        }
        if (!Vivante()) return;
        const std::string attendue = encoder_texte(attendu.etat.texte), lue = b_.Text();
        std::string fin;
        if (lue != attendue) fin = "se lit « " + lue + " » au lieu de « " + attendue + " »";
        else if (attendu.bip && face_.bips == 0 && !attendu.message) fin = "une touche refusée sans un bip";
        else if (!attendu.bip && !attendu.message && face_.bips > 0) fin = "un bip sans touche refusée";
        else if (attendu.message && face_.vues.empty()) fin = "un collage refusé sans un mot";
        if (!fin.empty()) ecarts.push_back({debut, fin, acces});
    }

    // The faults, each with the ways in that meet it.
    std::vector<Defaut> Rassembler(const std::vector<Ecart_de_table>& ecarts) const {
        std::vector<Defaut> r;
        std::vector<std::pair<std::string, std::string>> cles;
        std::map<std::pair<std::string, std::string>, std::vector<std::string>> acces;
        for (const Ecart_de_table& e : ecarts) {
            const auto cle = std::make_pair(e.debut, e.fin);
            auto& v = acces[cle];
            if (v.empty()) cles.push_back(cle);
            if (std::find(v.begin(), v.end(), e.acces) == v.end()) v.push_back(e.acces);
        }
        for (const auto& cle : cles) {
            std::string par;
            for (const std::string& a : acces[cle]) par += (par.empty() ? "" : ", ") + a;
            r.push_back({nom(&b_), "", "(" + cle.first + ") entrée par " + par + " : " + cle.second});
        }
        return r;
    }

    Face_controle& face_;
    forms::Form& f_;
    TextBox& b_;
    Regle_de_la_case regle_;
    Valeurs_de_case valeurs_;
    Control* depart_ = nullptr;
    std::string fenetre_;
    int joues_ = 0;
};

// ---- The book ---------------------------------------------------------------------

// Every row of every table of the book, each as one text, its values tagged by kind.
using Livre_lu = std::map<std::string, std::multiset<std::string>>;

// A value of a row in its tagged form: its kind's letter, then its text.
std::string Valeur_lue(const dao::Lecture& l, int i) {
    switch (l.Genre(i)) {
        case dao::Genre_valeur::Nul: return "N";
        case dao::Genre_valeur::Entier: return "I" + std::to_string(l.Entier(i));
        case dao::Genre_valeur::Reel: {
            char t[40];
            std::snprintf(t, sizeof t, "R%.17g", l.Reel(i));
            return t;
        }
        case dao::Genre_valeur::Texte: return "T" + std::string(l.Texte(i));
    }
    return "N";
}

const char Separateur = '\x1f';

Livre_lu Lire_le_livre() {
    Livre_lu r;
    dao::Database& base = store::etat().Base_donnees;
    if (!base.IsSet() || !base.IsOpen()) return r;
    for (const std::string& table : base.TableNames()) {
        dao::Lecture l(base, "select * from [" + table + "]");
        std::multiset<std::string>& lignes = r[table];
        while (l.Suivante()) {
            std::string ligne;
            for (int i = 0; i < l.Colonnes(); ++i) ligne += Valeur_lue(l, i) + Separateur;
            lignes.insert(std::move(ligne));
        }
    }
    return r;
}

// The values of the rows the book holds after and not before (a row changed
// is a row written).
struct Ecrit {
    std::vector<std::string> textes;
    std::vector<double> nombres;
    bool vide() const { return textes.empty() && nombres.empty(); }
};

Ecrit Lignes_ecrites(const Livre_lu& avant, const Livre_lu& apres) {
    Ecrit e;
    for (const auto& [table, lignes] : apres) {
        const auto it = avant.find(table);
        std::multiset<std::string> restent = it == avant.end() ? std::multiset<std::string>{} : it->second;
        for (const std::string& ligne : lignes) {
            if (const auto r = restent.find(ligne); r != restent.end()) {
                restent.erase(r);
                continue;
            }
            std::size_t debut = 0;
            for (std::size_t fin; (fin = ligne.find(Separateur, debut)) != std::string::npos; debut = fin + 1) {
                const std::string v = ligne.substr(debut + 1, fin - debut - 1);
                switch (ligne[debut]) {
                    case 'T': e.textes.push_back(v); break;
                    case 'I':
                    case 'R': e.nombres.push_back(std::strtod(v.c_str(), nullptr)); break;
                    default: break;
                }
            }
        }
    }
    return e;
}

// What the book keeps of a box that showed `montre` when its entry was saved,
// told when it is not that: a text with more around it, an amount near it
// but not it to the centime (a shown amount of three decimals is never kept:
// one within a centime of it is the amount rounded without a word), or
// nothing of it at all. Empty when a row written keeps it.
std::string Ecart_du_livre(TextBox::Genre genre, const std::string& montre, const Ecrit& e) {
    const std::string s = rt::Trim(montre);
    if (s.empty()) return {};
    const std::string absent = "le livre ne le garde nulle part";
    auto texte_garde = [&] {
        return std::any_of(e.textes.begin(), e.textes.end(), [&](const std::string& t) { return rt::Trim(t) == s; });
    };
    auto autour = [&]() -> std::string {
        for (const std::string& t : e.textes)
            if (t.find(s) != std::string::npos) return "le livre garde « " + t + " »";
        return absent;
    };
    switch (genre) {
        case TextBox::Genre::Montant: {
            const std::optional<double> v = rt::Montant_du_texte(s);
            if (!v) return {};
            const std::size_t point = s.find('.');
            const bool trois_decimales = point != std::string::npos && s.size() - point > 3;
            const std::optional<int64_t> centimes = rt::Centimes(*v);
            auto au_centime = [&](double n) { return rt::Centimes(n) == centimes; };
            if (!trois_decimales && std::any_of(e.nombres.begin(), e.nombres.end(), au_centime)) return {};
            for (double n : e.nombres)
                if (std::abs(n - *v) < (trois_decimales ? 0.01 : 1.0))
                    return "le livre garde " + rt::Format(n, "0.00##") + (trois_decimales ? ", arrondi sans un mot" : "");
            return absent;
        }
        case TextBox::Genre::Nombre: {
            // A rate or a quantity is kept with every decimal typed.
            const std::optional<double> v = rt::Montant_du_texte(s);
            if (!v || texte_garde()) return {};
            auto tel_quel = [&](double n) { return std::abs(n - *v) < 1e-9 * std::max(1.0, std::abs(*v)); };
            if (std::any_of(e.nombres.begin(), e.nombres.end(), tel_quel)) return {};
            for (double n : e.nombres)
                if (std::abs(n - *v) < 1.0) return "le livre garde " + rt::Format(n, "0.00####") + ", arrondi sans un mot";
            return absent;
        }
        case TextBox::Genre::Chiffres: {
            const double n = std::strtod(s.c_str(), nullptr);
            if (texte_garde() || std::find(e.nombres.begin(), e.nombres.end(), n) != e.nombres.end()) return {};
            return autour();
        }
        case TextBox::Genre::Date: {
            const std::optional<rt::Date> d = rt::Date::from_dmy(s);
            if (!d) return {};
            const std::string jour = d->iso();
            if (std::any_of(e.textes.begin(), e.textes.end(), [&](const std::string& t) { return t.rfind(jour, 0) == 0; }))
                return {};
            return absent;
        }
        case TextBox::Genre::Texte: return texte_garde() ? std::string() : autour();
        case TextBox::Genre::Annee: return {};  // a period asked for, kept by no row
    }
    return {};
}

// ---- The entries saved ----------------------------------------------------------

// The boxes of the window the clerk types in, in the order Tab reads them; with
// `k`, those of the entry k.
std::vector<TextBox*> Cases_de(forms::Form& f, const forms::Conteneur* k = nullptr) {
    std::vector<TextBox*> r;
    for (Control* c : f.arrets_tabulation())
        if (auto* b = dynamic_cast<TextBox*>(c); b && Tapable(b) && (!k || Entree_de(f, *b) == k)) r.push_back(b);
    return r;
}

// The place of the box b among the window's `cases`: its rank, which its values follow.
int Rang_de(const std::vector<TextBox*>& cases, const TextBox* b) {
    return static_cast<int>(std::find(cases.begin(), cases.end(), b) - cases.begin());
}

// The entry k still shows, in a window still shown.
bool Montree(forms::Form& f, const forms::Conteneur& k) {
    const Control* cadre = const_cast<forms::Conteneur&>(k).controle();
    return f.Visible() && (!cadre || cadre->visible_effectif());
}


// The save of the entry k: the first control of the round that saves and stands in it.
Control* Sauvegarde_de(forms::Form& f, const forms::Conteneur& k) {
    for (Control* c : f.arrets_tabulation())
        if (Role(c) == 1 && Entree_de(f, *c) == &k) return c;
    return nullptr;
}

// Where the entry k takes its next one from: its first field read (a box or a
// list before an option or a check box), or `ouverte`, the field it opened on
// when it is one of its own (the window says its first focus).
std::vector<const Control*> Premiers_champs(forms::Form& f, const forms::Conteneur& k, const Control* ouverte) {
    const std::vector<std::vector<Control*>> champs = Champs_de(f, k);
    std::vector<const Control*> r;
    if (champs.empty()) return r;
    auto case_ou_liste = [](const std::vector<Control*>& u) {
        return !dynamic_cast<forms::OptionButton*>(u.front()) && !dynamic_cast<forms::CheckBox*>(u.front());
    };
    const auto premier = std::find_if(champs.begin(), champs.end(), case_ou_liste);
    const std::vector<Control*>& u = premier == champs.end() ? champs.front() : *premier;
    r.assign(u.begin(), u.end());
    for (const std::vector<Control*>& v : champs)
        if (std::find(v.begin(), v.end(), ouverte) != v.end()) r.push_back(ouverte);
    return r;
}

// What each box of an entry shows, as its save finds it.
struct Montre {
    std::string nom;
    TextBox::Genre genre;
    std::string texte;
};

std::vector<Montre> Montres(forms::Form& f, const forms::Conteneur& k, const std::vector<TextBox*>& cases) {
    std::vector<Montre> v;
    for (TextBox* b : cases)
        if (Vivant(f, b) && b->visible_effectif() && Entree_de(f, *b) == &k) v.push_back({nom(b), b->genre(), b->Text()});
    return v;
}

// Enter on the save `s`, which has the focus, every question answered Yes (OK):
// the rows it wrote. With TV_SONDES, the boxes it showed and the values written.
Ecrit Presser_la_sauvegarde(Face_controle& face, forms::Form& f, const std::string& par) {
    const Livre_lu avant = Lire_le_livre();
    {
        Reponses r(face, false);
        face.repondre = [](const Face_controle::Boite_vue& v) {
            switch (v.flags & 7) {
                case forms::vbYesNo:
                case forms::vbYesNoCancel: return int(forms::vbYes);
                case forms::vbRetryCancel: return int(forms::vbCancel);
                case forms::vbAbortRetryIgnore: return int(forms::vbAbort);
                default: return int(forms::vbOK);
            }
        };
        Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r"));
        if (std::getenv("TV_SONDES")) {
            std::string boites;
            for (const auto& b : face.vues) boites += " « " + b.texte + " »";
            std::fprintf(stderr, "SAUVE %s %s%s\n", f.Name().c_str(), par.c_str(), boites.c_str());
        }
    }
    Ecrit ecrit = Lignes_ecrites(avant, Lire_le_livre());
    if (std::getenv("TV_SONDES")) {
        std::string t;
        for (const std::string& x : ecrit.textes) t += " « " + x + " »";
        for (double x : ecrit.nombres) t += " " + std::to_string(x);
        std::fprintf(stderr, "ECRIT %s%s\n", f.Name().c_str(), t.c_str());
    }
    return ecrit;
}

// The entry still shown after its save takes the next one from its first field
// (or from `ouverte`, the field it opened on): a fault where the focus stands elsewhere.
void Juger_le_focus(forms::Form& f, const forms::Conteneur& k, const Control* ouverte, const std::string& par,
                    std::vector<Defaut>& defauts) {
    if (!Montree(f, k)) return;
    const std::vector<const Control*> premiers = Premiers_champs(f, k, Vivant(f, ouverte) ? ouverte : nullptr);
    const Control* a = f.ActiveControl();
    if (!premiers.empty() && std::find(premiers.begin(), premiers.end(), a) == premiers.end())
        defauts.push_back({nom(a), "", "après l'enregistrement par Entrée sur " + par + ", le focus est sur " + nom(a) +
                                           " et non sur le premier champ de la saisie, " + nom(premiers.front())});
}

// The entry k saved from the keys; the book compared with what its boxes
// showed; the entry, when it still shows, ready for the next one. With
// `par_la_derniere`, Enter in the entry's last box first (where Enter saves as the
// clerk saves), then Enter on the save when that did not save. When the save
// wrote rows: the control Enter saved from.
std::optional<std::string> Enregistrer(Face_controle& face, forms::Form& f, const forms::Conteneur& k,
                                       const std::vector<TextBox*>& cases, const Control* ouverte, std::vector<Defaut>& defauts,
                                       bool par_la_derniere = false) {
    Control* s = Sauvegarde_de(f, k);
    if (!s) return std::nullopt;
    std::vector<Montre> montres = Montres(f, k, cases);
    if (montres.empty()) return std::nullopt;
    std::string par = nom(s);
    Ecrit ecrit;
    const std::vector<TextBox*> boites = par_la_derniere ? Cases_de(f, &k) : std::vector<TextBox*>{};
    if (TextBox* depuis = boites.empty() ? nullptr : boites.back()) {
        face.executer([depuis] { depuis->SetFocus(); });
        if (f.Visible() && f.ActiveControl() == depuis) {
            ecrit = Presser_la_sauvegarde(face, f, nom(depuis));
            if (!ecrit.vide()) par = nom(depuis);
        }
        if (ecrit.vide()) montres = Montres(f, k, cases);
    }
    if (ecrit.vide()) {
        if (!Montree(f, k) || !Vivant(f, s)) return std::nullopt;
        face.executer([s] { s->SetFocus(); });
        if (!f.Visible() || f.ActiveControl() != s) return std::nullopt;
        ecrit = Presser_la_sauvegarde(face, f, par);
    }
    if (ecrit.vide()) return std::nullopt;  // refused, or nothing the book keeps
    for (const Montre& m : montres)
        if (std::string ecart = Ecart_du_livre(m.genre, m.texte, ecrit); !ecart.empty())
            defauts.push_back(
                {m.nom, "", "enregistrée par Entrée sur " + par + " quand elle montre « " + m.texte + " », " + ecart});
    Juger_le_focus(f, k, ouverte, par, defauts);
    return par;
}

// The box entered by Tab from the control before it, the focus first there, and
// `valeur` typed over its whole text: the text it held as it was entered, nullopt
// when the focus did not come into it.
std::optional<std::string> Taper_par_tab(Face_controle& face, forms::Form& f, TextBox& b, const std::string& valeur) {
    if (!Amener_le_focus(face, f, b, Arrivee::Tab)) return std::nullopt;
    std::string avant = b.Text();
    Clavier{face}.Taper(f, valeur);
    return avant;
}

// The value the `rang`-th box of a window is given for the `serie`-th entry of a
// series (one the check of the first gestures saves): each entry its own, so that
// each save writes rows of its own.
std::string Valeur_de_serie(const TextBox& b, int rang, int serie) { return Valeur_corrigee(b, rang, 60 + serie).apres; }

// The clerk's gesture `acces` in the box `b`, the focus where it came, and
// `valeur` typed: a fault when the box does not show what the rule of its kind
// gives from what the gesture chooses. `ou` names the state, `par` how the focus came.
std::optional<std::string> Geste_et_valeur(Face_controle& face, forms::Form& f, TextBox& b, const Acces& acces,
                                           const std::string& valeur, const std::string& ou, std::vector<Defaut>& defauts) {
    std::string partie;
    const Texte32 t = decoder(b.Text());
    const std::optional<Etat_case> choisi = Faire_le_geste(face, f, b, acces, t, partie);
    if (!choisi || !f.Visible() || !Vivant(f, &b) || f.ActiveControl() != &b) return std::nullopt;
    const std::string geste = nom_acces(acces, partie);
    if (b.SelStart() != choisi->debut || b.SelLength() != choisi->longueur)
        defauts.push_back({nom(&b), "", "(" + ou + ", « " + encoder_texte(t) + " ») " + geste + " met " +
                                            Choix(decoder(b.Text()), b.SelStart(), b.SelLength()) + " au lieu de " +
                                            Choix(t, choisi->debut, choisi->longueur)});
    const std::string attendue = encoder_texte(Regle_de_la_case(b).Taper(*choisi, valeur).etat.texte);
    face.vues.clear();
    Clavier{face}.Taper(f, valeur);
    if (f.Visible() && Vivant(f, &b) && b.Text() != attendue)
        defauts.push_back({nom(&b), "", "(" + ou + ", « " + encoder_texte(t) + " ») " + geste + ", « " + valeur + " » tapé se lit « " +
                                            b.Text() + " » au lieu de « " + attendue + " »"});
    return encoder_texte(t);
}

// The boxes of the entry k but `sauf` given the values of the `serie`-th entry of
// a series: a box of a fixed form (a date, a year) entered by one of the ways the
// focus comes (Tab, Shift+Tab, Enter, a refusal, a click from another box: one after
// the other from one entry to the next) and its first gesture there (the
// `serie`-th), its value typed and judged (Geste_et_valeur); any other, and one the
// way does not reach, by Tab, its value typed over its whole text. What each box
// held as the clerk came to type in it.
std::map<const TextBox*, std::string> Taper_l_entree(Face_controle& face, forms::Form& f, const forms::Conteneur& k,
                                                     const TextBox* sauf, const std::vector<TextBox*>& cases, int serie,
                                                     const std::string& ou, std::vector<Defaut>& defauts) {
    std::map<const TextBox*, std::string> avant;
    const Arrivee voies[] = {Arrivee::Tab, Arrivee::Maj_tab, Arrivee::Entree, Arrivee::Refus, Arrivee::Autre_case};
    const Arrivee voie = voies[serie % 5];
    for (TextBox* b : Cases_de(f, &k)) {
        if (b == sauf || !f.Visible() || !Vivant(f, b) || !Tapable(b)) continue;
        const std::string valeur = Valeur_de_serie(*b, Rang_de(cases, b), serie);
        if (De_forme_fixe(*b) && !b->MultiLine()) {
            const std::vector<Acces> gestes = Premiers_gestes(voie, false);
            const Acces& geste = gestes[static_cast<std::size_t>(serie) % gestes.size()];
            if (Amener_le_focus(face, f, *b, voie))
                if (std::optional<std::string> t = Geste_et_valeur(face, f, *b, geste, valeur, ou, defauts)) {
                    avant[b] = *t;
                    continue;
                }
            if (!f.Visible() || !Vivant(f, b) || !Tapable(b)) continue;
        }
        if (std::optional<std::string> t = Taper_par_tab(face, f, *b, valeur)) avant[b] = *t;
    }
    return avant;
}

// The clerk's next entries after the save of the entry k, while it shows: one for
// each first gesture in the box the window's code gave the focus after the save
// (one when no box of the entry has it): that gesture there and its value typed,
// judged as the rule of the box gives it; every other box entered by Tab and its
// value typed. Then, in each box, Ctrl+Z three times must bring back the text the
// window put last (what the save left in it, or put since: a price copied from the
// cost) and nothing before (nothing typed for the entry saved), and Ctrl+Y the
// value again; the entry saved, the book keeps what each box shows.
void Entrees_suivantes(Face_controle& face, forms::Form& f, const forms::Conteneur& k, const std::vector<TextBox*>& cases,
                       const Control* ouverte, const std::string& sauvee_par, std::vector<Defaut>& defauts) {
    std::string par = "après l'enregistrement par Entrée sur " + sauvee_par;
    std::map<const TextBox*, std::string> d_avant;  // what each box showed at the save before
    for (TextBox* b : Cases_de(f, &k)) d_avant[b] = b->Text();
    const std::vector<Acces> gestes = Premiers_gestes(Arrivee::Code, false);
    std::size_t rondes = 1;
    for (std::size_t r = 0; r < rondes && Montree(f, k); ++r) {
        const std::vector<TextBox*> boites = Cases_de(f, &k);
        if (boites.empty()) return;
        std::map<const TextBox*, std::string> laisse;  // what each box held as the clerk came to type in it
        for (TextBox* b : boites) laisse[b] = b->Text();
        auto* b0 = dynamic_cast<TextBox*>(f.ActiveControl());
        if (std::find(boites.begin(), boites.end(), b0) == boites.end()) b0 = nullptr;
        if (r == 0 && b0) rondes = gestes.size();
        {
            Reponses reponses(face, false);
            // The box the window gave the focus: the clerk's first gesture there.
            if (b0)
                Geste_et_valeur(face, f, *b0, gestes[r], Valeur_de_serie(*b0, Rang_de(cases, b0), static_cast<int>(r)), par, defauts);
            for (const auto& [b, avant] : Taper_l_entree(face, f, k, b0, cases, static_cast<int>(r), par, defauts)) laisse[b] = avant;
            // Ctrl+Z three times in each box, then Ctrl+Y.
            for (TextBox* b : boites) {
                if (!f.Visible() || !Vivant(f, b) || !Tapable(b)) continue;
                face.executer([b] { b->SetFocus(); });
                if (!f.Visible() || f.ActiveControl() != b) continue;
                const std::string tape = b->Text();
                std::vector<std::string> lus;
                for (int i = 0; i < 3 && f.Visible() && Vivant(f, b); ++i) {
                    Touche(face, f, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
                    lus.push_back(b->Text());
                }
                if (!f.Visible() || !Vivant(f, b)) continue;
                const bool hors = std::any_of(lus.begin(), lus.end(), [&](const std::string& l) { return l != tape && l != laisse[b]; });
                if (hors || lus.back() != laisse[b]) {
                    std::string suite;
                    for (const std::string& l : lus) suite += (suite.empty() ? "« " : ", « ") + l + " »";
                    // What came back from before the save: what the entry saved showed, or a text typed before it.
                    const bool saisie_d_avant = std::find(lus.begin(), lus.end(), d_avant[b]) != lus.end() && d_avant[b] != laisse[b];
                    defauts.push_back({nom(b), "", par + ", « " + tape + " » tapé sur « " + laisse[b] + " » puis Ctrl+Z trois fois se lit " +
                                                       suite + " au lieu de revenir à « " + laisse[b] + " »" +
                                                       (saisie_d_avant ? ", ce qui fut tapé pour la saisie d'avant"
                                                        : hors         ? ", un texte d'avant l'enregistrement"
                                                                       : "")});
                    // The value the next save keeps, typed again.
                    if (f.Visible() && Vivant(f, b) && f.ActiveControl() == b) {
                        face.executer([b] { b->User_select(0, 1 << 30); });
                        Clavier{face}.Taper(f, tape);
                    }
                    continue;
                }
                Touche(face, f, Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
                if (f.Visible() && Vivant(f, b) && b->Text() != tape)
                    defauts.push_back({nom(b), "", par + ", Ctrl+Y après Ctrl+Z se lit « " + b->Text() + " » au lieu de « " + tape + " »"});
            }
        }
        for (TextBox* b : boites)
            if (Vivant(f, b)) d_avant[b] = b->Text();
        // Saved as the clerk saves: Enter in the entry's last box (else on its save).
        if (!Montree(f, k)) return;
        const std::optional<std::string> sauvee = Enregistrer(face, f, k, cases, ouverte, defauts, true);
        if (!sauvee) return;
        par = "après l'enregistrement par Entrée sur " + *sauvee;
    }
}

}  // namespace

std::vector<Defaut> Controler_ouverture(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                                        const std::function<bool(forms::Form&)>& mettre) {
    std::vector<Defaut> defauts;
    const std::vector<Acces> gestes = Premiers_gestes(mettre ? Arrivee::Code : Arrivee::Ouverture);
    const std::string ou = mettre ? "la saisie ouverte" : "à l'ouverture";
    for (std::size_t i = 0; i < gestes.size(); ++i) {
        bool fini = false;
        ouvrir([&](forms::Form& f) {
            if (!Rendre_active(face, f) || (mettre && !mettre(f))) {
                fini = true;
                return;
            }
            auto* b = dynamic_cast<TextBox*>(f.ActiveControl());
            if (!b || !Tapable(b)) {
                fini = true;
                return;
            }
            const std::vector<TextBox*> cases = Cases_de(f);
            const int serie = static_cast<int>(i);
            {
                Reponses r(face, false);
                if (!Geste_et_valeur(face, f, *b, gestes[i], Valeur_de_serie(*b, Rang_de(cases, b), serie), ou, defauts))
                    return;
                // What a drag covers, typed over, is no entry to save.
                if (gestes[i].geste == Geste::Glisse) return;
            }
            // The rest of the entry from the keys, then its save as the clerk saves it.
            const forms::Conteneur* k = f.Visible() && Vivant(f, b) ? Entree_de(f, *b) : nullptr;
            if (!k) return;
            {
                Reponses r(face, false);
                Taper_l_entree(face, f, *k, b, cases, serie, ou, defauts);
            }
            if (f.Visible() && Montree(f, *k)) Enregistrer(face, f, *k, cases, b, defauts, true);
        });
        if (fini) break;
    }
    return defauts;
}

std::vector<Defaut> Controler_frappe(Face_controle& face, forms::Form& f, int tour, std::set<std::string>* tables) {
    std::vector<Defaut> defauts;
    if (!f.Visible()) return defauts;
    Rendre_active(face, f);
    const Control* ouverte = f.ActiveControl();
    const std::vector<TextBox*> cases = Cases_de(f);
    {
        Reponses r(face, false);
        for (std::size_t rang = 0; rang < cases.size() && f.Visible(); ++rang) {
            auto tapable = [&] { return f.Visible() && Vivant(f, cases[rang]) && Tapable(cases[rang]); };
            // The table of the box, the first time the window meets it.
            if (tables && tapable() && tables->insert(nom(cases[rang])).second)
                for (Defaut& d : Table_de_frappe(face, f, *cases[rang], static_cast<int>(rang)).Juger())
                    defauts.push_back(std::move(d));
            for (Voie voie : {Voie::Tab, Voie::Maj_tab, Voie::Entree})
                if (tapable()) Taper_par(face, f, *cases[rang], static_cast<int>(rang), voie, tour, defauts);
            if (tapable() && cases[rang]->genre() == TextBox::Genre::Date) Corriger_la_date(face, f, *cases[rang], defauts);
            // Last, the value the save keeps.
            if (tapable()) Corriger_par_clic(face, f, *cases[rang], static_cast<int>(rang), tour, defauts);
        }
    }
    // Each entry saved once its boxes are typed.
    std::vector<const forms::Conteneur*> entrees;
    for (TextBox* b : cases)
        if (const forms::Conteneur* k = Vivant(f, b) ? Entree_de(f, *b) : nullptr;
            k && std::find(entrees.begin(), entrees.end(), k) == entrees.end())
            entrees.push_back(k);
    for (const forms::Conteneur* k : entrees) {
        if (!f.Visible()) break;
        // The entries that follow it, the first time the window saves it.
        const Control* s = Sauvegarde_de(f, *k);
        const std::optional<std::string> sauvee = Enregistrer(face, f, *k, cases, ouverte, defauts);
        if (sauvee && tables && s && Montree(f, *k) && tables->insert("entrées après " + nom(s)).second)
            Entrees_suivantes(face, f, *k, cases, ouverte, *sauvee, defauts);
    }
    return defauts;
}

}  // namespace test_ecrans
