// The double-debit check: the repayments of one year recorded more than once for
// the same beneficiary in the same month. Within a month a beneficiary's
// repayments are taken by date, then by key, so the list is the same at every
// run: each of them but the last is listed.
//
//     ccp::Doubles d = ccp::Rechercher_doubles(2024, exclure_de);
//     if (d.etat != ccp::Doubles::Etat::Trouves) MsgBox(d.Message(), vbCritical, "Tamervila");
//
// Cooperative repayments (Num_Depense 21) are the shop's, not debits: they take
// no part in the check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/variant.h"

namespace ccp {

// A repayment imported from the D.E. file: its reference, trimmed, ends with the
// capital letters "DE" ("03/2011 DE"); "de" or no reference is not one.
bool Prelevement_DE(const rt::Variant& num_cheque);

struct Double_prelevement {
    int64_t remb = 0;   // Remb.num
    int64_t agent = 0;  // Remb.num_agent
    bool agent_trouve = false;
    double n_ccp = 0;
    std::string nom, prenom;
    double montant = 0;
    std::optional<rt::Date> date;
    std::string objet;  // Num_cheque
};

struct Doubles {
    enum class Etat {
        Aucun_remboursement,  // "Aucun remboursement rencontré"
        Aucun_double,         // "Aucun double prélèvement rencontré"
        Trouves,
    };
    Etat etat = Etat::Aucun_remboursement;
    std::vector<Double_prelevement> lignes;
    std::string Message() const;
};

// The year is a number of four digits, bound in the query.
Doubles Rechercher_doubles(int annee, bool exclure_de);

// The rows of the print of F_CCP.RPT: Tampon emptied and one row per listed
// repayment, textes.ch1 "Prélèvements doublement enregistrés" and ch2 the year
// line. One transaction; throws the database error.
void Preparer_impression_doubles(const std::vector<Double_prelevement>& lignes, const std::string& ligne_annee);

}  // namespace ccp
