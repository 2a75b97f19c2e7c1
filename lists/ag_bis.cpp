/*
 * Builds the read-only beneficiary card and decides which active beneficiary it opens on. The
 * constructor locks every text box, disables the options and some labels, and wires the print and
 * close buttons. Form_Load counts the active beneficiaries, then finds the rank of the one
 * requested, and shows it with its rank out of that count.
 */
#include "lists/ag_bis.h"

#include "beneficiaries/fiche/registre.h"
#include "store/etat.h"
#include "store/outils.h"

namespace lists {

Ag_Bis::Ag_Bis() : Fiche_agent("Ag_Bis", Largeur_fiche, 8400) {
    forms::Rangee_boutons(Image3, SSPanel1, 9660, 210, 900,
                          {{"imprimer", "Imprimer", [this] { Menu_impression(); }},
                           {"quitter", "Fermer", [this] { Unload(); }}},
                          480);

    // Everything is shown, nothing can be changed.
    for (auto& [i, t] : Text1) t->Locked(true);
    for (auto& [i, t] : Text2) t->Locked(true);
    for (auto& [i, o] : Option1) o->Enabled(false);
    for (int i : {7, 18, 25}) Label1(i).Enabled(false);
    // Leaving the account box shows its key, whatever the bank.
    Text1(8).LostFocus = [this] { Label1(19).Caption(store::Cle_CCP(Text1(8).Text())); };
}

void Ag_Bis::Form_Load() {
    store::Etat& e = store::etat();
    forms::Placer_sous_principale(*this, 450);
    Remplir_listes();
    e.Nombre_agents = fiche::Nombre_actifs();
    std::optional<int64_t> num = fiche::Premier_actif();
    // Rank 1 when a first active beneficiary exists, 0 when there is none; a positive Agent_zoom
    // replaces both the rank and the number, and its rank is 0 when it is not active.
    int64_t position = num ? 1 : 0;
    if (e.Agent_zoom > 0) {
        position = fiche::Rang_actif(e.Agent_zoom);
        num = e.Agent_zoom;
    }
    if (position == 0) {
        forms::MsgBox("Enregistrement introuvable", forms::vbCritical, "ATTENTION");
        Unload();
        return;
    }
    Afficher_agent(*num);
    Numeroter(position, e.Nombre_agents);
    SSTab1.Tab(0);
    // Printing is offered only when Menu_impression_disponible answers true.
    Image3(0).Enabled(Menu_impression_disponible());
    forms::Libeller(*this, e.Langue);
}

}  // namespace lists
