// The about window: the program's name, version and purpose, and where to ask
// for help. A click anywhere closes it.
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class Auteur : public forms::Form {
public:
    forms::Frame Frame1{*this, "Frame1"};
    forms::Image Image1{Frame1, "Image1"};
    forms::Tableau<forms::Label> Label4{Frame1, "Label4"};

    Auteur();

protected:
    void Form_Load() override;
    void Form_Click() override { Unload(); }
};

}  // namespace shell
