// The store that includes a window.
#include "shell/form1.h"
