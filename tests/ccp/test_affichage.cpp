// The two slip displays, driven headless: the slip's lines and their marks, the
// slip print (40 lines a page) with its amount in words, the notices of the
// marked lines, the transfer file written into the chosen folder, and the lines
// that stop both print and export. Prints go to PDF files (reports::Sortie_sans_ecran);
// with TV_GARDER_ETATS=<folder> in the environment they are kept there to be
// looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ccp/aff_bord.h"
#include "ccp/bdetail.h"
#include "ccp/f_bord.h"
#include "ccp/contenu.h"
#include "ccp/fenetres.h"
#include "platform/reports/report.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "store/etat.h"
#include "store/impression.h"
#include "store/outils.h"
#include "tests/ccp/exemple_virement.h"
#include "tests/ccp/livre_ccp.h"
#include "tests/commun/modeles.h"

namespace fs = std::filesystem;

namespace {

using test_commun::Cellules;
using V = std::vector<std::string>;

// Fixture for the slip displays. Each test gets the slip windows and their templates, the sender
// identity that heads the print, one article shared by every expense, and an output that writes
// prints as PDF files under dossier/etats with no screen.
class Affichage : public test_ccp::Livre_ccp {
protected:
    void SetUp() override {
        // The base set-up runs first, and the templates and the etats folder below both go under
        // its dossier.
        Livre_ccp::SetUp();
        Fenetres_et_modeles();
        store::Etat& e = store::etat();
        // The tests depend on these exact strings: the account comes back in the print heading
        // (ch7, checked at 320) and as the sender account in the transfer file's first record
        // (checked at 537).
        e.Identite_latine_5 = " 7654321 ";
        e.Identite_latine_6 = "OEUVRES SOCIALES DE LA DIRECTION";
        e.Identite_latine_7 = "12, RUE DES FRERES BOUADOU";
        e.Identite_latine_8 = "16000 ALGER";
        art = Article("4101");
        // Every print made during the test lands in this object, so sortie->impressions() lists
        // them in order for the tests to count and inspect.
        sortie = std::make_unique<reports::Sortie_sans_ecran>(dossier / "etats");
    }
    void TearDown() override {
        // Each kept print is copied with the test's name in front, so tests that print the same
        // template do not overwrite each other in the chosen folder. A rerun replaces the earlier
        // copies.
        if (const char* garder = std::getenv("TV_GARDER_ETATS"); garder && fs::exists(dossier / "etats")) {
            fs::create_directories(garder);
            for (const auto& f : fs::directory_iterator(dossier / "etats"))
                fs::copy_file(f.path(), fs::path(garder) / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + f.path().filename().string()),
                              fs::copy_options::overwrite_existing);
        }
        // The output is released before the base tear-down runs.
        sortie.reset();
        Livre_ccp::TearDown();
    }

    // Opens the display of slip `cle` (number `numero` of `date`) as the register does.
    template <class F>
    void Afficher(int64_t cle, long numero, const std::string& date, std::function<void(F&)> script) {
        // The display reads which slip to show from the shared state: the number, the date as text
        // and the table key as text. They are set before Show so the window finds them when it
        // opens.
        store::Etat& e = store::etat();
        e.Bordereau_affiche = numero;
        e.Texte_travail = date;
        e.Texte_auxiliaire = std::to_string(cle);
        // The harness runs the script once a window of type F is shown, which the Show call below
        // does.
        h.on_show<F>([&](F& f) { script(f); });
        F f;
        f.Show(forms::vbModal);
    }

    // The action panel's choice k run (0 export, 1 slip, 2 notices).
    template <class F>
    static void Action(F& f, int k) {
        // Image1(4) opens the action panel (SSPanel2), the option picks the action and Image2(0)
        // runs it. Image2(1) closes the panel without acting, as the tests do afterwards.
        f.Image1(4).User_click();
        f.SSOption1(k).User_click();
        f.Image2(0).User_click();
    }

    // back() on an empty list is undefined, so the tests assert the number of prints before
    // calling this.
    const reports::Impression& Derniere() const { return sortie->impressions().back(); }
    // Reads a field of the first textes row. A slip print is expected to leave exactly one row
    // there (checked at 319).
    std::string Texte(const char* champ) { return Valeur("select * from textes", champ).to_text(); }
    // Resolves the program folder's ARCHIVES entry, used both as the default export folder and to
    // inspect what was written.
    fs::path Archives() const { return rt::Fichier_du_dossier(dossier, "ARCHIVES"); }

    // Key of the article made in SetUp, used by every expense.
    int64_t art = 0;
    std::unique_ptr<reports::Sortie_sans_ecran> sortie;
};

// The lines are listed by ascending account: 99 (ZED), 1234567 (BENALI), 7654321 (KHELIFI), so row
// 2 holds d1. Names are trimmed and every line starts marked "OUI". The total is 3000 + 1500.50 +
// 20 = 4 520.50, and the file name takes the year and the slip number 7, not the key 5.
TEST_F(Affichage, ListsTheLinesByAccountAndMarksThemForNotices) {
    const int64_t d1 = Depense(1, Agent("KHELIFI", "NADIA", 7654321.0, " /24"), art, 3000, "01/03/2024");
    const int64_t d2 = Depense(2, Agent(" BENALI ", "AHMED ", 1234567.0, "/68"), art, 1500.5, "01/03/2024");
    const int64_t d3 = Depense(1, Agent("ZED", "ALI", 99.0, " /05"), art, 20, "01/03/2024");
    Bordereau(5, 7, "15/03/2024", "1", {d1, d2, d3});

    Afficher<ccp::Aff_Bord>(5, 7, "15/03/2024", [&](ccp::Aff_Bord& f) {
        EXPECT_EQ(f.Label4(10).Caption(), "Bordereau  N°  7\n Du : 15/03/2024\n 3 Bénéficiaires");
        ASSERT_EQ(f.Liste.Nombre(), 3);
        EXPECT_EQ(Cellules(f.Grid1, 0), (V{" 1", " ZED", " ALI", "  99", " /05", "20.00 ", "OUI"}));
        EXPECT_EQ(Cellules(f.Grid1, 1), (V{" 2", " BENALI", " AHMED", "  1234567", " /68", "1 500.50 ", "OUI"}));
        EXPECT_EQ(f.Liste.Cle(2), d1);
        EXPECT_EQ(f.Label4(2).Caption(), "4 520.50 ");
        // An empty Label4(13) means that no line is in anomaly.
        EXPECT_EQ(f.Label4(13).Caption(), "");
        EXPECT_EQ(f.Nombre_marques(), 3);
        EXPECT_EQ(f.Nom_fichier(), "2024_7.TXT");

        // A double click toggles the mark of row 1, and column 6 shows it.
        f.Grid1.User_dblclick(1, 0);
        EXPECT_FALSE(f.Marquee(1));
        EXPECT_EQ(f.Grid1.TextMatrix(1, 6), "");
        f.Grid1.User_dblclick(1, 0);
        EXPECT_EQ(f.Grid1.TextMatrix(1, 6), "OUI");

        // No mark: the notices cannot be chosen; one mark again: they can.
        f.Image1(3).User_click();
        EXPECT_EQ(f.Nombre_marques(), 0);
        // With no mark, the action panel opens on the slip print with the notices option disabled,
        // and the list behind the panel is locked.
        f.Image1(4).User_click();
        EXPECT_TRUE(f.SSPanel2.Visible());
        EXPECT_FALSE(f.SSPanel1.Enabled());
        EXPECT_TRUE(f.SSOption1(1).Value());
        EXPECT_FALSE(f.SSOption1(2).Enabled());
        // Image2(1) closes the panel and unlocks the list.
        f.Image2(1).User_click();
        EXPECT_TRUE(f.SSPanel1.Enabled());
        // Selecting row 2 makes it the current row that Image1(0) marks. A second Image1(0) on the
        // same row keeps the count at 1.
        f.Grid1.User_click(2, 3);
        f.Image1(0).User_click();
        f.Image1(0).User_click();  // once only
        EXPECT_EQ(f.Nombre_marques(), 1);
        f.Image1(4).User_click();
        EXPECT_TRUE(f.SSOption1(2).Enabled());
        f.Image2(1).User_click();
        // Image1(1) unmarks the current row, and doing it twice leaves the count at 0. Image1(2)
        // then marks all three lines.
        f.Image1(1).User_click();
        f.Image1(1).User_click();
        EXPECT_EQ(f.Nombre_marques(), 0);
        f.Image1(2).User_click();
        EXPECT_EQ(f.Nombre_marques(), 3);
        // Image1(5) closes the display.
        f.Image1(5).User_click();
    });
    // No message box was raised during the whole run.
    EXPECT_TRUE(h.boxes().empty());
}

// The file written for the example slip of the file library's tests is, byte for
// byte, the file those tests expect.
TEST_F(Affichage, ExportWritesTheLibrarysRecordsIntoTheChosenFolder) {
    const int64_t d1 = Depense(1, Agent("NOM", "PRENOM", 1234567.0, "/68"), art, 1500, "01/03/2024");
    const int64_t d2 = Depense(2, Agent(" BENALI ", " AHMED", 2345678.0, " /45"), art, 3000, "01/03/2024");
    Bordereau(3, 7, "15/03/2024", "1", {d1, d2});
    // The program folder's ARCHIVES, whatever the case of its name.
    fs::rename(Archives(), dossier / "Archives");
    fs::create_directories(dossier / "Archives" / "Envois");
    rt::Ecrire_fichier_sur(dossier / "Archives" / "Envois" / "2024_7.txt", "ancien");
    // The file is expected under the upper-case name that the display shows.
    const fs::path fichier = dossier / "Archives" / "2024_7.TXT";

    Afficher<ccp::Aff_Bord>(3, 7, "15/03/2024", [&](ccp::Aff_Bord& f) {
        // The folder panel starts on the renamed Archives folder.
        EXPECT_EQ(f.Chemin.Caption(), (dossier / "Archives").string());
        f.Image1(3).User_click();  // the marks play no part in the file
        // Export does not write at once. It swaps the action panel for the folder panel
        // (SSPanel3), which shows the file name, and Image3(0) does the writing.
        Action(f, 0);
        EXPECT_FALSE(f.SSPanel2.Visible());
        ASSERT_TRUE(f.SSPanel3.Visible());
        EXPECT_EQ(f.Label4(12).Caption(), "2024_7.TXT");
        f.Image3(0).User_click();
        EXPECT_EQ(Messages(), V{"Tamervila| Fichier enregistré avec succès"});
        // Success is reported in an OK-only box, after which the action panel comes back.
        EXPECT_EQ(h.boxes().back().flags, forms::vbOKOnly);
        EXPECT_TRUE(f.SSPanel2.Visible());
        EXPECT_FALSE(f.SSPanel3.Visible());
        EXPECT_EQ(rt::Lire_fichier(fichier), test_ccp::Fichier_exemple());

        // Written again: the clerk is asked first.
        rt::Ecrire_fichier_sur(fichier, "deja envoye");
        h.clear_boxes();
        // Answering No to the replace question leaves the existing file untouched. Image2(0)
        // reruns the export still chosen, which reopens the folder panel.
        h.answer(forms::vbNo);
        f.Image2(0).User_click();
        f.Image3(0).User_click();
        EXPECT_EQ(Messages(), V{"Confirmation|Le fichier 2024_7.TXT existe déjà dans ce dossier.\nVoulez-vous le remplacer ?"});
        EXPECT_EQ(rt::Lire_fichier(fichier), "deja envoye");

        // Cancelled once the bytes are in the temporary file: nothing is left of it and
        // the file there stays; nothing is told.
        h.clear_boxes();
        h.clear_progressions();
        h.answer(forms::vbYes);
        // The progression is cancelled at its "Écriture du fichier" stage, after the whole file
        // has gone into the temporary file; the last step's count equals the example's size.
        h.cancel_at("Écriture du fichier", 1);
        f.Image2(0).User_click();
        f.Image3(0).User_click();
        ASSERT_EQ(h.progressions().size(), 1u);
        EXPECT_EQ(h.progressions()[0].titre, "Export du fichier");
        EXPECT_TRUE(h.progressions()[0].annulable);
        EXPECT_TRUE(h.progressions()[0].annulee);
        EXPECT_EQ(h.progressions()[0].etapes.back().fait, int64_t(test_ccp::Fichier_exemple().size()));
        // The replace question is the only box raised.
        EXPECT_EQ(Messages().size(), 1u);  // the question only
        EXPECT_EQ(rt::Lire_fichier(fichier), "deja envoye");
        // After the cancel, no file whose name starts with a dot remains in Archives.
        for (const auto& e : fs::directory_iterator(dossier / "Archives"))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();

        // With Yes and no cancel, the file is replaced by the example bytes.
        h.answer(forms::vbYes);
        f.Image2(0).User_click();
        f.Image3(0).User_click();
        EXPECT_EQ(rt::Lire_fichier(fichier), test_ccp::Fichier_exemple());

        // Into a subfolder, where the name stands in other letters.
        h.clear_boxes();
        f.Image2(0).User_click();
        // Dir1 lists full paths, so the loop matches Envois on the last path component. The ASSERT
        // stops the test if that entry is absent.
        int i = 0;
        while (i < f.Dir1.ListCount() && fs::path(f.Dir1.List(i)).filename() != "Envois") ++i;
        ASSERT_LT(i, f.Dir1.ListCount());
        // A double click enters the subfolder, which the path caption then shows.
        f.Dir1.User_dblclick(i);
        EXPECT_EQ(f.Chemin.Caption(), (dossier / "Archives" / "Envois").string());
        h.answer(forms::vbYes);
        f.Image3(0).User_click();
        // The question names the file as it was found, "2024_7.txt", so the lookup ignores case.
        EXPECT_EQ(Messages().front(), "Confirmation|Le fichier 2024_7.txt existe déjà dans ce dossier.\nVoulez-vous le remplacer ?");
        // After Yes, the lower-case file is gone and the new one stands under the upper-case name.
        EXPECT_FALSE(fs::exists(dossier / "Archives" / "Envois" / "2024_7.txt"));
        EXPECT_EQ(rt::Lire_fichier(dossier / "Archives" / "Envois" / "2024_7.TXT"), test_ccp::Fichier_exemple());
        f.Image2(0).User_click();
        // Image4 goes up to the parent folder.
        f.Image4.User_click();  // up again
        EXPECT_EQ(f.Chemin.Caption(), (dossier / "Archives").string());
        // Image3(1) closes the folder panel and Image2(1) closes the action panel. The marks
        // cleared at 226 stay at 0.
        f.Image3(1).User_click();
        f.Image2(1).User_click();
        EXPECT_EQ(f.Nombre_marques(), 0);  // as the clerk left them
        f.Image1(5).User_click();
    });
}

// 40 lines make one page; the amount in words holds only the lines its amount
// needs, whatever an earlier print wrote.
TEST_F(Affichage, PrintsTheSlipWithItsAmountInWords) {
    // The words for this large amount overflow the first line, so ch13 is set; that is checked
    // before the next print.
    const int64_t gros = Depense(1, Agent("RICHE", "ALI", 5.0), art, 1987654321.99, "01/03/2024");
    Bordereau(1, 1, "02/03/2024", "1", {gros});
    // 40 lines of 100.25 make 4 010.00, exactly one page of 40 lines.
    std::vector<int64_t> lignes;
    for (int i = 0; i < 40; ++i)
        lignes.push_back(Depense(2, Agent("NOM" + std::to_string(100 + i), "P", 1000.0 + i), art, 100.25, "01/03/2024"));
    Bordereau(2, 2, "20/03/2024", "1", lignes);

    // Action 1 prints the slip.
    Afficher<ccp::Aff_Bord>(1, 1, "02/03/2024", [&](ccp::Aff_Bord& f) { Action(f, 1); });
    ASSERT_EQ(sortie->impressions().size(), 1u);
    EXPECT_EQ(Texte("ch11").rfind("*** UN MILLIARD NEUF CENT QUATRE-VINGT SEPT MILLIONS", 0), 0u) << Texte("ch11");
    EXPECT_FALSE(Texte("ch13").empty());

    // This print must rewrite ch11 and clear the ch12 and ch13 left by the previous print.
    Afficher<ccp::Aff_Bord>(2, 2, "20/03/2024", [&](ccp::Aff_Bord& f) {
        Action(f, 1);
        EXPECT_TRUE(f.SSPanel2.Visible());  // the panel stays for another action
        f.Image2(1).User_click();
        f.Image1(5).User_click();
    });
    EXPECT_TRUE(h.boxes().empty());
    const reports::Impression& imp = Derniere();
    // Ordinary slips print with F_CH102.RPT.
    EXPECT_EQ(imp.modele, "F_CH102.RPT");
    EXPECT_EQ(imp.pages, 1u);
    // All 40 lines go into Tampon with page number 1.
    EXPECT_EQ(Compter("select * from Tampon where numero = 1"), 40);
    EXPECT_EQ(Compter("select * from textes"), 1);
    EXPECT_EQ(Texte("ch7"), "ALGER C\\C   7654321  /24");
    EXPECT_EQ(Texte("ch8"), "OEUVRES SOCIALES DE LA DIRECTION");
    EXPECT_EQ(Texte("ch10"), "16000 ALGER");
    // The words are followed by 40 stars as filler.
    EXPECT_EQ(Texte("ch11"), "*** QUATRE MILLE DIX DINARS " + std::string(40, '*'));
    EXPECT_EQ(Texte("ch12"), "");
    EXPECT_EQ(Texte("ch13"), "");
    // The slip print leaves ch1 empty.
    EXPECT_EQ(Texte("ch1"), "");
    for (const char* attendu : {"BORDEREAU DESCRIPTIF DES VIREMENTS CCP", "Bordereau N° 2 du 20/03/2024",
                                "ALGER C\\C   7654321  /24", "NOM139 P", "4 010.00", "Nombre de virements : 40",
                                "*** QUATRE MILLE DIX DINARS", "Page 1 / 1"})
        EXPECT_NE(imp.texte.find(attendu), std::string::npos) << attendu;
    // The PDF file was written.
    EXPECT_TRUE(fs::exists(imp.pdf));

    // The next heading written by another window edits the one row left.
    store::etat().Identite_latine_1 = "CAISSE";
    // Ecrire_entete rewrites the single textes row rather than adding a new one.
    store::Ecrire_entete();
    EXPECT_EQ(Compter("select * from textes"), 1);
    EXPECT_EQ(Texte("ch1"), "CAISSE");

    // No template: nothing written, nothing printed.
    fs::remove(dossier / "F_CH102.RPT");
    // With the template gone, the display only reports that it is absent.
    Afficher<ccp::Aff_Bord>(1, 1, "02/03/2024", [&](ccp::Aff_Bord& f) { Action(f, 1); });
    EXPECT_EQ(Messages(), V{"Tamervila|Fichier 'F_CH102.RPT' absent"});
    // Tampon keeps the 40 rows of the previous print, and no print is added.
    EXPECT_EQ(Compter("select * from Tampon"), 40);
    EXPECT_EQ(sortie->impressions().size(), 2u);
}

// A line whose beneficiary is gone, or whose amount is nothing, is listed with
// its mark; while it is there the slip is neither printed nor exported.
TEST_F(Affichage, ALineThatCannotBePaidIsShownAndStopsPrintAndExport) {
    // perdu's agent row is deleted after the slip is saved, so its line refers to no beneficiary.
    // d3 has an amount of 0.
    const int64_t a = Agent("BENALI", "AHMED", 1234567.0, "/68");
    const int64_t perdu = Agent("PARTI", "X", 2222222.0);
    const int64_t d1 = Depense(1, a, art, 100, "01/03/2024");
    const int64_t d2 = Depense(1, perdu, art, 250, "01/03/2024");
    const int64_t d3 = Depense(2, Agent("ZERO", "Y", 3333333.0), art, 0, "01/03/2024");
    Bordereau(4, 2, "05/03/2024", "1", {d1, d2, d3});
    store::etat().Base_donnees.Execute("delete from Agents where num = ?", dao::dbFailOnError, {perdu});
    store::etat().Base_donnees.Execute("insert into Tampon (num_chap) values (777)", dao::dbFailOnError);

    Afficher<ccp::Aff_Bord>(4, 2, "05/03/2024", [&](ccp::Aff_Bord& f) {
        EXPECT_EQ(f.Label4(10).Caption(), "Bordereau  N°  2\n Du : 05/03/2024\n 3 Bénéficiaires");
        ASSERT_EQ(f.Liste.Nombre(), 3);
        // The line with no beneficiary is listed first, flagged "!", with empty name and account
        // cells and no mark. The zero line is flagged the same way.
        EXPECT_EQ(Cellules(f.Grid1, 0), (V{"! 1", " ", " ", " ", " ", "250.00 ", ""}));
        EXPECT_EQ(f.Liste.Cle(0), d2);
        EXPECT_EQ(Cellules(f.Grid1, 1)[0], " 2");
        EXPECT_EQ(Cellules(f.Grid1, 2)[0], "! 3");
        // The total is 100 + 250 + 0 = 350.00. The caption names the first anomaly and counts
        // both.
        EXPECT_EQ(f.Label4(2).Caption(), "350.00 ");
        EXPECT_NE(f.Label4(13).Caption().find("Ligne N° 1 : le bénéficiaire de la dépense N° " + std::to_string(d2) +
                                              " est introuvable (2 lignes en anomalie)"),
                  std::string::npos)
            << f.Label4(13).Caption();
        // Only the sound line d1 starts marked.
        EXPECT_EQ(f.Nombre_marques(), 1);
        f.Grid1.User_dblclick(2, 0);
        EXPECT_FALSE(f.Marquee(2));
        EXPECT_NE(Messages().back().find("Ligne N° 3 : le montant n'est pas supérieur à zéro"), std::string::npos);
        h.clear_boxes();

        // Export is refused before the folder panel opens, in one ATTENTION box that starts with
        // the first anomaly.
        Action(f, 0);
        EXPECT_FALSE(f.SSPanel3.Visible());
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
        EXPECT_EQ(h.boxes()[0].text.rfind("Ligne N° 1 : le bénéficiaire de la dépense N° " + std::to_string(d2) +
                                              " est introuvable.\nExport du fichier refusé",
                                          0),
                  0u)
            << h.boxes()[0].text;
        // Calling the export directly is refused too, adding a second box; the refused slip print
        // adds the third.
        f.Exporter_fichier_CCP();
        f.SSOption1(1).User_click();
        f.Image2(0).User_click();
        EXPECT_NE(Messages().back().find("Impression du bordereau refusée"), std::string::npos);
        EXPECT_EQ(h.boxes().size(), 3u);

        // The notice of the sound line still prints.
        f.SSOption1(2).User_click();
        f.Image2(0).User_click();
        f.Image2(1).User_click();
        f.Image1(5).User_click();
    });
    // Nothing was written to the archives.
    EXPECT_TRUE(fs::is_empty(Archives()));
    EXPECT_EQ(Compter("select * from Tampon where num_chap = 777"), 1);
    ASSERT_EQ(sortie->impressions().size(), 1u);
    // Notices of an ordinary slip use F_CH50.RPT, filtered on the keys of the marked expenses.
    EXPECT_EQ(Derniere().modele, "F_CH50.RPT");
    EXPECT_EQ(Derniere().formule, "({DEPENSES.NUM} = " + std::to_string(d1) + ")");
}

TEST_F(Affichage, OperatingSlipShowsItsPayeesAndPrintsThem) {
    // Operating expenses have agent -1. Their payees come from Benefs rows, linked to the expense
    // through Num_Dep.
    const int64_t f1 = Depense(3, -1, art, 400, "01/03/2024", "Fournitures de bureau");
    const int64_t f2 = Depense(3, -1, art, 250.5, "02/03/2024", "Entretien");
    // f3 gets no Benefs row, so its line has no payee.
    const int64_t f3 = Depense(3, -1, art, 10, "03/03/2024", "Sans bénéficiaire");
    Bordereau(8, 3, "10/04/2024", "2", {f1, f2, f3});
    Benef(1, 8, f1, "ALPHA", "AMINE", 2222222, " /33", 400);
    Benef(2, 8, f2, "BETA", "BADIS", 1111111, "/07", 250.5);

    Afficher<ccp::Aff_Brd2>(8, 3, "10/04/2024", [&](ccp::Aff_Brd2& f) {
        ASSERT_EQ(f.Liste.Nombre(), 3);
        // The line without a payee comes first, then the others by account. Liste.Cle gives the
        // Benefs key here: ALPHA's is 1.
        EXPECT_EQ(Cellules(f.Grid1, 0), (V{"! 1", " ", " ", " ", "", "10.00 ", ""}));
        EXPECT_EQ(Cellules(f.Grid1, 1), (V{" 2", " BETA", " BADIS", "  1111111", "/07", "250.50 ", "OUI"}));
        EXPECT_EQ(f.Liste.Cle(2), 1);
        // The slip print is refused while the line without a payee is on the slip, so nothing is
        // printed.
        Action(f, 1);
        EXPECT_NE(Messages().back().find("le bénéficiaire de la dépense N° " + std::to_string(f3) + " est introuvable"),
                  std::string::npos);
        f.Image2(1).User_click();
        f.Image1(5).User_click();
    });
    EXPECT_TRUE(sortie->impressions().empty());

    // Once the expense without payee is off the slip: the slip, the notices, the file.
    store::etat().Base_donnees.Execute("update Depenses set num_bord = -1, Page = 0 where num = ?", dao::dbFailOnError, {f3});
    h.clear_boxes();
    Afficher<ccp::Aff_Brd2>(8, 3, "10/04/2024", [&](ccp::Aff_Brd2& f) {
        // One run prints the slip (option 1) and the notices (option 2), then exports (option 0)
        // into the default folder.
        Action(f, 1);
        f.SSOption1(2).User_click();
        f.Image2(0).User_click();
        f.SSOption1(0).User_click();
        f.Image2(0).User_click();
        f.Image3(0).User_click();
        f.Image2(1).User_click();
        f.Image1(5).User_click();
    });
    EXPECT_EQ(Messages(), V{"Tamervila| Fichier enregistré avec succès"});
    ASSERT_EQ(sortie->impressions().size(), 2u);
    const reports::Impression& bordereau = sortie->impressions()[0];
    // Operating slips print with F_CH102B.RPT, and the total is 400 + 250.50 = 650.50.
    EXPECT_EQ(bordereau.modele, "F_CH102B.RPT");
    for (const char* attendu : {"BETA BADIS", "ALPHA AMINE", "Entretien", "1111111", "650.50", "Page 1 / 1"})
        EXPECT_NE(bordereau.texte.find(attendu), std::string::npos) << attendu;
    // The two lines fill Tampon.
    EXPECT_EQ(Compter("select * from Tampon"), 2);
    const reports::Impression& avis = sortie->impressions()[1];
    EXPECT_EQ(avis.modele, "F_CH50B.RPT");
    // The notice filter lists the Benefs keys in grid order: BETA (1111111) before ALPHA
    // (2222222).
    EXPECT_EQ(avis.formule, "({Benefs.NUM} = 2 or {Benefs.NUM} = 1)");
    EXPECT_NE(avis.texte.find("AVIS DE VIREMENT POSTAL"), std::string::npos);
    EXPECT_NE(avis.texte.find("Fournitures de bureau"), std::string::npos);
    const std::string octets = rt::Lire_fichier(Archives() / "2024_3.TXT");
    // The file is made of 64-byte records, one per line plus one more.
    ASSERT_EQ(octets.size(), 3 * 64u);
    // The second record is BETA's, field by field: a star and 8 zeros; the account on 10 digits;
    // the key without its slash; 250.50 as 25050 centimes on 13 digits; the name padded with
    // spaces to 27 characters; then "1".
    EXPECT_EQ(octets.substr(64, 62), "*00000000" "0001111111" "07" "0000000025050" "BETA BADIS" + std::string(17, ' ') + "1");
}

// The clerk's road: two slips composed from the register, the first displayed,
// printed on two pages, two of its notices printed, its file written, then
// notified; it cannot be deleted, the second one can and its expenses wait again.
TEST_F(Affichage, RoadFromTheRegisterToTheDeletion) {
    std::vector<int64_t> premier, second;
    // The 41 lines of the first day, 100 each, alternate kinds 1 and 2. Their accounts run upward
    // from 1000000, so account order matches creation order.
    for (int i = 0; i < 41; ++i)
        premier.push_back(Depense(1 + i % 2, Agent("AGENT" + std::to_string(100 + i), "P", 1000000.0 + i), art, 100,
                                  "01/03/2024"));
    // The two lines of the second day come last in the queue, at rows 41 and 42.
    for (int i = 0; i < 2; ++i) second.push_back(Depense(2, Agent("AUTRE", "Q", 2000000.0 + i), art, 75, "02/03/2024"));

    // The register script composes two slips, opens the first, notifies it, then tries to delete
    // each slip.
    h.on_show<ccp::F_Bord>([&](ccp::F_Bord& f) {
        // Slip 1: the 41 aids and loans of the first day; slip 2: the two others.
        h.on_show<ccp::BDetail>([&](ccp::BDetail& c) {
            // Ticks everything, unticks the two rows of the second day, and saves slip 1 dated
            // 15/03/2024.
            c.Image1(2).User_click();
            for (int r : {41, 42}) c.Grid1.User_dblclick(r, 0);
            c.Text1.Text("15/03/2024");
            c.Image1(4).User_click();
            c.Image2(0).User_click();
        });
        f.Image1(1).User_click();
        // The second composition ticks the two remaining lines as slip 2.
        h.on_show<ccp::BDetail>([&](ccp::BDetail& c) {
            c.Image1(2).User_click();
            c.Text1.Text("16/03/2024");
            c.Image1(4).User_click();
            c.Image2(0).User_click();
        });
        f.Image1(1).User_click();
        ASSERT_EQ(f.Liste.Nombre(), 2);
        // Slip 1 lists 41 lines for 41 × 100 = 4 100.00.
        EXPECT_EQ(Cellules(f.Grid1, 0), (V{" 2024", " 1", "15/03/2024", " 41", "4 100.00 ", ""}));

        h.on_show<ccp::Aff_Bord>([&](ccp::Aff_Bord& a) {
            EXPECT_EQ(a.Label4(10).Caption(), "Bordereau  N°  1\n Du : 15/03/2024\n 41 Bénéficiaires");
            // The slip is printed first, while all lines are marked. Then only rows 0 and 5 are
            // marked for the notices, and the file is exported.
            Action(a, 1);
            a.Image2(1).User_click();
            a.Image1(3).User_click();
            for (int r : {0, 5}) {
                a.Grid1.User_click(r, 0);
                a.Image1(0).User_click();
            }
            Action(a, 2);
            a.SSOption1(0).User_click();
            a.Image2(0).User_click();
            a.Image3(0).User_click();
            a.Image2(1).User_click();
            a.Image1(5).User_click();
        });
        // A double click on row 0 opens slip 1's display.
        f.Grid1.User_dblclick(0, 0);

        // Image1(4) with confirmation notifies slip 1, after which deleting it is refused.
        f.Image1(4).User_click();
        f.Image2(0).User_click();
        f.Image1(2).User_click();
        // Selecting row 1 and answering Yes deletes slip 2.
        f.Grid1.User_click(1, 0);
        h.answer(forms::vbYes);
        f.Image1(2).User_click();
        EXPECT_EQ(f.Liste.Nombre(), 1);
        f.Image1(5).User_click();
    });
    // The register is opened as the clerk would open it, and the whole script runs inside it.
    ccp::F_Bord registre;
    registre.Show(forms::vbModal);

    EXPECT_EQ(Messages(), (V{"Tamervila|Bordereau sauvegardé avec succès", "Tamervila|Bordereau sauvegardé avec succès",
                             "Tamervila| Fichier enregistré avec succès", "Tamervila|Bordereau norifié",
                             "ATTENTION|Suppression non autorisée ! ! !\nBordereau notifié ! ! !",
                             "Confirmation|Confirmer supression du bordereau N° 2/ Année 2024",
                             "Tamervila|Bordereau supprimé avec succès"}));
    // Two prints were made: the slip and the notices.
    ASSERT_EQ(sortie->impressions().size(), 2u);
    const reports::Impression& bordereau = sortie->impressions()[0];
    // 41 lines need two pages of 40. Page 1 holds 40 Tampon rows, and page 2 holds the line with
    // the highest account.
    EXPECT_EQ(bordereau.pages, 2u);
    EXPECT_NE(bordereau.texte.find("Page 2 / 2"), std::string::npos);
    EXPECT_NE(bordereau.texte.find("Nombre de virements : 41"), std::string::npos);
    EXPECT_EQ(Compter("select * from Tampon where numero = 1"), 40);
    EXPECT_EQ(Compter("select * from Tampon where numero = 2"), 1);
    EXPECT_EQ(Valeur("select * from Tampon where numero = 2", "num_chap").to_long(), premier.back());
    const reports::Impression& avis = sortie->impressions()[1];
    // The notices are filtered on the expenses of rows 0 and 5, which are AGENT100 and AGENT105;
    // AGENT101 was left unmarked.
    EXPECT_EQ(avis.formule, "({DEPENSES.NUM} = " + std::to_string(premier[0]) + " or {DEPENSES.NUM} = " +
                                std::to_string(premier[5]) + ")");
    EXPECT_NE(avis.texte.find("AGENT105 P"), std::string::npos);
    EXPECT_EQ(avis.texte.find("AGENT101 P"), std::string::npos);

    const std::string fichier = rt::Lire_fichier(Archives() / "2024_1.TXT");
    // 41 lines plus the first record make 42 × 64 bytes.
    ASSERT_EQ(fichier.size(), 42 * 64u);
    // The first record holds the sender account 7654321 with key 24, the total 4 100.00 as 410000
    // centimes, and the count 41.
    EXPECT_EQ(fichier.substr(0, 41), "*00000000" "0007654321" "24" "0000000410000" "0000041");

    // Slip 1 is notified, and its lines stay linked with key 1 and page 1.
    EXPECT_EQ(Valeur("select notif from Bordereaux where ordre = 1", "notif").to_long(), 1);
    for (int64_t d : premier) EXPECT_EQ(Lien(d), "1/1");
    // The deletion unlinks slip 2's lines, and they wait again in the ordinary queue.
    for (int64_t d : second) EXPECT_EQ(Lien(d), "-1/0");
    EXPECT_EQ(ccp::Depenses_a_mandater(ccp::Genre_bordereau::Ordinaire).size(), 2u);
}

}  // namespace
