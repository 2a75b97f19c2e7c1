// The database layer against real files: a Veille hears long statements and stops them.
#include <algorithm>
#include <thread>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dao/panne.h"
#include "platform/dao/panne_fichier.h"
#include "tests/commun/base_abimee.h"
#include "tests/dao/dao_fixture.h"

using namespace dao_test;
using dao::Recordset;
using rt::Date;
using rt::Variant;

namespace {

// An index made while a Veille lives keeps its signs coming even while one step of the
// engine waits (on the helper threads that sort its pieces, on a slow disk): the step is
// made slow where the engine meets the file, and goes on only once the Veille has given
// signs meanwhile (or after a while, which the test counts as a failure). The index is
// then made whole.
TEST_F(DaoTest, UnIndexFaitSousUneVeilleDonneSesSignesPendantUnPasQuiAttend) {
    for (int k = 0; k < 50; ++k) add_depense("05/01/2024", 1, k);
    std::mutex m;
    std::condition_variable cv;
    int signes = 0, par_les_signes = 0, sans_signe = 0;
    bool freine = false;
    dao::Veille v([&] {
        std::lock_guard<std::mutex> g(m);
        ++signes;
        cv.notify_all();
        return false;
    });
    dao::Freiner_operations_fichier(dao::Operation_fichier::Ecriture, [&] {
        std::unique_lock<std::mutex> g(m);
        if (std::exchange(freine, true)) return;
        const int avant = signes;
        (cv.wait_for(g, std::chrono::seconds(3), [&] { return signes >= avant + 3; }) ? par_les_signes : sans_signe)++;
    });
    db.Indexes_Append("Depenses", dao::IndexDef{"ix_essai", {"montant", "Num_Article"}});
    dao::Freiner_operations_fichier(dao::Operation_fichier::Toute, {});
    EXPECT_EQ(par_les_signes, 1);
    EXPECT_EQ(sans_signe, 0);
    const dao::TableDef t = db.TableDefs("Depenses");
    EXPECT_TRUE(std::any_of(t.Indexes.begin(), t.Indexes.end(), [](const dao::IndexDef& i) { return i.Name == "ix_essai"; }));
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
}

// A long statement gives signs of life to the live Veille, the innermost one; a sign that
// asks to stop ends the statement with errAnnule, and the transaction around it is
// rolled back whole. Without a Veille the statement runs to its end.
TEST_F(DaoTest, UneVeilleEntendLesLonguesInstructionsEtLesArrete) {
    const char* longue = "SELECT (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                         "SELECT count(*) FROM n)";
    int exterieure = 0, interieure = 0;
    {
        dao::Veille v([&] { return ++exterieure, false; });
        EXPECT_EQ(db.OpenRecordset(longue)(0).Long(), 300000);
        EXPECT_GT(exterieure, 10);
        {
            dao::Veille w([&] { return ++interieure, false; });
            const int avant = exterieure;
            db.OpenRecordset(longue).Close();
            EXPECT_EQ(exterieure, avant);
            EXPECT_GT(interieure, 10);
        }
        add_depense("05/01/2024", 1, 10);
        int signes = 0;
        dao::Veille arret([&] { return ++signes >= 3; });
        ws.BeginTrans();
        add_depense("06/01/2024", 2, 20);
        try {
            db.Execute(std::string("INSERT INTO Depenses (Date, montant) SELECT '2024-01-07', i FROM (") +
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                           "SELECT i FROM n)",
                       dao::dbFailOnError);
            ADD_FAILURE() << "the statement ran to its end";
        } catch (const dao::Erreur& e) {
            EXPECT_EQ(e.Number, dao::errAnnule);
        }
        EXPECT_EQ(signes, 3);
        ws.Rollback();
    }
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_EQ(db.OpenRecordset("SELECT count(*) FROM Depenses")(0).Long(), 1);
    const int apres = exterieure;
    EXPECT_EQ(db.OpenRecordset(longue)(0).Long(), 300000);
    EXPECT_EQ(exterieure, apres);
}

}  // namespace
