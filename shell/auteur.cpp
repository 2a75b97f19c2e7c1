/*
 * Builds the about window: a frame holding a picture and seven centred lines of name, version,
 * purpose and support address. Every part of the window closes it on a click, the frame, the
 * picture and each line alike, with Form_Click in the header covering the window itself.
 */
#include "shell/auteur.h"

#include <string>

#include "shell/commun.h"

namespace shell {

Auteur::Auteur() : Form("Auteur") {
    BorderStyle(forms::vbFixedSingle);
    MaxButton(false);
    MinButton(false);
    BackColor(forms::RGB(255, 224, 192));
    Move(0, 0, 6000, 4290);

    Frame1.Move(180, 120, 5550, 3630);
    Frame1.Caption("");
    Frame1.BackColor(forms::RGB(255, 240, 220));
    Image1.Move(2415, 240, 720, 720);
    Image1.Picture(Image_programme("info"));

    const std::string lignes[7] = {
        "Tamervila",
        std::string("Version ") + Version_programme() + " (" + Date_version() + ")",
        "Logiciel de gestion des œuvres sociales",
        "Bénéficiaires, aides et prêts, budget, coopérative",
        "Assistance technique :",
        "support@tamervila.example",
        "Cliquer pour fermer",
    };
    const int hauts[7] = {1020, 1410, 1740, 2040, 2460, 2760, 3240};
    for (int i = 0; i < 7; ++i) {
        forms::Label& l = Label4.Load(i);
        l.Move(120, hauts[i], 5310, i == 0 ? 390 : 300);
        l.Caption(lignes[i]);
        l.Alignment(forms::vbCenter);
        // BackStyle 0 lets the frame's colour show through each line.
        l.BackStyle(0);
    }
    Label4(0).FontSize(16);
    Label4(0).FontBold(true);
    Label4(0).ForeColor(forms::RGB(128, 48, 0));
    Label4(2).FontBold(true);
    Label4(6).FontItalic(true);
    Label4(6).ForeColor(forms::RGB(96, 96, 96));

    // Clicks go to the children rather than to the form, so each child is given a handler so that
    // a click anywhere closes the window.
    Label4.Click = [this](int) { Unload(); };
    Frame1.Click = [this] { Unload(); };
    Image1.Click = [this] { Unload(); };
}

void Auteur::Form_Load() {
    Caption("");
    forms::Centrer_form(*this);
    Icon("");
}

}  // namespace shell
