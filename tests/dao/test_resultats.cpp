// A query result's states: how it holds its rows (a window moved forward, every row kept,
// the rows found by their keys) and where its statement stands (reading, done, broken),
// reached by every way the program reaches them. Every test's run stops at a broken
// invariant of the layer (TAMERVILA_INVARIANTS_STRICTS), which each move checks.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "tests/dao/dao_fixture.h"

using namespace dao_test;
using dao::Recordset;
using rt::Variant;
using Hold = dao::RecordsetImpl::Hold;
using Read = dao::RecordsetImpl::Read;

namespace {

constexpr int Lignes = 20;

class ResultatsTest : public DaoTest {
protected:
    void SetUp() override {
        DaoTest::SetUp();
        ws.BeginTrans();
        for (int k = 1; k <= Lignes; ++k) add_depense("01/02/2024", k % 3, k);
        ws.CommitTrans();
    }

    static Hold hold(const Recordset& rs) { return rs.impl()->hold; }
    static Read read(const Recordset& rs) { return rs.impl()->read; }
};

// The keys from the first row to the last, moving forward.
std::vector<int64_t> every_key(Recordset& rs) {
    std::vector<int64_t> k;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) k.push_back(rs("num").Long());
    return k;
}

std::vector<int64_t> keys_from(int64_t first, int64_t last) {
    std::vector<int64_t> k;
    for (int64_t n = first; n <= last; ++n) k.push_back(n);
    return k;
}

// Each way a result moved through forward comes to keep its rows, or not: the state it
// is in after the gesture, the current row the gesture leaves, and every row still there.
TEST_F(ResultatsTest, EachGestureLeavesTheResultInItsStateWithItsRows) {
    struct Cas {
        const char* geste;
        std::function<void(dao::Database&, Recordset&)> faire;
        Hold tenue;
        Read lecture;
        int64_t courante;  // the key of the current row after the gesture (0: past the end)
    };
    auto avancer = [](Recordset& rs, int n) {
        for (int k = 0; k < n; ++k) rs.MoveNext();
    };
    const Cas cas[] = {
        {"moved forward", [&](dao::Database&, Recordset& rs) { avancer(rs, 3); }, Hold::Window, Read::Reading, 4},
        {"read to its end", [&](dao::Database&, Recordset& rs) { avancer(rs, Lignes); }, Hold::Window, Read::Done, 0},
        {"moved back",
         [&](dao::Database&, Recordset& rs) {
             avancer(rs, 3);
             rs.MovePrevious();
         },
         Hold::All, Read::Reading, 3},
        {"searched",
         [&](dao::Database&, Recordset& rs) {
             avancer(rs, 3);
             rs.FindNext("montant > ?", {Variant(6.5)});
         },
         Hold::All, Read::Reading, 7},
        {"counted", [&](dao::Database&, Recordset& rs) { EXPECT_EQ(rs.RecordCount(), Lignes); }, Hold::All, Read::Done, 1},
        {"moved to its last row", [&](dao::Database&, Recordset& rs) { rs.MoveLast(); }, Hold::Window, Read::Done, Lignes},
        {"written through",
         [&](dao::Database&, Recordset& rs) {
             avancer(rs, 2);
             rs.Edit();
             rs("montant") = Variant(30.25);
             rs.Update();
         },
         Hold::All, Read::Done, 3},  // the rows ahead read before the write
        {"the file written while it reads",
         [&](dao::Database& db, Recordset& rs) {
             avancer(rs, 5);
             db.Execute("UPDATE Depenses SET objet = 'x' WHERE num = 1", dao::dbFailOnError);
         },
         Hold::All, Read::Done, 6},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.geste);
        Recordset rs = db.OpenRecordset("select num, montant, objet from Depenses order by num");
        EXPECT_EQ(hold(rs), Hold::Window);
        EXPECT_EQ(read(rs), Read::Reading);
        c.faire(db, rs);
        EXPECT_EQ(hold(rs), c.tenue);
        EXPECT_EQ(read(rs), c.lecture);
        if (c.courante == 0) EXPECT_TRUE(rs.Eof());
        else EXPECT_EQ(rs("num").Long(), c.courante);
        // A result that keeps its rows keeps them from its first row on: every row, once.
        EXPECT_EQ(every_key(rs), keys_from(1, Lignes));
        rs.Close();
    }
}

// The book written under a result that let go of rows: a result over one table goes by
// its keys (the row deleted since passed over, and it stays so); any other says the book
// changed and starts again from its first row, moved forward.
TEST_F(ResultatsTest, TheBookWrittenSendsAResultByItsKeysOrBackToItsFirstRow) {
    Recordset une_table = db.OpenRecordset("select num, montant from Depenses order by num");
    Recordset jointure = db.OpenRecordset(
        "select D.num, A.code from Depenses as D left join Articles as A on A.num = D.Num_Article order by D.num");
    for (int k = 0; k < 5; ++k) {
        une_table.MoveNext();
        jointure.MoveNext();
    }
    db.Execute("DELETE * FROM Depenses WHERE num = 2", dao::dbFailOnError);

    une_table.MoveFirst();
    EXPECT_EQ(hold(une_table), Hold::Keys);
    std::vector<int64_t> attendues = keys_from(1, Lignes);
    attendues.erase(attendues.begin() + 1);
    EXPECT_EQ(every_key(une_table), attendues);
    une_table.MoveLast();
    une_table.MovePrevious();
    EXPECT_EQ(hold(une_table), Hold::Keys);
    EXPECT_EQ(une_table("num").Long(), Lignes - 1);

    EXPECT_EQ(error_of([&] { jointure.MoveFirst(); }), dao::errDataChanged);
    EXPECT_EQ(hold(jointure), Hold::Window);
    EXPECT_EQ(read(jointure), Read::Reading);
    EXPECT_EQ(jointure("num").Long(), 1);
    EXPECT_EQ(jointure.Lignes_gardees(), 1);
    EXPECT_EQ(every_key(jointure), attendues);
}

// A read that fails leaves the result broken, on the row it stood on; the next move runs
// the query again and goes on from the next row.
TEST_F(ResultatsTest, AFailedReadBreaksTheResultAndTheNextMoveGoesOn) {
    Recordset rs = db.OpenRecordset("select num, montant from Depenses order by num");
    {
        dao::Panne_injectee panne(3, dao::Panne::Entree_sortie);
        EXPECT_EQ(error_of([&] {
                      for (int k = 0; k < 5; ++k) rs.MoveNext();
                  }),
                  dao::errDiskIO);
    }
    EXPECT_EQ(read(rs), Read::Broken);
    EXPECT_EQ(hold(rs), Hold::Window);
    EXPECT_EQ(rs("num").Long(), 3);
    rs.MoveNext();
    EXPECT_EQ(read(rs), Read::Reading);
    std::vector<int64_t> suite;
    for (; !rs.Eof(); rs.MoveNext()) suite.push_back(rs("num").Long());
    EXPECT_EQ(suite, keys_from(4, Lignes));
    EXPECT_EQ(read(rs), Read::Done);
    EXPECT_EQ(every_key(rs), keys_from(1, Lignes));
}

// A write whose reading ahead fails leaves the result broken and the write undone; the
// book written after, the result goes by its keys: the rows it held found by their keys,
// the rows past them read again with those it holds passed over, each row once.
TEST_F(ResultatsTest, ABrokenResultUnderAWrittenBookGoesByItsKeysPastTheRowsItHolds) {
    Recordset rs = db.OpenRecordset("select num, montant from Depenses order by num");
    for (int k = 0; k < 5; ++k) rs.MoveNext();
    {
        dao::Panne_injectee panne(1, dao::Panne::Entree_sortie);
        EXPECT_EQ(error_of([&] { db.Execute("UPDATE Depenses SET objet = 'y' WHERE num = 20", dao::dbFailOnError); }),
                  dao::errDiskIO);
    }
    EXPECT_EQ(read(rs), Read::Broken);
    EXPECT_EQ(hold(rs), Hold::All);
    EXPECT_EQ(rs("num").Long(), 6);
    db.Execute("UPDATE Depenses SET objet = 'y' WHERE num = 20", dao::dbFailOnError);

    rs.MoveFirst();
    EXPECT_EQ(hold(rs), Hold::Keys);
    EXPECT_EQ(read(rs), Read::Broken);
    std::vector<int64_t> lues;
    for (; !rs.Eof(); rs.MoveNext()) lues.push_back(rs("num").Long());
    EXPECT_EQ(lues, keys_from(1, Lignes));
    EXPECT_EQ(read(rs), Read::Done);
    EXPECT_EQ(hold(rs), Hold::Keys);
    rs.MoveLast();
    EXPECT_EQ(rs("num").Long(), Lignes);
}

// A field read from the row still in the statement gives what the same field gives once
// the row is kept, whatever its stored kind (a Null, a whole number, a real, a text, a
// date with or without its time, a text where a number or a date belongs), read once or
// again, and the next row's fields are the next row's.
TEST_F(ResultatsTest, AFieldReadFromTheStatementIsTheFieldOfTheKeptRow) {
    db.Execute("UPDATE Depenses SET objet = 'Fournitures de bureau, lot ' & num, exercice = 2024 WHERE num % 2 = 0",
               dao::dbFailOnError);
    db.Execute("UPDATE Depenses SET Date = '2024-03-05 14:30:00' WHERE num % 3 = 0", dao::dbFailOnError);
    db.Execute("UPDATE Depenses SET exercice = 'deux mille', Date = 'pas une date' WHERE num = 7", dao::dbFailOnError);
    db.Execute("UPDATE Depenses SET montant = 12 WHERE num = 8", dao::dbFailOnError);
    const char* const champs[] = {"num", "Date", "montant", "objet", "exercice"};
    struct Lu {
        std::vector<Variant> valeurs;
        std::vector<std::string> textes;
        std::vector<int64_t> entiers;
        std::vector<double> reels;
        std::vector<bool> nuls;
        bool operator==(const Lu&) const = default;
    };
    auto lire = [&](Recordset& rs) {
        Lu l;
        for (int fois = 0; fois < 2; ++fois)
            for (const char* c : champs) {
                const dao::Field f = rs(c);
                l.nuls.push_back(f.IsNull());
                l.valeurs.push_back(f.Value());
                l.textes.push_back(f.Text());
                if (std::string(c) == "exercice" && f.Text() == "deux mille") {
                    // a text where a number belongs: the conversion's failure, the same both ways
                    l.entiers.push_back(error_of([&] { (void)f.Long(); }));
                    l.reels.push_back(static_cast<double>(error_of([&] { (void)f.Double(); })));
                } else if (std::string(c) != "objet" && std::string(c) != "Date") {
                    l.entiers.push_back(f.Long());
                    l.reels.push_back(f.Double());
                }
            }
        return l;
    };
    Recordset vive = db.OpenRecordset("select num, Date, montant, objet, exercice from Depenses order by num");
    std::vector<Lu> en_lecture;
    for (; !vive.Eof(); vive.MoveNext()) {
        ASSERT_EQ(vive.Lignes_gardees(), 1);
        en_lecture.push_back(lire(vive));
    }
    Recordset gardee = db.OpenRecordset("select num, Date, montant, objet, exercice from Depenses order by num");
    ASSERT_EQ(gardee.RecordCount(), Lignes);  // every row kept: read from the rows held
    std::vector<Lu> gardees;
    for (gardee.MoveFirst(); !gardee.Eof(); gardee.MoveNext()) gardees.push_back(lire(gardee));
    ASSERT_EQ(en_lecture.size(), gardees.size());
    for (size_t k = 0; k < gardees.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_TRUE(en_lecture[k] == gardees[k]);
    }
    // The kinds are those expected: a date made a date, a text that is none kept as text.
    EXPECT_EQ(gardees[2].valeurs[1].type(), Variant::Type::Date);
    EXPECT_EQ(gardees[2].textes[1], "05/03/2024 14:30:00");
    EXPECT_EQ(gardees[6].valeurs[1], Variant("pas une date"));
    EXPECT_TRUE(gardees[0].nuls[3]);
    EXPECT_EQ(gardees[1].textes[3], "Fournitures de bureau, lot 2");
    EXPECT_EQ(gardees[7].entiers[1], 12);
}

// A broken invariant stops a test run, with what it says; the clerk's program goes on.
TEST(ResultatsInvariants, ABrokenInvariantStopsATestRun) {
    if (!std::getenv("TAMERVILA_INVARIANTS_STRICTS")) GTEST_SKIP() << "run outside the tests' environment";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(dao::detail::check_invariant(false, "results: an example"), "results: an example");
    dao::detail::check_invariant(true, "results: never said");
}

}  // namespace
