// The CCP transfer file of one payment slip: the payment order that the postal
// cheque centre executes. One header record (the fund's account, the total, the
// number of transfers, the month) and one detail record per transfer, each exactly
// 62 Windows-1252 characters followed by CR LF.
//
// The writer works on plain data, with no window and no database: the slip display
// hands it the fund's account, the slip's date and number and its lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/variant.h"

namespace ccp {

inline constexpr size_t Longueur_enregistrement_virement = 62;

// One line of the slip, as the slip display lists it.
struct Ligne_virement {
    int64_t compte = 0;   // the payee's CCP account number (AGENTS.N_CCP or Benefs.CCP)
    std::string cle;      // the payee's key as stored (" /68", "/68", "68" ...)
    std::string nom;      // surname, UTF-8
    std::string prenom;   // first name, UTF-8
    double montant = 0;   // the stored amount (Depenses.montant or Benefs.Montant)
};

struct Bordereau_virement {
    std::string compte_caisse;  // the fund's own account: identity line 5, as typed (UTF-8)
    std::string cle_caisse;     // its key as store::Cle_CCP gives it (" /24"), "" when blank
    rt::Date date;              // the slip's date
    long numero = 0;            // the slip's number within its year
    std::vector<Ligne_virement> lignes;  // in display order (ascending account)
};

// "2024_7.TXT": the year of the slip date, "_", the slip number, ".TXT".
std::string Nom_fichier_virement(const rt::Date& date, long numero);

// What the file holds, or why it was refused. A refusal names the line of the slip
// (1-based, in the order given) when one is at fault, and nothing is written.
struct Resultat_virement {
    bool ok = false;
    long ligne = 0;              // the slip line refused; 0 when the refusal is the slip's
    std::string message;         // what the window shows: success or refusal, in French
    std::string octets;          // the file's bytes (composition), empty when refused
    long details = 0;            // detail records written
    int64_t total_centimes = 0;  // the header's total: the sum of the details' centimes
    std::filesystem::path chemin;  // the file written (Ecrire_fichier_virement)
};

// Builds the file's bytes. Details come first: one per line whose amount, rounded to
// the centime half away from zero, is above zero; the header counts those details and
// totals their centimes. Refused, naming the line, when any account (a payee's or the
// fund's), amount, total or count does not fit its field, when a name or key has a
// character that Windows-1252 cannot hold (or a control character), when the date is
// not a date, and when no line is left to transfer.
Resultat_virement Composer_fichier_virement(const Bordereau_virement& bordereau);

// Composes the file and writes it into `dossier` under Nom_fichier_virement, safely:
// a temporary file in that folder, flushed, checked and renamed over any older file
// of the same name, which survives every failure. `message` is " Fichier enregistré
// avec succès" on success; otherwise the refusal, or "Erreur N° " with the number and
// description of the file error. `avancement`, when given, is told the bytes put on the
// disk (rt::Ecrire_fichier_sur); what it throws stops the write and goes on, the older
// file untouched and no temporary file left.
Resultat_virement Ecrire_fichier_virement(const std::filesystem::path& dossier,
                                          const Bordereau_virement& bordereau,
                                          const std::function<void(int64_t fait, int64_t total)>& avancement = {});

// The two record builders, on values that fit (std::invalid_argument otherwise).
// `cle` is taken as the caller's text: its last two characters, blanks on the left.
// `nom_prenom` is Windows-1252 bytes, cut or blank-filled to 27.
std::string Entete_fichier_CCP(int64_t compte_caisse, std::string_view cle_caisse, int64_t total_centimes,
                               long nombre_details, const rt::Date& date);
std::string Ligne_fichier_CCP(int64_t compte, std::string_view cle, int64_t centimes, std::string_view nom_prenom);

}  // namespace ccp
