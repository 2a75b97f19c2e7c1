// The repayment row (`Remb`) as every write service appends it: the loans'
// repayments, the imported ones and the cooperative's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/dates.h"

namespace store {

struct Ligne_remb {
    int64_t Agent = 0;
    rt::Date Date;
    double Montant = 0;     // already stored rounded to the centime
    int64_t Depense = -1;   // Num_Depense: the loan repaid, -1 imported, 21 the cooperative
    int64_t Article = -1;   // Num_Article: the loan's article, -1 none
    std::string Reference;  // Num_cheque: trimmed and cut to 30 characters here
    int Exercice = 0;
};

// Appends the row (its MM and AA from its day) inside the caller's transaction
// and returns the key its insert gave.
int64_t Ajouter_remb(const Ligne_remb& l);

}  // namespace store
