// Q_Agent: the quick search. The clerk finds an active beneficiary by CCP
// account or by Latin or Arabic name. A CCP search validated closes the window
// with "OK" in Texte_auxiliaire and the beneficiary in Agent_zoom (the main
// window then opens the read-only card on him); a name search lists the
// matches in the picker Form24B and opens the read-only card Ag_Bis itself,
// over the search window, which stays open. Quitting answers "RIEN".
#pragma once

#include "platform/forms/forms.h"

namespace beneficiaries {

class Q_Agent : public forms::Form {
public:
    forms::Label Label2{*this, "Label2"};  // "Recherche sur . . . "
    forms::TabControl SSTab1{*this, "SSTab1", 3};
    forms::TextBox Text3{SSTab1.Page(0), "Text3"};
    forms::Tableau<forms::TextBox> Text4{*this, "Text4"};
    forms::Tableau<forms::TextBox> Text5{*this, "Text5"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Tableau<forms::Shape> Shape1{*this, "Shape1"};  // its tag: the beneficiary found by CCP

    Q_Agent();

    void Chercher_ccp();
    void Valider();
    void Chercher_noms(bool arabe);
    void Quitter();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
};

}  // namespace beneficiaries
