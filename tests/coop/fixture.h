// A program folder of its own for each test of the shop, with a fresh template
// database opened as the program opens it, the headless desktop in place, and
// the shop's rows written straight into their tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"

namespace test_coop {

rt::Date Jour(const std::string& dmy);

class Base_coop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The book back to the empty template, opened again.
    void Base_neuve();
    // Every row of the tables, as text: two snapshots are equal when the book did not change.
    std::string Releve(std::initializer_list<const char*> tables);

    // Adds one row to a table and returns its key.
    int64_t Inserer(const std::string& table, std::initializer_list<std::pair<const char*, rt::Variant>> champs);
    int64_t Produit(const std::string& code, const std::string& denom, double cout = 10, double pv = 12,
                    double stock = 0, int archive = 0);
    int64_t Fournisseur(const std::string& nom, const std::string& prenom, const std::string& code = "F1",
                        bool archive = false);
    int64_t Achat(int64_t fournisseur, int64_t produit, const std::string& date, double quantite, double pu,
                  int flag_hist = 0, int64_t facture = 0);
    int64_t Versement(int64_t fournisseur, const std::string& date, double montant, int mode = 0);
    int64_t Facture(int64_t fournisseur, const std::string& ref, const std::string& date, double ht, double tva = 0,
                    double timbre = 0);

    // Number of rows of a query, and one field of its first row (values bound).
    int64_t Compter(const std::string& sql, std::vector<rt::Variant> valeurs = {});
    rt::Variant Valeur(const std::string& sql, const std::string& champ, std::vector<rt::Variant> valeurs = {});

    // The messages shown so far, as "title|text".
    std::vector<std::string> Messages() const;
    // The cells of one grid row.
    static std::vector<std::string> Ligne(const forms::Grid& g, int r);

    std::filesystem::path dossier;
    forms::Headless h;
};

}  // namespace test_coop
