#include "platform/runtime/ecriture.h"

#include <algorithm>

namespace rt {

namespace {

struct Caractere {
    char32_t cp;
    size_t octet, taille;
};

// The character of a UTF-8 text starting at byte `i` (within the text); a byte that is
// not valid UTF-8 is one character of its own (U+FFFD).
Caractere Caractere_a(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return {c, i, 1};
    const size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    char32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    bool valide = n > 0 && i + n <= s.size();
    for (size_t k = 1; valide && k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) valide = false;
        cp = (cp << 6) | (t & 0x3F);
    }
    if (!valide) return {0xFFFD, i, 1};
    return {cp, i, n};
}

// The code points of a UTF-8 text.
std::vector<Caractere> Caracteres(std::string_view s) {
    std::vector<Caractere> r;
    for (size_t i = 0; i < s.size(); i += r.back().taille) r.push_back(Caractere_a(s, i));
    return r;
}

bool droite_gauche(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool chiffre(char32_t c) { return c >= U'0' && c <= U'9'; }

// A letter or a digit of any script: what makes a sign a hyphen ("A-1203").
bool lettre_ou_chiffre(char32_t c) {
    return chiffre(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c != 0x2066 && c != 0x2069);
}

bool separateur(char32_t c) { return c == U' ' || c == U'.' || c == U',' || c == U'/' || c == U':'; }

std::vector<Plage> Plages(const std::vector<Caractere>& c) {
    std::vector<Plage> r;
    for (size_t i = 0; i < c.size();) {
        if (!chiffre(c[i].cp)) {
            ++i;
            continue;
        }
        size_t debut = i;
        // An amount under one dinar is written ".50": its point belongs to it, unless
        // it ends a word ("art.12").
        if (debut > 0 && (c[debut - 1].cp == U'.' || c[debut - 1].cp == U',') &&
            (debut < 2 || !lettre_ou_chiffre(c[debut - 2].cp)))
            --debut;
        if (debut > 0 && (c[debut - 1].cp == U'-' || c[debut - 1].cp == U'+') &&
            (debut < 2 || !lettre_ou_chiffre(c[debut - 2].cp)))
            --debut;
        size_t fin = i;
        while (fin < c.size() && chiffre(c[fin].cp)) ++fin;
        while (fin + 1 < c.size() && separateur(c[fin].cp) && chiffre(c[fin + 1].cp)) {
            ++fin;
            while (fin < c.size() && chiffre(c[fin].cp)) ++fin;
        }
        r.push_back({debut, fin});
        i = fin;
    }
    return r;
}

// A letter that sets a line's direction from the left: Latin ones (× and ÷ are signs).
bool lettre_latine(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// True when the first letter of the line, outside any isolate, is written right
// to left.
bool ligne_droite_gauche(std::string_view ligne) {
    int isolats = 0;
    for (size_t i = 0; i < ligne.size();) {
        const Caractere c = Caractere_a(ligne, i);
        i += c.taille;
        if (c.cp == 0x2066 || c.cp == 0x2067 || c.cp == 0x2068) ++isolats;
        else if (c.cp == 0x2069) isolats = std::max(0, isolats - 1);
        else if (isolats > 0) continue;
        else if (droite_gauche(c.cp) || c.cp == 0x200F) return true;
        else if (lettre_latine(c.cp) || c.cp == 0x200E) return false;
    }
    return false;
}

}  // namespace

bool Ecriture_droite_gauche(std::string_view text) {
    // Read where it is, without a list of its characters: every text of a page is asked.
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Caractere c = Caractere_a(text, i);
        if (droite_gauche(c.cp)) return true;
        i += c.taille;
    }
    return false;
}

std::vector<Plage> Nombres_du_texte(std::string_view text) { return Plages(Caracteres(text)); }

std::string Isoler_nombres(std::string_view text, bool toujours) {
    if (!toujours && !Ecriture_droite_gauche(text)) return std::string(text);
    const std::vector<Caractere> c = Caracteres(text);
    const std::vector<Plage> nombres = Plages(c);
    std::string r;
    size_t octet = 0;
    for (const Plage& p : nombres) {
        const size_t debut = c[p.debut].octet, fin = c[p.fin - 1].octet + c[p.fin - 1].taille;
        r.append(text.substr(octet, debut - octet));
        r.append(Debut_isolat);
        r.append(text.substr(debut, fin - debut));
        r.append(Fin_isolat);
        octet = fin;
    }
    r.append(text.substr(octet));
    return r;
}

std::string Isoler_legende(std::string_view text, bool toujours) {
    const std::string isole = Isoler_nombres(text, toujours);
    if (!Ecriture_droite_gauche(text)) return isole;
    std::string r;
    const std::string_view t = isole;
    for (size_t debut = 0; debut <= t.size();) {
        size_t fin = t.find_first_of("\r\n", debut);
        if (fin == std::string_view::npos) fin = t.size();
        const std::string_view ligne = t.substr(debut, fin - debut);
        if (ligne_droite_gauche(ligne)) {
            r.append(Marque_droite_gauche);
            r.append(Debut_isolat_droite_gauche);
            r.append(ligne);
            r.append(Fin_isolat);
        } else {
            r.append(ligne);
        }
        if (fin == t.size()) break;
        r += t[fin];
        debut = fin + 1;
    }
    return r;
}

}  // namespace rt
