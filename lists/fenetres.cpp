/*
 * Registers the five list windows in the forms catalogue, each class under the name that
 * Afficher_fenetre looks it up by.
 */
#include "lists/fenetres.h"

#include "lists/ag_bis.h"
#include "lists/f23.h"
#include "lists/f24b.h"
#include "platform/forms/catalogue.h"

namespace lists {

void Enregistrer_fenetres_lists() {
    forms::Enregistrer_fenetre<Ag_Bis>("Ag_Bis");
    forms::Enregistrer_fenetre<F23A>("F23A");
    forms::Enregistrer_fenetre<F23B>("F23B");
    forms::Enregistrer_fenetre<F23C>("F23C");
    forms::Enregistrer_fenetre<F24B>("F24B");
}

}  // namespace lists
