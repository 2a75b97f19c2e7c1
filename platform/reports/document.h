// The laid-out report: pages of positioned texts, rules and boxes, in millimetres
// from the top-left corner of the paper. The layout makes it once; the preview, the
// printer, the PDF writer and the plain-text output all draw from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/reports/modele.h"

namespace reports {

// The kind of band a trace was drawn in.
enum class Sorte_bande : uint8_t { Entete_etat, Entete_page, Entete_groupe, Detail, Pied_groupe, Pied_etat, Pied_page };

struct Trace {
    enum class Genre { Texte, Trait, Cadre };
    Genre genre = Genre::Texte;
    // Where it comes from: the band drawn (counted from 1 through the document), and
    // below its kind.
    uint32_t bande = 0;
    double x = 0, y = 0, largeur = 0, hauteur = 0;  // mm; a rule has one of them 0
    // Text
    std::string texte;                             // UTF-8, in reading order
    uint16_t police = 0;                           // index in Document::polices
    uint16_t police_propre = 0;                    // a text the layout wrapped: its template's font
    Alignement alignement = Alignement::Gauche;    // on the paper (already mirrored)
    bool droite_gauche = false;                    // laid out right to left (Arabic text)
    bool retour_ligne = false;
    bool mis_a_la_ligne = false;                   // a one-line text the layout wrapped (too wide for its line)
    // The text's font as its template gives it (the layout may wrap it smaller).
    uint16_t police_du_modele() const { return mis_a_la_ligne ? police_propre : police; }
    Sorte_bande sorte = Sorte_bande::Detail;
    // The column of the rows a text adds up (its total), or else shows (its first
    // field of the row), from 1 (0: none): a row's values and the totals of their
    // column known as such.
    uint16_t colonne = 0;
    bool total = false;
    unsigned couleur = 0;                          // 0xRRGGBB
    // Rule, box
    double epaisseur = 0.25;
    std::optional<unsigned> fond;
};

struct Page {
    std::vector<Trace> traces;
};

struct Document {
    std::string titre;  // the template's file name
    double largeur = 210, hauteur = 297;
    double marge_gauche = 10, marge_droite = 10;
    bool droite_gauche = false;
    std::vector<Police> polices;
    std::vector<Page> pages;

    uint16_t police(const Police& p);  // index of a font, added when new

    // The pages as plain text, one line per row of texts, pages separated by a form
    // feed. Texts are placed at their column (2 mm a character) in reading order, so a
    // right-to-left page reads from its right margin.
    std::string en_texte() const;
};

}  // namespace reports
