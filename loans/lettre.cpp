/*
 * Builds a right-to-left form from a list of lines, each a text box with an optional caption on
 * its right and an optional heading above it, then a row of three pictures for print, new and
 * quit. Form_Load fills each box from the Params_dialogue entry of its slot, Ligne reads a box
 * back trimmed, and Imprimer hands Modele() and Champs() to the full-report printer.
 */
#include "loans/lettre.h"

#include <algorithm>

#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace loans {

namespace {

constexpr int Pas_ligne = 420;   // from one line to the next
constexpr int Pas_titre = 360;   // the room a heading takes above its line
// Caps what each box takes and sets the narrowest window width below.
constexpr int Longueur = 40;     // most characters of a line

}  // namespace

Lettre::Lettre(std::string nom, int largeur, int hauteur, int bordure, std::vector<Ligne_lettre> lignes)
    : Form(std::move(nom)), lignes_(std::move(lignes)) {
    Caption("");
    if (bordure == forms::vbSizable) {
        BorderStyle(forms::vbSizable);
        ControlBox(true);
    } else {
        forms::Cadre_fixe(*this, bordure);
    }
    // Wide enough that each box shows a whole line of its widest letters.
    largeur = std::max(largeur, forms::Largeur_boite_champ(Longueur) + 2460);
    Move(0, 0, largeur, hauteur);
    RightToLeft(true);

    // The lines, right to left: the label on the right, the box on its left.
    const int marge = 120, largeur_label = 1860;
    // With largeur 9000: x_label = 9000 - 240 - 1860 - 120 = 6780 and the box is 6780 - 240 = 6540
    // wide.
    const int x_label = largeur - 2 * marge - largeur_label - 120;
    const int largeur_boite = x_label - 240;
    int y = 150;
    std::vector<forms::Control*> ordre;
    for (const Ligne_lettre& l : lignes_) {
        // A heading pushes its line's box down by Pas_titre.
        if (!l.titre.empty()) {
            forms::Label& t = Label3.Load(l.slot, SSPanel1);
            t.Move(120, y, largeur - 2 * marge - 240, 285);
            t.Alignment(forms::vbCenter);
            t.FontBold(true);
            t.FontUnderline(true);
            t.BackStyle(0);
            forms::Libelle(t, l.titre);
            y += Pas_titre;
        }
        // The slot is the index shared by the line's box, caption and heading, and the
        // Params_dialogue entry Form_Load reads into it.
        forms::TextBox& b = Text1.Load(l.slot, SSPanel1);
        b.Move(120, y, largeur_boite, 330);
        b.MaxLength(Longueur);
        b.Alignment(forms::vbRightJustify);
        b.RightToLeft(true);
        ordre.push_back(&b);
        if (!l.libelle.empty()) {
            forms::Label& c = Label1.Load(l.slot, SSPanel1);
            c.Move(x_label, y + 30, largeur_label, 285);
            c.Alignment(forms::vbRightJustify);
            c.BackStyle(0);
            forms::Libelle(c, l.libelle);
        }
        y += Pas_ligne;
    }
    SSPanel1.Move(marge, 60, largeur - 2 * marge, y + 90);

    // Three pictures, their captions below them; the window grows when its
    // lines leave them no room.
    const int y_boutons = y + 210;
    SSPanel2.Move(marge, y_boutons, largeur - 2 * marge, 1020);
    // How far the picture panel overruns the client area; with y 2000 it ends at 2210 + 1020 + 120
    // = 3350, so a ScaleHeight of 3000 adds 350.
    const int manque = y_boutons + 1020 + marge - ScaleHeight();
    if (manque > 0) Height(Height() + manque);
    const char* images[3] = {"imprimer", "nouveau", "quitter"};
    const char* legendes[3] = {"Imprimer", "Nouveau", "Quitter"};
    const int pas = (largeur - 2 * marge) / 3;
    for (int k = 0; k < 3; ++k) {
        const int centre = pas / 2 + k * pas;
        Image1.Load(k, SSPanel2).Move(centre - 240, 90, 480, 480);
        Image1(k).Picture(images[k]);
        forms::Label& l = Label2.Load(k, SSPanel2);
        l.Move(centre - 600, 630, 1200, 255);
        l.Alignment(forms::vbCenter);
        forms::Libelle(l, legendes[k]);
    }
    forms::Boutons(Image1, Label2);
    // Index 2, and any other, closes the window.
    Image1.Click = [this](int i) {
        switch (i) {
        case 0: Imprimer(); break;
        case 1: Nouveau(); break;
        default: Unload(); break;
        }
    };

    // Enter: the next line, from the last one back to the line of slot 1.
    for (std::size_t i = 0; i < ordre.size(); ++i) {
        // Enter on the last box wraps to Text1(1), so some line must have slot 1.
        forms::Control* suivante = i + 1 < ordre.size() ? ordre[i + 1] : &Text1(1);
        forms::Control* precedente = i > 0 ? ordre[i - 1] : nullptr;
        // The arrow keys stop at the first and last boxes instead of wrapping.
        forms::Control* suite = i + 1 < ordre.size() ? ordre[i + 1] : nullptr;
        ordre[i]->KeyPress += [suivante](int& k) {
            if (k != 13) return;
            k = 0;
            suivante->SetFocus();
        };
        ordre[i]->KeyDown += [precedente, suite](int& code, int) {
            if (code == forms::vbKeyDown && suite) suite->SetFocus();
            if (code == forms::vbKeyUp && precedente) precedente->SetFocus();
        };
    }
}

void Lettre::Form_Load() {
    Caption("");
    forms::Centrer_form(*this);
    const store::Etat& e = store::etat();
    for (const Ligne_lettre& l : lignes_) Text1(l.slot).Text(e.Params_dialogue[l.slot].Lire_entier());
}

std::string Lettre::Ligne(int slot) { return rt::Trim(Text1(slot).Text()); }

// Empties every line and starts again from the line of slot 1.
void Lettre::Nouveau() {
    for (const Ligne_lettre& l : lignes_) Text1(l.slot).Text("");
    Text1(1).SetFocus();
}

void Lettre::Imprimer() { store::Imprimer_etat_complet(Report1, Modele(), "", Champs()); }

}  // namespace loans
