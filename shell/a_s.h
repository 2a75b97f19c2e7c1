// The fiscal-year window: moves the chosen year down or up and stores it as the
// current fiscal year (Permn). Answers Retour_dialogue 1 when a new year was
// stored, 8 otherwise.
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class A_S : public forms::Form {
public:
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Label Label1{SSPanel1, "Label1"};
    forms::Tableau<forms::Image> Image1{SSPanel1, "Image1"};  // 0 lower, 1 raise
    forms::Tableau<forms::Image> Image2{SSPanel1, "Image2"};  // 0 OK, 1 quit

    A_S();

    // Stores the chosen year as the current fiscal year.
    void Enregistrer_exercice();

protected:
    void Form_Load() override;

private:
    void Afficher_annee();
    int annee_ = 0;
};

}  // namespace shell
