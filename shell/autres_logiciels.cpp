/*
 * Lists the companion tools shipped with the program, one row per entry of the Entrees table, each
 * row showing a picture, a bold name and a wrapped description inside SSPanel1. Adding an entry to
 * the table adds a row, with no other code to change, as long as the panel is tall enough. Only
 * the close picture reacts to clicks.
 */
#include "shell/autres_logiciels.h"

#include "shell/commun.h"

namespace shell {

namespace {

struct Entree {
    const char* nom;
    const char* image;
    const char* description;
};

// Each entry gives the tool's name, the name of its picture for Image_programme, and its
// description.
const Entree Entrees[] = {
    {"tv_make_cfig", "config",
     "Prépare le fichier de configuration ZEM_CFIG.CFG : langue et identité de l'organisme."},
    {"tv_make_workgroup", "cle",
     "Prépare le fichier system.mdw d'un dossier de programme et son code maître."},
    {"tv_make_template", "ouvrir", "Reconstruit la base modèle ZEM_00.MDB d'où part toute nouvelle base."},
};

}  // namespace

Autres_logiciels::Autres_logiciels() : Form("Autres_logiciels") {
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    BackColor(forms::RGB(255, 224, 192));
    Move(0, 0, 8400, 4560);

    Image1.Load(0).Move(240, 180, 480, 480);
    Image1(0).Picture(Image_programme("info"));
    Label1.Move(900, 270, 6300, 360);
    Label1.Caption("Les outils livrés avec Tamervila");
    Label1.FontSize(12);
    Label1.FontBold(true);
    Label1.BackStyle(0);
    Image1.Load(1).Move(7560, 180, 480, 480);
    Image1(1).Picture(Image_programme("quitter"));
    Image1(1).ToolTipText("Fermer");

    SSPanel1.Move(180, 840, 7950, 3240);
    SSPanel1.BackColor(forms::RGB(255, 240, 220));
    SSPanel1.BevelOuter(1);
    int i = 0;
    for (const Entree& e : Entrees) {
        // The rows are 1020 apart: the third entry starts at 2220 and its description ends at 2220
        // + 330 + 480 = 3030, within the panel's 3240.
        const int haut = 180 + i * 1020;
        Image2.Load(i).Move(180, haut, 720, 720);
        Image2(i).Picture(Image_programme(e.image));
        Label2.Load(i).Move(1080, haut, 6600, 300);
        Label2(i).Caption(e.nom);
        Label2(i).FontBold(true);
        Label2(i).BackStyle(0);
        Label3.Load(i).Move(1080, haut + 330, 6600, 480);
        Label3(i).Caption(e.description);
        Label3(i).WordWrap(true);
        Label3(i).BackStyle(0);
        ++i;
    }

    Image1.Click = [this](int Index) {
        // The heading picture, index 0, ignores clicks; only index 1 closes the window.
        if (Index == 1) Unload();
    };
    forms::Bouton(Image1(1));
    forms::Boutons(Image2);
}

void Autres_logiciels::Form_Load() {
    Caption("");
    // Without a main window the panel keeps the position and size set in the constructor.
    if (forms::Fenetre_principale()) forms::Placer_sous_principale(*this, 350);
}

}  // namespace shell
