// tv_make_cfig <input.txt> <output.CFG>: writes the configuration file of a
// program folder (ZEM_CFIG.CFG) from a plain UTF-8 text:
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
#include <fstream>
#include <iostream>
#include <string>

#include "shell/config.h"

namespace {

int Echec(const std::string& message) {
    std::cerr << "tv_make_cfig : " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage : tv_make_cfig <texte.txt> <ZEM_CFIG.CFG>\n";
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
