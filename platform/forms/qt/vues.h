// Views of the controls on the Qt face. Internal to platform/forms/qt.
#pragma once

#include <QPoint>
#include <QPointF>

#include <memory>
#include <utility>

#include "platform/forms/qt/interne.h"

namespace forms::qt {

// The view that suits the control's kind (its widget is not built yet).
std::unique_ptr<Vue> creer_vue(Fenetre& f, Control& c);

// What the mouse points at, in model terms.
int position_texte(Vue& v, int role, QPointF p);        // text box: the place a click there puts the caret
int ligne_liste(Vue& v, const QPoint& p);                // list: item, or -1
std::pair<int, int> cellule_grille(Vue& v, const QPoint& p);  // grid: row, column, or -1
int onglet(Vue& v, const QPoint& p);                      // tab bar: tab, or -1

}  // namespace forms::qt
