#include "platform/runtime/nombres.h"

#include <algorithm>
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

// A non-negative decimal number in place: 0.d1d2...dn x 10^point, d1 not zero;
// n = 0 is zero. The digits past n are zeros.
struct Chiffres {
    char d[24];
    int n = 0;
    int point = 0;
};

// |u| units of the `decimales`-th place, exactly.
Chiffres chiffres_unites(uint64_t u, int decimales) {
    Chiffres c;
    if (u == 0) return c;
    c.n = int(std::to_chars(c.d, c.d + sizeof c.d, u).ptr - c.d);
    c.point = c.n - decimales;
    return c;
}

// |x| (finite) taken to 15 significant digits.
Chiffres chiffres_15(double x) {
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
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

// Rounded half away from zero to `decimales` digits after the point.
void arrondir(Chiffres& c, int decimales) {
    if (c.n == 0) return;
    const long garder = long(c.point) + decimales;
    if (garder >= c.n) return;
    if (garder < 0) {
        c.n = 0;
        return;
    }
    const bool haut = c.d[garder] >= '5';
    c.n = int(garder);
    if (!haut) {
        while (c.n > 0 && c.d[c.n - 1] == '0') --c.n;
        if (c.n == 0) c.point = 0;
        return;
    }
    int i = c.n - 1;
    while (i >= 0 && c.d[i] == '9') --i;
    if (i >= 0) {
        ++c.d[i];
        c.n = i + 1;
    } else {
        c.d[0] = '1';
        c.n = 1;
        ++c.point;
    }
}

// The number laid out with the digit places of the mask (read as m), rounded to its decimals.
std::string disposer(Chiffres c, bool negatif, std::string_view mask, const Masque_lu& m) {
    const std::string_view avant = mask.substr(0, m.avant), apres = mask.substr(m.apres);
    arrondir(c, m.decimales);
    const auto chiffre = [&c](long pos) { return pos >= 0 && pos < c.n ? c.d[pos] : '0'; };
    const int entiers = std::max(c.n == 0 ? 0 : c.point, 0);
    const int zeros = std::max(m.entiers_minimum - entiers, 0);
    const int total = entiers + zeros;
    const int blancs = m.groupes && total > 0 ? (total - 1) / 3 : 0;
    int fraction = m.decimales;
    while (fraction > m.imposees && chiffre(long(c.point) + fraction - 1) == '0') --fraction;
    const bool signe = negatif && c.n > 0;

    std::string s(avant.size() + signe + size_t(total + blancs) + (fraction > 0 ? size_t(fraction) + 1 : 0) +
                      apres.size(),
                  ' ');
    char* p = s.data();
    p = std::copy(avant.begin(), avant.end(), p);
    if (signe) *p++ = '-';
    for (int k = 0; k < total; ++k) {
        if (m.groupes && k > 0 && (total - k) % 3 == 0) *p++ = ' ';
        *p++ = k < zeros ? '0' : chiffre(k - zeros);
    }
    if (fraction > 0) {
        *p++ = '.';
        for (int k = 0; k < fraction; ++k) *p++ = chiffre(long(c.point) + k);
    }
    std::copy(apres.begin(), apres.end(), p);
    return s;
}

uint64_t valeur_absolue(int64_t n) { return n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n); }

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

// a / 10^n; the usual powers by constant divisors (a product, where a division
// by a power read from the table takes some forty cycles).
uint64_t sur_puissance(uint64_t a, int n) {
    switch (n) {
    case 0: return a;
    case 1: return a / 10;
    case 2: return a / 100;
    case 3: return a / 1000;
    case 4: return a / 10000;
    default: return a / Puissances_entieres[n];
    }
}

// The same layout as disposer, straight from |n| in units of the `decimales`-th
// place, in whole numbers alone, when en_entier allows it. The text is made in the
// caller's own: one named text returned, filled in place.
bool en_entier(uint64_t a, int decimales, const Masque_lu& m) {
    if (decimales < 0 || decimales > 19 || m.decimales > 19) return false;
    return decimales >= m.decimales || a <= UINT64_MAX / Puissances_entieres[m.decimales - decimales];
}

std::string disposer_entier(uint64_t a, int decimales, bool negatif, std::string_view mask, const Masque_lu& m) {
    if (decimales > m.decimales) {
        const uint64_t p = Puissances_entieres[decimales - m.decimales];
        const uint64_t q = sur_puissance(a, decimales - m.decimales);
        a = q + (a - q * p >= p - p / 2 ? 1 : 0);  // half away from zero
    } else if (decimales < m.decimales) {
        a *= Puissances_entieres[m.decimales - decimales];
    }
    const uint64_t p = Puissances_entieres[m.decimales];
    uint64_t entier = sur_puissance(a, m.decimales);
    uint64_t fraction = a - entier * p;
    int decimales_vues = m.decimales;
    while (decimales_vues > m.imposees && fraction % 10 == 0) {
        fraction /= 10;
        --decimales_vues;
    }
    int chiffres = 0;
    while (chiffres < 20 && entier >= Puissances_entieres[chiffres]) ++chiffres;
    const int total = std::max(chiffres, m.entiers_minimum);
    const int blancs = m.groupes && total > 0 ? (total - 1) / 3 : 0;
    const bool signe = negatif && a != 0;
    const std::string_view avant = mask.substr(0, m.avant), apres = mask.substr(m.apres);

    std::string s(avant.size() + signe + size_t(total + blancs) + (decimales_vues > 0 ? size_t(decimales_vues) + 1 : 0) +
                      apres.size(),
                  ' ');
    char* const debut = s.data();
    char* p_fin = debut + s.size() - apres.size();
    for (size_t k = 0; k < apres.size(); ++k) p_fin[k] = apres[k];
    for (int k = 0; k < decimales_vues; ++k, fraction /= 10) *--p_fin = char('0' + fraction % 10);
    if (decimales_vues > 0) *--p_fin = '.';
    for (int k = 0, groupe = 0; k < total; ++k, entier /= 10) {
        if (m.groupes && groupe++ == 3) {
            *--p_fin = ' ';
            groupe = 1;
        }
        *--p_fin = char('0' + entier % 10);
    }
    if (signe) *--p_fin = '-';
    for (size_t k = 0; k < avant.size(); ++k) debut[k] = avant[k];
    return s;
}

}  // namespace

std::string Format(double x, std::string_view mask) {
    if (mask.empty()) return std::isfinite(x) ? general(x, true, 15) : special(x);
    const Masque_lu& m = masque_lu(mask);
    if (!m.chiffres) return std::string(mask);
    if (!std::isfinite(x)) return std::string(mask.substr(0, m.avant)) + special(x);
    // Within a double's units, the rounding is Unites' (the figure to 15 digits,
    // half away from zero) and the digits those of a whole number.
    if (const std::optional<int64_t> u = Unites(x, m.decimales); u && en_entier(valeur_absolue(*u), m.decimales, m))
        return disposer_entier(valeur_absolue(*u), m.decimales, *u < 0, mask, m);
    return disposer(chiffres_15(x), x < 0, mask, m);
}

std::string Format_centimes(int64_t centimes, std::string_view mask) { return Format_unites(centimes, 2, mask); }

std::string Format_unites(int64_t unites, int decimales, std::string_view mask) {
    if (mask.empty()) {
        // The general form: every figure the units hold, no zero after the last.
        Chiffres c = chiffres_unites(valeur_absolue(unites), decimales);
        while (c.n > 0 && c.d[c.n - 1] == '0') --c.n;
        if (c.n == 0) return "0";
        std::string s = unites < 0 ? "-" : "";
        if (c.point <= 0) s += '0';
        for (long k = 0; k < c.point; ++k) s += k < c.n ? c.d[k] : '0';
        if (c.n > c.point) {
            s += '.';
            for (long k = c.point; k < c.n; ++k) s += k < 0 ? '0' : c.d[k];
        }
        return s;
    }
    const Masque_lu& m = masque_lu(mask);
    if (!m.chiffres) return std::string(mask);
    if (en_entier(valeur_absolue(unites), decimales, m))
        return disposer_entier(valeur_absolue(unites), decimales, unites < 0, mask, m);
    return disposer(chiffres_unites(valeur_absolue(unites), decimales), unites < 0, mask, m);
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
    Chiffres c = chiffres_15(x);
    arrondir(c, decimales);
    int64_t unites = 0;
    for (long k = 0; k < long(c.point) + decimales; ++k) unites = unites * 10 + (k < c.n ? c.d[k] - '0' : 0);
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
