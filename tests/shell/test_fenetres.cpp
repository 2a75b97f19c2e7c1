// The small windows of the shell: the code-change window, the identification,
// the fiscal year, the beneficiary print menu.
#include <filesystem>
#include <fstream>

#include "platform/runtime/fichiers.h"
#include "shell/a_s.h"
#include "shell/acces.h"
#include "shell/f_mps.h"
#include "shell/form_v2.h"
#include "shell/identif.h"
#include "shell/pop.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

namespace fs = std::filesystem;

class Fenetres : public Programme {
protected:
    // Opens the code-change window and types into the three boxes of a level,
    // then saves.
    void Changer_code(int niveau, const std::string& actuel, const std::string& nouveau,
                      const std::string& confirmation) {
        // The handler is registered before Choisir opens the code-change window, so it acts when
        // that window next shows. It captures the level and the three texts by reference.
        h.on_show<shell::F_mps>([&](shell::F_mps& w) {
            // Level 1 uses boxes 1 to 3 and level 2 uses boxes 4 to 6 on the second tab. For
            // example, niveau 2 gives b = 4, so the current, new and confirmation texts go to
            // Text1(4), Text1(5) and Text1(6).
            const int b = niveau == 1 ? 1 : 4;
            if (niveau == 2) w.SSTab1.User_click(1);
            w.Text1(b).Type(actuel);
            w.Text1(b + 1).Type(nouveau);
            w.Text1(b + 2).Type(confirmation);
            // Picture 2 saves level 1 and picture 4 saves level 2. Pictures 3 and 5 leave the
            // window without saving, as the other tests show.
            w.Image1(niveau == 1 ? 2 : 4).Click();
        });
        Choisir("mnu_verr");
    }

    // Holds one field per MDPS column read by Lire_mdps. The tests show that c1 and c3 are level
    // 1's set flag and hash, and c11 and c13 are level 2's.
    struct Mdps {
        bool c1, c11;
        int64_t c2, c12;
        std::string c3, c13;
    };
    // Each column is fetched by its own select, so every call gives the table's state at that
    // moment.
    Mdps Lire_mdps() {
        return {Valeur("select C1 from MDPS").to_bool(),  Valeur("select c11 from MDPS").to_bool(),
                Valeur("select C2 from MDPS").to_long(),  Valeur("select c12 from MDPS").to_long(),
                Valeur("select C3 from MDPS").to_text(),  Valeur("select c13 from MDPS").to_text()};
    }
};

TEST_F(Fenetres, Setting_changing_and_removing_a_code) {
    ASSERT_TRUE(Demarrer());
    // No code yet: the current-code box stays empty; the code is kept as a hash.
    Changer_code(1, "", "secret1", "SECRET1 ");
    // Messages() yields exactly one pending message, and the next change again yields exactly one.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Code d'accès enregistré"});
    Mdps m = Lire_mdps();
    EXPECT_TRUE(m.c1);
    EXPECT_EQ(m.c2, 0);
    // The stored value never holds the typed text. Matching trims and ignores case, so "SECRET1 "
    // as typed matches " Secret1".
    EXPECT_EQ(m.c3.find("SECRET1"), std::string::npos);
    EXPECT_TRUE(shell::Code_correspond(m.c3, " Secret1"));
    // The state keeps the same hash as the table, not the typed code.
    EXPECT_EQ(store::etat().Code_niveau1, m.c3);
    // Saving level 1 leaves level 2 unset.
    EXPECT_FALSE(m.c11);

    // Changing needs the current code; the master code serves as well.
    Changer_code(1, "SECRET1", "autre", "autre");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Code d'accès enregistré"});
    // The master code is accepted in the current-code box even though it is not the level-1 code.
    Changer_code(1, Code_maitre, "trois", "trois");
    EXPECT_TRUE(shell::Code_correspond(Lire_mdps().c3, "TROIS"));
    // The result is dropped only so the following checks start with no pending message.
    Messages();

    // Level 2 is changed on its own tab, without level 1's code.
    Changer_code(2, "", "niv2", "niv2");
    m = Lire_mdps();
    EXPECT_TRUE(m.c11);
    EXPECT_TRUE(shell::Code_correspond(m.c13, "NIV2"));
    // Saving level 2 leaves level 1's hash untouched.
    EXPECT_TRUE(shell::Code_correspond(m.c3, "TROIS"));

    // Removing: the current code, the new and confirmation boxes empty.
    Changer_code(1, "trois", "", "");
    m = Lire_mdps();
    EXPECT_FALSE(m.c1);
    EXPECT_EQ(m.c3, "");
    EXPECT_EQ(store::etat().Code_niveau1, "");
    EXPECT_TRUE(m.c11);
}

TEST_F(Fenetres, Wrong_typing_is_refused_with_one_message) {
    // Only a level-1 code is defined. The handler answers the Form_v2 window shown at start with
    // "un1" and Enter, so Demarrer can go on.
    Definir_codes(Code_un, "");
    h.on_show<shell::Form_v2>([](shell::Form_v2& w) { w.Text1.Type("un1\r"); });
    ASSERT_TRUE(Demarrer());
    struct Cas {
        const char* nom;
        int niveau;
        const char* actuel;
        const char* nouveau;
        const char* confirmation;
    };
    // Each case is refused for its own reason. Level 2 has no code, so any current code typed
    // there is wrong.
    for (const Cas& c : {Cas{"wrong current code", 1, "faux", "neuf", "neuf"},
                         Cas{"no current code to give", 2, "quoi", "neuf", "neuf"},
                         Cas{"confirmation differs", 1, Code_un, "neuf", "neuf2"},
                         Cas{"even with the master code", 1, Code_maitre, "neuf", "autre"}}) {
        SCOPED_TRACE(c.nom);
        std::string restes;
        // Repeats Changer_code's steps, then checks after the save attempt that the window is
        // still open and the new box still holds its text. It then leaves by picture 3 or 5.
        h.on_show<shell::F_mps>([&](shell::F_mps& w) {
            const int b = c.niveau == 1 ? 1 : 4;
            if (c.niveau == 2) w.SSTab1.User_click(1);
            w.Text1(b).Type(c.actuel);
            w.Text1(b + 1).Type(c.nouveau);
            w.Text1(b + 2).Type(c.confirmation);
            w.Image1(c.niveau == 1 ? 2 : 4).Click();
            EXPECT_TRUE(w.Visible());  // the window stays with the boxes as typed
            restes = w.Text1(b + 1).Text();
            w.Image1(c.niveau == 1 ? 3 : 5).Click();
        });
        Choisir("mnu_verr");
        EXPECT_EQ(restes, c.nouveau);
        // Each refused attempt shows exactly one critical box. Clearing the boxes lets the next
        // case count from zero.
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, "Saisie incorrecte");
        EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
        h.clear_boxes();
        // After every refusal, level 1 keeps Code_un and level 2 stays unset.
        EXPECT_TRUE(shell::Code_correspond(Lire_mdps().c3, Code_un));
        EXPECT_FALSE(Lire_mdps().c11);
    }
}

TEST_F(Fenetres, The_change_window_boxes_and_keys) {
    ASSERT_TRUE(Demarrer());
    // Langue = 1 switches the captions checked below to the Arabic ones.
    store::etat().Langue = 1;
    h.on_show<shell::F_mps>([](shell::F_mps& w) {
        EXPECT_EQ(w.SSPanel2.Caption(), "إنشاء أو تغيير كلمة المرور");
        EXPECT_EQ(w.SSTab1.TabCaption(1), "مستوى 2");
        EXPECT_EQ(w.Label1(6).Caption(), "تأكـيـد");
        // All six boxes, both levels, take at most 10 characters and are masked.
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(w.Text1(i).MaxLength(), 10);
            EXPECT_EQ(w.Text1(i).PasswordChar(), "*");
        }
        // Enter goes round the three boxes and never saves.
        w.Text1(1).Type("a\r");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(2));
        w.Text1(2).Type("b\r");
        w.Text1(3).Type("b\r");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(1));
        EXPECT_TRUE(w.Visible());
        // Picture 3 leaves without saving, so no box is shown and c1 stays false.
        w.Image1(3).Click();
    });
    Choisir("mnu_verr");
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_FALSE(Lire_mdps().c1);
}

TEST_F(Fenetres, Contact_lines_are_saved_and_read_back_whole) {
    ASSERT_TRUE(Demarrer());
    h.on_show<shell::Identif>([](shell::Identif& w) {
        // The first line takes 60 characters and the second 25. The first box is right-justified.
        EXPECT_EQ(w.Text1(0).MaxLength(), 60);
        EXPECT_EQ(w.Text1(1).MaxLength(), 25);
        EXPECT_EQ(w.Text1(0).Alignment(), forms::vbRightJustify);
        // Enter moves the focus to the next box. On saving, leading and trailing spaces are
        // trimmed while inner quotes and commas are kept, as the check on Adresse_organisme shows.
        w.Text1(0).Type("  Cité \"Les Pins\", bloc 3 \r");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(1));
        w.Text1(1).Type("021 23 45 67");
        // The down-arrow key also moves the focus to the next box.
        w.Text1(1).Key_down(forms::vbKeyDown);
        w.Text1(2).Type("cos@exemple.dz");
        w.Image1(0).Click();
    });
    Choisir("mnu_id");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Sauvegarde effectuée avec succès"});
    store::Etat& e = store::etat();
    EXPECT_EQ(e.Adresse_organisme, "Cité \"Les Pins\", bloc 3");
    // The fourth line, never typed, is saved empty.
    EXPECT_EQ(e.Site_organisme, "");

    // The next start reads the same four lines.
    f.reset();
    store::Fermer_base();
    ASSERT_TRUE(Demarrer());
    EXPECT_EQ(e.Adresse_organisme, "Cité \"Les Pins\", bloc 3");
    EXPECT_EQ(e.Telephone_organisme, "021 23 45 67");
    EXPECT_EQ(e.Courriel_organisme, "cos@exemple.dz");
    EXPECT_EQ(e.Site_organisme, "");

    // All boxes emptied: four empty values; the quit picture saves nothing.
    h.on_show<shell::Identif>([](shell::Identif& w) {
        EXPECT_EQ(w.Text1(1).Text(), "021 23 45 67");
        // Text("") sets a box directly, without typing keys.
        for (int i = 0; i < 4; ++i) w.Text1(i).Text("");
        w.Image1(0).Click();
    });
    Choisir("mnu_id");
    // Saving emptied boxes writes four empty values to Identifs.TXT.
    EXPECT_EQ(rt::Lire_valeurs(dossier / "Identifs.TXT"), std::vector<std::string>(4, ""));
    h.on_show<shell::Identif>([](shell::Identif& w) {
        w.Text1(0).Type("X");
        // Picture 1 quits, so the typed X is not written and the file keeps its four empty values.
        w.Image1(1).Click();
    });
    Choisir("mnu_id");
    EXPECT_EQ(rt::Lire_valeurs(dossier / "Identifs.TXT"), std::vector<std::string>(4, ""));
}

TEST_F(Fenetres, The_fiscal_year_window_stores_only_a_new_year) {
    ASSERT_TRUE(Demarrer());
    store::Etat& e = store::etat();
    h.on_show<shell::A_S>([](shell::A_S& w) {
        // The window starts at the current year 2025. Picture 0 lowers it by one and picture 1
        // raises it by one.
        EXPECT_EQ(w.Label1.Caption(), "2025");
        w.Image1(0).Click();
        EXPECT_EQ(w.Label1.Caption(), "2024");
        w.Image1(1).Click();
        w.Image2(0).Click();
    });
    // The year goes 2025, 2024, 2025 and is confirmed unchanged. The test expects return value 8,
    // two beeps, no box, and nothing stored.
    Choisir("mnu_exerc");
    EXPECT_EQ(e.Retour_dialogue, 8);
    EXPECT_EQ(h.beeps(), 2);
    EXPECT_TRUE(h.boxes().empty());

    h.on_show<shell::A_S>([](shell::A_S& w) {
        for (int i = 0; i < 3; ++i) w.Image1(1).Click();
        w.Image2(0).Click();
    });
    // Clicking label 7 of the main form opens the same window. Three raises from 2025 give 2028,
    // which is confirmed and then found in the state, in Permn, in the message and in the label.
    f->Label1(7).Click();
    EXPECT_EQ(e.Retour_dialogue, 1);
    EXPECT_EQ(e.Exercice_courant, 2028);
    EXPECT_EQ(Valeur("select exercice from Permn").to_long(), 2028);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Nouvel exercice enregistré avec succès"});
    EXPECT_EQ(f->Label1(7).Caption(), "Exercice :  2028");

    h.on_show<shell::A_S>([](shell::A_S& w) {
        w.Image1(0).Click();
        // Picture 2(1) cancels: 2027 is not kept, the year stays 2028 and the return is 8.
        w.Image2(1).Click();
    });
    Choisir("mnu_exerc");
    EXPECT_EQ(e.Retour_dialogue, 8);
    EXPECT_EQ(e.Exercice_courant, 2028);
}

TEST_F(Fenetres, The_print_menu_answers_by_its_codes) {
    store::Etat& e = store::etat();
    struct Cas {
        const char* element;
        int code;
    };
    for (const Cas& c : {Cas{"mv1", 21}, Cas{"mnu_PV", 22}, Cas{"mv2", 23}, Cas{"MNU_CONV", 24}, Cas{"MV6", 25},
                         Cas{"FiV", 26}, Cas{"", 0}}) {
        // Resetting before each case keeps a code from the previous case from passing the check.
        // The last case chooses nothing and expects 0.
        e.Retour_dialogue = 0;
        shell::pop p;
        forms::Load(p);
        h.choose(c.element);
        p.PopupMenu(p.MNU2);
        EXPECT_EQ(e.Retour_dialogue, c.code) << c.element;
        // The menu hides itself after any choice, including none.
        EXPECT_FALSE(p.Visible());
        forms::Unload(p);
    }
    e.Langue = 1;
    shell::pop p;
    forms::Load(p);
    EXPECT_EQ(p.Caption(), "POP_MENU");
    EXPECT_EQ(p.mv1.Caption(), "قرار بالإقتطاع");
    EXPECT_EQ(p.MV6.Caption(), "إغلاق");
    // The menu window itself stays hidden until PopupMenu is called.
    EXPECT_FALSE(p.MNU2.Visible());
}

}  // namespace
}  // namespace test_shell
