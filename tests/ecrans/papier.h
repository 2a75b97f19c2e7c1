// The check of the paper: the book of longest values as the prints write it
// (every text at its box's length in the widest letters, every amount at the
// bound), and what is wrong with pages laid out from it, measured as the engine
// paints them: a text cut, a text off its frame, two texts over each other.
#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/reports/document.h"

namespace test_ecrans {

// The sixteen identity strings at the 41 letters a record of the configuration
// holds, in the widest letters; the fifth of each set, the fund's CCP account,
// in digits.
std::array<std::string, 16> Identites_de_41_lettres();

// A text of the book as the Arabic interface would have it typed: each W an
// Arabic sheen, so that it keeps its length in the widest letters.
std::string En_arabe(const std::string& texte);

// The second of two codes alike up to their last letter.
std::string Code_voisin(const std::string& code);

// One fault of a laid-out page.
struct Defaut_papier {
    size_t page = 0;     // 0-based
    std::string texte;   // the text concerned
    std::string raison;  // what is wrong, in words
};

// Every fault of the pages: a text cut (at its box, or wrapped taller than its
// box), a text whose ink runs out of the page's margins or out of a frame drawn
// around its box, a text whose ink runs over another's, one of `sur_une_ligne`
// (the codes) broken into lines. Measured with the engine's own placing of the
// texts (reports::places_des_textes).
std::vector<Defaut_papier> Defauts_du_papier(const reports::Document& doc, const std::set<std::string>& sur_une_ligne = {});

}  // namespace test_ecrans
