// The budget's tests: a program folder of its own for each test (tests/commun),
// and budget rows written straight into the tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"
#include "tests/commun/livre_test.h"

namespace test_budget {

class Base_budget : public test_commun::Livre_test {
public:
    // Rows written straight into the tables; each returns the new key.
    int64_t Chapitre(const std::string& code, const std::string& libelle = "Chapitre",
                     const std::string& a_libelle = "باب");
    int64_t Article(int64_t chapitre, const std::string& code, const std::string& libelle = "Article",
                    const std::string& rubrique = "", const std::string& a_libelle = "مادة");
    int64_t Recette(int64_t article, double montant, const std::string& date = "01/01/2025", int exercice = 2025);
    int64_t Depense(int64_t article, double montant, int type_dep = 3, int64_t num_bord = -1,
                    const std::string& date = "02/01/2025");
    int64_t Remboursement(int64_t article, double montant);
    int64_t Transfert(int64_t source, int64_t destination, double montant);
};

}  // namespace test_budget
