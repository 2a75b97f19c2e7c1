// The double-debit check: the search as a table of cases (runs of one month,
// other months, other beneficiaries, the D.E. option, the shop's repayments),
// then the window: its year panel, the list, ZOOM into the control sheet (a
// stand-in registered by name) with the list rebuilt after a correction, and
// the print.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ccp/dble_pr.h"
#include "ccp/doubles.h"
#include "ccp/fenetres.h"
#include "platform/forms/catalogue.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/ccp/livre_ccp.h"
#include "tests/commun/modeles.h"

namespace {

using test_commun::Cellules;
using V = std::vector<std::string>;

class Doubles : public test_ccp::Livre_ccp {
protected:
    void SetUp() override {
        Livre_ccp::SetUp();
        Fenetres_et_modeles();
        a = Agent("BENALI", "AHMED", 12345.0);
        b = Agent("KHELIFI", "NADIA", 23456.0);
    }
    void TearDown() override {
        forms::Retirer_fenetre("Corrector");
        Livre_ccp::TearDown();
    }
    int64_t Remb(int64_t agent, const std::string& date, double montant, rt::Variant objet, int64_t origine = -1) {
        const rt::Date d = test_commun::Jour_de(date);
        return test_commun::Inserer("Remb", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"montant", montant},
                                             {"num_agent", agent}, {"Num_Depense", origine}, {"Num_cheque", objet}});
    }
    std::vector<int64_t> Cles(const ccp::Doubles& d) {
        std::vector<int64_t> v;
        for (const auto& l : d.lignes) v.push_back(l.remb);
        return v;
    }
    int64_t a = 0, b = 0;
};

TEST_F(Doubles, TheSearchListsEachRepaymentOfAMonthButTheLast) {
    // A, March 2011: three repayments (typed, D.E., typed), given out of date order.
    const int64_t a3 = Remb(a, "25/03/2011", 10, "CHQ 3");
    const int64_t a1 = Remb(a, "05/03/2011", 10, "03/2011 DE");
    const int64_t a2 = Remb(a, "10/03/2011", 10, " 03/2011 DE ");
    // A, April: one repayment and one of the shop. B: one in March, one in April.
    Remb(a, "02/04/2011", 10, "X");
    Remb(a, "03/04/2011", 10, "CAISSE", 21);
    Remb(b, "05/03/2011", 10, rt::Variant());
    Remb(b, "05/04/2011", 10, "04/2011 de");
    // B, May: a D.E. debit and a typed one.
    const int64_t b5 = Remb(b, "01/05/2011", 20, "05/2011 DE");
    Remb(b, "20/05/2011", 20, "05/2011 D E");
    // Another year.
    Remb(b, "01/05/2012", 20, "05/2012 DE");

    const struct {
        const char* cas;
        int annee;
        bool exclure_de;
        ccp::Doubles::Etat etat;
        std::vector<int64_t> cles;
    } cas[] = {
        {"all of 2011", 2011, false, ccp::Doubles::Etat::Trouves, {a1, a2, b5}},
        {"D.E. left out", 2011, true, ccp::Doubles::Etat::Aucun_double, {}},
        {"2012: one repayment", 2012, false, ccp::Doubles::Etat::Aucun_double, {}},
        {"2012, D.E. left out", 2012, true, ccp::Doubles::Etat::Aucun_double, {}},
        {"2013: none", 2013, false, ccp::Doubles::Etat::Aucun_remboursement, {}},
    };
    for (const auto& k : cas) {
        const ccp::Doubles d = ccp::Rechercher_doubles(k.annee, k.exclure_de);
        EXPECT_EQ(d.etat, k.etat) << k.cas;
        EXPECT_EQ(Cles(d), k.cles) << k.cas;
    }
    EXPECT_EQ((ccp::Doubles{ccp::Doubles::Etat::Aucun_double, {}}).Message(), "Aucun double prélèvement rencontré");
    EXPECT_EQ(ccp::Doubles{}.Message(), "Aucun remboursement rencontré");

    // Left out, a typed repayment beside a D.E. one is alone in its month.
    Remb(a, "06/03/2011", 10, "CHQ 4");
    EXPECT_EQ(Cles(ccp::Rechercher_doubles(2011, true)).size(), 1u);
    (void)a3;
}

TEST_F(Doubles, WindowListsZoomsIntoTheSheetAndSearchesAgainAfterACorrection) {
    const int64_t r1 = Remb(a, "05/03/2024", 1234.5, "03/2024 DE");
    const int64_t r2 = Remb(a, "20/03/2024", 1234.5, "CHQ 77");
    Remb(b, "05/03/2024", 500, "03/2024 DE");

    reports::Sortie_sans_ecran sortie(dossier / "etats");
    ccp::Dble_Pr f;
    f.Load();
    EXPECT_TRUE(f.SSPanel2.Visible());
    EXPECT_FALSE(f.SSPanel1.Enabled());
    EXPECT_EQ(f.Label1(1).Caption(), "Année");
    EXPECT_FALSE(f.Image1(0).Enabled());  // no control sheet registered

    // The arrows stop at 2000 and 2050; a year not of four digits is refused.
    f.Text1.Text("2000");
    f.Image2(0).User_click();
    EXPECT_EQ(f.Text1.Text(), "2000");
    f.Text1.Text("2050");
    f.Image2(1).User_click();
    EXPECT_EQ(f.Text1.Text(), "2050");
    f.Text1.Text("24");
    f.Image3(0).User_click();
    EXPECT_EQ(h.boxes().at(0).text, "Année sur 4 chiffres");
    EXPECT_TRUE(f.SSPanel2.Visible());

    f.Text1.Text("2025");
    f.Image2(0).User_click();
    h.clear_boxes();
    f.Image3(0).User_click();
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_FALSE(f.SSPanel2.Visible());
    EXPECT_EQ(f.Label1(1).Caption(), "Année : 2024");
    ASSERT_EQ(f.Lignes().size(), 1u);
    EXPECT_EQ(Cellules(f.Grid1, 0), (V{" 1", " 12345 ", " BENALI  AHMED", "1 234.50 ", "05/03/2024", " 03/2024 DE"}));
    EXPECT_EQ(f.List1.List(0), std::to_string(r1));

    // The print: one row, the amount as a number, the year line.
    f.Image1(2).User_click();
    ASSERT_EQ(sortie.impressions().size(), 1u);
    EXPECT_EQ(Compter("select * from Tampon where numero = 1 and montant = 1234.5 and ccp = '12345' and Report = ' '"), 1);
    EXPECT_EQ(Valeur("select * from textes", "ch1").to_text(), "Prélèvements doublement enregistrés");
    EXPECT_EQ(Valeur("select * from textes", "ch2").to_text(), "Année : 2024");

    // The control sheet, registered by name: it cancels the first repayment.
    int ouvertures = 0;
    forms::Enregistrer_fenetre("Corrector", [&] {
        ++ouvertures;
        store::Etat& e = store::etat();
        EXPECT_EQ(e.Agent_zoom, a);
        store::etat().Base_donnees.Execute("delete from Remb where num = ?", dao::dbFailOnError, {r1});
        e.Correction_faite = 1;
    });
    ccp::Dble_Pr g;
    g.Load();
    EXPECT_TRUE(g.Image1(0).Enabled());
    g.Text1.Text("2024");
    g.Image3(0).User_click();
    ASSERT_EQ(g.Lignes().size(), 1u);
    h.clear_boxes();
    g.Grid1.User_dblclick(0, 2);
    EXPECT_EQ(ouvertures, 1);
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_EQ(h.boxes()[0].text, "Réactualisation de l'état");
    EXPECT_EQ(h.boxes()[1].text, "Aucun double prélèvement rencontré");
    EXPECT_TRUE(g.Lignes().empty());
    EXPECT_EQ(g.Grid1.Rows(), 1);
    // Nothing listed: ZOOM and the print do nothing.
    g.Image1(0).User_click();
    g.Image1(2).User_click();
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(sortie.impressions().size(), 1u);

    // A sheet closed without a correction: no message, no new search.
    Remb(a, "21/03/2024", 10, "CHQ 78");
    forms::Enregistrer_fenetre("Corrector", [&] { ++ouvertures; });
    g.Image1(1).User_click();
    g.Image3(0).User_click();
    ASSERT_EQ(g.Lignes().size(), 1u);
    EXPECT_EQ(g.Lignes()[0].remb, r2);
    h.clear_boxes();
    g.Image1(0).User_click();
    EXPECT_EQ(ouvertures, 2);
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(g.Lignes().size(), 1u);
}

}  // namespace
