// The registers of earlier loans (F_Passif) and of pending files (F_Inst) on a
// book of 10 000 beneficiaries with 50 000 earlier loans and 50 000 pending
// files: opening each window lists every row with its beneficiary's names.
// Beside them, a raw baseline through SQLite on the same file: the same join,
// stepped through, every column read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "benchmarks/livre/grand_livre.h"
#include "loans/f_inst.h"
#include "loans/f_passif.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() {
    bench::Volumes v;
    v.agents = 10'000;
    v.depenses = 20'000;
    v.remb = 10'000;
    v.recettes = 1'000;
    v.transferts = 100;
    v.mois = 60;
    v.instances = 50'000;
    v.passif = 50'000;
    return bench::Livre_ouvert(v);
}

template <class F>
void Ouvrir_registre(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    int64_t lignes = 0;
    for (auto _ : state) {
        F f;
        f.Load();
        lignes = f.Liste.Nombre();
        f.Unload();
    }
    if (lignes < 50'000) state.SkipWithError("the register is not listed whole");
    state.counters["lignes"] = static_cast<double>(lignes);
}

void BM_Passif_ouverture(benchmark::State& state) { Ouvrir_registre<loans::F_Passif>(state); }
BENCHMARK(BM_Passif_ouverture)->Unit(benchmark::kMillisecond);

void BM_Instances_ouverture(benchmark::State& state) { Ouvrir_registre<loans::F_Inst>(state); }
BENCHMARK(BM_Instances_ouverture)->Unit(benchmark::kMillisecond);

void Brut(benchmark::State& state, const char* sql) {
    const bench::Connexion_brute s{Le_livre().base()};
    sqlite3_stmt* st = s.Preparer(sql);
    for (auto _ : state) bench::Lire_tout(st);
    sqlite3_finalize(st);
}

void BM_Brut_passif(benchmark::State& state) {
    Brut(state,
         "select P.Num, P.Date, P.Objet, P.Montant, P.Remb, P.Solde, A.Nom, A.Prenom from Passif as P"
         " left join AGENTS as A on A.num = P.Num_Agent order by P.Date, P.Num");
}
BENCHMARK(BM_Brut_passif)->Unit(benchmark::kMillisecond);

void BM_Brut_instances(benchmark::State& state) {
    Brut(state,
         "select I.num, I.Date, I.objet, I.NB_P, I.date_tr, I.suite, A.Nom, A.Prenom from Instces as I"
         " left join AGENTS as A on A.num = I.num_agent where I.suppr = 0 order by I.Date, I.num");
}
BENCHMARK(BM_Brut_instances)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
