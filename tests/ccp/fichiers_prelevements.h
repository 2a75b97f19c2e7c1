// The debit files of the tests, line by line, and the file picked and loaded in
// an import window as the clerk does it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "ccp/fenetre_import.h"

namespace test_ccp {

// The text cut or filled with blanks to n characters.
inline std::string Cadre(std::string_view t, size_t n) {
    std::string r(t.substr(0, n));
    r.resize(n, ' ');
    return r;
}

// One line of the Alger file: account (1-10), name (11-37), amount (38-51), date
// (52-61), 13 unread characters, object (75-94).
inline std::string Alger(std::string_view compte, std::string_view nom, std::string_view montant,
                         std::string_view date = "05/03/2024", std::string_view objet = "PRET 12/2023") {
    return Cadre(compte, 10) + Cadre(nom, 27) + Cadre(montant, 14) + Cadre(date, 10) + std::string(13, ' ') +
           Cadre(objet, 20);
}

// The D.E. header: the constant, 13 unread digits, the total in centimes (23-35), the
// count (36-42), month and year (43-48).
inline std::string Entete_DE(long long total, long nombre, std::string_view mois_annee = "052024") {
    char t[14], n[8];
    std::snprintf(t, sizeof t, "%013lld", total);
    std::snprintf(n, sizeof n, "%07ld", nombre);
    return std::string("*00000000") + std::string(13, '0') + t + n + std::string(mois_annee) + std::string(14, ' ');
}

// One D.E. line: "*", 8 zeros, the account (10-20), two digits (21-22), the amount in
// centimes (23-35), the name (36-62).
inline std::string DE(std::string_view compte, std::string_view centimes, std::string_view nom) {
    return "*00000000" + std::string(compte) + "45" + std::string(centimes) + std::string(nom);
}

// The file `nom` of the program folder picked in the file list of the import
// window and loaded.
inline void Charger(ccp::Fenetre_import& f, const std::string& nom) {
    f.Montrer_choix();
    f.Origine_fichier.Ouvrir(f.Origine_fichier.Dossier());
    for (int i = 0; i < f.File1.ListCount(); ++i)
        if (f.File1.List(i) == nom) f.File1.User_click(i);
    f.Image2(0).User_click();
}

}  // namespace test_ccp
