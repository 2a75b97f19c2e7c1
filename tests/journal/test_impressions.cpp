// The journal's prints: the five detailed statements and the recap, in French
// and in Arabic, their header fields, their rows against the tabs' rows, the
// applied period and fiscal year, and the recap's figures.
#include <sstream>
#include <string>
#include <vector>

#include "journal/jrnal.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "tests/commun/gestes_en_panne.h"
#include "tests/journal/fixture.h"

namespace test_journal {

namespace {

using journal::Jrnal;

std::string Champ(const std::string& nom) {
    dao::Recordset t = store::etat().Base_donnees.OpenRecordset("select * from textes");
    std::string v = t(nom).Text();
    t.Close();
    return v;
}

// The lines of a printed text that hold `mot`.
int Lignes_avec(const std::string& texte, const std::string& mot) {
    std::stringstream ss(texte);
    int n = 0;
    for (std::string l; std::getline(ss, l);)
        if (l.find(mot) != std::string::npos) ++n;
    return n;
}

}  // namespace

// Every print of February, in both languages: the detailed ones list exactly
// the rows of their tab, and their figures are the tab's.
TEST_F(Livre, ChaqueEtatEnFrancaisEtEnArabe) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025", "Mois de Février 2025", " شـهـر فيفري 2025");
    Jrnal f;
    f.Load();
    struct Attendu {
        const char* modele;
        const char* titre;
        const char *ch7, *ch8;        // French print
        const char *ch7_ar, *ch8_ar;  // Arabic print: the bare amounts
        std::vector<const char*> montants;  // the tab's amounts, in its order
        const char* periode;                // the period's total printed
    };
    const Attendu fr[5] = {
        {"Journal1.RPT", "Etat détaillé des recettes", "Recettes antérieures 1 000.10", "Total Général 1 500.60",
         "1 000.10", "1 500.60", {"200.20", "300.30"}, "500.50"},
        {"Journal2.RPT", "Etat détaillé des rembouresements", "Remboursements antérieures 40.00",
         "Total Général 75.25", "40.00", "75.25", {"25.25", "10.00"}, "35.25"},
        {"Journal3.RPT", "Etat détaillé des prêts", "prêts antérieurs 500.00", "Total Général 1 300.70", "500.00",
         "1 300.70", {"700.70", "100.00"}, "800.70"},
        // Nothing brought forward: neither line.
        {"Journal4.RPT", "Etat détaillé des aides et allocations", "", "", "", "", {"80.00"}, "80.00"},
        {"Journal5.RPT", "Etat détaillé des dépense de fonctionnement", "Dépenses antérieures 60.00",
         "Total Général 75.15", "60.00", "75.15", {"15.15"}, "15.15"},
    };
    const int imprimer[5] = {1, 4, 7, 10, 13};
    for (bool arabe : {false, true}) {
        f.Option1(arabe ? 0 : 1).Value(true);
        for (int t = 0; t < 5; ++t) {
            SCOPED_TRACE(std::string(fr[t].modele) + (arabe ? " en arabe" : ""));
            const std::size_t avant = sortie->impressions().size();
            f.SSTab1.User_click(t);
            f.Image3(imprimer[t]).User_click();
            ASSERT_EQ(sortie->impressions().size(), avant + 1);
            const reports::Impression& imp = sortie->impressions().back();
            std::string modele = fr[t].modele;
            if (arabe) modele = "JrnalA" + modele.substr(7);
            EXPECT_EQ(imp.modele, modele);
            EXPECT_EQ(store::etat().Nom_etat, modele);
            EXPECT_EQ(store::etat().Langue_etat, 0);
            EXPECT_EQ(Champ("ch1"), arabe ? "صندوق الخدمات الاجتماعية" : "CAISSE DES OEUVRES SOCIALES");
            if (!arabe) { EXPECT_EQ(Champ("ch4"), fr[t].titre); }
            EXPECT_EQ(Champ("ch5"), arabe ? "شـهـر فيفري 2025" : "Mois de Février 2025");
            EXPECT_EQ(Champ("ch9"), "Ensemble des exercices");
            EXPECT_EQ(Champ("ch7"), arabe ? fr[t].ch7_ar : fr[t].ch7);
            EXPECT_EQ(Champ("ch8"), arabe ? fr[t].ch8_ar : fr[t].ch8);

            // The rows: as many as the tab's, with its amounts, and the period's total.
            const int lignes = f.Cles(t).ListCount();
            ASSERT_EQ(lignes, static_cast<int>(fr[t].montants.size()));
            int vues = 0;
            for (const char* m : fr[t].montants) vues += Lignes_avec(imp.texte, std::string(m) + " ");
            EXPECT_GE(vues, lignes) << imp.texte;
            for (int r = 0; r < lignes; ++r) EXPECT_NE(imp.texte.find(rt::Trim(f.Grille(t).TextMatrix(r, 5))), std::string::npos);
            // One printed line per row: each holds the row's date.
            EXPECT_EQ(Lignes_avec(imp.texte, arabe ? "2025/02/" : "/02/2025"), lignes) << imp.texte;
            EXPECT_NE(imp.texte.find(fr[t].periode), std::string::npos) << imp.texte;
        }
        const std::size_t avant = sortie->impressions().size();
        f.SSTab1.User_click(5);
        f.Image3(15).User_click();
        ASSERT_EQ(sortie->impressions().size(), avant + 1);
        EXPECT_EQ(sortie->impressions().back().modele, arabe ? "A_Recap.RPT" : "J_Recap.RPT");
        EXPECT_NE(sortie->impressions().back().texte.find("1 575.85"), std::string::npos);
    }
    f.Unload();
}

// The formula is made from the applied period and fiscal year, kept by the
// window: dates typed and left without applying them change nothing.
TEST_F(Livre, LesEtatsSuiventLaPeriodeAppliquee) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    f.SSTab1.User_click(2);
    f.Image3(8).User_click();
    f.SSCheck1.Value(1);
    f.Text2.Text("2025");
    f.Image2(0).User_click();
    ASSERT_EQ(f.Caption(), "   Exercice ---> 2025");
    // Other dates typed, the year unticked, the panel closed without applying.
    f.Image3(8).User_click();
    f.Text1(1).Text("01/01/2025");
    f.Text1(2).Text("31/12");
    f.SSCheck1.Value(0);
    f.Image2(1).User_click();
    f.Image3(7).User_click();
    const reports::Impression& imp = sortie->impressions().back();
    EXPECT_EQ(imp.formule,
              "{Depenses.date} >= date(2025,02,01) and {Depenses.date} <= datetime(2025,02,28,23,59,59)"
              " and {Depenses.exercice} = 2025 and {Depenses.Type_Dep}= 2");
    EXPECT_EQ(Champ("ch9"), "Exercice ---> 2025");
    EXPECT_NE(imp.texte.find("700.70"), std::string::npos);
    EXPECT_EQ(imp.texte.find("100.00"), std::string::npos) << imp.texte;  // the loan of 2024
    EXPECT_EQ(f.Cles(2).ListCount(), 1);
    f.Unload();
}

// The recap print: the 24 figures, its closing captions in the print's
// language whatever the interface's.
TEST_F(Livre, RecapImprimeDansSaLangue) {
    Deux_mois();
    store::etat().Langue = 1;
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    f.Option1(1).Value(true);
    f.Image3(15).User_click();
    EXPECT_EQ(Champ("ch11"), "Crédit total au 28/02/2025");
    EXPECT_EQ(Champ("ch12"), "Débit total au 28/02/2025");
    EXPECT_EQ(Champ("ch13"), "Solde au 28/02/2025");
    EXPECT_EQ(Champ("ch4"), "Etat récapitulatif");
    EXPECT_EQ(Champ("ch9"), "");
    dao::Recordset t = store::etat().Base_donnees.OpenRecordset("select * from Tampon");
    const double attendu[24] = {1000.10, 40,     500,    0,      60,      500.50,  35.25,   800.70,
                                80,      15.15,  1500.60, 75.25, 1300.70, 80,      75.15,   1575.85,
                                1531.30, 44.55,  0,      10,     10,      30,      45.45,   75.45};
    for (int i = 0; i < 24; ++i) EXPECT_DOUBLE_EQ(t("C" + std::to_string(i + 1)).Double(), attendu[i]) << "C" << i + 1;
    EXPECT_EQ(t.RecordCount(), 1);
    t.Close();

    f.Option1(0).Value(true);
    f.Image3(15).User_click();
    EXPECT_EQ(Champ("ch11"), "مجموع الإيرادات إلى يوم  2025/02/28");
    EXPECT_EQ(Champ("ch4"), "الـحـوصـلـة الـمـالـيـة");
    EXPECT_EQ(sortie->impressions().back().modele, "A_Recap.RPT");
    f.Unload();
}

// A print of a tab or of the recap that fails at any step of its writing (busy, disk
// error, full disk) is told, and the journal stays open; printed again, it prints.
TEST_F(Livre, UneImpressionEnPanneEstDiteEtLeJournalReste) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025");
    Garder_livre();
    for (const int onglet : {1, 5}) {
        test_commun::Chaque_etape_du_geste_en_panne(
            onglet == 5 ? "the recap" : "the repayments", h, [this] { Remettre_livre(); },
            [&](const test_commun::Essai& essayer) {
                Jrnal f;
                f.Show();
                f.SSTab1.User_click(onglet);
                essayer({f, [&] { (onglet == 5 ? f.Image3(15) : f.Image3(4)).User_click(); }});
                f.Unload();
            });
    }
}

TEST_F(Livre, ModeleAbsentRienNEstEcrit) {
    Deux_mois();
    std::filesystem::remove(dossier / "Journal1.RPT");
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    const std::string ch4 = Champ("ch4");
    f.SSTab1.User_click(0);
    f.Image3(1).User_click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Tamervila|Fichier 'Journal1.RPT' absent");
    EXPECT_EQ(Champ("ch4"), ch4);
    EXPECT_TRUE(sortie->impressions().empty());
    f.Unload();
}

}  // namespace test_journal
