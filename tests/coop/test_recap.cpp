// The cooperative recap: a period with the sales and repayments of three
// beneficiaries (and of one whose row is gone), its default period, a ZOOM,
// the three prints, and the period's checks.
#include <filesystem>

#include "coop/recap_coop.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

namespace fs = std::filesystem;
using coop::Recap_Coop;
using Lignes_t = std::vector<std::vector<std::string>>;

class Recap : public Base_coop {
protected:
    void SetUp() override {
        Base_coop::SetUp();
        saidi = Inserer("AGENTS", {{"Nom", "SAIDI"}, {"Prenom", "Omar"}});
        const int64_t bouzid = Inserer("AGENTS", {{"Nom", "BOUZID"}, {"Prenom", "Nadia"}});
        const int64_t cherif = Inserer("AGENTS", {{"Nom", "CHERIF "}, {"Prenom", " Amine"}});
        Vente(saidi, "10/03/2026", 120.5, "Riz");
        Vente(bouzid, "12/03/2026", 60, "Sucre");
        Vente(cherif, "15/03/2026", 30, "Huile");
        Vente(9999, "20/03/2026", 15, "Thé");  // a beneficiary since deleted
        Vente(saidi, "05/04/2026", 40, "Riz");
        Remb(saidi, "25/03/2026", 100, "Virement");
        Remb(bouzid, "26/03/2026", 60, "Espèces");
        Remb(cherif, "02/02/2026", 10, "Virement");
        Inserer("Remb", {{"Date", Jour("25/03/2026")}, {"montant", 500.0}, {"num_agent", saidi}, {"Num_Depense", -1}});
        // Expenses of other kinds set the default period: the first and the last of any kind.
        Inserer("Depenses", {{"Date", Jour("02/01/2025")}, {"montant", 10.0}, {"Type_Dep", 1}, {"num_agent", saidi}});
        Inserer("Depenses", {{"Date", Jour("31/12/2026")}, {"montant", 10.0}, {"Type_Dep", 3}});
        Versement(Fournisseur("BENALI", "Karim"), "15/03/2026", 700);  // a supplier payment: in no list
    }
    void Vente(int64_t agent, const char* date, double montant, const char* objet) {
        const rt::Date d = Jour(date);
        Inserer("Depenses", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"Type_Dep", 21}, {"num_agent", agent},
                             {"montant", montant}, {"objet", objet}, {"num_produit", 1}, {"sortie", 1.0}});
    }
    void Remb(int64_t agent, const char* date, double montant, const char* mode) {
        const rt::Date d = Jour(date);
        Inserer("Remb", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"montant", montant}, {"num_agent", agent},
                         {"Num_Depense", 21}, {"Num_cheque", mode}});
    }
    static Lignes_t Lignes(const forms::Grid& g, int n) {
        Lignes_t r;
        for (int i = 0; i < n; ++i) r.push_back(Ligne(g, i));
        return r;
    }
    static void Periode(Recap_Coop& w, const char* debut, const char* fin) {
        w.Image1(21).User_click();
        w.Text1(1).Text(debut);
        w.Text1(2).Text(fin);
        w.Text1(2).Type("\r");
    }
    int64_t saidi = 0;
};

TEST_F(Recap, A_period_a_zoom_and_the_prints) {
    // The pages stay under the build folder, to be looked at.
    const std::unique_ptr<reports::Sortie_sans_ecran> gardee = test_commun::Sortie_gardee("coop_test");
    reports::Sortie_sans_ecran& sortie = *gardee;
    for (const char* m : {"F_Achats.RPT", "F_Remb.RPT", "F_ZOOM.RPT"})
        fs::copy_file(fs::path(TAMERVILA_SOURCE) / "coop" / "templates" / m, dossier / m);
    h.on_show<Recap_Coop>([&](Recap_Coop& w) {
        EXPECT_EQ(w.Text1(1).Text(), "02/01/2025");
        EXPECT_EQ(w.Text1(2).Text(), "31/12/2026");
        EXPECT_EQ(w.List_Av(0).ListCount(), 5);
        EXPECT_EQ(w.List1_Dep(0).ListCount(), 3);

        Periode(w, "31/03/2026", "01/03/2026");  // exchanged without a word
        EXPECT_EQ(w.Text1(1).Text(), "01/03/2026");
        EXPECT_FALSE(w.SSPanel1.Visible());
        EXPECT_EQ(w.Label1(4).Caption(), "Période du 01/03/2026 au 31/03/2026");
        EXPECT_EQ(Lignes(w.Grid1(0), 4), (Lignes_t{{"1", "10/03/2026", " SAIDI Omar", "120.50 ", " Riz"},
                                                   {"2", "12/03/2026", " BOUZID Nadia", "60.00 ", " Sucre"},
                                                   {"3", "15/03/2026", " CHERIF Amine", "30.00 ", " Huile"},
                                                   {"4", "20/03/2026", "", "15.00 ", " Thé"}}));
        EXPECT_EQ(w.Label4(10).Caption(), "225.50");
        EXPECT_EQ(Lignes(w.Grid1(1), 2), (Lignes_t{{"1", "25/03/2026", " SAIDI Omar", "100.00 ", " Virement"},
                                                   {"2", "26/03/2026", " BOUZID Nadia", "60.00 ", " Espèces"}}));
        EXPECT_EQ(w.Label4(11).Caption(), "160.00");

        // The row of a beneficiary whose row is gone keeps its number.
        w.Grid1(0).User_dblclick(3, 1);
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_EQ(w.Agent_zoom(), 9999);
        EXPECT_EQ(w.List22.ListCount(), 1);
        EXPECT_EQ(w.L4(1).Caption(), "15.00");
        w.Image3(1).User_click();

        // SAIDI's whole history: 120.50 + 40 bought, 100 repaid, 60.50 due.
        w.Grid1(0).User_click(0, 1);
        w.Image1(22).User_click();
        EXPECT_EQ(w.Label2(0).Caption(), " SAIDI Omar");
        EXPECT_EQ(w.Grid22.Rows(), 14);
        EXPECT_EQ(Lignes(w.Grid22, 2), (Lignes_t{{"1", "10/03/2026", "Riz", "120.50  "},
                                                 {"2", "05/04/2026", "Riz", "40.00  "}}));
        EXPECT_EQ(Ligne(w.Grid32, 0), (std::vector<std::string>{"1", "25/03/2026", "Virement", "100.00  "}));
        EXPECT_EQ(w.L2(1).Caption(), "160.50");
        EXPECT_EQ(w.L3(1).Caption(), "100.00");
        EXPECT_EQ(w.L4(1).Caption(), "60.50");
        w.Image3(0).User_click();  // F_ZOOM
        w.Image3(1).User_click();
        w.Image1(23).User_click();  // F_Achats
        w.SSTab1.User_click(1);
        w.Image1(27).User_click();  // F_Remb
        w.Image1(28).User_click();
    });
    Recap_Coop().Show(forms::vbModal);
    // Opening on two years of sales stops at no cap; no message at all.
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(sortie.impressions().size(), 3u);
    const std::string zoom = sortie.impressions()[0].texte, achats = sortie.impressions()[1].texte,
                      remb = sortie.impressions()[2].texte;
    EXPECT_NE(zoom.find("Situation détaillée"), std::string::npos);
    EXPECT_NE(zoom.find("60.50"), std::string::npos);
    EXPECT_NE(achats.find("Récap. Coopérative : Achats"), std::string::npos);
    // Each listed row printed with its date, beneficiary, amount and object or mode.
    for (const char* t : {"15/03/2026", "CHERIF Amine", "30.00", "Huile", "225.50"})
        EXPECT_NE(achats.find(t), std::string::npos) << t;
    EXPECT_NE(remb.find("Récap. Coopérative : Remboursements"), std::string::npos);
    for (const char* t : {"26/03/2026", "BOUZID Nadia", "Espèces", "160.00"})
        EXPECT_NE(remb.find(t), std::string::npos) << t;
    // The last print's heading only: the zoom's remainder is gone from ch6.
    EXPECT_EQ(Valeur("select * from textes", "ch6").to_text(), "160.00");
}

TEST_F(Recap, Period_checks_and_an_empty_tab) {
    h.on_show<Recap_Coop>([&](Recap_Coop& w) {
        // A day the calendar does not hold, Enter included: refused, the lists kept.
        Periode(w, "01/03/2026", "29/02/2100");
        EXPECT_EQ(w.Text1(2).Text(), "");
        EXPECT_EQ(w.List_Av(0).ListCount(), 5);
        w.Text1(2).Text("31/03/20");
        w.Image2(0).User_click();
        w.Image2(1).User_click();
        // A period without rows: ZOOM does nothing, the print says so.
        Periode(w, "01/01/2030", "31/01/2030");
        EXPECT_EQ(w.List_Av(0).ListCount(), 0);
        EXPECT_EQ(w.Label4(10).Caption(), "");
        w.Image1(22).User_click();
        w.Grid1(0).User_dblclick(0, 1);
        EXPECT_FALSE(w.SSPanel2.Visible());
        w.Image1(23).User_click();
    });
    Recap_Coop().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Date incorrecte", "ATTENTION|Saisie incomplète",
                                                    "ATTENTION|Liste vierge"}));
}

// The default period's two bounds each read one end of the date index: none of the
// expenses is scanned for them, however many the book holds.
TEST_F(Recap, The_default_period_reads_the_two_ends_of_the_date_index) {
    const std::vector<std::string> plan = Plan(Recap_Coop::Requete_bornes());
    ASSERT_FALSE(plan.empty());
    for (const std::string& etape : plan) EXPECT_EQ(etape.find("SCAN Depenses"), std::string::npos) << etape;
}

}  // namespace
}  // namespace test_coop
