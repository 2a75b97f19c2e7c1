// A window worked from the keyboard alone, headless: picture buttons that take
// the focus from Tab and act on Space, Enter and Alt with their letter, Escape
// in a modal window, Tab in reading order (from the left, in a window captioned
// in Arabic too), the first focus in the first field, grids moved with the arrows,
// a dialog centred over the window it is opened from.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

using namespace forms;

namespace {

// A dialog as the entry windows are made: two boxes on a line, a date box
// under them, an option, an edit panel with its own cancel picture, and the
// validate and quit pictures with their captions at the bottom.
class Saisie : public Form {
public:
    Tableau<TextBox> Text1{*this, "Text1"};
    OptionButton Option1{*this, "Option1"};
    Panel SSPanel1{*this, "SSPanel1"};
    TextBox Text2{SSPanel1, "Text2"};
    Tableau<Image> Image2{*this, "Image2"};
    Tableau<Image> Image1{*this, "Image1"};
    Tableau<Label> Label1{*this, "Label1"};
    Image Image3{*this, "Image3"};  // a picture that does nothing
    std::vector<std::string> journal;

    Saisie() : Form("Saisie") {
        Cadre_fixe(*this, vbFixedDialog);
        Move(0, 0, 6000, 5000);
        // Loaded in an order unlike the reading order.
        Text1.Load(2).Move(120, 900, 1500, 315);
        Text1.Load(1).Move(1800, 240, 1500, 315);
        Text1.Load(0).Move(120, 240, 1500, 315);
        Option1.Move(120, 1400, 1500, 255);
        SSPanel1.Move(3600, 900, 2000, 1200);
        Text2.Move(120, 120, 1500, 315);
        Image2.Load(0, SSPanel1).Move(120, 600, 480, 480);
        Image2(0).Picture("annuler");
        Image1.Load(1).Move(3000, 3600, 480, 480);
        Image1(1).Picture("quitter");
        Image1.Load(0).Move(600, 3600, 480, 480);
        Image1(0).Picture("valider");
        Libelle(Label1.Load(0), "&Valider", "تأكـيـد");
        Label1(0).Move(1110, 3720, 900, 255);
        Libelle(Label1.Load(1), "&Quitter", "مغادرة");
        Label1(1).Move(3510, 3720, 900, 255);
        Image3.Move(5000, 240, 480, 480);
        Image3.Picture("info");
        Boutons(Image1, Label1);
        Boutons(Image2);
        Image1.Click = [this](int i) {
            journal.push_back(i == 0 ? "valider" : "quitter");
            if (i == 1) Unload();
        };
        Image2.Click = [this](int) {
            journal.push_back("annuler panneau");
            SSPanel1.Visible(false);
        };
    }
};

std::vector<std::string> Noms(const std::vector<Control*>& v) {
    std::vector<std::string> r;
    for (Control* c : v) r.push_back(c->Index() >= 0 ? c->Name() + "(" + std::to_string(c->Index()) + ")" : c->Name());
    return r;
}

}  // namespace

TEST(Clavier, Tab_follows_the_reading_order_from_the_left_in_either_language) {
    Headless h;
    Saisie f;
    f.Show();
    // The first field, whatever the order the controls were made in.
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    // Lines from top to bottom, what stands over one another in a line read
    // as a column; the panel read in its place as one block; the picture
    // buttons reached; the picture that does nothing is not.
    EXPECT_EQ(Noms(f.arrets_tabulation()),
              (std::vector<std::string>{"Text1(0)", "Text1(1)", "Text1(2)", "Option1", "Text2", "Image2(0)", "Image1(0)",
                                        "Image1(1)"}));
    // Captioned in Arabic, the window speaks Arabic; its layout is the same,
    // and so is the order of its keys.
    Libeller(f, 1);
    EXPECT_TRUE(f.En_arabe());
    EXPECT_EQ(Noms(f.arrets_tabulation()),
              (std::vector<std::string>{"Text1(0)", "Text1(1)", "Text1(2)", "Option1", "Text2", "Image2(0)", "Image1(0)",
                                        "Image1(1)"}));
    // Tab and Shift+Tab go round, and never land on what is hidden, disabled or has no size.
    f.Text1(1).Visible(false);
    f.Option1.Enabled(false);
    f.Text2.Width(0);
    f.Text1(0).SetFocus();
    std::vector<Control*> tour;
    for (int i = 0; i < 5; ++i) {
        f.Key_down(vbKeyTab);
        tour.push_back(f.ActiveControl());
    }
    EXPECT_EQ(Noms(tour), (std::vector<std::string>{"Text1(2)", "Image2(0)", "Image1(0)", "Image1(1)", "Text1(0)"}));
    f.Key_down(vbKeyTab, vbShiftMask);
    EXPECT_EQ(f.ActiveControl(), &f.Image1(1));
}

TEST(Clavier, A_picture_button_acts_on_Space_Enter_and_Alt_with_its_letter_and_a_click_leaves_the_focus) {
    Headless h;
    Saisie f;
    f.Show();
    f.Text1(0).Type("12");
    f.Image1(0).User_click();  // the mouse: the focus stays in the box
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    EXPECT_EQ(f.journal, std::vector<std::string>{"valider"});
    f.Type("\t\t\t\t\t\t");  // Text1(1), Text1(2), Option1, Text2, Image2(0), Image1(0)
    ASSERT_EQ(f.ActiveControl(), &f.Image1(0));
    f.Press(' ');
    f.Press(13);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"valider", "valider", "valider"}));
    // Alt with the caption's marked letter, from wherever the focus stands.
    f.Text1(2).SetFocus();
    f.Key_down('V', vbAltMask);
    EXPECT_EQ(f.journal.size(), 4u);
    EXPECT_EQ(f.Text1(2).Text(), "");
    // Quit with "12" typed: asked first, No (the default) keeps the window and
    // what was typed, Yes quits.
    f.Key_down('Q', vbAltMask);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Abandonner les modifications ?");
    EXPECT_EQ(h.boxes()[0].flags, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2 | forms::vbBoutons_du_texte);
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(f.Text1(0).Text(), "12");
    h.answer(forms::vbYes);
    f.Key_down('Q', vbAltMask);
    EXPECT_EQ(f.journal.back(), "quitter");
    EXPECT_FALSE(f.Loaded());
}

TEST(Clavier, Escape_in_a_modal_window_cancels_what_is_nearest_the_focus_then_quits) {
    Headless h;
    Saisie f;
    h.on_show<Saisie>([](Saisie& w) {
        // In the panel: its own cancel picture.
        w.Text2.Type("\x1b");
        EXPECT_EQ(w.journal, std::vector<std::string>{"annuler panneau"});
        EXPECT_TRUE(w.Visible());
        // Elsewhere: the quit picture, from an empty date box too, whose key
        // filter would drop the character with a beep.
        w.Text1(0).Type("\x1b");
        EXPECT_EQ(w.journal.back(), "quitter");
    });
    Regle_date(f.Text1(0), Message_si_invalide::Aucun);
    f.Show(vbModal);
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(h.beeps(), 0);

    // A modeless window (the main window) does nothing on Escape.
    Saisie g;
    g.Show();
    g.Text1(0).Type("\x1b");
    EXPECT_TRUE(g.journal.empty());
    EXPECT_TRUE(g.Visible());

    // A dialog without such a picture closes by its close box.
    struct Simple : Form {
        TextBox Text1{*this, "Text1"};
        Simple() : Form("Simple") {}
    } s;
    h.on_show("Simple", [](Form& w) {
        dynamic_cast<Simple&>(w).Text1.Type("\x1b");
        EXPECT_FALSE(w.Loaded());
    });
    s.Show(vbModal);
}

// Typed work never goes by a key or a click without a question, No its
// default: Escape, the close box, a cancel or quit picture however clicked.
// Nothing typed, or typed and saved, or typed then emptied: at once.
TEST(Clavier, No_key_drops_typed_work_without_asking_and_No_keeps_it) {
    Headless h;
    const std::string question = "Abandonner les modifications ?";
    const int flags = vbYesNo | vbQuestion | vbDefaultButton2 | vbBoutons_du_texte;
    // Each gesture, with "12" typed in Text1(0) (and in the panel's box for the
    // panel's cancel), answered with the default (No), then with Yes.
    struct Geste {
        const char* nom;
        std::function<void(Saisie&)> faire;
        const char* fait;  // the journal's last line once done, "" when the window closes by its box
    };
    const std::vector<Geste> gestes = {
        {"Échap", [](Saisie& w) { w.Text1(0).Type("\x1b"); }, "annuler panneau"},
        {"case de fermeture", [](Saisie& w) { w.User_close(); }, ""},
        {"Entrée sur Quitter", [](Saisie& w) { w.Image1(1).Press(13); }, "quitter"},
        {"Quitter cliqué", [](Saisie& w) { w.Image1(1).User_click(); }, "quitter"},
        {"légende Quitter cliquée", [](Saisie& w) { w.Label1(1).User_click(); }, "quitter"},
        {"annulation du panneau cliquée", [](Saisie& w) { w.Image2(0).User_click(); }, "annuler panneau"},
        {"Alt+Q", [](Saisie& w) { w.Key_down('Q', vbAltMask); }, "quitter"},
        {"Échap dans le panneau", [](Saisie& w) { w.Text2.Type("\x1b"); }, "annuler panneau"},
        {"Entrée sur l'annulation du panneau", [](Saisie& w) { w.Image2(0).Press(13); }, "annuler panneau"},
    };
    for (const Geste& g : gestes) {
        SCOPED_TRACE(g.nom);
        Saisie f;
        f.ControlBox(true);
        h.clear_boxes();
        h.on_show<Saisie>([&](Saisie& w) {
            w.Text1(0).Type("12");
            w.Text2.Type("34");
            g.faire(w);
            ASSERT_EQ(h.boxes().size(), 1u);
            EXPECT_EQ(h.boxes()[0].text, question);
            EXPECT_EQ(h.boxes()[0].flags, flags);
            EXPECT_TRUE(w.Visible());
            EXPECT_EQ(w.Text1(0).Text(), "12");
            EXPECT_TRUE(w.journal.empty());
            h.answer(vbYes);
            g.faire(w);
            EXPECT_EQ(h.boxes().size(), 2u);
            if (*g.fait) {
                ASSERT_FALSE(w.journal.empty());
                EXPECT_EQ(w.journal.back(), g.fait);
            } else {
                EXPECT_FALSE(w.Loaded());
            }
        });
        f.Show(vbModal);
    }

    // Nothing typed, the typing emptied, or the entry saved: the window closes at once.
    for (int cas = 0; cas < 3; ++cas) {
        SCOPED_TRACE(cas);
        Saisie f;
        h.clear_boxes();
        h.on_show<Saisie>([cas](Saisie& w) {
            if (cas == 1) w.Text1(0).Type("12\b\b");
            if (cas == 2) {
                w.Text1(0).Type("12");
                w.Saisie_enregistree();
            }
            w.Text1(0).Type("\x1b");
        });
        f.Show(vbModal);
        EXPECT_FALSE(f.Loaded());
        EXPECT_TRUE(h.boxes().empty());
    }
    // In a window that speaks Arabic, the question is in Arabic.
    {
        Saisie f;
        h.clear_boxes();
        f.Show();
        Libeller(f, 1);
        ASSERT_TRUE(f.En_arabe());
        f.Text1(0).Type("12");
        EXPECT_FALSE(f.Abandon_accepte());
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_NE(h.boxes()[0].text, question);
        EXPECT_EQ(h.boxes()[0].flags, flags);
    }
    // A deletion's confirmation: No its default.
    h.clear_boxes();
    EXPECT_FALSE(Confirmer_suppression("Confirmer suppression de la ligne N° 3"));
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].flags, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_EQ(h.boxes()[0].title, "Confirmation");
    EXPECT_EQ(h.boxes()[0].answer, vbNo);
}

// Typed work under a panel set aside (an entry hidden under the chapters it was
// typed for) still counts, and its return picture asks nothing; a choice that
// would replace some boxes asks only for them, its yes taking their marks alone;
// a window that knows of work its marks do not show asks whatever they say.
TEST(Clavier, Typed_work_set_aside_or_about_to_be_replaced_is_asked_about_once) {
    Headless h;
    const std::string question = "Abandonner les modifications ?";
    Saisie f;
    f.Show();
    f.SSPanel1.Garde_la_saisie();
    f.Text2.Type("34");
    f.Text1(0).Type("12");
    f.Text1(0).Type("\b\b");  // emptied: no work
    // The panel hidden, set aside: its box still holds work; not set aside, none.
    f.SSPanel1.Visible(false);
    EXPECT_TRUE(f.Saisie_en_cours());
    f.SSPanel1.Garde_la_saisie(false);
    EXPECT_FALSE(f.Saisie_en_cours());
    f.SSPanel1.Garde_la_saisie();
    f.SSPanel1.Visible(true);
    // A return picture that goes back to the entry kept asks nothing.
    f.Image2(0).Revient_a_la_saisie();
    f.Image2(0).User_click();
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(f.journal, std::vector<std::string>{"annuler panneau"});
    f.SSPanel1.Visible(true);
    // Replacing a box with no work asks nothing; one with work asks, No keeps
    // its mark, Yes takes it off that box alone.
    f.Text1(1).Type("56");
    EXPECT_TRUE(f.Remplacement_accepte({&f.Text1(0), &f.Text1(2)}));
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_FALSE(f.Remplacement_accepte({&f.Text2}));
    h.answer(vbYes);
    EXPECT_TRUE(f.Remplacement_accepte({&f.Text2}));
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_EQ(h.boxes()[0].text, question);
    EXPECT_EQ(h.boxes()[0].answer, vbNo);
    EXPECT_TRUE(f.Remplacement_accepte({&f.Text2}));  // its mark gone
    EXPECT_EQ(h.boxes().size(), 2u);
    EXPECT_TRUE(f.Saisie_en_cours());  // Text1(1) still typed
    // Asked whatever the marks say; its yes takes them all.
    h.clear_boxes();
    h.answer(vbYes);
    EXPECT_TRUE(f.Abandon_accepte(Form::Demande::Toujours));
    EXPECT_EQ(h.boxes().size(), 1u);
    EXPECT_FALSE(f.Saisie_en_cours());
    EXPECT_TRUE(f.Abandon_accepte());
    EXPECT_EQ(h.boxes().size(), 1u);
    EXPECT_FALSE(f.Abandon_accepte(Form::Demande::Toujours));
    EXPECT_EQ(h.boxes().size(), 2u);
}

// Typed work is what the clerk changed: a text the window puts in a box (a
// record shown for a change after an earlier one was typed and saved, a look-up
// filling a box) takes the box's mark off; a box typed over with what it held,
// or typed and put back, is no change; what a rule of the box writes as the
// clerk types or pastes there (the date's slashes) stays the clerk's work.
TEST(Clavier, Typed_work_is_what_the_clerk_changed_not_what_the_window_put_in) {
    Headless h;
    Saisie f;
    f.Show();
    Regle_date(f.Text1(2), Message_si_invalide::Aucun);
    // Typed, then the window shows another record in the box: nothing to ask.
    f.Text1(0).Type("Nord");
    EXPECT_TRUE(f.Saisie_en_cours());
    f.Text1(0).Text("Sud");
    EXPECT_FALSE(f.Saisie_en_cours());
    // Entered again and typed over with the same name, or typed and put back: no change.
    f.Text1(1).SetFocus();
    f.Text1(0).Type("Sud");
    EXPECT_FALSE(f.Saisie_en_cours());
    f.Text1(0).Type("x\b");
    EXPECT_FALSE(f.Saisie_en_cours());
    f.Text1(0).Type("e");
    EXPECT_TRUE(f.Saisie_en_cours());
    f.Text1(0).Text("");
    // A key in one box whose handler fills another: the other holds the window's text.
    f.Text1(1).Type("56");
    f.Text1(0).KeyPress = [&f](int& k) {
        if (k == '=') {
            f.Text1(1).Text("78");
            k = 0;
        }
    };
    f.Text1(0).Type("=");
    EXPECT_EQ(f.Text1(1).Text(), "78");
    EXPECT_FALSE(f.Saisie_en_cours());
    // A date typed, its slashes written by the box's rule: the clerk's work, typed or pasted.
    f.Text1(2).Type("12052024");
    EXPECT_EQ(f.Text1(2).Text(), "12/05/2024");
    EXPECT_TRUE(f.Saisie_en_cours());
    f.Text1(2).Text("");
    EXPECT_FALSE(f.Saisie_en_cours());
    // The date the window gave, typed again over itself: no change, slashes and all.
    f.Text1(2).Text("01/01/2020");
    f.Text1(1).SetFocus();
    f.Text1(2).Type("01012020");
    EXPECT_EQ(f.Text1(2).Text(), "01/01/2020");
    EXPECT_FALSE(f.Saisie_en_cours());
    f.Text1(2).Text("");
    f.Text1(2).Paste("12/05");
    EXPECT_EQ(f.Text1(2).Text(), "12/05/");
    EXPECT_TRUE(f.Saisie_en_cours());
    // Escape on an entry shown by the window and left as it was closes at once.
    h.clear_boxes();
    f.Text1(2).Text("");
    f.Text1(0).Text("Est");
    f.Text1(0).Type("\x1b");
    EXPECT_TRUE(h.boxes().empty());
}

// The mouse obeys the rule of the keys: a click on Quit with typed work asks
// (in the window's language), No keeps the window and the typing, Yes leaves;
// nothing typed, or the entry saved, and the click leaves at once. A command
// button that cancels or quits asks as the pictures do; a box whose text is no
// work, and a quit that saves the entry as it leaves, ask nothing.
TEST(Clavier, A_click_on_Quit_asks_before_typed_work_goes_as_the_keys_do) {
    Headless h;
    const int flags = vbYesNo | vbQuestion | vbDefaultButton2 | vbBoutons_du_texte;
    for (int langue : {0, 1}) {
        SCOPED_TRACE(langue);
        const std::string question = langue == 0 ? "Abandonner les modifications ?" : "التخلي عن التعديلات ؟";
        Saisie f;
        h.clear_boxes();
        f.Show();
        Libeller(f, langue);
        f.Text1(0).Type("12");
        f.Image1(1).User_click();
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, question);
        EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
        EXPECT_EQ(h.boxes()[0].flags, flags);
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.Text1(0).Text(), "12");
        EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
        EXPECT_TRUE(f.journal.empty());
        h.answer(vbYes);
        f.Image1(1).User_click();
        EXPECT_FALSE(f.Loaded());
        EXPECT_EQ(f.journal, std::vector<std::string>{"quitter"});
    }
    // Nothing typed; typed, then saved; typed in a box that holds no work; or
    // typed, then a quit that saves it: the click leaves at once.
    for (int cas = 0; cas < 4; ++cas) {
        SCOPED_TRACE(cas);
        Saisie f;
        h.clear_boxes();
        f.Show();
        if (cas == 1) {
            f.Text1(0).Type("12");
            f.Image1(0).User_click();  // saved
            f.Saisie_enregistree();
        }
        if (cas == 2) {
            f.Text1(1).Sans_travail();
            f.Text1(1).Type("01/2025");
        }
        if (cas == 3) {
            f.Text1(0).Type("12");
            f.Image1(1).Enregistre_en_quittant();
        }
        f.Image1(1).User_click();
        EXPECT_FALSE(f.Loaded());
        EXPECT_TRUE(h.boxes().empty());
    }
    // Command buttons: Cancel, "&Quitter" and "Annuler" ask, by a click as by
    // Enter; "&Valider" does not.
    struct Boutons_commande : Form {
        TextBox Text1{*this, "Text1"};
        Tableau<CommandButton> Command1{*this, "Command1"};
        std::vector<int> clics;
        Boutons_commande() : Form("Boutons_commande") {
            const char* legendes[] = {"OK", "&Quitter", "Annuler", "&Valider"};
            for (int i = 0; i < 4; ++i) {
                Command1.Load(i).Move(120 + 1300 * i, 900, 1200, 375);
                Command1(i).Caption(legendes[i]);
            }
            Command1(0).Cancel(true);
            Command1.Click = [this](int i) { clics.push_back(i); };
        }
    };
    for (int i = 0; i < 4; ++i) {
        for (bool clavier : {false, true}) {
            SCOPED_TRACE(std::to_string(i) + (clavier ? " Entrée" : " clic"));
            Boutons_commande f;
            h.clear_boxes();
            f.Show();
            f.Text1.Type("12");
            if (clavier) {
                f.Command1(i).SetFocus();
                f.Command1(i).Press(13);
            } else {
                f.Command1(i).User_click();
            }
            if (i == 3) {
                EXPECT_TRUE(h.boxes().empty());
                EXPECT_EQ(f.clics, std::vector<int>{3});
                continue;
            }
            ASSERT_EQ(h.boxes().size(), 1u);
            EXPECT_EQ(h.boxes()[0].text, "Abandonner les modifications ?");
            EXPECT_TRUE(f.clics.empty());
            EXPECT_EQ(f.Text1.Text(), "12");
        }
    }
}

TEST(Clavier, A_grid_moves_with_the_arrows_as_with_clicks_and_Enter_is_its_double_click) {
    Headless h;
    Form f("Grille");
    Grid g{f, "Grid1"};
    std::vector<std::string> journal;
    g.Rows(3);
    g.Cols(2);
    g.Click = [&] { journal.push_back("Click " + std::to_string(g.Row())); };
    g.DblClick = [&] { journal.push_back("DblClick " + std::to_string(g.Row())); };
    f.Show();
    EXPECT_EQ(f.ActiveControl(), &g);
    g.Key_down(vbKeyDown);
    g.Key_down(vbKeyDown);
    g.Key_down(vbKeyDown);  // the last row: nothing moves
    g.Press(13);
    EXPECT_EQ(journal, (std::vector<std::string>{"Click 1", "Click 2", "DblClick 2"}));
}

TEST(Clavier, A_dialog_stands_centred_over_its_owner_within_the_screen) {
    Headless h;
    h.screen(15000, 12000);
    Form carte("Carte");
    carte.Move(9000, 6000, 6000, 6000);
    Form dialogue("Dialogue");
    dialogue.Move(0, 0, 4000, 2000);
    carte.Show();
    Centrer_form(dialogue);
    EXPECT_EQ(dialogue.Left(), 10000);
    EXPECT_EQ(dialogue.Top(), 8000);
    // Kept on the screen.
    carte.Move(13000, 11000);
    Centrer_form(dialogue);
    EXPECT_EQ(dialogue.Left(), 11000);
    EXPECT_EQ(dialogue.Top(), 10000);
    // Over a maximised window or none: on the screen.
    carte.WindowState(vbMaximized);
    Centrer_form(dialogue);
    EXPECT_EQ(dialogue.Left(), 5500);
    EXPECT_EQ(dialogue.Top(), 5000);
    carte.Hide();
    EXPECT_EQ(Fenetre_au_premier_plan(), nullptr);
}

namespace {

// An edit panel as the reference windows lay it out: the validate and cancel
// pictures on the captions' line, above the three boxes, and a list under the
// boxes; a picture button of the window that the panel covers when shown.
class Panneau_saisie : public Form {
public:
    Image Image3{*this, "Image3"};  // "Quitter", under the panel
    Panel SSPanel2{*this, "SSPanel2"};
    Tableau<TextBox> Text1{*this, "Text1"};
    Tableau<Image> Image1{*this, "Image1"};
    ListBox List1{SSPanel2, "List1"};

    Panneau_saisie() : Form("Panneau_saisie") {
        Cadre_fixe(*this, vbFixedDialog);
        Move(0, 0, 9000, 6000);
        Image3.Move(7800, 4200, 480, 480);
        Image3.Picture("quitter");
        Bouton(Image3);
        SSPanel2.Move(120, 1200, 8700, 4000);
        for (int i = 0; i < 3; ++i) Text1.Load(i, SSPanel2).Move(240 + i * 1800, 870, 1500, 315);
        Image1.Load(0, SSPanel2).Move(6000, 420, 480, 480);
        Image1(0).Picture("valider");
        Image1.Load(1, SSPanel2).Move(6600, 420, 480, 480);
        Image1(1).Picture("annuler");
        Boutons(Image1);
        List1.Move(240, 1500, 3000, 1200);
        Lire_apres_les_champs({&Image1(0), &Image1(1)});
    }
};

}  // namespace

TEST(Clavier, The_window_s_order_reads_the_save_right_after_the_last_box_and_before_the_cancel) {
    Headless h;
    Panneau_saisie f;
    f.Show();
    // The pictures stand above the boxes, the list under them: the boxes,
    // the validate picture, the cancel, then the list.
    EXPECT_EQ(Noms(f.arrets_tabulation()),
              (std::vector<std::string>{"Text1(0)", "Text1(1)", "Text1(2)", "Image1(0)", "Image1(1)", "List1"}));
    EXPECT_TRUE(Focus_premier_champ(f.SSPanel2));
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    // In Arabic, the same: the boxes from the left, the first box read the
    // leftmost, the save before the cancel.
    f.En_arabe(true);
    EXPECT_EQ(Noms(f.arrets_tabulation()),
              (std::vector<std::string>{"Text1(0)", "Text1(1)", "Text1(2)", "Image1(0)", "Image1(1)", "List1"}));
    f.Text1(2).SetFocus();
    EXPECT_TRUE(Focus_premier_champ(f.SSPanel2));
    EXPECT_EQ(f.ActiveControl(), &f.Text1(0));
    // Where the list is the last choice of the entry, the window reads the
    // pictures after all of their container, in both languages.
    Lire_apres_les_champs({&f.Image1(0), &f.Image1(1)}, Apres::Tout);
    for (const bool arabe : {true, false}) {
        f.En_arabe(arabe);
        EXPECT_EQ(Noms(f.arrets_tabulation()),
                  (std::vector<std::string>{"Text1(0)", "Text1(1)", "Text1(2)", "List1", "Image1(0)", "Image1(1)"}));
    }
}

// Two columns of boxes, the left one longer: read line by line, Tab would go
// from one column to the other at each line.
class Deux_colonnes : public Form {
public:
    Tableau<TextBox> Text1{*this, "Text1"};
    Tableau<TextBox> Text2{*this, "Text2"};
    Deux_colonnes() : Form("Deux_colonnes") {
        Cadre_fixe(*this, vbFixedDialog);
        Move(0, 0, 7000, 4000);
        for (int i = 0; i < 4; ++i) Text1.Load(i).Move(240, 240 + i * 405, 2500, 315);
        for (int i = 0; i < 2; ++i) Text2.Load(i).Move(3600, 240 + i * 405, 2500, 315);
    }
};

TEST(Clavier, A_column_read_as_a_block_is_read_whole_before_the_one_beside_it) {
    Headless h;
    Deux_colonnes f;
    f.Show();
    EXPECT_EQ(Noms(f.arrets_tabulation()),
              (std::vector<std::string>{"Text1(0)", "Text2(0)", "Text1(1)", "Text2(1)", "Text1(2)", "Text1(3)"}));
    Lire_en_bloc({&f.Text1(0), &f.Text1(1), &f.Text1(2), &f.Text1(3)});
    EXPECT_EQ(Noms(f.arrets_tabulation()),
              (std::vector<std::string>{"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text2(0)", "Text2(1)"}));
    f.En_arabe(true);
    EXPECT_EQ(Noms(f.arrets_tabulation()),
              (std::vector<std::string>{"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text2(0)", "Text2(1)"}));
}

TEST(Clavier, A_control_under_a_panel_is_out_of_the_Tab_order_while_the_panel_covers_it) {
    Headless h;
    Panneau_saisie f;
    f.Show();
    const std::vector<Control*> avec_panneau = f.arrets_tabulation();
    EXPECT_EQ(std::count(avec_panneau.begin(), avec_panneau.end(), &f.Image3), 0);
    f.SSPanel2.Visible(false);
    const std::vector<Control*> sans_panneau = f.arrets_tabulation();
    EXPECT_EQ(Noms(sans_panneau), (std::vector<std::string>{"Image3"}));
}

// A box whose LostFocus shows what it found in place of the boxes read next
// (the names of an account's holder): the key that left it, Enter or Tab, goes
// on to the first box still shown after them, never to a hidden one, nor back
// to the first field of the window (a grid behind the entry).
TEST(Clavier, A_key_whose_box_hides_the_next_one_as_it_is_left_goes_on_to_the_box_after_it) {
    for (const char* touche : {"\r", "\t"}) {
        SCOPED_TRACE(touche[0] == '\r' ? "Entrée" : "Tab");
        Headless h;
        Form f("F");
        Grid Grid1(f, "Grid1");
        Panel SSPanel1(f, "SSPanel1");
        Tableau<TextBox> Text1(f, "Text1");
        Label Nom(SSPanel1, "Nom");
        f.Move(0, 0, 9000, 6000);
        Grid1.Move(120, 120, 8000, 4000);
        SSPanel1.Move(5000, 120, 3000, 3000);
        for (int i = 0; i < 3; ++i) Text1.Load(i, SSPanel1).Move(120, 120 + i * 400, 1500, 315);
        Nom.Move(120, 520, 1500, 315);
        Text1(0).LostFocus = [&] {
            Nom.Caption("TROUVE");
            Text1(1).Visible(false);
        };
        Ordre_saisie(f, {&Text1(0), &Text1(1), &Text1(2)});
        f.Show();
        Text1(0).SetFocus();
        f.Type(touche);
        EXPECT_EQ(f.ActiveControl(), &Text1(2));
    }
}

// A picture under a panel is out of reach, and so is its caption where it is
// left in sight beside the panel: its click does nothing until the panel goes.
TEST(Clavier, The_caption_of_a_picture_under_a_panel_does_nothing) {
    Headless h;
    Form f("F");
    Image Image3(f, "Image3");
    Label Label3(f, "Label3");
    Panel SSPanel1(f, "SSPanel1");
    f.Move(0, 0, 9000, 6000);
    Image3.Move(6000, 4200, 480, 480);
    Image3.Picture("quitter");
    Label3.Move(6540, 4320, 1800, 255);
    Label3.Caption("Quitter");
    Bouton(Image3, Label3);
    int clics = 0;
    Image3.Click = [&] { ++clics; };
    SSPanel1.Move(120, 120, 6600, 4800);
    f.Show();
    ASSERT_TRUE(f.couvert(Image3));
    ASSERT_FALSE(f.couvert(Label3));
    Label3.User_click();
    EXPECT_EQ(clics, 0);
    SSPanel1.Visible(false);
    Label3.User_click();
    EXPECT_EQ(clics, 1);
}

TEST(Clavier, Enter_on_the_item_chosen_in_a_list_is_its_double_click) {
    Headless h;
    Panneau_saisie f;
    int doubles = 0;
    f.List1.DblClick = [&] { ++doubles; };
    f.Show();
    f.List1.AddItem("Janvier");
    f.List1.AddItem("Février");
    f.List1.Type("\r");  // nothing chosen yet
    EXPECT_EQ(doubles, 0);
    f.List1.Key_down(vbKeyDown);
    f.List1.Type("\r");
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(f.List1.ListIndex(), 0);
}

namespace {

// A list of rows with the captions that mark them all or none, as a journal's
// tab has them under its grid.
class Marques : public Form {
public:
    ListBox List1{*this, "List1"};
    Tableau<Label> L3{*this, "L3"};
    std::vector<std::string> journal;

    Marques() : Form("Marques") {
        Cadre_fixe(*this, vbFixedDialog);
        Move(0, 0, 6000, 4000);
        List1.Move(120, 120, 4000, 1800);
        for (int i = 0; i < 2; ++i) {
            Label& l = L3.Load(i);
            l.Move(120 + i * 2040, 2100, 1920, 285);
            l.Caption(i == 0 ? "Sélection Globale" : "Desélection Globale");
        }
        L3.Click = [this](int i) { journal.push_back(i == 0 ? "tout" : "rien"); };
    }
};

}  // namespace

TEST(Clavier, A_caption_made_a_button_of_the_keyboard_is_reached_by_Tab_and_acts_on_Space_and_Enter) {
    Headless h;
    Marques f;
    for (auto& [i, l] : f.L3) l->Bouton_clavier();
    f.Show();
    EXPECT_EQ(Noms(f.arrets_tabulation()), (std::vector<std::string>{"List1", "L3(0)", "L3(1)"}));
    ASSERT_EQ(f.ActiveControl(), &f.List1);
    // The mouse: the caption acts, the focus stays in the list.
    f.L3(1).User_click();
    EXPECT_EQ(f.ActiveControl(), &f.List1);
    f.Type("\t");
    ASSERT_EQ(f.ActiveControl(), &f.L3(0));
    f.Press(' ');
    f.Type("\t");
    f.Press(13);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"rien", "tout", "rien"}));
    // A plain caption is no stop.
    Marques g;
    g.Show();
    EXPECT_EQ(Noms(g.arrets_tabulation()), std::vector<std::string>{"List1"});
}

// An option group moves by the arrows: Down and Up to the next and the previous
// option read, round the group; Right and Left to the option on that side, in
// either language; each option reached is chosen. An option hidden or disabled
// is passed over, and the arrows never leave the group for another one.
TEST(Clavier, An_option_group_moves_by_the_arrows) {
    class Modes : public Form {
    public:
        Frame Frame1{*this, "Frame1"};
        Tableau<OptionButton> Option1{*this, "Option1"};
        OptionButton Autre{*this, "Autre"};
        Modes() : Form("Modes") {
            Move(0, 0, 6000, 2000);
            Frame1.Move(120, 120, 5000, 600);
            for (int i = 0; i < 4; ++i) {
                Option1.Load(i, Frame1).Move(120 + i * 1200, 200, 1100, 300);
                Libelle(Option1(i), "Mode " + std::to_string(i), "نمط " + std::to_string(i));
            }
            Autre.Move(120, 1000, 1100, 300);
            Option1(0).Value(true);
        }
    };
    struct Pas {
        int touche;
        int option;  // the option chosen after the key, in either language
    };
    // From Option1(0); Option1(2) disabled.
    const Pas pas[] = {
        {vbKeyRight, 1}, {vbKeyRight, 3}, {vbKeyRight, 0}, {vbKeyLeft, 3},
        {vbKeyDown, 0},  {vbKeyDown, 1},  {vbKeyUp, 0},    {vbKeyUp, 3},
    };
    for (const bool arabe : {false, true}) {
        SCOPED_TRACE(arabe ? "ar" : "fr");
        Headless h;
        Modes f;
        f.Show();
        if (arabe) Libeller(f, 1);
        f.Option1(2).Enabled(false);
        f.Option1(0).SetFocus();
        for (const Pas& p : pas) {
            f.Key_down(p.touche);
            const int attendu = p.option;
            EXPECT_TRUE(f.Option1(attendu).Value()) << p.touche << " -> " << attendu;
            EXPECT_EQ(f.ActiveControl(), &f.Option1(attendu)) << p.touche;
            EXPECT_FALSE(f.Autre.Value());
        }
    }
}

// A key that comes while the focus is leaving a box (the event loop runs under
// a message its LostFocus shows, and delivers what the clerk typed ahead) goes
// nowhere: not into the box being left, nor on through it; the focus then goes
// where it was sent.
TEST(Clavier, A_key_that_comes_while_the_focus_is_leaving_a_box_goes_nowhere) {
    Headless h;
    Saisie f;
    f.Show();
    f.Text1(0).Text("123");
    f.Text1(0).LostFocus = [&f] {
        MsgBox("N° de CCP incorrect", vbCritical, "ATTENTION");
        for (char c : std::string("45")) f.Press(c);  // typed ahead, delivered under the message
        f.Key_down(vbKeyBack);
        f.Key_down(vbKeyTab);
    };
    f.Text1(0).SetFocus();
    f.Text1(1).SetFocus();
    EXPECT_EQ(f.Text1(0).Text(), "123");
    EXPECT_EQ(f.ActiveControl(), &f.Text1(1));
    EXPECT_FALSE(f.Saisie_en_cours());
}
