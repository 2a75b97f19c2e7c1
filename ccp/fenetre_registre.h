// What the two slip registers share (F_Bord for aids and loans, F_Bord2 for
// operating expenses): the list of the kind's slips by year and number, the
// composition of a new slip, the display of one, its notification, its
// deletion, and the recount of its figures from its expenses. The writes go
// through the register's service (ccp/registre.h); the window decides from
// what it listed and the service checks the book again.
//
// French captions only. The register takes nothing from its caller and gives
// nothing back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ccp/registre.h"
#include "platform/forms/forms.h"

namespace ccp {

class Fenetre_registre : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Label Titre1{SSPanel1, "Titre1"};  // "Bordereaux (Dépenses ordinaires)", at the panel's top
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 1 new, 2 delete, 3 display, 4 notify, 0 recount, 5 quit
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // their captions
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // the column titles
    forms::Grid Grid1{SSPanel1, "Grid1"};
    forms::ListBox List1{SSPanel1, "List1"};  // the key of each slip
    forms::Grille_liste Liste;

    // The recount panel.
    forms::Panel SSPanel3{*this, "SSPanel3"};
    forms::Label Titre3{SSPanel3, "Titre3"};  // "Vérification des montants"
    forms::Tableau<forms::OptionButton> SSOption1{*this, "SSOption1"};
    // The notification panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Label Titre2{SSPanel2, "Titre2"};  // "Notification"
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    // 0 confirm and 1 close the notification panel; 2 run and 3 close the recount.
    forms::Tableau<forms::Image> Image2{*this, "Image2"};

    // The index of the selected row (0 after each listing).
    int Ligne_choisie() const { return ligne_; }
    const std::vector<Bordereau_inscrit>& Bordereaux() const { return bordereaux_; }

    void Lister_bordereaux();
    // Recounts the slip of grid row `ligne` (from 0), or every slip.
    void Actualiser_bordereau(int ligne);
    void Actualiser_tous_bordereaux();
    void Nouveau_bordereau();
    void Afficher_bordereau();
    void Ouvrir_notification();
    void Notifier_bordereau();
    void Supprimer_bordereau();

protected:
    Fenetre_registre(std::string nom, Genre_bordereau genre);

    void Form_Load() override;

private:
    void Choisir_ligne(int ligne);
    // Writes what the recount found into the book and the grid, telling each row.
    void Appliquer(const Recomptage& r);
    void Fermer_panneaux();

    const Genre_bordereau genre_;
    std::vector<Bordereau_inscrit> bordereaux_;
    int ligne_ = 0;
    std::string notif_;  // the Notif cell when the notification panel opened
    bool echec_recomptage_ = false;
};

}  // namespace ccp
