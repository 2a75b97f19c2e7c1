// The code-change window: sets, changes or removes the access code of each
// level (tab 1: level 1, tab 2: level 2).
//
// To save a level: the current-code box must hold that level's code (or the
// master code) when the level has one, and be empty (or hold the master code)
// when it has none; the confirmation must equal the new code. An empty new
// code removes the level's code. The table MDPS keeps the hash of each code.
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class F_mps : public forms::Form {
public:
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::TabControl SSTab1{*this, "SSTab1", 2};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};     // Label1(1..6): the box titles
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};     // 1-3 level 1, 4-6 level 2
    forms::Tableau<forms::Image> Image1{*this, "Image1"};     // 2 save 1, 3 quit, 4 save 2, 5 quit

    F_mps();

    // True when the typed codes allow the change of level 1 / level 2; else
    // "Saisie incorrecte" has been shown.
    bool Controle_code_niveau1();
    bool Controle_code_niveau2();
    // Stores the new code of the level.
    void Enregistrer_code_niveau1();
    void Enregistrer_code_niveau2();

protected:
    void Form_Load() override;

private:
    bool Controle_code(int niveau);
    void Enregistrer_code(int niveau);
    void Effacer_boites();
};

}  // namespace shell
