// The file operations' common ground (operations_fichier.h), and what the engine tells of
// a file before it is opened: its journal, its nature.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao_impl.h"
#include "platform/dao/operations_fichier.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

namespace dao {

using namespace detail;

namespace operations {

void run_step(const StepHook& step, std::string_view name) {
    if (step) step(name);
}

// The engine error of a failure of the runtime's file layer: its number and
// description, as a plain file copy would report them.
[[noreturn]] void fail_file(const rt::Erreur_fichier& e, const std::string&) { fail(e.Number, e.Description); }

// The first row of a pragma as text: "" for no row.
std::string pragma_first(sqlite3* db, const std::string& sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        return {};
    }
    std::string r;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        r = t ? t : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return r;
}

bool busy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// A failure that says nothing of the file: a lock another program holds, a statement
// stopped (the clerk's Cancel), a lack of memory. It is thrown as itself, never told as
// damage.
bool not_of_the_file(int rc) {
    const int prim = rc & 0xFF;
    return busy(rc) || prim == SQLITE_INTERRUPT || prim == SQLITE_NOMEM;
}

// The check also throws as itself a read of the disk that fails or a full disk, met by a
// statement or written by the engine's own check in its report of a page it could not
// get ("... error code=266"): the file may be whole.
bool disk_fault(int rc) {
    const int prim = rc & 0xFF;
    return prim == SQLITE_IOERR || prim == SQLITE_FULL;
}
// Runs `sql`, whose one parameter is a file's name, `texte`: the engine's code of its
// step (SQLITE_DONE when it went through), or of its preparation.
int executer_sur_fichier(sqlite3* db, const char* sql, const std::string& texte) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, texte.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    return rc;
}

void fail_system(int numero, const std::string& chemin) {
    try {
        rt::Erreur_systeme(numero, chemin);
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, chemin);
    }
}

namespace {

// The system's error an injected fault of the file layer stands for.
int erreur_de_panne(int rc) { return (rc & 0xFF) == SQLITE_FULL ? ENOSPC : EIO; }

bool present(const std::string& chemin) {
    struct stat st {};
    return ::lstat(chemin.c_str(), &st) == 0;
}

// A system's error that says the disk gives its files one name only: vfat and exFAT
// refuse a link as an operation not permitted, others as not supported.
bool sans_second_nom(int e) { return e == EPERM || e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS || e == EMLINK; }

// The name of the note a placement leaves in its folder while it runs (Reprendre_mise_en_place).
std::string note_de(const std::string& dossier) { return (std::filesystem::path(dossier) / ".tamervila.mise_en_place").string(); }

std::string nom_seul(const std::string& chemin) { return std::filesystem::path(chemin).filename().string(); }

// A free name of the folder of `path` for journal files set aside alone:
// "<name>_ECARTE_<yyyymmdd>_<hhmmss>[_n]<extension>", no file of which, nor of its
// journal files, is there (rt::Nom_horodate).
std::string nom_d_ecart(const std::string& path) {
    const std::filesystem::path p(path);
    return rt::Nom_horodate(rt::Dossier_de(p), p.stem().string() + "_ECARTE_", p.extension().string(), std::time(nullptr))
        .string();
}

// What a placement does, written in its folder before it does anything, so that a start
// after a process stopped midway takes back exactly that (Reprendre_mise_en_place): the
// file whose name it takes, as it stood (rt::Etat_fichier, the identity every record of
// the folder knows a file by; "-" when there was none), the journal files it moves, one a
// line, and once it has made it, the name the file is kept under with that file as made.
// A name is noted only once the step proved it its own: a kept name already taken fails
// the link, never reaching the note. An earlier release's note ("inode" with the device and
// inode, "garde" with the name alone) is read too.
struct Note {
    std::string livre;
    bool existait = false;
    rt::Etat_fichier etat;  // the file there, as it stood
    std::string garde;
    rt::Etat_fichier etat_garde;  // the file kept, as made; empty in an earlier release's note
    std::vector<std::pair<std::string, std::string>> deplacements;
};

// Writes the note, synced, then, for a note not yet in the folder (`nouvelle`), its folder:
// the note is on the disk before the step moves anything.
void ecrire_note(const std::string& dossier, const Note& n, bool nouvelle) {
    std::string texte = "livre\t" + n.livre + "\n";
    texte += "etat\t" + (n.existait ? n.etat.Texte() : std::string("-")) + "\n";
    if (!n.garde.empty()) texte += "garde\t" + n.garde + "\t" + n.etat_garde.Texte() + "\n";
    for (const auto& [de, vers] : n.deplacements) texte += "deplace\t" + de + "\t" + vers + "\n";
    const std::string chemin = note_de(dossier);
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) echec_d_etape(errno, "la note '" + chemin + "' n'a pas pu être écrite");
    size_t fait = 0;
    int e = 0;
    while (fait < texte.size()) {
        const ssize_t w = ::write(fd, texte.data() + fait, texte.size() - fait);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            e = w < 0 ? errno : ENOSPC;
            break;
        }
        fait += size_t(w);
    }
    if (e == 0 && ::fsync(fd) != 0) e = errno;
    ::close(fd);
    if (e != 0) {
        ::unlink(chemin.c_str());
        echec_d_etape(e, "la note '" + chemin + "' n'a pas pu être écrite");
    }
    if (!nouvelle) return;
    try {
        synchroniser_dossier(dossier);
    } catch (...) {
        ::unlink(chemin.c_str());
        throw;
    }
}

// A rename by which a step is taken back (a journal back beside its file, a file back under
// its name): an operation of the file layer like the step's own; false when it failed.
bool remettre(const std::string& de, const std::string& vers) {
    if (Panne_due(Operation_fichier::Renommage)) return false;
    return ::rename(de.c_str(), vers.c_str()) == 0;
}

// Removes the note once the step is done or taken back, and syncs its folder: a note left
// on the disk would only be found naming a file no longer there as it stood, and a
// failing sync here stops nothing.
void retirer_note(const std::string& dossier) {
    ::unlink(note_de(dossier).c_str());
    (void)fsync_path(dossier, true);
}

std::optional<Note> lire_note(const std::string& dossier) {
    std::ifstream f(note_de(dossier));
    if (!f) return std::nullopt;
    Note n;
    bool etat_lu = false;
    for (std::string ligne; std::getline(f, ligne);) {
        std::vector<std::string> champs;
        for (size_t debut = 0;;) {
            const size_t tab = ligne.find('\t', debut);
            champs.push_back(ligne.substr(debut, tab == std::string::npos ? std::string::npos : tab - debut));
            if (tab == std::string::npos) break;
            debut = tab + 1;
        }
        // Names of the folder only: a note that names anything else is none of the program's.
        auto nom = [](const std::string& c) { return !c.empty() && c.find('/') == std::string::npos && c != "." && c != ".."; };
        if (champs[0] == "livre" && champs.size() == 2 && nom(champs[1])) n.livre = champs[1];
        else if ((champs[0] == "etat" || champs[0] == "inode") && champs.size() == 2 && champs[1] == "-") {
            n.existait = false;
            etat_lu = true;
        } else if (champs[0] == "etat" && champs.size() == 2) {
            n.etat = rt::Etat_fichier::Lire(champs[1]);
            if (n.etat.vide()) return std::nullopt;
            n.existait = etat_lu = true;
        } else if (champs[0] == "inode" && champs.size() == 3) {
            // An earlier release's: the device and inode alone.
            n.etat.appareil = std::strtoull(champs[1].c_str(), nullptr, 10);
            n.etat.inode = std::strtoull(champs[2].c_str(), nullptr, 10);
            n.existait = etat_lu = true;
        } else if (champs[0] == "garde" && (champs.size() == 2 || champs.size() == 3) && nom(champs[1])) {
            n.garde = champs[1];
            if (champs.size() == 3 && (n.etat_garde = rt::Etat_fichier::Lire(champs[2])).vide()) return std::nullopt;
        } else if (champs[0] == "deplace" && champs.size() == 3 && nom(champs[1]) && nom(champs[2]))
            n.deplacements.emplace_back(champs[1], champs[2]);
        else return std::nullopt;
    }
    if (n.livre.empty() || !etat_lu) return std::nullopt;
    return n;
}

// Copies the bytes of `de` into `fd` (the file `vers`) and syncs it: the bytes copied. A
// read, a write or a sync of the file layer, where a fault can meet them; a failure is
// told as what it is (echec_d_etape: a full disk as a full disk).
int64_t copier_octets(int source, const std::string& de, int fd, const std::string& vers) {
    const std::string quoi = "'" + de + "' n'a pas pu être copié en '" + vers + "'";
    std::vector<char> lu(static_cast<size_t>(Morceau_compare));
    int64_t position = 0;
    for (;;) {
        if (const int rc = Panne_due(Operation_fichier::Lecture)) echec_d_etape(erreur_de_panne(rc), quoi);
        const int64_t n = lire_a(source, lu.data(), lu.size(), position);
        if (n < 0) echec_d_etape(errno, "'" + de + "' n'a pas pu être lu");
        if (n == 0) break;
        if (const int rc = Panne_due(Operation_fichier::Ecriture)) echec_d_etape(erreur_de_panne(rc), quoi);
        if (const int e = ecrire_a(fd, lu.data(), size_t(n), position, ENOSPC)) echec_d_etape(e, quoi);
        position += n;
    }
    if (const int rc = Panne_due(Operation_fichier::Synchronisation)) echec_d_etape(erreur_de_panne(rc), quoi);
    if (const int e = Attendre_en_veille([fd] { return ::fsync(fd) == 0 ? 0 : errno; }); e != 0) echec_d_etape(e, quoi);
    return position;
}

// Copies the bytes of `de` into `fd` (the file `vers`), then syncs it and reads both again,
// byte for byte: a copy the disk did not take whole, or that reads otherwise, is refused.
void copier_et_prouver(const std::string& de, int fd, const std::string& vers) {
    const Descripteur_lu lu_de(de);
    if (lu_de.fd < 0) echec_d_etape(errno, "'" + de + "' n'a pas pu être lu");
    const int source = lu_de.fd;
    const std::string quoi = "'" + de + "' n'a pas pu être copié en '" + vers + "'";
    const int64_t copie = copier_octets(source, de, fd, vers);
    auto lecteur = [&](int f, const std::string& chemin) -> Lecteur {
        return [&quoi, f, chemin](char* into, size_t n, int64_t position) {
            if (const int rc = Panne_due(Operation_fichier::Lecture)) echec_d_etape(erreur_de_panne(rc), quoi);
            const int64_t l = lire_a(f, into, n, position);
            if (l < 0) echec_d_etape(errno, "'" + chemin + "' n'a pas pu être lu");
            return l == int64_t(n);
        };
    };
    struct stat a {}, b {};
    const bool conforme = ::fstat(source, &a) == 0 && ::fstat(fd, &b) == 0 && a.st_size == b.st_size &&
                          b.st_size == copie && memes_octets(copie, lecteur(source, de), lecteur(fd, vers));
    if (!conforme) echec_d_etape(EIO, quoi + " : la copie relue ne correspond pas au fichier");
}

}  // namespace

bool memes_octets(int64_t total, const Lecteur& a, const Lecteur& b, const std::function<void(int64_t)>& compares) {
    std::vector<char> da(size_t(std::min(total, Morceau_compare))), db(da.size());
    for (int64_t fait = 0; fait < total;) {
        const size_t n = size_t(std::min(Morceau_compare, total - fait));
        if (!a(da.data(), n, fait) || !b(db.data(), n, fait) || std::memcmp(da.data(), db.data(), n) != 0) return false;
        fait += int64_t(n);
        if (compares) compares(fait);
    }
    return true;
}

int64_t lire_a(int fd, char* into, size_t n, int64_t position) {
    size_t lu = 0;
    while (lu < n) {
        const ssize_t l = ::pread(fd, into + lu, n - lu, off_t(position) + off_t(lu));
        if (l < 0 && errno == EINTR) continue;
        if (l < 0) return -1;
        if (l == 0) break;
        lu += size_t(l);
    }
    return int64_t(lu);
}

int ecrire_a(int fd, const char* octets, size_t n, int64_t position, int si_rien) {
    for (size_t fait = 0; fait < n;) {
        const ssize_t w = ::pwrite(fd, octets + fait, n - fait, off_t(position) + off_t(fait));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return si_rien;
        fait += size_t(w);
    }
    return 0;
}

Descripteur_lu::Descripteur_lu(const std::string& chemin) : fd(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC)) {}

Descripteur_lu::~Descripteur_lu() {
    if (fd >= 0) ::close(fd);
}

[[noreturn]] void echec_d_etape(int numero, const std::string& quoi) {
    const std::string raison = " (" + std::generic_category().message(numero) + ").";
    switch (numero) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: fail(errDiskFull, "Disque plein : " + quoi + raison);
    case EROFS: fail(errLectureSeule, "Disque en lecture seule : " + quoi + raison);
    case EACCES:
    case EPERM:
    case EISDIR:  // a folder standing where the file goes
    case ENOTEMPTY:
    case ENOTDIR: fail(errPermissionDenied, "Permission refusée : " + quoi + raison);
    case EEXIST: fail(errDatabaseExists, "Le fichier existe déjà : " + quoi + raison);
    case ENOENT: fail(errFileNotFound, "Fichier introuvable : " + quoi + raison);
    default: fail(errDiskIO, "Erreur de disque ou de réseau : " + quoi + raison);
    }
}

void renommer(const std::string& de, const std::string& vers, bool remplacer) {
    const std::string quoi = "'" + de + "' n'a pas pu être renommé en '" + vers + "'";
    if (const int rc = Panne_due(Operation_fichier::Renommage)) echec_d_etape(erreur_de_panne(rc), quoi);
    int r = remplacer ? ::rename(de.c_str(), vers.c_str())
                      : ::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, vers.c_str(), RENAME_NOREPLACE);
    if (r != 0 && !remplacer && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system that cannot refuse a taken name within the rename itself (one of
        // user space's): the name is looked at first, the folder's lock keeping every other
        // copy of the program out of it.
        if (present(vers)) errno = EEXIST;
        else r = ::rename(de.c_str(), vers.c_str());
    }
    if (r != 0) echec_d_etape(errno, quoi);
}

void synchroniser_dossier(const std::string& dossier) {
    if (const int e = fsync_path(dossier, true)) echec_d_etape(e, "le dossier '" + dossier + "' n'a pas pu être synchronisé");
}

bool second_nom(const std::string& path, const std::string& keep) {
    const std::string quoi = "'" + path + "' n'a pas pu être gardé sous le nom '" + keep + "'";
    if (const int rc = Panne_due(Operation_fichier::Renommage)) echec_d_etape(erreur_de_panne(rc), quoi);
    if (!Liens_refuses() && ::link(path.c_str(), keep.c_str()) == 0) return true;
    const int e = Liens_refuses() ? EPERM : errno;
    if (!sans_second_nom(e)) echec_d_etape(e, quoi);
    // A disk whose files have one name only: the bytes, copied and proved, under that name.
    std::unique_ptr<rt::Fichier_provisoire> copie;
    try {
        copie = std::make_unique<rt::Fichier_provisoire>(rt::Dossier_de(keep));
    } catch (const rt::Erreur_fichier& f) {
        echec_d_etape(f.Systeme ? f.Systeme : EIO, quoi);
    }
    copier_et_prouver(path, copie->Descripteur(), keep);
    renommer(copie->Chemin().string(), keep, false);
    copie->Marquer_en_place();
    return false;
}

Mise_en_place placer_sous_le_nom(const std::string& nouveau, const std::string& path, const std::string& keep,
                                 const StepHook& step, bool remplacer) {
    const std::string dossier = rt::Dossier_de(path).string();
    struct stat st {};
    Note note;
    note.livre = nom_seul(path);
    note.existait = ::lstat(path.c_str(), &st) == 0;
    if (note.existait && !remplacer) echec_d_etape(EEXIST, "'" + path + "' est déjà là");
    if (note.existait) note.etat = rt::Etat_du_fichier(path);
    const bool a_garder = note.existait && !keep.empty();
    // The journal files beside the name are the file's there: they go with it when it is
    // kept. Otherwise they are the new file's in no way: set aside alone, under a name
    // that says so, where no file of that name is.
    const std::string cote = a_garder ? keep : nom_d_ecart(path);
    for (const std::string_view fin : rt::Journaux) {
        const std::string j(fin);
        if (present(path + j)) note.deplacements.emplace_back(nom_seul(path + j), nom_seul(cote + j));
    }
    const bool noter = a_garder || !note.deplacements.empty();
    auto dans = [&](const std::string& nom) { return (std::filesystem::path(dossier) / nom).string(); };

    Mise_en_place fait;
    bool gardee = false, place = false;
    size_t deplaces = 0;
    if (noter) ecrire_note(dossier, note, true);
    try {
        if (a_garder) {
            // The kept name is noted once the link or the copy proved it free and the step's own.
            second_nom(path, keep);
            gardee = true;
            note.garde = nom_seul(keep);
            note.etat_garde = rt::Etat_du_fichier(keep);
            ecrire_note(dossier, note, false);
        }
        for (const auto& [de, vers] : note.deplacements) {
            renommer(dans(de), dans(vers), false);
            ++deplaces;
        }
        // The kept name and the journals moved are on the disk before the name is taken; a
        // folder the disk cannot sync stops the placement before its rename.
        synchroniser_dossier(dossier);
        if (a_garder) run_step(step, "garde");
        renommer(nouveau, path, remplacer);
        place = true;
        synchroniser_dossier(dossier);
    } catch (...) {
        // Taken back, the last step first: the file replaced under its name again (or the
        // name free again), its journals beside it, its kept name gone. A file replaced
        // and not kept cannot come back: the new one stays, which the error says.
        bool revenu = !place;
        if (place && gardee) revenu = ::rename(keep.c_str(), path.c_str()) == 0;
        else if (place && !note.existait) revenu = ::rename(path.c_str(), nouveau.c_str()) == 0;
        // A journal that cannot go back stays where it was moved, beside the kept name, which
        // stays too; the note stays for the next start to finish the take-back.
        std::vector<std::string> restes;
        if (revenu) {
            for (size_t k = deplaces; k-- > 0;) {
                const auto& [de, vers] = note.deplacements[k];
                if (!present(dans(de)) && !remettre(dans(vers), dans(de))) restes.push_back(dans(vers));
            }
            if (gardee && !place && restes.empty()) ::unlink(keep.c_str());
        }
        (void)fsync_path(dossier, true);
        if (noter && restes.empty()) retirer_note(dossier);
        std::string non_remis;
        for (const std::string& r : restes) non_remis += (non_remis.empty() ? " '" : ", '") + r + "'";
        if (!non_remis.empty())
            non_remis = " Le journal" + non_remis + " n'a pas pu être remis à côté de '" + path +
                        "' : il le sera au prochain démarrage.";
        try {
            throw;
        } catch (const Erreur& e) {
            if (revenu && non_remis.empty()) throw;
            if (revenu) throw Erreur(e.Number, e.Description + non_remis);
            throw Erreur_apres_mise_en_place(e.Number, e.Description + " '" + path + "' est déjà le nouveau fichier.",
                                             path, note.existait, gardee ? keep : std::string());
        }
    }
    if (noter) retirer_note(dossier);
    if (a_garder) fait.gardee = keep;
    else
        for (const auto& d : note.deplacements) fait.ecartes.push_back(dans(d.second));
    return fait;
}

}  // namespace operations

using namespace operations;

namespace {

uint32_t gros_boutiste(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t petit_boutiste(const unsigned char* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

bool puissance_de_deux(uint32_t v, uint32_t min, uint32_t max) { return v >= min && v <= max && (v & (v - 1)) == 0; }

// The engine's own sector size on this system's file layer: its files are written without
// harm to the sectors around a write (power-safe overwrite), and the engine then takes
// 512 bytes, whatever the disk.
constexpr int64_t Secteur_du_moteur = 512;

// A read of a journal as the engine meets it: whole, short (it runs past the journal's end,
// where the engine stops as at the end of a journal cut short), or failed.
enum class Lecture { Entiere, Courte, Echouee };

// The file and its journal, read as they lie, for what the engine would play back.
struct Fichiers_lus {
    Descripteur_lu base, journal;
    int64_t taille_base = -1, taille_journal = -1;  // -1: not known
    Fichiers_lus(const std::string& path, const std::string& chemin_journal) : base(path), journal(chemin_journal) {
        struct stat st {};
        if (base.fd >= 0 && ::fstat(base.fd, &st) == 0) taille_base = st.st_size;
        if (journal.fd >= 0 && ::fstat(journal.fd, &st) == 0) taille_journal = st.st_size;
    }
    // Both there and their sizes known: otherwise what they hold is not known.
    bool lisibles() const { return taille_base >= 0 && taille_journal >= 0; }
    bool lire(const Descripteur_lu& f, std::vector<unsigned char>& into, size_t n, int64_t position) const {
        into.resize(n);
        return f.fd >= 0 && lire_a(f.fd, reinterpret_cast<char*>(into.data()), n, position) == int64_t(n);
    }
    Lecture lire_journal(std::vector<unsigned char>& into, size_t n, int64_t position) const {
        if (position + int64_t(n) > taille_journal) return Lecture::Courte;
        return lire(journal, into, n, position) ? Lecture::Entiere : Lecture::Echouee;
    }
    // True when page `numero` of the file is not `page`, or cannot be read.
    bool page_differente(uint32_t numero, const std::vector<unsigned char>& page) const {
        std::vector<unsigned char> lue;
        return !lire(base, lue, page.size(), int64_t(numero - 1) * int64_t(page.size())) ||
               std::memcmp(lue.data(), page.data(), page.size()) != 0;
    }
};

// True when `chemin` is there for the engine: a file the system finds, and not an empty one.
bool la_pour_le_moteur(const std::string& chemin) {
    struct stat st {};
    return ::stat(chemin.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > 0);
}

constexpr unsigned char Magique_du_journal[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// The super-journal a rollback journal names at its end, as the engine reads that record:
// the name (at most 512 bytes), its length, its checksum (the sum of its bytes, each taken
// as a signed char) and the journal's magic. Empty when there is none or the checksum does
// not hold; nothing when the journal cannot be read.
std::optional<std::string> super_journal_nomme(const Fichiers_lus& f) {
    const int64_t taille = f.taille_journal;
    std::vector<unsigned char> fin;
    if (taille < 16) return std::string();
    if (f.lire_journal(fin, 16, taille - 16) != Lecture::Entiere) return std::nullopt;
    const uint32_t longueur = gros_boutiste(fin.data());
    if (longueur == 0 || longueur > 512 || int64_t(longueur) > taille - 16 ||
        std::memcmp(&fin[8], Magique_du_journal, sizeof Magique_du_journal) != 0)
        return std::string();
    std::vector<unsigned char> nom;
    if (f.lire_journal(nom, longueur, taille - 16 - longueur) != Lecture::Entiere) return std::nullopt;
    uint32_t somme = gros_boutiste(&fin[4]);
    for (const unsigned char c : nom) somme -= uint32_t(int32_t(static_cast<signed char>(c)));
    if (somme != 0) return std::string();
    // The name as the system takes it: up to its first nought.
    return std::string(reinterpret_cast<const char*>(nom.data()), std::find(nom.begin(), nom.end(), 0) - nom.begin());
}

// True when the rollback journal beside the file would change what the engine reads of
// it, judged step by step as the engine plays a hot journal back:
// - a journal it does not take as hot changes nothing: empty, or its first byte nought;
//   beside an empty file, the engine only removes it; nor one that names, at its end, a
//   super-journal that is not there (its transaction was committed, or never was);
// - the first header (its magic, a count of records, a nonce, the file's size in pages when
//   the transaction began, its sector and page sizes) is read only when the journal holds a
//   whole sector of the engine's own, whatever the sector size the header gives; a magic
//   not the journal's, or a page or sector size out of bounds, ends the playback before
//   anything is written;
// - the file is brought back to that size: cut when longer, grown by a last page of zeros
//   when short by a page or more, left when short by less;
// - the records follow at the header's sector size, as many as it counts (0xFFFFFFFF: as
//   many as the journal holds past its first header), each read whole or the playback
//   ends: its page's number, the page as it was, a checksum (the header's nonce plus every
//   200th byte of the page). Page 0 or the lock page ends the playback; a page past the
//   size the file was brought back to is passed over before its checksum is looked at; a
//   checksum that does not hold ends the playback; any other record writes its page;
// - after its count, a further header may follow at the next multiple of the header's
//   sector size, whole, with the magic: its own count and nonce, its records played the same
//   way.
// A header's page size of nought is the one the engine took from the file's header as it
// opened it. The journal changes what is read when the file so played (each page as the last
// record of it left it) is not the file as it lies. A journal or a file that cannot be read,
// or a page size nought beside a file's header that gives none, is taken as a change.
bool journal_de_retour_change(const std::string& path, const std::string& chemin_journal) {
    if (!present(chemin_journal)) return false;
    const Fichiers_lus f(path, chemin_journal);
    if (!f.lisibles()) return true;
    if (f.taille_journal == 0 || f.taille_base == 0) return false;
    std::vector<unsigned char> entete;
    if (f.lire_journal(entete, 1, 0) != Lecture::Entiere) return true;
    if (entete[0] == 0) return false;
    const std::optional<std::string> super = super_journal_nomme(f);
    if (!super) return true;
    if (!super->empty() && !la_pour_le_moteur(*super)) return false;
    if (f.taille_journal < Secteur_du_moteur) return false;
    if (f.lire_journal(entete, 28, 0) != Lecture::Entiere) return true;
    if (std::memcmp(entete.data(), Magique_du_journal, sizeof Magique_du_journal) != 0) return false;
    uint32_t compte = gros_boutiste(&entete[8]), nonce = gros_boutiste(&entete[12]);
    const uint32_t pages_avant = gros_boutiste(&entete[16]), secteur = gros_boutiste(&entete[20]);
    uint32_t taille_page = gros_boutiste(&entete[24]);
    if (!puissance_de_deux(secteur, 32, 65536)) return false;
    if (taille_page == 0) {
        // The page size the engine took from the file's header when it opened it.
        std::vector<unsigned char> tete;
        if (f.taille_base < 18 || !f.lire(f.base, tete, 2, 16)) return true;
        taille_page = uint32_t(tete[0]) << 8 | uint32_t(tete[1]) << 16;
        if (!puissance_de_deux(taille_page, 512, 65536)) return true;
    }
    if (!puissance_de_deux(taille_page, 512, 65536)) return false;
    const int64_t page = taille_page, taille_enregistrement = page + 8, taille_avant = int64_t(pages_avant) * page;
    if (f.taille_base > taille_avant || f.taille_base + page <= taille_avant) return true;
    // A count of 0xFFFFFFFF, in any segment, is the records the journal holds past its
    // first header, as the engine counts them (a 32-bit count, even from a journal shorter
    // than its header's sector).
    const auto compte_de = [&](uint32_t n) {
        return n != 0xFFFFFFFFu
                   ? n
                   : static_cast<uint32_t>(static_cast<int32_t>((f.taille_journal - secteur) / taille_enregistrement));
    };
    const uint32_t page_des_verrous = uint32_t(0x40000000u / taille_page) + 1;
    std::map<uint32_t, int64_t> jouees;  // each page played, where the last record of it holds it
    std::vector<unsigned char> enregistrement, somme_lue;
    int64_t position = secteur;
    compte = compte_de(compte);
    for (bool fin = false; !fin;) {
        for (uint32_t i = 0; i < compte && !fin; ++i) {
            const int64_t debut = position;
            position += taille_enregistrement;
            Lecture l = f.lire_journal(enregistrement, size_t(4 + page), debut);
            if (l == Lecture::Echouee) return true;
            if (l == Lecture::Courte) {
                fin = true;
                break;
            }
            const uint32_t numero = gros_boutiste(enregistrement.data());
            if (numero == 0 || numero == page_des_verrous) fin = true;
            if (fin || numero > pages_avant) continue;
            l = f.lire_journal(somme_lue, 4, position - 4);
            if (l == Lecture::Echouee) return true;
            uint32_t somme = nonce;
            for (int64_t k = page - 200; k > 0; k -= 200) somme += enregistrement[size_t(4 + k)];
            if (l == Lecture::Courte || somme != gros_boutiste(somme_lue.data())) fin = true;
            else jouees[numero] = debut + 4;
        }
        if (fin) break;
        position = (position - 1) / secteur * secteur + secteur;
        if (position + secteur > f.taille_journal) break;
        if (f.lire_journal(entete, 16, position) != Lecture::Entiere) return true;
        if (std::memcmp(entete.data(), Magique_du_journal, sizeof Magique_du_journal) != 0) break;
        compte = compte_de(gros_boutiste(&entete[8]));
        nonce = gros_boutiste(&entete[12]);
        position += secteur;
    }
    std::vector<unsigned char> lue;
    for (const auto& [numero, ou] : jouees) {
        if (int64_t(numero) * page > f.taille_base) return true;  // the file grown by the page
        if (f.lire_journal(lue, size_t(page), ou) != Lecture::Entiere || f.page_differente(numero, lue)) return true;
    }
    return false;
}

// True when the write-ahead log beside the file would change what the engine reads of
// it, judged as the engine recovers a log no other connection holds:
// - a log it does not read changes nothing: empty, or of its header alone; beside an empty
//   file, the engine only removes it;
// - its header (its magic, which says the byte order of its checksums, its format, its page
//   size, its salts, its own checksum) ends the reading when its magic or page size is not a
//   log's or its checksum does not hold; a header whole of a format other than the one the
//   engine reads makes it refuse the file, which is taken as a change;
// - the frames follow, each read while it is whole and carries the header's salts, a page
//   number and the running checksum, up to the last frame that ends a transaction (its
//   second word the file's size in pages after it).
// A log with no such frame (frames of a transaction never ended, frames left from before the
// log was restarted) changes nothing; nor one whose last committed pages and size are the
// file's already. A log of a page size other than the file's (the engine reads a page from
// its frames only in part), or that cannot be read, is taken as a change.
bool journal_en_avance_change(const std::string& path, const std::string& chemin_journal) {
    if (!present(chemin_journal)) return false;
    const Fichiers_lus f(path, chemin_journal);
    if (!f.lisibles()) return true;
    if (f.taille_journal <= 32 || f.taille_base == 0) return false;
    std::vector<unsigned char> entete;
    if (f.lire_journal(entete, 32, 0) != Lecture::Entiere) return true;
    const uint32_t magique = gros_boutiste(entete.data());
    const bool gros = (magique & 1) != 0;
    const uint32_t taille_page = gros_boutiste(&entete[8]);
    if ((magique & 0xFFFFFFFEu) != 0x377f0682u || !puissance_de_deux(taille_page, 512, 65536)) return false;
    uint32_t s0 = 0, s1 = 0;
    auto sommer = [&](const unsigned char* octets, size_t n) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            s0 += (gros ? gros_boutiste(octets + i) : petit_boutiste(octets + i)) + s1;
            s1 += (gros ? gros_boutiste(octets + i + 4) : petit_boutiste(octets + i + 4)) + s0;
        }
    };
    sommer(entete.data(), 24);
    if (s0 != gros_boutiste(&entete[24]) || s1 != gros_boutiste(&entete[28])) return false;
    if (gros_boutiste(&entete[4]) != 3007000u) return true;
    // The last committed frame of each page, and the file's size after the last commit.
    std::map<uint32_t, int64_t> derniere, en_cours;
    uint32_t pages_apres = 0;
    const int64_t taille_trame = 24 + int64_t(taille_page);
    std::vector<unsigned char> trame;
    for (int64_t position = 32;; position += taille_trame) {
        const Lecture l = f.lire_journal(trame, size_t(taille_trame), position);
        if (l == Lecture::Echouee) return true;
        if (l == Lecture::Courte) break;
        const uint32_t numero = gros_boutiste(trame.data()), fin = gros_boutiste(&trame[4]);
        if (numero == 0 || std::memcmp(&trame[8], &entete[16], 8) != 0) break;
        sommer(trame.data(), 8);
        sommer(trame.data() + 24, taille_page);
        if (s0 != gros_boutiste(&trame[16]) || s1 != gros_boutiste(&trame[20])) break;
        en_cours[numero] = position + 24;
        if (fin != 0) {
            for (const auto& [n, p] : en_cours) derniere[n] = p;
            en_cours.clear();
            pages_apres = fin;
        }
    }
    if (derniere.empty()) return false;
    // The file's page size, as its header gives it (1 for 65536).
    std::vector<unsigned char> taille_lue;
    if (!f.lire(f.base, taille_lue, 2, 16)) return true;
    const uint32_t page_du_fichier = uint32_t(taille_lue[0]) << 8 | taille_lue[1];
    if ((page_du_fichier == 1 ? 65536u : page_du_fichier) != taille_page) return true;
    if (f.taille_base != int64_t(pages_apres) * int64_t(taille_page)) return true;
    std::vector<unsigned char> page;
    for (const auto& [numero, position] : derniere)
        if (numero <= pages_apres && (f.lire_journal(page, taille_page, position) != Lecture::Entiere ||
                                      f.page_differente(numero, page)))
            return true;
    return false;
}

}  // namespace

std::string DBEngine::Journal_a_jouer(const std::string& path) {
    const std::string retour = path + std::string(rt::Journal_de_retour), avance = path + std::string(rt::Journal_en_avance);
    if (journal_de_retour_change(path, retour)) return retour;
    if (journal_en_avance_change(path, avance)) return avance;
    return {};
}

void DBEngine::Copier_avec_journaux(const std::string& path, rt::Fichier_provisoire& copie) {
    const std::string nom = copie.Chemin().string();
    auto copier = [](const std::string& de, int fd, const std::string& vers) {
        const Descripteur_lu source(de);
        if (source.fd < 0) echec_d_etape(errno, "'" + de + "' n'a pas pu être lu");
        copier_octets(source.fd, de, fd, vers);
    };
    copier(path, copie.Descripteur(), nom);
    for (const std::string_view fin : rt::Journaux_de_pages) {
        const std::string journal = path + std::string(fin), vers = nom + std::string(fin);
        if (!present(journal)) continue;
        const int fd = ::open(vers.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) echec_d_etape(errno, "'" + journal + "' n'a pas pu être copié en '" + vers + "'");
        try {
            copier(journal, fd, vers);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
    }
}

bool DBEngine::Memes_octets(const std::string& a, const std::string& b, const Avancement& avancement) {
    const Descripteur_lu fa(a), fb(b);
    struct stat sa {}, sb {};
    if (fa.fd < 0 || fb.fd < 0 || ::fstat(fa.fd, &sa) != 0 || ::fstat(fb.fd, &sb) != 0 || !S_ISREG(sa.st_mode) ||
        !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
        return false;
    const int64_t total = sa.st_size;
    // A read that fails reads as a file that ends there.
    auto lecteur = [](int fd) -> Lecteur {
        return [fd](char* into, size_t n, int64_t position) { return lire_a(fd, into, n, position) == int64_t(n); };
    };
    if (avancement) avancement(Etape_comparaison, 0, total);
    if (!memes_octets(total, lecteur(fa.fd), lecteur(fb.fd), [&](int64_t fait) {
            if (avancement) avancement(Etape_comparaison, fait, total);
        }))
        return false;
    // Nothing past the size read first: a file that grew meanwhile is not the other.
    char octet;
    return lire_a(fa.fd, &octet, 1, total) == 0 && lire_a(fb.fd, &octet, 1, total) == 0;
}

bool DBEngine::HasJournal(const std::string& path) {
    for (const std::string_view j : rt::Journaux_de_pages)
        if (file_exists(path + std::string(j))) return true;
    return false;
}

DBEngine::Nature DBEngine::Nature_fichier(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Nature::Inconnue;
    if (st.st_size == 0) return Nature::Base;
    // The file alone, as it lies: a journal beside it (another program's, cut short) is
    // neither played back nor in the way of reading the header.
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char echappe[4];
            std::snprintf(echappe, sizeof echappe, "%%%02X", static_cast<unsigned char>(c));
            uri += echappe;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, Nom_vfs()) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return Nature::Inconnue;
    }
    sqlite3_extended_result_codes(db, 1);
    Nature nature = Nature::Inconnue;
    switch (lire_entete(db, st.st_size).sorte) {
    case Entete::Sorte::Vide:
    case Entete::Sorte::Base: nature = Nature::Base; break;
    case Entete::Sorte::Autre_programme: nature = Nature::Base_d_un_autre_programme; break;
    case Entete::Sorte::Pas_une_base: nature = Nature::Pas_une_base; break;
    case Entete::Sorte::Illisible: break;
    }
    if (nature == Nature::Base || nature == Nature::Base_d_un_autre_programme) {
        // The engine reads the rest of the header as it begins to read: one damaged past
        // the mark (its page size, its payload fractions) is no database either.
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) nature = (rc & 0xFF) == SQLITE_NOTADB ? Nature::Pas_une_base : Nature::Inconnue;
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return nature;
}

DBEngine::Journal DBEngine::Regler_journal(const std::string& path) {
    const std::string journal = path + std::string(rt::Journal_de_retour);
    if (!file_exists(journal) || !file_exists(path)) return Journal::Aucun;
    try {
        // A file without the program's mark is never written: the open says what it is.
        bool marque = false;
        check_file(path, &marque);
        if (!marque) return Journal::Aucun;
    } catch (const Erreur&) {
        return Journal::Aucun;  // not a book of the program: the open says so
    }
    sqlite3* db = open_connection(path, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(db, 0);
    // Taking the write lock reads the file first: a journal left by a writer that
    // stopped is played back then, and removed. No other writer can hold the file
    // while this lock is held.
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return busy(rc) ? Journal::Occupe : Journal::Aucun;
    }
    const bool reste = file_exists(journal);
    int sync = 0;
    if (reste) {
        ::unlink(journal.c_str());
        sync = fsync_path(rt::Dossier_de(path).string(), true);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (sync != 0) echec_d_etape(sync, "le dossier de '" + path + "' n'a pas pu être synchronisé");
    return reste ? Journal::Supprime : Journal::Annule;
}

Mise_en_place DBEngine::Remplacer_en_gardant(rt::Fichier_provisoire& nouveau, const std::string& path,
                                            const std::string& keep, const StepHook& step) {
    forget_kept_connections(path);
    run_step(step, "renommage");
    const std::string chemin = nouveau.Chemin().string();
    if (const int rc = Panne_due(Operation_fichier::Synchronisation)) echec_d_etape(erreur_de_panne(rc), "'" + chemin + "' n'a pas pu être synchronisé");
    if (::fsync(nouveau.Descripteur()) != 0) echec_d_etape(errno, "'" + chemin + "' n'a pas pu être synchronisé");
    Mise_en_place fait = placer_sous_le_nom(chemin, path, keep, step, true);
    nouveau.Marquer_en_place();
    return fait;
}

void DBEngine::Garder_sous(const std::string& path, const std::string& keep) {
    const std::string dossier = rt::Dossier_de(path).string();
    std::vector<std::string> deplaces;
    bool garde = false;
    try {
        if (present(keep)) echec_d_etape(EEXIST, "'" + path + "' n'a pas pu être gardé sous le nom '" + keep + "'");
        second_nom(path, keep);
        garde = true;
        for (const std::string_view fin : rt::Journaux)
            if (const std::string j(fin); present(path + j)) {
                renommer(path + j, keep + j, false);
                deplaces.push_back(j);
            }
        synchroniser_dossier(dossier);
    } catch (...) {
        for (size_t k = deplaces.size(); k-- > 0;) (void)::rename((keep + deplaces[k]).c_str(), (path + deplaces[k]).c_str());
        if (garde) ::unlink(keep.c_str());
        (void)fsync_path(dossier, true);
        throw;
    }
}

std::vector<std::string> DBEngine::Reprendre_garde(const std::string& path, const std::string& keep) {
    const std::string dossier = rt::Dossier_de(path).string();
    std::vector<std::string> restes;
    for (const std::string_view fin : rt::Journaux) {
        const std::string j(fin);
        if (present(keep + j) && (present(path + j) || !remettre(keep + j, path + j)))
            restes.push_back(keep + j);
    }
    if (restes.empty()) ::unlink(keep.c_str());
    (void)fsync_path(dossier, true);
    return restes;
}

DBEngine::Reprise DBEngine::Reprendre_mise_en_place(const std::string& path) {
    // Only what a placement stopped midway noted as its own is taken back: a second name
    // of the book that the program did not make (a clerk's own link, a file that bore the
    // kept name already) is left.
    const std::string dossier = rt::Dossier_de(path).string();
    Reprise reprise;
    const std::optional<Note> note = lire_note(dossier);
    if (!note) {
        if (present(note_de(dossier))) retirer_note(dossier);
        return reprise;
    }
    auto dans = [&](const std::string& nom) { return (std::filesystem::path(dossier) / nom).string(); };
    const std::string livre = dans(note->livre);
    struct stat st {};
    const bool la = ::lstat(livre.c_str(), &st) == 0;
    const rt::Etat_fichier vu = la ? rt::Etat_du_fichier(livre) : rt::Etat_fichier();
    // The new file never took the name: the file there is the one the note names, whatever
    // names it was given since (an earlier release's note knows it by device and inode).
    const bool comme_avant = !note->existait ? !la
                             : note->etat.connu ? note->etat.Meme_fichier_garde(vu)
                                                : la && st.st_dev == note->etat.appareil && st.st_ino == note->etat.inode;
    if (comme_avant) {
        // A journal comes back only where the file has none of its own.
        for (size_t k = note->deplacements.size(); k-- > 0;) {
            const auto& [de, vers] = note->deplacements[k];
            if (present(dans(vers)) && !present(dans(de)) && !remettre(dans(vers), dans(de)))
                reprise.restes.push_back(dans(vers));
        }
        // The kept name goes once its journals are back, and only as the file the step made:
        // as it made it, or for an earlier release's note, a second name of the book or its
        // very bytes.
        const std::string garde = note->garde.empty() ? std::string() : dans(note->garde);
        bool sienne = false;
        if (!garde.empty() && reprise.restes.empty() && present(garde)) {
            if (note->etat_garde.connu) sienne = note->etat_garde.Meme_fichier_garde(rt::Etat_du_fichier(garde));
            else {
                const rt::Etat_fichier g = rt::Etat_du_fichier(garde);
                sienne = (g.numeros_gardes && vu.numeros_gardes && g.inode == vu.inode && g.appareil == vu.appareil) ||
                         Memes_octets(livre, garde);
            }
        }
        if (sienne && ::unlink(garde.c_str()) == 0) reprise.retires.push_back(garde);
    }
    (void)fsync_path(dossier, true);
    // A take-back that could not finish keeps its note: the next start finishes it.
    if (reprise.restes.empty()) retirer_note(dossier);
    return reprise;
}

}  // namespace dao
