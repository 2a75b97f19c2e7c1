// j_FOURN: the supplier register. The clerk lists the suppliers (not archived
// at opening; the filter shows the archived ones or all), adds, modifies and
// deletes them. It prints nothing.
//
// States: browsing (the five buttons), adding and modifying (the edit frame,
// only "Quitter" left), filtering (the filter panel). A register without a
// supplier opens straight on adding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "coop/commun.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "store/base.h"

namespace coop {

class J_FOURN : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};  // the title "Fournisseurs"
    // 0 "Nouveau", 1 "Modifier", 2 "Supprimer", 3 "Filtre", 4 "Quitter".
    forms::Tableau<forms::Image> Crecettes{*this, "Crecettes"};
    forms::Tableau<forms::Label> Label3{*this, "Label3"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // column titles
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};

    // The edit frame.
    forms::Frame SSFrame1{*this, "SSFrame1"};
    forms::Panel SSPanel2{SSFrame1, "SSPanel2"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // captions of Text1
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // code ... RIB (0 to 11)
    forms::Frame SSFrame2{SSFrame1, "SSFrame2"};            // the Arabic boxes
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // captions of Text2
    forms::Tableau<forms::TextBox> Text2{*this, "Text2"};  // a_nom, a_prenom, a_ville
    forms::Frame SSFrame3{SSFrame1, "SSFrame3"};            // "Archivé"
    forms::Tableau<forms::OptionButton> SSOption3{*this, "SSOption3"};  // 0 "NON", 1 "OUI"
    forms::Tableau<forms::CommandButton> SSCommand1{*this, "SSCommand1"};  // 2 save, 3 cancel
    forms::Tableau<forms::Image> Image1{*this, "Image1"};                  // 0 save, 1 cancel

    // The filter panel.
    forms::Panel SSPanel4{*this, "SSPanel4"};
    forms::Label Titre4{SSPanel4, "Titre4"};  // "Filtre d'affichage", at the panel's top
    forms::Tableau<forms::Frame> SSFrame5{*this, "SSFrame5"};
    forms::Tableau<forms::OptionButton> Option2{*this, "Option2"};  // "OUI", "NON", "Ensemble"
    forms::Tableau<forms::Image> Image3{*this, "Image3"};           // 0 applies, 1 closes

    // A supplier's code (twelve letters), names (thirty), telephone (twenty
    // digits) and town (twenty letters) show whole: the window is wider by what
    // they take beyond their former widths.
    static constexpr int Largeur_code = forms::Largeur_colonne_champ(12), Largeur_nom = forms::Largeur_colonne_champ(30),
                         Largeur_telephone = 1860, Largeur_ville = forms::Largeur_colonne_champ(20);
    static constexpr int Elargissement =
        Largeur_code - 830 + 2 * (Largeur_nom - 2020) + Largeur_telephone - 1320 + Largeur_ville - 1410;
    forms::Grille_liste Liste{Grid1, List1,
                              {{600, forms::vbCenter},
                               {Largeur_code, forms::vbCenter},
                               {Largeur_nom},
                               {Largeur_nom},
                               {Largeur_telephone},
                               {Largeur_ville},
                               {830, forms::vbCenter}}};

    J_FOURN();

    bool Nouveau_fournisseur() const { return nouveau_; }
    int Ligne_choisie() const { return choix_.Ligne; }
    const std::string& Requete_liste() const { return requete_; }

    void Nouveau();
    void Modifier();
    void Supprimer_fournisseur();
    void Ouvrir_filtre();
    void Enregistrer();  // SSCommand1(2), Image1(0)
    void Annuler();      // SSCommand1(3), Image1(1)
    void Appliquer_filtre();
    void Fermer_filtre();

protected:
    void Form_Load() override;

private:
    void Lister_fournisseurs();
    bool Filtrer_fournisseurs();
    void Afficher_fournisseur();
    bool Controle_fournisseur();
    void Enregistrer_fournisseur();
    void Rouvrir_fournisseurs();
    // The window's own recordsets, opened again with the database (store/base.h).
    void Ouvrir_recordsets_propres();
    store::Recordsets_propres propres_{[this] { Ouvrir_recordsets_propres(); }};
    void Vider_saisie();
    void Masquer_boutons();
    void Afficher_boutons();
    std::vector<std::string> Cellules(int index) const;

    std::string requete_;
    dao::Recordset fournisseurs_;
    bool nouveau_ = false;
    Selection choix_;
};

}  // namespace coop
