/*
 * Checks the French spelling of amounts. detail::Nombre_en_lettres spells an integer, and
 * detail::Texte_montant adds DINAR(S) and, when centimes are not zero, "ET … CENTIME(S)".
 * Montant_en_lettres splits that text into lines of 68 characters, each starting with "***" and
 * padded with stars, stored from index 1 of Lignes_texte, with Nombre_lignes_texte set to the
 * count. The expected strings keep every blank the converter emits, such as the leading blank of a
 * nonzero number and the double blank after CINQUANTE.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/etat.h"
#include "store/montant_lettres.h"

using namespace store;

// Zero gives "ZERO" and a negative number gives "MOINS" followed by its absolute value, both with
// no leading blank. VINGTS and CENTS take the plural only when nothing follows (80 and 200, but
// not 81 and 201). The 70s and 90s spell the teens, so 71 is SOIXANTE ET ONZE.
TEST(Montant_en_lettres, nombres_en_mots) {
    struct Cas {
        long long n;
        const char* mots;
    };
    const Cas cas[] = {
        {0, "ZERO"},
        {1, " UN"},
        {17, " DIX-SEPT"},
        {20, " VINGT "},  // the tens alone keep a lone blank after them
        {21, " VINGT ET UN"},
        {22, " VINGT DEUX"},
        {61, " SOIXANTE ET UN"},
        {70, " SOIXANTE DIX"},
        {71, " SOIXANTE ET ONZE"},
        {77, " SOIXANTE DIX-SEPT"},
        {80, " QUATRE-VINGTS"},
        {81, " QUATRE-VINGT ET UN"},
        {91, " QUATRE-VINGT ET ONZE"},
        {100, " CENT"},
        {101, " CENT UN"},
        {200, " DEUX CENTS"},
        {201, " DEUX CENT UN"},
        {1000, " MILLE"},
        {1985, " MILLE NEUF CENT QUATRE-VINGT CINQ"},
        {200000, " DEUX CENTS MILLE"},
        {21000000, " VINGT ET UN MILLIONS"},
        {1000000, " UN MILLION"},
        {100000000, " CENT MILLIONS"},
        {150000000, " CENT CINQUANTE  MILLIONS"},
        {1000000000, " UN MILLIARD"},
        {2147483647, " DEUX MILLIARDS CENT QUARANTE SEPT MILLIONS QUATRE CENT QUATRE-VINGT TROIS MILLE SIX CENT QUARANTE SEPT"},
        {-5, "MOINS CINQ"},
    };
    for (const Cas& c : cas) EXPECT_EQ(detail::Nombre_en_lettres(c.n), c.mots) << c.n;
}

// Both 1 and 0 take the singular DINAR, and one centime is singular. Only two decimals count:
// 150.005 and 5.0095 give no centimes part, while 0.29 gives VINGT NEUF.
TEST(Montant_en_lettres, dinars_et_centimes) {
    struct Cas {
        double montant;
        const char* texte;
    };
    const Cas cas[] = {
        {1000, " MILLE DINARS"},
        {200000, " DEUX CENTS MILLE DINARS"},
        {21000000, " VINGT ET UN MILLIONS DINARS"},
        {1, " UN DINAR"},
        {0.25, "ZERO DINAR ET VINGT CINQ CENTIMES"},
        {1.01, " UN DINAR ET UN CENTIME"},
        {0.99, "ZERO DINAR ET QUATRE-VINGT DIX-NEUF CENTIMES"},
        {0.29, "ZERO DINAR ET VINGT NEUF CENTIMES"},
        {12.07, " DOUZE DINARS ET SEPT CENTIMES"},
        {1500.10, " MILLE CINQ CENTS DINARS ET DIX CENTIMES"},
        {150.005, " CENT CINQUANTE  DINARS"},  // a fraction of 0.009 or less has no centimes
        {5.0095, " CINQ DINARS"},              // centimes that come to 0 are not written
        {100000000, " CENT MILLIONS DINARS"},
        {1000000, " UN MILLION DINARS"},
        {1000000000, " UN MILLIARD DINARS"},
        {150000000, " CENT CINQUANTE  MILLIONS DINARS"},
    };
    for (const Cas& c : cas) EXPECT_EQ(detail::Texte_montant(c.montant), c.texte) << c.montant;
}

TEST(Montant_en_lettres, lignes_etoilees_de_1985_50) {
    Reinitialiser_etat();
    Montant_en_lettres(1985.50);
    const Etat& e = etat();
    ASSERT_EQ(e.Nombre_lignes_texte, 2);
    const std::string ligne1 = "*** MILLE NEUF CENT QUATRE-VINGT CINQ DINARS ET CINQUANTE  *********";
    const std::string ligne2 = "*** CENTIMES " + std::string(55, '*');
    EXPECT_EQ(e.Lignes_texte[1], ligne1);
    EXPECT_EQ(e.Lignes_texte[2], ligne2);
    EXPECT_EQ(e.Lignes_texte[1].size(), 68u);
    EXPECT_EQ(e.Lignes_texte[2].size(), 68u);
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(e.Lignes_texte[i], "") << i;
}

TEST(Montant_en_lettres, lignes_pleines_puis_montant_court) {
    Reinitialiser_etat();
    Montant_en_lettres(2147483647.99);
    const Etat& e = etat();
    ASSERT_EQ(e.Nombre_lignes_texte, 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(e.Lignes_texte[i].size(), 68u) << i;
        EXPECT_EQ(e.Lignes_texte[i].rfind("*** ", 0), 0u) << i;
    }
    EXPECT_NE(e.Lignes_texte[3].find("QUATRE-VINGT DIX-NEUF CENTIMES"), std::string::npos);

    // A short amount after a long one leaves no line of the long one behind.
    Montant_en_lettres(12.07);
    EXPECT_EQ(e.Nombre_lignes_texte, 1);
    EXPECT_EQ(e.Lignes_texte[1], "*** DOUZE DINARS ET SEPT CENTIMES " + std::string(34, '*'));
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(e.Lignes_texte[i], "") << i;

    // Beyond what the slips can hold nothing is written.
    Montant_en_lettres(1e12);
    EXPECT_EQ(e.Nombre_lignes_texte, 0);
    EXPECT_EQ(e.Lignes_texte[1], "");
}
