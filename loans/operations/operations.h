// The operations on a beneficiary's aids, loans and repayments, apart from any
// window: the aid and loan dialog, the repayment dialog, the beneficiary card,
// the control sheet and the debit imports all run them, and none of them
// writes these rows itself.
//
// Each operation is one transaction on the guard (dao::Transaction): the money
// row, the beneficiary's running totals and the loan's repaid total together,
// or nothing. When the caller already holds a transaction the operation's
// guard nests inside it: an import records thousands of repayments in its own
// transaction, and nothing is kept until it commits. No operation closes or
// reopens the database.
//
//     loans::Remboursement r;
//     r.Agent = 12; r.Date = jour; r.Montant = 1200; r.Pret = pret; r.Article = article;
//     r.Mode = "Virement"; r.Exercice = store::etat().Exercice_courant;
//     const loans::Resultat res = loans::Enregistrer_remboursement(r);
//     if (!res) ... res.Refus ...
//
// The running totals (AGENTS): every aid and loan adds its amount to `debit`,
// every aid and every loan repayment (typed or imported) adds its amount to
// `Credit`, and `Date_der` is the date of the repayment recorded last. A grant
// changes the totals only of a beneficiary who is not struck off, and its row
// keeps what it did (Depenses.flag_totaux, store::Octroi_porte). Deleting a
// row undoes exactly what writing it did, whatever happened in between: a
// deletion takes off what the grant carried, whatever his state now, and
// nothing when it carried nothing; a repayment and its cancellation change
// `Credit` whatever his state, and a cancellation leaves `Date_der` to the
// repayment recorded last of those that remain. Cooperative sales (kind 21) and their repayments (Num_Depense 21) have
// their own balance (coop/ventes/ventes.h) and never touch these totals; no
// operation here writes, deletes or looks up such a row.
//
// What an operation checks is what every caller needs: an amount above zero
// (in whole centimes, once rounded to the centime) and a real date; a grant
// also its kind, its article and the article's available credit, read in the
// same transaction. The bound of the remaining due belongs to the repayment
// dialog and the cooperative panel, never to these operations (an imported
// repayment carries no bound and no article). Amounts taken back are the
// stored amounts, read in the transaction.
//
// Failures of the database throw dao::Erreur; the guard has then rolled back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/variant.h"
#include "store/depenses.h"

namespace loans {

// Kinds of expense (Depenses.Type_Dep) met here.
inline constexpr int Nature_aide = store::Nature_aide;
inline constexpr int Nature_pret = store::Nature_pret;
inline constexpr int Nature_vente_coop = 21;
// What Remb.Num_Depense holds besides a loan's number.
inline constexpr int64_t Origine_importee = -1;  // a repayment imported from a debit file
inline constexpr int64_t Origine_coop = 21;      // a cooperative repayment (no expense bears 21)

// Why an operation wrote nothing.
enum class Refus {
    Aucun,                // done
    Montant,              // an amount of zero or below
    Date,                 // not a real date
    Nature,               // a grant that is neither an aid nor a loan
    Article,              // a grant with no article, or an article that does not exist
    Credit_insuffisant,   // a grant above the article's available credit
    Introuvable,          // no such beneficiary, expense or repayment (of this beneficiary)
    Remboursements,       // a loan that typed repayments of this beneficiary record
    Mandatee,             // an expense already on a payment slip (Page above 0)
    Decouvert,            // a cancellation that would leave its article's credit below zero
    Cooperatif,           // a cooperative row: it has its own operations
};

struct Resultat {
    Refus Motif = Refus::Aucun;
    int64_t Num = 0;  // the row written (a grant, a repayment), else 0
    explicit operator bool() const { return Motif == Refus::Aucun; }
};

// The French text a window shows for a refusal (one line or two joined by a
// line feed), as the card and the control sheet word it.
std::string Texte_refus(Refus r);

// ---- Grant an aid or a loan -------------------------------------------------------

struct Octroi {
    int Nature = Nature_aide;  // Nature_aide or Nature_pret
    int64_t Agent = 0;
    int64_t Article = 0;       // its chapter is the article's own
    rt::Date Date;
    double Montant = 0;        // stored rounded to the centime
    std::string Objet;         // stored trimmed
    int Exercice = 0;
};
// Adds the Depenses row (Type_Dep the kind, flag_remb 0, the article's chapter,
// MM and AA of the date, flag_totaux 1 when carried, else 0) and, when the
// beneficiary is not struck off, the amount to `debit` (an aid to `Credit` too). Refuses an amount above the
// article's available credit (store::Credit_article_num, in whole centimes).
Resultat Accorder(const Octroi& o);

// ---- Record a repayment ------------------------------------------------------------

struct Remboursement {
    int64_t Agent = 0;
    rt::Date Date;
    double Montant = 0;                 // stored rounded to the centime
    int64_t Pret = Origine_importee;    // Num_Depense: the loan repaid, or -1 (imported)
    int64_t Article = -1;               // Num_Article: the loan's article, or -1 (none)
    std::string Mode;                   // Num_cheque: trimmed, at most 30 characters
    int Exercice = 0;
};
// Adds the Remb row, raises the beneficiary's `Credit` by the amount and sets
// `Date_der` to its date (the repayment recorded last, whatever its date). A
// typed repayment of a loan also raises that loan's `total_remb`. Refuses
// only an amount of zero or below, a date that is not real, the cooperative
// origin 21, and a beneficiary that does not exist.
Resultat Enregistrer_remboursement(const Remboursement& r);
// The same for a batch inside a transaction the caller holds and takes back
// whole on a throw (the debit imports, thousands of lines): no savepoint of its
// own per repayment. A refusal writes nothing. Throws std::logic_error when no
// transaction is open.
Resultat Enregistrer_remboursement_en_lot(const Remboursement& r);

// Many repayments recorded one after the other inside a transaction the caller holds
// (the debit imports, thousands of lines), each as Enregistrer_remboursement_en_lot
// records it: the same rows, the same refusals, a refusal writing nothing; the Remb
// row and the beneficiary's update through statements prepared once for the whole
// batch rather than a recordset opened per line. The batch is made and goes inside
// the caller's transaction. Throws std::logic_error when no transaction is open.
class Lot_remboursements {
public:
    Lot_remboursements();
    ~Lot_remboursements();
    Lot_remboursements(const Lot_remboursements&) = delete;
    Lot_remboursements& operator=(const Lot_remboursements&) = delete;

    // Refus::Aucun when written; a refusal writes nothing.
    Refus Enregistrer(const Remboursement& r);

private:
    struct Instructions;
    std::unique_ptr<Instructions> ecrire_;
};

// ---- Delete an aid or a loan -------------------------------------------------------

// Deletes the aid or loan `depense` of beneficiary `agent`. Refused: not an aid
// or loan of his (Introuvable, Cooperatif for a sale), a loan that his typed
// repayments record (Remboursements, checked first), an expense on a payment
// slip (Mandatee). Its stored amount comes off `debit` (an aid's off `Credit`
// too) when its grant carried it there (store::Octroi_porte), whatever his
// state now.
Resultat Supprimer_depense(int64_t depense, int64_t agent);
// The refusal Supprimer_depense would answer now (Aucun when it may go), so
// that a window refuses before it asks for confirmation. Writes nothing.
Refus Suppression_refusee(int64_t depense, int64_t agent);

// ---- Cancel a repayment ------------------------------------------------------------

// Cancels the loan repayment `remboursement` of beneficiary `agent`, typed or
// imported: the row goes, its stored amount comes off `Credit` and off the
// repaid loan's `total_remb` (flag_remb 0); when it was the loan repayment he
// had recorded last (the highest key), `Date_der` becomes the date of the one
// now recorded last, or none; otherwise `Date_der` names a repayment that
// remains and stays. Refused when it would leave its article's available credit
// below zero (Decouvert), and for a cooperative repayment (Cooperatif).
Resultat Annuler_remboursement(int64_t remboursement, int64_t agent);
// The refusal Annuler_remboursement would answer now. Writes nothing.
Refus Annulation_refusee(int64_t remboursement, int64_t agent);

// ---- Pending files ------------------------------------------------------------------

// A file a beneficiary filed, waiting for a decision (Instces). Its nature is
// an article: its label in `objet`, its number in `N_Article`.
struct Dossier {
    int64_t Num = 0;  // 0: a new file; else the file of the beneficiary to rewrite
    int64_t Agent = 0;
    rt::Date Date;
    std::string Objet;            // stored trimmed, at most 35 characters
    int64_t Article = -1;         // N_Article
    double Bareme = 0;            // NB_P
    std::optional<rt::Date> Traite_le{};  // date_tr: Null when none
    bool Accord = false;          // suite: 1 granted, 0 not
    int Exercice = 0;
    // A rewrite that gives the file to another beneficiary: the one it had (0: Agent).
    int64_t Agent_avant = 0;
};
// Writes the file (MM and AA of its date). Refused: a date that is not real
// (Date), a processing date that is not real (Date), no nature (Article), no
// such file of that beneficiary (Introuvable).
Resultat Enregistrer_dossier(const Dossier& d);
// Deletes a file of the beneficiary, whatever its state.
Resultat Supprimer_dossier(int64_t dossier, int64_t agent);

}  // namespace loans
