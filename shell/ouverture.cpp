#include "shell/ouverture.h"

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/erreurs.h"
#include "shell/commun.h"
#include "store/format.h"

namespace shell {

namespace {

// A file that another program holds: busy, not damaged.
bool Occupee(long numero) { return numero == dao::errLocked || numero == dao::errInUse; }

// A file the repair has nothing to mend in: busy, or a book of another format (a newer
// release's, which this one must not rewrite).
bool Sans_reparation(long numero) { return Occupee(numero) || numero == store::errFormat; }

}  // namespace

void Afficher_reparation() { forms::Afficher_fenetre("Mecano"); }

void Ouvrir_base_ou_finir(const std::function<void()>& reparer) {
    try {
        store::Ouvrir_base();
    } catch (const store::Echec_ouverture& e) {
        Finir_sur_echec_ouverture(e, reparer);
    }
}

void Finir_sur_echec_ouverture(const store::Echec_ouverture& e, const std::function<void()>& reparer) {
    const std::string texte = rt::Texte_erreur({e.Number, e.Description});
    if (e.Endroit == store::Echec_ouverture::Ou::Fichier && !Occupee(e.Number))
        for (int controle = 0; controle < 3; ++controle) forms::MsgBox(texte, forms::vbExclamation, Titre_programme);
    if (Sans_reparation(e.Number)) {
        forms::MsgBox(texte, forms::vbExclamation, Titre_programme);
        forms::End(store::Code_fin_erreur);
    }
    forms::MsgBox(texte + "Chargeent du module de réparation", forms::vbExclamation, Titre_programme);
    if (reparer) reparer();
    forms::End(store::Code_fin_erreur);
}

}  // namespace shell
