// The grant may use the chapter panel: nothing here is refused.
#include "budget/chapitres/panneau_chapitres.h"
