// Engine, workspaces and databases.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <set>

#include "platform/dao/dao_impl.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

namespace dao {

using namespace detail;

// ---------------------------------------------------------------------------
// Errors and values
// ---------------------------------------------------------------------------

namespace detail {

void fail(long number, std::string description) { throw Erreur(number, std::move(description)); }

Erreur sqlite_error(sqlite3* db, int rc, std::string_view context) {
    int ext = rc;
    std::string msg;
    if (db && (sqlite3_extended_errcode(db) & 0xFF) == (rc & 0xFF)) {
        ext = sqlite3_extended_errcode(db);
        msg = sqlite3_errmsg(db);
    } else
        msg = sqlite3_errstr(rc);
    const int prim = ext & 0xFF;
    std::string ctx = context.empty() ? std::string() : " (" + std::string(context) + ")";
    switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return Erreur(3022, "Les modifications apportées à la table n'ont pas été effectuées car elles auraient créé "
                            "des doublons dans l'index, la clé primaire ou la relation. " + msg);
    case SQLITE_CONSTRAINT_NOTNULL: return Erreur(3314, "Un champ obligatoire ne peut pas contenir de valeur Null. " + msg);
    case SQLITE_CONSTRAINT_CHECK: return Erreur(3315, "Un champ ne peut pas être une chaîne de longueur nulle. " + msg);
    default: break;
    }
    switch (prim) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Erreur(errLocked, "Impossible de mettre à jour ; la base est verrouillée par une autre session. " + msg);
    case SQLITE_READONLY:
        return Erreur(3051, "Impossible d'écrire dans le fichier ; il est en lecture seule ou vous n'avez pas "
                            "l'autorisation de le modifier. " + msg);
    case SQLITE_PERM:
    case SQLITE_AUTH: return Erreur(errPermissionDenied, "Permission refusée. " + msg);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Erreur(errCannotOpen, "Base de données endommagée ou non reconnue : " + msg + ctx);
    case SQLITE_FULL: return Erreur(errDiskFull, "Espace disque insuffisant. " + msg);
    case SQLITE_IOERR: return Erreur(errDiskIO, "Erreur de disque ou de réseau. " + msg);
    case SQLITE_CANTOPEN: return Erreur(errCannotOpen, "Impossible d'ouvrir la base de données. " + msg + ctx);
    case SQLITE_CONSTRAINT: return Erreur(3022, "Contrainte non respectée : " + msg);
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH: return Erreur(3421, "Erreur de conversion de type de données. " + msg);
    default: break;
    }
    if (msg.starts_with("no such table:"))
        return Erreur(3078, "Table ou requête source '" + msg.substr(15) + "' introuvable" + ctx + ".");
    if (msg.starts_with("no such column:"))
        return Erreur(errTooFewParameters,
                      "Trop peu de paramètres : '" + msg.substr(16) + "' n'est pas un champ connu" + ctx + ".");
    if (msg.starts_with("no such function:"))
        return Erreur(3085, "Fonction '" + msg.substr(18) + "' non définie dans l'expression" + ctx + ".");
    if (msg.find("already exists") != std::string::npos) return Erreur(3010, msg + ".");
    return Erreur(errSyntax, "Erreur de syntaxe dans l'expression : " + msg + ctx + ".");
}

void fail_sqlite(sqlite3* db, int rc, std::string_view context) { throw sqlite_error(db, rc, context); }

// ---- the fault switch --------------------------------------------------------

namespace {
long g_steps = 0;      // steps counted since Compter_etapes
int g_fault_in = 0;    // steps until the fault, 0 when none is due
int g_fault_code = 0;  // its SQLite code
}  // namespace

int injected_fault() {
    ++g_steps;
    if (g_fault_in > 0 && --g_fault_in == 0) return g_fault_code;
    return 0;
}

int step(sqlite3_stmt* s) {
    if (int code = injected_fault()) return code;
    return sqlite3_step(s);
}

std::string lower_ascii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

TypeChamp type_from_decl(std::string_view decl, bool pk, bool& untyped, int& size) {
    std::string d;
    for (char c : decl) d += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    untyped = false;
    size = 0;
    auto starts = [&](const char* p) { return d.rfind(p, 0) == 0; };
    if (d.empty()) { untyped = true; return TypeChamp::Memo; }
    if (starts("BOOL") || starts("BIT") || starts("YESNO") || starts("LOGICAL")) return TypeChamp::Boolean;
    if (starts("COUNTER") || starts("AUTOINCREMENT")) return TypeChamp::Counter;
    if (starts("INTEGER") || starts("SMALLINT") || starts("SHORT") || starts("TINYINT") || starts("BYTE"))
        return pk ? TypeChamp::Counter : TypeChamp::Integer;
    if (starts("LONGTEXT") || starts("MEMO") || starts("CLOB") || starts("LONGCHAR")) return TypeChamp::Memo;
    if (starts("LONG") || starts("INT") || starts("BIGINT")) return TypeChamp::Long;
    if (starts("DOUBLE") || starts("REAL") || starts("FLOAT") || starts("NUMERIC") || starts("DECIMAL") ||
        starts("CURRENCY") || starts("MONEY") || starts("SINGLE"))
        return TypeChamp::Double;
    if (starts("DATE") || starts("TIME")) return TypeChamp::Date;
    if (starts("TEXT") || starts("VARCHAR") || starts("CHAR") || starts("NVARCHAR") || starts("STRING")) {
        size = 255;
        if (size_t p = d.find('('); p != std::string::npos) size = std::max(1, std::atoi(d.c_str() + p + 1));
        return TypeChamp::Text;
    }
    untyped = true;
    return TypeChamp::Memo;
}

Variant column_raw(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(s, i));
    default: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return Variant(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, i))));
    }
    }
}

void bind_value(sqlite3_stmt* s, int i, const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Null: sqlite3_bind_null(s, i); break;
    case Variant::Type::Bool: sqlite3_bind_int(s, i, v.to_bool() ? 1 : 0); break;
    case Variant::Type::Long: sqlite3_bind_int64(s, i, v.to_long()); break;
    case Variant::Type::Double: sqlite3_bind_double(s, i, v.to_double()); break;
    case Variant::Type::Date: {
        std::string iso = v.to_date()->iso();
        sqlite3_bind_text(s, i, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::Text: {
        const std::string* t = v.text_ptr();
        sqlite3_bind_text(s, i, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void check_parameter_count(sqlite3_stmt* s, size_t given, size_t internal,
                           const std::function<void()>& before_failing) {
    const int expected = sqlite3_bind_parameter_count(s) - static_cast<int>(internal);
    if (expected == static_cast<int>(given)) return;
    if (before_failing) before_failing();
    fail(errTooFewParameters, "Trop peu de paramètres. " + std::to_string(expected) + " attendu(s), " +
                                  std::to_string(given) + " donné(s).");
}

namespace {

std::optional<rt::Date> iso_date(const std::string& s) {
    if ((s.size() == 10 || s.size() == 19) && s[4] == '-') return rt::Date::from_iso(s);
    return std::nullopt;
}

// The whole text (blanks aside) is a number.
bool whole_number(const std::string& s) {
    std::string t;
    for (char c : s)
        if (c != ' ' && c != '\t') t += c;
    if (t.empty()) return false;
    const char* b = t.c_str();
    char* end = nullptr;
    errno = 0;
    std::strtod(b, &end);
    if (end != b + t.size()) return false;
    for (char c : t)  // no hexadecimal, infinity or NaN spellings
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') return false;
    return true;
}

size_t utf8_length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

[[noreturn]] void mismatch() { fail(3421, "Erreur de conversion de type de données."); }

}  // namespace

Variant typed_value(const Variant& raw, const ColumnInfo& c) {
    using T = Variant::Type;
    if (raw.is_null()) return raw;
    if (c.untyped) {
        if (const std::string* s = raw.text_ptr())
            if (auto d = iso_date(*s)) return Variant(*d);
        return raw;
    }
    switch (c.type) {
    case TypeChamp::Boolean:
        if (raw.type() == T::Long || raw.type() == T::Double) return Variant(raw.to_double() != 0);
        return Variant(raw.to_bool());
    case TypeChamp::Integer:
    case TypeChamp::Long:
    case TypeChamp::Counter:
        if (raw.type() == T::Double) return Variant(static_cast<long long>(raw.to_long()));
        return raw;
    case TypeChamp::Double:
        if (raw.type() == T::Long) return Variant(raw.to_double());
        return raw;
    case TypeChamp::Date:
        if (const std::string* s = raw.text_ptr()) {
            if (auto d = rt::Date::from_iso(*s)) return Variant(*d);
            return raw;
        }
        return Variant(rt::Date::from_days(static_cast<int64_t>(std::floor(raw.to_double()))));
    case TypeChamp::Text:
    case TypeChamp::Memo:
        if (raw.type() != T::Text) return Variant(raw.to_text());
        return raw;
    }
    return raw;
}

Variant stored_value(const Variant& v, const ColumnInfo& c) {
    using T = Variant::Type;
    if (v.is_null() || c.untyped) {
        if (v.type() == T::Date) return Variant(v.to_date()->iso());
        if (v.type() == T::Bool) return Variant(v.to_bool() ? 1 : 0);
        return v;
    }
    switch (c.type) {
    case TypeChamp::Boolean: {
        if (v.type() == T::Text) {
            std::string t = lower_ascii(*v.text_ptr());
            if (t == "true" || t == "vrai" || t == "yes" || t == "oui") return Variant(1);
            if (t == "false" || t == "faux" || t == "no" || t == "non") return Variant(0);
            if (!whole_number(t)) mismatch();
        }
        return Variant(v.to_double() != 0 ? 1 : 0);
    }
    case TypeChamp::Integer:
    case TypeChamp::Long:
    case TypeChamp::Counter: {
        double x;
        if (v.type() == T::Text) {
            if (!whole_number(*v.text_ptr())) mismatch();
            x = v.to_double();
        } else if (v.type() == T::Date)
            x = static_cast<double>(v.to_date()->days());
        else
            x = v.to_double();
        // Stored on 64 bits: the 16- and 32-bit limits of the old kinds are not enforced,
        // so that no value the clerk typed (a long account number) is refused or cut.
        if (!(x >= -9.2e18 && x <= 9.2e18)) fail(6, "Dépassement de capacité.");
        return Variant(static_cast<long long>(Variant(x).to_long()));
    }
    case TypeChamp::Double:
        if (v.type() == T::Text) {
            if (!whole_number(*v.text_ptr())) mismatch();
            return Variant(v.to_double());
        }
        if (v.type() == T::Date) return Variant(static_cast<double>(v.to_date()->days()));
        return Variant(v.to_double());
    case TypeChamp::Date: {
        if (v.type() == T::Date) return Variant(v.to_date()->iso());
        if (v.type() == T::Text) {
            auto d = v.to_date();
            if (!d || !d->valid()) mismatch();
            return Variant(d->iso());
        }
        if (v.type() == T::Bool) mismatch();
        return Variant(rt::Date::from_days(static_cast<int64_t>(std::floor(v.to_double()))).iso());
    }
    case TypeChamp::Text:
    case TypeChamp::Memo: {
        std::string t = v.type() == T::Text ? *v.text_ptr() : v.to_text();
        if (c.type == TypeChamp::Text && c.size > 0 && utf8_length(t) > static_cast<size_t>(c.size))
            fail(3163, "Le champ est trop petit pour accepter la quantité de données que vous avez tenté "
                       "d'ajouter. Essayez d'insérer ou de coller une quantité de données moins importante.");
        return Variant(std::move(t));
    }
    }
    return v;
}

int TableSchema::find(std::string_view n) const {
    auto it = by_lower.find(lower_ascii(n));
    return it == by_lower.end() ? -1 : it->second;
}

sqlite3_stmt* CursorStatements::get(int which) {
    if (!stmts[which]) {
        int rc = sqlite3_prepare_v3(db, sql[which].c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmts[which], nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmts[which]);
            stmts[which] = nullptr;
            fail_sqlite(db, rc, sql[which]);
        }
    }
    return stmts[which];
}

CursorStatements::~CursorStatements() {
    for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
}

TableStatements::~TableStatements() {
    for (sqlite3_stmt* s : {by_rowid, del, count, any}) sqlite3_finalize(s);
    for (auto& [k, s] : inserts) sqlite3_finalize(s);
    for (auto& [k, s] : updates) sqlite3_finalize(s);
}

}  // namespace detail

void Injecter_panne(int etape, Panne panne) {
    g_steps = 0;
    g_fault_in = etape > 0 ? etape : 0;
    switch (panne) {
    case Panne::Verrou: g_fault_code = SQLITE_BUSY; break;
    case Panne::Entree_sortie: g_fault_code = SQLITE_IOERR_WRITE; break;
    case Panne::Disque_plein: g_fault_code = SQLITE_FULL; break;
    }
}
void Retirer_panne() { g_fault_in = 0; }
bool Panne_en_attente() { return g_fault_in > 0; }
long Etapes_comptees() { return g_steps; }
void Compter_etapes() { g_steps = 0; }

// ---------------------------------------------------------------------------
// Files open in this process (a file being repaired must not be open)
// ---------------------------------------------------------------------------

namespace {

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

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string not_ours(const std::string& path) {
    return "Impossible d'ouvrir la base de données '" + path +
           "'. Il ne s'agit peut-être pas d'une base de données reconnue par cette application, ou le fichier "
           "est peut-être endommagé.";
}

// Checks that the file exists and is a database of this program (or a plain one, application
// id 0) without changing it. Returns the header's "write version" byte (2 when in WAL mode).
int check_file(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) fail(errFileNotFound, "Fichier '" + path + "' introuvable.");
    if (S_ISDIR(st.st_mode)) fail(errCannotOpen, not_ours(path));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) fail(errPermissionDenied, "Permission refusée : '" + path + "'.");
        fail(errCannotOpen, not_ours(path));
    }
    unsigned char h[100];
    ssize_t n = ::read(fd, h, sizeof h);
    ::close(fd);
    if (n == 0 && st.st_size == 0) return 0;  // an empty file is an empty database
    if (n != 100 || std::memcmp(h, "SQLite format 3", 16) != 0) fail(errCannotOpen, not_ours(path));
    uint32_t app = (uint32_t(h[68]) << 24) | (uint32_t(h[69]) << 16) | (uint32_t(h[70]) << 8) | h[71];
    if (app != 0 && app != static_cast<uint32_t>(kApplicationId)) fail(errCannotOpen, not_ours(path));
    return h[18];
}

// Runs statements whose failure throws (a BEGIN, COMMIT, savepoint or definition counts as
// one step of the fault switch). Rollbacks call sqlite3_exec directly: they never fail here.
void exec_raw(sqlite3* db, const char* sql) {
    if (int code = injected_fault()) fail_sqlite(db, code, sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        fail_sqlite(db, rc, sql);
    }
}

sqlite3* open_connection(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        if (rc == SQLITE_PERM || rc == SQLITE_READONLY) fail(errPermissionDenied, "Permission refusée : " + msg);
        fail(errCannotOpen, not_ours(path) + " (" + msg + ")");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, DBEngine::LockTimeout);
    // A page cache of 64 MiB (allocated as pages are read): the lists walk the same
    // indexes and beneficiaries again at every filter, and a cache this size keeps
    // them from being read again through the system at every query.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // Statement journals in memory: every operation runs under a savepoint, and
    // an import of ten thousand repayments would otherwise write each savepoint's
    // pages to a temporary file.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    register_functions(db);
    return db;
}

void fsync_path(const std::string& path, bool dir = false) {
    int fd = ::open(path.c_str(), (dir ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void remove_with_journals(const std::string& path) {
    ::unlink(path.c_str());
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    ::unlink((path + "-journal").c_str());
}

std::string dir_of(const std::string& path) {
    size_t p = path.find_last_of('/');
    if (p == std::string::npos) return ".";
    if (p == 0) return "/";
    return path.substr(0, p);
}

}  // namespace

// ---------------------------------------------------------------------------
// DatabaseImpl
// ---------------------------------------------------------------------------

DatabaseImpl::~DatabaseImpl() { close(); }

void DatabaseImpl::check_open() const {
    if (!open) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
}

sqlite3_stmt* DatabaseImpl::acquire(const std::string& sql) {
    auto it = pool_.find(sql);
    if (it != pool_.end()) {
        sqlite3_stmt* s = it->second;
        pool_.erase(it);
        return s;
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail_sqlite(db, rc, sql);
    }
    return s;
}

void DatabaseImpl::release(const std::string& sql, sqlite3_stmt* s) {
    if (!s) return;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!open || pool_.size() > 512) {
        sqlite3_finalize(s);
        return;
    }
    pool_.emplace(sql, s);
}

void DatabaseImpl::exec(const char* sql) { exec_raw(db, sql); }

void DatabaseImpl::before_write() {
    // A result still being read keeps a read lock on the file: every handle of this process on
    // the same file reads the rest of its pending results first, so the write does not wait on us.
    auto materialise = [](DatabaseImpl& d) {
        for (auto& w : d.recordsets)
            if (auto rs = w.lock(); rs && rs->open && rs->lazy) rs->materialise();
    };
    materialise(*this);
    for (auto& other : handles_on(canonical_path))
        if (other.get() != this) materialise(*other);
}

void DatabaseImpl::schema_changed() {
    table_stmts_.clear();
    load_tables();
}

namespace {

std::mutex g_sets_mutex;
std::unordered_map<uint64_t, std::shared_ptr<SchemaSet>> g_sets;

}  // namespace

void DatabaseImpl::load_tables() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail_sqlite(db, rc, "sqlite_master");
    }
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the schema's text
    auto mix = [&h](const unsigned char* p, int n) {
        for (int i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    };
    std::vector<std::string> names;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c) mix(sqlite3_column_text(s, c), sqlite3_column_bytes(s, c));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string n = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        if (type && std::strcmp(type, "table") == 0 && n.rfind("sqlite_", 0) != 0) names.push_back(std::move(n));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) fail_sqlite(db, rc, "sqlite_master");
    std::lock_guard<std::mutex> lock(g_sets_mutex);
    auto& set = g_sets[h];
    if (!set) {
        if (g_sets.size() > 64) {
            g_sets.clear();
            return load_tables();
        }
        set = std::make_shared<SchemaSet>();
        for (std::string& n : names) set->tables.emplace(lower_ascii(n), std::move(n));
    }
    set_ = set;
}

std::optional<std::string> DatabaseImpl::table_name(std::string_view name) {
    if (!set_) load_tables();
    std::string key = lower_ascii(name);
    {
        std::lock_guard<std::mutex> lock(set_->m);
        auto it = set_->tables.find(key);
        if (it != set_->tables.end()) return it->second;
    }
    // Another handle may have added it since.
    load_tables();
    std::lock_guard<std::mutex> lock(set_->m);
    auto it = set_->tables.find(key);
    if (it == set_->tables.end()) return std::nullopt;
    return it->second;
}

bool DatabaseImpl::has_tables() {
    load_tables();
    std::lock_guard<std::mutex> lock(set_->m);
    return !set_->tables.empty();
}

std::shared_ptr<TableSchema> DatabaseImpl::schema(std::string_view table) {
    std::string key = lower_ascii(table);
    if (!set_) load_tables();
    {
        std::lock_guard<std::mutex> lock(set_->m);
        if (auto it = set_->schemas.find(key); it != set_->schemas.end()) return it->second;
    }
    auto actual = table_name(table);
    if (!actual) return nullptr;
    auto t = std::make_shared<TableSchema>();
    t->name = *actual;

    sqlite3_stmt* s = nullptr;
    std::string sql = "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)";
    if (int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr); rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail_sqlite(db, rc, sql);
    }
    sqlite3_bind_text(s, 1, actual->c_str(), -1, SQLITE_TRANSIENT);
    int pks = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ColumnInfo c;
        c.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        c.lower = lower_ascii(c.name);
        const char* decl = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        bool pk = sqlite3_column_int(s, 4) != 0;
        if (pk) ++pks;
        c.type = type_from_decl(decl ? decl : "", pk, c.untyped, c.size);
        c.counter = c.type == TypeChamp::Counter;
        c.notnull = sqlite3_column_int(s, 2) != 0;
        if (sqlite3_column_type(s, 3) != SQLITE_NULL) {
            std::string d = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
            if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'') {
                std::string v;
                for (size_t i = 1; i + 1 < d.size(); ++i) {
                    v += d[i];
                    if (d[i] == '\'' && d[i + 1] == '\'') ++i;
                }
                c.dflt = typed_value(Variant(v), c);
            } else if (!d.empty() && (std::isdigit(static_cast<unsigned char>(d[0])) || d[0] == '-' || d[0] == '.')) {
                if (d.find_first_of(".eE") == std::string::npos) c.dflt = typed_value(Variant(std::stoll(d)), c);
                else c.dflt = typed_value(Variant(std::stod(d)), c);
            }
        }
        t->by_lower.emplace(c.lower, static_cast<int>(t->cols.size()));
        t->cols.push_back(std::move(c));
    }
    sqlite3_finalize(s);
    if (pks != 1)  // only a lone INTEGER PRIMARY KEY is the row id
        for (auto& c : t->cols)
            if (c.counter) { c.counter = false; c.type = TypeChamp::Long; }
    for (size_t i = 0; i < t->cols.size(); ++i)
        if (t->cols[i].counter) t->counter_col = static_cast<int>(i);

    // Indexes: the file holds "<table>__<name>"; the windows know them by <name>.
    sql = "SELECT il.name, il.\"unique\", ii.name FROM pragma_index_list(?1) il, pragma_index_info(il.name) ii "
          "WHERE il.origin = 'c' ORDER BY il.seq, ii.seqno";
    if (int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr); rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail_sqlite(db, rc, sql);
    }
    sqlite3_bind_text(s, 1, actual->c_str(), -1, SQLITE_TRANSIENT);
    std::string prefix = lower_ascii(*actual) + "__";
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string ixname = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const char* colname = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        if (t->indexes.empty() || t->indexes.back().sql_name != ixname) {
            IndexInfo ix;
            ix.sql_name = ixname;
            ix.logical = lower_ascii(ixname).rfind(prefix, 0) == 0 ? ixname.substr(prefix.size()) : ixname;
            ix.unique = sqlite3_column_int(s, 1) != 0;
            t->indexes.push_back(std::move(ix));
        }
        t->indexes.back().cols.push_back(colname ? t->find(colname) : -1);
    }
    sqlite3_finalize(s);
    // An index on an expression (no column) cannot serve a cursor.
    std::erase_if(t->indexes, [](const IndexInfo& ix) {
        return std::find(ix.cols.begin(), ix.cols.end(), -1) != ix.cols.end();
    });
    std::lock_guard<std::mutex> lock(set_->m);
    set_->schemas[key] = t;
    return t;
}

bool DatabaseImpl::is_bool_field(const std::vector<std::string>& tables, std::string_view field) {
    for (const std::string& tn : tables) {
        auto t = schema(tn);
        if (!t) continue;
        int i = t->find(field);
        if (i >= 0 && t->cols[i].type == TypeChamp::Boolean && !t->cols[i].untyped) return true;
    }
    return false;
}

std::shared_ptr<const Translation> DatabaseImpl::translate(std::string_view jet) {
    std::string key(jet);
    if (!set_) load_tables();
    std::shared_ptr<SchemaSet> set = set_;
    {
        std::lock_guard<std::mutex> lock(set->m);
        if (auto it = set->translations.find(key); it != set->translations.end()) return it->second;
    }
    auto tr = std::make_shared<const Translation>(translate_statement(
        jet, [this](const std::vector<std::string>& tables, std::string_view f) { return is_bool_field(tables, f); }));
    std::lock_guard<std::mutex> lock(set->m);
    if (set->translations.size() > 4096) set->translations.clear();
    set->translations.emplace(std::move(key), tr);
    return tr;
}

TableStatements& DatabaseImpl::table_statements(const TableSchema& t) {
    std::string key = lower_ascii(t.name);
    auto& p = table_stmts_[key];
    if (!p) p = std::make_unique<TableStatements>();
    return *p;
}

CursorStatements& DatabaseImpl::cursor_statements(const TableSchema& t, const IndexInfo* ix) {
    TableStatements& ts = table_statements(t);
    auto& p = ts.cursors[ix ? ix->sql_name : std::string()];
    if (p) return *p;
    p = std::make_unique<CursorStatements>();
    std::string q = quote_name(t.name);
    std::string keys, asc, desc;
    if (ix) {
        for (int c : ix->cols) {
            std::string n = quote_name(t.cols[c].name);
            keys += n + ",";
            asc += n + ",";
            desc += n + " DESC,";
        }
    }
    keys += "rowid";
    asc += "rowid";
    desc += "rowid DESC";
    p->key_list = keys;
    p->order_asc = asc;
    p->order_desc = desc;
    std::string base = "SELECT rowid,* FROM " + q;
    size_t nkeys = ix ? ix->cols.size() + 1 : 1;
    std::string marks = "(";
    for (size_t i = 0; i < nkeys; ++i) marks += i ? ",?" : "?";
    marks += ")";
    p->db = db;
    p->sql[0] = base + " ORDER BY " + asc + " LIMIT 1";
    p->sql[1] = base + " ORDER BY " + desc + " LIMIT 1";
    p->sql[2] = base + " WHERE (" + keys + ") > " + marks + " ORDER BY " + asc + " LIMIT 1";
    p->sql[3] = base + " WHERE (" + keys + ") < " + marks + " ORDER BY " + desc + " LIMIT 1";
    return *p;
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
    table_stmts_.clear();
    for (auto& [k, s] : pool_) sqlite3_finalize(s);
    pool_.clear();
    if (trans_depth > 0) {
        // Only a handle dropped inside a transaction (or the workspace closing) gets here:
        // its part is rolled back, and the transaction can no longer commit.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (auto w = workspace.lock(); w && w->depth > 0) w->lost = true;
    }
    trans_depth = 0;
    sqlite3_close_v2(db);
    db = nullptr;
    open = false;
    note_closed(this);
}

// ---------------------------------------------------------------------------
// Database
// ---------------------------------------------------------------------------

static DatabaseImpl& live_db(const std::shared_ptr<DatabaseImpl>& p) {
    if (!p) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    p->check_open();
    return *p;
}

bool Database::IsOpen() const { return impl_ && impl_->open; }

std::string Database::Name() const { return live_db(impl_).path; }

Recordset Database::OpenRecordset(std::string_view source, std::vector<Variant> params) {
    DatabaseImpl& d = live_db(impl_);
    // A lone name (possibly bracketed) is a table.
    std::string_view s = source;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    bool lone = !s.empty() && s.find_first_of(" \t\r\n(),;=*'\"") == std::string_view::npos;
    if (lone) {
        auto t = d.schema(s);
        if (!t) fail(3078, "Table ou requête source '" + std::string(s) + "' introuvable.");
        return Recordset(RecordsetImpl::open_table(impl_, t));
    }
    return Recordset(RecordsetImpl::open_query(impl_, source, std::move(params)));
}

void Database::Execute(std::string_view sql, int options, std::vector<Variant> params) {
    DatabaseImpl& d = live_db(impl_);
    auto tr = d.translate(sql);
    if (tr->kind == Translation::Kind::Select) fail(3065, "Impossible d'exécuter une requête Sélection.");
    // Without dbFailOnError the old engine skipped the rows it could not write and went on;
    // with it, the statement fails as a whole (SQLite undoes a failed statement).
    std::string text = tr->sql;
    bool fail_on_error = options & dbFailOnError;
    if (!fail_on_error && tr->kind == Translation::Kind::Action) {
        size_t sp = text.find(' ');
        std::string first = lower_ascii(text.substr(0, sp));
        if (first == "insert" || first == "update") text.insert(sp, " OR IGNORE");
    }
    sqlite3_stmt* s = d.acquire(text);
    check_parameter_count(s, params.size(), 0, [&] { d.release(text, s); });
    d.before_write();
    for (size_t i = 0; i < params.size(); ++i) bind_value(s, static_cast<int>(i) + 1, params[i]);
    int rc;
    while ((rc = step(s)) == SQLITE_ROW) {}
    d.affected = rc == SQLITE_DONE ? sqlite3_changes64(d.db) : 0;
    if (rc != SQLITE_DONE) {
        // Only a row that the table's rules refuse may be passed over silently; a lock, a
        // disk error, a full disk or a damaged file is an error whatever the options.
        const int prim = rc & 0xFF;
        Erreur e = sqlite_error(d.db, rc, tr->sql);
        d.release(text, s);
        if (fail_on_error || (prim != SQLITE_CONSTRAINT && prim != SQLITE_MISMATCH)) throw e;
        return;
    }
    d.release(text, s);
    std::string head = lower_ascii(std::string_view(text).substr(0, 5));
    if (head == "creat" || head == "drop " || head == "alter") d.schema_changed();
}

int64_t Database::RecordsAffected() const { return live_db(impl_).affected; }

TableDef Database::TableDefs(std::string_view name) const {
    DatabaseImpl& d = live_db(impl_);
    auto t = d.schema(name);
    if (!t) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    TableDef def;
    def.Name = t->name;
    for (const ColumnInfo& c : t->cols) {
        FieldDef f;
        f.Name = c.name;
        f.Type = c.type;
        f.Size = c.type == TypeChamp::Text ? c.size : 0;
        f.Required = c.notnull;
        f.DefaultValue = c.dflt;
        def.Fields.push_back(std::move(f));
    }
    for (const IndexInfo& ix : t->indexes) {
        IndexDef i;
        i.Name = ix.logical;
        i.Unique = ix.unique;
        for (int c : ix.cols) i.Fields.push_back(t->cols[c].name);
        def.Indexes.push_back(std::move(i));
    }
    if (t->counter_col >= 0) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(d.db, "SELECT seq FROM sqlite_sequence WHERE name = ?", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, t->name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) def.CounterSeed = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
    }
    return def;
}

std::vector<SchemaObject> Database::SchemaObjects() const { return describe_schema(live_db(impl_).db); }

std::vector<std::string> Database::TableNames() const {
    DatabaseImpl& d = live_db(impl_);
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(d.db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        std::string n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (n.rfind("sqlite_", 0) != 0) out.push_back(n);
    }
    sqlite3_finalize(s);
    return out;
}

namespace {

std::string sql_literal(const Variant& v, const ColumnInfo& c) {
    Variant st = stored_value(v, c);
    switch (st.type()) {
    case Variant::Type::Null: return "NULL";
    case Variant::Type::Long: return std::to_string(st.to_long());
    case Variant::Type::Double: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", st.to_double());
        return buf;
    }
    default: {
        std::string out = "'";
        for (char ch : st.to_text()) {
            if (ch == '\'') out += '\'';
            out += ch;
        }
        return out + "'";
    }
    }
}

bool valid_name(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    for (char c : n)
        if (c == '.' || c == '!' || c == '[' || c == ']' || c == '`' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

// The declaration of a field in CREATE TABLE or ALTER TABLE ... ADD COLUMN.
std::string column_sql(const FieldDef& f) {
    if (!valid_name(f.Name)) fail(3125, "'" + f.Name + "' n'est pas un nom correct.");
    ColumnInfo c;
    c.type = f.Type;
    c.size = f.Type == TypeChamp::Text ? (f.Size > 0 ? f.Size : 50) : 0;
    std::string sql = quote_name(f.Name) + " ";
    switch (f.Type) {
    case TypeChamp::Boolean: sql += "BOOLEAN"; break;
    case TypeChamp::Integer: sql += "INTEGER"; break;
    case TypeChamp::Long: sql += "LONG"; break;
    case TypeChamp::Counter: sql += "INTEGER PRIMARY KEY AUTOINCREMENT"; break;
    case TypeChamp::Double: sql += "DOUBLE"; break;
    case TypeChamp::Date: sql += "DATE"; break;
    case TypeChamp::Text: sql += "TEXT(" + std::to_string(c.size) + ") COLLATE JETCI"; break;
    case TypeChamp::Memo: sql += "LONGTEXT COLLATE JETCI"; break;
    }
    if (f.Required && f.Type != TypeChamp::Counter) sql += " NOT NULL";
    if (!f.AllowZeroLength && (f.Type == TypeChamp::Text || f.Type == TypeChamp::Memo))
        sql += " CHECK (" + quote_name(f.Name) + " <> '')";
    if (!f.DefaultValue.is_null() && f.Type != TypeChamp::Counter)
        sql += " DEFAULT " + sql_literal(f.DefaultValue, c);
    return sql;
}

}  // namespace

void Database::TableDefs_Append(const TableDef& def) {
    DatabaseImpl& d = live_db(impl_);
    if (!valid_name(def.Name)) fail(3125, "'" + def.Name + "' n'est pas un nom correct.");
    if (def.Fields.empty()) fail(3264, "Aucun champ défini ; impossible d'ajouter l'objet TableDef ou Index.");
    if (d.table_name(def.Name)) fail(3010, "La table '" + def.Name + "' existe déjà.");
    std::set<std::string> seen;
    std::string sql = "CREATE TABLE " + quote_name(def.Name) + " (";
    bool has_counter = false;
    for (size_t i = 0; i < def.Fields.size(); ++i) {
        const FieldDef& f = def.Fields[i];
        if (!valid_name(f.Name)) fail(3125, "'" + f.Name + "' n'est pas un nom correct.");
        if (!seen.insert(lower_ascii(f.Name)).second)
            fail(3191, "Impossible de définir le champ '" + f.Name + "' plus d'une fois.");
        if (f.Type == TypeChamp::Counter) {
            if (has_counter) fail(3376, "Une table ne peut avoir qu'un seul champ NuméroAuto.");
            has_counter = true;
        }
        if (i) sql += ", ";
        sql += column_sql(f);
    }
    sql += ")";

    d.before_write();
    bool was_empty = !d.has_tables();
    exec_raw(d.db, "SAVEPOINT tv_def");
    try {
        exec_raw(d.db, sql.c_str());
        for (const IndexDef& ix : def.Indexes) {
            if (!valid_name(ix.Name) || ix.Fields.empty()) fail(3125, "'" + ix.Name + "' n'est pas un nom correct.");
            std::string isql = std::string("CREATE ") + (ix.Unique ? "UNIQUE " : "") + "INDEX " +
                               quote_name(def.Name + "__" + ix.Name) + " ON " + quote_name(def.Name) + " (";
            for (size_t k = 0; k < ix.Fields.size(); ++k) {
                if (!seen.count(lower_ascii(ix.Fields[k])))
                    fail(3265, "Élément non trouvé dans cette collection : champ '" + ix.Fields[k] + "'.");
                isql += (k ? ", " : "") + quote_name(ix.Fields[k]);
            }
            isql += ")";
            exec_raw(d.db, isql.c_str());
        }
        if (has_counter && def.CounterSeed != 0) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(d.db, "INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)", -1, &s, nullptr);
            sqlite3_bind_text(s, 1, def.Name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, def.CounterSeed);
            int rc = sqlite3_step(s);
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) fail_sqlite(d.db, rc, "sqlite_sequence");
        }
        if (was_empty) {
            std::string pragma = "PRAGMA application_id = " + std::to_string(kApplicationId);
            exec_raw(d.db, pragma.c_str());
        }
        exec_raw(d.db, "RELEASE tv_def");
    } catch (...) {
        sqlite3_exec(d.db, "ROLLBACK TO tv_def", nullptr, nullptr, nullptr);
        sqlite3_exec(d.db, "RELEASE tv_def", nullptr, nullptr, nullptr);
        d.schema_changed();
        throw;
    }
    d.schema_changed();
}

void Database::Indexes_Append(std::string_view table, const IndexDef& ix) {
    DatabaseImpl& d = live_db(impl_);
    const TableDef def = TableDefs(table);  // errItemNotFound for a missing table
    for (const IndexDef& x : def.Indexes)
        if (lower_ascii(x.Name) == lower_ascii(ix.Name)) return;
    if (!valid_name(ix.Name) || ix.Fields.empty()) fail(3125, "'" + ix.Name + "' n'est pas un nom correct.");
    std::string isql = std::string("CREATE ") + (ix.Unique ? "UNIQUE " : "") + "INDEX " +
                       quote_name(def.Name + "__" + ix.Name) + " ON " + quote_name(def.Name) + " (";
    for (size_t k = 0; k < ix.Fields.size(); ++k) {
        const bool connu = std::any_of(def.Fields.begin(), def.Fields.end(), [&](const FieldDef& f) {
            return lower_ascii(f.Name) == lower_ascii(ix.Fields[k]);
        });
        if (!connu) fail(3265, "Élément non trouvé dans cette collection : champ '" + ix.Fields[k] + "'.");
        isql += (k ? ", " : "") + quote_name(ix.Fields[k]);
    }
    isql += ")";
    d.before_write();
    exec_raw(d.db, isql.c_str());
    d.schema_changed();
}

void Database::Indexes_Delete(std::string_view table, std::string_view index) {
    DatabaseImpl& d = live_db(impl_);
    const auto t = d.schema(table);
    if (!t) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    const std::string nom = lower_ascii(index);
    for (const IndexInfo& ix : t->indexes) {
        if (lower_ascii(ix.logical) != nom) continue;
        d.before_write();
        exec_raw(d.db, ("DROP INDEX " + quote_name(ix.sql_name)).c_str());
        d.schema_changed();
        return;
    }
}

void Database::Fields_Append(std::string_view table, const FieldDef& f) {
    DatabaseImpl& d = live_db(impl_);
    const TableDef def = TableDefs(table);  // errItemNotFound for a missing table
    for (const FieldDef& x : def.Fields)
        if (lower_ascii(x.Name) == lower_ascii(f.Name)) return;
    if (f.Type == TypeChamp::Counter) fail(3376, "Une table ne peut avoir qu'un seul champ NuméroAuto.");
    const std::string sql = "ALTER TABLE " + quote_name(def.Name) + " ADD COLUMN " + column_sql(f);
    d.before_write();
    exec_raw(d.db, sql.c_str());
    d.schema_changed();
}

void Database::Statistiques_Supprimer() {
    DatabaseImpl& d = live_db(impl_);
    bool presentes = false;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(d.db, "SELECT 1 FROM sqlite_master WHERE name LIKE 'sqlite_stat%'", -1, &s, nullptr) ==
        SQLITE_OK)
        presentes = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (!presentes) return;
    d.before_write();
    for (const char* t : {"sqlite_stat1", "sqlite_stat4"}) {
        const std::string sql = std::string("DROP TABLE IF EXISTS ") + t;
        exec_raw(d.db, sql.c_str());
    }
    d.schema_changed();
}

void Database::Close() {
    if (!impl_ || !impl_->open) return;
    if (impl_->trans_depth > 0)
        fail(errInTransaction, "Opération non supportée dans les transactions : la base '" + impl_->path +
                                   "' ne peut pas être fermée avant la fin de la transaction.");
    impl_->close();
}

// ---------------------------------------------------------------------------
// Workspace
// ---------------------------------------------------------------------------

std::vector<std::shared_ptr<DatabaseImpl>> WorkspaceImpl::live() {
    std::vector<std::shared_ptr<DatabaseImpl>> out;
    std::erase_if(databases, [&](const std::weak_ptr<DatabaseImpl>& w) {
        auto d = w.lock();
        if (!d || !d->open) return true;
        out.push_back(d);
        return false;
    });
    return out;
}

static WorkspaceImpl& live_ws(const std::shared_ptr<WorkspaceImpl>& p) {
    if (!p || !p->open) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    return *p;
}

std::string Workspace::Name() const { return live_ws(impl_).name; }
std::string Workspace::UserName() const { return live_ws(impl_).user; }

namespace {

void join_transaction(DatabaseImpl& d, int depth) {
    for (int level = 1; level <= depth; ++level) {
        if (level == 1) exec_raw(d.db, "BEGIN");
        else exec_raw(d.db, ("SAVEPOINT tv_t" + std::to_string(level)).c_str());
    }
    d.trans_depth = depth;
}

std::shared_ptr<DatabaseImpl> attach(const std::shared_ptr<WorkspaceImpl>& ws, sqlite3* db, const std::string& path) {
    auto d = std::make_shared<DatabaseImpl>();
    d->db = db;
    d->path = path;
    d->canonical_path = canonical(path);
    d->open = true;
    d->workspace = ws;
    note_open(d);
    if (ws->depth > 0) join_transaction(*d, ws->depth);
    ws->databases.push_back(d);
    return d;
}

// Rollback journal, synced in full: a commit survives a crash of the program or of the machine,
// and once the handles are closed the file alone holds everything (a plain copy is a backup).
void set_durability(sqlite3* db, int write_version) {
    if (write_version != 1) sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    exec_raw(db, "PRAGMA synchronous=FULL");
}

}  // namespace

Database Workspace::OpenDatabase(const std::string& path) {
    WorkspaceImpl& w = live_ws(impl_);
    int write_version = check_file(path);
    sqlite3* db = open_connection(path, SQLITE_OPEN_READWRITE);
    try {
        set_durability(db, write_version);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    (void)w;
    auto d = attach(impl_, db, path);
    try {
        d->load_schema();  // a quick read: a damaged first page or schema fails here, not later
    } catch (const Erreur& e) {
        std::string msg = sqlite3_errmsg(db);
        d->close();
        // A file that another process holds is busy, not damaged.
        if (e.Number == errLocked) throw;
        fail(errCannotOpen, not_ours(path) + " (" + msg + ")");
    }
    return Database(d);
}

Database Workspace::CreateDatabase(const std::string& path) {
    live_ws(impl_);
    if (file_exists(path)) fail(3204, "La base de données existe déjà.");
    sqlite3* db = open_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        std::string pragma = "PRAGMA application_id = " + std::to_string(kApplicationId);
        exec_raw(db, pragma.c_str());
        set_durability(db, 1);
    } catch (...) {
        sqlite3_close_v2(db);
        remove_with_journals(path);
        throw;
    }
    return Database(attach(impl_, db, path));
}

void Workspace::BeginTrans() {
    WorkspaceImpl& w = live_ws(impl_);
    auto dbs = w.live();
    int level = w.depth + 1;
    for (auto& d : dbs) {
        d->before_write();
        if (level == 1) exec_raw(d->db, "BEGIN");
        else exec_raw(d->db, ("SAVEPOINT tv_t" + std::to_string(level)).c_str());
        d->trans_depth = level;
    }
    w.depth = level;
}

void Workspace::CommitTrans() {
    WorkspaceImpl& w = live_ws(impl_);
    if (w.depth == 0)
        fail(3034, "Vous avez tenté de valider ou d'annuler une transaction sans avoir commencé de transaction.");
    auto dbs = w.live();
    int level = w.depth;
    if (w.lost) {
        // A database of the transaction was closed before its end: what it held is gone, so
        // nothing of the transaction may be kept.
        for (auto& d : dbs) {
            d->before_write();
            if (d->trans_depth > 0) sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
            d->trans_depth = 0;
            d->schema_changed();
        }
        w.depth = 0;
        w.lost = false;
        fail(errInTransaction, "Opération non supportée dans les transactions : une base de données a été fermée "
                               "avant la fin de la transaction, qui a été annulée.");
    }
    std::optional<Erreur> first_error;
    for (auto& d : dbs) {
        d->before_write();
        try {
            if (level == 1) exec_raw(d->db, "COMMIT");
            else exec_raw(d->db, ("RELEASE tv_t" + std::to_string(level)).c_str());
        } catch (Erreur& e) {
            // A commit that fails undoes its level: nothing of it is kept.
            if (!first_error) first_error = e;
            if (level == 1) sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
            else {
                std::string sp = "tv_t" + std::to_string(level);
                sqlite3_exec(d->db, ("ROLLBACK TO " + sp).c_str(), nullptr, nullptr, nullptr);
                sqlite3_exec(d->db, ("RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
            }
            d->schema_changed();
        }
        d->trans_depth = level - 1;
    }
    w.depth = level - 1;
    if (w.depth == 0) w.lost = false;
    if (first_error) throw *first_error;
}

void Workspace::Rollback() {
    WorkspaceImpl& w = live_ws(impl_);
    if (w.depth == 0)
        fail(3034, "Vous avez tenté de valider ou d'annuler une transaction sans avoir commencé de transaction.");
    auto dbs = w.live();
    int level = w.depth;
    for (auto& d : dbs) {
        d->before_write();
        if (level == 1) sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        else {
            std::string sp = "tv_t" + std::to_string(level);
            sqlite3_exec(d->db, ("ROLLBACK TO " + sp).c_str(), nullptr, nullptr, nullptr);
            sqlite3_exec(d->db, ("RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
        }
        d->trans_depth = level - 1;
        d->schema_changed();
    }
    w.depth = level - 1;
    if (w.depth == 0) w.lost = false;
}

bool Workspace::InTransaction() const { return impl_ && impl_->open && impl_->depth > 0; }

void Workspace::Close() {
    if (!impl_ || !impl_->open) return;
    for (auto& d : impl_->live()) d->close();
    impl_->databases.clear();
    impl_->depth = 0;
    impl_->lost = false;
    impl_->open = false;
}

// ---------------------------------------------------------------------------
// Transaction guard
// ---------------------------------------------------------------------------

Transaction::Transaction(Workspace ws) : ws_(std::move(ws)) {
    ws_.BeginTrans();
    niveau_ = ws_.impl()->depth;
}

Transaction::~Transaction() {
    if (terminee_) return;
    try {
        Annuler();
    } catch (...) {
        // A destructor reports nothing; the rollback itself does not fail.
    }
}

void Transaction::Valider() {
    if (terminee_)
        fail(3034, "Vous avez tenté de valider ou d'annuler une transaction sans avoir commencé de transaction.");
    const std::shared_ptr<WorkspaceImpl>& w = ws_.impl();
    if (!w || !w->open) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    if (w->depth != niveau_)
        fail(errInTransaction, "Opération non supportée dans les transactions : une transaction commencée à "
                               "l'intérieur de celle-ci n'est pas terminée.");
    terminee_ = true;  // a failed commit has rolled back already
    ws_.CommitTrans();
}

void Transaction::Annuler() {
    if (terminee_) return;
    terminee_ = true;
    const std::shared_ptr<WorkspaceImpl>& w = ws_.impl();
    // Whatever was begun inside this one and left open goes with it.
    while (w && w->open && w->depth >= niveau_) ws_.Rollback();
}

// ---------------------------------------------------------------------------
// DBEngine
// ---------------------------------------------------------------------------

std::string DBEngine::IniPath;
std::string DBEngine::DefaultUser = "admin";
std::string DBEngine::DefaultPassword;
std::string DBEngine::SystemDB;
int DBEngine::LockTimeout = 5000;

Workspace DBEngine::CreateWorkspace(const std::string& name, const std::string& user, const std::string& password) {
    auto w = std::make_shared<WorkspaceImpl>();
    w->name = name;
    w->user = user.empty() ? DefaultUser : user;
    (void)password;  // the files carry no user accounts; nothing is kept
    return Workspace(w);
}

namespace {

void run_step(const StepHook& step, std::string_view name) {
    if (step) step(name);
}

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

void check_database(const std::string& path) {
    sqlite3* db = open_connection(path, SQLITE_OPEN_READONLY);
    std::string fault;
    try {
        fault = integrity_fault(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    if (!fault.empty())
        fail(errCannotOpen, "La base de données '" + path + "' est endommagée : " + fault + ".");
}

// A consistent copy of what `db` has committed, written into the empty file `into`.
void vacuum_into(sqlite3* db, const std::string& into) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, into.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) fail_sqlite(db, rc, "VACUUM INTO");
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

void DBEngine::BackupDatabase(const std::string& source, const std::string& destination, const StepHook& step) {
    check_file(source);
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
        vacuum_into(db, copy);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    run_step(step, "verification");
    check_database(copy);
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

std::string EchapperLike(std::string_view typed) {
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        switch (c) {
        case '*': out += "[*]"; break;
        case '?': out += "[?]"; break;
        case '#': out += "[#]"; break;
        case '[': out += "[[]"; break;
        default: out += c;
        }
    }
    return out;
}

rt::Somme_centimes Somme_lue(const Variant& somme) {
    rt::Somme_centimes r;
    switch (somme.type()) {
    case Variant::Type::Null: return r;
    case Variant::Type::Long:
    case Variant::Type::Bool: return rt::Somme_centimes(somme.to_long());
    default: break;
    }
    // A REAL sum: exact while whole and within Centimes' reach.
    const double s = somme.to_double();
    if (std::isfinite(s) && s == std::trunc(s) && std::fabs(s) < 1e15)
        r.Ajouter_centimes(static_cast<int64_t>(s));
    else
        r.Ajouter_centimes(std::nullopt);
    return r;
}

double Montant_somme(const Variant& somme) {
    const std::optional<int64_t> c = Somme_lue(somme).centimes();
    return c ? static_cast<double>(*c) / 100 : somme.to_double() / 100;
}

}  // namespace dao
