// The catalogue of windows: which windows of the program exist, and how each
// is shown.
//
// Windows of one subsystem open the windows of another only by name through
// this catalogue, never by including them: the main window's menu, a list
// opening the read-only card, the card opening a loan dialog. Each subsystem
// registers its windows from one function (<folder>/fenetres.h) that the
// program (app/main.cpp) calls at start:
//
//     forms::Enregistrer_fenetre<F_Pret>("F_Pret");
//     forms::Enregistrer_fenetre("Agents", [] { Agents f; f.Show(forms::vbModal); });
//
// and opens another's window with forms::Afficher_fenetre("Ag_Bis"). A
// registered factory shows its window modally and returns once it closed; the
// values it answers with are in the program state, as usual. A menu entry or
// button stays disabled while the window it opens is not registered
// (Fenetre_disponible).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/form.h"

namespace forms {

using Fabrique_fenetre = std::function<void()>;

// Registers (or replaces) the window of that name.
void Enregistrer_fenetre(const std::string& nom, Fabrique_fenetre fabrique);

// The usual factory: one object of the class per opening, shown modally.
template <class F>
void Enregistrer_fenetre(const std::string& nom) {
    Enregistrer_fenetre(nom, [] {
        F f;
        f.Show(vbModal);
    });
}

// True when a window of that name is registered.
bool Fenetre_disponible(const std::string& nom);

// Shows the window of that name modally; false (and nothing shown) when it is
// not registered.
bool Afficher_fenetre(const std::string& nom);

// Names registered, in name order.
std::vector<std::string> Fenetres_enregistrees();

// Forgets one window, or every window (tests).
void Retirer_fenetre(const std::string& nom);
void Vider_catalogue();

}  // namespace forms
