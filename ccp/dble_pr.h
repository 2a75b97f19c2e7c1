// Dble_Pr ("Doubles prélèvements CCP"): for one year, the repayments recorded
// more than once for the same beneficiary in the same month (ccp/doubles.h).
// ZOOM opens the repayment control sheet Corrector on the selected row's
// beneficiary (by name, through the catalogue: disabled while no such window
// is registered) and searches again when the sheet reports a correction; the
// list prints through F_CCP.RPT. French captions only; writes nothing but the
// report tables.
#pragma once

#include <vector>

#include "ccp/doubles.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace ccp {

class Dble_Pr : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};              // the list area
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // 0 the title, 1 the year line
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 ZOOM, 1 Filtre, 2 Imprimer, 3 Quitter
    forms::Tableau<forms::Label> Label8{*this, "Label8"};  // their captions
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles
    forms::Grid Grid1{SSPanel1, "Grid1"};
    forms::ListBox List1{SSPanel1, "List1"};  // each row's repayment key
    forms::ListBox List2{SSPanel1, "List2"};  // each row's beneficiary
    forms::Grille_liste Liste;
    reports::Report Report1;

    // The year panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // its title, "Année"
    forms::TextBox Text1{SSPanel2, "Text1"};               // the year
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // 0 previous year, 1 next year
    forms::CheckBox Check1{SSPanel2, "Check1"};            // "Exclure prélèvements D.E."
    forms::Tableau<forms::Image> Image3{*this, "Image3"};  // 0 search, 1 close

    Dble_Pr();

    bool Rechercher_doubles();
    void Lister_doubles();
    void Zoom();
    void Imprimer_doubles();
    void Valider_annee();
    void Fermer_annee();
    void Montrer_annee();

    const std::vector<Double_prelevement>& Lignes() const { return lignes_; }
    int Ligne_choisie() const { return ligne_; }

protected:
    void Form_Load() override;

private:
    void Choisir_ligne(int ligne);
    void Changer_annee(int pas);

    std::vector<Double_prelevement> lignes_;
    int ligne_ = 0;
};

}  // namespace ccp
