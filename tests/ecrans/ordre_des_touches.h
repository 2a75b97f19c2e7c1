// The keys go through a window in an Arabic session as in a French one: the
// window stands the same in both languages (only its captions, the direction
// of its texts and its messages change), and so does the way of its keys. That
// way is traced control by control on the Qt face, the keys sent as real key
// events, in the window opened afresh and worked to a state: the focus the
// state leaves; the round of Tab from there, and the round of Shift+Tab; then,
// from each field the keys reach (Control::champ: a text box entered by a click
// of the mouse, as a clerk enters it; a list, an option, a check box or a grid
// given the focus), where Enter, Up, Down, Left and Right take the focus (the
// arrows of an option group, the window's own arrows from box to box), or what
// they do instead: a message shown, the window closed (an entry saved, a
// dialog answered). Every question
// is answered No; a window a key opens is closed at once, unlooked at; a window
// a key closed, or took away from the next field (a panel an Enter closed, a
// list an Up chose in), is opened afresh and worked to its state again, so that
// every field of every state is reached.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "tests/ecrans/clics.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/mesures.h"

namespace test_ecrans {

// One key pressed and what it did.
struct Pas_de_touche {
    std::string touche;  // "premier focus", "Tab", "Maj+Tab", "Entrée", "Haut", "Bas", "Gauche", "Droite"
    std::string depuis;  // the field it was pressed in ("" for the rounds)
    std::string effet;   // where the focus went ("Text1(3)"), a round ("Text1(0), Text1(1)..."), or what happened
    bool operator==(const Pas_de_touche&) const = default;
};
using Trace_des_touches = std::vector<Pas_de_touche>;

// The way of the keys in the window `ouvrir` opens, worked to `mettre` (as it
// opens when null), in the session's language as it stands.
Trace_des_touches Tracer_les_touches(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                                     const std::function<bool(forms::Form&)>& mettre);

// What `geste` does from the field named `depuis` ("Text1(0)"), in the window
// `ouvrir` opens afresh worked to `mettre`, the focus brought into the field as
// the walk brings it, wherever the focus goes after: the messages shown (text,
// buttons and icon), the beeps, the window closed, or else the frames and
// panels it shows after; "hors d'atteinte" when the field is not reached. A key
// that acts as a picture does what a click on the picture does: the two are
// compared so, the picture taking the focus that the key leaves.
std::string Suite_depuis(Face_controle& face, const Ouvrir_fenetre& ouvrir, const std::function<bool(forms::Form&)>& mettre,
                         const std::string& depuis, const std::function<void(forms::Form&)>& geste);

// The key the walk names ("Entrée", "Haut", "Bas", "Gauche", "Droite") pressed
// in the window, as the keyboard sends it.
void Presser(Face_controle& face, forms::Form& f, const std::string& touche);

// Each step where the way in Arabic is not the way in French, naming the key,
// the field it was pressed in and what it did in each language; once the two
// ways part (a field one reaches and the other does not), the rest is one fault.
std::vector<Defaut> Comparer_les_touches(const Trace_des_touches& francais, const Trace_des_touches& arabe);

}  // namespace test_ecrans
