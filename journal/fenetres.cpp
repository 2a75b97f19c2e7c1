#include "journal/fenetres.h"

#include "platform/forms/catalogue.h"

namespace journal {

// No window yet.
void Enregistrer_fenetres_journal() {}

}  // namespace journal
