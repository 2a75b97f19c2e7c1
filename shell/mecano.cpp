#include "shell/mecano.h"

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/dao/dao.h"
#include "platform/forms/progression.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/fichiers.h"
#include "shell/commun.h"
#include "shell/dossier.h"
#include "shell/maintenance.h"
#include "shell/ouverture.h"
#include "store/base.h"
#include "store/cumuls.h"
#include "store/etat.h"
#include "store/schema.h"
#include "store/suivi.h"

namespace shell {

namespace fs = std::filesystem;

Mecano::Mecano() : Form("Mecano") {
    Caption("Réparation de la base");
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    Move(0, 0, 4230, 1950);

    SSCommand2.Load(0).Move(480, 600, 2400, 555);
    forms::Libelle(SSCommand2(0), "Répare la base", "تـصـلـيــح");
    SSCommand2(0).FontBold(true);
    SSCommand2.Load(1).Move(480, 1200, 2400, 555);
    SSCommand2(1).Visible(false);

    Image1.Move(3240, 600, 540, 540);
    Image1.Picture(Image_programme("quitter"));
    Image1.ToolTipText("Fermer");

    File2.Visible(false);

    SSCommand2.Click = [this](int Index) {
        if (Index != 0) return;
        Reparer_base();
        Unload();
    };
    forms::Bouton(Image1);
    Image1.Click = [this] { Unload(); };
}

void Mecano::Form_Load() {
    forms::Centrer_form(*this);
    forms::Screen.MousePointer(forms::vbDefault);
    Caption("Réparation de la base");
    const store::Etat& e = store::etat();
    try {
        File2.Pattern("ZEM_BASE.MDB");
        File2.Path(e.Dossier_programme.string());
    } catch (...) {
        File2.Clear();
    }
    if (File2.ListCount() == 0) SSCommand2(0).Visible(false);
    else File2.ListIndex(File2.ListCount() - 1);
    forms::Libeller(*this, e.Langue);
}

namespace {

// Where the original file is kept when the repair could not save every row:
// "ZEM_BASE_AVANT_REPARATION_yyyymmdd_hhmmss.MDB" beside it.
fs::path Fichier_original(const fs::path& dossier) { return Fichier_horodate(dossier, "ZEM_BASE_AVANT_REPARATION_"); }

// What the progress window calls each step of the file's repair.
std::string Nom_etape_reparation(std::string_view etape) {
    if (etape == "reparation") return "Copie des lignes lisibles";
    if (etape == "verification") return "Contrôle de la base réparée";
    if (etape == "renommage") return "Mise en place de la base réparée";
    return std::string(etape);
}

std::string Message_pertes(const dao::RepairReport& r) {
    std::string m = "Base de données réparée, mais des lignes n'ont pas pu être récupérées :\n";
    for (const dao::RowCount& t : r.Tables) {
        if (!t.Lost()) continue;
        m += "  " + t.Table + " : ";
        m += t.Before < 0 ? std::string("nombre de lignes illisible") : std::to_string(t.Before) + " lignes";
        m += " avant, " + std::to_string(t.After) + " après";
        if (t.ReadError && t.Before >= 0 && t.After >= t.Before) m += " (une partie de la table était illisible)";
        m += "\n";
    }
    m += "La base d'origine est conservée dans le fichier " + fs::path(r.Original).filename().string();
    return m;
}

}  // namespace

void Mecano::Reparer_base() {
    store::Etat& e = store::etat();
    const fs::path dossier = e.Dossier_programme;
    try {
        store::Fermer_base();
        // prov.mdb and what an interrupted repair left are the repair's own.
        Supprimer_restes(dossier);
        const std::string nom = rt::Trim(File2.List(File2.ListIndex()));
        // Only a file of the program folder is repaired.
        if (nom.empty() || fs::path(nom).filename().string() != nom)
            throw rt::Erreur_fichier(53, "Fichier introuvable", nom);
        const fs::path base = dossier / nom;

        // A journal that holds no transaction, left by a process stopped midway, would
        // stop the repair; a live one (another program writing) stops it.
        dao::DBEngine::Regler_journal(base.string());

        // The database stays as it is until the repaired file is in place; it is
        // not touched at all while a journal stands beside it or another program
        // holds it. Its counters go back to its rows' largest keys.
        dao::RepairReport r;
        {
            // Long on a large book, and never stopped halfway: no Cancel.
            forms::Progression p("Réparation de la base");
            store::Suivi suivi(p);
            r = dao::DBEngine::RepairDatabase(
                base.string(), (dossier / Fichier_reparation).string(), Fichier_original(dossier).string(),
                [&](std::string_view etape) {
                    Etape_de_maintenance(etape);
                    suivi.Etape(Nom_etape_reparation(etape));
                },
                store::Compteurs_minimaux());
            Livre_remplace();

            Etape_de_maintenance("reouverture");
            suivi.Etape("Ouverture de la base");
            Ouvrir_base_ou_finir();
            // The running balances copied from the damaged file are made again from the
            // rows the repair kept; only then is the repair done.
            const dao::Avancement maintenance = Avancement_de_maintenance(), fenetre = suivi.Avancement();
            store::Reconstruire_cumuls(e.Espace_travail, e.Base_donnees,
                                       [&](std::string_view etape, int64_t fait, int64_t total) {
                                           maintenance(etape, fait, total);
                                           fenetre(etape, fait, total);
                                       });
        }
        forms::MsgBox(r.RowsLost() ? Message_pertes(r) : std::string("Base de données réparée avec succès"),
                      forms::vbExclamation, Titre_programme);
    } catch (const forms::Fin_programme&) {
        throw;
    } catch (...) {
        const std::string message = Message_erreur_courante("Erreur N° ", "\n");
        forms::Screen.MousePointer(forms::vbDefault);
        forms::MsgBox(message, forms::vbExclamation, Titre_programme);
        forms::End(store::Code_fin_erreur);
    }
}

}  // namespace shell
