// Form2: the budget chapters (table Chapitres), a code, a French and an Arabic
// label per chapter. A chapter that has articles cannot be deleted.
#pragma once

#include "budget/liste_reference.h"
#include "platform/dao/dao.h"
#include "store/base.h"

namespace budget {

class Form2 : public Liste_reference {
public:
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles above the grid
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // titles of the boxes
    forms::Label Label1{*this, "Label1"};                  // the state label

    Form2();

    // The list result: the source of the grid and the recordset through which
    // chapters are added, modified and deleted.
    dao::Recordset Liste;

    void Afficher_chapitre();
    void Rouvrir_chapitres();
    // The window's own recordsets, opened again with the database (store/base.h).
    void Ouvrir_recordsets_propres();
    store::Recordsets_propres propres_{[this] { Ouvrir_recordsets_propres(); }};

protected:
    forms::Label& Etiquette_etat() override { return Label1; }
    void Remplir() override;
    bool Rendre_courant(int64_t cle) override;
    void Afficher_courant() override { Afficher_chapitre(); }
    std::vector<std::string> Enregistrer(bool nouveau, int64_t& cle) override;
    bool Suppression_autorisee(int64_t cle) override;
    void Supprimer_courant() override;
};

}  // namespace budget
