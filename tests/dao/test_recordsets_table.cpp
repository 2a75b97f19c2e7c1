// The database layer against real files: recordsets of a table.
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

TEST_F(DaoTest, TableRecordsetMovesAndEnds) {
    Recordset rs = db.OpenRecordset("Remb");
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.RecordCount(), 0);
    // On an empty table Eof and Bof both hold, and moving, reading a field or MoveFirst each raise
    // errNoCurrentRecord.
    EXPECT_EQ(error_of([&] { rs.MoveNext(); }), dao::errNoCurrentRecord);
    EXPECT_EQ(error_of([&] { rs("montant").Value(); }), dao::errNoCurrentRecord);
    EXPECT_EQ(error_of([&] { rs.MoveFirst(); }), dao::errNoCurrentRecord);

    for (int i = 1; i <= 3; ++i) {
        rs.AddNew();
        rs("montant") = i * 10.0;
        rs.Update();
        EXPECT_EQ(rs("num").Long(), i);  // the new row is current, its AutoNumber readable
    }
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveFirst();
    std::vector<double> seen;
    while (!rs.Eof()) {
        // Field names match regardless of case, so "MONTANT" reads the field written as "montant".
        seen.push_back(rs("MONTANT").Double());
        rs.MoveNext();
    }
    EXPECT_EQ(seen, (std::vector<double>{10, 20, 30}));
    EXPECT_FALSE(rs.Bof());
    // Past the last row another MoveNext raises an error, yet MovePrevious still brings the cursor
    // back onto the last row.
    EXPECT_EQ(error_of([&] { rs.MoveNext(); }), dao::errNoCurrentRecord);
    rs.MovePrevious();
    EXPECT_EQ(rs(4).Double(), 30);  // by position
    rs.MoveFirst();
    // MovePrevious from the first row leaves the cursor before it with Bof set; only a second one
    // fails.
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(error_of([&] { rs.MovePrevious(); }), dao::errNoCurrentRecord);
    rs.MoveLast();
    // AbsolutePosition counts from zero, so the last of three rows stands at 2.
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_EQ(error_of([&] { rs("nope").Value(); }), dao::errItemNotFound);
}

// A row added to a table becomes current: its key is its row id, the rest is
// read back as stored (the defaults of the fields not written). An addition
// cancelled leaves a cursor never placed on its first row, as before.
TEST_F(DaoTest, RowAddedToATableIsReadBackAndACancelledOneMovesNothing) {
    int64_t premier = add_depense("01/02/2024", 10, 100.0);
    Recordset rs = db.OpenRecordset("Depenses");
    rs.AddNew();
    rs("montant") = 5.0;
    rs("Num_Article") = 12;
    EXPECT_EQ(rs("num_bord").Long(), -1);  // the default, before the write
    rs.Update();
    // Once updated, the added row stays current, so its key reads straight back and matches what a
    // fresh query finds for article 12.
    const int64_t cle = rs("num").Long();
    EXPECT_GT(cle, premier);
    EXPECT_EQ(rs("num_bord").Long(), -1);
    EXPECT_DOUBLE_EQ(rs("montant").Double(), 5.0);
    Recordset lu = db.OpenRecordset("select num from Depenses where Num_Article = 12");
    EXPECT_EQ(lu("num").Long(), cle);

    rs.Delete();
    // After Delete the cursor stays on the deleted row, and reading it gives errRecordDeleted.
    EXPECT_EQ(error_of([&] { rs("num").Value(); }), dao::errRecordDeleted);

    Recordset autre = db.OpenRecordset("Depenses");
    autre.AddNew();
    autre("montant") = 7.0;
    autre.CancelUpdate();
    EXPECT_EQ(autre("num").Long(), premier);
    // One row remains: the one added through rs was deleted and the cancelled one never written.
    EXPECT_EQ(autre.RecordCount(), 1);
}

TEST_F(DaoTest, SeekOnNamedIndexes) {
    for (int k = 0; k < 5; ++k) add_depense("01/02/2024", 10 + 2 * k, 100.0 * k);  // articles 10,12,...18
    Recordset rs = db.OpenRecordset("Depenses");
    // Seek needs an index chosen first, and Index rejects a name that is not an index of the
    // table.
    EXPECT_EQ(error_of([&] { rs.Seek("=", 3); }), dao::errNoIndex);
    EXPECT_EQ(error_of([&] { rs.Index("pas_un_index"); }), dao::errNotAnIndex);
    rs.Index("i_num");
    // On i_num, key 3 is the third row added, k = 2, whose article is 10 + 2 * 2 = 14.
    rs.Seek("=", 3);
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs("Num_Article").Long(), 14);
    rs.Seek("=", 99);
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs("num").Long(), 3);  // left where it was

    rs.Index("I_ARTICLE");
    struct S {
        const char* op;
        int key;
        int article;  // 0 = no match
    };
    // Traced on articles 10 to 18: > 14 skips to 16, <= 15 falls back to 14, < 14 gives 12, while
    // < 10 and > 18 fall off either end and set NoMatch.
    for (S s : {S{"=", 14, 14}, S{">=", 13, 14}, S{">", 14, 16}, S{"<=", 15, 14}, S{"<", 14, 12}, S{"<", 10, 0},
                S{">", 18, 0}, S{">=", 18, 18}}) {
        rs.Seek(s.op, s.key);
        EXPECT_EQ(rs.NoMatch(), s.article == 0) << s.op << s.key;
        if (s.article) {
            EXPECT_EQ(rs("Num_Article").Long(), s.article) << s.op << s.key;
        }
    }
    // In index order from a Seek
    rs.Seek("=", 14);
    // The cursor a Seek places is an ordinary current row, so MoveNext goes on from it in index
    // order.
    rs.MoveNext();
    EXPECT_EQ(rs("Num_Article").Long(), 16);

    Recordset p = db.OpenRecordset("Produits");
    p.Index("num");
    p.Seek("=", 1);
    EXPECT_TRUE(p.NoMatch());
}

TEST_F(DaoTest, EditDeleteAndBookmarksOnATable) {
    int64_t a = add_agent("ALPHA"), b = add_agent("BETA"), c = add_agent("GAMMA");
    Recordset rs = db.OpenRecordset("AGENTS");
    rs.Index("i_num");
    rs.Seek("=", b);
    dao::Bookmark mark = rs.GetBookmark();
    rs.Edit();
    rs("Credit") = 12.5;
    // A field written during Edit reads back its new value before Update.
    EXPECT_DOUBLE_EQ(rs("Credit").Double(), 12.5);
    rs.Update();
    rs.MoveFirst();
    // The bookmark taken on BETA's row brings the cursor back after MoveFirst moved it away.
    rs.SetBookmark(mark);
    EXPECT_EQ(rs("Nom").Text(), "BETA");
    EXPECT_DOUBLE_EQ(rs("credit").Double(), 12.5);
    rs.Delete();
    EXPECT_EQ(error_of([&] { rs("Nom").Value(); }), dao::errRecordDeleted);
    // MoveNext from the deleted row lands on the row after it, GAMMA.
    rs.MoveNext();
    EXPECT_EQ(rs("num").Long(), c);
    EXPECT_EQ(rs.RecordCount(), 2);
    // With no Edit or AddNew pending, writing a field and Update both raise errUpdateWithoutEdit.
    EXPECT_EQ(error_of([&] { rs("Nom") = "X"; }), dao::errUpdateWithoutEdit);
    EXPECT_EQ(error_of([&] { rs.Update(); }), dao::errUpdateWithoutEdit);
    (void)a;
}

}  // namespace
