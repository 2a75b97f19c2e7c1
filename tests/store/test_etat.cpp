#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/runtime/chaines.h"
#include "store/etat.h"

using namespace store;

TEST(Etat, cases_de_dialogue_de_40_caracteres) {
    Reinitialiser_etat();
    Etat& e = etat();
    e.Params_dialogue[3] = "  Mois de Mars 2025  ";
    EXPECT_EQ(e.Params_dialogue[3].Lire(), "Mois de Mars 2025");
    EXPECT_EQ(e.Params_dialogue[3].Brut().size(), 40u);

    const std::string long_texte = std::string(38, 'A') + "BCDE";
    e.Params_dialogue[25] = long_texte;
    EXPECT_EQ(e.Params_dialogue[25].Lire(), std::string(38, 'A') + "BC");

    // Characters, not bytes: an Arabic text is cut and padded by characters.
    e.Params_dialogue[0] = std::string(" يـوم ") + std::string(50, 'x');
    EXPECT_EQ(rt::Len(e.Params_dialogue[0].Brut()), 40u);
    EXPECT_EQ(e.Params_dialogue[0].Lire(), "يـوم " + std::string(34, 'x'));

    EXPECT_THROW(e.Params_dialogue[26] = "x", std::out_of_range);
    EXPECT_THROW((void)e.Lignes_texte[0], std::out_of_range);
    EXPECT_THROW((void)e.Noms_mois_latins[13], std::out_of_range);
}

// A slot reads its 40 characters as it always has, and keeps the value whole
// for the readers of a longer field; a value that fits reads the same both ways.
TEST(Etat, une_case_garde_aussi_la_valeur_entiere) {
    Reinitialiser_etat();
    auto& p = etat().Params_dialogue;
    const std::string designation = " Huile d'olive vierge extra premiere pression, 5 L";  // 50 with its blank
    p[6] = designation;
    EXPECT_EQ(p[6].Lire(), "Huile d'olive vierge extra premiere pre");
    EXPECT_EQ(rt::Len(p[6].Brut()), 40u);
    EXPECT_EQ(p[6].Lire_entier(), rt::Trim(designation));
    p[6] = "  OK  ";
    EXPECT_EQ(p[6].Lire_entier(), "OK");
    EXPECT_EQ(p[6].Lire(), "OK");
    EXPECT_EQ(p[7].Lire_entier(), "");
    p[8] = std::string(" يـوم ") + std::string(50, 'x');
    EXPECT_EQ(p[8].Lire_entier(), "يـوم " + std::string(50, 'x'));
}

TEST(Etat, reinitialisation) {
    Etat& e = etat();
    e.Pret_a_rembourser = 17;
    e.Langue = -1;
    e.Params_dialogue[1] = "x";
    e.Article_courant = -1;
    Reinitialiser_etat();
    // The reference taken before stays valid and sees the start values.
    EXPECT_EQ(&e, &etat());
    EXPECT_EQ(e.Langue, 0);
    EXPECT_EQ(e.Pret_a_rembourser, 0);
    EXPECT_EQ(e.Article_courant, 0);
    EXPECT_EQ(e.Params_dialogue[1].Lire(), "");
}
