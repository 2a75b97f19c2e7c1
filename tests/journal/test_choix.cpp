// The month and quarter pickers: the year of four digits, the answers, and a
// picker closed without its pictures.
#include <string>

#include "journal/form8.h"
#include "journal/trimest.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "tests/commun/entrees.h"
#include "tests/journal/fixture.h"

namespace test_journal {

using journal::Form8;
using journal::Trimest;

TEST_F(Livre, MoisChoisiEtAnneeSurQuatreChiffres) {
    store::Etat& e = store::etat();
    for (int m = 1; m <= 12; ++m) {
        e.Noms_mois_latins[m] = "Mois" + std::to_string(m);
        e.Noms_mois_arabes[m] = "شهر" + std::to_string(m);
    }
    const rt::Date aujourdhui = rt::Date::today();
    struct Cas {
        const char* annee;  // typed over the year box ("" keeps the one it opens with)
        bool accepte;
    };
    const Cas cas[] = {{"", true},      {" 2031 ", true}, {"31", false},   {"20.5", false},
                       {"-202", false}, {"2a31", false},  {"20 31", false}, {"02031", false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string("[") + c.annee + "]");
        h.clear_boxes();
        e.Retour_dialogue = 0;
        e.Mois_choisi = 0;
        e.Annee_choisie = 0;
        Form8 f;
        f.Load();
        EXPECT_EQ(f.Text1.Text(), std::to_string(aujourdhui.y));
        EXPECT_EQ(f.List1.ListIndex(), aujourdhui.m - 1);
        EXPECT_EQ(rt::Trim(f.List1.List(0)), "Mois1");
        if (*c.annee) f.Text1.Text(c.annee);
        f.List1.ListIndex(2);
        f.Image1(0).User_click();
        if (c.accepte) {
            EXPECT_FALSE(f.Loaded());
            EXPECT_EQ(e.Retour_dialogue, 1);
            EXPECT_EQ(e.Mois_choisi, 3);
            EXPECT_EQ(e.Annee_choisie, *c.annee ? 2031 : aujourdhui.y);
            EXPECT_TRUE(h.boxes().empty());
        } else {
            EXPECT_TRUE(f.Loaded());
            ASSERT_EQ(h.boxes().size(), 1u);
            EXPECT_EQ(h.boxes()[0].text, "Année sur 4 chiffres");
            EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
            EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
            EXPECT_EQ(e.Retour_dialogue, 0);
            EXPECT_EQ(e.Mois_choisi, 0);
            f.Unload();
        }
    }

    // In Arabic, the Arabic names and caption.
    e.Langue = 1;
    Form8 a;
    a.Load();
    EXPECT_EQ(rt::Trim(a.List1.List(11)), "شهر12");
    EXPECT_EQ(a.Label1.Caption(), "السنة");
    a.Unload();
}

TEST_F(Livre, TrimestreChoisiAnnuleOuFerme) {
    store::Etat& e = store::etat();
    e.Trimestre_choisi = 2;
    e.Annee_choisie = 2020;

    // Cancel, and a close by any other way, answer 8 and leave the choice.
    for (bool annuler : {true, false}) {
        e.Retour_dialogue = 1;  // what an earlier picker answered
        Trimest t;
        t.Load();
        t.SSOption1(4).Value(true);
        if (annuler)
            t.Image1(1).User_click();
        else
            t.User_close();
        EXPECT_FALSE(t.Loaded());
        EXPECT_EQ(e.Retour_dialogue, 8);
        EXPECT_EQ(e.Trimestre_choisi, 2);
        EXPECT_EQ(e.Annee_choisie, 2020);
    }

    Trimest t;
    t.Load();
    EXPECT_TRUE(t.SSOption1(1).Value());
    t.SSOption1(3).Value(true);
    t.Text1.Text("2026");
    t.Image1(0).User_click();
    EXPECT_EQ(e.Retour_dialogue, 1);
    EXPECT_EQ(e.Trimestre_choisi, 3);
    EXPECT_EQ(e.Annee_choisie, 2026);

    e.Langue = 1;
    Trimest a;
    a.Load();
    EXPECT_EQ(a.SSOption1(2).Caption(), "الثلاثي 2");
    EXPECT_EQ(a.Label1.Caption(), "إختيار");
    a.Unload();
}

// The year box of both pickers takes a typed year, however it is entered and
// in either language: it opens with the year's four digits alone, what is typed
// replaces them, and the answer is the year typed. Escape asks before dropping
// a year typed over the one shown, and asks nothing when the year typed is the
// one it showed (typed over itself, no change).
TEST_F(Livre, L_annee_tapee_est_l_annee_choisie) {
    store::Etat& e = store::etat();
    const std::string cette_annee = std::to_string(rt::Date::today().y);
    struct Cas {
        const char* tape;
        bool echap;     // Escape after typing, else the confirm picture
        bool question;  // Escape asks "Abandonner les modifications ?"
    };
    const Cas cas[] = {{"2024", false, false}, {"2024", true, true}, {"", true, false}};
    for (const bool trimestre : {false, true})
        for (const int langue : {0, 1})
            for (const test_commun::Route r : test_commun::Routes())
                for (const Cas& c : cas) {
                    const std::string tape = *c.tape ? c.tape : cette_annee;
                    SCOPED_TRACE(std::string(trimestre ? "Trimest " : "Form8 ") + (langue ? "ar " : "fr ") +
                                 test_commun::Nom(r) + " " + tape + (c.echap ? " Echap" : ""));
                    e.Langue = langue;
                    e.Retour_dialogue = 0;
                    e.Annee_choisie = 0;
                    h.clear_boxes();
                    h.answer(forms::vbNo);
                    h.answer(forms::vbYes);
                    auto script = [&](journal::Choix_annee& f) {
                        EXPECT_EQ(f.Text1.Text(), cette_annee);
                        if (!test_commun::Entrer(f, f.Text1, r)) {
                            // Enter from the month list, which goes on to the year.
                            ASSERT_FALSE(trimestre);
                            f.Text1.SelStart(2);
                            dynamic_cast<Form8&>(f).List1.SetFocus();
                            f.Key_down(forms::vbKeyReturn);
                            f.Press(13);
                        }
                        ASSERT_EQ(f.ActiveControl(), &f.Text1);
                        f.Type(tape);
                        EXPECT_EQ(f.Text1.Text(), tape);
                        if (!c.echap) {
                            f.Image1(0).User_click();
                            return;
                        }
                        f.Type("\x1b");
                        if (!c.question) return;
                        // No keeps the year typed; Yes drops it.
                        EXPECT_TRUE(f.Loaded());
                        EXPECT_EQ(f.Text1.Text(), tape);
                        f.Type("\x1b");
                    };
                    if (trimestre) {
                        h.on_show<Trimest>(script);
                        Trimest().Show(forms::vbModal);
                    } else {
                        h.on_show<Form8>(script);
                        Form8().Show(forms::vbModal);
                    }
                    h.clear_scripts();
                    h.clear_answers();
                    const std::size_t questions = c.question ? 2 : 0;
                    ASSERT_EQ(h.boxes().size(), questions);
                    for (const auto& b : h.boxes())
                        EXPECT_EQ(b.text, langue ? "التخلي عن التعديلات ؟" : "Abandonner les modifications ?");
                    EXPECT_EQ(e.Retour_dialogue, c.echap ? 8 : 1);
                    if (!c.echap) {
                        EXPECT_EQ(e.Annee_choisie, std::stoi(tape));
                    }
                }
    e.Langue = 0;
}

}  // namespace test_journal
