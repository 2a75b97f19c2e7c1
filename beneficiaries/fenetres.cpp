/*
 * Registers six window classes of the beneficiary register in the platform's catalogue of windows,
 * each under the text name that forms::Enregistrer_fenetre pairs with its class.
 */
#include "beneficiaries/fenetres.h"

#include "beneficiaries/agents.h"
#include "beneficiaries/form24a.h"
#include "beneficiaries/form24b.h"
#include "beneficiaries/form29.h"
#include "beneficiaries/q_agent.h"
#include "beneficiaries/rad.h"
#include "platform/forms/catalogue.h"

namespace beneficiaries {

void Enregistrer_fenetres_beneficiaries() {
    forms::Enregistrer_fenetre<Agents>("Agents");
    forms::Enregistrer_fenetre<Form24A>("Form24A");
    forms::Enregistrer_fenetre<Form24B>("Form24B");
    forms::Enregistrer_fenetre<Form29>("Form29");
    forms::Enregistrer_fenetre<Q_Agent>("Q_Agent");
    forms::Enregistrer_fenetre<RAD>("RAD");
}

}  // namespace beneficiaries
