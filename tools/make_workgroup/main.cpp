// tv_make_workgroup [--remplacer] [--] <program folder>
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
// A code made up is never lost: the new file is written whole beside the old one,
// then the code is told, and only once the telling reached the standard output (a
// file's bytes on the disk) does the new file replace the old one. Otherwise the
// old file, and the old code, stay, and the tool ends on an error.
//
// An existing system.mdw is left alone unless --remplacer is given. Run by the
// administrator on another account's folder, the tool works as that account (the
// file is that account's, readable by it alone); run by another account, it refuses
// the folder (tools/commun/outil.h).
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/runtime/chaines.h"
#include "platform/runtime/sorties.h"
#include "shell/acces.h"
#include "shell/dossier.h"
#include "tools/commun/outil.h"

namespace fs = std::filesystem;

namespace {

const char* const Usage = "usage : tv_make_workgroup [--remplacer] [--] <dossier du programme>\n";

const char* const Aide =
    "\n"
    "Écrit le fichier des codes system.mdw d'un dossier du programme : l'utilisateur du\n"
    "groupe de travail et l'empreinte du code maître, jamais le code lui-même.\n"
    "Sur un terminal, le code est demandé deux fois (sans écho) ; sinon, un code est\n"
    "inventé et écrit une seule fois sur la sortie : le conserver. Le fichier n'est\n"
    "remplacé qu'une fois le code écrit sur la sortie ; sinon l'ancien code sert toujours.\n"
    "\n"
    "  --remplacer  refaire le fichier d'un dossier qui en a déjà un (un nouveau code\n"
    "               maître ; l'ancien ne sert plus)\n"
    "  -h, --help   afficher cette aide et finir\n"
    "  --           fin des options (un dossier dont le nom commence par « - »)\n"
    "\n"
    "Lancé par l'administrateur sur le dossier d'un autre compte, l'outil agit en tant\n"
    "que ce compte : le fichier est à lui, lisible par lui seul. Lancé par un autre\n"
    "compte, il refuse le dossier.\n"
    "\n"
    "Codes de sortie : 0 fichier écrit, 1 erreur (dite), 2 ligne de commande fausse.\n";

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

// The code asked on the terminal, twice.
std::string Code_tape() {
    for (;;) {
        std::string premier, second;
        if (!Lire_sans_echo("Code maître de Tamervila (1 à 10 caractères) : ", premier)) throw outils::Echec("abandon");
        premier = shell::Forme_code(premier);
        if (premier.empty() || rt::Len(premier) > static_cast<std::size_t>(shell::Longueur_max_code)) {
            std::cerr << "Le code doit avoir de 1 à " << shell::Longueur_max_code << " caractères.\n";
            continue;
        }
        if (!Lire_sans_echo("Confirmation : ", second)) throw outils::Echec("abandon");
        const bool pareil = shell::Forme_code(second) == premier;
        sodium_memzero(second.data(), second.size());
        if (!pareil) {
            std::cerr << "La confirmation diffère du code.\n";
            continue;
        }
        return premier;
    }
}

// The code made up could not be told: the write stops before the file is replaced.
struct Code_non_dit {
    int erreur;
};

int Ecrire_groupe(const outils::Outil& outil, int argc, char** argv) {
    const outils::Arguments a = outils::Lire_arguments(argc, argv, {"--remplacer", "--help", "-h"});
    if (a.a("--help") || a.a("-h")) return outil.Aide(std::string(Usage) + Aide);
    if (a.valeurs.size() != 1) throw outils::Ligne_fausse(a.valeurs.empty() ? "le dossier du programme manque"
                                                                            : "un seul dossier du programme");
    const bool remplacer = a.a("--remplacer");
    if (sodium_init() < 0) throw outils::Echec("libsodium ne peut pas être initialisée");
    fs::path dossier = a.valeurs[0];
    std::error_code ec;
    if (!fs::is_directory(dossier, ec)) throw outils::Echec(dossier.string() + " : dossier introuvable");
    if (outils::Prendre_le_compte_du_dossier(dossier) == outils::Compte::Celui_d_un_autre)
        throw outils::Echec(dossier.string() +
                            " : ce dossier appartient à un autre compte : rien n'a été écrit (son propriétaire, "
                            "ou l'administrateur, peut lancer la commande)");
    const fs::path existant = shell::Fichier_du_dossier(dossier, "system.mdw");
    const bool present = fs::symlink_status(existant, ec).type() != fs::file_type::not_found;
    if (present && !remplacer)
        throw outils::Echec(existant.string() + " existe déjà (--remplacer pour le refaire)");
    const fs::path cible = present ? existant : dossier / "system.mdw";

    const bool terminal = isatty(STDIN_FILENO);
    std::string code = terminal ? Code_tape() : shell::Code_maitre_au_hasard();
    struct Effacer {
        std::string& code;
        ~Effacer() { sodium_memzero(code.data(), code.size()); }
    } effacer{code};

    bool dit = false;
    try {
        outils::Ecrire_fichier(
            cible, shell::Texte_groupe_travail({shell::Utilisateur_groupe, shell::Empreinte_code(code)}), [&] {
                if (terminal) return;
                if (const int e = rt::Ecrire_sortie(STDOUT_FILENO, shell::Texte_code_maitre(code) + "\n"))
                    throw Code_non_dit{e};
                dit = true;
            });
    } catch (const Code_non_dit& e) {
        throw outils::Echec("le code maître n'a pas pu être écrit sur la sortie standard (" +
                            rt::Raison_sortie(e.erreur) + ") : " + cible.string() +
                            (present ? " n'a pas été changé, l'ancien code maître sert toujours" : " n'a pas été écrit"));
    } catch (const outils::Echec& e) {
        if (!dit) throw;
        throw outils::Echec(std::string(e.what()) + " ; le code maître écrit sur la sortie ne sert pas" +
                            (present ? ", l'ancien sert toujours" : ""));
    }
    if (terminal) std::cerr << "Fichier " << cible.string() << " écrit.\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const outils::Outil outil("tv_make_workgroup", Usage);
    return outil.Executer([&] { return Ecrire_groupe(outil, argc, argv); });
}
