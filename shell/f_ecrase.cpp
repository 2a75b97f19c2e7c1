/*
 * A confirmation box for an import that overwrites the current data: a warning in French and in
 * Arabic, and two buttons. The choice is left in store::etat().Retour_dialogue, 1 for Continuer
 * and 0 for Annuler.
 */
#include "shell/f_ecrase.h"

#include "store/etat.h"

namespace shell {

F_ecrase::F_ecrase() : Form("F_ecrase") {
    Caption(" ");
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    Move(0, 0, 6150, 3150);

    Label1.Move(240, 180, 5550, 360);
    Label1.Caption("ATTENTION");
    Label1.Alignment(forms::vbCenter);
    Label1.FontBold(true);
    Label1.FontSize(12);
    Label1.ForeColor(forms::RGB(192, 0, 0));

    Label2.Move(240, 660, 2700, 1230);
    Label2.Caption("Les données que vous allez importer vont écraser et remplacer définitivement  les données actuelles.");
    Label2.WordWrap(true);
    Label2.FontBold(true);

    Label3.Move(3090, 660, 2700, 1230);
    Label3.Caption("الـمـعـطيات الجـديـدة سـوف تـعـوض و تـلـغـي نـهائـيا المعـطـيـات الـمـوجـودة حـالـيـا");
    Label3.WordWrap(true);
    Label3.FontBold(true);
    Label3.RightToLeft(true);
    Label3.Alignment(forms::vbRightJustify);

    SSCommand2.Load(0).Move(960, 2160, 1710, 495);
    SSCommand2(0).Caption("Annuler");
    // The cancel button of the form.
    SSCommand2(0).Cancel(true);
    SSCommand2.Load(1).Move(3480, 2160, 1710, 495);
    SSCommand2(1).Caption("Continuer");

    // Index 1 (Continuer) gives 1; any other index gives 0.
    SSCommand2.Click = [this](int Index) {
        store::etat().Retour_dialogue = Index == 1 ? 1 : 0;
        Unload();
    };
}

void F_ecrase::Form_Load() {
    forms::Centrer_form(*this);
    // Reset on each load, so a box closed without a click reads as 0, like Annuler.
    store::etat().Retour_dialogue = 0;
}

}  // namespace shell
