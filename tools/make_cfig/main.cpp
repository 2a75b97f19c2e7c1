// tv_make_cfig [--] <input.txt> <output.CFG>: writes the configuration file of a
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
// in Windows-1256 ones. The output is replaced only once it is complete, and only
// a regular file is written (tools/commun/outil.h): a link, a device, a pipe or a
// folder in its place is refused by name. Run by the administrator into another
// account's folder, the tool writes as that account.
#include <filesystem>
#include <string>

#include "platform/runtime/dossiers.h"
#include "shell/config.h"
#include "shell/dossier.h"
#include "tools/commun/outil.h"

namespace fs = std::filesystem;

namespace {

const char* const Usage = "usage : tv_make_cfig [--] <texte.txt> <ZEM_CFIG.CFG>\n"
                          "        tv_make_cfig --help\n";

// The longest text read: seventeen lines of 41 characters take far less.
constexpr std::size_t Taille_max_texte = 64 * 1024;

// The sample text installed with the program: in the installed folder, above the
// tools' own.
fs::path Exemple_installe() {
    const fs::path outils = shell::Dossier_executable();
    if (outils.empty()) return "ZEM_CFIG.txt";
    return (outils.parent_path() / "ZEM_CFIG.txt").lexically_normal();
}

std::string Aide() {
    return std::string(Usage) + "\n" +
           "Écrit le fichier de configuration d'un dossier du programme (ZEM_CFIG.CFG),\n"
           "qui donne l'identité de l'organisme, à partir d'un texte.\n\n" +
           shell::Format_texte_config() + "\n" + "Un exemple complet : " + Exemple_installe().string() + "\n" +
           "Le copier, l'adapter, puis, le programme fermé :\n"
           "  tv_make_cfig mon_texte.txt ~/Tamervila/ZEM_CFIG.CFG\n"
           "\n"
           "  -h, --help  afficher cette aide et finir\n"
           "  --          fin des options (un fichier dont le nom commence par « - »)\n"
           "\n"
           "Seul un fichier ordinaire est écrit : un lien, un périphérique, un tube ou un\n"
           "dossier à sa place est refusé. Lancé par l'administrateur dans le dossier d'un\n"
           "autre compte, l'outil écrit en tant que ce compte : le fichier est à lui.\n"
           "\n"
           "Codes de sortie : 0 fichier écrit, 1 erreur (dite), 2 ligne de commande fausse.\n";
}

int Ecrire_config(const outils::Outil& outil, int argc, char** argv) {
    const outils::Arguments a = outils::Lire_arguments(argc, argv, {"--help", "-h"});
    if (a.a("--help") || a.a("-h")) return outil.Aide(Aide());
    if (a.valeurs.size() != 2) throw outils::Ligne_fausse("un texte et un fichier de configuration");
    const fs::path texte = a.valeurs[0];
    fs::path sortie = a.valeurs[1];

    if (outils::Nature_autre_qu_un_fichier(texte) == "un dossier")
        throw outils::Echec(texte.string() + " : c'est un dossier, pas un texte");
    shell::Texte_config t;
    std::string contenu;
    try {
        t = shell::Lire_texte_config(outils::Lire_texte(texte, Taille_max_texte));
        contenu = shell::Contenu_configuration(t.Langue, t.Identites);
    } catch (const shell::Erreur_config& e) {
        throw outils::Echec(texte.string() + " : " + e.what());
    }
    // The administrator's text is read; the file is written as the account whose
    // folder receives it (the folder itself, when the administrator's path to it
    // passes where that account may not).
    fs::path dossier = rt::Dossier_de(sortie);
    if (outils::Prendre_le_compte_du_dossier(dossier) == outils::Compte::Celui_du_dossier)
        sortie = dossier / sortie.filename();
    outils::Ecrire_fichier(sortie, contenu);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const outils::Outil outil("tv_make_cfig", Usage);
    return outil.Executer([&] { return Ecrire_config(outil, argc, argv); });
}
