// Fonction: the job functions (table FONCTIONS), a French and an Arabic name
// per function. A beneficiary's card names its function by key; a function
// that any beneficiary holds, active or struck off, cannot be deleted.
//
// The window lists and writes through the shared table recordset
// Table_fonctions, in key order (the order of creation).
#pragma once

#include "budget/liste_reference.h"

namespace budget {

class Fonction : public Liste_reference {
public:
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // Label1(0) the state label; 1 and 2 box titles
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // column titles above the grid

    Fonction();

    void Afficher_fonction();

protected:
    forms::Label& Etiquette_etat() override { return Label1(0); }
    void Remplir() override;
    bool Rendre_courant(int64_t cle) override;
    void Afficher_courant() override { Afficher_fonction(); }
    std::vector<std::string> Enregistrer(bool nouveau, int64_t& cle) override;
    bool Suppression_autorisee(int64_t cle) override;
    void Supprimer_courant() override;
};

}  // namespace budget
