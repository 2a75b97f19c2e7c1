// The journal window: opening, the selection panel and its checks, the print
// buttons, the print marks and the display cap.
#include <string>

#include "journal/jrnal.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "tests/journal/fixture.h"

namespace test_journal {

using journal::Jrnal;

TEST_F(Livre, OuvertureSurLeRecapDeLaPeriodeDonnee) {
    Deux_mois();
    Periode("05/02/2025", "05/02/2025", "Journée du 05/02/2025", " يـوم 2025/02/05");
    Jrnal f;
    f.Load();
    EXPECT_EQ(f.Caption(), " Ensemble des exercices ");
    EXPECT_EQ(f.SSTab1.Tab(), 5);
    EXPECT_FALSE(f.SSPanel2.Visible());
    EXPECT_EQ(f.SSCheck1.Value(), 0);
    EXPECT_FALSE(f.Text2.Visible());
    EXPECT_EQ(f.SSTab2.Tab(), 1);
    EXPECT_TRUE(f.Option1(1).Value());
    EXPECT_EQ(f.SSPanel1(1).Caption(), "Journée du 05/02/2025");
    EXPECT_EQ(f.Text1(0).Text(), "05/02/2025");
    EXPECT_EQ(f.Text1(2).Text(), "05/02/2025");
    EXPECT_EQ(f.Label1(45).Caption(), "Crédit total au 05/02/2025");
    EXPECT_EQ(f.Label1(51).Caption(), "Débit total au 05/02/2025");
    EXPECT_EQ(f.List2.ListCount(), 1);
    f.Unload();

    // In Arabic: the Arabic captions, title and closing captions, the date year first.
    store::etat().Langue = 1;
    Jrnal a;
    a.Load();
    EXPECT_EQ(a.SSPanel1(1).Caption(), "يـوم 2025/02/05");  // the slots are read trimmed
    EXPECT_EQ(a.Label1(53).Caption(), " الباقي إلى يوم 2025/02/05");
    EXPECT_EQ(a.SSTab1.TabCaption(2), " سلفات ");
    EXPECT_EQ(a.Label5(15).Caption(), "طباعة");
    EXPECT_EQ(a.Label1(62).Caption(), "Exerc");  // stays French
    EXPECT_EQ(a.Grid2.TextMatrix(0, 4), "");       // the imported repayment
    a.Unload();
}

// Every check of the selection panel: the first that fails says so, and the
// panel stays open with the journal as it was.
TEST_F(Livre, ControlesDuPanneauDeSelection) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    const std::string total = Lu(f.Tot(5));
    struct Cas {
        bool exercice;
        const char* annee;
        int onglet;  // 0 a day, 1 a period
        const char *jour, *debut, *fin;
        int image;
        const char* message;
    };
    const Cas cas[] = {
        {true, "", 1, "", "01/03/2025", "31/03/2025", 1, " Exercice incorrect"},  // a close picture too
        {true, "202", 1, "", "01/03/2025", "31/03/2025", 0, " Exercice incorrect"},
        {true, "20a4", 1, "", "01/03/2025", "31/03/2025", 0, " Exercice incorrect"},  // pasted
        {false, "", 0, "12/05", "", "", 2, "Date incorrecte"},
        {false, "", 0, "31/02/2025", "", "", 2, "Date incorrecte"},  // typed and validated at once
        {false, "", 0, "29/02/2100", "", "", 2, "Date incorrecte"},  // no such day in any calendar
        {false, "", 1, "", "01/03/2025", "", 0, "Saisie incomplète"},
        {false, "", 1, "", "01/03/2025", "3a/03/2025", 0, "Date incorrecte"},
        {false, "", 1, "", "01/03/2025", "28/02/2025", 0, "Dates inversées"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.jour) + c.debut + " " + c.fin + " " + c.annee);
        h.clear_boxes();
        f.Image3(17).User_click();
        f.SSCheck1.Value(c.exercice ? 1 : 0);
        f.Text2.Text(c.annee);
        f.SSTab2.Tab(c.onglet);
        f.Text1(0).Text(c.jour);
        f.Text1(1).Text(c.debut);
        f.Text1(2).Text(c.fin);
        f.Image2(c.image).User_click();
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, c.message);
        EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
        EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
        EXPECT_TRUE(f.SSPanel2.Visible());
        EXPECT_FALSE(f.SSTab1.Enabled());
        EXPECT_EQ(f.Periode_appliquee()->debut, Jour("01/02/2025"));
        EXPECT_EQ(f.Periode_appliquee()->fin, Jour("28/02/2025"));
        EXPECT_EQ(Lu(f.Tot(5)), total);
        f.SSTab2.Tab(1);
        f.Image2(1).User_click();  // closes, now that the year is not asked for
    }
    EXPECT_FALSE(f.SSPanel2.Visible());

    // With the box unticked the year is never looked at.
    f.SSTab1.User_click(0);
    f.Image3(0).User_click();
    f.SSCheck1.Value(0);
    f.Text2.Text("x");
    f.SSTab2.Tab(0);
    f.Image2(3).User_click();
    EXPECT_FALSE(f.SSPanel2.Visible());
    f.Unload();
}

TEST_F(Livre, JourEtPeriodeAppliques) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    // A day: copied into both period boxes, titled, the recap captions at that day.
    f.SSTab1.User_click(0);
    f.Image3(0).User_click();
    f.SSTab2.Tab(0);
    f.Text1(0).Text("");
    f.Text1(0).Type("03022025\r");  // the box adds the slashes
    EXPECT_FALSE(f.SSPanel2.Visible());
    EXPECT_EQ(f.Text1(1).Text(), "03/02/2025");
    EXPECT_EQ(f.Text1(2).Text(), "03/02/2025");
    EXPECT_EQ(f.SSPanel1(1).Caption(), "Journée du 03/02/2025");
    EXPECT_EQ(f.Label1(51).Caption(), "Débit total au 03/02/2025");
    EXPECT_EQ(f.List4.ListCount(), 1);
    EXPECT_EQ(f.List1.ListCount(), 0);
    // An empty tab: one blank row, nothing selected beyond it.
    EXPECT_EQ(f.Grid1.Rows(), 1);
    EXPECT_EQ(f.Grid1.TextMatrix(0, 5), "");

    // A period whose start is its end; Enter moves from the start to the end box,
    // and validates there.
    f.SSTab1.User_click(1);
    f.Image3(5).User_click();
    f.SSTab2.Tab(1);
    f.Text1(1).Text("");
    f.Text1(1).Type("05022025\r");
    EXPECT_TRUE(f.Text1(2).a_le_focus());
    f.Text1(2).Text("");
    f.Text1(2).Type("05022025\r");
    EXPECT_FALSE(f.SSPanel2.Visible());
    EXPECT_EQ(f.SSPanel1(1).Caption(), "Période du 05/02/2025 au 05/02/2025");
    EXPECT_EQ(f.List2.ListCount(), 1);

    // Enter in an empty box applies nothing and says why.
    f.Image3(5).User_click();
    f.Text1(2).Text("");
    h.clear_boxes();
    f.Text1(2).Type("\r");
    EXPECT_TRUE(f.SSPanel2.Visible());
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Saisie incomplète");
    EXPECT_EQ(f.SSPanel1(1).Caption(), "Période du 05/02/2025 au 05/02/2025");
    f.Unload();
}

// A period typed from the keys as a clerk types it, in either language: the
// start, Tab, the end over the date the box holds, Enter: the journal lists
// the period typed, never the end the box held before.
TEST_F(Livre, UnePeriodeTapeeDeCaseEnCaseParTabEstCelleListee) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025");
    for (const int langue : {-1, 1}) {
        SCOPED_TRACE(langue == 1 ? "en arabe" : "en français");
        store::etat().Langue = langue;
        h.clear_boxes();
        Jrnal f;
        f.Show();
        f.SSTab1.User_click(1);
        f.Image3(5).User_click();
        f.SSTab2.Tab(1);
        f.Text1(1).SetFocus();
        f.Text1(1).Text("");
        f.Type("01032025\t");
        EXPECT_TRUE(f.Text1(2).a_le_focus());
        f.Type("31032025\r");
        EXPECT_TRUE(h.boxes().empty());
        EXPECT_FALSE(f.SSPanel2.Visible());
        ASSERT_TRUE(f.Periode_appliquee());
        EXPECT_EQ(f.Periode_appliquee()->debut, Jour("01/03/2025"));
        EXPECT_EQ(f.Periode_appliquee()->fin, Jour("31/03/2025"));
        f.Unload();
    }
}

TEST_F(Livre, ImprimerUnOngletVideEtQuitter) {
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    const int imprimer[5] = {1, 4, 7, 10, 13};
    const char* messages[5] = {"Aucune recette durant cette période", "Aucun remboursement durant cette période",
                               "Aucun prêt durant cette période", "Aucune aide ou allocation durant cette période",
                               "Aucune dépense de fonctionnement durant cette période"};
    for (int t = 0; t < 5; ++t) {
        f.SSTab1.User_click(t);
        f.Image3(imprimer[t]).User_click();
    }
    ASSERT_EQ(h.boxes().size(), 5u);
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(h.boxes()[t].text, messages[t]);
        EXPECT_EQ(h.boxes()[t].flags, forms::vbInformation);
        EXPECT_EQ(h.boxes()[t].title, "Tamervila");
    }
    EXPECT_TRUE(sortie->impressions().empty());
    // The recap prints whatever the tabs hold: every figure 0.
    f.SSTab1.User_click(5);
    f.Label5(15).User_click();
    ASSERT_EQ(sortie->impressions().size(), 1u);
    dao::Recordset t = store::etat().Base_donnees.OpenRecordset("select * from Tampon");
    for (int i = 1; i <= 24; ++i) EXPECT_EQ(t("C" + std::to_string(i)).Double(), 0.0);
    t.Close();
    f.Unload();

    for (int q : {2, 3, 6, 9, 14, 16}) {
        Jrnal g;
        g.Load();
        for (int t = 0; t < 6; ++t) g.SSTab1.User_click(t);  // every tab's button is on its own page
        g.Label5(q).Click();
        EXPECT_FALSE(g.Loaded()) << q;
    }
}

TEST_F(Livre, MarquesDImpressionDesPretsEtDesAides) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    ASSERT_EQ(f.List3.ListCount(), 2);
    EXPECT_TRUE(f.L3(0).Visible());
    f.SSTab1.User_click(2);
    f.L3(0).User_click();
    EXPECT_EQ(f.Grid3.TextMatrix(0, 7), "OUI");
    EXPECT_EQ(f.Grid3.TextMatrix(1, 7), "OUI");
    f.Grid3.User_dblclick(1, 2);
    EXPECT_EQ(f.Grid3.TextMatrix(1, 7), "");
    f.Grid3.User_dblclick(1, 2);
    EXPECT_EQ(f.Grid3.TextMatrix(1, 7), "OUI");
    f.L3(1).User_click();
    EXPECT_EQ(f.Grid3.TextMatrix(0, 7), "");
    f.SSTab1.User_click(3);
    f.L3(2).User_click();
    EXPECT_EQ(f.Grid4.TextMatrix(0, 6), "OUI");
    // A refresh clears every mark; a period without aids hides their labels.
    f.SSTab1.User_click(2);
    f.L3(0).User_click();
    f.Image3(8).User_click();
    f.SSTab2.Tab(0);
    f.Text1(0).Text("10/02/2025");
    f.Image2(2).User_click();
    EXPECT_EQ(f.Grid3.Rows(), 1);
    EXPECT_EQ(f.Grid3.TextMatrix(0, 7), "");
    EXPECT_FALSE(f.L3(2).Visible());
    f.SSTab1.User_click(3);
    f.Grid4.User_dblclick(0, 0);
    EXPECT_EQ(f.Grid4.TextMatrix(0, 6), "");
    f.Unload();
}

// The loans and repayments tabs show 16 351 rows at most, after one message;
// their totals, the recap and the prints still count every row. The other
// tabs show every row, more than a 16-bit count holds.
TEST_F(Livre, PlafondDAffichageSansToucherAuxTotaux) {
    const int prets = 16352, aides = 32800;
    store::Etat& e = store::etat();
    e.Espace_travail.BeginTrans();
    dao::Recordset d = e.Base_donnees.OpenRecordset("select * from Depenses");
    for (int i = 0; i < prets + aides; ++i) {
        d.AddNew();
        d("Date") = Jour("15/02/2025");
        d("montant") = 1.25;
        d("Type_Dep") = i < prets ? 2 : 1;
        d.Update();
    }
    d.Close();
    e.Espace_travail.CommitTrans();
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    EXPECT_EQ(f.List3.ListCount(), 16351);
    EXPECT_EQ(f.Grid3.Rows(), 16351);
    EXPECT_EQ(f.List4.ListCount(), aides);
    EXPECT_EQ(f.Grid4.TextMatrix(aides - 1, 0), " 32800");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Limite maximum de 16350 atteinte");
    EXPECT_EQ(h.boxes()[0].flags, forms::vbOKOnly);
    EXPECT_EQ(Lu(f.Label_total(2)), "20 440.00");
    EXPECT_EQ(Lu(f.Tot(2)), "20 440.00");
    EXPECT_EQ(Lu(f.Tot(6)), "61 440.00");
    f.Unload();
}

}  // namespace test_journal
