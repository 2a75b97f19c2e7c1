// Trimest: the quarter picker of the quarterly statement. Four options, the
// first set, and the current year; answers Trimestre_choisi and Annee_choisie
// with Retour_dialogue 1, or 8 when cancelled.
#pragma once

#include "journal/choix_annee.h"

namespace journal {

class Trimest : public Choix_annee {
public:
    forms::Label Label1{SSPanel1, "Label1"};
    forms::Tableau<forms::OptionButton> SSOption1{*this, "SSOption1"};  // 1 to 4
    forms::Label Label2{SSPanel1, "Label2"};

    Trimest();

protected:
    void Form_Load() override;
    void Retenir_choix() override;
};

}  // namespace journal
