// A program folder of its own for each test, with a fresh template database
// opened as the program opens it, and the headless desktop in place.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"

namespace test_budget {

class Base_budget : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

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

    // Number of rows of a query, and the value of one field of its first row.
    int64_t Compter(const std::string& sql);
    rt::Variant Valeur(const std::string& sql, const std::string& champ);

    // The messages shown so far, as "title|text".
    std::vector<std::string> Messages() const;

    std::filesystem::path dossier;
    forms::Headless h;
};

}  // namespace test_budget
