// The available credit on a budget of 500 articles (25 chapters of 20) over
// 1 000 000 expenses, 200 000 repayments, 50 000 receipts and 20 000 transfers:
// one article, every article one by one and all at once, and the receipts
// window listing the articles of a chapter with their credit. Medians of the
// program's CPU and wall time, with its peak memory (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "store/credit.h"
#include "budget/new_rect.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

constexpr int Articles_par_chapitre = 20;

// The shared book of a million expenses, open in the program state.
const bench::Grand_livre& Le_budget() {
    static const bench::Grand_livre& livre = []() -> const bench::Grand_livre& {
        const bench::Grand_livre& l = bench::Livre_d_un_million();
        l.Ouvrir();
        return l;
    }();
    return livre;
}

void BM_Credit_disponible_un_article(benchmark::State& state) {
    Le_budget();
    const std::vector<int64_t>& articles = Le_budget().articles();
    size_t i = 0;
    bench::Mesurer(state, [&] {
        store::etat().Article_courant = articles[i];
        benchmark::DoNotOptimize(store::Credit_disponible());
        i = (i + 1) % articles.size();
    });
}
BENCHMARK(BM_Credit_disponible_un_article)->Apply(bench::Comparaison);

void BM_Credit_disponible_chaque_article(benchmark::State& state) {
    const bench::Grand_livre& b = Le_budget();
    bench::Mesurer(state, [&] {
        for (int64_t a : b.articles()) {
            store::etat().Article_courant = a;
            benchmark::DoNotOptimize(store::Credit_disponible());
        }
    });
    state.counters["articles"] = static_cast<double>(b.articles().size());
}
BENCHMARK(BM_Credit_disponible_chaque_article)->Apply(bench::Comparaison);

void BM_Credits_disponibles_tous(benchmark::State& state) {
    const bench::Grand_livre& b = Le_budget();
    bench::Mesurer(state, [&] { benchmark::DoNotOptimize(store::Credits_disponibles(b.articles())); });
}
BENCHMARK(BM_Credits_disponibles_tous)->Apply(bench::Comparaison);

void BM_Credits_disponibles_un_chapitre(benchmark::State& state) {
    const bench::Grand_livre& b = Le_budget();
    const std::vector<int64_t> chapitre(b.articles().begin(), b.articles().begin() + Articles_par_chapitre);
    bench::Mesurer(state, [&] { benchmark::DoNotOptimize(store::Credits_disponibles(chapitre)); });
}
BENCHMARK(BM_Credits_disponibles_un_chapitre)->Apply(bench::Comparaison);

// The receipts window choosing a chapter: its 20 articles listed with their credit.
void BM_Recettes_lister_un_chapitre(benchmark::State& state) {
    Le_budget();
    forms::Headless h;
    budget::New_Rect f;
    f.Load();
    int i = 0;
    bench::Mesurer(state, [&] {
        f.Combo1.ListIndex(i);
        i = (i + 1) % bench::Volumes{}.chapitres;
    });
    f.Unload();
}
BENCHMARK(BM_Recettes_lister_un_chapitre)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
