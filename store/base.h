// Opening and closing the database ZEM_BASE.MDB with the fifteen table
// recordsets shared by every window.
//
// The database, its workspace and the recordsets are members of the program
// state (store/etat.h): Base_donnees, Espace_travail, Table_fournisseurs ...
// Table_permn. Start-up sets Dossier_programme, Chemin_base and Espace_travail
// before the first Ouvrir_base.
#pragma once

#include <functional>
#include <source_location>
#include <string>

#include "platform/dao/dao.h"
#include "platform/runtime/erreurs.h"

namespace store {

// The exit status of a program that ends on an error (a required file missing or
// damaged, a database that cannot be opened, a failed repair, a failed quit step);
// 0 is the status of a normal end.
inline constexpr int Code_fin_erreur = 1;

// Opens the database and the shared recordsets, in this order: makes the
// ARCHIVES folder of the program folder when it is missing (an existing one is
// found without regard to case; a new one is its owner's only); opens Chemin_base
// in Espace_travail into Base_donnees (the file is opened once); proves it a book of
// the program before anything is written to it (store::Prouver_livre); adds the tables
// Benefs, Passif and Prelevmt when the file lacks them, and the fields of a book
// made by an earlier release (store::Completer_champs); opens the fifteen table
// recordsets (Fournisseurs, Produits, AGENTS, Chapitres, BANQUES, Recettes,
// Depenses, Remb, Articles, Tampon, textes, Transf, FONCTIONS, MDPS, Permn).
//
// A database already open is not closed first: callers close it with
// Fermer_base before. Inside a transaction of Espace_travail it throws
// dao::Erreur(errInTransaction) and does nothing: a save closes and reopens the
// database before its transaction begins, never inside it.
//
// The first open (the start-up's): on failure it closes what it opened, leaves the
// file as it found it and throws Echec_ouverture (below), for the shell to tell the
// clerk, offer the repair and end the program.
//
// Any later open (a window's reopen before a save, the reopen after an archive
// or a repair) never ends the program: on failure it closes what it opened,
// leaves the database closed and throws the error on (dao::Erreur for the
// engine's: errLocked for a busy file), for the window's handler to tell while
// the window keeps what the clerk typed. The clerk's next event of any window
// then opens the database again before its handler runs, without waiting for
// a lock and without a word when it fails, and the own recordsets of the window
// whose reopen failed (Recordsets_propres, below).
void Ouvrir_base();

// A first open that failed: the error met (its number and description: the engine's,
// dao::errLocked or errInUse for a file another program holds, errFormat for a file
// that is not a book of the program or a newer release's book), where it was met, and
// where it was thrown. Told with the error's number if it reaches a handler.
struct Echec_ouverture : rt::Erreur_numerotee, rt::Origine {
    enum class Ou {
        Fichier,  // the file itself could not be opened
        Livre,    // the file was open: proving, completing the book, or the shared recordsets
    };
    Echec_ouverture(const rt::Erreur_decrite& erreur, Ou endroit,
                    const std::source_location& lieu = std::source_location::current());
    Ou Endroit;
};

// The recordsets a window opens on the database besides the shared ones: a
// member of the window, made with the procedure that opens them. Closing the
// database closes them; Rouvrir is the window's close-and-reopen before a save:
// Fermer_base, Ouvrir_base, then this procedure. When any of it fails, the
// error goes on to the window's handler and the clerk's next event does again
// what was left undone (the database, then these recordsets), so the window's
// other actions find them open.
//
//     dao::Recordset chapitres_;
//     store::Recordsets_propres propres_{[this] { chapitres_ = store::etat().Base_donnees.OpenRecordset(Requete); }};
//     void Enregistrer() { propres_.Rouvrir(); ...write... }
class Recordsets_propres {
public:
    explicit Recordsets_propres(std::function<void()> ouvrir);
    ~Recordsets_propres();
    Recordsets_propres(const Recordsets_propres&) = delete;
    Recordsets_propres& operator=(const Recordsets_propres&) = delete;

    void Rouvrir();
    // Used by the next event after a failure.
    void Ouvrir_si_en_attente();

private:
    std::function<void()> ouvrir_;
    bool en_attente_ = false;
};

// What the first open of a book in a process adds to it, as Ouvrir_base adds it:
// the tables Benefs, Passif and Prelevmt when it lacks them, the fields of an
// earlier release's tables (Completer_champs, in a transaction of `espace`), its
// look-up indexes brought to the schema's (Completer_index), and its running
// balances (store/cumuls.h, made from its rows when it lacks them). Throws dao::Erreur
// when a table or a field cannot be added. Whatever Ouvrir_base comes to add to a
// book is added here too: the import's check (Verifier_schema) and the schema a
// book holds once opened (Schema_attendu) are made with it.
//
// A book of an older format (store/format.h) is brought up to date in one transaction,
// which ends by writing this release's format into it; `avancement` hears of each step
// (the fields, each index made, the rows read for the running balances). Throws
// dao::Erreur(errFormat) for a newer release's book, before anything is written.
void Completer_base(dao::Workspace& espace, dao::Database& base, const dao::Avancement& avancement = {});

// Opens the database file `chemin` as Ouvrir_base opens the program's database
// (Completer_base, the fifteen table recordsets), in a workspace of its own, and
// closes it again. Throws dao::Erreur when Ouvrir_base would fail on that file.
// Used to check a file before it takes the place of the database.
// Its running balances are made again unless they are what its rows add up to.
// `avancement` hears of each step.
void Essayer_ouverture(const std::string& chemin, const dao::Avancement& avancement = {});

// Closes Base_donnees and with it every recordset opened on it (the shared ones
// included). Never reports anything: closing a database that is closed or was
// never opened does nothing. Inside a transaction it throws
// dao::Erreur(errInTransaction) and closes nothing.
void Fermer_base();

// A write that failed and left the book as it was: "Erreur N° <n>", a line
// feed, the engine's description, a line feed and `suite` ("Sauvegarde
// avortée"), critical icon, title "Tamervila".
void Signaler_echec(const dao::Erreur& e, const std::string& suite);

// Called by Ouvrir_base once Base_donnees is open: each adds its table when the
// file lacks it. A failure to look the table up shows "Erreur N° <n>" and its
// description and returns; a failure while creating the table goes up to
// Ouvrir_base. The check reads the schema the open already read: it costs no
// access to the file.
void Creer_table_Benefs();
void Creer_table_Passif();
void Creer_table_Prelevmt();

}  // namespace store
