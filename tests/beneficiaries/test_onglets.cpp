// The history tabs and the balances of both cards, on one book whose figures
// are worked out by hand: aids, loans, typed and imported repayments,
// cooperative sales and repayments, loans before the program, pending files.
#include "beneficiaries/agents.h"
#include "lists/ag_bis.h"
#include "store/etat.h"
#include "tests/beneficiaries/fixture.h"

namespace test_registre {
namespace {

using beneficiaries::Agents;
using lists::Ag_Bis;
using V = std::vector<std::string>;

// Each test opens on agent a, whose book is built below so that every figure the two cards show
// can be worked out by hand.
class Onglets : public Base_registre {
protected:
    void SetUp() override {
        Base_registre::SetUp();
        a = Agent({"BENALI", "Omar", "1234567"});
        // Entries of type 1 land on the aid tab (Grid1). The optional last argument appears in
        // that tab's fifth column, and is blank when left out.
        Depense(a, 1, 1500, "01/02/2025", "Naissance", 3);
        Depense(a, 1, 2500.50, "05/03/2025", "Mariage");
        // The loan's key is kept so that the first repayment below can name it.
        const int64_t pret = Depense(a, 2, 60000, "10/01/2025", "Logement");
        Depense(a, 2, 40000, "15/02/2025", "Véhicule", 7);
        Remb(a, 10000, pret, "CHQ 12", "20/02/2025");
        // A target of -1 still counts among the ordinary repayments in Grid3, like the one that
        // names the loan.
        Remb(a, 5000.25, -1, "05/2025 DE", "01/05/2025");
        // Entries of type 21 go to the cooperative tab (Grid22) and are counted neither as aids
        // nor as loans.
        Depense(a, 21, 450.75, "01/04/2025", "Sucre");
        Depense(a, 21, 1200, "02/04/2025", "Huile");
        // A repayment naming 21 is shown in Grid32 and is kept out of Nombre_remb and the loan
        // balance.
        Remb(a, 300, 21, "Espèces", "03/04/2025");
        // The three amounts fill columns four to six of Grid5. The Secours line below, with zeros,
        // shows those cells blank rather than 0.00.
        Passif(a, "Prêt 2009", 30000, 12000, 18000, "01/06/2009");
        Passif(a, "Secours", 5000, 0, 0, "01/06/2010");
        // A final 1 shows as "OUI" in Grid4 and a 0 as a blank cell.
        Instance(a, "Dossier décès", 3, "10/01/2025", "20/01/2025", 1);
        Instance(a, "Logement", 2, "11/02/2025", "", 0);
    }

    // What both cards show of the book, computed by hand.
    void Verifier(fiche::Fiche_agent& w) {
        // The window name in the trace tells which of the two cards a failure comes from.
        SCOPED_TRACE(w.Name());
        EXPECT_EQ(w.Label4(1).Caption(), "BENALI  Omar");

        // Aids only: the cooperative sales are on their own tab.
        EXPECT_EQ(w.Nombre_aides, 2);
        // The grid keeps 14 rows even with two aids. Rows past the data are blank, as row 2 shows.
        EXPECT_EQ(w.Grid1.Rows(), 14);
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"1", "01/02/2025", "Naissance", "1 500.00  ", "3", "2025"}));
        EXPECT_EQ(Cellules(w.Grid1, 1), (V{"2", "05/03/2025", "Mariage", "2 500.50  ", "", "2025"}));
        EXPECT_EQ(Cellules(w.Grid1, 2), (V{"", "", "", "", "", ""}));
        // 1 500 + 2 500.50 = 4 000.50. Amounts use a space as the thousands mark and two decimals;
        // grid cells add two trailing spaces, labels do not.
        EXPECT_EQ(w.Label2(12).Caption(), "4 000.50");

        EXPECT_EQ(w.Nombre_prets, 2);
        EXPECT_EQ(Cellules(w.Grid2, 1), (V{"2", "15/02/2025", "Véhicule", "40 000.00  ", "", "7", "2025"}));
        // 60 000 + 40 000 = 100 000.00, the sum of both loans.
        EXPECT_EQ(w.Label2(13).Caption(), "100 000.00");
        // Typed and imported repayments; the cooperative one is not among them.
        EXPECT_EQ(w.Nombre_remb, 2);
        EXPECT_EQ(Cellules(w.Grid3, 0), (V{"20/02/2025", "CHQ 12", "10 000.00  ", "2025"}));
        EXPECT_EQ(Cellules(w.Grid3, 1), (V{"01/05/2025", "05/2025 DE", "5 000.25  ", "2025"}));
        // 10 000 + 5 000.25 = 15 000.25. The 300 repaid to the cooperative is not in this sum.
        EXPECT_EQ(w.Label2(14).Caption(), "15 000.25");
        // The loan balance is lent minus repaid: 100 000 - 15 000.25 = 84 999.75, which is 8 499
        // 975 centimes in Totaux.
        EXPECT_EQ(w.Label2(15).Caption(), "84 999.75");
        EXPECT_EQ(w.Totaux.Reste_prets().centimes(), 8'499'975);

        // The label cells of Grid5 have no leading space, unlike those of Grid4.
        EXPECT_EQ(Cellules(w.Grid5, 0), (V{"1", "01/06/2009", "Prêt 2009", "30 000.00  ", "12 000.00  ", "18 000.00  "}));
        EXPECT_EQ(Cellules(w.Grid5, 1), (V{"2", "01/06/2010", "Secours", "5 000.00  ", "", ""}));

        EXPECT_EQ(w.Achats_coop.Nombre(), 2);
        EXPECT_EQ(Cellules(w.Grid22, 0), (V{"1", "01/04/2025", "Sucre", "450.75  "}));
        EXPECT_EQ(Cellules(w.Grid32, 0), (V{"1", "03/04/2025", "Espèces", "300.00  "}));
        // Cooperative sales 450.75 + 1 200 = 1 650.75, less the 300 repaid, gives the 1 350.75 of
        // L4.
        EXPECT_EQ(w.L2(1).Caption(), "1 650.75");
        EXPECT_EQ(w.L3(1).Caption(), "300.00");
        EXPECT_EQ(w.L4(1).Caption(), "1 350.75");

        EXPECT_EQ(w.Nombre_instances, 2);
        // Grid4 writes the file's label with a leading space.
        EXPECT_EQ(Cellules(w.Grid4, 0), (V{"1", " Dossier décès", "3", "10/01/2025", "20/01/2025", "OUI"}));
        EXPECT_EQ(Cellules(w.Grid4, 1), (V{"2", " Logement", "2", "11/02/2025", "", ""}));

        // The balance panel: loans, cooperative and their sum.
        EXPECT_EQ(w.Label1(9).Caption(), "84 999.75 DA");
        EXPECT_EQ(w.Label1(21).Caption(), "1 350.75 DA");
        // The panel total is 84 999.75 + 1 350.75 = 86 350.50, with " DA" appended.
        EXPECT_EQ(w.Label1(41).Caption(), "86 350.50 DA");
    }

    // Key of the agent built in SetUp.
    int64_t a = 0;
};

// The editable card (Agents) and the read-only one (Ag_Bis) must agree on every figure. Merely
// viewing Ag_Bis must leave the database untouched and raise no message box.
TEST_F(Onglets, BothCardsShowTheSameFigures) {
    h.on_show<Agents>([&](Agents& w) { Verifier(w); });
    Agents().Show(forms::vbModal);

    // Snapshot of the whole database, compared after Ag_Bis closes.
    const std::string avant = Contenu_base();
    // Ag_Bis opens on the agent whose key is in Agent_zoom.
    store::etat().Agent_zoom = a;
    h.on_show<Ag_Bis>([&](Ag_Bis& w) { Verifier(w); });
    Ag_Bis().Show(forms::vbModal);
    EXPECT_EQ(Contenu_base(), avant);
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Onglets, GridsGrowShrinkAndFollowTheClick) {
    const int64_t b = Agent({"CHERIF", "Ali", "7654321"});
    // Twenty loans of 100 each push Grid2 past its 14-row floor to 20 rows.
    for (int i = 0; i < 20; ++i) Depense(b, 2, 100, "01/01/2025");
    const int64_t c = Agent({"DAHMANI", "Nora", "5555555"});
    for (int i = 0; i < 3; ++i) Depense(c, 2, 100, "01/01/2025");
    // DAHMANI is lent 3 × 100 = 300 and repays 800, so the loan balance is 300 - 800 = -500.
    Remb(c, 800, -1);

    h.on_show<Agents>([&](Agents& w) {
        // Each click on Image3(2) moves to the next card: from BENALI to CHERIF, and at the second
        // click to DAHMANI. On arrival the last loan row (19) is selected.
        w.Image3(2).User_click();  // CHERIF: twenty loans
        EXPECT_EQ(w.Grid2.Rows(), 20);
        EXPECT_EQ(w.Grid2.Row(), 19);
        EXPECT_EQ(w.Ligne_pret, 19);
        EXPECT_TRUE(w.Image2(2).Visible());
        // No aid: blank grid, no row selected, no button.
        EXPECT_EQ(w.Nombre_aides, 0);
        EXPECT_EQ(w.Ligne_aide, -1);
        EXPECT_FALSE(w.Image2(1).Visible());
        EXPECT_EQ(w.Label2(12).Caption(), "");

        // The grid shrinks back to 14 rows, and the minus sign carries through to both panel
        // labels because the cooperative balance is zero.
        w.Image3(2).User_click();  // DAHMANI: three loans, more repaid than lent
        EXPECT_EQ(w.Grid2.Rows(), 14);
        EXPECT_EQ(Cellules(w.Grid2, 3), (V{"", "", "", "", "", "", ""}));
        EXPECT_EQ(w.Label2(15).Caption(), "-500.00");
        EXPECT_EQ(w.Label1(9).Caption(), "-500.00 DA");
        EXPECT_EQ(w.Label1(41).Caption(), "-500.00 DA");

        w.SSTab1.User_click(2);
        // A click on an empty row still moves Ligne_pret to 8, but hides the loan button since no
        // loan is there.
        w.Grid2.User_click(8, 2);  // a blank row below the loans
        EXPECT_EQ(w.Ligne_pret, 8);
        EXPECT_FALSE(w.Image2(2).Visible());
        w.Grid2.User_click(1, 2);
        EXPECT_EQ(w.Ligne_pret, 1);
        EXPECT_TRUE(w.Image2(2).Visible());
        // Although column 2 was clicked, the selection starts at column 1.
        EXPECT_EQ(w.Grid2.SelStartCol(), 1);
    });
    Agents().Show(forms::vbModal);
}

}  // namespace
}  // namespace test_registre
