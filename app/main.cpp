// tamervila [--dossier <program folder>] [--ecran | --sans-ecran]
// tamervila --help | -h
// tamervila --version
//
// The command line is read first (shell/ligne_de_commande.h): the usage, the version
// and a command line that cannot be read end the program before anything else. The
// program folder is the one --dossier names, else the clerk's own (~/Tamervila:
// shell/dossier.h). The executable's folder holds the installed, read-only files a new
// program folder is made from. The main window's load event does the rest of the
// start-up.
#include <string>
#include <vector>

#include "app/fenetres.h"
#include "platform/forms/application.h"
#include "platform/runtime/imprevus.h"
#include "platform/runtime/memoire.h"
#include "platform/runtime/sorties.h"
#include "platform/system/poste.h"
#include "platform/system/poste_bureau.h"
#include "shell/dossier.h"
#include "shell/form1.h"
#include "shell/ligne_de_commande.h"
#include "store/base.h"
#include "store/etat.h"

// Every subsystem registers its windows in the catalogue from its own function
// (<folder>/fenetres.h, gathered in app/fenetres.h); the main window and the
// windows of one subsystem open another's only by name (platform/forms/catalogue.h).

namespace {

// The usage or the version on the standard output: 0 once it is there, else an error
// told on the standard error.
int Dire(const std::string& texte) {
    if (const int e = rt::Ecrire_sortie(1, texte)) {
        (void)rt::Ecrire_sortie(2, "tamervila : " + rt::Texte_sortie_impossible(e) + "\n");
        return store::Code_fin_erreur;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    static_assert(forms::Code_fin_sans_affichage == store::Code_fin_erreur);
    // Before anything opens a file: a closed standard stream is never taken by one.
    rt::Preparer_sorties_standard();
    const shell::Ligne_de_commande ligne = shell::Lire_ligne_de_commande(argc, argv);
    switch (ligne.action) {
    case shell::Ligne_de_commande::Action::Aide: return Dire(shell::Usage_programme());
    case shell::Ligne_de_commande::Action::Version: return Dire(shell::Texte_version() + "\n");
    case shell::Ligne_de_commande::Action::Erreur:
        (void)rt::Ecrire_sortie(2, "tamervila : " + ligne.erreur + "\n\n" + shell::Usage_programme());
        return shell::Code_fin_ligne_de_commande;
    case shell::Ligne_de_commande::Action::Demarrer: break;
    }
    rt::Regler_allocation();
    store::etat().Dossier_programme = ligne.dossier;
    // An unexpected error told to the clerk is also written to the folder's log.
    rt::Dossier_journal_imprevus(ligne.dossier);
    // The desktop face reads only the choice of screen: a folder's name is never read
    // as one of Qt's own options.
    std::string ecran = ligne.ecran;
    std::vector<char*> arguments{argv[0]};
    if (!ecran.empty()) arguments.push_back(ecran.data());
    arguments.push_back(nullptr);
    int nombre = int(arguments.size()) - 1;
    forms::Application app(nombre, arguments.data());
    systeme::Poste_bureau poste;
    if (app.avec_ecran()) systeme::Poste::installer(&poste);
    app::Enregistrer_toutes_les_fenetres();

    // A clerk in an ssh or console session learns why no window opens, and what was done.
    const bool sans_affichage = app.sans_affichage_annonce();
    if (sans_affichage) (void)rt::Ecrire_sortie(2, shell::Texte_demarrage_sans_affichage(ligne.dossier));

    shell::Form1 f(shell::Dossier_executable());
    poste.fenetre_principale(&f);
    const int code = app.run([&] { f.Show(); });
    systeme::Poste::installer(nullptr);
    if (sans_affichage && code == 0) (void)rt::Ecrire_sortie(2, shell::Texte_fin_sans_affichage(ligne.dossier));
    return code;
}
