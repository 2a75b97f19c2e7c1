/*
 * Registers each cooperative window class in the catalogue under its window name, with the case of
 * each name kept as written ("j_FOURN", "j_STOCK").
 */
#include "coop/fenetres.h"

#include "coop/j_fourn.h"
#include "coop/j_prod.h"
#include "coop/m_fourn.h"
#include "coop/mvm_fond.h"
#include "coop/mvm_pr2.h"
#include "coop/j_stock.h"
#include "coop/q_mvm.h"
#include "coop/recap_coop.h"
#include "platform/forms/catalogue.h"

namespace coop {

void Enregistrer_fenetres_coop() {
    forms::Enregistrer_fenetre<J_PROD>("J_PROD");
    forms::Enregistrer_fenetre<J_FOURN>("j_FOURN");
    forms::Enregistrer_fenetre<M_FOURN>("M_FOURN");
    forms::Enregistrer_fenetre<MVM_PR2>("MVM_PR2");
    forms::Enregistrer_fenetre<MVM_FOND>("MVM_FOND");
    forms::Enregistrer_fenetre<Q_MVM>("Q_MVM");
    forms::Enregistrer_fenetre<J_STOCK>("j_STOCK");
    forms::Enregistrer_fenetre<Recap_Coop>("Recap_Coop");
}

}  // namespace coop
