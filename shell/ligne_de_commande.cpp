/*
 * Turns argv into a Ligne_de_commande and supplies the texts printed for help, version and a start
 * without display. Reading stops at the first help or version option, so an error before it wins
 * and anything after it is ignored. Any problem returns the Erreur action with a French message
 * instead of a partial result. Without --dossier, the folder is derived from the executable's
 * folder and the home folder, and an empty result is an error. The usage text takes its exit codes
 * from shared constants, so it follows their values.
 */
#include "shell/ligne_de_commande.h"

#include <string_view>
#include <system_error>

#include "shell/commun.h"
#include "shell/dossier.h"
#include "store/base.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

constexpr const char* Dossier_sans_chemin = "l'option --dossier attend le chemin du dossier du programme";

Ligne_de_commande Erreur(std::string texte) {
    Ligne_de_commande l;
    l.action = Ligne_de_commande::Action::Erreur;
    l.erreur = std::move(texte);
    return l;
}

}  // namespace

Ligne_de_commande Lire_ligne_de_commande(int argc, const char* const* argv) {
    Ligne_de_commande l;
    bool dossier_nomme = false, fin_des_options = false;
    // Index 0 is the program name, so reading starts at 1.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Only the first "--" ends the options. A later "--" is treated as an ordinary argument
        // and rejected.
        if (!fin_des_options && a == "--") {
            fin_des_options = true;
            continue;
        }
        // Rejected here are "-" alone, any word not starting with "-", and every argument after
        // "--".
        if (fin_des_options || a.size() < 2 || a[0] != '-') return Erreur("argument inattendu : " + std::string(a));
        // "--bogus --help" fails on the unknown option, while "--help --bogus" returns the help
        // action.
        if (a == "--help" || a == "-h") {
            l.action = Ligne_de_commande::Action::Aide;
            return l;
        }
        if (a == "--version") {
            l.action = Ligne_de_commande::Action::Version;
            return l;
        }
        // Giving the same option twice is accepted. Giving the other one fails. ecran keeps the
        // option's own text and is empty when neither was given.
        if (a == "--ecran" || a == "--sans-ecran") {
            if (!l.ecran.empty() && l.ecran != a)
                return Erreur("les options --ecran et --sans-ecran s'excluent : une seule des deux");
            l.ecran = a;
            continue;
        }
        // "--dossier=" is ten characters long, so substr(10) is the value. With a separate word, a
        // missing next argument leaves the value empty. A repeated --dossier replaces the earlier
        // folder.
        if (a == "--dossier" || a.starts_with("--dossier=")) {
            std::string valeur;
            if (a != "--dossier") valeur = a.substr(10);
            else if (i + 1 < argc) valeur = argv[++i];
            // A word that begins with "-" where the path is awaited is never taken for a
            // folder's name, given after a space or after "=".
            if (valeur.starts_with('-'))
                return Erreur(std::string(Dossier_sans_chemin) + " (un dossier dont le nom commence par « - » s'écrit ./" +
                              valeur + ")");
            // This catches "--dossier=" with nothing after it, and a final --dossier with no
            // argument following.
            if (valeur.empty()) return Erreur(Dossier_sans_chemin);
            std::error_code ec;
            // If the path cannot be made absolute, the value is kept as given. Otherwise it is
            // normalised, so "./a/../b" becomes "b" under the current directory.
            const fs::path p = fs::absolute(valeur, ec);
            l.dossier = ec ? fs::path(valeur) : p.lexically_normal();
            dossier_nomme = true;
            continue;
        }
        return Erreur("option inconnue : " + std::string(a));
    }
    if (!dossier_nomme) {
        // An empty result means no default folder could be derived, which is reported below.
        l.dossier = Dossier_par_defaut(Dossier_executable(), Dossier_maison());
        if (l.dossier.empty())
            return Erreur("le dossier personnel est inconnu : l'option --dossier doit nommer le dossier du programme");
    }
    return l;
}

std::string Usage_programme() {
    // For example, code(0, "x") gives "  0  x" followed by a newline.
    auto code = [](int n, const char* texte) { return "  " + std::to_string(n) + "  " + texte + "\n"; };
    return std::string("usage : tamervila [--dossier <dossier>] [--ecran | --sans-ecran] [--]\n"
                       "        tamervila --help | -h\n"
                       "        tamervila --version\n"
                       "\n"
                       "Tient les comptes de la caisse des œuvres sociales du personnel.\n"
                       "\n"
                       "Options :\n"
                       "  --dossier <dossier>  travailler dans ce dossier du programme (par défaut ~/Tamervila) ;\n"
                       "                       un dossier absent ou vide est préparé comme au premier démarrage\n"
                       "  --ecran              ouvrir les fenêtres même si aucun affichage n'est annoncé\n"
                       "  --sans-ecran         démarrer sans fenêtre : les messages vont sur la sortie d'erreur et\n"
                       "                       le programme s'arrête une fois la fenêtre principale atteinte ;\n"
                       "                       sans aucune des deux options, ce que fait le programme quand aucun\n"
                       "                       affichage n'est annoncé (il le dit)\n"
                       "  -h, --help           afficher cette aide et finir\n"
                       "  --version            afficher la version et finir\n"
                       "  --                   fin des options ; un dossier dont le nom commence par « - »\n"
                       "                       s'écrit ./-nom\n"
                       "\n"
                       "Codes de sortie :\n") +
           code(0, "le programme s'est terminé normalement") +
           code(store::Code_fin_erreur,
                "une erreur, dite dans un message : aussi des fenêtres sans affichage joignable,\n"
                "     ou une sortie qui ne peut pas être écrite") +
           code(Code_fin_ligne_de_commande,
                "la ligne de commande ne peut pas être lue : une option inconnue, un argument de\n"
                "     trop, --dossier sans son chemin, --ecran avec --sans-ecran") +
           code(Code_fin_dossier_occupe, "un autre exemplaire du programme travaille déjà sur le dossier") +
           code(Code_fin_acces_refuse, "le code d'accès n'a pas été donné") +
           code(Code_fin_dossier_interdit,
                "le dossier ne peut pas servir à ce compte : celui d'un autre compte, un dossier\n"
                "     où il ne peut pas écrire (ses droits, un support en lecture seule), ou qui ne peut\n"
                "     être ni créé ni ouvert ; le message dit pourquoi") +
           "\n"
           "Voir man tamervila.\n";
}

std::string Texte_version() { return std::string("tamervila ") + Version_programme(); }

// The folder's path is given so the user knows where the start without windows is working.
std::string Texte_demarrage_sans_affichage(const fs::path& dossier) {
    return "tamervila : aucun affichage n'est annoncé (ni DISPLAY ni WAYLAND_DISPLAY) : le programme démarre sans "
           "fenêtre, comme avec --sans-ecran, sur le dossier " +
           dossier.string() +
           " ; ses messages vont sur la sortie d'erreur et il s'arrête une fois la fenêtre principale atteinte. "
           "Pour travailler dans ses fenêtres, lancez-le depuis une session du bureau.\n";
}

std::string Texte_fin_sans_affichage(const fs::path& dossier) {
    return "tamervila : démarrage sans fenêtre fini : le dossier " + dossier.string() +
           " est prêt et son livre s'est ouvert jusqu'à la fenêtre principale ; le programme s'est arrêté là.\n";
}

}  // namespace shell
