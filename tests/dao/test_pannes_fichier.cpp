// Faults under the engine (panne_fichier.h): a read, a write, a sync or a truncation of
// the file that fails, so that the engine's own recovery runs. A save meets them as one
// whole: all of it in the file, or nothing; and the layer always knows whether the
// engine still holds its transaction. Also: the lock wait of a save that reads before it
// writes, and the errors the engine reports as they are.
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/dao/panne.h"
#include "platform/dao/panne_fichier.h"
#include "platform/runtime/dossiers.h"
#include "tests/dao/dao_fixture.h"

using namespace dao_test;
using dao::Duree;
using dao::Operation_fichier;
using dao::Panne;

namespace {

class PanneFichierTest : public DaoTest {
protected:
    int64_t a = 0, b = 0;

    void SetUp() override {
        DaoTest::SetUp();
        a = add_depense("05/01/2024", 7, 100);
        b = add_depense("06/01/2024", 7, 100);
    }
    void TearDown() override {
        dao::Retirer_panne_fichier();
        DaoTest::TearDown();
    }

    // The two rows' amounts and the number of rows, as the file holds them (read by a
    // connection of its own, once the faults are gone).
    std::string Livre() {
        dao::Workspace autre = dao::DBEngine::CreateWorkspace("Lecture", "ADMIN", "");
        dao::Database lu = autre.OpenDatabase(path);
        dao::Recordset rs = lu.OpenRecordset("select count(*) as N, sum(montant) as S from Depenses");
        const std::string r = std::to_string(rs("N").Long()) + " / " + std::to_string(rs("S").Double());
        rs.Close();
        autre.Close();
        return r;
    }

    void Remettre() {
        db.Execute("delete from Depenses where num <> ? and num <> ?", dao::dbFailOnError, {a, b});
        db.Execute("update Depenses set montant = 100", dao::dbFailOnError);
    }

    // A save of several rows: two amounts changed and a row added, all or nothing.
    void Enregistrer() {
        dao::Transaction t(ws);
        db.Execute("update Depenses set montant = 150 where num = ?", dao::dbFailOnError, {a});
        dao::Recordset rs = db.OpenRecordset("Depenses");
        rs.AddNew();
        rs("montant") = 25;
        rs("objet") = "ajoutée";
        rs.Update();
        db.Execute("update Depenses set montant = 50 where num = ?", dao::dbFailOnError, {b});
        t.Valider();
    }
};

// The engine takes back the whole transaction when a write under it fails: the layer
// sees it. The next statement of the save does not run (on its own it would be kept),
// the commit says that nothing was saved, the guard's rollback has nothing to do, and
// the file holds nothing of the save.
TEST_F(PanneFichierTest, AWriteThatFailsLosesTheWholeTransactionAndNothingOfItIsKept) {
    const std::string avant = Livre();
    {
        dao::Transaction t(ws);
        {
            dao::Panne_fichier_injectee p(1, Operation_fichier::Ecriture, Panne::Entree_sortie);
            EXPECT_EQ(error_of([&] { db.Execute("update Depenses set montant = 1 where num = ?", dao::dbFailOnError, {a}); }),
                      dao::errDiskIO);
            EXPECT_FALSE(dao::Panne_fichier_en_attente());
        }
        EXPECT_FALSE(dao::Transaction_ouverte_dans_le_moteur(db));
        EXPECT_TRUE(ws.InTransaction());
        // The next statement of the same save: refused, not run.
        EXPECT_EQ(error_of([&] { db.Execute("update Depenses set montant = 2 where num = ?", dao::dbFailOnError, {b}); }),
                  dao::errDiskIO);
        dao::Recordset rs = db.OpenRecordset("Depenses");
        rs.AddNew();
        rs("montant") = 3;
        EXPECT_EQ(error_of([&] { rs.Update(); }), dao::errDiskIO);
        EXPECT_EQ(error_of([&] { ws.BeginTrans(); }), dao::errDiskIO);  // a savepoint would begin anew
        EXPECT_EQ(Livre(), avant);
        try {
            t.Valider();
            ADD_FAILURE() << "a lost transaction was committed";
        } catch (const dao::Erreur& e) {
            EXPECT_EQ(e.Number, dao::errDiskIO);
            EXPECT_NE(e.Description.find("rien n'a été enregistré"), std::string::npos) << e.Description;
        }
    }
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_FALSE(dao::Transaction_ouverte());
    EXPECT_EQ(Livre(), avant);
    // The guard's own rollback, the transaction lost: nothing to do, nothing left open.
    {
        dao::Transaction t(ws);
        dao::Panne_fichier_injectee p(1, Operation_fichier::Ecriture, Panne::Disque_plein);
        EXPECT_EQ(error_of([&] { db.Execute("update Depenses set montant = 1 where num = ?", dao::dbFailOnError, {a}); }),
                  dao::errDiskFull);
    }
    EXPECT_FALSE(dao::Transaction_ouverte());
    EXPECT_EQ(Livre(), avant);
    // The layer works on.
    Enregistrer();
    EXPECT_NE(Livre(), avant);
    dao::DBEngine::CheckDatabase(path);
}

// An open that meets a disk error or a full disk says so: the file is not called foreign
// or damaged for it, and opens once the disk is back.
TEST_F(PanneFichierTest, AnOpenThatMeetsADiskErrorTellsTheDiskError) {
    db.Close();
    for (const Panne panne : {Panne::Entree_sortie, Panne::Disque_plein}) {
        {
            dao::Panne_fichier_injectee p(1, Operation_fichier::Lecture, panne);
            EXPECT_EQ(error_of([&] { ws.OpenDatabase(path); }),
                      panne == Panne::Disque_plein ? dao::errDiskFull : dao::errDiskIO);
            EXPECT_FALSE(dao::Panne_fichier_en_attente());
        }
        dao::Database d = ws.OpenDatabase(path);
        EXPECT_EQ(d.OpenRecordset("select count(*) from Depenses")(0).Long(), 2);
        d.Close();
    }
}

// Each read, write, sync and truncation of a save made to fail in turn, as a disk error
// and as a full disk, once and lasting: while the fault is reached the save fails, the
// file holds nothing of it and passes the engine's check, no transaction stays open; the
// first run that ends before its fault is saved whole.
TEST_F(PanneFichierTest, EachFileOperationOfASaveFailsInTurnAndTheFileHoldsAllOrNothing) {
    struct Cas {
        Operation_fichier sorte;
        const char* nom;
    };
    const Cas sortes[] = {{Operation_fichier::Lecture, "read"},
                          {Operation_fichier::Ecriture, "write"},
                          {Operation_fichier::Synchronisation, "sync"},
                          {Operation_fichier::Troncature, "truncate"}};
    for (const Cas& c : sortes)
        for (const Panne panne : {Panne::Entree_sortie, Panne::Disque_plein})
            for (const Duree duree : {Duree::Une_fois, Duree::Durable}) {
                bool fait = false;
                int n = 1;
                for (; n < 200 && !fait; ++n) {
                    SCOPED_TRACE(std::string(c.nom) + (panne == Panne::Disque_plein ? ", full disk" : ", I/O error") +
                                 (duree == Duree::Durable ? ", lasting" : "") + ", operation " + std::to_string(n));
                    Remettre();
                    const std::string avant = Livre();
                    long erreur = 0;
                    bool atteinte = false;
                    {
                        dao::Panne_fichier_injectee p(n, c.sorte, panne, duree);
                        erreur = error_of([&] { Enregistrer(); });
                        atteinte = !dao::Panne_fichier_en_attente();
                    }
                    EXPECT_FALSE(dao::Transaction_ouverte());
                    if (!atteinte) {
                        EXPECT_EQ(erreur, 0);
                        EXPECT_NE(Livre(), avant);
                        fait = true;
                        break;
                    }
                    EXPECT_NE(erreur, 0) << "a save that met its fault was reported saved";
                    EXPECT_EQ(Livre(), avant);
                    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
                }
                EXPECT_TRUE(fait) << c.nom;
            }
}

// Another program holds the write lock: a save that reads before it writes waits for it
// as long as any write waits (DBEngine::LockTimeout, 5 s), then saves; when the lock is
// held longer, it fails with errLocked once the wait is over.
TEST_F(PanneFichierTest, ASaveThatReadsThenWritesWaitsForALockHeldByAnotherProgram) {
    using namespace std::chrono;
    ASSERT_EQ(dao::DBEngine::LockTimeout, 5000);
    auto tenir = [&](milliseconds duree, std::promise<void>& pris) {
        sqlite3* autre = nullptr;
        sqlite3_open_v2(path.c_str(), &autre, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(autre, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        pris.set_value();
        std::this_thread::sleep_for(duree);
        sqlite3_exec(autre, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(autre);
    };
    auto sauver = [&] {
        dao::Transaction t(ws);
        dao::Recordset rs = db.OpenRecordset("select max(montant) as M from Depenses");
        const double m = rs("M").Double();
        rs.Close();
        db.Execute("insert into Depenses (montant) values (?)", dao::dbFailOnError, {m + 1});
        t.Valider();
    };
    {
        std::promise<void> pris;
        std::thread lui(tenir, milliseconds(2000), std::ref(pris));
        pris.get_future().wait();
        EXPECT_EQ(error_of(sauver), 0);
        lui.join();
        EXPECT_EQ(db.OpenRecordset("select count(*) from Depenses")(0).Long(), 3);
    }
    {
        std::promise<void> pris;
        std::thread lui(tenir, milliseconds(8000), std::ref(pris));
        pris.get_future().wait();
        const auto debut = steady_clock::now();
        EXPECT_EQ(error_of(sauver), dao::errLocked);
        EXPECT_GE(steady_clock::now() - debut, milliseconds(4000)) << "it failed without waiting";
        EXPECT_FALSE(dao::Transaction_ouverte());
        lui.join();
        EXPECT_EQ(db.OpenRecordset("select count(*) from Depenses")(0).Long(), 3);
    }
}

// A failure of the engine that the layer has no number of its own for keeps the engine's
// number and text; only a text the engine cannot read is a syntax error.
TEST_F(DaoTest, AnEngineFailureKeepsItsNumberAndText) {
    struct Cas {
        const char* sql;
        long numero;
        const char* texte;
    };
    const Cas cas[] = {
        {"COMMIT", SQLITE_ERROR, "cannot commit - no transaction is active"},
        {"ROLLBACK TO nulle_part", SQLITE_ERROR, "no such savepoint"},
        {"SELECT json('{')", SQLITE_ERROR, "malformed JSON"},
        {"SELECT substr('a', 1, 1, 1, 1)", dao::errSyntax, "wrong number of arguments"},
        {"SELEC 1", dao::errSyntax, "syntax error"},
    };
    for (const Cas& c : cas) {
        try {
            db.Executer_script(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const dao::Erreur& e) {
            EXPECT_EQ(e.Number, c.numero) << c.sql << ": " << e.Description;
            EXPECT_NE(e.Description.find(c.texte), std::string::npos) << c.sql << ": " << e.Description;
        }
    }
}

// A Cancel stops the file check as it stops any statement: errAnnule, not a damaged
// file. What a sign throws that is not a Cancel comes out as itself.
TEST_F(DaoTest, ACancelStopsTheFileCheckAndOnlyACancelIsErrAnnule) {
    db.Execute("INSERT INTO Depenses (Date, montant, Num_Article) SELECT '2024-01-07', i, i % 50 FROM ("
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) SELECT i FROM n)",
               dao::dbFailOnError);
    db.Close();
    {
        dao::Veille annuler([] { return true; });
        EXPECT_EQ(error_of([&] { dao::DBEngine::CheckDatabase(path); }), dao::errAnnule);
    }
    {
        dao::Veille casse([]() -> bool { throw std::logic_error("le signe a échoué"); });
        EXPECT_THROW(dao::DBEngine::CheckDatabase(path), std::logic_error);
    }
    {
        dao::Veille erreur([]() -> bool { throw rt::Erreur_numerotee(3043, "Erreur de disque ou de réseau."); });
        EXPECT_EQ(error_of([&] { dao::DBEngine::CheckDatabase(path); }), dao::errDiskIO);
    }
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
}

}  // namespace

// A rollback that meets a lasting fault leaves its journal beside the file, hot: the pages
// it could not put back are in it. The check of the file plays it back first, as the
// engine does at any open that may write, instead of calling the book damaged; the book
// is then as it was before the save, the journal gone.
TEST_F(PanneFichierTest, TheCheckPlaysBackTheJournalAFailedRollbackLeft) {
    const std::string avant = Livre();
    const std::string journal = path + "-journal";
    bool laisse = false;
    for (int n = 1; n < 40 && !laisse; ++n) {
        Remettre();
        {
            dao::Panne_fichier_injectee p(n, Operation_fichier::Synchronisation, Panne::Entree_sortie, Duree::Durable);
            if (error_of([&] { Enregistrer(); }) == 0) break;
            laisse = std::filesystem::exists(journal) && std::filesystem::file_size(journal) > 0;
        }
        if (!laisse) { EXPECT_EQ(Livre(), avant); }
    }
    ASSERT_TRUE(laisse) << "no rollback left its journal";
    db.Close();
    ws.Close();
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(Livre(), avant);
}

// A read of the disk that fails while the file is checked or copied is told as a disk
// error, never as a file that is not a book or a damaged one (the engine reads the header
// as it opens, and its own check reports a page it could not get among its findings):
// each read failing in turn, until the work ends without meeting its fault.
TEST_F(PanneFichierTest, AReadThatFailsWhileTheFileIsCheckedOrCopiedIsADiskError) {
    db.Close();
    const std::pair<const char*, std::function<void(int)>> travaux[] = {
        {"check", [&](int) { dao::DBEngine::CheckDatabase(path); }},
        {"copy", [&](int n) { dao::DBEngine::BackupDatabase(path, (dir / ("copie" + std::to_string(n))).string()); }},
    };
    for (const auto& [nom, travail] : travaux) {
        bool fini = false;
        for (int n = 1; n < 400 && !fini; ++n) {
            SCOPED_TRACE(std::string(nom) + ", read " + std::to_string(n));
            long erreur = 0;
            {
                dao::Panne_fichier_injectee p(n, Operation_fichier::Lecture, Panne::Entree_sortie);
                erreur = error_of([&] { travail(n); });
                fini = dao::Panne_fichier_en_attente();
            }
            // A read the engine gets over by itself (a setting, the size of the work) may
            // fail without failing the work.
            if (!fini && erreur != 0) { EXPECT_EQ(erreur, dao::errDiskIO); }
            if (fini) { EXPECT_EQ(erreur, 0); }
        }
        EXPECT_TRUE(fini) << nom;
    }
}

// A read, a write or a sync that fails while the quit copies the book, once or lasting,
// each in turn: the copy is refused as a disk error (or a full disk), the earlier copy
// stays byte for byte and no temporary file is left; or, the fault never met, the copy is
// the book's bytes. Never is a half copy put in place.
TEST_F(PanneFichierTest, AFaultWhileTheBookIsCopiedLeavesTheEarlierCopyOrAWholeOne) {
    for (int k = 0; k < 400; ++k) add_depense("07/01/2024", 7, k);
    db.Close();
    const auto octets = [](const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const std::string livre = octets(path);
    const std::filesystem::path dest = dir / "copie.mdb";
    std::ofstream(dest) << "ancienne copie";
    const std::string earlier = octets(dest);
    for (const Operation_fichier sorte : {Operation_fichier::Lecture, Operation_fichier::Ecriture, Operation_fichier::Synchronisation})
        for (const Duree duree : {Duree::Une_fois, Duree::Durable})
            for (const Panne panne : {Panne::Entree_sortie, Panne::Disque_plein}) {
                bool fini = false;
                for (int n = 1; n < 200 && !fini; ++n) {
                    SCOPED_TRACE(std::to_string(int(sorte)) + " " + std::to_string(int(duree)) + " " +
                                 std::to_string(int(panne)) + ", operation " + std::to_string(n));
                    long erreur = 0;
                    {
                        dao::Panne_fichier_injectee p(n, sorte, panne, duree);
                        erreur = error_of([&] { dao::DBEngine::Copier_base(path, dest.string()); });
                        fini = dao::Panne_fichier_en_attente();
                    }
                    if (erreur != 0) {
                        EXPECT_EQ(erreur, panne == Panne::Disque_plein ? dao::errDiskFull : dao::errDiskIO);
                        EXPECT_EQ(octets(dest), earlier);
                    } else {
                        EXPECT_TRUE(octets(dest) == livre);
                        std::ofstream(dest) << "ancienne copie";
                    }
                    for (const auto& e : std::filesystem::directory_iterator(dir))
                        EXPECT_FALSE(rt::Est_provisoire(e.path().filename().string())) << e.path();
                }
                EXPECT_TRUE(fini);
            }
    EXPECT_TRUE(octets(path) == livre);
}

// A disk that fails a read while the book is repaired is a disk error, not a damaged
// page: the repair stops with it and leaves the book as it was, byte for byte, with no
// repaired file nor kept original beside it; never does it call rows lost that the disk
// only failed to give once.
TEST_F(PanneFichierTest, AReadThatFailsWhileTheBookIsRepairedStopsTheRepairAndLosesNoRow) {
    for (int k = 0; k < 300; ++k) add_depense("07/01/2024", 7, k);
    db.Close();
    const auto octets = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    std::string avant = octets(path);
    const std::string travail = (dir / "prov.mdb").string(), garde = (dir / "AVANT.MDB").string();
    bool fini = false;
    for (int n = 1; n < 600 && !fini; ++n) {
        SCOPED_TRACE("read " + std::to_string(n));
        long erreur = 0;
        dao::RepairReport r;
        {
            dao::Panne_fichier_injectee p(n, Operation_fichier::Lecture, Panne::Entree_sortie);
            erreur = error_of([&] { r = dao::DBEngine::RepairDatabase(path, travail, garde); });
            fini = dao::Panne_fichier_en_attente();
        }
        EXPECT_FALSE(std::filesystem::exists(garde));
        if (erreur != 0) {
            EXPECT_EQ(erreur, dao::errDiskIO);
            EXPECT_FALSE(std::filesystem::exists(travail));
            EXPECT_TRUE(octets(path) == avant) << "the book changed";
        } else {
            // A read the engine got over by itself: the whole book repaired.
            EXPECT_FALSE(r.RowsLost());
            avant = octets(path);
        }
    }
    EXPECT_TRUE(fini);
}
