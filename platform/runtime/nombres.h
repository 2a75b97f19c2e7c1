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

// The amount rounded to the centime half away from zero, as Centimes rounds it
// (1.005 gives 1.01, -2.675 gives -2.68); an amount out of Centimes' range is
// returned as it is.
double Montant_au_centime(double montant);
// The whole centimes a credit can pay: the credit, settled to a ten-thousandth of a
// centime, rounded down (0.025 gives 2, -0.001 gives -1, 0.1 + 0.2 - 0.3 gives 0).
// 0 for NaN; infinities stop at the int64 limits.
int64_t Centimes_credit(double credit);
// An amount as it is stored: rounded to the centime (Centimes); nothing when it
// is not above zero once rounded (0.004 is no amount) or out of Centimes' range.
// The writes that refuse such an amount store what this gives.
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
