// Recordsets: a table cursor reads one row at a time by key (row id, or the current index);
// a query result is read lazily, row by row. A result moved through forward keeps only
// its current row; one that is moved back, searched, counted or written through keeps
// the rows it reads (see recordset_impl.h).
#include <cmath>
#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>

#include "platform/dao/jet_functions.h"
#include "platform/dao/recordset_impl.h"

namespace dao {

using namespace detail;

namespace {

// Resets and clears the bindings of statement `s` as the scope ends, whether the step returned or
// threw, so a statement the connection keeps for reuse (by_rowid, any, count, del, the cursor
// statements) is ready for its next run. A null `s` does nothing.
struct ResetGuard {
    sqlite3_stmt* s;
    ~ResetGuard() {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

// A query result's states checked as an operation returns (not when it throws: a failure
// is told first, and leaves what its own comments say).
class StatesChecked {
public:
    // Records how many exceptions are in flight when the operation starts. On exit the count is
    // compared: equal means the operation is returning normally and check_states runs; greater
    // means a throw from inside is unwinding and the check is skipped.
    explicit StatesChecked(const RecordsetImpl& r) : r_(r) {}
    ~StatesChecked() {
        if (std::uncaught_exceptions() == exceptions_) r_.check_states();
    }
    StatesChecked(const StatesChecked&) = delete;
    StatesChecked& operator=(const StatesChecked&) = delete;

private:
    const RecordsetImpl& r_;
    const int exceptions_ = std::uncaught_exceptions();
};

// These helpers throw through fail with the code and text the layer reports; being [[noreturn]],
// callers need no return after them.
[[noreturn]] void no_current() { fail(errNoCurrentRecord, "Aucun enregistrement en cours."); }
[[noreturn]] void closed() { fail(errObjectClosed, "Objet invalide ou n'est plus défini."); }
[[noreturn]] void read_only() {
    fail(errReadOnly, "Mise à jour impossible ; la base de données ou l'objet est en lecture seule.");
}

}  // namespace

// A result still reading holds `lazy`. It goes back through release while its database is open;
// once the database is closed it is finalized directly.
RecordsetImpl::~RecordsetImpl() {
    if (lazy) {
        if (dbi && dbi->open) dbi->release(tr->sql, lazy);
        else sqlite3_finalize(lazy);
    }
}

// A table cursor's fields are the table's columns in order, field i being column i, and it shares
// the schema's lowercase name map. Pos::Pending defers the first read: resolve fetches the first
// row on the first call that needs a position.
std::shared_ptr<RecordsetImpl> RecordsetImpl::open_table(const std::shared_ptr<DatabaseImpl>& db,
                                                         std::shared_ptr<TableSchema> schema) {
    auto rs = std::make_shared<RecordsetImpl>();
    rs->dbi = db;
    rs->is_table = true;
    rs->schema = std::move(schema);
    rs->fields.reserve(rs->schema->cols.size());
    for (size_t i = 0; i < rs->schema->cols.size(); ++i) {
        const ColumnInfo& c = rs->schema->cols[i];
        rs->fields.push_back({c.name, c.lower, c, static_cast<int>(i)});
    }
    rs->by_lower = rs->schema->by_lower;
    rs->pos = Pos::Pending;
    db->track(rs);
    return rs;
}

// Only a select can be opened; an action query fails with 3219 before anything is built. A query
// over one table that has a known schema is updatable.
std::shared_ptr<RecordsetImpl> RecordsetImpl::open_query(const std::shared_ptr<DatabaseImpl>& db, std::string_view sql,
                                                         std::vector<Variant> params) {
    auto tr = db->translate(sql);
    if (tr->kind != Translation::Kind::Select)
        fail(3219, "Opération non valide : une requête Action ne peut pas être ouverte comme jeu d'enregistrements.");
    auto rs = std::make_shared<RecordsetImpl>();
    rs->dbi = db;
    rs->source = std::string(sql);
    rs->params = std::move(params);
    rs->tr = tr;
    if (tr->single_table) {
        rs->schema = db->schema(tr->table);
        rs->updatable = rs->schema != nullptr;
        if (rs->updatable) {
            // refetch_sql reads one row again by its row id, with the row id first and then the
            // same select list. Through the alias it matches the translated query's columns. The
            // AS clause is added only when the alias differs from the table name, ignoring ASCII
            // case.
            std::string a = quote_name(tr->from_alias);
            rs->refetch_sql = "SELECT " + a + ".rowid, " + tr->select_list + " FROM " + quote_name(tr->table) +
                              (lower_ascii(tr->from_alias) != lower_ascii(tr->table) ? " AS " + a : std::string()) +
                              " WHERE " + a + ".rowid = ?";
        }
    }
    // The query runs now: the first row is read, or the result is Eof, before the result is
    // tracked by its database.
    rs->run_query();
    db->track(rs);
    return rs;
}

// `steps` goes up with each statement start and each step. live_cell uses it to tell a cached cell
// of the current row from one left over from an earlier row.
void RecordsetImpl::start_statement() {
    ++steps;
    lazy = dbi->acquire(tr->sql);
    // check_parameter_count is given a way to hand the statement back and leave `lazy` null. That
    // keeps the rule that a statement is held only while reading. Parameters bind from 1 in the
    // order given.
    check_parameter_count(lazy, params.size(), 0, [this] {
        dbi->release(tr->sql, lazy);
        lazy = nullptr;
    });
    for (size_t i = 0; i < params.size(); ++i) bind_value(lazy, static_cast<int>(i) + 1, params[i]);
    read = Read::Reading;
}

// For a query over one table the translated SQL reads the row id as column 0, so field i is column
// i+1.
void RecordsetImpl::run_query() {
    start_statement();
    int skip = tr->single_table ? 1 : 0;
    // Fields are built on the first run only; a requery keeps them.
    if (fields.empty()) {
        int n = sqlite3_column_count(lazy);
        for (int i = skip; i < n; ++i) {
            FieldMeta f;
            const char* name = sqlite3_column_name(lazy, i);
            f.name = name ? name : "";
            f.lower = lower_ascii(f.name);
            const char* decl = sqlite3_column_decltype(lazy, i);
            const char* otab = sqlite3_column_table_name(lazy, i);
            const char* ocol = sqlite3_column_origin_name(lazy, i);
            // Each field's column comes from the schema of the table it originates in when the
            // engine names one. Otherwise its type is taken from the declared type. Only a column
            // of this result's own table gets table_col, which set_value requires.
            std::shared_ptr<TableSchema> ts = otab ? dbi->schema(otab) : nullptr;
            int tc = ts && ocol ? ts->find(ocol) : -1;
            if (tc >= 0) f.col = ts->cols[tc];
            else f.col.type = type_from_decl(decl ? decl : "", false, f.col.untyped, f.col.size);
            f.col.name = f.name;
            f.col.lower = f.lower;
            if (updatable && tc >= 0 && ts == schema) f.table_col = tc;
            // `premier` is true only for the first field of its lowercase name. emplace keeps the
            // first index, so by name a join's duplicate resolves to the first.
            f.premier = by_lower.emplace(f.lower, static_cast<int>(fields.size())).second;
            fields.push_back(std::move(f));
        }
        cells.assign(fields.size(), Cell{});
    }
    // Everything read before is dropped. The result starts over in Window mode with nothing let go
    // (base 0), then reads its first row.
    rows.clear();
    keys.clear();
    held.clear();
    base = 0;
    hold = Hold::Window;
    cur = -1;
    const bool une_ligne = fetch_one();
    // The book's state is noted after the first step, when the engine has looked at the file.
    // same_book compares against this to tell whether a rerun would find the same rows.
    note_book();
    if (une_ligne) {
        pos = Pos::Row;
        cur = 0;
    } else
        pos = Pos::Eof;
    check_states();
}

// Only Window moves to All. A result going by keys already holds every row and stays so.
void RecordsetImpl::keep_rows() {
    if (hold == Hold::Window) hold = Hold::All;
}

// A broken read makes row_if rerun the query the next time a row past those kept is asked for.
void RecordsetImpl::broken_read() {
    read = Read::Broken;
    // A read that failed inside a transaction found out whether the engine took it back.
    assert_accord(*dbi);
}

// Only open query results are checked. keys.size() equals base for an updatable result because
// drop_behind and read_to_end push one row id per row let go. For example, base 3 means three
// keys, for rows 0 to 2.
void RecordsetImpl::check_states() const noexcept {
    if (is_table || !open) return;
    check_invariant(hold != Hold::Keys || (base == 0 && keys.empty()),
                    "results: a result going by its keys holds its rows from the first");
    check_invariant(keys.size() == static_cast<size_t>(updatable ? base : 0),
                    "results: a result over one table keeps the key of every row let go of, any other none");
    check_invariant(read == Read::Broken || (read == Read::Reading) == (lazy != nullptr),
                    "results: a statement held exactly while the result is being read");
    check_invariant(held.empty() || (hold == Hold::Keys && read == Read::Reading),
                    "results: rows passed over only while going by keys past a failed read");
    check_invariant(rows.empty() || !rows.back().live || lazy != nullptr,
                    "results: a live row only while the statement stands on it");
    check_invariant(rows.size() < 2 || !rows[rows.size() - 2].live, "results: no live row but the last read");
    check_invariant(pos != Pos::Row || (cur >= base && cur < kept_end()),
                    "results: the current row is among the rows kept");
    assert_accord(*dbi);
}

// Both the layer's state counter and the engine's data version are noted. Either changing means
// something wrote since this result last read.
void RecordsetImpl::note_book() {
    state_read = dbi->state;
    version_read = dbi->data_version();
}

bool RecordsetImpl::same_book() const { return state_read == dbi->state && version_read == dbi->data_version(); }

// The statement goes back first, then run_query reads the result afresh and resets its position to
// the first row or to Eof. The throw comes only after that, so the caller finds the result already
// read again.
void RecordsetImpl::book_changed() {
    if (lazy) {
        dbi->release(tr->sql, lazy);
        lazy = nullptr;
    }
    // The rows as the book holds them now, from the first.
    run_query();
    fail(errDataChanged, "Les données ont changé depuis leur lecture (une autre opération ou un autre programme a "
                         "écrit dans la base) ; elles ont été relues : recommencez l'opération.");
}

// The rows let go of come back as placeholders holding only their row id, marked lost so keyed_row
// fetches them by key. They go in front of the rows still kept. With base 2, keys {7, 9} and one
// kept row of id 12, the result becomes [7 lost, 9 lost, 12] with base 0, and index j is then row
// j of the whole result.
void RecordsetImpl::go_by_keys() {
    std::vector<QRow> toutes;
    toutes.reserve(keys.size() + rows.size());
    for (const int64_t k : keys) {
        QRow r;
        r.rowid = k;
        r.lost = true;
        toutes.push_back(std::move(r));
    }
    // A live last row's values are still in the statement. They are copied out before it is moved
    // into the list.
    if (!rows.empty() && rows.back().live) materialise_row(rows.back());
    for (QRow& r : rows) toutes.push_back(std::move(r));
    rows = std::move(toutes);
    keys = {};
    base = 0;
    hold = Hold::Keys;
}

// The statement is read forward until row j is held or it ends. A null return means j is past the
// result.
const RecordsetImpl::QRow* RecordsetImpl::keyed_row(int64_t j) {
    while (kept_end() <= j && fetch_one()) {}
    if (j >= kept_end() && read == Read::Broken) {
        // The rows past a read that failed: the query run again, every row it holds
        // passed over (found by their keys, they stay where they were).
        held.clear();
        // Every row id already held is put in `held`, so fetch_one skips those rows on the rerun.
        // New rows are appended after the held ones and keep their indexes.
        for (const QRow& r : rows) held.insert(r.rowid);
        if (lazy) dbi->release(tr->sql, lazy);
        lazy = nullptr;
        start_statement();
        while (kept_end() <= j && fetch_one()) {}
    }
    if (j >= kept_end()) return nullptr;
    QRow& r = at(j);
    // A lost row is read again by its key through refetch_sql. A row no longer found is marked
    // deleted, and moves pass over it. On an engine error fail_sqlite throws before `lost` is
    // cleared, so the next access tries again.
    if (r.lost && !r.deleted) {
        Pooled p(*dbi, refetch_sql);
        sqlite3_bind_int64(p.s, 1, r.rowid);
        const int rc = step(p.s);
        if (rc == SQLITE_ROW) {
            r.v.clear();
            r.v.reserve(fields.size());
            for (size_t i = 0; i < fields.size(); ++i) r.v.push_back(column_raw(p.s, static_cast<int>(i) + 1));
        } else if (rc == SQLITE_DONE)
            r.deleted = true;  // deleted since: passed over
        else
            fail_sqlite(dbi->db, rc, source);
        r.lost = false;
    }
    return &r;
}

// Runs the query again from its first row until index `need` is held. It returns false when the
// book changed under an updatable result, which then goes by keys for the caller's keyed_row. It
// returns true when the fresh rows replace the old ones.
bool RecordsetImpl::reread(int64_t need, bool keep) {
    // The result as it stands comes back whole if a read fails on the way (a busy or
    // failing file): its current row stays, and the next read tries again.
    sqlite3_stmt* ancien = lazy;
    std::vector<QRow> anciennes = std::move(rows);
    std::vector<int64_t> anciennes_cles = std::move(keys);
    const int64_t ancienne_base = base;
    const Hold ancienne_tenue = hold;
    const Read ancienne_lecture = read;
    lazy = nullptr;
    auto remettre = [&] {
        if (lazy) dbi->release(tr->sql, lazy);
        lazy = ancien;
        rows = std::move(anciennes);
        keys = std::move(anciennes_cles);
        base = ancienne_base;
        hold = ancienne_tenue;
        read = ancienne_lecture;
    };
    bool meme_livre = true;
    try {
        start_statement();
        rows.clear();
        keys.clear();
        base = 0;
        if (keep) keep_rows();
        // Its first row read, the engine knows of any change made to the file meanwhile.
        bool encore = fetch_one();
        meme_livre = same_book();
        while (meme_livre && encore && kept_end() <= need) encore = fetch_one();
    } catch (...) {
        // On a failing step the result is left exactly as before the call and marked broken. The
        // next read then tries again.
        remettre();
        broken_read();
        throw;
    }
    if (!meme_livre) {
        // The query would not find the rows it found: they are found by their keys, or the
        // clerk is told and the result read again.
        remettre();
        // A result over one table can still find its rows by their keys. Any other result is read
        // again from the start, and book_changed throws errDataChanged.
        if (updatable) {
            go_by_keys();
            return false;
        }
        book_changed();
    }
    // The old statement is released only after the new run succeeded, as long as the old one
    // stood.
    if (ancien) dbi->release(tr->sql, ancien);
    return true;
}

// In Window mode, every row before the current one is let go. With base 0, cur 3 and 4 rows, n is
// 3: three row ids go to keys if the result is updatable, rows[2]'s storage becomes `spare`, one
// row stays, and base becomes 3.
void RecordsetImpl::drop_behind() {
    if (hold != Hold::Window || cur <= base) return;
    const int64_t n = std::min<int64_t>(cur - base, static_cast<int64_t>(rows.size()));
    if (updatable)
        for (int64_t i = 0; i < n; ++i) keys.push_back(rows[static_cast<size_t>(i)].rowid);
    // The storage of the last row let go serves the next row read.
    spare = std::move(rows[static_cast<size_t>(n - 1)]);
    rows.erase(rows.begin(), rows.begin() + n);
    base += n;
}

// Returns row j, reading forward as far as needed, or null when j is past the end or negative. A
// result going by keys is served by keyed_row instead.
const RecordsetImpl::QRow* RecordsetImpl::row_if(int64_t j, bool keep) {
    if (j < 0) return nullptr;
    if (hold == Hold::Keys) return keyed_row(j);
    int64_t need = j;
    // Three cases force a rerun from the first row: j was let go of (j < base), row j lost its
    // values when the statement moved on, or j lies past a read that failed.
    if (j < base || (j < kept_end() && at(j).lost) || (read == Read::Broken && j >= kept_end())) {
        // Rows already let go, or a read that failed: the query is run again from its
        // first row, which finds the same rows while nothing was written on the file since
        // it was first run (else reread goes by keys, or says so). A result that keeps its
        // rows keeps its current one too.
        if (keep && pos == Pos::Row && cur > need) need = cur;
        // For example, with keep, cur 5 and j 2, need becomes 5. The rerun reads through row 5, so
        // the current row stays held.
        if (!reread(need, keep)) return keyed_row(j);
    }
    while (kept_end() <= need)
        if (!fetch_one()) break;
    return j < kept_end() ? &at(j) : nullptr;
}

// A broken read is first restarted through row_if at the first index not held. With keep, the
// result switches to holding every row before reading on.
void RecordsetImpl::read_to_end(bool keep) {
    if (read == Read::Broken) row_if(kept_end(), keep);
    if (keep) keep_rows();
    if (hold != Hold::Window) {
        while (fetch_one()) {}
        return;
    }
    // Each row read, so that the last stays once the statement is done.
    while (fetch_one(true))
        if (rows.size() > 1) {
            if (updatable) keys.push_back(rows.front().rowid);
            spare = std::move(rows.front());
            rows.erase(rows.begin());
            ++base;
        }
}

void RecordsetImpl::before_write() {
    const StatesChecked checked(*this);
    // Nothing is done for a table cursor, a closed result, or a result whose statement is already
    // finished.
    if (is_table || !open || !lazy) return;
    // The rows still ahead are read now, and from now on every row is kept. The rows let
    // go of stay so: a move back finds them again (row_if).
    keep_rows();
    while (fetch_one()) {}
}

// Copies the values from the row the statement now stands on, skipping the row id column of a
// one-table query. It is valid only for the last row read, the only one that can be live.
void RecordsetImpl::materialise_row(QRow& r) {
    if (!r.live) return;
    const int skip = tr->single_table ? 1 : 0;
    const int n = static_cast<int>(fields.size());
    r.v.clear();
    r.v.reserve(n);
    for (int i = 0; i < n; ++i) r.v.push_back(column_raw(lazy, i + skip));
    r.live = false;
}

// Steps the statement once and appends the row it reaches. It returns false once the statement is
// finished or was never held.
bool RecordsetImpl::fetch_one(bool read_values) {
    if (!lazy) return false;
    // The statement is about to leave the last row read: a row kept is read now; one
    // let go loses its values (the result lets it go, or reads it again).
    QRow* avant = !rows.empty() && rows.back().live ? &rows.back() : nullptr;
    // When rows are kept, the row being left has its values copied first. In Window mode it is
    // marked lost after the step, keeping only its row id.
    if (avant && hold != Hold::Window) {
        materialise_row(*avant);
        avant = nullptr;
    }
    // The step count goes up before the step, so cells cached by live_cell for the row being left
    // are stale.
    ++steps;
    int rc = step(lazy);
    // Going on by keys after a failed read: the rows it holds already are passed over.
    while (rc == SQLITE_ROW && !held.empty() && held.count(sqlite3_column_int64(lazy, 0))) rc = step(lazy);
    if (avant) {
        avant->live = false;
        avant->lost = true;
    }
    if (rc == SQLITE_ROW) {
        // The new row reuses the storage of the last row let go, so a read moving forward reuses
        // it instead of allocating each time. Its values are copied only when rows are kept or
        // `read_values` asks.
        QRow r = std::move(spare);
        spare = QRow{};
        r.v.clear();
        r.deleted = false;
        r.lost = false;
        r.rowid = 0;
        r.live = true;
        if (tr->single_table) r.rowid = sqlite3_column_int64(lazy, 0);
        if (hold != Hold::Window || read_values) materialise_row(r);
        rows.push_back(std::move(r));
        return true;
    }
    // The statement is finished either way: `lazy` is cleared and the rows to skip are forgotten
    // before the outcome is handled.
    sqlite3_stmt* s = lazy;
    lazy = nullptr;
    held.clear();
    if (rc != SQLITE_DONE) {
        // The rows after this one are unknown: the next read runs the query again.
        Erreur e = sqlite_error(dbi->db, rc, source);
        dbi->release(tr->sql, s);
        broken_read();
        throw e;
    }
    read = Read::Done;
    dbi->release(tr->sql, s);
    return false;
}


// Fails with errObjectClosed when the result was closed, has no database, or its database was
// closed.
void RecordsetImpl::check_open() const {
    if (!open || !dbi || !dbi->open) closed();
}

// Closing twice does nothing. The statement goes back or is finalized, and the held rows, spare
// storage and edit values are dropped, with their memory freed. Every later call fails through
// check_open.
void RecordsetImpl::close() {
    if (!open) return;
    if (lazy) {
        if (dbi && dbi->open) dbi->release(tr->sql, lazy);
        else sqlite3_finalize(lazy);
        lazy = nullptr;
    }
    open = false;
    rows.clear();
    rows.shrink_to_fit();
    spare = QRow{};
    row.clear();
    edit_vals.clear();
}

// ---- table cursor ------------------------------------------------------------

bool RecordsetImpl::fetch_table(sqlite3_stmt* s) {
    // Steps a table statement whose first column is the row id and loads that row as the current
    // one. On no row it returns false and leaves the cursor's state untouched. Any other outcome
    // throws with the table's name.
    ResetGuard g{s};
    int rc = step(s);
    if (rc == SQLITE_ROW) {
        int n = static_cast<int>(fields.size());
        rowid = sqlite3_column_int64(s, 0);
        row.resize(n);
        for (int i = 0; i < n; ++i) row[i] = column_raw(s, i + 1);
        row_loaded = true;
        row_deleted = false;
        pos = Pos::Row;
        return true;
    }
    if (rc != SQLITE_DONE) fail_sqlite(dbi->db, rc, schema->name);
    return false;
}

// A table cursor loads the current row's values only when they are first needed. A row id no
// longer found was deleted by another; it becomes a deleted row of null values while keeping its
// row id.
void RecordsetImpl::load_row() {
    if (row_loaded) return;
    TableStatements& ts = dbi->table_statements(*schema);
    if (!ts.by_rowid) ts.by_rowid = dbi->acquire("SELECT rowid,* FROM " + quote_name(schema->name) + " WHERE rowid = ?");
    sqlite3_bind_int64(ts.by_rowid, 1, rowid);
    int64_t keep = rowid;
    if (!fetch_table(ts.by_rowid)) {
        rowid = keep;
        row_deleted = true;
        row.assign(fields.size(), Variant());
        row_loaded = true;
    }
}

// Binds the current key from parameter `first` on: the index's columns in order, then the row id
// that breaks ties. With an index of two columns and first 1, the columns go to ?1 and ?2 and the
// row id to ?3. load_row supplies the index values.
void RecordsetImpl::bind_key(sqlite3_stmt* s, int first) {
    if (index) {
        load_row();
        for (int c : index->cols) bind_value(s, first++, row[c]);
    }
    sqlite3_bind_int64(s, first, rowid);
}

// Only a table cursor is ever Pending here. Statement 0 of the cursor statements is the one a move
// to the first row also uses, and no row makes the cursor Eof.
void RecordsetImpl::resolve() {
    if (pos != Pos::Pending) return;
    if (is_table) {
        CursorStatements& cs = dbi->cursor_statements(*schema, index);
        if (!fetch_table(cs.get(0))) pos = Pos::Eof;
    }
}


// Tells whether the result holds any row.
bool RecordsetImpl::has_any() {
    if (is_table) {
        TableStatements& ts = dbi->table_statements(*schema);
        if (!ts.any) ts.any = dbi->acquire("SELECT 1 FROM " + quote_name(schema->name) + " LIMIT 1");
        ResetGuard g{ts.any};
        int rc = step(ts.any);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail_sqlite(dbi->db, rc, schema->name);
        return rc == SQLITE_ROW;
    }
    // Rows were let go of: the result held some.
    if (base > 0) return true;
    for (int64_t j = 0; const QRow* r = row_if(j); ++j)
        if (!r->deleted) return true;
    return false;
}

// A result with no row is both Eof and Bof, whichever side it stands on.
bool RecordsetImpl::eof() {
    check_open();
    resolve();
    return pos == Pos::Eof || (pos == Pos::Bof && !has_any());
}

bool RecordsetImpl::bof() {
    check_open();
    resolve();
    return pos == Pos::Bof || (pos == Pos::Eof && !has_any());
}

// Leaves any edit, then places the cursor on the first row, or throws errNoCurrentRecord when
// there is none.
void RecordsetImpl::move_first() {
    const StatesChecked checked(*this);
    check_open();
    edit_mode = 0;
    if (is_table) {
        if (!fetch_table(dbi->cursor_statements(*schema, index).get(0))) {
            pos = Pos::Eof;
            no_current();
        }
        return;
    }
    // The first row not deleted becomes current. drop_behind then lets go of the rows before it in
    // Window mode.
    for (int64_t j = 0; const QRow* r = row_if(j); ++j)
        if (!r->deleted) {
            cur = j;
            pos = Pos::Row;
            drop_behind();
            return;
        }
    pos = Pos::Eof;
    no_current();
}

// A table cursor takes statement 1, the last row in the current order.
void RecordsetImpl::move_last() {
    const StatesChecked checked(*this);
    check_open();
    edit_mode = 0;
    if (is_table) {
        if (!fetch_table(dbi->cursor_statements(*schema, index).get(1))) {
            pos = Pos::Eof;
            no_current();
        }
        return;
    }
    // A query result reads to its end first, then walks back to the last row not deleted. keep is
    // true so that a rerun holds the row found.
    read_to_end(false);
    for (int64_t j = kept_end() - 1; j >= 0; --j)
        if (!row_if(j, true)->deleted) {
            cur = j;
            pos = Pos::Row;
            return;
        }
    pos = Pos::Eof;
    no_current();
}

// Past the last row, it throws errNoCurrentRecord. Running off the end is not an error: the result
// becomes Eof.
void RecordsetImpl::move_next() {
    const StatesChecked checked(*this);
    check_open();
    resolve();
    edit_mode = 0;
    if (pos == Pos::Eof) no_current();
    if (is_table) {
        CursorStatements& cs = dbi->cursor_statements(*schema, index);
        // From Bof the first row is read. Otherwise statement 2 reads the row after the current
        // key. A row just deleted keeps its key, so the move goes on from where it stood.
        bool found;
        if (pos == Pos::Bof) found = fetch_table(cs.get(0));
        else {
            sqlite3_stmt* st = cs.get(2);
            bind_key(st, 1);
            found = fetch_table(st);
        }
        if (!found) pos = Pos::Eof;
        return;
    }
    // Deleted rows are passed over. At the end, cur is set one past the rows held, and the result
    // becomes Eof.
    for (int64_t j = pos == Pos::Bof ? 0 : cur + 1; const QRow* r = row_if(j); ++j)
        if (!r->deleted) {
            cur = j;
            pos = Pos::Row;
            drop_behind();
            return;
        }
    cur = kept_end();
    pos = Pos::Eof;
}

// The mirror of move_next: statement 1 from Eof, statement 3 for the row before the current key.
// At the first row, the result becomes Bof with cur -1.
void RecordsetImpl::move_previous() {
    const StatesChecked checked(*this);
    check_open();
    resolve();
    edit_mode = 0;
    if (pos == Pos::Bof) no_current();
    if (is_table) {
        CursorStatements& cs = dbi->cursor_statements(*schema, index);
        bool found;
        if (pos == Pos::Eof) found = fetch_table(cs.get(1));
        else {
            sqlite3_stmt* st = cs.get(3);
            bind_key(st, 1);
            found = fetch_table(st);
        }
        if (!found) pos = Pos::Bof;
        return;
    }
    // From Eof a query result reads to its end, so the walk back starts at its last row.
    if (pos == Pos::Eof) read_to_end(false);
    int64_t start = pos == Pos::Eof ? kept_end() - 1 : cur - 1;
    for (int64_t j = start; j >= 0; --j)
        if (!row_if(j, true)->deleted) {
            cur = j;
            pos = Pos::Row;
            return;
        }
    cur = -1;
    pos = Pos::Bof;
}

// A table is counted by the engine. A query result is read to its end, keeping its rows, and
// counts the rows let go of plus those held that are not deleted. With base 4 and six rows held,
// one of them deleted, the count is 4 + 5 = 9.
int64_t RecordsetImpl::record_count() {
    const StatesChecked checked(*this);
    check_open();
    if (is_table) {
        TableStatements& ts = dbi->table_statements(*schema);
        if (!ts.count) ts.count = dbi->acquire("SELECT count(*) FROM " + quote_name(schema->name));
        ResetGuard g{ts.count};
        int rc = step(ts.count);
        if (rc != SQLITE_ROW) fail_sqlite(dbi->db, rc, schema->name);
        return sqlite3_column_int64(ts.count, 0);
    }
    // The rows still to be moved through are kept: they are read once.
    keep_rows();
    read_to_end(true);
    return base + std::count_if(rows.begin(), rows.end(), [](const QRow& r) { return !r.deleted; });
}

// Returns -1 off a row. For a query result it is the index among non-deleted rows: with rows [a, b
// deleted, c] and cur 2 it is 1.
int64_t RecordsetImpl::absolute_position() {
    check_open();
    resolve();
    if (pos != Pos::Row) return -1;
    if (!is_table) {
        if (base > 0) return cur;  // the rows let go of were not deleted through it (it keeps them once written through)
        return std::count_if(rows.begin(), rows.begin() + cur, [](const QRow& r) { return !r.deleted; });
    }
    CursorStatements& cs = dbi->cursor_statements(*schema, index);
    // For a table, the rows whose key tuple sorts before the current one are counted. With an
    // index of two columns the marks are (?,?,?), bound by bind_key.
    std::string marks = "(";
    size_t n = index ? index->cols.size() + 1 : 1;
    for (size_t i = 0; i < n; ++i) marks += i ? ",?" : "?";
    Pooled p(*dbi, "SELECT count(*) FROM " + quote_name(schema->name) + " WHERE (" + cs.key_list + ") < " + marks + ")");
    bind_key(p.s, 1);
    int rc = step(p.s);
    if (rc != SQLITE_ROW) fail_sqlite(dbi->db, rc, schema->name);
    return sqlite3_column_int64(p.s, 0);
}

// ---- searches ------------------------------------------------------------------

void RecordsetImpl::find(std::string_view criteria, const std::vector<Variant>& cparams, bool forward, bool from_start) {
    // The criteria is translated against the result's tables, and is_bool_field tells the
    // translation which fields are booleans.
    const StatesChecked checked(*this);
    check_open();
    resolve();
    edit_mode = 0;
    std::vector<std::string> tables = is_table ? std::vector<std::string>{schema->name} : tr->tables;
    std::string crit = translate_expression(
        criteria, tables,
        [this](const std::vector<std::string>& t, std::string_view f) { return dbi->is_bool_field(t, f); });

    if (is_table) {
        CursorStatements& cs = dbi->cursor_statements(*schema, index);
        // Searching from the current row adds a comparison of the key tuple against the current
        // key. The comparison is > forward and < backward, the order follows the search, and LIMIT
        // 1 takes the nearest match.
        bool after = !from_start && pos == Pos::Row;
        std::string sql = "SELECT rowid,* FROM " + quote_name(schema->name) + " WHERE (" + crit + ")";
        size_t nkeys = 0;
        if (after) {
            nkeys = index ? index->cols.size() + 1 : 1;
            std::string marks = "(";
            for (size_t i = 0; i < nkeys; ++i) marks += i ? ",?" : "?";
            sql += " AND (" + cs.key_list + ") " + (forward ? ">" : "<") + " " + marks + ")";
        }
        sql += " ORDER BY " + (forward ? cs.order_asc : cs.order_desc) + " LIMIT 1";
        Pooled p(*dbi, sql);
        // The statement's parameters must be the criteria's own plus the key marks. The key values
        // are bound after the criteria's parameters.
        check_parameter_count(p.s, cparams.size(), nkeys);
        if (!from_start && pos != Pos::Row) {
            // From BOF a FindNext searches from the start; from EOF a FindPrevious from the end.
            bool at_start = pos == Pos::Bof;
            // Off a row, FindNext from Eof and FindPrevious from Bof can find nothing. FindNext
            // from Bof and FindPrevious from Eof search the whole table, since `after` is false.
            if ((forward && !at_start) || (!forward && at_start)) {
                nomatch = true;
                return;
            }
        }
        for (size_t i = 0; i < cparams.size(); ++i) bind_value(p.s, static_cast<int>(i) + 1, cparams[i]);
        if (after) bind_key(p.s, static_cast<int>(cparams.size()) + 1);
        // Keep the current row if nothing matches.
        int64_t keep_id = rowid;
        std::vector<Variant> keep_row = row;
        bool keep_loaded = row_loaded, keep_deleted = row_deleted;
        Pos keep_pos = pos;
        if (fetch_table(p.s)) nomatch = false;
        else {
            nomatch = true;
            rowid = keep_id;
            row = std::move(keep_row);
            row_loaded = keep_loaded;
            row_deleted = keep_deleted;
            pos = keep_pos;
        }
        return;
    }

    // A query result: the criteria is tested on each kept row, in the recordset's order.
    std::string sql = "SELECT 1 FROM (SELECT ";
    std::vector<std::string> seen;
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string name = fields[i].name;
        std::string low = lower_ascii(name);
        // A name repeated, ignoring case, gets its index as a suffix: two fields "id" at 0 and 3
        // become "id" and "id_3". With no fields the subquery selects 1.
        if (std::find(seen.begin(), seen.end(), low) != seen.end()) name += "_" + std::to_string(i);
        seen.push_back(low);
        sql += (i ? ", ? COLLATE JETCI AS " : "? COLLATE JETCI AS ") + quote_name(name);
    }
    if (fields.empty()) sql += "1";
    sql += ") WHERE (" + crit + ")";
    Pooled p(*dbi, sql);
    int n = static_cast<int>(fields.size());
    // Fields take parameters 1 to n. The criteria's own parameters follow from n+1.
    check_parameter_count(p.s, cparams.size(), fields.size());
    for (size_t i = 0; i < cparams.size(); ++i) bind_value(p.s, n + static_cast<int>(i) + 1, cparams[i]);
    // The statement is reset after each row, so it can be rebound for the next.
    auto test = [&](int64_t j) {
        QRow& r = at(j);
        materialise_row(r);
        for (int k = 0; k < n; ++k) bind_value(p.s, k + 1, r.v[k]);
        int rc = step(p.s);
        sqlite3_reset(p.s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail_sqlite(dbi->db, rc, criteria);
        return rc == SQLITE_ROW;
    };
    auto hit = [&](int64_t j) {
        cur = j;
        pos = Pos::Row;
        nomatch = false;
    };
    // A search keeps the rows it reads: the current row stays when nothing matches.
    keep_rows();
    if (forward) {
        // A forward search starts at the first row, from the start or from Bof, or after the
        // current row. From Eof (-1) nothing is searched, and there is no match.
        int64_t j = from_start ? 0 : (pos == Pos::Bof ? 0 : pos == Pos::Row ? cur + 1 : -1);
        if (j >= 0)
            for (; const QRow* r = row_if(j, true); ++j)
                if (!r->deleted && test(j)) return hit(j);
    } else {
        // A backward search reads to the end first, so it can start from the last row or from Eof.
        read_to_end(true);
        int64_t j = from_start ? kept_end() - 1 : (pos == Pos::Eof ? kept_end() - 1 : pos == Pos::Row ? cur - 1 : -1);
        for (; j >= 0; --j)
            if (!row_if(j, true)->deleted && test(j)) return hit(j);
    }
    nomatch = true;
}

// Only a table cursor has an index; an empty name goes back to row id order.
void RecordsetImpl::set_index(std::string_view name) {
    check_open();
    if (!is_table) fail(3251, "Opération non autorisée pour ce type d'objet.");
    if (name.empty()) {
        index = nullptr;
        return;
    }
    std::string low = lower_ascii(name);
    // The name matches the index's logical or engine name, ignoring ASCII case. On a row, the
    // row's values are loaded before the switch, so the next move can bind the key of the new
    // index.
    for (const IndexInfo& ix : schema->indexes)
        if (lower_ascii(ix.logical) == low || lower_ascii(ix.sql_name) == low) {
            if (pos == Pos::Row) load_row();
            index = &ix;
            return;
        }
    fail(errNotAnIndex, "'" + std::string(name) + "' n'est pas un index de cette table.");
}

// A seek on a table cursor finds the nearest row whose first index column satisfies `op` against
// `key`. Without an index it fails with errNoIndex.
void RecordsetImpl::seek(std::string_view op, const Variant& key) {
    check_open();
    if (!is_table) fail(3251, "Opération non autorisée pour ce type d'objet.");
    if (!index) fail(errNoIndex, "Opération non valide sans index en cours.");
    resolve();
    edit_mode = 0;
    std::string o(op);
    // Spaces are removed, so "> =" reads as ">=". = and the greater-than forms take the first row
    // in ascending order, the less-than forms the first in descending order, and anything else
    // fails with 3001.
    o.erase(std::remove(o.begin(), o.end(), ' '), o.end());
    bool asc;
    if (o == "=" || o == ">=" || o == ">") asc = true;
    else if (o == "<=" || o == "<") asc = false;
    else fail(3001, "Argument non valide : '" + std::string(op) + "'.");
    // Only the first column of the index is compared. The key is first converted as that column
    // would store it.
    const ColumnInfo& c = schema->cols[index->cols[0]];
    Variant k;
    try {
        k = stored_value(key, c);
    } catch (const Erreur&) {
        nomatch = true;  // a key that cannot be a value of the field matches nothing
        return;
    }
    CursorStatements& cs = dbi->cursor_statements(*schema, index);
    Pooled p(*dbi, "SELECT rowid,* FROM " + quote_name(schema->name) + " WHERE " + quote_name(c.name) + " " + o +
                       " ? ORDER BY " + (asc ? cs.order_asc : cs.order_desc) + " LIMIT 1");
    bind_value(p.s, 1, k);
    // As in find, the current row is restored when nothing is found.
    int64_t keep_id = rowid;
    std::vector<Variant> keep_row = row;
    bool keep_loaded = row_loaded, keep_deleted = row_deleted;
    Pos keep_pos = pos;
    if (fetch_table(p.s)) nomatch = false;
    else {
        nomatch = true;
        rowid = keep_id;
        row = std::move(keep_row);
        row_loaded = keep_loaded;
        row_deleted = keep_deleted;
        pos = keep_pos;
    }
}

// ---- editing -----------------------------------------------------------------

const std::vector<Variant>& RecordsetImpl::current_values() {
    // Returns the current row's values, throwing errNoCurrentRecord off a row and errRecordDeleted
    // for a deleted row.
    resolve();
    if (pos != Pos::Row) no_current();
    if (is_table) {
        load_row();
        if (row_deleted) fail(errRecordDeleted, "Enregistrement supprimé.");
        return row;
    }
    QRow& r = at(cur);
    if (r.deleted) fail(errRecordDeleted, "Enregistrement supprimé.");
    // row_if may rerun the query or fetch by key and can move the vector's storage, so the row is
    // looked up again afterwards. A fetch by key can find the row deleted meanwhile.
    if (r.lost) row_if(cur, true);  // read again: the statement left it
    QRow& courant = at(cur);
    if (courant.deleted) fail(errRecordDeleted, "Enregistrement supprimé.");  // by another, since
    materialise_row(courant);
    return courant.v;
}

// Throws errItemNotFound when no field has the name.
int RecordsetImpl::field_index(std::string_view name) const {
    check_open();
    // The names as the windows write them, compared without regard to case and
    // without a copy: a row's fields are read by name many times over.
    auto bas = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    auto nomme = [&](size_t i) {
        const std::string& l = fields[i].lower;
        // Lengths are compared first, then the first letter, then the rest. Only ASCII letters are
        // lowered, matching lower_ascii.
        if (l.size() != name.size() || (!l.empty() && l[0] != bas(name[0]))) return false;
        size_t k = 1;
        while (k < l.size() && l[k] == bas(name[k])) ++k;
        return k >= l.size();
    };
    // A listing reads its fields in the same order at every row: the field after the
    // last one found is tried first (the first field of its name: a name twice in a join
    // names the first).
    if (suivant_lu < fields.size() && fields[suivant_lu].premier && nomme(suivant_lu)) return static_cast<int>(suivant_lu++);
    for (size_t i = 0; i < fields.size(); ++i)
        if (nomme(i)) {
            suivant_lu = i + 1;
            return static_cast<int>(i);
        }
    auto it = by_lower.find(lower_ascii(name));
    if (it == by_lower.end()) {
        // "Table.Field" names the field of that table
        if (size_t dot = name.rfind('.'); dot != std::string_view::npos) return field_index(name.substr(dot + 1));
        fail(errItemNotFound, "Élément non trouvé dans cette collection : '" + std::string(name) + "'.");
    }
    return it->second;
}

// The field reads below come through a Field, which found the result open: they do not
// ask again.

Variant RecordsetImpl::value(int i) {
    // Returns field i as a Variant of the field's type.
    if (i < 0 || i >= static_cast<int>(fields.size())) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    const ColumnInfo& c = fields[i].col;
    // While editing, a field given a value returns it. In Edit mode every field returns its edit
    // value, taken from the row. A field not given a value after AddNew returns its column's
    // default.
    if (edit_mode) {
        if (dirty[i] || edit_mode == 1) return typed_value(edit_vals[i], c);
        return c.dflt;
    }
    // The key of a row just added is its row id: no need to read the row back for it.
    if (is_table && c.counter && pos == Pos::Row && !row_loaded && !row_deleted) return typed_value(Variant(rowid), c);
    // A row still in the statement: the one value, straight from it.
    if (const Cell* v = live_cell(i)) {
        switch (v->kind) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: return typed_value(Variant(static_cast<long long>(v->whole)), c);
        case SQLITE_FLOAT: return typed_value(Variant(v->real), c);
        default:
            // A stored date made a date without the copy of its text.
            if (!c.untyped && c.type == TypeChamp::Date)
                if (auto d = rt::Date::from_iso(v->text_view())) return Variant(*d);
            return typed_value(Variant(std::string(v->text_view())), c);
        }
    }
    // Otherwise the row's values are read through current_values, which may read the row again.
    return typed_value(current_values()[i], c);
}

// Returns null unless this is a query result, not editing, standing on a live, non-deleted current
// row. In that case the caller falls back to stored or value.
const RecordsetImpl::Cell* RecordsetImpl::live_cell(int i) {
    if (is_table || edit_mode || pos != Pos::Row || i < 0 || i >= static_cast<int>(fields.size())) return nullptr;
    const QRow& r = at(cur);
    if (!r.live || r.deleted) return nullptr;
    Cell& v = cells[static_cast<size_t>(i)];
    // A cell read at the current step belongs to this row. A step since then makes it stale, and
    // it is read again.
    if (v.step == steps) return &v;
    // Read once for this row: its kind, and its value as the engine holds it.
    const int col = i + (tr->single_table ? 1 : 0);
    v.step = steps;
    // The engine's value of the column, read through once: one call to the statement
    // (the connection serves one thread at a time), then its kind and its value.
    sqlite3_value* valeur = sqlite3_column_value(lazy, col);
    v.kind = sqlite3_value_type(valeur);
    switch (v.kind) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER: v.whole = sqlite3_value_int64(valeur); break;
    case SQLITE_FLOAT: v.real = sqlite3_value_double(valeur); break;
    default:
        // The text pointer is the engine's, valid only until the statement steps again.
        v.text = reinterpret_cast<const char*>(sqlite3_value_text(valeur));
        v.bytes = v.text ? sqlite3_value_bytes(valeur) : 0;
    }
    return &v;
}

// Returns the value as held in memory, or null when the caller must go through value(). For a
// table, a counter field of a row not yet loaded returns null, so value() can answer with the row
// id without a read.
const Variant* RecordsetImpl::stored(int i) {
    if (edit_mode || i < 0 || i >= static_cast<int>(fields.size())) return nullptr;
    if (is_table) {
        resolve();
        if (pos != Pos::Row || (fields[i].col.counter && !row_loaded)) return nullptr;
        load_row();
        return row_deleted ? nullptr : &row[static_cast<size_t>(i)];
    }
    if (pos != Pos::Row) return nullptr;
    const QRow& r = at(cur);
    if (r.live || r.lost || r.deleted) return nullptr;
    return &r.v[static_cast<size_t>(i)];
}

namespace {

// These kinds allow fast paths: text, integer and real fields whose stored kind matches need no
// Variant conversion.
bool texte(const ColumnInfo& c) { return !c.untyped && (c.type == TypeChamp::Text || c.type == TypeChamp::Memo); }
bool entier(const ColumnInfo& c) {
    return !c.untyped && (c.type == TypeChamp::Integer || c.type == TypeChamp::Long || c.type == TypeChamp::Counter);
}
bool reel(const ColumnInfo& c) { return !c.untyped && c.type == TypeChamp::Double; }

}  // namespace

// The fast paths apply when the engine's kind matches the field: for example, text in a Text field
// comes back with no conversion. Anything else goes through value(i).to_text().
std::string RecordsetImpl::text(int i) {
    if (const Cell* v = live_cell(i)) {
        if (v->kind == SQLITE_NULL) return {};
        if (v->kind == SQLITE_TEXT && texte(fields[i].col)) return std::string(v->text_view());
    } else if (const Variant* v = stored(i)) {
        if (v->is_null()) return {};
        if (v->type() == Variant::Type::Text && texte(fields[i].col)) return *v->text_ptr();
    }
    return value(i).to_text();
}

// An integer serves both integer and Double fields, a real only Double fields, and null reads as
// 0.0.
double RecordsetImpl::number(int i) {
    if (const Cell* v = live_cell(i)) {
        if (v->kind == SQLITE_NULL) return 0.0;
        const ColumnInfo& c = fields[i].col;
        if (v->kind == SQLITE_FLOAT && reel(c)) return v->real;
        if (v->kind == SQLITE_INTEGER && (reel(c) || entier(c))) return static_cast<double>(v->whole);
    } else if (const Variant* v = stored(i)) {
        const ColumnInfo& c = fields[i].col;
        if (v->is_null()) return 0.0;
        if ((v->type() == Variant::Type::Double && reel(c)) || (v->type() == Variant::Type::Long && (reel(c) || entier(c))))
            return v->to_double();
    }
    return value(i).to_double();
}

// Null reads as 0. Only an integer value in an integer field skips conversion.
int64_t RecordsetImpl::whole(int i) {
    if (const Cell* v = live_cell(i)) {
        if (v->kind == SQLITE_NULL) return 0;
        if (v->kind == SQLITE_INTEGER && entier(fields[i].col)) return v->whole;
    } else if (const Variant* v = stored(i)) {
        if (v->is_null()) return 0;
        if (v->type() == Variant::Type::Long && entier(fields[i].col)) return v->to_long();
    }
    return value(i).to_long();
}

// Answers from the live cell or the held value when there is one; only otherwise through value().
bool RecordsetImpl::null(int i) {
    if (const Cell* v = live_cell(i)) return v->kind == SQLITE_NULL;
    if (const Variant* v = stored(i)) return v->is_null();
    return value(i).is_null();
}

// Only while editing. In a query result, the field must come from the result's own table, or it
// fails with 3164. stored_value converts the value to the column's stored form and may throw,
// leaving the field unchanged.
void RecordsetImpl::set_value(int i, const Variant& v) {
    check_open();
    if (i < 0 || i >= static_cast<int>(fields.size())) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    if (!edit_mode) fail(errUpdateWithoutEdit, "Update ou CancelUpdate sans AddNew ou Edit.");
    if (!is_table && fields[i].table_col < 0) fail(3164, "Impossible de mettre à jour le champ '" + fields[i].name + "'.");
    edit_vals[i] = stored_value(v, fields[i].col);
    dirty[i] = true;
}

// Mode 2 is an addition. Every field is null and marked unchanged, so an Update with nothing set
// inserts the defaults.
void RecordsetImpl::add_new() {
    check_open();
    if (!is_table && !updatable) read_only();
    // A table cursor not yet placed stays so: the new row, once written, becomes
    // the current one, and a cancelled addition finds the first row as before.
    edit_mode = 2;
    edit_vals.assign(fields.size(), Variant());
    dirty.assign(fields.size(), false);
}

// The current values are copied before entering mode 1, so a result with no row, or a deleted one,
// throws and stays out of edit mode.
void RecordsetImpl::edit() {
    check_open();
    if (!is_table && !updatable) read_only();
    edit_vals = current_values();
    edit_mode = 1;
    dirty.assign(fields.size(), false);
}

void RecordsetImpl::cancel_update() {
    check_open();
    if (!edit_mode) fail(errUpdateWithoutEdit, "Update ou CancelUpdate sans AddNew ou Edit.");
    edit_mode = 0;
}

// Writes the pending addition or edit. dbi->before_write runs on the database first. A query
// result then keeps every row it reads, so the written row stays where it is.
void RecordsetImpl::update() {
    const StatesChecked checked(*this);
    check_open();
    if (!edit_mode) fail(errUpdateWithoutEdit, "Update ou CancelUpdate sans AddNew ou Edit.");
    dbi->before_write();
    if (!is_table) keep_rows();  // written through: it keeps what it reads
    const TableSchema& t = *schema;
    // Maps a field to its table column: itself for a table, table_col for a query result.
    auto column_of = [&](size_t i) -> const std::string& {
        return t.cols[is_table ? i : static_cast<size_t>(fields[i].table_col)].name;
    };
    sqlite3* db = dbi->db;

    if (edit_mode == 2) {
        sqlite3_stmt* s;
        std::string sql;
        TableStatements* ts = is_table ? &dbi->table_statements(t) : nullptr;
        // Table cursors cache one INSERT per mask of changed fields. Query results prepare one and
        // give it back after use. For example, with columns a, b, c and only b and c changed, the
        // SQL is INSERT INTO t (b, c) VALUES (?, ?), with names quoted; nothing changed gives
        // DEFAULT VALUES.
        if (ts && ts->inserts.count(dirty)) s = ts->inserts[dirty];
        else {
            std::string cols, marks;
            for (size_t i = 0; i < dirty.size(); ++i)
                if (dirty[i]) {
                    cols += (cols.empty() ? "" : ",") + quote_name(column_of(i));
                    marks += marks.empty() ? "?" : ",?";
                }
            sql = "INSERT INTO " + quote_name(t.name) +
                  (cols.empty() ? std::string(" DEFAULT VALUES") : " (" + cols + ") VALUES (" + marks + ")");
            s = dbi->acquire(sql);
            if (ts) ts->inserts[dirty] = s;
        }
        int k = 1;
        for (size_t i = 0; i < dirty.size(); ++i)
            if (dirty[i]) bind_value(s, k++, edit_vals[i]);
        int rc = step(s);
        std::optional<Erreur> echec;
        // The error is kept while the statement is reset and cleared, and given back if not
        // cached, then thrown, so no statement stays mid-step.
        if (rc != SQLITE_DONE) echec = sqlite_error(db, rc, t.name);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (!ts) dbi->release(sql, s);
        if (echec) throw *echec;
        int64_t id = sqlite3_last_insert_rowid(db);
        edit_mode = 0;
        // On a table cursor the new row becomes current, loaded lazily, and its row id is
        // LastModified.
        if (is_table) {
            rowid = id;
            row_loaded = false;
            row_deleted = false;
            pos = Pos::Row;
            last_modified = id;
        } else {
            // In a query result the row is read back by its id, so defaults and the counter show.
            // Failing that, the values given are used. It is appended after every row held,
            // becomes current, and its index is LastModified.
            QRow r;
            r.rowid = id;
            Pooled p(*dbi, refetch_sql);
            sqlite3_bind_int64(p.s, 1, id);
            if (sqlite3_step(p.s) == SQLITE_ROW)
                for (size_t i = 0; i < fields.size(); ++i) r.v.push_back(column_raw(p.s, static_cast<int>(i) + 1));
            else
                r.v = edit_vals;
            rows.push_back(std::move(r));
            cur = kept_end() - 1;
            pos = Pos::Row;
            last_modified = cur;
        }
        return;
    }

    // Edit
    int64_t id = is_table ? rowid : at(cur).rowid;
    // The UPDATE runs only when a field changed. It is cached per mask as for inserts, and the row
    // id is bound after the values.
    if (std::find(dirty.begin(), dirty.end(), true) != dirty.end()) {
        sqlite3_stmt* s;
        std::string sql;
        TableStatements* ts = is_table ? &dbi->table_statements(t) : nullptr;
        if (ts && ts->updates.count(dirty)) s = ts->updates[dirty];
        else {
            std::string sets;
            for (size_t i = 0; i < dirty.size(); ++i)
                if (dirty[i]) sets += (sets.empty() ? "" : ",") + quote_name(column_of(i)) + "=?";
            sql = "UPDATE " + quote_name(t.name) + " SET " + sets + " WHERE rowid = ?";
            s = dbi->acquire(sql);
            if (ts) ts->updates[dirty] = s;
        }
        int k = 1;
        for (size_t i = 0; i < dirty.size(); ++i)
            if (dirty[i]) bind_value(s, k++, edit_vals[i]);
        sqlite3_bind_int64(s, k, id);
        int rc = step(s);
        std::optional<Erreur> echec;
        if (rc != SQLITE_DONE) echec = sqlite_error(db, rc, t.name);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (!ts) dbi->release(sql, s);
        if (echec) throw *echec;
    }
    edit_mode = 0;
    // A table cursor rereads the row on its next access. A query result reads it back now, or
    // keeps the values given.
    if (is_table) {
        row_loaded = false;
        last_modified = id;
    } else {
        Pooled p(*dbi, refetch_sql);
        sqlite3_bind_int64(p.s, 1, id);
        // The row as stored (a read of the row just written; without it, the values given).
        if (sqlite3_step(p.s) == SQLITE_ROW)
            for (size_t i = 0; i < fields.size(); ++i) at(cur).v[i] = column_raw(p.s, static_cast<int>(i) + 1);
        else
            at(cur).v = edit_vals;
        last_modified = cur;
    }
}

void RecordsetImpl::del() {
    const StatesChecked checked(*this);
    check_open();
    if (!is_table && !updatable) read_only();
    // Throws first if there is no current row, or it is already deleted.
    current_values();  // a current, not deleted record
    edit_mode = 0;
    dbi->before_write();
    if (!is_table) keep_rows();  // written through: it keeps what it reads
    // The table's DELETE by row id serves both kinds: a query result's schema is its one table.
    TableStatements& ts = dbi->table_statements(*schema);
    if (!ts.del) ts.del = dbi->acquire("DELETE FROM " + quote_name(schema->name) + " WHERE rowid = ?");
    ResetGuard g{ts.del};
    sqlite3_bind_int64(ts.del, 1, is_table ? rowid : at(cur).rowid);
    int rc = step(ts.del);
    if (rc != SQLITE_DONE) fail_sqlite(dbi->db, rc, schema->name);
    // In a query result the row stays in place, marked deleted. Moves, counts and searches pass
    // over it.
    if (is_table) row_deleted = true;  // the key stays, so that MoveNext goes on from here
    else at(cur).deleted = true;
}

// A table bookmark is the row id; a query result's is the row's index. Both require a current,
// non-deleted row.
Bookmark RecordsetImpl::bookmark() {
    check_open();
    current_values();
    return Bookmark{is_table ? rowid : cur};
}

void RecordsetImpl::set_bookmark(const Bookmark& b) {
    const StatesChecked checked(*this);
    check_open();
    edit_mode = 0;
    if (is_table) {
        TableStatements& ts = dbi->table_statements(*schema);
        // The row is read by its row id. If it is not found, the row id, values and position are
        // put back before 3159 is thrown.
        if (!ts.by_rowid) ts.by_rowid = dbi->acquire("SELECT rowid,* FROM " + quote_name(schema->name) + " WHERE rowid = ?");
        sqlite3_bind_int64(ts.by_rowid, 1, b.value);
        int64_t keep = rowid;
        std::vector<Variant> keep_row = row;
        Pos keep_pos = pos;
        if (!fetch_table(ts.by_rowid)) {
            rowid = keep;
            row = std::move(keep_row);
            pos = keep_pos;
            fail(3159, "Signet non valide.");
        }
        return;
    }
    // A query bookmark is valid only below the rows read so far, including those let go of. row_if
    // may rerun the query to reach it.
    const QRow* r = b.value >= 0 && b.value < kept_end() ? row_if(b.value, true) : nullptr;
    if (!r || r->deleted) fail(3159, "Signet non valide.");
    cur = b.value;
    pos = Pos::Row;
}

// Leaves any edit and clears NoMatch. A table cursor goes back to Pending, and its next access
// reads the first row. A query result gives back its statement and runs again with the same
// fields.
void RecordsetImpl::requery() {
    check_open();
    edit_mode = 0;
    nomatch = false;
    if (is_table) {
        pos = Pos::Pending;
        row_loaded = false;
        return;
    }
    if (lazy) {
        dbi->release(tr->sql, lazy);
        lazy = nullptr;
    }
    run_query();
}

// ---------------------------------------------------------------------------
// Public handles
// ---------------------------------------------------------------------------

static RecordsetImpl& live_rs(const std::shared_ptr<RecordsetImpl>& p) {
    if (!p) closed();
    p->check_open();
    return *p;
}

// A Field holds its result and a field index resolved once. Each read is delegated to the result.
Variant Field::Value() const { return live_rs(rs_).value(index_); }
std::string Field::Text() const { return live_rs(rs_).text(index_); }
double Field::Double() const { return live_rs(rs_).number(index_); }
int64_t Field::Long() const { return live_rs(rs_).whole(index_); }
bool Field::IsNull() const { return live_rs(rs_).null(index_); }
Field& Field::operator=(const Variant& v) {
    live_rs(rs_).set_value(index_, v);
    return *this;
}
std::string Field::Name() const {
    auto& r = live_rs(rs_);
    if (index_ < 0 || index_ >= static_cast<int>(r.fields.size())) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    return r.fields[index_].name;
}
TypeChamp Field::Type() const {
    auto& r = live_rs(rs_);
    if (index_ < 0 || index_ >= static_cast<int>(r.fields.size())) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    return r.fields[index_].col.type;
}
// The size in bytes by type. A Text field's declared size, and 0 for Memo.
int Field::Size() const {
    auto& r = live_rs(rs_);
    if (index_ < 0 || index_ >= static_cast<int>(r.fields.size())) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    const ColumnInfo& c = r.fields[index_].col;
    switch (c.type) {
    case TypeChamp::Boolean: return 1;
    case TypeChamp::Integer: return 2;
    case TypeChamp::Long:
    case TypeChamp::Counter: return 4;
    case TypeChamp::Double:
    case TypeChamp::Date: return 8;
    case TypeChamp::Text: return c.size;
    case TypeChamp::Memo: return 0;
    }
    return 0;
}

// Unlike the other calls, it answers without throwing on a closed result.
bool Recordset::IsOpen() const { return impl_ && impl_->open && impl_->dbi && impl_->dbi->open; }
bool Recordset::Eof() const { return live_rs(impl_).eof(); }
bool Recordset::Bof() const { return live_rs(impl_).bof(); }
void Recordset::MoveFirst() { live_rs(impl_).move_first(); }
void Recordset::MoveLast() { live_rs(impl_).move_last(); }
void Recordset::MoveNext() { live_rs(impl_).move_next(); }
void Recordset::MovePrevious() { live_rs(impl_).move_previous(); }
int64_t Recordset::RecordCount() const { return live_rs(impl_).record_count(); }
int64_t Recordset::AbsolutePosition() const { return live_rs(impl_).absolute_position(); }
void Recordset::FindFirst(std::string_view c, std::vector<Variant> p) { live_rs(impl_).find(c, p, true, true); }
void Recordset::FindNext(std::string_view c, std::vector<Variant> p) { live_rs(impl_).find(c, p, true, false); }
void Recordset::FindLast(std::string_view c, std::vector<Variant> p) { live_rs(impl_).find(c, p, false, true); }
void Recordset::FindPrevious(std::string_view c, std::vector<Variant> p) { live_rs(impl_).find(c, p, false, false); }
bool Recordset::NoMatch() const { return live_rs(impl_).nomatch; }
void Recordset::Index(std::string_view name) { live_rs(impl_).set_index(name); }
std::string Recordset::Index() const {
    auto& r = live_rs(impl_);
    return r.index ? r.index->logical : std::string();
}
void Recordset::Seek(std::string_view op, const Variant& key) { live_rs(impl_).seek(op, key); }
void Recordset::AddNew() { live_rs(impl_).add_new(); }
void Recordset::Edit() { live_rs(impl_).edit(); }
void Recordset::Update() { live_rs(impl_).update(); }
void Recordset::CancelUpdate() { live_rs(impl_).cancel_update(); }
void Recordset::Delete() { live_rs(impl_).del(); }
int Recordset::EditMode() const { return live_rs(impl_).edit_mode; }
Bookmark Recordset::GetBookmark() const { return live_rs(impl_).bookmark(); }
void Recordset::SetBookmark(const Bookmark& b) { live_rs(impl_).set_bookmark(b); }
Bookmark Recordset::LastModified() const {
    auto& r = live_rs(impl_);
    if (r.last_modified < 0) no_current();
    return Bookmark{r.last_modified};
}
void Recordset::Requery() { live_rs(impl_).requery(); }
// Rows held in memory: at most one for a table cursor; for a query result, those it has not let go
// of.
int64_t Recordset::Lignes_gardees() const {
    auto& r = live_rs(impl_);
    if (r.is_table) return r.pos == RecordsetImpl::Pos::Row && r.row_loaded ? 1 : 0;
    return static_cast<int64_t>(r.rows.size());
}
void Recordset::Close() {
    if (impl_) impl_->close();
}
// The name is resolved once, and the Field then reads by index.
Field Recordset::operator()(std::string_view name) const { return Field(impl_, live_rs(impl_).field_index(name)); }
Field Recordset::operator()(int index) const {
    auto& r = live_rs(impl_);
    if (index < 0 || index >= static_cast<int>(r.fields.size())) fail(errItemNotFound, "Élément non trouvé dans cette collection.");
    return Field(impl_, index);
}
int Recordset::FieldCount() const { return static_cast<int>(live_rs(impl_).fields.size()); }

// ---- forward reads -------------------------------------------------------------

void LectureImpl::lacher() {
    // Does nothing without a statement. Otherwise the read leaves its database's list of reads,
    // and its statement goes back, or is finalized once the database is closed.
    sur_ligne = false;
    if (!s) return;
    std::erase(dbi->lectures, this);
    sqlite3_stmt* st = s;
    s = nullptr;
    if (dbi->open) dbi->release(sql, st);
    else sqlite3_finalize(st);
}

void LectureImpl::terminer(Erreur pourquoi) {
    // Ends a read still holding its statement, keeping the reason. Suivante throws it from then
    // on.
    if (!s) return;
    lacher();
    echec = std::move(pourquoi);
}

void LectureImpl::hors_ligne() const { no_current(); }
void LectureImpl::hors_colonnes() { fail(errItemNotFound, "Élément non trouvé dans cette collection."); }

namespace {

// The read standing on a row, with a column i.
const LectureImpl& sur_la_ligne(const std::unique_ptr<LectureImpl>& l, int i) {
    // A missing read has no current row. Otherwise verifier is asked about column i before any
    // value is read.
    if (!l) no_current();
    l->verifier(i);
    return *l;
}

// Column i of the current row: the engine's value, taken once for each value read,
// and its kind. The value is read in place, valid until the next row: the statement
// is the read's alone, on a connection that one thread uses at a time, so the
// engine's own locks do not come into it.
struct Colonne_lue {
    sqlite3_value* v;
    int type;

    Colonne_lue(const std::unique_ptr<LectureImpl>& l, int i) {
        const LectureImpl& r = sur_la_ligne(l, i);
        v = sqlite3_column_value(r.s, i);
        type = sqlite3_value_type(v);
    }
    int64_t entier() const { return sqlite3_value_int64(v); }
    double reel() const { return sqlite3_value_double(v); }
    std::string_view texte() const {
        // Only text and blob values have text; any other kind gives an empty view.
        if (type != SQLITE_TEXT && type != SQLITE_BLOB) return {};
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
    }
    // A blob comes back as text, through the same bytes.
    Variant valeur() const {
        switch (type) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: return Variant(entier());
        case SQLITE_FLOAT: return Variant(reel());
        default: return Variant(std::string(texte()));
        }
    }
};

}  // namespace

// Opens a forward read: no row is stepped until Suivante. An action query fails with 3219 before
// any statement is taken.
Lecture::Lecture(const Database& base, std::string_view sql, std::vector<Variant> params) {
    const std::shared_ptr<DatabaseImpl>& d = base.impl();
    if (!d) closed();
    d->check_open();
    auto l = std::make_unique<LectureImpl>();
    l->dbi = d;
    l->tr = d->translate(sql);
    if (l->tr->kind != Translation::Kind::Select)
        fail(3219, "Opération non valide : une requête Action ne peut pas être ouverte comme jeu d'enregistrements.");
    l->source = std::string(sql);
    // A read forward never writes its rows back: the row id the translation reads first
    // for a query over one table is left out (a column less at every row).
    l->sql = l->tr->sql;
    if (l->tr->single_table) {
        const std::string id = quote_name(l->tr->from_alias) + ".rowid, ";
        // The first "<alias>.rowid, " in the translated SQL is removed, so column i here is the
        // query's column i.
        if (const size_t p = l->sql.find(id); p != std::string::npos) l->sql.erase(p, id.size());
    }
    sqlite3_stmt* st = d->acquire(l->sql);
    // check_parameter_count is given a way to hand the statement back. The read is registered in
    // the database's list only after its parameters are bound.
    check_parameter_count(st, params.size(), 0, [&] { d->release(l->sql, st); });
    for (size_t i = 0; i < params.size(); ++i) bind_value(st, static_cast<int>(i) + 1, params[i]);
    l->s = st;
    l->colonnes = sqlite3_column_count(st);
    d->lectures.push_back(l.get());
    impl_ = std::move(l);
}

// A read moved from holds nothing and releases nothing.
Lecture::~Lecture() {
    if (impl_) impl_->lacher();
}

Lecture::Lecture(Lecture&&) noexcept = default;
// The read being replaced gives back its statement first.
Lecture& Lecture::operator=(Lecture&& autre) noexcept {
    if (this != &autre) {
        if (impl_) impl_->lacher();
        impl_ = std::move(autre.impl_);
    }
    return *this;
}

// Must be called before the first row. It returns false once there are no more rows, and stepping
// the last time gives the statement back at once.
bool Lecture::Suivante() {
    if (!impl_) return false;
    LectureImpl& l = *impl_;
    l.sur_ligne = false;
    if (!l.s) {
        // Ended by a write, a close or a failure: said again at every row asked.
        if (l.echec) throw *l.echec;
        return false;
    }
    const int rc = step(l.s);
    if (rc == SQLITE_ROW) {
        l.sur_ligne = true;
        return true;
    }
    if (rc == SQLITE_DONE) {
        l.lacher();
        return false;
    }
    // The statement goes back (its read lock with it) before the failure is told.
    Erreur e = sqlite_error(l.dbi->db, rc, l.source);
    l.lacher();
    l.echec = e;
    throw e;
}

// The column count is kept from opening, so it stays known after the statement goes back.
int Lecture::Colonnes() const { return impl_ ? impl_->colonnes : 0; }

Genre_valeur Lecture::Genre(int i) const {
    switch (Colonne_lue(impl_, i).type) {
    case SQLITE_NULL: return Genre_valeur::Nul;
    case SQLITE_INTEGER: return Genre_valeur::Entier;
    case SQLITE_FLOAT: return Genre_valeur::Reel;
    default: return Genre_valeur::Texte;
    }
}

// Only an integer value is read; any other kind gives 0, with no conversion from text.
int64_t Lecture::Entier(int i) const {
    const Colonne_lue c(impl_, i);
    return c.type == SQLITE_INTEGER ? c.entier() : 0;
}

// Integers and reals are read as reals; text and null give 0.
double Lecture::Reel(int i) const {
    const Colonne_lue c(impl_, i);
    return c.type == SQLITE_FLOAT || c.type == SQLITE_INTEGER ? c.reel() : 0;
}

// The view stays valid until the next row.
std::string_view Lecture::Texte(int i) const { return Colonne_lue(impl_, i).texte(); }

Variant Lecture::Valeur(int i) const { return Colonne_lue(impl_, i).valeur(); }

// Null gives nothing and an integer is read as is. A real or text is converted through a Variant.
std::optional<int64_t> Lecture::Long_ou_rien(int i) const {
    const Colonne_lue c(impl_, i);
    switch (c.type) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return c.entier();
    default: return c.valeur().to_long();
    }
}

int64_t Lecture::Long(int i) const { return Long_ou_rien(i).value_or(0); }

// Null is 0; any other non-numeric kind is converted through a Variant.
double Lecture::Double(int i) const {
    const Colonne_lue c(impl_, i);
    switch (c.type) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return c.reel();
    default: return c.valeur().to_double();
    }
}

std::optional<rt::Date> Lecture::Date(int i) const {
    const Colonne_lue c(impl_, i);
    switch (c.type) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER:
    // A number is taken as a count of days. Its floor is passed to from_days, so 45000.75 gives
    // day 45000.
    case SQLITE_FLOAT: return rt::Date::from_days(static_cast<int64_t>(std::floor(c.reel())));
    default: break;
    }
    const std::string_view t = c.texte();
    // Text in ISO form is parsed directly. Other text is converted by Variant's date rules.
    if (const std::optional<rt::Date> d = rt::Date::from_iso(t)) return d;
    return Variant(std::string(t)).to_date();
}

// Writes the day as dmy, or clears `jour` when the column is null.
void Lecture::Jour(int i, std::string& jour) const {
    if (const std::optional<rt::Date> d = Date(i)) jour = d->dmy();
    else jour.clear();
}

// Text and blob values are viewed in place. A number is converted, and its text is kept in
// textes_faits, one slot per column, so the returned view outlives the call until that column is
// converted again.
std::string_view Lecture::Texte_champ(int i) const {
    const Colonne_lue c(impl_, i);
    switch (c.type) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: break;
    default: return c.texte();
    }
    std::vector<std::string>& faits = impl_->textes_faits;
    if (faits.size() < static_cast<std::size_t>(impl_->colonnes)) faits.resize(static_cast<std::size_t>(impl_->colonnes));
    return faits[static_cast<std::size_t>(i)] = c.valeur().to_text();
}

// Unlike an ending by failure, a read closed here forgets its failure. Suivante then simply
// returns false.
void Lecture::Fermer() {
    if (impl_) {
        impl_->lacher();
        impl_->echec.reset();
    }
}

}  // namespace dao
