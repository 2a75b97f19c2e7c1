// D_Fonct: the operating-expense window. Each save adds one Depenses row of
// kind 3 with no beneficiary, charged to an article of the chosen chapter
// whose available credit is above 0, and never above that credit as it stands
// at the moment of the save.
#pragma once

#include "budget/chapitres/panneau_chapitres.h"
#include "budget/saisie_credits.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "store/base.h"

namespace budget {

class D_Fonct : public forms::Form {
public:
    // Permanent header.
    forms::Tableau<forms::Label> Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};  // "Autre Chapitre"
    forms::Tableau<forms::Shape> Shape1{*this, "Shape1"};
    // The chapter panel.
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::ListBox List3{SSPanel1, "List3"};
    forms::ListBox List4{SSPanel1, "List4"};  // chapter keys, same index as List3
    forms::Tableau<forms::Image> Image2{*this, "Image2"};
    // The entry panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Grid Grid1{SSPanel2, "Grid1"};
    forms::ListBox List2{SSPanel2, "List2"};  // article keys, same index as the Grid1 rows
    forms::ListBox List1{SSPanel2, "List1"};  // their chapter keys
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Grid Grid2{SSPanel2, "Grid2"};
    forms::Liste_cles Chapitres{List3, List4};
    Panneau_chapitres Panneau{SSPanel1, SSPanel2, Label3, Chapitres};
    // The articles' codes (twelve letters) and labels (forty) show whole, and
    // their credits, sums of receipts, with the room of a sum.
    static constexpr int Largeur_code = forms::Largeur_colonne_champ(12);
    static constexpr int Largeur_libelle = forms::Largeur_colonne_champ(40);
    forms::Grille_liste Articles{Grid1, List2,
                                 {{450, forms::vbCenter},
                                  {Largeur_code, forms::vbCenter},
                                  {Largeur_libelle},
                                  {forms::Largeur_colonne_somme, forms::vbRightJustify, forms::Masque_montant + "  "}},
                                 {&List1}};
    // The running list's object: thirty letters, as its box takes them.
    Saisies_faites Saisies{Grid2, forms::vbLeftJustify, 30};

    D_Fonct();

    void Preparer_grille();
    void Autre_chapitre();
    void Choisir_chapitre();
    void Fermer_panneau_chapitres();
    void Lister_articles_crediteurs();
    void Choisir_article(int ligne);
    // After a save: the article's credit as it stands now, in its row of the grid.
    void Montrer_nouveau_credit(int64_t article);
    bool Controle_depense();
    void Enregistrer_depense();
    void Rouvrir_chapitres();
    // The window's own recordsets, opened again with the database (store/base.h).
    void Ouvrir_recordsets_propres();
    store::Recordsets_propres propres_{[this] { Ouvrir_recordsets_propres(); }};
    void Enregistrer();

    double Credit_choisi() const { return credit_choisi_; }
    int Nombre_depenses() const { return Saisies.Nombre(); }
    double Total_depenses() const { return Saisies.Total(); }

protected:
    void Form_Load() override;
    // F2 is the link "Autre Chapitre".
    void Form_KeyDown(int& KeyCode, int Shift) override;

private:
    dao::Recordset chapitres_;
    int64_t chapitre_liste_ = -1;
    double credit_choisi_ = 0;
};

}  // namespace budget
