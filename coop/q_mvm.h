// Q_MVM: the stock period picker. The clerk types the first and last day of
// the stock report's period.
//
//   out: slot 1 "3" and slots 2, 3 the two dates "dd/mm/yyyy" once validated;
//        slot 1 "-1" otherwise (cancel, or any other close): slots 2 and 3
//        then keep what they held.
//
// Both dates are checked at validation (the rules of a date box and the
// calendar), Enter included; a wrong one is emptied and keeps the focus. A
// period whose end precedes its start is passed on as typed.
#pragma once

#include "platform/forms/forms.h"

namespace coop {

class Q_MVM : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // 0 title, 3 " Du", 5 " Au"
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 1 start, 2 end
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // 4 validates, 5 cancels

    Q_MVM();

protected:
    void Form_Load() override;

private:
    void Valider();
    void Annuler();
};

}  // namespace coop
