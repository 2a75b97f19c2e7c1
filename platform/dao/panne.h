// The fault switch of the database layer, for tests: the Nth step from now fails as a
// lock held by another session, a disk error or a full disk would make it fail.
//
// A step is one run of a statement (a row read or written, an action statement, a
// BEGIN, COMMIT or savepoint); steps of a rollback never fail. The failure is reported
// exactly as the real one would be (dao::Erreur with errLocked, errDiskIO or
// errDiskFull), and the statement did nothing.
//
//     dao::Panne_injectee panne(1, dao::Panne::Disque_plein);  // the next step fails
//     EXPECT_THROW(ws.CommitTrans(), dao::Erreur);
//
// Tests of a service count the steps of a good run (Compter_etapes, Etapes_comptees),
// then make each of them fail in turn and check that the book is as it was.
#pragma once

namespace dao {

enum class Panne {
    Verrou,         // the file is locked by another session (busy)
    Entree_sortie,  // disk or I/O error
    Disque_plein,   // no space left on the disk
};

// The `etape`-th step from now (1 = the next one) fails with `panne`; the steps after it
// run normally. Replaces a fault not yet reached.
void Injecter_panne(int etape, Panne panne);
// Withdraws a fault not yet reached.
void Retirer_panne();
// True while an injected fault has not been reached.
bool Panne_en_attente();

// Steps run since the last call of Compter_etapes (or of Injecter_panne).
long Etapes_comptees();
void Compter_etapes();

// Injects on construction, withdraws what was not reached on destruction.
class Panne_injectee {
public:
    Panne_injectee(int etape, Panne panne) { Injecter_panne(etape, panne); }
    ~Panne_injectee() { Retirer_panne(); }
    Panne_injectee(const Panne_injectee&) = delete;
    Panne_injectee& operator=(const Panne_injectee&) = delete;
};

}  // namespace dao
