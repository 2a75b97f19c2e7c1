// Forms on the headless face: modal windows scripted by the test, message
// boxes answered and recorded, unloading, popup menus, centring, End.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

using namespace forms;

namespace {

// The values a modal window hands back, as the public variables do.
int Retour_dialogue = 0;
std::string Montant_saisi;

// A dialog: an amount box, an OK picture and a quit picture.
class F_Montant : public Form {
public:
    TextBox Text1{*this, "Text1"};
    Tableau<Image> Image1{*this, "Image1"};
    std::vector<std::string> evenements;

    F_Montant() : Form("F_Montant") {
        Width(4000);
        Height(2000);
        Image1.Load(0);
        Image1.Load(1);
        Regle_decimal(Text1);
        Image1.Click = [this](int Index) {
            if (Index == 1) {
                Retour_dialogue = 8;
                Unload();
                return;
            }
            if (Text1.Text().empty()) {
                MsgBox("Saisie incomplète", vbCritical, "ATTENTION");
                return;
            }
            if (MsgBox("Confirmer ?", vbYesNo + vbQuestion, "Confirmation") != vbYes) return;
            Montant_saisi = Text1.Text();
            Retour_dialogue = 1;
            Unload();
        };
    }

protected:
    void Form_Load() override {
        evenements.push_back("Load");
        Centrer_form(*this);
        Retour_dialogue = 0;
    }
    void Form_Activate() override { evenements.push_back("Activate"); }
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        evenements.push_back("QueryUnload " + std::to_string(UnloadMode));
        Cancel = refuser_fermeture;
    }
    void Form_Unload(int&) override { evenements.push_back("Unload"); }

public:
    int refuser_fermeture = 0;
};

// A window that opens the dialog from one of its pictures, as the cards do.
class F_Appel : public Form {
public:
    Image Image1{*this, "Image1"};
    Label Label1{*this, "Label1"};
    F_Appel() : Form("F_Appel") {
        Image1.Click = [this] {
            F_Montant dialogue;
            dialogue.Show(vbModal);
            if (Retour_dialogue == 1) Label1.Caption(Montant_saisi);
        };
    }
};

}  // namespace

TEST(Fenetres, A_modal_window_is_scripted_by_the_test_and_its_answer_read_back) {
    Headless h;
    h.screen(12000, 9000);
    h.answer(vbNo);   // first confirmation: No
    h.answer(vbYes);  // second: Yes
    h.on_show<F_Montant>([](F_Montant& w) {
        // Centred at load over the window it is opened from, kept on the screen.
        EXPECT_EQ(w.Left(), 3000 + (4800 - 4000) / 2);
        EXPECT_EQ(w.Top(), 2000 + (3600 - 2000) / 2);
        EXPECT_EQ(w.ActiveControl(), &w.Text1);
        w.Image1(0).Click();  // empty: refused
        w.Text1.Type("1a5,7");
        w.Image1(0).Click();  // No: stays
        w.Image1(0).Click();  // Yes: saved and closed
    });
    F_Appel appel;
    appel.Move(3000, 2000);
    appel.Show();
    appel.Image1.User_click();

    EXPECT_EQ(appel.Label1.Caption(), "15.7");
    EXPECT_EQ(h.shown(), (std::vector<std::string>{"F_Appel", "F_Montant"}));
    ASSERT_EQ(h.boxes().size(), 3u);
    EXPECT_EQ(h.boxes()[0].text, "Saisie incomplète");
    EXPECT_EQ(h.boxes()[0].flags, vbCritical);
    EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
    EXPECT_EQ(h.boxes()[1].answer, vbNo);
    EXPECT_EQ(h.boxes()[2].flags, vbYesNo + vbQuestion);
    EXPECT_EQ(h.boxes()[2].answer, vbYes);
}

TEST(Fenetres, Unscripted_modal_window_loads_and_is_closed_by_its_close_box) {
    Headless h;
    F_Montant w;
    w.Show(vbModal);
    EXPECT_EQ(w.evenements, (std::vector<std::string>{"Load", "Activate", "QueryUnload 0", "Unload"}));
    EXPECT_FALSE(w.Loaded());
    EXPECT_EQ(Retour_dialogue, 0);

    // Unloaded from code by the quit picture: vbFormCode.
    h.on_show("F_Montant", [](Form& f) { dynamic_cast<F_Montant&>(f).Image1(1).Click(); });
    F_Montant w2;
    w2.Show(vbModal);
    EXPECT_EQ(w2.evenements.at(2), "QueryUnload 1");
    EXPECT_EQ(Retour_dialogue, 8);

    // A window that refuses to close after its script is a fault of the test.
    F_Montant w3;
    w3.refuser_fermeture = 1;
    EXPECT_THROW(w3.Show(vbModal), Erreur_script);
}

TEST(Fenetres, A_form_unloaded_by_its_Form_Load_never_shows) {
    struct Refus : Form {
        Refus() : Form("Refus") {}
        void Form_Load() override {
            MsgBox("Liste vide", vbExclamation);
            Unload();
        }
    };
    Headless h;
    Refus r;
    r.Show(vbModal);
    EXPECT_FALSE(r.Loaded());
    EXPECT_TRUE(h.shown().empty());
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].title, "Tamervila");  // an empty title gives the program's name
}

TEST(Fenetres, Message_box_without_an_answer_takes_its_default_button) {
    Headless h;
    EXPECT_EQ(MsgBox("Veuiller Confirmer Fin de Travail !!", vbYesNo + vbQuestion), vbYes);
    EXPECT_EQ(MsgBox("Confirmer suppression", vbYesNo + vbDefaultButton2), vbNo);
    EXPECT_EQ(MsgBox("Abandon", vbOKCancel), vbOK);
    h.answer(vbCancel);
    EXPECT_EQ(MsgBox("Abandon", vbOKCancel), vbCancel);
    Beep();
    Beep();
    EXPECT_EQ(h.beeps(), 2);
    EXPECT_THROW(End(3), Fin_programme);
    try {
        End(3);
    } catch (const Fin_programme& e) {
        EXPECT_EQ(e.code, 3);
    }
}

TEST(Fenetres, Popup_menu_runs_the_chosen_item_before_returning) {
    struct Pop : Form {
        Menu MNU2{*this, "MNU2", "M2"};
        Menu mv1{MNU2, "mv1", "Décision de retenue"};
        Menu timp{MNU2, "timp", "-"};
        Menu mv2{MNU2, "mv2", "Lettre de Rappel"};
        Pop() : Form("pop") {
            MNU2.Visible(false);
            mv1.Click = [] { Retour_dialogue = 21; };
            mv2.Click = [] { Retour_dialogue = 23; };
        }
    };
    Headless h;
    Pop pop;
    Load(pop);
    Form carte("Agents");
    carte.Show();

    h.choose("mv2");
    Retour_dialogue = 0;
    carte.PopupMenu(pop.MNU2);
    EXPECT_EQ(Retour_dialogue, 23);

    Retour_dialogue = 0;
    carte.PopupMenu(pop.MNU2);  // closed without a choice
    EXPECT_EQ(Retour_dialogue, 0);

    pop.mv1.Enabled(false);
    h.choose("mv1");
    carte.PopupMenu(pop.MNU2);
    EXPECT_EQ(Retour_dialogue, 0);
    EXPECT_EQ(h.popups().size(), 3u);
}

TEST(Fenetres, Form_inside_size_leaves_out_borders_title_and_menu_bar) {
    Headless h;
    Form f("F");
    f.Move(0, 0, 6000, 4000);
    f.BorderStyle(vbFixedSingle);
    int sans_menu = f.ScaleHeight();
    EXPECT_EQ(f.ScaleWidth(), 6000 - 2 * 45);
    Menu m(f, "mnu_0", "Fichier");
    EXPECT_EQ(f.ScaleHeight(), sans_menu - 285);
    f.BorderStyle(vbBSNone);
    EXPECT_EQ(f.ScaleWidth(), 6000);
}

// The catalogue of windows: shown by name once registered.
TEST(Catalogue, Windows_are_shown_by_name_once_registered) {
    Vider_catalogue();
    int ouvertures = 0;
    EXPECT_FALSE(Fenetre_disponible("F_Pret"));
    EXPECT_FALSE(Afficher_fenetre("F_Pret"));
    Enregistrer_fenetre("F_Pret", [&] { ++ouvertures; });
    EXPECT_TRUE(Fenetre_disponible("F_Pret"));
    EXPECT_TRUE(Afficher_fenetre("F_Pret"));
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(Fenetres_enregistrees(), std::vector<std::string>{"F_Pret"});
    Retirer_fenetre("F_Pret");
    EXPECT_FALSE(Fenetre_disponible("F_Pret"));
}
