// RAD: striking off (mode 1) and reinstatement or deletion for good (mode 2).
// The caller sets Retour_dialogue to the mode and opens the candidates in
// Recordset_travail (the active or the struck-off beneficiaries, by CCP
// number); the window lists them with what each one still owes, narrows and
// reorders the list in its filter panel, and acts on the selected row.
//
//     store::etat().Retour_dialogue = 1;
//     store::etat().Recordset_travail = base.OpenRecordset("select * from Agents where suppr = False order by N_CCP");
//     beneficiaries::RAD f;
//     f.Show(forms::vbModal);
//
// Striking off is refused while the beneficiary owes anything: a loan
// remainder other than 0 (the figure of the grid) or a cooperative debt.
// Deletion for good is refused while an expense, a repayment or an earlier
// loan names him; otherwise his row and his pending files go together.
#pragma once

#include <cstdint>

#include "platform/forms/forms.h"

namespace beneficiaries {

class RAD : public forms::Form {
public:
    forms::Panel SSPanel3{*this, "SSPanel3"};  // banner
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::TextBox Text1{*this, "Text1"};  // date struck off
    forms::TextBox Text2{*this, "Text2"};  // reason
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // column titles
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Label Label3{*this, "Label3"};  // names the button under the pointer
    forms::Panel SSPanel2{*this, "SSPanel2"};  // filter panel
    forms::Label Titre2{SSPanel2, "Titre2"};    // "Classement", at the panel's top
    forms::Frame Frame1{SSPanel2, "Frame1"};
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};
    forms::Frame Frame2{SSPanel2, "Frame2"};
    forms::Tableau<forms::OptionButton> Option2{*this, "Option2"};
    forms::CheckBox SSCheck1{SSPanel2, "SSCheck1"};
    forms::ComboBox Combo1{SSPanel2, "Combo1"};
    forms::ListBox List2{*this, "List2"};
    forms::Tableau<forms::Image> Image2{*this, "Image2"};
    forms::Liste_cles Etablissements{Combo1, List2};
    // A surname and a first name of twenty letters, whole; what remains due, a
    // balance of sums, with the room of a sum.
    static constexpr int Largeur_nom = forms::Largeur_colonne_champ(20);
    forms::Grille_liste Candidats{Grid1, List1,
                                  {{500, forms::vbCenter},
                                   {forms::Largeur_colonne_ccp, forms::vbRightJustify},
                                   {Largeur_nom, forms::vbLeftJustify},
                                   {Largeur_nom, forms::vbLeftJustify},
                                   {1050, forms::vbCenter},
                                   {500, forms::vbCenter},
                                   {forms::Largeur_colonne_somme, forms::vbRightJustify}}};

    RAD();

    int Mode() const { return mode_; }
    // The selected row (List1's selected index).
    int Ligne_choisie() const { return List1.ListIndex(); }

    void Remplir_etablissements();
    void Remplir_grille_radiation();
    void Selectionner(int ligne);
    void Radier_agent();
    void Reintegrer_agent();
    void Supprimer_fiche_radiee();
    void Filtrer_radiation();

protected:
    void Form_Load() override;

private:
    int mode_ = 1;
    void Disposer();
    // The selected beneficiary's key; 0 when no row is selected.
    int64_t Agent_choisi() const;
    std::string Nom_choisi() const { return Label1(2).Caption(); }
    void Retirer_ligne();
};

}  // namespace beneficiaries
