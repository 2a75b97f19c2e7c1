// The monthly debit imports (the Alger CCP file and the D.E. file) on one core:
// the load of a file through its reader, the beneficiary check through one map
// of the accounts, the counters, the duplicate test against the import history,
// the save of the clean lines as repayments with the history row in one
// transaction, and the rows of the two prints. The windows Prelevmt and
// Prelv_DE are two faces of it; they differ only by the reader and the titles.
//
//     ccp::Import_prelevements imp = ccp::Charger_prelevements(ccp::Origine::Alger_CCP, chemin);
//     if (!imp.lecture.ok()) { MsgBox(imp.lecture.message); keep what was shown; }
//     ... show imp.lecture.lignes (Cellules()), imp.lecture.Compter(), Texte_total() ...
//     ccp::Import_enregistre r = ccp::Enregistrer_prelevements(imp);  // marks the saved lines "OUI"
//     MsgBox(r.Message(), ...);
//
// Only clean lines are saved: a line flagged "Inc", "Mont" or "Intr" keeps its
// flag and is left aside. The file saved is the file loaded: the name and the
// path are those captured by the load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ccp/prelevements.h"
#include "platform/dao/dao.h"
#include "platform/runtime/variant.h"

namespace ccp {

enum class Origine {
    Alger_CCP,  // the file of the postal cheque centre of Algiers
    DE,         // the file of the D.E.
};

// Every beneficiary's account, read in one query: the account's value gives the
// beneficiary that holds it (the lowest num when several do; struck off or not).
class Comptes_agents {
public:
    static Comptes_agents Lire();
    // 0 when no beneficiary holds the account.
    int64_t Agent(int64_t compte) const;

private:
    std::unordered_map<int64_t, int64_t> agents_;
};

// One file loaded and checked.
struct Import_prelevements {
    Origine origine = Origine::Alger_CCP;
    std::filesystem::path chemin;  // the full path captured at load
    std::string fichier;           // its name without folder, as the history keeps it
    Lecture_prelevements lecture;  // the lines with their flags ("Intr" set by the check)
    std::vector<int64_t> agents;   // the beneficiary of each line, 0 when none was looked up or found
    bool enregistre = false;       // saved once: a second save is not offered

    bool Charge() const { return lecture.ok() && !lecture.lignes.empty(); }
    // The lines the save would record: clean and held by a beneficiary.
    long A_enregistrer() const;
    // Lines flagged "Inc", "Mont" or "Intr": what the flagged-lines print lists.
    long Signalees() const;
};

// Reads the file with the reader of its origin and checks every clean line's
// account against the beneficiaries ("Intr" when none holds it). On a failed
// read `lecture` holds the failure and nothing else. Its steps ("Lecture du fichier",
// "Contrôle des bénéficiaires", the lines checked) are told to `avancement`; what it
// throws (the clerk's Cancel) stops the load and goes through: nothing was written,
// nothing is kept.
Import_prelevements Charger_prelevements(Origine origine, const std::filesystem::path& chemin,
                                         const dao::Avancement& avancement = {});
// The same on bytes already read (the path only names the file).
Import_prelevements Charger_prelevements(Origine origine, const std::filesystem::path& chemin,
                                         Lecture_prelevements lecture, const Comptes_agents& comptes,
                                         const dao::Avancement& avancement = {});

// The name the history keeps: the file name without folder, trimmed, at most 80
// characters.
std::string Nom_archive(const std::filesystem::path& chemin);

// One row of the import history (table Prelevmt), in the order of Num.
struct Fichier_archive {
    int64_t num = 0;
    std::string fichier;
    int64_t nombre = 0;
    double total = 0;
    int64_t n_ccp = 0;
    std::optional<rt::Date> date;
};
std::vector<Fichier_archive> Fichiers_archives();

// True when the history already holds the file: a row with its name, its count
// and its total, or a row with its count, its total and its first line's
// account and date, whatever its name (a renamed copy).
bool Deja_sauvegarde(const Import_prelevements& imp);

struct Import_enregistre {
    enum class Etat {
        Enregistre,      // the repayments and the history row are in the book
        Deja_sauvegarde, // "Fichier déjà sauvegardé": nothing written
        Ecart_entete,    // D.E.: the lines disagree with the header: nothing written
        Echec,           // a write failed: everything rolled back
    };
    Etat etat = Etat::Echec;
    long enregistrees = 0;  // lines saved as repayments
    long ecartees = 0;      // lines left aside (flagged, or whose account is no longer held)
    long erreur = 0;
    std::string description;

    bool ok() const { return etat == Etat::Enregistre; }
    // What the clerk is told (title and icon are the window's).
    std::string Message() const;
};

// Saves the loaded file in one transaction: for every clean line whose account
// a beneficiary holds (read again inside the transaction), one repayment (a
// Remb row of origin -1 and no article, the beneficiary's Credit raised and
// Date_der set to the line's date), then the history row. Any failure rolls all
// of it back and no line is marked. On success the saved lines are marked
// "OUI", lines whose account is no longer held "Intr", and `imp.enregistre` set.
// A file already saved, a D.E. file unlike its header, or a file already saved
// by this load, is refused before anything is written. The lines recorded are told to
// `avancement` (step "Enregistrement des remboursements"); the window offers no Cancel
// there, and should what it is told throw all the same, the transaction takes back every
// write before the exception goes through.
Import_enregistre Enregistrer_prelevements(Import_prelevements& imp, const dao::Avancement& avancement = {});

// The rows of a print of F_CCP.RPT: Tampon emptied and one row per line (every
// line, or only the flagged ones), textes.ch1 the path of the file loaded and
// ch2 the title. One transaction; throws the database error.
void Preparer_impression_prelevements(const Import_prelevements& imp, bool signalees_seules);
// "(Alger CCP)" / "(DE)", and the flagged-lines title.
std::string Titre_impression(Origine origine, bool signalees_seules);

}  // namespace ccp
