#include "beneficiaries/fenetres.h"

#include "platform/forms/catalogue.h"

namespace beneficiaries {

// No window yet.
void Enregistrer_fenetres_beneficiaries() {}

}  // namespace beneficiaries
