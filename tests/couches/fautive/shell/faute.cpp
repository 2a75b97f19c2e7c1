// A shell that includes a subsystem.
#include "budget/fenetres.h"
