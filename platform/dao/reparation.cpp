// The repair of a database file: every row that can be read copied into a new file,
// which is checked and put in its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dao/dao_impl.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/operations_fichier.h"
#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/memoire.h"

namespace dao {

using namespace detail;
using namespace operations;

namespace {

// What the copy of one table did: whether every row could be read, and the rows written.
struct Copie_table {
    bool entiere = false;
    int64_t lignes = 0;
};

// Throws the failure of a read of the book that says nothing of its pages: a lock, a
// statement stopped, a lack of memory, a disk that fails or is full.
void arreter_si_pas_du_livre(sqlite3* db, int rc, const std::string& table) {
    if (not_of_the_file(rc) || disk_fault(rc)) fail_sqlite(db, rc, table);
}

// The rows of a table of the book (the engine counts the entries of the table's smallest
// b-tree), -1 when a damaged page keeps them from being counted; a lock or a disk that
// fails is thrown.
int64_t count_rows(sqlite3* db, const std::string& table) {
    sqlite3_stmt* s = nullptr;
    std::string q = "SELECT count(*) FROM livre." + quote_name(table);
    int64_t n = -1;
    int rc = sqlite3_prepare_v2(db, q.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    if (n < 0) arreter_si_pas_du_livre(db, rc, table);
    return n;
}

// Copies every row of a table of the book ("livre") that can be read into the same table
// of the repaired file (main), in the order of their row ids. A page that cannot be read
// loses its own rows only: the scan goes on from the first row id past it, found by
// probing the keys beyond the last row read (doubling the step, then halving it).
// `colonnes`: the table's `n` columns, each read as a value (a record that cannot be read
// is as a page that cannot).
//
// The engine refuses to commit a transaction of a connection that has met a damaged page
// while it was open: the rows are read outside any transaction, some thousands at a
// time, and each batch is then written in a transaction of its own.
Copie_table copy_readable_rows(sqlite3* db, const std::string& table, const std::string& colonnes, int n) {
    Copie_table copie;
    sqlite3_stmt* r = nullptr;
    const std::string q =
        "SELECT rowid, " + colonnes + " FROM livre." + quote_name(table) + " WHERE rowid >= ?1 ORDER BY rowid";
    if (const int rc = sqlite3_prepare_v2(db, q.c_str(), -1, &r, nullptr); rc != SQLITE_OK) {
        sqlite3_finalize(r);
        arreter_si_pas_du_livre(db, rc, table);
        return copie;
    }
    std::string ins = "INSERT OR IGNORE INTO main." + quote_name(table) + " VALUES (";
    for (int i = 0; i < n; ++i) ins += i ? ",?" : "?";
    ins += ")";
    sqlite3_stmt* w = nullptr;
    if (sqlite3_prepare_v2(db, ins.c_str(), -1, &w, nullptr) != SQLITE_OK) {
        sqlite3_finalize(w);
        sqlite3_finalize(r);
        return copie;
    }
    constexpr size_t Lot = 4096;
    std::vector<sqlite3_value*> lot;  // the rows read and not yet written, n values each
    auto vider = [&] {
        for (sqlite3_value* v : lot) sqlite3_value_free(v);
        lot.clear();
    };
    // Writes the rows read so far, the book's read statement ended first.
    auto ecrire = [&] {
        sqlite3_reset(r);
        if (lot.empty()) return;
        exec_raw(db, "BEGIN");
        for (size_t k = 0; k < lot.size(); k += size_t(n)) {
            for (int i = 0; i < n; ++i) sqlite3_bind_value(w, i + 1, lot[k + size_t(i)]);
            const int rc = sqlite3_step(w);
            sqlite3_reset(w);
            if (rc != SQLITE_DONE) fail_sqlite(db, rc, table);
            copie.lignes += sqlite3_changes64(db);
        }
        sqlite3_clear_bindings(w);
        exec_raw(db, "COMMIT");
        vider();
    };
    // True when the rows from `key` on can be reached.
    auto readable_from = [&](int64_t key) {
        sqlite3_reset(r);
        sqlite3_bind_int64(r, 1, key);
        const int rc = sqlite3_step(r);
        sqlite3_reset(r);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) arreter_si_pas_du_livre(db, rc, table);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    try {
        constexpr int64_t last = std::numeric_limits<int64_t>::max();
        copie.entiere = true;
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
                for (int i = 0; i < n; ++i) {
                    sqlite3_value* v = sqlite3_value_dup(sqlite3_column_value(r, i + 1));
                    if (!v) fail_sqlite(db, SQLITE_NOMEM, table);
                    lot.push_back(v);
                }
                if (lot.size() >= Lot * size_t(n)) break;
            }
            if (rc == SQLITE_ROW) {
                // A batch read: written, and the scan goes on past its last row.
                ecrire();
                if (read == last) break;
                from = read + 1;
                continue;
            }
            ecrire();
            if (rc == SQLITE_DONE) break;
            arreter_si_pas_du_livre(db, rc, table);
            copie.entiere = false;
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
    } catch (...) {
        vider();
        sqlite3_finalize(w);
        sqlite3_finalize(r);
        throw;
    }
    sqlite3_finalize(w);
    sqlite3_finalize(r);
    return copie;
}

// Copies a table of the book ("livre") into the same table of the repaired file (main),
// outside any transaction: whole, in one statement and a transaction of its own, when
// every row of it reads; else that transaction is taken back and the rows that can be
// read are copied in batches (copy_readable_rows). Each row is read value by value in both
// ways: a record that cannot be read is never copied as it stands.
Copie_table copier_table(sqlite3* db, const std::string& table) {
    // The table's columns, as the book names them.
    std::string colonnes;
    int n = 0;
    {
        sqlite3_stmt* s = nullptr;
        const std::string q = "SELECT * FROM livre." + quote_name(table);
        if (const int rc = sqlite3_prepare_v2(db, q.c_str(), -1, &s, nullptr); rc != SQLITE_OK) {
            sqlite3_finalize(s);
            arreter_si_pas_du_livre(db, rc, table);
            return {};
        }
        n = sqlite3_column_count(s);
        for (int i = 0; i < n; ++i) colonnes += (i ? ", " : "") + quote_name(sqlite3_column_name(s, i));
        sqlite3_finalize(s);
    }
    exec_raw(db, "BEGIN");
    sqlite3_stmt* w = nullptr;
    const std::string q =
        "INSERT OR IGNORE INTO main." + quote_name(table) + " SELECT " + colonnes + " FROM livre." + quote_name(table);
    int rc = sqlite3_prepare_v2(db, q.c_str(), -1, &w, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(w);
    sqlite3_finalize(w);
    if (rc == SQLITE_DONE) {
        const int64_t lignes = sqlite3_changes64(db);
        exec_raw(db, "COMMIT");
        return {true, lignes};
    }
    const int e = rollback_raw(db);
    arreter_si_pas_du_livre(db, rc, table);
    if (e != SQLITE_OK) fail_sqlite(db, e, table);
    return copy_readable_rows(db, table, colonnes, n);
}

// Makes an empty file readable and writable by its owner only; errDatabaseExists when
// the name is taken.
void create_private(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) fail(errDatabaseExists, "La base de données existe déjà.");
        fail_system(errno, path);
    }
    ::close(fd);
}

[[noreturn]] void in_use(const std::string& path, const char* why) {
    fail(errInUse, "Impossible d'utiliser '" + path + "' : " + why + ".");
}

[[noreturn]] void cannot_repair(sqlite3* db, const std::string& path) {
    fail(errCannotOpen, "La base de données '" + path + "' ne peut pas être réparée : " + sqlite3_errmsg(db));
}

// What the repair refuses before it touches anything: a file this process has open, one
// beside which a journal stands, a work file already there.
void refuser_si_occupe(const std::string& path, const std::string& work) {
    check_file(path);
    if (is_open_here(path))
        fail(errAlreadyOpen, "La base de données '" + path + "' est déjà ouverte ; fermez-la avant de la réparer.");
    forget_kept_connections(path);
    if (DBEngine::HasJournal(path))
        in_use(path, "un journal de transaction se trouve à côté du fichier (un autre programme y écrit, ou une "
                     "écriture a été interrompue)");
    if (file_exists(work)) fail(errDatabaseExists, "La base de données '" + work + "' existe déjà.");
}

// The book ("livre") attached to the connection `db` open on the repaired file (main), and
// held from here to the end: no other connection, here or in another process, can read or
// write the book while it is being replaced. The book's lock outlives the transaction that
// takes it (the engine keeps it till the connection closes), so that the copy's
// transactions write the repaired file alone. The transaction that took it stays open.
void tenir_le_livre(sqlite3* db, const std::string& path) {
    const int attache = executer_sur_fichier(db, "ATTACH DATABASE ?1 AS livre", path);
    if (busy(attache)) in_use(path, "un autre programme l'utilise");
    if (not_of_the_file(attache) || disk_fault(attache)) fail_sqlite(db, attache, "ATTACH");
    if (attache != SQLITE_DONE) cannot_repair(db, path);
    exec_raw(db, "PRAGMA livre.locking_mode = EXCLUSIVE");
    char* err = nullptr;
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, &err);
    sqlite3_free(err);
    if (busy(rc)) in_use(path, "un autre programme l'utilise");
    if (rc != SQLITE_OK) {
        arreter_si_pas_du_livre(db, rc, "BEGIN");
        cannot_repair(db, path);
    }
    if (DBEngine::HasJournal(path)) in_use(path, "un journal de transaction se trouve à côté du fichier");
}

// The book's definitions, and its mark and release, which the repaired file keeps.
struct Schema_du_livre {
    struct Objet {
        std::string type, name, sql;
    };
    std::vector<Objet> objets;
    int appid = 0;
    int64_t version = 0;
};

// Read first: when even the schema cannot be read, nothing can be done. A disk that fails
// while the mark and release are read stops the repair, which would otherwise leave a
// file without them.
Schema_du_livre lire_schema(sqlite3* db, const std::string& path) {
    Schema_du_livre schema;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM livre.sqlite_master WHERE sql IS NOT NULL", -1, &s,
                                nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            schema.objets.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                     reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                     reinterpret_cast<const char*>(sqlite3_column_text(s, 2))});
    sqlite3_finalize(s);
    arreter_si_pas_du_livre(db, rc, "sqlite_master");
    if (rc != SQLITE_DONE) cannot_repair(db, path);
    for (const auto& [pragma, appid] : {std::pair{"PRAGMA livre.application_id", true},
                                        std::pair{"PRAGMA livre.user_version", false}}) {
        rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (appid) schema.appid = sqlite3_column_int(s, 0);
            else schema.version = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
        arreter_si_pas_du_livre(db, rc, pragma);
    }
    return schema;
}

bool table_du_livre(const Schema_du_livre::Objet& o) { return o.type == "table" && o.name.rfind("sqlite_", 0) != 0; }

// AutoNumber counters: a row copied with its key has set its table's counter to the
// largest key; a table's first key, when given and larger, stands.
void regler_compteurs(sqlite3* db, const std::map<std::string, int64_t>& compteurs_minimaux) {
    for (const auto& [table, minimum] : compteurs_minimaux)
        for (const char* sql : {"INSERT INTO main.sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                "(SELECT 1 FROM main.sqlite_sequence WHERE name = ?1)",
                                "UPDATE main.sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2"}) {
            sqlite3_stmt* w = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &w, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(w, 1, table.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(w, 2, minimum);
                const int rc = sqlite3_step(w);
                if (not_of_the_file(rc) || disk_fault(rc)) {
                    sqlite3_finalize(w);
                    fail_sqlite(db, rc, table);
                }
            }
            sqlite3_finalize(w);
        }
}

// The repaired file (main) made from the book's definitions, its tables holding every row
// that can be read (the report's counts after), then its counters, indexes and triggers;
// synced once whole.
void ecrire_le_fichier_repare(sqlite3* db, const std::string& work, const Schema_du_livre& schema,
                              RepairReport& report, const std::map<std::string, int64_t>& compteurs_minimaux) {
    // The indexes are made over whole tables: the long work's settings (the connection
    // goes at the end of the repair). The repaired file is written without waiting on
    // the disk: nobody reads it before it is whole, and it is synced once, before its
    // check; a repair stopped midway leaves it to be thrown away.
    regler_travail_long(db);
    exec_raw(db, "PRAGMA main.synchronous = OFF");
    exec_raw(db, ("PRAGMA main.application_id = " + std::to_string(schema.appid)).c_str());
    exec_raw(db, ("PRAGMA main.user_version = " + std::to_string(schema.version)).c_str());
    // The book's definitions, unqualified, make their objects in the repaired file (main).
    exec_raw(db, "BEGIN");
    for (const Schema_du_livre::Objet& o : schema.objets)
        if (table_du_livre(o)) exec_raw(db, o.sql.c_str());
    exec_raw(db, "COMMIT");
    for (RowCount& t : report.Tables) {
        const Copie_table c = copier_table(db, t.Table);
        t.ReadError = !c.entiere;
        t.After = c.lignes;
    }
    exec_raw(db, "BEGIN");
    regler_compteurs(db, compteurs_minimaux);
    // An index the rows left cannot hold (two rows alike under a unique one) is left
    // out; a disk that fails, or a lock, stops the repair. The triggers once the rows are
    // in: copying a row must not fire them.
    for (const char* sorte : {"index", "trigger"})
        for (const Schema_du_livre::Objet& o : schema.objets)
            if (o.type == sorte) {
                const int r = sqlite3_exec(db, o.sql.c_str(), nullptr, nullptr, nullptr);
                if (not_of_the_file(r) || disk_fault(r)) fail_sqlite(db, r, o.name);
            }
    exec_raw(db, "COMMIT");
    if (const int e = fsync_path(work)) echec_d_etape(e, "'" + work + "' n'a pas pu être synchronisé");
}

}  // namespace

RepairReport DBEngine::RepairDatabase(const std::string& path, const std::string& work, const std::string& keep,
                                      const StepHook& step, const std::map<std::string, int64_t>& compteurs_minimaux) {
    refuser_si_occupe(path, work);
    RepairReport report;
    // Its indexes are sorted by the machine's spare cores (regler_travail_long): their
    // pieces are kept in neither heap.
    rt::Grands_tableaux_apart tableaux_apart;
    // One connection does the whole repair: its main database is the repaired file, made
    // here, and the book is attached to it ("livre"), so that a table is copied by one
    // statement and the book's definitions make the repaired file's objects as they stand.
    bool work_made = false, placed = false;
    sqlite3* db = nullptr;
    try {
        create_private(work);
        work_made = true;
        db = open_connection(work, SQLITE_OPEN_READWRITE);
        sqlite3_busy_timeout(db, 0);
        tenir_le_livre(db, path);
        const Schema_du_livre schema = lire_schema(db, path);
        // Its tables, the engine's own aside, from the schema just read.
        for (const Schema_du_livre::Objet& o : schema.objets)
            if (table_du_livre(o)) report.Tables.push_back({o.name, count_rows(db, o.name), 0});
        // Nothing of the book was written: its lock stays, the repaired file is free.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);

        run_step(step, "reparation");
        ecrire_le_fichier_repare(db, work, schema, report, compteurs_minimaux);

        run_step(step, "verification");
        check_database(work);

        run_step(step, "renommage");
        // When rows were lost, the original stays beside the repaired file.
        const Mise_en_place fait = placer_sous_le_nom(work, path, report.RowsLost() ? keep : std::string(), step, true);
        placed = true;
        report.Original = fait.gardee;
        report.Ecartes = fait.ecartes;
        // The book's lock goes with the connection.
        sqlite3_close_v2(db);
        db = nullptr;
    } catch (...) {
        if (db) sqlite3_close_v2(db);
        if (work_made && !placed) remove_with_journals(work);
        throw;
    }
    return report;
}

}  // namespace dao
