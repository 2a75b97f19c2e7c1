// The clerk's edits of a box, as on any desktop: a click from another box into a
// box of a fixed form (a date, a year) enters it whole; a cut is the clerk's own
// edit, which the box's rules answer as they answer Delete; a key that cannot go
// in is told by the beep; Ctrl+Z undoes the clerk's edits and Ctrl+Y redoes
// them; a triple click chooses the whole text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.h"

using namespace forms;

namespace {

// A window of a surname, a date, a year, a year of digits, an amount, digits and
// a letter's body, each with its rule, the focus on the first box when shown.
class Fiche : public Form {
public:
    TextBox Prenom{*this, "Text1"}, Nom{*this, "Text2"}, Date{*this, "Text3"}, Annee{*this, "Text4"},
        Exercice{*this, "Text5"}, Montant{*this, "Text6"}, Code{*this, "Text7"}, Corps{*this, "Text8"};
    int sauvegardes = 0;
    explicit Fiche(bool droite_gauche = false) : Form("Fiche") {
        int y = 120;
        for (TextBox* b : {&Prenom, &Nom, &Date, &Annee, &Exercice, &Montant, &Code}) {
            b->Move(120, y, 3000, 315);
            b->RightToLeft(droite_gauche);
            y += 450;
        }
        Corps.Move(120, y, 4500, 900);
        Corps.MultiLine(true);
        Regle_majuscules(Nom);
        Regle_date(Date, Message_si_invalide::Aucun);
        Regle_annee(Annee);
        Annee.MaxLength(4);
        Regle_chiffres(Exercice);
        Exercice.MaxLength(4);
        Exercice.Forme_fixe(true);
        Regle_montant(Montant, "Montant");
        Regle_chiffres(Code);
        Code.MaxLength(6);
        Show();
    }
};

// Keys of a clerk in the box that has the focus: '\b' Backspace, '\x7f' Delete,
// U (Ctrl+Z), R (Ctrl+Y), S (Ctrl+Shift+Z), X (the cut, Ctrl+X); any other
// character typed. Ctrl with a letter sends its control character too, as the
// keyboard does.
constexpr char U = '\x1a', R = '\x19', S = '\x1c', X = '\x18';
void Touches(Form& f, const std::string& touches) {
    for (char c : touches) {
        switch (c) {
            case '\b':
                f.Key_down(vbKeyBack);
                f.Press(8);
                break;
            case '\x7f': f.Key_down(vbKeyDelete); break;
            case U:
                f.Key_down(vbKeyZ, vbCtrlMask);
                f.Press(26);
                break;
            case R:
                f.Key_down(vbKeyY, vbCtrlMask);
                f.Press(25);
                break;
            case S:
                f.Key_down(vbKeyZ, vbCtrlMask | vbShiftMask);
                f.Press(26);
                break;
            case X:
                if (auto* t = dynamic_cast<TextBox*>(f.ActiveControl())) t->Couper();
                break;
            default: f.Press(static_cast<unsigned char>(c));
        }
    }
}

}  // namespace

// A click from another box enters a date or a year whole, as Tab does: what is
// typed then replaces it (the operating expense's date, today's, clicked into and
// typed over). Once the box has the focus, a click puts the caret where it falls,
// a double click chooses the part under the pointer, and a drag begun from
// another box chooses what it covers. A name or an amount keeps the caret where
// the click falls, whether the focus came by it or not.
TEST(Edition, A_click_from_another_box_enters_a_date_or_a_year_whole) {
    struct Cas {
        TextBox Fiche::*boite;
        const char* texte;
        bool entiere;    // the click from another box chooses the whole text
        const char* tape;  // typed after it
        const char* apres;
    };
    const Cas cas[] = {
        {&Fiche::Date, "16/12/2026", true, "20032025", "20/03/2025"},
        {&Fiche::Annee, "2026", true, "2025", "2025"},
        {&Fiche::Exercice, "2026", true, "2025", "2025"},
        {&Fiche::Nom, "BENALI", false, "K", "BENKALI"},
        {&Fiche::Montant, "1500", false, "7", "15070"},
    };
    for (const bool droite_gauche : {false, true})
        for (const Cas& c : cas)
            for (const int place : {0, 3, static_cast<int>(std::string(c.texte).size())}) {
                const std::string ou = std::string(c.texte) + " à la place " + std::to_string(place);
                Headless h;
                Fiche f(droite_gauche);
                TextBox& b = f.*c.boite;
                b.Text(c.texte);
                f.Prenom.SetFocus();
                b.User_click(place);
                ASSERT_EQ(f.ActiveControl(), &b) << ou;
                if (c.entiere) {
                    EXPECT_EQ(b.SelStart(), 0) << ou;
                    EXPECT_EQ(b.SelText(), c.texte) << ou;
                    Touches(f, c.tape);
                    EXPECT_EQ(b.Text(), c.apres) << ou;
                    EXPECT_EQ(h.beeps(), 0) << ou;
                    // The focus there, a click puts the caret where it falls.
                    b.User_click(place);
                    EXPECT_EQ(b.SelStart(), place) << ou;
                    EXPECT_EQ(b.SelLength(), 0) << ou;
                } else {
                    EXPECT_EQ(b.SelStart(), place) << ou;
                    EXPECT_EQ(b.SelLength(), 0) << ou;
                    if (place == 3) {
                        Touches(f, c.tape);
                        EXPECT_EQ(b.Text(), c.apres) << ou;
                    }
                }
            }

    // The month of a date chosen from another box by a double click or a drag, and typed over.
    for (const bool double_clic : {false, true}) {
        Headless h;
        Fiche f;
        f.Date.Text("20/03/2025");
        f.Prenom.SetFocus();
        if (double_clic) {
            f.Date.User_dblclick(4);
        } else {
            ASSERT_TRUE(f.Date.User_press(3));
            EXPECT_EQ(f.Date.SelLength(), 10);  // pressed, not yet dragged: the whole date
            f.Date.User_drag(3);                 // the hand still there
            EXPECT_EQ(f.Date.SelLength(), 10);
            f.Date.User_drag(5);
        }
        EXPECT_EQ(f.Date.SelText(), "03") << double_clic;
        Touches(f, "04");
        EXPECT_EQ(f.Date.Text(), "20/04/2025") << double_clic;
    }
}

// A cut is the clerk's edit: in a date the slashes stay in their places and the
// caret where the cut was, so that what is typed next takes the place of what
// went; the date left is the one the clerk meant. Every rule answers a cut as it
// answers Delete; a locked box, or one with nothing chosen, gives nothing.
TEST(Edition, A_cut_is_the_clerks_edit_and_a_date_keeps_its_shape) {
    struct Cas {
        TextBox Fiche::*boite;
        const char* texte;
        int debut, longueur;  // the part chosen
        const char* coupe;    // what the cut takes
        const char* apres_coupe;
        int caret;            // after the cut
        const char* tape;
        const char* apres;
    };
    const Cas cas[] = {
        {&Fiche::Date, "05/07/1980", 3, 2, "07", "05/19/80", 3, "08", "05/08/1980"},
        {&Fiche::Date, "20/03/2025", 3, 2, "03", "20/20/25", 3, "04", "20/04/2025"},
        {&Fiche::Date, "10/10/2010", 3, 1, "1", "10/02/010", 3, "1", "10/10/2010"},
        {&Fiche::Date, "20/03/2025", 6, 4, "2025", "20/03/", 6, "2026", "20/03/2026"},
        {&Fiche::Date, "20/03/2025", 0, 10, "20/03/2025", "", 0, "15062024", "15/06/2024"},
        {&Fiche::Date, "20/03/2025", 2, 2, "/0", "20/32/025", 2, "0", "20/03/2025"},
        {&Fiche::Montant, "1500.50", 4, 3, ".50", "1500", 4, ",7", "1500.7"},
        {&Fiche::Nom, "BENABDERAHMANE", 3, 5, "ABDER", "BENAHMANE", 3, "ali", "BENALIAHMANE"},
        {&Fiche::Code, "123456", 0, 2, "12", "3456", 0, "9a", "93456"},
    };
    for (const bool droite_gauche : {false, true})
        for (const Cas& c : cas) {
            const std::string ou = std::string(c.texte) + " " + std::to_string(c.debut) + "+" + std::to_string(c.longueur);
            Headless h;
            Fiche f(droite_gauche);
            TextBox& b = f.*c.boite;
            b.Text(c.texte);
            b.SetFocus();
            b.SelStart(c.debut);
            b.SelLength(c.longueur);
            EXPECT_EQ(b.Couper(), c.coupe) << ou;
            EXPECT_EQ(b.Text(), c.apres_coupe) << ou;
            EXPECT_EQ(b.SelStart(), c.caret) << ou;
            // The clerk's work (an empty box holds none).
            EXPECT_EQ(f.Saisie_en_cours(), !std::string(c.apres_coupe).empty()) << ou;
            Touches(f, c.tape);
            EXPECT_EQ(b.Text(), c.apres) << ou;
            // Leaving the box keeps the date meant.
            f.Prenom.SetFocus();
            EXPECT_EQ(b.Text(), c.apres) << ou;
            // Ctrl+Z takes the typing back, then the cut.
            b.SetFocus();
            Touches(f, std::string(1, U));
            EXPECT_EQ(b.Text(), c.apres_coupe) << ou;
            Touches(f, std::string(1, U));
            EXPECT_EQ(b.Text(), c.texte) << ou;
        }

    // Nothing chosen, or a locked box: nothing cut, the text kept.
    Headless h;
    Fiche f;
    f.Nom.Text("BENALI");
    f.Nom.SetFocus();
    f.Nom.SelStart(3);
    EXPECT_EQ(f.Nom.Couper(), "");
    f.Nom.SelStart(0);
    f.Nom.SelLength(3);
    f.Nom.Locked(true);
    EXPECT_EQ(f.Nom.Couper(), "");
    EXPECT_EQ(f.Nom.Text(), "BENALI");
    EXPECT_FALSE(f.Saisie_en_cours());
}

// A key that cannot go in (the box full, a character its rule refuses) is told
// by the beep; a key that goes in, or one the box takes as its own (the slash a
// date shows), is not. What a paste brings that the box refuses is told by one beep.
TEST(Edition, A_key_that_cannot_go_in_is_told_by_the_beep) {
    struct Cas {
        TextBox Fiche::*boite;
        const char* texte;
        int debut, longueur;
        const char* tape;
        const char* apres;
        int bips;
        bool collage = true;  // false: a paste of it is refused whole, in words
    };
    const Cas cas[] = {
        {&Fiche::Code, "123456", 3, 0, "7", "123456", 1},        // full
        {&Fiche::Code, "123456", 3, 1, "7", "123756", 0},        // a digit chosen: room for one
        {&Fiche::Code, "12", 2, 0, "a7", "127", 1},              // a letter in digits
        {&Fiche::Date, "16/12/2026", 5, 0, "20032025", "16/12/2026", 8},  // a full date, clicked into
        {&Fiche::Date, "16/12/2026", 0, 10, "20032025", "20/03/2025", 0},
        {&Fiche::Date, "20/03/", 6, 0, "2o25", "20/03/225", 1},  // the year takes digits only
        {&Fiche::Date, "20/03/", 6, 0, "2025-", "20/03/2025", 1},
        {&Fiche::Date, "20/0", 4, 0, "/", "20/0", 1},
        {&Fiche::Date, "20", 2, 0, "/", "20/", 0},               // the date's own slash
        {&Fiche::Montant, "12.5", 4, 0, ".", "12.5", 1, false},   // a second point
        {&Fiche::Montant, "12.50", 5, 0, "1", "12.50", 1, false}, // a third decimal
        {&Fiche::Montant, "12.50", 0, 5, ".5", ".5", 0},         // the point chosen goes with it
        {&Fiche::Annee, "2026", 4, 0, "1", "2026", 1},
        {&Fiche::Annee, "", 0, 0, "2a025", "2025", 1, false},
        {&Fiche::Nom, "", 0, 0, "ben ali", "BEN ALI", 0},
    };
    for (const Cas& c : cas) {
        const std::string ou = std::string(c.texte) + " " + std::to_string(c.debut) + "+" +
                               std::to_string(c.longueur) + " « " + c.tape + " »";
        Headless h;
        Fiche f;
        TextBox& b = f.*c.boite;
        b.Text(c.texte);
        b.SetFocus();
        b.SelStart(c.debut);
        b.SelLength(c.longueur);
        h.reset_beeps();
        Touches(f, c.tape);
        EXPECT_EQ(b.Text(), c.apres) << ou;
        EXPECT_EQ(h.beeps(), c.bips) << ou;
        // Pasted, the same text, told by one beep at most.
        if (!c.collage) continue;
        b.Text(c.texte);
        b.SelStart(c.debut);
        b.SelLength(c.longueur);
        h.reset_beeps();
        b.Paste(c.tape);
        EXPECT_EQ(b.Text(), c.apres) << ou << " collé";
        EXPECT_EQ(h.beeps(), c.bips > 0 ? 1 : 0) << ou << " collé";
    }
}

// Ctrl+Z undoes the clerk's edits of the box one by one, back to the text the
// window put last (the card's surname, a slip of the key typed over it: the
// surname comes back, and leaving saves the surname, not the slip); Ctrl+Y and
// Ctrl+Shift+Z redo them. A run of typed characters is one edit; a paste, a cut,
// Backspace and Delete each one. What is brought back keeps the box's rules (a
// date's slashes), is the clerk's work, and a text the window puts starts anew.
TEST(Edition, Ctrl_Z_undoes_the_clerks_edits_and_Ctrl_Y_redoes_them) {
    {
        Headless h;
        Fiche f;
        f.Nom.Text("BENABDERAHMANE");
        f.Nom.SetFocus();
        ASSERT_EQ(f.Nom.SelLength(), 14);
        Touches(f, "x");  // a slip of the key over the surname
        EXPECT_EQ(f.Nom.Text(), "X");
        Touches(f, std::string(1, U));
        EXPECT_EQ(f.Nom.Text(), "BENABDERAHMANE");
        EXPECT_EQ(f.Nom.SelText(), "BENABDERAHMANE");  // chosen as it was
        EXPECT_FALSE(f.Saisie_en_cours());
        Touches(f, std::string(1, U));  // nothing more to undo
        EXPECT_EQ(f.Nom.Text(), "BENABDERAHMANE");
        Touches(f, std::string(1, R));
        EXPECT_EQ(f.Nom.Text(), "X");
        EXPECT_TRUE(f.Saisie_en_cours());
        Touches(f, std::string(1, U));
        Touches(f, std::string(1, S));
        EXPECT_EQ(f.Nom.Text(), "X");
        EXPECT_EQ(h.beeps(), 0);
    }
    {
        // Each edit a step: a run typed, a paste, Backspace, a cut, Delete.
        Headless h;
        Fiche f;
        f.Nom.SetFocus();
        Touches(f, "ben");
        f.Nom.Paste(" ALI");
        Touches(f, "\b\b");
        f.Nom.SelStart(0);
        f.Nom.SelLength(1);
        f.Nom.Couper();
        f.Nom.SelStart(0);
        Touches(f, "\x7f");
        const std::vector<std::string> etapes = {"N A", "EN A", "BEN A", "BEN ALI", "BEN", ""};
        EXPECT_EQ(f.Nom.Text(), etapes.front());
        for (std::size_t i = 1; i < etapes.size(); ++i) {
            Touches(f, std::string(1, U));
            EXPECT_EQ(f.Nom.Text(), etapes[i]) << i;
        }
        for (std::size_t i = etapes.size() - 1; i-- > 0;) {
            Touches(f, std::string(1, R));
            EXPECT_EQ(f.Nom.Text(), etapes[i]) << i;
        }
        // A new edit after an undo: nothing to redo.
        Touches(f, std::string(1, U) + "K");
        EXPECT_EQ(f.Nom.Text(), "KEN A");
        Touches(f, std::string(1, R));
        EXPECT_EQ(f.Nom.Text(), "KEN A");
        // The window puts a text: a new history.
        f.Nom.Text("SAADI");
        Touches(f, std::string(1, U));
        EXPECT_EQ(f.Nom.Text(), "SAADI");
    }
    {
        // A date's month typed over, then undone: the date and its slashes as they were.
        Headless h;
        Fiche f;
        f.Date.Text("20/03/2025");
        f.Date.SetFocus();
        f.Date.SelStart(3);
        f.Date.SelLength(2);
        Touches(f, "04");
        EXPECT_EQ(f.Date.Text(), "20/04/2025");
        Touches(f, std::string(1, U));
        EXPECT_EQ(f.Date.Text(), "20/03/2025");
        EXPECT_EQ(f.Date.SelText(), "03");
        Touches(f, std::string(1, R));
        EXPECT_EQ(f.Date.Text(), "20/04/2025");
        // The date left, its check run: the date brought back stands.
        f.Prenom.SetFocus();
        EXPECT_EQ(f.Date.Text(), "20/04/2025");
        EXPECT_EQ(h.beeps(), 0);
    }
    {
        // A name typed, the box left and entered again where the caret was (a click
        // there): what is typed then is a step of its own, undone alone.
        for (const bool par_clic : {false, true}) {
            Headless h;
            Fiche f;
            f.Nom.SetFocus();
            Touches(f, "ben");
            f.Prenom.SetFocus();
            if (par_clic) {
                f.Nom.User_click(3);
            } else {
                f.Nom.SetFocus();
                f.Key_down(vbKeyEnd);
            }
            Touches(f, "ali");
            EXPECT_EQ(f.Nom.Text(), "BENALI") << par_clic;
            Touches(f, std::string(1, U));
            EXPECT_EQ(f.Nom.Text(), "BEN") << par_clic;
        }
    }
    {
        // A locked box undoes nothing.
        Headless h;
        Fiche f;
        f.Nom.SetFocus();
        Touches(f, "ali");
        f.Nom.Locked(true);
        Touches(f, std::string(1, U));
        EXPECT_EQ(f.Nom.Text(), "ALI");
    }
}

// A triple click chooses the whole text of a box, whether it had the focus or
// not; in a letter's body, the line under the pointer.
TEST(Edition, A_triple_click_chooses_the_whole_text) {
    Headless h;
    Fiche f;
    f.Nom.Text("BENABDERAHMANE");
    f.Prenom.SetFocus();
    f.Nom.User_tripleclick(7);
    ASSERT_EQ(f.ActiveControl(), &f.Nom);
    EXPECT_EQ(f.Nom.SelText(), "BENABDERAHMANE");
    Touches(f, "benali");
    EXPECT_EQ(f.Nom.Text(), "BENALI");
    f.Nom.User_tripleclick(2);
    EXPECT_EQ(f.Nom.SelText(), "BENALI");

    f.Corps.Text("Monsieur,\r\nVotre demande est accordée.\r\nSalutations");
    f.Corps.User_tripleclick(15);
    EXPECT_EQ(f.Corps.SelText(), "Votre demande est accordée.");
    f.Corps.User_tripleclick(3);
    EXPECT_EQ(f.Corps.SelText(), "Monsieur,");
}
