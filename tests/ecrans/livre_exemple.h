// A program folder for the check of the screens: the template, the configuration
// in the language asked, the workgroup, and a book holding every kind of row the
// windows list, with names, designations and amounts as long as a working book
// has them. The program's state points at it; the database is closed (the main
// window's start-up opens it).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace test_ecrans {

// The widest CCP account the book takes: 19 digits, the most a 64-bit field holds
// (the engine refuses above 9.2e18).
inline constexpr int64_t Ccp_le_plus_long = 9'199'999'999'999'999'999;

// The widest text of `n` letters a clerk may type: capital W in Latin, sheen in
// Arabic (as wide as a W in the windows' face, and joined to its neighbours).
std::string Large(int n);
std::string Large_arabe(int n);

// The largest amount a box takes (rt::Montant_maximum).
inline constexpr double Montant_borne = 999'999'999.99;

// The longest establishment and function the windows let the clerk type.
extern const std::string Etablissement_le_plus_long;
extern const std::string Fonction_la_plus_longue;

// Values as long as their field takes: two article codes of twelve alike up to
// their eleventh, an article's labels of forty, a surname and a first name of
// twenty, a repayment's reference of thirty.
extern const std::string Code_article_le_plus_long[2];
extern const std::string Libelle_le_plus_long;
extern const std::string Libelle_arabe_le_plus_long;
extern const std::string Nom_le_plus_long;
extern const std::string Prenom_le_plus_long;
extern const std::string Reference_la_plus_longue;

// The sixteen identity strings, each as long as its slot of the configuration
// but the fifth, the fund's CCP account.
std::array<std::string, 16> Identites_longues();

class Livre_exemple {
public:
    explicit Livre_exemple(int langue);
    ~Livre_exemple();
    Livre_exemple(const Livre_exemple&) = delete;
    Livre_exemple& operator=(const Livre_exemple&) = delete;

    std::filesystem::path dossier;
    int64_t agent = 0;        // an active beneficiary with every kind of row
    int64_t article = 0;      // an article with credit
    int64_t bordereau = 0;    // a slip of aids and loans
    int64_t bordereau2 = 0;   // a slip of operating expenses
    int64_t pret = 0;         // a loan of `agent`
};

}  // namespace test_ecrans
