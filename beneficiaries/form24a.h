// Form24A: the summary statement of the register. One row per active
// beneficiary with his aids, loans, loan repayments, cooperative purchases and
// repayments and what he still has to repay, each summed from the stored rows
// over his whole history, and the total of each column under the grid. The
// clerk may filter the list (sex, establishment, job function) and order it,
// print it ("L_Rech.RPT"), or pick a beneficiary: the window then closes with
// his number in Agent_courant (0 for "Quitter").
//
//     store::etat().Agent_courant = 0;
//     beneficiaries::Form24A f;   // the card's "Recherche"
//     f.Show(forms::vbModal);
//
// The total to repay and the column totals are computed from the stored
// amounts, to the centime, not from the cells that show them to the unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "beneficiaries/fiche/registre.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace beneficiaries {

class Form24A : public forms::Form {
public:
    forms::Label Label1{*this, "Label1"};  // "Recherche"
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 Filtrer, 1 Afficher, 2 Quitter, 3 Imprimer
    forms::Tableau<forms::Label> Label3{*this, "Label3"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // titles and captions
    forms::TextBox Text1{*this, "Text1"};                  // the statement's date
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List4{*this, "List4"};
    forms::Tableau<forms::Label> Label5{*this, "Label5"};  // column totals 4 to 9

    // The filter panel.
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Frame SSFrame2{SSPanel1, "SSFrame2"};
    forms::CheckBox SSCheck1{SSFrame2, "SSCheck1"};
    forms::ComboBox Combo1{SSFrame2, "Combo1"};
    forms::ListBox List1{SSFrame2, "List1"};
    forms::ComboBox Combo2{SSFrame2, "Combo2"};
    forms::ListBox List2{SSFrame2, "List2"};
    forms::Frame SSFrame1{SSPanel1, "SSFrame1"};
    forms::CheckBox SSCheck2{SSFrame1, "SSCheck2"};
    forms::ComboBox Combo3{SSFrame1, "Combo3"};
    forms::ListBox List3{SSFrame1, "List3"};
    forms::Frame Frame1{SSPanel1, "Frame1"};
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};  // Hommes, Femmes, Ensemble
    forms::Tableau<forms::OptionButton> Option2{*this, "Option2"};  // 0 sur CCP, 1 Alphabétique
    forms::Tableau<forms::Image> Image2{*this, "Image2"};          // 0 apply, 1 close

    forms::Grille_liste Liste{Grid1, List4, Colonnes()};
    forms::Liste_cles Dairas{Combo1, List1};
    forms::Liste_cles Communes{Combo2, List2};
    forms::Liste_cles Fonctions{Combo3, List3};

    reports::Report Report1;

    Form24A();

    // The beneficiaries listed: who, in what order.
    struct Critere {
        int Sexe = 0;            // 0 both, 1 men, 2 women
        int64_t Commune = 0;     // 0: any establishment
        int64_t Fonction = 0;    // 0: any function
        bool Alphabetique = true;
    };

    void Remplir_listes_etat();
    void Choisir_daira();
    // Fills the grid, its keys and the column totals from the beneficiaries of
    // the criterion. False when none matches (nothing changed).
    bool Remplir_etat(const Critere& c);
    void Filtrer_etat();
    void Imprimer_etat();
    void Afficher();
    void Quitter();

    // The totals of the row listed at that index.
    const fiche::Totaux_agent& Totaux_ligne(int i) const { return lignes_.at(static_cast<std::size_t>(i)); }
    // The column totals (columns 4 to 9).
    rt::Somme_centimes Total_colonne(int colonne) const;

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    static std::vector<forms::Colonne> Colonnes();
    void Fermer_filtre();
    void Selectionner(int ligne);
    std::vector<fiche::Totaux_agent> lignes_;
    int ligne_ = 0;
};

}  // namespace beneficiaries
