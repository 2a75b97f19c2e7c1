// The roads of the keys by which the clerk enters a box of an entry: Tab from
// the field read before it, Shift+Tab from the one read after it, Enter from
// the field read before it (the entry's order of Enter). Each leaves the box's
// caret inside its old text first, so that only the entry's own selection can
// make what is typed next replace all of it. (A click of the mouse is no such
// road: it puts the caret where it falls, the text kept.) What is typed then goes to
// the window (Form::Type), wherever its focus is: no box is given it on the way.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/runtime/chaines.h"

namespace test_commun {

enum class Route { Tab, Maj_Tab, Entree };

inline const std::vector<Route>& Routes() {
    static const std::vector<Route> r{Route::Tab, Route::Maj_Tab, Route::Entree};
    return r;
}

inline std::string Nom(Route r) {
    switch (r) {
        case Route::Tab: return "Tab";
        case Route::Maj_Tab: return "Maj+Tab";
        case Route::Entree: return "Entrée";
    }
    return "";
}

// Brings the focus into `boite` by the road `r`; the box must hold the focus at
// the end (the caller checks it). False, nothing done, for Enter into the first
// box of an entry: what is read before it is no box nor option of the entry
// (a grid, a list, a picture, where Enter would act).
inline bool Entrer(forms::Form& f, forms::TextBox& boite, Route r) {
    boite.SetFocus();
    f.Key_down(forms::vbKeyTab, r == Route::Maj_Tab ? 0 : forms::vbShiftMask);
    const forms::Control* avant = f.ActiveControl();
    if (r == Route::Entree && !(dynamic_cast<const forms::TextBox*>(avant) ||
                                dynamic_cast<const forms::ComboBox*>(avant) || dynamic_cast<const forms::OptionButton*>(avant)))
        return false;
    boite.SelStart(rt::Len(boite.Text()) > 3 ? 3 : 0);
    switch (r) {
        case Route::Tab: f.Key_down(forms::vbKeyTab); break;
        case Route::Maj_Tab: f.Key_down(forms::vbKeyTab, forms::vbShiftMask); break;
        case Route::Entree:
            f.Key_down(forms::vbKeyReturn);
            f.Press(13);
            break;
    }
    return true;
}

}  // namespace test_commun
