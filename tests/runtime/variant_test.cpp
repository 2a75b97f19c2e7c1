/*
 * Tests for rt::Variant: a null value kept apart from zero and empty text, conversions among
 * booleans, numbers, text and dates, and the truth each value gives.
 */
#include <gtest/gtest.h>

#include "platform/runtime/variant.h"

namespace {

using rt::Variant;

TEST(Variant, NullIsNeitherZeroNorEmpty) {
    Variant v;
    EXPECT_TRUE(v.is_null());
    // Null compares unequal to both zero and empty text, yet it still converts to 0, "", false and
    // no date.
    EXPECT_NE(v, Variant(0));
    EXPECT_NE(v, Variant(""));
    EXPECT_EQ(v.to_double(), 0);
    EXPECT_EQ(v.to_text(), "");
    EXPECT_FALSE(v.to_bool());
    EXPECT_FALSE(v.to_date());
}

TEST(Variant, Conversions) {
    // True converts to -1, not 1.
    EXPECT_EQ(Variant(true).to_double(), -1);
    EXPECT_EQ(Variant(true).to_text(), "True");
    EXPECT_EQ(Variant(12.5).to_text(), "12.5");
    EXPECT_EQ(Variant(0.5).to_text(), "0.5");
    EXPECT_EQ(Variant(-3.0).to_text(), "-3");
    EXPECT_EQ(Variant(0.1 + 0.2).to_double(), 0.1 + 0.2);
    EXPECT_EQ(Variant(int64_t{-7}).to_text(), "-7");
    EXPECT_EQ(Variant("1 234.50 DA").to_double(), 1234.5);
    // to_long rounds halves to even: 2.5 gives 2 and 3.5 gives 4, from text as from a number.
    EXPECT_EQ(Variant(2.5).to_long(), 2);
    EXPECT_EQ(Variant(3.5).to_long(), 4);
    EXPECT_EQ(Variant("3.5").to_long(), 4);
    EXPECT_EQ(Variant(int64_t{1} << 40).to_long(), int64_t{1} << 40);

    rt::Date d{2024, 7, 5};
    EXPECT_EQ(Variant(d).to_text(), "05/07/2024");
    EXPECT_EQ(Variant(rt::Date{2024, 7, 5, 8, 0, 0}).to_text(), "05/07/2024 08:00:00");
    // A date converts to a day count, and that same count converts back to the date.
    EXPECT_EQ(Variant(d).to_double(), 45478);
    EXPECT_EQ(Variant("05/07/2024").to_date(), d);
    EXPECT_EQ(Variant("2024-07-05").to_date(), d);
    EXPECT_EQ(Variant(45478).to_date(), d);
    // An impossible day of the month gives no date rather than a rolled-over one.
    EXPECT_FALSE(Variant("31/02/2024").to_date());
    EXPECT_FALSE(Variant("abc").to_date());
}

TEST(Variant, Truth) {
    const struct {
        Variant v;
        bool expected;
    } cases[] = {
        {Variant(0), false},      {Variant(0.0), false},    {Variant(""), false},
        {Variant("False"), false}, {Variant(false), false}, {Variant(-1), true},
        {Variant("x"), true},     {Variant(0.5), true},     {Variant(rt::Date{2024, 1, 1}), true},
    };
    // The text "False" counts as false; any other non-empty text counts as true.
    for (const auto& c : cases) EXPECT_EQ(c.v.to_bool(), c.expected) << c.v.to_text();
}

}  // namespace
