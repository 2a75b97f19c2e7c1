// The fault switch of the database layer, for tests: the Nth step from now fails as a
// lock held by another session, a disk error, a full disk, a damaged page or a file
// made read-only would make it fail.
//
// A step is one run of a statement (a row read or written, an action statement, a
// BEGIN, COMMIT or savepoint). The failure is reported exactly as the real one would be
// (dao::Erreur with errLocked, errDiskIO, errDiskFull, errCannotOpen or 3051), and the
// statement did nothing.
//
//     dao::Panne_injectee panne(1, dao::Panne::Disque_plein);  // the next step fails
//     EXPECT_THROW(ws.CommitTrans(), dao::Erreur);
//
// A fault happens once, or lasts (Duree::Durable): from its step on, every step fails
// until the fault is withdrawn, as on a damaged page, a vanished disk, or a file made
// read-only (where only the steps that write fail), and so do the rollbacks. A rollback
// can also be made to fail alone (Injecter_panne_annulation). A rollback that fails
// ends the transaction all the same, as the engine ends it when its rollback meets an
// error (what it could not undo in the file is undone from the journal at the next
// read); a rollback to a savepoint that fails takes back the whole transaction. Steps
// of rollbacks are not counted.
//
// Tests of a service count the steps of a good run (Compter_etapes, Etapes_comptees),
// then make each of them fail in turn and check that the book is as it was.
#pragma once

namespace dao {

class Database;

enum class Panne {
    Verrou,         // the file is locked by another session (busy)
    Entree_sortie,  // disk or I/O error (a vanished disk, when it lasts)
    Disque_plein,   // no space left on the disk
    Page_abimee,    // a damaged page
    Lecture_seule,  // the file can no longer be written
};

enum class Duree {
    Une_fois,  // the step fails, the steps after it run normally
    Durable,   // the step and every one after it fail, until the fault is withdrawn
};

// The `etape`-th step from now (1 = the next one) fails with `panne`, once or from then
// on. Replaces a fault not yet reached, or a lasting one.
void Injecter_panne(int etape, Panne panne, Duree duree = Duree::Une_fois);
// The `annulation`-th rollback from now (1 = the next one) fails with `panne`.
void Injecter_panne_annulation(int annulation, Panne panne);
// Withdraws every fault: those not yet reached, and a lasting one.
void Retirer_panne();
// True while an injected fault of a step has not been reached (a lasting one: while no
// step has failed of it).
bool Panne_en_attente();
// True while an injected fault of a rollback has not been reached.
bool Panne_d_annulation_en_attente();

// Steps run since the last call of Compter_etapes (or of Injecter_panne).
long Etapes_comptees();
void Compter_etapes();

// True when the engine holds a transaction open on the connection of `base` (what the
// layer believes aside): after any failure, none may be.
bool Transaction_ouverte_dans_le_moteur(const Database& base);
// True when a database open in this process is inside a transaction, for the layer (its
// workspace's) or for the engine.
bool Transaction_ouverte();

// The query results open on a database, and its forward reads (dao::Lecture) still holding
// their statement: a window closes those it no longer needs.
int Resultats_ouverts(const Database& base);

// Injects on construction, withdraws every fault on destruction.
class Panne_injectee {
public:
    Panne_injectee(int etape, Panne panne, Duree duree = Duree::Une_fois) { Injecter_panne(etape, panne, duree); }
    ~Panne_injectee() { Retirer_panne(); }
    Panne_injectee(const Panne_injectee&) = delete;
    Panne_injectee& operator=(const Panne_injectee&) = delete;
};

}  // namespace dao
