// The receipts window: what it lists, what a save writes, its refusals.
#include "budget/new_rect.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"

namespace test_budget {
namespace {

using budget::New_Rect;

class Recettes : public Base_budget {
protected:
    int64_t c10 = 0, c20 = 0, a1 = 0, b2 = 0, d1 = 0;
    void SetUp() override {
        Base_budget::SetUp();
        Chapitre("05", "Sans articles");
        c20 = Chapitre("20", "Vingt");
        c10 = Chapitre("10", "Dix");
        b2 = Article(c10, "B2", "Second");
        a1 = Article(c10, "A1", "Premier", "", "الأولى");
        d1 = Article(c20, "D1", "Autre");
        Recette(a1, 1250);
        Depense(b2, 10);  // negative credit: not shown
    }
};

TEST_F(Recettes, OpensOnFirstChapterWithArticles) {
    h.on_show<New_Rect>([&](New_Rect& w) {
        EXPECT_EQ(w.Caption(), "  Enregistrement des Recettes ");
        ASSERT_EQ(w.Combo1.ListCount(), 2);  // chapter 05 has no article
        EXPECT_EQ(w.Combo1.List(0), "10");
        EXPECT_EQ(w.Label2(3).Caption(), "Dix");
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 0), "1");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 1), "A1");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), " Premier");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "1 250.00  ");
        EXPECT_EQ(w.Grid1.TextMatrix(1, 3), "");
        EXPECT_EQ(w.Label1(25).Caption(), "10");
        EXPECT_EQ(w.Label1(26).Caption(), "A1");
        EXPECT_EQ(w.Label1(26).Tag(), std::to_string(a1));
        EXPECT_EQ(w.Text1(0).Text(), rt::Date::today().dmy());
        // The date box has the focus, its whole text selected: the clerk types over it.
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        EXPECT_EQ(w.Text1(0).SelLength(), 10);
        // Another chapter, then an article chosen by a click.
        w.Combo1.User_click(1);
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(w.Label1(26).Caption(), "D1");
        w.Combo1.User_click(0);
        w.Grid1.User_click(1, 2);
        EXPECT_EQ(w.Label1(26).Caption(), "B2");
        EXPECT_EQ(w.Grid1.SelStartCol(), 0);
        EXPECT_EQ(w.Grid1.SelEndCol(), 3);
        // The last article listed is left in Article_courant.
        EXPECT_EQ(store::etat().Article_courant, b2);
        w.Image1(1).User_click();
    });
    New_Rect f;
    f.Show(forms::vbModal);
}

TEST_F(Recettes, ArabicCaptionsAndLabels) {
    store::etat().Langue = 1;
    h.on_show<New_Rect>([&](New_Rect& w) {
        EXPECT_EQ(w.Label2(6).Caption(), "إيـرادات");
        EXPECT_EQ(w.Label1(3).Caption(), "الباب/المادة");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), "الأولى");
        // The chapter chosen at load keeps its label: the captions set after it
        // write over no value.
        EXPECT_EQ(w.Label2(3).Caption(), "Dix");
        w.Image1(1).User_click();
    });
    New_Rect f;
    f.Show(forms::vbModal);
}

TEST_F(Recettes, TwoReceiptsSaved) {
    h.on_show<New_Rect>([&](New_Rect& w) {
        w.Text1(0).Type("01022024");
        EXPECT_EQ(w.Text1(0).Text(), "01/02/2024");
        w.Text1(1).Type("5000");
        w.Image1(0).User_click();
        EXPECT_EQ(w.Text1(1).Text(), "");
        EXPECT_EQ(w.Text1(0).Text(), "01/02/2024");
        // The next receipt starts from its date, whole, as the window opens.
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        // The credit cell is not refreshed by a save...
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "1 250.00  ");
        w.Grid1.User_click(1, 0);
        w.Text1(1).Type("250,5\r");  // "," becomes "."; Enter saves
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        ASSERT_EQ(w.Grid2.Rows(), 2);
        EXPECT_EQ(w.Grid2.TextMatrix(0, 0), "1");
        EXPECT_EQ(w.Grid2.TextMatrix(0, 1), "01/02/2024");
        EXPECT_EQ(w.Grid2.TextMatrix(0, 2), "5 000.00 ");
        EXPECT_EQ(w.Grid2.TextMatrix(0, 3), "10/A1");
        EXPECT_EQ(w.Grid2.TextMatrix(1, 0), "2");
        EXPECT_EQ(w.Grid2.TextMatrix(1, 3), "10/B2");
        EXPECT_EQ(w.Label1(4).Caption(), "5 250.50 ");
        // ...but choosing the chapter again shows it.
        w.Combo1.User_click(0);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "6 250.00  ");
        EXPECT_EQ(w.Grid1.TextMatrix(1, 3), "240.50  ");
        w.Image1(1).User_click();
    });
    New_Rect f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Recette enregistrée avec succès",
                                                    "Tamervila|Recette enregistrée avec succès"}));
    EXPECT_EQ(h.boxes()[0].flags, forms::vbInformation);
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Recettes where montant = 5000");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs("Date").Value().to_date()->dmy(), "01/02/2024");
    EXPECT_EQ(rs("MM").Long(), 2);
    EXPECT_EQ(rs("AA").Long(), 2024);
    EXPECT_EQ(rs("Num_Chapitre").Long(), c10);
    EXPECT_EQ(rs("Num_Article").Long(), a1);
    EXPECT_EQ(rs("exercice").Long(), 2025);
}

TEST_F(Recettes, SaveChecks) {
    const char* Borne = "La case « Montant » n'accepte pas de montant au-delà de 999 999 999.99.";
    struct Cas {
        const char* date;
        const char* montant;
        const char* message;  // nullptr: saved
    };
    const std::vector<Cas> cas = {
        {"01/02/20", "100", "Date incorrecte"},
        {"31/04/2024", "100", "Date incorrecte"},  // 10 characters, not a date
        {"29/02/2100", "100", "Date incorrecte"},
        {"01/02/2024", "   ", "Saisie incomplète"},
        {"01/02/2024", "0", "Saisie incomplète"},  // no receipt of 0 or below
        {"01/02/2024", "-50", "Saisie incomplète"},
        // Never rounded to the centime without a word.
        {"01/02/2024", "0.004", "La case « Montant » n'accepte que deux décimales : « 0.004 » est refusé."},
        {"01/02/2024", "1000000000", Borne},  // above 999 999 999.99
        {"01/02/2024", "999999999.995", "La case « Montant » n'accepte que deux décimales : « 999999999.995 » est refusé."},
        {"01/02/2024", "999999999.99", nullptr},
        // Never read as the number the text starts with.
        {"01/02/2024", "1-7", "La case « Montant » n'accepte qu'un montant : « 1-7 » est refusé."},
        {"01/02/2024", "1e-7", "La case « Montant » n'accepte qu'un montant : « 1e-7 » est refusé."},
        {"01/02/2024", "12.5.3", "La case « Montant » n'accepte qu'un montant : « 12.5.3 » est refusé."},
        {"01/02/2024", "-", "La case « Montant » n'accepte qu'un montant : « - » est refusé."},
        {"01/02/2024", "12.345", "La case « Montant » n'accepte que deux décimales : « 12.345 » est refusé."},
        {"01/02/2024", "12.35", nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.date) + " " + c.montant);
        h.clear_boxes();
        const int64_t avant = Compter("select * from Recettes");
        h.on_show<New_Rect>([&](New_Rect& w) {
            w.Text1(0).Text(c.date);  // the picture takes no focus: the box's own check never ran
            w.Text1(1).Text(c.montant);
            w.Image1(0).User_click();
            if (c.message) { EXPECT_EQ(w.Text1(1).Text(), c.montant); }
            w.Image1(1).User_click();
        });
        New_Rect f;
        f.Show(forms::vbModal);
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, c.message ? c.message : "Recette enregistrée avec succès");
        EXPECT_EQ(h.boxes()[0].flags, c.message ? forms::vbCritical : forms::vbInformation);
        EXPECT_EQ(Compter("select * from Recettes"), avant + (c.message ? 0 : 1));
    }
    EXPECT_EQ(Compter("select * from Recettes where montant <= 0"), 0);
    EXPECT_EQ(Compter("select * from Recettes where montant = 12.35"), 1);
}

// Typed with the keys alone or pasted, a text that is not an amount never becomes a
// receipt of the number it starts with: the key filter drops the letter as typed, and
// the save refuses what is left ("1e-7" typed leaves "1-7"); a paste that would leave
// such a text is refused whole, the box keeping what it held.
TEST_F(Recettes, An_amount_typed_or_pasted_is_read_whole) {
    const std::string refus = "La case « Montant » n'accepte qu'un montant : « ";
    // The messages shown since the last call.
    const auto dits = [this] {
        const std::vector<std::string> m = Messages();
        h.clear_boxes();
        return m;
    };
    h.on_show<New_Rect>([&](New_Rect& w) {
        w.Text1(0).Type("01022024");
        w.Text1(0).Type("\r");
        w.Text1(1).Type("1e-7\r");  // Enter saves
        EXPECT_EQ(w.Text1(1).Text(), "1-7");
        EXPECT_EQ(dits(), (std::vector<std::string>{"Tamervila|" + refus + "1-7 » est refusé."}));
        EXPECT_EQ(w.ActiveControl(), &w.Text1(1));

        for (const char* colle : {"1e-7", "1e9", "12,5,7", "5 DA"}) {
            SCOPED_TRACE(colle);
            w.Text1(1).Text("");
            w.Text1(1).Paste(colle);
            EXPECT_EQ(w.Text1(1).Text(), "");
            EXPECT_EQ(dits(), (std::vector<std::string>{"Tamervila|" + refus + colle + " » est refusé."}));
        }
        // Beside what the box holds: "12" with "e5" pasted after it is no amount either.
        w.Text1(1).Text("12");
        w.Text1(1).SelStart(2);
        w.Text1(1).Paste("e5");
        EXPECT_EQ(w.Text1(1).Text(), "12");
        dits();
        w.Text1(1).SelStart(2);
        w.Text1(1).Paste(",5");
        EXPECT_EQ(w.Text1(1).Text(), "12.5");
        w.Text1(1).Type("\r");
        EXPECT_EQ(dits(), (std::vector<std::string>{"Tamervila|Recette enregistrée avec succès"}));
        w.Image1(1).User_click();
    });
    New_Rect f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Compter("select * from Recettes"), 2);  // the one of SetUp, and 12.50
    EXPECT_EQ(Compter("select * from Recettes where montant = 12.5"), 1);
}

TEST_F(Recettes, DateBoxRules) {
    h.on_show<New_Rect>([&](New_Rect& w) {
        // Leaving a wrong date empties the box and keeps the focus in it.
        w.Text1(0).Type("31042024");
        w.Text1(1).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        // Backspace on a short text empties it; Down moves to the amount.
        w.Text1(0).Type("1503");
        w.Text1(0).Type("\b");
        EXPECT_EQ(w.Text1(0).Text(), "");
        w.Text1(0).Type("15032024");
        w.Text1(0).Key_down(forms::vbKeyDown);
        EXPECT_EQ(w.ActiveControl(), &w.Text1(1));
        // Quitting with the date typed and unsaved asks first; yes leaves.
        h.answer(forms::vbYes);
        w.Image1(1).User_click();
        EXPECT_FALSE(w.Loaded());
    });
    New_Rect f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Abandonner les modifications ?"}));
}

TEST_F(Recettes, NoChapterWithArticlesRefusesToSave) {
    // Articles exist, but their chapter does not: nothing can be chosen.
    store::etat().Base_donnees.Execute("DELETE * FROM Chapitres");
    h.on_show<New_Rect>([&](New_Rect& w) {
        EXPECT_EQ(w.Combo1.ListCount(), 0);
        w.Text1(1).Text("100");
        w.Image1(0).User_click();
        w.Image1(1).User_click();
    });
    New_Rect f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Saisie incomplète"}));
    EXPECT_EQ(Compter("select * from Recettes"), 1);
}

}  // namespace
}  // namespace test_budget
