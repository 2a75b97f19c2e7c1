// A window of the slips that includes the chapter panel, which only the budget's
// windows and the grant may use.
#include "budget/chapitres/panneau_chapitres.h"
