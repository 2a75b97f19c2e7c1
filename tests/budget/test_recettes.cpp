#include "tests/budget/fixture.h"
