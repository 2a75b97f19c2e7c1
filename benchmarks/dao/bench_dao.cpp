// Costs of the database layer, each beside a raw SQLite baseline doing the same work on
// an even footing: a raw connection of the program's settings (bench::Ouvrir_brut) on
// the same file, the same journal mode and indexes; the two measured in turns
// (benchmarks/livre/mesure.h):
//   - 100 000 repayments added through a recordset, and through one prepared statement;
//   - opening the book of a million expenses with the fifteen table recordsets, and a
//     raw open that reads the schema;
//   - Fermer_base then Ouvrir_base (what an entry window does before a save), then a
//     full scan of the expenses: the connection and its cache survive the reopening;
//   - the available-credit sum of one article through the program's index;
//   - a full scan of the expenses.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "platform/dao/dao.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"
#include "tests/commun/dossiers_essai.h"

namespace {

namespace fs = std::filesystem;

const char* const kShared[] = {"Fournisseurs", "Produits", "AGENTS",   "Chapitres", "BANQUES",
                               "Recettes",     "Depenses", "Remb",     "Articles",  "Tampon",
                               "textes",       "Transf",   "FONCTIONS", "MDPS",     "Permn"};

fs::path scratch() {
    static const test_commun::Dossier_jetable d("bench_dao_");
    return d.chemin();
}

// A fresh file from the program's template (the Remb table and its five indexes).
fs::path fresh_book(const fs::path& dir, const char* name) {
    fs::path file = dir / name;
    fs::remove(file);
    store::Creer_modele(file);
    return file;
}

constexpr int kRows = 100000;

rt::Date date_of_row(int i) { return rt::Date{2024, 1 + i % 12, 1 + i % 28}; }

// 100 000 repayments through Recordset AddNew/Update in one transaction, beside the
// same rows through one prepared statement; each into a fresh book.
void BM_InsertRemb(benchmark::State& state) {
    const fs::path dir = scratch();
    const fs::path modele = fresh_book(dir, "modele.mdb");
    const fs::path file = dir / "remb.mdb";
    bench::Comparer(
        state,
        [&] {
            dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
            dao::Database db = ws.OpenDatabase(file.string());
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
            ws.Close();
        },
        [&] {
            return std::function<void()>([&] {
                bench::Connexion_brute r(file);
                sqlite3_exec(r.db, "BEGIN", nullptr, nullptr, nullptr);
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(r.db,
                                   "INSERT INTO Remb (Date, MM, AA, montant, num_agent, Num_Depense, Num_Article, "
                                   "Num_cheque, exercice) VALUES (?,?,?,?,?,?,?,?,?)",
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
                sqlite3_exec(r.db, "COMMIT", nullptr, nullptr, nullptr);
            });
        },
        [&] { fs::copy_file(modele, file, fs::copy_options::overwrite_existing); });
    state.counters["lignes"] = kRows;
}
BENCHMARK(BM_InsertRemb)->Apply(bench::Comparaison);

// The layer's open: the file and the fifteen table recordsets, then closing it all;
// beside it, a raw open that reads the schema (the first statement prepared reads it).
void BM_OpenDatabaseWith15TableRecordsets(benchmark::State& state) {
    const fs::path file = bench::Livre_d_un_million().base();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    bench::Comparer(
        state,
        [&] {
            dao::Database db = ws.OpenDatabase(file.string());
            dao::Recordset rs[15];
            for (int i = 0; i < 15; ++i) rs[i] = db.OpenRecordset(kShared[i]);
            benchmark::DoNotOptimize(rs[6].Eof());
            db.Close();
        },
        [&] {
            return std::function<void()>([&] {
                bench::Connexion_brute r(file);
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(r.db, "SELECT rowid,* FROM Depenses ORDER BY rowid LIMIT 1", -1, &s, nullptr);
                benchmark::DoNotOptimize(sqlite3_step(s));
                sqlite3_finalize(s);
            });
        });
    ws.Close();
}
BENCHMARK(BM_OpenDatabaseWith15TableRecordsets)->Apply(bench::Comparaison);

// The full scan of the expenses (a yearly statement reads them all).
constexpr const char* Scan = "Select sum(montant) as S, count(objet) as N from Depenses";

double raw_scan(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, Scan, -1, &s, nullptr);
    double total = 0;
    if (sqlite3_step(s) == SQLITE_ROW) total = sqlite3_column_double(s, 0);
    sqlite3_finalize(s);
    return total;
}

// What an entry window pays before adding a row, Fermer_base then Ouvrir_base (the
// folder test, the table checks, the open, the fifteen shared recordsets), and what
// the next window pays after it: a full scan of the expenses. Beside it the same scan
// on a raw connection kept open (a raw program need not close anything).
void BM_Fermer_Ouvrir_base_puis_parcours(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_d_un_million();
    livre.Ouvrir();
    bench::Comparer(
        state,
        [] {
            store::Fermer_base();
            store::Ouvrir_base();
            dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(Scan);
            benchmark::DoNotOptimize(rs("S").Double());
            rs.Close();
        },
        [&] {
            auto r = std::make_shared<bench::Connexion_brute>(livre.base());
            return std::function<void()>([r] { benchmark::DoNotOptimize(raw_scan(r->db)); });
        });
    store::Fermer_base();
}
BENCHMARK(BM_Fermer_Ouvrir_base_puis_parcours)->Apply(bench::Comparaison);

// The available-credit sum of one article among 1 000 000 expenses (about 2 000 rows
// each), through the program's index on (Num_Article, montant), with a bound key;
// 500 articles in turn.
void BM_SumMontantOfEachArticle(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_d_un_million();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    dao::Database db = ws.OpenDatabase(livre.base().string());
    bench::Comparer(
        state,
        [&] {
            double total = 0;
            for (int64_t a : livre.articles()) {
                dao::Recordset rs = db.OpenRecordset("Select sum(montant) as S1 from Depenses where num_Article = ?", {a});
                total += rs("S1").Double();
                rs.Close();
            }
            benchmark::DoNotOptimize(total);
        },
        [&] {
            auto r = std::make_shared<bench::Connexion_brute>(livre.base());
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(r->db, "SELECT sum(montant) FROM Depenses WHERE Num_Article = ?", -1, &s, nullptr);
            auto st = std::shared_ptr<sqlite3_stmt>(s, sqlite3_finalize);
            return std::function<void()>([r, st, &livre] {
                double total = 0;
                for (int64_t a : livre.articles()) {
                    sqlite3_bind_int64(st.get(), 1, a);
                    if (sqlite3_step(st.get()) == SQLITE_ROW) total += sqlite3_column_double(st.get(), 0);
                    sqlite3_reset(st.get());
                }
                benchmark::DoNotOptimize(total);
            });
        });
    ws.Close();
}
BENCHMARK(BM_SumMontantOfEachArticle)->Apply(bench::Comparaison);

// A full scan of the expenses through the layer and raw, each on its own open
// connection.
void BM_SumAllExpenses(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_d_un_million();
    dao::Workspace ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    dao::Database db = ws.OpenDatabase(livre.base().string());
    bench::Comparer(
        state,
        [&] {
            dao::Recordset rs = db.OpenRecordset(Scan);
            benchmark::DoNotOptimize(rs("S").Double());
            rs.Close();
        },
        [&] {
            auto r = std::make_shared<bench::Connexion_brute>(livre.base());
            return std::function<void()>([r] { benchmark::DoNotOptimize(raw_scan(r->db)); });
        });
    ws.Close();
}
BENCHMARK(BM_SumAllExpenses)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
