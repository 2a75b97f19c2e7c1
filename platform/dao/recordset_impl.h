// Recordsets: table cursors and query results.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dao/dao_impl.h"

namespace dao {

struct FieldMeta {
    std::string name;
    std::string lower;
    detail::ColumnInfo col;  // kind, size and conversions
    int table_col = -1;      // column of the table written back, -1 when read-only
};

class RecordsetImpl : public std::enable_shared_from_this<RecordsetImpl> {
public:
    enum class Pos { Pending, Bof, Row, Eof };

    std::shared_ptr<DatabaseImpl> dbi;
    bool open = true;
    bool is_table = false;
    std::vector<FieldMeta> fields;
    std::unordered_map<std::string, int> by_lower;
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

    // Query result
    std::string source;
    std::vector<Variant> params;
    std::shared_ptr<const detail::Translation> tr;
    sqlite3_stmt* lazy = nullptr;
    bool done = true;
    struct QRow {
        std::vector<Variant> v;
        int64_t rowid = 0;
        bool deleted = false;
    };
    std::vector<QRow> rows;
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
    void materialise();  // reads the rest of a query result now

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
    void set_value(int i, const Variant& v);

private:
    void resolve();
    void load_row();
    bool fetch_one();  // query: one more row; false at the end
    bool fetch_table(sqlite3_stmt* s);
    void bind_key(sqlite3_stmt* s, int first);
    bool query_has_row(int64_t i);
    bool has_any();
    void run_query();
    void position_query_first();
    const std::vector<Variant>& current_values();
};

}  // namespace dao
