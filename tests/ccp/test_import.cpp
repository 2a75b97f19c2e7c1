// The debit imports on a fixture book, driven headless through their windows:
// the load with its flags and counters, the save of the clean lines (Remb rows,
// Credit, Date_der and the history row against figures worked out by hand), a
// second save refused, the same file under another name refused, the prints
// (the flagged lines rendered to PDF), a D.E. file unlike its header, and a
// failure at every step of a save leaving the book as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ccp/fenetres.h"
#include "ccp/import.h"
#include "ccp/prelevmt.h"
#include "platform/dao/panne.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/ccp/fichiers_prelevements.h"
#include "tests/ccp/livre_ccp.h"
#include "tests/commun/modeles.h"

namespace fs = std::filesystem;

namespace {

using test_ccp::Alger;
using test_ccp::Cadre;
using test_ccp::Charger;
using test_ccp::DE;
using test_ccp::Entete_DE;
using test_commun::Cellules;
using V = std::vector<std::string>;

class Import : public test_ccp::Livre_ccp {
protected:
    void SetUp() override {
        Livre_ccp::SetUp();
        Fenetres_et_modeles();
        store::etat().Exercice_courant = 2024;
        sortie = std::make_unique<reports::Sortie_sans_ecran>(dossier / "etats");
        benali = Agent("BENALI", "AHMED", 12345.0);
        test_commun::Inserer("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "AHMED"}, {"N_CCP", 12345.0}});  // a namesake: the first holds
        store::etat().Base_donnees.Execute("update AGENTS set Credit = 100, Date_der = ? where num = ?",
                                           dao::dbFailOnError, {test_commun::Jour_de("20/03/2024"), benali});
        khelifi = Agent("KHELIFI", "NADIA", 23456.0);
        store::etat().Base_donnees.Execute("update AGENTS set suppr = 1 where num = ?", dao::dbFailOnError, {khelifi});
    }
    void TearDown() override {
        sortie.reset();
        Livre_ccp::TearDown();
    }

    void Ecrire(const std::string& nom, const std::vector<std::string>& lignes, const char* fin = "\r\n") {
        std::ofstream f(dossier / nom, std::ios::binary);
        for (const auto& l : lignes) f << l << fin;
    }

    // What the save touches, as text: every Remb row, the beneficiaries' totals, the history.
    std::string Etat_livre() {
        std::string s;
        const auto lire = [&](const std::string& sql, std::vector<const char*> champs) {
            dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql);
            for (; !rs.Eof(); rs.MoveNext()) {
                for (const char* c : champs) s += rs(c).Text() + "|";
                s += "\n";
            }
        };
        lire("select * from Remb order by num", {"num", "Date", "MM", "AA", "montant", "num_agent", "Num_Depense",
                                                 "Num_Article", "Num_cheque", "exercice"});
        lire("select * from AGENTS order by num", {"num", "Credit", "debit", "Date_der"});
        lire("select * from Prelevmt order by Num", {"Num", "Fichier", "Nombre", "Total", "N_CCP", "Date"});
        return s;
    }
    std::string Texte(const char* champ) { return Valeur("select * from textes", champ).to_text(); }

    // The Alger file of the road: six lines, three of them clean and held.
    std::vector<std::string> Fichier_alger() {
        return {Alger("0000012345", "BENALI AHMED", "00000001500.50", "05/03/2024"),
                Alger("00012AB345", "BENALI, \"AHMED\"", "00000000200.00", "05/03/2024"),  // Inc, never beneficiary 12
                Alger("0000023456", "KHELIFI NADIA", "00000000000.00", "05/03/2024"),  // Mont
                Alger("0000099999", "INCONNU", "00000000300.00", "05/03/2024"),        // Intr
                Alger("0000023456", "KHELIFI NADIA", "00000000250.25", "04/03/2024"),  // struck off, still found
                Alger("0000012345", "BENALI AHMED", "00000000100.00", "01/03/2024", "RAPPEL")};
    }

    int64_t benali = 0, khelifi = 0;
    std::unique_ptr<reports::Sortie_sans_ecran> sortie;
};

TEST_F(Import, AlgerRoadLoadSaveRefuseAgainAndPrintTheFlaggedLines) {
    Ecrire("MARS.TXT", Fichier_alger());
    ccp::Prelevmt f;
    f.Load();
    EXPECT_TRUE(f.SSPanel2.Visible());
    EXPECT_FALSE(f.SSTab1.Enabled());
    EXPECT_FALSE(f.Image1(0).Enabled());  // nothing to save yet
    Charger(f, "MARS.TXT");
    EXPECT_FALSE(f.SSPanel2.Visible());
    EXPECT_EQ(f.Label4(10).Caption(), (dossier / "MARS.TXT").string());
    ASSERT_EQ(f.Grid1.Rows(), 6);
    EXPECT_EQ(Cellules(f.Grid1, 0), (V{" 1", "12345 ", " " + Cadre("BENALI AHMED", 27), "1500.50 ", "05/03/2024",
                                       " " + Cadre("PRET 12/2023", 20), ""}));
    const V obs = {Cellules(f.Grid1, 1)[6], Cellules(f.Grid1, 2)[6], Cellules(f.Grid1, 3)[6], Cellules(f.Grid1, 4)[6]};
    EXPECT_EQ(obs, (V{"Inc", "Mont", "Intr", ""}));
    EXPECT_EQ(f.List1.List(1), "12AB345");
    // Lines read 6, incorrect 1, not found 1, valid 4; total 2 350.75.
    EXPECT_EQ(f.Label4(21).Caption(), " 1");
    EXPECT_EQ(f.Label4(23).Caption(), " 1");
    EXPECT_EQ(f.Label4(24).Caption(), " 4");
    EXPECT_EQ(f.Label4(26).Caption(), " 6");
    EXPECT_EQ(f.Label4(2).Caption(), "2 350.75 ");
    EXPECT_TRUE(f.Image1(0).Enabled());
    EXPECT_TRUE(h.boxes().empty());

    f.Image1(0).User_click();
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].title, "Tamervila");
    EXPECT_EQ(h.boxes()[0].text, "prélevements enregistrés avec succès\n3 lignes enregistrées, 3 lignes écartées");
    // Three repayments: the flagged lines are left aside.
    EXPECT_EQ(Compter("select * from Remb"), 3);
    EXPECT_EQ(Compter("select * from Remb where Num_Depense = -1 and Num_Article = -1 and exercice = 2024 and MM = 3 "
                      "and AA = 2024"),
              3);
    EXPECT_EQ(Compter("select * from Remb where num_agent = ? and montant = 1500.5 and Num_cheque = 'PRET 12/2023'",
                      {benali}),
              1);
    EXPECT_EQ(Compter("select * from Remb where num_agent = ? and montant = 100 and Num_cheque = 'RAPPEL'", {benali}), 1);
    EXPECT_EQ(Compter("select * from Remb where num_agent = ? and montant = 250.25", {khelifi}), 1);
    EXPECT_EQ(Compter("select * from Remb where num_agent = 12"), 0);
    // 100 + 1 500.50 + 100 = 1 700.50; Date_der the last line's date, older as it is.
    EXPECT_DOUBLE_EQ(Valeur("select Credit from AGENTS where num = ?", "Credit", {benali}).to_double(), 1700.5);
    EXPECT_EQ(Valeur("select Date_der from AGENTS where num = ?", "Date_der", {benali}).to_text(), "01/03/2024");
    EXPECT_DOUBLE_EQ(Valeur("select Credit from AGENTS where num = ?", "Credit", {khelifi}).to_double(), 250.25);
    EXPECT_EQ(Valeur("select Date_der from AGENTS where num = ?", "Date_der", {khelifi}).to_text(), "04/03/2024");
    EXPECT_EQ(Compter("select * from AGENTS where debit <> 0"), 0);
    // The history row: the file loaded, its count, total, first account and date.
    ASSERT_EQ(Compter("select * from Prelevmt"), 1);
    EXPECT_EQ(Valeur("select * from Prelevmt", "Num").to_long(), 1);
    EXPECT_EQ(Valeur("select * from Prelevmt", "Fichier").to_text(), "MARS.TXT");
    EXPECT_EQ(Valeur("select * from Prelevmt", "Nombre").to_long(), 6);
    EXPECT_DOUBLE_EQ(Valeur("select * from Prelevmt", "Total").to_double(), 2350.75);
    EXPECT_EQ(Valeur("select * from Prelevmt", "N_CCP").to_long(), 12345);
    EXPECT_EQ(Valeur("select * from Prelevmt", "Date").to_text(), "05/03/2024");
    EXPECT_EQ(Cellules(f.Grid2, 0), (V{" 1", " MARS.TXT", " 6 ", " 2350.75 ", " 12345 ", "05/03/2024"}));
    // Saved lines show "OUI", flagged lines keep their flag; "Sauveg." waits for a new load.
    V apres;
    for (int i = 0; i < 6; ++i) apres.push_back(Cellules(f.Grid1, i)[6]);
    EXPECT_EQ(apres, (V{"OUI", "Inc", "Mont", "Intr", "OUI", "OUI"}));
    EXPECT_FALSE(f.Image1(0).Enabled());
    f.Enregistrer();
    EXPECT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(Compter("select * from Remb"), 3);

    // The flagged lines printed: the three of them, with their own numbers.
    f.Image1(1).User_click();
    EXPECT_TRUE(f.SSPanel3.Visible());
    EXPECT_TRUE(f.Option1(1).Value());
    f.Image3(0).User_click();
    ASSERT_EQ(sortie->impressions().size(), 1u);
    const reports::Impression& imp = sortie->impressions().back();
    EXPECT_EQ(imp.modele, "F_CCP.RPT");
    EXPECT_TRUE(fs::exists(imp.pdf));
    EXPECT_EQ(Compter("select * from Tampon"), 3);
    EXPECT_EQ(Compter("select * from Tampon where numero = 2 and Report = 'Inc' and ccp = '12AB345' and montant = 200"), 1);
    EXPECT_EQ(Compter("select * from Tampon where numero = 4 and Report = 'Intr' and objet = 'INCONNU'"), 1);
    EXPECT_EQ(Texte("ch1"), (dossier / "MARS.TXT").string());
    EXPECT_EQ(Texte("ch2"), "(Alger CCP) Enregistrements incorrects");
    for (const char* attendu : {"(Alger CCP) Enregistrements incorrects", "12AB345", "BENALI, \"AHMED\"", "Mont", "300.00"})
        EXPECT_NE(imp.texte.find(attendu), std::string::npos) << attendu;
    f.Option1(0).User_click();
    f.Image3(0).User_click();
    EXPECT_EQ(Compter("select * from Tampon"), 6);
    EXPECT_EQ(Texte("ch2"), "(Alger CCP)");
    EXPECT_TRUE(f.SSPanel3.Visible());  // the panel stays for another print

    // The same file loaded again: refused, nothing written.
    const std::string avant = Etat_livre();
    Charger(f, "MARS.TXT");
    EXPECT_TRUE(f.Image1(0).Enabled());
    h.clear_boxes();
    f.Image1(0).User_click();
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Fichier déjà sauvegardé");
    EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
    EXPECT_EQ(Etat_livre(), avant);
    EXPECT_EQ(Cellules(f.Grid1, 0)[6], "");

    // A renamed copy, in another case of letters: the file list finds it, the save refuses it.
    fs::copy_file(dossier / "MARS.TXT", dossier / "copie_mars.txt");
    Charger(f, "copie_mars.txt");
    EXPECT_EQ(f.Label4(10).Caption(), (dossier / "copie_mars.txt").string());
    h.clear_boxes();
    f.Image1(0).User_click();
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Fichier déjà sauvegardé");
    EXPECT_EQ(Etat_livre(), avant);
}

TEST_F(Import, TheFileSavedIsTheFileLoaded) {
    Ecrire("MARS.TXT", {Alger("0000012345", "BENALI AHMED", "00000000010.00", "05/03/2024")});
    Ecrire("AVRIL.TXT", {Alger("0000023456", "KHELIFI NADIA", "00000000020.00", "05/04/2024")});
    ccp::Prelevmt f;
    f.Load();
    Charger(f, "MARS.TXT");
    // Another name clicked without loading it: the save and the prints keep to MARS.TXT.
    f.Montrer_choix();
    for (int i = 0; i < f.File1.ListCount(); ++i)
        if (f.File1.List(i) == "AVRIL.TXT") f.File1.User_click(i);
    f.Image2(1).User_click();
    EXPECT_EQ(f.Label4(10).Caption(), (dossier / "AVRIL.TXT").string());
    f.Image1(0).User_click();
    EXPECT_EQ(Valeur("select * from Prelevmt", "Fichier").to_text(), "MARS.TXT");
    EXPECT_EQ(Compter("select * from Remb where num_agent = ?", {benali}), 1);
    f.Image1(1).User_click();
    f.Option1(0).User_click();
    f.Image3(0).User_click();
    EXPECT_EQ(Texte("ch1"), (dossier / "MARS.TXT").string());

    // AVRIL.TXT is another file: loaded and saved.
    Charger(f, "AVRIL.TXT");
    h.clear_boxes();
    f.Image1(0).User_click();
    EXPECT_EQ(h.boxes().at(0).text, "prélevements enregistrés avec succès\n1 ligne enregistrée, 0 ligne écartée");
    EXPECT_EQ(Valeur("select * from Prelevmt where Num = 2", "Fichier").to_text(), "AVRIL.TXT");
}

TEST_F(Import, AFailedOrRefusedLoadKeepsTheLinesShown) {
    Ecrire("MARS.TXT", {Alger("0000012345", "BENALI AHMED", "00000000010.00", "05/03/2024")});
    Ecrire("VIDE.TXT", {});
    Ecrire("FAUX.TXT", {Alger("0000000000", "X", "00000000010.00", "05/03/2024")});
    ccp::Prelevmt f;
    f.Load();
    Charger(f, "MARS.TXT");
    const V ligne = Cellules(f.Grid1, 0);
    const struct {
        const char* fichier;
        const char* message;
    } cas[] = {{"VIDE.TXT", "Fichier vide"}, {"FAUX.TXT", "Format de fichier non valide ! ! !"}};
    for (const auto& k : cas) {
        h.clear_boxes();
        Charger(f, k.fichier);
        ASSERT_EQ(h.boxes().size(), 1u) << k.fichier;
        EXPECT_EQ(h.boxes()[0].text, k.message);
        EXPECT_EQ(f.Grid1.Rows(), 1) << k.fichier;
        EXPECT_EQ(Cellules(f.Grid1, 0), ligne) << k.fichier;
        EXPECT_EQ(f.Label4(26).Caption(), " 1") << k.fichier;
        EXPECT_EQ(f.Import().fichier, "MARS.TXT");
        // The path above the lines is still their file's.
        EXPECT_EQ(f.Label4(10).Caption(), (dossier / "MARS.TXT").string()) << k.fichier;
    }
    // No file selected: the panel stays.
    f.Montrer_choix();
    f.File1.ListIndex(-1);
    h.clear_boxes();
    f.Image2(0).User_click();
    EXPECT_EQ(h.boxes().at(0).text, "Sélection omise");
    EXPECT_TRUE(f.SSPanel2.Visible());
}

TEST_F(Import, TheLoadShowsItsProgressACancelKeepsTheLinesShownAndTheSaveOffersNoCancel) {
    Ecrire("MARS.TXT", {Alger("0000012345", "BENALI AHMED", "00000000010.00", "05/03/2024")});
    Ecrire("AVRIL.TXT", Fichier_alger());
    ccp::Prelevmt f;
    f.Load();
    Charger(f, "MARS.TXT");
    ASSERT_EQ(h.progressions().size(), 1u);
    EXPECT_EQ(h.progressions()[0].titre, "Chargement du fichier");
    EXPECT_TRUE(h.progressions()[0].annulable);
    EXPECT_EQ(h.progressions()[0].noms_etapes(), (V{"Lecture du fichier", "Contrôle des bénéficiaires"}));
    const V ligne = Cellules(f.Grid1, 0);

    // Cancelled while it checks the beneficiaries: the chooser stays, the lines shown too.
    h.clear_progressions();
    h.clear_boxes();
    h.cancel_at("Contrôle des bénéficiaires", 2);
    Charger(f, "AVRIL.TXT");
    EXPECT_TRUE(h.progressions().at(0).annulee);
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_TRUE(f.SSPanel2.Visible());
    EXPECT_EQ(f.Grid1.Rows(), 1);
    EXPECT_EQ(Cellules(f.Grid1, 0), ligne);
    EXPECT_EQ(f.Import().fichier, "MARS.TXT");
    EXPECT_EQ(f.Label4(10).Caption(), (dossier / "MARS.TXT").string());

    // The save's writes offer no Cancel: a press there stops nothing.
    f.Fermer_choix();
    h.clear_progressions();
    h.cancel_at("Enregistrement des remboursements");
    f.Image1(0).User_click();
    ASSERT_EQ(h.progressions().size(), 1u);
    const forms::Progression_vue p = h.progressions()[0];
    EXPECT_EQ(p.titre, "Sauvegarde des prélèvements");
    EXPECT_FALSE(p.annulable);
    EXPECT_EQ(p.noms_etapes(), V{"Enregistrement des remboursements"});
    EXPECT_FALSE(p.etapes[0].annulable);
    EXPECT_FALSE(p.annulee);
    EXPECT_EQ(Compter("select * from Remb where num_agent = ?", {benali}), 1);
    EXPECT_EQ(Compter("select * from Prelevmt"), 1);
}

// Every debit of a file reaches the book, whatever ends its lines; a line the
// repayment would refuse is shown flagged and left aside, never the cause of a
// refused save.
TEST_F(Import, EveryDebitOfTheFileIsShownAndTheCleanOnesSaved) {
    const std::vector<std::string> lignes = {
        Alger("0000012345", "BENALI AHMED", "00000000010.00", "05/03/2024"),
        Alger("0000023456", "KHELIFI NADIA", "00000000020.00", "05/03/2024"),
        Alger("0000012345", "BENALI AHMED", "00000000030.00", "06/03/2024"),
        Alger("0000012345", "BENALI AHMED", "10000000000000", "07/03/2024"),       // 10^13 DA
        Alger("0000012345", "BENALI AHMED", "00000000040.00", "01/01/0001"),       // year 0001
        Alger("0000012345", std::string("BENALI\0AHMED", 12), "00000000050.00", "08/03/2024",
              std::string("PRET\0", 5))};                                          // NUL
    Ecrire("CR.TXT", lignes, "\r");
    ccp::Prelevmt f;
    f.Load();
    Charger(f, "CR.TXT");
    ASSERT_EQ(f.Grid1.Rows(), 6);
    EXPECT_EQ(f.Label4(26).Caption(), " 6");
    EXPECT_EQ(f.Label4(21).Caption(), " 3");
    for (int i = 3; i < 6; ++i) EXPECT_EQ(Cellules(f.Grid1, i)[6], "Inc") << i;
    h.clear_boxes();
    f.Image1(0).User_click();
    EXPECT_EQ(h.boxes().at(0).text, "prélevements enregistrés avec succès\n3 lignes enregistrées, 3 lignes écartées");
    EXPECT_EQ(Compter("select * from Remb", {}), 3);
    EXPECT_EQ(Valeur("select sum(montant) as s from Remb", "s").to_double(), 60);
    EXPECT_EQ(Valeur("select Date_der from AGENTS where num = ?", "Date_der", {benali}).to_date(), (rt::Date{2024, 3, 6}));
    EXPECT_EQ(Compter("select * from Remb where Num_cheque = ?", {"PRET 12/2023"}), 3);
}

// A debit above what a repayment takes (999 999 999.99 DA) is flagged at load,
// up to 10^13 DA: the save records the clean lines, none lost, and leaves those
// aside.
TEST_F(Import, ADebitAboveTheBoundOfARepaymentIsLeftAsideAndTheCleanLinesSaved) {
    Ecrire("BORNE.TXT", {Alger("0000012345", "BENALI AHMED", "999999999.99"),
                         Alger("0000012345", "BENALI AHMED", "1000000000.00"),
                         Alger("0000012345", "BENALI AHMED", "9999999999999"),  // 10^13 - 1 DA
                         Alger("0000023456", "KHELIFI NADIA", "00000000010.00")});
    Ecrire("DE_0524.TXT", {Entete_DE(99999999999 + 100000000000 + 999999999999 + 1000, 4),
                           DE("00000012345", "0099999999999", "BENALI AHMED"),
                           DE("00000012345", "0100000000000", "BENALI AHMED"),
                           DE("00000012345", "0999999999999", "BENALI AHMED"),  // 9 999 999 999.99 DA
                           DE("00000023456", "0000000001000", "KHELIFI NADIA")});
    std::unique_ptr<ccp::Fenetre_import> fenetres[] = {std::make_unique<ccp::Prelevmt>(),
                                                       std::make_unique<ccp::Prelv_DE>()};
    const char* fichiers[] = {"BORNE.TXT", "DE_0524.TXT"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(fichiers[k]);
        ccp::Fenetre_import& f = *fenetres[k];
        f.Load();
        h.clear_boxes();
        Charger(f, fichiers[k]);
        EXPECT_TRUE(h.boxes().empty());
        V obs;
        for (int i = 0; i < f.Grid1.Rows(); ++i) obs.push_back(Cellules(f.Grid1, i)[6]);
        EXPECT_EQ(obs, (V{"", "Inc", "Inc", ""}));
        EXPECT_EQ(f.Label4(21).Caption(), " 2");
        f.Image1(0).User_click();
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, "prélevements enregistrés avec succès\n2 lignes enregistrées, 2 lignes écartées");
        obs.clear();
        for (int i = 0; i < f.Grid1.Rows(); ++i) obs.push_back(Cellules(f.Grid1, i)[6]);
        EXPECT_EQ(obs, (V{"OUI", "Inc", "Inc", "OUI"}));
        f.Unload();
    }
    EXPECT_EQ(Compter("select * from Remb where num_agent = ? and montant = 999999999.99", {benali}), 2);
    EXPECT_EQ(Compter("select * from Remb where num_agent = ? and montant = 10", {khelifi}), 2);
    EXPECT_EQ(Compter("select * from Remb"), 4);
    EXPECT_DOUBLE_EQ(Valeur("select Credit from AGENTS where num = ?", "Credit", {benali}).to_double(),
                     100 + 2 * 999999999.99);
    EXPECT_EQ(Compter("select * from Prelevmt"), 2);
}

TEST_F(Import, DERoadSavesTheHeadersMonthAndRefusesAFileUnlikeItsHeader) {
    const int64_t grand = Agent("GRAND", "COMPTE", 98765432109.0);  // an account far above 2^31
    Ecrire("DE_0524.TXT", {Entete_DE(5000 + 150000 + 2500 + 9900, 4, "052024"),
                           DE("98765432109", "0000000005000", "GRAND COMPTE"),
                           DE("00000012345", "0000000150000", "BENALI AHMED"),
                           "  " + DE("00000023456", "0000000002500", "KHELIFI") + "  ",
                           DE("00000077777", "0000000009900", "X")});
    ccp::Prelv_DE f;
    f.Load();
    Charger(f, "DE_0524.TXT");
    EXPECT_EQ(Cellules(f.Grid1, 1), (V{" 2", "12345 ", " BENALI AHMED", "1 500.00 ", "01/05/2024", " 05/2024 DE", ""}));
    EXPECT_EQ(Cellules(f.Grid1, 3)[6], "Intr");
    EXPECT_TRUE(h.boxes().empty());
    f.Image1(0).User_click();
    EXPECT_EQ(h.boxes().at(0).text, "prélevements enregistrés avec succès\n3 lignes enregistrées, 1 ligne écartée");
    EXPECT_EQ(Compter("select * from Remb where Num_cheque = '05/2024 DE' and MM = 5 and AA = 2024 and Num_Depense = -1"), 3);
    EXPECT_EQ(Compter("select * from Remb where num_agent = ? and montant = 50", {grand}), 1);
    EXPECT_EQ(Valeur("select Date from Remb where num_agent = ?", "Date", {khelifi}).to_text(), "01/05/2024");
    EXPECT_DOUBLE_EQ(Valeur("select Credit from AGENTS where num = ?", "Credit", {benali}).to_double(), 1600);
    EXPECT_EQ(Valeur("select Date_der from AGENTS where num = ?", "Date_der", {benali}).to_text(), "01/05/2024");
    EXPECT_DOUBLE_EQ(Valeur("select * from Prelevmt", "Total").to_double(), 1674);
    EXPECT_EQ(Valeur("select * from Prelevmt", "N_CCP").to_long(), 98765432109);
    f.Image1(1).User_click();
    f.Image3(0).User_click();
    EXPECT_EQ(Texte("ch2"), "(DE)  Enregistrements incorrects");
    EXPECT_EQ(Compter("select * from Tampon"), 1);

    // A header that announces four lines: told at load, refused at save.
    Ecrire("DE_0624.TXT", {Entete_DE(150000, 4, "062024"), DE("00000012345", "0000000150000", "BENALI AHMED")});
    const std::string avant = Etat_livre();
    h.clear_boxes();
    Charger(f, "DE_0624.TXT");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text.rfind("Le fichier ne correspond pas à son en-tête", 0), 0u);
    f.Image1(0).User_click();
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_NE(h.boxes()[1].text.find("Sauvegarde refusée"), std::string::npos);
    EXPECT_EQ(Etat_livre(), avant);

    // A header refused: nothing changes on screen.
    Ecrire("DE_1324.TXT", {Entete_DE(150000, 1, "132024"), DE("00000012345", "0000000150000", "BENALI AHMED")});
    h.clear_boxes();
    Charger(f, "DE_1324.TXT");
    EXPECT_EQ(h.boxes().at(0).text, "Format de fichier non valide ! ! !");
    EXPECT_EQ(f.Import().fichier, "DE_0624.TXT");
}

// A failure at each step of a save (the last line's included) leaves the book as
// it was and marks no line; the save then succeeds once.
TEST_F(Import, AFailureAtAnyStepOfTheSaveLeavesTheBookAsItWas) {
    const std::vector<std::string> lignes = Fichier_alger();
    const ccp::Lecture_prelevements lecture = ccp::Lire_prelevements_CCP(
        lignes[0] + "\r\n" + lignes[4] + "\r\n" + lignes[5] + "\r\n");
    const auto charger = [&] {
        return ccp::Charger_prelevements(ccp::Origine::Alger_CCP, dossier / "MARS.TXT", lecture,
                                         ccp::Comptes_agents::Lire());
    };
    const std::string avant = Etat_livre();
    // Step k of the save fails, k = 1, 2, ... until a save runs to its end
    // before reaching step k: that one is the save that succeeds.
    long k = 1;
    for (;; ++k) {
        ccp::Import_prelevements imp = charger();
        dao::Panne_injectee panne(int(k), dao::Panne::Disque_plein);
        const ccp::Import_enregistre r = ccp::Enregistrer_prelevements(imp);
        if (dao::Panne_en_attente()) {
            ASSERT_TRUE(r.ok()) << r.Message();
            EXPECT_EQ(r.enregistrees, 3);
            EXPECT_TRUE(imp.enregistre);
            break;
        }
        ASSERT_EQ(r.etat, ccp::Import_enregistre::Etat::Echec) << "step " << k;
        EXPECT_EQ(r.Message().rfind("Erreur N° ", 0), 0u) << "step " << k;
        EXPECT_EQ(Etat_livre(), avant) << "step " << k;
        EXPECT_FALSE(imp.enregistre);
        for (const ccp::Ligne_prelevement& l : imp.lecture.lignes) EXPECT_NE(l.drapeau, ccp::Drapeau::Oui) << "step " << k;
    }
    EXPECT_GT(k, 6);  // the reads, three repayments of two writes each, the history row, the commit
    EXPECT_EQ(Compter("select * from Remb"), 3);
    EXPECT_EQ(Compter("select * from Prelevmt"), 1);
    ccp::Import_prelevements encore = charger();
    EXPECT_EQ(ccp::Enregistrer_prelevements(encore).etat, ccp::Import_enregistre::Etat::Deja_sauvegarde);
    EXPECT_EQ(Compter("select * from Remb"), 3);
}

}  // namespace
