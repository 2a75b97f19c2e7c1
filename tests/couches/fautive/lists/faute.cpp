// A list that includes a window of the register rather than the card's components.
#include "beneficiaries/agents.h"
#include "beneficiaries/fiche/fiche.h"
