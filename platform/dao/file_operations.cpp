// File operations: compact, backup, check and repair.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/dao/controle.h"
#include "platform/dao/dao_impl.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

namespace dao {

int Signe_de_veille();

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

[[noreturn]] void busy_or_fault(sqlite3* db, int rc, const char* what) { fail_sqlite(db, rc, what); }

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
int disk_fault_in(const std::string& report) {
    const std::string mark = "error code=";
    for (std::size_t p = report.find(mark); p != std::string::npos; p = report.find(mark, p + 1)) {
        const int rc = std::atoi(report.c_str() + p + mark.size());
        if (disk_fault(rc)) return rc;
    }
    return 0;
}

// The first fault of the file's structure (the engine's quick_check: every page and
// b-tree, the order of every key, every record, NOT NULL and CHECK), "" when none.
// `check` is the pragma with its argument: "quick_check(1)", or the engine's whole check
// of one table, "integrity_check(\"T\")" (whose first row is its first fault).
std::string structure_fault(sqlite3* db, const std::string& check) {
    int rc = SQLITE_OK;
    const std::string r = pragma_first(db, "PRAGMA " + check, rc);
    if (not_of_the_file(rc) || disk_fault(rc)) busy_or_fault(db, rc, check.c_str());
    if (rc != SQLITE_OK) return sqlite3_errmsg(db);
    if (const int disque = disk_fault_in(r)) fail_sqlite(nullptr, disque, check);
    return r == "ok" ? std::string() : r.empty() ? "?" : r;
}

// A value's part of a row's hash: the same whether read from the table or from an
// index (a whole real as the integer it equals).
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// Read through the column's value once: its kind and its bytes or number straight
// from it, nothing copied or converted.
uint64_t value_hash(sqlite3_stmt* s, int c) {
    sqlite3_value* v = sqlite3_column_value(s, c);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return mix(1);
    case SQLITE_INTEGER: return mix(2 ^ mix(static_cast<uint64_t>(sqlite3_value_int64(v))));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (d == std::trunc(d) && std::fabs(d) < 9e18)
            return mix(2 ^ mix(static_cast<uint64_t>(static_cast<int64_t>(d))));
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return mix(3 ^ mix(bits));
    }
    default: {
        const unsigned char* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
        return mix(4 ^ h ^ static_cast<uint64_t>(n));
    }
    }
}

// Which entries an index holds: the sum of its rows' hashes and their count.
struct Digest {
    uint64_t sum = 0;
    int64_t count = 0;
    bool operator==(const Digest&) const = default;
};

struct Index_columns {
    std::string name;
    bool unique = false;
    std::vector<std::string> columns;  // in key order
    // It holds the row id under a column's name (INTEGER PRIMARY KEY): a query reads
    // that column from the row id, never from the entry, so its entries are sought too.
    // That column's name, "" when none.
    std::string row_id;
};

// The column that is the row id under another name, "" when none.
std::string row_id_alias(sqlite3* db, const std::string& table, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, ("PRAGMA table_info(" + quote_name(table) + ")").c_str(), -1, &s, nullptr);
    std::string alias;
    int keys = 0;
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (sqlite3_column_int(s, 5) == 0) continue;
            ++keys;
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            if (type && lower_ascii(type) == "integer") alias = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        }
    sqlite3_finalize(s);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return keys == 1 ? alias : std::string();
}

// The indexes of a table whose entries can be read back as columns: false when one
// is on an expression or partial (the engine's own check of that table is then run).
bool plain_indexes(sqlite3* db, const std::string& table, std::vector<Index_columns>& out, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, ("PRAGMA index_list(" + quote_name(table) + ")").c_str(), -1, &s, nullptr);
    std::vector<std::pair<std::string, bool>> names;
    bool plain = true;
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_int(s, 2) != 0);
            if (sqlite3_column_int(s, 4) != 0) plain = false;  // partial
        }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return false;
    const std::string alias = row_id_alias(db, table, rc);
    if (rc != SQLITE_OK) return false;
    for (const auto& [name, unique] : names) {
        Index_columns ix{name, unique, {}, {}};
        rc = sqlite3_prepare_v2(db, ("PRAGMA index_xinfo(" + quote_name(name) + ")").c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                if (sqlite3_column_int(s, 5) == 0) continue;  // the row id that ends every entry
                if (sqlite3_column_int(s, 1) < 0) {
                    plain = false;  // an expression
                } else {
                    ix.columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
                    if (!alias.empty() && lower_ascii(ix.columns.back()) == lower_ascii(alias)) ix.row_id = alias;
                }
            }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return false;
        rc = SQLITE_OK;
        out.push_back(std::move(ix));
    }
    return plain;
}

// Whether an index entry is found again by its own key up to the column that holds the row
// id, with the row id in that column's place (and as its row id): a column that is the row
// id under another name gives, read through, the entry's row id, never its own key, so an
// entry whose key there is not its row id is only told by not being found. Read beside the
// entry, in the index's order; its other columns and its row ids are compared with the
// table's rows as any index's.
std::string found_again(const std::string& table, const Index_columns& ix, const std::string& alias) {
    std::string same = "i.rowid = o.rowid";
    for (const std::string& c : ix.columns) {
        if (lower_ascii(c) == lower_ascii(alias)) {
            same += " AND i." + quote_name(c) + " = o.rowid";
            break;
        }
        same += " AND i." + quote_name(c) + " IS o." + quote_name(c);
    }
    return "EXISTS (SELECT 1 FROM " + quote_name(table) + " AS i INDEXED BY " + quote_name(ix.name) + " WHERE " + same + ")";
}

// The length of a text as the engine's length() counts it: a byte of 0xC0 or above
// takes the continuation bytes after it.
int64_t text_length(const unsigned char* z, int n) {
    int64_t len = 0;
    for (int i = 0; i < n && z[i];) {
        ++len;
        if (z[i++] >= 0xC0)
            while (i < n && (z[i] & 0xC0) == 0x80) ++i;
    }
    return len;
}

bool digit(unsigned char c, char top = '9') { return c >= '0' && c <= static_cast<unsigned char>(top); }

// A date as the layer writes it: "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss", from the year 0001,
// a day of the calendar (30 February, or 29 February of a common year, is none: the
// layer would give it back as no date) at a time of the day.
bool date_text(const unsigned char* z, int n) {
    if (n != 10 && n != 19) return false;
    if (!(digit(z[0]) && digit(z[1]) && digit(z[2]) && digit(z[3]) && z[4] == '-' && digit(z[5], '1') &&
          digit(z[6]) && z[7] == '-' && digit(z[8], '3') && digit(z[9])))
        return false;
    if (z[0] == '0' && z[1] == '0' && z[2] == '0' && z[3] == '0') return false;
    const int mois = (z[5] - '0') * 10 + (z[6] - '0'), jour = (z[8] - '0') * 10 + (z[9] - '0');
    if (mois < 1 || mois > 12 || jour < 1 || jour > 31) return false;
    if (n == 19 && !(z[10] == ' ' && digit(z[11], '2') && digit(z[12]) && z[13] == ':' && digit(z[14], '5') &&
                     digit(z[15]) && z[16] == ':' && digit(z[17], '5') && digit(z[18])))
        return false;
    return Date_stockee(std::string_view(reinterpret_cast<const char*>(z), static_cast<size_t>(n))).has_value();
}

// True when the value of column `c` of the current row is one its field may hold.
bool value_allowed(sqlite3_stmt* s, int c, const RegleChamp& r) {
    sqlite3_value* v = sqlite3_column_value(s, c);
    const int t = sqlite3_value_type(v);
    if (r.Type == TypeChamp::Counter) return t == SQLITE_INTEGER && sqlite3_value_int64(v) >= 1;
    if (t == SQLITE_NULL) return true;
    switch (r.Type) {
    case TypeChamp::Boolean:
    case TypeChamp::Integer:
    case TypeChamp::Long: {
        if (t != SQLITE_INTEGER) return false;
        const int64_t x = sqlite3_value_int64(v);
        return x >= r.Min && x <= r.Max;
    }
    case TypeChamp::Double: {
        constexpr int64_t borne = 10'000'000'000'000;  // 1e13
        if (t == SQLITE_INTEGER) return sqlite3_value_int64(v) > -borne && sqlite3_value_int64(v) < borne;
        return t == SQLITE_FLOAT && sqlite3_value_double(v) > -1e13 && sqlite3_value_double(v) < 1e13;
    }
    case TypeChamp::Date:
        // Or the old engine's day number, from the year 100 to 9999.
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            return sqlite3_value_double(v) >= -657434 && sqlite3_value_double(v) < 2958466;
        return t == SQLITE_TEXT && date_text(sqlite3_value_text(v), sqlite3_value_bytes(v));
    case TypeChamp::Text:
        return t == SQLITE_TEXT && text_length(sqlite3_value_text(v), sqlite3_value_bytes(v)) <= r.Size;
    default: return t == SQLITE_TEXT;
    }
}

// The columns of a table's rule among those read, added when not there yet: the place
// of its key (0: the row id) and of each of its fields.
struct Rule_places {
    int key = 0;
    std::vector<std::pair<int, const RegleChamp*>> fields;
};
Rule_places place_rule(const RegleTable& regle, std::vector<std::string>& columns) {
    auto place = [&](const std::string& name) {
        const std::string lower = lower_ascii(name);
        for (size_t i = 0; i < columns.size(); ++i)
            if (lower_ascii(columns[i]) == lower) return 1 + static_cast<int>(i);
        columns.push_back(name);
        return static_cast<int>(columns.size());
    };
    Rule_places p;
    if (!regle.Key.empty()) p.key = place(regle.Key);
    for (const RegleChamp& f : regle.Fields) p.fields.emplace_back(place(f.Name), &f);
    return p;
}

// Checks the current row's values against the rule; the first refused is kept.
void check_row(sqlite3_stmt* s, const std::string& table, const Rule_places& p, std::optional<ValeurRefusee>& refusee) {
    for (const auto& [c, f] : p.fields)
        if (!value_allowed(s, c, *f)) {
            const unsigned char* cle = sqlite3_column_text(s, p.key);
            refusee = ValeurRefusee{table, cle ? reinterpret_cast<const char*>(cle) : "", f->Name};
            return;
        }
}

const RegleTable* rule_of(const std::vector<RegleTable>* regles, const std::string& table) {
    if (!regles) return nullptr;
    const std::string lower = lower_ascii(table);
    for (const RegleTable& r : *regles)
        if (lower_ascii(r.Table) == lower) return &r;
    return nullptr;
}

// The whole-file check, split into pieces that read apart: the engine's structure
// check, each table's rows, each index's entries. Each table is read once and each index
// once, whatever their size (the engine's integrity_check seeks every row in every index
// instead), and the pieces are read side by side on read-only connections of their own,
// one a thread, while the caller's thread reports the progress. The faults are then
// told in the order one reading after the other would have met them: the structure
// first, then table by table, the table's rows before its indexes, each index in turn.
//
// An index's entries must be exactly its table's rows, and a unique one may hold no key
// twice. A table whose rows have no row id, or with an index on an expression, gets the
// engine's own check. The values of the tables of `regles` are checked in the same
// reading of their rows (a table without index read for them alone); the first refused,
// in the order of the tables, is the one told.

// One table of the check and what reading it takes.
struct Table_controlee {
    std::string table;
    std::vector<Index_columns> indexes;
    const RegleTable* regle = nullptr;
    // Read through its row ids, each index beside it; else the engine's own check of it.
    bool plain = false;
    std::string sql;                      // its rows, every column an index or the rule needs
    std::vector<std::vector<int>> places;  // each index's columns among those read
    size_t hashed = 0;                     // the columns hashed (the row id and the indexes')
    Rule_places checked;
    int64_t taille = 0;                    // its largest row id: the size of its pieces
};

// What one piece of the check found.
struct Resultat_piece {
    std::string fault;           // a fault of the file met in reading
    std::exception_ptr erreur;   // a failure that says nothing of the file (a lock, a Cancel)
    bool fini = false;
    // A table's rows: each index's side from them, and the first value refused.
    std::vector<Digest> from_rows;
    std::optional<ValeurRefusee> refusee;
    // An index's entries.
    Digest d;
    bool twice = false, lost = false;
};

// A piece: the structure (table < 0), a table's rows (index < 0) or one of its indexes.
struct Piece {
    int table = -1;
    int index = -1;
};

// The plan of the check, read on the caller's connection; `fault` tells a fault of the
// file met in reading it (the plan is then not whole).
std::vector<Table_controlee> plan_du_controle(sqlite3* db, const std::vector<RegleTable>* regles, std::string& fault) {
    auto failed = [&](int rc, const std::string& what) {
        if (not_of_the_file(rc) || disk_fault(rc)) busy_or_fault(db, rc, what.c_str());
        fault = sqlite3_errmsg(db);
    };
    std::vector<std::string> tables;
    {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db,
                                    "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> "
                                    "'sqlite_' AND substr(lower(sql), 1, 14) <> 'create virtual'",
                                    -1, &s, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            failed(rc, "sqlite_master");
            return {};
        }
    }
    std::vector<Table_controlee> plan;
    for (const std::string& table : tables) {
        Table_controlee t;
        t.table = table;
        int rc = SQLITE_OK;
        const bool plain = plain_indexes(db, table, t.indexes, rc);
        if (rc != SQLITE_OK) {
            failed(rc, table);
            return plan;
        }
        t.regle = rule_of(regles, table);
        if (t.indexes.empty() && !t.regle) continue;
        // The table's side: every index's columns from its rows.
        std::vector<std::string> columns;
        t.places.resize(t.indexes.size());
        for (size_t i = 0; i < t.indexes.size(); ++i)
            for (const std::string& c : t.indexes[i].columns) {
                auto it = std::find(columns.begin(), columns.end(), c);
                t.places[i].push_back(1 + static_cast<int>(it - columns.begin()));
                if (it == columns.end()) columns.push_back(c);
            }
        // Then the fields the rule checks that no index holds.
        t.hashed = columns.size() + 1;
        if (t.regle) t.checked = place_rule(*t.regle, columns);
        t.sql = "SELECT rowid";
        for (const std::string& c : columns) t.sql += ", " + quote_name(c);
        t.sql += " FROM " + quote_name(table) + " NOT INDEXED";
        // No row id, or an index the columns cannot give back: the engine's check.
        sqlite3_stmt* s = nullptr;
        t.plain = plain && sqlite3_prepare_v2(db, t.sql.c_str(), -1, &s, nullptr) == SQLITE_OK;
        sqlite3_finalize(s);
        if (t.plain) {
            const std::string q = "SELECT max(rowid) FROM " + quote_name(table);
            if (sqlite3_prepare_v2(db, q.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                t.taille = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
        }
        plan.push_back(std::move(t));
    }
    return plan;
}

// The rows of a table: each index's side, and the first value its rule refuses.
void lire_table(sqlite3* db, const Table_controlee& t, Resultat_piece& r) {
    auto failed = [&](int rc, const std::string& what) {
        if (not_of_the_file(rc) || disk_fault(rc)) busy_or_fault(db, rc, what.c_str());
        r.fault = sqlite3_errmsg(db);
    };
    sqlite3_stmt* s = nullptr;
    if (!t.plain) {
        if (!t.indexes.empty()) {
            r.fault = structure_fault(db, "integrity_check(" + quote_name(t.table) + ")");
            if (!r.fault.empty()) return;
        }
        if (t.regle) {
            // The values read on their own, numbered by the key (a table without row id has one).
            std::vector<std::string> lues;
            const Rule_places seuls = place_rule(*t.regle, lues);
            std::string q = "SELECT NULL";
            for (const std::string& c : lues) q += ", " + quote_name(c);
            q += " FROM " + quote_name(t.table);
            int rc = sqlite3_prepare_v2(db, q.c_str(), -1, &s, nullptr);
            if (rc == SQLITE_OK)
                while (!r.refusee && (rc = sqlite3_step(s)) == SQLITE_ROW) check_row(s, t.regle->Table, seuls, r.refusee);
            sqlite3_finalize(s);
            if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) failed(rc, t.table);
        }
        return;
    }
    int rc = sqlite3_prepare_v2(db, t.sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        return failed(rc, t.table);
    }
    r.from_rows.assign(t.indexes.size(), Digest{});
    // Each column hashed once a row, whatever the indexes that hold it.
    std::vector<uint64_t> hashes(t.hashed);
    bool checking = t.regle != nullptr;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (size_t c = 0; c < hashes.size(); ++c) hashes[c] = value_hash(s, static_cast<int>(c));
        const uint64_t id = hashes[0];
        for (size_t i = 0; i < t.indexes.size(); ++i) {
            uint64_t h = id;
            for (int p : t.places[i]) h = mix(h ^ hashes[static_cast<size_t>(p)]);
            r.from_rows[i].sum += h;
            ++r.from_rows[i].count;
        }
        if (checking) {
            check_row(s, t.regle->Table, t.checked, r.refusee);
            checking = !r.refusee;
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) failed(rc, t.table);
}

// An index's entries, read from the index alone, in its order.
void lire_index(sqlite3* db, const Table_controlee& t, const Index_columns& ix, Resultat_piece& r) {
    std::string q = "SELECT o.rowid";
    for (const std::string& c : ix.columns) q += ", o." + quote_name(c);
    if (!ix.row_id.empty()) q += ", " + found_again(t.table, ix, ix.row_id);
    q += " FROM " + quote_name(t.table) + " AS o INDEXED BY " + quote_name(ix.name);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, q.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        const int n = static_cast<int>(ix.columns.size());
        std::vector<uint64_t> previous(static_cast<size_t>(n)), key(static_cast<size_t>(n));
        bool has_previous = false;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!ix.row_id.empty() && sqlite3_column_int(s, n + 1) == 0) r.lost = true;
            uint64_t h = value_hash(s, 0);
            bool any_null = false;
            for (int c = 0; c < n; ++c) {
                key[static_cast<size_t>(c)] = value_hash(s, c + 1);
                if (ix.unique) any_null = any_null || sqlite3_column_type(s, c + 1) == SQLITE_NULL;
                h = mix(h ^ key[static_cast<size_t>(c)]);
            }
            r.d.sum += h;
            ++r.d.count;
            // In a unique index, two entries alike but for a Null stand side by side.
            if (ix.unique && !any_null) {
                if (has_previous && key == previous) r.twice = true;
                previous = key;
                has_previous = true;
            } else {
                has_previous = false;
            }
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        if (not_of_the_file(rc) || disk_fault(rc)) busy_or_fault(db, rc, ix.name.c_str());
        r.fault = sqlite3_errmsg(db);
    }
}

// The pieces of the check read side by side. Each reader is a thread with its own
// read-only connection; the pieces go to whichever reader is free, the longest first (the
// structure, then the largest tables' rows and indexes). A piece that meets a fault, or a
// failure, stops the pieces told after it, which could no longer be told; the caller's
// Cancel stops them all.
class Controle_partage {
public:
    Controle_partage(const std::string& path, std::vector<Table_controlee> plan) : path_(path), plan_(std::move(plan)) {
        // In the order they are told.
        pieces_.push_back({});
        for (size_t t = 0; t < plan_.size(); ++t) {
            pieces_.push_back({static_cast<int>(t), -1});
            if (plan_[t].plain)
                for (size_t i = 0; i < plan_[t].indexes.size(); ++i)
                    pieces_.push_back({static_cast<int>(t), static_cast<int>(i)});
        }
        resultats_.resize(pieces_.size());
        ordre_.resize(pieces_.size());
        for (size_t i = 0; i < ordre_.size(); ++i) ordre_[i] = i;
        std::stable_sort(ordre_.begin() + 1, ordre_.end(), [&](size_t a, size_t b) {
            return plan_[static_cast<size_t>(pieces_[a].table)].taille > plan_[static_cast<size_t>(pieces_[b].table)].taille;
        });
    }

    // Reads every piece on `lecteurs` connections, telling the progress meanwhile; throws
    // what stopped the check (a failure, the clerk's Cancel). The first fault, "" when none.
    // `piece`, when given, runs on the caller's thread meanwhile; what it throws stops
    // every reader and goes through.
    std::string Lire(int lecteurs, const Avancement& avancement, std::optional<ValeurRefusee>& refusee,
                     const std::function<void()>& piece = {});

    // Read-only connections side by side, each with a page cache this size (KiB): each
    // reads its pieces once, in order.
    static constexpr int Lecteurs_maximum = 3;
    static constexpr int64_t Cache_kio = 8192;

private:
    struct Lecteur {
        std::mutex m;
        sqlite3* db = nullptr;
        size_t rang = 0;  // the piece it reads
    };
    void lire_pieces(Lecteur& l);
    // Stops the pieces told after `rang`; every piece at the Cancel.
    void arreter_apres(size_t rang);
    void arreter_tout();
    void interrompre();
    bool arrete(size_t rang) const { return annule_.load() || rang > arret_.load(); }
    static int au_pas(void* p);

    std::string path_;
    std::vector<Table_controlee> plan_;
    std::vector<Piece> pieces_;
    std::vector<Resultat_piece> resultats_;
    std::vector<size_t> ordre_;  // the pieces in the order they are read
    std::atomic<size_t> suivante_{0};
    // The pieces told after this one are stopped: all of them at the Cancel.
    std::atomic<size_t> arret_{std::numeric_limits<size_t>::max()};
    std::atomic<bool> annule_{false};
    std::atomic<int64_t> pas_{0};
    std::atomic<int> restants_{0};
    size_t finies_ = 0;  // the pieces read (under m_)
    std::exception_ptr ouverture_;  // a reader that could not open its connection
    std::mutex m_;
    std::condition_variable fin_;
    std::vector<std::unique_ptr<Lecteur>> lecteurs_;
};

struct Pas_du_lecteur {
    Controle_partage* controle;
    std::atomic<int64_t>* pas;
    size_t rang;
};

int Controle_partage::au_pas(void* p) {
    auto* x = static_cast<Pas_du_lecteur*>(p);
    x->pas->fetch_add(1, std::memory_order_relaxed);
    return x->controle->arrete(x->rang) ? 1 : 0;
}

void Controle_partage::arreter_apres(size_t rang) {
    size_t a = arret_.load();
    while (rang < a && !arret_.compare_exchange_weak(a, rang)) {}
    interrompre();
}

void Controle_partage::arreter_tout() {
    annule_.store(true);
    interrompre();
}

void Controle_partage::interrompre() {
    // The statements under way of the pieces stopped end now (the structure check runs
    // as one step of the engine, which no progress handler sees); the others go on.
    for (const auto& l : lecteurs_) {
        std::lock_guard<std::mutex> g(l->m);
        if (l->db && arrete(l->rang)) sqlite3_interrupt(l->db);
    }
}

void Controle_partage::lire_pieces(Lecteur& l) {
    sqlite3* db = nullptr;
    try {
        db = open_connection(path_, SQLITE_OPEN_READONLY);
        const std::string cache = "PRAGMA cache_size = -" + std::to_string(Cache_kio);
        sqlite3_exec(db, cache.c_str(), nullptr, nullptr, nullptr);
    } catch (...) {
        std::lock_guard<std::mutex> g(m_);
        if (!ouverture_) ouverture_ = std::current_exception();
        annule_.store(true);
    }
    if (db) {
        {
            std::lock_guard<std::mutex> g(l.m);
            l.db = db;
        }
        Pas_du_lecteur pas{this, &pas_, 0};
        for (size_t k; (k = suivante_.fetch_add(1)) < ordre_.size();) {
            const size_t rang = ordre_[k];
            {
                std::lock_guard<std::mutex> g(l.m);
                if (arrete(rang)) continue;
                l.rang = rang;
            }
            pas.rang = rang;
            sqlite3_progress_handler(db, 4000, &Controle_partage::au_pas, &pas);
            Resultat_piece& r = resultats_[rang];
            const Piece p = pieces_[rang];
            try {
                if (p.table < 0) r.fault = structure_fault(db, "quick_check(1)");
                else if (p.index < 0) lire_table(db, plan_[static_cast<size_t>(p.table)], r);
                else {
                    const Table_controlee& t = plan_[static_cast<size_t>(p.table)];
                    lire_index(db, t, t.indexes[static_cast<size_t>(p.index)], r);
                }
            } catch (...) {
                r.erreur = std::current_exception();
            }
            r.fini = !arrete(rang);
            if (r.fini && (r.erreur || !r.fault.empty())) arreter_apres(rang);
            {
                std::lock_guard<std::mutex> g(m_);
                ++finies_;
            }
            fin_.notify_all();
        }
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        std::lock_guard<std::mutex> g(l.m);
        l.db = nullptr;
    }
    sqlite3_close_v2(db);
    std::lock_guard<std::mutex> g(m_);
    if (--restants_ == 0) fin_.notify_all();
}

std::string Controle_partage::Lire(int lecteurs, const Avancement& avancement, std::optional<ValeurRefusee>& refusee,
                                   const std::function<void()>& piece) {
    lecteurs = std::clamp(lecteurs, 1, static_cast<int>(pieces_.size()));
    restants_ = lecteurs;
    for (int i = 0; i < lecteurs; ++i) lecteurs_.push_back(std::make_unique<Lecteur>());
    std::vector<std::thread> fils;
    std::exception_ptr arret;
    try {
        for (int i = 0; i < lecteurs; ++i) fils.emplace_back([this, i] { lire_pieces(*lecteurs_[static_cast<size_t>(i)]); });
    } catch (...) {
        // No thread for the rest: those started read every piece.
        restants_ -= lecteurs - static_cast<int>(fils.size());
        if (fils.empty()) throw;
    }
    // The caller's piece first, beside the readers: its own statements hear the Veille
    // meanwhile; what it throws stops them all.
    if (piece) {
        try {
            piece();
        } catch (...) {
            arret = std::current_exception();
            arreter_tout();
        }
    }
    // The caller's thread tells the progress (the steps of every reader) at every piece
    // read and every few milliseconds, until the last reader is done; a Cancel there
    // stops them all.
    size_t vues = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> g(m_);
            fin_.wait_for(g, std::chrono::milliseconds(20), [&] { return restants_ == 0 || finies_ != vues; });
            if (restants_ == 0) break;
            vues = finies_;
        }
        if (arret) continue;
        try {
            if (avancement) avancement(Etape_verification, pas_.load(), 0);
            else if (Signe_de_veille()) throw erreur_d_interruption();
        } catch (...) {
            arret = std::current_exception();
            arreter_tout();
        }
    }
    for (std::thread& f : fils) f.join();
    if (arret) std::rethrow_exception(arret);
    if (ouverture_) std::rethrow_exception(ouverture_);
    // Told in order: the structure, then each table and its indexes.
    for (size_t rang = 0; rang < pieces_.size(); ++rang) {
        const Resultat_piece& r = resultats_[rang];
        if (r.erreur) std::rethrow_exception(r.erreur);
        if (!r.fault.empty()) return r.fault;
        const Piece p = pieces_[rang];
        if (p.table < 0) continue;
        const Table_controlee& t = plan_[static_cast<size_t>(p.table)];
        if (p.index < 0) {
            if (r.refusee && !refusee) refusee = r.refusee;
            continue;
        }
        const Index_columns& ix = t.indexes[static_cast<size_t>(p.index)];
        if (r.twice) return "entrée en double dans l'index unique " + ix.name;
        const Digest& lignes = resultats_[rang - 1 - static_cast<size_t>(p.index)].from_rows[static_cast<size_t>(p.index)];
        if (r.lost || !(r.d == lignes)) return "l'index " + ix.name + " ne correspond pas aux lignes de la table " + t.table;
    }
    return {};
}

// The check's readers: the machine's cores, at most Controle_partage::Lecteurs_maximum.
int lecteurs_du_controle() {
    const int coeurs = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(coeurs, 1, Controle_partage::Lecteurs_maximum);
}

std::optional<ValeurRefusee> check_database(const std::string& path, const Avancement& avancement = {},
                                            const std::vector<RegleTable>* regles = nullptr,
                                            const std::function<void()>& piece = {}) {
    sqlite3* db = open_connection(path, SQLITE_OPEN_READONLY);
    std::string fault;
    std::optional<ValeurRefusee> refusee;
    try {
        if (avancement) avancement(Etape_verification, 0, 0);
        // One read transaction over the whole check: no other program can commit a
        // change while it holds, so that every reader reads the same file.
        exec_raw(db, "BEGIN");
        std::string lu;
        std::vector<Table_controlee> plan = plan_du_controle(db, regles, lu);
        if (!lu.empty()) {
            // A schema that cannot be read: the structure's fault first, when it finds one.
            fault = structure_fault(db, "quick_check(1)");
            if (fault.empty()) fault = lu;
        } else {
            Controle_partage controle(path, std::move(plan));
            fault = controle.Lire(lecteurs_du_controle(), avancement, refusee, piece);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    if (!fault.empty())
        fail(errCannotOpen, "La base de données '" + path + "' est endommagée : " + fault + ".");
    return refusee;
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
        try {
            rt::Erreur_systeme(errno, path);
        } catch (const rt::Erreur_fichier& e) {
            fail_file(e, path);
        }
    }
    ::close(fd);
}

}  // namespace

namespace {

// The temporary file beside `destination` that a copy is written into, the connections
// kept for `destination` closed first.
std::unique_ptr<rt::Fichier_provisoire> provisoire_a_cote(const std::string& destination) {
    forget_kept_connections(destination);
    try {
        return std::make_unique<rt::Fichier_provisoire>(dir_of(destination));
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, destination);
    }
}

// The copy written and proved, put in place of `destination`.
void mettre_en_place(rt::Fichier_provisoire& tmp, const std::string& destination) {
    try {
        tmp.Mettre_en_place(destination);
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, destination);
    }
}

}  // namespace

void DBEngine::CompactDatabase(const std::string& source, const std::string& destination) {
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
    if (::fsync(tmp->Descripteur()) != 0) fail(3043, "Erreur de disque ou de réseau : " + std::string(std::strerror(errno)));
    // link() refuses an existing name: a destination that appeared meanwhile is kept.
    if (::link(tmp->Chemin().c_str(), destination.c_str()) != 0) {
        int e = errno;
        if (e == EEXIST) fail(3204, "La base de données existe déjà.");
        if (e == EACCES || e == EPERM) fail(errPermissionDenied, "Permission refusée : '" + destination + "'.");
        mettre_en_place(*tmp, destination);
    }
    fsync_path(dir_of(destination), true);
}

void DBEngine::BackupDatabase(const std::string& source, const std::string& destination, const StepHook& step,
                              const Avancement& avancement) {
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
    run_step(step, "renommage");
    mettre_en_place(*tmp, destination);
}

namespace {

// The pieces the quit's copy reads and writes at a time.
constexpr int64_t Morceau_de_copie = int64_t(4) << 20;

// The error of an operation of the copy on its own file `chemin` that failed: the
// injected fault's code as the engine tells it, else the system's error.
[[noreturn]] void echec_de_copie(int rc, const std::string& chemin) {
    if (rc != 0) fail_sqlite(nullptr, rc, chemin);
    try {
        rt::Erreur_systeme(errno, chemin);
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, chemin);
    }
}

// Reads `n` bytes of the file the connection has open from `position`, through the file
// layer (where a fault can meet it); a file shorter than its pages is damaged.
void lire_pages(sqlite3_file* f, const std::string& chemin, char* into, int64_t n, int64_t position) {
    const int rc = f->pMethods->xRead(f, into, static_cast<int>(n), position);
    if (rc == SQLITE_IOERR_SHORT_READ)
        fail(errCannotOpen, "La base de données '" + chemin + "' est endommagée : le fichier est plus court que ses pages.");
    if (rc != SQLITE_OK) fail_sqlite(nullptr, rc, chemin);
}

// Writes `n` bytes into the descriptor at `position`, whole.
void ecrire_tout(int fd, const std::string& chemin, const char* octets, int64_t n, int64_t position) {
    while (n > 0) {
        const ssize_t e = ::pwrite(fd, octets, static_cast<size_t>(n), position);
        if (e < 0 && errno == EINTR) continue;
        if (e <= 0) {
            if (e == 0) errno = EIO;
            echec_de_copie(0, chemin);
        }
        octets += e, n -= e, position += e;
    }
}

// Reads `n` bytes of the descriptor from `position`; false when the file holds fewer.
bool lire_tout(int fd, const std::string& chemin, char* into, int64_t n, int64_t position) {
    while (n > 0) {
        const ssize_t l = ::pread(fd, into, static_cast<size_t>(n), position);
        if (l < 0 && errno == EINTR) continue;
        if (l < 0) echec_de_copie(0, chemin);
        if (l == 0) return false;
        into += l, n -= l, position += l;
    }
    return true;
}

[[noreturn]] void plus_court_que_ses_pages(const std::string& chemin) {
    fail(errCannotOpen, "La base de données '" + chemin + "' est endommagée : le fichier est plus court que ses pages.");
}

// A file open for reading, closed with the object.
struct Descripteur_lu {
    int fd = -1;
    explicit Descripteur_lu(const std::string& chemin) : fd(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd < 0) echec_de_copie(0, chemin);
    }
    ~Descripteur_lu() {
        if (fd >= 0) ::close(fd);
    }
    Descripteur_lu(const Descripteur_lu&) = delete;
    Descripteur_lu& operator=(const Descripteur_lu&) = delete;
};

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

std::string DBEngine::Copier_base(const std::string& source, const std::string& destination, const StepHook& step,
                                  const Avancement& avancement) {
    // A file in write-ahead mode: part of what was committed lies in its log.
    if (check_file(source) == 2) {
        BackupDatabase(source, destination, step, avancement);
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
    std::string empreinte;
    try {
        exec_raw(db, "BEGIN");
        int rc = SQLITE_OK;
        pragma_first(db, "SELECT count(*) FROM sqlite_master", rc);
        if (rc != SQLITE_OK) fail_sqlite(db, rc, source);
        empreinte = empreinte_du_fichier(canonical(source), db);
        sqlite3_file* f = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
            fail(errDiskIO, "Erreur de disque ou de réseau : '" + source + "'.");
        const int64_t total = taille_pages(db);
        std::vector<char> lu(static_cast<size_t>(std::min(total, Morceau_de_copie)));
        if (avancement) avancement(Etape_copie, 0, total);
        // The pages go from file to file within the system, without passing through the
        // program, on a descriptor of the copy's own: it is closed only once the
        // connection is (closing a descriptor of a file drops every lock the process
        // holds on it).
        livre_lu.emplace(source);
        for (int64_t fait = 0; fait < total;) {
            const int64_t n = std::min(Morceau_de_copie, total - fait);
            copier_morceau(livre_lu->fd, source, fd, copie, n, fait);
            fait += n;
            if (avancement) avancement(Etape_copie, fait, total);
        }
        // On the disk before it is read again: what the proof reads is what stays.
        if (const int r = Panne_due(Operation_fichier::Synchronisation)) echec_de_copie(r, copie);
        if (const int e = Attendre_en_veille([fd] { return ::fsync(fd) == 0 ? 0 : errno; }); e != 0) {
            errno = e;
            echec_de_copie(0, copie);
        }
        run_step(step, "verification");
        // The proof: the copy's size, then each of its bytes against the file's, read again.
        if (avancement) avancement(Etape_verification, 0, total);
        struct stat st {};
        const bool taille_juste = ::fstat(fd, &st) == 0 && int64_t(st.st_size) == total;
        std::vector<char> relu(lu.size());
        bool conforme = taille_juste;
        for (int64_t fait = 0; conforme && fait < total;) {
            const int64_t n = std::min(Morceau_de_copie, total - fait);
            lire_pages(f, source, lu.data(), n, fait);
            if (const int rc = Panne_due(Operation_fichier::Lecture)) echec_de_copie(rc, copie);
            conforme = lire_tout(fd, copie, relu.data(), n, fait) && std::memcmp(lu.data(), relu.data(), size_t(n)) == 0;
            fait += n;
            if (avancement) avancement(Etape_verification, fait, total);
        }
        if (!conforme)
            fail(errDiskIO, "Erreur de disque ou de réseau : la copie de '" + source + "' ne correspond pas au fichier.");
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    livre_lu.reset();
    run_step(step, "renommage");
    mettre_en_place(*tmp, destination);
    return empreinte;
}

namespace {

// A journal left hot beside a book of the program (a writer that stopped, a rollback that
// met a lasting fault) is played back by the engine, as at the start (Regler_journal), before
// the check reads the file on a connection that may not write (which cannot play it back and
// would call the book damaged for it). A file without the program's mark is never written:
// its journal stays, and the check says what it finds.
void rejouer_journal_du_livre(const std::string& path) {
    check_file(path);
    DBEngine::Regler_journal(path);
}

}  // namespace

void DBEngine::CheckDatabase(const std::string& path) {
    rejouer_journal_du_livre(path);
    check_database(path);
}

std::optional<ValeurRefusee> DBEngine::CheckDatabase(const std::string& path, const std::vector<RegleTable>& regles) {
    rejouer_journal_du_livre(path);
    return check_database(path, {}, &regles);
}

std::optional<ValeurRefusee> Verifier_fichier_avec(const std::string& path, const std::vector<RegleTable>& regles,
                                                   const std::function<void()>& piece) {
    rejouer_journal_du_livre(path);
    return check_database(path, {}, &regles, piece);
}

bool DBEngine::HasJournal(const std::string& path) {
    return file_exists(path + "-journal") || file_exists(path + "-wal");
}

DBEngine::Nature DBEngine::Nature_fichier(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Nature::Inconnue;
    if (st.st_size == 0) return Nature::Base;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, Nom_vfs()) != SQLITE_OK) {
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
    if (reste) {
        ::unlink(journal.c_str());
        fsync_path(dir_of(path), true);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return reste ? Journal::Supprime : Journal::Annule;
}

RepairReport DBEngine::RepairDatabase(const std::string& path, const std::string& work, const std::string& keep,
                                      const StepHook& step, const std::map<std::string, int64_t>& compteurs_minimaux) {
    check_file(path);
    if (is_open_here(path))
        fail(errAlreadyOpen, "La base de données '" + path + "' est déjà ouverte ; fermez-la avant de la réparer.");
    forget_kept_connections(path);
    auto in_use = [&](const char* why) {
        fail(errInUse, "Impossible d'utiliser '" + path + "' : " + why + ".");
    };
    if (HasJournal(path))
        in_use("un journal de transaction se trouve à côté du fichier (un autre programme y écrit, ou une écriture a "
               "été interrompue)");
    if (file_exists(work)) fail(errDatabaseExists, "La base de données '" + work + "' existe déjà.");

    RepairReport report;
    // One connection does the whole repair: its main database is the repaired file, made
    // here, and the book is attached to it ("livre"), so that a table is copied by one
    // statement and the book's definitions make the repaired file's objects as they stand.
    bool work_made = false, kept = false, placed = false;
    sqlite3* db = nullptr;
    try {
        create_private(work);
        work_made = true;
        db = open_connection(work, SQLITE_OPEN_READWRITE);
        sqlite3_busy_timeout(db, 0);
        auto cannot = [&] {
            fail(errCannotOpen, "La base de données '" + path + "' ne peut pas être réparée : " + sqlite3_errmsg(db));
        };
        {
            const int rc = executer_sur_fichier(db, "ATTACH DATABASE ?1 AS livre", path);
            if (busy(rc)) in_use("un autre programme l'utilise");
            if (not_of_the_file(rc) || disk_fault(rc)) fail_sqlite(db, rc, "ATTACH");
            if (rc != SQLITE_DONE) cannot();
        }
        // Held from here to the end: no other connection, here or in another process, can
        // read or write the book while it is being replaced. The book's lock outlives the
        // transaction that takes it (the engine keeps it till the connection closes), so
        // that the copy's transaction writes the repaired file alone.
        exec_raw(db, "PRAGMA livre.locking_mode = EXCLUSIVE");
        char* err = nullptr;
        int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, &err);
        sqlite3_free(err);
        if (busy(rc)) in_use("un autre programme l'utilise");
        if (rc != SQLITE_OK) {
            arreter_si_pas_du_livre(db, rc, "BEGIN");
            cannot();
        }
        if (HasJournal(path)) in_use("un journal de transaction se trouve à côté du fichier");

        // The schema first: when even that cannot be read, nothing can be done.
        struct Obj { std::string type, name, sql; };
        std::vector<Obj> objs;
        int appid = 0;
        int64_t version = 0;
        {
            sqlite3_stmt* s = nullptr;
            rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM livre.sqlite_master WHERE sql IS NOT NULL", -1, &s,
                                    nullptr);
            if (rc == SQLITE_OK)
                while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                    objs.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                reinterpret_cast<const char*>(sqlite3_column_text(s, 2))});
            sqlite3_finalize(s);
            arreter_si_pas_du_livre(db, rc, "sqlite_master");
            if (rc != SQLITE_DONE) cannot();
            // The book's mark and release, which the repaired file keeps: a disk that fails
            // here stops the repair, which would otherwise leave a file without them.
            for (const auto& [pragma, valeur] :
                 {std::pair<const char*, int64_t*>{"PRAGMA livre.application_id", nullptr},
                  std::pair<const char*, int64_t*>{"PRAGMA livre.user_version", &version}}) {
                rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
                if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
                    if (valeur) *valeur = sqlite3_column_int64(s, 0);
                    else appid = sqlite3_column_int(s, 0);
                }
                sqlite3_finalize(s);
                arreter_si_pas_du_livre(db, rc, pragma);
            }
        }
        // Its tables, the engine's own aside, from the schema just read.
        for (const Obj& o : objs)
            if (o.type == "table" && o.name.rfind("sqlite_", 0) != 0)
                report.Tables.push_back({o.name, count_rows(db, o.name), 0});
        // Nothing of the book was written: its lock stays, the repaired file is free.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);

        run_step(step, "reparation");
        // The indexes are made over whole tables: the long work's settings (the connection
        // goes at the end of the repair). The repaired file is written without waiting on
        // the disk: nobody reads it before it is whole, and it is synced once, before its
        // check; a repair stopped midway leaves it to be thrown away.
        regler_travail_long(db);
        exec_raw(db, "PRAGMA main.synchronous = OFF");
        exec_raw(db, ("PRAGMA main.application_id = " + std::to_string(appid)).c_str());
        exec_raw(db, ("PRAGMA main.user_version = " + std::to_string(version)).c_str());
        // The book's definitions, unqualified, make their objects in the repaired file (main).
        exec_raw(db, "BEGIN");
        for (const Obj& o : objs)
            if (o.type == "table" && o.name.rfind("sqlite_", 0) != 0) exec_raw(db, o.sql.c_str());
        exec_raw(db, "COMMIT");
        for (RowCount& t : report.Tables) {
            const Copie_table c = copier_table(db, t.Table);
            t.ReadError = !c.entiere;
            t.After = c.lignes;
        }
        exec_raw(db, "BEGIN");
        // AutoNumber counters: a row copied with its key has set its table's counter to
        // the largest key; a table's first key, when given and larger, stands.
        for (const auto& [table, minimum] : compteurs_minimaux) {
            sqlite3_stmt* w = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "INSERT INTO main.sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                   "(SELECT 1 FROM main.sqlite_sequence WHERE name = ?1)",
                                   -1, &w, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(w, 1, table.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(w, 2, minimum);
                rc = sqlite3_step(w);
                if (not_of_the_file(rc) || disk_fault(rc)) {
                    sqlite3_finalize(w);
                    fail_sqlite(db, rc, table);
                }
            }
            sqlite3_finalize(w);
            w = nullptr;
            if (sqlite3_prepare_v2(db, "UPDATE main.sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2", -1, &w,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_text(w, 1, table.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(w, 2, minimum);
                rc = sqlite3_step(w);
                if (not_of_the_file(rc) || disk_fault(rc)) {
                    sqlite3_finalize(w);
                    fail_sqlite(db, rc, table);
                }
            }
            sqlite3_finalize(w);
        }
        // An index the rows left cannot hold (two rows alike under a unique one) is left
        // out; a disk that fails, or a lock, stops the repair.
        for (const char* sorte : {"index", "trigger"})
            for (const Obj& o : objs)
                if (o.type == sorte) {
                    // The triggers once the rows are in: copying a row must not fire them.
                    const int r = sqlite3_exec(db, o.sql.c_str(), nullptr, nullptr, nullptr);
                    if (not_of_the_file(r) || disk_fault(r)) fail_sqlite(db, r, o.name);
                }
        exec_raw(db, "COMMIT");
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
        // The book's lock goes with the connection.
        sqlite3_close_v2(db);
        db = nullptr;
    } catch (...) {
        if (db) sqlite3_close_v2(db);
        if (work_made && !placed) remove_with_journals(work);
        if (kept && !placed) ::unlink(keep.c_str());
        throw;
    }
    return report;
}
}  // namespace dao
