// The writes of the register of earlier loans (Passif): a loan added or
// changed, with the minimal card of a beneficiary appended when its account is
// held by no active beneficiary, in one transaction; a loan deleted.
//
// Loans are numbered in Num: the last number plus one, read inside the
// transaction that adds the row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/variant.h"

namespace loans {

struct Pret_anterieur {
    int64_t Agent = -1;
    rt::Date Date;
    int64_t Article = -1;
    std::string Objet;  // trimmed, cut to 35 characters
    double Montant = 0;  // to the centime
    double Remb = 0;
};

// A beneficiary known only by the account and the names typed with his loan:
// the names go into the Latin and the Arabic fields, trimmed.
struct Carte_minimale {
    std::string Nom, Prenom;
    std::string ccp;
    int64_t N_CCP = 0;
    std::string clef;
};

struct Passif_ecrit {
    int64_t Num = 0;    // the loan's number
    int64_t Agent = 0;  // its beneficiary, the new card's key when one was made
};

// Adds the loan (num 0) or writes it over the loan of that number; with a card,
// the card is appended first and the loan given to it. Solde is the amount less
// what was repaid, in centimes. nullopt when the loan to change is gone.
std::optional<Passif_ecrit> Enregistrer_passif(int64_t num, const Pret_anterieur& p,
                                               const std::optional<Carte_minimale>& carte);

// Deletes the loan of that number; false when none has it.
bool Supprimer_passif(int64_t num);

}  // namespace loans
