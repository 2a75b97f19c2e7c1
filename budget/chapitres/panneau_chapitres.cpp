/*
 * Keeps a list of chapters over an entry panel, switches between the two, and remembers which
 * chapter's articles the entry already shows. Each panel adds itself to a static registry when
 * built and removes itself when destroyed, so De can find the panels of a given form. Remplir
 * fills the list. Montrer and Fermer swap the panels and switch the link off or on. Touche opens
 * the list on F2. Choisir calls the caller's listing only for a chapter other than the one already
 * listed.
 */
#include "budget/chapitres/panneau_chapitres.h"

#include "platform/runtime/chaines.h"
#include "store/chapitres.h"

namespace budget {

namespace {
// The chapter panels of the windows alive.
std::vector<Panneau_chapitres*>& Panneaux() {
    static std::vector<Panneau_chapitres*> v;
    return v;
}
}  // namespace

Panneau_chapitres::Panneau_chapitres(forms::Panel& chapitres, forms::Panel& saisie, forms::Label& lien,
                                     forms::Liste_cles& liste)
    : chapitres_(chapitres), saisie_(saisie), lien_(lien), liste_(liste) {
    lien_.ToolTipText("Autre Chapitre (F2)");
    // Tab reaches the link as it reaches a button; Enter and Space follow it.
    lien_.Bouton_clavier();
    // The entry under the chapters comes back as it was typed.
    saisie_.Garde_la_saisie();
    Panneaux().push_back(this);
}

Panneau_chapitres::~Panneau_chapitres() { std::erase(Panneaux(), this); }

std::vector<Panneau_chapitres*> Panneau_chapitres::De(const forms::Form& f) {
    std::vector<Panneau_chapitres*> r;
    // A panel belongs to the form that is the parent of its chapter panel, compared by address.
    for (Panneau_chapitres* p : Panneaux())
        if (&p->chapitres_.Parent() == &f) r.push_back(p);
    return r;
}

void Panneau_chapitres::Remplir() {
    liste_.Vider();
    for (const store::Chapitre_liste& c : store::Tous_les_chapitres())
        liste_.Ajouter(rt::Trim(c.code) + "   " + rt::Trim(c.libelle), c.num);
    // An empty list keeps its index; otherwise the first chapter is selected.
    if (liste_.liste().ListCount() > 0) liste_.liste().ListIndex(0);
}

void Panneau_chapitres::Montrer() {
    saisie_.Visible(false);
    // Disabling the link here makes Touche ignore F2 while the chapters show.
    lien_.Enabled(false);
    chapitres_.Visible(true);
    liste_.liste().SetFocus();
}

void Panneau_chapitres::Fermer() {
    lien_.Enabled(true);
    chapitres_.Visible(false);
    saisie_.Visible(true);
}

bool Panneau_chapitres::Touche(int KeyCode, int Shift) {
    // Only F2 with no modifier counts, and only while the link is enabled and visible; any other
    // key is left to the window.
    if (KeyCode != forms::vbKeyF2 || Shift != 0 || !lien_.Enabled() || !lien_.visible_effectif()) return false;
    Montrer();
    return true;
}

bool Panneau_chapitres::Choisir(const std::function<void(int64_t)>& lister,
                                std::initializer_list<forms::Control*> remplacees) {
    const int i = liste_.liste().ListIndex();
    if (!liste_.A_une_cle(i)) return false;
    const int64_t chapitre = liste_.Cle(i);
    // liste_de_ starts empty, so the first choice always lists. A refusal returns before Fermer,
    // so the chapters stay shown.
    if (liste_de_ != chapitre) {
        if (!saisie_.Parent().Remplacement_accepte(remplacees)) return false;
        lister(chapitre);
        liste_de_ = chapitre;
    }
    Fermer();
    return true;
}

}  // namespace budget
