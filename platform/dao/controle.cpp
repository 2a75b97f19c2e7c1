// The whole-file check: the engine's structure check, every table and every index read
// once, side by side on read-only connections, the values of the rows checked in the same
// reading.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dao/controle.h"
#include "platform/dao/dao_impl.h"
#include "platform/dao/operations_fichier.h"

namespace dao {

int Signe_de_veille();

using namespace detail;

namespace operations {

namespace {

// The first failed read of the disk, or full disk, the engine wrote in its report of a
// check (a page it could not get); 0 when none.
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
    if (not_of_the_file(rc) || disk_fault(rc)) fail_sqlite(db, rc, check);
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
        if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) return false;
        const double x = sqlite3_value_double(v);
        return x > -r.Borne && x < r.Borne;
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
        if (not_of_the_file(rc) || disk_fault(rc)) fail_sqlite(db, rc, what);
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
        if (not_of_the_file(rc) || disk_fault(rc)) fail_sqlite(db, rc, what);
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
        if (not_of_the_file(rc) || disk_fault(rc)) fail_sqlite(db, rc, ix.name);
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


}  // namespace

std::optional<ValeurRefusee> check_database(const std::string& path, const Avancement& avancement,
                                            const std::vector<RegleTable>* regles, const std::function<void()>& piece) {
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

}  // namespace operations

using namespace operations;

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

}  // namespace dao
