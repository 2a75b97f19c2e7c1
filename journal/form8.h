// Form8: the month picker of the monthly statement. The twelve months in the
// interface language, the current one selected, and the current year; answers
// Mois_choisi and Annee_choisie with Retour_dialogue 1, or 8 when cancelled.
#pragma once

#include "journal/choix_annee.h"

namespace journal {

class Form8 : public Choix_annee {
public:
    forms::ListBox List1{SSPanel1, "List1"};
    forms::Label Label1{SSPanel1, "Label1"};

    Form8();

protected:
    void Form_Load() override;
    void Retenir_choix() override;
};

}  // namespace journal
