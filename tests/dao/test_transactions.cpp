// Transactions, the guard that holds them, and what a failure leaves: a lock held by
// another session, a disk error, a full disk or a database closed in the middle raises
// its error and leaves the book as it was before the transaction.
#include <optional>

#include "platform/dao/panne.h"
#include "tests/dao/dao_fixture.h"

using namespace dao_test;
using dao::Recordset;

namespace {

struct Livre {
    int64_t lignes;
    double total;
    friend bool operator==(const Livre&, const Livre&) = default;
};

Livre livre(dao::Database& db) {
    Recordset rs = db.OpenRecordset("select count(*) as N, sum(montant) as S from Depenses");
    return {rs("N").Long(), rs("S").Double()};
}

// Each fault at the step of each operation: an error, and nothing of the transaction.
TEST_F(DaoTest, AFailureInsideATransactionRaisesAndLeavesTheBookAsItWas) {
    enum class Operation { Update, Execute, CommitTrans };
    struct Faute {
        const char* nom;
        std::optional<dao::Panne> panne;  // none: the database is closed at that point
        long erreur;
    };
    const Faute fautes[] = {
        {"verrou", dao::Panne::Verrou, dao::errLocked},
        {"entree-sortie", dao::Panne::Entree_sortie, dao::errDiskIO},
        {"disque plein", dao::Panne::Disque_plein, dao::errDiskFull},
        {"fermeture", std::nullopt, dao::errInTransaction},
    };
    add_depense("05/01/2024", 7, 100);
    const Livre avant = livre(db);

    for (const Faute& f : fautes) {
        for (Operation op : {Operation::Update, Operation::Execute, Operation::CommitTrans}) {
            SCOPED_TRACE(std::string(f.nom) + " / " + std::to_string(static_cast<int>(op)));
            std::optional<dao::Panne_injectee> panne;
            auto au_point_de_panne = [&] {
                if (f.panne) panne.emplace(1, *f.panne);  // the very next step
                else db.Close();
            };
            auto enregistrer = [&] {
                dao::Transaction t(ws);
                db.Execute("insert into Depenses (montant, objet) values (10, 'avant la panne')", dao::dbFailOnError);
                Recordset rs = db.OpenRecordset("Depenses");
                switch (op) {
                case Operation::Update:
                    rs.AddNew();
                    rs("montant") = 20;
                    au_point_de_panne();
                    rs.Update();
                    break;
                case Operation::Execute:
                    au_point_de_panne();
                    // Without dbFailOnError: only rows a constraint refuses may pass silently.
                    db.Execute("update Depenses set montant = montant + 1");
                    break;
                case Operation::CommitTrans:
                    au_point_de_panne();
                    break;
                }
                t.Valider();
            };
            EXPECT_EQ(error_of(enregistrer), f.erreur);
            EXPECT_FALSE(dao::Panne_en_attente());  // the fault hit the operation itself
            panne.reset();

            EXPECT_FALSE(ws.InTransaction());
            ASSERT_TRUE(db.IsOpen());
            EXPECT_EQ(livre(db), avant);
        }
    }
    // The database works on afterwards.
    {
        dao::Transaction t(ws);
        db.Execute("insert into Depenses (montant) values (1)", dao::dbFailOnError);
        t.Valider();
    }
    EXPECT_EQ(livre(db).lignes, avant.lignes + 1);
}

// The fault waits for its step, then the layer runs on as usual.
TEST_F(DaoTest, TheFaultHitsTheNthStepOnly) {
    dao::Compter_etapes();
    for (int i = 0; i < 3; ++i) db.Execute("insert into Depenses (montant) values (1)", dao::dbFailOnError);
    EXPECT_EQ(dao::Etapes_comptees(), 3);

    dao::Panne_injectee panne(3, dao::Panne::Disque_plein);
    long erreurs[4];
    for (long& e : erreurs) e = error_of([&] { db.Execute("insert into Depenses (montant) values (1)"); });
    EXPECT_EQ(erreurs[0], 0);
    EXPECT_EQ(erreurs[1], 0);
    EXPECT_EQ(erreurs[2], dao::errDiskFull);
    EXPECT_EQ(erreurs[3], 0);
    EXPECT_EQ(livre(db).lignes, 6);
}

// Closing inside a transaction used to roll back in silence, and the commit then
// reported as saved a transaction whose first part was gone.
TEST_F(DaoTest, ADatabaseIsNotClosedInsideATransaction) {
    ws.BeginTrans();
    db.Execute("insert into Depenses (montant) values (1)", dao::dbFailOnError);
    EXPECT_EQ(error_of([&] { db.Close(); }), dao::errInTransaction);
    EXPECT_TRUE(db.IsOpen());
    db.Execute("insert into Depenses (montant) values (2)", dao::dbFailOnError);
    ws.CommitTrans();
    EXPECT_EQ(livre(db), (Livre{2, 3}));

    // A handle dropped inside the transaction takes its part with it: the commit then
    // fails, and keeps nothing of the rest either.
    ws.BeginTrans();
    db.Execute("insert into Depenses (montant) values (10)", dao::dbFailOnError);
    db = dao::Database();
    db = ws.OpenDatabase(path);
    db.Execute("insert into Depenses (montant) values (20)", dao::dbFailOnError);
    EXPECT_EQ(error_of([&] { ws.CommitTrans(); }), dao::errInTransaction);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_EQ(livre(db), (Livre{2, 3}));
}

TEST_F(DaoTest, TheGuardCommitsOnlyWhenTold) {
    auto ecrire = [&](double montant, bool valider) {
        dao::Transaction t(ws);
        db.Execute("insert into Depenses (montant) values (?)", dao::dbFailOnError, {montant});
        if (!valider) return;  // an early return
        t.Valider();
        EXPECT_TRUE(t.Terminee());
    };
    ecrire(1, true);
    ecrire(2, false);
    EXPECT_THROW(
        {
            dao::Transaction t(ws);
            db.Execute("insert into Depenses (montant) values (4)", dao::dbFailOnError);
            db.Execute("insert into Inconnue (x) values (1)", dao::dbFailOnError);
            t.Valider();
        },
        dao::Erreur);
    EXPECT_EQ(livre(db), (Livre{1, 1}));

    // Nested guards: the inner one undone, the outer one kept.
    {
        dao::Transaction dehors(ws);
        db.Execute("insert into Depenses (montant) values (8)", dao::dbFailOnError);
        {
            dao::Transaction dedans(ws);
            db.Execute("insert into Depenses (montant) values (16)", dao::dbFailOnError);
        }
        // A transaction begun inside and left open: the outer one refuses to commit it.
        ws.BeginTrans();
        EXPECT_EQ(error_of([&] { dehors.Valider(); }), dao::errInTransaction);
        ws.Rollback();
        dehors.Valider();
    }
    EXPECT_EQ(livre(db), (Livre{2, 9}));
    EXPECT_FALSE(ws.InTransaction());
}

// A transaction always ends. Under a lasting fault (a damaged page, a vanished disk, a
// file made read-only, a lock, a full disk) that makes the read of a result still being
// read fail before the commit or the rollback, and the rollback itself: the commit fails
// and rolls back, the guard and the explicit rollback end the transaction; no transaction
// is left open, in the layer or in the engine, the book is as it was and closes.
TEST_F(DaoTest, ATransactionEndsWhateverFailsUnderALastingFault) {
    enum class Fin { Commit, Garde, Rollback };
    const std::pair<dao::Panne, const char*> pannes[] = {
        {dao::Panne::Page_abimee, "damaged page"}, {dao::Panne::Entree_sortie, "vanished disk"},
        {dao::Panne::Lecture_seule, "read-only"},  {dao::Panne::Verrou, "busy"},
        {dao::Panne::Disque_plein, "full disk"}};
    for (int k = 1; k <= 300; ++k) add_depense("05/01/2024", 7, k);
    const Livre avant = livre(db);
    for (const auto& [panne, nom] : pannes)
        for (const Fin fin : {Fin::Commit, Fin::Garde, Fin::Rollback}) {
            SCOPED_TRACE(std::string(nom) + " / " + std::to_string(static_cast<int>(fin)));
            dao::Database autre = ws.OpenDatabase(path);
            {
                std::optional<dao::Transaction> t;
                t.emplace(ws);
                db.Execute("insert into Depenses (montant) values (1000)", dao::dbFailOnError);
                db.Execute("update Depenses set montant = 0 where num = 1", dao::dbFailOnError);
                // Results still being read, on both handles: their rows ahead are read before the end.
                Recordset ici = db.OpenRecordset("select num from Depenses order by num");
                Recordset la = autre.OpenRecordset("select num from Depenses order by montant");
                ici.MoveNext();
                la.MoveNext();
                dao::Panne_injectee p(1, panne, dao::Duree::Durable);
                switch (fin) {
                case Fin::Commit: EXPECT_NE(error_of([&] { t->Valider(); }), 0); break;
                case Fin::Garde: t.reset(); break;
                case Fin::Rollback: EXPECT_EQ(error_of([&] { t->Annuler(); }), 0); break;
                }
                EXPECT_FALSE(ws.InTransaction());
                EXPECT_FALSE(dao::Transaction_ouverte_dans_le_moteur(db));
                EXPECT_FALSE(dao::Transaction_ouverte_dans_le_moteur(autre));
            }
            EXPECT_EQ(livre(db), avant);
            EXPECT_EQ(error_of([&] { autre.Close(); }), 0);
            EXPECT_EQ(error_of([&] { db.Close(); }), 0);
            db = ws.OpenDatabase(path);
        }
}

// A rollback that fails: the engine ends the transaction all the same. At the top, the
// transaction is gone and nothing of it kept; inside, a savepoint's rollback that takes
// back the whole transaction leaves the outer one able only to roll back: its commit is
// refused, and nothing written after the failure is kept either.
TEST_F(DaoTest, ARollbackThatFailsStillEndsTheTransaction) {
    add_depense("05/01/2024", 7, 100);
    const Livre avant = livre(db);
    for (const dao::Panne panne : {dao::Panne::Entree_sortie, dao::Panne::Page_abimee, dao::Panne::Lecture_seule}) {
        {
            dao::Transaction t(ws);
            db.Execute("insert into Depenses (montant) values (1)", dao::dbFailOnError);
            dao::Injecter_panne_annulation(1, panne);
        }
        EXPECT_FALSE(dao::Panne_d_annulation_en_attente());
        EXPECT_FALSE(ws.InTransaction());
        EXPECT_FALSE(dao::Transaction_ouverte_dans_le_moteur(db));
        EXPECT_EQ(livre(db), avant);

        {
            dao::Transaction dehors(ws);
            db.Execute("insert into Depenses (montant) values (2)", dao::dbFailOnError);
            {
                dao::Transaction dedans(ws);
                db.Execute("insert into Depenses (montant) values (4)", dao::dbFailOnError);
                dao::Injecter_panne_annulation(1, panne);
            }
            EXPECT_FALSE(dao::Panne_d_annulation_en_attente());
            db.Execute("insert into Depenses (montant) values (8)", dao::dbFailOnError);
            EXPECT_EQ(error_of([&] { dehors.Valider(); }), dao::errInTransaction);
        }
        EXPECT_FALSE(ws.InTransaction());
        EXPECT_FALSE(dao::Transaction_ouverte_dans_le_moteur(db));
        EXPECT_EQ(livre(db), avant);
    }
    dao::Retirer_panne();
    // The layer works on.
    dao::Transaction t(ws);
    db.Execute("insert into Depenses (montant) values (1)", dao::dbFailOnError);
    t.Valider();
    EXPECT_EQ(livre(db).lignes, avant.lignes + 1);
}

// A level of a transaction is begun on every database of the workspace or on none.
TEST_F(DaoTest, ABeginThatFailsOnOneDatabaseBeginsNothing) {
    dao::Database autre = ws.OpenDatabase(path);
    for (int etape = 1; etape <= 2; ++etape) {
        {
            dao::Panne_injectee p(etape, dao::Panne::Entree_sortie);
            EXPECT_EQ(error_of([&] { ws.BeginTrans(); }), dao::errDiskIO);
        }
        EXPECT_FALSE(ws.InTransaction());
        EXPECT_FALSE(dao::Transaction_ouverte_dans_le_moteur(db));
        EXPECT_FALSE(dao::Transaction_ouverte_dans_le_moteur(autre));
    }
    autre.Close();
}

// A lock held by another session: the statement waits, then raises, whatever the options.
TEST_F(DaoTest, WritingToALockedDatabaseRaises) {
    struct Delai {
        int avant = dao::DBEngine::LockTimeout;
        ~Delai() { dao::DBEngine::LockTimeout = avant; }
    } delai;
    dao::DBEngine::LockTimeout = 50;
    dao::Database moi = ws.OpenDatabase(path);

    dao::Workspace autre = dao::DBEngine::CreateWorkspace("Autre", "ADMIN", "");
    dao::Database lui = autre.OpenDatabase(path);
    autre.BeginTrans();
    lui.Execute("insert into Depenses (montant) values (5)", dao::dbFailOnError);  // holds the write lock

    EXPECT_EQ(error_of([&] { moi.Execute("insert into Depenses (montant) values (1)"); }), dao::errLocked);
    EXPECT_EQ(error_of([&] { moi.Execute("delete * from Depenses"); }), dao::errLocked);
    Recordset rs = moi.OpenRecordset("Remb");
    rs.AddNew();
    rs("montant") = 1;
    EXPECT_EQ(error_of([&] { rs.Update(); }), dao::errLocked);

    autre.Rollback();
    autre.Close();
    EXPECT_EQ(livre(moi).lignes, 0);
    moi.Execute("insert into Depenses (montant) values (1)");
    EXPECT_EQ(livre(moi).lignes, 1);
}

// The parameters a query takes are those SQLite finds in it: a "?" inside a literal or
// a comment is none.
TEST_F(DaoTest, ParametersAreCountedBySQLite) {
    struct Cas {
        const char* requete;
        int parametres;
    };
    const Cas cas[] = {
        {"select * from Depenses where objet = '?' and montant > ?", 1},
        {"select * from Depenses where objet = \"quoi ?\" and montant > ?", 1},
        {"select * from Depenses where montant > ? -- ou ?\n and objet <> 'x'", 1},
        {"select * from Depenses /* ? */ where montant > ?", 1},
        {"select * from Depenses where objet like '*?*'", 0},
        {"select * from Depenses where montant between ? and ?", 2},
    };
    add_depense("05/01/2024", 7, 100);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.requete);
        std::vector<rt::Variant> justes(c.parametres, rt::Variant(0));
        EXPECT_EQ(error_of([&] { db.OpenRecordset(c.requete, justes).RecordCount(); }), 0);
        std::vector<rt::Variant> un_de_plus(c.parametres + 1, rt::Variant(0));
        EXPECT_EQ(error_of([&] { db.OpenRecordset(c.requete, un_de_plus); }), dao::errTooFewParameters);
    }

    db.Execute("update Depenses set objet = 'quoi ?' /* ? */ where montant = ?", dao::dbFailOnError, {100});
    EXPECT_EQ(db.RecordsAffected(), 1);
    EXPECT_EQ(error_of([&] { db.Execute("update Depenses set objet = 'quoi ?'", 0, {1}); }),
              dao::errTooFewParameters);

    // The criteria of a search, on a table and on a query result.
    Recordset table = db.OpenRecordset("Depenses");
    table.FindFirst("objet = 'quoi ?' and montant > ?", {50});
    EXPECT_FALSE(table.NoMatch());
    EXPECT_EQ(error_of([&] { table.FindNext("objet = 'quoi ?'", {1}); }), dao::errTooFewParameters);
    Recordset requete = db.OpenRecordset("select * from Depenses where montant > ?", {0});
    requete.FindFirst("objet = 'quoi ?' and montant > ?", {50});
    EXPECT_FALSE(requete.NoMatch());
    EXPECT_EQ(error_of([&] { requete.FindFirst("objet = '?'", {1}); }), dao::errTooFewParameters);
}

}  // namespace
