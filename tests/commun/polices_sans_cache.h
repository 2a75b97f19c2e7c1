// The system's font configuration with its caches in one folder of the caller's: a
// process given it (FONTCONFIG_FILE) finds none of the caches the system keeps and reads
// every font file, as the first start after the fonts changed reads them, and every
// start of an account whose cache cannot be written. Its reading writes a cache for each
// font folder into the caller's folder (an empty folder makes the next start cold again).
// Header-only: the tests and the start-up's benchmark share it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>

namespace test_commun {

// Writes that configuration as `fichier` and returns it; the system's configuration is
// /etc/fonts/fonts.conf, which it keeps all of but its cache folders.
inline std::filesystem::path Configuration_polices_sans_cache(const std::filesystem::path& fichier,
                                                             const std::filesystem::path& cache) {
    const std::filesystem::path systeme = "/etc/fonts/fonts.conf";
    std::ifstream entree(systeme, std::ios::binary);
    if (!entree) throw std::runtime_error("configuration des polices introuvable : " + systeme.string());
    std::string texte{std::istreambuf_iterator<char>(entree), {}};
    texte = std::regex_replace(texte, std::regex(R"(<cachedir[^>]*>[^<]*</cachedir>)"), "");
    const std::size_t fin = texte.rfind("</fontconfig>");
    if (fin == std::string::npos) throw std::runtime_error("configuration des polices illisible : " + systeme.string());
    texte.insert(fin, "<cachedir>" + cache.string() + "</cachedir>\n");
    std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
    sortie << texte;
    if (!sortie.flush()) throw std::runtime_error("écriture impossible : " + fichier.string());
    return fichier;
}

}  // namespace test_commun
