// The credit recap at a date: the seven sums bounded by the date (the date
// itself included), negative figures with their sign, the date panel's checks,
// and the print.
#include <filesystem>

#include "budget/disponib.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/budget/ajout.h"
#include "tests/budget/fixture.h"
#include "tests/budget/lignes.h"

namespace test_budget {
namespace {

using budget::Disponib;
using V = std::vector<std::string>;

// Builds one chapter whose three articles are entered out of code order, so the recap must sort
// them itself. Article 10 carries every kind of movement, article 40 only gives a transfer, and
// article 30 has none. The rows are dated around 01/03/2025, so a recap at that date counts some
// of them and not others.
class Recap : public Base_budget {
protected:
    // Keys returned by Article, used by the tests to add rows and to look up Tampon rows by
    // num_art.
    int64_t a10 = 0, c30 = 0, d40 = 0;
    void SetUp() override {
        Base_budget::SetUp();
        const int64_t ch = Chapitre("1", "Action sociale");
        // Listed by code whatever the order of entry.
        d40 = Article(ch, "40", "Donneur");
        c30 = Article(ch, "30", "Sans mouvement");
        a10 = Article(ch, "10", "Secours");
        Ligne("Recettes", a10, 1000, "01/03/2025");  // the recap date itself: counted
        Ligne("Recettes", a10, 500, "02/03/2025");   // the day after: not counted
        Ligne("Transf", d40, 300, "01/03/2025", a10);
        // Expense types 1, 2 and 3 fill grid columns 5, 6 and 8, as the expected rows below show.
        // All three are dated before every recap date these tests use.
        Depense(a10, 100, 1, -1, "15/02/2025");
        Depense(a10, 200, 2, -1, "15/02/2025");
        Depense(a10, 30, 3, -1, "15/02/2025");
        Depense(a10, 999, 21, -1, "15/02/2025");  // a cooperative sale never shows here
        Ligne("Remb", a10, 50, "20/02/2025");
    }
    // Transfers store their two articles in art_source and art_Dest; the other tables use
    // Num_Article. Every date goes through Jour_de.
    void Ligne(const std::string& table, int64_t article, double montant, const std::string& date,
               int64_t destination = 0) {
        if (table == "Transf")
            Inserer(table, {{"art_source", article}, {"art_Dest", destination}, {"montant", montant},
                                  {"Date", Jour_de(date)}});
        else
            Inserer(table, {{"Num_Article", article}, {"montant", montant}, {"Date", Jour_de(date)}});
    }
    // Row r as ten cells: code, label, the seven sums in columns 2–8, and the balance in column 9.
    static V Ligne_grille(const Disponib& w, int r) {
        V v;
        for (int c = 0; c < 10; ++c) v.push_back(w.Grid1.TextMatrix(r, c));
        return v;
    }
    // The eight total captions LT(2)..LT(9), aligned with grid columns 2–9: index 0 is the
    // receipts total and index 7 the balance total.
    static V Totaux(Disponib& w) {
        V v;
        for (int c = 2; c <= 9; ++c) v.push_back(w.LT(c).Caption());
        return v;
    }
    // Opens the date panel and empties the box, so the new digits do not mix with the previous
    // date. It then types the day as digits only and confirms with Image2(0).
    static void Choisir_date(Disponib& w, const std::string& jour) {
        w.Label3(0).User_click();
        w.Text1.Text("");
        w.Text1.Type(jour);
        w.Image2(0).User_click();
    }
};

TEST_F(Recap, SumsUpToTheDateIncludedWithTheirSigns) {
    h.on_show<Disponib>([&](Disponib& w) {
        EXPECT_EQ(w.Caption(), " ");
        EXPECT_EQ(w.Date_recap(), rt::Date::today().dmy());
        EXPECT_EQ(w.Label2(0).Caption(), "Au : " + rt::Date::today().dmy());
        // Today, every row counts: the receipt of 02/03 too.
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), "1 500 ");

        // At 01/03/2025 the receipt of 02/03 drops out, and the receipts cell goes from 1 500 to 1
        // 000.
        Choisir_date(w, "01032025");
        EXPECT_FALSE(w.SSPanel1.Visible());
        EXPECT_EQ(w.Label2(0).Caption(), "Au : 01/03/2025");
        // One row per article of the chapter, including article 30, which has no movement.
        ASSERT_EQ(w.Grid1.Rows(), 3);
        // 1000 - 0 + 300 - 100 - 200 + 50 - 30
        EXPECT_EQ(Ligne_grille(w, 0),
                  (V{"10", "Secours", "1 000 ", " ", "300 ", "100 ", "200 ", "50 ", "30 ", "1 020 "}));
        // An article with no movement shows blank cells and an empty balance, not 0.
        EXPECT_EQ(Ligne_grille(w, 1), (V{"30", "Sans mouvement", " ", " ", " ", " ", " ", " ", " ", ""}));
        // Article 40 only gives: 300 in the transfers-out column and a balance of -300.
        EXPECT_EQ(Ligne_grille(w, 2), (V{"40", "Donneur", " ", "300 ", " ", " ", " ", " ", " ", "-300 "}));
        EXPECT_EQ(w.List2.List(1), "0");
        // The transfers out and in cancel each other: 1000 - 300 + 300 - 100 - 200 + 50 - 30 =
        // 720, which also equals 1020 + 0 - 300 from the rows.
        EXPECT_EQ(Totaux(w), (V{"1 000 ", "300 ", "300 ", "100 ", "200 ", "50 ", "30 ", "720 "}));

        // Before any receipt the budget is overdrawn: the totals keep their sign,
        // and a column with nothing in it stays blank.
        Choisir_date(w, "28022025");
        // On 28/02 only the February rows count for article 10: -100 - 200 + 50 - 30 = -280.
        EXPECT_EQ(w.Grid1.TextMatrix(0, 9), "-280 ");
        // Article 40's transfer is dated 01/03, so on 28/02 its balance cell is empty.
        EXPECT_EQ(w.Grid1.TextMatrix(2, 9), "");
        EXPECT_EQ(Totaux(w), (V{"", "", "", "100 ", "200 ", "50 ", "30 ", "-280 "}));
    });
    Disponib().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
}

// The recap at the calendar's last day counts the rows of that day.
TEST_F(Recap, AtTheCalendarsLastDayItsRowsCount) {
    // If the bound on that day were not inclusive, the row would read 1 500 and 50 instead of 1
    // 507 and 53.
    Ligne("Recettes", a10, 7, "31/12/9999");
    Ligne("Remb", a10, 3, "31/12/9999");
    h.on_show<Disponib>([&](Disponib& w) {
        Choisir_date(w, "31129999");
        EXPECT_FALSE(w.SSPanel1.Visible());
        // 1000 + 500 + 7 - 0 + 300 - 100 - 200 + 50 + 3 - 30
        EXPECT_EQ(Ligne_grille(w, 0),
                  (V{"10", "Secours", "1 507 ", " ", "300 ", "100 ", "200 ", "53 ", "30 ", "1 530 "}));
    });
    Disponib().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Recap, DatePanelRefusals) {
    struct Cas {
        const char* saisie;
        const char* message;
    };
    // A case with a message is set directly and confirmed by click; the nullptr case is typed, and
    // its Enter alone must apply the date.
    const std::vector<Cas> cas = {
        {"1/3/2025", "ATTENTION|Saisie incorrecte"},  // one-digit day and month: 8 characters
        {"31/02/2025", "ATTENTION|Date incorrecte"},  // 10 characters, no such day
        {"29/02/2100", "ATTENTION|Date incorrecte"},  // no such day either, though divisible by 4
        {"01032025\r", nullptr},                      // typed, then Enter validates
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie);
        h.clear_boxes();
        h.on_show<Disponib>([&](Disponib& w) {
            const V avant = Ligne_grille(w, 0);
            // While the date panel is open, the button that opens it and the print label are both
            // disabled.
            w.Image1(0).User_click();
            EXPECT_FALSE(w.Image1(0).Enabled());
            EXPECT_FALSE(w.Label3(1).Enabled());
            if (c.message)
                w.Text1.Text(c.saisie);
            else
                w.Text1.Type(c.saisie);
            // A refused date leaves the panel open, with the date and the grid unchanged; cancel
            // then closes it.
            if (c.message) {
                w.Image2(0).User_click();
                EXPECT_TRUE(w.SSPanel1.Visible());
                EXPECT_EQ(w.Date_recap(), rt::Date::today().dmy());
                EXPECT_EQ(Ligne_grille(w, 0), avant);
                w.Image2(1).User_click();  // cancel
            } else {
                EXPECT_EQ(w.Date_recap(), "01/03/2025");
            }
            // Whether the date was refused or applied, the panel ends closed and both buttons are
            // enabled again.
            EXPECT_FALSE(w.SSPanel1.Visible());
            EXPECT_TRUE(w.Image1(0).Enabled());
            EXPECT_TRUE(w.Image1(1).Enabled());
        });
        Disponib().Show(forms::vbModal);
        EXPECT_EQ(Messages(), c.message ? V{c.message} : V{});
    }
}

TEST_F(Recap, PrintsTheArticlesThatMovedAtTheDateOnScreen) {
    namespace fs = std::filesystem;
    // Without this call the print finds no F_Etat.RPT, as MissingTemplateWritesNothing shows.
    Installer_modeles(dossier);
    store::Etat& e = store::etat();
    e.Identite_latine_1 = "OEUVRES SOCIALES";
    e.Langue_etat = 1;
    // Collects each print made while it lives; the prints are read back through impressions().
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    h.on_show<Disponib>([&](Disponib& w) {
        Choisir_date(w, "01032025");
        w.Label3(1).User_click();
    });
    Disponib().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());

    // Tampon gets one row per article that moved up to the date: 10 and 40.
    EXPECT_EQ(Compter("select * from Tampon"), 2);  // the article without movement is left out
    EXPECT_DOUBLE_EQ(Valeur("select * from Tampon where num_art = " + std::to_string(d40), "C9").to_double(), -300);
    dao::Recordset t = e.Base_donnees.OpenRecordset("select * from Tampon where num_art = ?", {dao::Variant(a10)});
    ASSERT_FALSE(t.Eof());
    // Columns C2..C9 hold the exact sums, in the order of the grid's columns 2–9.
    const double attendus[] = {1000, 0, 300, 100, 200, 50, 30, 1020};
    for (int c = 2; c <= 9; ++c) EXPECT_DOUBLE_EQ(t("C" + std::to_string(c)).Double(), attendus[c - 2]) << c;
    t.Close();
    // Langue_etat was set to 1 above and reads 0 once the print is done.
    EXPECT_EQ(e.Langue_etat, 0);
    // The textes row carries the header: ch1 the identity, ch5 the recap date.
    EXPECT_EQ(Valeur("select * from textes", "ch1").to_text(), "OEUVRES SOCIALES");
    EXPECT_EQ(Valeur("select * from textes", "ch5").to_text(), "01/03/2025");

    ASSERT_EQ(sortie.impressions().size(), 1u);
    const reports::Impression& imp = sortie.impressions().back();
    EXPECT_EQ(imp.modele, "F_Etat.RPT");
    for (const char* attendu : {"Récap des consommations de crédits", "Au : 01/03/2025", "Secours", "1 020",
                                "-300", "720"})
        EXPECT_NE(imp.texte.find(attendu), std::string::npos) << attendu;
    // The article without movement appears neither in Tampon nor on paper.
    EXPECT_EQ(imp.texte.find("Sans mouvement"), std::string::npos);
    EXPECT_TRUE(fs::exists(imp.pdf));
}

// Cells show whole dinars; the totals are those of the exact amounts. The paper
// prints the window's own totals: never the sum of its rounded cells.
TEST_F(Recap, EachPrintedTotalIsTheWindowsTotal) {
    Installer_modeles(dossier);
    // All four source tables are emptied, so only the amounts added below count.
    store::etat().Base_donnees.Execute("DELETE * FROM Recettes");
    store::etat().Base_donnees.Execute("DELETE * FROM Depenses");
    store::etat().Base_donnees.Execute("DELETE * FROM Remb");
    store::etat().Base_donnees.Execute("DELETE * FROM Transf");
    for (int64_t a : {a10, c30, d40}) {
        Ligne("Recettes", a, 100.50, "01/02/2025");  // each cell shows 101; together 301.50
        Depense(a, 0.25, 1, -1, "02/02/2025");        // each cell shows 0; together 0.75
        Ligne("Remb", a, 0.5, "03/02/2025");          // each cell shows 1; together 1.50
    }
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    V a_l_ecran;
    h.on_show<Disponib>([&](Disponib& w) {
        Choisir_date(w, "01032025");
        a_l_ecran = Totaux(w);
        // The window keeps the exact totals indexed by grid column, so [2] is 301.5 even though
        // each receipts cell shows 101.
        EXPECT_DOUBLE_EQ(w.Totaux()[2], 301.5);
        w.Label3(1).User_click();
    });
    Disponib().Show(forms::vbModal);
    ASSERT_EQ(a_l_ecran[0], "302 ");   // not 303, the sum of the cells
    ASSERT_EQ(a_l_ecran[3], "1 ");     // not 0
    ASSERT_EQ(a_l_ecran[5], "2 ");     // not 3
    ASSERT_EQ(a_l_ecran[7], "302 ");   // 301.50 - 0.75 + 1.50 = 302.25
    ASSERT_EQ(sortie.impressions().size(), 1u);
    const std::string& texte = sortie.impressions().back().texte;
    // The footer line, from "Totaux" to the end of its line.
    const std::size_t pied = texte.find("Totaux");
    ASSERT_NE(pied, std::string::npos);
    const std::string ligne = texte.substr(pied, texte.find('\n', pied) - pied);
    for (int c = 2; c <= 9; ++c) {
        // Textes columns ch6..ch13 carry the totals of grid columns 2..9; each one must equal the
        // caption shown on screen.
        const std::string total = Valeur("select * from textes", "ch" + std::to_string(c + 4)).to_text();
        EXPECT_EQ(total, a_l_ecran[c - 2]) << c;
    }
    EXPECT_NE(ligne.find("302"), std::string::npos) << ligne;
    EXPECT_EQ(ligne.find("303"), std::string::npos) << ligne;
}

TEST_F(Recap, MissingTemplateWritesNothing) {
    // A Tampon row is planted before the print. It is still there afterwards, so a missing
    // template makes the print stop before touching Tampon.
    dao::Recordset& t = store::etat().Table_tampon;
    t.AddNew();
    t("num_art") = dao::Variant(77);
    t.Update();
    h.on_show<Disponib>([](Disponib& w) { w.Image1(1).User_click(); });
    Disponib().Show(forms::vbModal);
    EXPECT_EQ(Messages(), V{"Tamervila|Fichier 'F_Etat.RPT' absent"});
    EXPECT_EQ(h.boxes()[0].flags & forms::vbCritical, forms::vbCritical);
    EXPECT_EQ(Compter("select * from Tampon where num_art = 77"), 1);
    // The header text was not written either.
    EXPECT_EQ(Valeur("select * from textes", "ch5").to_text(), "");
}

}  // namespace
}  // namespace test_budget
