// RAR_NEG: the over-repaid beneficiaries ("Soldes créditeurs"): every
// beneficiary, struck off or not, whose Credit is above his debit, by surname
// then first name, with the account, the debit, the credit and the balance.
// "ZOOM" (or a double click) opens the repayment control sheet on the selected
// one and rebuilds the list when the sheet changed something; "Imprimer" prints
// SoldeCr.RPT. The window itself never writes AGENTS. French captions only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace loans {

class RAR_NEG : public forms::Form {
public:
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // the shadows, behind the title and the date
    forms::Label& Ombre_titre = Label2.Load(0);
    forms::Label& Ombre_date = Label2.Load(1);
    forms::Label Label1{*this, "Label1"};  // "Soldes créditeurs"
    forms::Label Label3{*this, "Label3"};  // "Au : " and today
    forms::Tableau<forms::Label> Label5{*this, "Label5"};  // column titles
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};
    forms::Grille_liste Liste{Grid1, List1, Colonnes()};
    // 0 "Quitter", 1 "Imprimer", 2 "ZOOM".
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Tableau<forms::Label> Label8{*this, "Label8"};
    reports::Report Report1;

    // The stored figures of each listed row, in the grid's order: what the
    // print writes, never the text of a cell.
    struct Solde {
        double debit = 0, Credit = 0;
    };
    std::vector<Solde> Soldes;
    int Ligne_choisie = -1;

    RAR_NEG();

    // The list from the book as it is now.
    void Lister_soldes_crediteurs();
    void Zoom();
    void Imprimer_soldes_crediteurs();

protected:
    void Form_Load() override;

private:
    static std::vector<forms::Colonne> Colonnes();
};

}  // namespace loans
