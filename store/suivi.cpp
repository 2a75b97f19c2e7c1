/*
 * Feeds the progress window: steps pass straight through, and the watch re-reports the current
 * count, answering true once the clerk cancelled.
 */
#include "store/suivi.h"

namespace store {

Suivi::Suivi(forms::Progression& p)
    : p_(p), veille_([this] {
          try {
              p_.Avancer(p_.Fait());
          } catch (const forms::Annulation&) {
              return true;
          }
          return false;
      }) {}

void Suivi::Etape(std::string_view nom) { p_.Rapporter(nom, 0, 0); }

dao::Avancement Suivi::Avancement() { return p_.Rapport(); }

}  // namespace store
