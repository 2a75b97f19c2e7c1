/*
 * Shows the access-code prompt: a masked entry box and two pictures, one to validate and one to
 * quit. Each outcome is written as a number to the shared state's Retour_dialogue before the form
 * unloads. Enter in the box and the first picture both run Valider. The quit picture stores 8 and
 * empties the box. Form_Load sets the shared counter Compteur_secondaire to zero, and Valider
 * raises it on each miss, so misses are counted per showing of the prompt.
 */
#include "shell/form_v2.h"

#include <algorithm>
#include <string>

#include "shell/acces.h"
#include "shell/commun.h"
#include "store/etat.h"

namespace shell {

Form_v2::Form_v2() : Form("Form_v2") {
    Caption("");
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    BackColor(forms::RGB(255, 224, 192));
    Move(0, 0, 4260, 2100);

    Label1.Move(240, 240, 3720, 300);
    forms::Libelle(Label1, "Code d'accès", "كلمة المرور");
    Label1.Alignment(forms::vbCenter);
    Label1.BackStyle(0);
    Label1.FontBold(true);
    Label1.FontSize(10);

    Text1.Move(840, 660, 2520, 360);
    Text1.PasswordChar("*");
    Text1.MaxLength(Longueur_max_code);
    Text1.Alignment(forms::vbCenter);
    Text1.FontSize(11);

    Image1.Load(0).Move(1320, 1110, 480, 480);
    Image1(0).Picture(Image_programme("valider"));
    Image1(0).ToolTipText("Valider");
    Image1.Load(1).Move(2460, 1110, 480, 480);
    Image1(1).Picture(Image_programme("quitter"));
    Image1(1).ToolTipText("Quitter");
    // Validate before quit.
    forms::Lire_apres_les_champs({&Image1(0), &Image1(1)});

    // KeyAscii is set to 0 so that Return goes no further than this handler, then the code is
    // checked.
    Text1.KeyPress = [this](int& KeyAscii) {
        if (KeyAscii == forms::vbKeyReturn) {
            KeyAscii = 0;
            Valider();
        }
    };
    Image1.Click = [this](int Index) {
        if (Index == 0) {
            Valider();
        } else {
            store::etat().Retour_dialogue = 8;
            Text1.Text("");
            Unload();
        }
    };
    forms::Boutons(Image1);
}

void Form_v2::Form_Load() {
    forms::Centrer_form(*this);
    MousePointer(forms::vbArrow);
    store::Etat& e = store::etat();
    forms::Libeller(*this, e.Langue);
    e.Compteur_secondaire = 0;
}

void Form_v2::Valider() {
    store::Etat& e = store::etat();
    // The typed code does not stay in the box once read.
    std::string tape = Text1.Text();
    Text1.Text("");
    int reponse = 0;
    // The level-1 code is tried first, so a code equal to both the level-1 and level-2 codes
    // answers 1. The master code answers 2, as the level-2 code does.
    if (Code_correspond(e.Code_niveau1, tape)) reponse = 1;
    else if (Code_correspond(e.Code_niveau2, tape)) reponse = 2;
    else if (Code_correspond(e.Code_maitre, tape)) reponse = 2;
    // The local copy is overwritten with zeros before it goes out of scope, so the typed code does
    // not stay in its buffer.
    std::fill(tape.begin(), tape.end(), '\0');
    if (reponse != 0) {
        e.Retour_dialogue = reponse;
        Unload();
        return;
    }
    // The counter is raised before the comparison. Misses one and two show the refusal and keep
    // the prompt open. The third miss makes it 3 and ends the prompt with 8.
    if (++e.Compteur_secondaire >= 3) {
        e.Retour_dialogue = 8;
        Unload();
        return;
    }
    // The clerk is told why the prompt stays, in its language.
    forms::Refuser(Text1, En_arabe() ? "كلمة المرور غير صحيحة" : "Code d'accès incorrect",
                   forms::vbCritical | forms::vbBoutons_du_texte, "ATTENTION");
}

}  // namespace shell
