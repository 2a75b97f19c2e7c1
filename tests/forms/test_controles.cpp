// Controls driven headless: keys through KeyPress, Change, focus, containers,
// options, lists, combo boxes, grids, file lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/runtime/memoire.h"
#include "tests/commun/dossiers_essai.h"

using namespace forms;

namespace {

// A small window with what the tests below need.
class Fiche : public Form {
public:
    Tableau<TextBox> Text1{*this, "Text1"};
    Frame Frame1{*this, "Frame1"};
    Tableau<OptionButton> Option1{*this, "Option1"};
    CommandButton Command1{Frame1, "Command1"};
    Image Image1{*this, "Image1"};
    ComboBox Combo1{*this, "Combo1"};
    ListBox List1{*this, "List1"};
    TabControl SSTab1{*this, "SSTab1", 2};
    TextBox Text2{SSTab1.Page(1), "Text2"};

    std::vector<std::string> journal;

    Fiche() : Form("Fiche") {
        Text1.Load(0).Move(120, 120, 1500, 315);
        Text1.Load(1).Move(120, 600, 1500, 315);
        Frame1.Move(120, 1080, 3000, 1500);
        Text1.Load(2, Frame1).Move(120, 240, 1200, 315);
        Command1.Move(120, 720, 1200, 375);
        Option1.Load(0, Frame1).Move(1500, 240, 1200, 255);
        Option1.Load(1, Frame1).Move(1500, 720, 1200, 255);
        Option1.Load(2).Move(3300, 1080, 1200, 255);
        Image1.Move(3300, 1560, 480, 480);
        Combo1.Move(120, 2700, 1200, 315);
        List1.Move(1500, 2700, 1200, 600);
        SSTab1.Move(120, 3420, 4000, 1500);
        Text1.GotFocus = [this](int i) { journal.push_back("GotFocus " + std::to_string(i)); };
        Text1.LostFocus = [this](int i) { journal.push_back("LostFocus " + std::to_string(i)); };
        Text1.Change = [this](int i) { journal.push_back("Change " + std::to_string(i)); };
        Command1.Click = [this] { journal.push_back("Command1"); };
        Image1.Click = [this] { journal.push_back("Image1"); };
        Option1.Click = [this](int i) { journal.push_back("Option " + std::to_string(i)); };
        Combo1.Click = [this] { journal.push_back("Combo " + std::to_string(Combo1.ListIndex())); };
        SSTab1.Click = [this] { journal.push_back("Tab " + std::to_string(SSTab1.PreviousTab()) + ">" + std::to_string(SSTab1.Tab())); };
    }
};

struct Controles : ::testing::Test {
    Headless h;
    Fiche f;
    void SetUp() override {
        f.Show();
        f.journal.clear();
    }
};

}  // namespace

TEST_F(Controles, KeyPress_may_change_or_drop_the_key_before_the_box_inserts_it) {
    f.Text1.KeyPress = [](int Index, int& k) {
        if (Index == 0 && k >= 'a' && k <= 'z') k -= 32;  // upper-cases
        if (Index == 1 && k == 'x') k = 0;                // drops
    };
    f.Text1(0).Type("abc");
    EXPECT_EQ(f.Text1(0).Text(), "ABC");
    f.Text1(1).Type("axbx");
    EXPECT_EQ(f.Text1(1).Text(), "ab");
    // One Change per character that reached the box, none for a dropped one.
    EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "Change 1"), 2);

    // A key replaces the selection; Backspace removes it; MaxLength stops typing only.
    TextBox& t = f.Text1(0);
    t.SetFocus();  // entering the box selects all of it: the selection is made inside
    t.Text("12345");
    t.SelStart(1);
    t.SelLength(3);
    t.Type("x");
    EXPECT_EQ(t.Text(), "1X5");
    EXPECT_EQ(t.SelStart(), 2);
    t.Type("\b\b");
    EXPECT_EQ(t.Text(), "5");
    t.MaxLength(3);
    t.Type("ABCD");
    EXPECT_EQ(t.Text(), "AB5");
    t.Text("longer than three");
    EXPECT_EQ(t.Text(), "longer than three");

    // Characters are counted, not bytes.
    t.MaxLength(0);
    t.Text("éa");
    t.SelStart(1);
    t.Type("ب");
    EXPECT_EQ(t.Text(), "éبa");
    EXPECT_EQ(t.SelStart(), 2);

    // A locked box runs KeyPress but keeps its text.
    int vus = 0;
    t.KeyPress = [&vus](int&) { ++vus; };
    t.Locked(true);
    t.Type("zz");
    EXPECT_EQ(t.Text(), "éبa");
    EXPECT_EQ(vus, 2);
}

TEST_F(Controles, Setting_the_text_runs_Change_only_when_it_differs_and_puts_the_caret_at_0) {
    TextBox& t = f.Text1(0);
    t.Type("abc");
    f.journal.clear();
    t.Text("abc");
    EXPECT_TRUE(f.journal.empty());
    t.Text("xy");
    EXPECT_EQ(f.journal, std::vector<std::string>{"Change 0"});
    EXPECT_EQ(t.SelStart(), 0);
    t.SelText("Z");
    EXPECT_EQ(t.Text(), "Zxy");
}

TEST_F(Controles, Focus_moves_through_LostFocus_then_GotFocus_and_SetFocus_inside_LostFocus_keeps_it) {
    f.Text1(0).SetFocus();
    f.journal.clear();
    // Text1(0) refuses to be left empty.
    f.Text1(0).LostFocus = [this] {
        f.journal.push_back("LostFocus 0");
        if (f.Text1(0).Text().empty()) f.Text1(0).SetFocus();
    };
    f.Text1(1).User_click();
    EXPECT_EQ(f.journal, (std::vector<std::string>{"LostFocus 0", "GotFocus 0"}));
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    // Keys typed "into" Text1(1) then go where the focus is.
    f.Text1(1).Type("a");
    EXPECT_EQ(f.Text1(0).Text(), "a");
    EXPECT_EQ(f.Text1(1).Text(), "");

    f.journal.clear();
    f.Text1(1).User_click();
    EXPECT_EQ(f.journal, (std::vector<std::string>{"LostFocus 0", "GotFocus 1"}));

    // A picture takes no focus; a button does, and its click does not run when
    // the focus was sent back.
    f.journal.clear();
    f.Image1.User_click();
    EXPECT_EQ(f.journal, std::vector<std::string>{"Image1"});
    EXPECT_EQ(f.ActiveControl(), &f.Text1(1));
    f.Text1(1).LostFocus = [this] { f.Text1(1).SetFocus(); };
    f.Command1.User_click();
    EXPECT_EQ(f.ActiveControl(), &f.Text1(1));
    EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "Command1"), 0);

    // Tab goes to the next control in reading order, whatever the TabIndex:
    // a frame's controls in their place, line after line.
    f.Text1(1).LostFocus = nullptr;
    f.Text1(2).TabIndex(0);
    f.Text1(0).SetFocus();
    std::vector<Control*> tour;
    for (int i = 0; i < 11; ++i) {
        f.Key_down(vbKeyTab);
        tour.push_back(f.ActiveControl());
    }
    EXPECT_EQ(tour, (std::vector<Control*>{&f.Text1(1), &f.Text1(2), &f.Option1(0), &f.Command1, &f.Option1(1),
                                           &f.Option1(2), &f.Combo1, &f.List1, &f.SSTab1, &f.Text1(0), &f.Text1(1)}));
    f.Key_down(vbKeyTab, vbShiftMask);
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    f.Key_down(vbKeyTab, vbShiftMask);
    EXPECT_EQ(f.ActiveControl(), &f.SSTab1);
}

TEST_F(Controles, A_disabled_or_hidden_container_disables_or_hides_what_it_holds) {
    f.Frame1.Enabled(false);
    EXPECT_TRUE(f.Command1.Enabled());
    EXPECT_FALSE(f.Command1.actif_effectif());
    f.Command1.User_click();
    f.Text1(2).Type("x");
    f.Text1(2).SetFocus();
    EXPECT_TRUE(f.journal.empty());
    EXPECT_EQ(f.Text1(2).Text(), "");
    EXPECT_NE(f.ActiveControl(), &f.Text1(2));

    f.Frame1.Enabled(true);
    f.Frame1.Visible(false);
    EXPECT_FALSE(f.Command1.visible_effectif());
    f.Command1.User_click();
    EXPECT_TRUE(f.journal.empty());
    f.Frame1.Visible(true);
    f.Command1.User_click();
    // The window opened with the focus in its first field.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"LostFocus 0", "Command1"}));

    // Keys do not reach a box hidden with its frame while it had the focus.
    f.Text1(2).SetFocus();
    f.Frame1.Visible(false);
    f.Type("a");
    EXPECT_EQ(f.Text1(2).Text(), "");
    f.Frame1.Visible(true);

    // A tab page shows only while its tab is current; choosing it runs Click.
    EXPECT_FALSE(f.Text2.visible_effectif());
    f.SSTab1.User_click(1);
    EXPECT_TRUE(f.Text2.visible_effectif());
    EXPECT_EQ(f.journal.back(), "Tab 0>1");
    f.SSTab1.TabEnabled(0, false);
    f.SSTab1.User_click(0);
    EXPECT_EQ(f.SSTab1.Tab(), 1);
}

TEST_F(Controles, Options_of_one_container_are_exclusive) {
    f.Option1(2).Value(true);
    f.Option1(0).User_click();
    f.Option1(1).Value(true);
    EXPECT_FALSE(f.Option1(0).Value());
    EXPECT_TRUE(f.Option1(1).Value());
    EXPECT_TRUE(f.Option1(2).Value());  // in another container
    std::vector<std::string> clics;
    for (auto& e : f.journal)
        if (e.rfind("Option", 0) == 0) clics.push_back(e);
    EXPECT_EQ(clics, (std::vector<std::string>{"Option 2", "Option 0", "Option 1"}));
}

TEST_F(Controles, Combo_ListIndex_set_by_code_runs_Click_and_follows_the_list) {
    f.Combo1.Style(vbComboDropdownList);
    for (const char* s : {"..........", "Agent", "Chef"}) f.Combo1.AddItem(s);
    f.Combo1.ListIndex(0);
    f.Combo1.ListIndex(2);
    f.Combo1.ListIndex(2);  // the same again: Click still runs
    EXPECT_EQ(f.journal, (std::vector<std::string>{"Combo 0", "Combo 2", "Combo 2"}));
    EXPECT_EQ(f.Combo1.Text(), "Chef");
    f.Combo1.Text("Agent");
    EXPECT_EQ(f.Combo1.ListIndex(), 1);
    EXPECT_THROW(f.Combo1.Text("Absent"), Erreur);
    f.Combo1.RemoveItem(1);
    EXPECT_EQ(f.Combo1.ListIndex(), -1);
    EXPECT_EQ(f.Combo1.Text(), "");
    f.Combo1.Key_down(vbKeyDown);
    EXPECT_EQ(f.Combo1.ListIndex(), 0);
}

TEST_F(Controles, List_keeps_texts_and_numbers_at_the_same_index) {
    ListBox& l = f.List1;
    l.AddItem("12");
    l.AddItem("7");
    l.AddItem("30", 1);
    l.ItemData(l.NewIndex(), 99);
    EXPECT_EQ(l.ListCount(), 3);
    EXPECT_EQ(l.List(1), "30");
    EXPECT_EQ(l.ItemData(1), 99);
    EXPECT_EQ(l.List(3), "");  // past the end
    EXPECT_THROW(l.ItemData(3), Erreur);
    l.ListIndex(2);
    l.RemoveItem(0);
    EXPECT_EQ(l.ListIndex(), 1);
    EXPECT_EQ(l.Text(), "7");
    l.Clear();
    EXPECT_EQ(l.ListCount(), 0);
    EXPECT_EQ(l.ListIndex(), -1);

    l.Sorted(true);
    for (const char* s : {"bravo", "Alpha", "charlie", "alpha2"}) l.AddItem(s);
    EXPECT_EQ(l.List(0), "Alpha");
    EXPECT_EQ(l.List(1), "alpha2");
    EXPECT_EQ(l.List(3), "charlie");
}

TEST_F(Controles, Numbers_added_as_numbers_read_as_their_texts_and_stay_so_once_texts_come) {
    ListBox& l = f.List1;
    l.Ajouter_nombre(12);
    l.Ajouter_nombre(INT64_MAX);
    l.Ajouter_nombre(-1);
    l.Ajouter_nombre(7, 1);
    EXPECT_EQ(l.NewIndex(), 1);
    EXPECT_THROW(l.Ajouter_nombre(5, 9), Erreur);
    l.ItemData(2, 99);
    l.ListIndex(3);
    l.RemoveItem(0);
    EXPECT_EQ(l.ListIndex(), 2);
    EXPECT_EQ(l.Text(), "-1");
    EXPECT_THROW(l.ItemData(3), Erreur);
    struct Cas {
        int i;
        std::string texte;
        int64_t cle;
        long donnee;
    };
    const std::vector<Cas> attendus = {{0, "7", 7, 0}, {1, "9223372036854775807", INT64_MAX, 99}, {2, "-1", -1, 0}};
    auto verifier = [&](const char* quand) {
        for (const Cas& c : attendus) {
            SCOPED_TRACE(std::string(quand) + ", item " + std::to_string(c.i));
            EXPECT_EQ(l.List(c.i), c.texte);
            EXPECT_EQ(l.Cle_lue(c.i), c.cle);
            EXPECT_EQ(l.ItemData(c.i), c.donnee);
        }
    };
    verifier("numbers");
    EXPECT_EQ(l.ListCount(), 3);
    EXPECT_EQ(l.List(3), "");  // past the end
    EXPECT_EQ(l.Cle_lue(3), 0);

    // A text added: the numbers become their texts, where they stood.
    l.AddItem(" 40 ");
    verifier("texts");
    EXPECT_EQ(l.Cle_lue(3), 40);
    EXPECT_EQ(l.ListIndex(), 2);
    l.Ajouter_nombre(8, 0);
    EXPECT_EQ(l.List(0), "8");
    EXPECT_EQ(l.List(4), " 40 ");
    l.Clear();

    // Set as text, a number is text.
    l.Ajouter_nombre(3);
    l.List(0, "trois");
    EXPECT_EQ(l.List(0), "trois");
    EXPECT_EQ(l.Cle_lue(0), 0);
    l.Clear();

    // A sorted list puts a number where its text goes.
    l.Sorted(true);
    for (int64_t n : {9, 10, 1}) l.Ajouter_nombre(n);
    EXPECT_EQ(l.List(0), "1");
    EXPECT_EQ(l.List(1), "10");
    EXPECT_EQ(l.List(2), "9");
    EXPECT_EQ(l.NewIndex(), 0);

    // A combo box of numbers shows the chosen one's text, and chooses by it.
    f.Combo1.Style(vbComboDropdownList);
    f.Combo1.Ajouter_nombre(31);
    f.Combo1.Ajouter_nombre(42);
    f.Combo1.ListIndex(1);
    EXPECT_EQ(f.Combo1.Text(), "42");
    f.Combo1.Text("31");
    EXPECT_EQ(f.Combo1.ListIndex(), 0);
    f.Combo1.Press('4');
    EXPECT_EQ(f.Combo1.ListIndex(), 1);
}

// Numbers, texts written as numbers and texts that are not, labels repeated on
// many items, in any order and at any place: whatever the list keeps them as,
// each item reads back as the plain list of texts beside it reads it, through
// inserts, removals, texts set, ItemData, the chosen item and Clear.
TEST_F(Controles, Any_mix_of_numbers_and_repeated_texts_reads_back_as_a_plain_list_of_texts) {
    ListBox& l = f.List1;
    struct Modele {
        std::vector<std::string> textes;
        std::vector<long> donnees;
        int choisi = -1;
    } m;
    const std::vector<std::string> textes = {
        "12", "-1", "0", "7", "Aides sociales", "", "Prêts", "007", "-0", " 5", "5 ", "+5", "12a", "--1",
        "123456789012345678", "-123456789012345678", "1234567890123456789", "9223372036854775807",
        "-9223372036854775808", "99999999999999999999", "Aides sociales", "Achat de matériel", "-"};
    const std::vector<int64_t> nombres = {0, 1, -1, 42, INT64_MAX, INT64_MIN, INT64_MIN + 1, INT64_MIN + 1000,
                                          INT64_MIN + 1024, -123456789012345678};
    std::mt19937 alea(20261214);
    auto tirer = [&alea](std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(alea)); };
    auto verifier = [&](int pas) {
        SCOPED_TRACE("step " + std::to_string(pas));
        ASSERT_EQ(l.ListCount(), static_cast<int>(m.textes.size()));
        EXPECT_EQ(l.ListIndex(), m.choisi);
        for (int i = 0; i < l.ListCount(); ++i) {
            ASSERT_EQ(l.List(i), m.textes[i]) << "item " << i;
            EXPECT_EQ(l.Cle_lue(i), forms::Cle_lue(m.textes[i])) << "item " << i;
            EXPECT_EQ(l.ItemData(i), m.donnees[i]) << "item " << i;
        }
        EXPECT_EQ(l.List(l.ListCount()), "");
    };
    for (int pas = 0; pas < 3000; ++pas) {
        const int n = static_cast<int>(m.textes.size());
        const int index = n > 0 && tirer(3) == 0 ? tirer(n + 1) : -1;
        const int p = index == -1 ? n : index;
        auto inserer = [&](const std::string& t) {
            m.textes.insert(m.textes.begin() + p, t);
            m.donnees.insert(m.donnees.begin() + p, 0);
            if (m.choisi >= p) ++m.choisi;
            EXPECT_EQ(l.NewIndex(), p);
        };
        switch (tirer(pas % 500 < 400 ? 8 : 10)) {
            case 0: case 1: {
                const std::string t = textes[tirer(textes.size())];
                l.AddItem(t, index);
                inserer(t);
                break;
            }
            case 2: {
                const std::string t = textes[tirer(textes.size())];
                l.Ajouter_texte(t, index);
                inserer(t);
                break;
            }
            case 3: case 4: {
                const int64_t x = nombres[tirer(nombres.size())];
                l.Ajouter_nombre(x, index);
                inserer(std::to_string(x));
                break;
            }
            case 5:
                if (n > 0) {
                    const int i = tirer(n);
                    const long v = tirer(2) == 0 ? 0 : 100 + pas;
                    l.ItemData(i, v);
                    m.donnees[i] = v;
                }
                break;
            case 6:
                if (n > 0) {
                    const int i = tirer(n);
                    l.RemoveItem(i);
                    m.textes.erase(m.textes.begin() + i);
                    m.donnees.erase(m.donnees.begin() + i);
                    if (m.choisi == i) m.choisi = -1;
                    else if (m.choisi > i) --m.choisi;
                }
                break;
            case 7:
                if (n > 0) {
                    m.choisi = tirer(n);
                    l.ListIndex(m.choisi);
                }
                break;
            case 8:
                if (n > 0) {
                    const int i = tirer(n);
                    const std::string t = textes[tirer(textes.size())];
                    l.List(i, t);
                    m.textes[i] = t;
                }
                break;
            default:
                l.Clear();
                m = {};
                break;
        }
        verifier(pas);
        if (HasFatalFailure()) return;
    }
    EXPECT_THROW(l.AddItem("x", l.ListCount() + 1), Erreur);
    EXPECT_THROW(l.Ajouter_texte("x", -2), Erreur);
    verifier(-1);

    // More different texts than a list keeps once each: every one still reads back.
    l.Clear();
    for (int i = 0; i < 3000; ++i) {
        l.Ajouter_texte("Article " + std::to_string(i % 1500));
        l.Ajouter_nombre(i);
    }
    ASSERT_EQ(l.ListCount(), 6000);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(l.List(2 * i), "Article " + std::to_string(i % 1500));
        ASSERT_EQ(l.List(2 * i + 1), std::to_string(i));
        ASSERT_EQ(l.Cle_lue(2 * i + 1), i);
    }
}

TEST(Grille, Rows_columns_cells_and_the_clicked_row) {
    Headless h;
    Form f("F");
    Grid g(f, "Grid1");
    g.Cols(3);
    EXPECT_EQ(g.Rows(), 1);  // one empty row to start with
    g.TextMatrix(0, 0, "A");
    g.AddItem("B\tdeux\ttrois");
    g.AddItem("C\tx");
    g.AddItem("Z", 0);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(0, 0), "Z");
    EXPECT_EQ(g.TextMatrix(2, 1), "deux");
    EXPECT_EQ(g.TextMatrix(3, 2), "");
    g.Row(2);
    g.Col(2);
    EXPECT_EQ(g.Text(), "trois");
    g.Text("3");
    EXPECT_EQ(g.TextMatrix(2, 2), "3");
    g.RemoveItem(1);
    EXPECT_EQ(g.TextMatrix(1, 0), "B");
    EXPECT_THROW(g.TextMatrix(3, 0), Erreur);
    EXPECT_THROW(g.Row(-1), Erreur);

    // Columns added or dropped keep the cells that stay.
    g.Cols(4);
    EXPECT_EQ(g.TextMatrix(1, 2), "3");
    g.Cols(2);
    EXPECT_EQ(g.TextMatrix(1, 1), "deux");

    // A click selects the cell; the window widens it to the row.
    g.Click = [&g] {
        g.SelStartCol(0);
        g.SelEndCol(g.Cols() - 1);
    };
    f.Show();
    g.User_click(2, 1);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_TRUE(g.selectionnee(2, 0) && g.selectionnee(2, 1));
    EXPECT_FALSE(g.selectionnee(1, 0));

    g.Clear();
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 0), "");
    g.RemoveItem(0);
    g.RemoveItem(0);
    EXPECT_THROW(g.RemoveItem(0), Erreur);  // the last row stays
}

TEST(Grille, Holds_16350_rows) {
    Headless h;
    Form f("F");
    Grid g(f, "Grid1");
    g.Cols(5);
    for (int i = 0; i < 16350; ++i)
        g.AddItem(std::to_string(i) + "\t01/02/2024\tNOM\tPRENOM\t# 1 500.00 ");
    EXPECT_EQ(g.Rows(), 16351);
    EXPECT_EQ(g.TextMatrix(16350, 0), "16349");
    EXPECT_EQ(g.TextMatrix(16350, 4), "# 1 500.00 ");
    g.RemoveItem(0);
    EXPECT_EQ(g.TextMatrix(0, 0), "0");
}

// Rows added, inserted, removed and columns changed on a grid of thousands of
// rows, each step checked cell by cell against a plain table of the same texts;
// and a listing that grows row by row leaves the rows it holds where they are.
TEST(Grille, Controls_made_from_the_memory_of_controls_undone_keep_each_its_own_state) {
    // More controls than the memory kept for their size, of kinds of different
    // sizes, made again where others were undone.
    Headless h;
    Form f("F");
    Tableau<TextBox> boites(f, "Text1");
    Tableau<Label> etiquettes(f, "Label1");
    Tableau<Grid> grilles(f, "Grid1");
    for (int tour = 0; tour < 3; ++tour) {
        for (int i = 0; i < 700; ++i) {
            boites.Load(i).Text("boîte " + std::to_string(tour) + "." + std::to_string(i));
            etiquettes.Load(i).Caption("étiquette " + std::to_string(i));
            if (i % 7 == 0) grilles.Load(i).TextMatrix(0, 0, std::to_string(i));
        }
        for (int i = 0; i < 700; ++i) {
            ASSERT_EQ(boites(i).Text(), "boîte " + std::to_string(tour) + "." + std::to_string(i));
            ASSERT_EQ(etiquettes(i).Caption(), "étiquette " + std::to_string(i));
            if (i % 7 == 0) { ASSERT_EQ(grilles(i).TextMatrix(0, 0), std::to_string(i)); }
        }
        for (int i = 0; i < 700; i += tour + 1) {
            boites.Unload(i);
            etiquettes.Unload(i);
            if (i % 7 == 0) grilles.Unload(i);
        }
        for (int i = 0; i < 700; ++i) {
            if (boites.existe(i)) boites.Unload(i);
            if (etiquettes.existe(i)) etiquettes.Unload(i);
            if (grilles.existe(i)) grilles.Unload(i);
        }
        EXPECT_EQ(f.Controls().size(), 0u);
    }
}

// Under AddressSanitizer the controls' memory goes back to its allocator when they are
// undone: a control of an array read after it was unloaded is reported there, where
// memory kept for the next control would hide it.
TEST(Grille, A_control_read_after_it_was_unloaded_is_seen_under_AddressSanitizer) {
    if (!rt::Sous_asan) GTEST_SKIP() << "built without AddressSanitizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Headless h;
            Form f("F");
            Tableau<TextBox> boites(f, "Text1");
            TextBox* perdue = &boites.Load(1);
            perdue->Text("une boîte");
            boites.Unload(1);
            const volatile int largeur = perdue->Width();
            (void)largeur;
        },
        "heap-use-after-free");
}

TEST(Grille, Long_listings_keep_every_cell_through_rows_and_columns_changed) {
    Headless h;
    Form f("F");
    Grid g(f, "Grid1");
    g.Cols(7);
    std::vector<std::vector<std::string>> attendu{std::vector<std::string>(7)};
    auto ligne = [](int i, int n) {
        std::vector<std::string> l;
        for (int c = 0; c < n; ++c) l.push_back(c == 1 ? "Remboursement du prêt numéro " + std::to_string(i) : std::to_string(i * 10 + c));
        return l;
    };
    auto pareil = [&](const char* etape) {
        ASSERT_EQ(g.Rows(), static_cast<int>(attendu.size())) << etape;
        for (int r = 0; r < g.Rows(); ++r)
            for (int c = 0; c < g.Cols(); ++c)
                ASSERT_EQ(g.TextMatrix(r, c), c < static_cast<int>(attendu[r].size()) ? attendu[r][c] : "")
                    << etape << " (" << r << ", " << c << ")";
    };

    g.Reserver_lignes(500);  // fewer than the listing brings
    const std::string* premiere = &g.TextMatrix(0, 1);
    const std::string* centieme = nullptr;
    for (int i = 1; i < 3000; ++i) {
        auto l = ligne(i, i % 3 == 0 ? 4 : 9);  // rows short of cells, rows past the last column
        attendu.push_back(l);
        attendu.back().resize(7);
        g.Ajouter_ligne(std::move(l));
        if (i == 100) centieme = &g.TextMatrix(100, 1);
    }
    EXPECT_EQ(&g.TextMatrix(0, 1), premiere);
    EXPECT_EQ(&g.TextMatrix(100, 1), centieme);
    pareil("rows appended");

    g.AddItem("a\tb\tc", 0);
    attendu.insert(attendu.begin(), {"a", "b", "c", "", "", "", ""});
    g.AddItem("milieu\tm", 1500);
    attendu.insert(attendu.begin() + 1500, {"milieu", "m", "", "", "", "", ""});
    g.AddItem("fin");
    attendu.push_back({"fin", "", "", "", "", "", ""});
    pareil("rows inserted");

    for (int r : {2999, 1500, 1, 0, 700}) {
        g.RemoveItem(r);
        attendu.erase(attendu.begin() + r);
    }
    pareil("rows removed");

    g.Cols(9);
    for (auto& l : attendu) l.resize(9);
    pareil("columns added");
    g.Cols(3);
    for (auto& l : attendu) l.resize(3);
    pareil("columns dropped");

    g.Rows(2);
    attendu.resize(2);
    g.Rows(2600);
    attendu.resize(2600, std::vector<std::string>(3));
    pareil("rows dropped then blank rows added");
}

TEST(Listes_de_fichiers, Pattern_is_matched_without_regard_to_case) {
    namespace fs = std::filesystem;
    const test_commun::Dossier_jetable jetable("forms_fichiers_");
    const fs::path& d = jetable.chemin();
    fs::create_directories(d / "sous.zem");
    for (const char* n : {"20240102.ZEM", "b.zem", "c.MDB", "d.txt", "sans_extension"}) std::ofstream(d / n) << "x";

    Headless h;
    Form f("F");
    FileListBox File1(f, "File1");
    DirListBox Dir1(f, "Dir1");
    File1.Pattern("*.zem");
    File1.Path(d.string());
    ASSERT_EQ(File1.ListCount(), 2);
    EXPECT_EQ(File1.List(0), "20240102.ZEM");
    EXPECT_EQ(File1.List(1), "b.zem");
    File1.Pattern("*.ZEM;*.mdb");
    EXPECT_EQ(File1.ListCount(), 3);
    File1.Pattern("*.*");
    EXPECT_EQ(File1.ListCount(), 5);
    File1.Pattern("?.TXT");
    EXPECT_EQ(File1.List(0), "d.txt");
    File1.ListIndex(0);
    EXPECT_EQ(File1.FileName(), "d.txt");

    Dir1.Path(d.string());
    ASSERT_EQ(Dir1.ListCount(), 1);
    EXPECT_EQ(Dir1.List(0), (d / "sous.zem").string());
    EXPECT_EQ(Dir1.List(-1), d.string());
    EXPECT_THROW(File1.Path((d / "absent").string()), Erreur);
    EXPECT_EQ(File1.Path(), d.string());
}

namespace {

// The two labels of an entry line: a caption, and a value framed on white.
TEST(Etiquettes, A_caption_is_transparent_and_a_value_framed_on_white) {
    Headless h;
    Form f("Etiquettes");
    Label legende{f, "legende"}, valeur{f, "valeur"}, gardee{f, "gardee"};
    gardee.Caption("Prénom");
    EXPECT_EQ(&Legende(legende, 120, 600, 1200, "Nom"), &legende);
    EXPECT_EQ(legende.Caption(), "Nom");
    EXPECT_EQ(legende.BackStyle(), 0);
    EXPECT_EQ(std::vector<int>({legende.Left(), legende.Top(), legende.Width(), legende.Height()}),
              std::vector<int>({120, 600, 1200, 255}));
    Legende(gardee, 120, 900, 1200);
    EXPECT_EQ(gardee.Caption(), "Prénom");
    Valeur_encadree(valeur, 1440, 570, 1800, vbRightJustify);
    EXPECT_EQ(valeur.BorderStyle(), 1);
    EXPECT_EQ(valeur.BackStyle(), 1);
    EXPECT_EQ(valeur.BackColor(), vbWhite);
    EXPECT_EQ(valeur.Alignment(), vbRightJustify);
    EXPECT_EQ(valeur.Height(), 300);
}

}  // namespace
