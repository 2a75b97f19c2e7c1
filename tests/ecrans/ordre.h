// The reading order of the Arabic captions of a shown window on the Qt face: every
// line of a caption that starts with an Arabic word (a label's, a panel's or a
// frame's title, a button's, a tab's, a menu entry's) is laid out as the widget
// that draws it lays it out (its font, the direction of its paragraph), and its
// runs (each Arabic word, each number, each Latin phrase) must stand from right
// to left in the order they are written.
#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/qt/desktop_qt.h"
#include "tests/ecrans/mesures.h"

namespace test_ecrans {

// The first two runs of the Arabic lines of `texte`, laid out in a paragraph of
// direction `sens` with the font `f`, that do not stand from right to left in the
// order they are written, as "« X » avant « Y »" (Y is written after X but stands
// on its right); empty when every such line reads in order.
std::string Desordre(const QFont& f, const QString& texte, Qt::LayoutDirection sens);

// Every caption of the window `f`, shown on `face`, whose Arabic runs do not
// read in their order; the window's menus too.
std::vector<Defaut> Controler_ordre(forms::Desktop_qt& face, forms::Form& f);

}  // namespace test_ecrans
