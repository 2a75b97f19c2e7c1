/*
 * Adds the journal window and the month and quarter pickers to the catalogue of windows, under
 * Jrnal, Form8 and Trimest.
 */
#include "journal/fenetres.h"

#include "journal/form8.h"
#include "journal/jrnal.h"
#include "journal/trimest.h"
#include "platform/forms/catalogue.h"

namespace journal {

void Enregistrer_fenetres_journal() {
    forms::Enregistrer_fenetre<Jrnal>("Jrnal");
    forms::Enregistrer_fenetre<Form8>("Form8");
    forms::Enregistrer_fenetre<Trimest>("Trimest");
}

}  // namespace journal
