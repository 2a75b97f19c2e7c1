// What the clerk is told when the start-up's open of the book fails: the messages, the
// repair offered or not, the end of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/dao/panne.h"
#include "platform/forms/forms.h"
#include "shell/ouverture.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/format.h"
#include "store/schema.h"
#include "tests/commun/base_abimee.h"
#include "tests/shell/programme_test.h"

namespace fs = std::filesystem;

namespace test_shell {
namespace {

class Echec_ouverture : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        base = dossier / "ZEM_BASE.MDB";
        store::Etat& e = store::etat();
        e.Espace_travail = dao::DBEngine::CreateWorkspace("Ouverture", "ADMIN", "");
        e.Chemin_base = base.string();
    }

    // Opens the book as the start-up does, with a repair that counts itself; the program
    // must end.
    void Ouvrir() {
        h.clear_boxes();
        reparations = 0;
        try {
            shell::Ouvrir_base_ou_finir([&] {
                ++reparations;
                boites_avant_reparation = h.boxes().size();
            });
            ADD_FAILURE() << "the program goes on";
        } catch (const forms::Fin_programme& fin) {
            EXPECT_EQ(fin.code, store::Code_fin_erreur);
        }
    }

    dao::Database Ouvrir_a_part() { return dao::DBEngine::CreateWorkspace("A part", "ADMIN", "").OpenDatabase(base.string()); }

    fs::path base;
    int reparations = 0;
    std::size_t boites_avant_reparation = 0;
};

TEST_F(Echec_ouverture, fichier_absent_ou_abime_mene_a_la_reparation_puis_a_la_fin) {
    struct Cas {
        const char* nom;
        bool abime;  // false: no file at all
        long erreur;
    };
    const Cas cas[] = {{"absent", false, dao::errFileNotFound}, {"abime", true, dao::errCannotOpen}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove(base);
        std::string contenu;
        if (c.abime) {
            // A book of the program whose first page, past its header, was torn: its
            // header still says whose it is.
            Installer_base();
            contenu = Contenu(base);
            for (std::size_t i = 100; i < 4096 && i < contenu.size(); ++i) contenu[i] = char(0xA5);
            std::ofstream(base, std::ios::binary) << contenu;
        }

        Ouvrir();

        // Each table check tells its error and goes on, then the open itself fails.
        const std::vector<forms::Boite> boites = h.boxes();
        ASSERT_EQ(boites.size(), 4u);
        const std::string debut = "Erreur N°  " + std::to_string(c.erreur) + "\n";
        for (const forms::Boite& b : boites) {
            EXPECT_EQ(b.text.rfind(debut, 0), 0u) << b.text;
            EXPECT_EQ(b.title, "Tamervila");
            EXPECT_EQ(b.flags, forms::vbExclamation);
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(boites[i].text.find("Chargeent"), std::string::npos);
        const std::string& fin = boites[3].text;
        const std::string suffixe = "Chargeent du module de réparation";
        ASSERT_GE(fin.size(), suffixe.size() + debut.size());
        EXPECT_EQ(fin.substr(fin.size() - suffixe.size()), suffixe);
        // On a line of its own, after the error's own words.
        EXPECT_EQ(fin[fin.size() - suffixe.size() - 1], '\n') << fin;
        EXPECT_NE(fin[fin.size() - suffixe.size() - 2], '\n') << fin;

        EXPECT_EQ(reparations, 1);
        EXPECT_EQ(boites_avant_reparation, 4u);
        // Nothing written into what was there.
        if (c.abime) EXPECT_TRUE(Contenu(base) == contenu);
        else EXPECT_FALSE(fs::exists(base));
    }
}

TEST_F(Echec_ouverture, echec_pendant_la_creation_d_une_table) {
    // The file holds Benefs and lacks Passif, whose creation meets a file that can no
    // longer be written.
    Installer_base();
    {
        dao::Database db = Ouvrir_a_part();
        db.TableDefs_Append(store::Table_du_schema("Benefs").Definition);
        db.Close();
    }
    dao::Injecter_panne(1, dao::Panne::Lecture_seule, dao::Duree::Durable);
    Ouvrir();
    dao::Retirer_panne();
    const std::vector<forms::Boite> boites = h.boxes();
    ASSERT_EQ(boites.size(), 1u);  // no table-check message: straight to the open-failure path
    EXPECT_EQ(boites[0].text.rfind("Erreur N° ", 0), 0u);
    EXPECT_NE(boites[0].text.find("Chargeent du module de réparation"), std::string::npos);
    EXPECT_EQ(reparations, 1);
    EXPECT_EQ(boites_avant_reparation, 1u);
}

// A file another program holds is not damaged, and a file that is no book of the
// program, or a newer release's book, must not be rewritten: said as it is, once, and
// no repair offered; the file as it was.
TEST_F(Echec_ouverture, sans_reparation_quand_il_n_y_a_rien_a_reparer) {
    const int attente = dao::DBEngine::LockTimeout;
    dao::DBEngine::LockTimeout = 50;
    const struct {
        const char* cas;
        std::function<void()> preparer;
        long erreur;
        std::string dit;
    } cas[] = {
        {"a book another program holds", {}, dao::errLocked, ""},
        {"a view in the place of a table the open adds",
         [&] {
             dao::Database db = Ouvrir_a_part();
             db.Execute("CREATE VIEW Passif AS SELECT num FROM AGENTS", dao::dbFailOnError);
             db.Close();
         },
         store::errFormat, "n'est pas une base de Tamervila (vue Passif en trop)"},
        {"a text file", [&] { std::ofstream(base, std::ios::trunc) << "ceci n'est pas une base\n"; }, store::errFormat,
         "n'est pas une base de Tamervila (ce n'est pas une base de données) : il est laissé tel quel. Pour "
         "retrouver le livre, mettez ce fichier hors du dossier du programme"},
        {"another program's database",
         [&] {
             std::string octets = Contenu(base);
             octets[68] = 'A', octets[69] = 'U', octets[70] = 'T', octets[71] = 'R';  // its application id
             std::ofstream(base, std::ios::binary | std::ios::trunc) << octets;
         },
         store::errFormat, "n'est pas une base de Tamervila (son en-tête porte la marque d'un autre programme)"},
        {"a newer release's book",
         [&] {
             dao::Database b = Ouvrir_a_part();
             b.Execute("ALTER TABLE Depenses DROP COLUMN flag_totaux", dao::dbFailOnError);
             b.Ecrire_version_utilisateur(store::Format_courant + 1);
             b.Close();
         },
         store::errFormat, "une version plus récente de Tamervila"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        fs::remove(base);
        Installer_base();
        if (c.preparer) c.preparer();
        const std::string avant = Contenu(base);
        if (c.erreur == dao::errLocked) {
            test_commun::Autre_programme autre(base.string());
            autre.Executer("BEGIN EXCLUSIVE");
            Ouvrir();
        } else
            Ouvrir();
        const std::vector<forms::Boite> boites = h.boxes();
        ASSERT_EQ(boites.size(), 1u);
        EXPECT_EQ(boites[0].text.rfind("Erreur N°  " + std::to_string(c.erreur) + "\n", 0), 0u) << boites[0].text;
        EXPECT_NE(boites[0].text.find(c.dit), std::string::npos) << boites[0].text;
        EXPECT_EQ(boites[0].text.find("Chargeent"), std::string::npos) << boites[0].text;
        EXPECT_EQ(boites[0].title, "Tamervila");
        EXPECT_EQ(boites[0].flags, forms::vbExclamation);
        EXPECT_EQ(reparations, 0);
        EXPECT_TRUE(Contenu(base) == avant);
    }
    dao::DBEngine::LockTimeout = attente;
}

}  // namespace
}  // namespace test_shell
