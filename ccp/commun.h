// What the folder's windows share: the title across a panel's top, and the text
// of a database error as the imports and the double-debit check tell it
// (ccp/erreur.h, which the services take without the window kit).
#pragma once

#include <string>

#include "ccp/erreur.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/runtime/nombres.h"

namespace ccp {

// The panel's title, centred and bold across its top (French only).
inline void Titre_panneau(forms::Label& l, const std::string& texte, int largeur) {
    forms::Libelle(l, texte);
    forms::Titre_panneau(l, largeur);
}

}  // namespace ccp
