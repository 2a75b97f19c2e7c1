// The warning shown before an archive is imported over the database. Answers
// in Retour_dialogue: 1 continue, 0 cancel (also when closed otherwise).
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class F_ecrase : public forms::Form {
public:
    forms::Label Label1{*this, "Label1"};  // "ATTENTION"
    forms::Label Label2{*this, "Label2"};  // the warning in French
    forms::Label Label3{*this, "Label3"};  // the warning in Arabic
    forms::Tableau<forms::CommandButton> SSCommand2{*this, "SSCommand2"};  // 0 Annuler, 1 Continuer

    F_ecrase();

protected:
    void Form_Load() override;
};

}  // namespace shell
