#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/nombres.h"
#include "tests/runtime/format_ancien.h"

namespace {

// The centimes drawn at random: amounts up to a hundred times the bound.
constexpr int64_t Centimes_tire = 100 * rt::Centimes_maximum;

struct FormatCase {
    double x;
    const char* mask;
    const char* expected;
};

TEST(Format, AmountMasks) {
    const FormatCase cases[] = {
        // the common amount mask: no leading zero, grouping by three
        {0, "### ### ###.00", ".00"},
        {0.5, "### ### ###.00", ".50"},
        {-1234.5, "### ### ###.00", "-1 234.50"},
        {123456789, "### ### ###.00", "123 456 789.00"},
        {999999999999.99, "### ### ###.00", "999 999 999 999.99"},
        {-0.004, "### ### ###.00", ".00"},
        {2.675, "### ### ###.00", "2.68"},
        {1.005, "### ### ###.00", "1.01"},
        {-2.675, "### ### ###.00", "-2.68"},
        {0.995, "### ### ###.00", "1.00"},
        {999.995, "### ### ###.00", "1 000.00"},
        {0.1 + 0.2, "### ### ###.00", ".30"},
        // running totals: one forced digit before the point
        {0, "### ### ##0.00", "0.00"},
        {0.5, "### ### ##0.00", "0.50"},
        {-0.5, "### ### ##0.00", "-0.50"},
        {1234567.891, "### ### ##0.00", "1 234 567.89"},
        {-999999999.99, "### ### ##0.00", "-999 999 999.99"},
        // list cells keep their trailing blank
        {1234.5, "# ### ###.00 ", "1 234.50 "},
        {0, "# ### ###.00 ", ".00 "},
        {0, "# ### ##0.00 ", "0.00 "},
        {1234.5, "# ### ##0.00", "1 234.50"},
        {-1500, "# ### ##0.00 DA", "-1 500.00 DA"},
        // recaps without decimals: "#" shows nothing for zero
        {0, "### ### ###", ""},
        {-0.4, "### ### ###", ""},
        {1234.5, "### ### ###", "1 235"},
        {-1234.4, "### ### ###", "-1 234"},
        {123456789012.0, "### ### ###", "123 456 789 012"},
        // the journal's wide mask
        {999999999999.99, "### ### ### ### ###.00", "999 999 999 999.99"},
        {0.5, "### ### ### ### ###.00", ".50"},
        {12345678.9, "### ##0.00", "12 345 678.90"},
        {0.07, "### ##0.00", "0.07"},
        {0.125, "### ###.00", ".13"},
        {1234, "## ### ###.00", "1 234.00"},
        {12345, "# ###0.00", "12 345.00"},
        // masks without blanks do not group
        {1234567.5, "######0.00", "1234567.50"},
        {0.5, "######0.00", "0.50"},
        {1234.5, "########0.00", "1234.50"},
        {-999999999999.99, "########0.00", "-999999999999.99"},
        // whole-number masks
        {5, "00", "05"},
        {0, "0000", "0000"},
        {2024, "0000", "2024"},
        {7, "#", "7"},
        {0, "#", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::Format(c.x, c.mask), c.expected) << c.x << " with \"" << c.mask << "\"";
}

// Every mask the windows, lists and reports use, and a few of their kind.
const char* const Masques[] = {
    "### ### ###.00", "### ### ###.00 ", "### ### ###.00  ", "### ### ##0.00", "### ### ##0.00 ",
    "# ### ###.00 ", "# ### ###.00  ", "### ### ###", "### ### ### ### ###.00", "### ### ### ### ###.00 ",
    "# ### ##0.00", "# ### ##0.00 ", "# ### ##0.00 DA", "# ###0.00", "### ##0.00", "### ###.00",
    "########0.00", "### ### ### ##0.00", "0.00", "0", "00", "0000", "#", "# ###", "#,##0.00",
    "0.0#", "#.###", "0.000", "(### ##0.00)", "", "DA",
};

// A process whose locale writes numbers the Arabic way (a decimal comma and
// another grouping) for as long as it lives.
struct Locale_arabe : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// The amounts laid out at the speed of to_chars make the former routine's text
// exactly, for every mask: negatives, zero, half centimes rounded both ways,
// more digits than the mask's places, the bound and beyond, amounts of every
// size drawn at random, in a French session and under an Arabic locale.
TEST(Format, SameTextAsTheFormerRoutine) {
    std::vector<double> montants = {
        0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.0049999, 0.5, -0.5, 0.125, -0.125, 0.135, 1.005, -1.005,
        2.675, -2.675, 2.665, 0.285, 15.155, 77.125, 1234.565, 1010.005, 0.995, -0.995, 999.995, 0.1 + 0.2,
        1234.5, -1234.5, 1234.4, -1234.4, 1234567.891, 12345678.9, 1e9, 999999999.99, -999999999.99,
        999999999.995, 999999999.994, rt::Montant_maximum + 0.01, 999999999999.99, -999999999999.99,
        9999999999999.99, 1e13, 123456789012.0, 1e15, 1e16 + 2, 123456789012345678.0, 1e22, 1e300, -1e300,
        1e-5, 5e-3, 4.9999999999999e-3, 5e-324, 0.05, 0.045, 0.0005, 7, 5, 2024,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    std::mt19937_64 hasard(58);
    std::uniform_int_distribution<int64_t> centimes(-Centimes_tire, Centimes_tire);
    std::uniform_int_distribution<int64_t> tous(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    std::uniform_real_distribution<double> reel(-1e7, 1e7);
    std::uniform_int_distribution<int> puissance(-6, 16);
    for (int i = 0; i < 4000; ++i) {
        const int64_t c = centimes(hasard);
        montants.push_back(static_cast<double>(c) / 100);
        montants.push_back((static_cast<double>(c) * 10 + 5) / 1000);  // a half centime
        montants.push_back(reel(hasard));
        montants.push_back(reel(hasard) * std::pow(10.0, puissance(hasard)));
    }
    std::vector<int64_t> unites = {0, 1, -1, 5, -5, 49, 50, -50, 99, 100, 101, 123450, -123449,
                                   rt::Centimes_maximum, -rt::Centimes_maximum, 123456789012345678,
                                   std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
    for (int i = 0; i < 2000; ++i) {
        unites.push_back(centimes(hasard));
        unites.push_back(tous(hasard));
    }

    const auto comparer = [&](const char* session) {
        int ecarts = 0;
        for (const char* masque : Masques) {
            for (const double x : montants)
                if (rt::Format(x, masque) != ancien::Format(x, masque) && ++ecarts <= 10)
                    ADD_FAILURE() << session << ": " << x << " with \"" << masque << "\" gives '" << rt::Format(x, masque)
                                  << "', formerly '" << ancien::Format(x, masque) << "'";
            for (const int64_t u : unites)
                for (int d = 0; d <= 4; ++d)
                    if (rt::Format_unites(u, d, masque) != ancien::Format_unites(u, d, masque) && ++ecarts <= 10)
                        ADD_FAILURE() << session << ": " << u << " units of " << d << " decimals with \"" << masque
                                      << "\" gives '" << rt::Format_unites(u, d, masque) << "', formerly '"
                                      << ancien::Format_unites(u, d, masque) << "'";
        }
        EXPECT_EQ(ecarts, 0) << session;
    };
    comparer("French session");

    const std::locale avant = std::locale::global(std::locale(std::locale::classic(), new Locale_arabe));
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    comparer("Arabic session");
    std::locale::global(avant);
    std::setlocale(LC_NUMERIC, "C");
}

// Every form of a number reads one figure of it: the figure to fifteen digits
// (Str, the general form, a mask) or the shortest that reads back as the double
// (Nombre_texte), whatever the figure's edge: zeros ending it, a rounding that
// carries into a new place or across the bound of Str's exponent, no digit at all,
// a figure past what whole centimes hold. A mask lays out an amount's centimes as
// it lays out the amount.
TEST(Chiffres, EveryFormReadsTheSameFigure) {
    const std::string sous_normal = "0." + std::string(323, '0');
    const struct {
        double x;
        std::string str, texte, general, masque;
    } cas[] = {
        {100, " 100", "100", "100", "100.00"},
        {9.999999999999999, " 10", "9.999999999999998", "10", "10.00"},
        {999999999999999.9, " 1E+15", "999999999999999.9", "1000000000000000", "1 000 000 000 000 000.00"},
        {9.999999999999999e-5, " .0001", "0.00009999999999999999", "0.0001", "0.00"},
        {0.00001, " 1E-05", "0.00001", "0.00001", "0.00"},
        {-0.0, " 0", "0", "0", "0.00"},
        {0.1 + 0.2, " .3", "0.30000000000000004", "0.3", "0.30"},
        {123456789012345678.0, " 1.23456789012346E+17", "123456789012345680", "123456789012346000",
         "123 456 789 012 346 000.00"},
        {1e22, " 1E+22", "10000000000000000000000", "10000000000000000000000", "10 000 000 000 000 000 000 000.00"},
        {2.675, " 2.675", "2.675", "2.675", "2.68"},
        {-1.005, "-1.005", "-1.005", "-1.005", "-1.01"},
        {0.004999999999999999, " .005", "0.004999999999999999", "0.005", "0.01"},
        {5e-324, " 4.94065645841247E-324", sous_normal + "5", sous_normal + "494065645841247", "0.00"},
        {1234567.125, " 1234567.125", "1234567.125", "1234567.125", "1 234 567.13"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(rt::Str(c.x), c.str) << c.x;
        EXPECT_EQ(rt::Nombre_texte(c.x), c.texte) << c.x;
        EXPECT_EQ(rt::Format(c.x, ""), c.general) << c.x;
        EXPECT_EQ(rt::Format(c.x, "### ##0.00"), c.masque) << c.x;
        if (const std::optional<int64_t> centimes = rt::Centimes(c.x)) {
            EXPECT_EQ(rt::Format_centimes(*centimes, "### ##0.00"), c.masque) << c.x;
        }
    }
}

// Whole units read as the figure they make, in the general form and with a mask
// that has fewer decimals (rounded half away from zero), as many, or more.
TEST(Chiffres, UnitsReadAsTheirFigure) {
    const struct {
        int64_t unites;
        int decimales;
        const char *general, *masque;
    } cas[] = {
        {100, 0, "100", "100.00"},
        {-5, 3, "-0.005", "-0.01"},
        {12345, 3, "12.345", "12.35"},
        {995, 3, "0.995", "1.00"},
        {999995, 4, "99.9995", "100.00"},
        {4, 3, "0.004", "0.00"},
        {1000, 5, "0.01", "0.01"},
        {123, -2, "12300", "12 300.00"},
        {5, 22, "0.0000000000000000000005", "0.00"},
        {-9223372036854775807 - 1, 2, "-92233720368547758.08", "-92 233 720 368 547 758.08"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(rt::Format_unites(c.unites, c.decimales, ""), c.general) << c.unites << " / " << c.decimales;
        EXPECT_EQ(rt::Format_unites(c.unites, c.decimales, "### ##0.00"), c.masque) << c.unites << " / " << c.decimales;
    }
}

TEST(Format, EmptyMaskGivesGeneralForm) {
    EXPECT_EQ(rt::Format(12.5, ""), "12.5");
    EXPECT_EQ(rt::Format(0.5, ""), "0.5");
    EXPECT_EQ(rt::Format(-3, ""), "-3");
    EXPECT_EQ(rt::Format(0.1 + 0.2, ""), "0.3");
}

// Every amount in cents must show its exact cents and read back to itself.
TEST(Format, CentsSurviveFormatAndValRoundTrip) {
    for (int64_t cents = -200000; cents <= 2000000; cents += 7) {
        double x = double(cents) / 100.0;
        std::string shown = rt::Format(x, "### ### ##0.00");
        int64_t frac = (cents < 0 ? -cents : cents) % 100;
        ASSERT_EQ(shown.substr(shown.size() - 3), std::string(".") + char('0' + frac / 10) + char('0' + frac % 10))
            << shown;
        ASSERT_EQ(rt::Val(shown), x) << shown;
        ASSERT_EQ(rt::Val(rt::Str(x)), x) << rt::Str(x);
    }
}

TEST(Str, SignPositionAndShortestForm) {
    const struct {
        double x;
        const char* expected;
    } cases[] = {
        {5, " 5"},
        {-5, "-5"},
        {12.5, " 12.5"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {0, " 0"},
        {-0.0, " 0"},
        {0.1 + 0.2, " .3"},
        {1.0 / 3, " .333333333333333"},
        {123456789012345, " 123456789012345"},
        {1e15, " 1E+15"},
        {0.0001, " .0001"},
        {0.000015, " 1.5E-05"},
        {-1234.5678, "-1234.5678"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::Str(c.x), c.expected) << c.x;
    EXPECT_EQ(rt::Str(int64_t{2024}), " 2024");
    EXPECT_EQ(rt::Str(-7), "-7");
    EXPECT_EQ(rt::Str(0), " 0");
}

TEST(NombreTexte, PlainExactForm) {
    const struct {
        double x;
        const char* expected;
    } cases[] = {
        {5, "5"},
        {-5, "-5"},
        {12.5, "12.5"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {999999999999.99, "999999999999.99"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::Nombre_texte(c.x), c.expected) << c.x;
    EXPECT_EQ(rt::Nombre_texte(int64_t{-42}), "-42");
}

TEST(Val, LeadingNumber) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1 234.50 DA", 1234.5},
        {"-1.5abc", -1.5},
        {"abc", 0},
        {"", 0},
        {".5", 0.5},
        {"  \t12\n3", 123},
        {"- 5", -5},
        {"+7", 7},
        {"12.5.3", 12.5},
        {"1E3", 1},
        {"&H10", 0},
        {"-", 0},
        {".", 0},
        {"--5", 0},
        {"1,5", 1},
        {"999 999 999 999.99", 999999999999.99},
        {"0.1", 0.1},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::Val(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_FALSE(std::signbit(rt::Val("-0")));
}

// A typed amount is the whole text or nothing: never the number it starts with.
TEST(Val, AnAmountIsTheWholeText) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1 234.50", 1234.5}, {" -12 ", -12},       {".5", 0.5},          {"12.", 12},
        {"- 5", -5},          {"\t12\n3", 123},     {"999999999.99", 999999999.99},
        {"1-7", {}},          {"1e-7", {}},          {"1e9", {}},          {"1E3", {}},
        {"+5", {}},           {"12.5.3", {}},        {"1,5", {}},          {"5 DA", {}},
        {"--5", {}},          {"-", {}},             {".", {}},            {"", {}},
        {"  ", {}},           {"&H10", {}},          {"5-", {}},           {"1.-5", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::Montant_du_texte(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Arrondis, IntFixCLng) {
    EXPECT_EQ(rt::Int(-1.5), -2);
    EXPECT_EQ(rt::Int(1.9), 1);
    EXPECT_EQ(rt::Fix(-1.5), -1);
    EXPECT_EQ(rt::Fix(1.9), 1);
    const struct {
        double x;
        int64_t expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4, 2}, {2.6, 3}, {-0.5, 0}, {0.5000001, 1}};
    for (const auto& c : cases) EXPECT_EQ(rt::CLng(c.x), c.expected) << c.x;
    EXPECT_EQ(rt::CLng(1e30), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(rt::CLng(-1e30), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(rt::CLng(std::nan("")), 0);
}

TEST(Centimes, RoundedHalfAwayFromZeroOnTheShownFigure) {
    const struct {
        double montant;
        std::optional<int64_t> centimes;
    } cas[] = {
        {0.29, 29},   {1.005, 101},     {2.675, 268},  {-2.675, -268},  {0.5, 50},
        {1234567.89, 123456789},        {0.004, 0},    {-0.004, 0},     {99999999999.99, 9999999999999},
        {1500.10 - 1500, 10},           {1e13, std::nullopt},           {std::nan(""), std::nullopt},
    };
    for (const auto& c : cas) EXPECT_EQ(rt::Centimes(c.montant), c.centimes) << c.montant;
}

// Money: a stored amount is rounded to the centime; a credit pays only the whole
// centimes it holds, once the noise of double sums is settled.
TEST(Argent, StoredAmountsAndCreditChecksGoByWholeCentimes) {
    const struct {
        double montant, credit;
        bool couvert;
    } cas[] = {
        {0.03, 0.025, false},        // a credit of 0.025 pays 0.02, never 0.03
        {0.02, 0.025, true},
        {0.01, 0.1 + 0.2 - 0.3, false},  // a zero credit left by double noise
        {1250.00, 1250.00, true},    // the whole credit
        {1250.01, 1250.00, false},
        {1250.00, 1000.10 + 249.90, true},
        {0.30, 0.1 + 0.2, true},
        {0.005, 0.00, false},        // half a centime is a centime
        {100, -800, false},
        {0, 0, true},
    };
    for (const auto& c : cas) EXPECT_EQ(rt::Montant_couvert(c.montant, c.credit), c.couvert) << c.montant << " / " << c.credit;

    EXPECT_EQ(rt::Centimes_credit(0.1 + 0.2 - 0.3), 0);
    EXPECT_EQ(rt::Centimes_credit(0.025), 2);
    EXPECT_EQ(rt::Centimes_credit(-0.001), -1);
    EXPECT_EQ(rt::Centimes_credit(-800 - 1e-13), -80000);
    EXPECT_EQ(rt::Credit_au_centime(0.1 + 0.2 - 0.3), 0.0);
    EXPECT_EQ(rt::Credit_au_centime(13481.5), 13481.5);

    EXPECT_EQ(rt::Montant_au_centime(1.005), 1.01);
    EXPECT_EQ(rt::Montant_au_centime(-2.675), -2.68);
    EXPECT_EQ(rt::Montant_au_centime(12.344), 12.34);
    EXPECT_EQ(rt::Montant_au_centime(0.004), 0.0);
}

TEST(Argent, StoredAmountIsAboveZeroOnceRoundedToTheCentime) {
    const struct {
        double montant;
        std::optional<double> stocke;
    } cas[] = {
        {12.345, 12.35}, {1.005, 1.01}, {0.005, 0.01},  // half a centime is a centime
        {0.004, std::nullopt}, {0, std::nullopt}, {-5, std::nullopt},
        {std::nan(""), std::nullopt}, {1e13, std::nullopt},
        // The bound of every amount: 999 999 999.99 is one, a centime more is none.
        {999999999.99, 999999999.99}, {999999999.994, 999999999.99},
        {999999999.995, std::nullopt}, {1e9, std::nullopt}, {999999.0 * 99999999999.0, std::nullopt},
    };
    for (const auto& c : cas) EXPECT_EQ(rt::Montant_stocke(c.montant), c.stocke) << c.montant;
}

// A sum shows to the centime whatever its size: whole centimes are laid out
// without a double in between.
TEST(Argent, CentimesLaidOutExactlyWithTheMasks) {
    const struct {
        int64_t centimes;
        const char* masque;
        const char* attendu;
    } cas[] = {
        {101, "### ### ###.00", "1.01"},
        {0, "### ### ###.00", ".00"},
        {0, "### ### ##0.00", "0.00"},
        {-29, "### ### ##0.00", "-0.29"},
        {5, "# ### ###.00 ", ".05 "},
        {223559, "### ### ###.00", "2 235.59"},
        // past what a double holds to the centime
        {123456789012345678, "### ##0.00", "1 234 567 890 123 456.78"},
        {9223372036854775807, "0.00", "92233720368547758.07"},
        {-9223372036854775807 - 1, "0.00", "-92233720368547758.08"},
        // masks without decimals round the centimes half away from zero
        {123450, "### ### ###", "1 235"},
        {-123449, "### ### ###", "-1 234"},
        {49, "### ### ###", ""},
        {101, "", "1.01"},
        {-50, "", "-0.5"},
        {0, "", "0"},
    };
    for (const auto& c : cas) EXPECT_EQ(rt::Format_centimes(c.centimes, c.masque), c.attendu) << c.centimes;
    EXPECT_EQ(rt::Format_unites(1234, 0, "# ###"), "1 234");
    EXPECT_EQ(rt::Format_unites(1005, 3, "0.00"), "1.01");
}

TEST(Argent, UnitsAreTheFigureAsFormatShowsIt) {
    const struct {
        double x;
        int decimales;
        std::optional<int64_t> unites;
    } cas[] = {
        {1.005, 2, 101}, {0.285, 2, 29}, {15.155, 2, 1516}, {77.125, 2, 7713}, {1234.565, 2, 123457},
        {1010.005, 2, 101001}, {0.005, 2, 1}, {-1.005, 2, -101}, {2.5, 0, 3}, {-2.5, 0, -3},
        {0.0005, 3, 1}, {1.23456789, 6, 1234568},
        {9999999999999.99, 2, 999999999999999}, {1e13, 2, std::nullopt}, {1e15, 0, std::nullopt},
        {std::numeric_limits<double>::infinity(), 2, std::nullopt},
    };
    for (const auto& c : cas) EXPECT_EQ(rt::Unites(c.x, c.decimales), c.unites) << c.x << " / " << c.decimales;
}

// Every amount counts as its cell shows it; an amount or a sum out of reach
// leaves the sum out of reach, whatever follows.
TEST(Argent, SumsCountEachAmountAsItsCellShowsIt) {
    rt::Somme_centimes s;
    for (double m : {0.005, 0.285, 1.005, 15.155, 77.125, 1234.565}) s.Ajouter(m);
    for (int i = 0; i < 45; ++i) s.Ajouter(1010.005);
    EXPECT_EQ(s.centimes(), 4677862);  // 1 328.17 + 45 x 1 010.01
    EXPECT_EQ(rt::Format_somme(s.centimes(), "### ### ###.00"), "46 778.62");

    rt::Somme_centimes t(1000);
    t.Retrancher(rt::Somme_centimes(1500));
    EXPECT_EQ(t.centimes(), -500);
    EXPECT_TRUE((t + rt::Somme_centimes(500)).nulle());
    EXPECT_FALSE(t.positive());

    rt::Somme_centimes hors;
    hors.Ajouter(999999.0 * 99999999999.0);  // a line written by another program
    EXPECT_EQ(hors.centimes(), std::nullopt);
    EXPECT_TRUE(hors.positive());
    hors.Ajouter(-1e20);
    EXPECT_EQ(hors.centimes(), std::nullopt);
    EXPECT_EQ((s - hors).centimes(), std::nullopt);
    EXPECT_EQ(rt::Format_somme(hors.centimes(), "### ### ###.00"), rt::Hors_limites);

    rt::Somme_centimes plein(std::numeric_limits<int64_t>::max());
    plein.Ajouter_centimes(1);
    EXPECT_EQ(plein.centimes(), std::nullopt);
    rt::Somme_centimes bas(std::numeric_limits<int64_t>::min());
    bas.Retrancher(rt::Somme_centimes(1));
    EXPECT_EQ(bas.centimes(), std::nullopt);
}

}  // namespace
