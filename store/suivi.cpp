#include "store/suivi.h"

#include <string>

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

void Suivi::Etape(std::string_view nom) {
    if (nom != p_.Nom_etape()) p_.Etape(std::string(nom));
    p_.Avancer(0);
}

dao::Avancement Suivi::Avancement() {
    return [this](std::string_view etape, int64_t fait, int64_t total) {
        if (etape != p_.Nom_etape() || total != p_.Total()) p_.Etape(std::string(etape), total);
        p_.Avancer(fait);
    };
}

}  // namespace store
