#include "journal/choix_annee.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace journal {

Choix_annee::Choix_annee(std::string nom, int largeur, int hauteur, int y_annee, int y_images) : Form(std::move(nom)) {
    using namespace forms;
    Caption(" ");
    Cadre_fixe(*this, vbFixedDialog);
    Move(0, 0, largeur, hauteur);
    SSPanel1.Move(0, 0, largeur, hauteur);
    Text1.Move((largeur - 1200) / 2, y_annee, 1200, 360);
    Text1.MaxLength(5);
    Text1.Alignment(vbCenter);
    Text1.FontBold(true);
    Text1.FontSize(11);
    Regle_decimal(Text1);
    const int ecart = largeur / 4;
    for (int i : {0, 1}) {
        Image& im = Image1.Load(i, SSPanel1);
        im.Move(ecart * (1 + 2 * i) - 240, y_images, 480, 480);
        im.Picture(i == 0 ? "valider" : "annuler");
        im.Stretch(true);
    }
    Boutons(Image1);
    Image1.Click = [this](int i) {
        if (i == 0)
            Confirmer();
        else
            Annuler();
    };
}

void Choix_annee::Form_Load() {
    Caption(" ");
    Text1.Text(rt::Str(rt::Date::today().y));
    forms::Centrer_form(*this);
}

void Choix_annee::Confirmer() {
    const std::string annee = rt::Trim(Text1.Text());
    bool chiffres = annee.size() == 4;
    for (char c : annee) chiffres = chiffres && c >= '0' && c <= '9';
    if (!chiffres) {
        forms::MsgBox("Année sur 4 chiffres", forms::vbCritical, "ATTENTION");
        return;
    }
    store::Etat& e = store::etat();
    Retenir_choix();
    e.Annee_choisie = std::stoi(annee);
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
