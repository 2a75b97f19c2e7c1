// tamervila [--dossier <program folder>] [--ecran | --sans-ecran]
//
// The program folder is the one --dossier names, else the clerk's own
// (~/Tamervila: shell/dossier.h). The executable's folder holds the
// installed, read-only files a new program folder is made from. The main
// window's load event does the rest of the start-up.
#include <iostream>
#include <string>

#include "app/fenetres.h"
#include "platform/forms/application.h"
#include "platform/runtime/imprevus.h"
#include "platform/runtime/memoire.h"
#include "platform/system/poste.h"
#include "platform/system/poste_bureau.h"
#include "shell/dossier.h"
#include "shell/form1.h"
#include "store/etat.h"

// Every subsystem registers its windows in the catalogue from its own function
// (<folder>/fenetres.h, gathered in app/fenetres.h); the main window and the
// windows of one subsystem open another's only by name (platform/forms/catalogue.h).

int main(int argc, char** argv) {
    rt::Regler_allocation();
    std::string erreur;
    const auto dossier = shell::Dossier_programme_demande(argc, argv, erreur);
    if (!dossier) {
        std::cerr << "tamervila : " << erreur << "\n";
        return 2;
    }
    store::etat().Dossier_programme = *dossier;
    // An unexpected error told to the clerk is also written to the folder's log.
    rt::Dossier_journal_imprevus(*dossier);
    forms::Application app(argc, argv);
    systeme::Poste_bureau poste;
    if (app.avec_ecran()) systeme::Poste::installer(&poste);
    app::Enregistrer_toutes_les_fenetres();

    shell::Form1 f(shell::Dossier_executable());
    poste.fenetre_principale(&f);
    const int code = app.run([&] { f.Show(); });
    systeme::Poste::installer(nullptr);
    return code;
}
