// The catalogue of windows: which windows of the program exist, and how each
// is shown.
//
// The main window opens the windows of the other subsystems by name through
// this catalogue, and offers a menu entry or a toolbar button only when the
// window it opens is registered. Each subsystem registers its windows from one
// function called by main() (see shell/fenetres.h):
//
//     shell::Enregistrer_fenetre<F_Pret>("F_Pret");
//     shell::Enregistrer_fenetre("Agents", [] { Agents f; f.Show(forms::vbModal); });
//
// A registered factory shows its window modally and returns once it closed;
// the values it answers with are in the program state, as usual.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/form.h"

namespace shell {

using Fabrique_fenetre = std::function<void()>;

// Registers (or replaces) the window of that name.
void Enregistrer_fenetre(const std::string& nom, Fabrique_fenetre fabrique);

// The usual factory: one object of the class per opening, shown modally.
template <class F>
void Enregistrer_fenetre(const std::string& nom) {
    Enregistrer_fenetre(nom, [] {
        F f;
        f.Show(forms::vbModal);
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

}  // namespace shell
