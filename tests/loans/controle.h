// The book of a test of the control sheet and the over-repaid list
// (test_commun::Livre_test), with the windows of loans/ in the catalogue and
// their templates in the program folder. Rows are written straight into the
// tables, totals included, as the book would hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/variant.h"
#include "tests/commun/livre_test.h"

namespace test_controle {

using test_commun::Cellules;
using test_commun::Inserer;
using V = std::vector<std::string>;

struct Agent_ecrit {
    std::string Nom, Prenom, ccp;
    double debit = 0, Credit = 0;
    std::string Date_der = "";  // "dd/mm/yyyy" or empty
    bool suppr = false;
    int64_t Fonction = 0, Commune = 0;
};

class Base_controle : public test_commun::Livre_test {
protected:
    void SetUp() override;

public:
    int64_t Agent(const Agent_ecrit& a);
    // An article with its receipts.
    int64_t Article(const std::string& code, double recettes);
    int64_t Depense(int64_t agent, int type_dep, double montant, const std::string& date, const std::string& objet = "",
                    int64_t page = 0, int64_t article = 0);
    // A repayment; `mm` < 0 leaves the month without value.
    int64_t Remb(int64_t agent, double montant, int64_t num_depense, const std::string& date,
                 const std::string& reference = "Virement", int mm = 0, int64_t article = 0);
    void Executer(const std::string& sql, std::vector<rt::Variant> valeurs = {});
    // debit, Credit and Date_der of a beneficiary.
    double Debit(int64_t agent);
    double Credit(int64_t agent);
    std::string Date_der(int64_t agent);
};

}  // namespace test_controle
