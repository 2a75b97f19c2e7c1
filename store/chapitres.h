// The chapters and articles as the choosers of the budget and list windows list them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace store {

// A chapter as stored (code and labels untrimmed).
struct Chapitre_liste {
    int64_t num = 0;
    std::string code, libelle;
};

// The chapters that hold at least one article, in code order (a chapter
// without articles is never offered).
std::vector<Chapitre_liste> Chapitres_avec_articles();

// The articles of `chapitre`, in code order, into a chooser emptied first:
// the trimmed label shown, the key, and, in the chooser's first joined list
// when it has one, the code.
void Lister_articles(int64_t chapitre, forms::Liste_cles& articles);

}  // namespace store
