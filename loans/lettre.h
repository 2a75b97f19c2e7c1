// The letter editor: the one window under the three Arabic letters sent about
// a beneficiary (the deduction notice `retenue`, the convocation `Convoc`, the
// reminder `L_Rappel`). Each line of the letter is a right-to-left box of at
// most 40 characters beside its Arabic label, filled at load from the slot of
// Params_dialogue of the same number; the clerk corrects the lines and prints.
//
//     fiche.Preparer_convocation();          // the card fills slots 0 to 11
//     forms::Afficher_fenetre("Convoc");     // the editor, modal; it answers nothing
//
// A letter says what differs: its lines (slot, label, heading above it), its
// size and frame, its template and the textes fields its print writes (every
// other field of the row is emptied, and Tampon too). Pictures "Imprimer",
// "Nouveau" (every line emptied, the focus on the line of slot 1) and
// "Quitter". Enter goes to the next line and from the last one to the line of
// slot 1; Down and Up move along the lines. Nothing else is read or written.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "store/impression.h"

namespace loans {

// One line of a letter.
struct Ligne_lettre {
    int slot;               // its slot of Params_dialogue and the index of its box in Text1
    std::string libelle;    // the label beside it ("" for none)
    std::string titre = ""; // a heading above it ("" for none)
};

class Lettre : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};  // the lines
    forms::Panel SSPanel2{*this, "SSPanel2"};  // the buttons
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // beside a line: the index of its box
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // a heading: the index of the box under it
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 Imprimer, 1 Nouveau, 2 Quitter
    forms::Tableau<forms::Label> Label2{*this, "Label2"};
    reports::Report Report1;

    // Writes the letter's fields and prints its template to the preview (after
    // the template test: a missing one is told, and nothing is written).
    void Imprimer();
    // Empties every line, focus on the line of slot 1.
    void Nouveau();

    // The line of that slot, trimmed.
    std::string Ligne(int slot);

protected:
    // `bordure`: the frame (vbSizable with its control box, or vbFixedDialog without).
    Lettre(std::string nom, int largeur, int hauteur, int bordure, std::vector<Ligne_lettre> lignes);

    virtual std::string Modele() const = 0;
    // The textes fields of the print, the heading included.
    virtual store::Champs_textes Champs() = 0;

    void Form_Load() override;

private:
    std::vector<Ligne_lettre> lignes_;
};

}  // namespace loans
