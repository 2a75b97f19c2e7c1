#include "budget/suppr_1.h"

namespace budget {

namespace {
Suppression_lignes::Description Description_recettes() {
    return {
        .Nom = "Suppr_1",
        .Titre_barre = "  Supprimer des Recettes ",
        .Titre = "Recettes",
        .Requete = "select * from Recettes order by Date, num",
        .Colonnes = {450, 1220, 1270, 2400},
        .Message_vide = "Aucune recette enregistrée",
    };
}
}  // namespace

Suppr_1::Suppr_1() : Suppression_lignes(Description_recettes()) {}

}  // namespace budget
