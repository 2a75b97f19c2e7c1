// tv_make_cfig <input.txt> <output.CFG>: writes the configuration file of a
// program folder (ZEM_CFIG.CFG) from a plain UTF-8 text:
//
//     langue=-1                      (1 Arabic, -1 French)
//     first Latin heading line       (identity strings 1 to 8: Latin)
//     ...
//     first Arabic heading line      (identity strings 9 to 16: Arabic)
//     ...
//
// Sixteen lines after the language (missing lines at the end are empty), each
// at most 41 characters, Latin lines in Windows-1252 characters, Arabic lines
// in Windows-1256 ones. The output is replaced only once it is complete.
#include <array>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/runtime/encodages.h"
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
    if (texte.starts_with("\xEF\xBB\xBF")) texte.erase(0, 3);
    if (!rt::Utf8_valide(texte)) return Echec(std::string(argv[1]) + " : le texte n'est pas en UTF-8");

    std::vector<std::string> lignes;
    for (std::size_t debut = 0; debut < texte.size();) {
        std::size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos) fin = texte.size();
        std::string l = texte.substr(debut, fin - debut);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lignes.push_back(l);
        debut = fin + 1;
    }
    while (!lignes.empty() && lignes.back().empty() && lignes.size() > 1 + shell::Nombre_identites) lignes.pop_back();

    if (lignes.empty() || (lignes[0] != "langue=1" && lignes[0] != "langue=-1"))
        return Echec("la première ligne doit être « langue=1 » (arabe) ou « langue=-1 » (français)");
    const int langue = lignes[0] == "langue=1" ? 1 : -1;
    if (lignes.size() > 1 + static_cast<std::size_t>(shell::Nombre_identites))
        return Echec("plus de 16 lignes d'identité");

    std::array<std::string, shell::Nombre_identites> identites;
    for (std::size_t k = 1; k < lignes.size(); ++k) identites[k - 1] = lignes[k];
    try {
        shell::Ecrire_configuration(argv[2], langue, identites);
    } catch (const std::exception& e) {
        return Echec(e.what());
    }
    return 0;
}
