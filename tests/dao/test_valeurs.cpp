// The database layer against real files: values as fields give and store them, and
// the layer's functions.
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

TEST_F(DaoTest, FieldValuesAreTypedAndStoredInTheStoredForm) {
    Recordset rs = db.OpenRecordset("AGENTS");
    rs.AddNew();
    rs("Nom") = "Élise";
    rs("naiss") = "09/03/1980";                 // typed text
    rs("sortie") = Date{2024, 12, 31};          // a date
    rs("N_CCP") = "1234567";                    // a number as text
    rs("Fonction") = 2.5;                       // rounded half to even
    rs("suppr") = true;
    rs.Update();
    EXPECT_EQ(rs("naiss").Value(), Variant(Date{1980, 3, 9}));
    EXPECT_EQ(rs("sortie").Value(), Variant(Date{2024, 12, 31}));
    EXPECT_EQ(rs("N_CCP").Value(), Variant(1234567.0));
    EXPECT_EQ(rs("Fonction").Value(), Variant(2LL));
    EXPECT_EQ(rs("suppr").Value(), Variant(true));
    EXPECT_TRUE(rs("Date_der").IsNull());
    EXPECT_EQ(rs("Credit").Value(), Variant(0.0));  // default

    Recordset q = db.OpenRecordset("select count(*) as n from AGENTS where naiss = '1980-03-09' and sortie = #12/31/2024#");
    EXPECT_EQ(q("n").Long(), 1);

    rs.Edit();
    EXPECT_EQ(error_of([&] { rs("N_CCP") = "12a"; }), dao::errTypeMismatch);
    EXPECT_EQ(error_of([&] { rs("naiss") = "31/02/1980"; }), dao::errTypeMismatch);
    EXPECT_EQ(error_of([&] { rs("clef") = "12345"; }), dao::errFieldTooSmall);  // TEXT(4)
    EXPECT_EQ(error_of([&] { rs("Nom") = std::string(31, 'x'); }), dao::errFieldTooSmall);
    rs("Nom") = std::string(30, 'x');
    rs("naiss") = Variant();
    rs.Update();
    EXPECT_TRUE(rs("naiss").IsNull());
}

TEST_F(DaoTest, YesNoFieldsAnswerTheOldTrue) {
    add_agent("ACTIF", false);
    add_agent("RADIE", true);
    for (const char* where : {"suppr = True", "suppr = -1", "suppr <> 0", "suppr <> False", "Not suppr = False"}) {
        Recordset rs = db.OpenRecordset(std::string("select * from AGENTS where ") + where);
        ASSERT_FALSE(rs.Eof()) << where;
        EXPECT_EQ(rs("Nom").Text(), "RADIE") << where;
        EXPECT_EQ(rs.RecordCount(), 1) << where;
    }
    Recordset p = db.OpenRecordset("select * from AGENTS where suppr = ?", {false});
    EXPECT_EQ(p("Nom").Text(), "ACTIF");
}

TEST_F(DaoTest, SumsOverNoRowsAreNullAndMaxOfADateIsADate) {
    add_depense("05/01/2024", 7, 100);
    add_depense("20/03/2024", 7, 50.25);
    Recordset none = db.OpenRecordset("select sum(montant) as S1 from Depenses where num_Article = 999");
    ASSERT_FALSE(none.Eof());
    EXPECT_TRUE(none("S1").IsNull());
    Recordset s = db.OpenRecordset("Select sum(depenses.montant) as S3 from depenses where num_article = 7");
    EXPECT_DOUBLE_EQ(s("S3").Double(), 150.25);
    Recordset m = db.OpenRecordset("select max(Date) as D, Year(max(Date)) as Y, Format(max(Date), 'dd/mm/yyyy') as F from Depenses");
    EXPECT_EQ(m("D").Value(), Variant(Date{2024, 3, 20}));
    EXPECT_EQ(m("Y").Long(), 2024);
    EXPECT_EQ(m("F").Text(), "20/03/2024");

    add_agent("ALI");  // no first name: Null
    Recordset c = db.OpenRecordset("select Nom & ' ' & Prenom & \".\" as NP, UCase(Left(nom & 'x', 2)) as U from AGENTS");
    EXPECT_EQ(c("NP").Text(), "ALI .");
    EXPECT_EQ(c("U").Text(), "AL");
}

// centimes() counts each amount as its cell shows it, decimal and half away
// from zero, never the binary product's half-to-even; its sums are exact.
// An amount above the bound makes the sum a REAL, exact while a double holds
// it; beyond, the sum is out of reach.
TEST_F(DaoTest, SumsOfCentimesCountEachAmountAsItsCellShowsIt) {
    const struct {
        double montant;
        rt::Variant centimes;
    } cas[] = {
        {0.005, Variant(int64_t{1})},     {0.285, Variant(int64_t{29})},       {1.005, Variant(int64_t{101})},
        {15.155, Variant(int64_t{1516})}, {77.125, Variant(int64_t{7713})},    {-1.005, Variant(int64_t{-101})},
        {1234.565, Variant(int64_t{123457})}, {999999999.99, Variant(int64_t{99999999999})},
        {1000000000.0, Variant(100000000000.0)},  // above the bound: a REAL
        {1e17, Variant(1e19)},                    // beyond Centimes' reach
    };
    for (const auto& c : cas) {
        Recordset r = db.OpenRecordset("select centimes(?) as C", {Variant(c.montant)});
        EXPECT_EQ(r("C").Value(), c.centimes) << c.montant;
        r.Close();
    }
    Recordset n = db.OpenRecordset("select centimes(Null) as C");
    EXPECT_TRUE(n("C").IsNull());

    for (double m : {0.005, 0.285, 1.005, 15.155, 77.125, 1234.565}) add_depense("05/01/2024", 7, m);
    for (int i = 0; i < 45; ++i) add_depense("06/01/2024", 7, 1010.005);
    const std::string somme = "select sum(centimes(montant)) as S from Depenses where num_Article = ?";
    auto lue = [&](int64_t article) {
        Recordset r = db.OpenRecordset(somme, {Variant(article)});
        const rt::Somme_centimes s = dao::Somme_lue(r("S").Value());
        r.Close();
        return s;
    };
    EXPECT_EQ(lue(7).centimes(), 4677862);
    EXPECT_EQ(lue(999).centimes(), 0);  // no row: Null, 0
    add_depense("07/01/2024", 8, 1987654321.99);  // above the bound: still exact
    add_depense("07/01/2024", 8, 0.01);
    EXPECT_EQ(lue(8).centimes(), 198765432200);
    add_depense("07/01/2024", 9, 999999.0 * 99999999999.0);  // out of reach
    add_depense("07/01/2024", 9, 5);
    EXPECT_EQ(lue(9).centimes(), std::nullopt);
    Recordset r = db.OpenRecordset(somme, {Variant(int64_t{9})});
    EXPECT_DOUBLE_EQ(dao::Montant_somme(r("S").Value()), 999999.0 * 99999999999.0 + 5);
}

TEST_F(DaoTest, DateLiteralsInBothOrders) {
    add_depense("05/01/2024", 1, 1);   // 5 January
    add_depense("01/05/2024", 1, 2);   // 1 May
    add_depense("31/12/2023", 1, 4);
    struct Q {
        const char* where;
        double sum;
    };
    for (Q q : {Q{"date >= #01/05/2024# and date <= #01/31/2024#", 1}, Q{"date >= #2024/05/01#", 2},
                Q{"date < #1/1/2024#", 4}, Q{"date between #12/31/2023# and #1/5/2024#", 5},
                Q{"Month(Date) = 5 and Year(Date) = 2024", 2}}) {
        Recordset rs = db.OpenRecordset(std::string("select sum(montant) as S from Depenses where ") + q.where);
        EXPECT_DOUBLE_EQ(rs("S").Double(), q.sum) << q.where;
    }
    // Dates bound as values compare in the stored form too.
    Recordset b = db.OpenRecordset("select sum(montant) as S from Depenses where Date >= ?", {Date{2024, 1, 1}});
    EXPECT_DOUBLE_EQ(b("S").Double(), 3);
}

TEST_F(DaoTest, LikeAndTextComparisonsIgnoreCaseAccentsIncluded) {
    for (const char* n : {"ÉLISE", "elise", "Eliane", "Émile", "Fabrice", "O'B*RIEN", "O'BXRIEN"}) add_agent(n);
    auto names = [&](const std::string& sql, std::vector<Variant> p = {}) {
        std::vector<std::string> out;
        for (Recordset rs = db.OpenRecordset(sql, std::move(p)); !rs.Eof(); rs.MoveNext()) out.push_back(rs("Nom").Text());
        return out;
    };
    EXPECT_EQ(names("select * from AGENTS where nom like 'él*' order by nom"), (std::vector<std::string>{"ÉLISE"}));
    EXPECT_EQ(names("select * from AGENTS where nom = 'élise'"), (std::vector<std::string>{"ÉLISE"}));
    EXPECT_EQ(names("select * from AGENTS where nom like 'E*' order by nom"),
              (std::vector<std::string>{"Eliane", "elise"}));
    EXPECT_EQ(names("select * from AGENTS where nom like '[e-f]*' and nom <> 'elise' order by nom"),
              (std::vector<std::string>{"Eliane", "ÉLISE", "Émile", "Fabrice"}));
    // A typed name with a quote and a wildcard goes in as a bound value.
    EXPECT_EQ(names("select * from AGENTS where nom like ? order by nom", {dao::EchapperLike("o'b*") + "*"}),
              (std::vector<std::string>{"O'B*RIEN"}));
    EXPECT_EQ(names("select * from AGENTS where Nom = ?", {"o'bxrien"}), (std::vector<std::string>{"O'BXRIEN"}));
}

// Runs statements on a raw connection; the engine's message, or "" when they ran.
std::string run_raw(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return {};
    std::string m = err ? err : "?";
    sqlite3_free(err);
    return m;
}

// The layer's functions read their arguments and nothing else: a book's trigger may
// call them where the engine trusts no schema, and (but the clock's) an index may be
// made on them.
TEST(DaoFunctions, AreInnocuousAndAllButTheClocksDeterministic) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr), SQLITE_OK);
    dao::Regler_connexion(raw);
    EXPECT_EQ(run_raw(raw, "PRAGMA trusted_schema = OFF; CREATE TABLE t (x); CREATE TABLE s (c); "
                           "CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO s VALUES (centimes(NEW.x) + "
                           "jlen(jucase('ab')) + (jdate() IS NOT NULL) + ('Ab' LIKE 'a*')); END; "
                           "INSERT INTO t VALUES (1.005)"),
              "");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT c FROM s", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(s, 0), 101 + 2 + 1 + 1);
    sqlite3_finalize(s);
    EXPECT_EQ(run_raw(raw, "CREATE INDEX ix_c ON t (centimes(x), jucase(x))"), "");
    EXPECT_NE(run_raw(raw, "CREATE INDEX ix_d ON t (jdate())"), "");
    sqlite3_close_v2(raw);
}

}  // namespace
