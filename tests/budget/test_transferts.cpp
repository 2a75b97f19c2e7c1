// The credit transfer entry: the origin credit, the lists, the checks, the
// confirmation and what a save writes and answers.
#include "budget/transf_2.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"
#include "tests/commun/entrees.h"

namespace test_budget {
namespace {

using budget::Transf_2;

class Transferts : public Base_budget {
protected:
    int64_t c10 = 0, c20 = 0, a1 = 0, b2 = 0, n0 = 0, m1 = 0, d1 = 0;
    void SetUp() override {
        Base_budget::SetUp();
        // Chapter 20 is created before chapter 10, and chapter 30 gets no article. The lists below
        // therefore show their own ordering and filtering.
        c20 = Chapitre("20", "Vingt");
        c10 = Chapitre("10", "Dix");
        Chapitre("30", "Vide");
        a1 = Article(c10, "A1", "Premier", "R1");
        b2 = Article(c10, "B2", "Second", "R2");
        d1 = Article(c20, "D1", "Destination", "R1");
        n0 = Article(c20, "N0", "Nul", "R0");
        m1 = Article(c20, "M1", "Moins", "R9");
        // The origin credit is receipts plus transfers in minus transfers out, with expenses
        // ignored. For N0, 500 + 200 − 700 = 0. For D1, 700 − 200 = 500. For B2, 100 + 50 = 150.
        // A1 keeps 1000 but has 0 available.
        Recette(a1, 1000);
        Depense(a1, 1000, 1);  // spent on aids: origin credit stays 1 000.00
        Recette(n0, 500);
        Transfert(d1, n0, 200);
        Transfert(n0, d1, 700);  // origin credit of N0: exactly 0
        Transfert(m1, b2, 50);   // M1 gave without receipts: -50
        Recette(b2, 100);
        // The value 5 is a marker for whether the dialog writes the return value.
        store::etat().Retour_dialogue = 5;
    }
};

TEST_F(Transferts, OriginCredit) {
    EXPECT_DOUBLE_EQ(budget::Credit_origine(a1), 1000);
    EXPECT_DOUBLE_EQ(budget::Credit_origine(n0), 0);
    EXPECT_DOUBLE_EQ(budget::Credit_origine(m1), -50);
    EXPECT_DOUBLE_EQ(budget::Credit_origine(d1), 500);
    const auto tous = budget::Credits_origine({a1, b2, d1, n0, m1});
    // The batch computation must agree with the single computation for every article.
    for (int64_t x : {a1, b2, d1, n0, m1}) EXPECT_EQ(tous.at(x), budget::Credit_origine(x)) << x;
}

TEST_F(Transferts, ListsAtOpening) {
    h.on_show<Transf_2>([&](Transf_2& w) {
        EXPECT_EQ(w.Caption(), " Transfert de crédits ");
        // Origins by article code, whatever the chapter; N0 (exactly 0) is left out, M1 (negative) is listed.
        ASSERT_EQ(w.Grid1.Rows(), 4);
        const std::vector<std::string> codes = {w.Grid1.TextMatrix(0, 1), w.Grid1.TextMatrix(1, 1),
                                                w.Grid1.TextMatrix(2, 1), w.Grid1.TextMatrix(3, 1)};
        EXPECT_EQ(codes, (std::vector<std::string>{"A1", "B2", "D1", "M1"}));
        EXPECT_EQ(w.Grid1.TextMatrix(0, 0), "10");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), " Premier");
        // Origin amounts carry one trailing blank, while Grid2 amounts carry two.
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "1 000.00 ");
        EXPECT_EQ(w.Grid1.TextMatrix(3, 3), "-50.00 ");
        // Destinations: chapters with articles only; every article of the first one.
        ASSERT_EQ(w.Combo1.ListCount(), 2);
        ASSERT_EQ(w.Grid2.Rows(), 2);
        EXPECT_EQ(w.Grid2.TextMatrix(0, 0), "A1");
        EXPECT_EQ(w.Grid2.TextMatrix(0, 1), "R1");
        EXPECT_EQ(w.Grid2.TextMatrix(0, 3), "");  // available credit 0: empty
        EXPECT_EQ(w.Grid2.TextMatrix(1, 3), "150.00  ");
        EXPECT_EQ(w.Text2.Text(), rt::Date::today().dmy());
        // Quitting writes 0 to Retour_dialogue, shows no box and saves nothing.
        w.Image1(2).User_click();
    });
    Transf_2 f;
    f.Show(forms::vbModal);
    EXPECT_EQ(store::etat().Retour_dialogue, 0);
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(Compter("select * from Transf"), 3);
}

TEST_F(Transferts, WholeOriginCreditTransferred) {
    h.on_show<Transf_2>([&](Transf_2& w) {
        // From B2 (row 1: 100 received, 50 in, nothing spent) to D1 of chapter 20.
        w.Grid1.User_click(1, 0);
        w.Combo1.User_click(1);
        w.Grid2.User_click(0, 0);
        ASSERT_EQ(w.Grid2.TextMatrix(0, 0), "D1");
        // The date is typed as bare digits, and the saved record shows it as 05/06/2025.
        w.Text2.Type("05062025");
        // 150 is exactly B2's available credit, so it passes.
        w.Text1.Type("150\r");  // Enter validates
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_FALSE(w.SSPanel1.Enabled());
        EXPECT_FALSE(w.Grid1.Enabled());
        EXPECT_EQ(w.Label1(0).Caption(), "150");
        EXPECT_EQ(w.Label2(1).Caption(), " Second");
        EXPECT_EQ(w.Label2(4).Caption(), " Destination");
        // Back, then validate and save.
        w.Image2(1).User_click();
        EXPECT_TRUE(w.SSPanel1.Enabled());
        EXPECT_EQ(w.Text1.Text(), "150");
        w.Image1(1).User_click();
        w.Image2(0).User_click();
    });
    Transf_2 f;
    f.Show(forms::vbModal);
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(store::etat().Retour_dialogue, 22);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Transfert enregistré"}));
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Transf where montant = 150");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs("Date").Value().to_date()->dmy(), "05/06/2025");
    // The record stores the month and year of the date in fields of their own.
    EXPECT_EQ(rs("MM").Long(), 6);
    EXPECT_EQ(rs("AA").Long(), 2025);
    EXPECT_EQ(rs("art_source").Long(), b2);
    EXPECT_EQ(rs("art_Dest").Long(), d1);
    EXPECT_EQ(rs("exercice").Long(), 2025);
}

// Typed as a clerk types: the date with its slashes, an amount refused for lack
// of credit typed again at once over its whole text (the focus left on it), and
// a third decimal that goes nowhere. The confirmation and the book hold what the
// box showed, to the centime, whichever road brought the focus into the boxes.
TEST_F(Transferts, An_amount_typed_again_after_a_refusal_is_the_one_kept) {
    // The comma is shown as a point, and a third decimal is dropped as it is typed. The expected
    // centimes are 12050 and 9999.
    const struct Cas {
        const char* retape;
        const char* montre;
        int64_t centimes;
    } cas[] = {{"120,5", "120.5", 12050}, {"99,999", "99.99", 9999}};
    for (const test_commun::Route r : test_commun::Routes())
        for (const Cas& c : cas) {
            SCOPED_TRACE(test_commun::Nom(r) + " " + c.retape);
            // Only amounts between 90 and 130 are cleared, so the fixture's 200, 700 and 50
            // transfers stay for every iteration.
            store::etat().Base_donnees.Execute("delete from Transf where montant between 90 and 130");
            h.clear_boxes();
            h.on_show<Transf_2>([&](Transf_2& w) {
                w.Grid1.User_click(1, 0);  // B2: 150.00
                w.Combo1.User_click(1);
                w.Grid2.User_click(0, 0);  // D1
                ASSERT_TRUE(test_commun::Entrer(w, w.Text2, r));
                w.Type("05/06/2025");
                EXPECT_EQ(w.Text2.Text(), "05/06/2025");
                ASSERT_TRUE(test_commun::Entrer(w, w.Text1, r));
                // This amount is far above B2's 150. The refusal keeps the confirmation hidden and
                // the focus on the amount box.
                w.Type("999999999,99\r");
                EXPECT_FALSE(w.SSPanel2.Visible());
                ASSERT_EQ(w.ActiveControl(), &w.Text1);
                // The retyped text replaces the refused one instead of being appended to it.
                w.Type(c.retape);
                EXPECT_EQ(w.Text1.Text(), c.montre);
                w.Type("\r");
                ASSERT_TRUE(w.SSPanel2.Visible());
                EXPECT_EQ(w.Label1(0).Caption(), c.montre);
                w.Image2(0).User_click();
            });
            Transf_2().Show(forms::vbModal);
            // The scripts are dropped so that this window script does not run for the next case.
            h.clear_scripts();
            EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Crédits insuffisants", "Tamervila|Transfert enregistré"}));
            dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Transf where montant between 90 and 130");
            ASSERT_FALSE(rs.Eof());
            // Comparing in centimes avoids testing a double for exact equality.
            EXPECT_EQ(rt::Centimes(rs("montant").Double()), c.centimes);
            EXPECT_EQ(rs("Date").Value().to_date()->dmy(), "05/06/2025");
        }
}

TEST_F(Transferts, ValidationChecks) {
    struct Cas {
        const char* nom;
        int origine;  // row of Grid1: 0 A1, 1 B2, 3 M1
        int destination;  // row of Grid2 in chapter 10: 0 A1, 1 B2
        const char* date;
        const char* montant;
        const char* message;  // nullptr: the confirmation shows
    };
    // A1 has an origin credit of 1000 but 0 available, so even 1 is refused. B2 accepts exactly
    // 150 and refuses 150.01. Zero, negative and ".00" amounts all count as omitted.
    const std::vector<Cas> cas = {
        {"short date", 0, 1, "05/06/25", "10", "Date incorrecte"},
        {"10 characters, not a date", 0, 1, "31/06/2025", "10", "Date incorrecte"},
        {"amount omitted", 0, 1, "05/06/2025", " ", "Montant omis"},
        {"origin as destination", 1, 1, "05/06/2025", "10", "Destination non valide"},
        {"above the origin credit", 0, 1, "05/06/2025", "1000.01", "Crédits insuffisants"},
        {"within the origin credit, above the available credit (spent on aids)", 0, 1, "05/06/2025", "1",
         "Crédits insuffisants"},
        {"negative origin credit", 3, 0, "05/06/2025", "1", "Crédits insuffisants"},
        {"the whole available credit", 1, 0, "05/06/2025", "150", nullptr},
        {"one cent above it", 1, 0, "05/06/2025", "150.01", "Crédits insuffisants"},
        {"half a cent, never rounded without a word", 1, 0, "05/06/2025", "150.005",
         "La case « Montant » n'accepte que deux décimales : « 150.005 » est refusé."},
        {"negative amount", 1, 0, "05/06/2025", "-10", "Montant omis"},
        {"zero", 1, 0, "05/06/2025", "0", "Montant omis"},
        {"zero written otherwise", 1, 0, "05/06/2025", ".00", "Montant omis"},
        {"above every amount", 1, 0, "05/06/2025", "1000000000", "La case « Montant » n'accepte pas de montant au-delà de 999 999 999.99."},
        {"no amount", 1, 0, "05/06/2025", "1-7", "La case « Montant » n'accepte qu'un montant : « 1-7 » est refusé."},  // never read as 1.00
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        h.clear_boxes();
        h.on_show<Transf_2>([&](Transf_2& w) {
            // Combo1 is not touched, so Grid2 holds chapter 10's articles. The boxes are filled
            // directly rather than typed.
            w.Grid1.User_click(c.origine, 0);
            w.Grid2.User_click(c.destination, 0);
            w.Text2.Text(c.date);
            w.Text1.Text(c.montant);
            w.Image1(1).User_click();
            EXPECT_EQ(w.SSPanel2.Visible(), c.message == nullptr);
            // Back, then quit, closes the window whatever the outcome, so the case with no message
            // never saves.
            w.Image2(1).User_click();
            w.Image1(2).User_click();
        });
        Transf_2 f;
        f.Show(forms::vbModal);
        if (c.message) {
            ASSERT_EQ(h.boxes().size(), 1u);
            EXPECT_EQ(h.boxes()[0].text, c.message);
            // The amount box's own refusal is critical, as in every window.
            EXPECT_EQ(h.boxes()[0].flags, std::string(c.message).starts_with("La case") ? forms::vbCritical
                                                                                         : forms::vbInformation);
            EXPECT_EQ(h.boxes()[0].title, "Tamervila");
        } else {
            EXPECT_TRUE(h.boxes().empty());
        }
    }
    // No case saves, so the fixture's three transfers remain.
    EXPECT_EQ(Compter("select * from Transf"), 3);
}

TEST_F(Transferts, NothingToGiveClosesAtOnce) {
    // With no receipts and no transfers, every origin credit is 0. The window then has nothing to
    // offer and closes after an OK-only box, leaving Retour_dialogue untouched.
    store::etat().Base_donnees.Execute("DELETE * FROM Recettes");
    store::etat().Base_donnees.Execute("DELETE * FROM Transf");
    Transf_2 f;
    f.Show(forms::vbModal);
    EXPECT_FALSE(f.Loaded());
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Aucun crédit disponible");
    EXPECT_EQ(h.boxes()[0].flags, forms::vbOKOnly);
    EXPECT_EQ(h.boxes()[0].title, "Tamervila");
    EXPECT_EQ(store::etat().Retour_dialogue, 5);  // left as it was
}

}  // namespace
}  // namespace test_budget
