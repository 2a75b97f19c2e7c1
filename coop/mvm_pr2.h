// MVM_PR2: the product-line dialog. The clerk takes one of the shop's active
// products (flag_hist 0) and types the date, the quantity and the unit price
// of one line. It writes nothing: the caller reads the line from the slots of
// Params_dialogue.
//
// Two callers, each for a new line: the purchases of the supplier account
// (M_FOURN: a stock entry, then the dialog again for the next line) and the
// sales of the beneficiary card (a sale of kind 21).
//
//   in:  slot 1 "0" (a new line), slot 7 today's date, slot 19 "0" (the former
//        quantity; the dialog leaves it), Mode_cout 0 (the price preset from PV)
//   out: slot 10 "OK" or "Annulé" (any close but OK answers "Annulé");
//        on "OK": 5 the product's num, 6 its designation as the grid shows it,
//        7 the date "dd/mm/yyyy", 8 the quantity, 9 the unit price
//
// A line is handed back only with a product, a real date (the calendar's
// check at validation, Enter included), a quantity and a price above zero.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"

namespace coop {

class MVM_PR2 : public forms::Form {
public:
    // The search frame.
    forms::Frame Frame1{*this, "Frame1"};
    forms::CommandButton SSCommand2{Frame1, "SSCommand2"};  // "Afficher Tous les produits"
    forms::Label Label2{Frame1, "Label2"};
    forms::TextBox Text4{Frame1, "Text4"};  // reference criterion
    forms::TextBox Text2{Frame1, "Text2"};  // designation criterion
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // 0 designation search, 2 reference search
    forms::Image Image1{Frame1, "Image1"};                 // cancel

    // The products.
    forms::Tableau<forms::Label> Label5{*this, "Label5"};  // column titles
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};
    // A product's designation (fifty letters) and its prices (the largest
    // amount) show whole, the designation searched for (forty) in its box: the
    // window is wider by what they take beyond their former widths.
    static constexpr int Largeur_designation = forms::Largeur_colonne_champ(50);
    static constexpr int Elargissement = Largeur_designation - 3000 + 3 * forms::Largeur_colonne_montant - 950 - 960 - 950;
    forms::Grille_liste Liste{Grid1, List1,
                              {{710, forms::vbCenter},
                               {1770, forms::vbCenter},
                               {Largeur_designation},
                               {forms::Largeur_colonne_montant, forms::vbRightJustify},
                               {forms::Largeur_colonne_montant, forms::vbRightJustify},
                               {forms::Largeur_colonne_montant, forms::vbRightJustify},
                               {930, forms::vbCenter}}};

    // The line.
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Label Label3{*this, "Label3"};  // the chosen product's designation
    forms::Tableau<forms::CommandButton> SSCommand1{*this, "SSCommand1"};  // 2 validates
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 1 date, 2 quantity, 3 unit price

    MVM_PR2();

    // The chosen product (0 for none).
    int64_t Produit_choisi() const { return produit_; }

protected:
    void Form_Load() override;

private:
    enum class Recherche { Tous, Designation, Reference };
    void Rechercher_produits(Recherche mode);
    void Choisir_ligne(int ligne);
    void Afficher_chiffres_produit();
    bool Controle_ligne();
    void Valider();
    void Annuler();

    int64_t produit_ = 0;
};

}  // namespace coop
