// Every window of the program in the catalogue: each subsystem registers its own
// from its folder's fenetres.h. The program calls it at start; the check of the
// screens opens what it registered.
#pragma once

namespace app {

void Enregistrer_toutes_les_fenetres();

}  // namespace app
