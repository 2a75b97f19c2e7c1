// Re-imputation of expenses: the three lists, the move checked against the
// target article's available credit, the filter, the zoom and the display cap.
#include "store/credit.h"
#include "budget/f23g.h"
#include "budget/fenetres.h"
#include "platform/forms/catalogue.h"
#include "store/etat.h"
#include "tests/budget/ajout.h"
#include "tests/commun/gestes_en_panne.h"
#include "tests/budget/fixture.h"
#include "tests/budget/lignes.h"

namespace test_budget {
namespace {

using budget::F23G;
using V = std::vector<std::string>;

class Imputation : public Base_budget {
public:
    int64_t ch10 = 0, ch20 = 0, a1 = 0, b1 = 0, c2 = 0, agent = 0, e1 = 0, e2 = 0, f1 = 0;
    void SetUp() override {
        Base_budget::SetUp();
        ch10 = Chapitre("10", "Secours");
        ch20 = Chapitre("20", "Prêts");
        Chapitre("30", "Sans article");
        a1 = Article(ch10, "A1", "Premier");
        b1 = Article(ch10, "B1", "Second");
        c2 = Article(ch20, "C2", "Vide");
        Recette(a1, 1000);
        Recette(b1, 500);
        agent = Inserer("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "Ahmed"}, {"a_nom", "بن علي"},
                                         {"a_prenom", "أحمد"}});
        e1 = Depense_de(1, a1, ch10, 400, "05/03/2025", agent, "Naissance", 3);
        e2 = Depense_de(1, c2, ch20, 100, "01/03/2025", 999, "", 0);
        f1 = Depense_de(3, b1, ch10, 30, "02/03/2025", -1, "Papier", 0);
    }
    static int64_t Depense_de(int type, int64_t article, int64_t chapitre, double montant, const std::string& date,
                              int64_t beneficiaire, const std::string& objet, int64_t page) {
        return Inserer("Depenses", {{"Type_Dep", type}, {"Num_Article", article}, {"Num_Chapitre", chapitre},
                                          {"montant", montant}, {"Date", Jour_de(date)},
                                          {"num_agent", beneficiaire},
                                          {"objet", objet.empty() ? rt::Variant() : rt::Variant(objet)},
                                          {"Page", page}, {"exercice", 2025}});
    }
    static V Ligne(F23G& w, int onglet, int r) {
        V v;
        for (int c = 0; c < 9; ++c) v.push_back(w.Grille(onglet).TextMatrix(r, c));
        return v;
    }
    int64_t Article_de(int64_t depense) {
        return Valeur("select * from Depenses where num = " + std::to_string(depense), "Num_Article").to_long();
    }
    // The target chosen in the correction panel: chapter by row, article by label.
    static void Cible(F23G& w, int chapitre, const std::string& libelle) {
        w.List2(0).User_click(chapitre);
        for (int i = 0; i < w.List2(1).ListCount(); ++i)
            if (w.List2(1).List(i) == libelle) w.List2(1).User_click(i);
    }
};

TEST_F(Imputation, ListsTheThreeKinds) {
    h.on_show<F23G>([&](F23G& w) {
        EXPECT_EQ(w.Caption(), " ");
        EXPECT_EQ(w.SSTab1.TabCaption(0), "Aides et Allocations");
        // By chapter, then date; a beneficiary not found leaves his columns blank.
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(Ligne(w, 0, 0), (V{"1", "05/03/2025", "A1", "", "  BENALI", "  Ahmed", " Naissance", "400.00  ", "3"}));
        EXPECT_EQ(Ligne(w, 0, 1), (V{"2", "01/03/2025", "C2", "", "", "", "", "100.00  ", ""}));
        EXPECT_EQ(w.List3.List(0), std::to_string(agent));
        EXPECT_EQ(w.List3.List(1), "-1");
        EXPECT_EQ(w.List4(1).List(0), "Premier");
        // No loan: an empty, disabled row; only Quit and Filter remain.
        EXPECT_EQ(Ligne(w, 1, 0), V(9, ""));
        EXPECT_FALSE(w.Grid2.Enabled());
        EXPECT_FALSE(w.Image12(0).Visible());
        EXPECT_FALSE(w.Image12(1).Visible());
        EXPECT_TRUE(w.Image12(2).Visible() && w.Image12(3).Visible());
        EXPECT_EQ(Ligne(w, 2, 0), (V{"1", "02/03/2025", "B1", "", "", "", " Papier", "30.00  ", ""}));
        // Only chapters holding an article are offered, by code.
        EXPECT_EQ(w.List2(0).ListCount(), 2);
        EXPECT_EQ(w.List2(2).List(1), "Prêts");
        // The hover label names the picture.
        w.Image1(3).User_mouse_move();
        EXPECT_TRUE(w.Label5.Visible());
        EXPECT_EQ(w.Label5.Caption(), "Filtre");
        w.SSTab1.User_mouse_move();
        EXPECT_FALSE(w.Label5.Visible());
    });
    F23G().Show(forms::vbModal);

    store::etat().Langue = 1;
    h.on_show<F23G>([&](F23G& w) {
        EXPECT_EQ(w.Grid1.TextMatrix(0, 4), " بن علي");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 5), " أحمد");
        EXPECT_EQ(w.SSTab1.TabCaption(1), "Prêts");
    });
    F23G().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Imputation, MoveCheckedAgainstTheTargetsCredit) {
    struct Cas {
        const char* nom;
        double recettes;  // of a new article of chapter 20, the target
        bool deplacee;
    };
    const std::vector<Cas> cas = {
        {"exactly the credit", 400.00, true},
        {"one cent short", 399.99, false},
        {"no receipt at all", 0, false},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        h.clear_boxes();
        const std::string libelle = "Cible " + std::to_string(n);
        const int64_t cible = Article(ch20, "T" + std::to_string(n++), libelle);
        if (c.recettes > 0) Recette(cible, c.recettes);
        h.on_show<F23G>([&](F23G& w) {
            w.Grid1.User_dblclick(0, 1);
            ASSERT_TRUE(w.SSPanel1.Visible());
            EXPECT_FALSE(w.SSTab1.Enabled());
            EXPECT_EQ(w.Label4(0).Caption(), "A1");
            EXPECT_EQ(w.Label4(2).Caption(), "Premier");
            Cible(w, 1, libelle);
            EXPECT_EQ(w.Label4(3).Caption(), libelle);
            w.Image2(0).User_click();
            EXPECT_FALSE(w.SSPanel1.Visible());
            EXPECT_TRUE(w.SSTab1.Enabled());
            EXPECT_EQ(w.Grid1.TextMatrix(0, 3), c.deplacee ? "T" + std::to_string(n - 1) : "");
        });
        F23G().Show(forms::vbModal);
        EXPECT_EQ(Messages(), V{c.deplacee ? "Tamervila|Correction effectuée avec succès"
                                           : "ATTENTION|Crédits insuffisants"});
        EXPECT_EQ(Article_de(e1), c.deplacee ? cible : a1);
        if (c.deplacee) {
            // Only the chapter and the article moved; the slip stays.
            EXPECT_EQ(Valeur("select * from Depenses where num = " + std::to_string(e1), "Num_Chapitre").to_long(),
                      ch20);
            EXPECT_EQ(Valeur("select * from Depenses where num = " + std::to_string(e1), "Page").to_long(), 3);
            EXPECT_DOUBLE_EQ(store::Credit_article_num(cible), 0);
            EXPECT_DOUBLE_EQ(store::Credit_article_num(a1), 1000);
        }
        store::etat().Base_donnees.Execute("UPDATE Depenses SET Num_Article = ?, Num_Chapitre = ? WHERE num = ?", 0,
                                           {a1, ch10, e1});
    }
}

// Expenses whose articles were all removed outside the program: the correction
// panel has no chapter and no article to offer, and confirming writes nothing
// (the article left in Article_courant by an earlier window is no target).
// A move that fails at any step (busy, disk error, full disk, lasting faults, a failing rollback) is told, and the
// correction panel stays open on its target; moved again, it moves.
TEST_F(Imputation, AMoveThatFailsIsToldAndThePanelStays) {
    const int64_t cible = Article(ch20, "T9", "Cible");
    Recette(cible, 1000);
    Garder_livre();
    test_commun::Chaque_etape_du_geste_en_panne(
        "F23G moves an expense", h, [this] { Remettre_livre(); }, [&](const test_commun::Essai& essayer) {
            h.on_show<F23G>([&](F23G& w) {
                w.Grid1.User_dblclick(0, 1);
                Cible(w, 1, "Cible");
                essayer({w, [&] { w.Image2(0).User_click(); }, [&] { return w.Label4(3).Caption(); }});
            });
            F23G().Show(forms::vbModal);
        });
}

TEST_F(Imputation, NoTargetArticleNothingWritten) {
    store::etat().Base_donnees.Execute("DELETE * FROM Articles");
    store::etat().Article_courant = a1;
    h.on_show<F23G>([&](F23G& w) {
        EXPECT_EQ(w.List2(0).ListCount(), 0);
        w.Grid1.User_dblclick(0, 1);
        ASSERT_TRUE(w.SSPanel1.Visible());
        EXPECT_EQ(w.List2(1).ListCount(), 0);
        w.Image2(0).User_click();
        EXPECT_FALSE(w.SSPanel1.Visible());
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "");
    });
    F23G().Show(forms::vbModal);
    EXPECT_EQ(Messages(), V{});
    EXPECT_EQ(Article_de(e1), a1);
    EXPECT_EQ(Article_de(e2), c2);
}

TEST_F(Imputation, MovedOnceThenAgainAfterARefill) {
    h.on_show<F23G>([&](F23G& w) {
        // Cancel writes nothing.
        w.Image1(0).User_click();
        w.Image2(1).User_click();
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "");
        // Onto its own article: its credit already counts the expense (600 left).
        w.Image1(0).User_click();
        Cible(w, 0, "Premier");
        w.Image2(0).User_click();
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "A1");
        // Moved once: Correct does nothing until the tab is refilled.
        w.Image1(0).User_click();
        EXPECT_FALSE(w.SSPanel1.Visible());
        w.Image1(3).User_click();
        w.SSCheck1(1).User_click();
        EXPECT_TRUE(w.SSFrame1.Visible());
        w.Image3(0).User_click();  // the first article of the first chapter: A1
        EXPECT_FALSE(w.SSPanel2.Visible());
        ASSERT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "");
        w.Image1(0).User_click();
        Cible(w, 0, "Second");
        w.Image2(0).User_click();
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "B1");
    });
    F23G().Show(forms::vbModal);
    EXPECT_EQ(Article_de(e1), b1);
    EXPECT_EQ(Messages(), V(2, "Tamervila|Correction effectuée avec succès"));
}

TEST_F(Imputation, FilterCriteria) {
    struct Cas {
        const char* nom;
        bool periode, article;
        const char* du;
        const char* au;
        int chapitre;         // chosen in the filter panel
        const char* message;  // nullptr: applied
        V actuels;            // the aids listed afterwards, by current article
    };
    const V tous{"A1", "C2"};
    const std::vector<Cas> cas = {
        {"no criterion", false, false, "", "", 0, "Critère de filtre omis", tous},
        {"incomplete date", true, false, "01/03/2025", "01/03/25", 0, "Saisie de date incomplète", tous},
        {"impossible date", true, false, "31/04/2025", "01/05/2025", 0, "Date incorrecte", tous},
        {"inverted", true, false, "02/03/2025", "01/03/2025", 0, "Dates inversées", tous},
        {"one day", true, false, "01/03/2025", "01/03/2025", 0, nullptr, {"C2"}},
        {"an article, any date", false, true, "", "", 0, nullptr, {"A1"}},
        {"both", true, true, "01/03/2025", "05/03/2025", 1, nullptr, {"C2"}},
        {"nothing found", true, true, "01/01/2024", "01/01/2024", 0, "Aucune dépense selon ces critères", tous},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        h.clear_boxes();
        h.on_show<F23G>([&](F23G& w) {
            const V operations = Ligne(w, 2, 0);
            w.Image1(3).User_click();
            ASSERT_TRUE(w.SSPanel2.Visible());
            if (c.periode) w.SSCheck1(0).User_click();
            if (c.article) w.SSCheck1(1).User_click();
            EXPECT_EQ(w.SSFrame2.Visible(), c.periode);
            w.Text1(0).Text(c.du);
            w.Text1(1).Text(c.au);
            if (c.article) w.List2(2).User_click(c.chapitre);
            w.Image3(0).User_click();
            EXPECT_EQ(w.SSPanel2.Visible(), c.message != nullptr);
            V actuels;
            for (int r = 0; r < w.Grid1.Rows(); ++r) actuels.push_back(w.Grid1.TextMatrix(r, 2));
            EXPECT_EQ(actuels, c.actuels);
            EXPECT_EQ(Ligne(w, 2, 0), operations);  // the other tabs keep their lists
        });
        F23G().Show(forms::vbModal);
        EXPECT_EQ(Messages(), c.message ? V{std::string("ATTENTION|") + c.message} : V{});
    }
}

// A period that ends on the calendar's last day lists the expenses of that day.
TEST_F(Imputation, APeriodEndingOnTheCalendarsLastDay) {
    Depense_de(1, c2, ch20, 25, "31/12/9999", -1, "", 0);
    h.on_show<F23G>([&](F23G& w) {
        w.Image1(3).User_click();
        w.SSCheck1(0).User_click();
        w.Text1(0).Text("01/01/9999");
        w.Text1(1).Text("31/12/9999");
        w.Image3(0).User_click();
        EXPECT_FALSE(w.SSPanel2.Visible());
        ASSERT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(Ligne(w, 0, 0)[1], "31/12/9999");
    });
    F23G().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Imputation, ZoomOpensTheCardOfAKnownBeneficiary) {
    budget::Enregistrer_fenetres_budget();
    std::vector<int64_t> zooms;
    forms::Enregistrer_fenetre("Ag_Bis", [&] { zooms.push_back(store::etat().Agent_zoom); });
    h.on_show<F23G>([&](F23G& w) {
        w.Image1(1).User_click();
        w.Grid1.User_click(1, 0);  // beneficiary not found: nothing opens
        w.Image1(1).User_click();
        w.SSTab1.User_click(2);
        w.Image13(1).User_click();
    });
    F23G().Show(forms::vbModal);
    forms::Vider_catalogue();
    EXPECT_EQ(zooms, std::vector<int64_t>{agent});
    EXPECT_EQ(Messages(), V{"Tamervila|ZOOM Impossible"});
    EXPECT_EQ(h.boxes()[0].flags, forms::vbOKOnly);
}

TEST_F(Imputation, TheWindowsOpenByNameFromTheCatalogue) {
    budget::Enregistrer_fenetres_budget();
    const V noms{"Disponib", "Translst", "F23EXERC", "F23G"};
    for (const std::string& nom : noms) EXPECT_TRUE(forms::Afficher_fenetre(nom)) << nom;
    forms::Vider_catalogue();
    EXPECT_EQ(h.shown(), noms);
}

// Values stored otherwise than the program writes them (by another tool, or an older
// release) show as the fields read them: a day with its time, a leap day, a day the
// calendar does not have, none; an object of blanks, empty or a number; an amount or a
// page of 0, Null, a text or a number of another kind.
TEST_F(Imputation, FieldsStoredOtherwiseShowAsTheirFieldsReadThem) {
    struct Cas {
        rt::Variant jour, objet, montant, page;
        V cellules;  // date, object, amount, page
    };
    const std::vector<Cas> cas = {
        {rt::Variant(), rt::Variant(12), rt::Variant("7"), rt::Variant(2.0), {"", " 12", "7.00  ", "2"}},
        {rt::Variant("2024-02-29"), rt::Variant(""), rt::Variant(0), rt::Variant(), {"29/02/2024", " ", ".00  ", ""}},
        {rt::Variant("2025-02-29"), rt::Variant("   "), rt::Variant(), rt::Variant("x"), {"", " ", ".00  ", ""}},
        {rt::Variant("2025-03-07 10:30:00"), rt::Variant("  Deux  mots  "), rt::Variant(12.5), rt::Variant(0),
         {"07/03/2025", " Deux  mots", "12.50  ", ""}},
        {rt::Variant(" 2025-03-08"), rt::Variant(), rt::Variant(-3), rt::Variant(-1), {"08/03/2025", "", "-3.00  ", ""}},
        {rt::Variant("2025-13-01"), rt::Variant(), rt::Variant(1), rt::Variant(1), {"", "", "1.00  ", "1"}},
    };
    store::Etat& e = store::etat();
    for (const Cas& c : cas) {
        const int64_t d = Depense_de(2, b1, ch10, 1, "10/03/2025", agent, "", 0);
        e.Base_donnees.Execute("UPDATE Depenses SET Date = ?, objet = ?, montant = ?, Page = ? WHERE num = ?", 0,
                               {c.jour, c.objet, c.montant, c.page, d});
    }
    h.on_show<F23G>([&](F23G& w) {
        ASSERT_EQ(w.Grid2.Rows(), static_cast<int>(cas.size()));
        // By date as stored: none first, then the texts in their order.
        const std::vector<int> ordre = {0, 4, 1, 2, 3, 5};
        for (int r = 0; r < w.Grid2.Rows(); ++r) {
            const V& attendu = cas[ordre[r]].cellules;
            const V ligne = Ligne(w, 1, r);
            EXPECT_EQ((V{ligne[1], ligne[6], ligne[7], ligne[8]}), attendu) << "row " << r;
            EXPECT_EQ(w.List23.List(r), std::to_string(agent));
            EXPECT_EQ(w.List4(2).List(r), "Second");
        }
    });
    F23G().Show(forms::vbModal);
}

// A kind's expenses come by chapter, date and key from an index that holds what the
// grid shows: no row of the table is read for them and nothing is sorted.
TEST_F(Imputation, EachKindIsReadFromAnIndexAlone) {
    for (const std::string& etape : Plan(F23G::Requete_nature()))
        EXPECT_TRUE(test_commun::Etape_par_index(etape)) << etape;
}

TEST_F(Imputation, DisplayCapStopsAfter16351Rows) {
    store::Etat& e = store::etat();
    e.Espace_travail.BeginTrans();
    for (int i = 0; i < 16360; ++i)
        e.Base_donnees.Execute("INSERT INTO Depenses (Date, Type_Dep, Num_Article, num_agent, montant) VALUES (?, 2, ?, ?, 1)",
                               0, {Jour_de("12/03/2025"), a1, i % 2 ? agent : int64_t{-1}});
    e.Espace_travail.CommitTrans();
    h.on_show<F23G>([&](F23G& w) {
        EXPECT_EQ(w.Grid2.Rows(), 16351);
        EXPECT_EQ(w.List21.ListCount(), 16351);
        EXPECT_EQ(w.Grid1.Rows(), 2);
    });
    F23G().Show(forms::vbModal);
    EXPECT_EQ(Messages(), V{"Tamervila|Nombre limite autorisé à l'affichage atteint"});
}

}  // namespace
}  // namespace test_budget
