// The chapter panel that includes a window of its own folder.
#include "budget/d_fonct.h"
