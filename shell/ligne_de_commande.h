// The program's command line:
//
//   tamervila [--dossier <dossier>] [--ecran | --sans-ecran] [--]
//   tamervila --help | -h
//   tamervila --version
//
// Read before anything else runs: the usage, the version and a command line that
// cannot be read end the program there, before a program folder is chosen, made or
// touched. The manual page (packaging/tamervila.1.in) documents the same options and
// exit statuses.
#pragma once

#include <filesystem>
#include <string>

namespace shell {

struct Ligne_de_commande {
    enum class Action {
        Demarrer,  // start on `dossier`
        Aide,      // print Usage_programme() and end (0)
        Version,   // print Texte_version() and end (0)
        Erreur,    // tell `erreur` and the usage on the standard error, end (Code_fin_ligne_de_commande)
    };
    Action action = Action::Demarrer;
    // The program folder: the one --dossier names (absolute), else the clerk's own
    // (Dossier_par_defaut).
    std::filesystem::path dossier;
    // The choice of screen given last ("--ecran" or "--sans-ecran"), for the desktop
    // face; empty when none.
    std::string ecran;
    std::string erreur;
};

// The exit status of a command line that cannot be read.
inline constexpr int Code_fin_ligne_de_commande = 2;

// The arguments read in order: --dossier <path> (or --dossier=<path>; the last one
// given counts), --ecran or --sans-ecran (either may be repeated, never both); the
// first --help, -h or --version ends the reading, and "--" ends the options (no
// argument may follow). An unknown option, an argument that is no option, a --dossier
// without its path (a word that begins with "-", after a space or after "=", is an
// option, never a path: such a folder is written ./-name), --ecran with --sans-ecran,
// or no folder at all (no --dossier and the home folder unknown) is an error that names
// it.
Ligne_de_commande Lire_ligne_de_commande(int argc, const char* const* argv);

// What --help prints: the forms of the command, every option and the exit statuses.
std::string Usage_programme();
// What --version prints: "tamervila <version>".
std::string Texte_version();

// What the program says on the standard error when it starts without windows because
// no display is announced and neither --ecran nor --sans-ecran was given (a clerk in an
// ssh or console session): before the start, why it has no windows and what it does on
// `dossier`; after a start that reached the main window, what it did.
std::string Texte_demarrage_sans_affichage(const std::filesystem::path& dossier);
std::string Texte_fin_sans_affichage(const std::filesystem::path& dossier);

}  // namespace shell
