// The rule for a text on paper: how a text of a template takes its place on the
// page, whatever its value. One piece, its limits named once here; the layout
// (mise_en_page.cpp) and the painting (rendu.cpp) both follow it, and the layout's
// quick bounds are made from the same names.
//
// - Its size: the template's. A one-line text wider than its column is drawn
//   narrower, down to `Serrage_maximal` of its width, without the blanks around it
//   (which it also drops when its column has no room for them) but for the room of
//   those on the side it is aligned to (`garde`), so that it keeps its column's edge;
//   wider still its font steps down as well, by `Pas`, down to its floor:
//   `Taille_minimale`, or for a title (a text larger than a text under it in its
//   band) the size of that text, so that a title stays the largest text of its band.
//   A text stepped down keeps its baseline where its own size puts it, on its line.
// - Wrapping: a one-line text that even so does not hold wraps into lines within its
//   column, at the largest size (by `Pas`, down to its floor) at which its widest
//   word holds on a line, its first line where the text stood. Its lines stand
//   `Ligne` times its size apart at most (a template's line), closer than its
//   font's own line when that is taller, and the layout grows its band by its lines
//   after the first and by the gap, so that they read as one value, apart from the
//   next row.
// - A wrapped text breaks its lines between words, never before a mark (":", "»"),
//   after an opening one ("«"), or before a short last word (`Mot_court` letters).
// - A wrapped text taller than its box steps its font down by `Pas` alike; only a
//   text that would need less than `Taille_minimale` is cut at its box.
// - The gap: two texts of one line keep `Ecart` between their inks, and a text
//   keeps `Ecart_au_trait` from a rule: the templates' columns are set so, and the
//   paper's check holds them to it.
// - Its alignment: a template's `left` and `right` are mirrored on a right-to-left
//   page; `start` is the start of the text's own reading. A column's heading takes
//   its figures' alignment, so that it stands over them on either page.
#pragma once

#include <cstddef>
#include <string>

#include "platform/reports/modele.h"

namespace reports {

struct Bande;

namespace texte_papier {

// Narrowest share of its width a one-line text is drawn at.
inline constexpr double Serrage_maximal = 0.85;
// Smallest size (points) a text steps down to.
inline constexpr double Taille_minimale = 6;
// The step (points) of a font stepped down, whether its text is on one line, wrapped
// by the layout, or wrapped in its box.
inline constexpr double Pas = 0.1;
// The least gap (mm) between the inks of two texts of one line: wider than a blank
// of their fonts, so that two columns never read as two words of one text.
inline constexpr double Ecart = 1.5;
// The least gap (mm) between a text's ink and a rule (a line, a side of a frame).
inline constexpr double Ecart_au_trait = 1.0;
// The most letters of a word a wrapped text never leaves alone on its last line.
inline constexpr int Mot_court = 3;
// A template's line, in times its font's size: a text's box is one line high, and a
// wrapped text's lines stand at most this far apart.
inline constexpr double Ligne = 1.4;
// Millimetres in a point.
inline constexpr double Mm_par_point = 25.4 / 72.0;
// What a text may be wider than its place and still hold: half a dot of the device
// it is measured on (in the device's units, as `reduire` takes its widths).
inline constexpr double Jeu = 0.5;

// The quick bounds of the layout, which pass over the texts that surely hold on
// their line without shaping them. No character of the fonts is wider than
// `Lettre_la_plus_large` times its font's size; the advances of a Latin text's
// letters side by side are within `Marge_des_avances` of its shaped width.
inline constexpr double Lettre_la_plus_large = 1.5;
inline constexpr double Marge_des_avances = 1.05;

// How a text is drawn in its box: the share of its width and of its font's size
// (1, 1: as it is), or cut.
struct Reduction {
    double largeur = 1, taille = 1;
    bool coupe = false;
};

// A one-line text of advance `avance` in a column `largeur` wide (in the dots of
// the device it is measured on), its font of `points` points and its floor
// `plancher`: narrowed, then stepped down, or cut (the layout wraps it).
Reduction reduire(double avance, double largeur, double points, double plancher = Taille_minimale);

// The room a one-line text drawn without its blanks keeps for those on the side it
// is aligned to on the paper (`gauche`, `droite`: the advances of the blanks at its
// left and right ends), so that it keeps its column's edge as the texts of its
// column that hold with their blanks (a right-aligned amount's trailing blank); none
// for a centred text; half its column at most.
inline double garde(Alignement a, double gauche, double droite, double largeur) {
    const double g = a == Alignement::Gauche ? gauche : a == Alignement::Droite ? droite : 0;
    return g < largeur / 2 ? g : largeur / 2;
}
// The same for a text's blanks before and after its letters in its own order: a
// right-to-left text's leading blanks stand on its right.
inline double garde(Alignement a, double devant, double derriere, bool droite_gauche, double largeur) {
    return droite_gauche ? garde(a, derriere, devant, largeur) : garde(a, devant, derriere, largeur);
}

// Whether a one-line text is drawn without its leading and trailing blanks: narrowed
// (`reduction`), or too wide with them (`avance_avec_blancs`) for its place `largeur`
// (both in the units of the device it is measured on).
inline bool sans_blancs(const Reduction& reduction, double avance_avec_blancs, double largeur) {
    return reduction.largeur < 1 || avance_avec_blancs > largeur + Jeu;
}

// What a line of a wrapped text holds alone that it should not: marks only (":",
// "»"), or one short word (of `Mot_court` letters or fewer, its marks aside).
enum class Seul { Rien, Marque, Mot_court };
Seul seul_sur_sa_ligne(const std::string& ligne);

// The step below a size (the size a text steps down to next).
double pas_en_dessous(double points);

// The height (mm) of one line of a template's text of this size.
inline double hauteur_ligne(double points) { return points * Mm_par_point * Ligne; }

// The distance between two lines' baselines of a wrapped text whose font's own line
// is `hauteur` high, at `points` points (in the units of `hauteur`, `mm_par_unite`
// mm each).
double interligne(double hauteur, double points, double mm_par_unite);

// Whether an element of a band stands under a text element: its top below the
// middle of the text's box (boxes of one line may overlap a little).
bool sous(const Element& f, const Element& texte);
inline bool sous(double y, double y_texte, double hauteur_texte) { return y >= y_texte + hauteur_texte / 2 - 1e-6; }

// The floor of a one-line text element of a band: the size of the largest text
// under it in its band (sous, their columns crossing) that is smaller than it, so
// that a title does not step below the text under it; `Taille_minimale` for any
// other text.
double plancher(const Bande& b, const Element& e);

// The widest advance (mm) a one-line text may have and still hold on its line,
// narrowed and stepped down to its floor.
double avance_tenable(double points, double largeur, double plancher);

// Whether a one-line text of `lettres` letters surely holds in `largeur` mm at its
// size, whatever its letters (each as wide as the widest).
inline bool tient_surement(size_t lettres, double points, double largeur) {
    return double(lettres) * points * Mm_par_point * Lettre_la_plus_large <= largeur;
}
// The most bytes a text may have and surely hold so (a letter takes a byte at least).
size_t octets_surs(double points, double largeur);
// Whether a Latin text of `largeur_latine` mm (its letters' advances side by side,
// -1 when it holds other letters) surely holds within `tenable` (avance_tenable).
inline bool tient_a_l_avance(double largeur_latine, double tenable) {
    return largeur_latine >= 0 && largeur_latine * Marge_des_avances <= tenable;
}

// Where a text stands on the paper: a template's alignment on a page of either
// direction, for a text read in its own direction.
inline Alignement sur_papier(Alignement a, bool page_droite_gauche, bool texte_droite_gauche) {
    if (a == Alignement::Debut) return texte_droite_gauche ? Alignement::Droite : Alignement::Gauche;
    if (page_droite_gauche && a != Alignement::Centre) return a == Alignement::Gauche ? Alignement::Droite : Alignement::Gauche;
    return a;
}

// A one-line text that does not hold on its line even narrowed and stepped down to
// its floor (beside the room of its `garde`, its alignment on the paper
// `alignement`), wrapped within its column: at the largest size, by `Pas` down to its
// floor, at which its widest word holds on a line (at its floor when none does: its
// widest words are broken), its lines `interligne` apart, the first where the text
// would have stood on its line in its box `hauteur_boite` high. A height of 0: it
// holds on its line, or nothing can be measured (no Qt GUI application).
struct A_la_ligne {
    double hauteur = 0;     // mm: its lines, from the top of the first to the foot of the last
    double taille = 0;      // points
    int lignes = 0;
    double interligne = 0;  // mm between two lines' baselines
    double decalage = 0;    // mm: the top of its first line below the top of its box
    // How much its band grows: its lines after the first, and the gap, so that the
    // next row stands apart from its last line.
    double de_plus() const { return lignes > 1 ? (lignes - 1) * interligne + Ecart : 0; }
};
A_la_ligne a_la_ligne(const Police& police, const std::string& texte, bool droite_gauche, Alignement alignement,
                      double largeur, double hauteur_boite, double plancher = Taille_minimale);

}  // namespace texte_papier
}  // namespace reports
