#include "loans/fenetres.h"

#include "loans/lettres.h"
#include "platform/forms/catalogue.h"

namespace loans {

void Enregistrer_fenetres_loans() {
    forms::Enregistrer_fenetre<retenue>("retenue");
    forms::Enregistrer_fenetre<Convoc>("Convoc");
    forms::Enregistrer_fenetre<L_Rappel>("L_Rappel");
}

}  // namespace loans
