// The beneficiary card's pieces, shared by the card Agents (beneficiaries/),
// the read-only card Ag_Bis (lists/) and the repayment control sheet
// Corrector (loans/): a window base with the identity display, its lookup
// lists and placeholders (Identite_agent); the card's base with the five tabs,
// their grids and fillers, the balances and the caption numbering
// (Fiche_agent); and the fills of the history grids that every window showing
// them uses (Lister_depenses, Lister_remboursements).
//
//   class Ag_Bis : public fiche::Fiche_agent { ... };
//   class Corrector : public fiche::Identite_agent { ... };
//
//   Fiche_agent(name, largeur, hauteur)   lays out the tabs, grids, titles and captions
//   Remplir_listes()                      the function, bank and establishment lists (at load)
//   Afficher_agent(num)                   the identity, the loan balance, then every tab
//   Rafraichir_onglets()                  every tab and balance again, by key (after a dialog saved)
//
// The card holds no recordset between two actions: each filler reads the
// rows of the beneficiary on display (Agent_affiche) when it runs, and the
// totals and balances come from the stored amounts (registre.h), never from
// the text of a label.
//
// A derived window adds its own buttons, the toolbar in SSPanel1, what its
// grids do on a click and what its identity boxes let the clerk type
// (Regles_saisie for the usual rules); the base wires only the moves between
// the identity boxes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "beneficiaries/fiche/registre.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "platform/runtime/variant.h"

namespace fiche {

// The placeholders of the lookup lists (index 0, key -1).
inline const std::string Vide_fonction = "..........";
inline const std::string Vide_banque = "..........";
inline const std::string Vide_etablissement = ".........";

// The beneficiary's stored keys, and the entry each one selected at display:
// an entry still selected at a save writes the stored key back unchanged.
struct Cles_stockees {
    rt::Variant Fonction, Commune, Daira, Banque;
    int Index_fonction = 0, Index_commune = 0, Index_banque = 0;
};

// The identity of a beneficiary as the cards and the repayment control sheet
// show it: the tab control whose first tab holds the identity boxes, the
// lookup lists with their placeholders and the labels that show their
// entries, and the balance panel SSPanel3 (its captions are each window's).
// The base lays them out, captions them and wires the moves between the
// boxes; it writes nothing.
class Identite_agent : public forms::Form {
public:
    // The addresses (thirty-five letters), the function and the establishment
    // (forty) show whole in the identity tab: a window of the card is wider by
    // this than the identity's former 11 700 twips.
    static constexpr int Largeur_adresse = forms::Largeur_boite_champ(35);
    static constexpr int Largeur_valeur = forms::Largeur_boite_champ(40);
    static constexpr int Elargissement_identite = Largeur_adresse - 4400 + Largeur_valeur - 3600;
    // The natures of the aids and loans and the references of the repayments
    // (thirty letters), the natures of the pending files and of the loans before
    // the program (thirty-five) show whole in the history tabs.
    static constexpr int Largeur_nature = forms::Largeur_colonne_champ(30);
    static constexpr int Largeur_nature_longue = forms::Largeur_colonne_champ(35);
    // The loans' grid and the repayments' grid, side by side in their tab.
    static constexpr int Largeur_prets = 450 + 1100 + Largeur_nature + 1200 + 450 + 580 + 580;
    static constexpr int Largeur_remboursements = 1000 + Largeur_nature + 1200 + 550;
    // The cooperative's purchases (their designation, fifty letters) and
    // repayments (their mode, thirty), side by side in their tab.
    static constexpr int Largeur_achats_coop = 500 + 1180 + forms::Largeur_colonne_champ(50) + 1200;
    static constexpr int Largeur_remb_coop = 500 + 1180 + Largeur_nature + 1200;
    // A card: the identity, and the tabs of two grids side by side, their scroll
    // bars, the space between them and the margins.
    static constexpr int Largeur_fiche =
        std::max({11700 + Elargissement_identite, 180 + Largeur_prets + 300 + 420 + Largeur_remboursements + 300 + 480,
                  180 + Largeur_achats_coop + 300 + 240 + Largeur_remb_coop + 300 + 480});

    forms::TabControl SSTab1;

    // ---- Identification (tab 0).
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::TextBox> Text2{*this, "Text2"};
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};
    forms::ComboBox Combo2{SSTab1.Page(0), "Combo2"};  // function
    forms::ComboBox Combo3{SSTab1.Page(0), "Combo3"};  // paying bank (never shown)
    forms::ComboBox Combo5{SSTab1.Page(0), "Combo5"};  // establishment
    forms::ListBox List2{*this, "List2"};
    forms::ListBox List3{*this, "List3"};
    forms::ListBox List5{*this, "List5"};
    forms::ListBox List6{*this, "List6"};               // the establishment's Daïra
    forms::Frame SSPanel3{SSTab1.Page(0), "SSPanel3"};  // the balances
    forms::Liste_cles Fonctions{Combo2, List2};
    forms::Liste_cles Banques{Combo3, List3};
    forms::Liste_cles Etablissements{Combo5, List5, {&List6}};
    // The name line of the other tabs: every loaded element shows the names.
    forms::Tableau<forms::Label> Label4{*this, "Label4"};

    // The stored keys of the beneficiary on display.
    Cles_stockees Cles;

    Identite_agent(std::string nom, int onglets);

    // The lookup lists, at load.
    void Remplir_listes();

protected:
    // The identity boxes, labels and lists emptied (Label1(19) and Label1(21) too).
    void Vider_identite();
    // The identity shown in the boxes and labels from the beneficiary's row.
    void Afficher_identite(const dao::Recordset& rs);
    // A lookup list's entry for a stored key: the first entry holding it, the
    // placeholder (0) when none does or the field is Null.
    static int Entree_de(const forms::Liste_cles& liste, const rt::Variant& cle);
    // The Daïra label of the selected establishment.
    void Afficher_daira();
    // The typing rules of the identity boxes where the clerk may type (surname
    // in capitals, the first letter of first name, place and address, the
    // birth date, digits for the phone, account and RIB), and the function and
    // establishment labels that show their list when clicked.
    void Regles_saisie();

    // ---- What the aid and loan dialog and the repayment dialog read.
    // Slots 1 to 4 of Params_dialogue: the surname and first name as typed,
    // the function and the establishment shown.
    void Ecrire_identite_dialogue();
    // Before F_Pret: the kind (1 aid, 2 loan), the beneficiary, slots 1 to 4,
    // the title (slot 5) and the kind again (slot 6).
    void Preparer_f_pret(int nature, int64_t agent);

private:
    void Disposer_identite();
    void Declarer_libelles_identite();
    void Relier_boites();
};

class Fiche_agent : public Identite_agent {
public:
    // ---- The window: the toolbar panel above the tabs.
    forms::Panel SSPanel1{*this, "SSPanel1"};

    // ---- The history tabs.
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // headings, column titles, totals
    forms::Tableau<forms::ListBox> List4{*this, "List4"};  // keys: 1 aids, 2 loans, 3 repayments, 4 pending files
    forms::Grid Grid1{SSTab1.Page(1), "Grid1"};
    forms::Grid Grid2{SSTab1.Page(2), "Grid2"};
    forms::Grid Grid3{SSTab1.Page(2), "Grid3"};
    forms::Grid Grid5{SSTab1.Page(2), "Grid5"};
    forms::Grid Grid22{SSTab1.Page(3), "Grid22"};
    forms::Grid Grid32{SSTab1.Page(3), "Grid32"};
    forms::Grid Grid4{SSTab1.Page(4), "Grid4"};
    forms::ListBox List22{*this, "List22"};
    forms::ListBox List32{*this, "List32"};
    forms::Tableau<forms::Label> L2{*this, "L2"};  // purchases total
    forms::Tableau<forms::Label> L3{*this, "L3"};  // cooperative repayments total
    forms::Tableau<forms::Label> L4{*this, "L4"};  // cooperative remaining due

    forms::Grille_liste Aides{Grid1, Cle(List4, 1), Colonnes_aides()};
    forms::Grille_liste Prets{Grid2, Cle(List4, 2), Colonnes_prets()};
    forms::Grille_liste Remboursements{Grid3, Cle(List4, 3), Colonnes_remboursements()};
    forms::Grille_liste Instances{Grid4, Cle(List4, 4), Colonnes_instances()};
    forms::Grille_liste Passif{Grid5, Colonnes_passif()};
    forms::Grille_liste Achats_coop{Grid22, List22, Colonnes_coop(Largeur_achats_coop)};
    forms::Grille_liste Remb_coop{Grid32, List32, Colonnes_coop(Largeur_remb_coop)};

    // ---- The printed-forms panel over the card: the blank information sheet
    // (Option2(0), ticked at load) and the fourteen request forms; Image7(0)
    // prints the option ticked, Image7(1) closes the panel.
    forms::Frame SSPanel4{*this, "SSPanel4"};
    forms::Tableau<forms::OptionButton> Option2{*this, "Option2"};
    forms::Tableau<forms::Image> Image7{*this, "Image7"};
    reports::Report Report1;

    // ---- State of the beneficiary on display.
    int64_t Agent_affiche = 0;
    // Rows filled by the last fill of each grid, and the row last selected
    // (-1 after a fill that found nothing).
    int Nombre_aides = 0, Nombre_prets = 0, Nombre_remb = 0, Nombre_instances = 0;
    int Ligne_aide = -1, Ligne_pret = -1, Ligne_remb = -1, Ligne_instance = -1;
    int Ligne_achat = -1, Ligne_remb_coop = -1;
    // The totals of the rows listed and the balances shown, in centimes.
    Totaux_agent Totaux;
    rt::Somme_centimes Solde_prets;

    Fiche_agent(std::string nom, int largeur, int hauteur);

    // Shows the beneficiary: identity, loan balance, then every tab. False
    // (and the card left empty) when no beneficiary has that key.
    bool Afficher_agent(int64_t num);
    // The window caption: "  Fiche  N°  " (Arabic " البطـاقة رقـم "), the
    // position and the count, each number with its leading blank.
    void Numeroter(int64_t position, int64_t nombre);
    void Vider_fiche();

    // Every tab and every balance again from the stored rows of the
    // beneficiary on display (the identity boxes keep what was typed).
    void Rafraichir_onglets();
    // The loan balance and every tab of the beneficiary on display.
    void Remplir_onglets();
    // The loan balance of the identification tab (Label1(9)), then the total.
    void Afficher_solde_prets();
    void Remplir_aides();
    void Remplir_prets();
    void Remplir_remboursements();
    void Remplir_instances();
    void Remplir_passif();
    void Remplir_achats_coop();
    void Remplir_remb_coop();

    // The print menu of both cards (the holder "pop"); the choice is acted on
    // by Agir_impression. Available once the menu is registered.
    void Menu_impression();
    static bool Menu_impression_disponible();

    // What a choice of the print menu does (21 to 26; 0 and 25: nothing):
    // the letters are prepared, then opened by name through the catalogue once
    // registered; the follow-up sheet needs an aid, a loan or a purchase; 26
    // opens the printed-forms panel.
    void Agir_impression(int choix);

    // ---- The prints (impressions.cpp). Each writes its report tables from
    // nothing (store::Imprimer_etat_complet) after its template was found, and
    // sets its own selection formula.

    // The lines of the three letters in Params_dialogue: the slots the letter
    // reads emptied, then filled from the stored row (the Arabic names), the
    // address boxes as they stand and the figures of the stored rows.
    void Preparer_retenue();
    void Preparer_convocation();
    void Preparer_rappel();
    // Every movement of the beneficiary on display, read from the stored rows
    // at that moment, with his balances: F_SUIVI.RPT (Arabic interface) or
    // FF_SUIVI.RPT. "Aucun enregistrement rencontré" without an aid, a loan
    // or a cooperative purchase.
    void Imprimer_fiche_suivi();
    // The blank information sheet Fiche_V.RPT (the Latin heading).
    void Imprimer_fiche_vierge();
    // The request form of the option ticked (P1.RPT to P14.RPT), on the
    // beneficiary's row.
    void Imprimer_formulaire();
    // The addressee of a deduction notice: the paying establishment.
    static inline const std::string Destinataire_retenue = "Vo. Ziviru";

protected:
    // Opening a panel over the card disables its toolbar and tabs.
    void Panneau_ouvert(bool ouvert);
    // The current row of a grid after its fill: the last record, or none.
    // The card runs its row click there (its buttons follow the selection);
    // the read-only card only makes the last row current.
    virtual void Apres_remplissage(forms::Grid& g, int nombre);

    // The balances of the cooperative tab and of the panel, from the totals.
    void Afficher_soldes();

public:
    // The columns of the aids and loans grids (the control sheet's too).
    static std::vector<forms::Colonne> Colonnes_aides();
    static std::vector<forms::Colonne> Colonnes_prets();

private:
    static forms::ListBox& Cle(forms::Tableau<forms::ListBox>& t, int i) { return t.Load(i); }
    static std::vector<forms::Colonne> Colonnes_remboursements();
    static std::vector<forms::Colonne> Colonnes_instances();
    static std::vector<forms::Colonne> Colonnes_passif();
    // The cooperative's columns, the nature's or the mode's taking what the grid's
    // width leaves.
    static std::vector<forms::Colonne> Colonnes_coop(int largeur);
    void Disposer_onglets();
    void Declarer_libelles();
    void Disposer_impressions();
    // The Arabic names of the stored row: first name, a blank, surname.
    std::string Nom_arabe() const;
};

// ---- The history grids, laid out and filled the same way on every window that shows them.

// The name line of a tab (bold, dark red) at (x, y) of its tab.
void Poser_ligne_nom(forms::Label& l, int x, int y);
// The titles over the aids and over the loans columns, from (x, y) of their
// tab: the elements of Label2 that the cards and the control sheet use.
void Poser_titres_aides(forms::Grille_liste& g, forms::Tableau<forms::Label>& Label2, forms::Conteneur& p, int x, int y);
void Poser_titres_prets(forms::Grille_liste& g, forms::Tableau<forms::Label>& Label2, forms::Conteneur& p, int x, int y);

// The rows history grids show at least.
inline constexpr int Lignes_historique = 14;

// The beneficiary's aids (Bloc::Aides) or loans (Bloc::Prets), by date then key,
// into a grid of the aids or loans columns: the row number, the date, the
// object, the amount, (loans: the empty "R" cell,) the slip page when above 0
// and the fiscal year. The grid is emptied first; answers the total listed,
// each amount counted as its cell shows it.
rt::Somme_centimes Lister_depenses(forms::Grille_liste& g, int64_t agent, Bloc b);

// The beneficiary's loan repayments (typed and imported, never the
// cooperative ones), by date then key: the date, the reference, the amount,
// then the field `derniere` (the card shows "exercice", the control sheet
// "MM"). The grid is emptied first; answers the total listed, each amount
// counted as its cell shows it.
rt::Somme_centimes Lister_remboursements(forms::Grille_liste& g, int64_t agent, const char* derniere);

// Before Remb opens for the loan at row `ligne` of the loans grid `prets`:
// refused, after its message, when no loan is listed ("Aucune dépense à
// rembourser"), none is selected ("Indiquer la dépense à rembourser") or the
// remainder over all the loans is not above 0 ("Aucune somme à rembourser").
// Otherwise sets Agent_courant, Reste_a_rembourser (that remainder; the bound
// of every amount, rt::Montant_maximum, for a remainder out of reach),
// Pret_a_rembourser and Article_courant (the loan's own article, so that the
// repayment gives the credit back to it) and answers true.
bool Preparer_remboursement(int64_t agent, const forms::Grille_liste& prets, int ligne,
                            const rt::Somme_centimes& reste);

}  // namespace fiche
