// The panel "Nos autres logiciels": the companion programs that come with
// Tamervila. Its close picture closes it.
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class Autres_logiciels : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};     // 0 heading picture, 1 close
    forms::Label Label1{*this, "Label1"};                     // heading
    forms::Tableau<forms::Image> Image2{SSPanel1, "Image2"};  // one per entry
    forms::Tableau<forms::Label> Label2{SSPanel1, "Label2"};  // entry names
    forms::Tableau<forms::Label> Label3{SSPanel1, "Label3"};  // entry descriptions

    Autres_logiciels();

protected:
    void Form_Load() override;
};

}  // namespace shell
