#include "shell/mecano.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "platform/dao/dao.h"
#include "platform/forms/progression.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/fichiers.h"
#include "shell/commun.h"
#include "shell/dossier.h"
#include "shell/copies_gardees.h"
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
    if (etape == "renommage" || etape == "garde") return "Mise en place de la base réparée";
    return std::string(etape);
}

// What the report of a repair that lost rows tells of the last copy of the quit, the
// way to get those rows back: checked as at the start's offer, and kept as an archive the
// import window lists.
struct Derniere_copie_du_rapport {
    fs::path copie;        // ARCHIVES/ZEM_BASE.MDB, relative to the program folder
    std::string faite_le;  // when it was made; "" when there is none
    bool saine = false;    // it passed the whole check
    fs::path archive;      // where it is kept as an archive, relative to the folder; empty when not
    std::string erreur;    // why it could not be kept so
    std::map<std::string, int64_t> lignes;  // the rows it holds of each table that lost some
};

Derniere_copie_du_rapport Garder_la_derniere_copie(const fs::path& dossier, const fs::path& base,
                                                   const dao::RepairReport& r, const dao::Avancement& avancement) {
    Derniere_copie derniere(dossier, base, avancement);
    Derniere_copie_du_rapport d;
    d.copie = derniere.Chemin_copie().lexically_relative(dossier);
    d.faite_le = derniere.Faite_le();
    d.saine = derniere.Saine();
    if (!d.saine) return d;
    for (const dao::RowCount& t : r.Tables)
        if (t.Lost()) d.lignes[t.Table] = derniere.Lignes(t.Table);
    try {
        d.archive = derniere.Garder_en_archive().lexically_relative(dossier);
    } catch (...) {
        d.erreur = Message_erreur_courante("Erreur N° ", " ");
    }
    return d;
}

// The archive's date and time as the import window lists it.
std::string Date_de_l_archive(const fs::path& archive) { return Date_gardee(archive.filename().string()); }

std::string Message_pertes(const dao::RepairReport& r, const Derniere_copie_du_rapport& d, bool arabe) {
    auto isole = [arabe](const std::string& t) {
        return arabe ? rt::De_gauche_a_droite(t) : t;
    };
    std::string m = arabe ? "تم تصليح قاعدة الـمـعـطـيات، لكن تعذر استرجاع بعض الأسطر :\n"
                          : "Base de données réparée, mais des lignes n'ont pas pu être récupérées :\n";
    for (const dao::RowCount& t : r.Tables) {
        if (!t.Lost()) continue;
        m += "  " + isole(t.Table) + " : ";
        if (t.Before < 0) m += arabe ? "عدد الأسطر غير مقروء" : "nombre de lignes illisible";
        else m += std::to_string(t.Before) + (arabe ? " سطرا" : " lignes");
        m += (arabe ? " قبل، " : " avant, ") + std::to_string(t.After) + (arabe ? " بعد" : " après");
        if (t.ReadError && t.Before >= 0 && t.After >= t.Before)
            m += arabe ? " (كان جزء من الجدول غير مقروء)" : " (une partie de la table était illisible)";
        if (const auto it = d.lignes.find(t.Table); it != d.lignes.end() && it->second >= 0)
            m += (arabe ? " ؛ " : " ; ") + std::to_string(it->second) +
                 (arabe ? " في آخر نسخة احتياطية" : " dans la dernière copie de sauvegarde");
        m += "\n";
    }
    const std::string copie = isole(d.copie.string()), date = d.faite_le;
    // The way back, apart from the rows.
    m += "\n";
    if (d.faite_le.empty())
        m += arabe ? "لا توجد نسخة احتياطية أخيرة للقاعدة : وحده أرشيف (قائمة « اسـتـرجـاع الـقاعـدة ») يمكنه إرجاع هذه الأسطر.\n"
                   : "Il n'y a pas de dernière copie de sauvegarde de la base : seule une archive (menu « Importer la "
                     "base de données ») peut rendre ces lignes.\n";
    else if (!d.saine)
        m += arabe ? "آخر نسخة احتياطية للقاعدة، المؤرخة في " + date + " (" + copie +
                         ")، لم تنجح في الفحص : لا يمكنها إرجاع هذه الأسطر.\n"
                   : "La dernière copie de sauvegarde de la base, faite le " + date + " (" + copie +
                         "), ne passe pas la vérification : elle ne peut pas rendre ces lignes.\n";
    else if (d.archive.empty())
        m += arabe ? "آخر نسخة احتياطية للقاعدة، المؤرخة في " + date + "، سليمة وهي في " + copie +
                         "، لكن تعذر حفظها كأرشيف :\n" + isole(d.erreur) + "\n"
                   : "La dernière copie de sauvegarde de la base, faite le " + date + ", est saine et se trouve dans " +
                         copie + ", mais elle n'a pas pu être gardée comme archive :\n" + d.erreur + "\n";
    else
        m += arabe ? "آخر نسخة احتياطية للقاعدة، المؤرخة في " + date + "، سليمة، وقد حُفظت كأرشيف بتاريخ " +
                         Date_de_l_archive(d.archive) + " : " + isole(d.archive.string()) +
                         ".\nلاسترجاع هذه الأسطر، استرجع هذا الأرشيف (قائمة « مـلـفـات »، « اسـتـرجـاع الـقاعـدة ») : "
                         "سيعوض القاعدة المصلحة، والعمل المنجز بعد " + date +
                         " ليس فيه. احفظ القاعدة المصلحة أولا إن أردت الاحتفاظ بها.\n"
                   : "La dernière copie de sauvegarde de la base, faite le " + date +
                         ", est saine ; elle est gardée comme archive du " + Date_de_l_archive(d.archive) + " : " +
                         d.archive.string() +
                         ".\nPour retrouver ces lignes, importez cette archive (menu « Fichier », « Importer la base de "
                         "données ») : elle remplacera la base réparée, et le travail fait depuis le " + date +
                         " n'y est pas. Archivez d'abord la base réparée pour la garder.\n";
    const std::string original = fs::path(r.Original).filename().string();
    m += arabe ? "القاعدة الأصلية محفوظة في الملف " + isole(original)
               : "La base d'origine est conservée dans le fichier " + original;
    return m;
}

// The journal files the repair found beside the book and kept with no file: where they are.
std::string Ecartes_de_la_reparation(const dao::RepairReport& r, bool arabe) {
    if (r.Ecartes.empty()) return {};
    const std::string noms = Noms_ecartes({r.Ecartes.begin(), r.Ecartes.end()}, arabe);
    return arabe ? "\nوُضعت جانبا ملفات يومية تُركت بجانب القاعدة : " + noms + "."
                 : "\nLes journaux laissés à côté de la base ont été mis de côté : " + noms + ".";
}

}  // namespace

void Mecano::Reparer_base() {
    store::Etat& e = store::etat();
    const fs::path dossier = e.Dossier_programme;
    try {
        store::Fermer_base();
        // prov.mdb and what an interrupted repair left are the repair's own.
        if (const std::vector<std::string> restes = Supprimer_restes(dossier); !restes.empty())
            forms::MsgBox(Texte_journaux_non_remis(restes, e.Langue == 1), forms::vbExclamation, Titre_programme);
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
        Derniere_copie_du_rapport derniere;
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
            // The rows lost may be in the last copy of the quit: the report says whether
            // they are, and how to get them back from it.
            if (r.RowsLost()) derniere = Garder_la_derniere_copie(dossier, base, r, suivi.Avancement());
            // The original, which the report names beside the rows lost: never removed by the program.
            if (r.RowsLost() && !r.Original.empty()) Noter_copie_gardee(dossier, r.Original, false, true);
            Noter_ecartes(dossier, r.Ecartes);
            Livre_remplace(Rupture::Reparee);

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
        forms::MsgBox((r.RowsLost() ? Message_pertes(r, derniere, e.Langue == 1)
                                    : std::string("Base de données réparée avec succès")) +
                          Ecartes_de_la_reparation(r, e.Langue == 1),
                      forms::vbExclamation, Titre_programme);
    } catch (const forms::Fin_programme&) {
        throw;
    } catch (...) {
        const std::string message = Texte_erreur_de_fichier(Erreur_courante(), e.Langue == 1);
        forms::Screen.MousePointer(forms::vbDefault);
        forms::MsgBox(message, forms::vbExclamation, Titre_programme);
        forms::End(store::Code_fin_erreur);
    }
}

}  // namespace shell
