// Form24B: the beneficiary picker. The caller puts its search in the public
// Recherche_agent (names that begin with what was typed, Latin or Arabic,
// active beneficiaries or all), makes sure it finds someone
// (fiche::Recherche_fructueuse) and shows the picker; the number of the
// beneficiary picked comes back in Agent_courant, 0 when the clerk cancelled.
//
//     store::etat().Recherche_agent = {"BEN", "", false, true};
//     if (fiche::Recherche_fructueuse(store::etat().Recherche_agent)) forms::Afficher_fenetre("Form24B");
//     if (store::etat().Agent_courant >= 1) ...
#pragma once

#include "platform/forms/forms.h"

namespace beneficiaries {

class Form24B : public forms::Form {
public:
    forms::Label Label1{*this, "Label1"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List4{*this, "List4"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    // The names in both scripts, twenty letters each, whole.
    static constexpr int Largeur_nom = forms::Largeur_colonne_champ(20);
    forms::Grille_liste Liste{Grid1, List4,
                              {{500, forms::vbCenter},
                               {forms::Largeur_colonne_ccp, forms::vbRightJustify},
                               {Largeur_nom, forms::vbLeftJustify},
                               {Largeur_nom, forms::vbLeftJustify},
                               {1050, forms::vbCenter},
                               {Largeur_nom, forms::vbRightJustify},
                               {Largeur_nom, forms::vbRightJustify}}};

    Form24B();

    void Remplir_choix();
    // The chosen row: the one last clicked, 0 after the fill.
    int Ligne_choisie() const { return ligne_; }
    void Choisir();
    void Annuler();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    int ligne_ = 0;
    void Selectionner(int ligne);
};

}  // namespace beneficiaries
