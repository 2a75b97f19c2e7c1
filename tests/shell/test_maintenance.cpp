// Archive, import and repair: the windows F_Arch2, F_ecrase and Mecano driven
// from the main window's menu, and what a failure at each step of their file
// operations leaves behind.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "platform/dao/panne.h"
#include "platform/dao/panne_fichier.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"
#include "shell/dossier.h"
#include "shell/f_arch2.h"
#include "shell/f_ecrase.h"
#include "shell/fenetres.h"
#include "shell/maintenance.h"
#include "shell/mecano.h"
#include "store/base.h"
#include "store/cumuls.h"
#include "store/etat.h"
#include "store/format.h"
#include "store/schema.h"
#include "tests/commun/base_abimee.h"
#include "tests/shell/maintenance_test.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

using forms::vbNo;
using forms::vbYes;
using shell::F_Arch2;
using shell::F_ecrase;
using shell::Mecano;

TEST_F(Maintenance, Archive_then_import_restores_the_data) {
    EXPECT_TRUE(f->mnu_4.Enabled());
    EXPECT_TRUE(f->mnu_Imp.Enabled());
    EXPECT_TRUE(f->mnu_mecano.Enabled());

    Archiver();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Confirmer archivage à la date du " + Aujourdhui() + "\n",
                                                   "Archivage terminé"}));
    ASSERT_TRUE(fs::exists(Archives() / Nom_archive()));
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase((Archives() / Nom_archive()).string()));
    EXPECT_TRUE(Base_ouverte());
    store::Fermer_base();
    EXPECT_EQ(Lignes_de_la_base(Archives() / Nom_archive()), Lignes_de_la_base(Base()));
    store::Ouvrir_base();

    store::etat().Base_donnees.Execute("DELETE * FROM Chapitres", dao::dbFailOnError);
    ASSERT_EQ(Chapitres(), 0);

    std::string ligne;
    Importer([&](F_Arch2& w) {
        EXPECT_TRUE(w.SSPanel4.Visible());
        EXPECT_FALSE(w.SSPanel3.Visible());
        ligne = w.List1.Text();
    });
    EXPECT_EQ(ligne, Aujourdhui());
    const std::vector<forms::Boite> b = h.boxes();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].text, "Confirmer importation archivage du " + Aujourdhui() + "\n");
    // Yes replaces the book: Enter answers No.
    EXPECT_EQ(b[0].flags, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
    EXPECT_EQ(b[1].text, "Les données à importer vont écraser\ndéfinitivement les données actuelles");
    EXPECT_EQ(b[1].flags, forms::vbYesNo | forms::vbCritical | forms::vbDefaultButton2);
    EXPECT_EQ(b[2].text, "Importation terminée avec succés");
    EXPECT_EQ(Chapitres(), 1);
    EXPECT_TRUE(Base_ouverte());
    // Nothing of the work is left beside the database (the hidden file left is
    // the folder's lock).
    for (const auto& entree : fs::directory_iterator(dossier)) {
        const std::string nom = entree.path().filename().string();
        EXPECT_TRUE(nom == shell::Fichier_verrou || nom[0] != '.') << nom;
    }
}

TEST_F(Maintenance, Archiving_twice_the_same_day_asks_and_no_keeps_the_earlier_archive) {
    Archiver();
    const std::string premiere = Contenu(Archives() / Nom_archive());
    store::etat().Base_donnees.Execute("DELETE * FROM Chapitres", dao::dbFailOnError);
    Messages();

    bool fermee = false;
    h.answer(vbYes);
    h.answer(vbNo);
    h.on_show<F_Arch2>([&](F_Arch2& w) {
        w.SSCommand1(0).User_click();
        fermee = !w.Visible();
    });
    Choisir("mnu_4");
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_EQ(h.boxes()[1].text, "Un archivage à la date du " + Aujourdhui() + " existe déjà\nConfirmer son remplacement");
    EXPECT_EQ(h.boxes()[1].title, "Ecrasement");
    EXPECT_EQ(h.boxes()[1].flags, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
    EXPECT_TRUE(fermee);
    EXPECT_EQ(Contenu(Archives() / Nom_archive()), premiere);
    EXPECT_TRUE(Base_ouverte());
    Messages();

    // Yes replaces it, also when its name differs by case.
    fs::rename(Archives() / Nom_archive(), Archives() / (Nom_archive().substr(0, 8) + ".zem"));
    Archiver({vbYes, vbYes});
    EXPECT_EQ(Messages().back(), "Archivage terminé");
    EXPECT_FALSE(fs::exists(Archives() / Nom_archive()));
    store::Fermer_base();
    EXPECT_EQ(Lignes_de_la_base(Archives() / (Nom_archive().substr(0, 8) + ".zem")), Lignes_de_la_base(Base()));
    store::Ouvrir_base();
}

TEST_F(Maintenance, Archiving_shows_its_progress_and_a_cancel_leaves_the_earlier_archive) {
    Archiver();
    ASSERT_EQ(h.progressions().size(), 1u);
    EXPECT_EQ(h.progressions()[0].titre, "Archivage de la base");
    EXPECT_TRUE(h.progressions()[0].annulable);
    EXPECT_EQ(h.progressions()[0].noms_etapes(),
              (std::vector<std::string>{"Copie de la base", "Vérification de la copie"}));
    const std::string premiere = Contenu(Archives() / Nom_archive());
    store::etat().Base_donnees.Execute("DELETE * FROM Chapitres", dao::dbFailOnError);
    Messages();

    for (const char* etape : {"Copie de la base", "Vérification de la copie"}) {
        SCOPED_TRACE(etape);
        h.clear_progressions();
        h.cancel_at(etape);
        Archiver({vbYes, vbYes});
        ASSERT_EQ(h.progressions().size(), 1u);
        EXPECT_TRUE(h.progressions()[0].annulee);
        // Nothing told after the questions; the archive of the day is the earlier one.
        EXPECT_EQ(Messages(), (std::vector<std::string>{
                                  "Confirmer archivage à la date du " + Aujourdhui() + "\n",
                                  "Un archivage à la date du " + Aujourdhui() + " existe déjà\nConfirmer son remplacement"}));
        EXPECT_EQ(Contenu(Archives() / Nom_archive()), premiere);
        for (const auto& e : fs::directory_iterator(Archives()))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();  // no temporary file
        EXPECT_TRUE(Base_ouverte());
        EXPECT_EQ(forms::Screen.MousePointer(), forms::vbDefault);
    }
}

TEST_F(Maintenance, An_import_that_is_not_a_database_of_the_program_is_refused) {
    dao::Workspace w = dao::DBEngine::CreateWorkspace("Autre", "ADMIN", "");
    w.CreateDatabase((dossier / "vide.db").string()).Close();
    const fs::path archive = Archives() / "20240105.ZEM";
    // A copy of the book, changed by `changer`.
    auto copie_changee = [&](std::function<void(dao::Database&)> changer) {
        return [this, archive, changer] {
            Ecrire(archive, Contenu(Base()));
            dao::Database db = dao::DBEngine::CreateWorkspace("A", "ADMIN", "").OpenDatabase(archive.string());
            changer(db);
            db.Close();
        };
    };
    struct Cas {
        const char* nom;
        std::function<void()> preparer;
        long erreur;
    } cas[] = {
        {"texte", [&] { Ecrire(archive, "Ceci n'est pas une base de données.\r\n"); }, dao::errCannotOpen},
        {"vide", [&] { Ecrire(archive, ""); }, dao::errItemNotFound},
        {"base sans les tables", [&] { Ecrire(archive, Contenu(dossier / "vide.db")); }, dao::errItemNotFound},
        // Its rows read well; only the whole-file check sees that an index is torn.
        {"index abîmé",
         [&] {
             Ecrire(archive, Contenu(Base()));
             test_commun::Abimer_index(archive.string(), "Chapitres__i_num", "code");
         },
         dao::errCannotOpen},
        // Start-up could not open its recordset: the book would be lost.
        {"sans la table Fournisseurs", copie_changee([](dao::Database& db) { db.Execute("DROP TABLE Fournisseurs", 128); }),
         dao::errItemNotFound},
        // The file alone is not the archive while a transaction stands beside it.
        {"journal à côté",
         [&] {
             Ecrire(archive, Contenu(Base()));
             Ecrire(archive.string() + "-journal", "journal d'une écriture en cours");
         },
         dao::errInUse},
        // Each check of its code would take as long and as much memory as it says.
        {"code d'accès d'un autre réglage",
         copie_changee([](dao::Database& db) {
             db.Execute("UPDATE MDPS SET C1 = True, C3 = ?", 128, {dao::Variant(Empreinte_etrangere())});
         }),
         dao::errCannotOpen},
    };
    store::Fermer_base();
    const std::string avant = Contenu(Base());
    store::Ouvrir_base();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.preparer();
        Importer();
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[2].rfind("Erreur n° " + rt::Str(double(c.erreur)) + "\r", 0), 0u) << m[2];
        EXPECT_TRUE(Base_ouverte());
        EXPECT_EQ(Chapitres(), 1);
        store::Fermer_base();
        EXPECT_TRUE(Contenu(Base()) == avant);
        store::Ouvrir_base();
        for (const auto& entree : fs::directory_iterator(dossier))
            EXPECT_FALSE(rt::Est_provisoire(entree.path().filename().string())) << entree.path();
        fs::remove(archive.string() + "-journal");
    }
}

// Only a book of the program's own kind takes the place of the book: a copy of
// it that something was added to, or taken from, is refused whole, named as the
// clerk chose it; a book of an earlier release, which lacks only what the first
// open gives it, is taken.
TEST_F(Maintenance, An_archive_is_imported_only_when_it_is_the_programs_own_kind_of_book) {
    const fs::path archive = Archives() / "20240105.ZEM";
    // A copy of the book, or of the template, changed by the program's engine
    // (`lignes`, one statement each) and by another program (`sql`).
    auto changee = [&](const fs::path& depuis, const std::string& sql, std::vector<std::string> lignes = {}) {
        Ecrire(archive, Contenu(depuis));
        if (!lignes.empty()) {
            dao::Database db = dao::DBEngine::CreateWorkspace("A", "ADMIN", "").OpenDatabase(archive.string());
            for (const std::string& l : lignes) db.Execute(l, dao::dbFailOnError);
            db.Close();
        }
        if (!sql.empty()) test_commun::Autre_programme(archive.string()).Executer(sql);
    };
    const struct {
        const char* cas;
        const char* sql;
        const char* objet;  // what the message names
    } refusees[] = {
        {"a trigger that empties the expenses", "CREATE TRIGGER vider AFTER INSERT ON Remb BEGIN DELETE FROM Depenses; END",
         "déclencheur vider de la table Remb en trop"},
        {"one repayment a beneficiary", "CREATE UNIQUE INDEX un_seul ON Remb (num_agent)",
         "index un_seul de la table Remb en trop"},
        {"a view", "CREATE VIEW tous AS SELECT * FROM AGENTS", "vue tous en trop"},
        {"a key missing", "DROP INDEX Chapitres__i_num", "index Chapitres__i_num de la table Chapitres absent"},
        {"a look-up index made partial",
         "DROP INDEX Remb__ix_num_depense; CREATE INDEX Remb__ix_num_depense ON Remb (Num_Depense) WHERE montant > 0",
         "index Remb__ix_num_depense de la table Remb défini autrement"},
        {"a table in excess", "CREATE TABLE Notes (x TEXT)", "table Notes en trop"},
        {"a column in excess", "ALTER TABLE Remb ADD COLUMN x INTEGER", "champ Remb.x en trop"},
        {"a check on a column",
         "CREATE TABLE t AS SELECT * FROM Permn; DROP TABLE Permn; "
         "CREATE TABLE Permn (\"exercice\" INTEGER DEFAULT 0 CHECK (exercice < 2000)); DROP TABLE t",
         "champ Permn.exercice défini autrement"},
    };
    store::Fermer_base();
    const std::string avant = Contenu(Base());
    store::Ouvrir_base();
    for (const auto& c : refusees) {
        SCOPED_TRACE(c.cas);
        store::Fermer_base();
        changee(Base(), c.sql);
        store::Ouvrir_base();
        Importer();
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[2].rfind("Erreur n°  " + std::to_string(dao::errItemNotFound) + "\r", 0), 0u) << m[2];
        EXPECT_NE(m[2].find(c.objet), std::string::npos) << m[2];
        EXPECT_NE(m[2].find(archive.string()), std::string::npos) << m[2];
        EXPECT_EQ(m[2].find(".tamervila-"), std::string::npos) << m[2];
        EXPECT_TRUE(Base_ouverte());
        store::Fermer_base();
        EXPECT_TRUE(Contenu(Base()) == avant);
        store::Ouvrir_base();
    }

    // Taken: a copy of the book, and a book of an earlier release (without the field
    // the first open adds, a look-up index missing, one of an earlier definition, one
    // given up since).
    const fs::path ancienne = dossier / "ANCIENNE.MDB";
    store::Creer_livre_de(store::Schemas_publies().front(), ancienne.string());
    const struct {
        const char* cas;
        fs::path depuis;
        const char* sql;
        std::vector<std::string> lignes;
    } acceptees[] = {
        {"a copy of the book", Base(), "", {"INSERT INTO Chapitres (num, code, libelle) VALUES (2, '02', 'Prêts')"}},
        {"a book of an earlier release", ancienne, "",
         {"INSERT INTO Chapitres (num, code, libelle) VALUES (1, '01', 'Aides')",
          "INSERT INTO Chapitres (num, code, libelle) VALUES (2, '02', 'Prêts')"}},
    };
    for (const auto& c : acceptees) {
        SCOPED_TRACE(c.cas);
        store::Fermer_base();
        changee(c.depuis, c.sql, c.lignes);
        store::Ouvrir_base();
        Importer();
        EXPECT_EQ(Messages().back(), "Importation terminée avec succés");
        EXPECT_EQ(Chapitres(), 2);
        EXPECT_TRUE(Base_ouverte());
        store::Fermer_base();
        dao::Database db = dao::DBEngine::CreateWorkspace("A", "ADMIN", "").OpenDatabase(Base().string());
        EXPECT_NO_THROW(store::Verifier_schema(db));
        db.Close();
        store::Ouvrir_base();
    }
}

TEST_F(Maintenance, A_failure_at_any_step_leaves_a_usable_database) {
    struct Cas {
        const char* menu;
        const char* etape;
    } cas[] = {
        {"mnu_4", "copie"},
        {"mnu_4", "verification"},
        {"mnu_4", "renommage"},
        {"mnu_Imp", "copie"},
        {"mnu_Imp", "verification"},
        {"mnu_Imp", "renommage"},
        {"mnu_mecano", "reparation"},
        {"mnu_mecano", "verification"},
        {"mnu_mecano", "renommage"},
    };
    Archiver();
    store::etat().Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (2, '02', 'Prêts')",
                                       dao::dbFailOnError);
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.etape);
        Messages();
        const std::string avant = Contenu(Base());
        const std::string archive = Contenu(Archives() / Nom_archive());
        shell::Etape_maintenance = [&](std::string_view e) {
            if (e == c.etape) throw rt::Erreur_fichier(57, "Erreur d'E/S sur périphérique");
        };
        bool fin = false;
        if (std::string(c.menu) == "mnu_4") {
            Archiver({vbYes, vbYes});
        } else if (std::string(c.menu) == "mnu_Imp") {
            Importer();
        } else {
            h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
            try {
                Choisir("mnu_mecano");
            } catch (const forms::Fin_programme&) {
                fin = true;
            }
        }
        shell::Etape_maintenance = nullptr;
        const std::vector<std::string> m = Messages();
        ASSERT_FALSE(m.empty());
        if (fin) {
            // A failed repair ends the program after its message.
            EXPECT_EQ(m.back(), "Erreur N°  57\nErreur d'E/S sur périphérique");
            store::Ouvrir_base();
        } else if (std::string(c.menu) == "mnu_Imp") {
            // The import says that the book was not touched.
            EXPECT_EQ(m.back(), "Erreur n°  57\rErreur d'E/S sur périphérique\n"
                                "La base de données est restée telle qu'elle était.");
        } else {
            EXPECT_EQ(m.back(), "Erreur n°  57\rErreur d'E/S sur périphérique");
        }
        EXPECT_EQ(Contenu(Base()), avant);
        EXPECT_EQ(Contenu(Archives() / Nom_archive()), archive);
        for (const fs::path& d : {dossier, Archives()})
            for (const auto& entree : fs::directory_iterator(d))
                EXPECT_FALSE(rt::Est_provisoire(entree.path().filename().string())) << entree.path();
        EXPECT_FALSE(fs::exists(dossier / "prov.mdb"));
        EXPECT_EQ(Chapitres(), 2);
        EXPECT_TRUE(Base_ouverte());
    }

    // A real failure of the copy: the destination folder went away meanwhile.
    Messages();
    h.answer(vbYes);
    h.on_show<F_Arch2>([&](F_Arch2& w) {
        fs::remove_all(Archives());
        w.SSCommand1(0).User_click();
    });
    Choisir("mnu_4");
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].rfind("Erreur n°  76\r", 0), 0u) << m[1];
    EXPECT_TRUE(Base_ouverte());
}

// A disk that fails under the working copy of an import (a fault of the file layer,
// once or lasting, at operations spread over the whole import): the error names the
// file it was met on, in the program folder, never blames the sound archive, and says
// that the book is as it was; and it is, byte for byte.
TEST_F(Maintenance, A_disk_fault_under_the_import_names_its_file_and_leaves_the_book) {
    Archiver();
    Messages();
    const fs::path archive = Archives() / Nom_archive();
    store::Fermer_base();
    const std::string avant = Contenu(Base());
    dao::Compter_operations_fichier();
    shell::Importer_fichier(archive, Base());
    const long operations = dao::Operations_fichier_comptees(dao::Operation_fichier::Toute);
    ASSERT_GT(operations, 8);
    Ecrire(Base(), avant);
    int pannes = 0;
    for (const dao::Duree duree : {dao::Duree::Une_fois, dao::Duree::Durable})
        for (const long n : {1L, 2L, operations / 4, operations / 2, operations * 3 / 4, operations - 1}) {
            SCOPED_TRACE(std::to_string(n) + (duree == dao::Duree::Durable ? " durable" : " une fois"));
            std::string dit;
            {
                dao::Panne_fichier_injectee panne(n, dao::Operation_fichier::Toute, dao::Panne::Entree_sortie, duree);
                try {
                    shell::Importer_fichier(archive, Base());
                } catch (const rt::Erreur_numerotee& e) {
                    dit = rt::Str(double(e.Number)) + " " + e.Description;
                }
            }
            if (dit.empty()) {
                Ecrire(Base(), avant);  // the fault passed unseen: the import went through
                continue;
            }
            ++pannes;
            EXPECT_EQ(dit.find("Archive '"), std::string::npos) << dit;
            EXPECT_EQ(dit.find(archive.string()), std::string::npos) << dit;
            EXPECT_NE(dit.find("'" + dossier.string() + "/"), std::string::npos) << dit;
            EXPECT_TRUE(dit.ends_with("\nLa base de données est restée telle qu'elle était.")) << dit;
            EXPECT_TRUE(Contenu(Base()) == avant);
            for (const auto& entree : fs::directory_iterator(dossier))
                EXPECT_FALSE(rt::Est_provisoire(entree.path().filename().string())) << entree.path();
        }
    EXPECT_GE(pannes, 3);

    // The disk full as the archive's bytes are copied (the process may write no file past
    // 4 KiB): the working copy it was met on is named.
    {
        rlimit avant_limite{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &avant_limite), 0);
        const auto signal_avant = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = avant_limite;
        limite.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
        std::string dit;
        try {
            shell::Importer_fichier(archive, Base());
        } catch (const rt::Erreur_numerotee& e) {
            dit = rt::Str(double(e.Number)) + " " + e.Description;
        }
        ::setrlimit(RLIMIT_FSIZE, &avant_limite);
        ::signal(SIGXFSZ, signal_avant);
        EXPECT_EQ(dit.rfind(" 61 Disque plein : " + dossier.string() + "/", 0), 0u) << dit;
        EXPECT_TRUE(dit.ends_with("\nLa base de données est restée telle qu'elle était.")) << dit;
        EXPECT_TRUE(Contenu(Base()) == avant);
    }
    store::Ouvrir_base();
}

TEST_F(Maintenance, A_repair_mends_a_damaged_copy_or_leaves_it_untouched) {
    // A healthy database is repaired and compacted in place, from the menu.
    Ecrire(dossier / "prov.mdb", "reste d'une réparation");
    h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
    Choisir("mnu_mecano");
    EXPECT_EQ(Messages().back(), "Base de données réparée avec succès");
    EXPECT_FALSE(fs::exists(dossier / "prov.mdb"));
    EXPECT_EQ(Chapitres(), 1);
    EXPECT_TRUE(Base_ouverte());

    // Damaged copies: bytes flipped here and there.
    store::Fermer_base();
    const std::string sain = Contenu(Base());
    const std::string texte_sain = Lignes_de_la_base(Base());
    const auto lignes_saines = std::count(texte_sain.begin(), texte_sain.end(), '\n');
    for (std::size_t position : {std::size_t(20), std::size_t(100), sain.size() / 2, sain.size() - 200}) {
        SCOPED_TRACE(position);
        std::string abime = sain;
        for (std::size_t i = position; i < position + 64 && i < abime.size(); ++i) abime[i] = char(~abime[i]);
        Ecrire(Base(), abime);
        Messages();
        h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
        Mecano w;
        bool fin = false;
        try {
            w.Show(forms::vbModal);
        } catch (const forms::Fin_programme&) {
            fin = true;
        }
        const std::vector<std::string> m = Messages();
        ASSERT_FALSE(m.empty());
        if (fin) {
            EXPECT_EQ(m.back().rfind("Erreur N° ", 0), 0u) << m.back();
            EXPECT_EQ(Contenu(Base()), abime);
        } else {
            EXPECT_TRUE(store::etat().Base_donnees.IsOpen());
            store::Fermer_base();
            EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
            // Plain success only when every row came through.
            const std::string texte = Lignes_de_la_base(Base());
            if (m.back() == "Base de données réparée avec succès")
                EXPECT_EQ(std::count(texte.begin(), texte.end(), '\n'), lignes_saines);
            else
                EXPECT_EQ(m.back().rfind("Base de données réparée, mais des lignes n'ont pas pu être récupérées", 0), 0u)
                    << m.back();
        }
        store::Fermer_base();
        for (const auto& e : fs::directory_iterator(dossier))
            if (e.path().filename().string().starts_with("ZEM_BASE_AVANT")) fs::remove(e.path());
    }
    Ecrire(Base(), sain);
    store::Ouvrir_base();
}

TEST_F(Maintenance, A_repair_that_loses_rows_says_so_table_by_table_and_keeps_the_original) {
    dao::Database& db = store::etat().Base_donnees;
    store::etat().Espace_travail.BeginTrans();
    for (int k = 2; k <= 1500; ++k)
        db.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (?, ?, ?)", dao::dbFailOnError,
                   {dao::Variant(k), dao::Variant(std::to_string(k)), dao::Variant("Chapitre " + std::to_string(k))});
    store::etat().Espace_travail.CommitTrans();
    store::Fermer_base();
    test_commun::Abimer_page(Base().string(), "Chapitres", 3);
    const std::string abime = Contenu(Base());
    store::Ouvrir_base();

    h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
    Choisir("mnu_mecano");
    const std::vector<std::string> m = Messages();
    ASSERT_FALSE(m.empty());
    const std::string& message = m.back();
    EXPECT_EQ(message.rfind("Base de données réparée, mais des lignes n'ont pas pu être récupérées :\n  Chapitres : ", 0),
              0u)
        << message;
    EXPECT_EQ(message.find("AGENTS"), std::string::npos) << message;  // only the tables that lost rows

    // The original stays beside the repaired book, as it was.
    fs::path original;
    for (const auto& e : fs::directory_iterator(dossier))
        if (e.path().filename().string().starts_with("ZEM_BASE_AVANT_REPARATION_")) original = e.path();
    ASSERT_FALSE(original.empty());
    EXPECT_NE(message.find(original.filename().string()), std::string::npos) << message;
    EXPECT_TRUE(Contenu(original) == abime);
    EXPECT_TRUE(Base_ouverte());
    EXPECT_LT(Chapitres(), 1500);
    EXPECT_GT(Chapitres(), 1300);  // the rows of one page only (about 160)
    EXPECT_FALSE(fs::exists(dossier / "prov.mdb"));
}

// The running balances a damaged file held are not trusted: the repair makes them
// again from the rows it kept, and the book goes on keeping them.
TEST_F(Maintenance, A_repair_makes_the_running_balances_again_from_the_rows_kept) {
    dao::Database& db = store::etat().Base_donnees;
    store::etat().Espace_travail.BeginTrans();
    for (int k = 1; k <= 1500; ++k)
        db.Execute("INSERT INTO Depenses (Date, Type_Dep, Num_Article, num_agent, montant, exercice, objet) "
                   "VALUES (?, 2, 7, 1, ?, 2025, 'Prêt d''un montant quelconque')",
                   dao::dbFailOnError, {dao::Variant(rt::Date{2025, 1 + k % 12, 1 + k % 28}), dao::Variant(k + 0.25)});
    store::etat().Espace_travail.CommitTrans();
    store::Fermer_base();
    test_commun::Abimer_page(Base().string(), "Depenses", 3);
    store::Ouvrir_base();

    h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
    Choisir("mnu_mecano");
    ASSERT_TRUE(store::etat().Base_donnees.IsOpen());
    EXPECT_LT(Valeur("SELECT count(*) FROM Depenses").to_long(), 1500);
    EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
    store::etat().Base_donnees.Execute("INSERT INTO Depenses (Date, Type_Dep, num_agent, montant) VALUES (?, 1, 2, 10)",
                                       dao::dbFailOnError, {dao::Variant(rt::Date{2025, 3, 1})});
    EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
}

// A book where every read of one table fails: a damaged page of Depenses, or the fault
// switch's lasting damaged page. A save reads that table inside its transaction and
// fails on it: the transaction ends all the same (its rollback is sent though a result
// still being read cannot read its rows), so that Quit closes the book and ends the
// program; the next start finds the damaged page and goes to the repair, which mends
// the book (the fault switch withdrawn, the book starts and its repair from the menu
// mends it).
TEST_F(Maintenance, A_book_whose_table_cannot_be_read_is_quit_started_again_and_repaired) {
    for (const bool page_abimee : {true, false}) {
        SCOPED_TRACE(page_abimee ? "a damaged page" : "the fault switch");
        store::Etat& e = store::etat();
        e.Espace_travail.BeginTrans();
        for (int k = 1; k <= 1500; ++k)
            e.Base_donnees.Execute(
                "INSERT INTO Depenses (Date, Type_Dep, Num_Article, num_agent, montant, exercice, objet) "
                "VALUES (?, 2, 7, 1, ?, 2025, 'Prêt')",
                dao::dbFailOnError, {dao::Variant(rt::Date{2025, 1 + k % 12, 1 + k % 28}), dao::Variant(k + 0.25)});
        e.Espace_travail.CommitTrans();
        if (page_abimee) {
            store::Fermer_base();
            test_commun::Abimer_page(Base().string(), "Depenses", 3);
            store::Ouvrir_base();
        }
        {
            // A save that writes a row, then reads the table inside its transaction: its
            // rows one by one, and their total, which meets the fault. Its list is still
            // being read when the transaction is rolled back, and cannot read its rows.
            dao::Recordset liste, total;
            std::optional<dao::Panne_injectee> panne;
            EXPECT_THROW(
                {
                    dao::Transaction t(e.Espace_travail);
                    e.Base_donnees.Execute("UPDATE Depenses SET objet = 'Prêt social' WHERE num = 1",
                                           dao::dbFailOnError);
                    liste = e.Base_donnees.OpenRecordset("select num, montant from Depenses order by num");
                    liste.MoveNext();
                    if (!page_abimee) panne.emplace(1, dao::Panne::Page_abimee, dao::Duree::Durable);
                    total = e.Base_donnees.OpenRecordset("select sum(montant) as S from Depenses");
                    t.Valider();
                },
                dao::Erreur);
            EXPECT_FALSE(e.Espace_travail.InTransaction());
            EXPECT_FALSE(dao::Transaction_ouverte());
            EXPECT_TRUE(Quitter());
        }
        dao::Retirer_panne();
        EXPECT_FALSE(e.Base_donnees.IsOpen());
        Messages();

        // A damaged page is found by the start's whole check, before any window reads the
        // book: the start goes to the repair (no earlier copy to offer), then ends.
        h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
        if (page_abimee) {
            EXPECT_FALSE(Demarrer());
        } else {
            ASSERT_TRUE(Demarrer());
            shell::Enregistrer_fenetres_maintenance();
            f->Actualiser_actions();
            Choisir("mnu_mecano");
        }
        const std::vector<std::string> m = Messages();
        if (page_abimee) {
            ASSERT_GE(m.size(), 2u);
            EXPECT_NE(m[0].find("Chargeent du module de réparation"), std::string::npos) << m[0];
        }
        ASSERT_FALSE(m.empty());
        if (page_abimee)
            EXPECT_EQ(m.back().rfind("Base de données réparée, mais des lignes n'ont pas pu être récupérées", 0), 0u)
                << m.back();
        else
            EXPECT_EQ(m.back(), "Base de données réparée avec succès");
        if (page_abimee) {
            ASSERT_TRUE(Demarrer());
            Messages();
        }
        EXPECT_TRUE(Base_ouverte());
        EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
        for (const auto& entree : fs::directory_iterator(dossier))
            if (entree.path().filename().string().starts_with("ZEM_BASE_AVANT")) fs::remove(entree.path());
    }
}

TEST_F(Maintenance, A_repair_leaves_a_book_in_use_as_it_was) {
    store::Fermer_base();
    const std::string avant = Contenu(Base());
    store::Ouvrir_base();
    struct Cas {
        const char* nom;
        const char* sql;  // what the other program is doing
    } cas[] = {{"another program writes: its journal stands beside the book",
                "BEGIN; INSERT INTO Permn (exercice) VALUES (2030)"},
               {"another program reads", "BEGIN; SELECT count(*) FROM Chapitres"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto autre = std::make_unique<test_commun::Autre_programme>(Base().string());
        autre->Executer(c.sql);
        h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
        EXPECT_THROW(Choisir("mnu_mecano"), forms::Fin_programme);
        const std::vector<std::string> m = Messages();
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(m.back().rfind("Erreur N°  3045\nImpossible d'utiliser", 0), 0u) << m.back();
        autre.reset();
        EXPECT_TRUE(Contenu(Base()) == avant);
        EXPECT_FALSE(fs::exists(dossier / "prov.mdb"));
        store::Ouvrir_base();
        EXPECT_EQ(Chapitres(), 1);
    }
}

TEST_F(Maintenance, Lists_delete_buttons_and_folders) {
    // An empty folder: no delete button; an import without a row is refused.
    bool reste = false;
    h.on_show<F_ecrase>([](F_ecrase& w) { w.SSCommand2(1).User_click(); });
    h.on_show<F_Arch2>([&](F_Arch2& w) {
        EXPECT_EQ(w.List1.ListCount(), 0);
        EXPECT_FALSE(w.SSCommand1(4).Visible());
        EXPECT_FALSE(w.SSCommand1(5).Visible());
        w.SSCommand1(2).User_click();
        reste = w.Visible();
    });
    Choisir("mnu_Imp");
    EXPECT_TRUE(reste);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Selection omise");
    EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
    Messages();

    // Rows in name order, any case of the extension, odd names by position.
    for (const char* nom : {"20240305.ZEM", "20231231.zem", "ab.ZEM", "archive1.ZEM", "notes.txt"})
        Ecrire(Archives() / nom, "x");
    fs::create_directories(Archives() / "ancien");
    Ecrire(Archives() / "ancien" / "20200101.ZEM", "x");
    std::vector<std::string> lignes;
    h.on_show<F_Arch2>([&](F_Arch2& w) {
        for (int i = 0; i < w.List21.ListCount(); ++i) lignes.push_back(w.List21.List(i));
        EXPECT_EQ(w.List21.ListIndex(), w.List21.ListCount() - 1);
        EXPECT_TRUE(w.SSCommand1(5).Visible());

        // Delete the selected row ("e1/iv/arch" of archive1.ZEM), then every other one.
        h.answer(vbYes);
        w.SSCommand1(5).User_click();
        EXPECT_EQ(h.boxes().back().text, "Archivage du : e1/iv/arch supprimé avec succès");
        EXPECT_FALSE(fs::exists(Archives() / "archive1.ZEM"));
        while (w.List21.ListCount() > 0) {
            h.answer(vbYes);
            w.SSCommand1(5).User_click();
        }
        EXPECT_FALSE(w.SSCommand1(5).Visible());
        EXPECT_TRUE(fs::exists(Archives() / "notes.txt"));

        // Into a subfolder by the folder list, and back up.
        int i = 0;
        while (i < w.Dir1(1).ListCount() && fs::path(w.Dir1(1).List(i)).filename() != "ancien") ++i;
        ASSERT_LT(i, w.Dir1(1).ListCount());
        w.Dir1(1).User_dblclick(i);
        EXPECT_EQ(w.Chemin(1).Caption(), (Archives() / "ancien").string());
        ASSERT_EQ(w.List21.ListCount(), 1);
        EXPECT_EQ(w.List21.List(0), "01/01/2020");
        w.Image2(1).User_click();
        EXPECT_EQ(w.List21.ListCount(), 0);
        w.Dir1(1).User_dblclick(i);
        // Archiving into another folder puts the archive there.
        h.answer(vbYes);
        w.SSCommand1(0).User_click();
    });
    Choisir("mnu_4");
    EXPECT_EQ(lignes, (std::vector<std::string>{"31/12/2023", "05/03/2024", "ab.ZEM", "e1/iv/arch"}));
    EXPECT_TRUE(fs::exists(Archives() / "ancien" / Nom_archive()));
    EXPECT_FALSE(fs::exists(Archives() / Nom_archive()));
}

// Both lists give an archive by its day and a kept copy by its day, time and kind, in the
// session's language: two copies of one day never read alike, nor a copy like the archive
// of its day.
TEST_F(Maintenance, Each_list_gives_a_kept_copys_day_time_and_kind) {
    for (const char* nom : {"20250305.ZEM", "20250305_080102_COPIE.ZEM", "20250305_173000_COPIE.ZEM"})
        Ecrire(Archives() / nom, "x");
    for (const int langue : {-1, 1}) {
        SCOPED_TRACE(langue);
        store::etat().Langue = langue;
        auto copie = [&](const std::string& date) {
            return langue == 1 ? "\u2066" + date + "\u2069 نسخة" : date + " copie";
        };
        const std::vector<std::string> attendues{"05/03/2025", copie("05/03/2025 08:01:02"), copie("05/03/2025 17:30:00")};
        for (const int mode : {0, 1}) {
            std::vector<std::string> lignes;
            h.on_show<F_Arch2>([&](F_Arch2& w) {
                const forms::ListBox& liste = mode == 0 ? w.List21 : w.List1;
                for (int i = 0; i < liste.ListCount(); ++i) lignes.push_back(liste.List(i));
                w.Unload();
            });
            store::etat().Retour_dialogue = mode;
            forms::Afficher_fenetre("F_Arch2");
            EXPECT_EQ(lignes, attendues);
        }
    }
}

TEST_F(Maintenance, Cancelling_the_warning_never_shows_the_import) {
    h.on_show<F_ecrase>([](F_ecrase& w) { w.SSCommand2(0).User_click(); });
    Choisir("mnu_Imp");
    EXPECT_EQ(std::count(h.shown().begin(), h.shown().end(), "F_Arch2"), 0);
    EXPECT_EQ(store::etat().Retour_dialogue, 0);
    // Closed otherwise, it answers cancel too.
    Choisir("mnu_Imp");
    EXPECT_EQ(std::count(h.shown().begin(), h.shown().end(), "F_Arch2"), 0);
}

// The database cannot be opened at start-up: the repair window, then the end.
class Ouverture_impossible : public Programme {};

TEST_F(Ouverture_impossible, Shows_the_repair_window_then_ends) {
    Installer_base();
    // A book whose first page was torn past its header: the header still says whose it is.
    std::string abime = Contenu(dossier / "ZEM_BASE.MDB");
    for (std::size_t i = 100; i < 4096 && i < abime.size(); ++i) abime[i] = char(0xA5);
    Ecrire(dossier / "ZEM_BASE.MDB", abime);
    shell::Enregistrer_fenetres_maintenance();
    bool reparation_offerte = false;
    h.on_show<Mecano>([&](Mecano& w) {
        reparation_offerte = w.SSCommand2(0).Visible();
        w.SSCommand2(0).User_click();
    });
    EXPECT_FALSE(Demarrer());
    EXPECT_TRUE(reparation_offerte);
    const std::vector<std::string> m = Messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_NE(m[m.size() - 2].find("Chargeent du module de réparation"), std::string::npos);
    EXPECT_EQ(m.back().rfind("Erreur N° ", 0), 0u) << m.back();
    EXPECT_TRUE(Contenu(dossier / "ZEM_BASE.MDB") == abime);
    EXPECT_EQ(std::count(h.shown().begin(), h.shown().end(), "Mecano"), 1);
}

}  // namespace
}  // namespace test_shell
