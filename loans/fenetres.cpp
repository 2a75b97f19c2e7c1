/*
 * Ties each of the nine loan windows to the name under which the forms catalogue knows it, the
 * name callers then pass to open it, as forms::Afficher_fenetre("F_Pret") does.
 */
#include "loans/fenetres.h"

#include "loans/corrector.h"
#include "loans/f_inst.h"
#include "loans/f_passif.h"
#include "loans/f_pret.h"
#include "loans/lettres.h"
#include "loans/rar_neg.h"
#include "loans/remb.h"
#include "platform/forms/catalogue.h"

namespace loans {

void Enregistrer_fenetres_loans() {
    forms::Enregistrer_fenetre<F_Pret>("F_Pret");
    forms::Enregistrer_fenetre<Remb>("Remb");
    forms::Enregistrer_fenetre<Corrector>("Corrector");
    forms::Enregistrer_fenetre<RAR_NEG>("RAR_NEG");
    forms::Enregistrer_fenetre<F_Inst>("F_Inst");
    forms::Enregistrer_fenetre<F_Passif>("F_Passif");
    forms::Enregistrer_fenetre<retenue>("retenue");
    forms::Enregistrer_fenetre<Convoc>("Convoc");
    forms::Enregistrer_fenetre<L_Rappel>("L_Rappel");
}

}  // namespace loans
