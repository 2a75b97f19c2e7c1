// Text functions on characters, as the windows count them: a character is one UTF-8
// code point (a byte that is not valid UTF-8 counts as one character and is kept as
// it is). Positions are 1-based. Trimming removes blanks (" ") only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Bytes taken by the character that starts at byte `pos` (1 for an invalid byte).
size_t Longueur_caractere(std::string_view text, size_t pos);

size_t Len(std::string_view text);
// The first / last n characters (all when n is larger, "" when n <= 0).
std::string Left(std::string_view text, long n);
std::string Right(std::string_view text, long n);
// From character `start` (1-based; below 1 is read as 1) to the end, or `length`
// characters of it.
std::string Mid(std::string_view text, long start);
std::string Mid(std::string_view text, long start, long length);

std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
// A blank, then the text, made in one piece: a name or a label as a grid's cell shows it.
std::string Apres_blanc(std::string_view text);

// Latin letters, accented ones included (é <-> É, œ <-> Œ, š <-> Š, ž <-> Ž, ÿ <-> Ÿ);
// other characters (digits, Arabic, ß and µ, whose capitals Windows-1252 lacks)
// unchanged.
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
// The same for one character (a code point): what a capitals box makes of a key.
char32_t Majuscule(char32_t c);
char32_t Minuscule(char32_t c);

// Character position (1-based) of the first `found` in `text` at or after character
// `start`; 0 when absent or when `text` is empty. An empty `found` gives `start`
// (0 past the end).
size_t InStr(std::string_view text, std::string_view found);
size_t InStr(long start, std::string_view text, std::string_view found);

std::string Space(long n);
// n times the first character of `ch` ("" when ch is empty).
std::string Chaine(long n, std::string_view ch);
// Every occurrence of `found` replaced, left to right; an empty `found` changes nothing.
std::string Replace(std::string_view text, std::string_view found, std::string_view by);

// A fixed-length string: padded with blanks on the right or cut to n characters.
std::string Fixe(std::string_view text, size_t n);

// A fixed-length string variable of N characters. It always holds exactly N
// characters; readers usually want it trimmed (texte()).
template <size_t N>
class TexteFixe {
public:
    TexteFixe() : s_(N, ' ') {}
    TexteFixe(std::string_view text) : s_(Fixe(text, N)) {}
    TexteFixe& operator=(std::string_view text) {
        s_ = Fixe(text, N);
        return *this;
    }
    const std::string& brut() const { return s_; }   // the N characters, padding included
    std::string texte() const { return Trim(s_); }   // the value trimmed
    static constexpr size_t longueur = N;
    friend bool operator==(const TexteFixe&, const TexteFixe&) = default;

private:
    std::string s_;
};

}  // namespace rt
