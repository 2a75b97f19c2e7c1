#include "platform/runtime/nombres.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace rt {
namespace {

// A non-negative decimal number in place: 0.d1d2...dn x 10^point, d1 not zero;
// n = 0 is zero. The digits past n are zeros. Every number written here is read
// into one: a double by chiffres_de, whole units by chiffres_unites. A figure is
// handed on by reference: a copy of digits just written one or two at a time
// would wait on those writes.
struct Chiffres {
    char d[24];
    int n = 0;
    int point = 0;
    // The digit at `pos` (0 the first), '0' before the first and past the last.
    char chiffre(long pos) const { return pos >= 0 && pos < n ? d[pos] : '0'; }
    // No zero after the last digit.
    void sans_zeros_finals() {
        while (n > 0 && d[n - 1] == '0') --n;
    }
};

// |x| (finite) taken to `significatifs` digits, or 0 for the shortest figure that
// reads back as x.
Chiffres chiffres_de(double x, int significatifs) {
    char buf[40];
    const std::to_chars_result r =
        significatifs > 0
            ? std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, significatifs - 1)
            : std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    const char* e = std::find(buf, r.ptr, 'e');
    Chiffres c;
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') c.d[c.n++] = *p;
    int exposant = 0;
    std::from_chars(e + 1 + (e[1] == '+'), r.ptr, exposant);
    c.point = exposant + 1;
    if (c.d[0] == '0') c.n = 0;  // zero, the only figure to start with 0
    return c;
}

Chiffres chiffres_15(double x) { return chiffres_de(x, 15); }

// |u| units of the `decimales`-th place, exactly.
Chiffres chiffres_unites(uint64_t u, int decimales) {
    Chiffres c;
    if (u == 0) return c;
    c.n = int(std::to_chars(c.d, c.d + sizeof c.d, u).ptr - c.d);
    c.point = c.n - decimales;
    return c;
}

// The number without a mask: `signe` (or "-" when negative) before every digit
// the figure holds, no zero after the last, "0" for zero (after `signe`); the
// whole part "0" or nothing below 1 as `zero_devant` says.
std::string sans_masque(Chiffres& c, bool negatif, const char* signe, bool zero_devant) {
    c.sans_zeros_finals();
    if (c.n == 0) return std::string(signe) + '0';
    std::string s = negatif ? "-" : signe;
    if (c.point <= 0) {
        if (zero_devant) s += '0';
    } else {
        for (long k = 0; k < c.point; ++k) s += c.chiffre(k);
    }
    if (c.n > c.point) {
        s += '.';
        for (long k = c.point; k < c.n; ++k) s += c.chiffre(k);
    }
    return s;
}

std::string special(double x) {
    if (std::isnan(x)) return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

// The general form: a leading zero before the point, never an exponent.
std::string general(double x, int significatifs) {
    Chiffres c = chiffres_de(x, significatifs);
    return sans_masque(c, x < 0, "", true);
}

}  // namespace

std::string Str(double x) {
    if (!std::isfinite(x)) return (x < 0 ? "" : " ") + special(x);
    Chiffres c = chiffres_15(x);
    c.sans_zeros_finals();
    if (c.n > 0 && (c.point > 15 || c.point < -3)) {
        const int exposant = c.point - 1;
        std::string s = x < 0 ? "-" : " ";
        s += c.d[0];
        if (c.n > 1) s += '.' + std::string(c.d + 1, size_t(c.n - 1));
        s += exposant < 0 ? "E-" : "E+";
        std::string e = std::to_string(std::abs(exposant));
        if (e.size() < 2) e.insert(0, "0");
        return s + e;
    }
    return sans_masque(c, x < 0, " ", false);
}

std::string Str_entier(int64_t x) {
    return x < 0 ? std::to_string(x) : " " + std::to_string(x);
}

std::string Nombre_texte(double x) {
    if (!std::isfinite(x)) return special(x);
    return general(x, 0);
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

// A mask read once (see Format): what stands before its first digit place and
// after its last, and how the digits between are laid out.
struct Masque_lu {
    bool chiffres = false;  // false: no digit place, the mask is the text
    size_t avant = 0, apres = 0;  // the text before the first place; where the text after the last starts
    bool groupes = false;
    int entiers_minimum = 0;
    int decimales = 0;
    int imposees = 0;  // decimals always shown ("0" places)
};

Masque_lu lire_masque(std::string_view mask) {
    Masque_lu m;
    const size_t first = mask.find_first_of("#0");
    if (first == std::string_view::npos) return m;
    const size_t last = mask.find_last_of("#0");
    m.chiffres = true;
    m.avant = first;
    m.apres = last + 1;
    bool fraction = false, zero = false;
    for (size_t i = first; i <= last; ++i) {
        const char c = mask[i];
        if (!fraction) {
            if (c == '.') {
                fraction = true;
            } else if (c == ' ' || c == ',') {
                m.groupes = true;
            } else if (c == '0' || c == '#') {
                zero = zero || c == '0';
                if (zero) ++m.entiers_minimum;
            }
        } else if (c == '0' || c == '#') {
            ++m.decimales;
            if (c == '0') m.imposees = m.decimales;
        }
    }
    return m;
}

// The mask read, from the few read last on this thread: a window lays out its
// thousands of amounts with one or two masks.
const Masque_lu& masque_lu(std::string_view mask) {
    struct Lu {
        std::string masque;
        Masque_lu lu;
    };
    thread_local Lu derniers[4];
    thread_local unsigned prochain = 0;
    for (const Lu& l : derniers)
        if (l.masque == mask) return l.lu;
    Lu& l = derniers[prochain++ % 4];
    l.masque.assign(mask);
    l.lu = lire_masque(mask);
    return l.lu;
}

constexpr uint64_t Puissances_entieres[20] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL,
                                              100000000000000000ULL,
                                              1000000000000000000ULL,
                                              10000000000000000000ULL};

// a / 10^n rounded half away from zero: the one rule of halves of every number
// laid out or counted in units (Format, Format_unites, Unites). The usual powers
// by constant divisors (a product, where a division by a power read from the
// table takes some forty cycles).
uint64_t arrondi(uint64_t a, int n) {
    if (n <= 0) return a;
    if (n > 19) return 0;  // a < 2 x 10^19: below half of 10^20
    const auto sur = [a](uint64_t p) {
        const uint64_t q = a / p;
        return q + (a - q * p >= p - p / 2 ? 1 : 0);
    };
    switch (n) {
    case 1: return sur(10);
    case 2: return sur(100);
    case 3: return sur(1000);
    case 4: return sur(10000);
    default: return sur(Puissances_entieres[n]);
    }
}

// The figure c in units of 10^-decimales, rounded by arrondi (a figure holds at
// most nineteen digits; one with fewer digits than the units ask, fifteen at most
// before the point and after it together, is made up with zeros).
uint64_t unites_de(const Chiffres& c, int decimales) {
    uint64_t v = 0;
    for (int k = 0; k < c.n; ++k) v = v * 10 + uint64_t(c.d[k] - '0');
    const long garder = long(c.point) + decimales;
    return garder >= c.n ? v * Puissances_entieres[garder - c.n] : arrondi(v, int(c.n - garder));
}

// c rounded to `decimales` digits after the point.
void arrondir(Chiffres& c, int decimales) {
    if (c.n == 0 || long(c.point) + decimales >= c.n) return;
    c = chiffres_unites(unites_de(c, decimales), decimales);
}

// The one layout of a number with the digit places of a mask (read as m): what
// stands before them, "-" when `signe`, the digits of the whole part (at least
// as many as the mask's "0" places ask), grouped by three when the mask groups
// them, the point and `fraction` decimals, then what stands after them.
// `suivant()` gives the digits from the last decimal shown leftwards, '0' once
// the number has no more. The text is made from the right, in the caller's own.
template <class Suivant>
std::string poser(bool signe, int entiers, int fraction, std::string_view mask, const Masque_lu& m, Suivant suivant) {
    const std::string_view avant = mask.substr(0, m.avant), apres = mask.substr(m.apres);
    const int total = std::max(entiers, m.entiers_minimum);
    const int blancs = m.groupes && total > 0 ? (total - 1) / 3 : 0;
    std::string s(avant.size() + signe + size_t(total + blancs) + (fraction > 0 ? size_t(fraction) + 1 : 0) +
                      apres.size(),
                  ' ');
    char* const debut = s.data();
    char* p = debut + s.size() - apres.size();
    for (size_t k = 0; k < apres.size(); ++k) p[k] = apres[k];
    for (int k = 0; k < fraction; ++k) *--p = suivant();
    if (fraction > 0) *--p = '.';
    for (int k = 0, groupe = 0; k < total; ++k) {
        if (m.groupes && groupe++ == 3) {
            *--p = ' ';
            groupe = 1;
        }
        *--p = suivant();
    }
    if (signe) *--p = '-';
    for (size_t k = 0; k < avant.size(); ++k) debut[k] = avant[k];
    return s;
}

// |units| of the `decimales`-th place (not fewer than the mask's decimals), laid
// out with the mask, in whole numbers.
std::string disposer_unites(uint64_t a, int decimales, bool negatif, std::string_view mask, const Masque_lu& m) {
    a = arrondi(a, decimales - m.decimales);
    const bool signe = negatif && a != 0;
    int fraction = m.decimales;
    while (fraction > m.imposees && a % 10 == 0) {
        a /= 10;
        --fraction;
    }
    int chiffres = 0;
    while (chiffres < 20 && a >= Puissances_entieres[chiffres]) ++chiffres;
    return poser(signe, std::max(chiffres - fraction, 0), fraction, mask, m, [&a] {
        const char c = char('0' + a % 10);
        a /= 10;
        return c;
    });
}

// A figure laid out with the mask, rounded to its decimals.
std::string disposer(Chiffres& c, bool negatif, std::string_view mask, const Masque_lu& m) {
    arrondir(c, m.decimales);
    int fraction = m.decimales;
    while (fraction > m.imposees && c.chiffre(long(c.point) + fraction - 1) == '0') --fraction;
    return poser(negatif && c.n > 0, c.n == 0 ? 0 : std::max(c.point, 0), fraction, mask, m,
                 [&c, pos = long(c.point) + fraction - 1]() mutable { return c.chiffre(pos--); });
}

uint64_t valeur_absolue(int64_t n) { return n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n); }

}  // namespace

std::string Format(double x, std::string_view mask) {
    if (mask.empty()) return std::isfinite(x) ? general(x, 15) : special(x);
    const Masque_lu& m = masque_lu(mask);
    if (!m.chiffres) return std::string(mask);
    if (!std::isfinite(x)) return std::string(mask.substr(0, m.avant)) + special(x);
    // Within a double's units, the rounding is Unites' (the figure to 15 digits,
    // half away from zero) and the digits those of a whole number.
    if (const std::optional<int64_t> u = Unites(x, m.decimales))
        return disposer_unites(valeur_absolue(*u), m.decimales, *u < 0, mask, m);
    Chiffres c = chiffres_15(x);
    return disposer(c, x < 0, mask, m);
}

std::string Format_centimes(int64_t centimes, std::string_view mask) { return Format_unites(centimes, 2, mask); }

std::string Format_unites(int64_t unites, int decimales, std::string_view mask) {
    // The general form: every figure the units hold.
    if (mask.empty()) {
        Chiffres c = chiffres_unites(valeur_absolue(unites), decimales);
        return sans_masque(c, unites < 0, "", true);
    }
    const Masque_lu& m = masque_lu(mask);
    if (!m.chiffres) return std::string(mask);
    if (decimales >= m.decimales) return disposer_unites(valeur_absolue(unites), decimales, unites < 0, mask, m);
    Chiffres c = chiffres_unites(valeur_absolue(unites), decimales);
    return disposer(c, unites < 0, mask, m);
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
    // from a half by more than that, both round to the same whole number, the
    // nearest, whatever the rule of halves. Near a half, the figure decides,
    // rounded by arrondir.
    const double f = r - std::floor(r);
    if (std::fabs(f - 0.5) > 1e-14 * std::fabs(r) + 1e-12) {
        const int64_t u = std::llround(r);
        return u == 0 ? 0 : u;
    }
    const int64_t unites = int64_t(unites_de(chiffres_15(x), decimales));
    return x < 0 ? -unites : unites;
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
