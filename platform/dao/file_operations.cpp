// File operations: compact, backup, check and repair.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>

#include "platform/dao/dao_impl.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

namespace dao {

using namespace detail;

namespace {

void run_step(const StepHook& step, std::string_view name) {
    if (step) step(name);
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

// The engine error of a failure of the runtime's file layer: its number and
// description, as a plain file copy would report them.
[[noreturn]] void fail_file(const rt::Erreur_fichier& e, const std::string&) { fail(e.Number, e.Description); }

// The first fault the engine's whole-file check finds, "" when the file is sound.
std::string integrity_fault(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) fail_sqlite(db, rc, "integrity_check");
        return sqlite3_errmsg(db);
    }
    std::string fault;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const char* r = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!r || std::strcmp(r, "ok") != 0) fault = r ? r : "?";
    } else if (rc != SQLITE_DONE) {
        fault = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) fail_sqlite(db, rc, "integrity_check");
    return fault;
}

void check_database(const std::string& path, const Avancement& avancement = {}) {
    sqlite3* db = open_connection(path, SQLITE_OPEN_READONLY);
    std::string fault;
    try {
        Suivi suivi(db, avancement, Etape_verification, 0, {});
        fault = integrity_fault(db);
        suivi.relancer();
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    if (!fault.empty())
        fail(errCannotOpen, "La base de données '" + path + "' est endommagée : " + fault + ".");
}

// A consistent copy of what `db` has committed, written into the empty file `into`.
void vacuum_into(sqlite3* db, const std::string& into, const Suivi* suivi = nullptr) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, into.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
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

std::vector<std::string> table_names(sqlite3* db, const std::string& path) {
    std::vector<std::string> names;
    sqlite3_stmt* s = nullptr;
    // The engine's own tables aside (LIKE is the query dialect's here).
    int rc = sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'", -1, &s, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        fail(errCannotOpen, "La base de données '" + path + "' ne peut pas être réparée : " + sqlite3_errmsg(db));
    return names;
}

// The rows of a table, -1 when they cannot be counted.
int64_t count_rows(sqlite3* db, const std::string& table) {
    sqlite3_stmt* s = nullptr;
    std::string q = "SELECT count(*) FROM " + quote_name(table);
    int64_t n = -1;
    if (sqlite3_prepare_v2(db, q.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

// Copies every row of a table that can be read into the same table of `dst`, in
// the order of their row ids. A page that cannot be read loses its own rows only:
// the scan goes on from the first row id past it, found by probing the keys
// beyond the last row read (doubling the step, then halving it). False when some
// rows could not be read.
bool copy_readable_rows(sqlite3* src, sqlite3* dst, const std::string& table) {
    sqlite3_stmt* r = nullptr;
    const std::string q = "SELECT rowid, * FROM " + quote_name(table) + " WHERE rowid >= ?1 ORDER BY rowid";
    if (sqlite3_prepare_v2(src, q.c_str(), -1, &r, nullptr) != SQLITE_OK) {
        sqlite3_finalize(r);
        return false;
    }
    const int n = sqlite3_column_count(r) - 1;
    std::string ins = "INSERT OR IGNORE INTO " + quote_name(table) + " VALUES (";
    for (int i = 0; i < n; ++i) ins += i ? ",?" : "?";
    ins += ")";
    sqlite3_stmt* w = nullptr;
    if (sqlite3_prepare_v2(dst, ins.c_str(), -1, &w, nullptr) != SQLITE_OK) {
        sqlite3_finalize(w);
        sqlite3_finalize(r);
        return false;
    }
    // True when the rows from `key` on can be reached.
    auto readable_from = [&](int64_t key) {
        sqlite3_reset(r);
        sqlite3_bind_int64(r, 1, key);
        const int rc = sqlite3_step(r);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    constexpr int64_t last = std::numeric_limits<int64_t>::max();
    bool whole = true;
    int64_t from = std::numeric_limits<int64_t>::min();
    for (;;) {
        sqlite3_reset(r);
        sqlite3_bind_int64(r, 1, from);
        int rc;
        int64_t read = from;
        bool any = false;
        while ((rc = sqlite3_step(r)) == SQLITE_ROW) {
            read = sqlite3_column_int64(r, 0);
            any = true;
            for (int i = 0; i < n; ++i) sqlite3_bind_value(w, i + 1, sqlite3_column_value(r, i + 1));
            sqlite3_step(w);
            sqlite3_reset(w);
        }
        if (rc == SQLITE_DONE) break;
        whole = false;
        // The first key past the unreadable page: none from lo on can be read, from hi on they can.
        int64_t lo = any ? read : from;
        if (lo == last) break;
        int64_t hi = lo, step = 1;
        bool found = false;
        while (!found) {
            hi = lo > last - step ? last : lo + step;
            if (readable_from(hi)) found = true;
            else if (hi == last) break;
            else lo = hi, step = step > last / 2 ? step : step * 2;
        }
        if (!found) break;  // nothing can be read past it
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            (readable_from(mid) ? hi : lo) = mid;
        }
        from = hi;
    }
    sqlite3_finalize(w);
    sqlite3_finalize(r);
    return whole;
}

// Makes an empty file readable and writable by its owner only; errDatabaseExists when
// the name is taken.
void create_private(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) fail(errDatabaseExists, "La base de données existe déjà.");
        try {
            rt::Erreur_systeme(errno, path);
        } catch (const rt::Erreur_fichier& e) {
            fail_file(e, path);
        }
    }
    ::close(fd);
}

}  // namespace

void DBEngine::CompactDatabase(const std::string& source, const std::string& destination) {
    check_file(source);
    oublier_connexions(destination);
    if (file_exists(destination)) fail(3204, "La base de données existe déjà.");
    std::optional<rt::Fichier_provisoire> tmp;
    try {
        tmp.emplace(dir_of(destination));
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, destination);
    }
    sqlite3* db = open_connection(source, SQLITE_OPEN_READONLY);
    try {
        vacuum_into(db, tmp->Chemin().string());
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    if (::fsync(tmp->Descripteur()) != 0) fail(3043, "Erreur de disque ou de réseau : " + std::string(std::strerror(errno)));
    // link() refuses an existing name: a destination that appeared meanwhile is kept.
    if (::link(tmp->Chemin().c_str(), destination.c_str()) != 0) {
        int e = errno;
        if (e == EEXIST) fail(3204, "La base de données existe déjà.");
        if (e == EACCES || e == EPERM) fail(errPermissionDenied, "Permission refusée : '" + destination + "'.");
        try {
            tmp->Mettre_en_place(destination);
        } catch (const rt::Erreur_fichier& err) {
            fail_file(err, destination);
        }
    }
    fsync_path(dir_of(destination), true);
}

void DBEngine::BackupDatabase(const std::string& source, const std::string& destination, const StepHook& step,
                              const Avancement& avancement) {
    check_file(source);
    oublier_connexions(destination);
    std::optional<rt::Fichier_provisoire> tmp;
    try {
        tmp.emplace(dir_of(destination));
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, destination);
    }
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
    run_step(step, "renommage");
    try {
        tmp->Mettre_en_place(destination);
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, destination);
    }
}

void DBEngine::CheckDatabase(const std::string& path) {
    check_file(path);
    check_database(path);
}

bool DBEngine::HasJournal(const std::string& path) {
    return file_exists(path + "-journal") || file_exists(path + "-wal");
}

RepairReport DBEngine::RepairDatabase(const std::string& path, const std::string& work, const std::string& keep,
                                      const StepHook& step) {
    check_file(path);
    if (is_open_here(path))
        fail(errAlreadyOpen, "La base de données '" + path + "' est déjà ouverte ; fermez-la avant de la réparer.");
    oublier_connexions(path);
    auto in_use = [&](const char* why) {
        fail(errInUse, "Impossible d'utiliser '" + path + "' : " + why + ".");
    };
    if (HasJournal(path))
        in_use("un journal de transaction se trouve à côté du fichier (un autre programme y écrit, ou une écriture a "
               "été interrompue)");
    if (file_exists(work)) fail(errDatabaseExists, "La base de données '" + work + "' existe déjà.");

    RepairReport report;
    sqlite3* src = open_connection(path, SQLITE_OPEN_READWRITE);
    sqlite3* dst = nullptr;
    bool work_made = false, kept = false, placed = false;
    try {
        // Held from here to the end: no other connection, here or in another process,
        // can read or write the file while it is being replaced.
        sqlite3_busy_timeout(src, 0);
        char* err = nullptr;
        int rc = sqlite3_exec(src, "BEGIN EXCLUSIVE", nullptr, nullptr, &err);
        sqlite3_free(err);
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) in_use("un autre programme l'utilise");
        if (rc != SQLITE_OK)
            fail(errCannotOpen, "La base de données '" + path + "' ne peut pas être réparée : " + sqlite3_errmsg(src));
        if (HasJournal(path)) in_use("un journal de transaction se trouve à côté du fichier");

        // The schema first: when even that cannot be read, nothing can be done.
        struct Obj { std::string type, name, sql; };
        std::vector<Obj> objs;
        int appid = 0;
        {
            sqlite3_stmt* s = nullptr;
            rc = sqlite3_prepare_v2(src, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL", -1, &s, nullptr);
            if (rc == SQLITE_OK)
                while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                    objs.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                reinterpret_cast<const char*>(sqlite3_column_text(s, 2))});
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE)
                fail(errCannotOpen, "La base de données '" + path + "' ne peut pas être réparée : " + sqlite3_errmsg(src));
            if (sqlite3_prepare_v2(src, "PRAGMA application_id", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                appid = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        for (const std::string& t : table_names(src, path)) report.Tables.push_back({t, count_rows(src, t), 0});

        run_step(step, "reparation");
        create_private(work);
        work_made = true;
        dst = open_connection(work, SQLITE_OPEN_READWRITE);
        exec_raw(dst, ("PRAGMA application_id = " + std::to_string(appid)).c_str());
        exec_raw(dst, "BEGIN");
        for (const Obj& o : objs)
            if (o.type == "table" && o.name.rfind("sqlite_", 0) != 0) exec_raw(dst, o.sql.c_str());
        for (RowCount& t : report.Tables)
            if (!copy_readable_rows(src, dst, t.Table)) t.ReadError = true;
        // AutoNumber counters
        {
            sqlite3_stmt* r = nullptr;
            if (sqlite3_prepare_v2(src, "SELECT name, seq FROM sqlite_sequence", -1, &r, nullptr) == SQLITE_OK) {
                sqlite3_stmt* w = nullptr;
                sqlite3_prepare_v2(dst, "INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)", -1, &w, nullptr);
                while (w && sqlite3_step(r) == SQLITE_ROW) {
                    sqlite3_bind_value(w, 1, sqlite3_column_value(r, 0));
                    sqlite3_bind_value(w, 2, sqlite3_column_value(r, 1));
                    sqlite3_step(w);
                    sqlite3_reset(w);
                }
                sqlite3_finalize(w);
            }
            sqlite3_finalize(r);
        }
        for (const Obj& o : objs)
            if (o.type == "index") sqlite3_exec(dst, o.sql.c_str(), nullptr, nullptr, nullptr);
        // The triggers once the rows are in: copying a row must not fire them.
        for (const Obj& o : objs)
            if (o.type == "trigger") sqlite3_exec(dst, o.sql.c_str(), nullptr, nullptr, nullptr);
        exec_raw(dst, "COMMIT");
        for (RowCount& t : report.Tables) t.After = std::max<int64_t>(0, count_rows(dst, t.Table));
        sqlite3_close_v2(dst);
        dst = nullptr;
        fsync_path(work);

        run_step(step, "verification");
        check_database(work);

        run_step(step, "renommage");
        if (report.RowsLost()) {
            // The original stays beside the repaired file.
            if (::link(path.c_str(), keep.c_str()) != 0) {
                const int e = errno;
                if (e == EEXIST) fail(errDatabaseExists, "Le fichier '" + keep + "' existe déjà.");
                try {
                    rt::Erreur_systeme(e, keep);
                } catch (const rt::Erreur_fichier& f) {
                    fail_file(f, keep);
                }
            }
            kept = true;
            report.Original = keep;
        }
        if (::rename(work.c_str(), path.c_str()) != 0) fail(errPermissionDenied, "Permission refusée : '" + path + "'.");
        placed = true;
        fsync_path(dir_of(path), true);
        sqlite3_exec(src, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(src);
        src = nullptr;
    } catch (...) {
        if (dst) sqlite3_close_v2(dst);
        if (src) {
            sqlite3_exec(src, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(src);
        }
        if (work_made && !placed) remove_with_journals(work);
        if (kept && !placed) ::unlink(keep.c_str());
        throw;
    }
    return report;
}
}  // namespace dao
