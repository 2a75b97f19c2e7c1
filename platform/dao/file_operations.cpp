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
    if (note.existait) note.etat = rt::Etat_du_fichier(path);
    const bool a_garder = note.existait && !keep.empty();
    // The journal files beside the name are the file's there: they go with it when it is
    // kept. Otherwise they are the new file's in no way: set aside alone, under a name
    // that says so, where no file of that name is.
    const std::string cote = a_garder ? keep : nom_d_ecart(path);
    for (const char* j : Journaux)
        if (present(path + j)) note.deplacements.emplace_back(nom_seul(path + j), nom_seul(cote + j));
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

std::vector<std::string> DBEngine::Reprendre_garde(const std::string& path, const std::string& keep) {
    const std::string dossier = rt::Dossier_de(path).string();
    std::vector<std::string> restes;
    for (const char* j : Journaux)
        if (present(keep + j) && (present(path + j) || !remettre(keep + j, path + j)))
            restes.push_back(keep + j);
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
