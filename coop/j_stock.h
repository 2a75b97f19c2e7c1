// j_STOCK: the stock-movements report. For the period the picker Q_MVM left in
// Params_dialogue (slot 2 the first day, slot 3 the last), every product with
// a figure not 0: its stock at the start, its entries and exits in the period,
// its stock at the end (coop/stock.h). A product's detail ("ZOOM", or a double
// click) lists its entries and exits line by line with the buyers and the
// value of its final stock at cost. Prints: every listed product or the moved
// ones ("DEDIRU5.RPT"), the detail ("DEDIRU55.RPT").
//
// Every figure shows with its sign (a negative stock is shown, never left
// blank); a figure of 0 leaves its cell empty. The buttons decide on the
// computed figures, never on the text of a cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "coop/stock.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace coop {

class J_STOCK : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};  // title
    forms::Panel SSPanel2{*this, "SSPanel2"};  // the period line
    // 0 "Autre date", 1 "Tous le produits", 2 "Quitter", 3 "Produits Mouvementés", 4 "ZOOM"
    forms::Tableau<forms::Image> Crecettes{*this, "Crecettes"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // column titles
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};  // product num
    forms::ListBox List3{*this, "List3"};  // product cost
    // A product's designation (fifty letters) and unit (ten) show whole: the
    // window is wider by what they take beyond 2660 and 700 twips.
    static constexpr int Largeur_designation = forms::Largeur_colonne_champ(50);
    static constexpr int Largeur_unite = forms::Largeur_colonne_champ(10);
    static constexpr int Elargissement = Largeur_designation - 2660 + Largeur_unite - 700;
    forms::Grille_liste Liste{Grid1,
                              List1,
                              {{700, forms::vbCenter},
                               {Largeur_designation},
                               {Largeur_unite, forms::vbCenter},
                               {1290, forms::vbCenter},
                               {1290, forms::vbCenter},
                               {1290, forms::vbCenter},
                               {1290, forms::vbCenter}},
                              {&List3}};

    // The detail of one product.
    forms::Panel SSPanel3{*this, "SSPanel3"};
    forms::Tableau<forms::Panel> SSPanel4{*this, "SSPanel4"};  // 0 period, 1 designation, 2 heading
    forms::Tableau<forms::Label> Label4{*this, "Label4"};      // captions of the figures
    forms::Tableau<forms::Label> Label3{*this, "Label3"};      // 0 unit, 1 initial, 2 entries, 3 exits, 4 final, 5 value
    forms::Tableau<forms::Label> Label5{*this, "Label5"};      // column and group titles of the detail
    forms::Grid Grid2{SSPanel3, "Grid2"};
    forms::ListBox List2{SSPanel3, "List2"};
    forms::Tableau<forms::Label> ToT{*this, "ToT"};     // 2 entries, 3 exits
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 prints the detail, 1 closes it

    J_STOCK();

    // The figures of the listed products, in list order, and the selected row.
    const std::vector<Stock_produit>& Lignes() const { return lignes_; }
    int Ligne_choisie() const { return ligne_; }
    const Detail_stock& Detail() const { return detail_; }

    void Lister_stock_periode();
    void Zoom();
    void Imprimer_stock(bool mouvementes);
    void Imprimer_mouvements_produit();

protected:
    void Form_Load() override;

private:
    void Choisir_ligne(int ligne);
    void Autre_date();
    void Afficher_mouvements_produit();
    bool Modele(const std::string& nom);
    void Ecrire_entete_stock(const std::vector<std::string>& suite);

    reports::Report Report1;
    std::vector<Stock_produit> lignes_;
    std::optional<rt::Date> debut_, fin_;
    std::string periode_;
    int ligne_ = 0;
    Detail_stock detail_;
    const Stock_produit* zoom_ = nullptr;
};

}  // namespace coop
