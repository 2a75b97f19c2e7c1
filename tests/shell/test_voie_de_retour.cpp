// The ways back from a damaged book through the last copy of the quit: the put-back of
// that copy, failing or stopped at each of its steps, and the repair's report of the rows
// it could not recover, followed to the end.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dao/panne_fichier.h"
#include "platform/runtime/dossiers.h"
#include "shell/maintenance.h"
#include "shell/mecano.h"
#include "store/etat.h"
#include "tests/commun/base_abimee.h"
#include "tests/shell/maintenance_test.h"

namespace test_shell {
namespace {

class Voie_de_retour : public Maintenance {
protected:
    fs::path Copie() const { return Archives() / "ZEM_BASE.MDB"; }
    fs::path Journal(const fs::path& livre) const { return livre.string() + "-journal"; }

    // The book damaged (its header no longer a book's), with a journal beside it; the
    // files kept by an earlier put-back gone. The program has quit.
    void Abimer_le_livre() {
        for (const fs::path& g : Gardes()) {
            fs::remove(g);
            fs::remove(Journal(g));
        }
        std::string octets = Contenu(Base());
        octets.replace(0, 16, "pas un livre....");
        Ecrire(Base(), octets);
        Ecrire(Journal(Base()), "journal");
        abime = octets;
    }
    // The books kept aside by a put-back.
    std::vector<fs::path> Gardes() const {
        std::vector<fs::path> g;
        for (const auto& e : fs::directory_iterator(dossier)) {
            const std::string nom = e.path().filename().string();
            if (nom.starts_with("ZEM_BASE_REMPLACEE_") && nom.ends_with(".MDB")) g.push_back(e.path());
        }
        return g;
    }
    static nlink_t Noms(const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_nlink : 0;
    }
    void Sans_provisoire() const {
        for (const auto& e : fs::directory_iterator(dossier))
            EXPECT_FALSE(rt::Est_provisoire(e.path().filename().string())) << e.path();
    }

    // 1500 chapters after the fixture's one, written by the program: some pages of leaves.
    void Ajouter_chapitres() {
        store::Etat& e = store::etat();
        e.Espace_travail.BeginTrans();
        for (int k = 2; k <= 1501; ++k)
            e.Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (?, ?, ?)", dao::dbFailOnError,
                                   {dao::Variant(k), dao::Variant(std::to_string(k)),
                                    dao::Variant("Chapitre " + std::to_string(k))});
        e.Espace_travail.CommitTrans();
    }

    std::string abime;
};

// Putting the last copy back is one step: the book keeps its name until the copy takes
// it. Its link, its journal's move or the copy's rename failing (a fault of the file
// layer at each of them) leaves the book and its journal in their place, byte for byte,
// with one name only, and the last copy as it was.
TEST_F(Voie_de_retour, A_put_back_failing_at_any_link_or_rename_leaves_the_book_in_its_place) {
    ASSERT_TRUE(Quitter());
    const std::string copie = Contenu(Copie());
    Abimer_le_livre();
    long operations = 0;
    {
        shell::Derniere_copie d(dossier, Base());
        ASSERT_TRUE(d.Saine());
        dao::Compter_operations_fichier();
        const fs::path gardee = d.Mettre_en_place();
        operations = dao::Operations_fichier_comptees(dao::Operation_fichier::Renommage);
        EXPECT_EQ(gardee, d.Nom_garde());
        EXPECT_TRUE(Contenu(gardee) == abime);
        EXPECT_EQ(Contenu(Journal(gardee)), "journal");
        EXPECT_FALSE(fs::exists(Journal(Base())));
        EXPECT_EQ(Noms(Base()), 1u);
        EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
    }
    EXPECT_EQ(operations, 3);  // the book's second name, its journal's move, the copy's rename
    for (long n = 1; n <= operations; ++n) {
        SCOPED_TRACE(n);
        Abimer_le_livre();
        {
            shell::Derniere_copie d(dossier, Base());
            ASSERT_TRUE(d.Saine());
            dao::Panne_fichier_injectee panne(n, dao::Operation_fichier::Renommage, dao::Panne::Entree_sortie);
            EXPECT_THROW(d.Mettre_en_place(), dao::Erreur);
        }
        EXPECT_TRUE(Contenu(Base()) == abime);
        EXPECT_EQ(Contenu(Journal(Base())), "journal");
        EXPECT_EQ(Noms(Base()), 1u);
        EXPECT_TRUE(Gardes().empty());
        EXPECT_TRUE(Contenu(Copie()) == copie);
        Sans_provisoire();
    }
}

// The clerk who answers Yes to the start's offer and whose put-back fails reads where each
// file is, in the session's language, and it is so.
TEST_F(Voie_de_retour, A_put_back_that_fails_tells_truly_where_the_book_and_the_copy_are) {
    const struct {
        int langue;
        std::string dit;
    } cas[] = {
        {-1, "\nLa copie n'a pas été remise en place : le fichier de la base est resté à sa place, tel qu'il était, "
             "sous le nom ZEM_BASE.MDB, et la dernière copie de sauvegarde est restée dans ARCHIVES/ZEM_BASE.MDB."},
        {1, "\nلم توضع النسخة مكان القاعدة : بقي ملف القاعدة في مكانه كما كان، باسم \u2066ZEM_BASE.MDB\u2069، وبقيت "
            "آخر نسخة احتياطية في \u2066ARCHIVES/ZEM_BASE.MDB\u2069."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.langue);
        Ecrire_config(c.langue);
        ASSERT_TRUE(Quitter());
        const std::string copie = Contenu(Copie());
        Abimer_le_livre();
        h.answer(forms::vbYes);
        {
            // The copy's rename, the last of the three.
            dao::Panne_fichier_injectee panne(3, dao::Operation_fichier::Renommage, dao::Panne::Entree_sortie);
            EXPECT_FALSE(Redemarrer());
        }
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 3u);  // the offer, the failure, the refusal of the book
        EXPECT_TRUE(m[1].ends_with(c.dit)) << m[1];
        EXPECT_TRUE(Contenu(Base()) == abime);
        EXPECT_EQ(Contenu(Journal(Base())), "journal");
        EXPECT_TRUE(Gardes().empty());
        EXPECT_TRUE(Contenu(Copie()) == copie);
        // The way back is whole: the next start offers the copy again, and Yes puts it back.
        h.answer(forms::vbYes);
        ASSERT_TRUE(Redemarrer());
        Messages();
        EXPECT_EQ(Chapitres(), 1);
        ASSERT_EQ(Gardes().size(), 1u);
        EXPECT_TRUE(Contenu(Gardes()[0]) == abime);
    }
}

// A put-back stopped between its steps (the process killed): the folder holds the book
// in its place, and the next start, its second name and journal taken back, offers the
// copy again; Yes puts it back, the book kept once, with its journal, each file with one
// name.
TEST_F(Voie_de_retour, A_put_back_killed_between_its_steps_leaves_the_book_and_the_way_back_whole) {
    for (const char* etape : {"renommage", "garde"}) {
        SCOPED_TRACE(etape);
        ASSERT_TRUE(Quitter());
        Abimer_le_livre();
        const pid_t enfant = ::fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0) {
            shell::Etape_maintenance = [&](std::string_view e) {
                if (e == etape) ::kill(::getpid(), SIGKILL);
            };
            h.answer(forms::vbYes);
            try {
                Redemarrer();
            } catch (...) {
            }
            ::_exit(2);  // not killed: the step was never reached
        }
        int statut = 0;
        ::waitpid(enfant, &statut, 0);
        ASSERT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL);
        EXPECT_TRUE(Contenu(Base()) == abime);

        h.answer(forms::vbYes);
        ASSERT_TRUE(Redemarrer());
        Messages();
        EXPECT_EQ(Chapitres(), 1);
        const std::vector<fs::path> gardes = Gardes();
        ASSERT_EQ(gardes.size(), 1u);
        EXPECT_TRUE(Contenu(gardes[0]) == abime);
        EXPECT_EQ(Contenu(Journal(gardes[0])), "journal");
        EXPECT_FALSE(fs::exists(Journal(Base())));
        EXPECT_EQ(Noms(Base()), 1u);
        EXPECT_EQ(Noms(gardes[0]), 1u);
        Sans_provisoire();
    }
}

// The rows of a repair cannot recover (a leaf of Chapitres damaged, the clerk having
// answered No to the last copy the start offered): the report names the last copy, its
// date and the rows it holds of that table, keeps it as an archive the import window
// lists and says how to get them back, in the session's language. Followed to the end,
// the import gives every row back.
TEST_F(Voie_de_retour, A_repair_that_loses_rows_names_the_last_copy_and_how_to_get_them_back) {
    const struct {
        int langue;
        std::string lignes, copie, comment;
    } cas[] = {
        {-1, " ; 1501 dans la dernière copie de sauvegarde\n",
         "La dernière copie de sauvegarde de la base, faite le {date}, est saine ; elle est gardée comme archive du "
         "{jour} : {archive}.\n",
         "Pour retrouver ces lignes, importez cette archive (menu « Fichier », « Importer la base de données ») : elle "
         "remplacera la base réparée, et le travail fait depuis le {date} n'y est pas."},
        {1, " ؛ 1501 في آخر نسخة احتياطية\n",
         "آخر نسخة احتياطية للقاعدة، المؤرخة في {date}، سليمة، وقد حُفظت كأرشيف بتاريخ {jour} : \u2066{archive}\u2069.\n",
         "لاسترجاع هذه الأسطر، استرجع هذا الأرشيف (قائمة « مـلـفـات »، « اسـتـرجـاع الـقاعـدة ») : سيعوض القاعدة "
         "المصلحة، والعمل المنجز بعد {date} ليس فيه."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.langue);
        TearDown();
        SetUp();
        Ecrire_config(c.langue);
        Ajouter_chapitres();
        ASSERT_TRUE(Quitter());
        const std::string date = shell::Ecrit_le(Copie());
        // The archive's day and time, to the second its name gives.
        std::string jour, nom;
        auto rempli = [&](std::string t) {
            for (const auto& [cle, valeur] :
                 {std::pair<std::string, std::string>{"{date}", date}, {"{jour}", jour}, {"{archive}", nom}})
                for (size_t p; (p = t.find(cle)) != std::string::npos;) t.replace(p, cle.size(), valeur);
            return t;
        };
        test_commun::Abimer_page(Base().string(), "Chapitres", 3);

        // No to the offer of the last copy, then the repair.
        h.clear_progressions();
        h.answer(forms::vbNo);
        h.on_show<shell::Mecano>([](shell::Mecano& w) { w.SSCommand2(0).User_click(); });
        EXPECT_FALSE(Redemarrer());
        const std::vector<std::string> m = Messages();
        ASSERT_GE(m.size(), 2u);
        const std::string& rapport = m.back();
        // The last copy kept under the name a quit keeps it under, the day it was made.
        for (const auto& a : fs::directory_iterator(Archives()))
            if (a.path().filename().string().ends_with("_COPIE.ZEM")) {
                EXPECT_TRUE(nom.empty()) << a.path();
                nom = "ARCHIVES/" + a.path().filename().string();
            }
        ASSERT_EQ(nom.substr(9, 8), date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2)) << nom;
        ASSERT_EQ(nom.substr(18, 4), date.substr(11, 2) + date.substr(14, 2)) << nom;
        jour = date + ":" + nom.substr(22, 2);
        EXPECT_NE(rapport.find(c.lignes), std::string::npos) << rapport;
        EXPECT_NE(rapport.find(rempli(c.copie) + rempli(c.comment)), std::string::npos) << rapport;
        ASSERT_TRUE(fs::exists(dossier / nom));
        // The repair's progress names its steps as the clerk reads them, the check of the
        // last copy among them.
        std::vector<std::string> etapes;
        for (const forms::Progression_vue& p : h.progressions())
            if (p.titre == "Réparation de la base") etapes = p.noms_etapes();
        EXPECT_NE(std::find(etapes.begin(), etapes.end(), "Copie de la dernière copie"), etapes.end());
        for (const std::string& n : etapes) EXPECT_TRUE(n != "garde" && n != "renommage") << n;

        // The advice followed: the repaired book started, the archive imported.
        ASSERT_TRUE(Redemarrer());
        Messages();
        EXPECT_LT(Chapitres(), 1501);
        Importer();
        EXPECT_EQ(Chapitres(), 1501);
        // The next quit keeps that last copy under the archive's name: no second archive of it.
        ASSERT_TRUE(Quitter());
        Messages();
        int archives = 0;
        for (const auto& a : fs::directory_iterator(Archives())) archives += a.path().extension() == ".ZEM";
        EXPECT_EQ(archives, 1);
    }
}

// When the last copy cannot give the rows back (there is none, or it fails its check),
// the repair's report says so.
TEST_F(Voie_de_retour, A_repair_without_a_sound_last_copy_says_none_can_give_the_rows_back) {
    const struct {
        const char* nom;
        const char* copie;  // the last copy's bytes, nullptr for none
        std::string dit;
    } cas[] = {
        {"none", nullptr,
         "Il n'y a pas de dernière copie de sauvegarde de la base : seule une archive (menu « Importer la base de "
         "données ») peut rendre ces lignes.\n"},
        {"damaged", "pas une base",
         "(ARCHIVES/ZEM_BASE.MDB), ne passe pas la vérification : elle ne peut pas rendre ces lignes.\n"},
    };
    Ajouter_chapitres();
    store::Fermer_base();
    const std::string sain = Contenu(Base());
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Ecrire(Base(), sain);
        test_commun::Abimer_page(Base().string(), "Chapitres", 3);
        fs::remove(Copie());
        if (c.copie) Ecrire(Copie(), c.copie);
        store::Ouvrir_base();
        h.on_show<shell::Mecano>([](shell::Mecano& w) { w.SSCommand2(0).User_click(); });
        Choisir("mnu_mecano");
        const std::vector<std::string> m = Messages();
        ASSERT_FALSE(m.empty());
        EXPECT_NE(m.back().find(c.dit), std::string::npos) << m.back();
        for (const auto& a : fs::directory_iterator(Archives()))
            EXPECT_FALSE(a.path().extension() == ".ZEM") << a.path();
        store::Fermer_base();
    }
    store::Ouvrir_base();
}

}  // namespace
}  // namespace test_shell
