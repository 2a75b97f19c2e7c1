// A beneficiary's expense row (`Depenses`: an aid, a loan, a cooperative sale) as
// its operations read, carry and delete it: the loans' operations and the
// cooperative's both go through here, so that a deletion undoes what the write did
// in one place.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dao/dao.h"

namespace store {

// Kinds of expense (Depenses.Type_Dep) that a beneficiary's running totals know.
inline constexpr int Nature_aide = 1;
inline constexpr int Nature_pret = 2;

// A running total moved by a stored amount, kept to the centime.
double Total_plus(double total, double montant);

// An aid or loan of `montant` (negative when it is taken back) carried to the
// beneficiary's running totals, inside the caller's transaction: his `debit`, and
// his `Credit` too for an aid, which is never repaid. `agent` is his row as read
// with at least `debit` and `Credit`; nothing is done when it is at its end.
void Porter_depense(dao::Recordset& agent, int nature, double montant);

// The expense row of beneficiary `agent` that its deletion reads.
struct Depense_agent {
    int Nature = 0;          // Type_Dep
    double Montant = 0;      // the stored amount
    dao::Variant Porte;      // flag_totaux: what the grant did to his totals (Octroi_porte)
    dao::Variant Date;
    int64_t Page = 0;        // its slip's page; 0 while on no slip
    int64_t Produit = 0;     // a sale's product (num_produit)
    double Quantite = 0;     // a sale's quantity (sortie)
};

// Expense `depense` of beneficiary `agent`; nothing when he has no expense of
// that key.
std::optional<Depense_agent> Lire_depense_agent(int64_t depense, int64_t agent);

// Deletes expense `depense` of beneficiary `agent`, as read by Lire_depense_agent,
// inside the caller's transaction, and takes off his running totals what its grant
// carried there (an aid or a loan, when Octroi_porte says it was carried: whatever
// his state now); a sale carried nothing there. What else the row moved (a sale's
// stock) is its caller's.
void Supprimer_depense_agent(int64_t depense, int64_t agent, const Depense_agent& d);

}  // namespace store
