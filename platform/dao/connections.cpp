// Connections: the files open in this process, opening a database and the connections kept after a close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>

#include "platform/dao/brut.h"
#include "platform/dao/dao_impl.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/hexa.h"

namespace dao {

using namespace detail;

// ---------------------------------------------------------------------------
// Files open in this process (a file being repaired must not be open)
// ---------------------------------------------------------------------------

namespace detail {

std::mutex g_open_mutex;
// Handles open in this process, by file.
std::map<std::string, std::vector<std::weak_ptr<DatabaseImpl>>> g_open_files;

std::string canonical(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    return path;
}

void note_open(const std::shared_ptr<DatabaseImpl>& d) {
    std::lock_guard<std::mutex> lock(g_open_mutex);
    auto& v = g_open_files[d->canonical_path];
    std::erase_if(v, [](const std::weak_ptr<DatabaseImpl>& w) { return w.expired(); });
    v.push_back(d);
}

void note_closed(const DatabaseImpl* d) {
    std::lock_guard<std::mutex> lock(g_open_mutex);
    auto it = g_open_files.find(d->canonical_path);
    if (it == g_open_files.end()) return;
    std::erase_if(it->second, [d](const std::weak_ptr<DatabaseImpl>& w) {
        auto p = w.lock();
        return !p || p.get() == d;
    });
    if (it->second.empty()) g_open_files.erase(it);
}

std::vector<std::shared_ptr<DatabaseImpl>> handles_on(const std::string& canonical_path) {
    std::lock_guard<std::mutex> lock(g_open_mutex);
    std::vector<std::shared_ptr<DatabaseImpl>> out;
    if (auto it = g_open_files.find(canonical_path); it != g_open_files.end())
        for (auto& w : it->second)
            if (auto p = w.lock(); p && p->open) out.push_back(p);
    return out;
}

bool is_open_here(const std::string& path) { return !handles_on(canonical(path)).empty(); }

DatabaseImpl* handle_of(sqlite3* db) {
    std::lock_guard<std::mutex> lock(g_open_mutex);
    for (auto& [chemin, handles] : g_open_files)
        for (auto& w : handles)
            if (auto p = w.lock(); p && p->open && p->db == db) return p.get();
    return nullptr;
}

}  // namespace detail

bool Transaction_ouverte() {
    std::vector<std::shared_ptr<DatabaseImpl>> tous;
    {
        std::lock_guard<std::mutex> lock(g_open_mutex);
        for (auto& [chemin, handles] : g_open_files)
            for (auto& w : handles)
                if (auto p = w.lock(); p && p->open) tous.push_back(p);
    }
    for (auto& d : tous)
        if (d->trans_depth > 0 || (d->db && !sqlite3_get_autocommit(d->db))) return true;
    return false;
}

namespace detail {

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string not_ours(const std::string& path) {
    return "Impossible d'ouvrir la base de données '" + path +
           "'. Il ne s'agit peut-être pas d'une base de données reconnue par cette application, ou le fichier "
           "est peut-être endommagé.";
}

namespace {

// What a stat of the file says: it exists and is no folder, else the error of an open.
struct stat stat_for_open(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) fail(errFileNotFound, "Fichier '" + path + "' introuvable.");
    if (S_ISDIR(st.st_mode)) fail(errCannotOpen, not_ours(path));
    if (::access(path.c_str(), R_OK) != 0 && (errno == EACCES || errno == EPERM))
        fail(errPermissionDenied, "Permission refusée : '" + path + "'.");
    return st;
}

// Reads `n` bytes of the file at `offset` through the engine's own descriptor of the
// connection's main file: no other descriptor of the file is opened, so none is closed
// (closing any descriptor of a file drops every lock the process holds on it, the
// engine's included). Bytes past the end read as 0. False when the read fails.
bool read_through(sqlite3* db, void* into, int n, int64_t offset) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return false;
    f = Fichier_systeme(f);
    const int rc = f->pMethods->xRead(f, into, n, offset);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

// Opens an engine connection to the file (`flags`, without a mutex of its own). The
// engine reads the header as it opens: a disk that fails or is full, a lock, a lack of
// memory throw their own error, nothing said of the file itself. Any other failure
// closes the connection and returns null, its code in `rc` and the engine's words in `msg`.
sqlite3* open_or_throw(const std::string& path, int flags, int& rc, std::string& msg) {
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, Nom_vfs());
    if (rc == SQLITE_OK) return db;
    msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int prim = rc & 0xFF;
    if (prim == SQLITE_IOERR || prim == SQLITE_FULL || prim == SQLITE_BUSY || prim == SQLITE_NOMEM) {
        Erreur e = sqlite_error(db, rc, path);
        sqlite3_close_v2(db);
        throw e;
    }
    sqlite3_close_v2(db);
    return nullptr;
}

// Checks the header of the file a connection has open: a database of this program (or a
// plain one, application id 0), or an empty file. Returns the header's "write version"
// byte (2 when in WAL mode).
int check_header(sqlite3* db, const std::string& path, off_t size, bool* marque = nullptr) {
    const Entete e = lire_entete(db, size);
    if (marque) *marque = e.marque;
    if (e.sorte != Entete::Sorte::Vide && e.sorte != Entete::Sorte::Base) fail(errCannotOpen, not_ours(path));
    return e.version_ecriture;
}

}  // namespace

Entete lire_entete(sqlite3* db, int64_t size) {
    Entete e;
    if (size == 0) return e;  // an empty file is an empty database
    unsigned char h[100] = {};
    if (size < 100) {
        e.sorte = Entete::Sorte::Pas_une_base;
        return e;
    }
    if (!read_through(db, h, sizeof h, 0)) {
        e.sorte = Entete::Sorte::Illisible;
        return e;
    }
    if (std::memcmp(h, "SQLite format 3", 16) != 0) {
        e.sorte = Entete::Sorte::Pas_une_base;
        return e;
    }
    const uint32_t app = (uint32_t(h[68]) << 24) | (uint32_t(h[69]) << 16) | (uint32_t(h[70]) << 8) | h[71];
    e.marque = app == static_cast<uint32_t>(kApplicationId);
    e.sorte = app == 0 || e.marque ? Entete::Sorte::Base : Entete::Sorte::Autre_programme;
    e.version_ecriture = h[18];
    return e;
}

// Checks that the file exists and is a database of this program (or a plain one, application
// id 0) without changing it, through an engine connection of its own (which the engine
// closes without dropping the locks another connection of the process holds on the file).
// Returns the header's "write version" byte (2 when in WAL mode).
int check_file(const std::string& path, bool* marque) {
    const struct stat st = stat_for_open(path);
    int rc = SQLITE_OK;
    std::string msg;
    sqlite3* db = open_or_throw(path, SQLITE_OPEN_READONLY, rc, msg);
    if (!db) fail(errCannotOpen, not_ours(path));
    try {
        const int version = check_header(db, path, st.st_size, marque);
        sqlite3_close_v2(db);
        return version;
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
}

namespace {

// True for a statement that writes to the file (a definition, a row, the application id, a
// commit); false for the other statements of a transaction and the connection's settings.
bool writes_file(const char* sql) {
    const std::string debut = lower_ascii(std::string_view(sql).substr(0, 20));
    for (const char* mot : {"create", "drop", "alter", "insert", "update", "delete", "commit", "pragma application_id"})
        if (debut.starts_with(mot)) return true;
    return false;
}

}  // namespace

// Runs statements whose failure throws (a BEGIN, COMMIT, savepoint or definition counts as
// one step of the fault switch). Rollbacks go through rollback_raw, which never throws.
void exec_raw(sqlite3* db, const char* sql) {
    // Nothing runs in a transaction the engine took back (a savepoint would begin another).
    if (connexion_perdue(db)) throw erreur_de_perte(db);
    if (int code = injected_fault(writes_file(sql))) fail_sqlite(db, code, sql);
    // Statement by statement: a text the engine cannot read is told apart from a
    // statement that fails as it runs.
    for (const char* reste = sql; reste && *reste;) {
        sqlite3_stmt* s = nullptr;
        const char* suite = nullptr;
        int rc = sqlite3_prepare_v2(db, reste, -1, &s, &suite);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s);
            fail_prepare(db, rc, sql);
        }
        reste = suite;
        if (!s) continue;  // blanks or a comment
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) {
            Erreur e = sqlite_error(db, rc, sql);
            sqlite3_finalize(s);
            throw e;
        }
        sqlite3_finalize(s);
    }
}

void exec_long(sqlite3* db, const char* sql) {
    if (!Veille_vivante()) return exec_raw(db, sql);
    if (connexion_perdue(db)) throw erreur_de_perte(db);
    if (int code = injected_fault(writes_file(sql))) fail_sqlite(db, code, sql);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail_prepare(db, rc, sql);
    }
    if (!s) return;
    // The thread that steps has no Veille: the engine's progress handler asks nothing
    // there; the signs are this thread's, and a Cancel interrupts the statement.
    rc = Attendre_en_veille(
        [s] {
            int r;
            while ((r = sqlite3_step(s)) == SQLITE_ROW) {}
            return r;
        },
        [db] { sqlite3_interrupt(db); });
    if (rc != SQLITE_DONE) {
        Erreur e = sqlite_error(db, rc, sql);
        sqlite3_finalize(s);
        throw e;
    }
    sqlite3_finalize(s);
}

sqlite3* open_connection(const std::string& path, int flags) {
    int rc = SQLITE_OK;
    std::string msg;
    sqlite3* db = open_or_throw(path, flags, rc, msg);
    if (!db) {
        if (rc == SQLITE_PERM || rc == SQLITE_READONLY) fail(errPermissionDenied, "Permission refusée : " + msg);
        fail(errCannotOpen, not_ours(path) + " (" + msg + ")");
    }
    sqlite3_extended_result_codes(db, 1);
    Regler_connexion(db);
    return db;
}

void apply_settings(sqlite3* db) {
    sqlite3_busy_timeout(db, DBEngine::LockTimeout);
    // A page cache of 64 MiB (allocated as pages are read): the lists walk the same
    // indexes and beneficiaries again at every filter, and a cache this size keeps
    // them from being read again through the system at every query.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // Statement journals in memory: every operation runs under a savepoint, and
    // an import of ten thousand repayments would otherwise write each savepoint's
    // pages to a temporary file.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // A row that INSERT OR REPLACE takes the place of is deleted as a DELETE deletes
    // it, its triggers fired: the running balances lose what they had of it.
    sqlite3_exec(db, "PRAGMA recursive_triggers = ON", nullptr, nullptr, nullptr);
}

}  // namespace detail

void Regler_connexion(sqlite3* db) {
    detail::apply_settings(db);
    detail::register_functions(db);
    // Long statements give signs of life to the progress window of the work (dao::Veille).
    detail::Suivre_les_pas(db);
}

namespace detail {

int fsync_path(const std::string& path, bool dir) {
    if (dir) return rt::Synchroniser_dossier(path);
    if (const int rc = Panne_due(Operation_fichier::Synchronisation)) return (rc & 0xFF) == SQLITE_FULL ? ENOSPC : EIO;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    int e = 0;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        e = errno;
        break;
    }
    ::close(fd);
    return e;
}

void remove_with_journals(const std::string& path) {
    ::unlink(path.c_str());
    for (const std::string_view journal : rt::Journaux) ::unlink((path + std::string(journal)).c_str());
}

// ---- Connections kept after a close -------------------------------------------
//
// Closing a database keeps its engine connection, with its page cache and its prepared
// statements, for the next open of the same file (the entry windows close and reopen the
// book before every save). The file must be provably the very same, unchanged since: same
// device, inode and size, same time of the inode's last change (which no program can put
// back: setting a file's times changes it), and the same change counter of the engine
// (with the page and free-list counts beside it) in the file's header, read through the
// kept connection's own descriptor; and the connection must have seen no other writer
// while it was open (its witness, Database::Temoin_fichier), so that what it keeps was
// made on the file as it is. Anything else (a file renamed over it, a write by another
// connection, a copy over it, its times put back) and the connection is closed and a new
// one opened. The system stamps a change with a coarse clock: a file changed in
// the last moments could be changed again under the same stamp, so its connection is not
// kept. A kept connection holds no lock and no transaction: once it is idle the file
// alone holds all the data, as after a real close.

int64_t g_connections_opened = 0;

struct KeptConnection {
    std::string canonical_path;
    rt::Etat_fichier seen;  // the file as the connection was kept
    sqlite3* db = nullptr;
    DatabaseImpl::Statements statements;
};

void close_kept(KeptConnection& c) {
    c.statements.release_all();
    sqlite3_close_v2(c.db);
    c.db = nullptr;
}

// Two at most: the program's book, and one other file (an archive checked, a copy).
constexpr size_t max_kept_connections = 2;

struct KeptConnections {
    std::mutex m;
    std::vector<KeptConnection> list;  // the most recent last
    ~KeptConnections() {
        for (KeptConnection& c : list) close_kept(c);
    }
};

KeptConnections& kept_connections() {
    static KeptConnections g;
    return g;
}

void keep_connection(KeptConnection c) {
    std::vector<KeptConnection> to_close;
    {
        KeptConnections& g = kept_connections();
        std::lock_guard<std::mutex> lock(g.m);
        g.list.push_back(std::move(c));
        while (g.list.size() > max_kept_connections) {
            to_close.push_back(std::move(g.list.front()));
            g.list.erase(g.list.begin());
        }
    }
    for (KeptConnection& x : to_close) close_kept(x);
}

// The connection kept for this file, when the file is as it left it; those kept for
// the file that is no longer as they left it are closed.
std::optional<KeptConnection> take_kept_connection(const std::string& canonical_path) {
    std::optional<KeptConnection> taken;
    std::vector<KeptConnection> to_close;
    {
        KeptConnections& g = kept_connections();
        std::lock_guard<std::mutex> lock(g.m);
        for (auto it = g.list.end(); it != g.list.begin();) {
            --it;
            if (it->canonical_path != canonical_path) continue;
            const rt::Etat_fichier seen = taken ? rt::Etat_fichier() : etat_du_fichier(canonical_path, it->db);
            if (!seen.vide() && seen == it->seen) taken = std::move(*it);
            else to_close.push_back(std::move(*it));
            it = g.list.erase(it);
        }
    }
    for (KeptConnection& x : to_close) close_kept(x);
    return taken;
}

// Closes the connections kept for a file about to be replaced or repaired.
void forget_kept_connections(const std::string& path) {
    const std::string c = canonical(path);
    std::vector<KeptConnection> to_close;
    {
        KeptConnections& g = kept_connections();
        std::lock_guard<std::mutex> lock(g.m);
        for (auto it = g.list.begin(); it != g.list.end();) {
            if (it->canonical_path == c) {
                to_close.push_back(std::move(*it));
                it = g.list.erase(it);
            } else
                ++it;
        }
    }
    for (KeptConnection& x : to_close) close_kept(x);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// DatabaseImpl
// ---------------------------------------------------------------------------

void DatabaseImpl::Statements::release_all() {
    tables.clear();
    for (auto& [k, v] : pool)
        for (sqlite3_stmt* s : v) sqlite3_finalize(s);
    pool.clear();
    au_repos = 0;
}

DatabaseImpl::~DatabaseImpl() { close(); }

void DatabaseImpl::check_open() const {
    if (!open) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
}

sqlite3_stmt* DatabaseImpl::acquire(const std::string& sql) {
    if (const auto it = stmts_.pool.find(sql); it != stmts_.pool.end() && !it->second.empty()) {
        sqlite3_stmt* s = it->second.back();
        it->second.pop_back();
        --stmts_.au_repos;
        return s;
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail_prepare(db, rc, sql);
    }
    return s;
}

void DatabaseImpl::release(const std::string& sql, sqlite3_stmt* s) {
    if (!s) return;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!open || stmts_.au_repos > 512) {
        sqlite3_finalize(s);
        return;
    }
    auto it = stmts_.pool.find(sql);
    if (it == stmts_.pool.end()) {
        // Texts made once (a value written in them) leave no entry behind for long.
        if (stmts_.pool.size() > 1024) std::erase_if(stmts_.pool, [](const auto& e) { return e.second.empty(); });
        it = stmts_.pool.try_emplace(sql).first;
    }
    it->second.push_back(s);
    ++stmts_.au_repos;
}

void DatabaseImpl::exec(const char* sql) { exec_raw(db, sql); }

void DatabaseImpl::finish_pending_reads() {
    // A result still being read keeps a read lock on the file, and would find the write
    // in the rows still ahead of it: every handle of this process on the same file has
    // its pending results read those rows first, so the write does not wait on us and
    // each result stays what its query found.
    auto finish = [](DatabaseImpl& d) {
        // A forward read keeps no rows: it ends, and says so at its next row.
        for (LectureImpl* l : std::vector<LectureImpl*>(d.lectures))
            l->terminer(Erreur(errDataChanged, "Les données ont changé pendant leur lecture (une écriture dans la "
                                               "base l'a interrompue) : recommencez l'opération."));
        for (auto& w : d.recordsets)
            if (auto rs = w.lock(); rs && rs->open) rs->before_write();
    };
    finish(*this);
    for (auto& other : handles_on(canonical_path))
        if (other.get() != this) finish(*other);
}

namespace {
std::atomic<uint64_t> g_states{0};
}  // namespace

void DatabaseImpl::before_write() {
    // Nothing is written into a transaction the engine took back: it would be kept alone.
    if (trans_depth > 0) {
        if (constater_perte()) throw *perte;
    }
    finish_pending_reads();
    state = ++g_states;
}

uint32_t DatabaseImpl::data_version() const {
    unsigned int v = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return v;
}

namespace {

std::atomic<uint64_t> g_ouvertures{0};

// The engine's count of what other connections committed to the file, as the connection
// reads the file now (a read of its header, under the connection's read lock).
std::optional<uint32_t> version_des_autres(sqlite3* db) {
    const Hors_pannes hors_pannes;
    sqlite3_stmt* s = nullptr;
    std::optional<uint32_t> v;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = static_cast<uint32_t>(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return v;
}

}  // namespace

void DatabaseImpl::prendre_temoin() {
    temoin = Temoin{};
    temoin.ouverture = ++g_ouvertures;
    // The program's own writes recorded until now are older than what this open found.
    temoin.ecrits = Numero_des_ecrits();
    const rt::Etat_fichier etat = rt::Etat_du_fichier(canonical_path);
    if (etat.vide()) return;
    const std::optional<uint32_t> version = version_des_autres(db);
    if (!version) return;
    temoin.version = *version;
    temoin.trouve = etat;
    temoin.ecrit_ailleurs = false;
}

bool DatabaseImpl::fichier_propre() {
    if (temoin.ecrit_ailleurs || !db) return false;
    const std::optional<uint32_t> version = version_des_autres(db);
    const rt::Etat_fichier etat = rt::Etat_du_fichier(canonical_path);
    // The file as the program's own last write left it, or as this open found it when the
    // program has not written it since: any other write (one that did not go through the
    // engine included) changed its size or its times.
    const Ecrit_du_programme ecrit = Dernier_ecrit(temoin.trouve.appareil, temoin.trouve.inode);
    const rt::Etat_fichier& attendu = ecrit.numero > temoin.ecrits ? ecrit.etat : temoin.trouve;
    if (!version || *version != temoin.version || etat != attendu) temoin.ecrit_ailleurs = true;
    return !temoin.ecrit_ailleurs;
}

void DatabaseImpl::track(const std::shared_ptr<RecordsetImpl>& rs) {
    if (recordsets.size() >= 64)
        std::erase_if(recordsets, [](const std::weak_ptr<RecordsetImpl>& w) {
            auto r = w.lock();
            return !r || !r->open;
        });
    recordsets.push_back(rs);
}

void DatabaseImpl::close() {
    if (!open) return;
    for (auto& w : recordsets)
        if (auto rs = w.lock()) rs->close();
    recordsets.clear();
    for (LectureImpl* l : std::vector<LectureImpl*>(lectures))
        l->terminer(Erreur(errObjectClosed, "Objet invalide ou n'est plus défini."));
    for (InstructionImpl* i : std::vector<InstructionImpl*>(instructions)) i->lacher();
    const bool in_transaction = trans_depth > 0;
    if (in_transaction) {
        // Only a handle dropped inside a transaction (or the workspace closing) gets here:
        // its part is rolled back, and the transaction can no longer commit.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (auto w = workspace.lock(); w && w->depth > 0) w->lost = true;
    }
    trans_depth = 0;
    level_states.clear();
    if (perte) {
        perte.reset();
        noter_perte(db, false);
    }
    open = false;
    note_closed(this);
    // An idle connection is kept for the next open of the file, as the file is now, when
    // only it has written the file since its open: what it keeps of the file (its
    // statements, the schema they were made on) is then the file's still.
    bool idle = !in_transaction && sqlite3_get_autocommit(db);
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); idle && s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s)) idle = false;
    const rt::Etat_fichier seen = idle ? etat_du_fichier(canonical_path, db) : rt::Etat_fichier();
    if (!seen.vide() && !fichier_propre()) idle = false;
    if (idle && seen.Pose()) {
        keep_connection(KeptConnection{canonical_path, seen, db, std::move(stmts_)});
        stmts_ = Statements{};
    } else {
        stmts_.release_all();
        sqlite3_close_v2(db);
    }
    db = nullptr;
}

namespace detail {

std::shared_ptr<DatabaseImpl> attach(const std::shared_ptr<WorkspaceImpl>& ws, sqlite3* db, const std::string& path) {
    auto d = std::make_shared<DatabaseImpl>();
    d->db = db;
    d->path = path;
    d->canonical_path = canonical(path);
    d->open = true;
    d->workspace = ws;
    note_open(d);
    return d;
}

void join_workspace(const std::shared_ptr<WorkspaceImpl>& ws, const std::shared_ptr<DatabaseImpl>& d) {
    if (ws->depth > 0) join_transaction(*d, ws->depth);
    ws->databases.push_back(d);
}


}  // namespace detail

namespace {

// Commits synced in full (rollback journal, never a write-ahead log left beside the file),
// and once the handles are closed the file alone holds everything (a plain copy is a backup).
void set_durability(sqlite3* db, int write_version) {
    if (write_version != 1) sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    exec_raw(db, "PRAGMA synchronous=FULL");
}

}  // namespace

Database Workspace::OpenDatabase(const std::string& path) {
    live_ws(impl_);
    // The file is looked at through the engine's connection only: a descriptor of our own,
    // once closed, would drop the locks that the engine holds on the file for another
    // handle of this process (a result being read while a report opens the book).
    const struct stat st = stat_for_open(path);
    std::optional<KeptConnection> kept = take_kept_connection(canonical(path));
    sqlite3* db = kept ? kept->db : open_connection(path, SQLITE_OPEN_READWRITE);
    if (!kept) ++g_connections_opened;
    try {
        const int write_version = check_header(db, path, st.st_size);
        // A kept connection takes this open's settings (the lock wait may have changed).
        // Its functions and collation, given when it was made, stay with it: they are
        // given again only when missing (giving them again would make every statement it
        // keeps be prepared again).
        if (kept) {
            apply_settings(db);
            sqlite3_stmt* probe = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT centimes(0), 'a' < 'b' COLLATE JETCI", -1, &probe, nullptr) != SQLITE_OK)
                register_functions(db);
            sqlite3_finalize(probe);
        }
        set_durability(db, write_version);
    } catch (...) {
        if (kept) kept->statements.release_all();
        sqlite3_close_v2(db);
        throw;
    }
    auto d = attach(impl_, db, path);
    if (kept) d->adopt(std::move(kept->statements));
    try {
        d->load_schema();  // a quick read: a damaged first page or schema fails here, not later
    } catch (const Erreur& e) {
        std::string msg = sqlite3_errmsg(db);
        d->close();
        // A file that another process holds is busy, not damaged; a disk that fails or is
        // full says nothing of the file either.
        if (e.Number == errLocked || e.Number == errDiskIO || e.Number == errDiskFull) throw;
        fail(errCannotOpen, not_ours(path) + " (" + msg + ")");
    }
    d->prendre_temoin();
    join_workspace(impl_, d);
    return Database(d);
}

Database Workspace::CreateDatabase(const std::string& path) {
    live_ws(impl_);
    if (file_exists(path)) fail(3204, "La base de données existe déjà.");
    sqlite3* db = open_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ++g_connections_opened;
    try {
        std::string pragma = "PRAGMA application_id = " + std::to_string(kApplicationId);
        exec_raw(db, pragma.c_str());
        set_durability(db, 1);
    } catch (...) {
        sqlite3_close_v2(db);
        remove_with_journals(path);
        throw;
    }
    auto d = attach(impl_, db, path);
    d->prendre_temoin();
    join_workspace(impl_, d);
    return Database(d);
}

// ---------------------------------------------------------------------------
// DBEngine
// ---------------------------------------------------------------------------

rt::Etat_fichier Database::Etat_fichier() const {
    if (!impl_ || !impl_->open) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    DatabaseImpl& d = *impl_;
    if (d.trans_depth > 0 || !sqlite3_get_autocommit(d.db)) return {};
    return etat_du_fichier(d.canonical_path, d.db);
}

namespace detail {

rt::Etat_fichier etat_du_fichier(const std::string& canonical_path, sqlite3* db) {
    rt::Etat_fichier etat = rt::Etat_du_fichier(canonical_path);
    if (etat.vide()) return etat;
    unsigned char compteurs[16] = {};
    if (etat.taille >= 100 && !read_through(db, compteurs, sizeof compteurs, 24)) return {};
    etat.entete = rt::Hexa(compteurs, sizeof compteurs);
    return etat;
}

}  // namespace detail

Database::Temoin Database::Temoin_fichier() const {
    if (!impl_ || !impl_->open) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    DatabaseImpl& d = *impl_;
    Temoin t{d.temoin.ouverture, {}};
    if (d.trans_depth > 0 || !sqlite3_get_autocommit(d.db)) return t;
    // The file as it stands, then whether another wrote it: a write of another between
    // the two is seen by the second.
    rt::Etat_fichier etat = Etat_fichier();
    if (d.fichier_propre()) t.etat = std::move(etat);
    return t;
}

std::string DBEngine::IniPath;
std::string DBEngine::DefaultUser = "admin";
std::string DBEngine::DefaultPassword;
std::string DBEngine::SystemDB;
int DBEngine::LockTimeout = 5000;

int64_t DBEngine::Connexions_ouvertes() { return g_connections_opened; }

Workspace DBEngine::CreateWorkspace(const std::string& name, const std::string& user, const std::string& password) {
    auto w = std::make_shared<WorkspaceImpl>();
    w->name = name;
    w->user = user.empty() ? DefaultUser : user;
    (void)password;  // the files carry no user accounts; nothing is kept
    return Workspace(w);
}
}  // namespace dao
