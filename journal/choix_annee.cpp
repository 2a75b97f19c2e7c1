#include "journal/choix_annee.h"

#include <string>

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace journal {

Choix_annee::Choix_annee(std::string nom, int largeur, int hauteur, int y_annee, int y_images) : Form(std::move(nom)) {
    using namespace forms;
    Caption(" ");
    Cadre_fixe(*this, vbFixedDialog);
    Move(0, 0, largeur, hauteur);
    SSPanel1.Move(0, 0, ScaleWidth(), ScaleHeight());  // the window's inside, its frame kept
    Text1.Move((largeur - 1200) / 2, y_annee, 1200, 360);
    Text1.MaxLength(5);
    Text1.Alignment(vbCenter);
    Text1.FontBold(true);
    Text1.FontSize(11);
    // A year's keys as an amount box's; a paste that would leave anything but a year's digits is refused whole.
    Regle_annee(Text1);
    // The two pictures under the year, a quarter and three quarters of the way across.
    Rangee_boutons(Image1, SSPanel1, largeur / 4 - 240, y_images, largeur / 2,
                   {{"valider", "Valider", [this] { Confirmer(); }}, {"annuler", "Annuler", [this] { Annuler(); }}},
                   480);
    // Confirm before cancel.
    Lire_apres_les_champs({&Image1(0), &Image1(1)});
}

void Choix_annee::Form_Load() {
    Caption(" ");
    // The year's digits alone: no blank before them, which would fill the box
    // and leave no room for a typed year.
    Text1.Text(std::to_string(rt::Date::today().y));
    forms::Centrer_form(*this);
}

void Choix_annee::Confirmer() {
    const std::optional<int> annee = forms::Annee_saisie(Text1.Text());
    if (!annee) {
        forms::Refuser(Text1, "Année sur 4 chiffres", forms::vbCritical, "ATTENTION");
        return;
    }
    store::Etat& e = store::etat();
    Retenir_choix();
    e.Annee_choisie = *annee;
    e.Retour_dialogue = 1;
    repondu_ = true;
    Unload();
}

void Choix_annee::Annuler() {
    store::etat().Retour_dialogue = 8;
    repondu_ = true;
    Unload();
}

void Choix_annee::Form_QueryUnload(int&, int) {
    if (!repondu_) store::etat().Retour_dialogue = 8;
}

}  // namespace journal
