// What a click of the mouse reaches that no key does. Every shown, enabled
// control of a window that Tab does not reach (a caption, a picture, a panel)
// is clicked as a clerk would, on the window opened afresh, and what the click
// did is looked for: a property of a control changed, a question asked,
// another window opened, the window closed. A click that only moves the focus
// to a control of the Tab round is no action: the keys go there themselves. A
// control whose click acts is a fault, the clerk at the keyboard cannot do what
// it does, unless a key of the window does the same (Escape, Enter on a button
// of the Tab round). A key of its own shown in its tooltip ("(F2)") is pressed
// and must act, but is not enough: Tab must reach a caption or a picture that
// acts, as it reaches a button. A box, a caption, a picture, a
// panel or a frame is double-clicked the same way. With TV_SONDES in the
// environment, each gesture and what it did is written on the error output.
#pragma once

#include <functional>
#include <set>
#include <utility>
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

// Opens the window afresh and calls `sur` with it while it shows, once; then
// closes it.
using Ouvrir_fenetre = std::function<void(const std::function<void(forms::Form&)>& sur)>;

// Runs `montrer`, handing `sur` the first window shown meanwhile (the one named
// `nom` when given), once: the heart of an Ouvrir_fenetre. The face's boxes are
// forgotten before and after.
void Regarder_la_premiere(Face_controle& face, const std::function<void(forms::Form&)>& sur,
                          const std::function<void()>& montrer, const std::string& nom = {});

// Opens the catalogue's window `nom` afresh, handed what its caller hands it
// from the book; the program stopped or an error of its opening is a failure
// of the test.
Ouvrir_fenetre Ouvrir_du_catalogue(Face_controle& face, const std::string& nom, const Livre_exemple& livre);

// A state the clerk works a window to, reached on the window opened afresh by
// `mettre` (false when it cannot be reached); the window as it opens has none.
struct Etat_de_travail {
    std::string nom;
    std::function<bool(forms::Form&)> mettre;
};

// The states the clerk works `f` to: a chapter chosen when it opens on its
// chapters, the entry each of its "nouveau" and "modifier" pictures opens (in
// the Tab round's order), and, unless Aucun, the entries the pictures of each
// of its other tabs open, each tab clicked first; with Tous, each of its other
// tabs as well. Looking for the tabs' pictures clicks them on `f`.
enum class Onglets { Aucun, Saisies, Tous };
std::vector<Etat_de_travail> Etats_de_travail(Face_controle& face, forms::Form& f, Onglets onglets);

// The panels a click shows in the window worked to `base` (as it opens when
// null): each frame or panel hidden until a click on a picture, a button, a
// caption or an option shows it (a search, a calculator), as the state the
// click leaves, reached on the window opened afresh; each panel once, those in
// `vus` (name, index) left out and added there.
std::vector<Etat_de_travail> Panneaux_par_clic(Face_controle& face, const Ouvrir_fenetre& ouvrir, const Etat_de_travail* base,
                                               std::set<std::pair<std::string, int>>& vus);

// Every state a walk takes the window `ouvrir` opens to: as it opens (no state,
// first), each state the clerk works it to (Onglets::Tous), then each panel a
// click shows in any of those.
std::vector<Etat_de_travail> Etats_et_panneaux(Face_controle& face, const Ouvrir_fenetre& ouvrir);

// Every control of the window a click makes act and no key reaches: the window
// as it opens, then as the clerk works in it (a chapter chosen when it opens
// on its chapters, each of its tabs), each probe on a window opened afresh when
// the one before changed it.
std::vector<Defaut> Controler_clics(Face_controle& face, const Ouvrir_fenetre& ouvrir);

}  // namespace test_ecrans
