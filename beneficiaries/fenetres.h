// Registers the windows of the beneficiary register in the catalogue of windows
// (platform/forms/catalogue.h). Called once by the program at start.
#pragma once

namespace beneficiaries {

void Enregistrer_fenetres_beneficiaries();

}  // namespace beneficiaries
