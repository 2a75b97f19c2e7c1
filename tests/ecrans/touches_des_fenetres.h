// The keys each window is meant to have where they go otherwise than its
// reading order: the chain of boxes a clerk types along, a value, Enter, the
// next value, Enter (or Down, Up, Right, Left), where that chain is the
// window's own; the box where an entry opens when its chain begins elsewhere
// than its first field read; and where Enter acts as a picture (saves,
// validates, searches, computes). Written from what each window is to do,
// never read from its code: the walk of the keys (ordre_des_touches.h) and the
// check of an entry by Enter (clavier.h) take what they expect from here. A key
// a window is not given here goes by the reading order, as Tab does.
#pragma once

#include <string>
#include <vector>

namespace test_ecrans {

struct Mouvement {
    std::string fenetre;  // "Form29"
    std::string etat;     // a part of the name of the states it holds in ("après « nouveau »"), "" for every
                          // state; for the first focus, the state's whole name
    std::string touche;   // "Entrée", "Bas", "Haut", "Droite", "Gauche"; "premier focus" (where the state
                          // opens) or "après l'enregistrement" (where a save leaves the entry for the next)
    std::string depuis;   // the field the key is pressed in ("" for the first focus)
    std::string vers;     // the field the focus goes to ("Text1(0)"), or the picture the key acts as
    bool image = false;   // the key acts as a click on the picture `vers`
    // Why the walk of the keys never meets it, when it does not (a panel its
    // book never opens), and the test that tries it instead; empty otherwise.
    std::string ailleurs;
};

// Every move written, one by one.
const std::vector<Mouvement>& Mouvements();

// The moves of the window `fenetre` that hold in the state named `etat`.
std::vector<const Mouvement*> Mouvements_de(const std::string& fenetre, const std::string& etat);

// The move of `touche` from `depuis` in the window, in any state; null when the
// window is given none (the key goes by the reading order).
const Mouvement* Mouvement_de(const std::string& fenetre, const std::string& touche, const std::string& depuis);

}  // namespace test_ecrans
