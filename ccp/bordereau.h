// The payment slips of the fund, apart from their windows: the queue of the
// expenses still to pay, the yearly numbering shared by both kinds of slip, and
// the save of a new slip, whole or not at all.
//
// A slip is a Bordereaux row (num its key, ordre its number within the year of
// its date, num_txt "1" for aids and loans or "2" for operating expenses, Nbre
// and montant its lines' count and total). Each of its expenses carries the
// slip's key in num_bord and its number in Page; an expense with num_bord below
// 0 is on no slip. The payees of an operating slip are its Benefs rows.
//
//     ccp::Nouveau_bordereau b{ccp::Genre_bordereau::Ordinaire, date, {{depense, 1}, {autre, 3}}};
//     ccp::Bordereau_enregistre r = ccp::Enregistrer_bordereau(b);
//     if (!r.ok) MsgBox(r.Message_echec(), vbCritical, "Tamervila");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/variant.h"

namespace ccp {

enum class Genre_bordereau {
    Ordinaire = 1,       // aids and loans (Type_Dep 1 and 2), paid to beneficiaries
    Fonctionnement = 2,  // operating expenses (Type_Dep 3), paid to payees typed on the slip
};

// num_txt of the slip: "1" or "2".
std::string Code_genre(Genre_bordereau genre);

// The largest CCP account number the transfer file holds (10 digits).
inline constexpr int64_t Compte_CCP_max = 9'999'999'999;

// One expense of the queue, with what the composition shows of it.
struct Depense_a_mandater {
    int64_t num = 0;
    std::string date;      // the expense's date, "dd/mm/yyyy" ("" when it has none)
    double montant = 0;    // as stored
    std::string objet;     // trimmed
    // Aids and loans only: the article's code and the beneficiary's names
    // (empty when the row is missing) and account.
    std::string article;
    std::string nom;
    std::string prenom;
    int64_t compte = 0;
    // Why the expense cannot go on a slip, "" when it can: its beneficiary or
    // its article is missing, the beneficiary's CCP account does not fit the
    // transfer file, or its amount is beyond what a slip can carry.
    std::string refus;
};

// The expenses of a kind that are on no slip, by date then key. One query: the
// beneficiaries and articles of the aids and loans come with it.
std::vector<Depense_a_mandater> Depenses_a_mandater(Genre_bordereau genre);
// True when at least one expense of the kind waits for a slip (the queue that
// Depenses_a_mandater lists is not empty).
bool Depenses_a_mandater_existent(Genre_bordereau genre);

// The next slip number of the year: the highest number of that year's slips of
// either kind, plus 1; 1 for a year without slips.
int64_t Numero_bordereau_suivant(int annee);

// The payee typed for a line of an operating slip.
struct Beneficiaire_saisi {
    std::string nom;     // surname, at most 20 characters
    std::string prenom;  // first name, at most 20 characters
    int64_t compte = 0;  // CCP account number, 1 to Compte_CCP_max
};

struct Ligne_nouveau_bordereau {
    int64_t depense = 0;  // Depenses.num
    long ligne = 0;       // the line's number in the composition, for the messages
    Beneficiaire_saisi beneficiaire;  // operating slips only
};

struct Nouveau_bordereau {
    Genre_bordereau genre = Genre_bordereau::Ordinaire;
    rt::Date date;
    std::vector<Ligne_nouveau_bordereau> lignes;
};

// What a write of the slips that failed tells: the error number and its description.
struct Echec_ecriture {
    long erreur = 0;
    std::string description;

    // "Erreur N° <n>", a line feed, the description, a line feed, "Sauvegarde avortée".
    std::string Message_echec() const;
};

struct Bordereau_enregistre : Echec_ecriture {
    bool ok = false;
    int64_t cle = 0;       // Bordereaux.num
    int64_t numero = 0;    // Bordereaux.ordre
    int64_t nombre = 0;    // Nbre: the expenses linked
    int64_t centimes = 0;  // montant in centimes: the sum of their amounts, each rounded to the centime
};

// Saves a new slip in one transaction: its Bordereaux row (next key, next
// number of the date's year), on every expense the link (num_bord) and the page
// (Page), and for an operating slip one Benefs row per line with consecutive
// keys. Nbre and montant are those of the expenses linked, read from the book.
// An expense that is missing, already on a slip or of the other kind, a payee
// that is incomplete or whose account does not fit 10 digits, or any database
// failure rolls everything back: the book stays as it was and the result tells
// why. The database stays open throughout.
Bordereau_enregistre Enregistrer_bordereau(const Nouveau_bordereau& bordereau);

}  // namespace ccp
