// Remb: the repayment dialog. It records one repayment of the loan selected by
// its caller (loans::Enregistrer_remboursement): the loan in
// Pret_a_rembourser, its article in Article_courant (the repayment gives the
// credit back to that article), the beneficiary in Agent_courant, the bound in
// Reste_a_rembourser, the identity in slots 1 to 4.
//
//     forms::Afficher_fenetre("Remb");   // Retour_dialogue 1 saved, 8 cancelled
//
// It shows no success message (its caller does). The bound is compared in
// whole centimes with the amount: an equal amount passes, a centime more is
// warned about when the amount box is left and refused at the save; so are an
// amount of zero or below and a date the calendar does not hold. It keeps its
// French captions and reopens neither the database nor its caller's
// recordsets.
#pragma once

#include "platform/forms/forms.h"

namespace loans {

class Remb : public forms::Form {
public:
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Shape Shape1{*this, "Shape1"};  // the rounded frame of the entry
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};

    Remb();

    bool Enregistrer_remboursement();
    void Annuler();
    // Leaving the amount box: the warning when it exceeds the bound.
    void Controler_montant();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    bool fini_ = false;
};

}  // namespace loans
