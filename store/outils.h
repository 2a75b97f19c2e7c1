// Small helpers every subsystem calls: the CCP key, truncation to the cent, the
// file test, the month names, the date written for right-to-left text.
#pragma once

#include <filesystem>
#include <string>

#include "platform/runtime/dates.h"

namespace store {

// "dd/mm/yyyy" written year first for right-to-left text ("..../.../..." when blank).
using rt::Date_inversee;

// The account as the key reads it: trimmed and cut before its first character
// that is not a digit ("4410 7" gives "4410", "A12" gives "").
std::string Couper_compte_CCP(std::string compte);

// The key of a CCP account: " /" and two digits, or "" when the account (cut as
// Couper_compte_CCP does) is blank. The digits are weighted from the last one by
// 4, 5, 6 ... and summed; the key is the sum modulo 100 on two digits
// (12345 gives " /80", 0000002 gives " /08"). Works on a copy: the caller's text
// is never changed.
std::string Cle_CCP(std::string compte);

// Int(x * 100) / 100: the amount cut to the cent, negative amounts going down
// (12.349 gives 12.34, -1.231 gives -1.24). The product by 100 is taken on its
// decimal value, so an amount that stands for a whole number of cents keeps
// every cent (0.29 stays 0.29, 1500.10 - 1500 gives 0.10).
double Tronquer_2_decimales(double x);

// Attribute masks of Fichier_existe.
inline constexpr int Attribut_normal = 0;
inline constexpr int Attribut_cache = 2;     // hidden entries (names starting with ".") match too
inline constexpr int Attribut_dossier = 16;  // folders match too

// True when `chemin` names an entry that the mask admits: with 0 a plain file
// only; 16 admits folders as well; 2 admits hidden entries as well. An empty
// path is never found.
bool Fichier_existe(const std::filesystem::path& chemin, int attributs);

// Fills Noms_mois_latins and Noms_mois_arabes (1 to 12) of the program state.
void Remplir_noms_mois();

}  // namespace store
