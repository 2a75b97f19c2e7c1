// The available credit of a budget article: what came in (receipts, repayments
// recorded on the article, transfers into it) less what went out (every expense
// charged to it, transfers out of it), over its whole history, with no bound of
// date, fiscal year, kind of expense or payment slip. It is never stored: it is
// reckoned from the tables each time.
//
//     store::etat().Article_courant = num;
//     if (store::Credit_disponible()) ... store::etat().Credit_article ...
//
// Each term is one sum taken by the database over an indexed column, each amount
// counted as its cell shows it (centimes(), platform/dao/dao.h: an old unrounded
// receipt of 0.025 counts the 0.03 its cell shows, as in every list and recap);
// a sum over no rows counts as 0. The terms are combined in one fixed order,
// ((((receipts + repayments) - expenses) - transfers out) + transfers in), and
// the credit is the whole centimes that result holds (rt::Credit_au_centime, so
// that 0.1 + 0.2 - 0.3 is no credit). Amounts are checked against it with
// rt::Montant_couvert.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace dao {
class Recordset;
}

namespace store {

// The credit of the article in Article_courant: left in Credit_article (the
// program state), true when it is strictly above 0. Article_courant is not
// changed. An article that matches no row, and any number below 1 (-1 is what a
// cancelled picker leaves, and the article of every imported repayment), gives
// 0 and false. The database
// (Base_donnees) must be open; a database failure goes up as dao::Erreur.
bool Credit_disponible();

// The same value for one article, without touching the program state.
double Credit_article_num(int64_t article);

// The credits of many articles at once, for the list windows: one grouped query
// per table over all the articles asked for. Each value is exactly what
// Credit_disponible gives for that article; every article asked for is in the
// result (0 for one without movement).
std::unordered_map<int64_t, double> Credits_disponibles(const std::vector<int64_t>& articles);

// The sum of `montant` in `table` for each of the articles named in `colonne`,
// each amount counted as its cell shows it
// (one grouped query per slice of articles); an article without rows is
// absent from the result. Table and column are names of the program, never
// typed text.
std::unordered_map<int64_t, double> Sommes_par_article(const char* table, const char* colonne,
                                                       const std::vector<int64_t>& articles);

// The sums read from a grouped query whose columns are A (an article) and S
// (its sum of centimes(), dao::Montant_somme), an article whose sum is Null
// left out; reads the recordset to its end and closes it.
std::unordered_map<int64_t, double> Sommes_lues(dao::Recordset rs);

// An article as the entry windows list it: its fields, trimmed, and its credit.
struct Article_credite {
    int64_t num = 0;
    int64_t chapitre = 0;
    std::string code, rubrique, libelle, a_libelle;
    double credit = 0;
};

// The rows of `articles` (read from the Articles table) from where it stands to
// its end, in its order, each with its credit (Credits_disponibles). Like one
// Credit_disponible call per article, it leaves Article_courant and
// Credit_article at the last article; with no row it changes nothing.
std::vector<Article_credite> Articles_credites(dao::Recordset& articles);

}  // namespace store
