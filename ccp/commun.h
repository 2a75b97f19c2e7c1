// What the folder's windows share: the title across a panel's top, and the text
// of a database error as the imports and the double-debit check tell it.
#pragma once

#include <string>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"

namespace ccp {

// The panel's title, centred and bold across its top (French only).
inline void Titre_panneau(forms::Label& l, const std::string& texte, int largeur) {
    forms::Libelle(l, texte);
    l.Move(120, 90, largeur - 240, 255);
    l.Alignment(forms::vbCenter);
    l.FontBold(true);
}

// "Erreur N° " and the number (its leading blank), three blanks, the description.
inline std::string Texte_erreur(long numero, const std::string& description) {
    return rt::Texte_erreur({numero, description}, "   ");
}
inline std::string Texte_erreur(const dao::Erreur& x) { return Texte_erreur(x.Number, x.Description); }

}  // namespace ccp
