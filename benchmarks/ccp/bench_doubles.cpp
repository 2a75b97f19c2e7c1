// The double-debit check (Dble_Pr) of one year on the working book (200 000
// repayments over five years, 10 000 beneficiaries): the year's repayments read in
// month and beneficiary order, those recorded twice listed. Beside it the raw SQLite
// of the same query with the same year, every column read, measured in turns
// (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "ccp/dble_pr.h"
#include "platform/forms/forms.h"

namespace {

void BM_Dble_Pr_une_annee(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_de_travail();
    forms::Headless h;
    int64_t lignes = 0;
    bench::Comparer(
        state,
        [&] {
            ccp::Dble_Pr f;
            f.Load();
            f.Text1.Text("2025");
            f.Valider_annee();
            lignes = f.Liste.Nombre();
            f.Unload();
        },
        [&] {
            auto c = std::make_shared<bench::Connexion_brute>(livre.base(), true);
            auto st = std::shared_ptr<sqlite3_stmt>(
                c->Preparer("select Remb.num, Remb.num_agent, Remb.MM, Remb.montant, Remb.Date, Remb.Num_cheque, "
                            "Agents.num as a_num, Agents.N_CCP, Agents.Nom, Agents.Prenom "
                            "from Remb left join Agents on Agents.num = Remb.num_agent "
                            "where Remb.AA = ? and (Remb.Num_Depense is null or Remb.Num_Depense <> 21) "
                            "order by Remb.MM, Remb.num_agent, Remb.Date, Remb.num"),
                sqlite3_finalize);
            return std::function<void()>([c, st] {
                sqlite3_bind_int(st.get(), 1, 2025);
                bench::Lire_tout(st.get());
            });
        });
    state.counters["doubles"] = static_cast<double>(lignes);
}
BENCHMARK(BM_Dble_Pr_une_annee)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
