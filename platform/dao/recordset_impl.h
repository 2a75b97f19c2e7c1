// Recordsets: table cursors and query results.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dao/dao_impl.h"

namespace dao {

struct FieldMeta {
    std::string name;
    std::string lower;
    detail::ColumnInfo col;  // kind, size and conversions
    int table_col = -1;      // column of the table written back, -1 when read-only
    bool premier = true;     // no field before it has its name
};

class RecordsetImpl : public std::enable_shared_from_this<RecordsetImpl> {
public:
    enum class Pos { Pending, Bof, Row, Eof };

    std::shared_ptr<DatabaseImpl> dbi;
    bool open = true;
    bool is_table = false;
    std::vector<FieldMeta> fields;
    std::unordered_map<std::string, int> by_lower;
    // The field tried first when a field is looked up by name: the one after the last found.
    mutable size_t suivant_lu = 0;
    Pos pos = Pos::Pending;
    bool nomatch = false;
    int edit_mode = 0;
    std::vector<Variant> edit_vals;
    std::vector<bool> dirty;
    int64_t last_modified = -1;

    // Table cursor
    std::shared_ptr<detail::TableSchema> schema;
    const detail::IndexInfo* index = nullptr;
    int64_t rowid = 0;
    std::vector<Variant> row;  // raw values of the current row
    bool row_loaded = false;
    bool row_deleted = false;

    // Query result. The rows read are kept from the index `base` on. How it holds them is
    // its `hold`, and where its statement stands its `read`: each changes in one place
    // (the transitions below), and check_states asserts what they mean.
    //
    // - Hold::Window: moved through forward, it lets go of the rows behind its current one
    //   (a result over one table keeps their keys, `keys`). One that must see an earlier
    //   row again runs its query again (reread).
    // - Hold::All (keep_rows): moved back, searched, counted or written through, or still
    //   being read when the file was written, it keeps every row it reads from then on.
    // - Hold::Keys (go_by_keys): the book changed since it read its rows (a write of this
    //   program, or a commit of another: `state` and the engine's data version), so the
    //   query would not find the same rows: a result over one table finds each row it held
    //   by its key (one deleted since is passed over) and keeps them all from the first.
    //   Any other result says the book changed and runs its query again (book_changed).
    //
    // - Read::Reading (start_statement): the statement `lazy` stands on the last row read.
    // - Read::Done (end of fetch_one): every row read; no statement.
    // - Read::Broken (broken_read): a read failed before the end: the rows past those kept
    //   are unknown, and the next read past them runs the query again. A reread that fails
    //   leaves the statement it had, if any.
    enum class Hold { Window, All, Keys };
    enum class Read { Reading, Done, Broken };
    std::string source;
    std::vector<Variant> params;
    std::shared_ptr<const detail::Translation> tr;
    sqlite3_stmt* lazy = nullptr;
    Hold hold = Hold::Window;
    Read read = Read::Done;
    struct QRow {
        std::vector<Variant> v;
        int64_t rowid = 0;
        bool deleted = false;
        // Not read yet: its values are those of the statement, which stands on it.
        bool live = false;
        // Its values went with the statement moving on: read again when needed (by its
        // key once the result goes by keys).
        bool lost = false;
    };
    std::vector<QRow> rows;  // rows base, base + 1, ...
    int64_t base = 0;
    std::vector<int64_t> keys;  // the keys of rows 0 .. base - 1, for a result over one table
    std::unordered_set<int64_t> held;  // going on by keys past a failed read: the keys it holds
    uint64_t state_read = 0;    // the connection's state when the query ran
    uint32_t version_read = 0;  // the engine's data version then
    QRow spare;  // the storage of a row let go, for the next one read
    // The live row's fields as read from the statement, each once for the row: a field
    // read twice (IsNull, then Long) asks the engine once. A cell is of the row while its
    // `step` is the statement's (`steps`, moved on at every step and every new statement); a text
    // stays where the engine holds it until the statement moves on.
    struct Cell {
        uint64_t step = 0;
        int kind = 0;  // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB
        int bytes = 0;
        int64_t whole = 0;
        double real = 0;
        const char* text = nullptr;
        std::string_view text_view() const { return {text ? text : "", static_cast<size_t>(bytes)}; }
    };
    std::vector<Cell> cells;  // by field
    uint64_t steps = 1;
    int64_t cur = -1;
    bool updatable = false;
    std::string refetch_sql;

    ~RecordsetImpl();

    static std::shared_ptr<RecordsetImpl> open_table(const std::shared_ptr<DatabaseImpl>& db,
                                                     std::shared_ptr<detail::TableSchema> schema);
    static std::shared_ptr<RecordsetImpl> open_query(const std::shared_ptr<DatabaseImpl>& db, std::string_view sql,
                                                     std::vector<Variant> params);

    void check_open() const;
    void close();
    // Before a write on the file (or a transaction's statement): a query result still
    // being read reads and keeps the rows ahead of it, so that it stays what the query
    // found. The rows it let go of are left alone.
    void before_write();

    // What the comments above state of a query result, asserted (detail::check_invariant)
    // when its query runs and as each move, search, count or write returns; and that the
    // layer's transaction depth agrees with the engine's (detail::assert_accord).
    void check_states() const noexcept;

    bool eof();
    bool bof();
    void move_first();
    void move_last();
    void move_next();
    void move_previous();
    int64_t record_count();
    int64_t absolute_position();

    void find(std::string_view criteria, const std::vector<Variant>& params, bool forward, bool from_start);
    void set_index(std::string_view name);
    void seek(std::string_view op, const Variant& key);

    void add_new();
    void edit();
    void update();
    void cancel_update();
    void del();

    Bookmark bookmark();
    void set_bookmark(const Bookmark& b);
    void requery();

    int field_index(std::string_view name) const;
    Variant value(int i);
    // The conversions of Field, read from the stored value when it is of the field's kind.
    std::string text(int i);
    double number(int i);
    int64_t whole(int i);
    bool null(int i);
    void set_value(int i, const Variant& v);

private:
    // Field i of the current row while the row is still in the statement (live): read from
    // the engine once for the row, then from here; nullptr otherwise.
    const Cell* live_cell(int i);
    // The stored value of field i of the current row once read; nullptr while the row
    // is still in the statement, or when another path is to be taken.
    const Variant* stored(int i);
    void resolve();
    void load_row();
    // Query: one more row; false at the end. A row read while the result lets go of its
    // rows stays in the statement (live) until the statement moves on, unless
    // `read_values`.
    bool fetch_one(bool read_values = false);
    // The values of a live row read from the statement standing on it.
    void materialise_row(QRow& r);
    bool fetch_table(sqlite3_stmt* s);
    void bind_key(sqlite3_stmt* s, int first);
    bool has_any();
    void start_statement();
    void run_query();
    // The query run again from its first row up to row `need` (keeping every row from
    // now on when `keep`); a read that fails leaves the result as it was. When the book
    // changed since the query ran: a result over one table goes by the keys of its rows
    // (false), any other one runs its query again and throws errDataChanged.
    bool reread(int64_t need, bool keep);
    // True when nothing was written on the file since the query ran (the engine's data
    // version is current once the statement read its first row).
    bool same_book() const;
    void note_book();
    // The book changed under a result that cannot find its rows by their keys: it runs its
    // query again (from its first row) and throws errDataChanged.
    [[noreturn]] void book_changed();
    // Hold::Window -> Hold::All: every row read from now on is kept.
    void keep_rows();
    // -> Hold::Keys: from now on the rows are found by their keys: the rows let go of, and
    // those lost.
    void go_by_keys();
    // -> Read::Broken: a read failed.
    void broken_read();

    // Row j when the result goes by keys: read by its key when its values are not held.
    const QRow* keyed_row(int64_t j);
    // Lets go of the rows before the current one (unless every row is kept).
    void drop_behind();
    // Row j of the result (read, or read again, as needed); nullptr past the last.
    const QRow* row_if(int64_t j, bool keep = false);
    // Reads the rest of the result: kept, or only the last row when `keep` is false
    // and the result lets go of its rows.
    void read_to_end(bool keep);
    int64_t kept_end() const { return base + static_cast<int64_t>(rows.size()); }
    QRow& at(int64_t j) { return rows[static_cast<size_t>(j - base)]; }
    void position_query_first();
    const std::vector<Variant>& current_values();
};

// A forward read (dao::Lecture): its statement from the connection's pool, stepped row
// by row, each value read from the statement. It is registered with its database while it
// holds the statement.
class LectureImpl {
public:
    std::shared_ptr<DatabaseImpl> dbi;
    std::shared_ptr<const detail::Translation> tr;
    std::string source;
    std::string sql;    // the statement run: the translation, without the row id a query over one table reads first
    sqlite3_stmt* s = nullptr;
    int colonnes = 0;
    bool sur_ligne = false;
    // A column's value that is no text made a text (Texte_champ), a buffer a column,
    // valid until the next row.
    mutable std::vector<std::string> textes_faits;
    // Ended by a failure, a write (errDataChanged) or a close (errObjectClosed): what its
    // next row throws.
    std::optional<Erreur> echec;

    // Gives the statement back (reset, to the pool) and leaves the database's list.
    void lacher();
    // Ended from outside: its next row throws `pourquoi`.
    void terminer(Erreur pourquoi);
    [[noreturn]] void hors_ligne() const;
    void verifier(int i) const {
        if (!sur_ligne) hors_ligne();
        if (i < 0 || i >= colonnes) hors_colonnes();
    }
    [[noreturn]] static void hors_colonnes();
};

}  // namespace dao
