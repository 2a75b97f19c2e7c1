// The lists' tests: a program folder of their own for each test (tests/commun),
// the lists' templates installed, the identity of the heading, the prints
// written without a screen under the build folder (kept, to look at the
// pages), a stand-in for the read-only card that notes the beneficiary it
// was opened on, and a book of aids, loans and repayments.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "tests/commun/livre_test.h"

namespace test_lists {

using test_commun::Inserer;

class Livre : public test_commun::Livre_test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Three articles in two chapters, two beneficiaries; aids, loans and
    // repayments over the fiscal years 2024 and 2025 (see fixture.cpp; the
    // figures of the tests are made by hand from it).
    void Deux_exercices();

    // The keys of Tampon, in the order written.
    std::vector<int64_t> Cles_tampon();
    // textes ch<n>.
    std::string Texte(int n);

    int64_t chapitre1 = 0, chapitre2 = 0, art1 = 0, art2 = 0, art3 = 0;
    int64_t benali = 0, hamidi = 0;
    int64_t d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, p1 = 0, p2 = 0, r1 = 0, r2 = 0, r3 = 0, r4 = 0;

    std::unique_ptr<reports::Sortie_sans_ecran> sortie;
    // The beneficiaries the read-only card was opened on.
    std::vector<int64_t> zooms;
};

// A label's caption without its blanks.
std::string Lu(const forms::Label& l);

}  // namespace test_lists
