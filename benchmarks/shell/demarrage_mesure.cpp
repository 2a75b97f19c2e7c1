// The program's start-up as a process of its own, for the measure of bench_demarrage:
// what main() does (app/main.cpp) on the Qt face, then, once the event loop has drawn the
// main window, the window hidden, which ends the process. Nothing of the quit runs.
//
//   tv_demarrage_mesure <program folder> [<installed folder>]
#include <QApplication>
#include <QTimer>

#include <iostream>

#include "app/fenetres.h"
#include "platform/forms/application.h"
#include "platform/runtime/imprevus.h"
#include "platform/runtime/memoire.h"
#include "platform/system/poste.h"
#include "platform/system/poste_bureau.h"
#include "shell/form1.h"
#include "shell/dossier.h"
#include "store/etat.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "tv_demarrage_mesure <dossier> [<dossier installé>]\n";
        return 2;
    }
    rt::Regler_allocation();
    store::etat().Dossier_programme = argv[1];
    rt::Dossier_journal_imprevus(argv[1]);
    int qt_argc = 1;
    forms::Application app(qt_argc, argv);
    systeme::Poste_bureau poste;
    if (app.avec_ecran()) systeme::Poste::installer(&poste);
    app::Enregistrer_toutes_les_fenetres();

    shell::Form1 f(argc > 2 ? std::filesystem::path(argv[2]) : shell::Dossier_executable());
    poste.fenetre_principale(&f);
    const int code = app.run([&] {
        f.Show();
        // The first turn of the event loop draws the window shown; the next ends.
        QTimer::singleShot(0, [&] {
            QApplication::processEvents();
            f.Hide();
        });
    });
    systeme::Poste::installer(nullptr);
    return code;
}
