// The available credit on a budget of 500 articles (25 chapters of 20) over
// 1 000 000 expenses, 200 000 repayments, 50 000 receipts and 20 000 transfers:
// one article, every article one by one and all at once, and the receipts
// window listing the articles of a chapter with their credit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "budget/credit.h"
#include "budget/new_rect.h"
#include "platform/forms/forms.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"

namespace fs = std::filesystem;

namespace {

constexpr int Chapitres = 25;
constexpr int Articles_par_chapitre = 20;
constexpr int Nb_depenses = 1'000'000;
constexpr int Nb_remb = 200'000;
constexpr int Nb_recettes = 50'000;
constexpr int Nb_transferts = 20'000;

void Executer(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(m + " in " + sql);
    }
}

// Rows of (article, amount[, other article]) inserted with one prepared statement.
void Remplir(sqlite3* db, const char* sql, int n, int colonnes, std::mt19937& gen) {
    std::uniform_int_distribution<int> article(1, Chapitres * Articles_par_chapitre);
    std::uniform_int_distribution<int> centimes(100, 500000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    for (int i = 0; i < n; ++i) {
        sqlite3_bind_int64(st, 1, article(gen));
        sqlite3_bind_double(st, 2, centimes(gen) / 100.0);
        if (colonnes == 3) sqlite3_bind_int64(st, 3, article(gen));
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The program folder with the budget, made once per run.
class Budget {
public:
    Budget() {
        dossier_ = fs::temp_directory_path() / ("tv_bench_budget_" + std::to_string(::getpid()));
        fs::create_directories(dossier_);
        const fs::path base = dossier_ / "ZEM_BASE.MDB";
        store::Creer_modele(base);

        store::Etat& e = store::etat();
        e.Dossier_programme = dossier_;
        e.Chemin_base = base.string();
        e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");

        // Chapters and articles through the program's layer (their text keys
        // are ordered by its own collation).
        store::Ouvrir_base();
        e.Espace_travail.BeginTrans();
        for (int c = 1; c <= Chapitres; ++c) {
            dao::Recordset& ch = e.Table_chapitres;
            ch.AddNew();
            ch("code") = std::to_string(100 + c);
            ch("libelle") = "Chapitre";
            ch("a_Libelle") = "باب";
            ch.Update();
            const int64_t num_ch = ch("num").Long();
            for (int a = 1; a <= Articles_par_chapitre; ++a) {
                dao::Recordset& ar = e.Table_articles;
                ar.AddNew();
                ar("code") = std::to_string(1000 + (c - 1) * Articles_par_chapitre + a);
                ar("Rubrique") = "R";
                ar("libelle") = "Article";
                ar("a_Libelle") = "مادة";
                ar("Num_Chapitre") = dao::Variant(num_ch);
                ar.Update();
                articles.push_back(ar("num").Long());
            }
        }
        e.Espace_travail.CommitTrans();
        store::Fermer_base();

        sqlite3* db = nullptr;
        if (sqlite3_open(base.string().c_str(), &db) != SQLITE_OK) throw std::runtime_error("open");
        Executer(db, "BEGIN");
        std::mt19937 gen(7);
        Remplir(db, "INSERT INTO Depenses (Date, Num_Article, montant, Type_Dep) VALUES ('2025-01-15', ?, ?, 2)",
                Nb_depenses, 2, gen);
        Remplir(db, "INSERT INTO Remb (Date, Num_Article, montant) VALUES ('2025-02-15', ?, ?)", Nb_remb, 2, gen);
        Remplir(db, "INSERT INTO Recettes (Date, Num_Article, montant) VALUES ('2025-01-02', ?, ?)", Nb_recettes, 2, gen);
        Remplir(db, "INSERT INTO Transf (Date, art_source, montant, art_Dest) VALUES ('2025-03-01', ?, ?, ?)",
                Nb_transferts, 3, gen);
        Executer(db, "COMMIT");
        sqlite3_close(db);
        store::Ouvrir_base();
    }
    ~Budget() {
        store::Fermer_base();
        std::error_code ec;
        fs::remove_all(dossier_, ec);
    }
    std::vector<int64_t> articles;

private:
    fs::path dossier_;
};

Budget& Le_budget() {
    static Budget b;
    return b;
}

void BM_Credit_disponible_un_article(benchmark::State& state) {
    Le_budget();
    int64_t a = 1;
    for (auto _ : state) {
        store::etat().Article_courant = a;
        benchmark::DoNotOptimize(budget::Credit_disponible());
        a = a % 500 + 1;
    }
}
BENCHMARK(BM_Credit_disponible_un_article)->Unit(benchmark::kMicrosecond);

void BM_Credit_disponible_chaque_article(benchmark::State& state) {
    Budget& b = Le_budget();
    for (auto _ : state) {
        for (int64_t a : b.articles) {
            store::etat().Article_courant = a;
            benchmark::DoNotOptimize(budget::Credit_disponible());
        }
    }
    state.counters["articles"] = static_cast<double>(b.articles.size());
}
BENCHMARK(BM_Credit_disponible_chaque_article)->Unit(benchmark::kMillisecond);

void BM_Credits_disponibles_tous(benchmark::State& state) {
    Budget& b = Le_budget();
    for (auto _ : state) benchmark::DoNotOptimize(budget::Credits_disponibles(b.articles));
}
BENCHMARK(BM_Credits_disponibles_tous)->Unit(benchmark::kMillisecond);

void BM_Credits_disponibles_un_chapitre(benchmark::State& state) {
    Budget& b = Le_budget();
    const std::vector<int64_t> chapitre(b.articles.begin(), b.articles.begin() + Articles_par_chapitre);
    for (auto _ : state) benchmark::DoNotOptimize(budget::Credits_disponibles(chapitre));
}
BENCHMARK(BM_Credits_disponibles_un_chapitre)->Unit(benchmark::kMillisecond);

// The receipts window choosing a chapter: its 20 articles listed with their credit.
void BM_Recettes_lister_un_chapitre(benchmark::State& state) {
    Le_budget();
    forms::Headless h;
    budget::New_Rect f;
    f.Load();
    int i = 0;
    for (auto _ : state) {
        f.Combo1.ListIndex(i);
        i = (i + 1) % Chapitres;
    }
    f.Unload();
}
BENCHMARK(BM_Recettes_lister_un_chapitre)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
