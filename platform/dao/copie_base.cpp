// Copies of a database file: compacted, backed up through the engine, and the quit's copy
// of the book's pages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao_impl.h"
#include "platform/dao/operations_fichier.h"
#include "platform/dao/panne.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

namespace dao {

using namespace detail;
using namespace operations;

namespace {

// The temporary file beside `destination` that a copy is written into, the connections
// kept for `destination` closed first.
std::unique_ptr<rt::Fichier_provisoire> provisoire_a_cote(const std::string& destination) {
    forget_kept_connections(destination);
    try {
        return std::make_unique<rt::Fichier_provisoire>(rt::Dossier_de(destination));
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, destination);
    }
}

// The temporary file synced: a write the system took but could not put on the disk is
// told here.
void synchroniser(rt::Fichier_provisoire& tmp) {
    const std::string chemin = tmp.Chemin().string();
    if (::fsync(tmp.Descripteur()) != 0) echec_d_etape(errno, "'" + chemin + "' n'a pas pu être synchronisé");
}

// The copy written and proved, put in place of `destination` as every file that takes a
// database file's name (placer_sous_le_nom): journal files left beside that name by
// another program are set aside, never left beside the copy.
Mise_en_place mettre_en_place(rt::Fichier_provisoire& tmp, const std::string& destination, bool remplacer = true) {
    synchroniser(tmp);
    Mise_en_place fait = placer_sous_le_nom(tmp.Chemin().string(), destination, {}, {}, remplacer);
    tmp.Marquer_en_place();
    return fait;
}

// Reports the progress of the long statements of one connection through `avancement`, from
// the engine's progress handler, for as long as it lives. What the callback throws (the
// clerk's Cancel) interrupts the statement and is thrown again by relancer() once the
// statement has stopped; nothing crosses the engine's frames.
class Suivi {
public:
    // `mesure` gives the units done so far; `total` is the units in all (0: unknown).
    Suivi(sqlite3* db, const Avancement& avancement, std::string_view etape, int64_t total,
          std::function<int64_t()> mesure)
        : db_(db), avancement_(avancement), etape_(etape), total_(total), mesure_(std::move(mesure)) {
        if (!avancement_) return;
        avancement_(etape_, 0, total_);
        // Some thousands of the engine's instructions between two calls: a few microseconds.
        sqlite3_progress_handler(db_, 4000, &Suivi::appel, this);
    }
    ~Suivi() {
        if (avancement_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    Suivi(const Suivi&) = delete;
    Suivi& operator=(const Suivi&) = delete;

    // Throws what the callback threw, if it did.
    void relancer() const {
        if (erreur_) std::rethrow_exception(erreur_);
    }

private:
    static int appel(void* p) {
        auto* s = static_cast<Suivi*>(p);
        try {
            ++s->appels_;
            s->avancement_(s->etape_, s->mesure_ ? s->mesure_() : s->appels_, s->total_);
            return 0;
        } catch (...) {
            s->erreur_ = std::current_exception();
            return 1;
        }
    }

    sqlite3* db_;
    const Avancement& avancement_;
    std::string_view etape_;
    int64_t total_;
    std::function<int64_t()> mesure_;
    int64_t appels_ = 0;
    std::exception_ptr erreur_;
};

// A consistent copy of what `db` has committed, written into the empty file `into`.
void vacuum_into(sqlite3* db, const std::string& into, const Suivi* suivi = nullptr) {
    const int rc = executer_sur_fichier(db, "VACUUM INTO ?", into);
    if (suivi) suivi->relancer();
    if (rc != SQLITE_DONE) fail_sqlite(db, rc, "VACUUM INTO");
}

// The bytes of the pages of a database (what a copy of it writes, free pages aside).
int64_t taille_pages(sqlite3* db) {
    int64_t taille = 1;
    for (const char* pragma : {"PRAGMA page_count", "PRAGMA page_size"}) {
        sqlite3_stmt* s = nullptr;
        int64_t v = 0;
        if (sqlite3_prepare_v2(db, pragma, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        taille *= v;
    }
    return taille;
}

}  // namespace

Mise_en_place DBEngine::CompactDatabase(const std::string& source, const std::string& destination) {
    check_file(source);
    if (file_exists(destination)) fail(3204, "La base de données existe déjà.");
    std::unique_ptr<rt::Fichier_provisoire> tmp = provisoire_a_cote(destination);
    sqlite3* db = open_connection(source, SQLITE_OPEN_READONLY);
    try {
        vacuum_into(db, tmp->Chemin().string());
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    // A name taken meanwhile is kept: the copy takes a free name only.
    return mettre_en_place(*tmp, destination, false);
}

namespace {

// BackupDatabase, with `avant_de_placer` run on the checked copy before its rename.
Mise_en_place sauvegarder(const std::string& source, const std::string& destination, const StepHook& step,
                          const Avancement& avancement, const std::function<void(const std::string&)>& avant_de_placer) {
    check_file(source);
    std::unique_ptr<rt::Fichier_provisoire> tmp = provisoire_a_cote(destination);
    const std::string copy = tmp->Chemin().string();
    // Read and write: a journal left by a writer that died is rolled back first, so the
    // copy holds what was committed. Another process may go on writing meanwhile: the
    // copy is read inside one read transaction.
    sqlite3* db = open_connection(source, SQLITE_OPEN_READWRITE);
    try {
        // The copy's bytes written so far, against those of the pages it copies.
        const int fd = tmp->Descripteur();
        const int64_t total = avancement ? taille_pages(db) : 0;
        Suivi suivi(db, avancement, Etape_copie, total, [fd] {
            struct stat st {};
            return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : int64_t(0);
        });
        vacuum_into(db, copy, &suivi);
        // The copy is smaller than the pages it read (free space left out): whole now.
        if (avancement) avancement(Etape_copie, total, total);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    run_step(step, "verification");
    check_database(copy, avancement);
    if (avant_de_placer) avant_de_placer(copy);
    run_step(step, "renommage");
    return mettre_en_place(*tmp, destination);
}

}  // namespace

void DBEngine::BackupDatabase(const std::string& source, const std::string& destination, const StepHook& step,
                              const Avancement& avancement) {
    sauvegarder(source, destination, step, avancement, {});
}

namespace {

// The error of an operation of the copy on its own file `chemin` that failed: the
// injected fault's code as the engine tells it, else the system's error.
[[noreturn]] void echec_de_copie(int rc, const std::string& chemin) {
    if (rc != 0) fail_sqlite(nullptr, rc, chemin);
    fail_system(errno, chemin);
}

// A book whose file ends before the pages its header counts: damaged.
[[noreturn]] void plus_court_que_ses_pages(const std::string& chemin) {
    fail(errCannotOpen, "La base de données '" + chemin + "' est endommagée : le fichier est plus court que ses pages.");
}

// Reads `n` bytes of the file the connection has open from `position`, through the file
// layer (where a fault can meet it); a file shorter than its pages is damaged.
void lire_pages(sqlite3_file* f, const std::string& chemin, char* into, int64_t n, int64_t position) {
    const int rc = f->pMethods->xRead(f, into, static_cast<int>(n), position);
    if (rc == SQLITE_IOERR_SHORT_READ) plus_court_que_ses_pages(chemin);
    if (rc != SQLITE_OK) fail_sqlite(nullptr, rc, chemin);
}

// Writes `n` bytes into the descriptor at `position`, whole.
void ecrire_tout(int fd, const std::string& chemin, const char* octets, int64_t n, int64_t position) {
    if (const int e = ecrire_a(fd, octets, static_cast<size_t>(n), position, EIO)) {
        errno = e;
        echec_de_copie(0, chemin);
    }
}

// Reads `n` bytes of the descriptor from `position`; false when the file holds fewer.
bool lire_tout(int fd, const std::string& chemin, char* into, int64_t n, int64_t position) {
    const int64_t l = lire_a(fd, into, static_cast<size_t>(n), position);
    if (l < 0) echec_de_copie(0, chemin);
    return l == n;
}

// Copies `n` bytes at `position` from the file `de` into `vers` within the system: a
// read then a write of the file layer, where a fault can meet them. A file shorter than
// its pages is damaged.
void copier_morceau(int de, const std::string& source, int vers, const std::string& copie, int64_t n, int64_t position) {
    if (const int rc = Panne_due(Operation_fichier::Lecture)) echec_de_copie(rc, source);
    if (const int rc = Panne_due(Operation_fichier::Ecriture)) echec_de_copie(rc, copie);
    loff_t lu = position, ecrit = position;
    while (n > 0) {
        const ssize_t c = ::copy_file_range(de, &lu, vers, &ecrit, static_cast<size_t>(n), 0);
        if (c < 0 && errno == EINTR) continue;
        if (c < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            // A system that cannot copy between these two files: through the program.
            std::vector<char> morceau(static_cast<size_t>(n));
            if (!lire_tout(de, source, morceau.data(), n, lu)) plus_court_que_ses_pages(source);
            ecrire_tout(vers, copie, morceau.data(), n, ecrit);
            return;
        }
        if (c < 0) echec_de_copie(0, copie);
        if (c == 0) plus_court_que_ses_pages(source);
        n -= c;
    }
}

}  // namespace

rt::Etat_fichier DBEngine::Copier_base(const std::string& source, const std::string& destination,
                                       const StepHook& step, const Avancement& avancement,
                                       const std::function<void(const std::string&)>& avant_de_placer,
                                       std::vector<std::string>* ecartes) {
    // A file in write-ahead mode: part of what was committed lies in its log.
    if (check_file(source) == 2) {
        Mise_en_place fait = sauvegarder(source, destination, step, avancement, avant_de_placer);
        if (ecartes) *ecartes = std::move(fait.ecartes);
        return {};
    }
    std::unique_ptr<rt::Fichier_provisoire> tmp = provisoire_a_cote(destination);
    const std::string copie = tmp->Chemin().string();
    const int fd = tmp->Descripteur();
    std::optional<Descripteur_lu> livre_lu;
    // Read and write: a journal left by a writer that died is played back at the first
    // read, so that the file holds what was committed; from then on the read transaction
    // keeps any other process from committing until the copy is proved.
    sqlite3* db = open_connection(source, SQLITE_OPEN_READWRITE);
    rt::Etat_fichier copie_de;
    try {
        exec_raw(db, "BEGIN");
        int rc = SQLITE_OK;
        pragma_first(db, "SELECT count(*) FROM sqlite_master", rc);
        if (rc != SQLITE_OK) fail_sqlite(db, rc, source);
        copie_de = etat_du_fichier(canonical(source), db);
        sqlite3_file* f = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
            fail(errDiskIO, "Erreur de disque ou de réseau : '" + source + "'.");
        const int64_t total = taille_pages(db);
        if (avancement) avancement(Etape_copie, 0, total);
        // The pages go from file to file within the system, without passing through the
        // program, on a descriptor of the copy's own: it is closed only once the
        // connection is (closing a descriptor of a file drops every lock the process
        // holds on it).
        livre_lu.emplace(source);
        if (livre_lu->fd < 0) echec_de_copie(0, source);
        for (int64_t fait = 0; fait < total;) {
            const int64_t n = std::min(Morceau_compare, total - fait);
            copier_morceau(livre_lu->fd, source, fd, copie, n, fait);
            fait += n;
            if (avancement) avancement(Etape_copie, fait, total);
        }
        // Synced before it is read again: a write the system took but could not put on the
        // disk is told here (the sync fails), never later. The proof below reads the copy
        // back through the system, which may give it from its own memory of the file rather
        // than from the disk: it proves that the copy holds, byte for byte and to its last
        // page, what the book's pages held under the read lock, and the sync that the
        // system took all of it down without an error; not that the disk would read it so.
        if (const int r = Panne_due(Operation_fichier::Synchronisation)) echec_de_copie(r, copie);
        if (const int e = Attendre_en_veille([fd] { return ::fsync(fd) == 0 ? 0 : errno; }); e != 0) {
            errno = e;
            echec_de_copie(0, copie);
        }
        run_step(step, "verification");
        // The proof: the copy's size, then each of its bytes against the book's, both read
        // again.
        if (avancement) avancement(Etape_verification, 0, total);
        struct stat st {};
        const bool conforme =
            ::fstat(fd, &st) == 0 && int64_t(st.st_size) == total &&
            memes_octets(
                total,
                [&](char* into, size_t n, int64_t position) {
                    lire_pages(f, source, into, int64_t(n), position);
                    return true;
                },
                [&](char* into, size_t n, int64_t position) {
                    if (const int rc = Panne_due(Operation_fichier::Lecture)) echec_de_copie(rc, copie);
                    return lire_tout(fd, copie, into, int64_t(n), position);
                },
                [&](int64_t fait) {
                    if (avancement) avancement(Etape_verification, fait, total);
                });
        if (!conforme)
            fail(errDiskIO, "Erreur de disque ou de réseau : la copie de '" + source + "' ne correspond pas au fichier.");
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    livre_lu.reset();
    if (avant_de_placer) avant_de_placer(copie);
    run_step(step, "renommage");
    Mise_en_place fait = mettre_en_place(*tmp, destination);
    if (ecartes) *ecartes = std::move(fait.ecartes);
    return copie_de;
}

}  // namespace dao
