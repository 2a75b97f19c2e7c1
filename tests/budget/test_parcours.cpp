// The clerk's first road through the budget, from an empty database, every
// step through the windows: chapter, articles, receipt, expense, transfer.
#include "budget/articles.h"
#include "budget/commun.h"
#include "store/credit.h"
#include "budget/d_fonct.h"
#include "budget/form2.h"
#include "budget/new_rect.h"
#include "budget/transf_2.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"

namespace test_budget {
namespace {

using Parcours = Base_budget;

// Sets Article_courant to the article's num before calling Credit_disponible, which leaves the
// result in Credit_article; the code is pasted into the SQL text as given.
double Credit_de(const std::string& code, Base_budget& t) {
    store::etat().Article_courant = t.Valeur("select * from Articles where code = '" + code + "'", "num").to_long();
    store::Credit_disponible();
    return store::etat().Credit_article;
}

TEST_F(Parcours, FromAnEmptyDatabase) {
    h.on_show<budget::Form2>([](budget::Form2& w) {
        w.Crecettes(0).User_click();
        w.Text1(0).Type("60");
        w.Text1(1).Type("Action sociale");
        w.Text1(2).Type("النشاط الاجتماعي");
        w.Image1(0).User_click();
        // Crecettes(3) is the last click; the modal Show below returns only once this window is
        // closed.
        w.Crecettes(3).User_click();
    });
    budget::Form2().Show(forms::vbModal);

    h.on_show<budget::Articles>([](budget::Articles& w) {
        // Both articles are made in chapter 60 by the same steps, Crecettes(0) opening each new
        // entry.
        for (auto [code, libelle] : {std::pair{"601", "Fournitures"}, std::pair{"602", "Entretien"}}) {
            w.Crecettes(0).User_click();
            w.Text1(0).Type(code);
            w.Text1(1).Type("1");
            w.Text1(2).Type(libelle);
            w.Text1(3).Type("مادة");
            w.Image1(0).User_click();
        }
        w.Crecettes(3).User_click();
    });
    budget::Articles().Show(forms::vbModal);

    h.on_show<budget::New_Rect>([](budget::New_Rect& w) {
        // Digits only, as the clerk types them; the Enter after the amount saves, and Image1(1)
        // then leaves.
        w.Text1(0).Type("02012025");
        w.Text1(1).Type("5000\r");
        w.Image1(1).User_click();
    });
    budget::New_Rect().Show(forms::vbModal);
    EXPECT_DOUBLE_EQ(Credit_de("601", *this), 5000.00);

    h.on_show<budget::D_Fonct>([](budget::D_Fonct& w) {
        w.Image2(0).User_click();
        // The credit is shown with a space between thousands and two trailing spaces: 5000 as "5
        // 000.00  ".
        ASSERT_EQ(w.Grid1.TextMatrix(0, 3), "5 000.00  ");
        w.Text1(0).Type("03012025");
        w.Text1(1).Type("1200");
        w.Text1(2).Type("Papier\r");
        w.Image1(1).User_click();
    });
    budget::D_Fonct().Show(forms::vbModal);
    // 5000 received minus the 1200 expense leaves 3800.
    EXPECT_DOUBLE_EQ(Credit_de("601", *this), 3800.00);

    h.on_show<budget::Transf_2>([](budget::Transf_2& w) {
        ASSERT_EQ(w.Grid1.TextMatrix(0, 1), "601");
        w.Grid2.User_click(1, 0);  // 602
        w.Text2.Type("04012025");
        w.Text1.Type("800\r");
        w.Image2(0).User_click();
    });
    budget::Transf_2().Show(forms::vbModal);
    EXPECT_EQ(store::etat().Retour_dialogue, 22);
    // 3800 minus the 800 moved to 602 leaves 3000 on 601, and 602 holds the 800.
    EXPECT_DOUBLE_EQ(Credit_de("601", *this), 3000.00);
    EXPECT_DOUBLE_EQ(Credit_de("602", *this), 800.00);

    // Above what is left: refused.
    h.on_show<budget::D_Fonct>([this](budget::D_Fonct& w) {
        w.Image2(0).User_click();
        ASSERT_EQ(w.Grid1.TextMatrix(0, 3), "3 000.00  ");
        // One centime above the 3000 left on 601, so Enter brings "Crédit insuffisant" and nothing
        // is written.
        w.Text1(1).Type("3000.01");
        w.Text1(2).Type("Trop\r");
        h.answer(forms::vbYes);  // the refused expense abandoned
        w.Image1(1).User_click();
    });
    budget::D_Fonct().Show(forms::vbModal);
    EXPECT_DOUBLE_EQ(Credit_de("601", *this), 3000.00);

    // Only these five boxes appear: saving the chapter and the articles showed no message.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Recette enregistrée avec succès",
                                                    "Tamervila|Dépense enregistrée avec succès",
                                                    "Tamervila|Transfert enregistré",
                                                    "Tamervila|Crédit insuffisant",
                                                    "ATTENTION|Abandonner les modifications ?"}));
}

}  // namespace
}  // namespace test_budget

namespace test_budget {
namespace {

TEST_F(Parcours, WindowsPlacedFromTheMainWindow) {
    const int64_t c = Chapitre("10");
    Recette(Article(c, "A1"), 100);
    forms::Form principale("Form1");
    // The main window sits at left 1500 and top 900.
    principale.Move(1500, 900, 12000, 9000);
    // Reset to nullptr before the test ends, since principale is a local that is destroyed with
    // it.
    forms::Definir_fenetre_principale(&principale);
    struct Vu {
        int gauche = 0, haut = 0;
    } recettes, depenses, transfert;
    h.on_show<budget::New_Rect>([&](budget::New_Rect& w) { recettes = {w.Left(), w.Top()}; });
    h.on_show<budget::D_Fonct>([&](budget::D_Fonct& w) { depenses = {w.Left(), w.Top()}; });
    h.on_show<budget::Transf_2>([&](budget::Transf_2& w) { transfert = {w.Left(), w.Top()}; });
    budget::New_Rect().Show(forms::vbModal);
    budget::D_Fonct().Show(forms::vbModal);
    budget::Transf_2().Show(forms::vbModal);
    forms::Definir_fenetre_principale(nullptr);
    // Receipts open 250 further than the main window: 1500+250 and 900+250; expenses and transfers
    // 350 further: 1850 and 1250.
    EXPECT_EQ(recettes.gauche, 1750);
    EXPECT_EQ(recettes.haut, 1150);
    EXPECT_EQ(depenses.gauche, 1850);
    EXPECT_EQ(depenses.haut, 1250);
    EXPECT_EQ(transfert.gauche, 1850);
    EXPECT_EQ(transfert.haut, 1250);
}

}  // namespace
}  // namespace test_budget
