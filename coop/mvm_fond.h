// MVM_FOND: the fund-movement dialog. The clerk enters or corrects one money
// movement of the shop (a supplier payment): its date, amount, payment mode,
// reference and object. It writes nothing: the caller stores what it returns.
//
//   in:  slot 1 "0" new, "1" correction; slot 2 "1" an expense, "0" a receipt;
//        slot 3 the mode ("0" Espèces, "1" Chèque, "2" Virement); slot 4 the
//        object (read whole); slot 7 the date; slot 8 the amount; slot 9 the
//        reference
//   out: slot 10 "OK" or "Annulé" (any close but the validate picture answers
//        "Annulé", and then nothing else changes); on "OK" slots 3, 4, 7, 8, 9,
//        the object whole in slot 4 (Lire_entier; Lire gives its first 40)
//
// A movement is handed back only with a real date (the calendar's check at
// validation) and an amount above zero.
#pragma once

#include "platform/forms/forms.h"

namespace coop {

class MVM_FOND : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Label Label2{SSPanel1, "Label2"};  // the title
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 1 date, 2 amount, 3 reference, 4 object
    forms::Frame Frame1{SSPanel1, "Frame1"};                // holds the three modes
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 2 validates, 3 cancels

    MVM_FOND();

protected:
    void Form_Load() override;

private:
    bool Controle_mouvement();
    void Valider();
    void Annuler();
};

}  // namespace coop
