// Date entry and key filters: the procedures (with their beeps) and the
// one-line rules wired to boxes.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/forms.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/encodages.h"

using namespace forms;

TEST(Saisie, Date_invalide_table_with_its_beeps) {
    struct Cas {
        const char* texte;
        int invalide;
        int bips;
    };
    const Cas cas[] = {
        {"12/05/2024", 0, 0},
        {"31/04/2024", 1, 1},   // April has 30 days
        {"35/04/2024", 1, 2},   // above 31, then above 30
        {"35/01/2024", 1, 2},   // above 31 twice (the month's own test too)
        {"29/02/2024", 0, 0},
        {"29/02/2023", 1, 1},
        {"30/02/2024", 1, 1},
        {"29/02/1900", 0, 0},   // only divisibility by 4 counts
        {"00/01/2024", 1, 1},
        {"15/13/2024", 1, 1},
        {"1/02/2024", 1, 1},    // 9 characters
        {"12/05/2024 ", 0, 0},  // a trailing blank passes the length test
        {"", 1, 3},             // day and month below 1, too short
        {"ab/cd/efgh", 1, 2},   // letters read as 0
    };
    for (const Cas& c : cas) {
        Headless h;
        EXPECT_EQ(Date_invalide(c.texte), c.invalide) << c.texte;
        EXPECT_EQ(h.beeps(), c.bips) << c.texte;
    }
}

TEST(Saisie, Key_filters_tables) {
    struct Cas {
        const char* texte;
        int touche;
        int resultat;
        int bips = 0;
    };
    const Cas date[] = {
        {"", '3', '3', 0}, {"", '4', 0, 1},    {"", 8, 8, 0},          {"", 13, 13, 0},
        {"1", 13, 13, 0},  {"12/0", 13, 13, 0},
        {"1", '9', '9', 0}, {"1", 'a', 0, 1},  {"12", 13, 13, 0},      {"12/", '1', '1', 0},
        {"12/", '2', 0, 1}, {"12/0", '5', '5', 0}, {"12/05/2024", '7', '7', 0},
        // The year takes digits only, as the day and the month do.
        {"12/05/", '2', '2', 0}, {"12/05/", 'x', 0, 1}, {"12/05/20", '-', 0, 1}, {"12/05/202", '/', 0, 1},
    };
    for (const Cas& c : date) {
        Headless h;
        int k = c.touche;
        EXPECT_EQ(Filtre_date(c.texte, k), c.resultat) << c.texte << " " << c.touche;
        EXPECT_EQ(k, c.resultat);
        EXPECT_EQ(h.beeps(), c.bips) << c.texte << " " << c.touche;
    }

    // A key the rule refuses is told by the beep; a control character passes without one.
    Form f("F");
    TextBox box(f, "Text1");
    const Cas chiffres[] = {{"", '5', '5', 0}, {"", 'a', 0, 1}, {"", ' ', 0, 1}, {"", 8, 8, 0}, {"", 13, 13, 0},
                            {"", 0xE9, 0, 1}};
    for (const Cas& c : chiffres) {
        Headless h;
        int k = c.touche;
        EXPECT_EQ(Filtre_chiffres(box, k), c.resultat) << c.touche;
        EXPECT_EQ(h.beeps(), c.bips) << c.touche;
    }
    // The text, and the part chosen that the key replaces.
    struct Cas_decimal {
        const char* texte;
        int debut, longueur;
        int touche, resultat, bips;
    };
    const Cas_decimal decimal[] = {
        {"12.5", 0, 0, ',', 0, 1},   {"12.5", 0, 0, '.', 0, 1},   {"12.5", 0, 0, '7', '7', 0}, {"12.5", 0, 0, '-', '-', 0},
        {"125", 0, 0, ',', '.', 0},  {"125", 0, 0, '.', '.', 0},  {"125", 0, 0, 'a', 0, 1},    {"125", 0, 0, ' ', ' ', 0},
        {"125", 0, 0, 8, 8, 0},
        // A point chosen goes with what replaces it: the new one is taken.
        {"12.5", 0, 4, '.', '.', 0}, {"12.5", 2, 1, ',', '.', 0}, {"12.5", 1, 3, '.', '.', 0}, {"12.5", 3, 1, '.', 0, 1},
    };
    for (const Cas_decimal& c : decimal) {
        Headless h;
        box.Text(c.texte);
        box.SelStart(c.debut);
        box.SelLength(c.longueur);
        int k = c.touche;
        EXPECT_EQ(Filtre_decimal(box, k), c.resultat) << c.texte << " " << c.debut << "+" << c.longueur << " " << c.touche;
        EXPECT_EQ(h.beeps(), c.bips) << c.texte << " " << c.debut << "+" << c.longueur << " " << c.touche;
    }
}

namespace {

// An entry window with two date boxes and an amount box, wired in one line each.
class Saisie_dates : public Form {
public:
    Tableau<TextBox> Text1{*this, "Text1"};
    int validations = 0;
    Saisie_dates() : Form("Saisie_dates") {
        Text1.Load(0);
        Text1.Load(1);
        Text1.Load(2);
        Regle_date(Text1(0), Message_si_invalide::Aucun);
        Regle_date(Text1(1), Message_si_invalide::DateIncorrecte);
        Regle_decimal(Text1(2));
        Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2)}, [this] { ++validations; });
    }
};

struct Regles : ::testing::Test {
    Headless h;
    Saisie_dates f;
    void SetUp() override { f.Show(); }
};

}  // namespace

TEST_F(Regles, Date_box_adds_slashes_filters_keys_and_clears_on_backspace) {
    TextBox& d = f.Text1(0);
    d.Type("12052024");
    EXPECT_EQ(d.Text(), "12/05/2024");
    EXPECT_EQ(d.SelStart(), 10);
    EXPECT_EQ(h.beeps(), 0);

    d.Text("");
    d.Type("4");  // first digit 0 to 3
    d.Type("1");
    d.Type("2");
    d.Type("2");  // fourth character 0 or 1
    EXPECT_EQ(d.Text(), "12/");
    EXPECT_EQ(h.beeps(), 2);

    // Backspace deletes one character while the text has 7 or more, then clears it.
    d.Text("12/05/20");
    d.SelStart(8);
    d.Type("\b");
    EXPECT_EQ(d.Text(), "12/05/2");
    d.Type("\b");
    EXPECT_EQ(d.Text(), "12/05/");
    d.Type("\b");
    EXPECT_EQ(d.Text(), "");
}

TEST_F(Regles, Entering_a_date_box_selects_it_so_the_first_key_replaces_the_date) {
    f.Text1(1).Text("12/05/2024");
    f.Text1(0).SetFocus();
    f.Key_down(vbKeyTab);
    EXPECT_EQ(f.Text1(1).SelLength(), 10);
    // The key meets the text it leaves: a date starts with 0 to 3, whatever was selected.
    f.Text1(1).Type("4");
    EXPECT_EQ(f.Text1(1).Text(), "12/05/2024");
    EXPECT_EQ(h.beeps(), 1);
    f.Text1(1).Type("3");
    EXPECT_EQ(f.Text1(1).Text(), "3");
    EXPECT_EQ(h.beeps(), 1);
}

// A date typed with its slashes is the date typed without them: the clerk's
// slash where the box has just put one goes nowhere, without a beep, in a box
// fed with today's date and entered by Tab or the window's code, in a box read from the
// right too. A slash after one digit of the day is refused as before.
TEST(Saisie_dates, A_date_typed_with_or_without_its_slashes_gives_the_same_date) {
    struct Cas {
        const char* tape;
        const char* date;
        int bips;
    };
    const Cas cas[] = {
        {"20/03/2025", "20/03/2025", 0},
        {"20032025", "20/03/2025", 0},
        {"20/032025", "20/03/2025", 0},
        {"2003/2025", "20/03/2025", 0},
        {"31/12/2025", "31/12/2025", 0},
        {"01/01/1999", "01/01/1999", 0},
        {"2/03/2025", "20/02/5", 3},  // a slash after one digit of the day: refused, as any key there
        {"20//03/2025", "20/03/2025", 0},  // a second slash where the box has put one: nowhere too
    };
    for (const bool droite_gauche : {false, true}) {
        for (const bool par_code : {false, true}) {
            for (const Cas& c : cas) {
                Headless h;
                Form f("F");
                TextBox avant(f, "Text1"), date(f, "Text2");
                avant.Move(120, 120, 1500, 315);
                date.Move(120, 600, 1500, 315);
                date.RightToLeft(droite_gauche);
                Regle_date(date, Message_si_invalide::DateIncorrecte);
                f.Show();
                date.Text("16/12/2026");  // today's, fed by the window
                if (par_code) {
                    date.SetFocus();
                } else {
                    avant.SetFocus();
                    f.Key_down(vbKeyTab);
                }
                ASSERT_EQ(f.ActiveControl(), &date);
                for (char k : std::string(c.tape)) f.Press(k);
                EXPECT_EQ(date.Text(), c.date) << c.tape;
                EXPECT_EQ(h.beeps(), c.bips) << c.tape;
            }
        }
    }
}

namespace {

// A window of one date box, read from the right or not, shown.
struct Date_seule {
    Headless h;
    Form f{"F"};
    TextBox date{f, "Text1"};
    explicit Date_seule(bool droite_gauche) {
        date.RightToLeft(droite_gauche);
        Regle_date(date, Message_si_invalide::Aucun);
        f.Show();
    }
};

// Keys of a clerk in the box that has the focus: '\b' is Backspace, '\x7f' Delete,
// '<' and '>' Left and Right, '{' and '}' Shift+Left and Shift+Right.
void Touches(Form& f, const std::string& touches) {
    for (char k : touches) switch (k) {
            case '\x7f': f.Key_down(vbKeyDelete); break;
            case '<': f.Key_down(vbKeyLeft); break;
            case '>': f.Key_down(vbKeyRight); break;
            case '{': f.Key_down(vbKeyLeft, vbShiftMask); break;
            case '}': f.Key_down(vbKeyRight, vbShiftMask); break;
            default: f.Type(std::string(1, k));
        }
}

}  // namespace

// A date corrected as the clerk corrects it: a part of it chosen (from the keys
// or as the mouse leaves it) and typed over is replaced, its slashes stay after
// the day and the month, and the caret stands after what was typed; Backspace
// just after a slash and Delete just before one step over it and take the
// character beyond. The same in a box read from the right.
TEST(Saisie_dates, A_date_corrected_keeps_its_slashes_and_the_caret_after_what_is_typed) {
    struct Cas {
        int debut, longueur;  // the part chosen (0: the caret only)
        const char* touches;
        const char* apres;
        int caret;
        int bips = 0;
    };
    const Cas cas[] = {
        {3, 2, "04", "20/04/2025", 5},            // the month
        {0, 2, "31", "31/03/2025", 2},            // the day
        {6, 4, "2026", "20/03/2026", 10},         // the year
        {3, 7, "042026", "20/04/2026", 10},       // the month and the year, a slash among them
        {2, 2, "1", "20/13/2025", 4},             // a slash and the month's first digit
        {0, 0, ">>>}}04", "20/04/2025", 5},       // the month chosen from the keys
        {3, 0, "\b1", "21/03/2025", 2},           // Backspace after the first slash: the day's last digit
        {6, 0, "\b3", "20/03/2025", 5},           // after the second: the month's
        {2, 0, "\x7f" "1", "20/13/2025", 4},       // Delete before the first slash: the month's first digit
        {5, 0, "\x7f" "1", "20/03/1025", 7},       // before the second: the year's first
        {3, 2, "4", "20/03/2025", 3, 1},          // a month starts with 0 or 1: refused, the month kept chosen
        {10, 0, "1", "20/03/2025", 10, 1},        // a full date takes no more, with the beep
        {5, 0, "7", "20/03/2025", 5, 1},          // nor inside it
        {3, 0, "/", "20/03/2025", 3},             // the slash the box shows: nowhere, without a beep
        {4, 0, "/", "20/03/2025", 4, 1},          // a slash elsewhere: refused
    };
    for (const bool droite_gauche : {false, true})
        for (const Cas& c : cas) {
            Date_seule d(droite_gauche);
            Headless& h = d.h;
            Form& f = d.f;
            TextBox& date = d.date;
            date.Text("20/03/2025");
            date.SelStart(c.debut);
            date.SelLength(c.longueur);
            Touches(f, c.touches);
            EXPECT_EQ(date.Text(), c.apres) << c.debut << "+" << c.longueur << " " << c.touches;
            EXPECT_EQ(date.SelStart(), c.caret) << c.debut << "+" << c.longueur << " " << c.touches;
            EXPECT_EQ(h.beeps(), c.bips) << c.debut << "+" << c.longueur << " " << c.touches;
            // Left after the month typed goes back into it: the caret is where it shows.
            if (std::string(c.touches) == "04") {
                f.Key_down(vbKeyLeft, vbShiftMask);
                EXPECT_EQ(date.SelText(), "4");
            }
        }
}

// A paste in a date box gives exactly what typing its characters gives: the
// text, the caret and the beeps, into an empty box, over a whole date chosen,
// over its month, read from the left or from the right.
TEST(Saisie_dates, A_date_pasted_is_the_date_typed) {
    const char* colles[] = {"20032025", "20/03/2025", "2003/2025", "20/032025", "2/03/2025", "20//03/2025",
                            "x20/03/2025", "20/03/20251", "31-12-2025", "12", "1205", "04", "0"};
    struct Depart {
        const char* texte;
        int debut, longueur;
    };
    const Depart departs[] = {{"", 0, 0}, {"28/08/2008", 0, 10}, {"20/03/2025", 3, 2}, {"20/03/", 6, 0}};
    for (const bool droite_gauche : {false, true})
        for (const Depart& d : departs)
            for (const char* colle : colles) {
                std::string textes[2];
                int carets[2], bips[2];
                for (int colle_le : {0, 1}) {
                    Date_seule b(droite_gauche);
                    b.date.Text(d.texte);
                    b.date.SelStart(d.debut);
                    b.date.SelLength(d.longueur);
                    if (colle_le)
                        b.date.Paste(colle);
                    else
                        for (const char* k = colle; *k; ++k) b.f.Press(*k);
                    textes[colle_le] = b.date.Text();
                    carets[colle_le] = b.date.SelStart();
                    bips[colle_le] = b.h.beeps();
                }
                const std::string ou = std::string(colle) + " sur « " + d.texte + " »";
                EXPECT_EQ(textes[1], textes[0]) << ou;
                EXPECT_EQ(carets[1], carets[0]) << ou;
                // What the box refuses of a paste is told by one beep.
                EXPECT_EQ(bips[1], bips[0] > 0 ? 1 : 0) << ou;
                if (d.debut == 0 && (std::string(colle) == "20032025" || std::string(colle) == "20/03/2025"))
                    EXPECT_EQ(textes[1], "20/03/2025") << ou;
            }
}

TEST_F(Regles, Leaving_a_wrong_date_clears_it_and_keeps_the_focus_or_says_so) {
    // Entry box: cleared, focus kept, no message; the beeps of the check.
    f.Text1(0).Type("31042024");
    f.Text1(2).User_click();
    EXPECT_EQ(f.Text1(0).Text(), "");
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(h.beeps(), 1);

    // An empty box may be left.
    f.Text1(2).User_click();
    EXPECT_EQ(f.ActiveControl(), &f.Text1(2));
    EXPECT_EQ(h.beeps(), 1);

    // Period box: "Date incorrecte", cleared, the focus goes on.
    f.Text1(1).Type("30022024");
    f.Text1(2).User_click();
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Date incorrecte");
    EXPECT_EQ(h.boxes()[0].flags, vbCritical);
    EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
    EXPECT_EQ(f.Text1(1).Text(), "");
    EXPECT_EQ(f.ActiveControl(), &f.Text1(2));

    // A box that refuses an empty date.
    Form g("G");
    TextBox t(g, "Text3"), u(g, "Text4");
    Regle_date(t, Message_si_invalide::Aucun, Date_vide::Refusee);
    g.Show();
    h.reset_beeps();
    u.User_click();
    EXPECT_EQ(g.ActiveControl(), &t);
    EXPECT_EQ(h.beeps(), 3);
}

TEST_F(Regles, Enter_Up_and_Down_move_between_boxes_and_the_last_Enter_validates) {
    f.Text1(0).Type("1\r");  // an unfinished date left by Enter as by Tab: cleared, the focus kept
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    EXPECT_EQ(f.Text1(0).Text(), "");
    EXPECT_TRUE(h.boxes().empty());
    f.Text1(0).Type("12052024\r");
    EXPECT_EQ(f.ActiveControl(), &f.Text1(1));
    f.Key_down(vbKeyUp);
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    f.Key_down(vbKeyDown);
    f.Key_down(vbKeyDown);
    EXPECT_EQ(f.ActiveControl(), &f.Text1(2));
    f.Type("1,5\r");
    EXPECT_EQ(f.Text1(2).Text(), "1.5");
    EXPECT_EQ(f.validations, 1);
    EXPECT_EQ(f.ActiveControl(), &f.Text1(2));
}

// Enter leaves a date box wherever Tab does, whatever the box holds: an empty
// date that may stay empty goes on, an unfinished one is cleared and kept as
// Tab keeps it. An empty date that may not stay empty is told, where Tab brings
// it back without a word.
TEST(Saisie_dates, Enter_leaves_a_date_box_as_Tab_does_and_tells_an_empty_date_it_refuses) {
    struct Cas {
        const char* nom;
        Date_vide vide;
        bool verifiee;  // the window checks the box now
        const char* texte;
        bool reste;     // Enter keeps the focus in the box
        const char* message;
    };
    const Cas cas[] = {
        {"vide permise", Date_vide::Acceptee, true, "", false, ""},
        {"date entière", Date_vide::Refusee, true, "12/05/2024", false, ""},
        {"inachevée", Date_vide::Acceptee, true, "12/0", true, ""},
        {"vide refusée", Date_vide::Refusee, true, "", true, "ATTENTION|Date omise"},
        {"vide refusée, non vérifiée", Date_vide::Refusee, false, "", false, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The same box left by Tab, then by Enter.
        std::string par_tab, par_entree;
        std::vector<std::string> messages;
        for (const bool entree : {false, true}) {
            Headless h;
            Form f("F");
            TextBox date(f, "Text1"), montant(f, "Text2");
            date.Move(120, 120, 1300, 315);
            montant.Move(120, 600, 1300, 315);
            Regle_date(date, Message_si_invalide::Aucun, c.vide, [&c] { return c.verifiee; });
            Ordre_saisie(f, {&date, &montant});
            f.Show();
            date.SetFocus();
            date.Text(c.texte);
            if (entree)
                f.Type("\r");
            else
                f.Type("\t");
            (entree ? par_entree : par_tab) = f.ActiveControl() ? f.ActiveControl()->Name() : "";
            if (entree)
                for (const auto& b : h.boxes()) messages.push_back(b.title + "|" + b.text);
        }
        EXPECT_EQ(par_entree, c.reste ? "Text1" : "Text2");
        if (*c.message == 0) EXPECT_EQ(par_entree, par_tab) << "Entrée ne va pas où va Tab";
        EXPECT_EQ(messages, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

namespace {

// Two boxes on a line, an option group under them, a list under it: Enter's
// round, wired from a list given out of order.
class Chaine : public Form {
public:
    Tableau<TextBox> Text1{*this, "Text1"};
    Frame Frame1{*this, "Frame1"};
    Tableau<OptionButton> Option1{*this, "Option1"};
    ComboBox Combo1{*this, "Combo1"};
    int validations = 0;
    explicit Chaine(Entree entree) : Form("Chaine") {
        Move(0, 0, 6000, 4000);
        Text1.Load(0).Move(120, 120, 1500, 315);
        Text1.Load(1).Move(1800, 120, 1500, 315);
        Frame1.Move(120, 600, 4500, 600);
        for (int i = 0; i < 3; ++i) Option1.Load(i, Frame1).Move(120 + i * 1400, 200, 1200, 285);
        Option1(1).Value(true);
        Combo1.Move(120, 1500, 2000, 315);
        Combo1.Style(vbComboDropdownList);
        Combo1.AddItem("a");
        Combo1.ListIndex(0);
        Ordre_saisie(*this, {&Combo1, &Option1(2), &Option1(0), &Option1(1), &Text1(1), &Text1(0)},
                     [this] { ++validations; }, entree);
    }
};

std::string Focus(const Form& f) {
    const Control* c = f.ActiveControl();
    return c ? c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "") : "";
}

}  // namespace

// Enter passes once through every field as Tab reads them (the boxes of a
// line from the left, in a window that speaks Arabic too), an option group
// one field entered on its chosen option, filled boxes included; from the last
// it validates, or, where every field is required, goes first to the one left
// empty, or goes round to the first.
TEST(Saisie_ordre, Enter_passes_once_through_every_field_as_Tab_reads_them) {
    struct Cas {
        const char* nom;
        Entree entree;
        bool arabe;
        const char* vide;  // the box left empty, or none
        std::vector<std::string> focus;  // after each Enter from the first field
        int validations;
    };
    const Cas cas[] = {
        {"suivante", Entree::Suivante, false, "", {"Text1(1)", "Option1(1)", "Combo1", "Combo1"}, 1},
        {"en arabe", Entree::Suivante, true, "", {"Text1(1)", "Option1(1)", "Combo1", "Combo1"}, 1},
        {"à remplir, tout rempli", Entree::A_remplir, false, "", {"Text1(1)", "Option1(1)", "Combo1", "Combo1"}, 1},
        {"à remplir, un vide", Entree::A_remplir, false, "Text1(1)", {"Text1(1)", "Option1(1)", "Combo1", "Text1(1)"}, 0},
        {"en boucle", Entree::En_boucle, false, "", {"Text1(1)", "Option1(1)", "Combo1", "Text1(0)"}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Headless h;
        Chaine f(c.entree);
        f.En_arabe(c.arabe);
        f.Show();
        for (int i : {0, 1})
            if (f.Text1(i).Name() + "(" + std::to_string(i) + ")" != c.vide) f.Text1(i).Text("x");
        f.Text1(0).SetFocus();
        std::vector<std::string> vus;
        for (std::size_t k = 0; k < c.focus.size(); ++k) {
            f.Press(13);
            vus.push_back(Focus(f));
        }
        EXPECT_EQ(vus, c.focus);
        EXPECT_EQ(f.validations, c.validations);
        EXPECT_TRUE(f.Option1(1).Value());  // entering the group chooses nothing else
    }
    // Down and Up go from box to box, in reading order too, in either language.
    Headless h;
    for (const bool arabe : {false, true}) {
        SCOPED_TRACE(arabe ? "en arabe" : "en français");
        Chaine f(Entree::Suivante);
        f.En_arabe(arabe);
        f.Show();
        f.Text1(0).SetFocus();
        f.Key_down(vbKeyDown);
        EXPECT_EQ(Focus(f), "Text1(1)");
        f.Key_down(vbKeyUp);
        EXPECT_EQ(Focus(f), "Text1(0)");
    }

    // Nothing to validate: from the last field Enter goes on as Tab does.
    Form g("G");
    Tableau<TextBox> Text1(g, "Text1");
    Image Image1(g, "Image1");
    Text1.Load(0).Move(120, 120, 1500, 315);
    Text1.Load(1).Move(120, 600, 1500, 315);
    Image1.Move(120, 1100, 480, 480);
    Bouton(Image1);
    Ordre_saisie(g, {&Text1(0), &Text1(1)});
    g.Show();
    Text1(1).SetFocus();
    g.Press(13);
    EXPECT_EQ(Focus(g), "Image1");
}

// Text pasted into a box goes through the box's key filters as the same keys
// typed would: each character judged against the text the paste has left so
// far, a refused one dropped, a changed one changed; the box then shows what is
// read from it. One Change for the whole paste.
TEST(Saisie_collage, Pasted_text_goes_through_the_key_filters_of_the_box) {
    Headless h;
    Form f("F");
    TextBox montant(f, "Text1"), chiffres(f, "Text2"), date(f, "Text3"), nom(f, "Text4"), libre(f, "Text5");
    Regle_decimal(montant);
    Regle_chiffres(chiffres);
    Regle_date(date, Message_si_invalide::Aucun);
    Regle_majuscules(nom);
    f.Show();
    int changements = 0;
    for (TextBox* b : {&montant, &chiffres, &date, &nom, &libre}) b->Change += [&changements] { ++changements; };
    struct Cas {
        TextBox* box;
        const char* avant;  // the box's text, all of it selected
        const char* colle;
        const char* apres;
    };
    const Cas cas[] = {
        {&montant, "", "1e9", "19"},
        {&montant, "", "12,5", "12.5"},
        {&montant, "", "1e-7", "1-7"},
        {&montant, "", "1 234,50", "1 234.50"},
        {&montant, "", "12.5.3", "12.53"},     // a second point is dropped, as typed
        {&montant, "", "12,5,7", "12.57"},     // and a comma once the text holds a point
        {&montant, "", "5\t0", "50"},          // a tab puts nothing in a box
        {&montant, "", "12\r\n34", "12"},      // one line
        {&montant, "75.5", "3,25", "3.25"},    // in place of the selection
        {&chiffres, "", "12a3-4", "1234"},
        {&date, "", "12/05/2024", "12/05/2024"},
        {&date, "16/12/2026", "20/03/2025", "20/03/2025"},
        {&date, "", "x12/05/2024", "12/05/2024"},  // no date starts with a letter
        {&date, "", "12/05/20245", "12/05/2024"},  // up to the box's ten characters
        {&date, "01/01/2020", "31/12/2025", "31/12/2025"},
        {&nom, "", "benali élise", "BENALI ÉLISE"},
        {&libre, "", "1e9, ok", "1e9, ok"},    // a box without filter takes the text as it is
    };
    for (const Cas& c : cas) {
        c.box->Text(c.avant);
        c.box->SelStart(0);
        c.box->SelLength(static_cast<int>(c.box->Text().size()));
        changements = 0;
        c.box->Paste(c.colle);
        EXPECT_EQ(c.box->Text(), c.apres) << c.colle;
        EXPECT_EQ(changements, std::string(c.avant) == c.apres ? 0 : 1) << c.colle;
    }
    // The amount read is the amount shown.
    montant.Text("");
    montant.Paste("12,5");
    EXPECT_DOUBLE_EQ(Montant_lu(montant.Text()), 12.5);
    montant.Text("");
    montant.Paste("1e9");
    EXPECT_DOUBLE_EQ(Montant_lu(montant.Text()), 19);
    // The caret ends after what was pasted, inside the text too.
    montant.Text("1000");
    montant.SelStart(1);
    montant.Paste(",5x");
    EXPECT_EQ(montant.Text(), "1.5000");
    EXPECT_EQ(montant.SelStart(), 3);
    // A long paste stays quick (each character filtered).
    montant.Text("");
    montant.Paste(std::string(200000, '7'));
    EXPECT_EQ(montant.Text().size(), 200000u);
    // A locked box takes nothing.
    montant.Text("");
    montant.Locked(true);
    montant.Paste("12");
    EXPECT_EQ(montant.Text(), "");
}

// An amount box takes at most two decimals as they are typed: the key that
// would make a third beeps and goes nowhere, wherever the caret stands; a paste
// of three decimals is refused whole with a message naming the box; a text of
// three decimals the box was given is refused at the save, the focus on it,
// never rounded to the centime without a word. A rate or a quantity box keeps
// its decimals.
TEST(Saisie_montants, An_amount_box_takes_at_most_two_decimals) {
    struct Cas {
        const char* avant;  // the box's text, the caret at `caret`
        int caret;
        const char* tape;
        const char* apres;
        int bips;
    };
    const Cas cas[] = {
        {"", 0, "100.555", "100.55", 1},
        {"", 0, "100,555", "100.55", 1},
        {"", 0, "1500,5", "1500.5", 0},
        {"", 0, "1500.50", "1500.50", 0},
        {"", 0, "-0.125", "-0.12", 1},
        {"100.55", 1, "7", "1700.55", 0},  // a digit before the point: still two decimals
        {"10055", 2, ".", "10055", 1},     // a point that would leave three
        {"10055", 3, ",", "100.55", 0},
        {"999999999.99", 12, "9", "999999999.99", 1},
    };
    for (const Cas& c : cas) {
        Headless h;
        Form f("F");
        TextBox montant(f, "Text1");
        Regle_montant(montant, "Montant");
        f.Show();
        montant.Text(c.avant);
        montant.SelStart(c.caret);
        for (char k : std::string(c.tape)) f.Press(k);
        EXPECT_EQ(montant.Text(), c.apres) << c.avant << " + " << c.tape;
        EXPECT_EQ(h.beeps(), c.bips) << c.avant << " + " << c.tape;
        EXPECT_TRUE(h.boxes().empty());
    }

    Headless h;
    Form f("F");
    TextBox montant(f, "Text1"), taux(f, "Text2"), autre(f, "Text3");
    Regle_montant(montant, "Montant");
    Regle_nombre(taux, "Taux");
    f.Show();
    // Pasted: refused whole, the box as it was.
    montant.Text("75");
    montant.SelStart(0);
    montant.SelLength(2);
    montant.Paste("100,555");
    EXPECT_EQ(montant.Text(), "75");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "La case « Montant » n'accepte que deux décimales : « 100,555 » est refusé.");
    montant.Paste("100,55");
    EXPECT_EQ(montant.Text(), "100.55");
    // Given by code and saved: refused with the same words, the focus on the box.
    h.clear_boxes();
    montant.Text("100.555");
    autre.SetFocus();
    EXPECT_FALSE(Montant_accepte(montant, "Montant"));
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "La case « Montant » n'accepte que deux décimales : « 100.555 » est refusé.");
    EXPECT_EQ(f.ActiveControl(), &montant);
    montant.Text(" 100.50 ");
    EXPECT_TRUE(Montant_accepte(montant, "Montant"));
    // A rate takes what its figures need.
    h.clear_boxes();
    taux.SetFocus();
    for (char k : std::string("2.125")) f.Press(k);
    EXPECT_EQ(taux.Text(), "2.125");
    EXPECT_TRUE(Nombre_accepte(taux, "Taux"));
    EXPECT_TRUE(h.boxes().empty());
}

TEST(Saisie_majuscules, Surname_boxes_and_first_letter_boxes) {
    Headless h;
    Form f("F");
    TextBox nom(f, "Text1"), prenom(f, "Text2"), a_nom(f, "Text3");
    Regle_majuscules(nom);
    Regle_initiale(prenom);
    f.Show();
    nom.Type("dupont-élie {x}");
    EXPECT_EQ(nom.Text(), "DUPONT-ÉLIE {X}");
    prenom.Type("jean");
    EXPECT_EQ(prenom.Text(), "Jean");
    prenom.Text(" ");
    prenom.SelStart(1);
    prenom.Type("éa");
    EXPECT_EQ(prenom.Text(), " Éa");
    a_nom.Type("بن علي");
    EXPECT_EQ(a_nom.Text(), "بن علي");
    EXPECT_EQ(Majuscule_saisie(0xFF), 0x178);
    EXPECT_EQ(Majuscule_saisie(0xF7), 0xF7);
}

// Every small Latin letter of the program's code pages typed in a surname box
// becomes its capital, œ š ž ÿ included, so that a name reaches the CCP
// transfer file (Windows-1252) in capitals; a letter whose capital the code
// page lacks (ß, µ) stays as typed, and so does anything that is no letter.
TEST(Saisie_majuscules, Every_letter_of_the_code_pages_in_capitals) {
    const struct {
        const char* tape;
        const char* attendu;
    } cas[] = {
        {"lecœur", "LECŒUR"},
        {"šipka žena", "ŠIPKA ŽENA"},
        {"ÿves", "ŸVES"},
        {"àâçèéêëîïôùûüæøåñõý", "ÀÂÇÈÉÊËÎÏÔÙÛÜÆØÅÑÕÝ"},
        {"straße µ", "STRAßE µ"},
        {"÷ 1-2 'x' بن", "÷ 1-2 'X' بن"},
    };
    Headless h;
    Form f("F");
    TextBox nom(f, "Text1");
    Regle_majuscules(nom);
    f.Show();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.tape);
        nom.Text("");
        nom.Type(c.tape);
        EXPECT_EQ(nom.Text(), c.attendu);
        EXPECT_EQ(rt::UCase(c.tape), c.attendu);  // the same rule as every upper-casing
    }
    // The capitals have their place in the transfer file's code page.
    nom.Text("");
    nom.Type("lecœur šž ÿ");
    const rt::Texte_converti t = rt::Vers_cp1252(nom.Text());
    EXPECT_FALSE(t.remplace);
    EXPECT_EQ(t.octets, "LEC\x8CUR \x8A\x8E \x9F");
}

// A day or a period applied from its boxes: the first refusal says so, and a
// box holding no date of the calendar is emptied.
TEST(Saisie_periode, Day_and_period_checked_with_their_titles) {
    struct Cas {
        const char *debut, *fin;  // fin null: a day
        const char* message;      // null: accepted
        bool debut_vide, fin_vide;
    };
    const Cas cas[] = {
        {"05/02/2025", nullptr, nullptr, false, false},
        {"05/02", nullptr, "Date incorrecte", false, false},
        {"31/02/2025", nullptr, "Date incorrecte", true, false},
        {"29/02/2100", nullptr, "Date incorrecte", true, false},  // Date_invalide lets it through
        {"01/02/2025", "01/02/2025", nullptr, false, false},
        {"01/02/2025", "", "Saisie incomplète", false, false},
        {"01/02/2025", "3a/03/2025", "Date incorrecte", false, true},
        {"01/03/2025", "28/02/2025", "Dates inversées", false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.debut) + " " + (c.fin ? c.fin : "-"));
        Headless h;
        Form f("F");
        TextBox debut(f, "Text1"), fin(f, "Text2");
        debut.Text(c.debut);
        fin.Text(c.fin ? c.fin : "");
        const std::optional<Periode_saisie> p = c.fin ? Periode_valide(debut, fin) : Jour_valide(debut);
        if (!c.message) {
            ASSERT_TRUE(p.has_value());
            EXPECT_TRUE(h.boxes().empty());
            EXPECT_EQ(p->debut, *rt::Date::from_dmy(c.debut));
            EXPECT_EQ(p->fin, *rt::Date::from_dmy(c.fin ? c.fin : c.debut));
            continue;
        }
        EXPECT_FALSE(p.has_value());
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, c.message);
        EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
        EXPECT_EQ(h.boxes()[0].flags, vbCritical);
        EXPECT_EQ(debut.Text().empty(), c.debut_vide);
        EXPECT_EQ(fin.Text().empty(), c.fin_vide || !c.fin || !*c.fin);
    }
    Headless h;
    Form f("F");
    TextBox debut(f, "Text1"), fin(f, "Text2");
    debut.Text("01/02/2025");
    fin.Text("28/02/2025");
    EXPECT_EQ(Periode_valide(debut, fin)->titre_latin, "Période du 01/02/2025 au 28/02/2025");
    EXPECT_EQ(Periode_valide(debut, fin)->titre_arabe, " يـوم 2025/02/01 إلـى 2025/02/28");
    EXPECT_EQ(Jour_valide(debut)->titre_latin, "Journée du 01/02/2025");
    EXPECT_EQ(Jour_valide(debut)->titre_arabe, " يـوم 2025/02/01");
    // A window that tells a short date as a wrong one.
    fin.Text("28/02/202");
    EXPECT_FALSE(Periode_valide(debut, fin, "Date incorrecte"));
    EXPECT_EQ(h.boxes().back().text, "Date incorrecte");
    EXPECT_EQ(fin.Text(), "28/02/202");
}

TEST(Saisie_selection, A_check_box_shows_its_inputs_while_ticked) {
    Headless h;
    Form f("F");
    CheckBox dates(f, "SSCheck1");
    Frame cadre(f, "SSFrame1");
    TextBox annee(f, "Text3");
    int clics = 0;
    dates.Click = [&] { ++clics; };
    Regle_case(dates, {&cadre, &annee});
    EXPECT_FALSE(cadre.Visible());
    EXPECT_FALSE(annee.Visible());
    annee.Text("2025");
    dates.Value(vbChecked);
    EXPECT_TRUE(cadre.Visible());
    EXPECT_TRUE(annee.Visible());
    dates.Value(vbUnchecked);
    EXPECT_FALSE(cadre.Visible());
    EXPECT_EQ(annee.Text(), "2025");
    // The window's own handler still runs after the rule.
    EXPECT_EQ(clics, 2);
}

TEST(Saisie_periode, A_year_is_four_digits) {
    const std::pair<const char*, std::optional<int>> cas[] = {
        {"2025", 2025}, {" 2031 ", 2031}, {"0999", 999}, {"203", std::nullopt}, {"20315", std::nullopt},
        {"20.5", std::nullopt}, {"-202", std::nullopt}, {"2a31", std::nullopt}, {"20 31", std::nullopt}, {"", std::nullopt}};
    for (const auto& [texte, annee] : cas) EXPECT_EQ(Annee_saisie(texte), annee) << texte;
}

// The day-or-period panel, in either language: Tab goes from the
// start of the period to its end, as Enter does, and only then to the validate
// and close pictures that stand beside the boxes; the day's tab reads its box,
// then its pictures.
TEST(Saisie_periode, Tab_goes_from_the_start_to_the_end_then_to_the_pictures_either_way) {
    for (const int langue : {-1, 1}) {
        SCOPED_TRACE(langue == 1 ? "en arabe" : "en français");
        Headless h;
        Form f("F");
        f.Move(0, 0, 7000, 5000);
        TabControl onglets(f, "SSTab2", 2);
        onglets.Move(360, 360, 6120, 2880);
        Tableau<TextBox> dates(f, "Text1");
        Tableau<Image> images(f, "Image2");
        Tableau<Label> legendes(f, "Label2");
        Poser_onglets_periode({onglets, dates, images, legendes.Load(0, onglets.Page(0)), legendes.Load(1, onglets.Page(1)),
                               legendes.Load(2, onglets.Page(1))},
                              {.appliquer = [](const Periode_saisie&) {}, .fermer = [] {}});
        Libeller(f, langue);
        ASSERT_EQ(f.En_arabe(), langue == 1);
        f.Show();
        auto tour = [&](int onglet, Control& premier, std::size_t arrets) {
            onglets.Tab(onglet);
            premier.SetFocus();
            std::vector<std::string> vus{Focus(f)};
            while (vus.size() < arrets) {
                f.Type("\t");
                vus.push_back(Focus(f));
            }
            return vus;
        };
        EXPECT_EQ(tour(1, dates(1), 4), (std::vector<std::string>{"Text1(1)", "Text1(2)", "Image2(0)", "Image2(1)"}));
        EXPECT_EQ(tour(0, dates(0), 3), (std::vector<std::string>{"Text1(0)", "Image2(2)", "Image2(3)"}));
    }
}

// The day-or-period panel: its pictures and Enter validate the day (copied into
// the period's boxes) or the period, close, or stop at the window's own check.
TEST(Saisie_periode, The_panel_applies_a_day_or_a_period) {
    Headless h;
    Form f("F");
    TabControl onglets(f, "SSTab2", 2);
    Tableau<TextBox> dates(f, "Text1");
    Tableau<Image> images(f, "Image2");
    Tableau<Label> legendes(f, "Label2");
    std::vector<std::string> vus;
    bool ouvert = true;
    Poser_onglets_periode({onglets, dates, images, legendes.Load(0, onglets.Page(0)), legendes.Load(1, onglets.Page(1)),
                           legendes.Load(2, onglets.Page(1))},
                          {.appliquer = [&](const Periode_saisie& p) { vus.push_back(p.titre_latin); },
                           .fermer = [&] { vus.push_back("fermé"); },
                           .avant = [&] { return ouvert; }});
    f.Show();
    EXPECT_EQ(legendes(2).Caption(), " Au :");
    EXPECT_EQ(onglets.TabCaption(0), "Un jour");
    onglets.Tab(0);
    dates(0).Type("05022025\r");
    EXPECT_EQ(dates(1).Text(), "05/02/2025");
    EXPECT_EQ(dates(2).Text(), "05/02/2025");
    onglets.Tab(1);
    dates(1).Text("");
    dates(1).Type("01022025\r");
    EXPECT_EQ(f.ActiveControl(), &dates(2));
    dates(2).Text("");
    dates(2).Type("28022025\r");
    images(1).User_click();
    ouvert = false;
    images(0).User_click();
    EXPECT_EQ(vus, (std::vector<std::string>{"Journée du 05/02/2025", "Période du 01/02/2025 au 28/02/2025", "fermé"}));
    EXPECT_TRUE(h.boxes().empty());

    Libeller(f, 1);
    EXPECT_EQ(onglets.TabCaption(1), " مــدة ");
    EXPECT_EQ(legendes(0).Caption(), "يـوم");

    // A window of its own words for the day's tab (the registers' "Une Journée").
    Form g("G");
    TabControl autres(g, "SSTab2", 2);
    Tableau<TextBox> jours(g, "Text1");
    Tableau<Image> boutons(g, "Image2");
    Tableau<Label> titres(g, "Label2");
    Poser_onglets_periode({autres, jours, boutons, titres.Load(0, autres.Page(0)), titres.Load(1, autres.Page(1)),
                           titres.Load(2, autres.Page(1)), "Une Journée"},
                          {.appliquer = [](const Periode_saisie&) {}, .fermer = [] {}});
    EXPECT_EQ(autres.TabCaption(0), "Une Journée");
    Libeller(g, 1);
    EXPECT_EQ(autres.TabCaption(0), " يــوم ");
}
