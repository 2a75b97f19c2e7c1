// J_PROD: the product register. The clerk keeps the shop's products
// (reference, designations, units, purchase and sale prices, archive flag)
// and prints the price catalogue of the products not archived. The list
// shows each product's stock, which the register never changes.
//
// States: List (the five buttons), New (the edit frame adds products one
// after the other), Modification (the frame edits the selected product),
// Catalogue (the catalogue panel). Opening an empty register goes straight
// to New.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "coop/commun.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "store/base.h"

namespace coop {

class J_PROD : public forms::Form {
public:
    // The five buttons: 0 "Nouveau", 1 "Modifier", 2 "Supprimer", 3 "Quitter", 4 "Catalogue".
    forms::Tableau<forms::Image> Crecettes{*this, "Crecettes"};
    forms::Tableau<forms::Label> Label5{*this, "Label5"};
    // The product list and its column titles Label1(0..7).
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};

    // The edit frame.
    forms::Frame SSFrame1{*this, "SSFrame1"};
    forms::Panel SSPanel2{SSFrame1, "SSPanel2"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};       // captions of Text1
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};       // reference, designation, unit, purchase, sale price
    forms::Tableau<forms::Label> Label3{*this, "Label3"};       // captions of Text3
    forms::Tableau<forms::TextBox> Text3{*this, "Text3"};       // Arabic designation and unit
    forms::Frame SSFrame3{SSFrame1, "SSFrame3"};                // "Archiver..."
    forms::Tableau<forms::OptionButton> SSOption3{*this, "SSOption3"};  // 0 "NON", 1 "OUI"
    forms::Tableau<forms::CommandButton> SSCommand1{*this, "SSCommand1"};  // (2) save
    forms::Image Image3{SSFrame1, "Image3"};                    // closes the frame
    forms::Tableau<forms::Label> Label4{*this, "Label4"};       // titles of Grid2
    forms::Grid Grid2{SSFrame1, "Grid2"};                       // the products saved since the frame opened

    // The catalogue panel.
    forms::Panel SSPanel4{*this, "SSPanel4"};
    forms::Tableau<forms::Label> Label6{*this, "Label6"};       // title, date caption
    forms::TextBox Text2{SSPanel4, "Text2"};                    // "Applicables jusqu'au"
    forms::Tableau<forms::Image> Image1{*this, "Image1"};       // 0 prints, 1 closes the panel

    // A product's designation (fifty letters), its unit (ten) and its prices
    // (the largest amount) show whole: the window is wider by what they take
    // beyond their former widths.
    static constexpr int Largeur_designation = forms::Largeur_colonne_champ(50);
    static constexpr int Largeur_unite = forms::Largeur_colonne_champ(10);
    static constexpr int Elargissement =
        Largeur_designation - 3100 + Largeur_unite - 580 + 2 * (forms::Largeur_colonne_montant - 1060);
    forms::Grille_liste Liste{Grid1, List1,
                              {{590, forms::vbCenter},
                               {1890, forms::vbCenter},
                               {Largeur_designation},
                               {Largeur_unite, forms::vbCenter},
                               {forms::Largeur_colonne_montant, forms::vbRightJustify},
                               {forms::Largeur_colonne_montant, forms::vbRightJustify},
                               {980, forms::vbCenter},
                               {800, forms::vbCenter}}};
    forms::Grille_liste Saisies{Grid2,
                                {{590, forms::vbCenter},
                                 {1650, forms::vbCenter},
                                 {2850},
                                 {1100, forms::vbRightJustify},
                                 {1100, forms::vbRightJustify}}};

    J_PROD();

    bool Nouveau_produit() const { return nouveau_; }
    // The selected row (0-based) and its product.
    int Ligne_choisie() const { return choix_.Ligne; }

    // What the buttons do.
    void Nouveau();
    void Modifier();
    void Supprimer_produit();
    void Enregistrer();       // SSCommand1(2)
    void Fermer_cadre();      // Image3
    void Ouvrir_catalogue();
    void Fermer_catalogue();
    void Imprimer_catalogue();

protected:
    void Form_Load() override;

private:
    void Lister_produits();
    void Afficher_produit();
    void Vider_saisie();
    bool Controle_produit();
    void Enregistrer_produit();
    void Rouvrir_produits();
    // The window's own recordsets, opened again with the database (store/base.h).
    void Ouvrir_recordsets_propres();
    store::Recordsets_propres propres_{[this] { Ouvrir_recordsets_propres(); }};
    void Masquer_boutons();
    void Afficher_boutons();
    // The list row of the current product of the recordset.
    std::vector<std::string> Cellules(int index) const;
    std::vector<std::string> Cellules_saisie(int index) const;
    // A price box read as the database takes it: the loaded value when the
    // box still shows what was loaded, else the typed number to the centime.
    double Prix_lu(const forms::TextBox& boite, const std::string& texte_charge, double valeur_chargee) const;

    dao::Recordset produits_;
    reports::Report Report1;
    bool nouveau_ = false;
    Selection choix_;
    int compte_ = 0;  // products saved since the frame opened

    // What the frame loaded for a modification: the price texts shown and
    // their stored values, and the two values it does not show.
    std::string texte_cout_, texte_pv_;
    double cout_charge_ = 0, pv_charge_ = 0, pv2_charge_ = 0, alerte_charge_ = 0;
    // The sale price follows the purchase price of a new product until the
    // clerk edits it.
    bool pv_saisi_ = false, copie_ = false;
};

}  // namespace coop
