// A program folder of its own for each test, with the template database.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dao/dao.h"

namespace test_store {

// The template built once for the whole run, from the store's schema.
const std::filesystem::path& Modele();

class Dossier_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the template into the folder as ZEM_BASE.MDB.
    void Installer_base();
    // Opens a database file of the folder in a workspace of its own.
    dao::Database Ouvrir(const std::filesystem::path& chemin);

    std::filesystem::path dossier;
    std::filesystem::path base;
    dao::Workspace espace;
};

}  // namespace test_store
