/*
 * Turns an amount into French words and lays them out in framed lines of the program state.
 * Texte_montant splits the amount into dinars and centimes and spells each with Nombre_en_lettres.
 * That function cuts a number into milliards, millions, thousands and a remainder, and
 * Centaines_en_lettres spells each group of 0 to 999, ending in Unites_en_lettres.
 * Montant_en_lettres then either clears Lignes_texte or lets Lignes_etoilees cut and frame the
 * text.
 */
#include "store/montant_lettres.h"

#include <cmath>

#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace store {

namespace {

constexpr int Largeur_ligne = 68;
constexpr int Largeur_texte = 60;
constexpr int Lignes_max = 5;
constexpr double Montant_limite = 1e12;

// Appends a blank then the word of 1 to 19; only the blank for any other number.
void Unites_en_lettres(std::string& t, int64_t n) {
    static const char* const mots[20] = {"",      "UN",       "DEUX",   "TROIS",  "QUATRE",   "CINQ",     "SIX",
                                         "SEPT",  "HUIT",     "NEUF",   "DIX",    "ONZE",     "DOUZE",    "TREIZE",
                                         "QUATORZE", "QUINZE", "SEIZE", "DIX-SEPT", "DIX-HUIT", "DIX-NEUF"};
    t += ' ';
    // mots[0] is "", so a remainder of 0 from a round ten leaves only the blank: 50 gives "
    // CINQUANTE " with a trailing blank.
    if (n >= 1 && n <= 19) t += mots[n];
}

// Appends the words of 0 to 999.
void Centaines_en_lettres(std::string& t, int64_t n) {
    if (n >= 100) {
        const int64_t h = n / 100, r = n % 100;
        // A count of one hundred is not spelled ("CENT", not "UN CENT"), and CENT takes its S only
        // when nothing follows it: 200 gives " DEUX CENTS", 250 gives " DEUX CENT CINQUANTE".
        if (h > 1) Unites_en_lettres(t, h);
        t += " CENT";
        if (r == 0 && h > 1) t += 'S';
        n = r;
    }
    if (n >= 80) {
        const int64_t r = n - 80;
        t += " QUATRE-VINGT";
        // 81 and 91 take ET; the other numbers from 82 to 99 are QUATRE-VINGT followed by 2 to 19,
        // so 97 gives " QUATRE-VINGT DIX-SEPT".
        if (r == 1 || r == 11) t += " ET";
        if (r == 0) t += 'S';
        else Unites_en_lettres(t, r);
        return;
    }
    if (n >= 60) {
        const int64_t r = n - 60;
        t += " SOIXANTE";
        if (r == 1 || r == 11) t += " ET";
        Unites_en_lettres(t, r);
        return;
    }
    if (n >= 20) {
        static const char* const dizaines[6] = {"", "", " VINGT", " TRENTE", " QUARANTE", " CINQUANTE"};
        const int64_t r = n % 10;
        t += dizaines[n / 10];
        if (r == 1) t += " ET";
        Unites_en_lettres(t, r);
        return;
    }
    if (n >= 1) Unites_en_lettres(t, n);
}

// Appends the words of a number of any size: above 999 the words of the whole
// number (used for thousands of milliards, which no slip reaches).
void Groupe_en_lettres(std::string& t, int64_t c) {
    if (c > 999) t += detail::Nombre_en_lettres(c);
    else Centaines_en_lettres(t, c);
}

// Cuts the text into lines of at most 60 characters at a blank and frames them.
void Lignes_etoilees(std::string texte) {
    Etat& e = etat();
    int compte = 0;
    for (;;) {
        texte = rt::Trim(texte);
        ++compte;
        // The fifth line takes all that is left, whatever its length; from 64 characters on, the
        // framing adds no stars after it.
        if (texte.size() <= static_cast<std::size_t>(Largeur_texte) || compte == Lignes_max) {
            e.Lignes_texte[compte] = texte;
            break;
        }
        std::size_t blanc = Largeur_texte;  // position 61, 0-based
        while (blanc > 0 && texte[blanc] != ' ') --blanc;
        e.Lignes_texte[compte] = texte.substr(0, blanc);
        texte = texte.substr(blanc + 1, 300);
    }
    for (int i = 1; i <= compte; ++i) {
        std::string ligne = "*** " + e.Lignes_texte[i] + " ";
        // "*** " plus a line of 60 characters plus the blank makes 65, so three stars complete it
        // to 68.
        if (ligne.size() < static_cast<std::size_t>(Largeur_ligne)) ligne.append(Largeur_ligne - ligne.size(), '*');
        e.Lignes_texte[i] = ligne;
    }
    for (int i = compte + 1; i <= Lignes_max; ++i) e.Lignes_texte[i] = "";
    e.Nombre_lignes_texte = compte;
}

}  // namespace

namespace detail {

std::string Nombre_en_lettres(int64_t n) {
    if (n == 0) return "ZERO";
    std::string t;
    if (n < 0) {
        t = "MOINS";
        n = -n;
    }
    if (n >= 1000000000) {
        const int64_t c = n / 1000000000;
        n %= 1000000000;
        Groupe_en_lettres(t, c);
        t += " MILLIARD";
        if (c > 1) t += 'S';
    }
    if (n >= 1000000) {
        const int64_t c = n / 1000000;
        n %= 1000000;
        Centaines_en_lettres(t, c);
        t += " MILLION";
        if (c > 1) t += 'S';
    }
    // A thousands count of 1 is not spelled, and MILLE never takes an S: 2 500 003 gives " DEUX
    // MILLIONS CINQ CENTS MILLE TROIS".
    if (n >= 1000) {
        const int64_t c = n / 1000;
        n %= 1000;
        if (c > 1) Centaines_en_lettres(t, c);
        t += " MILLE";
    }
    if (n > 0) Centaines_en_lettres(t, n);
    return t;
}

std::string Texte_montant(double m) {
    if (!std::isfinite(m) || std::fabs(m) >= Montant_limite) return "";
    const bool negatif = m < 0;
    const double a = std::fabs(m);
    const int64_t d = static_cast<int64_t>(std::floor(a));
    // The sign goes into Nombre_en_lettres only for a nonzero dinar part; for -0.50 the text
    // starts "ZERO DINAR" and "MOINS " is put in front of it at the end.
    std::string texte = Nombre_en_lettres(negatif && d > 0 ? -d : d) + " DINAR";
    if (d > 1) texte += 'S';
    const double f = a - static_cast<double>(d);
    // A fraction above 0.009 whose centimes come to 0 (more than two decimals)
    // gets no centime part rather than "ET ZERO CENTIME".
    const int64_t c = f > 0.009 ? static_cast<int64_t>(std::floor(f * 101)) : 0;
    // For 7.99 the fraction is about 0.99; times 101 it is about 99.99, so c is 99 and the text
    // ends " ET QUATRE-VINGT DIX-NEUF CENTIMES".
    if (c > 0) {
        texte += " ET" + Nombre_en_lettres(c) + " CENTIME";
        if (c > 1) texte += 'S';
    }
    if (negatif && d == 0) texte = "MOINS " + texte;
    return texte;
}

}  // namespace detail

void Montant_en_lettres(double montant) {
    const std::string texte = detail::Texte_montant(montant);
    if (texte.empty()) {
        Etat& e = etat();
        // An amount with no text empties all five lines and sets the count to 0, so no line of an
        // earlier amount stays on the slip.
        for (int i = 1; i <= Lignes_max; ++i) e.Lignes_texte[i] = "";
        e.Nombre_lignes_texte = 0;
        return;
    }
    Lignes_etoilees(texte);
}

}  // namespace store
