// The registers of earlier loans (F_Passif) and of pending files (F_Inst) on a
// book of 10 000 beneficiaries with 50 000 earlier loans and 50 000 pending
// files: opening each window lists every row with its beneficiary's names.
// Beside each, a raw baseline through SQLite on the same file: the same join,
// stepped through, every column read, the two measured in turns
// (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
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

// Opens the register (every row listed with its beneficiary's names) beside the raw
// join stepped through, every column read.
template <class F>
void Ouvrir_registre(benchmark::State& state, const char* sql) {
    Le_livre();
    forms::Headless h;
    int64_t lignes = 0;
    bench::Comparer(
        state,
        [&] {
            F f;
            f.Load();
            lignes = f.Liste.Nombre();
            f.Unload();
        },
        [sql] {
            auto s = std::make_shared<bench::Connexion_brute>(Le_livre().base());
            auto st = std::shared_ptr<sqlite3_stmt>(s->Preparer(sql), sqlite3_finalize);
            return std::function<void()>([s, st] { bench::Lire_tout(st.get()); });
        });
    if (lignes < 50'000) state.SkipWithError("the register is not listed whole");
    state.counters["lignes"] = static_cast<double>(lignes);
}

void BM_Passif_ouverture(benchmark::State& state) {
    Ouvrir_registre<loans::F_Passif>(
        state,
        "select P.Num, P.Date, P.Objet, P.Montant, P.Remb, P.Solde, A.Nom, A.Prenom from Passif as P"
        " left join AGENTS as A on A.num = P.Num_Agent order by P.Date, P.Num");
}
BENCHMARK(BM_Passif_ouverture)->Apply(bench::Comparaison);

void BM_Instances_ouverture(benchmark::State& state) {
    Ouvrir_registre<loans::F_Inst>(
        state,
        "select I.num, I.Date, I.objet, I.NB_P, I.date_tr, I.suite, A.Nom, A.Prenom from Instces as I"
        " left join AGENTS as A on A.num = I.num_agent where I.suppr = 0 order by I.Date, I.num");
}
BENCHMARK(BM_Instances_ouverture)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
