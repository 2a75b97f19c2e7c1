// The day-or-period panel of the journal-like windows (the activity journal,
// the fiscal-year correction): a tab control with the tabs "Un jour" (the day's
// box, a validate and a close picture) and "Une Période" (the start and end
// boxes, a validate and a close picture), and the checks of a validation.
//
//   forms::Poser_onglets_periode(
//       {SSTab2, Text1, Image2, Label4.Load(0, SSTab2.Page(0)), Label4.Load(3, SSTab2.Page(1)),
//        Label3.Load(5, SSTab2.Page(1))},
//       {[this](const forms::Periode_saisie& p) { Appliquer(p); }, [this] { Fermer_filtre(); }});
//
// The window sizes and places the tab control; the panel lays out what it
// holds, captions it in both languages, gives the boxes the date rule
// ("Date incorrecte" when a box is left with a wrong date) and wires Enter: in
// the day's box it validates the day, in the start box it moves to the end
// box, in the end box it validates the period. Tab goes the same way, from the
// start box to the end box, and reaches each tab's validate, then close
// picture after its boxes, in either language.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/tab.h"
#include "platform/forms/tableau.h"
#include "platform/runtime/variant.h"

namespace forms {

// A day or a period applied from its boxes, with its French and Arabic titles.
struct Periode_saisie {
    rt::Date debut, fin;
    std::string titre_latin, titre_arabe;
};

// The day of its box as a validation takes it ("Journée du dd/mm/yyyy",
// " يـوم yyyy/mm/dd"). Refused with "Date incorrecte" (critical icon, title
// "ATTENTION") when the trimmed text is shorter than 10 characters, or when it
// is no date of the calendar (Date_acceptee), which also empties the box: a
// date typed and validated at once was never checked on leaving its box. Each
// refusal leaves the focus on the box (Refuser).
std::optional<Periode_saisie> Jour_valide(TextBox& jour);
// The period of two boxes ("Période du d au f", " يـوم d إلـى f"), the start
// equal to the end allowed. Refused with "Saisie incomplète" when a trimmed
// text is shorter than 10 characters, "Date incorrecte" for no date of the
// calendar (its box emptied), "Dates inversées" when the end comes first.
// A window whose short dates are told as wrong ones gives `incomplete`
// ("Date incorrecte" in the detailed lists). Each refusal leaves the focus on
// the box it is about (Refuser): the first short one, the wrong date, the end
// of an inverted period.
std::optional<Periode_saisie> Periode_valide(TextBox& debut, TextBox& fin,
                                             const char* incomplete = "Saisie incomplète");

// The controls of the panel, loaded by the panel in `onglets` except the
// three caption labels, which the window loads on their tabs (0, 1, 1).
struct Onglets_periode {
    TabControl& onglets;      // two tabs
    Tableau<TextBox>& dates;  // 0 the day; 1 and 2 the start and the end
    Tableau<Image>& images;   // 0 validates the period, 1 closes; 2 validates the day, 3 closes
    Label& jour;              // "Journée du :"
    Label& debut;             // "Période du :"
    Label& fin;               // " Au :"
    // The French caption of the day's tab (the registers say "Une Journée").
    std::string titre_jour = "Un jour";
};

struct Actions_periode {
    // A day (copied into the start and end boxes first) or a period accepted.
    std::function<void(const Periode_saisie&)> appliquer;
    // A close picture.
    std::function<void()> fermer;
    // Checked first, whatever picture is clicked: false stops there.
    std::function<bool()> avant = {};
};

void Poser_onglets_periode(const Onglets_periode& o, Actions_periode a);

}  // namespace forms
