#include "loans/fenetres.h"

#include "platform/forms/catalogue.h"

namespace loans {

// No window yet.
void Enregistrer_fenetres_loans() {}

}  // namespace loans
