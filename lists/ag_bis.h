// Ag_Bis: the read-only beneficiary card. It shows the active beneficiary whose
// number the caller put in Agent_zoom (the first of the list for 0 or less)
// with the identity, the tabs and the balances of the card Agents, and lets
// the clerk read them and print, never change anything.
//
//     store::etat().Agent_zoom = num;
//     forms::Afficher_fenetre("Ag_Bis");
//
// A beneficiary who is not among the active ones gives "Enregistrement
// introuvable" and the window never shows. The card writes no row and never
// closes or reopens the database.
#pragma once

#include "beneficiaries/fiche/fiche.h"
#include "platform/forms/forms.h"

namespace lists {

class Ag_Bis : public fiche::Fiche_agent {
public:
    forms::Tableau<forms::Image> Image3{*this, "Image3"};  // 0 print, 1 close
    int64_t& Numero_fiche = Agent_affiche;

    Ag_Bis();

protected:
    void Form_Load() override;
};

}  // namespace lists
