// Dates typed in the tests, and the budget's report templates copied into a
// test's program folder.
#pragma once

#include <filesystem>
#include <string>

#include "platform/runtime/variant.h"
#include "tests/commun/livre_test.h"

namespace test_budget {

using test_commun::Jour_de;

// The templates of budget/templates, as installed next to the program.
inline void Installer_modeles(const std::filesystem::path& dossier) {
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(TAMERVILA_SOURCE) / "budget" / "templates"))
        if (f.path().extension() == ".RPT") std::filesystem::copy_file(f.path(), dossier / f.path().filename());
}

}  // namespace test_budget
