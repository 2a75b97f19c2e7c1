// The configuration file ZEM_CFIG.CFG: the interface language and the
// organisation's sixteen identity strings.
//
// A file of 84-byte records (numbered from 1), each 42 signed 16-bit
// little-endian words:
//   records 1 to 3   reserved, kept as they are;
//   record 4         bytes 8-9: the language word (1 Arabic, -1 French); the
//                    other bytes reserved, written back as read;
//   records 5 to 20  identity string k = 1..16 in record 4 + k: word i (1 to 41)
//                    holds the code of character i times the scramble factor,
//                    bytes 82-83 the length times the same factor.
// Character codes are single bytes: Windows-1252 for the Latin strings (1 to 8),
// Windows-1256 for the Arabic ones (9 to 16). Inside the program the strings
// are UTF-8.
//
// The file is made outside the program (tools/make_cfig); the program reads it
// at start-up and writes back record 4 only, in place.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::size_t Longueur_fiche_config = 84;
inline constexpr int Facteur_config = 7;          // 255 x 7 fits in a signed 16-bit word
inline constexpr int Longueur_max_identite = 41;  // characters of one identity string
inline constexpr std::size_t Position_langue = 8; // byte of the language word in record 4
inline constexpr int Nombre_identites = 16;
inline constexpr long Fiches_config = 4 + Nombre_identites;

// A configuration file that cannot be read as such (too short, a length word
// out of range, a character that the code page does not have...).
struct Erreur_config : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Identity strings 9 to 16 are Arabic (Windows-1256), 1 to 8 Latin (Windows-1252).
constexpr bool Identite_arabe(int k) { return k > 8; }

// The bytes (code page) of the identity string of one record: the length word
// divided by the factor (whole part), then each word divided by it. Throws
// Erreur_config when the length is above 41 or the record is not 84 bytes.
std::string Lire_chaine_config(std::string_view fiche);
// The record of a string given as code-page bytes (at most 41).
std::string Ecrire_chaine_config(std::string_view octets);

struct Configuration {
    std::array<std::string, 4> Fiches;  // records 1 to 4, 84 bytes each, as read
    std::array<std::string, Nombre_identites> Identites;  // strings 1 to 16, UTF-8
    int Langue = 1;  // the word of record 4 as read (any value)
};

// Reads the file. Throws rt::Erreur_fichier when it cannot be read,
// Erreur_config when it holds fewer than 20 records or an invalid record.
Configuration Lire_configuration(const std::filesystem::path& chemin);

// Writes a whole file from the language and the sixteen UTF-8 strings (records
// 1 to 3 zero, record 4 zero but for the language word). The file is written
// under a temporary name in the same folder and renamed over the target, so a
// failure leaves no half-made file. Throws Erreur_config for a string that is
// longer than 41 characters or holds a character its code page lacks.
void Ecrire_configuration(const std::filesystem::path& chemin, int langue,
                          const std::array<std::string, Nombre_identites>& identites);
// The bytes of that file. Throws Erreur_config as Ecrire_configuration does.
std::string Contenu_configuration(int langue, const std::array<std::string, Nombre_identites>& identites);

// The text from which tv_make_cfig writes the file: a first line "langue=1"
// (Arabic) or "langue=-1" (French), then exactly sixteen identity lines (eight
// Latin, eight Arabic; an empty line is an empty string), UTF-8, CR LF or LF,
// an optional byte-order mark. Blank lines after the sixteenth are ignored.
struct Texte_config {
    int Langue = -1;
    std::array<std::string, Nombre_identites> Identites;
};
// Throws Erreur_config saying what is wrong (not UTF-8, no language line, fewer
// or more than sixteen identity lines).
Texte_config Lire_texte_config(std::string texte);

// What that text holds, line by line, as tv_make_cfig --help and the manual page
// tell it: each line's number, what it is, and how many of its characters the
// program keeps.
std::string Format_texte_config();

// The language word of a record 4.
int Langue_de_fiche(std::string_view fiche4);
// Record 4 as read with its language word replaced.
std::string Fiche_avec_langue(std::string_view fiche4, int langue);
// Writes record 4 in place (nothing else in the file changes).
void Ecrire_fiche_langue(const std::filesystem::path& chemin, std::string_view fiche4);

}  // namespace shell
