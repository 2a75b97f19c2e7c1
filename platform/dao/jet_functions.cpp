/*
 * Supplies what the layer registers on each SQLite connection: the JETCI collation, a LIKE with
 * the old wildcards, and scalar functions with a j prefix plus centimes. A small UTF-8 decoder and
 * encoder (next_cp, put_cp) feed fold and base_of, which give the lower case and the base letter
 * of Latin-1 and Latin Extended-A letters. jetci_compare, the LIKE matcher, jlcase and jinstr all
 * work on these folded code points. A LIKE pattern is parsed into Elem items and cached per
 * statement through SQLite auxdata. register_functions must run on a connection before SQL naming
 * JETCI or these functions is prepared there; Enregistrer_fonctions forwards to it.
 */
#include "platform/dao/jet_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"

namespace dao::detail {

namespace {

// ---- UTF-8 ----------------------------------------------------------------

char32_t next_cp(std::string_view s, size_t& i) {
    // Decodes one code point at byte i and moves i past it. A byte that is not a lead byte, a
    // sequence cut short by the end of the text, or a bad continuation byte is returned as itself
    // and uses one byte, so decoding always advances and never reads past s: a lone 0xE9 yields
    // 0xE9 and i moves by 1.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { ++i; return c; }
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (len == 1 || i + len > s.size()) { ++i; return c; }
    // The lead byte carries 7 - len payload bits; for len 3, 0xFF >> 4 = 0x0F keeps its low four
    // bits.
    char32_t cp = c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) { ++i; return c; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

// Encodes cp as 1 to 4 UTF-8 bytes chosen by its range; jlcase rebuilds its text with it after
// fold.
void put_cp(std::string& out, char32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Splits a text into code points; reserving s.size() covers the worst case of one code point per
// byte.
std::vector<char32_t> cps(std::string_view s) {
    std::vector<char32_t> v;
    v.reserve(s.size());
    for (size_t i = 0; i < s.size();) v.push_back(next_cp(s, i));
    return v;
}

// ---- Latin letters: case and base letter ------------------------------------

char32_t fold(char32_t c) {
    // ASCII: only A-Z move, by 32.
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Latin-1 capitals À..Þ fold by +32; 0xD7 is the multiplication sign, which has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // Outside Latin-1 and Latin Extended-A nothing folds, so Greek or Cyrillic capitals stay
    // distinct from their lower case.
    if (c < 0x100 || c > 0x17F) return c;
    if (c == 0x130) return 'i';
    // The lower case of Ÿ sits in Latin-1, outside the pair pattern below.
    if (c == 0x178) return 0xFF;
    // In these runs capitals are even and lower case odd: 0x100 -> 0x101, while 0x101 stays.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
    // Here the pairing is shifted and capitals are odd: 0x141 (Ł) -> 0x142 (ł).
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    return c;
}

// Base letter of a folded (lower-case) letter: é -> e, ç -> c.
char32_t base_of(char32_t c) {
    // Only 0xDF..0x17F has base letters; below, capitals 0xC0..0xDE pass unchanged, which is why
    // callers fold first.
    if (c < 0xDF || c > 0x17F) return c;
    // One character per code point from 0xDF, indexed by c - 0xDF; a '/' entry marks a code point
    // kept as itself.
    static const char latin1[] = "saaaaaaaceeeeiiiidnooooo/ouuuuyty";  // 0xDF..0xFF
    if (c <= 0xFF) {
        char b = latin1[c - 0xDF];
        return b == '/' ? c : static_cast<char32_t>(b);
    }
    struct R { char32_t lo, hi; char b; };
    static const R ranges[] = {
        {0x100, 0x105, 'a'}, {0x106, 0x10D, 'c'}, {0x10E, 0x111, 'd'}, {0x112, 0x11B, 'e'},
        {0x11C, 0x123, 'g'}, {0x124, 0x127, 'h'}, {0x128, 0x133, 'i'}, {0x134, 0x135, 'j'},
        {0x136, 0x138, 'k'}, {0x139, 0x142, 'l'}, {0x143, 0x14B, 'n'}, {0x14C, 0x153, 'o'},
        {0x154, 0x159, 'r'}, {0x15A, 0x161, 's'}, {0x162, 0x167, 't'}, {0x168, 0x173, 'u'},
        {0x174, 0x175, 'w'}, {0x176, 0x178, 'y'}, {0x179, 0x17E, 'z'}, {0x17F, 0x17F, 's'}};
    // Each range covers capital and lower-case forms of its letters, so 0x106..0x10D maps both
    // cases of four letters to c.
    for (const R& r : ranges)
        if (c >= r.lo && c <= r.hi) return static_cast<char32_t>(r.b);
    return c;
}

// SQLite passes byte counts, so the views are bounded by them and the texts need no terminator.
int collate_cb(void*, int n1, const void* p1, int n2, const void* p2) {
    return jetci_compare(std::string_view(static_cast<const char*>(p1), n1),
                         std::string_view(static_cast<const char*>(p2), n2));
}

// ---- LIKE ------------------------------------------------------------------

struct Elem {
    // Lit keeps a folded code point in c; Set uses ranges and negate; One, Digit and Any carry no
    // data.
    enum Kind { Lit, One, Digit, Any, Set } kind;
    char32_t c = 0;
    bool negate = false;
    // Inclusive pairs with both ends folded; a single character is stored as lo == hi.
    std::vector<std::pair<char32_t, char32_t>> ranges{};
    Elem(Kind k, char32_t ch = 0) : kind(k), c(ch) {}
};

// Folds every literal so that matching against folded text ignores case. Each '[' either becomes a
// Set holding its list or, when unclosed, a literal.
std::vector<Elem> parse_pattern(std::string_view p) {
    std::vector<char32_t> v = cps(p);
    std::vector<Elem> out;
    for (size_t i = 0; i < v.size(); ++i) {
        char32_t c = v[i];
        if (c == '*') {
            // A run of stars becomes one Any: '**a' parses like '*a', sparing match from retrying
            // the same positions.
            if (out.empty() || out.back().kind != Elem::Any) out.emplace_back(Elem::Any);
        } else if (c == '?') out.emplace_back(Elem::One);
        else if (c == '#') out.emplace_back(Elem::Digit);
        else if (c == '[') {
            // j is the first list character, after an optional '!' that negates the list.
            size_t j = i + 1;
            Elem e(Elem::Set);
            if (j < v.size() && v[j] == '!') { e.negate = true; ++j; }
            size_t close = j;
            // The first character of the list may be "]" itself only when escaped as "[]]"; a list
            // ends at the first "]" after at least one character.
            while (close < v.size() && (v[close] != ']' || close == j)) ++close;
            // The loop's next step reads the character after '[', so '[ab' matches those three
            // characters literally.
            if (close >= v.size()) {  // no closing bracket: a plain "["
                out.emplace_back(Elem::Lit, fold(c));
                continue;
            }
            for (size_t k = j; k < close; ++k) {
                char32_t lo = fold(v[k]);
                // x-y is a range only when both ends lie inside the list: [a-e] gives {a, e},
                // while in [a-] the dash is a literal.
                if (k + 2 < close && v[k + 1] == '-') {
                    e.ranges.push_back({lo, fold(v[k + 2])});
                    k += 2;
                } else
                    e.ranges.push_back({lo, lo});
            }
            out.push_back(std::move(e));
            // The loop's ++i then steps past the closing bracket.
            i = close;
        } else
            out.emplace_back(Elem::Lit, fold(c));
    }
    return out;
}

// Tests one pattern element against one folded code point of the text.
bool elem_matches(const Elem& e, char32_t c) {
    switch (e.kind) {
    case Elem::Lit: return e.c == c;
    case Elem::One: return true;
    case Elem::Digit: return c >= '0' && c <= '9';
    case Elem::Set: {
        // Besides the code point itself, its base letter counts, but only for real ranges: [a-f]
        // matches é through e, while [e] does not match é.
        char32_t b = base_of(c);
        bool in = false;
        for (auto& r : e.ranges)
            if ((c >= r.first && c <= r.second) || (b >= r.first && b <= r.second && r.first != r.second)) {
                in = true;
                break;
            }
        // negate flips the outcome, so [!a-c] matches any character outside the list.
        return in != e.negate;
    }
    // match handles Any itself before calling here.
    case Elem::Any: return true;
    }
    return false;
}

// Greedy match with one backtrack point: on a mismatch after a star, the star takes one more
// character (mark) and the elements after it are retried. Keeping only the latest star suffices
// because every other element takes exactly one character. Example: a*c on abcbc matches c at
// index 2, fails to reach the end, retries from 3 and 4, and succeeds with the last c.
bool match(const std::vector<Elem>& p, const std::vector<char32_t>& s) {
    size_t pi = 0, si = 0, star = std::string::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind == Elem::Any) {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && elem_matches(p[pi], s[si])) {
            ++pi;
            ++si;
        } else if (star != std::string::npos) {
            pi = star + 1;
            si = ++mark;
        } else
            return false;
    }
    while (pi < p.size() && p[pi].kind == Elem::Any) ++pi;
    // Trailing stars match the empty rest, so 'ab*' matches 'ab'; an empty pattern matches only an
    // empty text.
    return pi == p.size();
}

// The text side of every LIKE and jinstr comparison, folded point by point like the pattern.
std::vector<char32_t> folded(std::string_view s) {
    std::vector<char32_t> v = cps(s);
    for (char32_t& c : v) c = fold(c);
    return v;
}

// Length is read after sqlite3_value_text so it is that of the UTF-8 form just produced; a null
// pointer gives an empty view.
std::string_view text_of(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string_view(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : std::string_view();
}

// Called with two or three arguments; argv[0] is the pattern, as SQLite passes the right operand
// of LIKE first. A NULL on either side gives NULL. The parsed pattern is kept as auxdata 0, which
// SQLite may keep across rows while argv[0] is unchanged, so a constant pattern is parsed once per
// statement.
void like_fn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* pat = static_cast<std::vector<Elem>*>(sqlite3_get_auxdata(ctx, 0));
    if (!pat) {
        pat = new std::vector<Elem>(parse_pattern(text_of(argv[0])));
        // From here SQLite owns the vector and frees it with this deleter when it drops the
        // auxdata.
        sqlite3_set_auxdata(ctx, 0, pat, [](void* p) { delete static_cast<std::vector<Elem>*>(p); });
        // The pointer stays valid for this call even if SQLite chose not to keep it.
        pat = static_cast<std::vector<Elem>*>(sqlite3_get_auxdata(ctx, 0));
        // Without cached data, the pattern is parsed into a local vector used for this row only.
        if (!pat) {
            std::vector<Elem> tmp = parse_pattern(text_of(argv[0]));
            sqlite3_result_int(ctx, match(tmp, folded(text_of(argv[1]))));
            return;
        }
    }
    // The result is 1 or 0.
    sqlite3_result_int(ctx, match(*pat, folded(text_of(argv[1]))));
}

// ---- values ----------------------------------------------------------------

rt::Variant raw(sqlite3_value* v) {
    // Maps by storage class; blobs take the text branch too.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return rt::Variant(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return rt::Variant(sqlite3_value_double(v));
    default: return rt::Variant(std::string(text_of(v)));
    }
}

// Numbers are floored and passed to rt::Date::from_days, so 45000.75 gives the same date as 45000;
// text goes through Variant's conversion and may yield no date.
std::optional<rt::Date> date_of(sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL) return std::nullopt;
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return rt::Date::from_days(static_cast<int64_t>(std::floor(sqlite3_value_double(v))));
    return raw(v).to_date();
}

// Bool goes out as 0/1 and Date as its ISO text; every text is copied by SQLite through
// SQLITE_TRANSIENT.
void result(sqlite3_context* ctx, const rt::Variant& v) {
    switch (v.type()) {
    case rt::Variant::Type::Null: sqlite3_result_null(ctx); break;
    case rt::Variant::Type::Bool: sqlite3_result_int(ctx, v.to_bool() ? 1 : 0); break;
    case rt::Variant::Type::Long: sqlite3_result_int64(ctx, v.to_long()); break;
    case rt::Variant::Type::Double: sqlite3_result_double(ctx, v.to_double()); break;
    case rt::Variant::Type::Date: {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the local s may be destroyed on return.
        std::string s = v.to_date()->iso();
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case rt::Variant::Type::Text: {
        const std::string* s = v.text_ptr();
        sqlite3_result_text(ctx, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// SQLite copies the bytes, so callers may pass temporaries.
void result_text(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// At the first NULL argument sets a NULL result and returns true; callers then return at once, so
// NULL propagates.
bool any_null(int argc, sqlite3_value** argv, sqlite3_context* ctx) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return true;
        }
    return false;
}

bool is_number_type(sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Integers and doubles are read directly; text and blobs go through Variant's conversion.
double number_of(sqlite3_value* v) {
    if (is_number_type(v)) return sqlite3_value_double(v);
    return raw(v).to_double();
}

std::string substr_cp(std::string_view s, int64_t start, int64_t len) {
    // start 0-based in code points; len < 0: to the end.
    std::string out;
    size_t i = 0;
    int64_t k = 0;
    // Skips start code points; a start past the end leaves b at s.size() and yields an empty text.
    while (i < s.size() && k < start) { next_cp(s, i); ++k; }
    size_t b = i;
    if (len < 0) return std::string(s.substr(b));
    k = 0;
    // Takes len code points from b: ('héllo', 1, 2) gives 'él', three bytes.
    while (i < s.size() && k < len) { next_cp(s, i); ++k; }
    return std::string(s.substr(b, i - b));
}

// Counts code points the way next_cp steps, so an invalid byte counts as one.
int64_t count_cp(std::string_view s) {
    int64_t n = 0;
    for (size_t i = 0; i < s.size();) { next_cp(s, i); ++n; }
    return n;
}

// One instantiation per field accessor F; NULL or a value with no date reading gives NULL.
template <auto F>
void date_part(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto d = date_of(argv[0]);
    if (!d) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, F(*d));
}

// Pads single digits to two: 7 -> '07'.
std::string pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Format for the simple cases the queries use: dates with d/m/y/h/n/s letters, numbers with
// 0 # . (fixed decimals, zero padding).
std::string format_value(sqlite3_value* v, std::string_view fmt) {
    // An empty format gives the value's plain text.
    if (fmt.empty()) return raw(v).to_text();
    // A date format has d or y, or m with no 0 or #: 'dd/mm/yyyy' and 'mm' are dates, '0.00' is a
    // number.
    bool date_fmt = fmt.find_first_of("dDyY") != std::string_view::npos ||
                    (fmt.find_first_of("mM") != std::string_view::npos && fmt.find_first_of("0#") == std::string_view::npos);
    if (date_fmt) {
        auto d = date_of(v);
        // A value with no date reading comes back as plain text.
        if (!d) return raw(v).to_text();
        std::string out;
        for (size_t i = 0; i < fmt.size();) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt[i])));
            size_t j = i;
            while (j < fmt.size() && std::tolower(static_cast<unsigned char>(fmt[j])) == c) ++j;
            // n is the length of the run of one letter, case ignored: 'yyyy' gives n = 4.
            size_t n = j - i;
            switch (c) {
            case 'd': out += n >= 2 ? pad2(d->d) : std::to_string(d->d); break;
            case 'm': out += n >= 2 ? pad2(d->m) : std::to_string(d->m); break;
            // One or two y give the last two digits padded, so a year ending in 5 shows '05';
            // three or more give the full year.
            case 'y': out += n >= 3 ? std::to_string(d->y) : pad2(d->y % 100); break;
            case 'h': out += n >= 2 ? pad2(d->hh) : std::to_string(d->hh); break;
            case 'n': out += n >= 2 ? pad2(d->mi) : std::to_string(d->mi); break;
            case 's': out += n >= 2 ? pad2(d->ss) : std::to_string(d->ss); break;
            // Other letters and separators are copied as written, run by run.
            default: out.append(fmt.substr(i, n)); break;
            }
            i = j;
        }
        return out;
    }
    double x = number_of(v);
    size_t dot = fmt.find('.');
    int decimals = 0, zeros = 0;
    if (dot != std::string_view::npos)
        for (size_t i = dot + 1; i < fmt.size() && (fmt[i] == '0' || fmt[i] == '#'); ++i) ++decimals;
    for (size_t i = 0; i < (dot == std::string_view::npos ? fmt.size() : dot); ++i)
        if (fmt[i] == '0') ++zeros;
    char buf[64];
    // Width is the padded digits, the point and decimals, and a sign place: '000.00' with 3.14159
    // gives width 3 + 3 = 6 and '003.14'.
    std::snprintf(buf, sizeof buf, "%0*.*f", zeros + (decimals ? decimals + 1 : 0) + (x < 0 ? 1 : 0), decimals, x);
    return buf;
}

// Every function of the layer is innocuous (it reads its arguments and nothing else,
// writes nothing), so that the book's triggers may call it even where the engine
// trusts no schema; all but the clock's are deterministic.
constexpr int Innocuous = SQLITE_UTF8 | SQLITE_INNOCUOUS;

// Every function is UTF-8 and innocuous; deterministic ones also get SQLITE_DETERMINISTIC, which
// lets SQLite use them in index expressions and evaluate a constant call once.
void reg(sqlite3* db, const char* name, int argc, void (*fn)(sqlite3_context*, int, sqlite3_value**),
         bool deterministic = true) {
    sqlite3_create_function_v2(db, name, argc, Innocuous | (deterministic ? SQLITE_DETERMINISTIC : 0), nullptr, fn,
                               nullptr, nullptr, nullptr);
}

}  // namespace

// Primary order is by base letter with case ignored; the first accent difference is kept as a
// secondary result, used only when the texts are otherwise equal: 'cote' < 'côté' because o sorts
// before ô.
int jetci_compare(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    int secondary = 0;
    while (i < a.size() && j < b.size()) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        // ASCII pairs compare byte by byte after lowering A-Z; when either side is not ASCII, both
        // are decoded.
        if (x < 0x80 && y < 0x80) {
            if (x >= 'A' && x <= 'Z') x += 32;
            if (y >= 'A' && y <= 'Z') y += 32;
            if (x != y) return x < y ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        char32_t c1 = fold(next_cp(a, i)), c2 = fold(next_cp(b, j));
        char32_t b1 = base_of(c1), b2 = base_of(c2);
        if (b1 != b2) return b1 < b2 ? -1 : 1;
        // Only the first accent difference counts: 'éa' vs 'eb' is decided by a < b, not by the
        // accent.
        if (secondary == 0 && c1 != c2) secondary = c1 < c2 ? -1 : 1;
    }
    // A shorter text that equals a prefix sorts first, before any accent difference: 'é' < 'ea'
    // although é sorts after e.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return secondary;
}

// Parses the pattern on every call, with no caching as in like_fn.
bool jet_like(std::string_view pattern, std::string_view text) {
    return match(parse_pattern(pattern), folded(text));
}

std::string upper_text(std::string_view s) { return rt::UCase(s); }

// Only text is tried as a stored date through Date_stockee; numbers keep their type.
rt::Variant untyped_value(sqlite3_value* v) {
    rt::Variant r = raw(v);
    if (const std::string* s = r.text_ptr())
        if (auto d = Date_stockee(*s)) return rt::Variant(*d);
    return r;
}

void register_functions(sqlite3* db) {
    // JETCI becomes usable in COLLATE clauses and column definitions on this connection.
    sqlite3_create_collation_v2(db, "JETCI", SQLITE_UTF8, nullptr, collate_cb, nullptr);
    // Replaces SQLite's built-in like for two and three arguments, so every LIKE on this
    // connection uses the old wildcards; GLOB is untouched.
    reg(db, "like", 2, like_fn);
    reg(db, "like", 3, like_fn);

    // Each captureless lambda is its own template argument, so each field gets one function.
    reg(db, "jyear", 1, date_part<[](const rt::Date& d) { return d.y; }>);
    reg(db, "jmonth", 1, date_part<[](const rt::Date& d) { return d.m; }>);
    reg(db, "jday", 1, date_part<[](const rt::Date& d) { return d.d; }>);
    // Floors toward minus infinity, so -2.5 -> -3; results below 9e18 in size fit int64 and go out
    // as integers, larger ones stay doubles so the cast cannot overflow.
    reg(db, "jint", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        double x = std::floor(number_of(a[0]));
        if (std::fabs(x) < 9e18) sqlite3_result_int64(c, static_cast<int64_t>(x));
        else sqlite3_result_double(c, x);
    });
    // Truncates toward zero: -2.5 -> -2, unlike jint.
    reg(db, "jfix", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        double x = std::trunc(number_of(a[0]));
        if (std::fabs(x) < 9e18) sqlite3_result_int64(c, static_cast<int64_t>(x));
        else sqlite3_result_double(c, x);
    });
    // NULL reads as 0 and the result is always a double, so jval('12') gives 12.0 as far as
    // Variant reads the text.
    reg(db, "jval", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        double x = sqlite3_value_type(a[0]) == SQLITE_NULL ? 0.0 : number_of(a[0]);
        sqlite3_result_double(c, x);
    });
    // First argument unless NULL, else the second, which is returned even when NULL; with one
    // argument a NULL gives 0.
    reg(db, "jnz", -1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (n >= 1 && sqlite3_value_type(a[0]) != SQLITE_NULL) sqlite3_result_value(c, a[0]);
        else if (n >= 2) sqlite3_result_value(c, a[1]);
        else sqlite3_result_int(c, 0);
    });
    // True means non-NULL and nonzero as a number; a NULL condition picks the third argument.
    // SQLite has evaluated both branches before the call.
    reg(db, "jiif", 3, [](sqlite3_context* c, int, sqlite3_value** a) {
        bool cond = sqlite3_value_type(a[0]) != SQLITE_NULL && number_of(a[0]) != 0;
        sqlite3_result_value(c, cond ? a[1] : a[2]);
    });
    reg(db, "jucase", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        result_text(c, upper_text(text_of(a[0])));
    });
    // Lower-cases with fold, point by point, so it covers the same Latin range as the comparisons;
    // other characters pass unchanged.
    reg(db, "jlcase", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        std::string out;
        std::string_view s = text_of(a[0]);
        for (size_t i = 0; i < s.size();) put_cp(out, fold(next_cp(s, i)));
        result_text(c, out);
    });
    reg(db, "jleft", 2, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        // A negative count reads as 0 and gives an empty text.
        result_text(c, substr_cp(text_of(a[0]), 0, std::max<int64_t>(0, sqlite3_value_int64(a[1]))));
    });
    reg(db, "jright", 2, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        std::string_view s = text_of(a[0]);
        // Start is the length in code points minus k, clamped at 0: jright('héllo', 2) starts at 3
        // and gives 'lo'; a k past the length returns the whole text.
        int64_t len = count_cp(s), k = std::max<int64_t>(0, sqlite3_value_int64(a[1]));
        result_text(c, substr_cp(s, std::max<int64_t>(0, len - k), -1));
    });
    reg(db, "jmid", -1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        // Fewer than two arguments give NULL; a NULL among the arguments gives NULL through
        // any_null.
        if (n < 2 || any_null(n, a, c)) { if (n < 2) sqlite3_result_null(c); return; }
        // Start is 1-based and clamped to at least 1; with no length the rest is returned:
        // jmid('héllo', 2, 3) -> 'éll'.
        int64_t start = std::max<int64_t>(1, sqlite3_value_int64(a[1])) - 1;
        int64_t len = n >= 3 ? std::max<int64_t>(0, sqlite3_value_int64(a[2])) : -1;
        result_text(c, substr_cp(text_of(a[0]), start, len));
    });
    // Only spaces are removed, not tabs or line breaks; e stays above b, so an all-space text
    // becomes empty.
    auto trim = [](sqlite3_context* c, sqlite3_value* v, bool left, bool right) {
        if (sqlite3_value_type(v) == SQLITE_NULL) { sqlite3_result_null(c); return; }
        std::string_view s = text_of(v);
        size_t b = 0, e = s.size();
        if (left) while (b < e && s[b] == ' ') ++b;
        if (right) while (e > b && s[e - 1] == ' ') --e;
        result_text(c, std::string(s.substr(b, e - b)));
    };
    // The callbacks below must be captureless to convert to function pointers; a static variable
    // can be used in them without capture, which the local trim cannot.
    static decltype(trim) trim_s = trim;
    reg(db, "jtrim", 1, [](sqlite3_context* c, int, sqlite3_value** a) { trim_s(c, a[0], true, true); });
    reg(db, "jltrim", 1, [](sqlite3_context* c, int, sqlite3_value** a) { trim_s(c, a[0], true, false); });
    reg(db, "jrtrim", 1, [](sqlite3_context* c, int, sqlite3_value** a) { trim_s(c, a[0], false, true); });
    // Counts code points, not bytes.
    reg(db, "jlen", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        sqlite3_result_int64(c, count_cp(text_of(a[0])));
    });
    // A NULL value gives NULL; a NULL or missing format reads as empty and gives the plain text.
    reg(db, "jformat", -1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (n < 1 || sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
        result_text(c, format_value(a[0], n >= 2 ? text_of(a[1]) : std::string_view()));
    });
    reg(db, "jcstr", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        // Text of the form of a stored date is read as a date first, so it goes out in Variant's
        // text for dates.
        result_text(c, untyped_value(a[0]).to_text());
    });
    reg(db, "jstr", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        double x = number_of(a[0]);
        std::string t = rt::Variant(x).to_text();
        // Zero and positive numbers get a leading space in place of the minus sign.
        result_text(c, x >= 0 ? " " + t : t);
    });
    reg(db, "jclng", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        // The integer comes from Variant's to_long applied to the double.
        sqlite3_result_int64(c, rt::Variant(number_of(a[0])).to_long());
    });
    reg(db, "jcdbl", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        sqlite3_result_double(c, number_of(a[0]));
    });
    reg(db, "jcdate", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        // NULL when the value has no date reading, else its ISO text.
        auto d = date_of(a[0]);
        if (!d) { sqlite3_result_null(c); return; }
        result_text(c, d->iso());
    });
    // Gives 1 for NULL and 0 otherwise, never NULL.
    reg(db, "jisnull", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        sqlite3_result_int(c, sqlite3_value_type(a[0]) == SQLITE_NULL);
    });
    reg(db, "jinstr", -1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (n < 2 || any_null(n, a, c)) { if (n < 2) sqlite3_result_null(c); return; }
        // With three arguments the first is a 1-based start. Matching is on folded code points and
        // the result is a 1-based code-point position or 0: jinstr('Abcabc', 'C') -> 3, jinstr(4,
        // 'Abcabc', 'c') -> 6.
        int64_t start = n >= 3 ? std::max<int64_t>(1, sqlite3_value_int64(a[0])) : 1;
        std::vector<char32_t> s = folded(text_of(a[n >= 3 ? 1 : 0])), f = folded(text_of(a[n >= 3 ? 2 : 1]));
        for (size_t i = static_cast<size_t>(start - 1); i + f.size() <= s.size(); ++i)
            if (std::equal(f.begin(), f.end(), s.begin() + static_cast<long>(i))) {
                sqlite3_result_int64(c, static_cast<int64_t>(i) + 1);
                return;
            }
        sqlite3_result_int(c, 0);
    });
    reg(db, "jspace", 1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (any_null(n, a, c)) return;
        // A negative count gives an empty text.
        result_text(c, std::string(static_cast<size_t>(std::max<int64_t>(0, sqlite3_value_int64(a[0]))), ' '));
    });
    reg(db, "jround", -1, [](sqlite3_context* c, int n, sqlite3_value** a) {
        if (n < 1 || any_null(n, a, c)) { if (n < 1) sqlite3_result_null(c); return; }
        // Digits scale before rounding: 0.125 with 2 digits gives 12.5, then 12, then 0.12.
        int digits = n >= 2 ? sqlite3_value_int(a[1]) : 0;
        double scale = std::pow(10.0, digits);
        // Under the default rounding mode nearbyint rounds ties to even: 2.5 -> 2, 3.5 -> 4.
        double x = std::nearbyint(number_of(a[0]) * scale) / scale;  // half to even
        // With no digits an in-range result goes out as an integer; otherwise it stays a double.
        if (digits == 0 && std::fabs(x) < 9e18) sqlite3_result_int64(c, static_cast<int64_t>(x));
        else sqlite3_result_double(c, x);
    });
    // centimes(x), for the sums of amounts (dao.h).
    reg(db, "centimes", 1, [](sqlite3_context* c, int, sqlite3_value** a) {
        // rt::Centimes gives a count of hundredths; within ±Centimes_maximum it goes out as an
        // integer, beyond as a double, and when there is no count x * 100 is rounded as a double.
        if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
        const double x = number_of(a[0]);
        const std::optional<int64_t> centimes = rt::Centimes(x);
        if (centimes && *centimes <= rt::Centimes_maximum && *centimes >= -rt::Centimes_maximum)
            sqlite3_result_int64(c, *centimes);
        else if (centimes)
            sqlite3_result_double(c, static_cast<double>(*centimes));
        else
            sqlite3_result_double(c, std::round(x * 100));  // an infinity stays one
    });
    // Not deterministic, so SQLite calls it each time instead of reusing one value.
    reg(db, "jdate", 0, [](sqlite3_context* c, int, sqlite3_value**) { result_text(c, rt::Date::today().iso()); },
        false);
    // localtime_r fills a local tm instead of a shared buffer; tm_year counts from 1900 and tm_mon
    // from 0.
    reg(db, "jnow", 0, [](sqlite3_context* c, int, sqlite3_value**) {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        rt::Date d{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
        result_text(c, d.iso());
    }, false);
    (void)result;
}

}  // namespace dao::detail

#include "platform/dao/brut.h"

namespace dao {

// Public entry in namespace dao; registers everything above on db.
void Enregistrer_fonctions(sqlite3* db) { detail::register_functions(db); }

}  // namespace dao
