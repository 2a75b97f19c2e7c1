// The holder of the beneficiary print menu, used by both beneficiary cards:
//
//     store::etat().Retour_dialogue = 0;
//     pop p;
//     forms::Load(p);
//     PopupMenu(p.MNU2);          // the chosen item sets Retour_dialogue
//     ... act on 21, 22, 23, 24 or 26 (25 and 0: nothing) ...
//     forms::Unload(p);
//
// The window itself is loaded but never shown. The cards of the register open
// it by name, as a window of the catalogue (forms::Afficher_fenetre("pop")):
// the menu pops up, the choice is left in Retour_dialogue (0 for none).
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class pop : public forms::Form {
public:
    forms::Menu MNU2{*this, "MNU2", "M2"};
    forms::Menu mv1{MNU2, "mv1", "Décision de retenue"};
    forms::Menu mnu_PV{MNU2, "mnu_PV", "Fiche de suivi"};
    forms::Menu MNU_CONV{MNU2, "MNU_CONV", "Convocation"};
    forms::Menu mv2{MNU2, "mv2", "Lettre de Rappel"};
    forms::Menu timp{MNU2, "timp", "-"};
    forms::Menu FiV{MNU2, "FiV", "Imprimés Divers ..."};
    forms::Menu MV5{MNU2, "MV5", "-"};
    forms::Menu MV6{MNU2, "MV6", "Fermer ce menu"};

    pop();

protected:
    void Form_Load() override;
};

// Loads pop, pops MNU2 up and unloads pop: what the catalogue runs for "pop".
void Derouler_menu_fiche();

}  // namespace shell
