// The chapters and articles windows, driven as the clerk uses them: the
// reference-list states, saves, refusals and the delete guards.
#include "budget/articles.h"
#include "budget/form2.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"

namespace test_budget {
namespace {

using budget::Articles;
using budget::Form2;

// All cells of row r, from column 0 to Cols() - 1.
std::vector<std::string> Ligne(forms::Grid& g, int r) {
    std::vector<std::string> v;
    for (int c = 0; c < g.Cols(); ++c) v.push_back(g.TextMatrix(r, c));
    return v;
}

// True only if each listed button shows both its Crecettes picture and its Label4 caption. An
// empty list gives true.
bool Boutons_visibles(budget::Liste_reference& w, std::initializer_list<int> boutons) {
    for (int i : boutons)
        if (!w.Crecettes(i).Visible() || !w.Label4(i).Visible()) return false;
    return true;
}

using Chapitres = Base_budget;

// On an empty table the grid keeps one blank row, and only New (0) and Quit (3) are offered.
TEST_F(Chapitres, FirstChapterOnAnEmptyTable) {
    h.on_show<Form2>([&](Form2& w) {
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_TRUE(Boutons_visibles(w, {0, 3}));
        EXPECT_FALSE(w.Crecettes(1).Visible());
        EXPECT_FALSE(w.Crecettes(2).Visible());
        w.Label4(0).User_click();  // the caption label acts as its picture
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_EQ(w.Label1.Caption(), "Nouveau");
        // Padding is trimmed on save: "  60 " is stored as "60".
        w.Text1(0).Type("  60 ");
        w.Text1(1).Type(" Oeuvres sociales ");
        w.Text1(2).Type("خدمات");
        w.Image1(0).User_click();
        // The single empty row is taken, not a second one; all four buttons show.
        EXPECT_EQ(w.Grid1.Rows(), 1);
        // Rows written by a save show no padding, whereas rows loaded at opening carry the spaces
        // seen in ListingAdditionsAndCancel.
        EXPECT_EQ(Ligne(w.Grid1, 0), (std::vector<std::string>{"60", "Oeuvres sociales", "خدمات"}));
        EXPECT_FALSE(w.SSPanel2.Visible());
        EXPECT_TRUE(Boutons_visibles(w, {0, 1, 2, 3}));
        // The new chapter is the selected one: "Modifier" opens it.
        w.Text1(0).Text("");
        w.Crecettes(1).User_click();
        EXPECT_EQ(w.Label1.Caption(), "Modifier");
        EXPECT_EQ(w.Text1(0).Text(), "60");
        w.Text1(1).Text("Social");
        w.Image1(0).User_click();
        EXPECT_EQ(w.Grid1.TextMatrix(0, 1), "Social");
        w.Crecettes(3).User_click();
    });
    Form2 f;
    f.Show(forms::vbModal);
    // The modification rewrote the single chapter instead of adding a second.
    EXPECT_EQ(Compter("select * from Chapitres"), 1);
    EXPECT_EQ(Valeur("select * from Chapitres", "code").to_text(), "60");
    EXPECT_EQ(Valeur("select * from Chapitres", "libelle").to_text(), "Social");
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Chapitres, ListingAdditionsAndCancel) {
    // Inserted out of order, with a duplicate code 10. The grid sorts them by code: two rows of 10
    // first, and 20 in row 2.
    Chapitre("20", "Vingt", "عشرون");
    Chapitre("10", "Dix", "عشرة");
    Chapitre("10", "Dix bis", "عشرة");  // no uniqueness test
    h.on_show<Form2>([&](Form2& w) {
        ASSERT_EQ(w.Grid1.Rows(), 3);
        EXPECT_EQ(Ligne(w.Grid1, 0), (std::vector<std::string>{"10", " Dix", " عشرة "}));
        EXPECT_EQ(w.Grid1.TextMatrix(2, 0), "20");
        EXPECT_EQ(w.Text1(1).Text(), "Dix");  // row 0 loaded at opening
        // Column 2 is the last of three, so the whole row is selected.
        EXPECT_EQ(w.Grid1.SelEndCol(), 2);

        // New entry then cancel, the typing abandoned at the question: nothing
        // written; "Modifier" shows the stored row.
        w.Grid1.User_click(2, 1);
        w.Crecettes(0).User_click();
        w.Text1(0).Type("99");
        // Queued for the abandon question that the cancel raises, because something was typed.
        h.answer(forms::vbYes);
        w.Image1(1).User_click();
        w.Crecettes(1).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "20");
        w.Image1(1).User_click();

        // A blank box is refused and the panel stays open with what was typed.
        w.Crecettes(0).User_click();
        w.Text1(0).Type("05");
        w.Text1(1).Type("Cinq");
        // Spaces alone count as an empty box, which triggers "Saisie incomplète".
        w.Text1(2).Type("   ");
        w.Image1(0).User_click();
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_EQ(w.Text1(0).Text(), "05");
        w.Text1(2).Type("خمسة");
        w.Image1(0).User_click();
        // Added at the bottom, not in code order, and selected.
        ASSERT_EQ(w.Grid1.Rows(), 4);
        EXPECT_EQ(w.Grid1.TextMatrix(3, 0), "05");
        // The new chapter is row 3, and its key is left in Numero_travail.
        EXPECT_EQ(w.Ligne_choisie(), 3);
        EXPECT_EQ(store::etat().Numero_travail, Valeur("select * from Chapitres where code = '05'", "num").to_long());
        w.Crecettes(3).User_click();
    });
    Form2 f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Abandonner les modifications ?", "Tamervila|Saisie incomplète"}));
    EXPECT_EQ(Compter("select * from Chapitres"), 4);
    EXPECT_EQ(Compter("select * from Chapitres where code = '99'"), 0);
}

TEST_F(Chapitres, DeletionRules) {
    const int64_t c10 = Chapitre("10", "Dix");
    Chapitre("20", "Vingt");
    Chapitre("30", "Trente");
    Article(c10, "A1");
    // Answers are queued in question order: No for the first confirmation, then Yes and Yes. The
    // refusal for chapter 10 asks nothing, so it consumes none.
    h.answer(forms::vbNo);
    h.answer(forms::vbYes);
    h.answer(forms::vbYes);
    h.on_show<Form2>([&](Form2& w) {
        // Row 0 (chapter 10) is selected at opening and is refused because an article names it.
        w.Crecettes(2).User_click();  // chapter 10 has an article
        EXPECT_EQ(w.Grid1.Rows(), 3);
        // Row 1 is chapter 20, which the question calls row N° 2, as it counts from 1.
        w.Grid1.User_click(1, 0);
        w.Crecettes(2).User_click();  // No
        EXPECT_EQ(w.Grid1.Rows(), 3);
        w.Crecettes(2).User_click();  // Yes: row removed, row 0 selected
        EXPECT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(1, 0), "30");
        EXPECT_EQ(w.Ligne_choisie(), 0);
        // Chapter 30 has moved up to row 1, so the question again says N° 2.
        w.Grid1.User_click(1, 0);
        w.Crecettes(2).User_click();  // Yes
        EXPECT_EQ(w.Grid1.Rows(), 1);
        // With one row left, the delete is ignored without any question.
        w.Crecettes(2).User_click();  // the last row stays, silently
        w.Crecettes(3).User_click();
    });
    Form2 f;
    f.Show(forms::vbModal);
    // The question names the row that goes, and No is its default.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Suppression non autorisée",
                                                    "Tamervila|Confirmer suppression de la ligne N° 2",
                                                    "Tamervila|Confirmer suppression de la ligne N° 2",
                                                    "Tamervila|Confirmer suppression de la ligne N° 2"}));
    // The second box is the first confirmation: Yes/No, with No as the default.
    EXPECT_EQ(h.boxes()[1].flags, forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2);
    EXPECT_EQ(Compter("select * from Chapitres"), 1);
}

TEST_F(Chapitres, ArabicCaptions) {
    // Langue 1 switches every caption to Arabic and leaves the window title as a single space.
    store::etat().Langue = 1;
    h.on_show<Form2>([&](Form2& w) {
        EXPECT_EQ(w.SSPanel3.Caption(), "الأبـواب");
        EXPECT_EQ(w.Label4(0).Caption(), "جـديد");
        EXPECT_EQ(w.Label4(3).Caption(), "مغادرة");
        EXPECT_EQ(w.Caption(), " ");
        w.Crecettes(0).User_click();
        EXPECT_EQ(w.Label1.Caption(), "جـديد");
        w.Image1(1).User_click();
    });
    Form2 f;
    f.Show(forms::vbModal);
}

class Articles_fenetre : public Base_budget {
protected:
    int64_t c10 = 0, c20 = 0;
    void SetUp() override {
        Base_budget::SetUp();
        // Chapter 20 is inserted before 10, so Combo1, which lists by code, puts chapter 10 at
        // index 0.
        c20 = Chapitre("20", "Vingt");
        c10 = Chapitre("10", "Dix");
    }
};

TEST_F(Articles_fenetre, ChaptersListedAndArticleAdded) {
    Article(c10, "B2", "Second", "R2");
    Article(c10, "A1", "Premier", "R1", "الأولى");
    h.on_show<Articles>([&](Articles& w) {
        EXPECT_EQ(w.Combo1.ListIndex(), 0);
        EXPECT_EQ(w.Label3.Caption(), "Dix");
        ASSERT_EQ(w.Grid1.Rows(), 2);
        // A1 comes before B2 although B2 was inserted first. Loaded rows carry padding around both
        // labels.
        EXPECT_EQ(Ligne(w.Grid1, 0), (std::vector<std::string>{"A1", "R1", " Premier", " الأولى "}));
        EXPECT_EQ(w.Text1(0).Text(), "A1");
        // A chapter without articles: one empty row, "Modifier" does nothing.
        w.Combo1.User_click(1);
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(Ligne(w.Grid1, 0), (std::vector<std::string>{"", "", "", ""}));
        EXPECT_TRUE(Boutons_visibles(w, {0, 1, 2, 3}));
        w.Crecettes(1).User_click();
        EXPECT_FALSE(w.SSPanel2.Visible());
        // The first article of chapter 20; the chooser is locked while the panel is open.
        w.Crecettes(0).User_click();
        EXPECT_FALSE(w.Combo1.Enabled());
        EXPECT_EQ(w.Label1(2).Caption(), "Nouveau");
        w.Text1(0).Type("Z9");
        w.Text1(1).Type("R9");
        w.Text1(2).Type("Neuf");
        w.Text1(3).Type("تسعة");
        w.Image1(0).User_click();
        EXPECT_TRUE(w.Combo1.Enabled());
        // The new article fills the blank row instead of adding one.
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 0), "Z9");
        w.Crecettes(3).User_click();
    });
    Articles f;
    f.Show(forms::vbModal);
    // The article is saved under the chapter shown in the combo, c20.
    EXPECT_EQ(Valeur("select * from Articles where code = 'Z9'", "Num_Chapitre").to_long(), c20);
}

TEST_F(Articles_fenetre, GridClicksByState) {
    Article(c10, "A1", "Premier", "R1");
    Article(c10, "B2", "Second", "R2");
    h.on_show<Articles>([&](Articles& w) {
        // New entry: a click on a row changes nothing; the cancel drops the
        // typing once the clerk says yes.
        w.Crecettes(0).User_click();
        w.Text1(0).Type("N");
        // While a new entry is open, neither a click nor a double click on a row disturbs the
        // boxes or the mode.
        w.Grid1.User_click(1, 0);
        EXPECT_EQ(w.Text1(0).Text(), "N");
        w.Grid1.User_dblclick(1, 0);
        EXPECT_EQ(w.mode(), budget::Liste_reference::Mode::Nouveau);
        h.answer(forms::vbYes);
        w.Image1(1).User_click();
        // Modification: a click replaces the boxes with that row's article, which is then rewritten.
        w.Crecettes(1).User_click();
        // In modification, the unsaved "tapé" is dropped without a question when another row is
        // clicked; only one message is expected in all.
        w.Text1(2).Text("tapé");
        w.Grid1.User_click(1, 0);
        EXPECT_EQ(w.Text1(0).Text(), "B2");
        EXPECT_EQ(w.Text1(2).Text(), "Second");
        w.Text1(2).Text("Deuxième");
        w.Image1(0).User_click();
        EXPECT_EQ(w.Grid1.TextMatrix(1, 2), "Deuxième");
        // The rewritten row loses its padding, while the untouched row keeps the padding it had at
        // loading.
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), " Premier");
        // A double click opens the modification.
        w.Grid1.User_dblclick(0, 1);
        EXPECT_EQ(w.Label1(2).Caption(), "Modifier");
        EXPECT_EQ(w.Text1(0).Text(), "A1");
        w.Image1(1).User_click();
        w.Crecettes(3).User_click();
    });
    Articles f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Valeur("select * from Articles where code = 'B2'", "libelle").to_text(), "Deuxième");
    EXPECT_EQ(Valeur("select * from Articles where code = 'A1'", "libelle").to_text(), "Premier");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Abandonner les modifications ?"}));
}

TEST_F(Articles_fenetre, DeleteGuard) {
    struct Cas {
        const char* nom;
        std::function<void(Articles_fenetre&, int64_t)> usage;
        bool supprime;
    };
    // Each case makes article A1 used in one way. Only an unused A1 may be deleted. 999 is simply
    // a key on the transfer's other side.
    const std::vector<Cas> cas = {
        {"named by a receipt", [](Articles_fenetre& t, int64_t a) { t.Recette(a, 10); }, false},
        {"named by an aid", [](Articles_fenetre& t, int64_t a) { t.Depense(a, 10, 1); }, false},
        {"named by a cooperative sale", [](Articles_fenetre& t, int64_t a) { t.Depense(a, 10, 21); }, false},
        {"named by a repayment", [](Articles_fenetre& t, int64_t a) { t.Remboursement(a, 10); }, false},
        {"source of a transfer", [](Articles_fenetre& t, int64_t a) { t.Transfert(a, 999, 5); }, false},
        {"destination of a transfer", [](Articles_fenetre& t, int64_t a) { t.Transfert(999, a, 5); }, false},
        {"named by a pending file",
         [](Articles_fenetre&, int64_t a) {
             // Base_budget has no writer for pending files or earlier loans, so those rows are
             // inserted by SQL.
             store::etat().Base_donnees.Execute("INSERT INTO Instces (num_agent, N_Article) VALUES (1, ?)",
                                                dao::dbFailOnError, {dao::Variant(a)});
         },
         false},
        {"named by an earlier loan",
         [](Articles_fenetre&, int64_t a) {
             store::etat().Base_donnees.Execute("INSERT INTO Passif (Num, N_Article) VALUES (1, ?)",
                                                dao::dbFailOnError, {dao::Variant(a)});
         },
         false},
        {"named by nothing", [](Articles_fenetre&, int64_t) {}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Articles are wiped so that each case starts from A1 and B2 alone. A1 is then row 0,
        // hence "ligne N° 1".
        store::etat().Base_donnees.Execute("DELETE * FROM Articles");
        h.clear_boxes();
        const int64_t a = Article(c10, "A1");
        Article(c10, "B2");
        c.usage(*this, a);
        h.answer(forms::vbYes);
        h.on_show<Articles>([&](Articles& w) {
            // The caption label deletes the selected row, A1.
            w.Label4(2).User_click();
            EXPECT_EQ(w.Grid1.Rows(), c.supprime ? 1 : 2);
            // One article left: "Supprimer" does nothing.
            if (c.supprime) w.Crecettes(2).User_click();
            w.Crecettes(3).User_click();
        });
        Articles f;
        f.Show(forms::vbModal);
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.supprime ? "Tamervila|Confirmer suppression de la ligne N° 1"
                                                                   : "Tamervila|Suppression non autorisée"}));
        EXPECT_EQ(Compter("select * from Articles where code = 'A1'"), c.supprime ? 0 : 1);
        // Every usage table is emptied so that no row from this case carries over into the next
        // one.
        for (const char* table : {"Recettes", "Depenses", "Remb", "Transf", "Instces", "Passif"})
            store::etat().Base_donnees.Execute(std::string("DELETE * FROM ") + table);
    }
}

}  // namespace
}  // namespace test_budget
