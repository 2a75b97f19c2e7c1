// The detailed lists of aids, loans and repayments on a working book of
// 1 000 000 expenses and 200 000 repayments spread over five years (2021 to
// 2025; half the expenses loans, a quarter aids): each window opened
// and one month (March 2025) applied, as the clerk does it; then the same with
// an article and a fiscal year; each beside the raw SQLite of the same
// statements (same text, same indexes, every column read), measured in turns
// (benchmarks/livre/mesure.h).
// The amount before the month sums every row of the kind since 2021.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "lists/f23.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

using lists::Nature_liste;

const bench::Grand_livre& Le_livre() { return bench::Livre_de_travail(); }

// The statements of one list: the range of the kind at opening, the chapters,
// the count and sum of the month, the sum before it, its first and last dates,
// its rows with their article and beneficiary.
std::vector<std::pair<std::string, std::vector<std::string>>> Requetes(const char* table, const char* type) {
    const std::string t = table;
    const std::string kind = *type ? std::string(" X.Type_Dep = ") + type + " AND" : std::string();
    const std::string mois = " WHERE" + kind + " X.Date >= ? AND X.Date <= ?";
    const std::vector<std::string> bornes = {"2025-03-01", "2025-03-31 23:59:59"};
    const std::string de = " FROM " + t + " AS X";
    const std::string source = t == "Remb" ? "3" : "2";
    return {
        {"SELECT X.Date" + de + " WHERE" + kind + " X.Date IS NOT NULL ORDER BY X.Date LIMIT 1", {}},
        {"SELECT X.Date" + de + " WHERE" + kind + " X.Date IS NOT NULL ORDER BY X.Date DESC LIMIT 1", {}},
        {"SELECT DISTINCT Num_Chapitre FROM Articles", {}},
        {"SELECT * FROM Chapitres ORDER BY code", {}},
        {"SELECT count(*), sum(centimes(X.montant))" + de + mois, bornes},
        // Before the month: the running balances of the months before, the rows of its days before.
        {"SELECT sum(Centimes), sum(Lignes) FROM Cumuls_mois WHERE Source = " + source +
             (*type ? std::string(" AND Genre = ") + type : std::string()) + " AND Mois < ?",
         {"2025-03"}},
        {"SELECT sum(centimes(X.montant)), count(X.montant)" + de + " WHERE" + kind + " X.Date >= ? AND X.Date < ?",
         {"2025-03", "2025-03-01"}},
        {"SELECT X.Date" + de + mois + " AND X.Date IS NOT NULL ORDER BY X.Date LIMIT 1", bornes},
        {"SELECT X.Date" + de + mois + " AND X.Date IS NOT NULL ORDER BY X.Date DESC LIMIT 1", bornes},
        {"SELECT X.num, X.Date, X.montant, X.exercice," + std::string(*type ? " X.Page," : "") +
             " A.num, A.code, A.libelle, A.a_Libelle, G.num, G.Nom, G.Prenom, G.a_nom, G.a_prenom" + de +
             " LEFT JOIN Articles AS A ON A.num = X.Num_Article LEFT JOIN AGENTS AS G ON G.num = X.num_agent" + mois +
             " ORDER BY X.Date, X.num LIMIT 16351",
         bornes},
    };
}

// The statements prepared once on a raw connection, each run with its values
// (whole numbers bound as such, dates as text), every column of every row read.
class Brut {
public:
    explicit Brut(std::vector<std::pair<std::string, std::vector<std::string>>> requetes)
        : c_(Le_livre().base(), true), requetes_(std::move(requetes)) {
        for (const auto& [q, v] : requetes_) st_.push_back(c_.Preparer(q.c_str()));
    }
    ~Brut() {
        for (sqlite3_stmt* s : st_) sqlite3_finalize(s);
    }
    void operator()() const {
        for (std::size_t k = 0; k < st_.size(); ++k) {
            const std::vector<std::string>& v = requetes_[k].second;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string& x = v[i];
                if (!x.empty() && x[0] >= '0' && x[0] <= '9' && x.find('-') == std::string::npos)
                    sqlite3_bind_int64(st_[k], static_cast<int>(i + 1), std::stoll(x));
                else
                    sqlite3_bind_text(st_[k], static_cast<int>(i + 1), x.c_str(), -1, SQLITE_TRANSIENT);
            }
            while (sqlite3_step(st_[k]) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st_[k]); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_value(st_[k], c));
            sqlite3_reset(st_[k]);
        }
    }

private:
    bench::Connexion_brute c_;
    std::vector<std::pair<std::string, std::vector<std::string>>> requetes_;
    std::vector<sqlite3_stmt*> st_;
};

// Opens the list, applies March 2025 (with an article and a fiscal year when
// asked) and closes it; beside it, the raw statements of the same selection.
void Ouvrir(benchmark::State& state, Nature_liste n, bool article, const char* table, const char* type) {
    Le_livre();
    forms::Headless h;
    double lignes = 0, selection = 0;
    bench::Comparer(
        state,
        [&] {
            lists::Liste_detaillee f(n);
            f.Load();
            f.Text1(1).Text("01/03/2025");
            f.Text1(2).Text("31/03/2025");
            if (article) {
                f.SSCheck2.Value(forms::vbChecked);  // the first article of the first chapter
                f.SSCheck4.Value(forms::vbChecked);
                f.Text3.Text("2025");
            }
            f.Image2(0).User_click();
            benchmark::DoNotOptimize(f.Sommes()->selection);
            lignes = f.Liste.Nombre();
            selection = static_cast<double>(f.Sommes()->nombre);
            f.Unload();
        },
        [table, type] {
            auto b = std::make_shared<Brut>(Requetes(table, type));
            return std::function<void()>([b] { (*b)(); });
        });
    state.counters["lignes"] = lignes;
    state.counters["selection"] = selection;
}

void BM_Aides_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Aides, false, "Depenses", "1"); }
void BM_Prets_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Prets, false, "Depenses", "2"); }
void BM_Remboursements_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Remboursements, false, "Remb", ""); }

BENCHMARK(BM_Aides_un_mois)->Name("F23A_un_mois")->Apply(bench::Comparaison);
BENCHMARK(BM_Prets_un_mois)->Name("F23B_un_mois")->Apply(bench::Comparaison);
BENCHMARK(BM_Remboursements_un_mois)->Name("F23C_un_mois")->Apply(bench::Comparaison);

// With an article and a fiscal year: the window alone.
void BM_Aides_un_mois_article(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Mesurer(state, [] {
        lists::Liste_detaillee f(Nature_liste::Aides);
        f.Load();
        f.Text1(1).Text("01/03/2025");
        f.Text1(2).Text("31/03/2025");
        f.SSCheck2.Value(forms::vbChecked);
        f.SSCheck4.Value(forms::vbChecked);
        f.Text3.Text("2025");
        f.Image2(0).User_click();
        benchmark::DoNotOptimize(f.Sommes()->selection);
        f.Unload();
    });
}
BENCHMARK(BM_Aides_un_mois_article)->Name("F23A_un_mois_article_exercice")->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
