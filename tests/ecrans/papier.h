// The check of the paper: the book of longest values as the prints write it
// (every text at its box's length in the widest letters, every amount at the
// bound), and what is wrong with pages laid out from it or from a book of ordinary
// values, measured as the engine paints them: a text cut, a text off its frame,
// two texts over each other or too close, a text against a rule or a frame's edge,
// lines closer than a line, a double rule, a heading off its figures' edge, a total
// off its column, a title below the text under it, a value off its line's size or
// baseline, a wrapped value's lines as far from each other as from the next row or
// a mark or short word alone on a line, an ordinary value made smaller where the
// page has room.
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

// What the check knows of a print beyond its pages: the codes (each held on one
// line), the texts its window writes as its titles, and whether its values are a
// working book's ordinary ones.
struct Attendu {
    std::set<std::string> sur_une_ligne;
    std::set<std::string> titres;
    bool ordinaires = false;
};

// Every fault of the pages, each text compared with the texts near it, measured
// with the engine's own placing of the texts
// (reports::places_des_textes) and its gaps (texte_papier::Ecart, Ecart_au_trait):
// - a text cut (at its box, or wrapped taller than its box), a text whose ink runs
//   out of the page's margins or out of a frame drawn around its box, a text whose
//   ink runs over another's, one of `sur_une_ligne` (the codes) broken into lines;
// - two texts of one line whose inks stand closer than the gap; a text whose ink
//   stands closer to a rule (a line, or a side of a frame) than its gap; two texts
//   one above the other less than a line apart (their lines, each as high as a
//   template's line of its font, overlapping by more than `Chevauchement_des_lignes`);
//   two parallel rules closer than `Double_trait`, no text between them (a double
//   line where one was meant);
// - a column's heading (a text of a page or group header over a column of the
//   detail) whose alignment is not its figures'; a total (a text that adds up a
//   column) whose alignment edge stands off its figures' by more than `Jeu_colonne`;
// - a text stepped below a smaller text under it in its band (a title that no
//   longer is the largest text of its band); one of `titres` smaller than a text
//   under it in its band;
// - a value (a text of a field of the rows, or of their total) at another size
//   than the values of its line (their own, the template's), or a text of its line
//   off their baseline;
// - a wrapped text whose next row's ink stands less than `Ecart_des_rangs` times
//   as far from its last line's as its lines' inks stand from each other; a wrapped
//   text that leaves a line to a mark alone or to one short word (of
//   texte_papier::Mot_court letters or fewer);
// - with `ordinaires` (pages of the book of ordinary values): a text narrowed,
//   stepped down or wrapped by the layout on a line whose texts, side by side at
//   their own size with the gap between them, hold within the page's margins.
inline constexpr double Ecart_des_rangs = 1.75;
inline constexpr double Chevauchement_des_lignes = 0.25;
inline constexpr double Double_trait = 2.5;
inline constexpr double Jeu_colonne = 0.3;
std::vector<Defaut_papier> Defauts_du_papier(const reports::Document& doc, const Attendu& attendu = {});
// The same faults in the same order, each text compared with every other text of
// its page (and each rule with every other): the plain reading the check is held to.
std::vector<Defaut_papier> Defauts_du_papier_un_a_un(const reports::Document& doc, const Attendu& attendu = {});

}  // namespace test_ecrans
