// tamervila [--dossier <program folder>] [--ecran | --sans-ecran]
//
// The program folder is the executable's folder unless --dossier names
// another. The main window's load event does the rest of the start-up.
#include <iostream>
#include <string>

#include "platform/forms/application.h"
#include "platform/system/poste.h"
#include "platform/system/poste_bureau.h"
#include "shell/dossier.h"
#include "shell/form1.h"
#include "shell/maintenance.h"
#include "store/etat.h"

#ifdef TV_FENETRES_BUDGET
#include "budget/fenetres.h"
#endif

// The windows of the other subsystems join the catalogue here, each subsystem
// from its own registration function (shell/catalogue.h); a subsystem whose
// folder has a fenetres.h is linked in by shell/CMakeLists.txt.
static void Enregistrer_fenetres() {
    shell::Enregistrer_fenetres_maintenance();
#ifdef TV_FENETRES_BUDGET
    budget::Enregistrer_fenetres_budget();
#endif
}

int main(int argc, char** argv) {
    std::string erreur;
    const auto dossier = shell::Dossier_programme_demande(argc, argv, erreur);
    if (!dossier) {
        std::cerr << "tamervila : " << erreur << "\n";
        return 2;
    }
    store::etat().Dossier_programme = *dossier;

    forms::Application app(argc, argv);
    systeme::Poste_bureau poste;
    if (app.avec_ecran()) systeme::Poste::installer(&poste);
    Enregistrer_fenetres();

    shell::Form1 f;
    poste.fenetre_principale(&f);
    const int code = app.run([&] { f.Show(); });
    systeme::Poste::installer(nullptr);
    return code;
}
