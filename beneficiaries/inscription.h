// The writes of the register that touch a beneficiary's row: registration
// (with its first pending file), its undo, striking off, reinstatement and
// deletion for good. Each is one transaction: all of it or nothing.
//
//     beneficiaries::Nouvel_agent a{...};
//     const int64_t num = beneficiaries::Inscrire_agent(a, premier_dossier);   // the key the insert returned
//     beneficiaries::Annuler_inscription(num);                                   // the row and its pending files
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "loans/operations/operations.h"
#include "platform/runtime/nombres.h"
#include "platform/runtime/variant.h"

namespace beneficiaries {

// The identity a registration writes. Texts are stored trimmed; an account
// number is whole (at most fiche::Chiffres_CCP digits).
struct Nouvel_agent {
    std::string Nom{}, Prenom{}, a_nom{}, a_prenom{};
    std::optional<rt::Date> naiss{};
    std::string lieu{}, Adr1{}, adr2{}, localite{}, tel{};
    std::string ccp{};
    int64_t N_CCP = 0;
    std::string clef{};
    int sexe = 1;
    int64_t Fonction = -1, num_commune = -1, num_Daira = -1;
};

// Appends the beneficiary (paid through the CCP) and, when given, his first
// pending file (loans::Enregistrer_dossier), in one transaction; returns his
// key, or 0 (nothing written) when the file is refused.
int64_t Inscrire_agent(const Nouvel_agent& a, const std::optional<loans::Dossier>& premier_dossier);

// Removes a registration: the beneficiary's row and his pending files, in one
// transaction.
void Annuler_inscription(int64_t num);

// True when an expense, a repayment or an earlier loan names the beneficiary.
bool Agent_a_des_mouvements(int64_t num);

// Deletes a beneficiary for good with his pending files, in one transaction;
// false (nothing deleted) while a money row names him.
bool Supprimer_definitivement(int64_t num);

// What a beneficiary owes the cooperative: his purchases less his cooperative
// repayments.
rt::Somme_centimes Du_cooperative(int64_t num);

// Strikes off (suppr True, the date and the reason) or reinstates (suppr
// False, sortie Null, motif ""); false when no row has that key.
bool Radier_agent(int64_t num, const rt::Date& sortie, const std::string& motif);
bool Reintegrer_agent(int64_t num);

}  // namespace beneficiaries
