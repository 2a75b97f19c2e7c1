// Transf_2: the entry of one credit transfer from an origin article to a
// destination article. Saving adds one Transf row, sets Retour_dialogue to 22
// and closes; the quit button closes with 0.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "store/base.h"

namespace budget {

// The origin credit of an article: its receipts plus the transfers into it
// minus the transfers out of it (expenses and repayments do not enter it).
double Credit_origine(int64_t article);
// The same for many articles at once (one grouped query per term).
std::unordered_map<int64_t, double> Credits_origine(const std::vector<int64_t>& articles);

class Transf_2 : public forms::Form {
public:
    forms::Tableau<forms::Label> Label2{*this, "Label2"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};  // origin article keys, same index as the Grid1 rows
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::ComboBox Combo1{SSPanel1, "Combo1"};
    forms::ListBox List_Ch{SSPanel1, "List_Ch"};  // chapter keys, same index as Combo1
    forms::TextBox Text2{SSPanel1, "Text2"};      // date
    forms::TextBox Text1{SSPanel1, "Text1"};      // amount
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Grid Grid2{SSPanel1, "Grid2"};
    forms::ListBox List2{SSPanel1, "List2"};  // destination article keys
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::Image> Image2{*this, "Image2"};
    // The codes (twelve letters) and the labels (forty) show whole, and the
    // credits, sums of receipts and transfers, with the room of a sum: the window
    // and its grids are wider by what they take beyond their former 1090, 2600
    // and 1290 twips.
    static constexpr int Largeur_code = forms::Largeur_colonne_champ(12);
    static constexpr int Largeur_libelle = forms::Largeur_colonne_champ(40);
    static constexpr int Elargissement =
        Largeur_libelle - 2600 + 2 * (Largeur_code - 1090) + 150 + forms::Largeur_colonne_somme - 1290;
    forms::Grille_liste Origines{Grid1, List1,
                                 {{Largeur_code, forms::vbCenter},
                                  {Largeur_code, forms::vbCenter},
                                  {Largeur_libelle},
                                  {forms::Largeur_colonne_somme, forms::vbRightJustify, "## ### ###.00 "}}};
    forms::Liste_cles Chapitres{Combo1, List_Ch};
    forms::Grille_liste Destinations{Grid2, List2,
                                     {{Largeur_code, forms::vbCenter},
                                      {Largeur_code, forms::vbCenter},
                                      {Largeur_libelle},
                                      {forms::Largeur_colonne_somme, forms::vbRightJustify, forms::Masque_montant + "  "}}};

    Transf_2();

    void Preparer_grilles();
    void Lister_origines();
    void Choisir_chapitre();
    void Choisir_origine(int ligne);
    void Choisir_destination(int ligne);
    void Valider();
    void Retour();
    void Enregistrer_transfert();
    void Rouvrir_transferts();
    // The window's own recordsets, opened again with the database (store/base.h).
    void Ouvrir_recordsets_propres();
    store::Recordsets_propres propres_{[this] { Ouvrir_recordsets_propres(); }};
    void Quitter();

    int Origine() const { return origine_; }
    int Destination() const { return destination_; }

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    void Ouvrir_listes();
    dao::Recordset chapitres_;
    dao::Recordset articles_;
    int origine_ = 0;
    int destination_ = 0;
};

}  // namespace budget
