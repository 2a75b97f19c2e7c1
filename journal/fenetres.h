// Registers the windows of the activity journal and statements in the catalogue of windows
// (platform/forms/catalogue.h). Called once by the program at start.
#pragma once

namespace journal {

void Enregistrer_fenetres_journal();

}  // namespace journal
