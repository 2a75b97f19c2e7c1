// Errors as the clerk is told of them: "Erreur N° " and a number, then a description.
//
// The errors of the database engine (dao::Erreur), of files (rt::Erreur_fichier) and of
// the window layer (forms::Erreur) carry the number the old runtime and engine gave them;
// they all derive from Erreur_numerotee. Any other exception has no number of its own
// and is told with the fixed number Erreur_interne (51, "internal error" in the old
// runtime's numbering; no engine, file or window error uses it), except a lack of memory
// (7) and the standard library's file-system errors, numbered as the file errors are.
//
//     try { ... } catch (...) {
//         const rt::Erreur_decrite d = rt::Erreur_courante();
//         forms::MsgBox(rt::Texte_erreur(d, "\n"), forms::vbCritical, "Tamervila");
//     }
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

// An error with its number in the old numbering and its description.
struct Erreur_numerotee : std::runtime_error {
    long Number;
    std::string Description;
    Erreur_numerotee(long number, std::string description)
        : std::runtime_error(description), Number(number), Description(std::move(description)) {}
    // `message` is what() gives (the description with details, such as a file's path).
    Erreur_numerotee(long number, std::string description, const std::string& message)
        : std::runtime_error(message), Number(number), Description(std::move(description)) {}
};

// The number of an exception that has none of its own.
inline constexpr long Erreur_interne = 51;
// Not enough memory.
inline constexpr long Erreur_memoire = 7;

struct Erreur_decrite {
    long Numero = 0;
    std::string Description;
};

// The number and description of the exception being handled: call it inside a catch.
Erreur_decrite Erreur_courante();

// "Erreur N° " with the number written with its sign position (" 3260"), then
// `separateur` and the description. `debut` takes the place of "Erreur N° " where a
// window says it otherwise (the archive windows: "Erreur n° ").
std::string Texte_erreur(const Erreur_decrite& e, std::string_view separateur = "\n",
                         std::string_view debut = "Erreur N° ");

}  // namespace rt
