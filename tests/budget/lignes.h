// Rows written straight into any table, and the cells of a grid row, for the
// tests of the reference windows and the deletion windows (tests/commun).
#pragma once

#include "tests/commun/livre_test.h"

namespace test_budget {

using test_commun::Cellules;
using test_commun::Inserer;

}  // namespace test_budget
