// The operating-expense window: the chapter panel, the articles in credit, the
// checks of a save (the credit as it stands at the save), what a save writes.
#include "budget/d_fonct.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"
#include "tests/commun/entrees.h"

namespace test_budget {
namespace {

using budget::D_Fonct;

class Depenses : public Base_budget {
protected:
    int64_t c10 = 0, c20 = 0, a1 = 0, b2 = 0, z0 = 0;
    void SetUp() override {
        Base_budget::SetUp();
        c20 = Chapitre("20", "Vingt");  // no article
        c10 = Chapitre("10", "Dix");
        z0 = Article(c10, "Z0", "Zero");
        b2 = Article(c10, "B2", "Second");
        a1 = Article(c10, "A1", "Premier");
        Recette(a1, 1250);
        Recette(b2, 0.01);
        Recette(z0, 100);
        Depense(z0, 100);  // exactly 0: not listed
    }
    // From the chapter panel, chooses chapter 10 (first in code order).
    static void Choisir_dix(D_Fonct& w) {
        w.List3.User_click(0);
        w.Image2(0).User_click();
    }
    static void Saisir(D_Fonct& w, const char* montant, const char* objet) {
        w.Text1(1).Text(montant);
        w.Text1(2).Text(objet);
    }
};

TEST_F(Depenses, ChapterPanelAndArticlesInCredit) {
    h.on_show<D_Fonct>([&](D_Fonct& w) {
        EXPECT_EQ(w.Caption(), " Dépenses de fonctionnement ");
        EXPECT_TRUE(w.SSPanel1.Visible());
        EXPECT_FALSE(w.SSPanel2.Visible());
        EXPECT_FALSE(w.Label3.Enabled());
        ASSERT_EQ(w.List3.ListCount(), 2);  // every chapter, with articles or not
        EXPECT_EQ(w.List3.List(0), "10   Dix");
        EXPECT_EQ(w.List3.ListIndex(), 0);
        // A chapter without articles.
        w.List3.User_click(1);
        w.Image2(0).User_click();
        EXPECT_FALSE(w.Grid1.Enabled());
        EXPECT_FALSE(w.Image1(0).Enabled());
        w.Text1(0).Text("01/03/2025");
        Saisir(w, "10", "Rien");
        w.Text1(2).Type("\r");  // Enter does not save either
        w.Image1(0).User_click();
        // Back to the chapter panel: chapter 10 lists A1 and B2, not Z0 (credit 0).
        w.Label3.User_click();
        EXPECT_TRUE(w.SSPanel1.Visible());
        Choisir_dix(w);
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));  // not the hidden chapter list
        EXPECT_TRUE(w.Image1(0).Enabled());
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 1), "A1");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), " Premier");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "1 250.00  ");
        EXPECT_EQ(w.Grid1.TextMatrix(1, 3), ".01  ");
        EXPECT_EQ(w.Label1(25).Caption(), "Dix");
        EXPECT_EQ(w.Label1(26).Caption(), "A1");
        EXPECT_DOUBLE_EQ(w.Credit_choisi(), 1250);
        w.Grid1.User_click(1, 0);
        EXPECT_EQ(w.Label1(26).Caption(), "B2");
        EXPECT_DOUBLE_EQ(w.Credit_choisi(), 0.01);
        w.Image1(1).User_click();
    });
    D_Fonct f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Aucun crédit disponible sur ce chapitre"}));
    EXPECT_EQ(Compter("select * from Depenses where Type_Dep = 3"), 1);
}

TEST_F(Depenses, ExpenseSavedAndTheNextOneCheckedAgainstTheNewCredit) {
    h.on_show<D_Fonct>([&](D_Fonct& w) {
        Choisir_dix(w);
        w.Text1(0).Type("15032025");
        w.Text1(1).Type("1000\r");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(2));
        w.Text1(2).Type(" Fournitures de bureau \r");  // Enter in the object saves
        EXPECT_EQ(w.Text1(1).Text(), "");
        EXPECT_EQ(w.Text1(2).Text(), "");
        EXPECT_EQ(w.Text1(0).Text(), "15/03/2025");
        EXPECT_EQ(w.Label1(26).Caption(), "A1");
        // The grid shows the credit left after the save: 250.00.
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "250.00  ");
        Saisir(w, "250.01", "Encre");
        w.Image1(0).User_click();
        Saisir(w, "250", "Encre");
        w.Image1(0).User_click();
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), ".00  ");
        EXPECT_EQ(w.Grid2.TextMatrix(1, 0), "2");
        EXPECT_EQ(w.Grid2.TextMatrix(1, 2), "250.00 ");
        EXPECT_EQ(w.Grid2.TextMatrix(0, 3), " Fournitures de bureau");
        EXPECT_EQ(w.Label1(4).Caption(), "1 250.00 ");
        // Nothing left; and a negative amount is no expense.
        Saisir(w, "-5", "Avoir");
        w.Image1(0).User_click();
        w.Image1(1).User_click();
    });
    D_Fonct f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Dépense enregistrée avec succès",
                                                    "Tamervila|Crédit insuffisant",
                                                    "Tamervila|Dépense enregistrée avec succès",
                                                    "Tamervila|Saisie incomplète"}));
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Depenses where montant = 1000");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs("Date").Value().to_date()->dmy(), "15/03/2025");
    EXPECT_EQ(rs("MM").Long(), 3);
    EXPECT_EQ(rs("AA").Long(), 2025);
    EXPECT_EQ(rs("Num_Chapitre").Long(), c10);
    EXPECT_EQ(rs("Num_Article").Long(), a1);
    EXPECT_EQ(rs("num_agent").Long(), -1);
    EXPECT_EQ(rs("Type_Dep").Long(), 3);
    EXPECT_EQ(rs("flag_remb").Long(), 1);
    EXPECT_EQ(rs("objet").Text(), "Fournitures de bureau");
    EXPECT_EQ(rs("exercice").Long(), 2025);
    EXPECT_EQ(rs("num_bord").Long(), -1);  // on no payment slip
}

// What the clerk types is what the book keeps, in either language: a date typed
// with its slashes or without is one date; an amount takes two decimals as it is
// typed (a third beeps and goes nowhere), and the book keeps what the box shows;
// "Date incorrecte" at the save puts the focus back on the date, whose whole
// text the next keys replace; after a save the focus is on the entry's first box.
TEST_F(Depenses, What_is_typed_is_what_the_book_keeps) {
    struct Cas {
        const char* date;     // typed
        const char* montant;  // typed
        const char* montre;   // the amount box then
        double garde;         // the amount kept
        int bips;
    };
    const Cas cas[] = {
        {"20/03/2025", "100.555", "100.55", 100.55, 1},
        {"20032025", "100,555", "100.55", 100.55, 1},
        {"20/03/2025", "12,5", "12.5", 12.5, 0},
        {"20032025", "7.99", "7.99", 7.99, 0},
    };
    for (const int langue : {0, 1})
        for (const test_commun::Route r : test_commun::Routes())
            for (const Cas& c : cas) {
                SCOPED_TRACE(std::string(langue ? "ar " : "fr ") + test_commun::Nom(r) + " " + c.date + " " + c.montant);
                store::etat().Langue = langue;
                store::etat().Base_donnees.Execute("delete from Depenses where Type_Dep = 3");
                h.clear_boxes();
                h.reset_beeps();
                h.on_show<D_Fonct>([&](D_Fonct& w) {
                    Choisir_dix(w);
                    // A date cut short: refused at the save, the focus back on it.
                    if (!test_commun::Entrer(w, w.Text1(0), r)) w.Text1(0).SetFocus();
                    ASSERT_EQ(w.ActiveControl(), &w.Text1(0));
                    w.Type("2003202");
                    EXPECT_EQ(w.Text1(0).Text(), "20/03/202");
                    w.Text1(1).SetFocus();
                    w.Type(c.montant);
                    EXPECT_EQ(w.Text1(1).Text(), c.montre);
                    w.Text1(2).SetFocus();
                    w.Type("Encre");
                    w.Image1(0).User_click();
                    EXPECT_EQ(Compter("select * from Depenses where Type_Dep = 3"), 0);
                    ASSERT_EQ(w.ActiveControl(), &w.Text1(0));
                    EXPECT_EQ(w.Text1(0).SelLength(), 9);
                    w.Type(c.date);
                    EXPECT_EQ(w.Text1(0).Text(), "20/03/2025");
                    w.Text1(0).Type("\r");
                    EXPECT_EQ(w.ActiveControl(), &w.Text1(1));
                    w.Type("\r");
                    w.Type("\r");  // from the object: saved
                    EXPECT_EQ(w.Text1(2).Text(), "");
                    EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
                    EXPECT_EQ(w.Text1(0).SelLength(), 10);
                    EXPECT_EQ(w.Grid2.TextMatrix(0, 2), std::string(c.montre) + (c.montre[rt::Len(c.montre) - 2] == '.' ? "0 " : " "));
                    w.Image1(1).User_click();
                });
                D_Fonct().Show(forms::vbModal);
                h.clear_scripts();
                EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Date incorrecte",
                                                                "Tamervila|Dépense enregistrée avec succès"}));
                EXPECT_EQ(h.beeps(), c.bips);
                dao::Recordset rs =
                    store::etat().Base_donnees.OpenRecordset("select * from Depenses where Type_Dep = 3");
                ASSERT_FALSE(rs.Eof());
                EXPECT_EQ(rs("Date").Value().to_date()->dmy(), "20/03/2025");
                EXPECT_EQ(rt::Centimes(rs("montant").Double()), rt::Centimes(c.garde));
                EXPECT_EQ(rs("objet").Text(), "Encre");
            }
    store::etat().Langue = 0;
}

TEST_F(Depenses, SaveChecks) {
    const std::string trente(30, 'x');
    struct Cas {
        std::string date, montant, objet;
        const char* message;  // nullptr: saved
    };
    const std::vector<Cas> cas = {
        {"01/03/25", "10", "Objet", "Date incorrecte"},
        {"30/02/2025", "10", "Objet", "Date incorrecte"},
        {"01/03/2025", "", "Objet", "Saisie incomplète"},
        {"01/03/2025", "10", "  ", "Saisie incomplète"},
        {"01/03/2025", "1250.01", "Objet", "Crédit insuffisant"},
        // Never rounded to the centime without a word.
        {"01/03/2025", "1250.005", "Objet", "La case « Montant » n'accepte que deux décimales : « 1250.005 » est refusé."},
        {"01/03/2025", "0", "Objet", "Saisie incomplète"},  // no expense of 0 or below
        {"01/03/2025", "-100", "Objet", "Saisie incomplète"},
        {"01/03/2025", "1000000000", "Objet", "La case « Montant » n'accepte pas de montant au-delà de 999 999 999.99."},
        {"01/03/2025", "1-7", "Objet", "La case « Montant » n'accepte qu'un montant : « 1-7 » est refusé."},  // never read as 1.00
        {"01/03/2025", "1250", trente, nullptr},  // equal to the credit
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.date + " " + c.montant);
        h.clear_boxes();
        const int64_t avant = Compter("select * from Depenses");
        h.on_show<D_Fonct>([&](D_Fonct& w) {
            Choisir_dix(w);
            w.Text1(0).Text(c.date);
            Saisir(w, c.montant.c_str(), c.objet.c_str());
            w.Image1(0).User_click();
            w.Image1(1).User_click();
        });
        D_Fonct f;
        f.Show(forms::vbModal);
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, c.message ? c.message : "Dépense enregistrée avec succès");
        EXPECT_EQ(h.boxes()[0].title, "Tamervila");
        EXPECT_EQ(Compter("select * from Depenses"), avant + (c.message ? 0 : 1));
    }
    EXPECT_EQ(Valeur("select * from Depenses where montant = 1250", "objet").to_text(), trente);
}

TEST_F(Depenses, NoArticleChosenIsRefused) {
    h.on_show<D_Fonct>([&](D_Fonct& w) {
        // The chapter panel closed by its back button before any chapter was chosen.
        w.Image2(1).User_click();
        EXPECT_TRUE(w.Image1(0).Enabled());
        w.Text1(0).Text("01/03/2025");
        Saisir(w, "0", "Rien");
        w.Image1(0).User_click();
        w.Image1(1).User_click();
    });
    D_Fonct f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Saisie incomplète"}));
    EXPECT_EQ(Compter("select * from Depenses where Type_Dep = 3"), 1);
}

TEST_F(Depenses, DateCheckedOnLeavingOnlyWithAnObject) {
    h.on_show<D_Fonct>([&](D_Fonct& w) {
        Choisir_dix(w);
        w.Text1(0).Type("31042025");
        w.Text1(1).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "31/04/2025");  // object empty: not checked
        w.Text1(2).Text("Objet");
        w.Text1(0).User_click();
        w.Text1(1).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        w.Image1(1).User_click();
    });
    D_Fonct f;
    f.Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
}

}  // namespace
}  // namespace test_budget
