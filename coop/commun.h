// Small pieces the shop's windows share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace coop {

// The Arabic text trimmed, or the Latin one when the Arabic is blank (or Null).
std::string Texte_ou(const std::string& arabe, const std::string& latin);

// The heading of a print of the shop, in the first row of `textes` (added when
// the table has none): ch1 to ch3 the Latin identity lines 1, 2 and 4 trimmed,
// whatever the interface language, then ch4, ch5 ... the texts given.
void Ecrire_entete_coop(const std::vector<std::string>& suite);

// Entering the box selects its whole text.
void Selection_entiere(forms::TextBox& boite);

// Shows the picture buttons (and their caption labels) for which `visible`
// answers true, hides the others.
void Montrer_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                     const std::function<bool(int)>& visible);

}  // namespace coop
