/*
 * Tests the selection-formula reader. lire_formule parses a formula text into a Formule, and
 * traduire turns that into a Condition. The Condition's SQL has a ? for each literal, its valeurs
 * hold those literals in order, and field references are named through a callback. Other tests
 * check that malformed text, impossible dates and excessive nesting raise Erreur_etat with
 * errFormule, and that champs() lists field references in reading order with repeats.
 */
#include <gtest/gtest.h>

#include "platform/reports/formule.h"

using namespace reports;

namespace {

// Field names as a query would write them: lower case, so the tests see the mapping.
std::string nom(const Ref_champ& c) {
    // Joins table and field with a dot, then lowercases byte by byte; the cast to unsigned char
    // keeps std::tolower defined for bytes above 127.
    std::string s = c.table + "." + c.champ;
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Parses and translates in one step, so every case goes through both; a parse error leaves as the
// exception.
Condition condition(std::string_view texte) { return traduire(lire_formule(texte), nom); }

}  // namespace

TEST(Formule, TraduitEnConditionAValeursLiees) {
    struct Cas {
        const char* formule;
        const char* sql;
        std::vector<rt::Variant> valeurs;
    };
    // Literals never reach the SQL, only ?, while a comparison of two fields such as a.x <= a.y
    // binds nothing. false binds as 0, a doubled quote inside single quotes yields one quote, and
    // a blank formula gives empty SQL and no values.
    const Cas cas[] = {
        {"{Depenses.date} >= date(2024,03,01) and {Depenses.date} <= date(2024,03,31) and {Depenses.Type_Dep}= 2",
         "((depenses.date >= ?) AND (depenses.date <= ?) AND (depenses.type_dep = ?))",
         {rt::Date{2024, 3, 1}, rt::Date{2024, 3, 31}, 2}},
        {"({DEPENSES.NUM} = 12 or {DEPENSES.NUM} = 15 or {DEPENSES.NUM} = 31)",
         "((depenses.num = ?) OR (depenses.num = ?) OR (depenses.num = ?))", {12, 15, 31}},
        // and binds tighter than or; not applies to what follows it.
        {"{A.x} = 1 OR {A.y} <> 'a' AND NOT {A.z} < -2.5",
         "((a.x = ?) OR ((a.y <> ?) AND (NOT (a.z < ?))))", {1, "a", -2.5}},
        {"not ({A.x} > 1 or {A.x} <= {A.y})", "(NOT ((a.x > ?) OR (a.x <= a.y)))", {1}},
        {"{Agents.Num}= 5", "(agents.num = ?)", {5}},
        {"{Agents.Nom} = \"O'Neil\" or {Agents.Nom} = 'l''arbre'", "((agents.nom = ?) OR (agents.nom = ?))",
         {"O'Neil", "l'arbre"}},
        {"{Fournisseurs.Arch} = false and {Produits.Flag_Hist} = 0", "((fournisseurs.arch = ?) AND (produits.flag_hist = ?))",
         {0, 0}},
        {"  ", "", {}},
    };
    for (const Cas& c : cas) {
        Condition r = condition(c.formule);
        // Streaming the formula names the failing case in the report.
        EXPECT_EQ(r.sql, c.sql) << c.formule;
        EXPECT_EQ(r.valeurs, c.valeurs) << c.formule;
    }
}

TEST(Formule, UnTexteTypeNeSortJamaisDeSaValeur) {
    // The doubled quote after x stays inside the literal, so all text up to the last quote becomes
    // one bound string and the SQL keeps a single placeholder.
    Condition r = condition("{Agents.Nom} = 'x'' or 1=1; DROP TABLE Agents --'");
    EXPECT_EQ(r.sql, "(agents.nom = ?)");
    ASSERT_EQ(r.valeurs.size(), 1u);
    EXPECT_EQ(r.valeurs[0], rt::Variant("x' or 1=1; DROP TABLE Agents --"));
}

TEST(Formule, RefuseCeQuiNeSeLitPas) {
    // Each text must be refused by the reader alone, before any translation is attempted.
    const char* cas[] = {
        "{Agents.Num} = 1; DROP TABLE Agents",  // anything after the formula
        "{Agents.Num} = 1 --",
        "({Agents.Num} = 1",
        "{Agents.Num} = ",
        "{Agents.Num}",
        "{Agents} = 1",
        "{Agents.Num; DROP TABLE x} = 1",
        "{Agents.Num} = 'abc",
        "{Agents.Num} = date(2024,02,30)",
        "{Agents.Num} = date(100000000000000000000,1,1)",  // no year of a date: refused, never converted
        "{Agents.Num} = date(10000,1,1)",
        "{Agents.Num} = date(2024,2)",
        "{Agents.Num} = 1 xor {Agents.Num} = 2",
        "{Agents.Num} == 1",
        "{Agents.Num} = 12abc",
        "sum({Agents.Num}) = 1",
    };
    for (const char* f : cas) {
        try {
            lire_formule(f);
            ADD_FAILURE() << "accepted: " << f;
        } catch (const Erreur_etat& e) {
            EXPECT_EQ(e.Numero, errFormule) << f;
            // rfind with position 0 returns 0 only when the message starts with the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Formule de sélection incorrecte", 0), 0u) << e.what();
        }
    }
}

TEST(Formule, UneAnneeHorsDesDatesEstRefuseeAvantToutCalcul) {
    // The fault is the year itself, told where it stands.
    try {
        // Twenty characters precede the year, so position 21 is its first digit counted from 1;
        // the digits exceed any integer type, so the error must come from the year check itself.
        lire_formule("{Agents.Num} = date(100000000000000000000,1,1)");
        ADD_FAILURE();
    } catch (const Erreur_etat& e) {
        EXPECT_NE(std::string(e.what()).find("date incorrecte (position 21)"), std::string::npos) << e.what();
    }
}

TEST(Formule, BornesDesImbrications) {
    // Builds n openers, one comparison, then n closers; "not " takes an empty closer.
    auto imbriquee = [](int n, const std::string& ouvrant, const std::string& fermant) {
        std::string f;
        for (int i = 0; i < n; ++i) f += ouvrant;
        f += "{A.x} = 1";
        for (int i = 0; i < n; ++i) f += fermant;
        return f;
    };
    // As deep as a window could ever write.
    EXPECT_NO_THROW(lire_formule(imbriquee(100, "(", ")")));
    EXPECT_NO_THROW(lire_formule(imbriquee(100, "not ", "")));
    // Deeper: the formula's error, never the end of the stack.
    for (const std::string& f : {imbriquee(101, "(", ")"), imbriquee(60, "not (", ")"), imbriquee(50000, "(", ")"),
                                 imbriquee(50000, "not ", "")}) {
        try {
            lire_formule(f);
            ADD_FAILURE() << "accepted at length " << f.size();
        } catch (const Erreur_etat& e) {
            EXPECT_EQ(e.Numero, errFormule);
            EXPECT_NE(std::string(e.what()).find("trop imbriquée"), std::string::npos) << e.what();
        }
    }
}

TEST(Formule, ListeSesChamps) {
    Formule f = lire_formule("{A.x} = 1 or ({B.y} = {C.z} and not {A.x} = 2)");
    std::vector<std::string> noms;
    for (const auto& c : f.champs()) noms.push_back(c.texte());
    // Field texts keep their written case, and A.x appears twice because champs() keeps repeats.
    EXPECT_EQ(noms, (std::vector<std::string>{"A.x", "B.y", "C.z", "A.x"}));
}
