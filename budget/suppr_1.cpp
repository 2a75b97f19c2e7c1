/*
 * Configures the shared deletion window for the Recettes table and refuses to delete a positive
 * receipt whose amount its article's credit no longer covers.
 */
#include "budget/suppr_1.h"

#include "store/credit.h"
#include "platform/runtime/nombres.h"

namespace budget {

namespace {
Suppression_lignes::Description Description_recettes() {
    return {
        .Nom = "Suppr_1",
        .Titre_barre = "  Supprimer des Recettes ",
        .Titre = "Recettes",
        .Requete = "select * from Recettes order by Date, num",
        .Colonnes = {450, 1220, 1270, forms::Largeur_colonne_champ(12 + 3 + 12)},
        .Message_vide = "Aucune recette enregistrée",
    };
}
}  // namespace

Suppr_1::Suppr_1() : Suppression_lignes(Description_recettes()) {}

bool Suppr_1::Suppression_autorisee() {
    const double montant = Liste("montant").Double();
    // A receipt of 0 or less is always deletable. For any other receipt, Liste stands on the
    // chosen row, and its amount is checked with Montant_couvert against Credit_article_num of
    // that row's article.
    if (montant <= 0 || rt::Montant_couvert(montant, store::Credit_article_num(Liste("Num_Article").Long()))) return true;
    forms::MsgBox("Suppression non autorisée\nCrédit de l'article déjà consommé", forms::vbCritical, "ATTENTION");
    return false;
}

}  // namespace budget
