// The shop's reports on a book of 1 000 000 expenses (a tenth of them
// cooperative sales, each naming one of 2 000 products), 200 000 repayments,
// 50 000 repayments of cooperative purchases and 200 000 stock entries over two
// years: the stock-movements report opened on a quarter (every product's four
// figures), a product's detail, the cooperative recap opened (the whole history:
// both lists reach the display cap) and of a month; each beside the raw SQLite of
// the same queries (same text, same indexes, every column read), measured in turns
// (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "coop/j_stock.h"
#include "coop/recap_coop.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() {
    bench::Volumes v;
    v.produits = 2'000;
    v.entrees_stock = 200'000;
    v.remb_coop = 50'000;
    return bench::Livre_ouvert(v);
}

void Periode(const char* debut, const char* fin) {
    auto& p = store::etat().Params_dialogue;
    p[1] = "3";
    p[2] = debut;
    p[3] = fin;
}

// ---- Raw SQLite ---------------------------------------------------------------

// The statements of a measure prepared once on a raw connection, each run with its
// text values, every column of at most `plafond` rows read once in its kind.
struct Brut : bench::Connexion_brute {
    struct Requete {
        const char* sql;
        std::vector<std::string> valeurs;
        int plafond = -1;
    };
    explicit Brut(std::vector<Requete> r) : Connexion_brute(Le_livre().base(), true), requetes(std::move(r)) {
        for (const Requete& q : requetes) st.push_back(Preparer(q.sql));
    }
    ~Brut() {
        for (sqlite3_stmt* x : st) sqlite3_finalize(x);
    }
    void operator()() const {
        double s = 0;
        for (std::size_t k = 0; k < st.size(); ++k) {
            for (std::size_t i = 0; i < requetes[k].valeurs.size(); ++i)
                sqlite3_bind_text(st[k], int(i + 1), requetes[k].valeurs[i].c_str(), -1, SQLITE_TRANSIENT);
            int n = 0;
            while ((requetes[k].plafond < 0 || n < requetes[k].plafond) && sqlite3_step(st[k]) == SQLITE_ROW) {
                // Each column read once, in the kind the engine holds it.
                for (int c = 0; c < sqlite3_column_count(st[k]); ++c) switch (sqlite3_column_type(st[k], c)) {
                        case SQLITE_INTEGER: s += double(sqlite3_column_int64(st[k], c)); break;
                        case SQLITE_FLOAT: s += sqlite3_column_double(st[k], c); break;
                        case SQLITE_NULL: break;
                        default: benchmark::DoNotOptimize(sqlite3_column_text(st[k], c)); break;
                    }
                ++n;
            }
            sqlite3_reset(st[k]);
        }
        benchmark::DoNotOptimize(s);
    }
    std::vector<Requete> requetes;
    std::vector<sqlite3_stmt*> st;
};

std::function<std::function<void()>()> Baseline(std::vector<Brut::Requete> r) {
    return [r] {
        auto b = std::make_shared<Brut>(r);
        return std::function<void()>([b] { (*b)(); });
    };
}

// ---- The stock report -----------------------------------------------------------

void BM_Stock_un_trimestre(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    double produits = 0;
    const std::string d = "2025-04-01", f = "2025-06-30 23:59:59";
    bench::Comparer(
        state,
        [&] {
            Periode("01/04/2025", "30/06/2025");
            coop::J_STOCK w;
            w.Load();
            produits = double(w.Lignes().size());
            w.Unload();
        },
        Baseline({{"select num_produit as P, sum(entree) as S from MVM_STOCK where num_produit > 0 and contrepartie < 3 "
                   "and Date < ? group by num_produit",
                   {d}},
                  {"select num_produit as P, sum(sortie) as S from Depenses where num_produit > 0 and Date < ? "
                   "group by num_produit",
                   {d}},
                  {"select num_produit as P, sum(entree) as S from MVM_STOCK where num_produit > 0 and contrepartie < 3 "
                   "and Date >= ? and Date <= ? group by num_produit",
                   {d, f}},
                  {"select num_produit as P, sum(sortie) as S from Depenses where num_produit > 0 and Date >= ? and "
                   "Date <= ? group by num_produit",
                   {d, f}},
                  {"select num, denom, a_denom, unite, a_unite, cout from Produits order by denom", {}}}));
    state.counters["produits"] = produits;
}
BENCHMARK(BM_Stock_un_trimestre)->Apply(bench::Comparaison);

// The detail of the first product listed.
void BM_Stock_detail(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    Periode("01/04/2025", "30/06/2025");
    coop::J_STOCK w;
    w.Load();
    const std::string p = "1", d = "2025-04-01", f = "2025-06-30 23:59:59";
    bench::Comparer(
        state,
        [&] {
            w.Zoom();
            w.Image1(1).Click();
        },
        Baseline({{"select num, Date, entree from MVM_STOCK where num_produit = ? and Date >= ? and Date <= ? "
                   "order by Date, num",
                   {p, d, f}},
                  {"select Depenses.num, Depenses.Date, Depenses.sortie, AGENTS.num, AGENTS.Nom, AGENTS.Prenom from "
                   "Depenses left join AGENTS on AGENTS.num = Depenses.num_agent where Depenses.num_produit = ? and "
                   "Depenses.Date >= ? and Depenses.Date <= ? order by Depenses.Date, Depenses.num",
                   {p, d, f}}}));
    w.Unload();
}
BENCHMARK(BM_Stock_detail)->Apply(bench::Comparaison);

// ---- The cooperative recap ------------------------------------------------------------

const char* const Ventes =
    "select Depenses.num, Depenses.Date, Depenses.num_agent, Depenses.montant, Depenses.objet, AGENTS.num, "
    "AGENTS.Nom, AGENTS.Prenom from Depenses left join AGENTS on AGENTS.num = Depenses.num_agent where "
    "Depenses.Type_Dep = 21 and Depenses.Date >= ? and Depenses.Date <= ? order by Depenses.Date, Depenses.num";
const char* const Remboursements =
    "select Remb.num, Remb.Date, Remb.num_agent, Remb.montant, Remb.Num_cheque, AGENTS.num, AGENTS.Nom, "
    "AGENTS.Prenom from Remb left join AGENTS on AGENTS.num = Remb.num_agent where Remb.Num_Depense = 21 "
    "and Remb.Date >= ? and Remb.Date <= ? order by Remb.Date, Remb.num";

// Opening: the default period runs over the whole history (both lists stop at the
// display cap, after its message).
void BM_Recap_ouverture(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    double lignes = 0, remboursements = 0;
    std::string d, f;
    // The first and the last day of the expenses, each read from one end of the
    // date index.
    const char* const Bornes = "select (select min(Date) from Depenses), (select max(Date) from Depenses)";
    {
        const bench::Connexion_brute c(Le_livre().base(), true);
        sqlite3_stmt* st = c.Preparer(Bornes);
        if (sqlite3_step(st) == SQLITE_ROW) {
            d = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            f = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).substr(0, 10) + " 23:59:59";
        }
        sqlite3_finalize(st);
    }
    bench::Comparer(
        state,
        [&] {
            coop::Recap_Coop w;
            w.Load();
            lignes = double(w.List_Av(0).ListCount() + w.List1_Dep(0).ListCount());
            remboursements = double(w.List1_Dep(0).ListCount());
            w.Unload();
        },
        Baseline({{Bornes, {}},
                  {Ventes, {d, f}, 16351},
                  {Remboursements, {d, f}, 16351}}));
    state.counters["lignes"] = lignes;
    state.counters["remboursements"] = remboursements;
}
BENCHMARK(BM_Recap_ouverture)->Apply(bench::Comparaison);

// A month applied, the window already open.
void BM_Recap_un_mois(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    coop::Recap_Coop w;
    w.Load();
    double lignes = 0;
    bench::Comparer(
        state,
        [&] {
            w.Text1(1).Text("01/06/2025");
            w.Text1(2).Text("30/06/2025");
            w.Valider_periode();
            lignes = double(w.List_Av(0).ListCount() + w.List1_Dep(0).ListCount());
        },
        Baseline({{Ventes, {"2025-06-01", "2025-06-30 23:59:59"}}, {Remboursements, {"2025-06-01", "2025-06-30 23:59:59"}}}));
    w.Unload();
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_Recap_un_mois)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
