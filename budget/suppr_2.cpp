#include "budget/suppr_2.h"

#include "budget/commun.h"

namespace budget {

namespace {
Suppression_lignes::Description Description_depenses() {
    Suppression_lignes::Description d;
    d.Nom = "Suppr_2";
    d.Titre_barre = "  Suppression Dépenses de Fonctionnement ";
    d.Titre = "Dépenses de fonctionnement";
    d.Requete = "select * from Depenses where Type_DEp = 3 order by Date, num";
    d.Colonnes = {450, 1220, 1270, 1310, 2520};
    d.Message_vide = "Aucune dépense de fonctionnement enregistrée";
    d.Avec_objet = true;
    return d;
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
