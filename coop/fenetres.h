// Registers the windows of the cooperative shop in the catalogue of windows
// (platform/forms/catalogue.h). Called once by the program at start.
#pragma once

namespace coop {

void Enregistrer_fenetres_coop();

}  // namespace coop
