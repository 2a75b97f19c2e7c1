// A scratch folder of its own for each test, new and empty, made in the test process's
// folder (dossiers_essai.h) under the name of the test, and removed after it, whether it
// passed, failed or threw, even by a fixture whose TearDown does not come here.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/commun/dossiers_essai.h"

namespace test_commun {

class Dossier_temporaire : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        jetable_.emplace(std::string(t->test_suite_name()) + "_" + t->name() + "_");
        dossier_ = jetable_->chemin();
    }
    void TearDown() override { jetable_.reset(); }

    std::filesystem::path dossier_;

private:
    std::optional<Dossier_jetable> jetable_;
};

}  // namespace test_commun
