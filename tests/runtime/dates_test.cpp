/*
 * Checks rt::Date: reading day/month/year text and the stored ISO form, and writing both back.
 * Also covers the day serial and its fractions, month lengths, format masks, the query literal and
 * the reversed date text. Reading rejects any day the Gregorian calendar lacks and any clock time
 * out of range. Blanks around the text never change what is read.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/runtime/dates.h"
#include "platform/runtime/variant.h"

namespace {

TEST(Dates, FromDmyAcceptsRealDatesOnly) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"05/07/2024", true},  {"5/7/2024", true},    {" 05/07/2024 ", true}, {"29/02/2024", true},
        {"29/02/2000", true},  {"29/02/2023", false}, {"29/02/1900", false}, {"31/04/2024", false},
        {"00/01/2024", false}, {"15/13/2024", false}, {"05/07/24", false},   {"05-07-2024", false},
        {"", false},           {"05/07/2024x", false}, {"05/07/2024 10:30", true}, {"05/07/2024 25:00", false},
    };
    // 1900 is not a leap year while 2000 is. Two-digit years, dashes and trailing text are
    // refused, yet a valid time after the date is accepted.
    for (const auto& c : cases) EXPECT_EQ(rt::Date::from_dmy(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(*rt::Date::from_dmy("5/7/2024"), (rt::Date{2024, 7, 5}));
}

TEST(Dates, StoredFormAndBack) {
    rt::Date d{2024, 7, 5};
    EXPECT_EQ(d.iso(), "2024-07-05");
    EXPECT_EQ(d.dmy(), "05/07/2024");
    EXPECT_EQ(rt::Date::from_iso("2024-07-05"), d);
    rt::Date t{2024, 7, 5, 9, 8, 7};
    EXPECT_EQ(t.iso(), "2024-07-05 09:08:07");
    EXPECT_EQ(rt::Date::from_iso("2024-07-05 09:08:07"), t);
    // A T separator and a fractional second are accepted; the fraction is dropped, so .250 still
    // equals 09:08:07.
    EXPECT_EQ(rt::Date::from_iso("2024-07-05T09:08:07.250"), t);
    EXPECT_FALSE(rt::Date::from_iso("2024-02-30"));
    EXPECT_FALSE(rt::Date::from_iso("05/07/2024"));
    // Years below 1000 are padded to four digits.
    EXPECT_EQ((rt::Date{812, 3, 4}).iso(), "0812-03-04");
}

// The stored forms, read at once, give what the general reading gives (the same text
// between blanks takes it): the calendar's days, the clock's hours, no other text.
TEST(Dates, TheStoredFormsReadAsTheGeneralReadingDoes) {
    const struct {
        const char* text;
        std::optional<rt::Date> date;
    } cases[] = {
        {"2024-07-05", rt::Date{2024, 7, 5}},
        {"2024-02-29", rt::Date{2024, 2, 29}},
        {"0001-01-01", rt::Date{1, 1, 1}},
        {"9999-12-31 23:59:59", rt::Date{9999, 12, 31, 23, 59, 59}},
        {"2024-07-05 00:00:00", rt::Date{2024, 7, 5}},
        {"2024-07-05 09:08:07", rt::Date{2024, 7, 5, 9, 8, 7}},
        {"2023-02-29", std::nullopt},
        {"2024-04-31", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-00-10", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2024-07-05 24:00:00", std::nullopt},
        {"2024-07-05 23:60:00", std::nullopt},
        {"2024-07-05 23:59:60", std::nullopt},
        {"2024-07-05x09:08:07", std::nullopt},
        {"2024-07-05 09-08-07", std::nullopt},
        {"2024/07/05", std::nullopt},
        {"2024-7-005", std::nullopt},
        {"20a4-07-05", std::nullopt},
        {"2024-07-0 ", std::nullopt},
        {"05/07/2024", std::nullopt},
    };
    for (const auto& c : cases) {
        // A time of 00:00:00 reads equal to the bare date, while year 0000 or second 60 gives
        // nothing.
        EXPECT_EQ(rt::Date::from_iso(c.text), c.date) << c.text;
        EXPECT_EQ(rt::Date::from_iso(std::string(" ") + c.text + " "), rt::Date::from_iso(c.text)) << c.text;
    }
}

TEST(Dates, SerialOfTheOldEngine) {
    const struct {
        rt::Date d;
        int64_t serial;
    } cases[] = {
        {{1899, 12, 30}, 0}, {{1900, 1, 1}, 2}, {{1899, 12, 29}, -1}, {{2000, 3, 1}, 36586}, {{2024, 7, 5}, 45478},
    };
    // Serial 0 is 1899-12-30, so 1900-01-01 is 2 and 2024-07-05 is 45478. Days before serial 0
    // count down from -1.
    for (const auto& c : cases) {
        EXPECT_EQ(c.d.days(), c.serial) << c.d.iso();
        EXPECT_EQ(rt::Date::from_days(c.serial), c.d) << c.serial;
    }
    // The integer part picks the day and the fraction's size the time: -1.5 is noon of day -1
    // (1899-12-29), not of day -2.
    EXPECT_EQ(rt::Date::from_serial(-1.5), (rt::Date{1899, 12, 29, 12, 0, 0}));
    EXPECT_DOUBLE_EQ((rt::Date{1899, 12, 29, 12, 0, 0}).serial(), -1.5);
    // 18 hours add 18/24 = 0.75 to the day's count.
    EXPECT_DOUBLE_EQ((rt::Date{2024, 7, 5, 18, 0, 0}).serial(), 45478.75);
    // every day of four centuries goes there and back
    for (int64_t s = -36522; s < 110000; ++s) ASSERT_EQ(rt::Date::from_days(s).days(), s);
}

TEST(Dates, MonthLengths) {
    EXPECT_EQ(rt::Jours_du_mois(2, 2024), 29);
    EXPECT_EQ(rt::Jours_du_mois(2, 2023), 28);
    EXPECT_EQ(rt::Jours_du_mois(2, 1900), 28);
    EXPECT_EQ(rt::Jours_du_mois(2, 2000), 29);
    EXPECT_EQ(rt::Jours_du_mois(4, 2024), 30);
    EXPECT_EQ(rt::Jours_du_mois(12, 2024), 31);
    // A month outside 1..12 gives 0 days rather than an error.
    EXPECT_EQ(rt::Jours_du_mois(13, 2024), 0);
}

TEST(Dates, MasksAndQueryLiteral) {
    rt::Date d{2024, 7, 5, 14, 3, 9};
    EXPECT_EQ(rt::Format(d, "dd/mm/yyyy"), "05/07/2024");
    EXPECT_EQ(rt::Format(d, "dd/MM/yyyy"), "05/07/2024");
    EXPECT_EQ(rt::Format(d, "yyyymmdd"), "20240705");
    EXPECT_EQ(rt::Format(d, "yyyy/mm/dd"), "2024/07/05");
    EXPECT_EQ(rt::Format(d, "d/m/yy"), "5/7/24");
    // mm right after hh reads as minutes, elsewhere as the month. nn gives minutes too, and d, m
    // and yy drop the leading zero.
    EXPECT_EQ(rt::Format(d, "hh:mm:ss"), "14:03:09");
    EXPECT_EQ(rt::Format(d, "hh:nn"), "14:03");
    // The literal puts the month first: July 5 reads 07/05.
    EXPECT_EQ(rt::Litteral_date(d), "#07/05/2024#");
}

TEST(Dates, DateInversee) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"05/07/2024", "2024/07/05"}, {"", "..../.../..."},       {"   ", "..../.../..."},
        {"05//2024", "2024//05"},     {" 5/7/2024 ", "2024/7/5"}, {"1/2/3/4", "3/2/1"},
        {"2024", "//2024"},           {"05é07é2024", "2024/07/05"},
    };
    // The text is split on separators, é included, and the first three parts are written in
    // reverse, joined by /. Blank text gives the dotted placeholder, and a lone part lands last.
    for (const auto& c : cases) EXPECT_EQ(rt::Date_inversee(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Dates, TodayIsARealDate) { EXPECT_TRUE(rt::Date::today().valid()); }

}  // namespace
