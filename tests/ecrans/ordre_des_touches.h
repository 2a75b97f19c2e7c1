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
// a key closed is opened afresh for the next field.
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

// Each step where the way in Arabic is not the way in French, naming the key,
// the field it was pressed in and what it did in each language; once the two
// ways part (a field one reaches and the other does not), the rest is one fault.
std::vector<Defaut> Comparer_les_touches(const Trace_des_touches& francais, const Trace_des_touches& arabe);

}  // namespace test_ecrans
