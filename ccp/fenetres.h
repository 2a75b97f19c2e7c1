// Registers the windows of CCP payment slips and debit imports in the catalogue of windows
// (platform/forms/catalogue.h). Called once by the program at start.
#pragma once

namespace ccp {

void Enregistrer_fenetres_ccp();

}  // namespace ccp
