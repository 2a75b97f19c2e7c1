// Numbers to text and back, as the windows show and read them.
//
// Nothing here depends on the process locale: "." is always the decimal point and
// a blank the thousands separator.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Number to text with the place of the sign: a blank before a non-negative number,
// "-" before a negative one. Up to 15 significant digits, shortest form, no leading
// zero before the point: Str(5) = " 5", Str(-5) = "-5", Str(12.5) = " 12.5",
// Str(0.5) = " .5", Str(-0.25) = "-.25". Values from 1E+15 up or below 1E-04 are
// written with an exponent (" 1E+15", " 1.5E-05").
std::string Str(double x);
std::string Str_entier(int64_t x);
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string Str(T x) { return Str_entier(int64_t(x)); }

// The plain form used in SQL texts and file names: no leading blank, a leading zero
// before the point, never an exponent, and the shortest text that reads back as the
// same double ("5", "-5", "12.5", "0.5").
std::string Nombre_texte(double x);
std::string Nombre_texte_entier(int64_t x);
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string Nombre_texte(T x) { return Nombre_texte_entier(int64_t(x)); }

// The number that leads a text: blanks, tabs and line ends are skipped wherever they
// are, then an optional sign, digits and one "." are read up to the first character
// that cannot continue the number. No exponent, no "&H". 0 when there is no number.
// Val("1 234.50 DA") = 1234.5, Val("-1.5abc") = -1.5, Val(".5") = 0.5, Val("abc") = 0.
double Val(std::string_view text);

// The amount a typed text holds, read whole: blanks, tabs and line ends are skipped
// wherever they are (as Val skips them), then an optional "-" and digits with at
// most one "." must make the whole text ("1 234.50", "-12", ".5", "12."). nullopt for
// a text with no digit and for any other text: "1-7", "19e", "1e9", "+5", "1.2.3", "-".
// When it gives a value, it is Val's.
std::optional<double> Montant_du_texte(std::string_view text);

// A number laid out with an amount mask such as "### ### ##0.00":
// - "#" is a digit place that shows nothing when there is no digit, "0" one that
//   always shows a digit ("##0.00" gives "0.50" for 0.5, "###.00" gives ".50");
// - a blank (or ",") between the integer digit places groups the digits by three
//   with a blank; more digits than places are all shown; no leading padding;
// - the number of decimals is the number of digit places after the ".";
// - characters before the first and after the last digit place are kept as they
//   are (the trailing blank of "# ### ###.00 ", the " DA" of "# ### ##0.00 DA");
// - rounding is half away from zero on the decimal digits of the value taken to 15
//   significant digits (2.675 gives 2.68, 1.005 gives 1.01);
// - "-" stands before the first digit of a negative number; a negative that rounds
//   to zero has no sign.
// An empty mask gives the number in its general form ("12.5", "0.5", "-3").
std::string Format(double x, std::string_view mask);

// Whole centimes laid out with a mask as Format lays out an amount, exactly: no
// double in between, so that a sum of any size shows to the centime
// (Format_centimes(123456789012345678, "### ##0.00") = "1 234 567 890 123 456.78").
// An empty mask gives the general form ("12.5", "0", "-3").
std::string Format_centimes(int64_t centimes, std::string_view mask);
// The same for whole units of the `decimales`-th place (Format_unites(1234, 0, "# ###")
// = "1 234"; Format_unites(101, 2, "0.00") = "1.01").
std::string Format_unites(int64_t unites, int decimales, std::string_view mask);

// x rounded half away from zero to `decimales` places exactly as Format shows it, in
// units of the last place (Unites(1.005, 2) = 101, Unites(2.5, 0) = 3); nullopt for
// NaN, an infinity, or when |x| x 10^decimales reaches 10^15, where a double no
// longer holds the unit.
std::optional<int64_t> Unites(double x, int decimales);

// An amount in whole centimes: rounded to the centime half away from zero exactly as
// Format shows it with two decimals (1.005 gives 101, 0.29 gives 29, -2.675 gives
// -268), never through a binary product. nullopt for NaN, an infinity, or an amount
// of 10^13 or more whose centimes a double no longer holds to the unit.
std::optional<int64_t> Centimes(double montant);

// ---- Money -------------------------------------------------------------------------
// Amounts are money. Every amount a window stores is rounded to the centime first
// (Montant_au_centime), and every check of an amount against a credit compares whole
// centimes (Montant_couvert), never two doubles:
//
//     const double montant = rt::Montant_au_centime(forms::Montant_lu(Text1(1).Text()));
//     if (montant <= 0) ... refused ...
//     if (!rt::Montant_couvert(montant, credit)) ... "Crédit insuffisant" ...
//
// A credit is a sum of stored amounts taken in double precision; Centimes_credit
// settles its binary noise (0.1 + 0.2 - 0.3 is 0) and keeps only the centimes it
// really holds (a credit of 0.025 pays 0.02, never 0.03).

// ---- Bounds --------------------------------------------------------------------
// The largest amount the program takes in: 999 999 999.99 DA, what the nine digit
// places of the amount masks hold. A typed amount above it is refused where it is
// typed, with the window's own message for a wrong amount; so is a line whose price
// times its quantity goes above it; and no write stores one (Montant_stocke).
// Amounts within the bound add up in whole centimes over 64 bits: the sum of ninety
// million of them still fits, and Format_centimes shows it to the centime.
inline constexpr int64_t Centimes_maximum = 99'999'999'999;
inline constexpr double Montant_maximum = 999'999'999.99;

// A sum of amounts in whole centimes, each amount counted as its cell shows it
// (Centimes: 1.005 counts 101). An amount beyond Centimes' reach (10^13 DA or more,
// written into the book by another program) or a sum past 64 bits leaves the sum
// out of reach: centimes() is then nothing, and the window shows Hors_limites in
// its place. Totals of the windows are made with it:
//
//     rt::Somme_centimes total;
//     for (...) total.Ajouter(rs("montant").Double());
//     Label1(3).Caption(rt::Format_somme(total.centimes(), "### ### ###.00"));
class Somme_centimes {
public:
    Somme_centimes() = default;
    explicit Somme_centimes(int64_t centimes) : c_(centimes) {}

    void Ajouter(double montant);
    // Whole centimes, or nothing for a part already out of reach.
    void Ajouter_centimes(std::optional<int64_t> centimes);
    void Ajouter(const Somme_centimes& s);
    void Retrancher(const Somme_centimes& s);
    friend Somme_centimes operator+(Somme_centimes a, const Somme_centimes& b) { a.Ajouter(b); return a; }
    friend Somme_centimes operator-(Somme_centimes a, const Somme_centimes& b) { a.Retrancher(b); return a; }

    // The whole centimes; nothing when out of reach.
    std::optional<int64_t> centimes() const { return hors_limites_ ? std::nullopt : std::optional<int64_t>(c_); }
    bool nulle() const { return !hors_limites_ && c_ == 0; }
    // Above zero; a sum out of reach counts as above (it holds an amount above every bound).
    bool positive() const { return hors_limites_ || c_ > 0; }
    bool operator==(const Somme_centimes& o) const {
        return hors_limites_ == o.hors_limites_ && (hors_limites_ || c_ == o.c_);
    }

private:
    int64_t c_ = 0;
    bool hors_limites_ = false;
};

// What a total shows in place of a sum out of reach.
inline const std::string Hors_limites = "Hors limites";
// A sum with a mask (Format_centimes), or Hors_limites when it is out of reach.
std::string Format_somme(const std::optional<int64_t>& centimes, std::string_view mask);

// The amount rounded to the centime half away from zero, as Centimes rounds it
// (1.005 gives 1.01, -2.675 gives -2.68); an amount out of Centimes' range is
// returned as it is.
double Montant_au_centime(double montant);
// The whole centimes a credit can pay: the credit, settled to a ten-thousandth of a
// centime, rounded down (0.025 gives 2, -0.001 gives -1, 0.1 + 0.2 - 0.3 gives 0).
// 0 for NaN; infinities stop at the int64 limits.
int64_t Centimes_credit(double credit);
// An amount as it is stored: rounded to the centime (Centimes); nothing when it
// is not above zero once rounded (0.004 is no amount) or above the bound
// (Montant_maximum). The writes that refuse such an amount store what this gives,
// and the windows refuse what it refuses.
std::optional<double> Montant_stocke(double montant);
// The credit as an amount: Centimes_credit / 100.
double Credit_au_centime(double credit);
// True when the amount, in centimes (Centimes), is not above the credit's
// (Centimes_credit): an amount equal to the credit is covered.
bool Montant_couvert(double montant, double credit);

// Whole part, the old way: Int rounds down (Int(-1.5) = -2), Fix toward zero
// (Fix(-1.5) = -1).
double Int(double x);
double Fix(double x);
// Rounded to a whole number, halves to the even neighbour (CLng(2.5) = 2,
// CLng(3.5) = 4). Out-of-range values stop at the int64 limits; NaN gives 0.
int64_t CLng(double x);

}  // namespace rt
