// Registers the windows of aids, loans and repayments in the catalogue of windows
// (platform/forms/catalogue.h). Called once by the program at start.
#pragma once

namespace loans {

void Enregistrer_fenetres_loans();

}  // namespace loans
