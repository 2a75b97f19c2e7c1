// The beneficiary card on a book of 10 000 beneficiaries, 200 000 aids, loans,
// operating expenses and cooperative sales and 100 000 repayments spread over five
// years, 10 000 pending files and 5 000 earlier loans: opening the card, and moving
// to the next beneficiary (the list read again, the beneficiary's row, his balances
// and his seven tabs). Beside them, a raw baseline through SQLite on the same file:
// the same statements of one move, each stepped through, every column read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

#include "beneficiaries/agents.h"
#include "benchmarks/livre/grand_livre.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() {
    bench::Volumes v;
    v.agents = 10'000;
    v.depenses = 200'000;
    v.remb = 100'000;
    v.recettes = 5'000;
    v.transferts = 1'000;
    v.mois = 60;
    v.instances = 10'000;
    v.passif = 5'000;
    return bench::Livre_ouvert(v);
}

// The card opened: the lists, the active list, the first beneficiary shown.
void BM_Carte_ouverture(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    for (auto _ : state) {
        beneficiaries::Agents f;
        f.Load();
        if (f.Agent_affiche == 0) state.SkipWithError("no beneficiary shown");
        f.Unload();
    }
}
BENCHMARK(BM_Carte_ouverture)->Unit(benchmark::kMillisecond);

// "Suivant": the save finds nothing typed, the list is read again, the next
// beneficiary is shown with every tab and balance.
void BM_Carte_suivant(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    beneficiaries::Agents f;
    f.Load();
    int64_t lignes = 0;
    for (auto _ : state) {
        f.Barre(2);
        lignes += f.Nombre_aides + f.Nombre_prets + f.Nombre_remb + f.Nombre_instances + f.Achats_coop.Nombre() +
                  f.Remb_coop.Nombre();
    }
    f.Unload();
    state.counters["lignes_par_fiche"] = benchmark::Counter(static_cast<double>(lignes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Carte_suivant)->Unit(benchmark::kMillisecond);

// Steps through a statement bound to one key, reading every column.
void Lire(sqlite3_stmt* st, int64_t cle) {
    sqlite3_bind_int64(st, 1, cle);
    bench::Lire_tout(st);
}

void BM_Brut_suivant(benchmark::State& state) {
    const bench::Connexion_brute s{Le_livre().base()};
    sqlite3_stmt* liste = s.Preparer("select num from AGENTS where suppr = 0 order by Nom, Prenom, num");
    std::vector<sqlite3_stmt*> par_cle;
    for (const char* sql : {
             "select * from AGENTS where num = ?",
             "select sum(montant) from Depenses where num_agent = ?1 and Type_Dep = 1",
             "select sum(montant) from Depenses where num_agent = ?1 and Type_Dep = 2",
             "select sum(montant) from Remb where num_agent = ?1 and Num_Depense <> 21",
             "select sum(montant) from Depenses where num_agent = ?1 and Type_Dep = 21",
             "select sum(montant) from Remb where num_agent = ?1 and Num_Depense = 21",
             "select * from Depenses where num_agent = ? and Type_Dep = 1 order by Date, num",
             "select * from Depenses where num_agent = ? and Type_Dep = 2 order by Date, num",
             "select * from Remb where num_agent = ? and Num_Depense <> 21 order by Date, num",
             "select * from Instces where num_agent = ? order by Date, num",
             "select * from Passif where Num_Agent = ? order by Date",
             "select * from Depenses where num_agent = ? and Type_Dep = 21 order by Date, num",
             "select * from Remb where num_agent = ? and Num_Depense = 21 order by Date, num",
         })
        par_cle.push_back(s.Preparer(sql));
    std::vector<int64_t> cles;
    size_t i = 0;
    for (auto _ : state) {
        cles.clear();
        while (sqlite3_step(liste) == SQLITE_ROW) cles.push_back(sqlite3_column_int64(liste, 0));
        sqlite3_reset(liste);
        i = (i + 1) % cles.size();
        for (sqlite3_stmt* st : par_cle) Lire(st, cles[i]);
    }
    sqlite3_finalize(liste);
    for (sqlite3_stmt* st : par_cle) sqlite3_finalize(st);
}
BENCHMARK(BM_Brut_suivant)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
