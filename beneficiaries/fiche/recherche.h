// The search boxes of the card's search frame and of the quick search: the
// account box with its key, the CCP search that shows the holder's names, and
// the two name boxes that make a name search.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/forms/forms.h"
#include "store/etat.h"

namespace fiche {

// Each change of the account box shows its CCP key (empty for a blank box).
void Relier_cle_ccp(forms::TextBox& compte, forms::Label& cle);

// The outcome of a CCP search.
enum class Issue_ccp {
    Vide,     // blank box: a beep, nothing changes
    Trouve,   // the holder's names shown, his key in `num`
    Absent,   // "  N° de CCP ... inexistant   " shown, the names emptied
    Refuse,   // a number too long: refused with its message, nothing changes
};
struct Resultat_ccp {
    Issue_ccp Issue = Issue_ccp::Vide;
    int64_t num = 0;
};

// The CCP search: the key of the box, then the first active beneficiary who
// holds the number; his surname and first name shown after one blank. A number
// refused or held by no one leaves the focus on the box, its text selected.
Resultat_ccp Chercher_compte(forms::TextBox& compte, forms::Label& cle, forms::Label& nom, forms::Label& prenom);

// The name search typed in a surname and a first-name box. Both blank: the
// message `omission` (critical icon, title "ATTENTION"), the focus on the surname
// box, and nullopt.
std::optional<store::Recherche_agents> Recherche_saisie(forms::TextBox& nom, const forms::TextBox& prenom,
                                                        bool arabe, const std::string& omission);

}  // namespace fiche
