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

// The files the engine keeps beside a database file while it writes it.
constexpr const char* Journaux[] = {"-journal", "-wal", "-shm"};

// The system's error an injected fault of the file layer stands for.
int erreur_de_panne(int rc) { return (rc & 0xFF) == SQLITE_FULL ? ENOSPC : EIO; }

bool present(const std::string& chemin) {
    struct stat st {};
    return ::lstat(chemin.c_str(), &st) == 0;
}

// A system's error that says the disk gives its files one name only: vfat and exFAT
// refuse a link as an operation not permitted, others as not supported.
bool sans_second_nom(int e) { return e == EPERM || e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS || e == EMLINK; }

// The name of the note a placement leaves in its folder while it runs (Retirer_second_nom).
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
// after a process stopped midway takes back exactly that (Retirer_second_nom): the file
// whose name it takes, as it stood (device and inode; "-" when there was none), the name
// it is kept under, the journal files moved, one a line.
struct Note {
    std::string livre;
    bool existait = false;
    uint64_t appareil = 0, inode = 0;
    std::string garde;
    std::vector<std::pair<std::string, std::string>> deplacements;
};

void ecrire_note(const std::string& dossier, const Note& n) {
    std::string texte = "livre\t" + n.livre + "\n";
    texte += n.existait ? "inode\t" + std::to_string(n.appareil) + "\t" + std::to_string(n.inode) + "\n"
                        : std::string("inode\t-\n");
    if (!n.garde.empty()) texte += "garde\t" + n.garde + "\n";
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
}

std::optional<Note> lire_note(const std::string& dossier) {
    std::ifstream f(note_de(dossier));
    if (!f) return std::nullopt;
    Note n;
    for (std::string ligne; std::getline(f, ligne);) {
        std::vector<std::string> champs;
        for (size_t debut = 0;;) {
            const size_t tab = ligne.find('\t', debut);
            champs.push_back(ligne.substr(debut, tab == std::string::npos ? std::string::npos : tab - debut));
            if (tab == std::string::npos) break;
            debut = tab + 1;
        }
        // Names of the folder only: a note that names anything else is none of the program's.
        for (size_t i = 1; i < champs.size(); ++i)
            if (champs[0] != "inode" && (champs[i].empty() || champs[i].find('/') != std::string::npos ||
                                         champs[i] == "." || champs[i] == ".."))
                return std::nullopt;
        if (champs[0] == "livre" && champs.size() == 2) n.livre = champs[1];
        else if (champs[0] == "inode" && champs.size() == 2 && champs[1] == "-") n.existait = false;
        else if (champs[0] == "inode" && champs.size() == 3) {
            n.existait = true;
            n.appareil = std::strtoull(champs[1].c_str(), nullptr, 10);
            n.inode = std::strtoull(champs[2].c_str(), nullptr, 10);
        } else if (champs[0] == "garde" && champs.size() == 2) n.garde = champs[1];
        else if (champs[0] == "deplace" && champs.size() == 3) n.deplacements.emplace_back(champs[1], champs[2]);
        else return std::nullopt;
    }
    if (n.livre.empty()) return std::nullopt;
    return n;
}

// Copies the bytes of `de` into `fd` (the file `vers`), then syncs it and reads both again,
// byte for byte: a copy the disk did not take whole, or that reads otherwise, is refused.
void copier_et_prouver(const std::string& de, int fd, const std::string& vers) {
    const Descripteur_lu lu_de(de);
    if (lu_de.fd < 0) echec_d_etape(errno, "'" + de + "' n'a pas pu être lu");
    const int source = lu_de.fd;
    const std::string quoi = "'" + de + "' n'a pas pu être copié en '" + vers + "'";
    constexpr size_t Morceau = size_t(4) << 20;
    std::vector<char> lu(Morceau), relu(Morceau);
    auto lire = [&](int f, char* into, size_t n, off_t position, const std::string& chemin) {
        if (const int rc = Panne_due(Operation_fichier::Lecture)) echec_d_etape(erreur_de_panne(rc), quoi);
        const int64_t l = lire_a(f, into, n, position);
        if (l < 0) echec_d_etape(errno, "'" + chemin + "' n'a pas pu être lu");
        return size_t(l);
    };
    off_t position = 0;
    for (;;) {
        const size_t n = lire(source, lu.data(), Morceau, position, de);
        if (n == 0) break;
        if (const int rc = Panne_due(Operation_fichier::Ecriture)) echec_d_etape(erreur_de_panne(rc), quoi);
        if (const int e = ecrire_a(fd, lu.data(), n, position, ENOSPC)) echec_d_etape(e, quoi);
        position += off_t(n);
    }
    if (const int rc = Panne_due(Operation_fichier::Synchronisation)) echec_d_etape(erreur_de_panne(rc), quoi);
    if (const int e = Attendre_en_veille([fd] { return ::fsync(fd) == 0 ? 0 : errno; }); e != 0) echec_d_etape(e, quoi);
    struct stat a {}, b {};
    bool conforme = ::fstat(source, &a) == 0 && ::fstat(fd, &b) == 0 && a.st_size == b.st_size && b.st_size == position;
    for (off_t p = 0; conforme && p < position;) {
        const size_t n = lire(source, lu.data(), Morceau, p, de);
        conforme = n > 0 && lire(fd, relu.data(), n, p, vers) == n && std::memcmp(lu.data(), relu.data(), n) == 0;
        p += off_t(n);
    }
    if (!conforme) echec_d_etape(EIO, quoi + " : la copie relue ne correspond pas au fichier");
}

}  // namespace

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
    note.appareil = st.st_dev, note.inode = st.st_ino;
    const bool garder = note.existait && !keep.empty();
    if (garder) note.garde = nom_seul(keep);
    // The journal files beside the name are the file's there: they go with it when it is
    // kept. Otherwise they are the new file's in no way: set aside alone, under a name
    // that says so, where no file of that name is.
    const std::string cote = garder ? keep : nom_d_ecart(path);
    for (const char* j : Journaux)
        if (present(path + j)) note.deplacements.emplace_back(nom_seul(path + j), nom_seul(cote + j));
    const bool noter = garder || !note.deplacements.empty();
    auto dans = [&](const std::string& nom) { return (std::filesystem::path(dossier) / nom).string(); };

    Mise_en_place fait;
    bool garde = false, place = false;
    size_t deplaces = 0;
    if (noter) ecrire_note(dossier, note);
    try {
        if (garder) {
            second_nom(path, keep);
            garde = true;
        }
        for (const auto& [de, vers] : note.deplacements) {
            renommer(dans(de), dans(vers), false);
            ++deplaces;
        }
        // The kept name and the journals moved are on the disk before the name is taken; a
        // folder the disk cannot sync stops the placement before its rename.
        synchroniser_dossier(dossier);
        if (garder) run_step(step, "garde");
        renommer(nouveau, path, remplacer);
        place = true;
        synchroniser_dossier(dossier);
    } catch (...) {
        // Taken back, the last step first: the file replaced under its name again (or the
        // name free again), its journals beside it, its kept name gone. A file replaced
        // and not kept cannot come back: the new one stays, which the error says.
        bool revenu = !place;
        if (place && garde) revenu = ::rename(keep.c_str(), path.c_str()) == 0;
        else if (place && !note.existait) revenu = ::rename(path.c_str(), nouveau.c_str()) == 0;
        if (revenu) {
            for (size_t k = deplaces; k-- > 0;) {
                const auto& [de, vers] = note.deplacements[k];
                if (!present(dans(de))) (void)::rename(dans(vers).c_str(), dans(de).c_str());
            }
            if (garde && !place) ::unlink(keep.c_str());
        }
        (void)fsync_path(dossier, true);
        if (noter) ::unlink(note_de(dossier).c_str());
        if (revenu) throw;
        try {
            throw;
        } catch (const Erreur& e) {
            throw Erreur_apres_mise_en_place(e.Number, e.Description + " '" + path + "' est déjà le nouveau fichier.",
                                             path, note.existait, garde ? keep : std::string());
        }
    }
    if (noter) ::unlink(note_de(dossier).c_str());
    if (garder) fait.gardee = keep;
    else
        for (const auto& d : note.deplacements) fait.ecartes.push_back(dans(d.second));
    return fait;
}

}  // namespace operations

using namespace operations;

std::string DBEngine::Journal_a_jouer(const std::string& path) {
    // A rollback journal holds a transaction once its header is written (its first byte
    // no longer zero); a write-ahead log holds one once it holds anything.
    for (const char* j : {"-journal", "-wal"}) {
        const std::string journal = path + j;
        std::ifstream f(journal, std::ios::binary);
        char premier = 0;
        if (f && f.get(premier) && (premier != 0 || std::string_view(j) == "-wal")) return journal;
    }
    return {};
}


bool DBEngine::Memes_octets(const std::string& a, const std::string& b, const Avancement& avancement) {
    const Descripteur_lu fa(a), fb(b);
    struct stat sa {}, sb {};
    if (fa.fd < 0 || fb.fd < 0 || ::fstat(fa.fd, &sa) != 0 || ::fstat(fb.fd, &sb) != 0 || !S_ISREG(sa.st_mode) ||
        !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
        return false;
    const int64_t total = sa.st_size;
    constexpr size_t Morceau = size_t(4) << 20;
    std::vector<char> da(Morceau), db(Morceau);
    // A read that fails reads as a file that ends there.
    auto lire = [](int fd, char* into, size_t n, int64_t position) {
        return size_t(std::max<int64_t>(lire_a(fd, into, n, position), 0));
    };
    if (avancement) avancement(Etape_comparaison, 0, total);
    for (int64_t fait = 0; fait < total;) {
        const size_t n = size_t(std::min<int64_t>(int64_t(Morceau), total - fait));
        if (lire(fa.fd, da.data(), n, off_t(fait)) != n || lire(fb.fd, db.data(), n, off_t(fait)) != n ||
            std::memcmp(da.data(), db.data(), n) != 0)
            return false;
        fait += int64_t(n);
        if (avancement) avancement(Etape_comparaison, fait, total);
    }
    // Nothing past the size read first: a file that grew meanwhile is not the other.
    char octet;
    return lire(fa.fd, &octet, 1, off_t(total)) == 0 && lire(fb.fd, &octet, 1, off_t(total)) == 0;
}

bool DBEngine::HasJournal(const std::string& path) {
    return file_exists(path + "-journal") || file_exists(path + "-wal");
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
    const std::string journal = path + "-journal";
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
    std::vector<const char*> deplaces;
    bool garde = false;
    try {
        if (present(keep)) echec_d_etape(EEXIST, "'" + path + "' n'a pas pu être gardé sous le nom '" + keep + "'");
        second_nom(path, keep);
        garde = true;
        for (const char* j : Journaux)
            if (present(path + j)) {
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

std::vector<std::string> DBEngine::Retirer_second_nom(const std::string& path) {
    // Only what a placement stopped midway noted as its own is taken back: a second name
    // of the book that the program did not make (a clerk's own link) is left.
    const std::string dossier = rt::Dossier_de(path).string();
    std::vector<std::string> retires;
    const std::optional<Note> note = lire_note(dossier);
    if (!note) {
        ::unlink(note_de(dossier).c_str());
        return retires;
    }
    auto dans = [&](const std::string& nom) { return (std::filesystem::path(dossier) / nom).string(); };
    const std::string livre = dans(note->livre);
    struct stat st {};
    const bool la = ::lstat(livre.c_str(), &st) == 0;
    // The new file never took the name: the file there is the one the note names.
    const bool comme_avant = note->existait ? la && st.st_dev == note->appareil && st.st_ino == note->inode : !la;
    if (comme_avant) {
        // A journal comes back only where the file has none of its own.
        for (size_t k = note->deplacements.size(); k-- > 0;) {
            const auto& [de, vers] = note->deplacements[k];
            if (present(dans(vers)) && !present(dans(de))) (void)::rename(dans(vers).c_str(), dans(de).c_str());
        }
        if (!note->garde.empty() && present(dans(note->garde)) && ::unlink(dans(note->garde).c_str()) == 0)
            retires.push_back(dans(note->garde));
    }
    (void)fsync_path(dossier, true);
    ::unlink(note_de(dossier).c_str());
    return retires;
}

}  // namespace dao
