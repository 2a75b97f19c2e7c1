// What one saved slip holds and what is made of it, apart from the display
// window: its lines with their payees, the rows its prints read (Tampon and
// textes), the selection of its transfer notices and its CCP transfer file.
//
//     std::vector<ccp::Ligne_bordereau> lignes = ccp::Lignes_bordereau(genre, cle);
//     if (const std::string m = ccp::Anomalie_bloquante(lignes); !m.empty()) refuse the print and the export
//     ccp::Preparer_impression_bordereau(lignes);          // Tampon + textes, one transaction
//     store::Imprimer_etat(Report1, "F_CH102.RPT", "");
//
// No line of a slip is left out: an expense of the slip whose beneficiary (or
// payee) is missing, and a line whose amount is not above zero, are listed with
// the reason in `anomalie`, and while one remains the slip is neither printed
// nor exported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ccp/bordereau.h"
#include "ccp/virement.h"

namespace ccp {

// Lines of a slip page: the 41st line of a slip starts its second page.
inline constexpr int Lignes_par_page = 40;

struct Ligne_bordereau {
    // The row the prints read: Depenses.num for an ordinary slip, Benefs.Num
    // for an operating slip (0 for an expense that has no payee row).
    int64_t cle = 0;
    int64_t depense = 0;  // Depenses.num (0 for a payee row whose expense is not on the slip)
    std::string nom;      // trimmed
    std::string prenom;   // trimmed
    std::optional<int64_t> compte;  // AGENTS.N_CCP or Benefs.CCP; none when missing or not a number
    std::string cle_ccp;  // AGENTS.clef or Benefs.Clef, as stored
    double montant = 0;   // as stored
    int64_t centimes = 0; // montant rounded to the centime
    // Why the line can be neither printed nor transferred, "" when it can.
    std::string anomalie;
};

// The lines of slip `cle`, in display order: by ascending account (lines
// without one first), then by key. Ordinary slip: every expense that carries
// the slip's key, with its beneficiary. Operating slip: every payee row of the
// slip with its expense, then every expense of the slip that has no payee row.
std::vector<Ligne_bordereau> Lignes_bordereau(Genre_bordereau genre, int64_t cle);

// The total of the lines in centimes (each line rounded first).
int64_t Total_centimes(const std::vector<Ligne_bordereau>& lignes);

// "" when every line may be printed and transferred; otherwise what refuses
// the slip, naming its first line at fault ("Ligne N° 3 : ...").
std::string Anomalie_bloquante(const std::vector<Ligne_bordereau>& lignes);

// The slip print's rows, in one transaction: Tampon emptied, then one row per
// line (num_chap its key, numero its page: 40 lines a page); textes emptied and
// given its single row (Ecrire_textes_bordereau) with the amount in words of
// the lines' total. Throws dao::Erreur; nothing is changed then.
void Preparer_impression_bordereau(const std::vector<Ligne_bordereau>& lignes);

// The textes row of the slip and notice prints: the table emptied and given one
// row whose ch7 is "ALGER C\C   ", the fund's account (identity line 5,
// trimmed), a blank and its key; ch8 to ch10 the fund's address (identity lines
// 6 to 8); with `total_centimes`, ch11 to ch13 the lines of that amount in words
// that it needs, the others empty. No other field is written. In one
// transaction; throws dao::Erreur.
void Ecrire_textes_bordereau(std::optional<int64_t> total_centimes);

// The notices' selection formula: "({DEPENSES.NUM} = 12 or {DEPENSES.NUM} = 15)"
// ({Benefs.NUM} for an operating slip); "" for no key.
std::string Formule_avis(Genre_bordereau genre, const std::vector<int64_t>& cles);

// The transfer file of the slip: the fund's account and key from the identity,
// the slip's date and number, the lines in display order with their stored
// values.
Bordereau_virement Virement_du_bordereau(const rt::Date& date, long numero, const std::vector<Ligne_bordereau>& lignes);

}  // namespace ccp
