// The database layer against real files: recordsets of a query, forward reads and
// prepared statements, results let go of.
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

TEST_F(DaoTest, RowAddedToAQueryComesAtTheEndAndIsCurrent) {
    add_agent("ZORRO");
    add_agent("ALI");
    Recordset rs = db.OpenRecordset("select * from AGENTS where suppr = False order by nom");
    EXPECT_EQ(rs("Nom").Text(), "ALI");
    rs.AddNew();
    rs("Nom") = "BRAHIM";
    rs.Update();
    int64_t key = rs("num").Long();
    EXPECT_EQ(key, 3);
    EXPECT_EQ(rs("Nom").Text(), "BRAHIM");
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.MovePrevious();
    EXPECT_EQ(rs("num").Long(), key);
    rs.MoveFirst();
    rs.MoveNext();
    EXPECT_EQ(rs("Nom").Text(), "ZORRO");
    rs.Requery();  // now in the query's order
    rs.MoveNext();
    EXPECT_EQ(rs("Nom").Text(), "BRAHIM");

    // Edit and Delete write through to the table.
    rs.Edit();
    rs("Nom") = "BRAHIMI";
    rs.Update();
    EXPECT_EQ(rs("Nom").Text(), "BRAHIMI");
    rs.MoveFirst();
    rs.Delete();
    EXPECT_EQ(error_of([&] { rs("Nom").Value(); }), dao::errRecordDeleted);
    rs.MoveNext();
    EXPECT_EQ(rs("Nom").Text(), "BRAHIMI");
    EXPECT_EQ(rs.RecordCount(), 2);
    Recordset check = db.OpenRecordset("select * from AGENTS order by nom");
    EXPECT_EQ(check("Nom").Text(), "BRAHIMI");
    EXPECT_EQ(check.RecordCount(), 2);
}

TEST_F(DaoTest, AFieldNamedTwiceInAJoinIsTheFirstWhateverWasReadBeforeIt) {
    const int64_t depense = add_depense("2024-03-01", 1, 10.0);
    add_agent("Benali");
    const int64_t agent = add_agent("Amrani");
    ASSERT_NE(depense, agent);
    // Read in every order, at every row: the name read just before never sends a
    // lookup to the second field of the same name.
    const std::vector<std::vector<std::string>> ordres = {
        {"num", "Nom", "num"}, {"Nom", "num"}, {"Nom", "NUM", "Nom", "num"}, {"num", "num"}, {"A.num"}};
    for (const auto& ordre : ordres) {
        Recordset rs = db.OpenRecordset("select D.num, A.Nom, A.num from Depenses as D, AGENTS as A where A.Nom = 'Amrani'");
        ASSERT_FALSE(rs.Eof());
        for (const std::string& nom : ordre) {
            SCOPED_TRACE(nom);
            if (nom == "Nom") EXPECT_EQ(rs(nom).Text(), "Amrani");
            else EXPECT_EQ(rs(nom).Long(), depense);
        }
        EXPECT_EQ(rs(2).Long(), agent);
    }
}

TEST_F(DaoTest, FindFirstNextLastPreviousAndNoMatch) {
    for (int k = 1; k <= 6; ++k) add_depense("01/02/2024", k % 2 ? 7 : 8, k * 10.0);
    Recordset rs = db.OpenRecordset("select * from Depenses order by num");
    rs.FindFirst("num_article = 8");
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs("num").Long(), 2);
    rs.FindNext("num_article = 8");
    EXPECT_EQ(rs("num").Long(), 4);
    rs.FindLast("Num_Article = ?", {7});
    EXPECT_EQ(rs("num").Long(), 5);
    rs.FindPrevious("num_article = 7 and montant < ?", {40});
    EXPECT_EQ(rs("num").Long(), 3);
    rs.FindNext("num = 99");
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs("num").Long(), 3);  // stays
    rs.FindFirst("Date = #02/01/2024# and num > 5");
    EXPECT_EQ(rs("num").Long(), 6);

    // The same on a table recordset, and on a result of two tables.
    Recordset t = db.OpenRecordset("Depenses");
    t.FindFirst("montant >= 35");
    EXPECT_EQ(t("num").Long(), 4);
    t.FindNext("montant >= 35");
    EXPECT_EQ(t("num").Long(), 5);
    add_agent("NOM");
    Recordset j = db.OpenRecordset("select Depenses.num as ND, Nom from Depenses, Agents where Depenses.num_agent = -1 order by Depenses.num");
    j.FindFirst("ND = 3");
    EXPECT_EQ(j("ND").Long(), 3);
    EXPECT_EQ(error_of([&] { j.Edit(); }), dao::errReadOnly);
}

TEST_F(DaoTest, QueryResultIsASnapshotWhenTheDatabaseChanges) {
    for (int k = 0; k < 300; ++k) add_depense("01/02/2024", 1, k);
    Recordset rs = db.OpenRecordset("select * from Depenses order by num");
    EXPECT_FALSE(rs.Eof());
    db.Execute("DELETE * FROM Depenses", dao::dbFailOnError);
    EXPECT_EQ(db.RecordsAffected(), 300);
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext()) ++n;
    EXPECT_EQ(n, 300);
    rs.Requery();
    EXPECT_TRUE(rs.Eof());
}

TEST_F(DaoTest, AResultBeingReadDoesNotBlockAWriteThroughAnotherHandle) {
    ws.BeginTrans();
    for (int k = 0; k < 2000; ++k) add_depense("01/02/2024", 1, k);
    ws.CommitTrans();
    Recordset pending = db.OpenRecordset("select * from Depenses order by num");
    pending.MoveNext();
    dao::Database second = ws.OpenDatabase(path);
    second.Execute("DELETE * FROM Depenses where montant >= 1000", dao::dbFailOnError);
    EXPECT_EQ(second.RecordsAffected(), 1000);
    int n = 0;
    for (pending.MoveFirst(); !pending.Eof(); pending.MoveNext()) ++n;
    EXPECT_EQ(n, 2000);  // what the query found when it was opened
    second.Close();
}

TEST_F(DaoTest, RecordsetsOfAClosedDatabaseAreClosed) {
    add_agent("A");
    Recordset t = db.OpenRecordset("AGENTS");
    Recordset q = db.OpenRecordset("select * from AGENTS");
    dao::Field f = q("Nom");
    db.Close();
    db.Close();  // twice: nothing
    for (auto call : std::vector<std::function<void()>>{
             [&] { t.MoveFirst(); }, [&] { q.Eof(); }, [&] { f.Value(); }, [&] { t.RecordCount(); },
             [&] { db.OpenRecordset("AGENTS"); }, [&] { Recordset().MoveNext(); }})
        EXPECT_EQ(error_of(call), dao::errObjectClosed);
    EXPECT_FALSE(t.IsOpen());
}

// A forward read gives each value as the engine holds it, a text in place, its parameters
// bound; it ends with its rows, and a write on the file ends it before.
TEST_F(DaoTest, AForwardReadGivesEachValueAsTheEngineHoldsIt) {
    const std::string objet = "Prime d'été — منحة";  // beyond ASCII, bytes of two and three
    db.Execute("INSERT INTO Depenses (Date, Num_Article, montant, objet, exercice, Type_Dep) VALUES (?, ?, ?, ?, ?, ?)",
               dao::dbFailOnError, {Date{2024, 3, 9}, 7, 150.5, objet, Variant(), 2});
    db.Execute("INSERT INTO Depenses (Date, Num_Article, montant, objet, Type_Dep) VALUES ('2024-03-10', 8, 3, 'B', 1)",
               dao::dbFailOnError);
    db.Execute("INSERT INTO Depenses (Date, Num_Article, montant) VALUES ('2024-03-11', 2, 1)", dao::dbFailOnError);

    using G = dao::Genre_valeur;
    {
        dao::Lecture l(db, "select Num_Article, montant, objet, exercice, Date, montant * 2 as D from Depenses "
                           "where Num_Article >= ? and Type_Dep in (?, ?) order by num",
                       {7, Variant(int64_t{1}), 2.0});
        EXPECT_EQ(l.Colonnes(), 6);
        EXPECT_EQ(error_of([&] { l.Entier(0); }), dao::errNoCurrentRecord);  // before its first row
        ASSERT_TRUE(l.Suivante());
        EXPECT_EQ(dao::Resultats_ouverts(db), 1);
        EXPECT_EQ(l.Genre(0), G::Entier);
        EXPECT_EQ(l.Entier(0), 7);
        EXPECT_EQ(l.Reel(0), 7.0);
        EXPECT_EQ(l.Texte(0), "");
        EXPECT_EQ(l.Genre(1), G::Reel);
        EXPECT_EQ(l.Reel(1), 150.5);
        EXPECT_EQ(l.Entier(1), 0);  // a real is not made an integer
        EXPECT_EQ(l.Genre(2), G::Texte);
        EXPECT_EQ(l.Texte(2), objet);
        EXPECT_EQ(l.Texte(2).size(), objet.size());
        EXPECT_EQ(l.Genre(3), G::Nul);
        EXPECT_EQ(l.Entier(3), 0);
        EXPECT_EQ(l.Texte(3), "");
        EXPECT_EQ(l.Texte(4), "2024-03-09");  // a date as the book keeps it
        EXPECT_EQ(l.Reel(5), 301.0);
        EXPECT_EQ(error_of([&] { l.Genre(6); }), dao::errItemNotFound);
        ASSERT_TRUE(l.Suivante());
        EXPECT_EQ(l.Entier(0), 8);
        EXPECT_EQ(l.Genre(1), G::Reel);  // the field's kind: 3 stored as a real
        EXPECT_EQ(l.Texte(2), "B");
        EXPECT_FALSE(l.Suivante());  // the third row has no kind
        EXPECT_EQ(dao::Resultats_ouverts(db), 0);
        EXPECT_FALSE(l.Suivante());
        EXPECT_EQ(error_of([&] { l.Texte(0); }), dao::errNoCurrentRecord);
    }

    // Parameters as the query counts them, a select only: nothing is left open.
    EXPECT_EQ(error_of([&] { dao::Lecture(db, "select num from Depenses where num = ?"); }), dao::errTooFewParameters);
    EXPECT_EQ(error_of([&] { dao::Lecture(db, "select num from Depenses", {1}); }), dao::errTooFewParameters);
    EXPECT_EQ(error_of([&] { dao::Lecture(db, "delete * from Depenses"); }), 3219);
    EXPECT_EQ(dao::Resultats_ouverts(db), 0);

    // A write on the file ends a read under way; so does a close.
    {
        dao::Lecture l(db, "select num from Depenses order by num");
        ASSERT_TRUE(l.Suivante());
        dao::Database second = ws.OpenDatabase(path);
        second.Execute("UPDATE Depenses SET montant = 4 WHERE num = 3", dao::dbFailOnError);
        EXPECT_EQ(dao::Resultats_ouverts(db), 0);
        EXPECT_EQ(error_of([&] { l.Suivante(); }), dao::errDataChanged);
        EXPECT_EQ(error_of([&] { l.Suivante(); }), dao::errDataChanged);
        second.Close();
        dao::Lecture m(db, "select num from Depenses");
        ASSERT_TRUE(m.Suivante());
        db.Close();
        EXPECT_EQ(error_of([&] { m.Suivante(); }), dao::errObjectClosed);
        EXPECT_EQ(error_of([&] { dao::Lecture(db, "select num from Depenses"); }), dao::errObjectClosed);
    }
}

// A read that fails (a damaged page, a lock, a fault of the switch) throws what every read
// of the layer throws, and has given its statement back: no lock of it stays on the file.
TEST_F(DaoTest, AForwardReadGivesAFieldsNumberDateAndTextAsARecordsetsFieldDoes) {
    // Values of every kind in the columns a listing reads as numbers, dates and texts,
    // some as another program may have written them: a real in a whole column, a number
    // or a text in a money column, a date written as text or as the old engine's day
    // number, a number in a text column.
    const char* lignes[] = {
        "INSERT INTO Depenses (Date, Num_Article, montant, exercice, objet) VALUES ('2024-03-09', 7, 150.5, 2024, 'Prime')",
        "INSERT INTO Depenses (Date, Num_Article, montant, exercice, objet) VALUES ('2024-03-10 14:30:00', 7.6, 3, NULL, 12)",
        "INSERT INTO Depenses (Date, Num_Article, montant, exercice, objet) VALUES ('10/03/2024', '12', '2,5', 2.5, 2.25)",
        "INSERT INTO Depenses (Date, Num_Article, montant, exercice, objet) VALUES (45361.75, NULL, NULL, -3.5, NULL)",
        "INSERT INTO Depenses (Date, Num_Article, montant, exercice, objet) VALUES (NULL, -2, -0.005, 'x', '')",
        // A leap day, a day the calendar lacks, a month past twelve: in the stored form's
        // ten characters, but only the first is a day.
        "INSERT INTO Depenses (Date) VALUES ('2024-02-29')",
        "INSERT INTO Depenses (Date) VALUES ('2023-02-29')",
        "INSERT INTO Depenses (Date) VALUES ('2024-13-01')",
    };
    for (const char* l : lignes) db.Execute(l, dao::dbFailOnError);

    const char* sql = "select Date, Num_Article, montant, exercice, objet from Depenses order by num";
    dao::Recordset rs = db.OpenRecordset(sql);
    dao::Lecture l(db, sql);
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        ASSERT_TRUE(l.Suivante());
        SCOPED_TRACE("row " + std::to_string(n));
        // Each field read as its kind: the whole ones as whole numbers, the amount as
        // a number, the date as a date, the object as a text.
        for (int i : {1, 3}) {
            EXPECT_EQ(l.Long(i), rs(i).Long()) << "column " << i;
            // A key that may be missing: nothing for Null, else the same whole number.
            EXPECT_EQ(l.Long_ou_rien(i), rs(i).IsNull() ? std::nullopt : std::optional<int64_t>(rs(i).Long()))
                << "column " << i;
        }
        EXPECT_EQ(l.Double(2), rs(2).Double());
        EXPECT_EQ(l.Texte_champ(4), rs(4).Text());
        const std::optional<Date> attendue = rs(0).IsNull() ? std::nullopt : rs(0).Value().to_date();
        EXPECT_EQ(l.Date(0), attendue);
        // The day as a grid shows it, written over what the caller's text held.
        std::string jour = "reste";
        l.Jour(0, jour);
        EXPECT_EQ(jour, attendue ? attendue->dmy() : std::string());
    }
    EXPECT_EQ(n, 8);
    EXPECT_FALSE(l.Suivante());
    rs.Close();
}

TEST_F(DaoTest, AForwardReadFailsAsEveryReadAndKeepsNoLock) {
    ws.BeginTrans();
    for (int k = 0; k < 3000; ++k) add_depense("05/01/2024", k % 50, k);
    ws.CommitTrans();
    const std::string sql = "select num, montant from Depenses";
    // The failure of a Recordset moved through the same query, and of a forward read.
    auto par_recordset = [&]() -> std::optional<dao::Erreur> {
        try {
            for (Recordset rs = db.OpenRecordset(sql); !rs.Eof(); rs.MoveNext()) {}
        } catch (const dao::Erreur& e) {
            return e;
        }
        return std::nullopt;
    };
    // The read still there once it failed: it holds nothing, another program writes.
    int lues = 0;
    auto par_lecture = [&](bool ecrire_ailleurs = true) -> std::optional<dao::Erreur> {
        lues = 0;
        dao::Lecture l(db, sql);
        try {
            while (l.Suivante()) ++lues;
        } catch (const dao::Erreur& e) {
            EXPECT_EQ(dao::Resultats_ouverts(db), 0);
            if (ecrire_ailleurs) {
                EXPECT_EQ(test_commun::Dans_un_autre_processus(path, "DELETE FROM AGENTS"), test_commun::Issue::Faite);
            }
            EXPECT_EQ(error_of([&] { l.Suivante(); }), e.Number);  // and says so again
            return e;
        }
        return std::nullopt;
    };
    auto memes = [&](const std::optional<dao::Erreur>& a, const std::optional<dao::Erreur>& b, long numero) {
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Number, numero);
        EXPECT_EQ(b->Number, a->Number);
        EXPECT_EQ(b->Description, a->Description);
    };

    // A fault of the switch at the 100th row (the 100th step).
    std::optional<dao::Erreur> r, l;
    {
        dao::Panne_injectee panne(100, dao::Panne::Entree_sortie);
        r = par_recordset();
    }
    {
        dao::Panne_injectee panne(100, dao::Panne::Entree_sortie);
        l = par_lecture();
    }
    memes(r, l, dao::errDiskIO);
    EXPECT_EQ(lues, 99);

    // Another program holds the file.
    {
        struct Delai {
            int avant = dao::DBEngine::LockTimeout;
            ~Delai() { dao::DBEngine::LockTimeout = avant; }
        } delai;
        dao::DBEngine::LockTimeout = 50;
        db.Close();
        db = ws.OpenDatabase(path);
        test_commun::Autre_programme autre(path);
        autre.Executer("BEGIN EXCLUSIVE");
        r = par_recordset();
        l = par_lecture(false);
        memes(r, l, dao::errLocked);
    }

    // A damaged page midway.
    db.Close();
    test_commun::Abimer_page(path, "Depenses", 10);
    db = ws.OpenDatabase(path);
    r = par_recordset();
    l = par_lecture();
    memes(r, l, dao::errCannotOpen);
    EXPECT_GT(lues, 0);
}

// A statement prepared once runs for each set of values as Execute with dbFailOnError does.
TEST_F(DaoTest, APreparedStatementRunsForEachRowAsExecuteDoes) {
    db.Execute("CREATE UNIQUE INDEX ix_code ON Chapitres (code)", dao::dbFailOnError);
    dao::Instruction ajout(db, "INSERT INTO Chapitres (code, libelle) VALUES (?, ?)");
    for (const char* code : {"101", "102", "103"}) {
        const Variant v[] = {code, std::string("Chapitre ") + code};
        ajout.Executer(v);
        EXPECT_EQ(db.RecordsAffected(), 1);
    }
    // A value refused, a fault of the switch: the run throws what Execute throws, writes nothing.
    const Variant double_[] = {"102", "X"};
    long attendu = error_of([&] { db.Execute("INSERT INTO Chapitres (code, libelle) VALUES (?, ?)", dao::dbFailOnError, {"102", "X"}); });
    EXPECT_EQ(attendu, dao::errDuplicateKey);
    EXPECT_EQ(error_of([&] { ajout.Executer(double_); }), attendu);
    {
        dao::Panne_injectee panne(1, dao::Panne::Disque_plein);
        const Variant v[] = {"104", "Y"};
        EXPECT_EQ(error_of([&] { ajout.Executer(v); }), dao::errDiskFull);
    }
    EXPECT_EQ(error_of([&] { ajout.Executer(std::vector<Variant>{"105"}); }), dao::errTooFewParameters);
    dao::Recordset n = db.OpenRecordset("select count(*) as N from Chapitres");
    EXPECT_EQ(n("N").Long(), 3);
    n.Close();
    EXPECT_EQ(error_of([&] { dao::Instruction(db, "select code from Chapitres"); }), 3065);
    // Closing the database gives its statement back.
    db.Close();
    const Variant v[] = {"106", "Z"};
    EXPECT_EQ(error_of([&] { ajout.Executer(v); }), dao::errObjectClosed);
}

// The keys of a result from its current row to its end, moving forward.
std::vector<int64_t> keys_onward(Recordset& rs) {
    std::vector<int64_t> k;
    for (; !rs.Eof(); rs.MoveNext()) k.push_back(rs("num").Long());
    return k;
}

TEST_F(DaoTest, AResultMovedThroughForwardHoldsOnlyItsCurrentRowAndStillGoesBack) {
    ws.BeginTrans();
    for (int k = 1; k <= 500; ++k) add_depense("01/02/2024", k % 7, k);
    ws.CommitTrans();
    std::vector<int64_t> all(500);
    for (int k = 0; k < 500; ++k) all[k] = k + 1;

    Recordset rs = db.OpenRecordset("select num, montant from Depenses where montant > ? order by num", {0});
    int64_t most = 0;
    for (; !rs.Eof(); rs.MoveNext()) most = std::max(most, rs.Lignes_gardees());
    EXPECT_EQ(most, 1);
    // Back to the start, to a bookmark, by a search, backward: the same rows.
    rs.MoveFirst();
    EXPECT_EQ(rs("num").Long(), 1);
    for (int k = 0; k < 10; ++k) rs.MoveNext();
    const dao::Bookmark onze = rs.GetBookmark();
    EXPECT_EQ(keys_onward(rs).size(), 490u);
    rs.SetBookmark(onze);
    EXPECT_EQ(rs("num").Long(), 11);
    rs.MoveLast();
    EXPECT_EQ(rs("num").Long(), 500);
    std::vector<int64_t> back;
    for (; !rs.Bof(); rs.MovePrevious()) back.push_back(rs("num").Long());
    EXPECT_EQ(std::vector<int64_t>(back.rbegin(), back.rend()), all);
    rs.MoveFirst();
    rs.MoveNext();
    rs.FindFirst("num = ?", {3});
    EXPECT_EQ(rs("num").Long(), 3);
    rs.FindNext("num = 9999");
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs("num").Long(), 3);  // stays

    // Counted or placed far on, it still gives every row.
    Recordset counted = db.OpenRecordset("select num from Depenses order by num");
    for (int k = 0; k < 100; ++k) counted.MoveNext();
    EXPECT_EQ(counted.RecordCount(), 500);
    EXPECT_EQ(counted.AbsolutePosition(), 100);
    EXPECT_EQ(counted("num").Long(), 101);
    EXPECT_EQ(keys_onward(counted).size(), 400u);
}

// Rows from `premier` to `dernier`, in steps of 1.
std::vector<int64_t> keys_from(int64_t premier, int64_t dernier) {
    std::vector<int64_t> k;
    for (int64_t n = premier; n <= dernier; ++n) k.push_back(n);
    return k;
}

// The book written while a result has let go of rows (by this program or another): going
// back, a result over one table finds the rows it held by their keys, those deleted since
// passed over, never a row it did not hold; a result over several tables says the book
// changed and reads again. A write costs the results read forward nothing.
TEST_F(DaoTest, AResultLetGoOfShowsOnlyTheRowsItHeldWhenTheFileIsWritten) {
    ws.BeginTrans();
    for (int k = 1; k <= 300; ++k) add_depense("01/02/2024", 1, k);
    ws.CommitTrans();

    // Moved on, then the file is written (a row added that the query would find, rows
    // removed that it found): going back finds the rows it held that are still there.
    Recordset pending = db.OpenRecordset("select * from Depenses order by num");
    for (int k = 0; k < 50; ++k) pending.MoveNext();
    add_depense("02/02/2024", 1, 1);
    db.Execute("DELETE * FROM Depenses WHERE num <= 10", dao::dbFailOnError);
    EXPECT_EQ(pending.Lignes_gardees(), 250);  // the rows ahead, read for the write; none of those let go
    pending.MoveFirst();
    EXPECT_EQ(keys_onward(pending), keys_from(11, 300));

    // The same for a result read to its end before the write.
    Recordset read = db.OpenRecordset("select * from Depenses order by num");
    EXPECT_EQ(keys_onward(read), keys_from(11, 301));
    ASSERT_EQ(read.Lignes_gardees(), 1);
    db.Execute("DELETE * FROM Depenses WHERE num <= 20", dao::dbFailOnError);
    db.Execute("UPDATE Depenses SET montant = 0.5 WHERE num = 21", dao::dbFailOnError);
    EXPECT_EQ(read.Lignes_gardees(), 1);
    read.MoveLast();
    EXPECT_EQ(read("num").Long(), 301);
    read.MoveFirst();
    EXPECT_EQ(read("num").Long(), 21);
    EXPECT_EQ(read("montant").Double(), 0.5);  // as the book holds it now
    EXPECT_EQ(keys_onward(read), keys_from(21, 301));
    EXPECT_EQ(read.RecordCount(), 281);

    // Written through itself: the row changed and the row added are where they were put.
    Recordset through = db.OpenRecordset("select num, montant from Depenses where num > ? order by num", {100});
    for (int k = 0; k < 5; ++k) through.MoveNext();
    const int64_t changed = through("num").Long();
    through.Edit();
    through("montant") = 12345.0;
    through.Update();
    through.MoveFirst();
    EXPECT_EQ(through("num").Long(), 101);
    for (int k = 0; k < 5; ++k) through.MoveNext();
    EXPECT_EQ(through("num").Long(), changed);
    EXPECT_EQ(through("montant").Double(), 12345.0);
}

// Another program writes the book while results are let go of: it adds -5 and -7, which
// sort first. The result over one table moves back to its own last row, its first row,
// and deletes the row it stands on, never one it did not hold; the result over several
// tables says the book changed and holds the new rows.
TEST_F(DaoTest, AnotherProgramsWritesNeverComeIntoAResultLetGoOf) {
    ws.BeginTrans();
    for (int k = 1; k <= 9; ++k) add_depense("01/02/2024", k, k * 10);
    for (int k = 1; k <= 9; ++k) {
        Recordset a = db.OpenRecordset("Articles");
        a.AddNew();
        a("code") = "A" + std::to_string(k);
        a.Update();
    }
    ws.CommitTrans();
    Recordset montants = db.OpenRecordset("select num, montant from Depenses order by montant");
    Recordset jointure = db.OpenRecordset(
        "select Depenses.montant as M, Articles.code as C from Depenses left join Articles on Articles.num = "
        "Depenses.Num_Article order by Depenses.montant");
    std::vector<double> vus;
    for (; !montants.Eof(); montants.MoveNext()) vus.push_back(montants("montant").Double());
    ASSERT_EQ(vus.size(), 9u);
    for (; !jointure.Eof(); jointure.MoveNext()) {}
    {
        test_commun::Autre_programme autre(path);
        autre.Executer("INSERT INTO Depenses (montant, Num_Article) VALUES (-5, 1), (-7, 2)");
    }
    montants.MovePrevious();
    EXPECT_EQ(montants("montant").Double(), 90);
    montants.MoveFirst();
    EXPECT_EQ(montants("montant").Double(), 10);
    montants.Delete();
    Recordset reste = db.OpenRecordset("select montant from Depenses order by montant");
    std::vector<double> restants;
    for (; !reste.Eof(); reste.MoveNext()) restants.push_back(reste("montant").Double());
    EXPECT_EQ(restants, (std::vector<double>{-7, -5, 20, 30, 40, 50, 60, 70, 80, 90}));
    montants.MoveFirst();
    EXPECT_EQ(montants("montant").Double(), 20);  // the deleted row is passed over

    EXPECT_EQ(error_of([&] { jointure.MoveFirst(); }), dao::errDataChanged);
    EXPECT_EQ(jointure("M").Double(), -7);  // read again: the rows of the book now
    EXPECT_EQ(jointure.RecordCount(), 10);
}

// A write makes a result still being read read the rows ahead of it; a fault at any step
// of that read (or of the write) leaves the result whole: its current row stays, and
// once the fault is gone the write and the result both work.
TEST_F(DaoTest, AFaultWhileAResultIsReadAgainForAWriteLeavesTheResultWhole) {
    ws.BeginTrans();
    for (int k = 1; k <= 40; ++k) add_depense("01/02/2024", 1, k);
    ws.CommitTrans();
    std::vector<int64_t> tous(40);
    for (int k = 0; k < 40; ++k) tous[k] = k + 1;
    for (const bool au_bout : {true, false}) {
        for (int etape = 1; etape < 60; ++etape) {
            SCOPED_TRACE(std::string(au_bout ? "read to its end" : "read half") + ", fault at step " +
                         std::to_string(etape));
            Recordset rs = db.OpenRecordset("select num, montant from Depenses order by num");
            for (int k = 0; k < (au_bout ? 40 : 20); ++k) rs.MoveNext();
            rs.MoveFirst();
            rs.FindFirst("num = ?", {5});
            ASSERT_FALSE(rs.NoMatch());
            bool termine = false;
            {
                dao::Panne_injectee panne(etape, dao::Panne::Verrou);
                try {
                    rs.Edit();
                    rs("montant") = 7.0;
                    rs.Update();
                } catch (const dao::Erreur&) {
                }
                termine = dao::Panne_en_attente();
            }
            if (!termine) {
                try {
                    rs.CancelUpdate();
                } catch (const dao::Erreur&) {
                }
            }
            EXPECT_EQ(rs("num").Long(), 5);
            rs.Edit();
            rs("montant") = 7.0;
            rs.Update();
            rs.MoveFirst();
            EXPECT_EQ(keys_onward(rs), tous);
            rs.Close();
            db.Execute("UPDATE Depenses SET montant = 1 WHERE num = 5", dao::dbFailOnError);
            if (termine) break;
        }
    }
}

}  // namespace
