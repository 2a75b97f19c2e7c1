// The fiscal-year correction: the five lists of a day or a period, the
// correction of one row's year, the filter's checks and the display cap.
#include "budget/f23exerc.h"
#include "store/etat.h"
#include "tests/budget/ajout.h"
#include "tests/commun/gestes_en_panne.h"
#include "tests/budget/fixture.h"
#include "tests/budget/lignes.h"

namespace test_budget {
namespace {

using budget::F23EXERC;
using V = std::vector<std::string>;

// One chapter, one article and one agent, with rows of all five kinds on 10/03/2025 and one
// receipt on 11/03. The dialogue period is then set to 10/03 alone. The keys are kept so the tests
// can read a row's year back.
class Exercice : public Base_budget {
public:
    // Row keys from SetUp. YearBoxCases picks one of them through a pointer to member.
    int64_t ch = 0, art = 0, agent = 0, r1 = 0, r2 = 0, m1 = 0, m2 = 0, p1 = 0, p2 = 0, aide = 0, fonct = 0;
    void SetUp() override {
        Base_budget::SetUp();
        ch = Chapitre("60", "Action sociale");
        art = Article(ch, "601", "Secours");
        // The trailing spaces of the name do not show: the lists give " BENALI Ahmed".
        agent = Inserer("AGENTS", {{"Nom", "BENALI  "}, {"Prenom", "Ahmed"}});
        const rt::Date d = Jour_de("10/03/2025");
        // Its year, 2024, differs from its date's year; the list shows the stored year.
        r1 = Inserer("Recettes", {{"Date", d}, {"Num_Chapitre", ch}, {"Num_Article", art}, {"montant", 1000.0},
                                        {"exercice", 2024}});
        r2 = Inserer("Recettes", {{"Date", Jour_de("11/03/2025")}, {"Num_Chapitre", ch}, {"Num_Article", art},
                                        {"montant", 70.0}, {"exercice", 2025}});
        p1 = Inserer("Depenses", {{"Date", d}, {"Type_Dep", 2}, {"Num_Chapitre", ch}, {"Num_Article", art},
                                        {"num_agent", agent}, {"montant", 300.0}, {"exercice", 2025}});
        // Agent 999 has no AGENTS row, so the loans list shows an empty beneficiary. Its
        // total_remb of 100 fills the repaid column.
        p2 = Inserer("Depenses", {{"Date", d}, {"Type_Dep", 2}, {"Num_Chapitre", ch}, {"Num_Article", art},
                                        {"num_agent", 999}, {"montant", 400.0}, {"total_remb", 100.0},
                                        {"exercice", 2025}});
        // A Null year is listed as an empty cell and opens the correction with an empty year box.
        aide = Inserer("Depenses", {{"Date", d}, {"Type_Dep", 1}, {"Num_Chapitre", ch}, {"Num_Article", art},
                                          {"num_agent", agent}, {"montant", 150.0}, {"exercice", rt::Variant()}});
        fonct = Inserer("Depenses", {{"Date", d}, {"Type_Dep", 3}, {"Num_Chapitre", ch}, {"Num_Article", art},
                                           {"objet", " Papier "}, {"montant", 30.0}, {"exercice", 2025}});
        // Num_Depense -1 points to no loan, so this repayment lists blank chapter, article and
        // label.
        m1 = Inserer("Remb", {{"Date", d}, {"Num_Depense", -1}, {"montant", 50.0}, {"exercice", 2025}});
        // This repayment points to loan p1 and is listed with p1's chapter and article.
        m2 = Inserer("Remb", {{"Date", d}, {"Num_Depense", p1}, {"montant", 20.0}, {"exercice", 2025}});
        Periode("10/03/2025", "10/03/2025", "Journée du 10/03/2025", " يـوم 2025/03/10");
    }
    // Slots 1 to 4 of Params_dialogue: start, end, French title, Arabic title. The window reads
    // them when shown.
    static void Periode(const std::string& debut, const std::string& fin, const std::string& fr,
                        const std::string& ar) {
        store::Etat& e = store::etat();
        e.Params_dialogue[1] = debut;
        e.Params_dialogue[2] = fin;
        e.Params_dialogue[3] = fr;
        e.Params_dialogue[4] = ar;
    }
    // Every column of row r in tab onglet's grid.
    static V Ligne(F23EXERC& w, int onglet, int r) {
        V v;
        forms::Grid& g = w.Grille(onglet);
        for (int c = 0; c < g.Cols(); ++c) v.push_back(g.TextMatrix(r, c));
        return v;
    }
    // The stored year of row num in table, read through to_long.
    int64_t Annee(const char* table, int64_t num) {
        return Valeur(std::string("select * from ") + table + " where num = " + std::to_string(num), "exercice")
            .to_long();
    }
};

TEST_F(Exercice, ListsTheCallersDayInFiveTabs) {
    h.on_show<F23EXERC>([&](F23EXERC& w) {
        EXPECT_EQ(w.Caption(), " ");
        EXPECT_EQ(w.SSPanel1(1).Caption(), "Journée du 10/03/2025");
        EXPECT_EQ(w.Text1(0).Text(), "10/03/2025");
        EXPECT_EQ(w.Text1(2).Text(), "10/03/2025");
        // Receipts: the day's only, chapter and article codes, the label.
        ASSERT_EQ(w.Grid1.Rows(), 1);
        // Only one receipt: the one of 11/03 is outside the day. The columns are rank, date,
        // chapter, article, label, amount and year.
        EXPECT_EQ(Ligne(w, 0, 0), (V{" 1", "10/03/2025", "60", "601", " Secours", "1 000.00 ", " 2024"}));
        // Repayments: an imported one has no expense; the other shows its loan's article.
        EXPECT_EQ(Ligne(w, 1, 0), (V{" 1", "10/03/2025", "", "", "", "50.00 ", " 2025"}));
        EXPECT_EQ(Ligne(w, 1, 1), (V{" 2", "10/03/2025", "60", "601", " Secours", "20.00 ", " 2025"}));
        // Loans: the beneficiary, and what was repaid only when above 0.
        EXPECT_EQ(Ligne(w, 2, 0), (V{" 1", "10/03/2025", "60", "601", " BENALI Ahmed", "300.00 ", "", " 2025"}));
        EXPECT_EQ(Ligne(w, 2, 1), (V{" 2", "10/03/2025", "60", "601", "", "400.00 ", "100.00 ", " 2025"}));
        EXPECT_EQ(Ligne(w, 3, 0), (V{" 1", "10/03/2025", "60", "601", " BENALI Ahmed", "150.00 ", ""}));
        EXPECT_EQ(Ligne(w, 4, 0), (V{" 1", "10/03/2025", "60", "601", " Papier", "30.00 ", " 2025"}));
        // List2 runs alongside the repayments grid: row 1 holds m2's key.
        EXPECT_EQ(w.List2.List(1), std::to_string(m2));
        EXPECT_EQ(w.SSTab1.TabCaption(4), "Dép. de Fonct.");
    });
    F23EXERC().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
}

// A period that ends on the calendar's last day lists that day's rows in
// every tab.
TEST_F(Exercice, APeriodEndingOnTheCalendarsLastDay) {
    const rt::Date d = Jour_de("31/12/9999");
    Inserer("Recettes", {{"Date", d}, {"Num_Article", art}, {"montant", 1.0}, {"exercice", 2025}});
    Inserer("Remb", {{"Date", d}, {"Num_Depense", -1}, {"montant", 2.0}, {"exercice", 2025}});
    // Types 2, 1 and 3 fill the loans, aids and operating tabs.
    for (int type : {2, 1, 3})
        Inserer("Depenses", {{"Date", d}, {"Type_Dep", type}, {"Num_Article", art}, {"montant", 3.0},
                             {"exercice", 2025}});
    Periode("01/01/9999", "31/12/9999", "Période", "فترة");
    h.on_show<F23EXERC>([&](F23EXERC& w) {
        for (int t = 0; t < 5; ++t) {
            SCOPED_TRACE(t);
            // Each tab lists exactly its one row of 31/12/9999, so the period's end bound includes
            // the last day.
            ASSERT_EQ(w.Grille(t).Rows(), 1);
            EXPECT_EQ(Ligne(w, t, 0)[1], "31/12/9999");
        }
    });
    F23EXERC().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Exercice, CorrectsTheYearOfOneRowOnly) {
    h.on_show<F23EXERC>([&](F23EXERC& w) {
        // Row 1 of the repayments tab is m2. Double-clicking it opens the correction panel and
        // disables the tabs.
        w.SSTab1.User_click(1);
        w.Grid2.User_dblclick(1, 2);
        ASSERT_TRUE(w.SSPanel2.Visible());
        EXPECT_FALSE(w.SSTab1.Enabled());
        EXPECT_EQ(w.Label5(1).Caption(), "Remboursements");
        EXPECT_EQ(w.Label5(2).Caption(), "10/03/2025");
        EXPECT_EQ(w.Label5(4).Caption(), "601");
        EXPECT_EQ(w.Label5(5).Caption(), "20.00 ");
        EXPECT_EQ(w.Text2.Text(), "2025");
        // The shown year is replaced by what is typed, and the letter is dropped: "2o23" becomes
        // "223".
        w.Text2.Type("2o23");  // letters are dropped
        EXPECT_EQ(w.Text2.Text(), "223");
        w.Image4(0).User_click();
        EXPECT_TRUE(w.SSPanel2.Visible());  // three digits: refused
        // Three backspaces clear "223"; then "2023" and Enter save.
        w.Text2.Type("\b\b\b2023\r");
        EXPECT_FALSE(w.SSPanel2.Visible());
        EXPECT_TRUE(w.SSTab1.Enabled());
        // The row stays listed with its new year; nothing else moves.
        EXPECT_EQ(Ligne(w, 1, 1), (V{" 2", "10/03/2025", "60", "601", " Secours", "20.00 ", "2023"}));
        EXPECT_EQ(Ligne(w, 1, 0)[6], " 2025");
    });
    F23EXERC().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"ATTENTION| Exercice incorrect", "Tamervila|Modification enregistrée avec succès"}));
    // Only m2's year changed: its amount is untouched, and m1 and the loan p1 keep 2025.
    EXPECT_EQ(Annee("Remb", m2), 2023);
    EXPECT_EQ(Annee("Remb", m1), 2025);
    EXPECT_DOUBLE_EQ(Valeur("select * from Remb where num = " + std::to_string(m2), "montant").to_double(), 20);
    EXPECT_EQ(Annee("Depenses", p1), 2025);
}

// A correction that fails at any step (busy, disk error, full disk, lasting faults, a failing rollback) is told, and the
// correction panel stays open with the year typed; saved again, it is stored.
TEST_F(Exercice, ACorrectionThatFailsIsToldAndThePanelStays) {
    Garder_livre();
    // Each run opens the correction of m2 with 2023 in the box, and Remettre_livre is the reset
    // passed in. essayer receives the window, the click that saves, and a reader of the year box.
    test_commun::Chaque_etape_du_geste_en_panne(
        "F23EXERC corrects a year", h, [this] { Remettre_livre(); }, [&](const test_commun::Essai& essayer) {
            h.on_show<F23EXERC>([&](F23EXERC& w) {
                w.SSTab1.User_click(1);
                w.Grid2.User_dblclick(1, 2);
                w.Text2.Text("2023");
                essayer({w, [&] { w.Image4(0).User_click(); }, [&] { return w.Text2.Text(); }});
            });
            F23EXERC().Show(forms::vbModal);
        });
}

TEST_F(Exercice, YearBoxCases) {
    struct Cas {
        const char* nom;
        int onglet;
        const char* table;
        // Selects which fixture key the case reads back.
        int64_t Exercice::*cle;
        const char* saisie;  // replaces the year shown
        const char* message;  // nullptr: none
        int64_t annee;        // stored afterwards
    };
    const std::vector<Cas> cas = {
        {"unchanged: nothing written", 0, "Recettes", &Exercice::r1, "2024", nullptr, 2024},
        {"0000 is a year", 4, "Depenses", &Exercice::fonct, "0000", "Modification enregistrée avec succès", 0},
        {"an empty year box", 3, "Depenses", &Exercice::aide, "2025", "Modification enregistrée avec succès", 2025},
        {"cancel writes nothing", 2, "Depenses", &Exercice::p1, "", nullptr, 2025},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        h.clear_boxes();
        h.on_show<F23EXERC>([&](F23EXERC& w) {
            w.SSTab1.User_click(c.onglet);
            // Each tab's correction button sits at index 3t+1 in Image3. It opens the panel on the
            // selected row, here the tab's first.
            const int corriger[] = {1, 4, 7, 10, 13};
            w.Image3(corriger[c.onglet]).User_click();
            ASSERT_TRUE(w.SSPanel2.Visible());
            if (c.onglet == 3) { EXPECT_EQ(w.Text2.Text(), ""); }  // its year is Null
            // An empty entry means cancel: 1999 is typed, then Image4(1) closes the panel and p1
            // keeps 2025.
            if (*c.saisie) {
                w.Text2.Text(c.saisie);
                w.Image4(0).User_click();
            } else {
                w.Text2.Text("1999");
                w.Image4(1).User_click();
            }
            EXPECT_FALSE(w.SSPanel2.Visible());
        });
        F23EXERC().Show(forms::vbModal);
        EXPECT_EQ(Messages(), c.message ? V{std::string("Tamervila|") + c.message} : V{});
        EXPECT_EQ(Annee(c.table, this->*c.cle), c.annee);
    }
}

TEST_F(Exercice, EmptyTabsSayWhatIsMissing) {
    // A day with no row in any table.
    Periode("01/01/2020", "01/01/2020", "Journée du 01/01/2020", "");
    const V attendus = {"Aucune recette durant cette période", "Aucun remboursement durant cette période",
                        "Aucun prêt durant cette période", "Aucune aide ou allocation durant cette période",
                        "Aucune dépense de fonctionnement durant cette période"};
    const int corriger[] = {1, 4, 7, 10, 13};
    h.on_show<F23EXERC>([&](F23EXERC& w) {
        for (int t = 0; t < 5; ++t) {
            w.SSTab1.User_click(t);
            // Row 0 still exists, with every cell empty.
            EXPECT_EQ(Ligne(w, t, 0), V(w.Grille(t).Cols(), ""));
            // Correcting in an empty tab gives an information box naming what is missing, and the
            // panel stays shut.
            w.Label6(corriger[t]).User_click();
            EXPECT_FALSE(w.SSPanel2.Visible());
        }
    });
    F23EXERC().Show(forms::vbModal);
    ASSERT_EQ(h.boxes().size(), 5u);
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(h.boxes()[t].text, attendus[t]);
        EXPECT_EQ(h.boxes()[t].flags, forms::vbInformation);
    }
}

TEST_F(Exercice, FilterChecksItsDates) {
    struct Cas {
        const char* nom;
        bool jour;
        const char* du;
        const char* au;
        const char* message;  // nullptr: applied
        int recettes;         // receipts listed afterwards
        const char* titre;
    };
    const std::vector<Cas> cas = {
        {"a day", true, "11/03/2025", "", nullptr, 1, "Journée du 11/03/2025"},
        {"a short day", true, "11/03/25", "", "Date incorrecte", 1, "Journée du 10/03/2025"},
        {"an impossible day", true, "30/02/2025", "", "Date incorrecte", 1, "Journée du 10/03/2025"},
        {"a period", false, "10/03/2025", "11/03/2025", nullptr, 2, "Période du 10/03/2025 au 11/03/2025"},
        {"one-day period", false, "11/03/2025", "11/03/2025", nullptr, 1, "Période du 11/03/2025 au 11/03/2025"},
        {"inverted", false, "11/03/2025", "10/03/2025", "Dates inversées", 1, "Journée du 10/03/2025"},
        {"incomplete", false, "10/03/2025", "11/03/20", "Saisie incomplète", 1, "Journée du 10/03/2025"},
        {"impossible end", false, "10/03/2025", "31/04/2025", "Date incorrecte", 1, "Journée du 10/03/2025"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        h.clear_boxes();
        h.on_show<F23EXERC>([&](F23EXERC& w) {
            // Label6(0) opens the filter and disables the tabs. In the filter, a day is applied by
            // Image2(2) and closed by Image2(3); a period is applied by Image2(0) and closed by
            // Image2(1).
            w.Label6(0).User_click();
            ASSERT_TRUE(w.SSTab2.Visible());
            EXPECT_FALSE(w.SSTab1.Enabled());
            w.SSTab2.User_click(c.jour ? 0 : 1);
            if (c.jour) {
                w.Text1(0).Text(c.du);
                w.Image2(2).User_click();
            } else {
                w.Text1(1).Text(c.du);
                w.Text1(2).Text(c.au);
                w.Image2(0).User_click();
            }
            // A refused filter stays open and leaves the list and the title as they were.
            EXPECT_EQ(w.SSTab2.Visible(), c.message != nullptr);
            EXPECT_EQ(w.Grid1.Rows(), c.recettes);
            EXPECT_EQ(w.SSPanel1(1).Caption(), c.titre);
            // An applied day also fills both period boxes with that day, and the receipt of 11/03
            // is listed with its article.
            if (!c.message && c.jour) {
                EXPECT_EQ(w.Text1(1).Text(), c.du);
                EXPECT_EQ(w.Text1(2).Text(), c.du);
                EXPECT_EQ(w.Titre_ar(), " يـوم 2025/03/11");
                EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "601");
            }
            if (c.message) {
                w.Image2(c.jour ? 3 : 1).User_click();  // close: nothing refilled
                EXPECT_TRUE(w.SSTab1.Enabled());
            }
        });
        F23EXERC().Show(forms::vbModal);
        EXPECT_EQ(Messages(), c.message ? V{std::string("ATTENTION|") + c.message} : V{});
    }
}

TEST_F(Exercice, ArabicCaptionsLeaveTheCorrectionPanelInFrench) {
    // Langue 1 switches the captions. The year column label and the correction panel's own labels
    // keep their French text, while Label5(1) repeats the tab name.
    store::etat().Langue = 1;
    h.on_show<F23EXERC>([&](F23EXERC& w) {
        EXPECT_EQ(w.SSPanel1(1).Caption(), "يـوم 2025/03/10");  // the slot is read trimmed
        EXPECT_EQ(w.SSTab1.TabCaption(0), " إيرادات ");
        EXPECT_EQ(w.Label1(6).Caption(), "Exer");
        w.Grid1.User_dblclick(0, 0);
        EXPECT_EQ(w.Label5(1).Caption(), " إيرادات ");
        EXPECT_EQ(w.Label4(1).Caption(), "Opération");
        w.Image4(1).User_click();
    });
    F23EXERC().Show(forms::vbModal);
}

// Each tab's rows come in their order from an index that holds what the grid shows:
// no row of a table is read for them (a repayment's loan is looked up by its key) and
// nothing is sorted, whatever the size of the book.
TEST_F(Exercice, EachTabReadsItsRowsFromAnIndexAlone) {
    // Plan gives the steps of each tab's query; every step must be a read by index alone.
    for (int t = 0; t < 5; ++t)
        for (const std::string& etape : Plan(F23EXERC::Requete(t)))
            EXPECT_TRUE(test_commun::Etape_par_index(etape)) << "onglet " << t << " : " << etape;
}

TEST_F(Exercice, DisplayCapStopsOneTabAfter16351Rows) {
    store::Etat& e = store::etat();
    // The 16360 receipts go in one transaction, so the loop is not one commit per row.
    e.Espace_travail.BeginTrans();
    for (int i = 0; i < 16360; ++i)
        e.Base_donnees.Execute("INSERT INTO Recettes (Date, Num_Article, montant) VALUES (?, ?, ?)", 0,
                               {Jour_de("12/03/2025"), art, 1.0});
    e.Espace_travail.CommitTrans();
    // One loan on the same day: the loans tab must still fill although the receipts tab hit the
    // cap.
    Inserer("Depenses", {{"Date", Jour_de("12/03/2025")}, {"Type_Dep", 2}, {"montant", 5.0}});
    Periode("12/03/2025", "12/03/2025", "Journée du 12/03/2025", "");
    h.on_show<F23EXERC>([&](F23EXERC& w) {
        // Grid1 and its List1 both stop at 16351 rows, out of 16360.
        EXPECT_EQ(w.Grid1.Rows(), 16351);
        EXPECT_EQ(w.List1.ListCount(), 16351);
        EXPECT_EQ(w.Grid3.Rows(), 1);
        EXPECT_EQ(w.Grid3.TextMatrix(0, 5), "5.00 ");
    });
    F23EXERC().Show(forms::vbModal);
    // Only the receipts tab reaches the cap, so exactly one message appears.
    EXPECT_EQ(Messages(), V{"Tamervila|Nombre limite autorisé à l'affichage atteint"});
}

}  // namespace
}  // namespace test_budget
