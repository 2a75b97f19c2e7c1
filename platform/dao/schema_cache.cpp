// The schema cache: what is known of a file's tables, fields and indexes, shared by every handle on the same schema, and the statements prepared from it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The per-table statements were prepared from the old schema, so they are dropped before the table
// set is read again; reloading may also bind this handle to a different shared set if the schema
// text changed.
void DatabaseImpl::schema_changed() {
    stmts_.tables.clear();
    load_tables();
}

namespace {

// Guards the map only; each SchemaSet has its own mutex `m` for its tables, schemas and
// translations.
std::mutex g_sets_mutex;
// Keyed by a hash of the whole sqlite_master text, so handles on files whose schemas read exactly
// alike share one set, and with it the cached table schemas and translations.
std::unordered_map<uint64_t, std::shared_ptr<SchemaSet>> g_sets;

}  // namespace

// Reads every sqlite_master row twice over: all of it feeds the hash, and only tables whose names
// lack the "sqlite_" prefix feed the name list. That list is used only when the hash is new; a set
// already known keeps the names it was built with.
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
        // The separator byte after each column keeps ("ab","c") and ("a","bc") from hashing alike.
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
    // Schemas known to no open handle any more are let go now and then (handles keep
    // their own).
    if (!g_sets.count(h) && g_sets.size() >= 64) g_sets.clear();
    auto& set = g_sets[h];
    if (!set) {
        set = std::make_shared<SchemaSet>();
        for (std::string& n : names) set->tables.emplace(lower_ascii(n), std::move(n));
    }
    set_ = set;
}

// Looks the name up without regard to case and returns it as the file spells it. For example,
// "CLIENTS" can yield "Clients". A miss reloads once before answering nullopt, because the hash
// then picks up any schema written since.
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

// This always reloads first, so the answer reflects the file as it is now rather than the cached
// set.
bool DatabaseImpl::has_tables() {
    load_tables();
    std::lock_guard<std::mutex> lock(set_->m);
    return !set_->tables.empty();
}

// The result is cached per set under the lower-case name. Two callers missing at once both build
// it, and the later store replaces the earlier.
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

    // Both statements are kept in the connection's pool: a first look at every table of a
    // book (an open's check of its indexes) prepares them once.
    Pooled infos(*this, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
    sqlite3_stmt* s = infos.s;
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
            // A quoted default loses its quotes, and each doubled quote becomes one. For example,
            // 'it''s' gives it's. Any other non-numeric default, such as an expression, leaves
            // dflt unset.
            if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'') {
                std::string v;
                for (size_t i = 1; i + 1 < d.size(); ++i) {
                    v += d[i];
                    if (d[i] == '\'' && d[i + 1] == '\'') ++i;
                }
                c.dflt = typed_value(Variant(v), c);
            } else if (!d.empty() && (std::isdigit(static_cast<unsigned char>(d[0])) || d[0] == '-' || d[0] == '.')) {
                // A default with no '.', 'e' or 'E' is read as an integer: "-3" gives -3, while
                // "1.5" or "2e3" are read as doubles.
                if (d.find_first_of(".eE") == std::string::npos) c.dflt = typed_value(Variant(std::stoll(d)), c);
                else c.dflt = typed_value(Variant(std::stod(d)), c);
            }
        }
        t->by_lower.emplace(c.lower, static_cast<int>(t->cols.size()));
        t->cols.push_back(std::move(c));
    }
    // A table with no key, or with a composite key such as (a, b) where pks is 2, has no row-id
    // alias, so any column typed as a counter is demoted to Long.
    if (pks != 1)  // only a lone INTEGER PRIMARY KEY is the row id
        for (auto& c : t->cols)
            if (c.counter) { c.counter = false; c.type = TypeChamp::Long; }
    // If several columns are counters, counter_col ends on the last of them.
    for (size_t i = 0; i < t->cols.size(); ++i)
        if (t->cols[i].counter) t->counter_col = static_cast<int>(i);

    // Indexes: the file holds "<table>__<name>"; the windows know them by <name>.
    Pooled index(*this, "SELECT il.name, il.\"unique\", ii.name FROM pragma_index_list(?1) il, "
                        "pragma_index_info(il.name) ii WHERE il.origin = 'c' ORDER BY il.seq, ii.seqno");
    s = index.s;
    sqlite3_bind_text(s, 1, actual->c_str(), -1, SQLITE_TRANSIENT);
    std::string prefix = lower_ascii(*actual) + "__";
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string ixname = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const char* colname = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        if (t->indexes.empty() || t->indexes.back().sql_name != ixname) {
            IndexInfo ix;
            ix.sql_name = ixname;
            // The prefix matches without regard to case. For example, "Clients__ByName" on table
            // Clients gives "ByName"; a name without the prefix is kept whole.
            ix.logical = lower_ascii(ixname).rfind(prefix, 0) == 0 ? ixname.substr(prefix.size()) : ixname;
            ix.unique = sqlite3_column_int(s, 1) != 0;
            t->indexes.push_back(std::move(ix));
        }
        // A null column name, meaning an expression column, is recorded as -1 so that the erase
        // below drops the index.
        t->indexes.back().cols.push_back(colname ? t->find(colname) : -1);
    }
    // An index on an expression (no column) cannot serve a cursor.
    std::erase_if(t->indexes, [](const IndexInfo& ix) {
        return std::find(ix.cols.begin(), ix.cols.end(), -1) != ix.cols.end();
    });
    std::lock_guard<std::mutex> lock(set_->m);
    set_->schemas[key] = t;
    return t;
}

// Tables that do not exist are skipped. A boolean column marked untyped does not count.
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
    // A local copy is taken because is_bool_field can reach load_tables and rebind set_
    // mid-translation; the result is stored in the set this call began with.
    std::shared_ptr<SchemaSet> set = set_;
    {
        std::lock_guard<std::mutex> lock(set->m);
        if (auto it = set->translations.find(key); it != set->translations.end()) return it->second;
    }
    auto tr = std::make_shared<const Translation>(translate_statement(
        jet, [this](const std::vector<std::string>& tables, std::string_view f) { return is_bool_field(tables, f); }));
    std::lock_guard<std::mutex> lock(set->m);
    // The cache is keyed by the raw text, so spelling and spacing matter. Past 4096 entries it is
    // emptied whole. If another thread stored the same key meanwhile, emplace keeps that one and
    // this call still returns its own.
    if (set->translations.size() > 4096) set->translations.clear();
    set->translations.emplace(std::move(key), tr);
    return tr;
}

// These statements belong to this connection, not to the shared set. They are created empty on
// first use and cleared by schema_changed.
TableStatements& DatabaseImpl::table_statements(const TableSchema& t) {
    std::string key = lower_ascii(t.name);
    auto& p = stmts_.tables[key];
    if (!p) p = std::make_unique<TableStatements>();
    return *p;
}

CursorStatements& DatabaseImpl::cursor_statements(const TableSchema& t, const IndexInfo* ix) {
    TableStatements& ts = table_statements(t);
    // There is one entry per index, keyed by its file name, and the empty key stands for plain
    // rowid order.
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
    // rowid always ends the key, so the order is total even on a non-unique index and
    // next/previous never skip or repeat a row.
    keys += "rowid";
    asc += "rowid";
    desc += "rowid DESC";
    p->key_list = keys;
    p->order_asc = asc;
    p->order_desc = desc;
    std::string base = "SELECT rowid,* FROM " + q;
    // The placeholder count equals the key list length, meaning the index columns plus rowid. For
    // example, an index on nom gives keys nom,rowid and marks (?,?).
    size_t nkeys = ix ? ix->cols.size() + 1 : 1;
    std::string marks = "(";
    for (size_t i = 0; i < nkeys; ++i) marks += i ? ",?" : "?";
    marks += ")";
    p->db = db;
    // The four statements fetch the first row, the last row, the row after a key tuple, and the
    // row before it. The last two use a row-value comparison, for example WHERE (nom,rowid) >
    // (?,?) ORDER BY nom,rowid LIMIT 1.
    p->sql[0] = base + " ORDER BY " + asc + " LIMIT 1";
    p->sql[1] = base + " ORDER BY " + desc + " LIMIT 1";
    p->sql[2] = base + " WHERE (" + keys + ") > " + marks + " ORDER BY " + asc + " LIMIT 1";
    p->sql[3] = base + " WHERE (" + keys + ") < " + marks + " ORDER BY " + desc + " LIMIT 1";
    return *p;
}
}  // namespace dao
