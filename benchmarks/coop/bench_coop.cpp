// The shop's reports on a book of 1 000 000 expenses (a tenth of them
// cooperative sales, each naming one of 2 000 products), 200 000 repayments
// and 200 000 stock entries over two years: the stock-movements report opened
// on a quarter (every product's four figures), a product's detail, and the
// cooperative recap of a month; each followed by the raw SQLite of the same
// queries (same text, same indexes, every column read), named
// "<measure>/SQL_brut".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "coop/j_stock.h"
#include "coop/recap_coop.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() {
    bench::Volumes v;
    v.produits = 2'000;
    v.entrees_stock = 200'000;
    return bench::Livre_ouvert(v);
}

void Periode(const char* debut, const char* fin) {
    auto& p = store::etat().Params_dialogue;
    p[1] = "3";
    p[2] = debut;
    p[3] = fin;
}

// ---- Raw SQLite ---------------------------------------------------------------

struct Brut : bench::Connexion_brute {
    Brut() : Connexion_brute(Le_livre().base(), true) {}
    // Runs the statement with its text parameters and reads every column of every row.
    double Lire(const char* sql, const std::vector<std::string>& valeurs) {
        sqlite3_stmt* st = Preparer(sql);
        for (std::size_t i = 0; i < valeurs.size(); ++i)
            sqlite3_bind_text(st, int(i + 1), valeurs[i].c_str(), -1, SQLITE_TRANSIENT);
        double s = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                s += sqlite3_column_double(st, c);
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            }
        sqlite3_finalize(st);
        return s;
    }
};

// ---- The stock report -----------------------------------------------------------

void BM_Stock_un_trimestre(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    for (auto _ : state) {
        Periode("01/04/2025", "30/06/2025");
        coop::J_STOCK f;
        f.Load();
        state.counters["produits"] = double(f.Lignes().size());
        f.Unload();
    }
}
BENCHMARK(BM_Stock_un_trimestre)->MinTime(3)->Unit(benchmark::kMillisecond);

void BM_Stock_un_trimestre_SQL_brut(benchmark::State& state) {
    Brut b;
    const std::string d = "2025-04-01", f = "2025-06-30";
    for (auto _ : state) {
        double s = 0;
        s += b.Lire("select num_produit as P, sum(entree) as S from MVM_STOCK where num_produit > 0 and contrepartie < 3 "
                    "and Date < ? group by num_produit",
                    {d});
        s += b.Lire("select num_produit as P, sum(sortie) as S from Depenses where num_produit > 0 and Date < ? "
                    "group by num_produit",
                    {d});
        s += b.Lire("select num_produit as P, sum(entree) as S from MVM_STOCK where num_produit > 0 and contrepartie < 3 "
                    "and Date >= ? and Date <= ? group by num_produit",
                    {d, f});
        s += b.Lire("select num_produit as P, sum(sortie) as S from Depenses where num_produit > 0 and Date >= ? and "
                    "Date <= ? group by num_produit",
                    {d, f});
        s += b.Lire("select num, denom, a_denom, unite, a_unite, cout from Produits order by denom", {});
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Stock_un_trimestre_SQL_brut)->MinTime(3)->Unit(benchmark::kMillisecond);

// The detail of the first product listed.
void BM_Stock_detail(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    Periode("01/04/2025", "30/06/2025");
    coop::J_STOCK f;
    f.Load();
    for (auto _ : state) {
        f.Zoom();
        state.counters["lignes"] = double(f.Detail().Entrees.size() + f.Detail().Sorties.size());
        f.Image1(1).Click();
    }
    f.Unload();
}
BENCHMARK(BM_Stock_detail)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_Stock_detail_SQL_brut(benchmark::State& state) {
    Brut b;
    const std::string p = "1", d = "2025-04-01", f = "2025-06-30";
    for (auto _ : state) {
        double s = b.Lire("select num, Date, entree from MVM_STOCK where num_produit = ? and Date >= ? and Date <= ? "
                          "order by Date, num",
                          {p, d, f});
        s += b.Lire("select Depenses.num, Depenses.Date, Depenses.sortie, AGENTS.num, AGENTS.Nom, AGENTS.Prenom from "
                    "Depenses left join AGENTS on AGENTS.num = Depenses.num_agent where Depenses.num_produit = ? and "
                    "Depenses.Date >= ? and Depenses.Date <= ? order by Depenses.Date, Depenses.num",
                    {p, d, f});
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Stock_detail_SQL_brut)->MinTime(2)->Unit(benchmark::kMillisecond);

// ---- The cooperative recap: a month --------------------------------------------------

// Opening: the default period runs over the whole history (both lists stop at
// the display cap, after its message).
void BM_Recap_ouverture(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    for (auto _ : state) {
        coop::Recap_Coop f;
        f.Load();
        state.counters["lignes"] = double(f.List_Av(0).ListCount() + f.List1_Dep(0).ListCount());
        f.Unload();
    }
}
BENCHMARK(BM_Recap_ouverture)->MinTime(3)->Unit(benchmark::kMillisecond);

void BM_Recap_un_mois(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    for (auto _ : state) {
        state.PauseTiming();
        coop::Recap_Coop f;
        f.Load();
        state.ResumeTiming();
        f.Text1(1).Text("01/06/2025");
        f.Text1(2).Text("30/06/2025");
        f.Valider_periode();
        state.counters["lignes"] = double(f.List_Av(0).ListCount() + f.List1_Dep(0).ListCount());
        f.Unload();
    }
}
BENCHMARK(BM_Recap_un_mois)->MinTime(3)->Unit(benchmark::kMillisecond);

void BM_Recap_un_mois_SQL_brut(benchmark::State& state) {
    Brut b;
    const std::string d = "2025-06-01", f = "2025-06-30";
    for (auto _ : state) {
        double s = b.Lire(
            "select Depenses.num, Depenses.Date, Depenses.num_agent, Depenses.montant, Depenses.objet, AGENTS.num, "
            "AGENTS.Nom, AGENTS.Prenom from Depenses left join AGENTS on AGENTS.num = Depenses.num_agent where "
            "Depenses.Type_Dep = 21 and Depenses.Date >= ? and Depenses.Date <= ? order by Depenses.Date, Depenses.num",
            {d, f});
        s += b.Lire("select Remb.num, Remb.Date, Remb.num_agent, Remb.montant, Remb.Num_cheque, AGENTS.num, AGENTS.Nom, "
                    "AGENTS.Prenom from Remb left join AGENTS on AGENTS.num = Remb.num_agent where Remb.Num_Depense = 21 "
                    "and Remb.Date >= ? and Remb.Date <= ? order by Remb.Date, Remb.num",
                    {d, f});
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Recap_un_mois_SQL_brut)->MinTime(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
