// Text encodings at the file boundaries. Texts are UTF-8 inside the program; the old
// files hold single-byte Windows code pages: 1252 for Latin text, 1256 for Arabic.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// Bytes of a code page to UTF-8. Every byte gives a character; the few bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the control
// character of the same number, so that they come back unchanged.
std::string Depuis_cp1252(std::string_view octets);
std::string Depuis_cp1256(std::string_view octets);

// UTF-8 to the bytes of a code page. A character the code page does not have, or a
// byte that is not valid UTF-8, is written "?" and reported in `remplace`.
struct Texte_converti {
    std::string octets;
    bool remplace = false;
};
Texte_converti Vers_cp1252(std::string_view utf8);
Texte_converti Vers_cp1256(std::string_view utf8);

// True when the bytes are well-formed UTF-8.
bool Utf8_valide(std::string_view octets);

}  // namespace rt
