// Character positions in UTF-8 texts, for the editing done by the controls.
// Internal to platform/forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace forms::utf8 {

// Number of characters (code points).
inline int longueur(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte offset of character i (the end of the text when i is past it).
inline std::size_t octet(std::string_view s, int i) {
    if (i <= 0) return 0;
    int n = 0;
    for (std::size_t b = 0; b < s.size(); ++b) {
        if ((static_cast<unsigned char>(s[b]) & 0xC0) != 0x80) {
            if (n == i) return b;
            ++n;
        }
    }
    return s.size();
}

// Characters [debut, debut + nombre).
inline std::string_view sous_texte(std::string_view s, int debut, int nombre) {
    std::size_t a = octet(s, debut), b = octet(s, debut + nombre);
    return s.substr(a, b - a);
}

inline std::string encoder(char32_t c) {
    std::string r;
    if (c < 0x80) {
        r += static_cast<char>(c);
    } else if (c < 0x800) {
        r += static_cast<char>(0xC0 | (c >> 6));
        r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        r += static_cast<char>(0xE0 | (c >> 12));
        r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        r += static_cast<char>(0xF0 | (c >> 18));
        r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (c & 0x3F));
    }
    return r;
}

// Reads the character at byte b and moves b past it (invalid bytes read as themselves).
inline char32_t lire(std::string_view s, std::size_t& b) {
    unsigned char c = static_cast<unsigned char>(s[b++]);
    if (c < 0x80) return c;
    int suite = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t v = suite == 3 ? (c & 0x07) : suite == 2 ? (c & 0x0F) : (c & 0x1F);
    if (suite == 0) return c;
    for (int k = 0; k < suite && b < s.size(); ++k) {
        unsigned char d = static_cast<unsigned char>(s[b]);
        if ((d & 0xC0) != 0x80) break;
        v = (v << 6) | (d & 0x3F);
        ++b;
    }
    return v;
}

// The characters of a text, one code point each, and back.
inline std::u32string decoder(std::string_view s) {
    std::u32string r;
    for (std::size_t b = 0; b < s.size();) r += lire(s, b);
    return r;
}

inline std::string encoder_texte(std::u32string_view t) {
    std::string r;
    for (char32_t c : t) r += encoder(c);
    return r;
}

// Blanks (spaces only) removed at both ends.
inline std::string_view sans_blancs(std::string_view s) {
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

}  // namespace forms::utf8
