// Inside of the database layer: connections, table schemas, cursors.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/dao/panne_fichier.h"
#include "platform/dao/jet_sql.h"

namespace dao {

// The application id written into the files the layer creates ("TVLA").
inline constexpr int kApplicationId = 0x54564C41;

class DatabaseImpl;

namespace detail {

[[noreturn]] void fail(long number, std::string description);
// The error of a failed SQLite call: `rc` is the code the call returned (extended codes
// are on); the connection's message is used when it tells of that same failure.
Erreur sqlite_error(sqlite3* db, int rc, std::string_view context);
// The error of a statement the engine interrupted: errAnnule for a Cancel (a Veille that
// answered true); what a Veille's sign threw instead, when it threw (a numbered error as
// itself, any other exception thrown again).
Erreur erreur_d_interruption();
// The engine's progress handler that calls the live dao::Veille (set by Regler_connexion).
void Suivre_les_pas(sqlite3* db);
// True while a dao::Veille lives on this thread.
bool Veille_vivante();
// A sign of life to the live Veille from within work the engine cannot stop (a sync of a
// file that waits on the disk): its answer is left to the next step of a statement, which
// asks again.
void Signe_sans_arret();
[[noreturn]] void fail_sqlite(sqlite3* db, int rc, std::string_view context);
// The error of a statement that could not be prepared: a text the engine does not
// understand is a syntax error.
[[noreturn]] void fail_prepare(sqlite3* db, int rc, std::string_view sql);
// The open handle on the connection `db`, nullptr when none (connections.cpp).
DatabaseImpl* handle_of(sqlite3* db);
// Connections whose transaction the engine took back (DatabaseImpl::perte): while there
// is any, each step asks whether its connection is one.
void noter_perte(sqlite3* db, bool perdue);
bool connexion_perdue(sqlite3* db);
// The error a statement of a lost transaction throws, without running.
Erreur erreur_de_perte(sqlite3* db);

// A broken invariant of the layer, `what` saying which: a test run stops at the first one
// (TAMERVILA_INVARIANTS_STRICTS, set by scripts/test.sh and every test's environment); a
// clerk's program writes it to the log of the unexpected and goes on, since a fault never
// ends the program. Never throws: it is called on the way out of a rollback too.
void invariant_broken(const std::string& what) noexcept;
inline void check_invariant(bool holds, const char* what) noexcept {
    if (!holds) invariant_broken(what);
}
// The layer and the engine agree on `d`: it is inside a transaction for both (the layer's
// depth above 0), or for neither (a transaction the engine took back by itself is known
// lost, perte). Checked at every begin, commit and rollback, and after each move and
// write of a query result.
void assert_accord(const DatabaseImpl& d) noexcept;

// sqlite3_step, unless the fault switch (panne.h) makes this step fail: it then returns
// the fault's code without running the statement.
int step(sqlite3_stmt* s);
// The code of the fault due at this step, or 0 (counts the step). `writes`: the step
// writes to the file (a file made read-only fails only those).
int injected_fault(bool writes = true);
// The code of the fault due at this rollback, or 0.
int injected_rollback_fault();

struct ColumnInfo {
    std::string name;
    std::string lower;
    TypeChamp type = TypeChamp::Text;
    int size = 0;
    bool untyped = false;  // no declared type the layer knows: values read as they come
    bool counter = false;  // the row id (AutoNumber)
    bool notnull = false;
    Variant dflt;          // default value, Null when none
};

struct IndexInfo {
    std::string logical;   // name the windows use ("i_num")
    std::string sql_name;  // name in the file ("Depenses__i_num")
    std::vector<int> cols;
    bool unique = false;
};

struct TableSchema {
    std::string name;
    std::vector<ColumnInfo> cols;
    std::unordered_map<std::string, int> by_lower;
    std::vector<IndexInfo> indexes;
    int counter_col = -1;
    int find(std::string_view name) const;
};

// What is known of one schema (the same for every file whose schema is the same text):
// tables, their fields and indexes, and the translations of the query texts.
struct SchemaSet {
    std::mutex m;
    std::unordered_map<std::string, std::string> tables;  // lower -> actual
    std::unordered_map<std::string, std::shared_ptr<TableSchema>> schemas;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> translations;
};

// Statements of the cursor moves on one table in one order (row id, or an index).
// Prepared on first use: 0 first, 1 last, 2 next, 3 previous.
struct CursorStatements {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmts[4] = {};
    std::string sql[4];
    std::string order_asc, order_desc, key_list;  // SQL pieces
    sqlite3_stmt* get(int which);
    ~CursorStatements();
};

struct TableStatements {
    sqlite3_stmt* by_rowid = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* any = nullptr;
    std::map<std::string, std::unique_ptr<CursorStatements>> cursors;  // by index name ("" = row id)
    std::map<std::vector<bool>, sqlite3_stmt*> inserts;                 // by the set of fields given
    std::map<std::vector<bool>, sqlite3_stmt*> updates;
    ~TableStatements();
};

std::string lower_ascii(std::string_view s);
TypeChamp type_from_decl(std::string_view decl, bool pk, bool& untyped, int& size);
Variant typed_value(const Variant& raw, const ColumnInfo& c);
Variant stored_value(const Variant& v, const ColumnInfo& c);  // throws 3421, 3163, 6
void bind_value(sqlite3_stmt* s, int i, const Variant& v);
// Throws errTooFewParameters unless the statement has `given` parameters besides the
// `internal` ones the layer added, as SQLite counts them ("?" in a literal or a comment is
// none); runs `before_failing` first.
void check_parameter_count(sqlite3_stmt* s, size_t given, size_t internal = 0,
                           const std::function<void()>& before_failing = {});
Variant column_raw(sqlite3_stmt* s, int i);
// The schema of the file of `db` in its canonical form (schema.cpp).
std::vector<SchemaObject> describe_schema(sqlite3* db);

// ---- files and connections (connections.cpp) ----------------------------------

// The path with every link resolved (the path itself when it cannot be resolved).
std::string canonical(const std::string& path);
bool file_exists(const std::string& path);
// True while a handle of this process has the file open.
bool is_open_here(const std::string& path);
// The message of a file that is not a database of this program.
std::string not_ours(const std::string& path);
// What the header of the file a connection has open says of it (`size`: the file's size),
// read through the connection: nothing is changed. An empty file is an empty database; a
// file shorter than a header, or that does not begin with the engine's mark, is no
// database; the application id tells the program's own (`marque`), a plain one (0) and
// another program's. `version_ecriture` is the "write version" byte (2 in WAL mode).
struct Entete {
    enum class Sorte { Vide, Illisible, Pas_une_base, Autre_programme, Base };
    Sorte sorte = Sorte::Vide;
    bool marque = false;
    int version_ecriture = 0;
};
Entete lire_entete(sqlite3* db, int64_t size);
// Checks that the file exists and is a database of this program (or a plain one,
// application id 0) without changing it. Returns the header's "write version" byte;
// `marque`, when given, tells whether the header carries the program's application id.
int check_file(const std::string& path, bool* marque = nullptr);
// Runs a statement whose failure throws (one step of the fault switch).
void exec_raw(sqlite3* db, const char* sql);
// The same for a statement whose one step of the engine may last (an index made: its
// pieces sorted by helper threads the step waits on, where the engine's progress handler
// is not called): while a dao::Veille lives, it runs on a thread of its own while this
// one keeps the Veille's signs coming, and a Cancel interrupts it.
void exec_long(sqlite3* db, const char* sql);
// Takes back the whole transaction (`savepoint` empty: ROLLBACK), or what was done since
// the savepoint, which is then dropped. Never throws: returns the failure the engine
// reported, 0 when none. The engine ends what it rolls back even when it reports a
// failure; a failed rollback to a savepoint may take back the whole transaction
// (transaction_perdue tells).
int rollback_raw(sqlite3* db, const std::string& savepoint = {});
// The engine's settings for the whole process, made once before its first use (every
// open of the layer calls it): the engine keeps no count of its memory, whose lock each
// of its allocations would otherwise take, threads of the program fighting for it.
void Regler_moteur();
// The name of the file layer every connection of the layer opens its files through
// (panne_fichier.cpp), registered at the first call.
const char* Nom_vfs();
// The system's file under a file of that layer (the file itself for any other).
sqlite3_file* Fichier_systeme(sqlite3_file* f);
// The code an operation of the file layer made outside the engine (the quit's copy of a
// book, the links and renames that put a file in place of a book) fails with now, an
// injected fault (panne_fichier.h), 0 when it runs.
int Panne_due(Operation_fichier op);
// True while a test makes every link the layer gives a file refused, as a disk whose files
// have one name only refuses it (Disque_sans_liens).
bool Liens_refuses();
// Runs `attente`, a wait on the disk the engine cannot stop (a sync), on a thread of its
// own while this one gives the live Veille its signs (none: on this thread); its result.
// `arreter`, when given, is called (once) when a sign asks the work to stop.
int Attendre_en_veille(const std::function<int()>& attente, const std::function<void()>& arreter = {});
// While one lives, the operations of this thread are not operations of that layer (none
// counted, none failed): the reads by which a connection looks at the file without
// changing anything of it, as its witness of other writers does.
struct Hors_pannes {
    Hors_pannes();
    ~Hors_pannes();
    Hors_pannes(const Hors_pannes&) = delete;
    Hors_pannes& operator=(const Hors_pannes&) = delete;
};
// A new engine connection with the layer's settings and functions.
sqlite3* open_connection(const std::string& path, int flags);
// Syncs a file's bytes, or a folder's entries (rt::Synchroniser_dossier), to the disk:
// 0, or the system's error. The file's sync is an operation of the file layer
// (Synchronisation), as the folder's is (Synchronisation_dossier).
[[nodiscard]] int fsync_path(const std::string& path, bool dir = false);
void remove_with_journals(const std::string& path);
// Closes the connections kept for a file about to be replaced or repaired.
void forget_kept_connections(const std::string& path);
// The file `canonical_path` as the connection `db` finds it now, its header's counters
// read through the connection's own descriptor (Database::Etat_fichier; empty when it
// cannot be told).
rt::Etat_fichier etat_du_fichier(const std::string& canonical_path, sqlite3* db);

// The program's own writes into database files: each write through the layer's
// connections (panne_fichier.cpp: the file layer under the engine) is recorded, with the
// state it left the file in, as the connection lets its lock on the file go. A file's
// state that is neither that nor what an open found was made by someone else, whatever
// the way (another program's engine, or bytes written into the file by any tool).
struct Ecrit_du_programme {
    uint64_t numero = 0;    // 0: none recorded
    rt::Etat_fichier etat;  // read from the system alone (the header unread)
};
Ecrit_du_programme Dernier_ecrit(uint64_t appareil, uint64_t inode);
// The number of the last write recorded, of any file: a write recorded later has a larger one.
uint64_t Numero_des_ecrits();

}  // namespace detail

class WorkspaceImpl;

namespace detail {

// The workspace, or errObjectClosed when it is closed (transactions.cpp).
WorkspaceImpl& live_ws(const std::shared_ptr<WorkspaceImpl>& p);
// A database opened inside a transaction joins it at the workspace's depth.
void join_transaction(DatabaseImpl& d, int depth);
// A new handle on an engine connection (connections.cpp); join_workspace then registers it
// with its workspace, joining the workspace's transaction.
std::shared_ptr<DatabaseImpl> attach(const std::shared_ptr<WorkspaceImpl>& ws, sqlite3* db, const std::string& path);
void join_workspace(const std::shared_ptr<WorkspaceImpl>& ws, const std::shared_ptr<DatabaseImpl>& d);
// The settings a connection takes at every open, new or kept: the lock wait
// (DBEngine::LockTimeout now), the page cache, statement journals in memory.
void apply_settings(sqlite3* db);
// The settings of long work (Reglages_travail_long) on a raw connection of the layer's own,
// outside a transaction: the page cache of its main database, temporaries in files, the
// machine's spare cores for its sorts. For a connection closed when the work is done.
void regler_travail_long(sqlite3* db);

}  // namespace detail

class DatabaseImpl : public std::enable_shared_from_this<DatabaseImpl> {
public:
    ~DatabaseImpl();

    sqlite3* db = nullptr;
    std::string path;
    std::string canonical_path;
    std::weak_ptr<WorkspaceImpl> workspace;
    std::vector<std::weak_ptr<RecordsetImpl>> recordsets;
    std::vector<LectureImpl*> lectures;  // forward reads (dao::Lecture) holding a statement
    std::vector<InstructionImpl*> instructions;  // prepared statements (dao::Instruction)
    bool open = false;
    int64_t affected = 0;
    int trans_depth = 0;
    // What the file holds as this connection sees it: a fresh number at every write made
    // through it, and the number it had when a transaction's level began once a rollback
    // takes that level back. With the engine's data version (data_version), a query result
    // tells whether the book changed since it read its rows.
    uint64_t state = 0;
    std::vector<uint64_t> level_states;  // `state` when each level of the transaction began
    // Set when the engine took back the transaction by itself (a statement inside it met a
    // disk error, a full disk, a Cancel, a lack of memory): the failure that did it, told
    // with "nothing was saved". Until the layer's rollback ends the transaction, no
    // statement runs on this connection (each throws it), and the commit throws it.
    std::optional<Erreur> perte;

    void check_open() const;
    // A statement from the pool of this connection (prepared once); give it back with release.
    sqlite3_stmt* acquire(const std::string& sql);
    void release(const std::string& sql, sqlite3_stmt* s);
    void exec(const char* sql);
    // Before a write through this connection: pending reads are finished
    // (finish_pending_reads), then `state` takes a fresh number.
    void before_write();
    // Query results still being read on the file, through any handle of this process, read
    // the rows still ahead of them now: a write would change what they find (or wait on
    // their read lock, from another connection). The rows they let go of are left alone.
    // Forward reads under way (dao::Lecture) end: their next row throws errDataChanged.
    void finish_pending_reads();
    // The engine's data version of the file: it changes at every commit, this connection's
    // or another's (another's is known from this connection's next read on).
    uint32_t data_version() const;
    // Whether another connection or program has written the file since this open of the
    // connection (Database::Temoin_fichier): the engine's data version as this connection
    // reads it (PRAGMA data_version, which another's commit moves and this connection's own
    // never) against the one read at the open, and the device and inode of the path against
    // the open's. Once another has written it, it stays so until the next open.
    // The file's size and times are also compared with those the program's own last write
    // left (Dernier_ecrit), or with the open's when it has not written it since: a write
    // that did not go through the engine changes them, and no data version.
    struct Temoin {
        uint64_t ouverture = 0;  // this open's number: no other open of a connection has it
        uint32_t version = 0;
        rt::Etat_fichier trouve;  // the file as the open found it (device, inode, size, times)
        uint64_t ecrits = 0;      // the last of the program's writes recorded at the open
        bool ecrit_ailleurs = true;
    };
    Temoin temoin;
    // Taken at each open, once the file was read.
    void prendre_temoin();
    // True while only this connection has written the file since its open (asks the engine:
    // a read of the file's header, under the connection's read lock).
    bool fichier_propre();
    // After a rollback to a savepoint: when the engine took back the whole transaction
    // instead (a failed rollback can), the transaction of the workspace is lost (it can
    // only be rolled back) and this connection joins it again at its depth, so that
    // nothing written from now on is kept either. True when that happened.
    bool transaction_lost();
    void schema_changed();
    // When the layer is inside a transaction that the engine no longer holds, marks the
    // transaction lost by `cause` (perte). True when this connection's transaction is lost.
    bool constater_perte(const Erreur& cause);
    // The same, where no failure was seen (a read whose error was passed over): the cause
    // says that the engine took the transaction back after an error.
    bool constater_perte();

    std::shared_ptr<const detail::Translation> translate(std::string_view jet);
    bool is_bool_field(const std::vector<std::string>& tables, std::string_view field);
    std::optional<std::string> table_name(std::string_view name);  // actual name, any case
    bool has_tables();
    std::shared_ptr<detail::TableSchema> schema(std::string_view table);  // nullptr when missing
    detail::TableStatements& table_statements(const detail::TableSchema& t);
    detail::CursorStatements& cursor_statements(const detail::TableSchema& t, const detail::IndexInfo* ix);
    void track(const std::shared_ptr<RecordsetImpl>& rs);
    // Closes the database and every recordset opened on it. The engine connection, when
    // idle, is kept with its statements for the next open of the same unchanged file.
    void close();

    // The prepared statements of a connection, which go with it when it is kept.
    struct Statements {
        // The statements at rest, by their text. A text keeps its entry once used: a
        // statement taken and given back costs no allocation.
        std::unordered_map<std::string, std::vector<sqlite3_stmt*>> pool;
        std::size_t au_repos = 0;  // statements in the pool
        std::unordered_map<std::string, std::unique_ptr<detail::TableStatements>> tables;
        void release_all();
    };
    // Takes the statements of a connection kept from an earlier open.
    void adopt(Statements s) { stmts_ = std::move(s); }
    // Reads the list of tables (also the quick check that the file can be read).
    void load_schema() { load_tables(); }

private:
    Statements stmts_;
    std::shared_ptr<detail::SchemaSet> set_;
    void load_tables();
};

// A statement taken from the connection's pool for the time of one call.
struct Pooled {
    DatabaseImpl& d;
    std::string sql;
    sqlite3_stmt* s;
    Pooled(DatabaseImpl& db, std::string q) : d(db), sql(std::move(q)), s(db.acquire(sql)) {}
    ~Pooled() { d.release(sql, s); }
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;
};

// A prepared action statement (dao::Instruction), registered with its database while it
// holds its statement (database.cpp).
class InstructionImpl {
public:
    std::shared_ptr<DatabaseImpl> dbi;
    std::string sql;  // the SQLite text
    sqlite3_stmt* s = nullptr;
    // Gives the statement back and leaves the database's list.
    void lacher();
};

class WorkspaceImpl : public std::enable_shared_from_this<WorkspaceImpl> {
public:
    std::string name, user;
    std::vector<std::weak_ptr<DatabaseImpl>> databases;
    int depth = 0;
    bool open = true;
    // A database left the transaction before its end (its last handle dropped): its part
    // was rolled back, so the transaction can only be rolled back.
    bool lost = false;
    // The engine took back the transaction of one of its databases: the failure that did
    // it, which the commit throws.
    std::optional<Erreur> perte;
    std::vector<std::shared_ptr<DatabaseImpl>> live();
};

}  // namespace dao
