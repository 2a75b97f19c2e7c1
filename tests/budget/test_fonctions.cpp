// The job-functions window: the reference-list states on the shared table
// recordset, clicks that load their row in every state, and the delete guard
// on the beneficiaries who hold a function.
#include "budget/fonction.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"
#include "tests/budget/lignes.h"

namespace test_budget {
namespace {

using budget::Fonction;
using Fonctions = Base_budget;
using V = std::vector<std::string>;

int64_t Fonction_(const std::string& denom, const std::string& a_denom) {
    return Inserer("FONCTIONS", {{"denom", denom}, {"a_denom", a_denom}});
}

TEST_F(Fonctions, EmptyTableThenFirstFunctions) {
    h.on_show<Fonction>([&](Fonction& w) {
        EXPECT_EQ(w.SSPanel3.Caption(), "Liste des fonctions");
        EXPECT_EQ(w.Grid1.Rows(), 1);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(w.Crecettes(i).Visible()) << i;
        // Nothing to load, modify or delete.
        w.Grid1.User_click(0, 1);
        w.Crecettes(1).User_click();
        w.Crecettes(2).User_click();
        EXPECT_FALSE(w.SSPanel2.Visible());

        w.Crecettes(0).User_click();
        EXPECT_EQ(w.Label1(0).Caption(), "Nouveau");
        EXPECT_FALSE(w.Crecettes(2).Visible());
        EXPECT_TRUE(w.Crecettes(3).Visible());
        w.Text1(0).Type(" Enseignant ");
        w.Text1(1).Type("  ");
        w.Image1(0).User_click();  // refused, the panel keeps what was typed
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_EQ(w.Text1(0).Text(), " Enseignant ");
        w.Text1(1).Type("أستاذ");
        w.Image1(0).User_click();
        // The single empty row is taken and becomes the selected one.
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"Enseignant", "أستاذ"}));
        EXPECT_EQ(w.Ligne_choisie(), 0);

        w.Crecettes(0).User_click();
        w.Text1(0).Type("Agent");
        w.Text1(1).Type("عون");
        w.Image1(0).User_click();
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(1, 0), "Agent");
        EXPECT_EQ(w.Ligne_choisie(), 1);
        w.Crecettes(3).User_click();
    });
    Fonction().Show(forms::vbModal);
    EXPECT_EQ(Messages(), V{"Tamervila|Saisie incomplète"});
    EXPECT_EQ(Compter("select * from FONCTIONS"), 2);
    EXPECT_EQ(Valeur("select * from FONCTIONS order by num", "denom").to_text(), "Enseignant");

    // Opened again: in key order, the order of creation.
    h.on_show<Fonction>([&](Fonction& w) {
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 0), "Enseignant");
        EXPECT_EQ(w.Text1(0).Text(), "Enseignant");  // row 0 loaded at opening
    });
    Fonction().Show(forms::vbModal);
}

TEST_F(Fonctions, ClicksLoadTheirRowWhileModifying) {
    Fonction_("Directeur", "مدير");
    const int64_t adjoint = Fonction_("Adjoint", "نائب");
    Fonction_("Chauffeur", "سائق");
    h.on_show<Fonction>([&](Fonction& w) {
        EXPECT_EQ(w.Grid1.TextMatrix(1, 0), "Adjoint");
        // A double click selects its row and opens nothing.
        w.Grid1.User_dblclick(2, 0);
        EXPECT_FALSE(w.SSPanel2.Visible());
        EXPECT_EQ(w.Text1(0).Text(), "Chauffeur");

        w.Grid1.User_click(0, 0);
        w.Crecettes(1).User_click();
        EXPECT_EQ(w.Label1(0).Caption(), "Modifier");
        w.Text1(0).Text("Typed and dropped");
        w.Grid1.User_click(1, 1);
        EXPECT_EQ(w.Text1(0).Text(), "Adjoint");
        EXPECT_EQ(store::etat().Numero_travail, adjoint);
        w.Text1(0).Text(" Adjoint principal ");
        w.Image1(0).User_click();
        EXPECT_EQ(Cellules(w.Grid1, 1), (V{"Adjoint principal", "نائب"}));
        EXPECT_EQ(w.Grid1.TextMatrix(0, 0), "Directeur");
        w.Crecettes(3).User_click();
    });
    Fonction().Show(forms::vbModal);
    EXPECT_EQ(Valeur("select * from FONCTIONS where num = " + std::to_string(adjoint), "denom").to_text(),
              "Adjoint principal");
    EXPECT_EQ(Compter("select * from FONCTIONS where denom = 'Directeur'"), 1);
}

TEST_F(Fonctions, AFunctionHeldByABeneficiaryStays) {
    Fonction_("Directeur", "مدير");
    const int64_t adjoint = Fonction_("Adjoint", "نائب");
    Fonction_("Chauffeur", "سائق");
    // Struck off, the beneficiary still holds the function.
    Inserer("AGENTS", {{"Nom", "RADIE"}, {"Fonction", adjoint}, {"suppr", true}});
    h.answer(forms::vbNo);
    h.answer(forms::vbYes);
    h.answer(forms::vbYes);
    h.on_show<Fonction>([&](Fonction& w) {
        w.Grid1.User_click(1, 0);
        w.Crecettes(2).User_click();  // held: refused
        EXPECT_EQ(w.Grid1.Rows(), 3);
        w.Grid1.User_click(2, 0);
        w.Crecettes(2).User_click();  // No
        EXPECT_EQ(w.Grid1.Rows(), 3);
        w.Crecettes(2).User_click();  // Yes: row 0 selected after
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Ligne_choisie(), 0);
        EXPECT_EQ(w.Text1(0).Text(), "Directeur");
        w.Crecettes(2).User_click();  // Yes: Directeur goes
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"Adjoint", "نائب"}));
        w.Crecettes(2).User_click();  // the last row left: nothing, not even a question
        w.Crecettes(3).User_click();
    });
    Fonction().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Fonction rattachée à un agent", "Tamervila|Confirmer suppression de la ligne N° 3",
                             "Tamervila|Confirmer suppression de la ligne N° 3",
                             "Tamervila|Confirmer suppression de la ligne N° 1"}));
    EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(Compter("select * from FONCTIONS"), 1);
    EXPECT_EQ(Compter("select * from FONCTIONS where denom = 'Adjoint'"), 1);
}

TEST_F(Fonctions, ArabicCaptions) {
    store::etat().Langue = 1;
    h.on_show<Fonction>([&](Fonction& w) {
        EXPECT_EQ(w.SSPanel3.Caption(), "قـائـمـة الـوظـائف");
        EXPECT_EQ(w.Label4(2).Caption(), "حـذف");
        w.Crecettes(0).User_click();
        EXPECT_EQ(w.Label1(0).Caption(), "جـديد");
        // Column titles stay as they are.
        EXPECT_EQ(w.Label3(0).Caption(), " Dénomination");
        w.Image1(1).User_click();
    });
    Fonction().Show(forms::vbModal);
}

}  // namespace
}  // namespace test_budget
