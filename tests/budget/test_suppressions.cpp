// The deletion windows of receipts and operating expenses: the list in date
// order, renumbered after each deletion, the question, the window closing on
// an empty list, and an expense on a payment slip that stays.
#include "store/credit.h"
#include "budget/fenetres.h"
#include "budget/suppr_1.h"
#include "budget/suppr_2.h"
#include "platform/forms/catalogue.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"
#include "tests/budget/lignes.h"

namespace test_budget {
namespace {

using budget::Suppr_1;
using budget::Suppr_2;
using V = std::vector<std::string>;

class Suppressions : public Base_budget {
protected:
    int64_t c60 = 0, a601 = 0, a602 = 0;
    void SetUp() override {
        Base_budget::SetUp();
        c60 = Chapitre("60");
        a601 = Article(c60, " 601 ", "Fournitures");
        a602 = Article(c60, "602", "Entretien");
    }
    // Always files the receipt under chapter 60 and returns its new key. The date string must
    // parse as day/month/year, since the result is dereferenced without a check.
    int64_t Recette_de(int64_t article, double montant, const std::string& date) {
        return Inserer("Recettes", {{"Date", *rt::Date::from_dmy(date)},
                                    {"Num_Chapitre", c60},
                                    {"Num_Article", article},
                                    {"montant", montant}});
    }
    // Credit_disponible takes its article from the shared state and leaves its answer there.
    // Article_courant must therefore be set before the call and Credit_article read after it.
    double Credit(int64_t article) {
        store::etat().Article_courant = article;
        store::Credit_disponible();
        return store::etat().Credit_article;
    }
};

// Aid, loan and cooperative sale types give both lists zero rows, so each window shows only its
// information box and closes before it is ever displayed.
TEST_F(Suppressions, AnEmptyListIsSaidAndTheWindowNeverShows) {
    // Aids, loans and cooperative sales are no operating expenses.
    for (int type : {1, 2, 21}) Depense(a601, 10, type);
    Suppr_1().Show(forms::vbModal);
    Suppr_2().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Aucune recette enregistrée",
                             "Tamervila|Aucune dépense de fonctionnement enregistrée"}));
    // Only the flags of the first box are checked. Both boxes carry the same title.
    EXPECT_EQ(h.boxes()[0].flags, forms::vbInformation);
    EXPECT_TRUE(h.shown().empty());
}

// Rows come in date order, and by key within a date. Both 10/01 receipts come first, then 05/02,
// then the receipt whose chapter 77 does not exist, shown with an empty chapter, and finally
// 02/04.
TEST_F(Suppressions, ReceiptsListedRenumberedAndDeleted) {
    Recette_de(a602, 300, "05/02/2025");
    const int64_t r1 = Recette_de(a601, 5000, "10/01/2025");
    Recette_de(a601, 1234.5, "10/01/2025");  // same date: after r1, by key
    Inserer("Recettes", {{"Date", *rt::Date::from_dmy("01/03/2025")}, {"Num_Chapitre", 77}, {"Num_Article", a602},
                         {"montant", 7}});  // its chapter is gone
    Recette_de(a601, 2500000, "02/04/2025");
    // The answers are queued in order: No to the first confirmation, Yes to the second.
    h.answer(forms::vbNo);
    h.answer(forms::vbYes);
    h.on_show<Suppr_1>([&](Suppr_1& w) {
        EXPECT_EQ(w.Caption(), "  Supprimer des Recettes ");
        EXPECT_EQ(w.Label1.Caption(), "Recettes");
        EXPECT_EQ(w.Grid1.Cols(), 4);
        ASSERT_EQ(w.Grid1.Rows(), 5);
        // Amounts use a blank as the thousands separator, two decimals and two trailing blanks.
        // Row numbers have a leading blank.
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{" 1", "10/01/2025", "5 000.00  ", "60 / 601"}));
        EXPECT_EQ(Cellules(w.Grid1, 1), (V{" 2", "10/01/2025", "1 234.50  ", "60 / 601"}));
        EXPECT_EQ(w.Grid1.TextMatrix(2, 1), "05/02/2025");
        EXPECT_EQ(w.Grid1.TextMatrix(3, 3), " / 602");
        EXPECT_EQ(w.Grid1.TextMatrix(4, 2), "2 500 000.00  ");
        // List1 holds the record key of each grid row in the same order. The deletion reads the
        // key from there.
        EXPECT_EQ(w.List1.List(0), std::to_string(r1));
        EXPECT_EQ(w.Ligne_choisie(), 0);

        // A click in any cell selects the whole row, out to the last of the four columns.
        w.Grid1.User_click(2, 1);
        EXPECT_EQ(w.Grid1.SelEndCol(), 3);
        w.Image1(0).User_click();  // No
        EXPECT_EQ(w.Grid1.Rows(), 5);
        EXPECT_EQ(w.Ligne_choisie(), 2);
        // The Yes answer deletes the 300 receipt of 05/02. The rest renumber from 1, and the
        // choice returns to the first row.
        w.Image1(0).User_click();  // Yes: the third row goes
        ASSERT_EQ(w.Grid1.Rows(), 4);
        for (int r = 0; r < 4; ++r) EXPECT_EQ(w.Grid1.TextMatrix(r, 0), " " + std::to_string(r + 1));
        EXPECT_EQ(w.Grid1.TextMatrix(2, 1), "01/03/2025");
        EXPECT_EQ(w.Ligne_choisie(), 0);
        EXPECT_EQ(w.Grid1.SelStartRow(), 0);
        w.Image1(1).User_click();
    });
    Suppr_1().Show(forms::vbModal);
    // Both questions name row 3, which is the chosen index 2 plus one.
    EXPECT_EQ(Messages(), (V{"Confirmation|Confirmer supression de ligne N°  3",
                             "Confirmation|Confirmer supression de ligne N°  3", "Tamervila|Ligne supprimée avec succès"}));
    EXPECT_EQ(h.boxes()[0].flags, forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2);
    EXPECT_EQ(Compter("select * from Recettes"), 4);
    EXPECT_EQ(Compter("select * from Recettes where montant = 300"), 0);
    // The only receipt left for 602 is the 7 under the missing chapter. It still counts toward the
    // article's credit.
    EXPECT_DOUBLE_EQ(Credit(a602), 7);
}

// With one receipt, the deletion leaves an empty list. The refill reports it and closes the window
// before the success box, so Visible is already false inside the script.
TEST_F(Suppressions, DeletingTheLastRowClosesTheWindow) {
    Recette_de(a601, 100, "10/01/2025");
    h.answer(forms::vbYes);
    bool encore_ouverte = true;
    h.on_show<Suppr_1>([&](Suppr_1& w) {
        w.Image1(0).User_click();
        encore_ouverte = w.Visible();
    });
    Suppr_1().Show(forms::vbModal);
    EXPECT_FALSE(encore_ouverte);
    EXPECT_EQ(Messages(), (V{"Confirmation|Confirmer supression de ligne N°  1", "Tamervila|Aucune recette enregistrée",
                             "Tamervila|Ligne supprimée avec succès"}));
    EXPECT_DOUBLE_EQ(Credit(a601), 0);
}

// A receipt whose amount the article has already spent stays: its deletion
// would leave the available credit below zero.
TEST_F(Suppressions, AReceiptAlreadySpentStays) {
    struct Cas {
        const char* nom;
        double recette, depense;
        bool supprimee;
    };
    // A deletion is refused when it would leave the credit below zero, and zero itself is allowed.
    // With one cent spent, 100 − 100 − 0.01 < 0. Spent to the last cent, 100 − 100 − 100 < 0. When
    // another receipt covers it, 200 − 100 − 100 leaves exactly 0.
    const std::vector<Cas> cas = {
        {"nothing spent", 100, 0, true},
        {"one cent of it spent", 100, 0.01, false},
        {"another receipt covers it", 100, 0, true},
        {"spent to the last cent", 100, 100, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts from empty receipts and expenses, so earlier cases leave nothing
        // behind.
        store::etat().Base_donnees.Execute("DELETE * FROM Recettes");
        store::etat().Base_donnees.Execute("DELETE * FROM Depenses");
        Recette_de(a601, c.recette, "10/01/2025");
        if (std::string(c.nom) == "another receipt covers it") {
            Recette_de(a601, 100, "11/01/2025");
            Depense(a601, 100);
        }
        if (c.depense > 0) Depense(a601, c.depense);
        h.clear_boxes();
        h.answer(forms::vbYes);
        h.on_show<Suppr_1>([&](Suppr_1& w) {
            w.Image1(0).User_click();
            // The window is still open after a refusal, or when rows remain. The quit image then
            // closes it, so Show returns.
            if (w.Visible()) w.Image1(1).User_click();
        });
        Suppr_1().Show(forms::vbModal);
        // The #…# literal is read month first, so it matches the receipt of 10 January.
        EXPECT_EQ(Compter("select * from Recettes where Date = #01/10/2025#"), c.supprimee ? 0 : 1);
        if (!c.supprimee) {
            // A refusal comes before any question, so the queued Yes is never used.
            EXPECT_EQ(Messages(), (V{"ATTENTION|Suppression non autorisée\nCrédit de l'article déjà consommé"}));
        }
        EXPECT_GE(Credit(a601), 0);
    }
}

// Only type 3 expenses are listed, in date order. The 50 aid is left out.
TEST_F(Suppressions, OperatingExpensesAndTheOnesOnASlip) {
    Recette_de(a601, 10000, "01/01/2025");
    Depense(a601, 50, 1);   // an aid
    const int64_t sur_bordereau = Depense(a601, 700, 3, 4, "03/01/2025");
    Depense(a602, 200, 3, -1, "02/01/2025");
    Depense(a601, 900, 3, -1, "04/01/2025");
    h.answer(forms::vbYes);
    h.on_show<Suppr_2>([&](Suppr_2& w) {
        EXPECT_EQ(w.Caption(), "  Suppression Dépenses de Fonctionnement ");
        EXPECT_EQ(w.Label1.Caption(), "Dépenses de fonctionnement");
        ASSERT_EQ(w.Grid1.Rows(), 3);
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{" 1", "02/01/2025", "200.00  ", " / 602", "Entretien"}));
        EXPECT_EQ(w.Grid1.TextMatrix(1, 4), "Fournitures");

        // On a payment slip: refused before any question.
        w.Grid1.User_click(1, 0);
        // The expense recorded as on a slip is refused with a critical box, and its row stays.
        w.Image1(0).User_click();
        EXPECT_EQ(w.Grid1.Rows(), 3);
        w.Grid1.User_click(2, 0);
        w.Image1(0).User_click();
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(1, 2), "700.00  ");
        w.Image1(1).User_click();
    });
    Suppr_2().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"ATTENTION|Suppression non autorisée\nDépenses mandatée",
                             "Confirmation|Confirmer supression de ligne N°  3", "Tamervila|Ligne supprimée avec succès"}));
    EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(Compter("select * from Depenses where num = " + std::to_string(sur_bordereau)), 1);
    EXPECT_EQ(Compter("select * from Depenses"), 3);
    // 10000 − 50 − 700 = 9250. The aid still counts against the credit, while the deleted 900 no
    // longer does.
    EXPECT_DOUBLE_EQ(Credit(a601), 10000 - 50 - 700);
}

// The main window opens them by name.
TEST_F(Suppressions, TheWindowsOpenByNameFromTheCatalogue) {
    // One receipt and one expense give both deletion windows a row, so they display instead of
    // closing at once.
    Recette_de(a601, 100, "10/01/2025");
    Depense(a601, 40);
    // The windows must be registered before Afficher_fenetre can find them by name.
    budget::Enregistrer_fenetres_budget();
    const V noms{"Fonction", "Dairate", "Commne", "Suppr_1", "Suppr_2"};
    for (const std::string& nom : noms) EXPECT_TRUE(forms::Afficher_fenetre(nom)) << nom;
    forms::Vider_catalogue();
    EXPECT_EQ(h.shown(), noms);
}

}  // namespace
}  // namespace test_budget
