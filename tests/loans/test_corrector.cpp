// The repayment control sheet on one book whose figures are worked out by hand:
// aids (one on a slip), loans (one on a slip), typed and imported repayments,
// a cooperative sale and repayment that the sheet never lists.
#include "loans/corrector.h"

#include <functional>


#include "platform/forms/catalogue.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/outils.h"
#include "tests/loans/controle.h"

namespace test_controle {
namespace {

using loans::Corrector;

// The book of agent a, worked by hand: debit 4 000.50 + 100 000 = 104 000.50 and Credit 4 000.50 +
// 23 000.25 = 27 000.75 are stored on the agent, and the grids must agree with the rows below.
class Feuille : public Base_controle {
protected:
    void SetUp() override {
        Base_controle::SetUp();
        article = Article("01", 500000);
        // debit: aids 4 000.50 + loans 100 000; Credit: aids 4 000.50 + loan repayments 23 000.25.
        a = Agent({"BENALI", "Omar", "1234567", 104000.50, 27000.75, "06/06/2025"});
        Depense(a, 1, 1500, "01/02/2025", "Naissance", 3, article);
        aide = Depense(a, 1, 2500.50, "05/03/2025", "Mariage", 0, article);
        pret = Depense(a, 2, 60000, "10/01/2024", "Logement", 0, article);
        pret_mandate = Depense(a, 2, 40000, "15/02/2025", "Véhicule", 7, article);
        // Nature 21 is the cooperative sale: no grid lists it and its 450.75 is in no total.
        Depense(a, 21, 450.75, "01/04/2025", "Sucre");
        // March 2024 and March 2025 follow each other: the first is marked.
        Remb(a, 2000, -1, "15/03/2024", "03/2024 CCP");
        Remb(a, 2000, -1, "10/03/2025", "03/2025 CCP");
        typee = Remb(a, 10000, pret, "20/04/2025", "CHQ 12", 0, article);
        Remb(a, 5000.25, -1, "28/04/2025", "04/2025 DE");
        // Two in a row without a month: the first is marked, the last never is.
        Remb(a, 3000, -1, "05/05/2025", "Sans mois", -1);
        // The latest listed date, 06/06/2025, is also the Date_der stored on the agent, which
        // Label1(21) shows.
        Remb(a, 1000, -1, "06/06/2025", "Sans mois", -1);
        // The cooperative repayment is never listed, so its 300 is left out of 23 000.25.
        Remb(a, 300, 21, "06/05/2025", "Espèces");
    }

    // Opens the sheet on `agent` and runs `f` while it is shown.
    void Ouvrir(int64_t agent, const std::function<void(Corrector&)>& f) {
        // Reset before each opening so a test can tell whether this sheet recorded a change.
        store::etat().Agent_zoom = agent;
        store::etat().Correction_faite = 0;
        // Set only inside the show handler, so ASSERT_TRUE(vu) fails when Afficher_fenetre
        // succeeds without the sheet ever being shown.
        bool vu = false;
        h.on_show<Corrector>([&](Corrector& w) {
            vu = true;
            f(w);
        });
        ASSERT_TRUE(forms::Afficher_fenetre("Corrector"));
        ASSERT_TRUE(vu);
    }

    int64_t article = 0, a = 0, aide = 0, pret = 0, pret_mandate = 0, typee = 0;
};

TEST_F(Feuille, ShowsTheAccountWithItsTotalsMarksAndBalance) {
    Ouvrir(a, [&](Corrector& w) {
        EXPECT_EQ(w.Caption(), "Contrôle des remboursements");
        EXPECT_EQ(w.SSTab1.Tab(), 1);
        EXPECT_EQ(w.Text1(0).Text(), "BENALI");
        EXPECT_EQ(w.Label4(0).Caption(), "BENALI  Omar");
        EXPECT_EQ(w.Label4(1).Caption(), "BENALI  Omar");
        // The CCP label holds the key that store::Cle_CCP derives from the account number, not the
        // number itself.
        EXPECT_EQ(w.Label1(19).Caption(), store::Cle_CCP("1234567"));

        // Aids only: the cooperative sale is not among them.
        EXPECT_EQ(w.Nombre_aides, 2);
        // Amounts carry two trailing spaces; the slip's 3 fills the fifth cell and the last cell
        // is the year of the date.
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"1", "01/02/2025", "Naissance", "1 500.00  ", "3", "2025"}));
        EXPECT_EQ(Cellules(w.Grid1, 1), (V{"2", "05/03/2025", "Mariage", "2 500.50  ", "", "2025"}));
        EXPECT_EQ(w.Label2(12).Caption(), "4 000.50");

        EXPECT_EQ(w.Nombre_prets, 2);
        EXPECT_EQ(Cellules(w.Grid2, 0), (V{"1", "10/01/2024", "Logement", "60 000.00  ", "", "", "2024"}));
        EXPECT_EQ(Cellules(w.Grid2, 1), (V{"2", "15/02/2025", "Véhicule", "40 000.00  ", "", "7", "2025"}));
        EXPECT_EQ(w.Label2(13).Caption(), "100 000.00");

        // Typed and imported loan repayments, never the cooperative one.
        ASSERT_EQ(w.Nombre_remb, 6);
        // The (*) mark falls on a row whose month cell equals the next row's: March 2024 before
        // March 2025, the April cheque before the April import, and the first of the two blank
        // months.
        EXPECT_EQ(Cellules(w.Grid3, 0), (V{"15/03/2024", "03/2024 CCP", "2 000.00  ", "3", "(*)"}));
        EXPECT_EQ(Cellules(w.Grid3, 1), (V{"10/03/2025", "03/2025 CCP", "2 000.00  ", "3", ""}));
        EXPECT_EQ(Cellules(w.Grid3, 2), (V{"20/04/2025", "CHQ 12", "10 000.00  ", "4", "(*)"}));
        EXPECT_EQ(Cellules(w.Grid3, 3), (V{"28/04/2025", "04/2025 DE", "5 000.25  ", "4", ""}));
        EXPECT_EQ(Cellules(w.Grid3, 4), (V{"05/05/2025", "Sans mois", "3 000.00  ", "", "(*)"}));
        EXPECT_EQ(Cellules(w.Grid3, 5), (V{"06/06/2025", "Sans mois", "1 000.00  ", "", ""}));
        // 2 000 + 2 000 + 10 000 + 5 000.25 + 3 000 + 1 000 = 23 000.25, and the remainder is 100
        // 000 - 23 000.25 = 76 999.75.
        EXPECT_EQ(w.Label2(14).Caption(), "23 000.25");
        EXPECT_EQ(w.Label2(15).Caption(), "76 999.75");

        // debit - Credit as stored, and the last repayment.
        EXPECT_EQ(w.Label1(9).Caption(), "76 999.75 DA");
        EXPECT_EQ(w.Label1(21).Caption(), "06/06/2025");

        // Each grid has its last row selected, with its delete picture.
        EXPECT_EQ(w.Ligne_aide, 1);
        EXPECT_EQ(w.Ligne_pret, 1);
        EXPECT_EQ(w.Ligne_remb, 5);
        for (int i : {1, 2, 3}) EXPECT_TRUE(w.Image2(i).Visible()) << i;
        for (forms::Grid* g : {&w.Grid1, &w.Grid2, &w.Grid3}) EXPECT_EQ(g->Rows(), 14);

        // A click below the listed rows leaves nothing selected.
        w.Grid2.User_click(5, 1);
        EXPECT_EQ(w.Ligne_pret, -1);
        EXPECT_FALSE(w.Image2(2).Visible());
        w.Grid2.User_click(0, 2);
        EXPECT_EQ(w.Ligne_pret, 0);
        EXPECT_TRUE(w.Image2(2).Visible());

        // Only viewing: after this click nothing was changed, so Correction_faite stays 0.
        w.Image1(1).User_click();
    });
    EXPECT_EQ(store::etat().Correction_faite, 0);
}

// Balances are cut down to the centime toward minus: 100 - 100.004 = -0.004 gives -0.01, 100.009 -
// 100 = 0.009 gives zero, which shows nothing as 0 - 0 does, and 1 234 567.891 gives 1 234 567.89.
TEST_F(Feuille, BalanceIsCutDownToTheCentime) {
    struct Cas {
        double debit, Credit;
        const char* attendu;
    } cas[] = {
        {100, 100.004, "-0.01 DA"},
        {100.009, 100, ""},
        {0, 0, ""},
        {1500, 1500.10, "-0.10 DA"},
        {1234567.891, 0, "1 234 567.89 DA"},
    };
    for (const Cas& c : cas) {
        const int64_t n = Agent({"SOLDE", "Test", "1", c.debit, c.Credit});
        Ouvrir(n, [&](Corrector& w) { EXPECT_EQ(w.Label1(9).Caption(), c.attendu) << c.debit << " " << c.Credit; });
    }
}

TEST_F(Feuille, EmptyAccountAndStruckOffBeneficiary) {
    // Struck off with a debit of 500 and nothing recorded: the grids stay blank at fourteen rows,
    // totals and delete pictures are empty, yet the balance still shows 500.00 DA from the stored
    // totals.
    const int64_t radie = Agent({"RADIE", "Ali", "77", 500, 0, "", true});
    Ouvrir(radie, [&](Corrector& w) {
        EXPECT_EQ(w.Text1(0).Text(), "RADIE");
        for (forms::Grid* g : {&w.Grid1, &w.Grid2, &w.Grid3}) {
            EXPECT_EQ(g->Rows(), 14);
            EXPECT_EQ(Cellules(*g, 0)[1], "");
        }
        for (int i : {12, 13, 14, 15}) EXPECT_EQ(w.Label2(i).Caption(), "") << i;
        for (int i : {1, 2, 3}) EXPECT_FALSE(w.Image2(i).Visible()) << i;
        EXPECT_EQ(w.Label1(9).Caption(), "500.00 DA");
        EXPECT_EQ(w.Label1(21).Caption(), "");
    });
}

// Key 0 and a key with no row both stop the sheet before it shows; the handler fails the test if
// it ever runs.
TEST_F(Feuille, UnknownBeneficiaryNeverShows) {
    for (int64_t n : {int64_t{0}, int64_t{9999}}) {
        store::etat().Agent_zoom = n;
        store::etat().Correction_faite = 0;
        h.on_show<Corrector>([](Corrector&) { ADD_FAILURE() << "shown"; });
        forms::Afficher_fenetre("Corrector");
        EXPECT_EQ(Messages().back(), "ATTENTION|Enregistrement introuvable");
        EXPECT_EQ(store::etat().Correction_faite, 0);
    }
}

// Sixteen aids of 100 to 1 600 grow the grid to sixteen rows; after thirteen are deleted from the
// table, Remplir_aides reads it again, the grid shrinks back to fourteen rows and row 3, past the
// three left, is blanked.
TEST_F(Feuille, GridsGrowPastFourteenRowsAndShrinkBack) {
    const int64_t n = Agent({"LONG", "Liste", "5"});
    std::vector<int64_t> aides;
    for (int i = 1; i <= 16; ++i) aides.push_back(Depense(n, 1, 100 * i, "01/01/2025", "Aide"));
    Ouvrir(n, [&](Corrector& w) {
        EXPECT_EQ(w.Grid1.Rows(), 16);
        EXPECT_EQ(w.Nombre_aides, 16);
        EXPECT_EQ(w.Ligne_aide, 15);
        for (std::size_t i = 0; i < 13; ++i)
            Executer("DELETE FROM Depenses where num = ?", {rt::Variant(aides[i])});
        w.Remplir_aides();
        EXPECT_EQ(w.Grid1.Rows(), 14);
        EXPECT_EQ(w.Nombre_aides, 3);
        EXPECT_EQ(Cellules(w.Grid1, 3)[3], "");
    });
}

// With Langue 1 the sheet takes the a_denom names of the function, commune and daira and its
// Arabic tab and label captions, while the window caption stays French.
TEST_F(Feuille, ArabicCaptionsAndNames) {
    const int64_t f = Inserer("FONCTIONS", {{"denom", "Agent"}, {"a_denom", "عون"}});
    const int64_t d = Inserer("Dairate", {{"denom", "Tamda"}, {"a_denom", "تامدة"}, {"ordre", 1}});
    const int64_t c = Inserer("Communes", {{"denom", "Ecole"}, {"a_denom", "مدرسة"}, {"num_Daira", d}, {"ordre", 1}});
    const int64_t n = Agent({"ARABE", "Nom", "9", 0, 0, "", false, f, c});
    store::Fermer_base();
    store::Ouvrir_base();  // the shared function list read again
    store::etat().Langue = 1;
    Ouvrir(n, [&](Corrector& w) {
        EXPECT_EQ(w.SSTab1.TabCaption(1), "سلفات و تسديد");
        EXPECT_EQ(w.Label2(10).Caption(), "سـلـفـات");
        EXPECT_EQ(w.Label1(25).Caption(), "عون");
        EXPECT_EQ(w.Label1(7).Caption(), "مدرسة");
        EXPECT_EQ(w.Label1(18).Caption(), "تامدة");
        EXPECT_EQ(w.Caption(), "Contrôle des remboursements");
    });
}

}  // namespace
}  // namespace test_controle
