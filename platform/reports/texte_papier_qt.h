// The rule for a text on paper (texte_papier.h) where it measures and paints with
// Qt: inside the report engine only.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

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

// A wrapped text's lines `largeur` wide (device units) in the font `f` on `device`:
// the height they take, their lines at `interligne` apart; `lignes` receives how
// many lines, `largeur_encre` the widest line's width.
double hauteur_des_lignes(const QFont& f, QPaintDevice* device, const QString& s, double largeur, int* lignes = nullptr,
                          double* largeur_encre = nullptr);

// A wrapped text in a box `largeur` × `hauteur` (device units): its font stepped
// down by `Pas` until its lines hold in the box, or cut.
Reduction reduire_lignes(const QFont& f, QPaintDevice* device, const QString& s, double largeur, double hauteur);

// Paints a wrapped text in `r` (device units) with the painter's font, its lines as
// hauteur_des_lignes lays them, aligned by `alignement` (Qt flags), scaled by
// `reduction`.
void peindre_lignes(QPainter& p, const QString& s, const QRectF& r, int alignement, bool droite_gauche,
                    const Reduction& reduction);

}  // namespace reports::texte_papier
