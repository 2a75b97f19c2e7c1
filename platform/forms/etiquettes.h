// The two kinds of label every entry window lays out beside its boxes: a
// caption (transparent, one line of text) and a value shown framed on white;
// and the title of a panel.
//
//   forms::Legende(Label1.Load(10, SSPanel2), 240, 600, 1200, "Nom");
//   forms::Valeur_encadree(Label1.Load(1, SSPanel2), 1500, 570, 3480);
//   forms::Valeur_encadree(Label1(4), 1440, 1710, 1800, forms::vbRightJustify);
//   forms::Titre_panneau(Titre5, SSPanel5.Width());
#pragma once

#include <string>

#include "platform/forms/controls.h"

namespace forms {

// A caption at (x, y), `largeur` wide and one line high (255 twips),
// transparent; the second form leaves the caption as it is (declared later
// with forms::Libelle).
Label& Legende(Label& l, int x, int y, int largeur, const std::string& texte);
Label& Legende(Label& l, int x, int y, int largeur);
// A value at (x, y), `largeur` wide, 300 twips high: a single border, opaque
// white, aligned as asked.
Label& Valeur_encadree(Label& l, int x, int y, int largeur, int alignement = vbLeftJustify);
// A panel's title, centred and bold across the top of a panel `largeur` wide, within
// its border: a panel's own caption stands in its middle, behind what it holds.
Label& Titre_panneau(Label& l, int largeur);

}  // namespace forms
