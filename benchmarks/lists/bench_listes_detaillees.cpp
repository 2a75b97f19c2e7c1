// The detailed lists of aids, loans and repayments on a working book of
// 1 000 000 expenses and 200 000 repayments spread over five years (2021 to
// 2025; half the expenses loans, a quarter aids): each window opened
// and one month (March 2025) applied, as the clerk does it; then the same with
// an article and a fiscal year; each followed by the raw SQLite of the same
// statements (same text, same indexes, every column read), "<list>/SQL_brut".
// The amount before the month sums every row of the kind since 2021.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "lists/f23.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

using lists::Nature_liste;

const bench::Grand_livre& Le_livre() { return bench::Livre_de_travail(); }

// Opens the list, applies March 2025 (with an article and a fiscal year when
// asked) and closes it.
void Ouvrir(benchmark::State& state, Nature_liste n, bool article) {
    Le_livre();
    forms::Headless h;
    for (auto _ : state) {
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
        state.counters["lignes"] = f.Liste.Nombre();
        state.counters["selection"] = static_cast<double>(f.Sommes()->nombre);
        f.Unload();
    }
}

void BM_Aides_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Aides, false); }
void BM_Prets_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Prets, false); }
void BM_Remboursements_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Remboursements, false); }
void BM_Aides_un_mois_article(benchmark::State& s) { Ouvrir(s, Nature_liste::Aides, true); }

// ---- The same statements straight through SQLite -------------------------------

// Binds the month (its first day, the day after its last) and the other values in order.
void Brut(benchmark::State& state, const std::vector<std::pair<std::string, std::vector<std::string>>>& requetes) {
    Le_livre();
    const bench::Connexion_brute connexion{Le_livre().base(), true};
    std::vector<sqlite3_stmt*> st;
    for (const auto& [q, v] : requetes) st.push_back(connexion.Preparer(q.c_str()));
    for (auto _ : state) {
        for (std::size_t k = 0; k < st.size(); ++k) {
            const std::vector<std::string>& v = requetes[k].second;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string& x = v[i];
                if (!x.empty() && x[0] >= '0' && x[0] <= '9' && x.find('-') == std::string::npos)
                    sqlite3_bind_int64(st[k], static_cast<int>(i + 1), std::stoll(x));
                else
                    sqlite3_bind_text(st[k], static_cast<int>(i + 1), x.c_str(), -1, SQLITE_TRANSIENT);
            }
            while (sqlite3_step(st[k]) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st[k]); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_value(st[k], c));
            sqlite3_reset(st[k]);
        }
    }
    for (sqlite3_stmt* s : st) sqlite3_finalize(s);
}

// The statements of one list: the range of the kind at opening, the chapters,
// the count and sum of the month, the sum before it, its first and last dates,
// its rows with their article and beneficiary.
std::vector<std::pair<std::string, std::vector<std::string>>> Requetes(const char* table, const char* type) {
    const std::string t = table;
    const std::string kind = *type ? std::string(" X.Type_Dep = ") + type + " AND" : std::string();
    const std::string mois = " WHERE" + kind + " X.Date >= ? AND X.Date < ?";
    const std::vector<std::string> bornes = {"2025-03-01", "2025-04-01"};
    const std::string de = " FROM " + t + " AS X";
    return {
        {"SELECT X.Date" + de + " WHERE" + kind + " X.Date IS NOT NULL ORDER BY X.Date LIMIT 1", {}},
        {"SELECT X.Date" + de + " WHERE" + kind + " X.Date IS NOT NULL ORDER BY X.Date DESC LIMIT 1", {}},
        {"SELECT DISTINCT Num_Chapitre FROM Articles", {}},
        {"SELECT * FROM Chapitres ORDER BY code", {}},
        {"SELECT count(*), sum(round(X.montant * 100))" + de + mois, bornes},
        {"SELECT sum(round(X.montant * 100))" + de + " WHERE" + kind + " X.Date < ?", {"2025-03-01"}},
        {"SELECT X.Date" + de + mois + " AND X.Date IS NOT NULL ORDER BY X.Date LIMIT 1", bornes},
        {"SELECT X.Date" + de + mois + " AND X.Date IS NOT NULL ORDER BY X.Date DESC LIMIT 1", bornes},
        {"SELECT X.num, X.Date, X.montant, X.exercice," + std::string(*type ? " X.Page," : "") +
             " A.num, A.code, A.libelle, A.a_Libelle, G.num, G.Nom, G.Prenom, G.a_nom, G.a_prenom" + de +
             " LEFT JOIN Articles AS A ON A.num = X.Num_Article LEFT JOIN AGENTS AS G ON G.num = X.num_agent" + mois +
             " ORDER BY X.Date, X.num LIMIT 16351",
         bornes},
    };
}

void BM_Brut_aides(benchmark::State& s) { Brut(s, Requetes("Depenses", "1")); }
void BM_Brut_prets(benchmark::State& s) { Brut(s, Requetes("Depenses", "2")); }
void BM_Brut_remboursements(benchmark::State& s) { Brut(s, Requetes("Remb", "")); }

BENCHMARK(BM_Aides_un_mois)->Name("F23A_un_mois")->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_aides)->Name("F23A_un_mois/SQL_brut")->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prets_un_mois)->Name("F23B_un_mois")->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_prets)->Name("F23B_un_mois/SQL_brut")->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remboursements_un_mois)->Name("F23C_un_mois")->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_remboursements)->Name("F23C_un_mois/SQL_brut")->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aides_un_mois_article)->Name("F23A_un_mois_article_exercice")->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
