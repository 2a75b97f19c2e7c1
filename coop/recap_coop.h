// Recap_Coop: the cooperative recap. For a period, the shop's sales to
// beneficiaries (Depenses of kind 21, tab "Achats") and the repayments of
// those sales (Remb with Num_Depense 21, tab "Remboursements"), each row with
// its beneficiary and each list with its total. "ZOOM" (or a double click)
// opens a beneficiary's whole cooperative history, every date: sales,
// repayments, their totals and what remains due. Prints "F_Achats.RPT",
// "F_Remb.RPT" and "F_ZOOM.RPT".
//
// The captions stay French; only the period line follows the interface
// language. The default period runs from the first to the last expense of any
// kind. Each row keeps its own beneficiary's number, also when the
// beneficiary's row is gone (its name cell is then empty). Totals are sums of
// the stored amounts in centimes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace coop {

class Recap_Coop : public forms::Form {
public:
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // 0 title, 4 period line
    forms::TabControl SSTab1{*this, "SSTab1", 2};
    forms::Tableau<forms::Label> Label5{*this, "Label5"};  // column titles of the tabs
    forms::Tableau<forms::Grid> Grid1{*this, "Grid1"};
    forms::Tableau<forms::ListBox> List_Av{*this, "List_Av"};      // 0 sale num, 1 beneficiary
    forms::Tableau<forms::ListBox> List1_Dep{*this, "List1_Dep"};  // 0 repayment num, 1 beneficiary
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // 10, 11 the totals
    // 21 "Dates", 22 "ZOOM", 23 "Imprimer", 24 "Quitter" (sales); 25 to 28 the same (repayments)
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Tableau<forms::Label> Label3{*this, "Label3"};

    // The period panel.
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::Label> Label6{*this, "Label6"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 1 start, 2 end
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // 0 validates, 1 cancels

    // The zoom panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // 0 the beneficiary's name
    forms::Tableau<forms::Label> Label7{*this, "Label7"};  // titles of the zoom
    forms::Grid Grid22{SSPanel2, "Grid22"};
    forms::ListBox List22{SSPanel2, "List22"};
    forms::Grid Grid32{SSPanel2, "Grid32"};
    forms::ListBox List32{SSPanel2, "List32"};
    forms::Tableau<forms::Label> L2{*this, "L2"};  // 1 total of the sales
    forms::Tableau<forms::Label> L3{*this, "L3"};  // 1 total of the repayments
    forms::Tableau<forms::Label> L4{*this, "L4"};  // 1 what remains due
    forms::Tableau<forms::Image> Image3{*this, "Image3"};  // 0 prints, 1 closes

    // The two tabs' lists (0 sales, 1 repayments), made once their grids are loaded.
    std::unique_ptr<forms::Grille_liste> Listes[2];
    // The zoom's natures: a purchase's designation (fifty letters), a
    // repayment's mode ("VERSEMENT EN ESPECES", twenty).
    static constexpr int Nature_achat = forms::Largeur_colonne_champ(50), Nature_remb = forms::Largeur_colonne_champ(20);
    forms::Grille_liste Achats_agent{Grid22, List22, Colonnes_zoom(Nature_achat)};
    forms::Grille_liste Remb_agent{Grid32, List32, Colonnes_zoom(Nature_remb)};

    Recap_Coop();

    // The default period's query: the first and the last day of the expenses.
    static const char* Requete_bornes();

    void Valider_periode();
    void Zoom(int onglet);
    void Imprimer(int onglet);
    void Imprimer_situation();
    // The beneficiary of the zoom.
    int64_t Agent_zoom() const { return agent_; }

protected:
    void Form_Load() override;

private:
    // One listed row, as stored.
    struct Ligne {
        std::string Date, Nom, Texte;
        double Montant = 0;
    };
    static std::vector<forms::Colonne> Colonnes();
    static std::vector<forms::Colonne> Colonnes_zoom(int nature);
    void Lister(int onglet);
    void Lister_agent();
    void Montrer_periode(bool oui);
    void Montrer_zoom(bool oui);

    reports::Report Report1;
    // The amounts of each tab's listed rows, as stored (the grid holds their texts).
    std::vector<double> montants_[2];
    std::vector<Ligne> achats_agent_, remb_agent_;
    int choix_[2] = {0, 0};
    int64_t agent_ = 0;
    std::string periode_fr_, periode_ar_;
};

}  // namespace coop
