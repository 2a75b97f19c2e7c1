// Small helpers shared by the windows of the shell.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/erreurs.h"

namespace shell {

inline constexpr const char* Titre_programme = "Tamervila";

// The program's version and the date of the release, as the main window's
// caption and the about window show them.
const char* Version_programme();
const char* Date_version();

// The picture of that name: the file images/<nom>.png of the program folder
// when it is there, else the name itself (a picture the desktop face draws).
std::string Image_programme(std::string_view nom);

// "Erreur N° " with the number written with its sign position, then the
// separator and the description ("   " at quit, "\n" elsewhere).
std::string Texte_erreur(long numero, std::string_view description, std::string_view separateur);

// The error of a step on a file (a copy, a rename, a sync of a folder) as the clerk reads
// it in the session's language: "Erreur N° <n>" and its description; in Arabic what it is
// first (a full disk, a read-only disk, a permission refused, a disk that fails, a name
// taken), the error's own words after it, left to right.
std::string Texte_erreur_de_fichier(const rt::Erreur_decrite& erreur, bool arabe);

// The names of the files set aside, as the clerk reads them: each one's path within the
// program folder, read left to right within an Arabic text, ", " between them.
std::string Noms_ecartes(const std::vector<std::filesystem::path>& ecartes, bool arabe);

// The number and description of the exception being handled (database, file,
// other), as the messages show them (platform/runtime/erreurs.h).
using rt::Erreur_courante;
using rt::Erreur_decrite;

}  // namespace shell
