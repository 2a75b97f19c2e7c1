// The former amount formatting, kept whole as it was: the new routine's reference.
#include "tests/runtime/format_ancien.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ancien {
namespace {

// A non-negative decimal number: 0.d1d2d3... x 10^point. No leading or trailing
// zero in digits; empty digits is zero.
struct Decimal {
    // Significant digits, with no leading or trailing zero.
    std::string digits;
    // Where the decimal point sits, counted in digits from the left of digits; it can be negative
    // or exceed the digit count.
    int point = 0;
    bool zero() const { return digits.empty(); }
};

// Each leading zero dropped moves the point one place left. For example, "00120" with point 3
// becomes "12" with point 1, which is 1.2. A string of zeros only becomes the empty zero with
// point 0.
void normalise(Decimal& d) {
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.point -= int(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// |x| in decimal; significant = 0 asks for the shortest text that reads back as x.
Decimal decimal_of(double x, int significant) {
    // With a precision of significant-1, scientific to_chars gives exactly significant digits. For
    // example, 1234.5 at 15 gives 1.23450000000000e+03, which normalises to "12345" with point 4.
    char buf[64];
    std::to_chars_result r = significant > 0
        ? std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, significant - 1)
        : std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    std::string_view s(buf, size_t(r.ptr - buf));
    size_t e = s.find('e');
    Decimal d;
    for (char c : s.substr(0, e))
        if (c != '.') d.digits += c;
    int exponent = 0;
    std::string_view es = s.substr(e + 1);
    // from_chars does not accept a leading '+', so it is stripped before the exponent is parsed.
    if (!es.empty() && es.front() == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exponent);
    d.point = exponent + 1;
    normalise(d);
    return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void round_to(Decimal& d, int decimals) {
    if (d.zero()) return;
    // keep is the number of digits that stay. For example, 0.125 is "125" with point 0; at 2
    // decimals keep is 2, the dropped digit is '5', so the result is "13", which is 0.13. A
    // negative keep means the value is below the last kept place, so it becomes zero.
    long keep = long(d.point) + decimals;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    if (keep >= long(d.digits.size())) return;
    bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') d.digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++d.digits[size_t(i)];
        } else {
            // Every kept digit was 9, so the carry adds a new leading digit. For example, 9.96 at
            // 1 decimal gives "100" with point 2, which normalises to 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    normalise(d);
}

std::string integer_digits(const Decimal& d) {
    if (d.point <= 0) return {};
    // Zeros are added when the point lies past the digits: "12" with point 4 gives "1200".
    std::string s = d.digits.substr(0, size_t(std::min<long>(d.point, long(d.digits.size()))));
    s.append(size_t(std::max<long>(0, long(d.point) - long(d.digits.size()))), '0');
    return s;
}

// The first `count` digits after the point, zero-filled.
std::string fraction_digits(const Decimal& d, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        long pos = long(d.point) + i;
        // Positions before the first digit give zeros. For example, 0.05 is "5" with point -1, so
        // 2 digits give "05".
        s += (pos >= 0 && pos < long(d.digits.size())) ? d.digits[size_t(pos)] : '0';
    }
    return s;
}

std::string fraction_all(const Decimal& d) {
    return fraction_digits(d, std::max(0, int(d.digits.size()) - d.point));
}

std::string special(double x) {
    if (std::isnan(x)) return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

std::string general(double x, bool leading_zero, int significant) {
    Decimal d = decimal_of(x, significant);
    if (d.zero()) return "0";
    std::string s = x < 0 ? "-" : "";
    std::string whole = integer_digits(d);
    // With leading_zero false, 0.5 would come out as ".5".
    s += whole.empty() && leading_zero ? "0" : whole;
    std::string frac = fraction_all(d);
    if (!frac.empty()) s += "." + frac;
    return s;
}

// The number |d| (negative when `negative`) laid out with a mask (see Format).
std::string format_decimal(Decimal d, bool negative, std::string_view mask) {
    // The text before the first # or 0 is copied as a prefix and the text after the last one as a
    // suffix. A mask with neither is returned as it is.
    size_t first = mask.find_first_of("#0");
    if (first == std::string_view::npos) return std::string(mask);
    size_t last = mask.find_last_of("#0");
    std::string_view core = mask.substr(first, last - first + 1);
    size_t dot = core.find('.');
    std::string_view whole = core.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);

    // A space or a comma in the whole part turns on grouping. Groups are always separated by
    // spaces.
    bool grouped = whole.find_first_of(" ,") != std::string_view::npos;
    int min_whole = 0;
    bool counting = false;
    // Placeholders from the first 0 onward set the minimum width: "#,##0" gives 1 and "00#" gives
    // 3.
    for (char c : whole) {
        if (c == '0') counting = true;
        if (counting && (c == '0' || c == '#')) ++min_whole;
    }
    int decimals = 0, forced = 0;
    // forced is the position of the last 0 after the point. With ".0#", 1.50 gives "1.5" and 1.00
    // gives "1.0".
    for (char c : frac) {
        if (c == '0' || c == '#') ++decimals;
        if (c == '0') forced = decimals;
    }

    round_to(d, decimals);

    std::string digits = integer_digits(d);
    if (int(digits.size()) < min_whole) digits.insert(0, size_t(min_whole) - digits.size(), '0');
    if (grouped) {
        // Spaces are inserted from the right every three digits: 1234567 becomes 1 234 567.
        for (long i = long(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), 1, ' ');
    }
    std::string fraction = fraction_digits(d, decimals);
    while (int(fraction.size()) > forced && fraction.back() == '0') fraction.pop_back();

    std::string s(mask.substr(0, first));
    // The sign is tested after rounding, so -0.004 with mask "0.00" gives "0.00", not "-0.00".
    if (negative && !d.zero()) s += '-';
    s += digits;
    if (!fraction.empty()) s += "." + fraction;
    s += mask.substr(last + 1);
    return s;
}

// |n| units of the `decimals`-th place as a decimal number, exactly.
Decimal decimal_of_units(int64_t n, int decimals) {
    // The negation is done in unsigned arithmetic so that the most negative int64_t also converts.
    const uint64_t u = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    Decimal d;
    d.digits = std::to_string(u);
    // For example, 12345 units at 2 decimals gives point 3, which is 123.45.
    d.point = int(d.digits.size()) - decimals;
    normalise(d);
    return d;
}

}  // namespace

std::string Format(double x, std::string_view mask) {
    // An empty mask gives the general form with 15 significant digits, or NaN, Inf or -Inf.
    if (mask.empty()) return std::isfinite(x) ? general(x, true, 15) : special(x);
    if (!std::isfinite(x)) {
        const size_t first = mask.find_first_of("#0");
        if (first == std::string_view::npos) return std::string(mask);
        // With a mask, a non-finite value keeps the prefix, then the word; the suffix is dropped.
        return std::string(mask.substr(0, first)) + special(x);
    }
    return format_decimal(decimal_of(x, 15), x < 0, mask);
}

std::string Format_unites(int64_t unites, int decimales, std::string_view mask) {
    const Decimal d = decimal_of_units(unites, decimales);
    if (mask.empty()) {
        // Unlike Format, the digits here are exact, with no 15-digit limit.
        if (d.zero()) return "0";
        std::string s = unites < 0 ? "-" : "";
        const std::string whole = integer_digits(d);
        s += whole.empty() ? "0" : whole;
        const std::string frac = fraction_all(d);
        if (!frac.empty()) s += "." + frac;
        return s;
    }
    return format_decimal(d, unites < 0, mask);
}

}  // namespace ancien
