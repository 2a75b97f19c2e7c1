// The shop's stock, written once for every window that moves it: the product
// register and the purchases of the supplier account (coop/), and the sales of
// the beneficiary card (coop/ventes/ventes.h).
//
// A purchase line raises a product's Stock_actuel by its quantity, a sale
// lowers it, deleting a sale gives the quantity back, deleting a purchase line
// takes it out again and recomputes the cost price. The stock has no lower
// bound; the cost price never goes below zero.
//
// The functions that change the stock of one product work inside the caller's
// transaction when it holds one. Every value reaches SQL as a bound parameter;
// failures of the database throw dao::Erreur.
#pragma once

#include <cstdint>
#include <optional>

namespace coop {

// ---- Stock and cost arithmetic ----------------------------------------------------

// Quantities are kept to the millionth, so that 0.3 - 0.1 - 0.2 is 0 and not a
// residue that would pass for a stock.
double Arrondi_quantite(double q);

// A purchase line of `quantite` (replacing one of `ancienne`, 0 for a new line):
// stock - ancienne + quantite.
double Stock_apres_entree(double stock, double quantite, double ancienne = 0);
// A sale of `quantite` (replacing one of `ancienne`): stock + ancienne - quantite.
double Stock_apres_sortie(double stock, double quantite, double ancienne = 0);

struct Stock_et_cout {
    double Stock = 0;
    double Cout = 0;
};
// A purchase line of `quantite` units at `prix_unitaire` deleted from a product
// holding `stock` at the cost price `cout`: the stock becomes S = stock -
// quantite; when S is above 0 the cost becomes Int(((S + q) * cout - q * u) / S
// * 100) / 100, and 0 when that is below zero; when S is 0 or below the cost is 0.
//   stock 10, cost 11, 3 at 12.50 deleted: stock 7, cost 10.35
//   stock 6, cost 12, 2 at 10 deleted:     stock 4, cost 13
Stock_et_cout Apres_suppression_entree(double stock, double cout, double quantite, double prix_unitaire);

// ---- Stock on the book ------------------------------------------------------------

// The Stock_actuel of a product; nullopt when no product has that number.
std::optional<double> Stock_actuel(int64_t produit);

// Each changes the stock of one product and answers false, changing nothing,
// when no product has that number.
// A purchase line entered.
bool Entrer_en_stock(int64_t produit, double quantite);
// A sale recorded on the beneficiary card.
bool Sortir_du_stock(int64_t produit, double quantite);
// A sale deleted: its quantity goes back to the stock.
bool Rendre_au_stock(int64_t produit, double quantite);
// A purchase line deleted: the stock and the cost price (Apres_suppression_entree).
bool Retirer_entree(int64_t produit, double quantite, double prix_unitaire);

}  // namespace coop
