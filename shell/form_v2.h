// The code prompt shown at start-up when an access code is set.
//
// Answers in Retour_dialogue: 1 the level-1 code, 2 the level-2 code or the
// master code, 8 after the third wrong code or the quit picture. A level that
// has no code never matches, so an empty entry opens nothing.
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class Form_v2 : public forms::Form {
public:
    forms::Label Label1{*this, "Label1"};
    forms::TextBox Text1{*this, "Text1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};

    Form_v2();

protected:
    void Form_Load() override;

private:
    void Valider();
};

}  // namespace shell
