#include "platform/runtime/nombres.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace rt {
namespace {

// A non-negative decimal number: 0.d1d2d3... x 10^point. No leading or trailing
// zero in digits; empty digits is zero.
struct Decimal {
    std::string digits;
    int point = 0;
    bool zero() const { return digits.empty(); }
};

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
    if (!es.empty() && es.front() == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exponent);
    d.point = exponent + 1;
    normalise(d);
    return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void round_to(Decimal& d, int decimals) {
    if (d.zero()) return;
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
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    normalise(d);
}

std::string integer_digits(const Decimal& d) {
    if (d.point <= 0) return {};
    std::string s = d.digits.substr(0, size_t(std::min<long>(d.point, long(d.digits.size()))));
    s.append(size_t(std::max<long>(0, long(d.point) - long(d.digits.size()))), '0');
    return s;
}

// The first `count` digits after the point, zero-filled.
std::string fraction_digits(const Decimal& d, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        long pos = long(d.point) + i;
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
    s += whole.empty() && leading_zero ? "0" : whole;
    std::string frac = fraction_all(d);
    if (!frac.empty()) s += "." + frac;
    return s;
}

}  // namespace

std::string Str(double x) {
    if (!std::isfinite(x)) return (x < 0 ? "" : " ") + special(x);
    Decimal d = decimal_of(x, 15);
    if (d.zero()) return " 0";
    std::string s = x < 0 ? "-" : " ";
    if (d.point > 15 || d.point < -3) {
        int exponent = d.point - 1;
        s += d.digits.substr(0, 1);
        if (d.digits.size() > 1) s += "." + d.digits.substr(1);
        s += exponent < 0 ? "E-" : "E+";
        std::string e = std::to_string(std::abs(exponent));
        if (e.size() < 2) e.insert(0, "0");
        return s + e;
    }
    s += integer_digits(d);
    std::string frac = fraction_all(d);
    if (!frac.empty()) s += "." + frac;
    return s;
}

std::string Str_entier(int64_t x) {
    return x < 0 ? std::to_string(x) : " " + std::to_string(x);
}

std::string Nombre_texte(double x) {
    if (!std::isfinite(x)) return special(x);
    return general(x, true, 0);
}

std::string Nombre_texte_entier(int64_t x) { return std::to_string(x); }

double Val(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t i = 0, n = text.size();
    auto skip = [&] {
        while (i < n && blank(text[i])) ++i;
    };
    skip();
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string number;
    bool point = false;
    for (;; ++i) {
        skip();
        if (i >= n) break;
        char c = text[i];
        if (c >= '0' && c <= '9') {
            number += c;
        } else if (c == '.' && !point) {
            point = true;
            number += c;
        } else {
            break;
        }
    }
    if (number.empty() || number == ".") return 0.0;
    double value = 0.0;
    std::from_chars_result r = std::from_chars(number.data(), number.data() + number.size(), value,
                                               std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    if (value == 0.0) return 0.0;
    return negative ? -value : value;
}

std::optional<double> Montant_du_texte(std::string_view text) {
    bool signe = false, point = false, chiffre = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c >= '0' && c <= '9') {
            chiffre = true;
        } else if (c == '-' && !signe && !point && !chiffre) {
            signe = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!chiffre) return std::nullopt;
    return Val(text);
}

namespace {

// The number |d| (negative when `negative`) laid out with a mask (see Format).
std::string format_decimal(Decimal d, bool negative, std::string_view mask) {
    size_t first = mask.find_first_of("#0");
    if (first == std::string_view::npos) return std::string(mask);
    size_t last = mask.find_last_of("#0");
    std::string_view core = mask.substr(first, last - first + 1);
    size_t dot = core.find('.');
    std::string_view whole = core.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);

    bool grouped = whole.find_first_of(" ,") != std::string_view::npos;
    int min_whole = 0;
    bool counting = false;
    for (char c : whole) {
        if (c == '0') counting = true;
        if (counting && (c == '0' || c == '#')) ++min_whole;
    }
    int decimals = 0, forced = 0;
    for (char c : frac) {
        if (c == '0' || c == '#') ++decimals;
        if (c == '0') forced = decimals;
    }

    round_to(d, decimals);

    std::string digits = integer_digits(d);
    if (int(digits.size()) < min_whole) digits.insert(0, size_t(min_whole) - digits.size(), '0');
    if (grouped) {
        for (long i = long(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), 1, ' ');
    }
    std::string fraction = fraction_digits(d, decimals);
    while (int(fraction.size()) > forced && fraction.back() == '0') fraction.pop_back();

    std::string s(mask.substr(0, first));
    if (negative && !d.zero()) s += '-';
    s += digits;
    if (!fraction.empty()) s += "." + fraction;
    s += mask.substr(last + 1);
    return s;
}

// |n| units of the `decimals`-th place as a decimal number, exactly.
Decimal decimal_of_units(int64_t n, int decimals) {
    const uint64_t u = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    Decimal d;
    d.digits = std::to_string(u);
    d.point = int(d.digits.size()) - decimals;
    normalise(d);
    return d;
}

}  // namespace

std::string Format(double x, std::string_view mask) {
    if (mask.empty()) return std::isfinite(x) ? general(x, true, 15) : special(x);
    if (!std::isfinite(x)) {
        const size_t first = mask.find_first_of("#0");
        if (first == std::string_view::npos) return std::string(mask);
        return std::string(mask.substr(0, first)) + special(x);
    }
    return format_decimal(decimal_of(x, 15), x < 0, mask);
}

std::string Format_centimes(int64_t centimes, std::string_view mask) { return Format_unites(centimes, 2, mask); }

std::string Format_unites(int64_t unites, int decimales, std::string_view mask) {
    const Decimal d = decimal_of_units(unites, decimales);
    if (mask.empty()) {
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

double Int(double x) { return std::floor(x); }

double Fix(double x) { return std::trunc(x); }

int64_t CLng(double x) {
    if (std::isnan(x)) return 0;
    double f = std::floor(x);
    double rest = x - f;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    if (f >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (f <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(f);
}

std::optional<int64_t> Unites(double x, int decimales) {
    if (decimales < 0 || decimales > 15 || !std::isfinite(x)) return std::nullopt;
    // The powers of ten as pow gives them (each exact): every sum calls this for
    // every row.
    static constexpr double Puissances[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double r = x * Puissances[decimales];
    if (std::fabs(r) >= 1e15) return std::nullopt;
    // The figure to fifteen digits lies within 6e-15 |r| of the product: away
    // from a half by more than that, both round to the same whole number, and
    // the product's rounding is the figure's. Near a half, the figure decides.
    const double f = r - std::floor(r);
    if (std::fabs(f - 0.5) > 1e-14 * std::fabs(r) + 1e-12) {
        const int64_t u = std::llround(r);
        return u == 0 ? 0 : u;
    }
    const std::string texte = Format(x, decimales == 0 ? std::string("0") : "0." + std::string(size_t(decimales), '0'));
    int64_t unites = 0;
    for (char c : texte)
        if (c >= '0' && c <= '9') unites = unites * 10 + (c - '0');
    return texte.starts_with('-') ? -unites : unites;
}

std::optional<int64_t> Centimes(double montant) { return Unites(montant, 2); }

double Montant_au_centime(double montant) {
    const std::optional<int64_t> c = Centimes(montant);
    if (!c) return montant;
    return *c == 0 ? 0.0 : static_cast<double>(*c) / 100;
}

std::optional<double> Montant_stocke(double montant) {
    const std::optional<int64_t> c = Centimes(montant);
    if (!c || *c <= 0 || *c > Centimes_maximum) return std::nullopt;
    return static_cast<double>(*c) / 100;
}

void Somme_centimes::Ajouter(double montant) { Ajouter_centimes(Centimes(montant)); }

void Somme_centimes::Ajouter_centimes(std::optional<int64_t> centimes) {
    if (hors_limites_) return;
    if (!centimes || __builtin_add_overflow(c_, *centimes, &c_)) hors_limites_ = true;
}

void Somme_centimes::Ajouter(const Somme_centimes& s) { Ajouter_centimes(s.centimes()); }

void Somme_centimes::Retrancher(const Somme_centimes& s) {
    if (hors_limites_) return;
    if (s.hors_limites_ || __builtin_sub_overflow(c_, s.c_, &c_)) hors_limites_ = true;
}

std::string Format_somme(const std::optional<int64_t>& centimes, std::string_view mask) {
    return centimes ? Format_centimes(*centimes, mask) : Hors_limites;
}

int64_t Centimes_credit(double credit) {
    if (std::isnan(credit)) return 0;
    const double c = credit * 100;
    // Sums of stored centimes carry noise far below a ten-thousandth of a centime;
    // past 10^11 centimes a double holds no finer than that anyway.
    const double reglee = std::fabs(c) < 1e11 ? std::round(c * 1e4) / 1e4 : c;
    const double f = std::floor(reglee);
    if (f >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (f <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(f);
}

double Credit_au_centime(double credit) {
    const int64_t c = Centimes_credit(credit);
    return c == 0 ? 0.0 : static_cast<double>(c) / 100;
}

bool Montant_couvert(double montant, double credit) {
    const std::optional<int64_t> c = Centimes(montant);
    return c && *c <= Centimes_credit(credit);
}

}  // namespace rt
