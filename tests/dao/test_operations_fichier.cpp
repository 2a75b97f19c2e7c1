// The database layer against real files: compact, repair, backup and check.
#include <algorithm>
#include <thread>
#include <cstdio>
#include <chrono>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dao/controle.h"
#include "platform/dao/panne.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/memoire.h"
#include "tests/commun/base_abimee.h"
#include "tests/dao/dao_fixture.h"

using namespace dao_test;
using dao::Recordset;
using rt::Date;
using rt::Variant;

namespace {

TEST_F(DaoTest, CompactCopiesIntoANewFileOnly) {
    add_depense("05/01/2024", 7, 100);
    db.Close();
    std::string dest = (dir / "copie.mdb").string();
    dao::DBEngine::CompactDatabase(path, dest);
    EXPECT_EQ(error_of([&] { dao::DBEngine::CompactDatabase(path, dest); }), dao::errDatabaseExists);
    EXPECT_EQ(error_of([&] { dao::DBEngine::CompactDatabase((dir / "x.mdb").string(), (dir / "y.mdb").string()); }),
              dao::errFileNotFound);
    dao::Database c = ws.OpenDatabase(dest);
    Recordset rs = c.OpenRecordset("Depenses");
    rs.Index("i_num");
    rs.Seek("=", 1);
    EXPECT_DOUBLE_EQ(rs("montant").Double(), 100);
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

int64_t count_of(dao::Workspace& w, const std::string& file, const std::string& table) {
    dao::Database d = w.OpenDatabase(file);
    int64_t n = d.OpenRecordset(table).RecordCount();
    d.Close();
    return n;
}

TEST_F(DaoTest, RepairCountsTheRowsAndKeepsTheOriginalWhenSomeAreLost) {
    // Enough rows for several pages.
    ws.BeginTrans();
    for (int k = 0; k < 3000; ++k) add_depense("05/01/2024", k % 50, k);
    ws.CommitTrans();
    add_agent("BENALI");
    db.Close();
    const std::string work = (dir / "prov.mdb").string();
    const std::string keep = (dir / "original.mdb").string();

    // A sound file is rebuilt in place: every row of every table, nothing kept aside.
    dao::RepairReport r = dao::DBEngine::RepairDatabase(path, work, keep);
    EXPECT_FALSE(r.RowsLost());
    EXPECT_TRUE(r.Original.empty());
    ASSERT_EQ(r.Tables.size(), ws.OpenDatabase(path).TableNames().size());
    for (const dao::RowCount& t : r.Tables) EXPECT_EQ(t.Before, t.After) << t.Table;
    EXPECT_EQ(count_of(ws, path, "Depenses"), 3000);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_FALSE(std::filesystem::exists(keep));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A page of Depenses damaged in the middle of the table.
    test_commun::Abimer_page(path, "Depenses", 10);
    const std::string bytes = read_file(path);

    r = dao::DBEngine::RepairDatabase(path, work, keep);
    ASSERT_TRUE(r.RowsLost());
    EXPECT_EQ(r.Original, keep);
    EXPECT_EQ(read_file(keep), bytes);  // the original as it was, beside the repaired file
    for (const dao::RowCount& t : r.Tables) {
        if (t.Table == "Depenses") {
            EXPECT_TRUE(t.Lost());
            EXPECT_LT(t.After, 3000);
            // Only the rows of the damaged page: the scan goes on past it.
            EXPECT_GT(t.After, 2900);
        } else {
            EXPECT_FALSE(t.Lost()) << t.Table;
        }
    }
    for (const dao::RowCount& t : r.Tables) {
        if (t.Table == "Depenses") {
            EXPECT_EQ(count_of(ws, path, "Depenses"), t.After);
        }
    }
    EXPECT_EQ(count_of(ws, path, "AGENTS"), 1);
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
    EXPECT_FALSE(std::filesystem::exists(work));

    std::string text = (dir / "texte.mdb").string();
    std::ofstream(text) << std::string(500, 'z');
    std::string before = read_file(text);
    EXPECT_EQ(error_of([&] { dao::DBEngine::RepairDatabase(text, work, keep); }), dao::errCannotOpen);
    EXPECT_EQ(read_file(text), before);
}

// A row whose record cannot be read (its header promises more than it holds) is lost
// alone, as a page that cannot be read loses its own rows: the copy reads every value
// and never carries a record as it stands into the repaired file, which its check would
// then find damaged. The rows past it, several batches of them, are each copied once
// (the table has no key that would hide a row copied twice).
TEST_F(DaoTest, RepairLosesOnlyARowWhoseRecordCannotBeRead) {
    db.Close();
    const std::string marque = "ENREGISTREMENT-ABIME-0042";
    {
        test_commun::Autre_programme p(path);
        p.Executer("CREATE TABLE Notes (t TEXT); BEGIN");
        for (int k = 1; k <= 10000; ++k)
            p.Executer("INSERT INTO Notes (t) VALUES ('" + (k == 150 ? marque : "note " + std::to_string(k)) + "')");
        p.Executer("COMMIT");
    }
    {
        // The record (t): its header is 2 bytes, the text's type (13 + 2 x length) last.
        std::string octets = read_file(path);
        const size_t p = octets.find(marque);
        ASSERT_NE(p, std::string::npos);
        ASSERT_EQ(static_cast<unsigned char>(octets[p - 1]), 13 + 2 * marque.size());
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        std::fseek(f, static_cast<long>(p - 1), SEEK_SET);
        std::fputc(0x7F, f);  // a text of 57 bytes
        std::fclose(f);
    }
    const std::string work = (dir / "prov.mdb").string();
    const std::string keep = (dir / "original.mdb").string();
    const dao::RepairReport r = dao::DBEngine::RepairDatabase(path, work, keep);
    for (const dao::RowCount& t : r.Tables) {
        if (t.Table != "Notes") continue;
        EXPECT_EQ(t.Before, 10000);
        EXPECT_EQ(t.After, 9999);
        EXPECT_TRUE(t.ReadError);
    }
    EXPECT_EQ(r.Original, keep);
    EXPECT_EQ(count_of(ws, path, "Notes"), 9999);
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
}

// The book stays held from the start of the repair until the repaired file is in its
// place: at every step another program can neither read it nor write it; once the
// repair is done it can. Its sorts' pieces are kept in no heap meanwhile
// (rt::Grands_tableaux_apart).
TEST_F(DaoTest, RepairHoldsTheBookAtEveryStepUntilTheRepairedFileIsInPlace) {
    add_depense("05/01/2024", 1, 10);
    db.Close();
    const std::string work = (dir / "prov.mdb").string();
    const std::string keep = (dir / "original.mdb").string();
    std::vector<std::pair<std::string, test_commun::Issue>> vus;
    dao::DBEngine::RepairDatabase(path, work, keep, [&](std::string_view etape) {
        for (const char* sql : {"SELECT count(*) FROM Depenses", "DELETE FROM Depenses"})
            vus.emplace_back(std::string(etape) + " : " + sql, test_commun::Dans_un_autre_processus(path, sql));
        EXPECT_TRUE(rt::Grands_tableaux_apart::En_vigueur()) << etape;
    });
    EXPECT_FALSE(rt::Grands_tableaux_apart::En_vigueur());
    ASSERT_EQ(vus.size(), 6u);
    for (const auto& [quoi, issue] : vus) EXPECT_EQ(issue, test_commun::Issue::Occupee) << quoi;
    EXPECT_EQ(test_commun::Dans_un_autre_processus(path, "SELECT count(*) FROM Depenses"), test_commun::Issue::Faite);
    EXPECT_EQ(count_of(ws, path, "Depenses"), 1);
}

TEST_F(DaoTest, RepairLeavesAFileInUseAsItWas) {
    add_depense("05/01/2024", 1, 10);
    const std::string work = (dir / "prov.mdb").string();
    const std::string keep = (dir / "original.mdb").string();
    // Open in this program.
    EXPECT_EQ(error_of([&] { dao::DBEngine::RepairDatabase(path, work, keep); }), dao::errAlreadyOpen);
    db.Close();
    const std::string bytes = read_file(path);

    struct Case {
        const char* name;
        std::function<std::unique_ptr<test_commun::Autre_programme>()> hold;
    } cases[] = {
        {"reading", [&] {
             auto p = std::make_unique<test_commun::Autre_programme>(path);
             p->Executer("BEGIN; SELECT count(*) FROM Depenses");
             return p;
         }},
        {"writing", [&] {
             auto p = std::make_unique<test_commun::Autre_programme>(path);
             p->Executer("BEGIN; INSERT INTO Depenses (montant) VALUES (5)");
             return p;
         }},
        {"a journal left beside it", [&] {
             std::ofstream(path + "-journal") << "journal";
             return std::unique_ptr<test_commun::Autre_programme>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = c.hold();
        EXPECT_EQ(error_of([&] { dao::DBEngine::RepairDatabase(path, work, keep); }), dao::errInUse);
        holder.reset();
        std::filesystem::remove(path + "-journal");
        EXPECT_EQ(read_file(path), bytes);
        EXPECT_FALSE(std::filesystem::exists(work));
        EXPECT_FALSE(std::filesystem::exists(keep));
    }
}

// Long work that makes indexes runs with its sorts on disk in small pieces, helped by the
// machine's cores, their pieces kept in no heap (rt::Grands_tableaux_apart); the
// connection has its own settings back once the work's transaction has ended, committed
// or taken back by a failure. Inside a transaction nothing changes.
TEST_F(DaoTest, LongWorkSortsOnDiskWithHelpersAndTheConnectionGetsItsSettingsBackHoweverItEnds) {
    using R = dao::Reglages_travail_long;
    const R::Reglages propres = R::En_vigueur(db);
    EXPECT_EQ(propres, (R::Reglages{-65536, 2, 0}));
    const R::Reglages longs{-R::Cache_kio, 1, R::Coeurs_aidants()};
    auto lignes = [&] { return db.OpenRecordset("select count(*) as N from Depenses").Fields(0).Long(); };
    EXPECT_FALSE(rt::Grands_tableaux_apart::En_vigueur());
    {
        R reglages(db);
        EXPECT_EQ(R::En_vigueur(db), longs);
        EXPECT_TRUE(rt::Grands_tableaux_apart::En_vigueur());
        dao::Transaction t(ws);
        for (int k = 0; k < 2000; ++k) add_depense("05/01/2024", 1 + k % 50, k);
        db.Indexes_Append("Depenses", dao::IndexDef{"ix_essai", {"montant", "Num_Article"}});
        t.Valider();
    }
    EXPECT_EQ(R::En_vigueur(db), propres);
    EXPECT_FALSE(rt::Grands_tableaux_apart::En_vigueur());
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));

    struct Echec {};
    const int64_t avant = lignes();
    try {
        R reglages(db);
        dao::Transaction t(ws);
        add_depense("06/01/2024", 1, 1);
        throw Echec{};
    } catch (const Echec&) {
    }
    EXPECT_EQ(R::En_vigueur(db), propres);
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_EQ(lignes(), avant);

    {
        dao::Transaction t(ws);
        {
            R reglages(db);
            EXPECT_EQ(R::En_vigueur(db), propres);
        }
        EXPECT_EQ(R::En_vigueur(db), propres);
    }
}

TEST_F(DaoTest, BackupIsACheckedSnapshotOfWhatWasCommitted) {
    for (int k = 0; k < 200; ++k) add_depense("05/01/2024", 1, k);
    db.Close();
    const std::string dest = (dir / "copie.mdb").string();
    std::ofstream(dest) << "ancienne copie";

    // Another program is inside a write: the backup holds what was committed.
    {
        test_commun::Autre_programme writer(path);
        writer.Executer("BEGIN; DELETE FROM Depenses; INSERT INTO AGENTS (Nom) VALUES ('X')");
        dao::DBEngine::BackupDatabase(path, dest);
        writer.Executer("COMMIT");
    }
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(dest));
    EXPECT_EQ(count_of(ws, dest, "Depenses"), 200);
    EXPECT_EQ(count_of(ws, dest, "AGENTS"), 0);
    EXPECT_EQ(std::filesystem::status(dest).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A failure at any step leaves the earlier copy and no temporary file.
    const std::string earlier = read_file(dest);
    for (const char* step : {"verification", "renommage"}) {
        SCOPED_TRACE(step);
        EXPECT_THROW(dao::DBEngine::BackupDatabase(path, dest,
                                                   [&](std::string_view s) {
                                                       if (s == step) throw dao::Erreur(3043, "disque");
                                                   }),
                     dao::Erreur);
        EXPECT_EQ(read_file(dest), earlier);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
    }
    EXPECT_EQ(error_of([&] { dao::DBEngine::BackupDatabase(path, (dir / "absent" / "x.mdb").string()); }), 76);
}

// The quit's copy: the file's pages byte for byte, what was committed while another
// program is inside a write, given with the book's state as Database gives it; its
// bytes reported as it copies and as it proves them. A copy torn or cut short between its
// writing and its proof is refused, the earlier copy kept and no temporary file left.
TEST_F(DaoTest, TheCopyOfABookIsItsPagesProvedAgainstTheFile) {
    {
        dao::Transaction t(ws);
        for (int k = 0; k < 2000; ++k) add_depense("05/01/2024", 1, k);
        t.Valider();
    }
    const rt::Etat_fichier etat = db.Etat_fichier();
    db.Close();
    const std::string livre = read_file(path);
    const std::string dest = (dir / "copie.mdb").string();
    std::ofstream(dest) << "ancienne copie";
    std::vector<std::string> etapes;
    {
        test_commun::Autre_programme writer(path);
        writer.Executer("BEGIN; DELETE FROM Depenses; INSERT INTO AGENTS (Nom) VALUES ('X')");
        EXPECT_EQ(dao::DBEngine::Copier_base(path, dest, {},
                                             [&](std::string_view e, int64_t fait, int64_t total) {
                                                 EXPECT_EQ(total, int64_t(livre.size()));
                                                 if (fait == total) etapes.emplace_back(e);
                                             }),
                  etat);
        writer.Executer("COMMIT");
    }
    EXPECT_TRUE(read_file(dest) == livre);
    EXPECT_EQ(etapes, (std::vector<std::string>{std::string(dao::Etape_copie), std::string(dao::Etape_verification)}));
    EXPECT_EQ(std::filesystem::status(dest).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const std::string earlier = read_file(dest);
    const auto provisoire = [&] {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (rt::Est_provisoire(e.path().filename().string())) return e.path();
        return std::filesystem::path();
    };
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> dechirures[] = {
        {"cut short", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) - 4096); }},
        {"a byte changed",
         [](const std::filesystem::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             const std::streamoff milieu(std::filesystem::file_size(p) / 2);
             f.seekg(milieu);
             const char c = static_cast<char>(f.get());
             f.seekp(milieu);
             f.put(static_cast<char>(~c));
         }},
        {"emptied", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 0); }},
    };
    for (const auto& [nom, dechirer] : dechirures) {
        SCOPED_TRACE(nom);
        EXPECT_EQ(error_of([&] {
                      dao::DBEngine::Copier_base(path, dest, [&](std::string_view s) {
                          if (s == "verification") dechirer(provisoire());
                      });
                  }),
                  dao::errDiskIO);
        EXPECT_EQ(read_file(dest), earlier);
        EXPECT_EQ(provisoire(), std::filesystem::path());
    }
}

TEST_F(DaoTest, BackupReportsItsProgressAndWhatTheReportThrowsStopsItMidwayLeavingTheEarlierCopy) {
    {
        dao::Transaction t(ws);
        for (int k = 0; k < 3000; ++k) add_depense("05/01/2024", 1, k);
        t.Valider();
    }
    db.Close();
    const std::string dest = (dir / "copie.mdb").string();
    std::ofstream(dest) << "ancienne copie";

    // Each step from 0, the copy's bytes against the source's pages, the check's units unknown.
    struct Rapport {
        std::string etape;
        int64_t fait, total;
    };
    std::vector<Rapport> rapports;
    dao::DBEngine::BackupDatabase(path, dest, {}, [&](std::string_view e, int64_t fait, int64_t total) {
        rapports.push_back({std::string(e), fait, total});
    });
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(dest));
    ASSERT_GT(rapports.size(), 4u);
    EXPECT_EQ(rapports.front().etape, dao::Etape_copie);
    EXPECT_EQ(rapports.front().fait, 0);
    EXPECT_EQ(rapports.back().etape, dao::Etape_verification);
    int64_t plus_grand = 0;
    size_t copies = 0;
    for (const Rapport& r : rapports) {
        if (r.etape != dao::Etape_copie) {
            EXPECT_EQ(r.total, 0);
            continue;
        }
        ++copies;
        EXPECT_EQ(r.total, int64_t(std::filesystem::file_size(path)));
        EXPECT_GE(r.fait, plus_grand);
        EXPECT_LE(r.fait, r.total);
        plus_grand = r.fait;
    }
    EXPECT_GT(copies, 2u);

    // A throw from the report (the clerk's Cancel) in the middle of either step goes
    // through: the earlier copy stays and no temporary file is left. The copy reports at
    // each of its pages; the check reports while its readers read, as many times as
    // their pieces end apart, so its first report already comes with the readers at work.
    struct Arret {};
    const std::string earlier = read_file(dest);
    for (std::string_view etape : {dao::Etape_copie, dao::Etape_verification}) {
        SCOPED_TRACE(std::string(etape));
        const int arret = etape == dao::Etape_copie ? 3 : 1;
        int appels = 0;
        EXPECT_THROW(dao::DBEngine::BackupDatabase(path, dest, {},
                                                   [&](std::string_view e, int64_t, int64_t) {
                                                       if (e == etape && ++appels == arret) throw Arret{};
                                                   }),
                     Arret);
        EXPECT_EQ(appels, arret);
        EXPECT_EQ(read_file(dest), earlier);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
    }
    // The file it copied is as sound as before.
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
}

// The values of the tables given rules are checked in the check's own reading: the
// first refused named by its table, its key and its field, in a table read with the
// indexes and in one without row id read on its own alike; a sound file refuses none.
// Two files compared byte for byte, as they lie: a difference anywhere (the first byte,
// past the first block read, the last byte), a size that differs, a file missing or that
// is no regular file makes them others; a journal beside one is never played. The
// progress reaches the whole size once they are the same.
TEST_F(DaoTest, TwoFilesAreTheSameBytesOnlyWhenEveryByteIsTheOthers) {
    db.Close();
    const std::string a = (dir / "a.bin").string(), b = (dir / "b.bin").string();
    std::string octets(size_t(9) << 20, '\0');
    for (size_t i = 0; i < octets.size(); ++i) octets[i] = char((i * 7919) >> 3);
    auto ecrire = [](const std::string& chemin, const std::string& contenu) {
        std::ofstream(chemin, std::ios::binary | std::ios::trunc) << contenu;
    };
    ecrire(a, octets);
    ecrire(b, octets);
    int64_t dernier = -1, total = -1;
    EXPECT_TRUE(dao::DBEngine::Memes_octets(a, b, [&](std::string_view etape, int64_t fait, int64_t tout) {
        EXPECT_EQ(etape, dao::Etape_comparaison);
        dernier = fait;
        total = tout;
    }));
    EXPECT_EQ(dernier, int64_t(octets.size()));
    EXPECT_EQ(total, int64_t(octets.size()));
    ecrire(b + "-journal", "un journal qu'aucune comparaison ne joue");
    EXPECT_TRUE(dao::DBEngine::Memes_octets(a, b));
    for (const size_t position : {size_t(0), (size_t(4) << 20) + 17, octets.size() - 1}) {
        SCOPED_TRACE(position);
        std::string autre = octets;
        autre[position] = char(autre[position] ^ 1);
        ecrire(b, autre);
        EXPECT_FALSE(dao::DBEngine::Memes_octets(a, b));
        EXPECT_FALSE(dao::DBEngine::Memes_octets(b, a));
    }
    ecrire(b, octets + "x");
    EXPECT_FALSE(dao::DBEngine::Memes_octets(a, b));
    ecrire(b, octets.substr(0, octets.size() - 1));
    EXPECT_FALSE(dao::DBEngine::Memes_octets(a, b));
    EXPECT_FALSE(dao::DBEngine::Memes_octets(a, (dir / "absent.bin").string()));
    EXPECT_FALSE(dao::DBEngine::Memes_octets(dir.string(), dir.string()));
    ecrire(b, "");
    ecrire(a, "");
    EXPECT_TRUE(dao::DBEngine::Memes_octets(a, b));
}

// A journal or a log beside a file is one to play only when it changes what the engine
// reads of the file: each case is left by a writer stopped midway (a rollback journal) or
// by one that committed into its log, then altered as a crash or another tool leaves it,
// and the engine itself, opening the file with it, must read what Journal_a_jouer said: the
// file alone exactly when it names nothing.
TEST_F(DaoTest, OnlyAJournalThatChangesWhatIsReadIsOneToPlay) {
    db.Execute("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 3000) "
               "INSERT INTO Depenses (montant, objet) SELECT k, 'une dépense au libellé assez long' FROM n",
               dao::dbFailOnError);
    db.Close();
    const std::string sain = read_file(path);
    auto ecrire_a = [](const std::string& chemin, long position, const std::string& octets) {
        test_commun::Ecrire_dans_le_fichier(chemin, position, octets);
    };
    // The rows the engine reads of `fichier`, with the journal or log beside it when `avec`:
    // read from a copy of them, where it plays them back.
    auto lignes = [&](bool avec) {
        const std::string lu = (dir / "lu.mdb").string();
        for (const std::string_view fin : {std::string_view(), rt::Journal_de_retour, rt::Journal_en_avance,
                                           rt::Memoire_du_journal})
            std::filesystem::remove(lu + std::string(fin));
        std::filesystem::copy_file(path, lu);
        if (avec)
            for (const std::string_view fin : rt::Journaux_de_pages)
                if (std::filesystem::exists(path + std::string(fin)))
                    std::filesystem::copy_file(path + std::string(fin), lu + std::string(fin));
        sqlite3* l = nullptr;
        long n = -1;
        if (sqlite3_open_v2(lu.c_str(), &l, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(
                l, "SELECT count(*) FROM Depenses",
                [](void* p, int, char** v, char**) {
                    *static_cast<long*>(p) = std::atol(v[0]);
                    return 0;
                },
                &n, nullptr);
        sqlite3_close_v2(l);
        for (const std::string_view fin : {std::string_view(), rt::Journal_de_retour, rt::Journal_en_avance,
                                           rt::Memoire_du_journal})
            std::filesystem::remove(lu + std::string(fin));
        return n;
    };
    struct Cas {
        const char* nom;
        bool wal;
        std::function<void(const std::string& journal)> apres;
        bool a_jouer;
    } cas[] = {
        {"a writer stopped midway", false, {}, true},
        {"its journal's header zeroed", false, [&](const std::string& j) { ecrire_a(j, 0, std::string(28, '\0')); },
         false},
        {"its journal's nonce changed: no record's checksum holds", false,
         [&](const std::string& j) { ecrire_a(j, 12, "\x01\x02\x03\x04"); }, false},
        {"a journal of no record", false, [&](const std::string& j) { std::filesystem::resize_file(j, 512); },
         false},
        {"a log with a committed transaction", true, {}, true},
        {"a log with its header alone", true, [](const std::string& j) { std::filesystem::resize_file(j, 32); },
         false},
        {"a log whose committing frame is cut", true,
         [](const std::string& j) { std::filesystem::resize_file(j, std::filesystem::file_size(j) - 100); }, false},
        // Its first byte turned over: a salt the log drew at random may hold any byte, the one written too.
        {"a log whose header's salt changed", true,
         [&](const std::string& j) {
             std::ifstream lu(j, std::ios::binary);
             lu.seekg(16);
             const char octet = static_cast<char>(lu.get());
             lu.close();
             ecrire_a(j, 16, std::string(1, static_cast<char>(~octet)));
         },
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (const std::string_view fin : rt::Journaux) std::filesystem::remove(path + std::string(fin));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << sain;
        test_commun::Laisser_un_ecrivain_arrete(path, "DELETE FROM Depenses WHERE montant > 20", c.wal);
        const std::string journal = path + std::string(c.wal ? rt::Journal_en_avance : rt::Journal_de_retour);
        ASSERT_TRUE(std::filesystem::exists(journal));
        std::filesystem::remove(path + std::string(rt::Memoire_du_journal));
        if (c.apres) c.apres(journal);
        EXPECT_EQ(dao::DBEngine::Journal_a_jouer(path), c.a_jouer ? journal : std::string());
        EXPECT_EQ(lignes(true) != lignes(false), c.a_jouer) << lignes(true) << " " << lignes(false);
    }
    for (const std::string_view fin : rt::Journaux) std::filesystem::remove(path + std::string(fin));
    EXPECT_EQ(dao::DBEngine::Journal_a_jouer(path), "");
}

TEST_F(DaoTest, CheckNamesTheFirstValueItsRulesRefuse) {
    for (int k = 0; k < 5; ++k) add_depense("05/01/2024", k, k);
    db.Execute("CREATE TABLE Sans (code TEXT PRIMARY KEY, n INTEGER) WITHOUT ROWID", dao::dbFailOnError);
    db.Execute("INSERT INTO Sans VALUES ('a', 5), ('b', 7)", dao::dbFailOnError);
    db.Close();
    const std::vector<dao::RegleTable> regles = {
        {"Depenses", "num", {{"num", dao::TypeChamp::Counter}, {"montant", dao::TypeChamp::Double}}},
        {"Sans", "code", {{"code", dao::TypeChamp::Text, 3}, {"n", dao::TypeChamp::Long, 0, 0, 9}}},
    };
    EXPECT_FALSE(dao::DBEngine::CheckDatabase(path, regles));
    const struct {
        const char* sql;
        const char* table;
        const char* ligne;
        const char* champ;
    } cas[] = {
        {"UPDATE Depenses SET montant = 'x' WHERE num = 3", "Depenses", "3", "montant"},
        {"UPDATE Sans SET n = 10 WHERE code = 'b'", "Sans", "b", "n"},
        {"UPDATE Sans SET code = 'abcd' WHERE code = 'a'", "Sans", "abcd", "code"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sql);
        const std::string copie = (dir / "copie.mdb").string();
        std::filesystem::copy_file(path, copie, std::filesystem::copy_options::overwrite_existing);
        test_commun::Autre_programme(copie).Executer(c.sql);
        const std::optional<dao::ValeurRefusee> v = dao::DBEngine::CheckDatabase(copie, regles);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->Table, c.table);
        EXPECT_EQ(v->Row, c.ligne);
        EXPECT_EQ(v->Field, c.champ);
    }
}

TEST_F(DaoTest, CheckFindsAnIndexAtOddsWithItsTableAndABusyFileIsNotDamaged) {
    for (int k = 0; k < 50; ++k) add_depense("05/01/2024", k, k);
    db.Close();
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));

    // Another program holds the file for writing: busy, never damaged.
    const int timeout = dao::DBEngine::LockTimeout;
    dao::DBEngine::LockTimeout = 50;
    {
        test_commun::Autre_programme holder(path);
        holder.Executer("BEGIN EXCLUSIVE");
        EXPECT_EQ(error_of([&] { ws.OpenDatabase(path); }), dao::errLocked);
        EXPECT_EQ(error_of([&] { dao::DBEngine::CheckDatabase(path); }), dao::errLocked);
    }
    dao::DBEngine::LockTimeout = timeout;

    const std::string copy = (dir / "abime.mdb").string();
    std::filesystem::copy_file(path, copy);
    test_commun::Abimer_index(copy, "Depenses__i_num", "montant");
    // The rows still read; only the whole-file check sees the fault.
    EXPECT_EQ(count_of(ws, copy, "Depenses"), 50);
    EXPECT_EQ(error_of([&] { dao::DBEngine::CheckDatabase(copy); }), dao::errCannotOpen);
}

// A reading of the caller's own runs on the caller's thread beside the check's readers,
// inside the check's hold on the file: another program cannot commit meanwhile, so that
// it reads the file the readers read. What it throws stops the check and goes through;
// a damaged file is told as without it.
TEST_F(DaoTest, CheckRunsTheCallersReadingOnItsThreadWhileNoOtherProgramCommits) {
    for (int k = 0; k < 50; ++k) add_depense("05/01/2024", k, k);
    db.Close();
    const std::vector<dao::RegleTable> aucune;
    std::thread::id lue_sur;
    std::string refus;
    EXPECT_FALSE(dao::Verifier_fichier_avec(path, aucune, [&] {
        lue_sur = std::this_thread::get_id();
        test_commun::Autre_programme autre(path);
        autre.Executer("BEGIN");
        autre.Executer("DELETE FROM Depenses");
        try {
            autre.Executer("COMMIT");
        } catch (const std::runtime_error& e) {
            refus = e.what();
        }
    }));
    EXPECT_EQ(lue_sur, std::this_thread::get_id());
    EXPECT_NE(refus.find("locked"), std::string::npos) << refus;
    EXPECT_EQ(count_of(ws, path, "Depenses"), 50);

    struct Arret {};
    EXPECT_THROW(dao::Verifier_fichier_avec(path, aucune, [] { throw Arret{}; }), Arret);

    const std::string copy = (dir / "abime.mdb").string();
    std::filesystem::copy_file(path, copy);
    test_commun::Abimer_index(copy, "Depenses__i_num", "montant");
    bool lue = false;
    EXPECT_EQ(error_of([&] { dao::Verifier_fichier_avec(copy, aucune, [&] { lue = true; }); }), dao::errCannotOpen);
    EXPECT_TRUE(lue);
}

}  // namespace
