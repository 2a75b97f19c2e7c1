// The book of a test of aids, loans and repayments (test_commun::Livre_test):
// articles with their receipts, beneficiaries with their running totals, and
// rows written straight into their tables.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/commun/livre_test.h"

namespace test_prets {

using test_commun::Inserer;
inline rt::Date Jour(const std::string& dmy) { return test_commun::Jour_de(dmy); }

// A beneficiary's running totals as stored.
struct Totaux_agent {
    double debit = 0, Credit = 0;
    std::string Date_der;  // "dd/mm/yyyy", "" when Null
    bool operator==(const Totaux_agent&) const = default;
    // How a failed comparison shows it.
    friend void PrintTo(const Totaux_agent& t, std::ostream* os) {
        *os << "{debit " << t.debit << ", Credit " << t.Credit << ", Date_der \"" << t.Date_der << "\"}";
    }
};

class Base_prets : public test_commun::Livre_test {
public:
    // A chapter (made once) and one of its articles, with a receipt of `credit`
    // when it is above 0.
    int64_t Article(const std::string& code, double credit, const std::string& libelle = "Article");
    int64_t Chapitre();
    // A beneficiary, struck off or not, with his totals.
    int64_t Agent(const std::string& nom, bool suppr = false, double debit = 0, double credit = 0);
    // Money rows written straight into the tables.
    int64_t Depense(int64_t agent, int type_dep, double montant, int64_t article, const std::string& date = "02/01/2025",
                    int64_t page = 0);
    int64_t Remb(int64_t agent, double montant, int64_t num_depense, int64_t article,
                 const std::string& date = "03/01/2025");

    void Executer(const std::string& sql, std::vector<rt::Variant> valeurs = {});
    Totaux_agent Totaux(int64_t agent);
    double Credit(int64_t article);
    // The whole book of money rows and totals, for before-and-after comparisons.
    std::string Livre() { return Releve({"AGENTS", "Depenses", "Remb", "Produits", "Recettes"}); }

private:
    int64_t chapitre_ = 0;
};

}  // namespace test_prets
