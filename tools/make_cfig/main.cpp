// tv_make_cfig <input.txt> <output.CFG>: writes the configuration file of a
// program folder (ZEM_CFIG.CFG) from a plain UTF-8 text (tv_make_cfig --help
// tells each line, and where the installed sample text ZEM_CFIG.txt is):
//
//     langue=-1                      (1 Arabic, -1 French)
//     first Latin heading line       (identity strings 1 to 8: Latin)
//     ...
//     first Arabic heading line      (identity strings 9 to 16: Arabic)
//     ...
//
// Exactly sixteen lines after the language (an empty line is an empty string),
// each at most 41 characters, Latin lines in Windows-1252 characters, Arabic lines
// in Windows-1256 ones. The output is replaced only once it is complete.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "shell/config.h"
#include "shell/dossier.h"

namespace {

int Echec(const std::string& message) {
    std::cerr << "tv_make_cfig : " << message << "\n";
    return 1;
}

const char* const Usage = "usage : tv_make_cfig <texte.txt> <ZEM_CFIG.CFG>\n"
                          "        tv_make_cfig --help\n";

// The sample text installed with the program: in the installed folder, above the
// tools' own.
std::filesystem::path Exemple_installe() {
    const std::filesystem::path outils = shell::Dossier_executable();
    if (outils.empty()) return "ZEM_CFIG.txt";
    return (outils.parent_path() / "ZEM_CFIG.txt").lexically_normal();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << Usage << "\n"
                  << "Écrit le fichier de configuration d'un dossier du programme (ZEM_CFIG.CFG),\n"
                  << "qui donne l'identité de l'organisme, à partir d'un texte.\n\n"
                  << shell::Format_texte_config() << "\n"
                  << "Un exemple complet : " << Exemple_installe().string() << "\n"
                  << "Le copier, l'adapter, puis, le programme fermé :\n"
                  << "  tv_make_cfig mon_texte.txt ~/Tamervila/ZEM_CFIG.CFG\n";
        return 0;
    }
    if (argc != 3) {
        std::cerr << Usage;
        return 2;
    }
    std::ifstream entree(argv[1], std::ios::binary);
    if (!entree) return Echec(std::string(argv[1]) + " : fichier introuvable ou illisible");
    std::string texte((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
    try {
        const shell::Texte_config t = shell::Lire_texte_config(std::move(texte));
        shell::Ecrire_configuration(argv[2], t.Langue, t.Identites);
    } catch (const shell::Erreur_config& e) {
        return Echec(std::string(argv[1]) + " : " + e.what());
    } catch (const std::exception& e) {
        return Echec(e.what());
    }
    return 0;
}
