// Errors, values and the fault switch of the database layer.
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

namespace {

// What the engine's code `rc` is in the old engine's numbering. `preparation`: the
// statement was being prepared (a text the engine does not understand is a syntax error).
Erreur engine_error(sqlite3* db, int rc, std::string_view context, bool preparation) {
    // The connection's extended code is trusted only when its low byte matches rc; otherwise it
    // belongs to another call, such as a fault injected by step. Example: rc is SQLITE_BUSY (5)
    // while the connection still holds 2067 (SQLITE_CONSTRAINT_UNIQUE, low byte 19), so the text
    // is sqlite3_errstr(5) and no duplicate is reported.
    int ext = rc;
    std::string msg;
    if (db && (sqlite3_extended_errcode(db) & 0xFF) == (rc & 0xFF)) {
        ext = sqlite3_extended_errcode(db);
        msg = sqlite3_errmsg(db);
    } else
        msg = sqlite3_errstr(rc);
    // The low byte is the primary code: SQLITE_IOERR_WRITE (778) gives 10, SQLITE_IOERR, and so
    // errDiskIO.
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
    case SQLITE_INTERRUPT: return erreur_d_interruption();
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH: return Erreur(3421, "Erreur de conversion de type de données. " + msg);
    // SQLITE_ERROR leaves the switch so that its message text, not its code, picks the number.
    case SQLITE_ERROR: break;
    // Any other code of the engine keeps its number and the engine's own text.
    default: return Erreur(prim, msg + ctx);
    }
    // The offsets skip the prefix and its following space: 'no such table: Clients' gives
    // 'Clients' from index 15, and columns and functions use 16 and 18 the same way.
    if (msg.starts_with("no such table:"))
        return Erreur(3078, "Table ou requête source '" + msg.substr(15) + "' introuvable" + ctx + ".");
    if (msg.starts_with("no such column:"))
        return Erreur(errTooFewParameters,
                      "Trop peu de paramètres : '" + msg.substr(16) + "' n'est pas un champ connu" + ctx + ".");
    if (msg.starts_with("no such function:"))
        return Erreur(3085, "Fonction '" + msg.substr(18) + "' non définie dans l'expression" + ctx + ".");
    if (msg.find("already exists") != std::string::npos) return Erreur(3010, msg + ".");
    // A text the engine cannot read is a syntax error; a statement that fails while it
    // runs (a commit without a transaction, a savepoint not there) keeps the engine's
    // number and text.
    if (preparation || msg.find("syntax error") != std::string::npos || msg.starts_with("unrecognized token") ||
        msg.starts_with("incomplete input") || msg.starts_with("near \""))
        return Erreur(errSyntax, "Erreur de syntaxe dans l'expression : " + msg + ctx + ".");
    return Erreur(prim, msg + ctx);
}

}  // namespace

// Translates rc in light of the connection's loss state. A statement refused because its
// transaction was lost reports that loss. When the connection is back in autocommit, the owning
// DatabaseImpl's constater_perte decides whether e lost the transaction, and if so its stored
// perte replaces e.
Erreur sqlite_error(sqlite3* db, int rc, std::string_view context) {
    // A statement of a transaction the engine took back, refused (step) or stopped by
    // that rollback (a read under way): the failure that lost the transaction.
    if (rc == SQLITE_ABORT_ROLLBACK && db && connexion_perdue(db)) return erreur_de_perte(db);
    Erreur e = engine_error(db, rc, context, false);
    // After a failure inside a transaction, the engine may have taken it back by itself.
    if (db && sqlite3_get_autocommit(db))
        if (DatabaseImpl* d = handle_of(db); d && d->constater_perte(e)) return *d->perte;
    return e;
}

void fail_sqlite(sqlite3* db, int rc, std::string_view context) { throw sqlite_error(db, rc, context); }

// Only SQLITE_ERROR during preparation is read as text the engine could not understand; every
// other code takes the ordinary path, with the SQL as context.
void fail_prepare(sqlite3* db, int rc, std::string_view sql) {
    if ((rc & 0xFF) != SQLITE_ERROR) fail_sqlite(db, rc, sql);
    throw engine_error(db, rc, sql, true);
}

// ---- the fault switch --------------------------------------------------------

namespace {
long g_steps = 0;           // steps counted since Compter_etapes
int g_fault_in = 0;         // steps until the fault, 0 when none is due
int g_fault_code = 0;       // its SQLite code
bool g_lasting = false;     // the fault, once reached, lasts
bool g_lasting_on = false;  // a lasting fault's step has come: every step fails from then on
bool g_lasting_hit = false; // a step did fail of it (on a file made read-only, the first write)
int g_rollback_in = 0;      // rollbacks until a rollback fault, 0 when none is due
int g_rollback_code = 0;

// SQLITE_IOERR_WRITE keeps SQLITE_IOERR as its low byte, so engine_error reports it as errDiskIO.
int code_of(Panne panne) {
    switch (panne) {
    case Panne::Verrou: return SQLITE_BUSY;
    case Panne::Entree_sortie: return SQLITE_IOERR_WRITE;
    case Panne::Disque_plein: return SQLITE_FULL;
    case Panne::Page_abimee: return SQLITE_CORRUPT;
    case Panne::Lecture_seule: return SQLITE_READONLY;
    }
    return SQLITE_IOERR;
}
}  // namespace

// ---- transactions the engine took back ---------------------------------------

std::atomic<int> g_pertes{0};

namespace {
// These are the connections whose transaction the engine took back. g_pertes mirrors the list's
// size so that readers can skip this mutex while it is zero.
std::mutex g_pertes_m;
std::vector<sqlite3*> g_connexions_perdues;
}  // namespace

// Erasing first keeps each connection listed at most once: noting the same db lost twice leaves
// one entry, and perdue false only removes it.
void noter_perte(sqlite3* db, bool perdue) {
    std::lock_guard<std::mutex> verrou(g_pertes_m);
    std::erase(g_connexions_perdues, db);
    if (perdue) g_connexions_perdues.push_back(db);
    g_pertes.store(static_cast<int>(g_connexions_perdues.size()), std::memory_order_relaxed);
}

bool connexion_perdue(sqlite3* db) {
    if (!g_pertes.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> verrou(g_pertes_m);
    return std::find(g_connexions_perdues.begin(), g_connexions_perdues.end(), db) != g_connexions_perdues.end();
}

// Prefers the exact error that the connection's DatabaseImpl recorded; without a handle or a
// recorded loss, a generic errInTransaction is reported.
Erreur erreur_de_perte(sqlite3* db) {
    if (DatabaseImpl* d = handle_of(db); d && d->perte) return *d->perte;
    return Erreur(errInTransaction, "Opération non supportée dans les transactions : la transaction a été annulée ; "
                                    "rien n'a été enregistré.");
}

// Counts the step, then runs the countdown. Example: after Injecter_panne(3, ...), calls one and
// two return 0. A passing fault fails the third once; a lasting fault sets g_lasting_on there and
// fails that step and later ones below. g_fault_in then stays 0, so the countdown fires only once.
int injected_fault(bool writes) {
    ++g_steps;
    if (g_fault_in > 0 && --g_fault_in == 0) {
        if (!g_lasting) return g_fault_code;
        g_lasting_on = true;
    }
    // A file that became read-only still reads.
    if (g_lasting_on && (writes || g_fault_code != SQLITE_READONLY)) {
        g_lasting_hit = true;
        return g_fault_code;
    }
    return 0;
}

// The rollback countdown fires once. Apart from it, a lasting fault that has come fails every
// rollback, with a busy fault reported there as SQLITE_IOERR.
int injected_rollback_fault() {
    if (g_rollback_in > 0 && --g_rollback_in == 0) return g_rollback_code;
    if (g_lasting_on) return g_fault_code == SQLITE_BUSY ? SQLITE_IOERR : g_fault_code;
    return 0;
}

int step(sqlite3_stmt* s) {
    // This is the fast path while nothing is armed and no connection is lost. Both paths count a
    // step once, except a step refused for a lost transaction, which is not counted.
    if (g_fault_in == 0 && !g_lasting_on && !g_pertes.load(std::memory_order_relaxed)) {
        ++g_steps;
        return sqlite3_step(s);
    }
    // No statement of a transaction the engine took back runs.
    if (connexion_perdue(sqlite3_db_handle(s))) return SQLITE_ABORT_ROLLBACK;
    if (int code = injected_fault(!sqlite3_stmt_readonly(s))) return code;
    return sqlite3_step(s);
}

std::string lower_ascii(std::string_view s) {
    std::string r(s);
    // The unsigned char cast keeps bytes above 127, as in UTF-8 text, from reaching tolower as
    // negative values.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Maps a declared type to a field kind by prefix after uppercasing. Order matters: 'INTEGER' and
// 'LONGTEXT' are tried before 'INT' and 'LONG'. Only the INTEGER family becomes Counter on a
// primary key. Examples: 'VARCHAR(40)' gives Text of size 40, 'TEXT' gives 255, 'CHAR(0)' gives 1,
// and 'BLOB' or an empty declaration gives untyped Memo.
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
        // The size comes after the first parenthesis, and atoi stops at the first non-digit, so
        // 'VARCHAR(40) NOT NULL' gives 40.
        if (size_t p = d.find('('); p != std::string::npos) size = std::max(1, std::atoi(d.c_str() + p + 1));
        return TypeChamp::Text;
    }
    untyped = true;
    return TypeChamp::Memo;
}

// Reads a column by its storage class. Text and blobs both come back as text, with the byte count
// taken after the text so that it measures that form; a null pointer gives an empty string.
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

// Booleans are bound as 0 or 1 and dates as ISO text. SQLITE_TRANSIENT makes the engine copy the
// bytes, which is needed because iso ends with its block.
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
    // Parameters that the layer binds itself are subtracted, and too many arguments fail like too
    // few. Example: 3 placeholders with 1 internal and 1 given makes expected 2, giving '2
    // attendu(s), 1 donné(s).'
    const int expected = sqlite3_bind_parameter_count(s) - static_cast<int>(internal);
    if (expected == static_cast<int>(given)) return;
    if (before_failing) before_failing();
    fail(errTooFewParameters, "Trop peu de paramètres. " + std::to_string(expected) + " attendu(s), " +
                                  std::to_string(given) + " donné(s).");
}

namespace {

// The whole text (blanks aside) is a number.
bool whole_number(const std::string& s) {
    // Blanks anywhere are dropped, so '1 000' is checked as '1000'.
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

// Counts the bytes that do not start with bits 10, that is, UTF-8 characters: 'café' is 5 bytes
// and 4 characters.
size_t utf8_length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

[[noreturn]] void mismatch() { fail(3421, "Erreur de conversion de type de données."); }

}  // namespace

// Turns a raw column value into the field's kind when reading, the inverse of stored_value. An
// untyped column only turns stored-date text into a Date.
Variant typed_value(const Variant& raw, const ColumnInfo& c) {
    using T = Variant::Type;
    if (raw.is_null()) return raw;
    if (c.untyped) {
        if (const std::string* s = raw.text_ptr())
            if (auto d = Date_stockee(*s)) return Variant(*d);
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
            // Text that is not ISO comes back unchanged rather than failing.
            return raw;
        }
        // Numbers are day counts, floored: 45000.75 gives day 45000, and -0.5 gives day -1.
        return Variant(rt::Date::from_days(static_cast<int64_t>(std::floor(raw.to_double()))));
    case TypeChamp::Text:
    case TypeChamp::Memo:
        if (raw.type() != T::Text) return Variant(raw.to_text());
        return raw;
    }
    return raw;
}

// Converts a value to what the column stores, failing with 3421 when text cannot be read as the
// field's kind. For null or untyped columns, only dates and booleans change.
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
            // The words are matched in English or French and in any case. Other text must be a
            // number, so '2' stores 1 and 'maybe' fails with 3421.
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
        // Dates are stored as ISO text. Text must form a valid date, booleans are refused, and
        // numbers are floored day counts as in typed_value.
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
        // Only Text has a limit, counted in characters rather than bytes, and a size of 0 means no
        // limit. With size 5, 'ééééé' (10 bytes) fits, while six of them fail with 3163.
        if (c.type == TypeChamp::Text && c.size > 0 && utf8_length(t) > static_cast<size_t>(c.size))
            fail(3163, "Le champ est trop petit pour accepter la quantité de données que vous avez tenté "
                       "d'ajouter. Essayez d'insérer ou de coller une quantité de données moins importante.");
        return Variant(std::move(t));
    }
    }
    return v;
}

// Looks a name up case-insensitively through its lowered key, folding only ASCII letters; -1 means
// the name is absent.
int TableSchema::find(std::string_view n) const {
    auto it = by_lower.find(lower_ascii(n));
    return it == by_lower.end() ? -1 : it->second;
}

// Prepares each statement on first use and keeps it. On failure the slot is finalized and reset to
// null, so a later call tries again; the destructor finalizes every slot, including empty ones,
// which sqlite3_finalize accepts.
sqlite3_stmt* CursorStatements::get(int which) {
    if (!stmts[which]) {
        int rc = sqlite3_prepare_v3(db, sql[which].c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmts[which], nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmts[which]);
            stmts[which] = nullptr;
            fail_prepare(db, rc, sql[which]);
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

std::optional<rt::Date> Date_stockee(std::string_view texte) {
    // Only text 10 or 19 long with a dash at index 4 is tried, and the length check makes index 4
    // readable; from_iso may still refuse it.
    if ((texte.size() == 10 || texte.size() == 19) && texte[4] == '-') return rt::Date::from_iso(texte);
    return std::nullopt;
}

// Arms the step fault and restarts the step count and lasting state. A step of 0 or less arms
// nothing, whatever the duration.
void Injecter_panne(int etape, Panne panne, Duree duree) {
    g_steps = 0;
    g_fault_in = etape > 0 ? etape : 0;
    g_fault_code = code_of(panne);
    g_lasting = duree == Duree::Durable;
    g_lasting_on = g_lasting_hit = false;
}
// This is independent of the step fault: its countdown counts rollbacks only, and 0 or less
// disarms it.
void Injecter_panne_annulation(int annulation, Panne panne) {
    g_rollback_in = annulation > 0 ? annulation : 0;
    g_rollback_code = code_of(panne);
}
void Retirer_panne() {
    g_fault_in = 0;
    g_lasting = g_lasting_on = g_lasting_hit = false;
    g_rollback_in = 0;
}
// True while a countdown runs, or while a lasting fault has come but no step has failed of it yet.
bool Panne_en_attente() { return g_fault_in > 0 || (g_lasting_on && !g_lasting_hit); }
bool Panne_d_annulation_en_attente() { return g_rollback_in > 0; }
long Etapes_comptees() { return g_steps; }
void Compter_etapes() { g_steps = 0; }
}  // namespace dao
