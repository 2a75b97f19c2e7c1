// Registers the windows of beneficiary consultation and detailed lists in the catalogue of windows
// (platform/forms/catalogue.h). Called once by the program at start.
#pragma once

namespace lists {

void Enregistrer_fenetres_lists();

}  // namespace lists
