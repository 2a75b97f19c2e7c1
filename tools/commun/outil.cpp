/*
 * Shared plumbing for the command-line tools. Outil runs a tool's body and turns each exception it
 * catches into a message on the standard error and an exit status. Lire_arguments splits argv into
 * known options and plain values. The file helpers read a bounded text, refuse to write over
 * anything but a regular file, and put errno values into French reasons.
 * Prendre_le_compte_du_dossier, run by root on another account's folder, resolves the path and
 * then switches the process to that owner, so it has to be called before anything is written
 * there.
 */
#include "tools/commun/outil.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/sorties.h"

namespace outils {

namespace fs = std::filesystem;

Outil::Outil(std::string nom, std::string usage) : nom_(std::move(nom)), usage_(std::move(usage)) {
    rt::Preparer_sorties_standard();
}

// The write's status is discarded, so a message that cannot reach the standard error is lost
// without changing the exit status.
void Outil::Dire(const std::string& message) const { (void)rt::Ecrire_sortie(2, nom_ + " : " + message + "\n"); }

// Ligne_fausse and Echec both derive from std::runtime_error, so they must be caught before
// std::exception. Otherwise a bad command line would lose its usage text and status 2.
// std::bad_alloc is also caught ahead, to give a fixed message instead of the library's text.
int Outil::Executer(const std::function<int()>& corps) const {
    try {
        return corps();
    } catch (const Ligne_fausse& e) {
        (void)rt::Ecrire_sortie(2, nom_ + " : " + e.what() + "\n" + usage_);
        return Code_ligne_de_commande;
    } catch (const Echec& e) {
        Dire(e.what());
    } catch (const std::bad_alloc&) {
        Dire("mémoire insuffisante");
    } catch (const std::exception& e) {
        Dire(e.what());
    }
    return Code_erreur;
}

// Ecrire_sortie returns a nonzero error number on failure. Help that cannot be written to the
// standard output therefore ends with status 1 and its reason on the standard error.
int Outil::Aide(const std::string& texte) const {
    if (const int e = rt::Ecrire_sortie(1, texte)) {
        Dire(rt::Texte_sortie_impossible(e));
        return Code_erreur;
    }
    return 0;
}

bool Arguments::a(const std::string& option) const {
    return std::find(options.begin(), options.end(), option) != options.end();
}

// Index 0, the program name, is skipped. A lone "-" is shorter than two characters, so it counts
// as a value. With connues {"-v"}, "-v -- -x f" gives options {"-v"} and values {"-x", "f"}; "-x"
// placed before "--" would throw Ligne_fausse.
Arguments Lire_arguments(int argc, char** argv, const std::vector<std::string>& connues) {
    Arguments a;
    bool fin_des_options = false;
    for (int i = 1; i < argc; ++i) {
        const std::string mot = argv[i];
        if (fin_des_options || mot.size() < 2 || mot[0] != '-') {
            a.valeurs.push_back(mot);
        } else if (mot == "--") {
            fin_des_options = true;
        } else if (std::find(connues.begin(), connues.end(), mot) != connues.end()) {
            a.options.push_back(mot);
        } else {
            throw Ligne_fausse("option inconnue : " + mot);
        }
    }
    return a;
}

std::string Nature_autre_qu_un_fichier(const fs::path& chemin) {
    struct stat st {};
    // lstat does not follow links, so a link is named as itself. Any lstat failure, an absent path
    // included, returns "" as for a regular file, and the write then reports the error.
    if (::lstat(chemin.c_str(), &st) != 0) return {};
    switch (st.st_mode & S_IFMT) {
    case S_IFREG: return {};
    case S_IFDIR: return "un dossier";
    case S_IFLNK: return "un lien symbolique";
    case S_IFIFO: return "un tube nommé";
    case S_IFCHR:
    case S_IFBLK: return "un périphérique";
    case S_IFSOCK: return "une socket";
    default: return "autre chose qu'un fichier";
    }
}

Compte Prendre_le_compte_du_dossier(fs::path& dossier) {
    struct stat st {};
    // stat follows links. An unreadable folder counts as the account's own, so the later write
    // reports the error. Only root goes on to change identity.
    if (::stat(dossier.c_str(), &st) != 0) return Compte::Le_sien;
    const uid_t moi = ::geteuid();
    if (st.st_uid == moi) return Compte::Le_sien;
    if (moi != 0) return Compte::Celui_d_un_autre;
    // The account may not pass where the path given goes through (root's own folder):
    // the folder it leads to, as the administrator still sees it.
    std::error_code ec;
    const fs::path lui_meme = fs::canonical(dossier, ec);
    if (ec)
        throw Echec(dossier.string() + " : ce dossier ne peut pas être suivi jusqu'à lui-même (" +
                    Raison_lecture(ec.value()) + ") : rien n'a été écrit");
    // The caller's path is replaced by the resolved one, so later writes and messages use a path
    // the new account can reach.
    dossier = lui_meme;
    // The owner's own group where the system knows the account, else the folder's.
    gid_t groupe = st.st_gid;
    std::vector<char> tampon(16384);
    struct passwd pw {};
    struct passwd* trouve = nullptr;
    // If the buffer is too small or the uid has no entry, the folder's own group is kept.
    if (::getpwuid_r(st.st_uid, &pw, tampon.data(), tampon.size(), &trouve) == 0 && trouve) groupe = pw.pw_gid;
    // The supplementary groups and the group are set first and the uid last, because once the uid
    // is dropped the process may no longer change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(groupe) != 0 || ::setuid(st.st_uid) != 0)
        throw Echec(dossier.string() + " : le compte à qui appartient ce dossier ne peut pas être pris (" +
                    std::generic_category().message(errno) + ") : rien n'a été écrit");
    return Compte::Celui_du_dossier;
}

std::string Raison_ecriture(int erreur) {
    switch (erreur) {
    case ENOENT: return "le dossier qui doit le contenir n'existe pas";
    case ENOTDIR: return "un élément de son chemin n'est pas un dossier";
    case EACCES:
    case EPERM: return "ce compte ne peut pas écrire dans son dossier";
    case EROFS: return "le support est en lecture seule";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "le disque est plein";
    case EIO: return "erreur d'entrée-sortie du disque";
    case ENAMETOOLONG: return "son chemin est trop long";
    default: return "le système répond : " + std::generic_category().message(erreur);
    }
}

std::string Raison_lecture(int erreur) {
    switch (erreur) {
    case ENOENT: return "fichier introuvable";
    case ENOTDIR: return "un élément de son chemin n'est pas un dossier";
    case EACCES:
    case EPERM: return "ce compte ne peut pas le lire";
    case EISDIR: return "c'est un dossier, pas un fichier";
    case EIO: return "erreur d'entrée-sortie du disque";
    case ENAMETOOLONG: return "son chemin est trop long";
    default: return "le système répond : " + std::generic_category().message(erreur);
    }
}

std::string Lire_texte(const fs::path& chemin, std::size_t maximum) {
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Echec(chemin.string() + " : " + Raison_lecture(errno));
    std::string texte;
    char tampon[65536];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved before close, which may change it.
            const int e = errno;
            ::close(fd);
            throw Echec(chemin.string() + " : " + Raison_lecture(e));
        }
        if (n == 0) break;
        texte.append(tampon, std::size_t(n));
        // The limit is checked after each append, so a file of exactly maximum bytes is read and
        // one byte more fails. Up to one 64 KiB chunk may be read past the limit before the throw.
        if (texte.size() > maximum) {
            ::close(fd);
            throw Echec(chemin.string() + " : trop long (plus de " + std::to_string(maximum) + " octets)");
        }
    }
    ::close(fd);
    return texte;
}

void Ecrire_fichier(const fs::path& chemin, std::string_view octets, const std::function<void()>& avant_remplacement) {
    // The path is checked with lstat first, so a link standing there is refused rather than
    // followed.
    if (const std::string nature = Nature_autre_qu_un_fichier(chemin); !nature.empty())
        throw Echec(chemin.string() + " : c'est " + nature +
                    ", pas un fichier ordinaire : rien n'a été écrit (seul un fichier ordinaire est écrit)");
    try {
        rt::Ecrire_fichier_sur(chemin, octets, {}, avant_remplacement);
    } catch (const rt::Erreur_fichier& e) {
        // A system error number is put in the tool's words through Raison_ecriture; otherwise the
        // runtime's own description is kept.
        throw Echec(chemin.string() + " : " + (e.Systeme ? Raison_ecriture(e.Systeme) : e.Description) +
                    " : rien n'a été écrit");
    }
}

}  // namespace outils
