// What a click of the mouse reaches that no key does. Every shown, enabled
// control of a window that Tab does not reach (a caption, a picture, a panel)
// and that shows no key of its own (a key named in its tooltip, "(F2)") is
// clicked as a clerk would, on the window opened afresh, and what the click did
// is looked for: a property of a control changed, a question asked, another
// window opened, the window closed. A click that only moves the focus to a
// control of the Tab round is no action: the keys go there themselves. A
// control whose click acts is a fault: the clerk at the keyboard cannot do what
// it does. A key named in a tooltip is pressed in place of the click, and must
// act in the same way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/mesures.h"

namespace test_ecrans {

// What a click on `c` did in `f`, in words; empty when nothing. Every question
// is answered No (Cancel), a window opened is closed at once unlooked at.
// *change says whether the window is no longer as it was (its focus moved
// included): a later probe needs it opened afresh.
std::string Effet_du_clic(Face_controle& face, forms::Form& f, forms::Control& c, bool* change = nullptr);

// The key a control's tooltip names, as Qt's key code ("Autre Chapitre (F2)":
// Qt::Key_F2); 0 when it names none.
int Touche_montree(const forms::Control& c);

// Opens the window afresh and calls `sur` with it while it shows, once; then
// closes it.
using Ouvrir_fenetre = std::function<void(const std::function<void(forms::Form&)>& sur)>;

// Every control of the window a click makes act and no key reaches: the window
// as it opens, then as the clerk works in it (a chapter chosen when it opens
// on its chapters, each of its tabs), each probe on a window opened afresh when
// the one before changed it.
std::vector<Defaut> Controler_clics(Face_controle& face, const Ouvrir_fenetre& ouvrir);

}  // namespace test_ecrans
