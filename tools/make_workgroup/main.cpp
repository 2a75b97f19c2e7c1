// tv_make_workgroup [--remplacer] <program folder>
// tv_make_workgroup --help
//
// Makes the workgroup file system.mdw of a program folder: the workgroup's user
// (ADMIN) and the salted hash of its password, which is also the program's
// master access code. On a terminal the code is asked twice (not echoed);
// without a terminal one is made up and written once on the standard output,
// for whoever sets the folder up to keep. The code itself is never stored. (The
// program makes the file itself at a new folder's first start, showing the
// code made up in a window: shell/installation.h.)
//
// An existing system.mdw is left alone unless --remplacer is given.
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/runtime/chaines.h"
#include "shell/acces.h"
#include "shell/dossier.h"

namespace fs = std::filesystem;

namespace {

int Echec(const std::string& message) {
    std::cerr << "tv_make_workgroup : " << message << "\n";
    return 1;
}

const char* const Usage = "usage : tv_make_workgroup [--remplacer] <dossier du programme>\n";

// A line typed on the terminal without echo; false at the end of the input.
bool Lire_sans_echo(const char* invite, std::string& ligne) {
    std::cerr << invite << std::flush;
    termios avant{};
    const bool terminal = tcgetattr(STDIN_FILENO, &avant) == 0;
    if (terminal) {
        termios sans = avant;
        sans.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &sans);
    }
    const bool lu = static_cast<bool>(std::getline(std::cin, ligne));
    if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &avant);
    std::cerr << "\n";
    return lu;
}

}  // namespace

int main(int argc, char** argv) {
    bool remplacer = false, trop = false;
    std::string dossier_texte;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << Usage << "\n"
                      << "Écrit le fichier des codes system.mdw d'un dossier du programme : l'utilisateur du\n"
                      << "groupe de travail et l'empreinte du code maître, jamais le code lui-même.\n"
                      << "Sur un terminal, le code est demandé deux fois (sans écho) ; sinon, un code est\n"
                      << "inventé et écrit une seule fois sur la sortie : le conserver.\n\n"
                      << "  --remplacer  refaire le fichier d'un dossier qui en a déjà un (un nouveau code\n"
                      << "               maître ; l'ancien ne sert plus)\n\n"
                      << "Codes de sortie : 0 fichier écrit, 1 erreur (dite), 2 ligne de commande fausse.\n";
            return 0;
        }
        if (a == "--remplacer") remplacer = true;
        else if (a.size() > 1 && a[0] == '-') {
            std::cerr << "tv_make_workgroup : option inconnue : " << a << "\n" << Usage;
            return 2;
        } else if (dossier_texte.empty()) dossier_texte = a;
        else trop = true;
    }
    if (dossier_texte.empty() || trop) {
        std::cerr << Usage;
        return 2;
    }
    if (sodium_init() < 0) return Echec("libsodium ne peut pas être initialisée");
    const fs::path dossier = dossier_texte;
    std::error_code ec;
    if (!fs::is_directory(dossier, ec)) return Echec(dossier_texte + " : dossier introuvable");
    const fs::path existant = shell::Fichier_du_dossier(dossier, "system.mdw");
    if (fs::exists(existant, ec) && !remplacer)
        return Echec(existant.string() + " existe déjà (--remplacer pour le refaire)");
    const fs::path cible = fs::exists(existant, ec) ? existant : dossier / "system.mdw";

    std::string code;
    if (isatty(STDIN_FILENO)) {
        for (;;) {
            std::string premier, second;
            if (!Lire_sans_echo("Code maître de Tamervila (1 à 10 caractères) : ", premier)) return Echec("abandon");
            premier = shell::Forme_code(premier);
            if (premier.empty() || rt::Len(premier) > static_cast<std::size_t>(shell::Longueur_max_code)) {
                std::cerr << "Le code doit avoir de 1 à " << shell::Longueur_max_code << " caractères.\n";
                continue;
            }
            if (!Lire_sans_echo("Confirmation : ", second)) return Echec("abandon");
            if (shell::Forme_code(second) != premier) {
                std::cerr << "La confirmation diffère du code.\n";
                continue;
            }
            code = premier;
            sodium_memzero(second.data(), second.size());
            break;
        }
    } else {
        code = shell::Code_maitre_au_hasard();
    }

    try {
        shell::Ecrire_groupe_travail(cible, shell::Groupe_travail{shell::Utilisateur_groupe, shell::Empreinte_code(code)});
    } catch (const std::exception& e) {
        sodium_memzero(code.data(), code.size());
        return Echec(e.what());
    }
    if (!isatty(STDIN_FILENO)) {
        std::cout << shell::Texte_code_maitre(code) << std::endl;
    } else {
        std::cerr << "Fichier " << cible.string() << " écrit.\n";
    }
    sodium_memzero(code.data(), code.size());
    return 0;
}
