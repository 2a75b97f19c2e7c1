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

}  // namespace
