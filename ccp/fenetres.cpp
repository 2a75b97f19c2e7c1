#include "ccp/fenetres.h"

#include "ccp/bdetail.h"
#include "ccp/bdetail2.h"
#include "platform/forms/catalogue.h"

namespace ccp {

void Enregistrer_fenetres_ccp() {
    forms::Enregistrer_fenetre<BDetail>("BDetail");
    forms::Enregistrer_fenetre<BDetail2>("BDetail2");
}

}  // namespace ccp
