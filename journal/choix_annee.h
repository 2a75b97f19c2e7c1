// What the month picker (Form8) and the quarter picker (Trimest) share: a
// small dialog on one panel, a year box and two pictures, confirm and cancel.
//
// Confirm accepts a year of exactly four digits (blanks around them allowed),
// sets the picker's own choice and Annee_choisie, answers 1 in
// Retour_dialogue and closes; anything else is refused with "Année sur 4
// chiffres". Cancel answers 8, and so does a picker closed any other way: the
// caller never acts on the answer of an earlier picker.
#pragma once

#include <string>

#include "platform/forms/forms.h"

namespace journal {

class Choix_annee : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::TextBox Text1{SSPanel1, "Text1"};               // the year
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 confirm, 1 cancel

    void Confirmer();
    void Annuler();

protected:
    // The dialog `largeur` x `hauteur` twips, its year box at `y_annee` and its
    // pictures at `y_images`.
    Choix_annee(std::string nom, int largeur, int hauteur, int y_annee, int y_images);

    // Keeps the month or quarter chosen (Mois_choisi, Trimestre_choisi).
    virtual void Retenir_choix() = 0;

    // Centred, captioned with a blank, the current year typed in advance.
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    bool repondu_ = false;
};

}  // namespace journal
