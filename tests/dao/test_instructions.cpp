// The database layer against real files: statements, and a rollback across the
// databases of a workspace.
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

// With dbFailOnError a failing statement raises its error number; without it the same failure is
// swallowed, so error_of returns 0 for the second duplicate insert.
TEST_F(DaoTest, ExecuteFailsOnlyWhenAsked) {
    // The double-quoted "Sucre" is read as a text, as the old dialect reads it. This row takes num
    // 1, which the next two inserts collide with.
    db.Execute("insert into Produits (code, denom) values ('A1', \"Sucre\")", dao::dbFailOnError);
    EXPECT_EQ(error_of([&] { db.Execute("insert into Produits (num, code) values (1, 'B')", dao::dbFailOnError); }),
              dao::errDuplicateKey);
    EXPECT_EQ(error_of([&] { db.Execute("insert into Produits (num, code) values (1, 'B')"); }), 0);
    EXPECT_EQ(error_of([&] { db.Execute("selct * frm", dao::dbFailOnError); }), dao::errSyntax);
    EXPECT_EQ(error_of([&] { db.Execute("delete * from Inconnue", dao::dbFailOnError); }), dao::errTableNotFound);
    // Parameters bind to each ? in order. The lowercase 'a1' still finds the stored 'A1', and
    // RecordsAffected reports that one row.
    db.Execute("Update Produits set Stock_actuel = Stock_actuel + ? where code = ?", dao::dbFailOnError, {5, "a1"});
    EXPECT_EQ(db.RecordsAffected(), 1);
    Recordset rs = db.OpenRecordset("Produits");
    EXPECT_DOUBLE_EQ(rs("Stock_actuel").Double(), 5);
    // A statement that returns rows is refused by Execute with 3065, even without dbFailOnError.
    EXPECT_EQ(error_of([&] { db.Execute("select * from Produits"); }), 3065);

    // A statement that fails for some rows: as a whole with the option, row by row without it.
    db.Execute("insert into Produits (num, code) values (2, 'B2')", dao::dbFailOnError);
    // The rows are A1 (num 1) and B2 (num 2). Giving num 2 to both fails on A1. With the option
    // the whole update is undone, so no row reads 'X'. Without it each row stands alone: B2
    // becomes 'X' and A1 is left, which gives the count of 1.
    EXPECT_EQ(error_of([&] { db.Execute("update Produits set num = 2, code = 'X'", dao::dbFailOnError); }),
              dao::errDuplicateKey);
    EXPECT_EQ(db.OpenRecordset("select * from Produits where code = 'X'").RecordCount(), 0);
    db.Execute("update Produits set num = 2, code = 'X'");
    EXPECT_EQ(db.OpenRecordset("select * from Produits where code = 'X'").RecordCount(), 1);
}

TEST_F(DaoTest, RollbackLeavesNothingInEveryDatabaseOfTheWorkspace) {
    std::string other_path = (dir / "autre.mdb").string();
    dao::Database other = ws.CreateDatabase(other_path);
    other.TableDefs_Append(make_table("Journal", {{"num", TypeChamp::Counter}, {"t", TypeChamp::Text, 20}}));
    // This recordset is opened before the transaction, yet it still sees the rollback: its
    // RecordCount is 0 afterwards.
    Recordset remb = db.OpenRecordset("Remb");

    ws.BeginTrans();
    EXPECT_TRUE(ws.InTransaction());
    db.Execute("insert into Depenses (montant) values (10)", dao::dbFailOnError);
    remb.AddNew();
    remb("montant") = 5;
    remb.Update();
    other.Execute("insert into Journal (t) values ('x')", dao::dbFailOnError);
    // One Rollback undoes the writes made by Execute, by the recordset and in the other database
    // of the workspace.
    ws.Rollback();
    EXPECT_EQ(db.OpenRecordset("Depenses").RecordCount(), 0);
    EXPECT_EQ(remb.RecordCount(), 0);
    EXPECT_EQ(other.OpenRecordset("Journal").RecordCount(), 0);

    ws.BeginTrans();
    db.Execute("insert into Depenses (montant) values (10)", dao::dbFailOnError);
    ws.BeginTrans();  // nested: only the inner part is undone
    db.Execute("insert into Depenses (montant) values (20)", dao::dbFailOnError);
    ws.Rollback();
    // The inner rollback drops the 20 and the outer commit keeps the 10, so the sum is 10.
    ws.CommitTrans();
    Recordset s = db.OpenRecordset("select sum(montant) as S from Depenses");
    EXPECT_DOUBLE_EQ(s("S").Double(), 10);
    // A commit with no transaction open fails with 3034.
    EXPECT_EQ(error_of([&] { ws.CommitTrans(); }), 3034);
}

}  // namespace
