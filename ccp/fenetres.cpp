/*
 * Registers each CCP window class in the forms catalogue under a text name, so the catalogue can
 * later build that window when asked for it by name.
 */
#include "ccp/fenetres.h"

#include "ccp/aff_bord.h"
#include "ccp/bdetail.h"
#include "ccp/bdetail2.h"
#include "ccp/dble_pr.h"
#include "ccp/f_bord.h"
#include "ccp/prelevmt.h"
#include "platform/forms/catalogue.h"

namespace ccp {

// Nine registrations, each pairing one window class with the name it is looked up by.
void Enregistrer_fenetres_ccp() {
    forms::Enregistrer_fenetre<F_Bord>("F_Bord");
    forms::Enregistrer_fenetre<F_Bord2>("F_Bord2");
    forms::Enregistrer_fenetre<BDetail>("BDetail");
    forms::Enregistrer_fenetre<BDetail2>("BDetail2");
    forms::Enregistrer_fenetre<Aff_Bord>("Aff_Bord");
    forms::Enregistrer_fenetre<Aff_Brd2>("Aff_Brd2");
    forms::Enregistrer_fenetre<Prelevmt>("Prelevmt");
    forms::Enregistrer_fenetre<Prelv_DE>("Prelv_DE");
    forms::Enregistrer_fenetre<Dble_Pr>("Dble_Pr");
}

}  // namespace ccp
