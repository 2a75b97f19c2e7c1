// M_FOURN: the supplier account. One supplier at a time, in name order: its
// identity and note, its purchase lines and its payments (filtered by history
// and period), its invoices, and the balance between what it delivered and
// what it was paid.
//
// Views: the account (toolbar and both tab sets), the supplier list panel
// ("Recherche"), the filter panel ("Filtre"). The supplier on display is kept
// in the public Numero_travail; every list, the invoices and the balance are
// those of that supplier.
//
// Every display of a supplier runs Lister_operations(1), Lister_operations(2),
// Lister_factures and Calculer_solde_fournisseur, in that order.
//
// The buttons of the two tabs (Image2) run the handlers of Operations, by
// index: 3 opens the filter; 0 "Nouveau" and 2 "Supprimer" of the purchases,
// 4 "Nouveau", 5 "Modifier" and 6 "Supprimer" of the payments are set by the
// purchases and payments of the account, written on this window (they find
// the selected rows in Ligne_achat() and Ligne_versement(), the window's
// recordsets, Rouvrir_compte_fournisseur before they add a row, and refresh
// with the listing procedures). A button without a handler stays hidden;
// Image2(1) is never shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "store/base.h"

namespace coop {

class M_FOURN : public forms::Form {
public:
    // The toolbar: 0 "Début", 1 "Précédent", 2 "Suivant", 3 "Dernier", 4 "Recherche", 6 "Quitter".
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Tableau<forms::Label> Label5{*this, "Label5"};

    // The identity and the account (tab 0), the note (tab 1).
    forms::TabControl SSTab2{*this, "SSTab2", 2};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::TextBox Text2{SSTab2.Page(1), "Text2"};

    // Purchases (tab 0) and payments with the invoices (tab 1).
    forms::TabControl SSTab1{*this, "SSTab1", 2};
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // list titles
    forms::Tableau<forms::Grid> Grid1{*this, "Grid1"};     // 0 suppliers, 1 purchases, 2 payments
    forms::Tableau<forms::ListBox> List1{*this, "List1"};  // their keys; 3 the invoices'
    forms::Grid Grid3{SSTab1.Page(1), "Grid3"};             // invoices
    forms::Tableau<forms::Image> Image2{*this, "Image2"};   // buttons of the two tabs
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    forms::Tableau<forms::Image> Image5{*this, "Image5"};   // invoice buttons
    forms::Tableau<forms::Label> Label7{*this, "Label7"};

    // The supplier list panel.
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::CommandButton> SSCommand1{*this, "SSCommand1"};  // 2 chooses, 3 cancels
    forms::Tableau<forms::Image> Image4{*this, "Image4"};                  // 0 chooses, 1 cancels

    // The filter panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::Label> Label6{*this, "Label6"};
    forms::ComboBox Combo3{SSPanel2, "Combo3"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 0 start, 1 end of the period
    forms::Tableau<forms::Image> Image3{*this, "Image3"};  // 0 applies, 1 closes

    // The handlers of the tab buttons Image2(0) to Image2(6).
    std::array<std::function<void()>, 7> Operations;

    M_FOURN();
    ~M_FOURN() override;

    // The supplier list, the position of the supplier on display in it.
    int Nombre_fournisseurs() const;
    int Position() const { return position_; }
    // Rows listed in each grid, and the selected row of each.
    int Achats_listes() const;
    int Versements_listes() const;
    int Factures_listees() const;
    int Ligne_achat() const { return ligne_achat_; }
    int Ligne_versement() const { return ligne_versement_; }
    int Ligne_facture() const { return ligne_facture_; }
    // The key of a listed row of the purchases, payments or invoices.
    int64_t Cle_achat(int ligne) const;
    int64_t Cle_versement(int ligne) const;
    int64_t Cle_facture(int ligne) const;

    // The window's procedures, as the buttons and the operations call them.
    void Afficher_compte_fournisseur(int enregistrer_note);
    void Rouvrir_compte_fournisseur();
    void Enregistrer_obs();
    void Lister_operations(int liste);
    void Lister_factures();
    void Calculer_solde_fournisseur();
    void Naviguer(int bouton);
    void Choisir_fournisseur();
    void Annuler_choix();
    void Ouvrir_filtre();
    void Appliquer_filtre();
    void Fermer_filtre();
    void Supprimer_facture();

    // The purchases (Image2(0), Image2(2)) and the payments (Image2(4) to Image2(6)).
    void Nouveaux_achats();
    void Supprimer_achat();
    void Nouveau_versement();
    void Modifier_versement();
    void Supprimer_versement();

    // The recordsets the operations work on.
    dao::Recordset& Achats() { return achats_; }
    dao::Recordset& Versements() { return versements_; }
    dao::Recordset& Fournisseurs() { return fournisseurs_; }
    dao::Recordset& Produits() { return produits_; }

protected:
    void Form_Load() override;

private:
    void Remplir_liste_fournisseurs();
    void Ouvrir_recordsets();
    // The supplier list panel over the account (the toolbar and the tabs
    // hidden), or the account again.
    void Montrer_recherche(bool ouverte);
    void Activer_compte(bool actif);
    void Cliquer_ligne(forms::Grid& g, int listees, int& choisie);
    // A list just filled: its grid enabled when it has rows, the first one chosen.
    void Ouvrir_liste(forms::Grid& g, int listees, int& choisie);
    void Montrer_operations();
    // The period of the filter, checked: false (the wrong box emptied and
    // given the focus) when one of its dates is no date.
    bool Periode_valide();
    std::string Condition_historique() const;
    // " and date >= ? and date <= ?" and its two dates, when a period is set.
    std::string Condition_periode(std::vector<dao::Variant>& valeurs) const;
    // An amount box: the amount to the centime with its mask and blanks, empty when 0.
    static std::string Montant_boite(const rt::Somme_centimes& s, const std::string& blancs);
    void Colorer_solde(forms::Label& boite, const rt::Somme_centimes& s);

    struct Listes;
    std::unique_ptr<Listes> listes_;
    dao::Recordset fournisseurs_, produits_, achats_, versements_, factures_;
    // Opened again with the database before a row is added.
    void Ouvrir_compte_fournisseur();
    store::Recordsets_propres propres_{[this] { Ouvrir_compte_fournisseur(); }};
    int position_ = 0;
    int choix_liste_ = 0;
    std::string note_chargee_;
    int ligne_achat_ = 0, ligne_versement_ = 0, ligne_facture_ = 0;
    // Exact totals of the listed operations, in centimes.
    rt::Somme_centimes total_achats_, total_versements_;
};

}  // namespace coop
