/*
 * Keeps the document's font table and turns its pages into plain text. en_texte gives each text
 * trace a starting column from its left edge in reading order, at mm_par_colonne millimetres a
 * column. Texts whose y is within 1 mm of a row's first text make one line, which is laid out left
 * to right with spaces between texts.
 */
#include "platform/reports/document.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/chaines.h"

namespace reports {

namespace {

size_t caracteres(const std::string& s) { return rt::Len(s); }

constexpr double mm_par_colonne = 2.0;

}  // namespace

// Linear search, so equal fonts share one index and traces can compare fonts by index.
uint16_t Document::police(const Police& p) {
    for (size_t i = 0; i < polices.size(); ++i)
        if (polices[i] == p) return uint16_t(i);
    polices.push_back(p);
    return uint16_t(polices.size() - 1);
}

std::string Document::en_texte() const {
    std::string r;
    for (size_t n = 0; n < pages.size(); ++n) {
        if (n) r += '\f';
        struct Morceau {
            double y;
            long debut;
            long longueur;  // in characters
            std::string texte;
        };
        std::vector<Morceau> morceaux;
        for (const Trace& t : pages[n].traces) {
            if (t.genre != Trace::Genre::Texte || t.texte.empty()) continue;
            std::string texte = t.texte;
            std::replace(texte.begin(), texte.end(), '\n', ' ');
            // Left edge and alignment in reading order.
            double gauche = t.x - marge_gauche;
            Alignement a = t.alignement;
            if (droite_gauche) {
                // On a right-to-left page, the distance from the right margin to the text's right
                // end becomes its left edge, and left and right alignment swap. Page 210, margin
                // 10, text at x 150 and width 40: gauche = 200 − 190 = 10.
                gauche = (largeur - marge_droite) - (t.x + t.largeur);
                if (a == Alignement::Gauche) a = Alignement::Droite;
                else if (a == Alignement::Droite) a = Alignement::Gauche;
            }
            long longueur = long(caracteres(texte));
            long debut;
            // Left-aligned text starts at its rounded left edge, right-aligned text ends at its
            // right edge, centred text is centred on its middle. With gauche 20, width 40 and 10
            // characters, these give columns 10, 20 and 15.
            if (a == Alignement::Gauche) debut = std::lround(gauche / mm_par_colonne);
            else if (a == Alignement::Droite) debut = std::lround((gauche + t.largeur) / mm_par_colonne) - longueur;
            else debut = std::lround((gauche + t.largeur / 2) / mm_par_colonne - longueur / 2.0);
            // Texts that would start left of the margin are pulled to column 0.
            morceaux.push_back({t.y, std::max(0L, debut), longueur, std::move(texte)});
        }
        // Stable, so texts at the same height keep their drawing order.
        std::stable_sort(morceaux.begin(), morceaux.end(), [](const Morceau& a, const Morceau& b) { return a.y < b.y; });
        size_t i = 0;
        while (i < morceaux.size()) {
            size_t fin = i + 1;
            while (fin < morceaux.size() && morceaux[fin].y - morceaux[i].y < 1.0) ++fin;
            std::stable_sort(morceaux.begin() + long(i), morceaux.begin() + long(fin),
                             [](const Morceau& a, const Morceau& b) { return a.debut < b.debut; });
            std::string ligne;
            long colonne = 0;
            for (size_t k = i; k < fin; ++k) {
                long debut = morceaux[k].debut;
                // A text starting at or before the end of the previous one goes one column past
                // it, so texts never run together; the line's first text keeps its own column.
                if (colonne > 0 && debut <= colonne) debut = colonne + 1;
                if (debut > colonne) ligne.append(size_t(debut - colonne), ' ');
                ligne += morceaux[k].texte;
                colonne = debut + morceaux[k].longueur;
            }
            while (!ligne.empty() && ligne.back() == ' ') ligne.pop_back();
            r += ligne;
            r += '\n';
            i = fin;
        }
    }
    return r;
}

}  // namespace reports
