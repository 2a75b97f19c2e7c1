// The card's components that include a window of their own folder.
#include "beneficiaries/agents.h"
