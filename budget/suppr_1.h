// Suppr_1: deletion of budget receipts (table Recettes). Deleting a receipt
// lowers the available credit of its article from then on, below zero if the
// expenses already charged exceed what is left.
#pragma once

#include "budget/suppression.h"

namespace budget {

class Suppr_1 : public Suppression_lignes {
public:
    Suppr_1();
    bool Lister_recettes() { return Lister(); }
};

}  // namespace budget
