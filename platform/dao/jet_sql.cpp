/*
 * Translates statements and criteria written in the older query dialect into SQLite SQL. tokenize
 * splits the text into Tokens and turns quoted names, strings and #...# dates into their values;
 * rewrite_concatenations turns each & chain into NULL-tolerant || calls. Translator::run then maps
 * each token to SQLite text, renaming old functions to their j-prefixed ones, quoting names SQLite
 * reserves, and turning True, False, Mod and the -1 of Yes/No tests into SQLite forms; Emitter
 * joins the pieces. translate_statement also records the tables, moves TOP into a LIMIT and, for a
 * SELECT over one table, puts its rowid first so rows can be written back.
 */
#include "platform/dao/jet_sql.h"

#include <cctype>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "platform/dao/dao.h"

namespace dao::detail {

namespace {

// Raw tokens come only from the concatenation rewrite and are emitted verbatim.
enum class Tok { Name, Quoted, String, Number, Date, Op, Param, Raw };

struct Token {
    Tok kind;
    std::string text;  // Name/Number/Op: as written; Quoted/String: the value; Date: stored form
};

// Every lexing and parsing failure throws Erreur with errSyntax, quoting the whole input and the
// problem.
[[noreturn]] void syntax(std::string_view jet, std::string_view what) {
    throw Erreur(errSyntax, "Erreur de syntaxe dans l'expression de requête '" + std::string(jet) +
                                "' : " + std::string(what) + ".");
}

// Upper-cases byte by byte with std::toupper; used to compare names against the ASCII keyword
// tables.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Bytes from 0x80 count as name characters, so a name with UTF-8 letters stays one Name; $ may
// follow, as in LEFT$.
bool is_name_start(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool is_name_char(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80 || c == '$'; }

// Reads one to four decimal digits. ok is only ever cleared here, so one check after several calls
// catches any failure.
int to_int(std::string_view s, bool& ok) {
    if (s.empty() || s.size() > 4) { ok = false; return 0; }
    int v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) { ok = false; return 0; }
        v = v * 10 + (c - '0');
    }
    return v;
}

// The text between # signs: m/d/yyyy, mm/dd/yyyy, yyyy/mm/dd (also with - or .),
// optionally followed by hh:mm[:ss] [AM|PM].
std::string date_literal(std::string_view jet, std::string_view body) {
    // fail throws, so no code after a failed check runs.
    auto fail = [&] { syntax(jet, "date incorrecte #" + std::string(body) + "#"); };
    size_t b = body.find_first_not_of(" \t");
    size_t e = body.find_last_not_of(" \t");
    if (b == std::string_view::npos) fail();
    body = body.substr(b, e - b + 1);
    std::string_view dpart = body, tpart;
    // The first space splits date from time; further spaces before the time are skipped.
    if (size_t sp = body.find(' '); sp != std::string_view::npos) {
        dpart = body.substr(0, sp);
        tpart = body.substr(body.find_first_not_of(' ', sp));
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    // /, - and . all separate parts and may be mixed.
    for (size_t i = 0; i <= dpart.size(); ++i) {
        if (i == dpart.size() || dpart[i] == '/' || dpart[i] == '-' || dpart[i] == '.') {
            parts.push_back(dpart.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() != 3) fail();
    bool ok = true;
    int a = to_int(parts[0], ok), m2 = to_int(parts[1], ok), c = to_int(parts[2], ok);
    if (!ok) fail();
    rt::Date d;
    // A four-digit first part means year first; otherwise the order is month, day, year.
    if (parts[0].size() == 4) {
        d.y = a; d.m = m2; d.d = c;
    } else {
        d.m = a; d.d = m2; d.y = c;
        // Two-digit years pivot at 30: 29 -> 2029, 30 -> 1930.
        if (parts[2].size() <= 2) d.y = c < 30 ? 2000 + c : 1900 + c;
    }
    if (!tpart.empty()) {
        std::string t = upper(tpart);
        bool pm = false, am = false;
        // AM or PM may follow the time with or without a space.
        if (t.size() > 2 && (t.ends_with("PM") || t.ends_with("AM"))) {
            pm = t.ends_with("PM");
            am = !pm;
            t = t.substr(0, t.size() - 2);
            while (!t.empty() && t.back() == ' ') t.pop_back();
        }
        std::vector<std::string> tp;
        size_t s0 = 0;
        for (size_t i = 0; i <= t.size(); ++i)
            if (i == t.size() || t[i] == ':') { tp.push_back(t.substr(s0, i - s0)); s0 = i + 1; }
        if (tp.size() < 2 || tp.size() > 3) fail();
        d.hh = to_int(tp[0], ok);
        d.mi = to_int(tp[1], ok);
        d.ss = tp.size() == 3 ? to_int(tp[2], ok) : 0;
        if (!ok) fail();
        // 12-hour clock: 1 PM -> 13, 12 PM stays 12, 12 AM -> 0.
        if (pm && d.hh < 12) d.hh += 12;
        if (am && d.hh == 12) d.hh = 0;
        if (d.hh > 23 || d.mi > 59 || d.ss > 59) fail();
    }
    // The assembled date must pass rt::Date::valid(); the token carries its ISO form.
    if (!d.valid()) fail();
    return d.iso();
}

// One pass over the text; order matters, since '-' starts a comment only when doubled, '.' starts
// a number only before a digit, and '#' always opens a date.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) { ++i; continue; }
        // Comments, as SQLite reads them: nothing in one is part of the statement.
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            size_t j = s.find('\n', i);
            i = j == std::string_view::npos ? n : j + 1;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t j = s.find("*/", i + 2);
            if (j == std::string_view::npos) syntax(s, "commentaire non terminé");
            i = j + 2;
            continue;
        }
        // Both ' and " delimit string values, so a double-quoted word is a string here, never a
        // name; a doubled delimiter stands for one: 'it''s' -> it's.
        if (c == '\'' || c == '"') {
            std::string v;
            size_t j = i + 1;
            for (;;) {
                if (j >= n) syntax(s, "chaîne non terminée");
                if (s[j] == static_cast<char>(c)) {
                    if (j + 1 < n && s[j + 1] == static_cast<char>(c)) { v += s[j]; j += 2; continue; }
                    break;
                }
                v += s[j++];
            }
            out.push_back({Tok::String, std::move(v)});
            i = j + 1;
            continue;
        }
        // [...] is a name that may hold spaces or keywords; it ends at the first ], so it cannot
        // contain one.
        if (c == '[') {
            size_t j = s.find(']', i + 1);
            if (j == std::string_view::npos) syntax(s, "crochet non fermé");
            out.push_back({Tok::Quoted, std::string(s.substr(i + 1, j - i - 1))});
            i = j + 1;
            continue;
        }
        if (c == '#') {
            size_t j = s.find('#', i + 1);
            if (j == std::string_view::npos) syntax(s, "date non terminée");
            // The date is checked and converted now, so a bad literal fails before any
            // translation.
            out.push_back({Tok::Date, date_literal(s, s.substr(i + 1, j - i - 1))});
            i = j + 1;
            continue;
        }
        // Digits, an optional fraction, and an exponent only when digits follow it: in '1e' the
        // 'e' is left to start a name.
        if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i;
            while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            if (j < n && s[j] == '.') {
                ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    j = k;
                    while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                }
            }
            out.push_back({Tok::Number, std::string(s.substr(i, j - i))});
            i = j;
            continue;
        }
        if (is_name_start(c)) {
            size_t j = i + 1;
            while (j < n && is_name_char(static_cast<unsigned char>(s[j]))) ++j;
            out.push_back({Tok::Name, std::string(s.substr(i, j - i))});
            i = j;
            continue;
        }
        // Each ? is a positional parameter and goes through as written.
        if (c == '?') { out.push_back({Tok::Param, "?"}); ++i; continue; }
        // Two-character operators are tried first; anything else, & ! . ( ) included, becomes a
        // one-character Op.
        if (i + 1 < n) {
            std::string_view two = s.substr(i, 2);
            if (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "||") {
                out.push_back({Tok::Op, std::string(two)});
                i += 2;
                continue;
            }
        }
        out.push_back({Tok::Op, std::string(1, static_cast<char>(c))});
        ++i;
    }
    return out;
}

// Keywords of SQLite that the old dialect uses as keywords too; any other SQLite keyword
// written as a name in a query is a field or table name and gets quoted.
const std::unordered_set<std::string>& dialect_keywords() {
    static const std::unordered_set<std::string> k = {
        "SELECT", "DISTINCT", "ALL", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "ASC", "DESC",
        "AS", "AND", "OR", "NOT", "IS", "NULL", "LIKE", "BETWEEN", "IN", "EXISTS", "INNER", "LEFT",
        "RIGHT", "OUTER", "JOIN", "ON", "UNION", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE",
        "CASE", "WHEN", "THEN", "ELSE", "END", "ESCAPE", "CROSS", "LIMIT", "OFFSET", "COLLATE", "CAST",
        "GLOB", "ISNULL", "NOTNULL", "NATURAL", "USING", "EXCEPT", "INTERSECT", "WITH", "RECURSIVE"};
    return k;
}

const std::unordered_set<std::string>& sqlite_keywords() {
    // A Name in this set but not in the dialect set is quoted, so a field named Key or Index
    // reaches SQLite as a column.
    static const std::unordered_set<std::string> k = {
        "ABORT", "ACTION", "ADD", "AFTER", "ALL", "ALTER", "ALWAYS", "ANALYZE", "AND", "AS", "ASC",
        "ATTACH", "AUTOINCREMENT", "BEFORE", "BEGIN", "BETWEEN", "BY", "CASCADE", "CASE", "CAST",
        "CHECK", "COLLATE", "COLUMN", "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT",
        "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATABASE", "DEFAULT", "DEFERRABLE",
        "DEFERRED", "DELETE", "DESC", "DETACH", "DISTINCT", "DO", "DROP", "EACH", "ELSE", "END",
        "ESCAPE", "EXCEPT", "EXCLUDE", "EXCLUSIVE", "EXISTS", "EXPLAIN", "FAIL", "FILTER", "FIRST",
        "FOLLOWING", "FOR", "FOREIGN", "FROM", "FULL", "GENERATED", "GLOB", "GROUP", "GROUPS", "HAVING",
        "IF", "IGNORE", "IMMEDIATE", "IN", "INDEX", "INDEXED", "INITIALLY", "INNER", "INSERT", "INSTEAD",
        "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "KEY", "LAST", "LEFT", "LIKE", "LIMIT", "MATCH",
        "MATERIALIZED", "NATURAL", "NO", "NOT", "NOTHING", "NOTNULL", "NULL", "NULLS", "OF", "OFFSET",
        "ON", "OR", "ORDER", "OTHERS", "OUTER", "OVER", "PARTITION", "PLAN", "PRAGMA", "PRECEDING",
        "PRIMARY", "QUERY", "RAISE", "RANGE", "RECURSIVE", "REFERENCES", "REGEXP", "REINDEX", "RELEASE",
        "RENAME", "REPLACE", "RESTRICT", "RETURNING", "RIGHT", "ROLLBACK", "ROW", "ROWS", "SAVEPOINT",
        "SELECT", "SET", "TABLE", "TEMP", "TEMPORARY", "THEN", "TIES", "TO", "TRANSACTION", "TRIGGER",
        "UNBOUNDED", "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW", "VIRTUAL", "WHEN",
        "WHERE", "WINDOW", "WITH", "WITHOUT"};
    return k;
}

// The old functions, by upper-case name, and the SQLite function that stands for each.
const std::unordered_map<std::string, std::string>& function_map() {
    // Looked up only when the name is followed by '('; ABS and SGN go to SQLite's own abs and
    // sign.
    static const std::unordered_map<std::string, std::string> m = {
        {"YEAR", "jyear"},     {"MONTH", "jmonth"},   {"DAY", "jday"},       {"INT", "jint"},
        {"FIX", "jfix"},       {"VAL", "jval"},       {"NZ", "jnz"},         {"IIF", "jiif"},
        {"UCASE", "jucase"},   {"UCASE$", "jucase"},  {"LCASE", "jlcase"},   {"LCASE$", "jlcase"},
        {"LEFT", "jleft"},     {"LEFT$", "jleft"},    {"RIGHT", "jright"},   {"RIGHT$", "jright"},
        {"MID", "jmid"},       {"MID$", "jmid"},      {"TRIM", "jtrim"},     {"TRIM$", "jtrim"},
        {"LTRIM", "jltrim"},   {"RTRIM", "jrtrim"},   {"LEN", "jlen"},       {"FORMAT", "jformat"},
        {"FORMAT$", "jformat"}, {"CSTR", "jcstr"},    {"STR", "jstr"},       {"STR$", "jstr"},
        {"CLNG", "jclng"},     {"CINT", "jclng"},     {"CDBL", "jcdbl"},     {"CSNG", "jcdbl"},
        {"CCUR", "jcdbl"},     {"CDATE", "jcdate"},   {"DATEVALUE", "jcdate"}, {"DATE", "jdate"},
        {"NOW", "jnow"},       {"ISNULL", "jisnull"}, {"INSTR", "jinstr"},   {"SPACE", "jspace"},
        {"ROUND", "jround"},   {"ABS", "abs"},        {"SGN", "sign"}};
    return m;
}

// Takes an upper-cased name; a call to one of these in the select list stops write-back.
bool is_aggregate(const std::string& up) {
    return up == "SUM" || up == "COUNT" || up == "AVG" || up == "MIN" || up == "MAX" || up == "FIRST" ||
           up == "LAST" || up == "STDEV" || up == "VAR";
}

// Doubles each single quote: it's -> 'it''s'.
std::string sql_string(std::string_view v) {
    std::string out = "'";
    for (char c : v) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

bool is_op(const Token& t, std::string_view op) { return t.kind == Tok::Op && t.text == op; }
// Case-insensitive test of a Name against an upper-case keyword; Quoted tokens never match, so
// [From] stays a name.
bool is_kw(const Token& t, std::string_view kw) {
    if (t.kind != Tok::Name || t.text.size() != kw.size()) return false;
    for (size_t i = 0; i < kw.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(t.text[i])) != kw[i]) return false;
    return true;
}

struct Emitter {
    std::vector<std::string> parts;
    void add(std::string s) { parts.push_back(std::move(s)); }
    // Joins with single spaces, except around '.', before ',' and ')' and after a '(': parts a . b
    // , f( x ) give 'a.b, f(x)'.
    std::string join(size_t from = 0, size_t to = std::string::npos) const {
        std::string out;
        to = std::min(to, parts.size());
        for (size_t i = from; i < to; ++i) {
            const std::string& p = parts[i];
            const std::string& prev = i > from ? parts[i - 1] : p;
            bool glue = !out.empty() && (p == "." || prev == "." || p == "," || p.front() == ')' || prev.back() == '(');
            if (!out.empty() && !glue) out += ' ';
            out += p;
        }
        return out;
    }
};

// Collects the tables named after FROM (with commas), JOIN, UPDATE and INTO.
std::vector<std::string> collect_tables(const std::vector<Token>& t) {
    // Depth tracking ends a FROM comma list at the ')' closing its subquery. The token after each
    // FROM, JOIN, UPDATE, INTO or FROM-list comma is taken when it is a name other than SELECT, so
    // FROM ( adds nothing; duplicates are kept.
    std::vector<std::string> tables;
    bool in_from = false;
    int depth = 0, from_depth = 0;
    auto name_at = [&](size_t i) -> const Token* {
        if (i < t.size() && (t[i].kind == Tok::Name || t[i].kind == Tok::Quoted)) return &t[i];
        return nullptr;
    };
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (is_op(k, "(")) ++depth;
        else if (is_op(k, ")")) { --depth; if (depth < from_depth) in_from = false; }
        // Only Names, and commas inside a FROM list, can change the state.
        if (k.kind != Tok::Name && !(in_from && is_op(k, ","))) continue;
        bool take = false;
        if (is_kw(k, "FROM")) { in_from = true; from_depth = depth; take = true; }
        else if (is_kw(k, "JOIN") || is_kw(k, "UPDATE") || is_kw(k, "INTO")) take = true;
        else if (in_from && depth == from_depth && is_op(k, ",")) take = true;
        else if (is_kw(k, "WHERE") || is_kw(k, "GROUP") || is_kw(k, "ORDER") || is_kw(k, "HAVING") ||
                 is_kw(k, "UNION") || is_kw(k, "ON") || is_kw(k, "SET"))
            in_from = false;
        if (take) {
            if (const Token* nt = name_at(i + 1); nt && !is_kw(*nt, "SELECT")) tables.push_back(nt->text);
        }
    }
    return tables;
}

// Operands of "&" are texts with Null read as "": a & b -> (ifnull((a),'') || ifnull((b),'')).
// "&" binds looser than arithmetic and tighter than comparisons, so an operand runs to the
// nearest comparison, logical operator, comma, clause word or enclosing parenthesis.
bool concat_boundary(const Token& k) {
    // Comparisons, comma and ; end an operand, arithmetic does not: a + 1 & b gives (ifnull((a +
    // 1),'') || ifnull((b),'')).
    if (k.kind == Tok::Op)
        return k.text == "=" || k.text == "<>" || k.text == "<" || k.text == ">" || k.text == "<=" ||
               k.text == ">=" || k.text == "!=" || k.text == "," || k.text == ";";
    if (k.kind != Tok::Name) return false;
    static const char* const words[] = {"AND", "OR", "NOT", "XOR", "LIKE", "IS", "IN", "BETWEEN", "SELECT", "DISTINCT",
                                        "DISTINCTROW", "FROM", "WHERE", "GROUP", "ORDER", "BY", "HAVING", "SET",
                                        "VALUES", "AS", "ON", "WHEN", "THEN", "ELSE", "END", "CASE", "INTO", "JOIN",
                                        "ASC", "DESC", "UNION", "UPDATE", "DELETE", "INSERT"};
    for (const char* w : words)
        if (is_kw(k, w)) return true;
    return false;
}

// Cuts [b, e) at each top-level boundary, copies the boundary tokens between segments, and hands
// each segment to flush. Parenthesised parts are recursed into, so each level is rewritten on its
// own: in (a & b) = c the parentheses stay around the ifnull chain and = c follows.
void concat_pass(std::vector<Token>& t, size_t b, size_t e, std::vector<Token>& out) {
    size_t seg = b;
    auto flush = [&](size_t from, size_t to) {
        // [from, to) is one segment at this depth: split it at its top-level "&".
        std::vector<std::pair<size_t, size_t>> ops;
        int depth = 0;
        size_t start = from;
        for (size_t i = from; i < to; ++i) {
            if (is_op(t[i], "(")) ++depth;
            else if (is_op(t[i], ")")) --depth;
            else if (depth == 0 && is_op(t[i], "&")) {
                ops.push_back({start, i});
                start = i + 1;
            }
        }
        ops.push_back({start, to});
        auto inner = [&](size_t x, size_t y) {
            // the tokens of one operand, with any parenthesised part rewritten in turn
            size_t i = x;
            while (i < y) {
                if (is_op(t[i], "(")) {
                    int d = 1;
                    size_t j = i + 1;
                    while (j < y && d > 0) {
                        if (is_op(t[j], "(")) ++d;
                        else if (is_op(t[j], ")")) --d;
                        // j stops on the matching ')', or at y when none follows, in which case no
                        // closing token is copied.
                        if (d > 0) ++j;
                    }
                    out.push_back(t[i]);
                    concat_pass(t, i + 1, j, out);
                    if (j < y) out.push_back(t[j]);
                    i = j + 1;
                } else
                    out.push_back(t[i++]);
            }
        };
        if (ops.size() == 1) {
            inner(from, to);
            return;
        }
        for (size_t k = 0; k < ops.size(); ++k) {
            // Each operand opens an ifnull(( and closes the previous one, so three operands give
            // three ifnull calls joined by ||.
            out.push_back({Tok::Raw, k == 0 ? "(ifnull((" : "),'') || ifnull(("});
            inner(ops[k].first, ops[k].second);
        }
        out.push_back({Tok::Raw, "),''))"});
    };
    int depth = 0;
    for (size_t i = b; i < e; ++i) {
        if (is_op(t[i], "(")) ++depth;
        else if (is_op(t[i], ")")) --depth;
        else if (depth == 0 && concat_boundary(t[i])) {
            flush(seg, i);
            out.push_back(t[i]);
            seg = i + 1;
        }
    }
    flush(seg, e);
}

// With no & the tokens are left as they are.
void rewrite_concatenations(std::vector<Token>& t) {
    bool any = false;
    for (const Token& k : t) any |= is_op(k, "&");
    if (!any) return;
    std::vector<Token> out;
    out.reserve(t.size() + 8);
    concat_pass(t, 0, t.size(), out);
    t = std::move(out);
}

// Holds references to the tokens and the table list, which must outlive it; run is called on
// several ranges of the same tokens.
struct Translator {
    std::string_view jet;
    const std::vector<Token>& t;
    const std::vector<std::string>& tables;
    const BoolFieldTest& is_bool;
    // For CREATE, ALTER and DROP every name goes out as written, with no function mapping,
    // constants or quoting.
    bool ddl = false;

    bool bool_field_before(size_t i) const {
        // t[i] is "=" or "<>"; is the operand on its left a Yes/No field?
        if (!is_bool || i == 0) return false;
        const Token& f = t[i - 1];
        if (f.kind != Tok::Name && f.kind != Tok::Quoted) return false;
        return is_bool(tables, f.text);
    }

    // Translates tokens [from, to) into `e`.
    void run(size_t from, size_t to, Emitter& e) {
        for (size_t i = from; i < to; ++i) {
            const Token& k = t[i];
            // A name after . or ! is a field of a qualified name, never a function or a constant.
            bool after_dot = i > 0 && (is_op(t[i - 1], ".") || is_op(t[i - 1], "!"));
            bool before_paren = i + 1 < to && is_op(t[i + 1], "(");
            switch (k.kind) {
            case Tok::String: e.add(sql_string(k.text)); break;
            // Date tokens already hold ISO text and go out as SQL strings.
            case Tok::Date: e.add(sql_string(k.text)); break;
            case Tok::Number: e.add(k.text); break;
            case Tok::Quoted: e.add(quote_name(k.text)); break;
            case Tok::Param: e.add("?"); break;
            case Tok::Raw: e.add(k.text); break;
            case Tok::Op:
                // Table!Field becomes Table.Field when a name follows the '!'; any other '!' goes
                // through.
                if (k.text == "&") e.add("||");
                else if (k.text == "!" && i > 0 && i + 1 < to &&
                         (t[i + 1].kind == Tok::Name || t[i + 1].kind == Tok::Quoted))
                    e.add(".");
                else if ((k.text == "=" || k.text == "<>") && i + 2 < to && is_op(t[i + 1], "-") &&
                         t[i + 2].kind == Tok::Number && t[i + 2].text == "1" && bool_field_before(i)) {
                    // The old engine's True is -1; Yes/No fields hold 1 here.
                    e.add(k.text);
                    e.add("1");
                    // Skips the '-' and '1' tokens just replaced.
                    i += 2;
                } else
                    e.add(k.text);
                break;
            case Tok::Name: {
                std::string up = upper(k.text);
                // After a dot, reserved names are still quoted; in DDL names go out as written.
                if (after_dot || ddl) { e.add(ddl ? k.text : name_or_quoted(k.text, up)); break; }
                if (before_paren) {
                    auto f = function_map().find(up);
                    if (f != function_map().end()) {
                        // The mapped name and '(' form one part and the '(' token is skipped, so
                        // the emitter glues the arguments on: Left(x, 2) -> jleft(x, 2).
                        e.add(f->second + "(");
                        ++i;
                        break;
                    }
                }
                // True, False and Mod become 1, 0 and %.
                if (up == "TRUE") { e.add("1"); break; }
                if (up == "FALSE") { e.add("0"); break; }
                if (up == "MOD") { e.add("%"); break; }
                // DISTINCTROW left in the tokens, as in a subquery, becomes DISTINCT.
                if (up == "DISTINCTROW") { e.add("DISTINCT"); break; }
                e.add(name_or_quoted(k.text, up));
                break;
            }
            }
        }
    }

    static std::string name_or_quoted(const std::string& name, const std::string& up) {
        // Order stays a keyword; Key becomes "Key".
        if (sqlite_keywords().count(up) && !dialect_keywords().count(up)) return quote_name(name);
        return name;
    }
};

}  // namespace

// Double-quotes a name, doubling any inner quote: a"b -> "a""b".
std::string quote_name(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

Translation translate_statement(std::string_view jet, const BoolFieldTest& is_bool) {
    std::vector<Token> t = tokenize(jet);
    Translation tr;
    // Input of only blanks or comments counts as empty.
    if (t.empty()) syntax(jet, "instruction vide");
    // A trailing ";" ends the statement.
    while (!t.empty() && is_op(t.back(), ";")) t.pop_back();
    // Tables are collected before the DELETE and TOP edits below, from the tokens as written.
    tr.tables = collect_tables(t);

    const Token& first = t[0];
    // Statements other than SELECT, DELETE, UPDATE and INSERT keep the kind Translation starts
    // with.
    if (is_kw(first, "SELECT")) tr.kind = Translation::Kind::Select;
    else if (is_kw(first, "DELETE") || is_kw(first, "UPDATE") || is_kw(first, "INSERT"))
        tr.kind = Translation::Kind::Action;

    Translator x{jet, t, tr.tables, is_bool};
    x.ddl = is_kw(first, "CREATE") || is_kw(first, "ALTER") || is_kw(first, "DROP");

    // DELETE * FROM t  /  DELETE t.* FROM t
    if (is_kw(first, "DELETE")) {
        // SQLite's DELETE takes no column list, so '*' or 't.*' after DELETE is removed.
        if (t.size() > 1 && is_op(t[1], "*")) t.erase(t.begin() + 1);
        else if (t.size() > 3 && (t[1].kind == Tok::Name || t[1].kind == Tok::Quoted) &&
                 (is_op(t[2], ".") || is_op(t[2], "!")) && is_op(t[3], "*"))
            t.erase(t.begin() + 1, t.begin() + 4);
    }

    Emitter e;
    // Statements other than SELECT are translated whole, with no list or table analysis.
    if (tr.kind != Translation::Kind::Select) {
        rewrite_concatenations(t);
        x.run(0, t.size(), e);
        tr.sql = e.join();
        return tr;
    }

    // SELECT [DISTINCT|DISTINCTROW] [TOP n [PERCENT]] list FROM ...
    size_t i = 1;
    bool distinct = false;
    if (i < t.size() && (is_kw(t[i], "DISTINCT") || is_kw(t[i], "DISTINCTROW"))) { distinct = true; ++i; }
    std::string limit;
    size_t list_begin = i;
    // TOP n is removed and n becomes a LIMIT at the end; PERCENT is removed with it, so the number
    // alone sets the limit.
    if (i + 1 < t.size() && is_kw(t[i], "TOP") && t[i + 1].kind == Tok::Number) {
        limit = t[i + 1].text;
        t.erase(t.begin() + i, t.begin() + i + 2);
        if (i < t.size() && is_kw(t[i], "PERCENT")) t.erase(t.begin() + i);
    }
    // Runs after the TOP tokens are gone, so the positions found below are those of the rewritten
    // tokens.
    rewrite_concatenations(t);
    // End of the select list: FROM at depth 0.
    size_t from_pos = t.size();
    {
        int depth = 0;
        // A FROM inside a parenthesised subquery of the list is skipped through depth.
        for (size_t j = list_begin; j < t.size(); ++j) {
            if (is_op(t[j], "(")) ++depth;
            else if (is_op(t[j], ")")) --depth;
            else if (depth == 0 && is_kw(t[j], "FROM")) { from_pos = j; break; }
        }
    }

    // Can the rows be written back? One table, no join, grouping, DISTINCT, aggregate or subquery.
    bool single = !distinct && from_pos < t.size();
    std::string alias;
    // Write-back needs a FROM at depth 0 and no DISTINCT; a parameter or an aggregate call in the
    // list rules it out.
    if (single) {
        for (size_t j = list_begin; j < from_pos; ++j) {
            if (t[j].kind == Tok::Param) single = false;
            if (t[j].kind == Tok::Name && j + 1 < from_pos && is_op(t[j + 1], "(") && is_aggregate(upper(t[j].text)))
                single = false;
        }
        size_t j = from_pos + 1;
        // The table after FROM, then an optional alias with or without AS; anything after them
        // other than WHERE or ORDER, such as a comma or JOIN, rules out write-back.
        if (j >= t.size() || !(t[j].kind == Tok::Name || t[j].kind == Tok::Quoted)) single = false;
        else {
            tr.table = t[j].text;
            alias = tr.table;
            size_t after = j + 1;
            if (after < t.size() && is_kw(t[after], "AS") && after + 1 < t.size()) {
                alias = t[after + 1].text;
                after += 2;
            } else if (after < t.size() && (t[after].kind == Tok::Name || t[after].kind == Tok::Quoted) &&
                       !is_kw(t[after], "WHERE") && !is_kw(t[after], "ORDER") && !is_kw(t[after], "GROUP") &&
                       !is_kw(t[after], "HAVING") && !is_kw(t[after], "UNION") && !is_kw(t[after], "INNER") &&
                       !is_kw(t[after], "LEFT") && !is_kw(t[after], "RIGHT") && !is_kw(t[after], "JOIN")) {
                alias = t[after].text;
                after += 1;
            }
            if (after < t.size() && !is_kw(t[after], "WHERE") && !is_kw(t[after], "ORDER")) single = false;
        }
        // A subquery, grouping, union or join anywhere after FROM also rules it out.
        for (size_t k = from_pos + 1; single && k < t.size(); ++k) {
            if (is_kw(t[k], "SELECT") || is_kw(t[k], "GROUP") || is_kw(t[k], "HAVING") || is_kw(t[k], "UNION") ||
                is_kw(t[k], "JOIN"))
                single = false;
        }
        // So does a subquery inside the select list.
        for (size_t k = list_begin; single && k < from_pos; ++k)
            if (is_kw(t[k], "SELECT")) single = false;
    }

    Emitter head;
    // List and rest are translated apart so the list text can be kept alone in select_list.
    x.run(list_begin, from_pos, head);
    std::string list = head.join();
    Emitter rest;
    x.run(from_pos, t.size(), rest);
    std::string tail = rest.join();

    tr.sql = distinct ? "SELECT DISTINCT " : "SELECT ";
    if (single) {
        tr.single_table = true;
        tr.from_alias = alias;
        tr.select_list = list;
        // The single table's rowid comes first, through its alias: FROM t AS c gives SELECT
        // "c".rowid, followed by the list.
        tr.sql += quote_name(alias) + ".rowid, ";
    }
    tr.sql += list;
    if (!tail.empty()) tr.sql += " " + tail;
    if (!limit.empty()) tr.sql += " LIMIT " + limit;
    return tr;
}

// Translates one criterion against a given table list; no statement analysis, DELETE or TOP
// handling, and the input is not trimmed of ';'.
std::string translate_expression(std::string_view jet, const std::vector<std::string>& tables,
                                 const BoolFieldTest& is_bool) {
    std::vector<Token> t = tokenize(jet);
    if (t.empty()) syntax(jet, "critère vide");
    rewrite_concatenations(t);
    Translator x{jet, t, tables, is_bool};
    Emitter e;
    x.run(0, t.size(), e);
    return e.join();
}

}  // namespace dao::detail
