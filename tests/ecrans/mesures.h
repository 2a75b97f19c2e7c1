// What a clerk sees of a shown window on the Qt face, measured with the
// window's own fonts: texts cut by their control, texts covered by another
// control, captions standing nearer another button's picture than their own,
// captions within a few pixels of the control beside them, grids wider than
// their frame, columns shortened where the window has room for them, captions
// written over a value.
#pragma once

#include <QRect>

#include <map>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QString>

#include "platform/forms/form.h"
#include "platform/forms/qt/desktop_qt.h"

namespace test_ecrans {

struct Defaut {
    std::string controle;  // "Label6(4)"
    std::string texte;     // the text concerned
    std::string raison;    // what is wrong, in words
};

// Every fault of the window `f`, shown on `face`.
std::vector<Defaut> Controler_fenetre(forms::Desktop_qt& face, forms::Form& f);

// What the window `f` shows in place of its declared captions (control's name,
// text): the values it loaded or chose there.
std::map<std::string, std::string> Valeurs_sous_legendes(forms::Form& f);
// The captions of `f`, captioned in Arabic, shown where the same window in
// French showed a value (`valeurs`, as Valeurs_sous_legendes gave them): a
// caption written over a value.
std::vector<Defaut> Legendes_sur_valeurs(forms::Form& f, const std::map<std::string, std::string>& valeurs);

// The first number of `texte` that does not read from left to right, its sign
// before its digits and its groups in order, once the text is laid out in the
// direction `sens` with the font `f` ("3-" for "-3"); empty when every number
// reads right.
QString Nombre_a_l_envers(const QFont& f, const QString& texte, Qt::LayoutDirection sens);

// Whether a picture of one negative number shows its minus before its digits:
// the picture inks on the left of its digits' top, at the height of a minus only.
bool Signe_a_gauche(const QImage& vue);

// The name of a control as the window's code writes it: "Label6(4)", "Grid1".
std::string Nom_controle(const forms::Control& c);

// Where a control stands in its window, in twips (its containers' places added up).
QRect Place_dans_fenetre(const forms::Control& c);

}  // namespace test_ecrans
