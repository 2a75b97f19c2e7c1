#include "budget/suppr_1.h"

namespace budget {

namespace {
Suppression_lignes::Description Description_recettes() {
    Suppression_lignes::Description d;
    d.Nom = "Suppr_1";
    d.Titre_barre = "  Supprimer des Recettes ";
    d.Titre = "Recettes";
    d.Requete = "select * from Recettes order by Date, num";
    d.Colonnes = {450, 1220, 1270, 2400};
    d.Message_vide = "Aucune recette enregistrée";
    return d;
}
}  // namespace

Suppr_1::Suppr_1() : Suppression_lignes(Description_recettes()) {}

}  // namespace budget
