/*
 * Builds the one Qt application and control face shared by the screen checks, registers the
 * program's windows into an emptied catalogue, and fills the shared store state with what each
 * named window expects from its caller. Preparer first resets the dialog return, current agent and
 * article, then sets the fields of the named window; any other name gets only those resets.
 */
#include "tests/ecrans/face_controle.h"

#include "app/fenetres.h"
#include "platform/forms/catalogue.h"
#include "store/etat.h"

namespace test_ecrans {

Face_controle& face() {
    // Kept static because QApplication holds on to argc and argv for as long as it lives.
    static int argc = 1;
    static char nom[] = "test_ecrans";
    static char* argv[] = {nom, nullptr};
    // A platform already set in the environment is kept; this must run before QApplication is
    // built, since the platform is chosen then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once for the run and never destroyed: the windows' widgets may still
    // wait for their deletion when the program ends.
    static QApplication* app = new QApplication(argc, argv);
    static Face_controle* f = new Face_controle;
    (void)app;
    return *f;
}

void Enregistrer_tout() {
    // Emptied first, so each call leaves only the registrations that follow.
    forms::Vider_catalogue();
    app::Enregistrer_toutes_les_fenetres();
}

// What a window's caller hands it before showing it.
void Preparer(const std::string& nom, const Livre_exemple& livre) {
    store::Etat& e = store::etat();
    // Slots 1 to 4 get the longest name, first name, function and school, shared by F_Pret and
    // Remb.
    auto identite = [&] {
        e.Params_dialogue[1] = Nom_le_plus_long;
        e.Params_dialogue[2] = Prenom_le_plus_long;
        e.Params_dialogue[3] = Fonction_la_plus_longue;
        e.Params_dialogue[4] = Etablissement_le_plus_long;
    };
    e.Retour_dialogue = 0;
    e.Agent_courant = livre.agent;
    e.Agent_zoom = livre.agent;
    // Only Remb sets a real article from the book.
    e.Article_courant = -1;
    if (nom == "RAD") {
        e.Retour_dialogue = 1;
        e.Recordset_travail = e.Base_donnees.OpenRecordset("select * from Agents where suppr = False order by N_CCP");
    } else if (nom == "F_Pret") {
        identite();
        e.Nature_depense = 2;
        e.Params_dialogue[5] = "Prêts et crédits remboursables";
        e.Params_dialogue[6] = "2";
    } else if (nom == "Remb") {
        identite();
        e.Reste_a_rembourser = 987654.32;
        e.Article_courant = livre.article;
    } else if (nom == "Aff_Bord" || nom == "Aff_Brd2") {
        // The slip's number of the year, its date and its key, as its register hands them.
        const int64_t b = nom == "Aff_Bord" ? livre.bordereau : livre.bordereau2;
        // The slip number serves both as the shown slip and, as decimal text, as its key.
        e.Bordereau_affiche = static_cast<int>(b);
        e.Texte_travail = "20/01/2025";
        e.Texte_auxiliaire = std::to_string(b);
    } else if (nom == "Jrnal" || nom == "F23EXERC") {
        e.Params_dialogue[1] = "01/01/2025";
        e.Params_dialogue[2] = "31/12/2025";
        e.Params_dialogue[3] = "Période du 01/01/2025 au 31/12/2025";
        e.Params_dialogue[4] = " الفترة من 2025/01/01 إلى 2025/12/31";
    } else if (nom == "j_STOCK") {
        e.Params_dialogue[1] = "3";
        e.Params_dialogue[2] = "01/01/2025";
        e.Params_dialogue[3] = "31/12/2025";
        e.Params_dialogue[4] = "12";
    } else if (nom == "retenue" || nom == "Convoc" || nom == "L_Rappel") {
        // Slots 0 to 12 are emptied first, so values from an earlier window don't show in these
        // letters.
        for (int i = 0; i <= 12; ++i) e.Params_dialogue[i] = "";
        e.Params_dialogue[0] = "BENABDERRAHMANE Abdelkader";
        e.Params_dialogue[1] = "بن عبد الرحمان عبد القادر";
        e.Params_dialogue[2] = "ثانوية الأمير عبد القادر تمنراست";
    } else if (nom == "Form24B") {
        // Search criteria reset to their defaults, then widened to inactive agents too.
        e.Recherche_agent = {};
        e.Recherche_agent.Actifs_seulement = false;
    }
}

}  // namespace test_ecrans
