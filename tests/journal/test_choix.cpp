// The month and quarter pickers: the year of four digits, the answers, and a
// picker closed without its pictures.
#include <string>

#include "journal/form8.h"
#include "journal/trimest.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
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
        EXPECT_EQ(f.Text1.Text(), " " + std::to_string(aujourdhui.y));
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

}  // namespace test_journal
