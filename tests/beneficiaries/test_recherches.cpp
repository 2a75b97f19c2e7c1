// Finding a beneficiary: by CCP account (numbers above 2^31) and by Latin or
// Arabic name (names holding an apostrophe or the pattern characters) from
// the card's search frame and from the quick search; the picker; the
// read-only card opened from the quick search and in restricted mode.
#include "beneficiaries/agents.h"
#include "beneficiaries/fiche/registre.h"
#include "beneficiaries/form24b.h"
#include "beneficiaries/q_agent.h"
#include "lists/ag_bis.h"
#include "platform/forms/catalogue.h"
#include "store/etat.h"
#include "tests/beneficiaries/fixture.h"

namespace test_registre {
namespace {

using beneficiaries::Agents;
using beneficiaries::Form24B;
using beneficiaries::Q_Agent;
using lists::Ag_Bis;
using V = std::vector<std::string>;

// Two agents share the account 3000000001234, above 2^31. One of them, DAHMANI, is struck off, so
// lookups by account must skip her and find D'ALI.
class Recherches : public Base_registre {
protected:
    void SetUp() override {
        Base_registre::SetUp();
        amrani = Agent({"AMRANI", "Sara", "2222222", 2, "عمراني", "سارة"});
        dali = Agent({"D'ALI", "Ahmed", "3000000001234", 1, "بن داود", "أحمد"});
        Agent({"DALI", "Ahmed", "5000000000001", 1, "بن علي", "أحمد"});
        Agent({"DAHMANI", "Nora", "3000000001234", 2, "دحماني", "نورة", 0, 0, 0, 0, "", true});  // struck off
    }
    int64_t amrani = 0, dali = 0;
};

TEST_F(Recherches, NamesAreMatchedAsTyped) {
    // Names holding the apostrophe and the characters *, ?, # and [ must be matched literally. For
    // example "a*" finds A*B only, not AB, and letter case is ignored.
    for (const char* nom : {"A*B", "A?C", "A#1", "A[X]", "AB"}) Agent({nom, "Test", "1"});
    struct Cas {
        store::Recherche_agents r;
        V noms;
    };
    // The third field of Recherche_agents switches the search to the Arabic names ("بن" finds both
    // ben Daoud and ben Ali). When the fourth field is false, struck-off agents are included: "DA"
    // then yields DAHMANI and DALI, but never D'ALI.
    const std::vector<Cas> cas = {
        {{"D'", "", false, true}, {"D'ALI"}},
        {{"a*", "", false, true}, {"A*B"}},
        {{"A?", "", false, true}, {"A?C"}},
        {{"A#", "", false, true}, {"A#1"}},
        {{"A[", "", false, true}, {"A[X]"}},
        {{"", "ahm", false, true}, {"D'ALI", "DALI"}},
        {{"DA", "", false, false}, {"DAHMANI", "DALI"}},
        {{"بن", "", true, true}, {"D'ALI", "DALI"}},
        {{"  ", "  nor", false, true}, {}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.r.Nom + "/" + k.r.Prenom);
        V trouves;
        dao::Recordset rs = fiche::Ouvrir_recherche(k.r);
        // Names are collected in the order the recordset returns them, so the expected lists also
        // check the sort.
        for (; !rs.Eof(); rs.MoveNext()) trouves.push_back(rs("Nom").Text());
        EXPECT_EQ(trouves, k.noms);
    }
}

TEST_F(Recherches, CardFindsByAccountAndGoesThere) {
    h.on_show<Agents>([&](Agents& w) {
        w.SSTab1.User_click(1);
        // Image1(9) opens the search frame and disables the card's panel until the frame closes.
        w.Image1(9).User_click();
        EXPECT_TRUE(w.SSFrame1.Visible());
        EXPECT_FALSE(w.SSPanel1.Enabled());
        // The letter is refused and the digits kept. The account leads to D'ALI, not to the
        // struck-off DAHMANI with the same number.
        w.Text3.Type("x3000000001234\r");  // the letter is dropped, with a beep
        EXPECT_EQ(w.Label1(28).Caption(), " D'ALI");
        EXPECT_EQ(w.Label1(29).Caption(), " Ahmed");
        EXPECT_TRUE(w.Image1(3).Visible());
        w.Text3.Type("\r");
        // Twenty backspaces clear the box. Twenty digits give "trop long", and 777 gives
        // "inexistant" and hides the go-to picture Image1(3).
        w.Text3.Type(std::string(20, '\b') + "12345678901234567890\r");
        w.Text3.Type(std::string(20, '\b') + "777\r");
        EXPECT_FALSE(w.Image1(3).Visible());
        // Three backspaces erase 777 before the next account is typed.
        w.Text3.Type(std::string(3, '\b') + "5000000000001\r");
        w.Image1(3).User_click();
        EXPECT_FALSE(w.SSFrame1.Visible());
        EXPECT_TRUE(w.SSPanel1.Enabled());
        EXPECT_EQ(w.Text1(0).Text(), "DALI");
        // DALI is third of the three active cards, so the caption reads 3 / 3.
        EXPECT_EQ(w.Caption(), "  Fiche  N°   3 /  3");
    });
    Agents().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"ATTENTION|N° de CCP trop long", "Tamervila|  N° de CCP  777 inexistant   "}));
    // Only the letter is refused with a beep; the too-long and unknown accounts raise messages
    // instead.
    EXPECT_EQ(h.beeps(), 1);  // the letter, the one key the box refused
}

TEST_F(Recherches, GoingToAFindAsksBeforeTheTypingGoes) {
    h.on_show<Agents>([&](Agents& w) {
        // Erasing the surname leaves the current card incomplete, so leaving it first raises
        // "Saisie incomplète", then asks whether to abandon.
        w.Text1(0).Type("\b");  // a blank surname cannot be saved
        w.Image1(1).User_click();
        w.Text3.Type("3000000001234\r");
        // No keeps the card and what was typed: the first name is still Sara and the surname still
        // empty.
        h.answer(forms::vbNo);
        w.Image1(3).User_click();
        EXPECT_EQ(w.Text1(1).Text(), "Sara");
        EXPECT_EQ(w.Text1(0).Text(), "");
        EXPECT_FALSE(w.SSFrame1.Visible());
        w.Image1(1).User_click();
        w.Text3.Type("3000000001234\r");
        // Yes abandons the typing and moves to D'ALI.
        h.answer(forms::vbYes);
        w.Image1(3).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "D'ALI");
        // The yes took the typing's marks with it: the card shown, nothing
        // typed in it, closes at once.
        w.User_close();
        EXPECT_FALSE(w.Loaded()) << "the card shown after the abandon asks about the typing abandoned";
    });
    Agents().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Saisie incomplète", "ATTENTION|Abandonner les modifications ?",
                             "Tamervila|Saisie incomplète", "ATTENTION|Abandonner les modifications ?"}));
    // The blank surname never reached the database: AMRANI is still stored.
    EXPECT_EQ(Valeur("select Nom from AGENTS where num = ?", "Nom", {rt::Variant(amrani)}).to_text(), "AMRANI");
}

// What is sought is no work: the card's search closes at once, by Escape or by
// its close picture, whatever was typed there.
TEST_F(Recherches, TheCardsSearchClosesAtOnce) {
    h.on_show<Agents>([&](Agents& w) {
        // Gesture 0 types an unknown account and gesture 1 a known one, both on the account tab.
        // Gesture 2 types a name on the name tab.
        for (int geste = 0; geste < 3; ++geste) {
            SCOPED_TRACE(geste);
            w.Image1(1).User_click();
            ASSERT_TRUE(w.SSFrame1.Visible());
            if (geste == 0) w.Text3.Type("777");
            if (geste == 1) w.Text3.Type("3000000001234");
            if (geste == 2) {
                w.SSTab2.User_click(1);
                w.Text4(0).Type("ZZ");
            }
            // Boxes are cleared just before closing so that the following check sees only what the
            // closing itself raised.
            h.clear_boxes();
            if (geste == 1)
                w.Image1(4).User_click();
            else
                w.Type("\x1b");
            EXPECT_FALSE(w.SSFrame1.Visible());
            EXPECT_TRUE(h.boxes().empty());
        }
    });
    Agents().Show(forms::vbModal);
}

TEST_F(Recherches, CardFindsByNameThroughThePicker) {
    h.on_show<Form24B>([&](Form24B& p) {
        // Picker cells: a 1-based index, the account with a trailing space, Latin names with a
        // leading space, and Arabic names with a trailing space. Liste holds the two Ahmed cards.
        EXPECT_EQ(Cellules(p.Grid1, 0), (V{"1", "3000000001234 ", " D'ALI", " Ahmed", "", "أحمد ", "بن داود "}));
        EXPECT_EQ(p.Liste.Nombre(), 2);
        // A double click on row 1 picks DALI and closes the picker.
        p.Grid1.User_dblclick(1, 2);
    });
    h.on_show<Agents>([&](Agents& w) {
        w.Image1(1).User_click();
        w.SSTab2.User_click(1);
        // Searching with nothing typed gives "Selection omise".
        w.Image8(0).User_click();  // nothing typed
        // "zz" matches nobody, so "Aucun enregistrement rencontré" is shown and the frame stays
        // open.
        w.Text4(0).Type("zz\r\r");  // nobody
        EXPECT_TRUE(w.SSFrame1.Visible());
        w.Text4(0).Type("\b\b");
        w.Text4(1).Type("ahm\r");
        EXPECT_FALSE(w.SSFrame1.Visible());
        EXPECT_EQ(w.Text1(0).Text(), "DALI");
        EXPECT_TRUE(w.Text1(0).a_le_focus());

        // The Arabic tab, cancelled in the picker: the card stays.
        w.Image1(1).User_click();
        w.SSTab2.User_click(2);
        w.Image8(3).User_click();
        w.Text5(0).Type("عمر\r\r");
    });
    // This second picker script drives the Arabic search's picker, which is cancelled. The card
    // stays on DALI and Retour_dialogue ends at 0.
    h.on_show<Form24B>([&](Form24B& p) { p.Image1(2).User_click(); });
    Agents().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"ATTENTION|Selection omise", "ATTENTION|Aucun enregistrement rencontré",
                             "ATTENTION|Sekection omise"}));
    EXPECT_EQ(store::etat().Retour_dialogue, 0);
}

TEST_F(Recherches, PickerAnswersTheChosenRowOrNothing) {
    struct Cas {
        const char* nom;
        std::function<void(Form24B&)> script;
        int64_t attendu;
    };
    // Key of DALI, the second Ahmed row in the picker.
    const int64_t dali2 = Valeur("select num from AGENTS where Nom = 'DALI'", "num").to_long();
    const std::vector<Cas> cas = {
        {"chosen at once", [](Form24B& p) { p.Image1(1).User_click(); }, dali},
        {"second row clicked", [](Form24B& p) {
             p.Grid1.User_click(1, 0);
             p.Image1(1).User_click();
         }, dali2},
        {"cancelled", [](Form24B& p) { p.Image1(2).User_click(); }, 0},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        store::Etat& e = store::etat();
        // An "Ahmed" search lists D'ALI, then DALI. Agent_courant and Retour_dialogue are seeded
        // with -5 and 7 so the test can see the picker overwrite both, even when it is cancelled.
        e.Recherche_agent = {"", "Ahmed", false, true};
        e.Agent_courant = -5;
        e.Retour_dialogue = 7;
        h.on_show<Form24B>(k.script);
        ASSERT_TRUE(forms::Afficher_fenetre("Form24B"));
        EXPECT_EQ(e.Agent_courant, k.attendu);
        EXPECT_EQ(e.Retour_dialogue, 0);
    }
}

TEST_F(Recherches, QuickSearchOpensTheReadOnlyCard) {
    store::Etat& e = store::etat();
    // By account: the answer for the main window.
    h.on_show<Q_Agent>([&](Q_Agent& q) {
        // The first Enter finds D'ALI and shows Image1(7). The second confirms, which answers "OK"
        // with the key in Agent_zoom.
        q.Text3.Type("3000000001234\r");
        EXPECT_TRUE(q.Image1(7).Visible());
        q.Text3.Type("\r");
    });
    forms::Afficher_fenetre("Q_Agent");
    EXPECT_EQ(e.Texte_auxiliaire, "OK");
    EXPECT_EQ(e.Agent_zoom, dali);

    // By name: the card opens over the search, which stays.
    const std::string avant = Contenu_base();
    h.on_show<Form24B>([](Form24B& p) { p.Image1(1).User_click(); });
    // The read-only card opens on AMRANI, first of three. Typing into its boxes changes nothing.
    h.on_show<Ag_Bis>([&](Ag_Bis& w) {
        EXPECT_EQ(w.Numero_fiche, amrani);
        EXPECT_EQ(w.Text1(0).Text(), "AMRANI");
        EXPECT_EQ(w.Caption(), "  Fiche  N°   1 /  3");
        w.Text1(0).Type("XYZ");  // nothing changes
        EXPECT_EQ(w.Text1(0).Text(), "AMRANI");
        w.Image3(1).User_click();
    });
    h.on_show<Q_Agent>([&](Q_Agent& q) {
        q.SSTab1.User_click(1);
        // "am" and two Enters open the picker, whose first row, AMRANI, is chosen at once.
        q.Text4(0).Type("am\r\r");
        EXPECT_TRUE(q.Loaded());
        // Closing with Image1(5) after browsing by name answers "RIEN".
        q.Image1(5).User_click();
    });
    forms::Afficher_fenetre("Q_Agent");
    EXPECT_EQ(e.Texte_auxiliaire, "RIEN");
    // The quick search was shown twice; the picker and the card were each shown once, over the
    // second search.
    EXPECT_EQ(h.shown(), (V{"Q_Agent", "Q_Agent", "Form24B", "Ag_Bis"}));
    EXPECT_EQ(Contenu_base(), avant);
}

TEST_F(Recherches, ReadOnlyCardOnTheFirstOrNotFound) {
    store::Etat& e = store::etat();
    e.Acces_restreint = 1;
    const std::string avant = Contenu_base();
    // In restricted mode a zoom of 0 opens the first card of the list, AMRANI.
    e.Agent_zoom = 0;  // restricted mode: the first of the list
    h.on_show<Ag_Bis>([](Ag_Bis& w) {
        EXPECT_EQ(w.Text1(0).Text(), "AMRANI");
        EXPECT_TRUE(w.Option1(1).Value());
        w.SSTab1.User_click(2);
        w.Image3(1).User_click();
    });
    forms::Afficher_fenetre("Ag_Bis");
    const int64_t radie = Valeur("select num from AGENTS where suppr = True", "num").to_long();
    // A struck-off key and a key that does not exist both raise "Enregistrement introuvable" and
    // open no card. Ag_Bis is therefore listed as shown only once.
    for (int64_t zoom : {radie, int64_t{987654}}) {
        e.Agent_zoom = zoom;
        forms::Afficher_fenetre("Ag_Bis");
    }
    EXPECT_EQ(Messages(), (V{"ATTENTION|Enregistrement introuvable", "ATTENTION|Enregistrement introuvable"}));
    EXPECT_EQ(h.shown(), V{"Ag_Bis"});
    EXPECT_EQ(Contenu_base(), avant);
}

}  // namespace
}  // namespace test_registre
