// The stock of the shop over a period, computed from the movement rows: the
// purchase lines of MVM_STOCK are the entries, every Depenses row that names
// the product (the sales) an exit. The stored Stock_actuel is not read.
//
// For a period from `debut` to `fin` (both days included):
// - initial stock: the entries before `debut` less the exits before `debut`;
// - entries: the entries dated in the period;
// - exits: the exits dated in the period;
// - final stock: initial + entries - exits.
// Only purchase lines whose contrepartie is below 3 count as entries, before
// the period as in it, so one period's final stock is the next one's initial
// stock. Figures keep their sign: a stock may be negative.
//
// All products are computed together: one grouped sum per table and side of
// the start date, over the (num_produit, Date, ...) indexes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/variant.h"

namespace coop {

struct Stock_produit {
    int64_t Produit = 0;
    std::string Designation;  // in the interface language (the Latin one when the Arabic is blank)
    std::string Unite;
    double Cout = 0;
    double Initial = 0, Entrees = 0, Sorties = 0, Final = 0;
    // Any figure not 0: the product is listed.
    bool Liste() const { return Initial != 0 || Entrees != 0 || Sorties != 0 || Final != 0; }
    // Entries or exits in the period.
    bool Mouvemente() const { return Entrees != 0 || Sorties != 0; }
};

// Every product, by designation (denom), archived ones included, with its
// figures for the period; `arabe` picks the Arabic designation and unit.
std::vector<Stock_produit> Stock_periode(const rt::Date& debut, const rt::Date& fin, bool arabe);

// One movement of a product's detail.
struct Mouvement_stock {
    int64_t Num = 0;            // MVM_STOCK.num or Depenses.num
    std::string Date;           // "dd/mm/yyyy"
    double Quantite = 0;
    std::string Beneficiaire;   // exits: " Nom Prenom" of the buyer, empty when unknown
};
struct Detail_stock {
    std::vector<Mouvement_stock> Entrees, Sorties;
};
// The product's purchase lines of the period (every kind of entry) and its
// exits, each in date order.
Detail_stock Mouvements_produit(int64_t produit, const rt::Date& debut, const rt::Date& fin);

}  // namespace coop
