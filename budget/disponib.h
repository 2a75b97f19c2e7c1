// Disponib: the credit recap of every article at a date: its receipts, the
// credit transferred out of it and into it, its aids, loans, repayments and
// operating expenses, each over the rows dated on or before the date, and what
// is left of it; a totals line; the print "F_Etat.RPT".
//
// The availability shown here differs from Credit_disponible: it is bounded by
// the date and subtracts only expenses of kinds 1, 2 and 3. An article with no
// movement up to the date shows no availability and is left out of the print.
// Negative figures (an overdrawn article, an overdrawn budget) keep their sign,
// in the cells and in the totals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "platform/runtime/variant.h"

namespace budget {

class Disponib : public forms::Form {
public:
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // 0 title, 1 its shadow
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // 0 "Au : date" (Tag: the date), 1 its shadow
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 Filtre, 1 Imprimer, 2 Quitter
    forms::Tableau<forms::Label> Label3{*this, "Label3"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // column titles 0..9, 10 the transfers group
    forms::Grid Grid1{*this, "Grid1"};
    forms::Tableau<forms::Label> LT{*this, "LT"};  // totals of columns 2..9
    forms::ListBox List1{*this, "List1"};          // article keys, same index as the rows
    forms::ListBox List2{*this, "List2"};          // "1": the article moved up to the date
    forms::Grille_liste Recap{Grid1, List1};
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Label Label5{SSPanel1, "Label5"};
    forms::TextBox Text1{SSPanel1, "Text1"};
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // 0 validate, 1 cancel (in SSPanel1)

    reports::Report Report1;

    Disponib();

    void Preparer_grille();
    void Lister_articles();
    void Remplir_recap();
    void Filtre();
    void Valider_date();
    void Annuler_date();
    void Imprimer_recap();

    // The date of the recap, as the tag of the date label keeps it.
    const std::string& Date_recap() const { return Label2(0).Tag(); }

    // The totals of columns 2 to 9 as computed from the stored amounts (index 2 to 9).
    const std::array<double, 10>& Totaux() const { return totaux_; }

protected:
    void Form_Load() override;

private:
    void Afficher_date(const std::string& jour);
    void Boutons_actifs(bool actifs);

    // For each grid row, the exact sums of columns 2 to 9 (index 2 to 9), and
    // their totals: what the print shows, never the rounded cells read back.
    std::vector<std::array<double, 10>> montants_;
    std::array<double, 10> totaux_{};
};

}  // namespace budget
