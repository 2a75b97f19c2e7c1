// Texts written right to left and the numbers in them.
//
// Laid out right to left, a text takes its numbers apart: "-3" shows as "3-", and
// the blanks between the groups of an amount read as Arabic ones, so that
// "1 234.56" shows as "234.56 1". The faces (the windows' and the reports') lay
// out every text holding Arabic letters with its numbers in left-to-right
// isolates, so that each reads as one number, from left to right.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// True when the text holds an Arabic or Hebrew letter (presentation forms included).
bool Ecriture_droite_gauche(std::string_view text);

// The numbers of a text, as character ranges [debut, fin) (0-based code points):
// a minus or plus sign that no letter or digit precedes, digits, and the groups of
// digits that follow one blank, point, comma, slash or colon ("-3", "1 234.56",
// "2025/01/31", "10:30", a 19-digit account).
struct Plage {
    size_t debut = 0, fin = 0;
};
std::vector<Plage> Nombres_du_texte(std::string_view text);

// The text with each number enclosed in a left-to-right isolate (U+2066 before
// it, U+2069 after it). Only a text written right to left is changed, or any
// when `toujours` (a text laid out right to left whatever its letters).
std::string Isoler_nombres(std::string_view text, bool toujours = false);
inline constexpr std::string_view Debut_isolat = "\u2066", Fin_isolat = "\u2069";
// The text whole in a left-to-right isolate: a path, a file's name or an error's own
// words that read left to right within an Arabic sentence.
inline std::string De_gauche_a_droite(std::string_view text) {
    return std::string(Debut_isolat) + std::string(text) + std::string(Fin_isolat);
}

// A caption as the windows show it. Its numbers isolated as above, and each of its
// lines whose first letter is Arabic (or Hebrew) held in a right-to-left isolate
// (U+2067 ... U+2069) after a right-to-left mark (U+200F): the line keeps its
// words and values in their order whatever the direction of the paragraph a
// widget lays it out in (a button, a tab, a frame's title, a message's second
// line), and a widget that takes the direction from the text still finds it
// right to left. A text without such a line comes back as Isoler_nombres gives it.
std::string Isoler_legende(std::string_view text, bool toujours = false);
inline constexpr std::string_view Marque_droite_gauche = "\u200F", Debut_isolat_droite_gauche = "\u2067";

}  // namespace rt
