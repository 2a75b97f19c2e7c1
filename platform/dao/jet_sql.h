// Translation of the old query dialect into SQLite's.
//
// The text is cut into tokens first (strings, [bracketed names], #dates#,
// numbers, names, operators), so that nothing inside a literal is ever touched;
// the rules then work on tokens:
//   #mm/dd/yyyy# #m/d/yyyy# #yyyy/mm/dd# [hh:mm[:ss]]  -> 'yyyy-mm-dd[ hh:mm:ss]'
//   "text" (a string in the old dialect)              -> 'text'
//   [Name]                                            -> "Name"
//   DELETE * FROM t, DELETE t.* FROM t                -> DELETE FROM t
//   a & b                                             -> a || b
//   True / False                                      -> 1 / 0
//   boolfield = -1, boolfield <> -1                   -> boolfield = 1, boolfield <> 1
//   x Mod y, Table!Field, DISTINCTROW, TOP n          -> x % y, Table.Field, DISTINCT, LIMIT n
//   Year( Month( Left( Mid( ... (the old functions)   -> the functions registered by the layer
//   names that are SQLite keywords (Key, Action...)   -> quoted
// "?" placeholders are kept (SQLite counts them once the text is prepared); comments
// (-- to the end of the line, /* ... */) are dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dao::detail {

struct Translation {
    std::string sql;                 // SQLite text
    enum class Kind { Select, Action, Other } kind = Kind::Other;
    // A SELECT reading one table with no join, grouping, DISTINCT or aggregate:
    // its rows can be written back. The translation then starts with the row id
    // as column 0 ("SELECT t.rowid, ...").
    bool single_table = false;
    std::string table;               // the table read (as written), when single_table
    std::string select_list;         // translated select list, when single_table
    std::string from_alias;          // alias or table name used to qualify rowid
    std::vector<std::string> tables; // every table named after FROM/JOIN/UPDATE/INTO
};

// Tells whether a name is a Yes/No field of one of the tables named in the statement.
using BoolFieldTest = std::function<bool(const std::vector<std::string>& tables, std::string_view field)>;

// Translates a whole statement. Throws dao::Erreur(3075) on a malformed text
// (unterminated string or bracket, impossible date literal).
Translation translate_statement(std::string_view jet, const BoolFieldTest& is_bool = {});

// Translates an expression (FindFirst criteria); `tables` are those of the recordset.
std::string translate_expression(std::string_view jet, const std::vector<std::string>& tables,
                                 const BoolFieldTest& is_bool);

// Quotes a name for SQLite ("x" with doubled quotes).
std::string quote_name(std::string_view name);

}  // namespace dao::detail
