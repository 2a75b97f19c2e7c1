// The dialect translation, the LIKE of the old engine and the text order, without a database.
#include <gtest/gtest.h>

#include "platform/dao/dao.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/jet_sql.h"

using dao::detail::jet_like;
using dao::detail::jetci_compare;
using dao::detail::translate_statement;

namespace {

// A statement in the old dialect, and the exact text translate_statement must give for it.
struct Case {
    const char* jet;
    const char* sqlite;
};

// Dates between # are read month first (#01/05/2024# is 5 January) unless the year leads, and a
// time gains its seconds. & becomes || with each side wrapped in ifnull, so a null joins as ''.
// Brackets, and names such as Action and Plan, become double-quoted. A select of one table gains
// that table's (or alias's) rowid first. Aggregates and multi-table selects do not. Runs of
// blanks, tabs and line ends collapse to one space.
TEST(JetSql, TranslatesTheDialect) {
    const Case cases[] = {
        {"DELETE * FROM Tampon", "DELETE FROM Tampon"},
        {"Delete  Tampon.* from Tampon where num = 3", "Delete from Tampon where num = 3"},
        {"select * from Remb where date >=#01/05/2024# and date <=#12/31/2024#",
         "SELECT \"Remb\".rowid, * from Remb where date >= '2024-01-05' and date <= '2024-12-31'"},
        {"select sum(montant) as S1 from Remb where Date <#2024/03/09#",
         "SELECT sum (montant) as S1 from Remb where Date < '2024-03-09'"},
        {"select count(*) from Remb where date = #3/9/2024 14:05#",
         "SELECT count (*) from Remb where date = '2024-03-09 14:05:00'"},
        {"select nom & \" \" & prenom as N from AGENTS where suppr = False or sortie <> True",
         "SELECT \"AGENTS\".rowid, (ifnull((nom),'') || ifnull((' '),'') || ifnull((prenom),'')) as N from AGENTS "
         "where suppr = 0 or sortie <> 1"},
        {"select [Nom Complet], [Key] from [Ma Table]",
         "SELECT \"Ma Table\".rowid, \"Nom Complet\", \"Key\" from \"Ma Table\""},
        {"select * from T where Action = 'a#b*c[d]' and Plan = \"it's\"",
         "SELECT \"T\".rowid, * from T where \"Action\" = 'a#b*c[d]' and \"Plan\" = 'it''s'"},
        {"select Year(Date), Left(Nom, 2), Mid(Nom,2,3) from Remb r where x Mod 2 = 1",
         "SELECT \"r\".rowid, jyear(Date), jleft(Nom, 2), jmid(Nom, 2, 3) from Remb r where x % 2 = 1"},
        {"SELECT TOP 5 * FROM Depenses ORDER BY montant DESC",
         "SELECT \"Depenses\".rowid, * FROM Depenses ORDER BY montant DESC LIMIT 5"},
        {"select Depenses.num as ND, Montant from Depenses, Agents where Num_Agent = Agents!num",
         "SELECT Depenses.num as ND, Montant from Depenses, Agents where Num_Agent = Agents.num"},
        {"select * from Agents\r\n  where\tnom like ?  order by nom", "SELECT \"Agents\".rowid, * from Agents where nom like ? order by nom"},
    };
    // Streaming the source statement names the failing case.
    for (const Case& c : cases) EXPECT_EQ(translate_statement(c.jet).sql, c.sqlite) << c.jet;
}

// A -1 becomes 1 only where it is compared with a field the predicate says is boolean. The same -1
// beside num stays a minus sign, spaced as "- 1".
TEST(JetSql, TrueOfTheOldEngineMatchesStoredYes) {
    auto is_bool = [](const std::vector<std::string>& tables, std::string_view f) {
        // The predicate receives the statement's tables and one field name. Here it accepts
        // AGENTS's suppr in both spellings.
        return tables.size() == 1 && tables[0] == "AGENTS" && (f == "suppr" || f == "Suppr");
    };
    EXPECT_EQ(translate_statement("select * from AGENTS where Suppr = -1 and num = -1", is_bool).sql,
              "SELECT \"AGENTS\".rowid, * from AGENTS where Suppr = 1 and num = - 1");
    EXPECT_EQ(translate_statement("UPDATE AGENTS SET x = 2 WHERE suppr <> -1", is_bool).sql,
              "UPDATE AGENTS SET x = 2 WHERE suppr <> 1");
}

// single_table is cleared by a second table, an aggregate, distinct, group by or a join.
// from_alias gives the alias that the rowid column is qualified with.
TEST(JetSql, TellsWhichResultsCanBeWritten) {
    EXPECT_TRUE(translate_statement("select * from Agents where num = 3").single_table);
    EXPECT_EQ(translate_statement("select * from Agents a where a.num = 3").from_alias, "a");
    for (const char* q : {"select * from Depenses, Agents where Depenses.num_agent = Agents.num",
                          "select sum(montant) as S1 from Remb", "select distinct nom from Agents",
                          "select nom, count(*) from Agents group by nom",
                          "select * from A inner join B on A.x = B.x"})
        EXPECT_FALSE(translate_statement(q).single_table) << q;
}

// Each case here fails: an unclosed quote, an unclosed bracket, an impossible day (30 February)
// and a year alone. Each must throw errSyntax, and ADD_FAILURE catches one that throws nothing.
TEST(JetSql, RefusesMalformedTexts) {
    for (const char* q : {"select * from T where nom = 'abc", "select * from [T where x = 1",
                          "select * from T where d = #02/30/2024#", "select * from T where d = #2024#"}) {
        try {
            translate_statement(q);
            ADD_FAILURE() << q;
        } catch (const dao::Erreur& e) {
            EXPECT_EQ(e.Number, dao::errSyntax) << q;
        }
    }
}

// * matches any run and ? one character, # one digit, [..] a list or range, [!..] its complement.
// Inside brackets, * and [ stand for themselves. Case is ignored for accented letters too, but e
// never matches é.
TEST(JetLike, WildcardsListsAndCase) {
    struct L {
        const char* pattern;
        const char* text;
        bool match;
    };
    const L cases[] = {
        {"BEN*", "Benali", true},        {"BEN*", "ABEN", false},       {"*ali", "BENALI", true},
        {"B?N*", "bon", true},           {"B?N", "BN", false},          {"A#C", "A7C", true},
        {"A#C", "AXC", false},           {"[a-c]*", "Chérif", true},    {"[!a-c]*", "Chérif", false},
        {"[*]*", "*x", true},            {"[*]*", "x*", false},         {"[[]x", "[x", true},
        {"É*", "élise", true},           {"é*", "ÉLISE", true},         {"e*", "élise", false},
        {"*ç*", "FRANÇOIS", true},       {"[É]", "é", true},            {"", "", true},
        {"*", "", true},                 {"?", "", false},              {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
    };
    for (const L& c : cases) EXPECT_EQ(jet_like(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

// EchapperLike brackets *, ? and #, and [ becomes [[], leaving the quote alone. The appended *
// turns the pattern into a prefix search, so xavier after the X still matches.
TEST(JetLike, EscapedTextMatchesLiterally) {
    std::string typed = "O'B*R?#[X";
    std::string pat = dao::EchapperLike(typed);
    EXPECT_EQ(pat, "O'B[*]R[?][#][[]X");
    EXPECT_TRUE(jet_like(pat + "*", "o'b*r?#[xavier"));
    // A Z where the typed * stood fails, so the escaped * is literal.
    EXPECT_FALSE(jet_like(pat + "*", "O'BZR?#[X"));
    // An A where ? stood fails, as [?] now needs a literal '?'.
    EXPECT_FALSE(jet_like(pat + "*", "O'B*RA1[X"));
}

// Case never counts. An accent counts only where the letters are equal, and it sorts after the
// bare letter but before the next one: e < é < f. Eliane precedes Élise because a < s decides
// first.
TEST(JetCollation, CaseInsensitiveWithAccentsNextToTheirLetter) {
    EXPECT_EQ(jetci_compare("élise", "ÉLISE"), 0);
    EXPECT_EQ(jetci_compare("Abc", "aBC"), 0);
    EXPECT_NE(jetci_compare("elise", "élise"), 0);
    EXPECT_LT(jetci_compare("e", "é"), 0);
    EXPECT_LT(jetci_compare("é", "f"), 0);
    EXPECT_LT(jetci_compare("Eliane", "Élise"), 0);
    EXPECT_LT(jetci_compare("Élise", "Emile"), 0);
    // A text that is a prefix of another sorts first.
    EXPECT_LT(jetci_compare("ab", "abc"), 0);
    EXPECT_GT(jetci_compare("b", "A"), 0);
}

}  // namespace
