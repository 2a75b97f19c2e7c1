// Databases: queries, action statements and table definitions.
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
#include <thread>

#include "platform/dao/dao_impl.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

namespace dao {

using namespace detail;

// ---------------------------------------------------------------------------
// Database
// ---------------------------------------------------------------------------

static DatabaseImpl& live_db(const std::shared_ptr<DatabaseImpl>& p) {
    // Every public method reaches the connection through here, so a dropped handle fails with
    // errObjectClosed before any engine call; check_open then decides for a handle that still
    // exists.
    if (!p) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    p->check_open();
    return *p;
}

// Unlike the other members it never throws: a null or closed handle just answers false.
bool Database::IsOpen() const { return impl_ && impl_->open; }

std::string Database::Name() const { return live_db(impl_).path; }

Recordset Database::OpenRecordset(std::string_view source, std::vector<Variant> params) {
    // Surrounding blanks and one pair of brackets are stripped before the source is classed; the
    // untrimmed text is what a query receives.
    DatabaseImpl& d = live_db(impl_);
    // A lone name (possibly bracketed) is a table.
    std::string_view s = source;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // Only one outer pair is removed: "[Depenses]" becomes "Depenses"; "[[x]]" keeps its inner
    // brackets.
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    // A name with any blank, parenthesis, comma, semicolon, equals sign, star or quote counts as a
    // query: "Depenses" opens the table, "SELECT * FROM Depenses" goes to open_query, and "[Ma
    // table]" is also sent as a query since its inner text holds a blank.
    bool lone = !s.empty() && s.find_first_of(" \t\r\n(),;=*'\"") == std::string_view::npos;
    if (lone) {
        auto t = d.schema(s);
        // A lone name that is no table fails here with 3078; it is never retried as query text.
        if (!t) fail(3078, "Table ou requête source '" + std::string(s) + "' introuvable.");
        return Recordset(RecordsetImpl::open_table(impl_, t));
    }
    return Recordset(RecordsetImpl::open_query(impl_, source, std::move(params)));
}

void Database::Execute(std::string_view sql, int options, std::vector<Variant> params) {
    DatabaseImpl& d = live_db(impl_);
    // The text is translated to SQLite once per distinct text; a selection is refused with 3065,
    // since Execute yields no rows.
    auto tr = d.translate(sql);
    if (tr->kind == Translation::Kind::Select) fail(3065, "Impossible d'exécuter une requête Sélection.");
    // Without dbFailOnError the old engine skipped the rows it could not write and went on;
    // with it, the statement fails as a whole (SQLite undoes a failed statement).
    std::string text = tr->sql;
    // Without dbFailOnError, an INSERT or UPDATE gets " OR IGNORE" after its first word: "INSERT
    // INTO t VALUES(1)" becomes "INSERT OR IGNORE INTO t VALUES(1)". A DELETE or any other first
    // word is left unchanged.
    bool fail_on_error = options & dbFailOnError;
    if (!fail_on_error && tr->kind == Translation::Kind::Action) {
        size_t sp = text.find(' ');
        std::string first = lower_ascii(text.substr(0, sp));
        if (first == "insert" || first == "update") text.insert(sp, " OR IGNORE");
    }
    // The pool is keyed by the altered text, so the same text must be given back to release on
    // every path below.
    sqlite3_stmt* s = d.acquire(text);
    // A wrong parameter count gives the statement back before throwing, so the pool does not lose
    // it; the check comes before before_write, so a refused call neither ends pending reads nor
    // changes `state`.
    check_parameter_count(s, params.size(), 0, [&] { d.release(text, s); });
    d.before_write();
    for (size_t i = 0; i < params.size(); ++i) bind_value(s, static_cast<int>(i) + 1, params[i]);
    int rc;
    // Rows an action statement might return are stepped past; each step goes through the fault
    // switch, so a test can make any one of them fail.
    while ((rc = step(s)) == SQLITE_ROW) {}
    // RecordsAffected is 0 after any failure, including a row silently passed over below.
    d.affected = rc == SQLITE_DONE ? sqlite3_changes64(d.db) : 0;
    if (rc != SQLITE_DONE) {
        // Only a row that the table's rules refuse may be passed over silently; a lock, a
        // disk error, a full disk or a damaged file is an error whatever the options.
        const int prim = rc & 0xFF;
        // The error is read from the connection before the statement is given back to the pool.
        Erreur e = sqlite_error(d.db, rc, tr->sql);
        d.release(text, s);
        // With dbFailOnError every failure throws; without it only a constraint or type mismatch
        // is passed over, with nothing written by that statement.
        if (fail_on_error || (prim != SQLITE_CONSTRAINT && prim != SQLITE_MISMATCH)) throw e;
        return;
    }
    d.release(text, s);
    // Only the first five characters of the text as run are compared, so a statement rewritten
    // with OR IGNORE never matches; schema_changed runs only after a successful CREATE, DROP or
    // ALTER.
    std::string head = lower_ascii(std::string_view(text).substr(0, 5));
    if (head == "creat" || head == "drop " || head == "alter") d.schema_changed();
}

// ---- prepared action statements ------------------------------------------------

void InstructionImpl::lacher() {
    // Calling it twice does nothing: the statement is cleared on the first call, so the destructor
    // and a move assignment after an earlier release give nothing back twice.
    if (!s) return;
    // The instruction leaves the database's list before its statement returns to the pool.
    std::erase(dbi->instructions, this);
    sqlite3_stmt* st = s;
    s = nullptr;
    dbi->release(sql, st);
}

Instruction::Instruction(const Database& base, std::string_view sql) {
    DatabaseImpl& d = live_db(base.impl());
    auto tr = d.translate(sql);
    if (tr->kind == Translation::Kind::Select) fail(3065, "Impossible d'exécuter une requête Sélection.");
    // Anything that is neither a selection nor an action (a table definition, say) is refused as a
    // syntax error.
    if (tr->kind != Translation::Kind::Action)
        fail(errSyntax, "Erreur de syntaxe dans l'expression : une instruction préparée écrit des lignes (INSERT, "
                        "UPDATE, DELETE) (" + std::string(sql) + ").");
    auto i = std::make_unique<InstructionImpl>();
    i->dbi = base.impl();
    i->sql = tr->sql;
    // Unlike Execute, the statement is taken once and held until lacher, so repeated Executer
    // calls prepare nothing; the database lists the raw pointer while impl_ owns the object.
    i->s = d.acquire(i->sql);
    d.instructions.push_back(i.get());
    impl_ = std::move(i);
}

Instruction::~Instruction() {
    if (impl_) impl_->lacher();
}

Instruction::Instruction(Instruction&&) noexcept = default;
Instruction& Instruction::operator=(Instruction&& autre) noexcept {
    if (this != &autre) {
        // The statement this Instruction held is given back before it takes the other's; the
        // moved-from object is left with no impl_ and fails its next Executer.
        if (impl_) impl_->lacher();
        impl_ = std::move(autre.impl_);
    }
    return *this;
}

// Three checks in turn: a moved-from Instruction (no impl_), a closed database, and a statement
// already given back (s null after lacher).
void Instruction::Executer(std::span<const Variant> valeurs) {
    if (!impl_) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    InstructionImpl& i = *impl_;
    DatabaseImpl& d = live_db(i.dbi);
    if (!i.s) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    // No before_failing action: the statement stays held by the Instruction when the count is
    // wrong.
    check_parameter_count(i.s, valeurs.size());
    d.before_write();
    for (size_t k = 0; k < valeurs.size(); ++k) bind_value(i.s, static_cast<int>(k) + 1, valeurs[k]);
    int rc;
    while ((rc = step(i.s)) == SQLITE_ROW) {}
    // No OR IGNORE here: every failure, a refused row included, throws.
    d.affected = rc == SQLITE_DONE ? sqlite3_changes64(d.db) : 0;
    if (rc != SQLITE_DONE) {
        Erreur e = sqlite_error(d.db, rc, i.sql);
        // Reset before throwing so the same statement can run at the next call; its bindings are
        // kept, and the next call binds again after the count check.
        sqlite3_reset(i.s);
        throw e;
    }
    sqlite3_reset(i.s);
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
        // The size is reported only for text fields; every other type gives 0.
        f.Size = c.type == TypeChamp::Text ? c.size : 0;
        f.Required = c.notnull;
        f.DefaultValue = c.dflt;
        def.Fields.push_back(std::move(f));
    }
    for (const IndexInfo& ix : t->indexes) {
        IndexDef i;
        i.Name = ix.logical;
        i.Unique = ix.unique;
        // Index columns are positions in the table's field list, turned back into field names
        // here.
        for (int c : ix.cols) i.Fields.push_back(t->cols[c].name);
        def.Indexes.push_back(std::move(i));
    }
    if (t->counter_col >= 0) {
        sqlite3_stmt* s = nullptr;
        // The seed comes from the engine's counter table; when that cannot be prepared or holds no
        // row for the table, CounterSeed keeps its default.
        if (sqlite3_prepare_v2(d.db, "SELECT seq FROM sqlite_sequence WHERE name = ?", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, t->name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) def.CounterSeed = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
    }
    return def;
}

std::vector<SchemaObject> Database::SchemaObjects() const { return describe_schema(live_db(impl_).db); }

void Database::Executer_script(std::string_view script) {
    DatabaseImpl& d = live_db(impl_);
    d.before_write();
    // The whole script runs through exec_raw, so a failing statement throws; schema_changed runs
    // only once the script has succeeded.
    exec_raw(d.db, std::string(script).c_str());
    d.schema_changed();
}

namespace {
// The whole number a pragma gives about the file ("user_version", "application_id").
int64_t pragma_entier(sqlite3* db, const char* nom) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, ("PRAGMA " + std::string(nom)).c_str(), -1, &s, nullptr);
    int64_t v = 0;
    // A step that gives no row (SQLITE_DONE) is also a failure, since rc is then not SQLITE_ROW.
    if (rc == SQLITE_OK && (rc = step(s)) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) fail_sqlite(db, rc, nom);
    return v;
}
}  // namespace

int64_t Database::Version_utilisateur() const { return pragma_entier(live_db(impl_).db, "user_version"); }

bool Database::Marque_du_programme() const {
    // A plain file (application id 0) or another program's answers false.
    return pragma_entier(live_db(impl_).db, "application_id") == kApplicationId;
}

std::vector<LigneSchema> Database::Lignes_du_schema() const {
    DatabaseImpl& d = live_db(impl_);
    std::vector<LigneSchema> lignes;
    sqlite3_stmt* s = nullptr;
    // Ordered by rowid, so the entries come back in the order the engine stored them.
    int rc = sqlite3_prepare_v2(d.db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid", -1, &s,
                                nullptr);
    auto texte = [&](int c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    // Read as describe_schema reads it: the rows of the schema are no steps of the work.
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            LigneSchema l{texte(0), texte(1), texte(2), std::nullopt};
            // An entry the engine made itself, such as an automatic index, has NULL sql; Sql then
            // stays empty (nullopt) rather than an empty string.
            if (sqlite3_column_type(s, 3) != SQLITE_NULL) l.Sql = texte(3);
            lignes.push_back(std::move(l));
        }
    sqlite3_finalize(s);
    // After the loop rc is SQLITE_DONE only when every row was read; a failed prepare or step
    // throws.
    if (rc != SQLITE_DONE) fail_sqlite(d.db, rc, "sqlite_master");
    return lignes;
}

void Database::Ecrire_version_utilisateur(int64_t version) {
    DatabaseImpl& d = live_db(impl_);
    d.before_write();
    exec_raw(d.db, ("PRAGMA user_version = " + std::to_string(version)).c_str());
}

std::vector<Database::Compteur> Database::Compteurs() const {
    DatabaseImpl& d = live_db(impl_);
    std::vector<Compteur> compteurs;
    std::vector<std::string> tables;
    {
        sqlite3_stmt* s = nullptr;
        // No counter table: no table has a counter.
        int rc = sqlite3_prepare_v2(
            d.db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'", -1, &s, nullptr);
        // The counter table exists only once some table was made with AUTOINCREMENT: no row
        // (SQLITE_DONE) returns an empty list, an engine failure throws.
        const bool present = rc == SQLITE_OK && (rc = step(s)) == SQLITE_ROW;
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail_sqlite(d.db, rc, "sqlite_master");
        if (!present) return compteurs;
        rc = sqlite3_prepare_v2(d.db, "SELECT name, seq FROM sqlite_sequence", -1, &s, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = step(s)) == SQLITE_ROW) {
                const unsigned char* n = sqlite3_column_text(s, 0);
                // Plus_grande_cle starts as Null and is filled in by the second pass.
                compteurs.push_back({n ? reinterpret_cast<const char*>(n) : "", column_raw(s, 1), Variant()});
            }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) fail_sqlite(d.db, rc, "sqlite_sequence");
    }
    for (Compteur& c : compteurs) {
        // An entry whose table no longer exists keeps a Null largest key.
        if (!d.table_name(c.Table)) continue;  // a counter of no table
        sqlite3_stmt* s = nullptr;
        const std::string q = "SELECT max(rowid) FROM " + quote_name(c.Table);
        int rc = sqlite3_prepare_v2(d.db, q.c_str(), -1, &s, nullptr);
        // max(rowid) of an empty table is NULL, so Plus_grande_cle is Null there too.
        if (rc == SQLITE_OK && (rc = step(s)) == SQLITE_ROW) c.Plus_grande_cle = column_raw(s, 0);
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) fail_sqlite(d.db, rc, q);
    }
    return compteurs;
}

std::vector<std::string> Database::TableNames() const {
    DatabaseImpl& d = live_db(impl_);
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves s null and the loop never runs: the list is then empty rather than
    // an error.
    sqlite3_prepare_v2(d.db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        std::string n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // rfind from position 0 tests for the prefix: the engine's own tables (sqlite_sequence,
        // sqlite_stat1) are left out.
        if (n.rfind("sqlite_", 0) != 0) out.push_back(n);
    }
    sqlite3_finalize(s);
    return out;
}

namespace {

std::string sql_literal(const Variant& v, const ColumnInfo& c) {
    // The value is first converted to its stored form, which throws 3421, 3163 or 6 for a value
    // the field cannot hold.
    Variant st = stored_value(v, c);
    switch (st.type()) {
    case Variant::Type::Null: return "NULL";
    case Variant::Type::Long: return std::to_string(st.to_long());
    case Variant::Type::Double: {
        char buf[64];
        // %.17g gives enough digits for the double to read back identically: 0.1 is written
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", st.to_double());
        return buf;
    }
    default: {
        std::string out = "'";
        for (char ch : st.to_text()) {
            // A single quote is doubled: O'Neil becomes 'O''Neil'. Every type other than Null,
            // Long and Double is written as quoted text.
            if (ch == '\'') out += '\'';
            out += ch;
        }
        return out + "'";
    }
    }
}

bool valid_name(const std::string& n) {
    // A name has 1 to 64 bytes and none of . ! [ ] ` or a control character; blanks are allowed
    // since every name is quoted.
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
    // A text field with no size gets 50; `c` serves only to convert the default value to the
    // field's stored form.
    c.size = f.Type == TypeChamp::Text ? (f.Size > 0 ? f.Size : 50) : 0;
    std::string sql = quote_name(f.Name) + " ";
    switch (f.Type) {
    case TypeChamp::Boolean: sql += "BOOLEAN"; break;
    case TypeChamp::Integer: sql += "INTEGER"; break;
    case TypeChamp::Long: sql += "LONG"; break;
    // The counter becomes the table's row id; AUTOINCREMENT makes the engine record its largest
    // key in sqlite_sequence.
    case TypeChamp::Counter: sql += "INTEGER PRIMARY KEY AUTOINCREMENT"; break;
    case TypeChamp::Double: sql += "DOUBLE"; break;
    case TypeChamp::Date: sql += "DATE"; break;
    case TypeChamp::Text: sql += "TEXT(" + std::to_string(c.size) + ") COLLATE JETCI"; break;
    case TypeChamp::Memo: sql += "LONGTEXT COLLATE JETCI"; break;
    }
    // A counter never gets NOT NULL or a DEFAULT: the engine fills it itself.
    if (f.Required && f.Type != TypeChamp::Counter) sql += " NOT NULL";
    // The CHECK refuses the empty string only; a NULL passes it unless the field is also required.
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
    // Every check below throws before anything is written to the file.
    if (def.Fields.empty()) fail(3264, "Aucun champ défini ; impossible d'ajouter l'objet TableDef ou Index.");
    if (d.table_name(def.Name)) fail(3010, "La table '" + def.Name + "' existe déjà.");
    std::set<std::string> seen;
    std::string sql = "CREATE TABLE " + quote_name(def.Name) + " (";
    bool has_counter = false;
    for (size_t i = 0; i < def.Fields.size(); ++i) {
        const FieldDef& f = def.Fields[i];
        if (!valid_name(f.Name)) fail(3125, "'" + f.Name + "' n'est pas un nom correct.");
        // Names are compared lowercased: "Nom" and "NOM" in one definition fail with 3191.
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
    // Taken before the table is made, so the application id is written only into a file that had
    // no tables.
    bool was_empty = !d.has_tables();
    // The savepoint makes the table, its indexes, its seed and the application id one unit, also
    // inside an outer transaction.
    exec_raw(d.db, "SAVEPOINT tv_def");
    try {
        exec_raw(d.db, sql.c_str());
        for (const IndexDef& ix : def.Indexes) {
            // An index is checked inside the savepoint: a bad one takes back the table already
            // created.
            if (!valid_name(ix.Name) || ix.Fields.empty()) fail(3125, "'" + ix.Name + "' n'est pas un nom correct.");
            std::string isql = std::string("CREATE ") + (ix.Unique ? "UNIQUE " : "") + "INDEX " +
                               quote_name(def.Name + "__" + ix.Name) + " ON " + quote_name(def.Name) + " (";
            for (size_t k = 0; k < ix.Fields.size(); ++k) {
                // Index fields must be among the fields just defined, compared lowercased.
                if (!seen.count(lower_ascii(ix.Fields[k])))
                    fail(3265, "Élément non trouvé dans cette collection : champ '" + ix.Fields[k] + "'.");
                isql += (k ? ", " : "") + quote_name(ix.Fields[k]);
            }
            isql += ")";
            exec_raw(d.db, isql.c_str());
        }
        // A seed row in sqlite_sequence makes the next key follow it: a seed of 1000 makes the
        // first row's counter 1001.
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
        // Any failure takes back the savepoint, then schema_changed, since the failure may come
        // after the table or some indexes were created; transaction_lost sees whether the engine
        // took back the whole outer transaction instead, before the first error is thrown again.
        rollback_raw(d.db, "tv_def");
        d.schema_changed();
        d.transaction_lost();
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
        // Fields are matched to the table's lowercased, so any case of an existing field is
        // accepted.
        if (!connu) fail(3265, "Élément non trouvé dans cette collection : champ '" + ix.Fields[k] + "'.");
        isql += (k ? ", " : "") + quote_name(ix.Fields[k]);
    }
    isql += ")";
    d.before_write();
    // exec_long, since building an index over many rows may take long: a live Veille keeps its
    // signs coming and a Cancel interrupts it.
    exec_long(d.db, isql.c_str());
    d.schema_changed();
}

void Database::Indexes_Delete(std::string_view table, std::string_view index) {
    DatabaseImpl& d = live_db(impl_);
    const auto t = d.schema(table);
    if (!t) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    const std::string nom = lower_ascii(index);
    for (const IndexInfo& ix : t->indexes) {
        // The index is found by its logical name in any case, and dropped by its name in the file;
        // an unknown name returns without error.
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
    // Any counter is refused here, since ALTER TABLE cannot add a primary key column.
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
    // Named whole: the connection's LIKE is the old dialect's, where % is no wildcard.
    if (sqlite3_prepare_v2(d.db, "SELECT 1 FROM sqlite_master WHERE name IN ('sqlite_stat1', 'sqlite_stat4')", -1, &s,
                           nullptr) ==
        SQLITE_OK)
        presentes = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    // With neither statistics table there is no write: before_write is not called and `state`
    // keeps its number.
    if (!presentes) return;
    d.before_write();
    for (const char* t : {"sqlite_stat1", "sqlite_stat4"}) {
        const std::string sql = std::string("DROP TABLE IF EXISTS ") + t;
        exec_raw(d.db, sql.c_str());
    }
    d.schema_changed();
}

// ---------------------------------------------------------------------------
// Settings of long work
// ---------------------------------------------------------------------------

namespace {

int64_t reglage_lu(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    int64_t v = 0;
    // A failed prepare or step answers 0 instead of throwing.
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

void regler(sqlite3* db, const Reglages_travail_long::Reglages& r) {
    const std::string sql = "PRAGMA temp_store = " + std::to_string(r.temporaires) +
                            "; PRAGMA cache_size = " + std::to_string(r.cache) +
                            "; PRAGMA threads = " + std::to_string(r.coeurs);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

int Reglages_travail_long::Coeurs_aidants() {
    const int coeurs = static_cast<int>(std::thread::hardware_concurrency());
    // One core is left to this thread: 8 cores give 7 helpers, capped at Coeurs_aidants_maximum;
    // hardware_concurrency reporting 0 gives -1, clamped to 0.
    return std::clamp(coeurs - 1, 0, Coeurs_aidants_maximum);
}

namespace detail {
void regler_travail_long(sqlite3* db) {
    regler(db, {-Reglages_travail_long::Cache_kio, 1, Reglages_travail_long::Coeurs_aidants()});
}
}  // namespace detail

Reglages_travail_long::Reglages Reglages_travail_long::En_vigueur(const Database& base) {
    sqlite3* db = live_db(base.impl()).db;
    // Read in the order the Reglages fields take: cache, temporaries, helper threads, as regler
    // writes them back.
    return {reglage_lu(db, "PRAGMA cache_size"), reglage_lu(db, "PRAGMA temp_store"), reglage_lu(db, "PRAGMA threads")};
}

Reglages_travail_long::Reglages_travail_long(const Database& base) : base_(base.impl()) {
    DatabaseImpl& d = live_db(base_);
    // Inside a transaction the engine keeps its temporaries as they are: the work runs
    // with the connection's own settings.
    if (d.trans_depth > 0 || !sqlite3_get_autocommit(d.db)) return;
    avant_ = En_vigueur(base);
    tableaux_apart_.emplace();
    regler(d.db, {-Cache_kio, 1, Coeurs_aidants()});  // temporaries in files
}

Reglages_travail_long::~Reglages_travail_long() {
    // Back to the connection's own, its temporaries in memory again (the engine changes
    // that only outside a transaction: the work's guard has ended by now).
    if (avant_ && base_ && base_->open) regler(base_->db, *avant_);
}

void Database::Close() {
    if (!impl_ || !impl_->open) return;
    // A database still inside a transaction cannot be closed; an already closed or empty handle
    // returns quietly.
    if (impl_->trans_depth > 0)
        fail(errInTransaction, "Opération non supportée dans les transactions : la base '" + impl_->path +
                                   "' ne peut pas être fermée avant la fin de la transaction.");
    impl_->close();
}

std::string EchapperLike(std::string_view typed) {
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        switch (c) {
        // Each wildcard of the old dialect's LIKE is put in brackets so it matches itself: "50*"
        // becomes "50[*]", "[" becomes "[[]"; "]" and "%" pass unchanged.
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
    // A whole sum is already a count of centimes: 12345 means 123.45.
    case Variant::Type::Bool: return rt::Somme_centimes(somme.to_long());
    default: break;
    }
    // A REAL sum: exact while whole and within Centimes' reach.
    const double s = somme.to_double();
    // A REAL sum is kept only when finite, whole and below 1e15 in magnitude: 12345.0 gives 12345
    // centimes, while 12.5 or 1e16 passes nullopt instead.
    if (std::isfinite(s) && s == std::trunc(s) && std::fabs(s) < 1e15)
        r.Ajouter_centimes(static_cast<int64_t>(s));
    else
        r.Ajouter_centimes(std::nullopt);
    return r;
}

double Montant_somme(const Variant& somme) {
    const std::optional<int64_t> c = Somme_lue(somme).centimes();
    // With a count of centimes, 12345 gives 123.45; otherwise the raw sum divided by 100 is
    // returned.
    return c ? static_cast<double>(*c) / 100 : somme.to_double() / 100;
}
}  // namespace dao
