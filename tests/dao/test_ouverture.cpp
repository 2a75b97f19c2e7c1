// The database layer against real files: opening them, and the connections kept
// from one open to the next.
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

#include "platform/dao/panne.h"
#include "tests/commun/base_abimee.h"
#include "tests/dao/dao_fixture.h"

using namespace dao_test;
using dao::Recordset;
using rt::Date;
using rt::Variant;

namespace {

TEST_F(DaoTest, OpenRefusesMissingAndForeignFilesWithoutTouchingThem) {
    EXPECT_EQ(error_of([&] { ws.OpenDatabase((dir / "absent.mdb").string()); }), dao::errFileNotFound);

    std::string text = (dir / "notes.txt").string();
    std::ofstream(text) << "Ceci n'est pas une base de donnees, mais un texte assez long pour un en-tete.\n"
                           "Ligne 2 .......................................................................\n";
    std::string before = read_file(text);
    try {
        ws.OpenDatabase(text);
        ADD_FAILURE();
    } catch (const dao::Erreur& e) {
        EXPECT_EQ(e.Number, dao::errCannotOpen);
        EXPECT_FALSE(e.Description.empty());
    }
    EXPECT_EQ(read_file(text), before);
    EXPECT_FALSE(std::filesystem::exists(text + "-wal"));

    // A database of another program (its own application id) is not ours either.
    std::string other = (dir / "autre.db").string();
    {
        dao::Database o = ws.CreateDatabase(other);
        o.Close();
    }
    std::string bytes = read_file(other);
    bytes[68] = 0x12;  // application id, big-endian at offset 68
    std::ofstream(other, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(error_of([&] { ws.OpenDatabase(other); }), dao::errCannotOpen);
    EXPECT_EQ(read_file(other), bytes);

    EXPECT_EQ(error_of([&] { ws.CreateDatabase(path); }), dao::errDatabaseExists);
}

// The open and the question of what a file is read the same header: each file
// the open refuses as no book of the program is no database or another program's,
// and each it takes is a database of the program's kind. A header damaged past the
// engine's mark is no database either.
TEST_F(DaoTest, TheOpenAndTheNatureOfAFileReadTheHeaderAlike) {
    using N = dao::DBEngine::Nature;
    db.Close();
    const std::string livre = read_file(path);
    auto avec = [&](std::initializer_list<std::pair<int, char>> octets) {
        std::string b = livre;
        for (auto [i, c] : octets) b[i] = c;
        return b;
    };
    const struct {
        const char* cas;
        std::string octets;
        N nature;
        long erreur;  // of the open, 0 when it opens
    } cas[] = {
        {"a book", livre, N::Base, 0},
        {"a plain database", avec({{68, 0}, {69, 0}, {70, 0}, {71, 0}}), N::Base, 0},
        {"an empty file", "", N::Base, 0},
        {"a text", std::string(200, 'x'), N::Pas_une_base, dao::errCannotOpen},
        {"the engine's mark alone", std::string("SQLite format 3", 16), N::Pas_une_base, dao::errCannotOpen},
        {"another program's database", avec({{68, 0x12}}), N::Base_d_un_autre_programme, dao::errCannotOpen},
        {"a page size no database has", avec({{16, 0}, {17, 3}}), N::Pas_une_base, -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const std::string f = (dir / "f.db").string();
        std::filesystem::remove(f);
        std::ofstream(f, std::ios::binary | std::ios::trunc) << c.octets;
        EXPECT_EQ(dao::DBEngine::Nature_fichier(f), c.nature);
        if (c.erreur >= 0) {
            EXPECT_EQ(error_of([&] { ws.OpenDatabase(f).Close(); }), c.erreur);
        }
        EXPECT_EQ(read_file(f), c.octets);
    }
    EXPECT_EQ(dao::DBEngine::Nature_fichier((dir / "absent.db").string()), N::Inconnue);
    EXPECT_EQ(dao::DBEngine::Nature_fichier(dir.string()), N::Inconnue);
}

TEST_F(DaoTest, SecondHandleSeesTablesAddedByTheOther) {
    dao::Database second = ws.OpenDatabase(path);
    EXPECT_EQ(error_of([&] { second.TableDefs("Passif2"); }), dao::errItemNotFound);
    db.TableDefs_Append(make_table("Passif2", {{"Num", TypeChamp::Long, 0, 0}}));
    EXPECT_EQ(second.TableDefs("passif2").Name, "Passif2");
    second.Close();
    EXPECT_TRUE(db.IsOpen());
}

TEST_F(DaoTest, ClosedFileHoldsEverythingAndCopiesAreComplete) {
    add_depense("09/03/2024", 7, 150.5);
    db.Close();
    ws.Close();
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    std::string copy = (dir / "copie.mdb").string();
    std::filesystem::copy_file(path, copy);
    ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    dao::Database c = ws.OpenDatabase(copy);
    Recordset rs = c.OpenRecordset("Depenses");
    ASSERT_FALSE(rs.Eof());
    EXPECT_DOUBLE_EQ(rs("montant").Double(), 150.5);
}

TEST_F(DaoTest, ClosingAndReopeningAnUnchangedFileKeepsItsConnection) {
    add_agent("ALI");
    // The system stamps a file's changes with a coarse clock: a file just written is
    // not one whose connection is kept.
    const int64_t avant = dao::DBEngine::Connexions_ouvertes();
    Recordset before = db.OpenRecordset("select * from AGENTS");
    db.Close();
    db = ws.OpenDatabase(path);
    EXPECT_EQ(dao::DBEngine::Connexions_ouvertes(), avant + 1);

    usleep(80'000);
    db.Close();
    db = ws.OpenDatabase(path);
    EXPECT_EQ(dao::DBEngine::Connexions_ouvertes(), avant + 1);  // kept
    EXPECT_EQ(error_of([&] { before.Eof(); }), dao::errObjectClosed);  // closed with the database
    EXPECT_EQ(db.OpenRecordset("select Nom from AGENTS")("Nom").Text(), "ALI");

    // Written by another connection meanwhile: a new connection sees the row.
    db.Close();
    {
        dao::Workspace other = dao::DBEngine::CreateWorkspace("Autre", "ADMIN", "");
        dao::Database o = other.OpenDatabase(path);
        o.Execute("INSERT INTO AGENTS (Nom) VALUES ('BACHIR')", dao::dbFailOnError);
        other.Close();
    }
    const int64_t apres_ecriture = dao::DBEngine::Connexions_ouvertes();
    db = ws.OpenDatabase(path);
    EXPECT_EQ(dao::DBEngine::Connexions_ouvertes(), apres_ecriture + 1);
    EXPECT_EQ(db.OpenRecordset("select * from AGENTS").RecordCount(), 2);

    // Another file put in its place: read from the new file.
    const std::string autre = (dir / "autre.mdb").string();
    {
        dao::Database a = ws.CreateDatabase(autre);
        create_schema(a);
        dao::Recordset ag = a.OpenRecordset("AGENTS");
        ag.AddNew();
        ag("Nom") = "CHERIF";
        ag.Update();
        a.Close();
    }
    usleep(80'000);
    db.Close();
    std::filesystem::rename(autre, path);
    db = ws.OpenDatabase(path);
    Recordset n = db.OpenRecordset("select Nom from AGENTS");
    EXPECT_EQ(n.RecordCount(), 1);
    EXPECT_EQ(n("Nom").Text(), "CHERIF");
}

// A connection's witness tells the file as it stands while only that connection has written
// it since its open (its own writes included), and nothing once another has, for good until
// its next open; a connection that saw another writer is not kept.
TEST_F(DaoTest, AConnectionTellsWhetherAnotherWroteTheFileSinceItsOpen) {
    add_agent("ALI");
    const dao::Database::Temoin t = db.Temoin_fichier();
    EXPECT_FALSE(t.etat.vide());
    EXPECT_EQ(t.etat, db.Etat_fichier());
    add_agent("BACHIR");
    EXPECT_EQ(db.Temoin_fichier().ouverture, t.ouverture);
    EXPECT_NE(db.Temoin_fichier().etat, t.etat);
    EXPECT_EQ(db.Temoin_fichier().etat, db.Etat_fichier());

    test_commun::Autre_programme(path).Executer("CREATE TABLE espion (x)");
    EXPECT_TRUE(db.Temoin_fichier().etat.vide());
    add_agent("CHERIF");
    EXPECT_TRUE(db.Temoin_fichier().etat.vide());

    usleep(80'000);
    const int64_t avant = dao::DBEngine::Connexions_ouvertes();
    db.Close();
    db = ws.OpenDatabase(path);
    EXPECT_EQ(dao::DBEngine::Connexions_ouvertes(), avant + 1);  // not kept
    const dao::Database::Temoin apres = db.Temoin_fichier();
    EXPECT_NE(apres.ouverture, t.ouverture);
    EXPECT_EQ(apres.etat, db.Etat_fichier());

    // Bytes written into the file by a tool that is no engine (here the very bytes it
    // held, after the connection's own write): no data version moves, the file's times do.
    add_agent("DRISS");
    EXPECT_FALSE(db.Temoin_fichier().etat.vide());
    usleep(20'000);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(200);
        const char c = static_cast<char>(f.get());
        f.seekp(200);
        f.put(c);
    }
    EXPECT_TRUE(db.Temoin_fichier().etat.vide());
    add_agent("EMILE");
    EXPECT_TRUE(db.Temoin_fichier().etat.vide());
}

// Closing any descriptor of a file drops every lock the process holds on it: another open
// of the book (a second handle, the report engine's, a check, a backup) while a result is
// being read must leave the engine's read lock in place, so that another program's write
// still waits for the read to end.
TEST_F(DaoTest, AnotherOpenOfTheFileKeepsTheLocksOfTheEngine) {
    for (int k = 1; k <= 50; ++k) add_depense("01/02/2024", 1, k);
    Recordset lecture = db.OpenRecordset("select num from Depenses order by num");
    lecture.MoveNext();  // being read: the engine holds the file for reading
    const std::string sauvegarde = (dir / "copie.mdb").string();
    const std::vector<std::pair<const char*, std::function<void()>>> ouvertures = {
        {"a second handle", [&] { ws.OpenDatabase(path).Close(); }},
        {"another workspace's handle, as a print opens the book",
         [&] {
             dao::Workspace etats = dao::DBEngine::CreateWorkspace("Etats", "ADMIN", "");
             dao::Database e = etats.OpenDatabase(path);
             e.OpenRecordset("select count(*) from Depenses").Close();
             etats.Close();
         }},
        {"the whole-file check", [&] { dao::DBEngine::CheckDatabase(path); }},
        {"a backup", [&] { dao::DBEngine::BackupDatabase(path, sauvegarde); }},
    };
    for (const auto& [nom, ouvrir] : ouvertures) {
        SCOPED_TRACE(nom);
        ouvrir();
        EXPECT_EQ(test_commun::Dans_un_autre_processus(path, "DELETE FROM Depenses"), test_commun::Issue::Occupee);
    }
    EXPECT_EQ(lecture("num").Long(), 2);
    lecture.Close();
    EXPECT_EQ(test_commun::Dans_un_autre_processus(path, "DELETE FROM Depenses"), test_commun::Issue::Faite);
}

// The lock wait is that of each open, for a connection kept from an earlier open too: a
// book that another program holds fails at once when no wait is asked for (the clerk's
// next event after a failed reopen asks for none), instead of freezing the window.
TEST_F(DaoTest, AKeptConnectionTakesTheLockWaitOfItsOpen) {
    struct Delai {
        int avant = dao::DBEngine::LockTimeout;
        ~Delai() { dao::DBEngine::LockTimeout = avant; }
    } delai;
    add_agent("ALI");
    usleep(80'000);
    db.Close();  // kept, with the lock wait it was opened with (5 s)
    dao::DBEngine::LockTimeout = 0;
    const int64_t avant = dao::DBEngine::Connexions_ouvertes();
    db = ws.OpenDatabase(path);
    ASSERT_EQ(dao::DBEngine::Connexions_ouvertes(), avant);  // the kept one
    // Another program holds the write lock, and lets it go a little later.
    auto autre = std::make_unique<test_commun::Autre_programme>(path);
    autre->Executer("BEGIN IMMEDIATE");
    std::thread lacher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        autre.reset();
    });
    const long erreur = error_of([&] { db.Execute("INSERT INTO AGENTS (Nom) VALUES ('BACHIR')"); });
    lacher.join();
    EXPECT_EQ(erreur, dao::errLocked);  // at once: the write did not wait for the lock to go
}

// A kept connection serves only the very file it left: here another book of the same
// size and the same change counter copied over it in place, its times put back.
TEST_F(DaoTest, AKeptConnectionIsTakenAgainOnlyForTheVerySameFile) {
    auto lire = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    add_agent("AAAA");
    const std::string autre = (dir / "autre.mdb").string();
    {
        dao::Database b = ws.CreateDatabase(autre);
        create_schema(b);
        Recordset rs = b.OpenRecordset("AGENTS");
        rs.AddNew();
        rs("Nom") = "BBBB";
        rs("suppr") = false;
        rs.Update();
        b.Close();
    }
    EXPECT_EQ(db.OpenRecordset("select Nom from AGENTS")("Nom").Text(), "AAAA");
    usleep(80'000);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    db.Close();  // kept
    const std::string a = lire(path), b = lire(autre);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.substr(24, 16), b.substr(24, 16));  // the engine itself cannot tell them apart
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.write(b.data(), static_cast<std::streamsize>(b.size()));
    }
    const struct timespec temps[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), temps, 0), 0);
    const int64_t avant = dao::DBEngine::Connexions_ouvertes();
    db = ws.OpenDatabase(path);
    EXPECT_EQ(dao::DBEngine::Connexions_ouvertes(), avant + 1);
    EXPECT_EQ(db.OpenRecordset("select Nom from AGENTS")("Nom").Text(), "BBBB");
}

// What is known of the schemas of the files opened in a process is let go now and
// then: a process that meets many schemas (a table added, then another...) goes on.
TEST_F(DaoTest, ManySchemasInOneProcessDoNotStopIt) {
    std::atomic<bool> fini{false};
    std::thread garde([&] {
        for (int i = 0; i < 600 && !fini; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!fini) {
            std::fprintf(stderr, "the opens of many schemas are stuck\n");
            std::_Exit(1);
        }
    });
    for (int i = 0; i < 140; ++i) {
        db.TableDefs_Append(make_table("T" + std::to_string(i), {{"num", TypeChamp::Long, 0, 0}}));
        dao::Database autre = ws.OpenDatabase(path);
        EXPECT_EQ(autre.TableDefs("T" + std::to_string(i)).Name, "T" + std::to_string(i));
        autre.Close();
    }
    fini = true;
    garde.join();
}

}  // namespace
