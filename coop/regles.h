// The shop's rules, written once for every window that moves stock or money of
// the cooperative: the product register, the supplier register and account,
// the purchases, and the beneficiary card's sales.
//
// - Stock: a purchase line raises a product's Stock_actuel by its quantity, a
//   sale lowers it, deleting a sale gives the quantity back, deleting a
//   purchase line takes it out again and recomputes the cost price. The stock
//   has no lower bound; the cost price never goes below zero.
// - Supplier sums: deliveries (sum of entree * PU of the supplier's purchase
//   lines) and payments (sum of the montant of the Depenses rows carrying the
//   supplier's number), each line counted to the centime as its cell shows
//   it; the balance is their difference, what the fund owes the supplier.
// - The deletion log Suppr, numbered 1, then the last number plus 1.
// - Invoices: deleting one releases its purchase lines first.
// - Delete guards of products and suppliers.
//
// The functions that change one row (the stock of one product) work inside the
// caller's transaction when it holds one: a sale written by the card is
//
//     dao::Transaction t(store::etat().Espace_travail);
//     ... the Depenses row of kind 21 ...
//     if (!coop::Sortir_du_stock(produit, quantite)) return ...;   // t rolls back
//     t.Valider();
//
// The services that write several rows (Enregistrer_achat, Supprimer_achat,
// Supprimer_facture) hold their own transaction: all of it or nothing.
//
// Every value reaches SQL as a bound parameter. Failures of the database
// throw dao::Erreur, as the database layer does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "coop/ventes/stock.h"
#include "platform/runtime/nombres.h"
#include "platform/runtime/variant.h"

namespace coop {

// The stock and cost arithmetic and the stock on the book (Stock_actuel,
// Entrer_en_stock, Sortir_du_stock, Rendre_au_stock, Retirer_entree) are in
// coop/ventes/stock.h, which the beneficiary card uses too.

// ---- Delete guards ----------------------------------------------------------------

// A product is deleted only when no purchase line and no expense (a sale) names
// it; the clerk archives it otherwise.
bool Produit_supprimable(int64_t produit);
// A supplier is deleted only when no purchase line, receipt or expense carries
// its number.
bool Fournisseur_supprimable(int64_t fournisseur);

// ---- Supplier sums ----------------------------------------------------------------

// Amounts in whole centimes, each line counted as its cell shows it (a purchase
// line its quantity times its price, to the centime).
struct Sommes_fournisseur {
    rt::Somme_centimes Livraisons;
    rt::Somme_centimes Versements;
    rt::Somme_centimes Solde() const { return Livraisons - Versements; }
};
// The amount rounded to the centime as the shop stores it (rt::Montant_au_centime).
double Au_centime(double montant);
// The deliveries and payments of the supplier's whole account.
Sommes_fournisseur Calculer_sommes_fournisseur(int64_t fournisseur);
// Keeps them in the supplier's row: Credit the deliveries, debit the payments,
// Solde the balance. A sum out of reach (a row written by another program)
// leaves the row as it was: the account shows it as rt::Hors_limites.
void Enregistrer_sommes_fournisseur(int64_t fournisseur, const Sommes_fournisseur& s);

// ---- Deletion log -----------------------------------------------------------------

struct Trace_suppression {
    std::string Nom, Prenom;     // the supplier as the account shows it
    std::string Operation;       // "Achat" or "Depense"
    rt::Date Date;               // date of the deleted line
    double Montant = 0;          // its amount
    rt::Date Date_suppression;   // the day of the deletion
};
inline const std::string Operation_achat = "Achat";
inline const std::string Operation_depense = "Depense";

// The number of the next row of Suppr: 1 on an empty log, else the last number plus 1.
int64_t Prochain_numero_suppr();
// Appends the row (motif empty) and returns its number.
int64_t Tracer_suppression(const Trace_suppression& t);

// ---- Services of several rows (one transaction each) ------------------------------

struct Ligne_achat {
    rt::Date Date;
    int64_t Produit = 0;
    int64_t Fournisseur = 0;
    double Quantite = 0;
    double Prix_unitaire = 0;
};
// Stores a purchase line (contrepartie 1, not invoiced, the quantity to the
// millionth, the unit price to the centime) and raises the product's stock.
// Answers the line's number, or 0 when no product has the line's number or
// the line is refused (coop::Refus_ligne): then nothing is written.
int64_t Enregistrer_achat(const Ligne_achat& l);

// Deletes purchase line `ligne` of supplier `fournisseur`: the log row (its
// amount the line's quantity times its stored unit price, to the centime), the
// product's stock and cost (Retirer_entree, with the stored quantity and price),
// then the line. False, with nothing written, when the supplier has no such line.
bool Supprimer_achat(int64_t ligne, int64_t fournisseur, const std::string& nom, const std::string& prenom,
                     const rt::Date& jour);

// A payment to a supplier: a Depenses row that is no beneficiary's expense.
// Besides its own fields it always writes the values that keep it out of
// every queue, credit, journal and list of the fund: the kind
// store::Type_depense_sans_nature, no beneficiary, chapter or article (-1), no
// slip (num_bord -1, Page 0), no product.
struct Versement {
    rt::Date Date;
    int64_t Fournisseur = 0;
    double Montant = 0;   // stored to the centime
    std::string Objet;    // stored trimmed
    int Mode = 0;         // 0 "Espèces", 1 "Chèque", 2 "Virement"
};
// Adds the payment; answers its number.
int64_t Enregistrer_versement(const Versement& v);
// Rewrites payment `num` of the supplier `ancien_fournisseur` (its number
// kept); false, with nothing written, when that supplier has no such payment.
bool Modifier_versement(int64_t num, int64_t ancien_fournisseur, const Versement& v);
// Deletes payment `num` of supplier `fournisseur` with its log row (operation
// "Depense", the stored date and amount); false, with nothing written, when
// the supplier has no such payment.
bool Supprimer_versement(int64_t num, int64_t fournisseur, const std::string& nom, const std::string& prenom,
                         const rt::Date& jour);

// Deletes invoice `facture` of supplier `fournisseur` (flag_f 11): its purchase
// lines are released first (flag_fact 0, Num_Fact 0), then the invoice goes.
// False, with nothing written, when the supplier has no such invoice.
bool Supprimer_facture(int64_t facture, int64_t fournisseur);

}  // namespace coop
