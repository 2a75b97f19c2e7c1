// Suppr_1: deletion of budget receipts (table Recettes). Deleting a receipt
// lowers the available credit of its article from then on; a receipt whose
// amount the article has already spent stays (the credit would fall below
// zero).
#pragma once

#include "budget/suppression.h"

namespace budget {

class Suppr_1 : public Suppression_lignes {
public:
    Suppr_1();
    bool Lister_recettes() { return Lister(); }

protected:
    bool Suppression_autorisee() override;
};

}  // namespace budget
