/*
 * Builds the fixed-width CCP transfer file of one slip from plain data, then writes it.
 * Composer_fichier_virement checks the slip's date, fund account and key, then walks the lines in
 * order. Each kept line has its amount turned into centimes, its account, name and key checked,
 * and one detail appended while the total and count grow. The header is built last from those sums
 * and placed before the details. Every refusal returns early through Refus with no bytes.
 * Ecrire_fichier_virement composes, then hands the bytes to rt::Ecrire_fichier_sur and turns a
 * rt::Erreur_fichier into the message.
 */
#include "ccp/virement.h"

#include <optional>
#include <stdexcept>

#include "platform/runtime/chaines.h"
#include "platform/runtime/encodages.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"

namespace ccp {
namespace {

// These nine characters open both the header and every detail record.
constexpr std::string_view Constante = "*00000000";
constexpr int64_t Compte_max = 9'999'999'999;            // 10 digits
// Thirteen digits of centimes is 99 999 999 999.99 dinars, the bound named in the refusal
// messages.
constexpr int64_t Centimes_max = 9'999'999'999'999;      // 13 digits
constexpr long Details_max = 9'999'999;                  // 7 digits
constexpr size_t Largeur_nom = 27;

// `valeur` in `largeur` digits, zeros on the left.
std::string Chiffres(int64_t valeur, size_t largeur) {
    // The value must be non-negative and at most `largeur` digits, which the builders check before
    // calling: Chiffres(7, 2) gives "07".
    std::string t = std::to_string(valeur);
    return std::string(largeur - t.size(), '0') + t;
}

// The last `n` bytes of `texte`, `remplissage` on the left when it is shorter.
std::string Droite(std::string_view texte, size_t n, char remplissage) {
    // Droite("/68", 2, ' ') gives "68"; Droite("8", 2, ' ') gives " 8".
    if (texte.size() >= n) return std::string(texte.substr(texte.size() - n));
    return std::string(n - texte.size(), remplissage) + std::string(texte);
}

// Windows-1252 bytes of a text bound for the file, or nullopt when a character has no
// place there: one the code page lacks, or a control character that would break the
// record.
std::optional<std::string> Octets_1252(std::string_view utf8) {
    rt::Texte_converti t = rt::Vers_cp1252(utf8);
    // A character the code page lacks was replaced during conversion, so the text is refused.
    // Bytes below 0x20 and 0x7F are refused because a CR or LF would split the record.
    if (t.remplace) return std::nullopt;
    for (unsigned char c : t.octets)
        if (c < 0x20 || c == 0x7F) return std::nullopt;
    return std::move(t.octets);
}

// An empty text passes, so callers handle emptiness on their own.
bool Que_des_chiffres(std::string_view t) {
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string Ligne_numero(long i) { return "Ligne N°" + rt::Str(i) + " : "; }

// The result keeps ok false and empty octets.
Resultat_virement Refus(long ligne, std::string message) {
    Resultat_virement r;
    r.ligne = ligne;
    r.message = std::move(message) + "\nAucun fichier n'a été écrit.";
    return r;
}

// The year must stay within 1000 to 9999 so that Chiffres(date.y, 4) fits exactly four digits.
bool Date_ecrivable(const rt::Date& d) { return d.valid() && d.y >= 1000 && d.y <= 9999; }

}  // namespace

std::string Nom_fichier_virement(const rt::Date& date, long numero) {
    return Chiffres(date.y, 4) + "_" + rt::Nombre_texte(numero) + ".TXT";
}

std::string Entete_fichier_CCP(int64_t compte_caisse, std::string_view cle_caisse, int64_t total_centimes,
                               long nombre_details, const rt::Date& date) {
    if (compte_caisse < 0 || compte_caisse > Compte_max || total_centimes < 0 || total_centimes > Centimes_max ||
        nombre_details < 0 || nombre_details > Details_max || !Date_ecrivable(date))
        throw rt::Erreur_argument("Entete_fichier_CCP : valeur hors de son champ");
    // Header, 62 characters: 9 constant, 10 account, 2 key, 13 total, 7 count, 2 month, 4 year, 14
    // blanks, then '0'.
    std::string r(Constante);
    r += Chiffres(compte_caisse, 10);
    // Zeros are put in front before the last two are taken: " /24" gives "24" and "" gives "00".
    // The detail record instead fills with blanks.
    r += Droite("00" + std::string(cle_caisse), 2, '0');
    r += Chiffres(total_centimes, 13);
    r += Chiffres(nombre_details, 7);
    r += Chiffres(date.m, 2) + Chiffres(date.y, 4);
    r += std::string(14, ' ');
    r += '0';
    return r;
}

std::string Ligne_fichier_CCP(int64_t compte, std::string_view cle, int64_t centimes, std::string_view nom_prenom) {
    if (compte < 0 || compte > Compte_max || centimes < 0 || centimes > Centimes_max)
        throw rt::Erreur_argument("Ligne_fichier_CCP : valeur hors de son champ");
    // Detail, 62 characters: 9 constant, 10 account, 2 key, 13 centimes, 27 name, then '1'.
    std::string r(Constante);
    r += Chiffres(compte, 10);
    // The key is trimmed first: "/68" gives "68", "8" gives " 8", "" gives two blanks.
    r += Droite(rt::Trim(cle), 2, ' ');
    r += Chiffres(centimes, 13);
    // The name is cut and then blank-filled to 27 bytes; it is already Windows-1252, so bytes are
    // positions.
    std::string nom(nom_prenom.substr(0, Largeur_nom));
    nom.resize(Largeur_nom, ' ');
    r += nom;
    r += '1';
    return r;
}

Resultat_virement Composer_fichier_virement(const Bordereau_virement& b) {
    if (b.lignes.empty()) return Refus(0, "Aucune dépense dans ce bordereau");
    if (!Date_ecrivable(b.date)) return Refus(0, "Date du bordereau non valide");

    // The fund's own account: digits only, at most 10 once its leading zeros are gone.
    const std::string compte_texte = rt::Trim(b.compte_caisse);
    int64_t compte_caisse = 0;
    if (!compte_texte.empty()) {
        // Leading zeros are dropped before the length check, so a 14-character account with 10
        // significant digits passes. An all-zero or blank account gives 0.
        const size_t debut = compte_texte.find_first_not_of('0');
        const std::string significatif = debut == std::string::npos ? "" : compte_texte.substr(debut);
        if (!Que_des_chiffres(compte_texte))
            return Refus(0, "Le compte CCP de la caisse (" + compte_texte + ") ne doit porter que des chiffres");
        if (significatif.size() > 10)
            return Refus(0, "Le compte CCP de la caisse (" + compte_texte + ") dépasse 10 chiffres");
        // At most ten digits, so stoll cannot overflow.
        if (!significatif.empty()) compte_caisse = std::stoll(significatif);
    }
    const std::optional<std::string> cle_caisse = Octets_1252(b.cle_caisse);
    if (!cle_caisse) return Refus(0, "La clé du compte CCP de la caisse n'est pas valide");

    Resultat_virement r;
    std::string details;
    for (size_t i = 0; i < b.lignes.size(); ++i) {
        const Ligne_virement& l = b.lignes[i];
        // n counts every line of the slip, skipped ones included, so a refusal names the line's
        // place in b.lignes.
        const long n = long(i + 1);
        const std::optional<int64_t> centimes = rt::Centimes(l.montant);
        if (!centimes || *centimes > Centimes_max)
            return Refus(n, Ligne_numero(n) + "le montant dépasse 99 999 999 999.99");
        // A line at zero or below is skipped, not refused, and is counted in neither the total nor
        // the details.
        if (*centimes <= 0) continue;  // nothing to transfer on this line
        if (l.compte < 0 || l.compte > Compte_max)
            return Refus(n, Ligne_numero(n) + "le compte CCP " + rt::Nombre_texte(l.compte) +
                                " ne tient pas en 10 chiffres");
        // Surname and first name are trimmed and joined by one blank. The result is cut by
        // rt::Left before conversion and cut again to 27 bytes by Ligne_fichier_CCP.
        const std::string nom_prenom = rt::Left(rt::Trim(l.nom) + " " + rt::Trim(l.prenom), Largeur_nom);
        const std::optional<std::string> nom = Octets_1252(nom_prenom);
        if (!nom)
            return Refus(n, Ligne_numero(n) + "le nom \"" + rt::Trim(nom_prenom) +
                                "\" contient un caractère que le fichier CCP ne peut pas porter");
        const std::optional<std::string> cle = Octets_1252(l.cle);
        if (!cle) return Refus(n, Ligne_numero(n) + "la clé \"" + l.cle + "\" n'est pas valide");
        // The check comes before the addition, so the total never passes Centimes_max: 9 999 999
        // 999 990 plus 20 is refused.
        if (r.total_centimes + *centimes > Centimes_max)
            return Refus(n, Ligne_numero(n) + "le total du bordereau dépasse 99 999 999 999.99");
        if (r.details == Details_max) return Refus(n, Ligne_numero(n) + "plus de 9 999 999 virements");
        r.total_centimes += *centimes;
        ++r.details;
        details += Ligne_fichier_CCP(l.compte, *cle, *centimes, *nom);
        details += "\r\n";
    }
    // A slip whose every line is at zero or below is refused like an empty one.
    if (r.details == 0) return Refus(0, "Aucune dépense dans ce bordereau");

    // Every bound Entete_fichier_CCP checks was already enforced above, so it does not throw here.
    // The header needs the final total and count, hence it comes after the details.
    r.octets = Entete_fichier_CCP(compte_caisse, *cle_caisse, r.total_centimes, r.details, b.date);
    r.octets += "\r\n";
    r.octets += details;
    r.ok = true;
    return r;
}

Resultat_virement Ecrire_fichier_virement(const std::filesystem::path& dossier, const Bordereau_virement& b,
                                          const std::function<void(int64_t fait, int64_t total)>& avancement) {
    Resultat_virement r = Composer_fichier_virement(b);
    if (!r.ok) return r;
    // The path is set before writing, so a failed write still reports which file was meant.
    r.chemin = dossier / Nom_fichier_virement(b.date, b.numero);
    try {
        rt::Ecrire_fichier_sur(r.chemin, r.octets, avancement);
    } catch (const rt::Erreur_fichier& e) {
        r.ok = false;
        r.message = rt::Texte_erreur({e.Number, e.Description}, "   ");
        return r;
    }
    r.message = " Fichier enregistré avec succès";
    return r;
}

}  // namespace ccp
