// Filling a list window's grid: 16 350 rows (the display cap of the lists),
// in the model alone and then drawn by the Qt face (offscreen); medians and peak
// memory (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

#include "benchmarks/livre/mesure.h"
#include "platform/forms/forms.h"
#include "platform/forms/qt/desktop_qt.h"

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
