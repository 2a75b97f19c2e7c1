// Bytes written as lowercase hexadecimal, two digits a byte: how the folder's records and
// the installation's checks write a digest or the header's counters.
#pragma once

#include <cstddef>
#include <string>

namespace rt {

inline std::string Hexa(const unsigned char* octets, size_t n) {
    static constexpr char chiffres[] = "0123456789abcdef";
    std::string texte;
    texte.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        texte += chiffres[octets[i] >> 4];
        texte += chiffres[octets[i] & 15];
    }
    return texte;
}

}  // namespace rt
