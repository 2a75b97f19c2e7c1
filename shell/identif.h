// The identification window: the organisation's four contact lines (address,
// telephone, e-mail, web site), kept in Identifs.TXT of the program folder.
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class Identif : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::Image> Image1{SSPanel1, "Image1"};    // 0 save, 1 quit
    forms::Tableau<forms::Label> Label1{SSPanel1, "Label1"};    // French titles, left
    forms::Tableau<forms::Label> Label2{SSPanel1, "Label2"};    // Arabic titles, right
    forms::Tableau<forms::TextBox> Text1{SSPanel1, "Text1"};

    Identif();

    // Stores the four lines: the public contact lines, then Identifs.TXT.
    void Enregistrer_identifs();

protected:
    void Form_Load() override;
};

}  // namespace shell
