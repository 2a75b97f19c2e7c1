// The summary statement Form24A: its rows and totals from the stored amounts,
// its filters, the beneficiary it hands back (also to the card), its print.
#include <filesystem>

#include "beneficiaries/agents.h"
#include "beneficiaries/fiche/registre.h"
#include "beneficiaries/form24a.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/beneficiaries/fixture.h"
#include "tests/commun/entrees.h"

namespace test_registre {
namespace {

using beneficiaries::Agents;
using beneficiaries::Form24A;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

// The fixture seeds a Daïra with two establishments and a second Daïra with none, three active
// beneficiaries, and one fourth struck off by the trailing true. Its expenses and repayments give
// every column of the statement a known figure.
class Etat_recapitulatif : public Base_registre {
protected:
    void SetUp() override {
        Base_registre::SetUp();
        // The Daïra created next has no establishment, so the Daïra combo must leave it out.
        const int64_t d = Daira("Tamda");
        Daira("Aaa sans établissement");
        e1 = Commune(d, "Ecole Ali");
        e2 = Commune(d, "Lycée Nord");
        const int64_t agent = Fonction("Agent"), chef = Fonction("Chef");
        // The fourth field is 2 for AMRANI, 1 for BENALI and 0 for CHERIF. Both 2 and 0 show as
        // "F" in the grid, yet the women filter keeps only AMRANI and the men filter keeps only
        // BENALI. The CCP numbers 300, 100 and 200 set the order by CCP as BENALI, CHERIF, AMRANI.
        amrani = Agent({"AMRANI", "Sara", "300", 2, "", "", agent, e1, d});
        benali = Agent({"BENALI", "Omar", "100", 1, "", "", chef, e2, d});
        cherif = Agent({"CHERIF", "Ali", "200", 0, "", "", agent, e1, d});
        Agent({"ZZ", "Radié", "400", 1, "", "", agent, e1, d, 0, "", true});
        // AMRANI's row works out as 2 000 in block 1 and 10 000 in block 2, less 4 000 repaid
        // against p. Block 21 holds 1 500, less 500 repaid. What remains is 6 000 + 1 000 = 7 000.
        Depense(amrani, 1, 2000);
        const int64_t p = Depense(amrani, 2, 10000);
        Remb(amrani, 4000, p);
        Depense(amrani, 21, 1500);
        Remb(amrani, 500, 21);
        // The fractional amounts make BENALI's displayed cells round apart from the true balance
        // of 0.20.
        Depense(benali, 2, 1000.60);
        Remb(benali, 1000.40, -1);
        Depense(cherif, 1, 500);
    }

    // Reads column 1, the surname with its leading blank, of each listed row in display order, so
    // the tests compare both who is listed and the sort order.
    V Noms(const Form24A& w) {
        V n;
        for (int r = 0; r < w.Liste.Nombre(); ++r) n.push_back(w.Grid1.TextMatrix(r, 1));
        return n;
    }

    // These hold the keys returned by SetUp; the tests use them to check which beneficiary the
    // windows hand back.
    int64_t e1 = 0, e2 = 0, amrani = 0, benali = 0, cherif = 0;
};

TEST_F(Etat_recapitulatif, RowsAndTotalsFromTheStoredAmounts) {
    h.on_show<Form24A>([&](Form24A& w) {
        // Three rows show, because the struck-off ZZ is not listed.
        ASSERT_EQ(w.Liste.Nombre(), 3);
        EXPECT_EQ(Cellules(w.Grid1, 0),
                  (V{"1", " AMRANI", " Sara", "F", "2 000 ", "10 000 ", "4 000 ", "1 500 ", "500 ", "7 000 "}));
        EXPECT_EQ(Cellules(w.Grid1, 2), (V{"3", " CHERIF", " Ali", "F", "500 ", "", "", "", "", ""}));
        // 1 000.60 lent, 1 000.40 repaid: the cells show 1 001 and 1 000, the
        // total to repay is the 0.20 still due, not the 1 between the cells.
        EXPECT_EQ(w.Grid1.TextMatrix(1, 5), "1 001 ");
        EXPECT_EQ(w.Grid1.TextMatrix(1, 6), "1 000 ");
        EXPECT_EQ(w.Totaux_ligne(1).Reste_total().centimes(), 20);
        // The column total is AMRANI's 7 000.00 plus BENALI's 0.20 plus CHERIF's nothing, so 700
        // 020 centimes.
        EXPECT_EQ(w.Total_colonne(9).centimes(), 700'020);
        const V totaux = {w.Label5(4).Caption(), w.Label5(5).Caption(), w.Label5(6).Caption(),
                          w.Label5(7).Caption(), w.Label5(8).Caption(), w.Label5(9).Caption()};
        // Each total is worked out from the amounts, not from the rounded cells. Block 1 is 2 000
        // + 500, block 2 is 10 000 + 1 000.60 (shown as 11 001), and repaid is 4 000 + 1 000.40.
        // The 7 000.20 still to repay shows rounded as 7 000.
        EXPECT_EQ(totaux, (V{"2 500", "11 001", "5 000", "1 500", "500", "7 000"}));
        // The date box opens on today's date.
        EXPECT_EQ(w.Text1.Text(), rt::Date::today().dmy());
    });
    Form24A().Show(forms::vbModal);
}

// The totals are the book's running balances of each beneficiary (store/cumuls.h),
// not sums of his whole history: a balance moved by hand shows as it is held.
TEST_F(Etat_recapitulatif, TotalsAreTheBooksRunningBalances) {
    // Adds 1.00 straight to AMRANI's held loan balance (block 2), leaving his loans and repayments
    // untouched, to show the statement reads the held balance.
    Executer("update Cumuls_agents set Centimes = Centimes + 100 where num_agent = ? and Bloc = 2",
             {rt::Variant(amrani)});
    h.on_show<Form24A>([&](Form24A& w) {
        // 10 000.00 lent plus the 1.00 added by hand gives 1 000 100 centimes.
        EXPECT_EQ(w.Totaux_ligne(0).Prets.centimes(), 1'000'100);
        // Unloading ends the modal Show so the test goes on.
        w.Unload();
    });
    Form24A().Show(forms::vbModal);
    // The card's totals read the same held balance.
    EXPECT_EQ(fiche::Totaux_de(amrani).Prets.centimes(), 1'000'100);
    // Taking the 100 centimes back restores the card's figure, so no later test sees the change.
    Executer("update Cumuls_agents set Centimes = Centimes - 100 where num_agent = ? and Bloc = 2",
             {rt::Variant(amrani)});
    EXPECT_EQ(fiche::Totaux_de(amrani).Prets.centimes(), 1'000'000);
}

TEST_F(Etat_recapitulatif, FiltersStartAgainFromAllActiveBeneficiaries) {
    struct Cas {
        const char* nom;
        std::function<void(Form24A&)> choix;
        V noms;
    };
    const std::vector<Cas> cas = {
        {"men", [](Form24A& w) { w.Option1(0).User_click(); }, {" BENALI"}},
        {"women by CCP", [](Form24A& w) {
             w.Option1(1).User_click();
             w.Option2(0).User_click();
         }, {" AMRANI"}},
        {"all by CCP", [](Form24A& w) { w.Option2(0).User_click(); }, {" BENALI", " CHERIF", " AMRANI"}},
        {"establishments as preselected", [](Form24A& w) { w.SSCheck1.User_click(); }, {" AMRANI", " CHERIF"}},
        {"a function chosen", [](Form24A& w) {
             w.SSCheck2.User_click();
             w.Combo3.User_click(1);
         }, {" BENALI"}},
    };
    // Each case opens a fresh window, so every filter starts from all active beneficiaries and not
    // from the previous case's list.
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        h.on_show<Form24A>([&](Form24A& w) {
            EXPECT_EQ(w.Combo1.ListCount(), 1);  // the Daïra without establishment is left out
            // Opening the filter panel hides the picture that hands back a beneficiary until the
            // panel is closed.
            w.Image1(0).User_click();
            EXPECT_TRUE(w.SSPanel1.Visible());
            EXPECT_FALSE(w.Image1(1).Visible());
            k.choix(w);
            // Applying the filter closes the panel and rebuilds the list in the filter's order.
            w.Image2(0).User_click();
            EXPECT_FALSE(w.SSPanel1.Visible());
            EXPECT_EQ(Noms(w), k.noms);
        });
        Form24A().Show(forms::vbModal);
    }
    // Nobody: the list stays as it was.
    h.on_show<Form24A>([&](Form24A& w) {
        // Men within the preselected establishment match nobody: BENALI works in the other one.
        w.Label3(0).User_click();
        w.Option1(0).User_click();
        w.SSCheck1.User_click();
        w.Image2(0).User_click();
        EXPECT_EQ(Noms(w), (V{" AMRANI", " BENALI", " CHERIF"}));
    });
    Form24A().Show(forms::vbModal);
    // Only the empty filter raises a box; the five cases above raise none.
    EXPECT_EQ(Messages(), V{"Tamervila|Aucun bénéficiaire selon ces critères"});
}

TEST_F(Etat_recapitulatif, HandsBackTheBeneficiaryAndTheCardMovesToHim) {
    store::Etat& e = store::etat();
    struct Cas {
        std::function<void(Form24A&)> script;
        int64_t attendu;
    };
    const std::vector<Cas> cas = {{[](Form24A& w) { w.Label3(1).User_click(); }, amrani},
                                  {[](Form24A& w) { w.Grid1.User_dblclick(2, 4); }, cherif},
                                  {[](Form24A& w) { w.Image1(2).User_click(); }, 0}};
    for (const Cas& k : cas) {
        // Resetting to -1 before each run shows that the window itself sets the value, including 0
        // when it is left without a pick.
        e.Agent_courant = -1;
        h.on_show<Form24A>(k.script);
        Form24A().Show(forms::vbModal);
        EXPECT_EQ(e.Agent_courant, k.attendu);
    }

    // From the card: filtered, picked, and the card shows him.
    h.on_show<Form24A>([](Form24A& w) {
        // The men filter leaves BENALI alone, and the pick hands him back to the card.
        w.Image1(0).User_click();
        w.Option1(0).User_click();
        w.Image2(0).User_click();
        w.Image1(1).User_click();
    });
    h.on_show<Agents>([&](Agents& w) {
        EXPECT_EQ(w.Text1(0).Text(), "AMRANI");
        // This click opens the statement, whose script above filters and picks. The card then
        // moves from AMRANI to BENALI, record 2 of 3.
        w.Image3(5).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "BENALI");
        EXPECT_EQ(w.Caption(), "  Fiche  N°   2 /  3");
    });
    Agents().Show(forms::vbModal);
}

// The statement's date, fed with today's, is replaced by the date typed over
// it however the box is entered: the box, the book's text and the page read
// the date typed alone, never typed before today's.
TEST_F(Etat_recapitulatif, The_date_typed_replaces_today_s) {
    // The print needs the report template in the test folder.
    fs::copy_file(fs::path(TAMERVILA_SOURCE) / "beneficiaries" / "templates" / "L_Rech.RPT", dossier / "L_Rech.RPT");
    // Captures each print as text, with no screen, so its content can be searched.
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    std::size_t imprimes = 0;
    for (const test_commun::Route r : test_commun::Routes()) {
        SCOPED_TRACE(test_commun::Nom(r));
        bool entree = false;
        h.on_show<Form24A>([&](Form24A& w) {
            EXPECT_EQ(w.Text1.Text(), rt::Date::today().dmy());
            // When a route cannot reach the date box, the window is simply left and nothing is
            // printed.
            entree = test_commun::Entrer(w, w.Text1, r);
            if (!entree) return w.Image1(2).User_click();
            ASSERT_EQ(w.ActiveControl(), &w.Text1);
            w.Type("31/12/2025");
            EXPECT_EQ(w.Text1.Text(), "31/12/2025");
            // Prints, then quits the window.
            w.Image1(3).User_click();
            w.Image1(2).User_click();
        });
        Form24A().Show(forms::vbModal);
        h.clear_scripts();
        // No message box may appear on any route.
        EXPECT_TRUE(h.boxes().empty());
        if (!entree) continue;
        EXPECT_EQ(Valeur("select * from textes", "ch4").to_text(), "31/12/2025");
        // Exactly one more print per route that reached the box.
        ASSERT_EQ(sortie.impressions().size(), ++imprimes);
        EXPECT_NE(sortie.impressions().back().texte.find("Au : 31/12/2025"), std::string::npos);
        EXPECT_EQ(sortie.impressions().back().texte.find("2025" + rt::Date::today().dmy()), std::string::npos);
    }
    // Tab and Shift+Tab at least: Enter has no field before the date (a click,
    // which keeps the text, is no road that replaces it).
    EXPECT_GE(imprimes, 2u);
}

TEST_F(Etat_recapitulatif, PrintsTheStoredFigures) {
    fs::copy_file(fs::path(TAMERVILA_SOURCE) / "beneficiaries" / "templates" / "L_Rech.RPT", dossier / "L_Rech.RPT");
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    h.on_show<Form24A>([](Form24A& w) {
        // The blanks around the date are dropped: the stored text is "30/06/2025".
        w.Text1.Text(" 30/06/2025 ");
        w.Image1(3).User_click();
    });
    Form24A().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
    // The buffer row holds BENALI's true remainder, 0.20, not the difference of rounded cells.
    EXPECT_DOUBLE_EQ(Valeur("select * from Tampon where objet = 'BENALI'", "C9").to_double(), 0.2);
    EXPECT_EQ(Valeur("select * from Tampon where objet = 'AMRANI'", "Report").to_text(), "F");
    EXPECT_EQ(Valeur("select * from textes", "ch4").to_text(), "30/06/2025");
    ASSERT_EQ(sortie.impressions().size(), 1u);
    const std::string& texte = sortie.impressions().back().texte;
    // 11 000.60 is 10 000 plus 1 000.60 lent, and 7 000.20 is the total still due.
    for (const char* attendu : {"Etat récapitulatif des bénéficiaires", "Au : 30/06/2025", "AMRANI", "7 000.00",
                                "11 000.60", "7 000.20"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    // Each printed row adds up: 1 000.60 lent, 1 000.40 repaid, 0.20 to repay
    // (in whole dinars the row would read 1 001, 1 000 and nothing).
    const size_t debut = texte.find("BENALI");
    ASSERT_NE(debut, std::string::npos);
    // Cuts the printed text from BENALI's name up to the end of that line, so the checks below
    // look at his row alone.
    const std::string ligne = texte.substr(debut, texte.find('\n', debut) - debut);
    for (const char* attendu : {"1 000.60", "1 000.40", "0.20"})
        EXPECT_NE(ligne.find(attendu), std::string::npos) << attendu << " : " << ligne;
    EXPECT_EQ(ligne.find("1 001"), std::string::npos) << ligne;
}

}  // namespace
}  // namespace test_registre
