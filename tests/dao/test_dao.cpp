// The database layer against real files.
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

std::string read_file(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// ---------------------------------------------------------------------------
// Opening files
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Table definitions
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Table recordsets
// ---------------------------------------------------------------------------

TEST_F(DaoTest, TableRecordsetMovesAndEnds) {
    Recordset rs = db.OpenRecordset("Remb");
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.RecordCount(), 0);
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
        seen.push_back(rs("MONTANT").Double());
        rs.MoveNext();
    }
    EXPECT_EQ(seen, (std::vector<double>{10, 20, 30}));
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(error_of([&] { rs.MoveNext(); }), dao::errNoCurrentRecord);
    rs.MovePrevious();
    EXPECT_EQ(rs(4).Double(), 30);  // by position
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(error_of([&] { rs.MovePrevious(); }), dao::errNoCurrentRecord);
    rs.MoveLast();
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
    const int64_t cle = rs("num").Long();
    EXPECT_GT(cle, premier);
    EXPECT_EQ(rs("num_bord").Long(), -1);
    EXPECT_DOUBLE_EQ(rs("montant").Double(), 5.0);
    Recordset lu = db.OpenRecordset("select num from Depenses where Num_Article = 12");
    EXPECT_EQ(lu("num").Long(), cle);

    rs.Delete();
    EXPECT_EQ(error_of([&] { rs("num").Value(); }), dao::errRecordDeleted);

    Recordset autre = db.OpenRecordset("Depenses");
    autre.AddNew();
    autre("montant") = 7.0;
    autre.CancelUpdate();
    EXPECT_EQ(autre("num").Long(), premier);
    EXPECT_EQ(autre.RecordCount(), 1);
}

TEST_F(DaoTest, SeekOnNamedIndexes) {
    for (int k = 0; k < 5; ++k) add_depense("01/02/2024", 10 + 2 * k, 100.0 * k);  // articles 10,12,...18
    Recordset rs = db.OpenRecordset("Depenses");
    EXPECT_EQ(error_of([&] { rs.Seek("=", 3); }), dao::errNoIndex);
    EXPECT_EQ(error_of([&] { rs.Index("pas_un_index"); }), dao::errNotAnIndex);
    rs.Index("i_num");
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
    EXPECT_DOUBLE_EQ(rs("Credit").Double(), 12.5);
    rs.Update();
    rs.MoveFirst();
    rs.SetBookmark(mark);
    EXPECT_EQ(rs("Nom").Text(), "BETA");
    EXPECT_DOUBLE_EQ(rs("credit").Double(), 12.5);
    rs.Delete();
    EXPECT_EQ(error_of([&] { rs("Nom").Value(); }), dao::errRecordDeleted);
    rs.MoveNext();
    EXPECT_EQ(rs("num").Long(), c);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(error_of([&] { rs("Nom") = "X"; }), dao::errUpdateWithoutEdit);
    EXPECT_EQ(error_of([&] { rs.Update(); }), dao::errUpdateWithoutEdit);
    (void)a;
}

// ---------------------------------------------------------------------------
// Query recordsets
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Statements and transactions
// ---------------------------------------------------------------------------

TEST_F(DaoTest, ExecuteFailsOnlyWhenAsked) {
    db.Execute("insert into Produits (code, denom) values ('A1', \"Sucre\")", dao::dbFailOnError);
    EXPECT_EQ(error_of([&] { db.Execute("insert into Produits (num, code) values (1, 'B')", dao::dbFailOnError); }),
              dao::errDuplicateKey);
    EXPECT_EQ(error_of([&] { db.Execute("insert into Produits (num, code) values (1, 'B')"); }), 0);
    EXPECT_EQ(error_of([&] { db.Execute("selct * frm", dao::dbFailOnError); }), dao::errSyntax);
    EXPECT_EQ(error_of([&] { db.Execute("delete * from Inconnue", dao::dbFailOnError); }), dao::errTableNotFound);
    db.Execute("Update Produits set Stock_actuel = Stock_actuel + ? where code = ?", dao::dbFailOnError, {5, "a1"});
    EXPECT_EQ(db.RecordsAffected(), 1);
    Recordset rs = db.OpenRecordset("Produits");
    EXPECT_DOUBLE_EQ(rs("Stock_actuel").Double(), 5);
    EXPECT_EQ(error_of([&] { db.Execute("select * from Produits"); }), 3065);

    // A statement that fails for some rows: as a whole with the option, row by row without it.
    db.Execute("insert into Produits (num, code) values (2, 'B2')", dao::dbFailOnError);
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
    Recordset remb = db.OpenRecordset("Remb");

    ws.BeginTrans();
    EXPECT_TRUE(ws.InTransaction());
    db.Execute("insert into Depenses (montant) values (10)", dao::dbFailOnError);
    remb.AddNew();
    remb("montant") = 5;
    remb.Update();
    other.Execute("insert into Journal (t) values ('x')", dao::dbFailOnError);
    ws.Rollback();
    EXPECT_EQ(db.OpenRecordset("Depenses").RecordCount(), 0);
    EXPECT_EQ(remb.RecordCount(), 0);
    EXPECT_EQ(other.OpenRecordset("Journal").RecordCount(), 0);

    ws.BeginTrans();
    db.Execute("insert into Depenses (montant) values (10)", dao::dbFailOnError);
    ws.BeginTrans();  // nested: only the inner part is undone
    db.Execute("insert into Depenses (montant) values (20)", dao::dbFailOnError);
    ws.Rollback();
    ws.CommitTrans();
    Recordset s = db.OpenRecordset("select sum(montant) as S from Depenses");
    EXPECT_DOUBLE_EQ(s("S").Double(), 10);
    EXPECT_EQ(error_of([&] { ws.CommitTrans(); }), 3034);
}

// ---------------------------------------------------------------------------
// The queries the windows write
// ---------------------------------------------------------------------------

TEST_F(DaoTest, EveryQueryOfTheProgramPrepares) {
    add_agent("BENALI");
    add_depense("05/01/2024", 7, 100);
    std::ifstream corpus(DAO_CORPUS);
    ASSERT_TRUE(corpus.good());
    std::string line;
    int count = 0;
    ws.BeginTrans();
    while (std::getline(corpus, line)) {
        if (line.empty() || line.rfind("--", 0) == 0) continue;
        ++count;
        std::vector<Variant> params;
        for (size_t p = line.find('?'); p != std::string::npos; p = line.find('?', p + 1)) params.emplace_back("x*");
        try {
            if (line.rfind("select", 0) == 0 || line.rfind("Select", 0) == 0 || line.rfind("SELECT", 0) == 0) {
                Recordset rs = db.OpenRecordset(line, params);
                for (int k = 0; k < rs.FieldCount() && !rs.Eof(); ++k) rs(k).Value();
            } else {
                db.Execute(line, dao::dbFailOnError, params);
            }
        } catch (const dao::Erreur& e) {
            ADD_FAILURE() << line << "\n  -> " << e.Number << " " << e.Description;
        }
    }
    ws.Rollback();
    EXPECT_GT(count, 150);
}

// ---------------------------------------------------------------------------
// File operations
// ---------------------------------------------------------------------------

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
// machine's cores; the connection has its own settings back once the work's transaction
// has ended, committed or taken back by a failure. Inside a transaction nothing changes.
TEST_F(DaoTest, LongWorkSortsOnDiskWithHelpersAndTheConnectionGetsItsSettingsBackHoweverItEnds) {
    using R = dao::Reglages_travail_long;
    const R::Reglages propres = R::En_vigueur(db);
    EXPECT_EQ(propres, (R::Reglages{-65536, 2, 0}));
    const R::Reglages longs{-R::Cache_kio, 1, R::Coeurs_aidants()};
    auto lignes = [&] { return db.OpenRecordset("select count(*) as N from Depenses").Fields(0).Long(); };
    {
        R reglages(db);
        EXPECT_EQ(R::En_vigueur(db), longs);
        dao::Transaction t(ws);
        for (int k = 0; k < 2000; ++k) add_depense("05/01/2024", 1 + k % 50, k);
        db.Indexes_Append("Depenses", dao::IndexDef{"ix_essai", {"montant", "Num_Article"}});
        t.Valider();
    }
    EXPECT_EQ(R::En_vigueur(db), propres);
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
    // through: the earlier copy stays and no temporary file is left.
    struct Arret {};
    const std::string earlier = read_file(dest);
    for (std::string_view etape : {dao::Etape_copie, dao::Etape_verification}) {
        SCOPED_TRACE(std::string(etape));
        int appels = 0;
        EXPECT_THROW(dao::DBEngine::BackupDatabase(path, dest, {},
                                                   [&](std::string_view e, int64_t, int64_t) {
                                                       if (e == etape && ++appels == 3) throw Arret{};
                                                   }),
                     Arret);
        EXPECT_EQ(appels, 3);
        EXPECT_EQ(read_file(dest), earlier);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
    }
    // The file it copied is as sound as before.
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
}

// The values of the tables given rules are checked in the check's own reading: the
// first refused named by its table, its key and its field, in a table read with the
// indexes and in one without row id read on its own alike; a sound file refuses none.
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

}  // namespace

namespace {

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
