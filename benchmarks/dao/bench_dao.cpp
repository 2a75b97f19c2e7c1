// Costs of the database layer: rows added through a recordset against a raw prepared
// statement, opening the database with the shared table recordsets, and an indexed sum.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dao/dao.h"

namespace {

namespace fs = std::filesystem;
using dao::TypeChamp;

fs::path scratch() {
    fs::path d = fs::temp_directory_path() / ("tv_bench_dao_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

dao::FieldDef field(const dao::TableDef& t, const char* name, TypeChamp type, int size = 0) {
    return t.CreateField(name, type, size);
}

dao::TableDef remb_table() {
    dao::TableDef t;
    t.Name = "Remb";
    t.Append(field(t, "num", TypeChamp::Counter));
    t.Append(field(t, "Date", TypeChamp::Date));
    t.Append(field(t, "MM", TypeChamp::Integer));
    t.Append(field(t, "AA", TypeChamp::Integer));
    t.Append(field(t, "montant", TypeChamp::Double));
    t.Append(field(t, "num_agent", TypeChamp::Long));
    t.Append(field(t, "Num_Depense", TypeChamp::Long));
    t.Append(field(t, "Num_Article", TypeChamp::Long));
    t.Append(field(t, "Num_cheque", TypeChamp::Text, 30));
    t.Append(field(t, "exercice", TypeChamp::Integer));
    t.Indexes.push_back({"i_num", {"num"}, true});
    return t;
}

constexpr int kRows = 100000;

rt::Date date_of_row(int i) { return rt::Date{2024, 1 + i % 12, 1 + i % 28}; }

// 100 000 repayments through Recordset AddNew/Update in one transaction.
void BM_InsertRemb_Recordset(benchmark::State& state) {
    fs::path dir = scratch();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path file = dir / "remb_rs.mdb";
        fs::remove(file);
        dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
        dao::Database db = ws.CreateDatabase(file.string());
        db.TableDefs_Append(remb_table());
        state.ResumeTiming();

        ws.BeginTrans();
        dao::Recordset rs = db.OpenRecordset("Remb");
        for (int i = 0; i < kRows; ++i) {
            rt::Date d = date_of_row(i);
            rs.AddNew();
            rs("Date") = d;
            rs("MM") = d.m;
            rs("AA") = d.y;
            rs("montant") = 1500.0 + i % 100;
            rs("num_agent") = i % 5000;
            rs("Num_Depense") = -1;
            rs("Num_Article") = i % 40;
            rs("Num_cheque") = "Virement";
            rs("exercice") = 2024;
            rs.Update();
        }
        ws.CommitTrans();

        state.PauseTiming();
        ws.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(dir);
}
BENCHMARK(BM_InsertRemb_Recordset)->Unit(benchmark::kMillisecond);

// The same rows through a raw prepared SQLite statement.
void BM_InsertRemb_RawSqlite(benchmark::State& state) {
    fs::path dir = scratch();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path file = dir / "remb_raw.mdb";
        fs::remove(file);
        {
            dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
            dao::Database db = ws.CreateDatabase(file.string());
            db.TableDefs_Append(remb_table());
            ws.Close();
        }
        sqlite3* db = nullptr;
        sqlite3_open(file.string().c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        state.ResumeTiming();

        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Remb (Date, MM, AA, montant, num_agent, Num_Depense, Num_Article, Num_cheque, "
                           "exercice) VALUES (?,?,?,?,?,?,?,?,?)",
                           -1, &s, nullptr);
        for (int i = 0; i < kRows; ++i) {
            rt::Date d = date_of_row(i);
            std::string iso = d.iso();
            sqlite3_bind_text(s, 1, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, d.m);
            sqlite3_bind_int(s, 3, d.y);
            sqlite3_bind_double(s, 4, 1500.0 + i % 100);
            sqlite3_bind_int(s, 5, i % 5000);
            sqlite3_bind_int(s, 6, -1);
            sqlite3_bind_int(s, 7, i % 40);
            sqlite3_bind_text(s, 8, "Virement", -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 9, 2024);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(dir);
}
BENCHMARK(BM_InsertRemb_RawSqlite)->Unit(benchmark::kMillisecond);

// A file with the fifteen shared tables and 1 000 000 expenses over 1 000 articles.
const char* const kShared[] = {"Fournisseurs", "Produits", "AGENTS",   "Chapitres", "BANQUES",
                               "Recettes",     "Depenses", "Remb",     "Articles",  "Tampon",
                               "textes",       "Transf",   "FONCTIONS", "MDPS",     "Permn"};
constexpr int kDepenses = 1000000;
constexpr int kArticles = 1000;

const std::string& big_file() {
    static std::string path = [] {
        fs::path p = fs::temp_directory_path() / ("tv_bench_dao_big_" + std::to_string(::getpid()) + ".mdb");
        fs::remove(p);
        dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
        dao::Database db = ws.CreateDatabase(p.string());
        for (const char* name : kShared) {
            dao::TableDef t;
            t.Name = name;
            t.Append(field(t, "num", TypeChamp::Counter));
            if (std::string(name) == "Depenses") {
                t.Append(field(t, "Date", TypeChamp::Date));
                t.Append(field(t, "MM", TypeChamp::Integer));
                t.Append(field(t, "AA", TypeChamp::Integer));
                t.Append(field(t, "Num_Chapitre", TypeChamp::Long));
                t.Append(field(t, "Num_Article", TypeChamp::Long));
                t.Append(field(t, "num_agent", TypeChamp::Long));
                t.Append(field(t, "montant", TypeChamp::Double));
                t.Append(field(t, "Type_Dep", TypeChamp::Integer));
                t.Append(field(t, "objet", TypeChamp::Text, 50));
                t.Append(field(t, "exercice", TypeChamp::Integer));
                t.Append(field(t, "num_bord", TypeChamp::Long));
                t.Indexes.push_back({"i_article", {"Num_Article"}, false});
            } else {
                t.Append(field(t, "code", TypeChamp::Text, 20));
                t.Append(field(t, "libelle", TypeChamp::Text, 60));
                t.Append(field(t, "montant", TypeChamp::Double));
            }
            t.Indexes.push_back({"i_num", {"num"}, true});
            db.TableDefs_Append(t);
        }
        ws.BeginTrans();
        db.Execute(
            "INSERT INTO Depenses (Date, MM, AA, Num_Chapitre, Num_Article, num_agent, montant, Type_Dep, objet, "
            "exercice, num_bord) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kDepenses) +
                ") SELECT '2024-01-15', 1, 2024, i % 20, i % " + std::to_string(kArticles) +
                ", i % 5000, 100 + i % 1000, 2, 'Pret', 2024, -1 FROM n",
            dao::dbFailOnError);
        ws.CommitTrans();
        ws.Close();
        return p.string();
    }();
    static const bool cleanup = (std::atexit([] { fs::remove(big_file()); }), true);
    (void)cleanup;
    return path;
}

// Ouvrir_base's work: open the file and the fifteen table recordsets, then close it all.
void BM_OpenDatabaseWith15TableRecordsets(benchmark::State& state) {
    const std::string& file = big_file();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    for (auto _ : state) {
        dao::Database db = ws.OpenDatabase(file);
        dao::Recordset rs[15];
        for (int i = 0; i < 15; ++i) rs[i] = db.OpenRecordset(kShared[i]);
        benchmark::DoNotOptimize(rs[6].Eof());
        db.Close();
    }
}
BENCHMARK(BM_OpenDatabaseWith15TableRecordsets)->Unit(benchmark::kMicrosecond);

// The available-credit sums: one article's expenses among 1 000 000 rows (1 000 rows each).
void BM_SumMontantOfOneArticle(benchmark::State& state) {
    const std::string& file = big_file();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    dao::Database db = ws.OpenDatabase(file);
    int article = 0;
    double total = 0;
    for (auto _ : state) {
        dao::Recordset rs = db.OpenRecordset("Select sum(montant) as S1 from Depenses where num_Article = ?",
                                             {article++ % kArticles});
        total += rs("S1").Double();
        rs.Close();
    }
    benchmark::DoNotOptimize(total);
    ws.Close();
}
BENCHMARK(BM_SumMontantOfOneArticle)->Unit(benchmark::kMicrosecond);

// The same sum written as the windows write it, with the number in the text.
void BM_SumMontantOfOneArticleLiteral(benchmark::State& state) {
    const std::string& file = big_file();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    dao::Database db = ws.OpenDatabase(file);
    int article = 0;
    double total = 0;
    for (auto _ : state) {
        dao::Recordset rs = db.OpenRecordset("Select sum(montant) as S1 from Depenses where num_Article = " +
                                             std::to_string(article++ % kArticles));
        total += rs("S1").Double();
        rs.Close();
    }
    benchmark::DoNotOptimize(total);
    ws.Close();
}
BENCHMARK(BM_SumMontantOfOneArticleLiteral)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
