// Access codes and the workgroup file.
//
// Codes are never kept in clear: the table MDPS holds, for each level, a salted
// slow hash of the code (libsodium's crypto_pwhash_str, interactive limits)
// made from the code trimmed and upper-cased, so that comparisons stay
// insensitive to blanks around the code and to case. The program state keeps
// those hash strings in Code_niveau1 and Code_niveau2 ("" when the level has no
// code: such a level never matches), and the master code's hash in Code_maitre.
// A hash of another kind than the program's own (Empreinte_valide) never
// matches either; a level whose code is set with such a hash stays locked
// (Empreinte_lue): the other level's code or the master code opens.
//
// The workgroup file system.mdw of the program folder names the workgroup's
// user and holds the hash of its password, which is also the master access
// code. It is made once per program folder: by the program at the folder's
// first start (shell/installation.h), or by tv_make_workgroup:
//     TAMERVILA-WORKGROUP 1
//     user=ADMIN
//     hash=$argon2id$v=19$m=...
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The longest code the prompt and the code-change window accept.
inline constexpr int Longueur_max_code = 10;

// The form in which a typed code is hashed and compared: trimmed, upper-cased.
std::string Forme_code(std::string_view tape);

// The hash to keep for a level whose code is set, from its stored form: the
// stored hash when it is of the program's kind, else a text that is not a hash
// (never matched, never taken for "no code").
std::string Empreinte_lue(std::string_view stockee);

// The hash string of a code (its Forme_code). Throws std::runtime_error when
// hashing fails (out of memory).
std::string Empreinte_code(std::string_view code);

// True when the typed code matches the hash string. An empty or malformed
// hash string never matches.
bool Code_correspond(std::string_view empreinte, std::string_view tape);

// True when the text is a hash string made with the program's own settings
// (argon2id, Reglages_empreinte); any other, well formed or not, is refused.
bool Empreinte_valide(std::string_view empreinte);

// The head of every hash the program makes: algorithm, version, memory, passes
// and lanes ("$argon2id$v=19$m=65536,t=2,p=1$").
std::string Reglages_empreinte();

// The workgroup's user.
inline constexpr const char* Utilisateur_groupe = "ADMIN";

// A master code made up: eight characters from an alphabet without look-alikes
// (no O/0, I/1), drawn by the system's random generator.
std::string Code_maitre_au_hasard();

// What the clerk is shown, once, of a master code made up for a folder: a French
// line, then an Arabic one.
std::string Texte_code_maitre(std::string_view code);

struct Groupe_travail {
    std::string Utilisateur;
    std::string Empreinte;
};

// Reads the workgroup file; nullopt when it is not well formed (first line, a
// user name of letters, digits and "_", a hash made with the program's own
// settings): such a file is damaged. Throws rt::Erreur_fichier when it cannot be
// read (missing, its rights, the disk), which says nothing of its state.
std::optional<Groupe_travail> Lire_groupe_travail(const std::filesystem::path& chemin);

// The text of a workgroup file.
std::string Texte_groupe_travail(const Groupe_travail& g);

// Writes the workgroup file (owner read and write only), under a temporary
// name first, then renamed over the target. Throws rt::Erreur_fichier when the
// file cannot be written, std::runtime_error for a group that is not one.
void Ecrire_groupe_travail(const std::filesystem::path& chemin, const Groupe_travail& g);

}  // namespace shell
