// The text of a database error as the debit imports and the double-debit check
// tell it.
#pragma once

#include <string>

#include "platform/dao/dao.h"
#include "platform/runtime/erreurs.h"

namespace ccp {

// "Erreur N° " and the number (its leading blank), three blanks, the description.
inline std::string Texte_erreur(long numero, const std::string& description) {
    return rt::Texte_erreur({numero, description}, "   ");
}
inline std::string Texte_erreur(const dao::Erreur& x) { return Texte_erreur(x.Number, x.Description); }

}  // namespace ccp
