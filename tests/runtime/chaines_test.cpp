/*
 * Exercises the rt string helpers: cutting, searching, trimming, case change, repeating and
 * fixed-length padding. All of them count UTF-8 characters rather than bytes. Positions are
 * 1-based. A negative or out-of-range count gives empty text or the whole string instead of
 * failing.
 */
#include <gtest/gtest.h>

#include "platform/runtime/chaines.h"

namespace {

// Positions count characters, not bytes: "é" and Arabic letters take two bytes each.
TEST(Chaines, CutOnCharacters) {
    const std::string t = "Hé مرحبا";  // 8 characters
    EXPECT_EQ(rt::Len(t), 8u);
    EXPECT_EQ(rt::Left(t, 2), "Hé");
    EXPECT_EQ(rt::Right(t, 2), "با");
    EXPECT_EQ(rt::Mid(t, 2, 1), "é");
    EXPECT_EQ(rt::Mid(t, 4), "مرحبا");
    // A start of 0 reads as the first character. A start past the end, or a negative length, gives
    // an empty string.
    EXPECT_EQ(rt::Mid(t, 0, 2), "Hé");
    EXPECT_EQ(rt::Mid(t, 20), "");
    EXPECT_EQ(rt::Left(t, 0), "");
    EXPECT_EQ(rt::Left(t, -3), "");
    EXPECT_EQ(rt::Left(t, 50), t);
    EXPECT_EQ(rt::Right(t, 50), t);
    EXPECT_EQ(rt::Mid(t, 3, -1), "");
}

TEST(Chaines, InvalidBytesCountAsOneCharacterAndSurvive) {
    const std::string t = "a\xE9z";  // a Latin-1 byte that is not UTF-8
    EXPECT_EQ(rt::Len(t), 3u);
    EXPECT_EQ(rt::Mid(t, 2, 1), "\xE9");
    EXPECT_EQ(rt::UCase(t), "A\xE9Z");
    // The two bytes of an unfinished three-byte sequence count as two characters, not one.
    EXPECT_EQ(rt::Len("\xE2\x82"), 2u);  // a truncated sequence
}

TEST(Chaines, TrimBlanksOnly) {
    EXPECT_EQ(rt::Trim("  a b  "), "a b");
    EXPECT_EQ(rt::LTrim("  a "), "a ");
    EXPECT_EQ(rt::RTrim("  a "), "  a");
    EXPECT_EQ(rt::Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(rt::Trim("    "), "");
}

TEST(Chaines, CaseOfLatinLettersWithAccents) {
    // ß has no single-character capital here and stays as it is, while œ and ÿ still change.
    EXPECT_EQ(rt::UCase("élève à l'œuvre ÿ ß 1"), "ÉLÈVE À L'ŒUVRE Ÿ ß 1");
    EXPECT_EQ(rt::LCase("ÉLÈVE À L'ŒUVRE Ÿ Ç"), "élève à l'œuvre ÿ ç");
    EXPECT_EQ(rt::UCase("÷ مرحبا"), "÷ مرحبا");
    EXPECT_EQ(rt::LCase("×"), "×");
    EXPECT_EQ(rt::UCase("ľšž"), "ĽŠŽ");
    EXPECT_EQ(rt::LCase("ĽŠŽ"), "ľšž");
}

TEST(Chaines, InStrAndReplace) {
    // Positions count characters: é, t, é and / come first, so "ok" is character 5 although six
    // bytes precede it.
    EXPECT_EQ(rt::InStr("été/ok/ok", "ok"), 5u);
    EXPECT_EQ(rt::InStr(6, "été/ok/ok", "ok"), 8u);
    EXPECT_EQ(rt::InStr("abc", "z"), 0u);
    EXPECT_EQ(rt::InStr("", "a"), 0u);
    EXPECT_EQ(rt::InStr(2, "abc", ""), 2u);
    EXPECT_EQ(rt::InStr(9, "abc", "a"), 0u);
    // a match inside a multi-byte character is no match
    EXPECT_EQ(rt::InStr("é", "\xA9"), 0u);
    EXPECT_EQ(rt::Replace("a'b'c", "'", "''"), "a''b''c");
    // Matches are replaced left to right without overlap: the first "aa" becomes "b" and the last
    // "a" is left.
    EXPECT_EQ(rt::Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(rt::Replace("abc", "", "x"), "abc");
}

TEST(Chaines, RepeatedAndFixedLength) {
    EXPECT_EQ(rt::Space(3), "   ");
    EXPECT_EQ(rt::Space(-1), "");
    // Only the first character of the pattern is repeated.
    EXPECT_EQ(rt::Chaine(3, "*x"), "***");
    EXPECT_EQ(rt::Chaine(2, "é"), "éé");
    EXPECT_EQ(rt::Chaine(2, ""), "");

    EXPECT_EQ(rt::Fixe("abc", 5), "abc  ");
    EXPECT_EQ(rt::Fixe("éèàùç", 3), "éèà");
    EXPECT_EQ(rt::Len(rt::Fixe("مرحبا", 8)), 8u);
    EXPECT_EQ(rt::Fixe("", 2), "  ");

    rt::TexteFixe<40> slot;
    EXPECT_EQ(slot.brut(), std::string(40, ' '));
    slot = "  OK  ";
    EXPECT_EQ(rt::Len(slot.brut()), 40u);
    EXPECT_EQ(slot.texte(), "OK");
    rt::TexteFixe<30> ligne(std::string(35, 'x') + "yz");
    EXPECT_EQ(ligne.texte(), std::string(30, 'x'));
}

}  // namespace
