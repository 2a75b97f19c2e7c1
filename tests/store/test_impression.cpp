/*
 * Checks how the report header and printing behave. The fixture installs a book, puts Latin and
 * Arabic identity lines with stray blanks into the global state, opens the book and clears the
 * recorded message boxes. Ecrire_entete copies one language's identity lines into the single
 * textes row, and the tests read that row back through a second connection. Imprimer_etat runs
 * against a screenless output that records the text and PDF of each print.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"
#include "platform/reports/report.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/impression.h"
#include "tests/store/base_test.h"
#include "tests/store/boites.h"

using namespace store;
using test_store::Boites;
namespace fs = std::filesystem;

namespace {

// Every test starts with an open book and an empty box list. Each one uses its own folder from
// Dossier_test.
class Impression_test : public test_store::Dossier_test {
protected:
    // The identity values carry leading and trailing blanks so the header tests can check that
    // they are written trimmed. Boites is cleared last, so any box raised while opening the book
    // does not count against a test.
    void SetUp() override {
        Dossier_test::SetUp();
        Installer_base();
        Etat& e = etat();
        e.Identite_latine_1 = "  COMITE DES OEUVRES  ";
        e.Identite_latine_2 = "DIRECTION";
        e.Identite_latine_4 = " WILAYA ";
        e.Identite_arabe_1 = " لجنة الخدمات ";
        e.Identite_arabe_2 = "مديرية";
        e.Identite_arabe_4 = "ولاية";
        Ouvrir_base();
        test_store::Effacer_boites();
    }

    // ch1 to ch5 of the header row, read outside the program.
    std::vector<std::string> Entete() {
        // A fresh connection sees only what has reached the file, so a header left unsaved in the
        // program's recordset would not show here.
        dao::Database db = Ouvrir(base);
        dao::Recordset rs = db.OpenRecordset("SELECT ch1, ch2, ch3, ch4, ch5 FROM textes");
        std::vector<std::string> v;
        // Columns 0 to 4 of the query are ch1 to ch5 in order.
        for (int i = 0; i < 5; ++i) v.push_back(rs(i).Text());
        db.Close();
        return v;
    }

    // The header line joins ch1 and ch4, and each Tampon row prints as "Ligne <objet>". The
    // printing test searches the output for exactly these patterns.
    void Ecrire_modele(const std::string& nom) {
        std::ofstream(dossier / nom) << "[report]\nsource = Tampon\n"
                                        "[page header]\ntext x=0 w=150 \"{textes.ch1} / {textes.ch4}\"\n"
                                        "[detail]\ntext x=0 w=80 \"Ligne {Tampon.objet}\"\n";
    }
};

// ch4 is set to "Titre" before any header is written, and it must survive each write while ch5
// stays empty. The third identity line lands in ch3, so WILAYA and ولاية appear third.
TEST_F(Impression_test, entete_latin_arabe_puis_latin_sans_toucher_les_autres_champs) {
    Etat& e = etat();
    e.Table_textes.MoveFirst();
    e.Table_textes.Edit();
    e.Table_textes("ch4") = dao::Variant("Titre");
    e.Table_textes.Update();

    Ecrire_entete();
    EXPECT_EQ(Entete(), (std::vector<std::string>{"COMITE DES OEUVRES", "DIRECTION", "WILAYA", "Titre", ""}));

    // Langue_etat goes back to 0 straight after the Arabic write, so the third write checks that
    // the Latin lines come back.
    e.Langue_etat = 1;
    Ecrire_entete();
    e.Langue_etat = 0;
    EXPECT_EQ(Entete(), (std::vector<std::string>{"لجنة الخدمات", "مديرية", "ولاية", "Titre", ""}));

    Ecrire_entete();
    EXPECT_EQ(Entete()[0], "COMITE DES OEUVRES");
    EXPECT_EQ(Entete()[2], "WILAYA");
}

// With the textes row deleted and the book reopened, the write fails with dao::Erreur and the
// table is left out of edit mode.
TEST_F(Impression_test, entete_sans_ligne_echoue_sans_laisser_d_edition) {
    Etat& e = etat();
    e.Base_donnees.Execute("DELETE * FROM textes", dao::dbFailOnError);
    Fermer_base();
    Ouvrir_base();
    EXPECT_THROW(Ecrire_entete(), dao::Erreur);
    EXPECT_EQ(e.Table_textes.EditMode(), 0);
}

// When the template is missing, the call returns false and one critical box names the file.
// Nom_etat still takes the name, nothing is printed and ReportFileName stays empty.
TEST_F(Impression_test, modele_absent_message_et_rien_d_imprime) {
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    reports::Report Report1;
    EXPECT_FALSE(Imprimer_etat(Report1, "List99.RPT", ""));
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].Texte, "Fichier 'List99.RPT' absent");
    EXPECT_EQ(Boites()[0].Boutons, forms::vbCritical);
    EXPECT_EQ(Boites()[0].Titre, "Tamervila");
    EXPECT_EQ(etat().Nom_etat, "List99.RPT");
    EXPECT_TRUE(sortie.impressions().empty());
    EXPECT_TRUE(Report1.ReportFileName.empty());

    // A name that leaves the program folder is never a template.
    fs::create_directories(dossier / "sous");
    Ecrire_modele("sous/X.RPT");
    EXPECT_FALSE(Imprimer_etat(Report1, "sous/X.RPT", ""));
    EXPECT_TRUE(sortie.impressions().empty());
}

// The second print must contain only its own Tampon row and title. This proves the buffer and ch4
// are replaced between runs, and that the mouse pointer is restored.
TEST_F(Impression_test, deux_impressions_de_suite_par_le_moteur_sans_ecran) {
    Ecrire_modele("Essai.RPT");
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    reports::Report Report1;
    Etat& e = etat();

    // Order within one print: empty Tampon, add one row per line, rewrite the header, then put the
    // title in ch4 and print. Writing ch4 before Ecrire_entete is not needed, because the earlier
    // test shows the header write leaves ch4 alone.
    auto imprimer = [&](std::vector<std::string> lignes, const std::string& titre, const std::string& nom) {
        Vider_tampon();
        for (const std::string& l : lignes) {
            e.Table_tampon.AddNew();
            e.Table_tampon("objet") = dao::Variant(l);
            e.Table_tampon.Update();
        }
        Ecrire_entete();
        e.Table_textes.MoveFirst();
        e.Table_textes.Edit();
        e.Table_textes("ch4") = dao::Variant(titre);
        e.Table_textes.Update();
        return Imprimer_etat(Report1, nom, "");
    };

    ASSERT_TRUE(imprimer({"alpha", "beta"}, "Premier", "Essai.RPT"));
    // The name is matched without regard to case, as every file of the folder.
    ASSERT_TRUE(imprimer({"gamma"}, "Second", "essai.rpt"));
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(forms::Screen.MousePointer(), forms::vbDefault);
    ASSERT_EQ(sortie.impressions().size(), 2u);

    const std::string& premier = sortie.impressions()[0].texte;
    EXPECT_NE(premier.find("COMITE DES OEUVRES / Premier"), std::string::npos) << premier;
    EXPECT_NE(premier.find("Ligne beta"), std::string::npos);
    const std::string& second = sortie.impressions()[1].texte;
    EXPECT_NE(second.find("COMITE DES OEUVRES / Second"), std::string::npos) << second;
    EXPECT_NE(second.find("Ligne gamma"), std::string::npos);
    EXPECT_EQ(second.find("Ligne alpha"), std::string::npos);
    EXPECT_TRUE(fs::exists(sortie.impressions()[1].pdf));
    // The report's first data file is the open book's path, and Destination is 0.
    EXPECT_EQ(Report1.DataFiles(0), e.Chemin_base);
    EXPECT_EQ(Report1.Destination, 0);
}

}  // namespace
