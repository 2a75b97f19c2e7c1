/*
 * Gathers every subsystem's windows into the catalogue with one call; each subsystem adds its own
 * through the registration function its folder declares.
 */
#include "app/fenetres.h"

#include "beneficiaries/fenetres.h"
#include "budget/fenetres.h"
#include "ccp/fenetres.h"
#include "coop/fenetres.h"
#include "journal/fenetres.h"
#include "lists/fenetres.h"
#include "loans/fenetres.h"
#include "shell/fenetres.h"

namespace app {

// main calls this after the application object exists and before the main window is built, so the
// main window can then open any subsystem's window by name.
void Enregistrer_toutes_les_fenetres() {
    shell::Enregistrer_fenetres_shell();
    budget::Enregistrer_fenetres_budget();
    beneficiaries::Enregistrer_fenetres_beneficiaries();
    loans::Enregistrer_fenetres_loans();
    ccp::Enregistrer_fenetres_ccp();
    lists::Enregistrer_fenetres_lists();
    journal::Enregistrer_fenetres_journal();
    coop::Enregistrer_fenetres_coop();
}

}  // namespace app
