// The program folder and the files in it.
//
// The program folder holds the executable, the configuration files, the
// template and the database, the report templates and the ARCHIVES folder. It
// is the folder of the executable unless the command line names another
// (--dossier <path>).
//
// Names in the program folder are matched without regard to case, so that a
// folder copied from elsewhere ("ZEM_00.mdb", "zem_cfig.cfg") is used as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The file of the folder whose name is `nom` without regard to case: the exact
// name when it exists, else the first entry found whose name differs only by
// case, else folder / nom (which does not exist). `nom` is a plain file name:
// one made of anything but a single path component is taken as not found.
std::filesystem::path Fichier_du_dossier(const std::filesystem::path& dossier, std::string_view nom);

// True when the folder holds a plain file (not a folder) of that name, without
// regard to case.
bool Fichier_present(const std::filesystem::path& dossier, std::string_view nom);

// The folder of the running executable (empty when it cannot be told).
std::filesystem::path Dossier_executable();

// The program folder chosen by the command line: the value of "--dossier
// <path>" (or "--dossier=<path>") when given, else the executable's folder.
// nullopt with a message in `erreur` when the option has no value.
std::optional<std::filesystem::path> Dossier_programme_demande(int argc, char** argv, std::string& erreur);

}  // namespace shell
