// F_Pret: the aid and loan dialog. The clerk picks a chapter, sees its
// articles whose available credit is above zero, picks one, types the date,
// the amount and the object, and saves one grant (loans::Accorder): an aid
// (Nature_depense 1) or a loan (2) for Agent_courant.
//
//     e.Nature_depense = 2; e.Agent_courant = agent;
//     e.Params_dialogue[1..4] = surname, first name, function, establishment;
//     e.Params_dialogue[5] = "Prêts et crédits remboursables";
//     forms::Afficher_fenetre("F_Pret");   // Retour_dialogue 1 saved, 8 cancelled
//
// The save closes and reopens the database (the callers read their lists
// again when it answers 1). The amount is checked in whole centimes against
// the article's credit as it stands at the save; a save without an article,
// with an amount of zero or below, or with a date the calendar does not hold
// is refused. The window keeps its French captions.
//
// Escape goes back one level (the grant's boxes, the article list, the
// chapter choice) and cancels only from the chapter choice, asking first when
// a grant was typed; F2 is the link "Autre Chapitre". Choosing again the
// chapter or the article chosen changes nothing typed; another one asks before
// its label replaces an object typed.
#pragma once

#include <cstdint>
#include <string>

#include "budget/chapitres/panneau_chapitres.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"

namespace loans {

class F_Pret : public forms::Form {
public:
    // Header.
    forms::Tableau<forms::Label> Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};  // "Autre Chapitre"
    forms::Shape Shape1{*this, "Shape1"};  // its frame while hovered
    // The chapter panel.
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Label Label4{SSPanel1, "Label4"};  // its caption, above the list
    forms::ListBox List3{SSPanel1, "List3"};
    forms::ListBox List4{SSPanel1, "List4"};  // chapter keys
    forms::Tableau<forms::Image> Image2{*this, "Image2"};
    // The entry panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Grid Grid1{SSPanel2, "Grid1"};
    forms::ListBox List2{SSPanel2, "List2"};  // article keys
    forms::ListBox List1{SSPanel2, "List1"};  // their chapter keys
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    // The percentage calculator.
    forms::Panel SSPanel5{*this, "SSPanel5"};
    forms::Label Titre5{SSPanel5, "Titre5"};  // "Pourcentage", at the panel's top
    forms::Tableau<forms::TextBox> Text2{*this, "Text2"};
    forms::Tableau<forms::Image> Image3{*this, "Image3"};

    forms::Liste_cles Chapitres{List3, List4};
    budget::Panneau_chapitres Panneau{SSPanel1, SSPanel2, Label3, Chapitres};
    // The articles' codes (twelve letters) and labels (forty) show whole, and
    // their credits, sums of receipts, with the room of a sum.
    static constexpr int Largeur_code = forms::Largeur_colonne_champ(12);
    static constexpr int Largeur_libelle = forms::Largeur_colonne_champ(40);
    forms::Grille_liste Articles{Grid1, List2,
                                 {{450, forms::vbCenter},
                                  {Largeur_code, forms::vbCenter},
                                  {Largeur_libelle},
                                  {forms::Largeur_colonne_somme, forms::vbRightJustify, forms::Masque_montant}},
                                 {&List1}};

    F_Pret();

    void Autre_chapitre();
    void Choisir_chapitre();
    void Fermer_panneau_chapitres();
    void Lister_articles_crediteurs();
    void Choisir_article(int ligne);
    bool Controle_pret();
    void Enregistrer_pret();
    void Annuler();
    void Ouvrir_calculatrice();
    void Calculer_pourcentage();
    void Fermer_calculatrice(bool reprendre);

    // The article chosen (0 for none) and the limit shown for it.
    int64_t Article_choisi() const { return article_; }
    double Limite() const { return limite_; }

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

private:
    int64_t article_ = 0;
    double limite_ = 0;
    bool fini_ = false;
};

}  // namespace loans
