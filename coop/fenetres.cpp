#include "coop/fenetres.h"

#include "coop/j_fourn.h"
#include "coop/j_prod.h"
#include "coop/m_fourn.h"
#include "platform/forms/catalogue.h"

namespace coop {

void Enregistrer_fenetres_coop() {
    forms::Enregistrer_fenetre<J_PROD>("J_PROD");
    forms::Enregistrer_fenetre<J_FOURN>("j_FOURN");
    forms::Enregistrer_fenetre<M_FOURN>("M_FOURN");
}

}  // namespace coop
