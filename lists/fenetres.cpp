#include "lists/fenetres.h"

#include "lists/ag_bis.h"
#include "platform/forms/catalogue.h"

namespace lists {

void Enregistrer_fenetres_lists() { forms::Enregistrer_fenetre<Ag_Bis>("Ag_Bis"); }

}  // namespace lists
