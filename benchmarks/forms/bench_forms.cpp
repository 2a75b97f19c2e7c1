// Filling a list window's grid: 16 350 rows (the display cap of the lists),
// in the model alone and then drawn by the Qt face (offscreen); medians and peak
// memory (benchmarks/livre/mesure.h). Then 100 000 amounts laid out with the lists'
// masks by the program's routine, beside the benchmarks' own formatter.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <random>
#include <string>
#include <vector>


#include "benchmarks/livre/cellules.h"
#include "benchmarks/livre/mesure.h"
#include "platform/forms/forms.h"
#include "platform/forms/qt/desktop_qt.h"
#include "platform/runtime/nombres.h"

namespace {

constexpr int lignes = 16350;

struct Liste : forms::Form {
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List2{*this, "List2"};
    Liste() : Form("Liste") {
        Move(0, 0, 12000, 8000);
        Grid1.Move(120, 120, 11000, 7000);
        Grid1.Cols(6);
        List2.Visible(false);
    }
    // As the list windows do: one row per record, its key in the hidden list.
    void Remplir() {
        Grid1.Rows(1);
        Grid1.Clear();
        List2.Clear();
        for (int i = 0; i < lignes; ++i) {
            if (i > 0) Grid1.AddItem("");
            Grid1.Row(i);
            const std::string n = std::to_string(i);
            Grid1.TextMatrix(i, 0, "01/02/2024");
            Grid1.TextMatrix(i, 1, "BENALI" + n);
            Grid1.TextMatrix(i, 2, "Mohamed");
            Grid1.TextMatrix(i, 3, "1 500.00 ");
            Grid1.TextMatrix(i, 4, "Prêt");
            Grid1.TextMatrix(i, 5, n);
            List2.AddItem(n);
        }
    }
};

// 100 000 amounts of the book's kind: whole centimes up to the bound, a fifth of them
// below 100 000 DA, one in ten a balance below zero.
const std::vector<int64_t>& Centimes_tires() {
    static const std::vector<int64_t> c = [] {
        std::mt19937_64 hasard(58);
        std::uniform_int_distribution<int64_t> grand(-rt::Centimes_maximum / 9, rt::Centimes_maximum), petit(0, 10'000'000);
        std::vector<int64_t> v;
        for (int i = 0; i < 100'000; ++i) v.push_back(i % 5 == 0 ? petit(hasard) : grand(hasard));
        return v;
    }();
    return c;
}

// Amounts (doubles, as the engine gives them) in a list cell's mask; then sums in
// whole centimes in a recap's mask without decimals.
void Format_montants(benchmark::State& state) {
    const bool sommes = state.range(0) != 0;
    const std::string masque = sommes ? forms::Masque_recap + " " : forms::Masque_cellule;
    const std::vector<int64_t>& c = Centimes_tires();
    std::vector<double> montants;
    for (int64_t x : c) montants.push_back(static_cast<double>(x) / 100);
    const bench::Montant_rapide rapide(masque);
    for (std::size_t i = 0; i < c.size(); ++i)
        if ((sommes ? rt::Format_centimes(c[i], masque) : rt::Format(montants[i], masque)) !=
            (sommes ? rapide.Centimes(c[i]) : rapide(montants[i]))) {
            state.SkipWithError("the two formatters differ");
            return;
        }
    bench::Comparer(
        state,
        [&] {
            for (std::size_t i = 0; i < c.size(); ++i)
                benchmark::DoNotOptimize(sommes ? rt::Format_centimes(c[i], masque) : rt::Format(montants[i], masque));
        },
        [&] {
            return std::function<void()>([&] {
                for (std::size_t i = 0; i < c.size(); ++i)
                    benchmark::DoNotOptimize(sommes ? rapide.Centimes(c[i]) : rapide(montants[i]));
            });
        });
}
BENCHMARK(Format_montants)->ArgName("sommes")->Arg(0)->Arg(1)->Apply(bench::Comparaison);

void Remplir_grille_modele(benchmark::State& state) {
    forms::Headless h;
    Liste f;
    f.Show();
    bench::Mesurer(state, [&] {
        f.Remplir();
        benchmark::DoNotOptimize(f.Grid1.Rows());
    });
}
BENCHMARK(Remplir_grille_modele)->Apply(bench::Comparaison);

void Remplir_grille_ecran(benchmark::State& state) {
    forms::Desktop_qt face;
    forms::Desktop::set_current(&face);
    {
        Liste f;
        f.Show();
        bench::Mesurer(state, [&] {
            f.Remplir();
            face.synchroniser();  // what follows the click handler that filled it
            QApplication::processEvents();
        });
        f.Unload();
    }
    forms::Desktop::set_current(nullptr);
}
BENCHMARK(Remplir_grille_ecran)->Apply(bench::Comparaison);

// A listing as the long list windows make it: 122 812 rows of eight cells (the
// journal's year), made row by row and moved into the grid through Grille_liste,
// each row's key in the hidden key list; the window made anew each time, as a
// window opened again makes its grids. Beside it, the same cell texts made and
// kept in one flat vector, with the keys as text: the grid's own cost is the gap.
constexpr int lignes_liste = 122812;

std::vector<std::string> Ligne(int i) {
    const std::string n = std::to_string(i);
    return {"01/02/2024", " " + n, "BENALI" + n + " Mohamed Amine", "1 500.00 ",
            "Remboursement du prêt n° " + n, "Chapitre 12", "Article 3", n};
}

struct Journal : forms::Form {
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List2{*this, "List2"};
    forms::Grille_liste Liste{Grid1, List2, {{900}, {700}, {2600}, {1300}, {3000}, {900}, {900}, {700}}};
    Journal() : Form("Journal") { List2.Visible(false); }
};

void Remplir_liste(benchmark::State& state) {
    forms::Headless h;
    int lignes = 0;
    bench::Comparer(
        state,
        [&] {
            Journal f;
            f.Liste.Vider();
            for (int i = 0; i < lignes_liste; ++i) f.Liste.Ajouter(Ligne(i), i + 1);
            lignes = f.Liste.Nombre();
        },
        [] {
            return std::function<void()>([] {
                std::vector<std::string> textes;
                std::vector<std::string> cles;
                for (int i = 0; i < lignes_liste; ++i) {
                    for (auto& t : Ligne(i)) textes.push_back(std::move(t));
                    cles.push_back(std::to_string(i + 1));
                }
                benchmark::DoNotOptimize(textes.data());
                benchmark::DoNotOptimize(cles.data());
            });
        });
    if (lignes != lignes_liste) state.SkipWithError("the listing is not whole");
    state.counters["cellules"] = 8.0 * lignes_liste;
}
BENCHMARK(Remplir_liste)->Apply(bench::Comparaison);

}  // namespace

// The application object lives inside main(), so that it goes before Qt's own
// statics do at exit.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
