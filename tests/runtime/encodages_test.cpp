/*
 * Checks the conversions between UTF-8 and the Windows-1252 and Windows-1256 code pages. Decoding
 * turns bytes into UTF-8 text. Encoding returns the bytes in octets, with remplace raised when any
 * character had to become "?". A last test checks how Utf8_valide judges well-formed and malformed
 * input.
 */
#include <gtest/gtest.h>

#include "platform/runtime/encodages.h"

namespace {

TEST(Encodages, Cp1252BothWays) {
    EXPECT_EQ(rt::Depuis_cp1252("Alg\xE9rie \x80 \x9C"), "Algérie € œ");
    auto r = rt::Vers_cp1252("Algérie € œ");
    EXPECT_EQ(r.octets, "Alg\xE9rie \x80 \x9C");
    EXPECT_FALSE(r.remplace);
    // every byte comes back as it was, the undefined ones included
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    auto back = rt::Vers_cp1252(rt::Depuis_cp1252(all));
    EXPECT_EQ(back.octets, all);
    EXPECT_FALSE(back.remplace);
}

TEST(Encodages, Cp1256BothWays) {
    const std::string arabe = "\xE3\xD1\xCD\xC8\xC7";  // مرحبا
    EXPECT_EQ(rt::Depuis_cp1256(arabe), "مرحبا");
    auto r = rt::Vers_cp1256("مرحبا é");
    EXPECT_EQ(r.octets, arabe + " \xE9");
    EXPECT_FALSE(r.remplace);
}

TEST(Encodages, UnconvertibleBecomesQuestionMarkAndIsReported) {
    auto r = rt::Vers_cp1252("a مرحبا b");
    EXPECT_EQ(r.octets, "a ????? b");
    EXPECT_TRUE(r.remplace);
    auto s = rt::Vers_cp1256("x \xE9 \xE2\x82");  // invalid UTF-8: one "?" a byte
    EXPECT_EQ(s.octets, "x ? ??");
    EXPECT_TRUE(s.remplace);
    auto e = rt::Vers_cp1252("漢");
    EXPECT_EQ(e.octets, "?");
    // long texts go through whole
    std::string long_text(5000, 'e');
    long_text += "é";
    // 5001 output bytes means the two-byte UTF-8 "é" became one byte and none of the 5000 bytes
    // before it was dropped or cut.
    EXPECT_EQ(rt::Vers_cp1252(long_text).octets.size(), 5001u);
}

TEST(Encodages, Utf8Validity) {
    EXPECT_TRUE(rt::Utf8_valide("Algérie مرحبا"));
    EXPECT_FALSE(rt::Utf8_valide("Alg\xE9rie"));
    EXPECT_FALSE(rt::Utf8_valide("\xC0\xAF"));  // overlong
    EXPECT_FALSE(rt::Utf8_valide("\xED\xA0\x80"));  // surrogate
}

}  // namespace
