// The prints of the beneficiary cards and the letters: a program folder of its
// own for each test (tests/commun) with the templates of the card and of the
// letters, the identity and contact lines of a fund, the windows of the
// register, the read-only card, the print menu and the letters in the
// catalogue, and the prints written without a screen under the build folder
// (kept, to look at the pages).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lists/ag_bis.h"
#include "platform/reports/report.h"
#include "tests/commun/livre_test.h"

namespace test_impressions {

using test_commun::Inserer;

class Impressions : public test_commun::Livre_test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A beneficiary with every kind of movement, amounts with cents:
    //   aids 1 500.25 and 2 000.10, loans 30 000.50 and 10 000.05, loan
    //   repayments 5 000.20 and 1 000.01, a cooperative purchase 450.75 and its
    //   repayment 100.30. Returns his key (also in `agent`).
    int64_t Beneficiaire();
    int64_t Depense(int type, double montant, const std::string& date, const std::string& objet);
    int64_t Remb(double montant, int64_t num_depense, const std::string& date, const std::string& reference);

    // Opens the read-only card on `agent` and runs `script` in it.
    void Carte(const std::function<void(lists::Ag_Bis&)>& script);

    // The 19 fields of the textes row, and the rows of Tampon (nature, numero,
    // date, objet, montant), as text.
    std::map<int, std::string> Textes();
    std::vector<std::string> Tampon();
    // Every field of textes and a Tampon row set to leftovers of an earlier print.
    void Restes_d_impression();

    int64_t agent = 0;
    std::unique_ptr<reports::Sortie_sans_ecran> sortie;
};

}  // namespace test_impressions
