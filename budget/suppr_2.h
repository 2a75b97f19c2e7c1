// Suppr_2: deletion of operating expenses (rows of Depenses whose Type_Dep is
// 3). Aids, loans and cooperative sales are not listed. An expense already on
// a payment slip stays: the slip's total and its transfer file count it.
#pragma once

#include "budget/suppression.h"

namespace budget {

class Suppr_2 : public Suppression_lignes {
public:
    Suppr_2();
    bool Lister_depenses_fonct() { return Lister(); }

protected:
    bool Suppression_autorisee() override;
};

}  // namespace budget
