#include "ccp/fenetres.h"

#include "platform/forms/catalogue.h"

namespace ccp {

// No window yet.
void Enregistrer_fenetres_ccp() {}

}  // namespace ccp
