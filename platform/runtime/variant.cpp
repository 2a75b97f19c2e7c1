/*
 * Implements the calendar arithmetic and text forms of rt::Date and the conversions of
 * rt::Variant. Two helpers convert between a proleptic Gregorian year/month/day and a day count
 * since 1970-01-01. kEpoch shifts that count so days() and from_days work from 1899-12-30, and
 * serial() and from_serial carry the time of day as a fraction. The text readers share digits,
 * expect and read_time, which advance one position through a view trimmed of spaces. Each reader
 * then requires the whole text consumed and valid(). Variant's conversions switch on the held
 * alternative and build on these Date methods.
 */
#include "platform/runtime/variant.h"

#include <cmath>
#include <ctime>

#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"

namespace rt {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t days_from_civil(int64_t y, int m, int d) {
    // Years start on March 1 here: January and February count as months of the previous year, so a
    // leap day falls at the end of its year (2000-02-29 is computed with y = 1999).
    y -= m <= 2;
    // Floor division into 400-year eras, also for negative years: y = -1 gives (-400) / 400 = -1.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // Day of the year counted from March 1: March gives (153*0+2)/5 = 0, January (m = 1) gives
    // 1532/5 = 306.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked through for 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 134685+92-3+306 =
    // 135080, and 4*146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Same floor division as above, so days before the era start fall in era -1 and doe stays
    // within 0..146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Removes the leap days of the 4-, 100- and 400-year cycles before dividing by 365, so yoe
    // stays in 0..399 even on the last day of a cycle.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March (0 = March, 10 = January, 11 = February).
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next calendar year, undoing the shift of days_from_civil.
    y = int(yoe + era * 400 + (m <= 2));
}

// days() is 0 on 1899-12-30, 1 on 1899-12-31 and 25569 on 1970-01-01.
constexpr int64_t kEpoch = -25569;  // 1899-12-30 in days since 1970-01-01

// Reads 1 to `max` digits at `pos`; -1 when there is none.
int digits(std::string_view s, size_t& pos, size_t min, size_t max) {
    // pos stays past the digits read even when fewer than min were found. Callers give up on -1,
    // so that position is never used again. With max = 2, "2024" reads only "20".
    size_t start = pos;
    int v = 0;
    while (pos < s.size() && pos - start < max && s[pos] >= '0' && s[pos] <= '9') v = v * 10 + (s[pos++] - '0');
    return pos - start >= min ? v : -1;
}

bool expect(std::string_view s, size_t& pos, char c) {
    // Consumes the character only when it is the next one; pos is unchanged otherwise.
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// " hh:mm" or " hh:mm:ss" (the separator already read) up to the end of the text.
bool read_time(std::string_view s, size_t& pos, Date& date) {
    // The hour may have one or two digits, the minutes and seconds exactly two. The end of the
    // text is not checked here: callers compare pos with the size.
    date.hh = digits(s, pos, 1, 2);
    if (date.hh < 0 || !expect(s, pos, ':')) return false;
    date.mi = digits(s, pos, 2, 2);
    if (date.mi < 0) return false;
    date.ss = 0;
    if (expect(s, pos, ':')) {
        date.ss = digits(s, pos, 2, 2);
        if (date.ss < 0) return false;
        if (expect(s, pos, '.')) {  // fractions of a second are dropped
            if (digits(s, pos, 1, 9) < 0) return false;
        }
    }
    return true;
}

// Pads to two digits: 5 becomes "05".
std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::optional<Date> Date::from_dmy(std::string_view text) {
    // Trimmed of its blanks in place: a stored date is read for every row of a list.
    std::string_view s = text;
    const size_t premier = s.find_first_not_of(' ');
    // Only spaces are trimmed. An all-blank text becomes empty and then fails on its first digit.
    s = premier == std::string_view::npos ? std::string_view() : s.substr(premier, s.find_last_not_of(' ') - premier + 1);
    size_t pos = 0;
    Date date;
    date.d = digits(s, pos, 1, 2);
    if (date.d < 0 || !expect(s, pos, '/')) return std::nullopt;
    date.m = digits(s, pos, 1, 2);
    if (date.m < 0 || !expect(s, pos, '/')) return std::nullopt;
    // Exactly four year digits: "1/2/24" is refused.
    date.y = digits(s, pos, 4, 4);
    if (date.y < 0) return std::nullopt;
    if (pos < s.size()) {
        // One or more spaces may stand between the date and its time.
        if (!expect(s, pos, ' ')) return std::nullopt;
        while (expect(s, pos, ' ')) {}
        if (!read_time(s, pos, date)) return std::nullopt;
    }
    // valid() rejects dates such as "31/02/2024" that the pattern accepts.
    if (pos != s.size() || !date.valid()) return std::nullopt;
    return date;
}

std::optional<Date> Date::from_iso(std::string_view text) {
    // The forms the program stores, read at once: a date is read for every row of a
    // list. Any other text takes the general reading below, which gives the same date
    // for these.
    if (text.size() == 10 || text.size() == 19) {
        auto chiffre = [&text](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
        auto nombre = [&text](size_t i, size_t n) {
            int v = 0;
            for (size_t k = i; k < i + n; ++k) v = v * 10 + (text[k] - '0');
            return v;
        };
        // The fast path takes exactly "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" with a space. A
        // 10-character date keeps its time fields at 0.
        bool exact = text[4] == '-' && text[7] == '-';
        for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) exact = exact && chiffre(i);
        if (exact && text.size() == 19) {
            exact = text[10] == ' ' && text[13] == ':' && text[16] == ':';
            for (size_t i : {11, 12, 14, 15, 17, 18}) exact = exact && chiffre(i);
        }
        if (exact) {
            Date date;
            date.y = nombre(0, 4);
            date.m = nombre(5, 2);
            date.d = nombre(8, 2);
            if (text.size() == 19) {
                date.hh = nombre(11, 2);
                date.mi = nombre(14, 2);
                date.ss = nombre(17, 2);
            }
            // An exact shape that is not a real date is refused at once; the general reading would
            // refuse it too.
            if (!date.valid()) return std::nullopt;
            return date;
        }
    }
    // Trimmed of its blanks in place.
    std::string_view s = text;
    const size_t premier = s.find_first_not_of(' ');
    s = premier == std::string_view::npos ? std::string_view() : s.substr(premier, s.find_last_not_of(' ') - premier + 1);
    size_t pos = 0;
    Date date;
    date.y = digits(s, pos, 4, 4);
    if (date.y < 0 || !expect(s, pos, '-')) return std::nullopt;
    date.m = digits(s, pos, 2, 2);
    if (date.m < 0 || !expect(s, pos, '-')) return std::nullopt;
    date.d = digits(s, pos, 2, 2);
    if (date.d < 0) return std::nullopt;
    if (pos < s.size()) {
        // A single 'T' or a single space separates date and time; the time may then have a
        // one-digit hour or no seconds.
        if (!expect(s, pos, ' ') && !expect(s, pos, 'T')) return std::nullopt;
        if (!read_time(s, pos, date)) return std::nullopt;
    }
    if (pos != s.size() || !date.valid()) return std::nullopt;
    return date;
}

Date Date::today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // Local date with no time: hh, mi and ss stay 0.
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string Date::dmy() const {
    // What Format(*this, "dd/mm/yyyy") writes, without reading the mask: the lists
    // write a date on every row.
    if (d < 0 || d > 99 || m < 0 || m > 99 || y < 0 || y > 9999) return Format(*this, "dd/mm/yyyy");
    char s[10] = {char('0' + d / 10), char('0' + d % 10), '/',  char('0' + m / 10), char('0' + m % 10), '/',
                  char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10)};
    return std::string(s, sizeof s);
}

std::string Date::iso() const {
    std::string s = Format(*this, "yyyy-mm-dd");
    // Midnight counts as no time, so it writes the date alone.
    if (has_time()) s += " " + two(hh) + ":" + two(mi) + ":" + two(ss);
    return s;
}

bool Date::valid() const {
    // The day must not exceed Jours_du_mois(m, y), so the month length depends on the year.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= Jours_du_mois(m, y) && hh >= 0 &&
           hh <= 23 && mi >= 0 && mi <= 59 && ss >= 0 && ss <= 59;
}

// 1970-01-01 gives 0 - (-25569) = 25569.
int64_t Date::days() const { return days_from_civil(y, m, d) - kEpoch; }

Date Date::from_days(int64_t serial) {
    Date date;
    civil_from_days(serial + kEpoch, date.y, date.m, date.d);
    return date;
}

double Date::serial() const {
    double day = double(days());
    // 1970-01-01 06:00 gives 25569 + 0.25 = 25569.25.
    double time = (hh * 3600 + mi * 60 + ss) / 86400.0;
    return day < 0 ? day - time : day + time;
}

Date Date::from_serial(double serial) {
    if (!std::isfinite(serial)) return Date{};
    // The whole part is truncated toward zero, and the fraction is taken as a positive number of
    // seconds: -1.5 gives day -1 at 43200 s, 12:00.
    double whole = std::trunc(serial);
    int64_t seconds = int64_t(std::llround(std::fabs(serial - whole) * 86400.0));
    // Rounding can reach a full day (2.999999999 rounds to 86400 s). That day is carried away from
    // zero, giving day 3 at 00:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += serial < 0 ? -1 : 1;
    }
    Date date = from_days(int64_t(whole));
    date.hh = int(seconds / 3600);
    date.mi = int(seconds / 60 % 60);
    date.ss = int(seconds % 60);
    return date;
}

double Variant::to_double() const {
    switch (type()) {
    case Type::Null: return 0.0;
    // True converts to -1, as in the language's booleans.
    case Type::Bool: return std::get<bool>(v_) ? -1.0 : 0.0;
    case Type::Long: return double(std::get<int64_t>(v_));
    case Type::Double: return std::get<double>(v_);
    case Type::Text: return Val(std::get<std::string>(v_));
    case Type::Date: return std::get<Date>(v_).serial();
    }
    return 0.0;
}

int64_t Variant::to_long() const {
    // A Long is returned directly, so values beyond 2^53 stay exact instead of passing through
    // double.
    if (type() == Type::Long) return std::get<int64_t>(v_);
    return CLng(to_double());
}

std::string Variant::to_text() const {
    switch (type()) {
    case Type::Null: return {};
    case Type::Bool: return std::get<bool>(v_) ? "True" : "False";
    case Type::Long: return std::to_string(std::get<int64_t>(v_));
    case Type::Double: return Nombre_texte(std::get<double>(v_));
    case Type::Text: return std::get<std::string>(v_);
    case Type::Date: {
        const Date& date = std::get<Date>(v_);
        std::string s = date.dmy();
        if (date.has_time()) s += " " + two(date.hh) + ":" + two(date.mi) + ":" + two(date.ss);
        return s;
    }
    }
    return {};
}

bool Variant::to_bool() const {
    switch (type()) {
    case Type::Null: return false;
    case Type::Bool: return std::get<bool>(v_);
    case Type::Long: return std::get<int64_t>(v_) != 0;
    case Type::Double: return std::get<double>(v_) != 0.0;
    case Type::Text: {
        const std::string& s = std::get<std::string>(v_);
        // Only an empty text or one that reads "false" after Trim and LCase is false, so the text
        // "0" is true.
        return !s.empty() && LCase(Trim(s)) != "false";
    }
    case Type::Date: return true;
    }
    return false;
}

std::optional<Date> Variant::to_date() const {
    switch (type()) {
    case Type::Date: return std::get<Date>(v_);
    case Type::Text: {
        const std::string& s = std::get<std::string>(v_);
        // The dd/mm/yyyy form is tried first, then the stored yyyy-mm-dd form.
        if (auto d = Date::from_dmy(s)) return d;
        return Date::from_iso(s);
    }
    case Type::Long:
    case Type::Double: {
        double serial = to_double();
        // 9999-12-31 is serial 2958465, so anything beyond ±3e6 cannot be a valid date. It is
        // refused before from_serial converts it to whole days.
        if (!std::isfinite(serial) || std::fabs(serial) > 3e6) return std::nullopt;
        Date date = Date::from_serial(serial);
        return date.valid() ? std::optional<Date>(date) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

}  // namespace rt
