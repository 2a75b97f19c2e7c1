// A beneficiary's purchases at the cooperative shop and their repayments, as
// the beneficiary card records them. A sale is a Depenses row of kind 21 and a
// cooperative repayment a Remb row whose Num_Depense is 21; both have their own
// balance, worked out from the rows (Totaux of the card), and never change the
// beneficiary's running totals `debit` and `Credit`.
//
// Each operation is one transaction on the guard (nested in the caller's when
// it holds one): a sale and its stock exit together, a sale's deletion and the
// stock it gives back together, or nothing.
//
//     coop::Vente v;
//     v.Agent = agent; v.Produit = produit; v.Date = jour; v.Quantite = 3; v.Prix_unitaire = 150.5;
//     v.Designation = "Riz"; v.Exercice = store::etat().Exercice_courant;
//     if (const coop::Resultat_vente r = coop::Vendre(v); !r) ... coop::Texte_refus(r.Refus) ...
//
// What the operations check is what every caller needs: a quantity, a price
// and an amount above zero and within their bounds (Refus_ligne), a real
// date, the product and the beneficiary there. The bound of the remaining due and the confirmation of a quantity
// above the stock belong to the card. Failures of the database throw
// dao::Erreur; the guard has then rolled back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/nombres.h"
#include "platform/runtime/variant.h"

namespace coop {

inline constexpr int Nature_vente = 21;        // Depenses.Type_Dep of a sale
inline constexpr int64_t Origine_remb_coop = 21;  // Remb.Num_Depense of a cooperative repayment

enum class Refus_vente {
    Aucun,
    Quantite,              // a quantity of zero or below
    Prix,                  // a unit price of zero or below
    Montant,               // an amount of zero or below (once rounded to the centime)
    Date,                  // not a real date
    Produit,               // no product has that number: nothing is written
    Introuvable,           // no such beneficiary, or no such sale or repayment of his
    Remboursement_entame,  // his repayments would exceed the purchases left
};

struct Resultat_vente {
    Refus_vente Motif = Refus_vente::Aucun;
    int64_t Num = 0;  // the row written, else 0
    explicit operator bool() const { return Motif == Refus_vente::Aucun; }
};

// The French text a window shows for a refusal.
std::string Texte_refus(Refus_vente r);

// The most units of a product one line of the shop may carry: what the stock's
// mask ("### ##0.00") holds.
inline constexpr double Quantite_maximum = 999'999;

// The refusal of a line of the shop, a purchase or a sale of `quantite` units at
// `prix_unitaire`, as typed: Quantite for a quantity not above zero once kept to
// the millionth (Arrondi_quantite: 0.0000004 is no quantity) or above
// Quantite_maximum; Prix for a price that is no stored amount (rt::Montant_stocke:
// not above zero, or above rt::Montant_maximum, once rounded to the centime);
// Montant for a line amount, the quantity times the price to the centime, that is
// none either. Aucun when the line may be stored.
Refus_vente Refus_ligne(double quantite, double prix_unitaire);

struct Vente {
    int64_t Agent = 0;
    int64_t Produit = 0;
    rt::Date Date;
    double Quantite = 0;
    double Prix_unitaire = 0;
    std::string Designation;  // the objet of the sale, stored trimmed
    int Exercice = 0;
};
// The sale row (kind 21: montant the price times the quantity rounded to the
// centime, sortie the quantity, num_produit, flag_remb 0, MM and AA) and the
// product's stock lowered by the quantity. The product is looked up first.
Resultat_vente Vendre(const Vente& v);

// Deletes sale `vente` of beneficiary `agent` and gives its stored quantity
// back to its product's stock. Refused (Remboursement_entame) when his
// cooperative repayments would then exceed the purchases left; equal passes.
Resultat_vente Supprimer_vente(int64_t vente, int64_t agent);
// The refusal Supprimer_vente would answer now (Aucun when it may go), so that
// the card refuses before it asks for confirmation. Writes nothing.
Refus_vente Suppression_vente_refusee(int64_t vente, int64_t agent);

struct Remb_coop {
    int64_t Agent = 0;
    rt::Date Date;
    double Montant = 0;  // stored rounded to the centime
    std::string Mode;    // Num_cheque: trimmed, at most 30 characters
    int Exercice = 0;
};
// The repayment row (Num_Depense 21, no article).
Resultat_vente Enregistrer_remb_coop(const Remb_coop& r);

// Deletes the cooperative repayment `remboursement` of beneficiary `agent`.
Resultat_vente Supprimer_remb_coop(int64_t remboursement, int64_t agent);

// A beneficiary's cooperative purchases and repayments, in whole centimes,
// from the stored rows, each as its cell shows it.
struct Compte_coop {
    rt::Somme_centimes Achats;
    rt::Somme_centimes Remboursements;
    rt::Somme_centimes Reste() const { return Achats - Remboursements; }
};
Compte_coop Compte_coop_de(int64_t agent);

}  // namespace coop
