// Dates typed in the tests, and the budget's report templates copied into a
// test's program folder.
#pragma once

#include <filesystem>
#include <string>

#include "platform/runtime/variant.h"
#include "tests/commun/livre_test.h"
#include "tests/commun/modeles.h"

namespace test_budget {

using test_commun::Jour_de;

// The templates of budget/templates, as installed next to the program.
inline void Installer_modeles(const std::filesystem::path& dossier) { test_commun::Installer_modeles(dossier, "budget"); }

}  // namespace test_budget
