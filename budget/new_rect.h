// New_Rect: the receipts window. Each save adds one Recettes row charged to the
// chosen article of the chosen chapter; a list on the right recalls the
// receipts saved since the window opened.
#pragma once

#include "budget/saisie_credits.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "store/base.h"

namespace budget {

class New_Rect : public forms::Form {
public:
    forms::Tableau<forms::Label> Label2{*this, "Label2"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::ComboBox Combo1{*this, "Combo1"};
    forms::ListBox List1{*this, "List1"};    // chapter keys, same index as Combo1
    forms::ListBox F_Liste{*this, "F_Liste"};  // chapter labels, same index as Combo1
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List2{*this, "List2"};    // article keys, same index as the Grid1 rows
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Grid Grid2{*this, "Grid2"};
    forms::Liste_cles Chapitres{Combo1, List1, {&F_Liste}};
    // The articles' codes (twelve letters) and labels (forty) show whole, and
    // their credits, sums of receipts, with the room of a sum.
    static constexpr int Largeur_code = forms::Largeur_colonne_champ(12);
    static constexpr int Largeur_libelle = forms::Largeur_colonne_champ(40);
    forms::Grille_liste Articles{Grid1, List2,
                                 {{450, forms::vbCenter},
                                  {Largeur_code, forms::vbCenter},
                                  {Largeur_libelle},
                                  {forms::Largeur_colonne_somme, forms::vbRightJustify, forms::Masque_montant + "  "}}};
    // The running list's chapter and article codes: twelve letters each and the "/".
    Saisies_faites Saisies{Grid2, forms::vbCenter, 12 + 1 + 12};

    New_Rect();

    void Preparer_grille();
    void Choisir_chapitre();
    void Choisir_article(int ligne);
    bool Controle_recette();
    void Enregistrer_recette();
    void Rouvrir_chapitres();
    // The window's own recordsets, opened again with the database (store/base.h).
    void Ouvrir_recordsets_propres();
    store::Recordsets_propres propres_{[this] { Ouvrir_recordsets_propres(); }};
    void Enregistrer();

    int Nombre_recettes() const { return Saisies.Nombre(); }
    double Total_recettes() const { return Saisies.Total(); }

protected:
    void Form_Load() override;

private:
    dao::Recordset chapitres_;
};

}  // namespace budget
