// The register of beneficiaries as the cards, the searches and the pickers
// read it: the active list in its order, the CCP account numbers, the name
// searches, and each beneficiary's totals from the stored rows.
//
// Nothing here keeps a recordset: every function reads what it needs by key
// when it is called, so a database closed and reopened in between (a dialog
// that saved) changes nothing for the caller.
//
// Amounts are whole centimes, summed from the stored amounts, each counted as
// its cell shows it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace fiche {

// ---- The active beneficiaries ---------------------------------------------------

// The keys of the active beneficiaries (suppr False) in the order of the card:
// surname, first name (beneficiaries of the same names by key).
std::vector<int64_t> Agents_actifs();

// True when the beneficiary is among the active ones.
bool Agent_actif(int64_t num);

// The 1-based position of a beneficiary in the active list, 0 when he is not in it.
int64_t Position_agent(const std::vector<int64_t>& liste, int64_t num);

// The same list read by keys, without reading it whole (the card moves on a list
// of thousands): its size, the place of a beneficiary in it (0 when he is not
// active), the beneficiary at a place (1-based), its first and last, and the
// neighbour of an active beneficiary (`sens` 1 the next, -1 the one before;
// nullopt past either end). Beneficiaries without a surname or a first name come
// first, as in the list.
int64_t Nombre_actifs();
int64_t Rang_actif(int64_t num);
std::optional<int64_t> Actif_au_rang(int64_t rang);
std::optional<int64_t> Premier_actif();
std::optional<int64_t> Dernier_actif();
std::optional<int64_t> Actif_voisin(int64_t num, int sens);

// ---- CCP account numbers ----------------------------------------------------------

// The most digits an account number may have: its number is kept exactly in
// N_CCP (a double) and in a 64-bit whole number.
inline constexpr int Chiffres_CCP = 15;

// The number of an account as typed: the digits that lead the trimmed text (0
// when none). nullopt when they make more than Chiffres_CCP significant digits.
std::optional<int64_t> Numero_CCP(const std::string& compte);

// The same, for a box the clerk typed in: a number too long is refused with
// "N° de CCP trop long" (critical icon, title "ATTENTION").
std::optional<int64_t> Numero_CCP_saisi(const std::string& compte);

// The number of an account box at a save or a look-up: only digits once
// trimmed (text pasted into the box is refused with "N° de CCP incorrect",
// critical icon, title "ATTENTION"), and not too long (Numero_CCP_saisi).
std::optional<int64_t> Numero_CCP_tape(const std::string& compte);

// Whether the number may not be given to the beneficiary `agent`: true, after
// its message (information icon, title "Tamervila"), when one other active
// beneficiary holds it ("N° de CCP de l'Agent " and his names) or when two or
// more active beneficiaries hold it ("N° de CCP rencontré  n fois"); false
// otherwise.
bool Controle_ccp_double(int64_t numero, int64_t agent);

// The first active beneficiary, in key order, who holds the account number.
struct Agent_trouve {
    int64_t num = 0;
    std::string Nom, Prenom;
};
std::optional<Agent_trouve> Chercher_par_ccp(int64_t numero);
// The same among every beneficiary, struck-off ones included.
std::optional<Agent_trouve> Titulaire_ccp(int64_t numero);

// "  N° de CCP  <typed>  inexistant   " (information icon, title "Tamervila").
void Signaler_ccp_inexistant(const std::string& compte);

// ---- Name searches -----------------------------------------------------------------

// The beneficiaries whose names begin with what was typed (store::Recherche_agents),
// ordered by the names searched (Latin or Arabic). Typed text is trimmed and
// bound as a value, its pattern characters matched as themselves.
dao::Recordset Ouvrir_recherche(const store::Recherche_agents& r);

// True when the search finds at least one beneficiary; otherwise shows
// "Aucun enregistrement rencontré" (critical icon, title "ATTENTION").
bool Recherche_fructueuse(const store::Recherche_agents& r);

// ---- Totals of a beneficiary ---------------------------------------------------------

// What a beneficiary received and repaid over his whole history, in centimes:
// aids (kind 1), loans (kind 2), loan repayments (every repayment that is not
// a cooperative one, typed and imported alike), cooperative purchases (kind 21)
// and cooperative repayments (Num_Depense 21).
// Each amount counts as its cell shows it; a total that took in a row out of
// the money helpers' reach (written by another program) says so
// (rt::Somme_centimes).
struct Totaux_agent {
    rt::Somme_centimes Aides;
    rt::Somme_centimes Prets;
    rt::Somme_centimes Remb;
    rt::Somme_centimes Coop;
    rt::Somme_centimes Remb_coop;

    // Loans less their repayments: the upper bound of a repayment.
    rt::Somme_centimes Reste_prets() const { return Prets - Remb; }
    // Cooperative purchases less their repayments.
    rt::Somme_centimes Reste_coop() const { return Coop - Remb_coop; }
    rt::Somme_centimes Reste_total() const { return Reste_prets() + Reste_coop(); }
};

Totaux_agent Totaux_de(int64_t num);

// The five blocks of a beneficiary's history, numbered as the follow-up sheet
// numbers them (Tampon.nature): the rows each total above sums.
enum class Bloc : int { Aides = 1, Prets = 2, Remboursements = 3, Achats_coop = 4, Remb_coop = 5 };
inline constexpr Bloc Blocs[] = {Bloc::Aides, Bloc::Prets, Bloc::Remboursements, Bloc::Achats_coop, Bloc::Remb_coop};

// The rows of one block of a beneficiary, in the card's order (date, then key):
// what the tab's grid lists and what the follow-up sheet prints.
dao::Recordset Ouvrir_bloc(Bloc b, int64_t num);
// The same rows read once forward with only the columns `colonnes` (a select
// list): what the card's grids show of them. An expense's columns read must not
// all be in the index of the kind by date (Depenses__ix_type_date), or the engine
// walks every row of the kind there rather than the beneficiary's own rows.
dao::Lecture Lire_bloc(Bloc b, int64_t num, const char* colonnes);
// The field that names a row of the block: "objet" for the expenses,
// "Num_cheque" (mode or reference) for the repayments.
const char* Champ_objet(Bloc b);
// Every beneficiary's totals at once (the summary statement), from the book's
// running balances. A beneficiary without any row is missing from the map.
std::unordered_map<int64_t, Totaux_agent> Totaux_de_tous();

// ---- Amounts shown ---------------------------------------------------------------

// Centimes as the masks lay them out.
double En_dinars(int64_t centimes);
// The amount with the mask, "" when it is 0 (an empty label means nothing to show),
// rt::Hors_limites when it is out of reach.
std::string Texte_montant(const rt::Somme_centimes& s, const std::string& masque, const std::string& suite = "");

}  // namespace fiche
