#include "budget/suppr_2.h"

#include "budget/commun.h"

namespace budget {

namespace {
Suppression_lignes::Description Description_depenses() {
    return {
        .Nom = "Suppr_2",
        .Titre_barre = "  Suppression Dépenses de Fonctionnement ",
        .Titre = "Dépenses de fonctionnement",
        .Requete = "select * from Depenses where Type_DEp = 3 order by Date, num",
        // The chapter and article: the longest codes (twelve letters each, with
        // " / " between them); the object: the longest label (forty letters).
        .Colonnes = {450, 1220, 1270, forms::Largeur_colonne_champ(12 + 3 + 12), forms::Largeur_colonne_champ(40)},
        .Message_vide = "Aucune dépense de fonctionnement enregistrée",
        .Avec_objet = true,
    };
}
}  // namespace

Suppr_2::Suppr_2() : Suppression_lignes(Description_depenses()) {}

bool Suppr_2::Suppression_autorisee() {
    // num_bord holds the slip's key once the expense is on a slip, and stays
    // below 0 until then.
    if (Liste("num_bord").IsNull() || Liste("num_bord").Long() < 0) return true;
    forms::MsgBox("Suppression non autorisée\nDépenses mandatée", forms::vbCritical, "ATTENTION");
    return false;
}

}  // namespace budget
