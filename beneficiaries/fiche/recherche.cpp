/*
 * Ties the card's search boxes to the lookups of registre. The account box's key label follows
 * every change of its text. A CCP search goes from the typed text to a checked number, then to the
 * first active holder. A name search turns two boxes into a store::Recherche_agents limited to
 * active beneficiaries.
 */
#include "beneficiaries/fiche/recherche.h"

#include "beneficiaries/fiche/registre.h"
#include "platform/runtime/chaines.h"
#include "store/outils.h"

namespace fiche {

void Relier_cle_ccp(forms::TextBox& compte, forms::Label& cle) {
    compte.Change += [&compte, &cle] {
        // A blank or all-blank box clears the key instead of computing one.
        cle.Caption(rt::Trim(compte.Text()).empty() ? std::string() : store::Cle_CCP(compte.Text()));
    };
}

Resultat_ccp Chercher_compte(forms::TextBox& compte, forms::Label& cle, forms::Label& nom, forms::Label& prenom) {
    const std::string texte = rt::Trim(compte.Text());
    if (texte.empty()) {
        forms::Beep();
        return {Issue_ccp::Vide};
    }
    // The key is shown before the number is checked, so it stays visible even when the number is
    // refused.
    cle.Caption(store::Cle_CCP(texte));
    const std::optional<int64_t> numero = Numero_CCP_saisi(texte);
    if (!numero) {
        forms::Reprendre(compte);
        return {Issue_ccp::Refuse};
    }
    if (const std::optional<Agent_trouve> a = Chercher_par_ccp(*numero)) {
        nom.Caption(" " + a->Nom);
        prenom.Caption(" " + a->Prenom);
        return {Issue_ccp::Trouve, a->num};
    }
    Signaler_ccp_inexistant(texte);
    forms::Reprendre(compte);
    nom.Caption("");
    prenom.Caption("");
    return {Issue_ccp::Absent};
}

std::optional<store::Recherche_agents> Recherche_saisie(forms::TextBox& nom, const forms::TextBox& prenom,
                                                        bool arabe, const std::string& omission) {
    store::Recherche_agents r;
    r.Nom = rt::Trim(nom.Text());
    r.Prenom = rt::Trim(prenom.Text());
    r.Arabe = arabe;
    r.Actifs_seulement = true;
    // One filled box is enough; each blank one simply adds no condition to the search.
    if (r.Nom.empty() && r.Prenom.empty()) {
        forms::Refuser(nom, omission, forms::vbCritical, "ATTENTION");
        return std::nullopt;
    }
    return r;
}

}  // namespace fiche
