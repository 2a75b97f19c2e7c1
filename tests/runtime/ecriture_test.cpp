#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/ecriture.h"

namespace {

const std::string I = "\u2066", F = "\u2069";  // the isolates around a number

std::string Nombres(const std::string& t) {
    std::string r;
    for (const rt::Plage& p : rt::Nombres_du_texte(t)) r += "[" + std::to_string(p.debut) + "," + std::to_string(p.fin) + ")";
    return r;
}

// A number is its sign, its digits and the groups that follow one separator;
// a hyphen after a letter or a digit is no sign.
TEST(Ecriture, Les_nombres_d_un_texte) {
    struct Cas {
        const char* texte;
        const char* plages;
    } cas[] = {
        {" -3", "[1,3)"},
        {"1 234.56 DA", "[0,8)"},
        {"2025/01/31 10:30", "[0,16)"},
        {"A-1203", "[2,6)"},
        {"12-3", "[0,2)[3,4)"},
        {"N° 12 / 14", "[3,5)[8,10)"},
        {"1. 2", "[0,1)[3,4)"},
        {".01", "[0,3)"},
        {"-.50 DA", "[0,4)"},
        {"art.12", "[4,6)"},
        {"مـن 2025/01/01", "[4,14)"},
        {"sans chiffre", ""},
    };
    for (const Cas& c : cas) EXPECT_EQ(Nombres(c.texte), c.plages) << c.texte;
}

// Laid out right to left, a text keeps each number whole and in its own order:
// the faces isolate the numbers of every text written right to left, and of any
// text laid out so.
TEST(Ecriture, Les_nombres_isoles_dans_un_texte_arabe) {
    EXPECT_EQ(rt::Isoler_nombres("الباقي 1 234.56 دج"), "الباقي " + I + "1 234.56" + F + " دج");
    EXPECT_EQ(rt::Isoler_nombres("مـن 2025/01/01 إلى 2025/12/31"),
              "مـن " + I + "2025/01/01" + F + " إلى " + I + "2025/12/31" + F);
    EXPECT_EQ(rt::Isoler_nombres(" -3"), " -3");  // written left to right: as it is
    EXPECT_EQ(rt::Isoler_nombres(" -3", true), " " + I + "-3" + F);
    EXPECT_EQ(rt::Isoler_nombres("زيت", true), "زيت");
    EXPECT_EQ(rt::Isoler_nombres(".00", true), I + ".00" + F);  // not "00." under 1 010.01
    EXPECT_TRUE(rt::Ecriture_droite_gauche("Prêt سلفة"));
    EXPECT_FALSE(rt::Ecriture_droite_gauche("Prêt 12"));
    // A byte that is not UTF-8 stays as it is.
    EXPECT_EQ(rt::Isoler_nombres("\xE9 12", true), "\xE9 " + I + "12" + F);
}

// A caption keeps its words and values in order in a paragraph of either
// direction: each line that starts with an Arabic letter stands in a right-to-left
// isolate after a right-to-left mark; the other lines as Isoler_nombres leaves them.
TEST(Ecriture, Chaque_ligne_arabe_d_une_legende_dans_un_isolat) {
    const std::string M = "\u200F", D = "\u2067";
    struct Cas {
        std::string texte, attendu;
        bool toujours = false;
    } cas[] = {
        {"  مـن 2026/11/01   إلى  2026/12/14", M + D + "  مـن " + I + "2026/11/01" + F + "   إلى  " + I + "2026/12/14" + F + F},
        {"Du 01/11/2026  au 14/12/2026", "Du 01/11/2026  au 14/12/2026"},
        {"Code : AB12\nالرمز : " + I + "AB12" + F,
         "Code : AB" + I + "12" + F + "\n" + M + D + "الرمز : " + I + "AB" + I + "12" + F + F + F},
        {"مستوى 1\r\n2 ème niveau", M + D + "مستوى " + I + "1" + F + F + "\r\n" + I + "2" + F + " ème niveau"},
        {"12 سلفة", M + D + I + "12" + F + " سلفة" + F},  // its first letter, not its first character
        {"CCP رقم", "CCP رقم"},
        {" -3", " " + I + "-3" + F, true},
        {"", ""},
    };
    for (const Cas& c : cas) EXPECT_EQ(rt::Isoler_legende(c.texte, c.toujours), c.attendu) << c.texte;
}

}  // namespace
