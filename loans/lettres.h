// The three letters sent about a beneficiary, in Arabic whatever the
// interface's language: one editor (lettre.h) with three layouts. The cards
// fill the slots (fiche::Fiche_agent::Preparer_...) and open them by name.
//
//   retenue    the deduction notice, slots 1 to 12 into ch4 to ch15, the fund's
//              CCP account and address (Latin identity lines 5 to 8) in ch16 to ch19
//   Convoc     the convocation, slots 0 to 11 into ch4 to ch15 (the date of
//              sending written year first in ch8), the contact lines in ch16 to ch19
//   L_Rappel   the reminder, slots 1 to 11 into ch4 to ch14
#pragma once

#include "loans/lettre.h"

namespace loans {

class retenue : public Lettre {
public:
    retenue();
    void Imprimer_retenue() { Imprimer(); }

protected:
    std::string Modele() const override { return "Avis_ret.RPT"; }
    store::Champs_textes Champs() override;
};

class Convoc : public Lettre {
public:
    Convoc();
    void Imprimer_convocation() { Imprimer(); }

protected:
    std::string Modele() const override { return "CONVOCAT.RPT"; }
    store::Champs_textes Champs() override;
};

class L_Rappel : public Lettre {
public:
    L_Rappel();
    void Imprimer_rappel() { Imprimer(); }

protected:
    std::string Modele() const override { return "L_RAPPEL.RPT"; }
    store::Champs_textes Champs() override;
};

}  // namespace loans
