// BDetail: the composition of a payment slip of aids and loans. It lists the
// aids and loans on no slip yet (their article and beneficiary with them), lets
// the clerk tick the lines to pay, takes the slip date and saves the slip with
// its number within the date's year. A line whose beneficiary or article is
// missing, or whose account does not fit the transfer file, is shown but cannot
// be ticked. No limit on the number of lines.
#pragma once

#include "ccp/composition.h"

namespace ccp {

class BDetail : public Composition_bordereau {
public:
    BDetail();

    void Cocher_ligne() override;

protected:
    std::vector<std::string> Cellules(const Depense_a_mandater& d, int ligne) override;
    void Remplir_cellules_cochees(int ligne) override;
    void Vider_cellules_cochees(int ligne) override;
};

}  // namespace ccp
