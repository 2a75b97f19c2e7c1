// A scratch folder of its own for each test: in the system's temporary folder,
// named after the process and the test, made empty before the test and removed
// after it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_commun {

class Dossier_temporaire : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        dossier_ = std::filesystem::temp_directory_path() /
                   ("tv_" + std::to_string(::getpid()) + "_" + t->test_suite_name() + "_" + t->name());
        std::filesystem::remove_all(dossier_);
        std::filesystem::create_directories(dossier_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dossier_, ec);
    }

    std::filesystem::path dossier_;
};

}  // namespace test_commun
