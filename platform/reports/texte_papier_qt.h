// The rule for a text on paper (texte_papier.h) where it measures and paints with
// Qt: inside the report engine only.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/reports/texte_papier.h"

class QPainter;
class QPaintDevice;
class QRectF;

namespace reports::texte_papier {

// The font of a template's text, at `taille` points (its own size when 0).
QFont police_qt(const Police& p, double taille = 0);

// The device the pages are measured on: the PDF's resolution, 1200 dots per inch.
inline constexpr double Points_par_pouce = 1200;
QImage support_de_mesure();

// The advances of a one-line text as painted (`peint`) in `fm`: whole, without its
// blanks, and of its blanks before and after its letters in its own order.
struct Blancs {
    double tout = 0, avance = 0, devant = 0, derriere = 0;
};
Blancs blancs(const QFontMetricsF& fm, const QString& peint);

// A text to be wrapped with the blanks that may not break a line made unbreakable:
// the one before a word of marks only (":", "!", "»", "-"), the one after a word of
// opening marks ("«", "("), and the one before the last word when it has
// `Mot_court` letters or fewer (its marks aside), so that no line holds a mark or
// a short word alone.
QString lier_mots(const QString& s);

// The lines of a wrapped text `largeur` wide (device units) in the font `f`, as
// hauteur_des_lignes breaks them, each without the blanks around it.
QStringList lignes_posees(const QFont& f, QPaintDevice* device, const QString& s, double largeur);

// A wrapped text's lines `largeur` wide (device units) in the font `f` on `device`:
// the height they take, their lines at `interligne` apart; `lignes` receives how
// many lines, `largeur_encre` the widest line's width.
double hauteur_des_lignes(const QFont& f, QPaintDevice* device, const QString& s, double largeur, int* lignes = nullptr,
                          double* largeur_encre = nullptr);

// What reduire_lignes laid out on its way (device units): the height of the lines at
// the font's own size, and the lines it kept (their number, the widest one's width in
// the box widened as they are then scaled down; none for a text cut).
struct Lignes_posees {
    double hauteur_propre = 0;
    int lignes = 0;
    double largeur_encre = 0;
};

// A wrapped text in a box `largeur` × `hauteur` (device units): its font stepped
// down by `Pas` until its lines hold in the box, or cut. `posees`, when given,
// receives what it laid out.
Reduction reduire_lignes(const QFont& f, QPaintDevice* device, const QString& s, double largeur, double hauteur,
                         Lignes_posees* posees = nullptr);

// Paints a wrapped text in `r` (device units) with the painter's font, its lines as
// hauteur_des_lignes lays them, aligned by `alignement` (Qt flags), scaled by
// `reduction`.
void peindre_lignes(QPainter& p, const QString& s, const QRectF& r, int alignement, bool droite_gauche,
                    const Reduction& reduction);

}  // namespace reports::texte_papier
