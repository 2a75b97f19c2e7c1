#include "platform/runtime/dossiers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/runtime/fichiers.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Debut_provisoire = ".tamervila-";
constexpr std::string_view Fin_provisoire = ".tmp";

bool Meme_nom(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Nom_simple(std::string_view nom) {
    return !nom.empty() && nom != "." && nom != ".." && nom.find('/') == std::string_view::npos &&
           nom.find('\0') == std::string_view::npos;
}

// A main temporary file: the prefix, six characters, the suffix.
bool Provisoire_principal(std::string_view nom) {
    return nom.size() == Debut_provisoire.size() + 6 + Fin_provisoire.size() && nom.starts_with(Debut_provisoire) &&
           nom.ends_with(Fin_provisoire);
}

void Supprimer_annexes(const fs::path& principal) {
    for (std::string_view a : Journaux) ::unlink((principal.string() + std::string(a)).c_str());
}

}  // namespace

namespace {
int (*g_panne_synchronisation)() = nullptr;
}  // namespace

void Definir_panne_synchronisation(int (*panne)()) { g_panne_synchronisation = panne; }

int Synchroniser_dossier(const fs::path& dossier) {
    if (g_panne_synchronisation)
        if (const int e = g_panne_synchronisation()) return e;
    const int fd = ::open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int e = 0;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        e = errno == EINVAL || errno == ENOTSUP ? 0 : errno;
        break;
    }
    ::close(fd);
    return e;
}

fs::path Fichier_du_dossier(const fs::path& dossier, std::string_view nom) {
    if (!Nom_simple(nom)) return dossier / "?";
    const fs::path exact = dossier / std::string(nom);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    fs::path trouve;
    for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (Meme_nom(n, nom) && (trouve.empty() || n < trouve.filename().string())) trouve = it->path();
    }
    return trouve.empty() ? exact : trouve;
}

fs::path Dossier_de(const fs::path& fichier) { return fichier.has_parent_path() ? fichier.parent_path() : "."; }

std::vector<fs::path> Autres_noms(const fs::path& fichier) {
    std::vector<fs::path> noms;
    struct stat lui {};
    if (::lstat(fichier.c_str(), &lui) != 0 || !S_ISREG(lui.st_mode) || lui.st_nlink < 2) return noms;
    const fs::path nom = fichier.filename();
    std::error_code ec;
    for (fs::directory_iterator it(Dossier_de(fichier), ec), fin; !ec && it != fin; it.increment(ec)) {
        struct stat st {};
        if (it->path().filename() != nom && ::lstat(it->path().c_str(), &st) == 0 && st.st_dev == lui.st_dev &&
            st.st_ino == lui.st_ino)
            noms.push_back(it->path());
    }
    return noms;
}

fs::path Nom_horodate(const fs::path& dossier, std::string_view debut, std::string_view fin, std::time_t quand) {
    std::tm local{};
    localtime_r(&quand, &local);
    char horodatage[32];
    std::strftime(horodatage, sizeof horodatage, "%Y%m%d_%H%M%S", &local);
    const std::string avant = std::string(debut) + horodatage;
    // The highest number taken of that time: 1 for the name without one.
    long plus_haut = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dossier, ec), fin_it; !ec && it != fin_it; it.increment(ec)) {
        const std::string entree = it->path().filename().string();
        std::string_view nom = entree;
        for (std::string_view a : Journaux)
            if (nom.size() > a.size() && Meme_nom(nom.substr(nom.size() - a.size()), a)) {
                nom.remove_suffix(a.size());
                break;
            }
        if (nom.size() < avant.size() + fin.size() || !Meme_nom(nom.substr(0, avant.size()), avant) ||
            !Meme_nom(nom.substr(nom.size() - fin.size()), fin))
            continue;
        const std::string_view milieu = nom.substr(avant.size(), nom.size() - avant.size() - fin.size());
        if (milieu.empty()) {
            plus_haut = std::max(plus_haut, 1L);
            continue;
        }
        if (milieu.size() < 2 || milieu.size() > 8 || milieu[0] != '_') continue;
        long n = 0;
        for (const char c : milieu.substr(1)) n = c >= '0' && c <= '9' && n >= 0 ? n * 10 + (c - '0') : -1;
        plus_haut = std::max(plus_haut, n);
    }
    return dossier / (avant + (plus_haut > 0 ? "_" + std::to_string(plus_haut + 1) : std::string()) + std::string(fin));
}

bool Fichier_present(const fs::path& dossier, std::string_view nom) {
    std::error_code ec;
    return fs::is_regular_file(Fichier_du_dossier(dossier, nom), ec);
}

bool Creer_dossier_prive(const fs::path& dossier, std::error_code& erreur) {
    erreur.clear();
    if (::mkdir(dossier.c_str(), 0700) == 0) return true;
    erreur.assign(errno, std::generic_category());
    return false;
}
bool Creer_dossier_prive(const fs::path& dossier) {
    std::error_code erreur;
    return Creer_dossier_prive(dossier, erreur);
}

namespace {

// True for a file that runs: an executable's or a script's first bytes.
bool Programme(int dossier, const char* nom) {
    const int fd = ::openat(dossier, nom, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    char debut[4] = {};
    const ssize_t n = ::read(fd, debut, sizeof debut);
    ::close(fd);
    return (n >= 2 && debut[0] == '#' && debut[1] == '!') || (n == 4 && std::memcmp(debut, "\x7f" "ELF", 4) == 0);
}

constexpr mode_t Ecrit_par_d_autres = S_IWGRP | S_IWOTH;

// Tests only: changes of mode taken and not held, as a disk that keeps no modes takes them.
std::atomic<bool> modes_non_tenus{false};

// Changes the mode of the entry `nom` of the folder `dossier` (of the folder itself when
// `nom` is empty); true when the mode it has now is `voulu`: a disk that keeps no modes
// takes the change without a word, or refuses it, and the entry keeps its own.
bool Changer_mode(int dossier, const char* nom, mode_t voulu) {
    if (!modes_non_tenus) {
        if (*nom) (void)!::fchmodat(dossier, nom, voulu, 0);
        else (void)!::fchmod(dossier, voulu);
    }
    struct stat st {};
    const int rc = *nom ? ::fstatat(dossier, nom, &st, AT_SYMLINK_NOFOLLOW) : ::fstat(dossier, &st);
    return rc == 0 && (st.st_mode & 07777) == voulu;
}

// A file met under more than one name: where it was first met, and how many of its names
// lie in the folder.
struct Fichier_lie {
    fs::path chemin;
    nlink_t noms = 0, trouves = 0;
    mode_t mode = 0;
};

struct Parcours {
    uid_t compte;
    std::vector<Entree_ouverte> trouvees;
    std::map<std::pair<dev_t, ino_t>, Fichier_lie> lies;

    void Dire(const fs::path& chemin, Entree_ouverte::Sorte sorte, bool ecrite) {
        trouvees.push_back({chemin, sorte, ecrite});
    }
};

// The mode a file of the account gets: its owner's read and write as it had them, and its
// owner's execute bit for a file that runs.
mode_t Mode_prive(int dossier, const char* nom, const struct stat& st) {
    const mode_t mode = st.st_mode & 07777;
    mode_t voulu = mode & 0600;
    if ((mode & S_IXUSR) && S_ISREG(st.st_mode) && Programme(dossier, nom)) voulu |= S_IXUSR;
    return voulu;
}

// A file of the account made its owner's only, told when another could write it.
void Rendre_fichier_prive(Parcours& p, int dossier, const char* nom, const fs::path& chemin, const struct stat& st) {
    const mode_t mode = st.st_mode & 07777, voulu = Mode_prive(dossier, nom, st);
    // Where the change is refused, the folder, 0700, keeps the file from others anyway.
    const bool tenu = mode == voulu || Changer_mode(dossier, nom, voulu);
    if (mode & Ecrit_par_d_autres)
        p.Dire(chemin, tenu ? Entree_ouverte::Sorte::Ouverte : Entree_ouverte::Sorte::Modes_du_disque, true);
}

// `fd`: a folder of the account, open, made 0700 already; it is closed here. Each
// entry is looked at where it stands, never through a link: nobody else may change the
// entries of a folder of the account that is 0700, so what is found is what is changed.
// A file with more than one name is noted, and changed once the whole folder is gone
// through, when every name it has lies in it.
void Rendre_prive_dedans(Parcours& p, int fd, const fs::path& ici) {
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        const char* nom = e->d_name;
        if (std::strcmp(nom, ".") == 0 || std::strcmp(nom, "..") == 0) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), nom, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const fs::path chemin = ici / nom;
        const bool ecrite = (st.st_mode & Ecrit_par_d_autres) != 0;
        if (st.st_uid != p.compte) {
            p.Dire(chemin, Entree_ouverte::Sorte::Autre_compte, ecrite);  // only its owner may change it
            continue;
        }
        if (S_ISLNK(st.st_mode)) continue;  // its own mode means nothing
        if (S_ISDIR(st.st_mode)) {
            if ((st.st_mode & 07777) != 0700 && !Changer_mode(::dirfd(d), nom, 0700)) {
                // Not gone through: what it holds stays as open as it is.
                if (ecrite) p.Dire(chemin, Entree_ouverte::Sorte::Modes_du_disque, true);
                continue;
            }
            if (ecrite) p.Dire(chemin, Entree_ouverte::Sorte::Ouverte, true);
            const int sous = ::openat(::dirfd(d), nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sous >= 0) Rendre_prive_dedans(p, sous, chemin);
            continue;
        }
        if (st.st_nlink > 1) {
            Fichier_lie& l = p.lies[{st.st_dev, st.st_ino}];
            if (l.trouves++ == 0) l.chemin = chemin, l.noms = st.st_nlink, l.mode = st.st_mode;
            continue;
        }
        Rendre_fichier_prive(p, ::dirfd(d), nom, chemin, st);
    }
    ::closedir(d);
}

}  // namespace

std::vector<Entree_ouverte> Rendre_prive(const fs::path& dossier) {
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    Parcours p{::geteuid(), {}, {}};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != p.compte) {
        ::close(fd);
        return {};
    }
    const bool ecrite = (st.st_mode & Ecrit_par_d_autres) != 0;
    if ((st.st_mode & 07777) != 0700 && !Changer_mode(fd, "", 0700)) {
        // A folder that others may still write in is not gone through: nothing in it
        // can be kept from them.
        ::close(fd);
        if (ecrite) p.Dire({}, Entree_ouverte::Sorte::Modes_du_disque, true);
        return p.trouvees;
    }
    if (ecrite) p.Dire({}, Entree_ouverte::Sorte::Ouverte, true);
    const int racine = ::dup(fd);
    Rendre_prive_dedans(p, fd, {});
    // A file whose every name lies in the folder is kept from others as any other; one
    // with a name outside it (which may stand where others write, or be a file of the
    // system's) shares its mode with that name: left as it is, and told.
    for (const auto& [cle, l] : p.lies) {
        if (l.trouves < l.noms || racine < 0) {
            p.Dire(l.chemin, Entree_ouverte::Sorte::Nom_au_dehors, (l.mode & Ecrit_par_d_autres) != 0);
            continue;
        }
        struct stat lu {};
        if (::fstatat(racine, l.chemin.c_str(), &lu, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(lu.st_mode) &&
            lu.st_ino == cle.second && lu.st_dev == cle.first)
            Rendre_fichier_prive(p, racine, l.chemin.c_str(), l.chemin, lu);
    }
    if (racine >= 0) ::close(racine);
    return p.trouvees;
}

void Simuler_disque_sans_modes(bool oui) { modes_non_tenus = oui; }

// ---- Temporary files --------------------------------------------------------------

Fichier_provisoire::Fichier_provisoire(const fs::path& dossier) {
    std::string modele = (dossier.empty() ? fs::path(".") : dossier) /
                         (std::string(Debut_provisoire) + "XXXXXX" + std::string(Fin_provisoire));
    // mkostemps makes the file with the mode 0600 whatever the umask.
    const std::string nom = modele;
    fd_ = ::mkostemps(modele.data(), static_cast<int>(Fin_provisoire.size()), O_CLOEXEC);
    if (fd_ < 0) Erreur_systeme(errno, nom);
    chemin_ = modele;
    // Held until the object goes: Supprimer_provisoires leaves a locked file alone.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

Fichier_provisoire::~Fichier_provisoire() {
    if (!place_) {
        ::unlink(chemin_.c_str());
        Supprimer_annexes(chemin_);
    }
    if (fd_ >= 0) ::close(fd_);
}

void Fichier_provisoire::Mettre_en_place(const fs::path& cible) {
    if (place_) Erreur_systeme(ENOENT, chemin_.string());
    if (::fsync(fd_) != 0) Erreur_systeme(errno, cible.string());
    if (::rename(chemin_.c_str(), cible.c_str()) != 0) {
        const int e = errno;
        Erreur_systeme(e == EISDIR || e == ENOTEMPTY || e == EEXIST ? EACCES : e, cible.string());
    }
    place_ = true;
    Supprimer_annexes(chemin_);
    if (const int e = Synchroniser_dossier(Dossier_de(cible))) {
        try {
            Erreur_systeme(e, Dossier_de(cible).string());
        } catch (const Erreur_fichier& f) {
            throw Erreur_fichier(f.Number, f.Description + " (synchronisation du dossier de '" + cible.string() +
                                               "', qui a déjà été remplacé)",
                                 {}, e);
        }
    }
}

bool Est_provisoire(std::string_view nom) {
    if (Provisoire_principal(nom)) return true;
    for (std::string_view a : Journaux)
        if (nom.ends_with(a) && Provisoire_principal(nom.substr(0, nom.size() - a.size()))) return true;
    return false;
}

int Supprimer_provisoires(const fs::path& dossier) {
    std::error_code ec;
    std::vector<fs::path> principaux, annexes;
    for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string nom = it->path().filename().string();
        if (!Est_provisoire(nom)) continue;
        std::error_code ec2;
        if (!fs::is_regular_file(it->symlink_status(ec2))) continue;
        (Provisoire_principal(nom) ? principaux : annexes).push_back(it->path());
    }
    int supprimes = 0;
    for (const fs::path& p : principaux) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A file still locked is being written by its maker.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(p.c_str()) == 0) ++supprimes;
        ::close(fd);
    }
    for (const fs::path& a : annexes) {
        const std::string nom = a.filename().string();
        std::string principal = a.string();
        for (std::string_view s : Journaux)
            if (nom.ends_with(s)) principal.resize(principal.size() - s.size());
        if (fs::exists(fs::symlink_status(principal, ec))) continue;
        if (::unlink(a.c_str()) == 0) ++supprimes;
    }
    return supprimes;
}

// ---- The lock of a folder ---------------------------------------------------------

namespace {

struct Verrou_tenu {
    int fd = -1;
    bool fait = false;  // the lock file was made by this process
};

// Lock files held by this process, by path; never closed before the process ends,
// unless given back.
std::map<std::string, Verrou_tenu>& Tenus() {
    static std::map<std::string, Verrou_tenu> tenus;
    return tenus;
}
std::mutex& Garde_verrous() {
    static std::mutex garde;
    return garde;
}

std::string Cle_verrou(const fs::path& fichier) {
    std::error_code ec;
    fs::path absolu = fs::absolute(fichier, ec);
    if (ec) absolu = fichier;
    const fs::path dossier = fs::weakly_canonical(absolu.parent_path(), ec);
    return (ec ? absolu : dossier / absolu.filename()).string();
}

// ---- The system's table of locks (/proc/locks) --------------------------------------
//
// One line a lock: "<n>: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF", the
// device in hexadecimal, <n> its place in the table; under a lock, the processes that wait
// for it, "<n>: -> FLOCK ..." (indented one space more at each level).
//
// The system prints the table a page of memory at a time: each read() fills a page with
// the locks as they stand at that moment, from the place the last read reached, counted in
// locks from the top, and stops at the first lock that does not fit. A lock dropped
// between two reads, above that place, moves every later lock up by one: the lock then at
// the edge is printed by neither page, though it is held all along. A reading that came in
// more than one page may thus miss a held lock, and how it was cut tells where: only at
// its cuts, and at its end (its last page may have stopped short of a lock that did not
// fit, the table then losing a lock before the next read found nothing more).
//
// Locks keep their order in the table while they are held: a new one goes in at the head
// of a list, a dropped one leaves its place. So where a reading was cut between the locks X
// and Y, another reading that shows X right before Y within one page (each known by its
// line, found once in both) shows that no lock held all along lay between them; and a
// page shorter than half a page reached the end of the table, since it stopped short of no
// lock (one that is half a page long has dozens of processes waiting for it).

// One reading of the table: the locks in its order, each as its line tells it without its
// place, and where it was cut.
struct Lecture_des_verrous {
    std::vector<std::string> verrous;
    std::vector<bool> coupe_avant;  // verrous[i] came in a page other than verrous[i - 1]'s
    bool fin_sure = false;          // its last page reached the end of the table
    bool coupes_sues = true;        // every cut fell between two locks, as the system cuts
    bool nomme = false;             // a line names the file looked for
};

std::size_t Taille_page() {
    const long page = ::sysconf(_SC_PAGESIZE);
    return static_cast<std::size_t>(page > 0 ? page : 4096);
}

// True for the device and inode of `st` in the words of a line after its kind of lock. The
// table gives the device of the file system; stat, on some whose devices are numbered by
// the system (major 0: btrfs gives each subvolume a number of its own), another one: there
// the inode alone tells, a lock of another such file system with the same inode number
// taken as this file's.
bool Ligne_nomme(char* reste, const struct stat& st) {
    char* suite = nullptr;
    for (char* mot = ::strtok_r(reste, " \t", &suite); mot; mot = ::strtok_r(nullptr, " \t", &suite)) {
        unsigned majeur = 0, mineur = 0;
        unsigned long long inode = 0;
        int lus = 0;
        if (std::sscanf(mot, "%x:%x:%llu%n", &majeur, &mineur, &inode, &lus) != 3 || mot[lus] != '\0') continue;
        return inode == st.st_ino &&
               ((majeur == major(st.st_dev) && mineur == minor(st.st_dev)) || (majeur == 0 && major(st.st_dev) == 0));
    }
    return false;
}

// Reads the table whole into `l`, noting whether a line names a flock on the file `st`
// names, held or waited for. False when it cannot be read. `decalage`, from 0 to 3: the
// first read asks for that many quarters of a page (none: as much as any other read), so
// that the pages end a quarter of a page away from those of a reading of the next one.
bool Lire_table_des_verrous(int decalage, const struct stat& st, Lecture_des_verrous& l) {
    l = {};
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    constexpr std::size_t Bloc = std::size_t{1} << 16, Taille_max = std::size_t{64} << 20;
    std::string texte;
    // Where each read that brought something ended, and whether it brought all it asked for.
    std::vector<std::pair<std::size_t, bool>> lus;
    std::size_t demande = decalage > 0 ? Taille_page() * static_cast<std::size_t>(decalage) / 4 : Bloc;
    bool lu = false;
    while (texte.size() <= Taille_max) {
        const std::size_t avant = texte.size();
        texte.resize(avant + demande);
        const ssize_t n = ::read(fd, texte.data() + avant, demande);
        texte.resize(avant + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            lu = n == 0;
            break;
        }
        lus.emplace_back(texte.size(), static_cast<std::size_t>(n) == demande);
        demande = Bloc;
    }
    ::close(fd);
    if (!lu) return false;

    // The locks, and where each one's lines begin.
    std::vector<std::size_t> debuts;
    for (std::size_t debut = 0; debut < texte.size();) {
        const std::size_t fin = std::min(texte.find('\n', debut), texte.size());
        std::string ligne = texte.substr(debut, fin - debut);
        const std::size_t apres_place = ligne.find(':');
        std::size_t d = apres_place == std::string::npos ? ligne.size() : apres_place + 1;
        while (d < ligne.size() && (ligne[d] == ' ' || ligne[d] == '\t')) ++d;
        const bool attente = ligne.compare(d, 2, "->") == 0;
        if (!attente) {
            debuts.push_back(debut);
            l.verrous.push_back(ligne.substr(d));
        }
        if (attente) d += 2;
        char* reste = ligne.data() + d;
        char* suite = nullptr;
        const char* sorte = ::strtok_r(reste, " \t", &suite);
        if (sorte && std::strcmp(sorte, "FLOCK") == 0 && Ligne_nomme(suite, st)) l.nomme = true;
        debut = fin + 1;
    }

    // The pages: a read that brought all it asked for stopped at the end of the lock it was
    // printing, whose rest came first in the next read.
    l.coupe_avant.assign(l.verrous.size(), false);
    std::size_t debut_derniere = 0;
    for (std::size_t k = 0; k + 1 < lus.size(); ++k) {
        std::size_t coupe = lus[k].first;
        if (lus[k].second) {
            const auto suivant = std::lower_bound(debuts.begin(), debuts.end(), coupe);
            coupe = suivant == debuts.end() ? texte.size() : *suivant;
        }
        if (coupe >= texte.size()) continue;
        const auto i = std::lower_bound(debuts.begin(), debuts.end(), coupe);
        if (i == debuts.end() || *i != coupe) {
            l.coupes_sues = false;
            continue;
        }
        if (i != debuts.begin()) l.coupe_avant[static_cast<std::size_t>(i - debuts.begin())] = true;
        debut_derniere = std::max(debut_derniere, coupe);
    }
    l.fin_sure = lus.empty() || (!lus.back().second && texte.size() - debut_derniere < Taille_page() / 2);
    return true;
}

// True when `l` missed no lock held all along: each of its cuts, and its end when its last
// page may have stopped short, shown whole by one of the `temoins` (other readings).
bool Lecture_entiere(const Lecture_des_verrous& l, const std::deque<Lecture_des_verrous>& temoins) {
    if (!l.coupes_sues) return false;
    // Where the lock `v` stands in a reading when it is there once, and only once, in both.
    auto place_unique = [&](const Lecture_des_verrous& t, const std::string& v) -> std::ptrdiff_t {
        if (!t.coupes_sues || std::count(l.verrous.begin(), l.verrous.end(), v) != 1) return -1;
        const auto i = std::find(t.verrous.begin(), t.verrous.end(), v);
        if (i == t.verrous.end() || std::count(i, t.verrous.end(), v) != 1) return -1;
        return i - t.verrous.begin();
    };
    // The last lock last in a reading that reached the end.
    if (!l.fin_sure && (l.verrous.empty() || std::none_of(temoins.begin(), temoins.end(), [&](const auto& t) {
                            return t.fin_sure && !t.verrous.empty() &&
                                   place_unique(t, l.verrous.back()) ==
                                       static_cast<std::ptrdiff_t>(t.verrous.size()) - 1;
                        })))
        return false;
    // The locks on either side of a cut side by side within a page.
    for (std::size_t i = 1; i < l.verrous.size(); ++i) {
        if (l.coupe_avant[i] && std::none_of(temoins.begin(), temoins.end(), [&](const auto& t) {
                const std::ptrdiff_t x = place_unique(t, l.verrous[i - 1]), y = place_unique(t, l.verrous[i]);
                return x >= 0 && y == x + 1 && !t.coupe_avant[static_cast<std::size_t>(y)];
            }))
            return false;
    }
    return true;
}

// True when a process holds a lock of the whole file (flock) on the file `st` names, as
// the system's table of locks tells; true too when the table cannot be told: a lock that
// cannot be told absent is held. Absent when a reading that does not name it missed no
// lock: it came whole, or the few readings before it, cut into pages at other places,
// show whole what it may have missed (one of four readings in a row has a last page
// shorter than half a page). While locks are taken and dropped meanwhile, readings go on
// for three seconds at most.
bool Verrou_tenu_ailleurs(const struct stat& st) {
    using Horloge = std::chrono::steady_clock;
    const Horloge::time_point limite = Horloge::now() + std::chrono::seconds(3);
    constexpr std::size_t Temoins = 7;
    std::deque<Lecture_des_verrous> avant;
    for (int n = 0;; ++n) {
        Lecture_des_verrous lecture;
        if (!Lire_table_des_verrous(n % 4, st, lecture)) return true;
        if (lecture.nomme) return true;
        if (Lecture_entiere(lecture, avant)) return false;
        if (n >= 3 && Horloge::now() >= limite) return true;
        avant.push_front(std::move(lecture));
        if (avant.size() > Temoins) avant.pop_back();
        // Locks are taken and dropped in bursts: after each round of four readings, the
        // next ones wait for a lull.
        if (n % 4 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A lock file this account cannot write, left in a folder the account owns by another
// account: removed when no running copy holds it, so that it never keeps the folder's
// owner out. One this account may read is tried directly (a flock needs no more): free,
// it is removed while this process holds its lock, so that no copy takes it meanwhile.
// One it cannot read is told by the system's table of locks.
enum class Verrou_d_un_autre { Aucun, Tenu, Retire };
Verrou_d_un_autre Retirer_verrou_d_un_autre(const fs::path& fichier) {
    struct stat dossier {}, verrou {};
    const fs::path parent = fichier.has_parent_path() ? fichier.parent_path() : fs::path(".");
    if (::stat(parent.c_str(), &dossier) != 0 || dossier.st_uid != ::geteuid()) return Verrou_d_un_autre::Aucun;
    if (::lstat(fichier.c_str(), &verrou) != 0 || !S_ISREG(verrou.st_mode) || verrou.st_uid == ::geteuid())
        return Verrou_d_un_autre::Aucun;
    const int fd = ::open(fichier.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat ouvert {};
        // Anything but a lock taken here and the same file (not one put in its place
        // meanwhile) is taken as held.
        Verrou_d_un_autre r = Verrou_d_un_autre::Tenu;
        if (::fstat(fd, &ouvert) == 0 && ouvert.st_dev == verrou.st_dev && ouvert.st_ino == verrou.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            r = ::unlink(fichier.c_str()) == 0 ? Verrou_d_un_autre::Retire : Verrou_d_un_autre::Aucun;
        ::close(fd);
        return r;
    }
    if (Verrou_tenu_ailleurs(verrou)) return Verrou_d_un_autre::Tenu;
    return ::unlink(fichier.c_str()) == 0 ? Verrou_d_un_autre::Retire : Verrou_d_un_autre::Aucun;
}

}  // namespace

Verrou Verrouiller(const fs::path& fichier) {
    std::lock_guard<std::mutex> verrou(Garde_verrous());
    const std::string cle = Cle_verrou(fichier);
    if (Tenus().count(cle)) return Verrou::Pris;

    // The file is made only when it is missing, so that giving the lock back
    // removes only what this process made.
    Verrou_tenu t;
    bool retire = false;
    for (int essai = 0; t.fd < 0; ++essai) {
        t.fd = ::open(fichier.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (t.fd < 0 && (errno == EACCES || errno == EPERM) && !retire) {
            const int e = errno;
            const Verrou_d_un_autre autre = Retirer_verrou_d_un_autre(fichier);
            // Another account's copy runs in the folder.
            if (autre == Verrou_d_un_autre::Tenu) return Verrou::Deja_pris_ailleurs;
            retire = autre == Verrou_d_un_autre::Retire;
            errno = retire ? ENOENT : e;
        }
        if (t.fd >= 0 || errno != ENOENT || essai == 3) break;
        // Its owner's only, as every file of a program folder is once the folder is taken
        // back (Rendre_prive); a lock file others may open, others may lock.
        t.fd = ::open(fichier.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        t.fait = t.fd >= 0;
        if (t.fd < 0 && errno != EEXIST) break;
    }
    if (t.fd < 0) Erreur_systeme(errno, fichier.string());
    if (::flock(t.fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(t.fd);
        if (e == EWOULDBLOCK) return Verrou::Deja_pris_ailleurs;
        Erreur_systeme(e, fichier.string());
    }
    Tenus().emplace(cle, t);
    return Verrou::Pris;
}

void Rendre_verrou(const fs::path& fichier) {
    std::lock_guard<std::mutex> verrou(Garde_verrous());
    const auto it = Tenus().find(Cle_verrou(fichier));
    if (it == Tenus().end()) return;
    // Removed while still held: another copy that opened it meanwhile finds it taken.
    if (it->second.fait) ::unlink(fichier.c_str());
    ::close(it->second.fd);
    Tenus().erase(it);
}

}  // namespace rt
