#include "coop/fenetres.h"

#include "platform/forms/catalogue.h"

namespace coop {

// No window yet.
void Enregistrer_fenetres_coop() {}

}  // namespace coop
