#include "lists/fenetres.h"

#include "platform/forms/catalogue.h"

namespace lists {

// No window yet.
void Enregistrer_fenetres_lists() {}

}  // namespace lists
