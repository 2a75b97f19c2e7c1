// The list windows of the budget opened through their own code on the shared
// book of a million expenses (two years of every kind, 500 articles): the
// fiscal-year correction for one day, one month and two years, the
// re-imputation, the credit recap and the transfer list. Each beside the raw
// SQLite of the same queries reading the rows the window would show (at most
// 16 351 per list where the window stops there), on a raw connection of the same
// settings kept open, the statements prepared once, the two measured in turns
// (benchmarks/livre/mesure.h).
//
// Then the cost of the indexes on a bulk insert: 100 000 expenses written into
// a book with the indexes of the previous release, and into one with today's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "budget/disponib.h"
#include "budget/f23exerc.h"
#include "budget/f23g.h"
#include "budget/translst.h"
#include "platform/forms/forms.h"
#include "platform/runtime/dates.h"
#include "store/etat.h"
#include "store/schema.h"

namespace {

namespace fs = std::filesystem;

constexpr int Plafond_lignes = 16351;

const bench::Grand_livre& Le_livre() {
    static const bench::Grand_livre& livre = []() -> const bench::Grand_livre& {
        const bench::Grand_livre& l = bench::Livre_d_un_million();
        l.Ouvrir();
        return l;
    }();
    return livre;
}

// ---- Raw SQLite -------------------------------------------------------------------

class Brut {
public:
    explicit Brut(const fs::path& base) : db_(bench::Ouvrir_brut(base, true)) {}
    ~Brut() {
        for (auto& [sql, st] : st_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    Brut(const Brut&) = delete;
    Brut& operator=(const Brut&) = delete;

    // Runs the query (prepared once) with its text parameters and reads every
    // column of at most `plafond` rows.
    void Lire(const std::string& sql, const std::vector<std::string>& params = {}, int plafond = -1) {
        sqlite3_stmt*& st = st_[sql];
        if (!st && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        int n = 0;
        while ((plafond < 0 || n < plafond) && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++n;
        }
        sqlite3_reset(st);
    }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> st_;
};

// The baseline's work on a raw connection of its own.
template <class F>
std::function<std::function<void()>()> Baseline(F travail) {
    return [travail] {
        auto b = std::make_shared<Brut>(Le_livre().base());
        return std::function<void()>([b, travail] { travail(*b); });
    };
}

// ---- The fiscal-year correction -------------------------------------------------

struct Periode {
    const char* debut;  // dd/mm/yyyy, as the window takes it
    const char* fin;
    const char* debut_iso;  // the same days as the database keeps them
    const char* fin_iso;  // the last second of the last day
};
const Periode Periodes[] = {
    {"15/03/2025", "15/03/2025", "2025-03-15", "2025-03-15 23:59:59"},
    {"01/03/2025", "31/03/2025", "2025-03-01", "2025-03-31 23:59:59"},
    {"01/01/2024", "31/12/2025", "2024-01-01", "2025-12-31 23:59:59"},
};

// The window's own queries (F23EXERC::Requete), the same columns through the same
// indexes, each stopped at the display cap.
void F23EXERC_brut(Brut& b, const Periode& p) {
    const std::vector<std::string> bornes = {p.debut_iso, p.fin_iso};
    b.Lire("SELECT num, Nom, Prenom FROM Agents ORDER BY num");
    b.Lire("SELECT num, code FROM Chapitres ORDER BY num");
    b.Lire("SELECT num, code, libelle FROM Articles ORDER BY num");
    for (int onglet = 0; onglet < 5; ++onglet) b.Lire(budget::F23EXERC::Requete(onglet), bornes, Plafond_lignes);
}

void BM_F23EXERC(benchmark::State& state) {
    Le_livre();
    const Periode& p = Periodes[state.range(0)];
    store::Etat& e = store::etat();
    forms::Headless h;
    bench::Comparer(
        state,
        [&] {
            e.Params_dialogue[1] = p.debut;
            e.Params_dialogue[2] = p.fin;
            e.Params_dialogue[3] = "Période";
            e.Params_dialogue[4] = "";
            budget::F23EXERC f;
            f.Load();
            benchmark::DoNotOptimize(f.Grid3.Rows());
            f.Unload();
        },
        Baseline([&p](Brut& b) { F23EXERC_brut(b, p); }));
}
BENCHMARK(BM_F23EXERC)->ArgName("jour_mois_deux_ans")->DenseRange(0, 2)->Apply(bench::Comparaison);

// ---- The re-imputation ----------------------------------------------------------

void BM_F23G(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Comparer(
        state,
        [] {
            budget::F23G f;
            f.Load();
            benchmark::DoNotOptimize(f.Grille(0).Rows());
            f.Unload();
        },
        Baseline([](Brut& b) {
            b.Lire("SELECT num, Nom, Prenom, a_nom, a_prenom FROM Agents");
            b.Lire("SELECT num, code, libelle FROM Articles");
            for (const char* nature : {"1", "2", "3"}) b.Lire(budget::F23G::Requete_nature(), {nature}, Plafond_lignes);
        }));
}
BENCHMARK(BM_F23G)->Apply(bench::Comparaison);

// ---- The credit recap -----------------------------------------------------------

void BM_Disponib(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Comparer(
        state,
        [] {
            budget::Disponib f;
            f.Load();
            benchmark::DoNotOptimize(f.LT(9).Caption());
            f.Unload();
        },
        Baseline([](Brut& b) {
            // Up to today's last second: the running balances of the months before
            // today's, then the rows of its days, article by article, for each column.
            const std::string jour = rt::Date::today().iso();
            const std::vector<std::string> mois = {jour.substr(0, 7)};
            const std::vector<std::string> jours = {jour.substr(0, 7), jour + " 23:59:59"};
            b.Lire("SELECT * FROM Articles ORDER BY code");
            const struct {
                int source;
                const char* genre;
                const char* table;
                const char* article;
                const char* type;
            } colonnes[] = {{1, "", "Recettes", "Num_Article", ""},
                            {4, "", "Transf", "art_source", ""},
                            {5, "", "Transf", "art_Dest", ""},
                            {2, " AND Genre = 1", "Depenses", "Num_Article", " AND Type_Dep = 1"},
                            {2, " AND Genre = 2", "Depenses", "Num_Article", " AND Type_Dep = 2"},
                            {3, "", "Remb", "Num_Article", ""},
                            {2, " AND Genre = 3", "Depenses", "Num_Article", " AND Type_Dep = 3"}};
            for (const auto& c : colonnes) {
                b.Lire("SELECT Num_Article, sum(Centimes), sum(Lignes) FROM Cumuls_articles WHERE Source = " +
                           std::to_string(c.source) + c.genre + " AND Mois < ? GROUP BY Num_Article",
                       mois);
                b.Lire(std::string("SELECT ") + c.article + ", sum(centimes(montant)), count(montant) FROM " + c.table +
                           " WHERE Date >= ? AND Date <= ?" + c.type + " GROUP BY +" + c.article,
                       jours);
            }
        }));
}
BENCHMARK(BM_Disponib)->Apply(bench::Comparaison);

// ---- The transfer list ----------------------------------------------------------

void BM_Translst(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Comparer(
        state,
        [] {
            budget::Translst f;
            f.Load();
            benchmark::DoNotOptimize(f.Grid1.Rows());
            f.Unload();
        },
        Baseline([](Brut& b) {
            b.Lire("SELECT Transf.*, S.code, S.libelle, D.code, D.libelle FROM Transf"
                   " LEFT JOIN Articles AS S ON S.num = Transf.art_source"
                   " LEFT JOIN Articles AS D ON D.num = Transf.art_Dest ORDER BY Transf.Date, Transf.num");
        }));
}
BENCHMARK(BM_Translst)->Apply(bench::Comparaison);

// ---- What the indexes cost a bulk insert -----------------------------------------

// Arg 0: the expenses indexes of the previous release; 1: today's. Each sample
// writes into a fresh copy of the template, opened beforehand (untimed).
void BM_Insertion_depenses(benchmark::State& state) {
    const bool aujourd_hui = state.range(0) == 1;
    const fs::path dossier = fs::temp_directory_path() / ("tv_bench_insertion_" + std::to_string(::getpid()));
    fs::create_directories(dossier);
    const fs::path modele = dossier / "MODELE.MDB";
    if (!fs::exists(modele)) store::Creer_modele(modele);
    bench::Volumes v;
    v.depenses = 100'000;
    v.remb = v.recettes = v.transferts = 0;
    std::vector<int64_t> articles, chapitres;
    for (int i = 1; i <= 500; ++i) {
        articles.push_back(i);
        chapitres.push_back((i - 1) / 20 + 1);
    }
    const fs::path base = dossier / "BASE.MDB";
    std::shared_ptr<sqlite3> db;
    bench::Mesurer(
        state,
        [&] {
            sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
            bench::Ecrire_mouvements(db.get(), v, articles, chapitres);
            sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
        },
        [&] {
            db.reset();
            fs::copy_file(modele, base, fs::copy_options::overwrite_existing);
            db = std::shared_ptr<sqlite3>(bench::Ouvrir_brut(base), sqlite3_close);
            if (!aujourd_hui)
                for (const char* ix : {"Depenses__ix_type_article_date", "Depenses__ix_type_chapitre_date"}) {
                    const std::string sql = std::string("DROP INDEX \"") + ix + "\"";
                    sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr);
                }
        });
    db.reset();
    state.counters["lignes"] = v.depenses;
    std::error_code ec;
    fs::remove_all(dossier, ec);
}
BENCHMARK(BM_Insertion_depenses)->ArgName("index_du_jour")->DenseRange(0, 1)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
