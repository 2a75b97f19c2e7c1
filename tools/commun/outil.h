// What the companion tools (tv_make_workgroup, tv_make_cfig) share: their command line,
// what they tell and whether it got there, the files they may write, and the account
// they write as.
//
//     int main(int argc, char** argv) {
//         const outils::Outil outil("tv_make_x");
//         return outil.Executer([&] { ...; return 0; });
//     }
//
// A tool writes regular files only, never through a link nor over a device, a pipe or a
// folder: what stands at its output's place otherwise is refused by name, nothing
// written. Run by the administrator on a folder of another account, a tool works as that
// account (Prendre_le_compte_du_dossier): every file it writes there is that account's,
// with the mode the program gives it, and it can do nothing there the account could not.
// Exit statuses: 0 done, 1 an error (told on the standard error), 2 a command line that
// cannot be read.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace outils {

inline constexpr int Code_erreur = 1;
inline constexpr int Code_ligne_de_commande = 2;

// A failure told in the tool's words (its what()), the exit status Code_erreur.
struct Echec : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A command line that cannot be read, told with the usage, the exit status
// Code_ligne_de_commande.
struct Ligne_fausse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Outil {
public:
    // The tool's name and its usage, for its messages. Prepares the standard streams
    // (rt::Preparer_sorties_standard).
    Outil(std::string nom, std::string usage);

    // Runs the tool: its status, or that of what it threw (Echec, Ligne_fausse, any
    // other error told as such), never an abort.
    int Executer(const std::function<int()>& corps) const;

    // The help on the standard output: 0 once there, else Code_erreur after saying why.
    int Aide(const std::string& texte) const;

    // "<nom> : <message>" on the standard error.
    void Dire(const std::string& message) const;

    const std::string& Nom() const { return nom_; }

private:
    std::string nom_, usage_;
};

// A command line: the options given (words that begin with "-" before "--"), and the
// other words in their order ("--" ends the options: a path that begins with "-" may
// also be written "./-name"). Throws Ligne_fausse for an option not among `connues`.
struct Arguments {
    std::vector<std::string> options, valeurs;
    bool a(const std::string& option) const;
};
Arguments Lire_arguments(int argc, char** argv, const std::vector<std::string>& connues);

// What stands at the path when it is other than a regular file: "un dossier", "un lien
// symbolique", "un tube nommé", "un périphérique", "une socket"; "" for a regular file
// or nothing.
std::string Nature_autre_qu_un_fichier(const std::filesystem::path& chemin);

// The account a tool writes in a folder as.
enum class Compte {
    Le_sien,            // the folder is the account's own (or cannot be told: the write will say)
    Celui_du_dossier,   // the administrator's run now goes on as the folder's owner
    Celui_d_un_autre,   // the folder is another account's, and the tool is not the administrator
};
// Run by the administrator on a folder of another account, the rest of the process runs
// as that account (its user, its group, no other group). The path given is followed to
// the folder itself first, while the administrator still passes everywhere (a link in
// root's own folder to a clerk's folder): `dossier` becomes that folder, the one the tool
// then writes in and names. Throws Echec when it cannot.
Compte Prendre_le_compte_du_dossier(std::filesystem::path& dossier);

// Why a file given to a tool could not be written or read, from the system's error
// number, in a few French words ("le dossier qui doit le contenir n'existe pas").
std::string Raison_ecriture(int erreur);
std::string Raison_lecture(int erreur);

// The whole text of a file given to the tool, at most `maximum` bytes. Throws Echec,
// naming the path as given.
std::string Lire_texte(const std::filesystem::path& chemin, std::size_t maximum);

// Writes a file of the tool, whole or not at all (rt::Ecrire_fichier_sur): refused when
// anything but a regular file stands in its place; `avant_remplacement` as there.
// Throws Echec naming the path as given and why.
void Ecrire_fichier(const std::filesystem::path& chemin, std::string_view octets,
                    const std::function<void()>& avant_remplacement = {});

}  // namespace outils
