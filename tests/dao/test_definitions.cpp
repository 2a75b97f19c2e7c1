// The database layer against real files: table definitions, the schema of a file
// and of a script, the counters.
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

TEST_F(DaoTest, TableDefsGiveFieldsDefaultsAndLogicalIndexNames) {
    EXPECT_EQ(error_of([&] { db.TableDefs("Inexistante"); }), dao::errItemNotFound);
    dao::TableDef d = db.TableDefs("depenses");
    EXPECT_EQ(d.Name, "Depenses");
    ASSERT_GE(d.Fields.size(), 14u);
    EXPECT_EQ(d.Fields[0].Type, TypeChamp::Counter);
    EXPECT_EQ(d.Fields[1].Type, TypeChamp::Date);
    EXPECT_EQ(d.Fields[2].Type, TypeChamp::Integer);
    EXPECT_EQ(d.Fields[4].Type, TypeChamp::Long);
    EXPECT_EQ(d.Fields[7].Type, TypeChamp::Double);
    EXPECT_EQ(d.Fields[10].Type, TypeChamp::Text);
    EXPECT_EQ(d.Fields[10].Size, 50);
    EXPECT_EQ(d.Fields[13].DefaultValue, Variant(-1LL));  // num_bord
    bool has_i_num = false;
    for (auto& ix : d.Indexes) has_i_num |= ix.Name == "i_num";
    EXPECT_TRUE(has_i_num);  // Remb, Articles... hold an i_num of their own
    dao::TableDef a = db.TableDefs("AGENTS");
    EXPECT_EQ(a.Fields[10].Type, TypeChamp::Boolean);
    EXPECT_EQ(a.Fields[10].DefaultValue, Variant(false));
    EXPECT_EQ(error_of([&] { db.TableDefs_Append(make_table("agents", {{"x", TypeChamp::Long}})); }), 3010);
}

// The schema of a file in one form: what matters is the same however the
// statements that made it were spelled, and whatever is added to a table or
// beside it shows.
TEST_F(DaoTest, SchemaObjectsDescribeTheSameSchemaAlikeAndShowWhatIsAdded) {
    auto minuscules = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    auto decrire = [&](const dao::Database& b) {
        std::vector<std::string> v;
        for (const dao::SchemaObject& o : b.SchemaObjects())
            v.push_back(o.Type + "|" + minuscules(o.Table) + "|" + minuscules(o.Name) + "|" + o.Definition);
        return v;
    };
    const std::string autre = (dir / "autre.mdb").string();
    dao::Database a = ws.CreateDatabase(autre);
    db.TableDefs_Append(make_table("Notes", {{"num", TypeChamp::Counter}, {"Texte", TypeChamp::Text, 30, "a"},
                                             {"Montant", TypeChamp::Double, 0, 0.0}},
                                   {{"ix_texte", {"Texte"}, false}}));
    // Another spelling, the last field added afterwards.
    a.Execute("create table notes (NUM integer   primary key autoincrement,  [texte] TEXT ( 30 ) collate jetci "
              "DEFAULT 'a')", dao::dbFailOnError);
    a.Execute("ALTER TABLE Notes ADD COLUMN montant double default 0", dao::dbFailOnError);
    a.Execute("CREATE INDEX notes__IX_TEXTE ON notes (TEXTE)", dao::dbFailOnError);
    std::vector<std::string> attendu;
    for (const std::string& o : decrire(db))
        if (o.find("|notes|") != std::string::npos) attendu.push_back(o);
    EXPECT_EQ(decrire(a), attendu);
    ASSERT_EQ(attendu.size(), 5u);  // the table, its three fields, its index
    EXPECT_EQ(attendu[1], "column|notes|num|0: integer primary key autoincrement");
    EXPECT_EQ(attendu[2], "column|notes|texte|1: text ( 30 ) collate jetci default 'a'");

    // What is added shows, each as what it is.
    a.Execute("CREATE TRIGGER vider AFTER INSERT ON Notes BEGIN DELETE FROM Notes; END", dao::dbFailOnError);
    a.Execute("CREATE VIEW Toutes AS SELECT * FROM Notes", dao::dbFailOnError);
    a.Execute("CREATE TABLE Bornes (x INTEGER CHECK (x < 10), UNIQUE (x))", dao::dbFailOnError);
    std::vector<std::string> types;
    for (const dao::SchemaObject& o : a.SchemaObjects()) types.push_back(o.Type + " " + o.Name);
    const std::vector<std::string> apres = {"table notes",  "column NUM",   "column texte", "column montant",
                                            "table Bornes", "column x",     "constraint unique ( x )",
                                            "index notes__IX_TEXTE", "trigger vider", "view Toutes"};
    EXPECT_EQ(types, apres);
    for (const dao::SchemaObject& o : a.SchemaObjects())
        if (o.Type == "column" && o.Name == "x") {
            EXPECT_EQ(o.Definition, "0: integer check ( x < 10 )");
        }
    a.Close();

    // An index dropped by the name the windows know it by.
    db.Indexes_Delete("Notes", "IX_TEXTE");
    db.Indexes_Delete("Notes", "ix_texte");  // gone: nothing to do
    EXPECT_TRUE(db.TableDefs("Notes").Indexes.empty());
    EXPECT_EQ(error_of([&] { db.Indexes_Delete("Absente", "ix"); }), dao::errItemNotFound);
}

TEST_F(DaoTest, CounterSeedGivesTheFirstKey) {
    TableDef t = make_table("Seq", {{"num", TypeChamp::Counter}, {"x", TypeChamp::Long}});
    t.CounterSeed = 1000;
    db.TableDefs_Append(t);
    Recordset rs = db.OpenRecordset("Seq");
    rs.AddNew();
    rs("x") = 1;
    rs.Update();
    EXPECT_EQ(rs("num").Long(), 1001);
    EXPECT_EQ(db.TableDefs("Seq").CounterSeed, 1001);
}

// The canonical schema of a script of definitions, which runs in memory only; the
// number a program keeps in the header; the counters of a file beside its largest keys.
TEST_F(DaoTest, ScriptSchemaUserVersionAndCounters) {
    const std::vector<dao::SchemaObject> script =
        dao::Schema_du_script("CREATE TABLE \"T\" (\"num\" INTEGER PRIMARY KEY AUTOINCREMENT, \"x\" TEXT(10));\n"
                              "CREATE INDEX \"T__ix\" ON \"T\" (\"x\");");
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[2].Definition, "1: text ( 10 )");
    EXPECT_EQ(script[3].Definition, "create index t__ix on t ( x )");
    EXPECT_THROW(dao::Schema_du_script("CREATE TABLE (;"), dao::Erreur);

    EXPECT_EQ(db.Version_utilisateur(), 0);
    db.Ecrire_version_utilisateur(7);
    EXPECT_EQ(db.Version_utilisateur(), 7);
    {
        dao::Transaction t(ws);
        db.Ecrire_version_utilisateur(9);
    }
    EXPECT_EQ(db.Version_utilisateur(), 7);

    for (int k = 0; k < 3; ++k) add_depense("05/01/2024", k, k);
    db.Execute("DELETE FROM Depenses WHERE montant = 2", dao::dbFailOnError);
    std::vector<dao::Database::Compteur> c = db.Compteurs();
    const auto d = std::find_if(c.begin(), c.end(), [](const auto& x) { return x.Table == "Depenses"; });
    ASSERT_NE(d, c.end());
    EXPECT_EQ(d->Plus_grande_cle.to_long() + 1, d->Dernier.to_long());
}

}  // namespace
