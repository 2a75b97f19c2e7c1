// The slip of two lines dated 15/03/2024, number 7, of a fund whose account is
// 7654321 (key 24), and the records of its transfer file: what the file
// library's table tests check, and what the slip display must write for the
// same slip in the book.
#pragma once

#include <string>
#include <vector>

#include "ccp/virement.h"

namespace test_ccp {

inline ccp::Bordereau_virement Bordereau_exemple() {
    ccp::Bordereau_virement b;
    b.compte_caisse = " 7654321 ";
    b.cle_caisse = " /24";
    b.date = rt::Date{2024, 3, 15};
    b.numero = 7;
    b.lignes = {{1234567, "/68", "NOM", "PRENOM", 1500.00}, {2345678, " /45", " BENALI ", " AHMED", 3000.00}};
    return b;
}

// The records of its file, in order, each without its CR LF.
inline const std::vector<std::string>& Enregistrements_exemple() {
    static const std::vector<std::string> e = {
        "*00000000" "0007654321" "24" "0000000450000" "0000002" "032024" + std::string(14, ' ') + "0",
        "*00000000" "0001234567" "68" "0000000150000" "NOM PRENOM" + std::string(17, ' ') + "1",
        "*00000000" "0002345678" "45" "0000000300000" "BENALI AHMED" + std::string(15, ' ') + "1",
    };
    return e;
}

// The file's bytes: every record followed by CR LF.
inline std::string Fichier_exemple() {
    std::string f;
    for (const std::string& e : Enregistrements_exemple()) f += e + "\r\n";
    return f;
}

}  // namespace test_ccp
