// An amount written out in French words, in dinars and centimes, laid out in
// lines framed by asterisks for the payment slips.
#pragma once

#include <cstdint>
#include <string>

namespace store {

// Writes `montant` in words into the program state: etat().Lignes_texte[1] to
// [Nombre_lignes_texte] receive the lines, each exactly 68 characters
// ("*** ", the words, one blank, then "*" up to 68); the lines after the last
// one filled are emptied (""). Index 1 is the first line: Lignes_texte is
// indexed 1 to 5.
//
// Words: upper-case French without accents; "S" marks the plural of DINAR,
// CENTIME, CENT, MILLION, MILLIARD and QUATRE-VINGT as the slips always wrote
// them. The centimes are Int(fraction x 101) and are written only when the
// fraction is above 0.009 (1985.50 gives "... CINQUANTE  CENTIMES", 150.005 none).
// Amounts are expected from 0 to below 2 147 483 648; a negative amount is
// written after "MOINS", and an amount that is not finite or whose size reaches
// 10^12 leaves no line (Nombre_lignes_texte 0).
void Montant_en_lettres(double montant);

namespace detail {
// The words of a whole number, each after one blank ("ZERO" and "MOINS" start
// the text without one).
std::string Nombre_en_lettres(int64_t n);
// The text laid out by Montant_en_lettres, before the layout: dinar part then
// centime part ("" for an amount that is not written).
std::string Texte_montant(double montant);
}  // namespace detail

}  // namespace store
