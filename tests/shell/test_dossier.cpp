// One program folder, one running copy: a second start on a folder in use, a
// backup taken while another process writes, and what an operation stopped
// dead leaves for the next start. These tests run real processes: the program
// `tamervila` itself and a second program, tv_aide_dossier.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/dossiers.h"
#include "shell/dossier.h"
#include "shell/f_arch2.h"
#include "shell/f_ecrase.h"
#include "shell/fenetres.h"
#include "shell/maintenance.h"
#include "shell/mecano.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/shell/processus.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

namespace fs = std::filesystem;

// The program's own temporary files, and the repair's work file, in the folder
// and its ARCHIVES folder.
std::vector<std::string> Restes(const fs::path& dossier) {
    std::vector<std::string> r;
    for (const fs::path& d : {dossier, dossier / "ARCHIVES"})
        for (const auto& e : fs::directory_iterator(d)) {
            const std::string nom = e.path().filename().string();
            if (rt::Est_provisoire(nom) || nom.starts_with(shell::Fichier_reparation)) r.push_back(nom);
        }
    return r;
}

int64_t Chapitres(const fs::path& base) {
    dao::Database db = dao::DBEngine::CreateWorkspace("Lecture", "ADMIN", "").OpenDatabase(base.string());
    const int64_t n = db.OpenRecordset("select count(*) from Chapitres")(0).Long();
    db.Close();
    return n;
}

class Dossier_partage : public Programme {
protected:
    void SetUp() override {
#ifndef TV_PROGRAMME
        GTEST_SKIP() << "the program is built only with the desktop face";
#endif
        Programme::SetUp();
        Installer_base();
        Executer_sql("INSERT INTO Chapitres (num, code, libelle) VALUES (1, '01', 'Aides')");
        fs::create_directory(dossier / "ARCHIVES");
    }
    fs::path Base() const { return dossier / "ZEM_BASE.MDB"; }

    // The program started on the folder without a screen: its exit status, and
    // what it said in `dit`.
    int Lancer_programme(std::string* dit = nullptr) {
#ifdef TV_PROGRAMME
        Processus p({TV_PROGRAMME, "--sans-ecran", "--dossier", dossier.string()});
        p.Fermer_entree();
        const int statut = p.Attendre();
        if (dit) *dit = p.Erreurs();
        return statut;
#else
        (void)dit;
        return -1;
#endif
    }
};

TEST_F(Dossier_partage, A_second_start_on_a_folder_in_use_ends_with_its_message_and_touches_nothing) {
    // The first program is inside a write.
    Processus premier({TV_AIDE_DOSSIER, "tenir", dossier.string()});
    ASSERT_EQ(premier.Lire_ligne(), "pret") << premier.Erreurs();
    ASSERT_TRUE(fs::exists(dossier / "ZEM_BASE.MDB-journal"));
    const auto avant = Fichiers(dossier);

    std::string dit;
    EXPECT_EQ(Lancer_programme(&dit), shell::Code_fin_dossier_occupe);
    EXPECT_NE(dit.find("Tamervila est déjà en cours d'utilisation sur ce dossier."), std::string::npos) << dit;
    EXPECT_NE(dit.find("تامرفيلا قيد الاستعمال على هذا المجلد."), std::string::npos) << dit;
    EXPECT_TRUE(Fichiers(dossier) == avant);

    // The first one finishes its write: the book is sound and holds every row.
    premier.Ecrire_ligne("");
    EXPECT_EQ(premier.Attendre(), 0);
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
    EXPECT_EQ(Chapitres(Base()), 51);

    // Once it has ended, the folder is free again.
    EXPECT_EQ(Lancer_programme(&dit), 0) << dit;
}

// A new folder another copy holds (its own first start) is left to it: this
// start makes up no second master code and copies nothing.
class Dossier_neuf_partage : public Programme {};

TEST_F(Dossier_neuf_partage, A_new_folder_in_use_is_left_as_it_is) {
    installe = dossier.string() + "_installe";
    Creer_installation(installe);
    fs::remove_all(dossier);
    fs::create_directory(dossier);
    Processus autre({TV_AIDE_DOSSIER, "verrou", dossier.string()});
    ASSERT_EQ(autre.Lire_ligne(), "pret") << autre.Erreurs();

    EXPECT_FALSE(Demarrer());
    EXPECT_EQ(code_fin, shell::Code_fin_dossier_occupe);
    // In both languages: the folder's is not known before its configuration is there.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Tamervila est déjà en cours d'utilisation sur ce dossier.\n"
                                                   "تامرفيلا قيد الاستعمال على هذا المجلد."});
    EXPECT_EQ(Fichiers(dossier), (std::map<std::string, std::string>{{shell::Fichier_verrou, ""}}));
    autre.Ecrire_ligne("");
    EXPECT_EQ(autre.Attendre(), 0);
}

TEST_F(Dossier_partage, A_backup_taken_while_another_program_writes_is_sound) {
    Processus ecrivain({TV_AIDE_DOSSIER, "ecrire", Base().string()});
    ASSERT_EQ(ecrivain.Lire_ligne(), "pret") << ecrivain.Erreurs();
    const fs::path copie = dossier / "ARCHIVES" / "ZEM_BASE.MDB";
    int64_t precedent = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        shell::Sauvegarder_base(Base(), copie, "Sauvegarde de la base");
        EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(copie.string()));
        // Each backup holds whole transactions, and no fewer than the one before.
        const int64_t n = Chapitres(copie);
        EXPECT_EQ((n - 1) % 20, 0) << n;
        EXPECT_GE(n, precedent);
        precedent = n;
    }
    ecrivain.Fermer_entree();
    const int64_t ajoutes = std::stoll("0" + ecrivain.Lire_ligne());
    EXPECT_EQ(ecrivain.Attendre(), 0);
    EXPECT_EQ(Chapitres(Base()), 1 + ajoutes);
    EXPECT_TRUE(Restes(dossier).empty());
}

TEST_F(Dossier_partage, An_archive_an_import_or_a_repair_stopped_dead_leaves_nothing_after_the_next_start) {
    struct Cas {
        const char* nom;
        const char* etape;  // where the process is killed
    } cas[] = {{"archive", "renommage"}, {"import", "renommage"}, {"repair", "renommage"}};
    // An archive to import, made from the book itself as an open leaves it.
    store::Essayer_ouverture(Base().string());
    std::ofstream(dossier / "ARCHIVES" / "20240105.ZEM", std::ios::binary) << Contenu(Base());
    const int64_t chapitres = Chapitres(Base());

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const pid_t enfant = ::fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0) {
            // The program, killed at that step of the operation.
            shell::Etape_maintenance = [&](std::string_view e) {
                if (e == c.etape) ::raise(SIGKILL);
            };
            if (!Demarrer()) ::_exit(1);
            shell::Enregistrer_fenetres_maintenance();
            f->Actualiser_actions();
            const std::string nom = c.nom;
            if (nom == "archive") {
                h.answer(forms::vbYes);
                h.on_show<shell::F_Arch2>([](shell::F_Arch2& w) { w.SSCommand1(0).User_click(); });
                Choisir("mnu_4");
            } else if (nom == "import") {
                h.on_show<shell::F_ecrase>([](shell::F_ecrase& w) { w.SSCommand2(1).User_click(); });
                h.on_show<shell::F_Arch2>([](shell::F_Arch2& w) { w.SSCommand1(2).User_click(); });
                h.answer(forms::vbYes);
                h.answer(forms::vbYes);
                Choisir("mnu_Imp");
            } else {
                h.on_show<shell::Mecano>([](shell::Mecano& w) { w.SSCommand2(0).User_click(); });
                Choisir("mnu_mecano");
            }
            ::_exit(2);  // not killed: the step was never reached
        }
        int statut = 0;
        ::waitpid(enfant, &statut, 0);
        ASSERT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL) << statut;
        // Left behind: a full-size copy of the book.
        const std::vector<std::string> restes = Restes(dossier);
        ASSERT_FALSE(restes.empty());

        std::string dit;
        EXPECT_EQ(Lancer_programme(&dit), 0) << dit;
        EXPECT_TRUE(Restes(dossier).empty()) << restes.front();
        EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
        EXPECT_EQ(Chapitres(Base()), chapitres);
    }

    // A repair stopped while it copied the rows leaves its work file with the
    // engine's journal beside it (or the journal alone, when the work file went
    // before): the next start removes both, and nothing of the book.
    for (const bool avec_fichier : {true, false}) {
        SCOPED_TRACE(avec_fichier ? "work file and journal" : "journal alone");
        if (avec_fichier) std::ofstream(dossier / "prov.mdb", std::ios::binary) << Contenu(Base());
        std::ofstream(dossier / "prov.mdb-journal", std::ios::binary) << std::string(4096, '\xD9');
        std::string dit;
        EXPECT_EQ(Lancer_programme(&dit), 0) << dit;
        EXPECT_TRUE(Restes(dossier).empty()) << Restes(dossier).front();
        EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
        EXPECT_EQ(Chapitres(Base()), chapitres);
    }
}

// The program's own status: 0 after a normal run, another when it ends on an
// error, whatever the error.
TEST_F(Dossier_partage, A_start_that_fails_ends_with_a_status_other_than_zero) {
    std::string dit;
    EXPECT_EQ(Lancer_programme(&dit), 0) << dit;
    fs::remove(dossier / "ZEM_00.MDB");
    EXPECT_EQ(Lancer_programme(&dit), store::Code_fin_erreur) << dit;
    EXPECT_NE(dit.find("Fichier ZEM_00 absent"), std::string::npos) << dit;
}

}  // namespace
}  // namespace test_shell
