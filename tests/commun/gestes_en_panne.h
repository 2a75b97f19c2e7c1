// The fault loop of the windows: a handler of a window that saves, deletes or
// reopens the database, run with each of its steps failing in turn, for each kind
// of fault: busy, disk error, full disk; a damaged page and a file made read-only,
// lasting (every later step, or every later write, fails until the fault is gone);
// a disk error whose rollback fails too; then, under the engine (panne_fichier.h), each
// write or sync of the file failing as a disk error or a full disk. The other faults of
// the file are made at a few of the operations of their sort that a good run of the
// gesture makes (the first, the last, two between) and on from there until the gesture
// no longer meets them: a read failing once; a read, a write, a sync or a truncation
// failing from then on, as a disk error and as a full disk; the disk vanishing.
//
// A good run first counts those operations and keeps the book as the gesture leaves it.
// Each run then puts the book back (`remettre`), opens the window as the clerk would and
// types (`scenario`), then hands the clerk's gesture to the loop from inside the
// window. The loop makes the step fail and checks what the clerk sees when the
// fault is reached: the program has not ended; the book passes the engine's check and no
// transaction is left open; the window is still open, a box says "Erreur N°" with the
// fault's number and none says "succès", what was typed is still there, and the book
// holds nothing of the save (or all of it, the fault met after the save, in a refresh).
// A fault the engine gets over by itself (a read it does without) may be told nothing:
// the book is then as the good run leaves it. The fault gone, another action of the window
// and the same gesture made again work without an error. Once the window is closed, Quit
// closes the book. The first run whose gesture ends before its faulty step ends the loop
// for that kind.
//
//     test_commun::Chaque_etape_du_geste_en_panne("F_Pret, new aid", h, [&] { Remettre_livre(); },
//         [&](const test_commun::Essai& essayer) {
//             h.on_show<loans::F_Pret>([&](loans::F_Pret& w) {
//                 w.Text1(1).Text("100");
//                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return w.Text1(1).Text(); }});
//             });
//             loans::F_Pret f;
//             f.Show(forms::vbModal);
//         });
#pragma once

#include <functional>
#include <string>

#include "platform/forms/forms.h"

namespace test_commun {

struct Geste_en_panne {
    // The window the gesture is made in: it must stay open through a fault.
    forms::Form& fenetre;
    // What the clerk does: a click, a key, a menu choice. It answers its own
    // boxes (Headless::answer) and scripts the windows it opens; what it leaves
    // unused is dropped.
    std::function<void()> geste;
    // What the clerk typed, as text: the same after a fault (may be empty).
    std::function<std::string()> saisie = {};
    // Another action of the window, made after the fault and before the gesture is
    // made again: it must work too (may be empty).
    std::function<void()> autre = {};
    // True when the window passed over the failed step on purpose, its work done
    // and said (a list refreshed after a save): then no error need be told.
    std::function<bool()> passe_outre = {};
};

using Essai = std::function<void(const Geste_en_panne&)>;

void Chaque_etape_du_geste_en_panne(const std::string& nom, forms::Headless& h, const std::function<void()>& remettre,
                                    const std::function<void(const Essai&)>& scenario, int max_etapes = 400);

}  // namespace test_commun
