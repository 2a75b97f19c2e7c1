// The journal's tests: a program folder of its own for each test
// (tests/commun), the journal's templates installed, the identity of the
// heading, the prints written without a screen under the build folder (kept,
// to look at the pages), and the rows of the money tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "platform/runtime/variant.h"
#include "tests/commun/livre_test.h"

namespace test_journal {

using test_commun::Inserer;

class Livre : public test_commun::Livre_test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Rows of the money tables; dates "dd/mm/yyyy".
    int64_t Recette(const std::string& date, double montant, int exercice, int64_t article = -1,
                    int64_t chapitre = -1);
    int64_t Depense(int type, const std::string& date, double montant, int exercice, int64_t agent = -1,
                    int64_t article = -1, int64_t chapitre = -1, const std::string& objet = "");
    int64_t Remboursement(const std::string& date, double montant, int exercice, int64_t depense,
                          int64_t agent = -1);
    void Executer(const std::string& sql, std::vector<rt::Variant> valeurs = {});

    // A book of every category in February and March 2025, with rows of the
    // fiscal years 2024 (late entries) and 2025, cooperative rows and a
    // supplier payment; the figures of the tests are made by hand from it.
    void Deux_mois();

    // The journal's period slots, as the main window writes them.
    void Periode(const std::string& debut, const std::string& fin, const std::string& titre = "Titre",
                 const std::string& titre_arabe = "عنوان");

    std::unique_ptr<reports::Sortie_sans_ecran> sortie;
};

rt::Date Jour(const std::string& texte);
// A label's caption without its blanks.
std::string Lu(const forms::Label& l);

}  // namespace test_journal
