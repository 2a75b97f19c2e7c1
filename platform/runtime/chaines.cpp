/*
 * Implements the character-counted text functions over UTF-8 bytes. decode reads one code point,
 * or a lone invalid byte, and Longueur_caractere, offset_of and Len walk the text with it. Left,
 * Right, Mid, Fixe and InStr turn character positions into byte offsets through offset_of, then
 * cut the view by bytes. UCase and LCase re-encode each valid code point through upper or lower
 * and copy invalid bytes as they are. Trimming and Replace work on raw bytes, since blanks and
 * whole matches need no decoding.
 */
#include "platform/runtime/chaines.h"

#include <algorithm>

namespace rt {
namespace {

// Decodes the character at byte `pos`; an invalid sequence gives its first byte as a
// code point of its own, with `len` 1 and `valid` false.
struct Car {
    char32_t cp;
    size_t len;
    bool valid;
};

// Requires pos < s.size(). The lead byte sets the length and the smallest code point that length
// may carry: C3 A9 gives len 2 and cp (0x03 << 6) | 0x29 = 0xE9. A stray continuation byte as
// lead, an overlong form (C0 80 gives 0, below 0x80), a surrogate, or a value above 0x10FFFF is
// rejected.
Car decode(std::string_view s, size_t pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) return {c, 1, true};
    size_t len = 0;
    char32_t cp = 0, min = 0;
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
    else return {c, 1, false};
    // A sequence cut off by the end of the text is invalid, so the loop below never reads past the
    // view.
    if (pos + len > s.size()) return {c, 1, false};
    for (size_t k = 1; k < len; ++k) {
        unsigned char t = static_cast<unsigned char>(s[pos + k]);
        // Only the lead byte is consumed, so the byte that broke the sequence is decoded again as
        // its own character.
        if ((t & 0xC0) != 0x80) return {c, 1, false};
        cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {c, 1, false};
    return {cp, len, true};
}

// Worked: 0x178 is below 0x800, so it takes two bytes, 0xC0 | 5 and 0x80 | 0x38, giving C5 B8.
void encode(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Byte offset of character `n` (0-based); text.size() when the text is shorter.
size_t offset_of(std::string_view text, size_t n) {
    // Because each step uses Longueur_caractere, an invalid byte counts as one character: "é1"
    // with n 1 gives byte 2.
    size_t pos = 0;
    while (n > 0 && pos < text.size()) {
        pos += Longueur_caractere(text, pos);
        --n;
    }
    return pos;
}

char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Latin-1 small letters sit 32 above their capitals; 0xF7 is the division sign and has no
    // pair.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    // In this block pairs are capital-even, small-odd up to 0x137 and from 0x14A to 0x177, but
    // capital-odd from 0x139 to 0x148 and from 0x179 to 0x17E. Worked: 0x161 is odd in an even
    // range, giving 0x160. 0x131, 0x138, 0x149 and 0x17F stay unchanged.
    if (c >= 0x100 && c <= 0x17F) {
        bool even_upper = (c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177);
        bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (even_upper && (c & 1)) return c - 1;
        if (odd_upper && !(c & 1)) return c - 1;
    }
    return c;
}

char32_t lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // 0x178 lies between both ranges below, so it needs its own case.
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        // 0x130 is left out, so it is not turned into 0x131.
        bool even_upper = (c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177);
        bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (even_upper && !(c & 1)) return c + 1;
        if (odd_upper && (c & 1)) return c + 1;
    }
    return c;
}

template <class F>
std::string map_case(std::string_view text, F f) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        Car c = decode(text, pos);
        if (c.valid) encode(out, f(c.cp));
        else out += text[pos];
        pos += c.len;
    }
    return out;
}

}  // namespace

size_t Longueur_caractere(std::string_view text, size_t pos) {
    // Past the end it gives 1 rather than 0, so a loop stepping by it still moves forward.
    return pos < text.size() ? decode(text, pos).len : 1;
}

size_t Len(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); pos += Longueur_caractere(text, pos)) ++n;
    return n;
}

std::string Left(std::string_view text, long n) {
    if (n <= 0) return {};
    // An n past the end stops offset_of at text.size(), so the whole text is returned.
    return std::string(text.substr(0, offset_of(text, size_t(n))));
}

std::string Right(std::string_view text, long n) {
    if (n <= 0) return {};
    size_t len = Len(text);
    // Skips len - n characters: "héllo" with n 2 starts at character 4 and gives "lo".
    if (size_t(n) >= len) return std::string(text);
    return std::string(text.substr(offset_of(text, len - size_t(n))));
}

std::string Mid(std::string_view text, long start) {
    // Start is clamped to 1, then made 0-based. A start past the end gives offset text.size(), so
    // the result is "".
    return std::string(text.substr(offset_of(text, size_t(std::max(start, 1L) - 1))));
}

std::string Mid(std::string_view text, long start, long length) {
    if (length <= 0) return {};
    std::string_view rest = text.substr(offset_of(text, size_t(std::max(start, 1L) - 1)));
    // The length is counted from the start of rest, not of text.
    return std::string(rest.substr(0, offset_of(rest, size_t(length))));
}

std::string LTrim(std::string_view text) {
    size_t a = text.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(text.substr(a));
}

std::string RTrim(std::string_view text) {
    size_t b = text.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(text.substr(0, b + 1));
}

// RTrim runs first, so LTrim scans the shorter text.
std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string Apres_blanc(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 1);
    s += ' ';
    s += text;
    return s;
}

std::string UCase(std::string_view text) { return map_case(text, upper); }
std::string LCase(std::string_view text) { return map_case(text, lower); }
char32_t Majuscule(char32_t c) { return upper(c); }
char32_t Minuscule(char32_t c) { return lower(c); }

size_t InStr(std::string_view text, std::string_view found) { return InStr(1, text, found); }

size_t InStr(long start, std::string_view text, std::string_view found) {
    if (start < 1) start = 1;
    size_t from = offset_of(text, size_t(start - 1));
    if (text.empty()) return 0;
    // Example: start 3 in "abc" gives 3, start 4 gives 0.
    if (found.empty()) return size_t(start) <= Len(text) ? size_t(start) : 0;
    if (from >= text.size()) return 0;
    // The byte search may land inside a multi-byte character, so each hit is checked by counting
    // characters from the start.
    size_t at = text.find(found, from);
    while (at != std::string_view::npos) {
        // A match must start on a character boundary.
        size_t chars = 0, pos = 0;
        while (pos < at) {
            pos += Longueur_caractere(text, pos);
            ++chars;
        }
        // If pos overshoots at, the hit began mid-character, and the search resumes one byte
        // later.
        if (pos == at) return chars + 1;
        at = text.find(found, at + 1);
    }
    return 0;
}

std::string Space(long n) { return n > 0 ? std::string(size_t(n), ' ') : std::string(); }

std::string Chaine(long n, std::string_view ch) {
    if (n <= 0 || ch.empty()) return {};
    // The first character is taken whole, even when it spans several bytes: Chaine(3, "éa") gives
    // "ééé".
    std::string_view one = ch.substr(0, Longueur_caractere(ch, 0));
    std::string out;
    out.reserve(one.size() * size_t(n));
    for (long i = 0; i < n; ++i) out += one;
    return out;
}

std::string Replace(std::string_view text, std::string_view found, std::string_view by) {
    if (found.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    // Scanning resumes after each match, so matches never overlap and the replacement is never
    // rescanned: "aaa" with "aa" → "b" gives "ba".
    for (size_t at; (at = text.find(found, pos)) != std::string_view::npos; pos = at + found.size()) {
        out += text.substr(pos, at - pos);
        out += by;
    }
    out += text.substr(pos);
    return out;
}

std::string Fixe(std::string_view text, size_t n) {
    size_t cut = offset_of(text, n);
    std::string out(text.substr(0, cut));
    size_t have = Len(out);
    // Padding counts characters, not bytes: "é" with n 3 gives "é" plus two blanks, four bytes in
    // all.
    if (have < n) out.append(n - have, ' ');
    return out;
}

}  // namespace rt
