// Costs of the database layer, each beside a raw SQLite baseline that does the same work
// with the program's own journal mode, synchronous setting and indexes:
//   - 100 000 repayments added through a recordset, and through one prepared statement;
//   - opening and closing the book of a million expenses: the layer's open with the
//     fifteen table recordsets, the program's own Ouvrir_base/Fermer_base, and a raw open
//     that reads the schema;
//   - the available-credit sum of one article through the program's index.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "benchmarks/livre/grand_livre.h"
#include "platform/dao/dao.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"

namespace {

namespace fs = std::filesystem;

const char* const kShared[] = {"Fournisseurs", "Produits", "AGENTS",   "Chapitres", "BANQUES",
                               "Recettes",     "Depenses", "Remb",     "Articles",  "Tampon",
                               "textes",       "Transf",   "FONCTIONS", "MDPS",     "Permn"};

fs::path scratch() {
    fs::path d = fs::temp_directory_path() / ("tv_bench_dao_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// A fresh file from the program's template (the Remb table and its five indexes).
fs::path fresh_book(const fs::path& dir, const char* name) {
    fs::path file = dir / name;
    fs::remove(file);
    store::Creer_modele(file);
    return file;
}

// A raw connection set up as the layer sets its own: rollback journal, synced in full.
sqlite3* raw_open(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw std::runtime_error("open " + file.string());
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

constexpr int kRows = 100000;

rt::Date date_of_row(int i) { return rt::Date{2024, 1 + i % 12, 1 + i % 28}; }

// 100 000 repayments through Recordset AddNew/Update in one transaction.
void BM_InsertRemb_Recordset(benchmark::State& state) {
    fs::path dir = scratch();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path file = fresh_book(dir, "remb_rs.mdb");
        dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
        dao::Database db = ws.OpenDatabase(file.string());
        state.ResumeTiming();

        dao::Transaction t(ws);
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
        t.Valider();

        state.PauseTiming();
        ws.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(dir);
}
BENCHMARK(BM_InsertRemb_Recordset)->Unit(benchmark::kMillisecond);

// Raw baseline: the same rows through one prepared statement.
void BM_InsertRemb_RawSqlite(benchmark::State& state) {
    fs::path dir = scratch();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path file = fresh_book(dir, "remb_raw.mdb");
        sqlite3* db = raw_open(file);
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

// The layer's open: the file and the fifteen table recordsets, then closing it all.
void BM_OpenDatabaseWith15TableRecordsets(benchmark::State& state) {
    const std::string file = bench::Livre_d_un_million().base().string();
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

// What an entry window pays before adding a row: Fermer_base then Ouvrir_base (the
// folder test, the table checks, the open, the fifteen shared recordsets).
void BM_Fermer_Ouvrir_base(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_d_un_million();
    livre.Ouvrir();
    for (auto _ : state) {
        store::Fermer_base();
        store::Ouvrir_base();
    }
    benchmark::DoNotOptimize(store::etat().Table_depenses.Eof());
    store::Fermer_base();
}
BENCHMARK(BM_Fermer_Ouvrir_base)->Unit(benchmark::kMicrosecond);

// Raw baseline: open the file as the layer does, read its schema (the first statement
// prepared reads it), close.
void BM_Fermer_Ouvrir_base_RawSqlite(benchmark::State& state) {
    const fs::path file = bench::Livre_d_un_million().base();
    for (auto _ : state) {
        sqlite3* db = raw_open(file);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid,* FROM Depenses ORDER BY rowid LIMIT 1", -1, &s, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(s));
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_Fermer_Ouvrir_base_RawSqlite)->Unit(benchmark::kMicrosecond);

// The resident memory of the process, in MB (what a clerk's task manager shows).
double resident_mb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The available-credit sum of one article among 1 000 000 expenses (about 2 000 rows
// each), through the program's index on (Num_Article, montant), with a bound key.
void BM_SumMontantOfOneArticle(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_d_un_million();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    dao::Database db = ws.OpenDatabase(livre.base().string());
    size_t i = 0;
    double total = 0;
    for (auto _ : state) {
        dao::Recordset rs = db.OpenRecordset("Select sum(montant) as S1 from Depenses where num_Article = ?",
                                             {livre.articles()[i++ % livre.articles().size()]});
        total += rs("S1").Double();
        rs.Close();
    }
    benchmark::DoNotOptimize(total);
    ws.Close();
}
BENCHMARK(BM_SumMontantOfOneArticle)->Unit(benchmark::kMicrosecond);

// The same sum written as the windows write it, with the number in the text.
void BM_SumMontantOfOneArticleLiteral(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_d_un_million();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    dao::Database db = ws.OpenDatabase(livre.base().string());
    size_t i = 0;
    double total = 0;
    for (auto _ : state) {
        dao::Recordset rs = db.OpenRecordset("Select sum(montant) as S1 from Depenses where num_Article = " +
                                             std::to_string(livre.articles()[i++ % livre.articles().size()]));
        total += rs("S1").Double();
        rs.Close();
    }
    benchmark::DoNotOptimize(total);
    ws.Close();
}
BENCHMARK(BM_SumMontantOfOneArticleLiteral)->Unit(benchmark::kMicrosecond);

// Raw baseline: the same sum through one prepared statement.
void BM_SumMontantOfOneArticle_RawSqlite(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_d_un_million();
    sqlite3* db = raw_open(livre.base());
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT sum(montant) FROM Depenses WHERE Num_Article = ?", -1, &s, nullptr);
    size_t i = 0;
    double total = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(s, 1, livre.articles()[i++ % livre.articles().size()]);
        if (sqlite3_step(s) == SQLITE_ROW) total += sqlite3_column_double(s, 0);
        sqlite3_reset(s);
    }
    benchmark::DoNotOptimize(total);
    sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_SumMontantOfOneArticle_RawSqlite)->Unit(benchmark::kMicrosecond);

// A full scan of the expenses (a yearly statement reads them all), with the resident
// memory it leaves: the memory map of the file counts in it.
void BM_SumAllExpenses(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_d_un_million();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    dao::Database db = ws.OpenDatabase(livre.base().string());
    const double avant = resident_mb();
    double total = 0;
    for (auto _ : state) {
        dao::Recordset rs = db.OpenRecordset("Select sum(montant) as S, count(objet) as N from Depenses");
        total += rs("S").Double();
        rs.Close();
    }
    benchmark::DoNotOptimize(total);
    state.counters["rss_mb_added"] = resident_mb() - avant;
    ws.Close();
}
BENCHMARK(BM_SumAllExpenses)->Unit(benchmark::kMillisecond);

// Raw baseline of the scan, with SQLite's default settings (no memory map).
void BM_SumAllExpenses_RawSqlite(benchmark::State& state) {
    sqlite3* db = raw_open(bench::Livre_d_un_million().base());
    const double avant = resident_mb();
    double total = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT sum(montant), count(objet) FROM Depenses", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) total += sqlite3_column_double(s, 0);
        sqlite3_finalize(s);
    }
    benchmark::DoNotOptimize(total);
    state.counters["rss_mb_added"] = resident_mb() - avant;
    sqlite3_close(db);
}
BENCHMARK(BM_SumAllExpenses_RawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
