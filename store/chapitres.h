// The chapters and articles as the choosers of the budget, loan and list windows list
// them (the chapter panel of the grant and operating-expense windows is
// budget/chapitres/panneau_chapitres.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/credit.h"

namespace forms {
class Liste_cles;
}  // namespace forms

namespace store {

// A chapter as stored (code and labels untrimmed).
struct Chapitre_liste {
    int64_t num = 0;
    std::string code, libelle;
};

// Every chapter, in code order.
std::vector<Chapitre_liste> Tous_les_chapitres();
// The chapters that hold at least one article, in code order (a chapter
// without articles is never offered).
std::vector<Chapitre_liste> Chapitres_avec_articles();

// The articles of `chapitre`, in code order, into a chooser emptied first:
// the trimmed label shown, the key, and, in the chooser's first joined list
// when it has one, the code.
void Lister_articles(int64_t chapitre, forms::Liste_cles& articles);

// The articles of `chapitre` whose available credit is above zero (in whole
// centimes), in code order, each with that credit: what the grant and
// operating-expense windows offer to charge. Like Articles_credites, it leaves
// Article_courant and Credit_article at the chapter's last article.
std::vector<Article_credite> Articles_en_credit(int64_t chapitre);

}  // namespace store
