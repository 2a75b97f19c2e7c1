// The search frame " Recherche sur ...." laid over a window that picks a
// beneficiary (the card, the register of pending files): three tabs, by CCP
// account (the box, its key, the holder's names, a search, an accept and a
// close picture), by Latin names and by Arabic names (two boxes, a search and
// a close picture each).
//
//     fiche::Cadre_recherche c{SSFrame1, SSTab2, Text3, Text4, Text5, Label1, Image1, Image8};
//     fiche::Poser_cadre_recherche(c, {[this](bool arabe) { Chercher_noms(arabe); }, [this] { Fermer(); },
//                                      [this] { Chercher_ccp(); }});
//
// The window loads the controls' arrays; the frame loads these elements of
// them: Legendes 1, 22, 23, 26 to 32 (30 the account's key, 28 and 29 the
// holder's names), Images_ccp 2 (search), 3 (accept) and 4 (close) — the
// window wires their clicks —, Noms_latins and Noms_arabes 0 and 1, and
// Images_noms 0 (Latin search), 1 and 2 (close), 3 (Arabic search), which the
// frame wires itself.
#pragma once

#include <functional>

#include "beneficiaries/fiche/recherche.h"
#include "platform/forms/forms.h"

namespace fiche {

struct Cadre_recherche {
    forms::Frame& Cadre;
    forms::TabControl& Onglets;  // three tabs
    forms::TextBox& Compte;
    forms::Tableau<forms::TextBox>& Noms_latins;
    forms::Tableau<forms::TextBox>& Noms_arabes;
    forms::Tableau<forms::Label>& Legendes;
    forms::Tableau<forms::Image>& Images_ccp;
    forms::Tableau<forms::Image>& Images_noms;
};

struct Actions_recherche {
    std::function<void(bool arabe)> Chercher_noms;
    std::function<void()> Fermer;
    std::function<void()> Chercher_ccp;  // Enter in the account box
};

// Lays the frame out at (x, y), hidden, with its captions, pictures and typing rules.
void Poser_cadre_recherche(const Cadre_recherche& c, int x, int y, Actions_recherche a);

// Shows the frame emptied: boxes and found names blank, nobody found, the
// accept picture hidden, the focus in the account box.
void Ouvrir_cadre_recherche(const Cadre_recherche& c);

// The CCP search of the frame: the holder found is kept with the frame and
// the accept picture shown; nobody: both forgotten.
Resultat_ccp Chercher_ccp_du_cadre(const Cadre_recherche& c);

// The beneficiary the last CCP search found; 0 when none.
int64_t Trouve_du_cadre(const Cadre_recherche& c);

}  // namespace fiche
