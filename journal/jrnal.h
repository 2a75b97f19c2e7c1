// Jrnal: the activity journal. For a day or a period, optionally one fiscal
// year, one tab per category (receipts, repayments, loans, aids, operating
// expenses) lists the rows of the period with the amount brought forward and
// the total, and a recap tab gives, by category, brought forward, movements
// and totals, with the cooperative lines, the credit, the debit and the
// balance. Each tab and the recap print in French or in Arabic.
//
// Opened with the period in Params_dialogue: 1 first day, 2 last day
// ("dd/mm/yyyy"), 3 French title, 4 Arabic title. It writes nothing but the
// report tables.
//
// The figures come from SUM queries over the whole selection (journal/
// mouvements.h), kept in the window as the period was applied: the grids'
// display cap limits the rows shown, never a total; the labels only show the
// figures, and the recap and the prints read the figures themselves. The
// prints use the applied period and fiscal-year filter, not the boxes of the
// selection panel as they may read after it was closed without applying.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "journal/mouvements.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace journal {

class Jrnal : public forms::Form {
public:
    // Headings: the window's title and the period's, each over a dark shadow.
    forms::Tableau<forms::Label> Label2{*this, "Label2"};
    forms::Tableau<forms::Panel> SSPanel1{*this, "SSPanel1"};

    forms::TabControl SSTab1{*this, "SSTab1", 6};
    forms::Grid Grid1{SSTab1.Page(0), "Grid1"};
    forms::Grid Grid2{SSTab1.Page(1), "Grid2"};
    forms::Grid Grid3{SSTab1.Page(2), "Grid3"};
    forms::Grid Grid4{SSTab1.Page(3), "Grid4"};
    forms::Grid Grid5{SSTab1.Page(4), "Grid5"};
    // The key of each row of Grid1 ... Grid5, at the row's index.
    forms::ListBox List1{*this, "List1"};
    forms::ListBox List2{*this, "List2"};
    forms::ListBox List3{*this, "List3"};
    forms::ListBox List4{*this, "List4"};
    forms::ListBox List5{*this, "List5"};
    // Column titles, brought-forward and total labels of the tabs, and the
    // captions of the recap (indices as the tabs and the recap use them).
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    // The words before each tab's brought-forward (2 * tab) and total (2 * tab + 1) labels.
    forms::Tableau<forms::Label> Label6{*this, "Label6"};
    forms::Tableau<forms::Label> Report{*this, "Report"};  // 0..6
    forms::Tableau<forms::Label> MVM{*this, "MVM"};        // 0..6
    forms::Tableau<forms::Label> Tot{*this, "Tot"};        // 0..9
    // "Filtre", "Imprimer", "Quitter" of every tab.
    forms::Tableau<forms::Image> Image3{*this, "Image3"};
    forms::Tableau<forms::Label> Label5{*this, "Label5"};
    // Mark or unmark every row for printing: 0, 1 loans; 2, 3 aids.
    forms::Tableau<forms::Label> L3{*this, "L3"};

    // The selection panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::CheckBox SSCheck1{SSPanel2, "SSCheck1"};
    forms::TextBox Text2{SSPanel2, "Text2"};
    forms::Panel SSPanel3{SSPanel2, "SSPanel3"};
    // The titles of the selection panel (0) and of the print language (1), at their top.
    forms::Tableau<forms::Label> Label7{*this, "Label7"};
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};  // 0 Arabe, 1 Latin
    forms::TabControl SSTab2{SSPanel2, "SSTab2", 2};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // 0 "Journée du :", 3 "Période du :"
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // 5 " Au :"
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 0 the day, 1 and 2 the period
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // 0 period, 1 close, 2 day, 3 close

    reports::Report Report1;

    Jrnal();

    // Tabs 0 to 4: grid, key list, brought-forward label, total label.
    forms::Grid& Grille(int onglet);
    forms::ListBox& Cles(int onglet);
    forms::Label& Label_report(int onglet);
    forms::Label& Label_total(int onglet);
    forms::Grille_liste& Liste(int onglet) { return listes_[onglet]; }

    void Preparer_grilles();
    void Actualiser_journal();
    void Remplir_recettes() { Remplir(Categorie::Recettes); }
    void Remplir_remboursements() { Remplir(Categorie::Remboursements); }
    void Remplir_prets() { Remplir(Categorie::Prets); }
    void Remplir_aides() { Remplir(Categorie::Aides); }
    void Remplir_depenses_fonct() { Remplir(Categorie::Depenses_fonct); }
    void Remplir_cooperative();
    void Calculer_recap();

    void Cocher_prets() { Marquer_tout(2, true); }
    void Decocher_prets() { Marquer_tout(2, false); }
    void Cocher_aides() { Marquer_tout(3, true); }
    void Decocher_aides() { Marquer_tout(3, false); }

    void Imprimer_recettes() { Imprimer_detail(0); }
    void Imprimer_remboursements() { Imprimer_detail(1); }
    void Imprimer_prets() { Imprimer_detail(2); }
    void Imprimer_aides() { Imprimer_detail(3); }
    void Imprimer_depenses_fonct() { Imprimer_detail(4); }
    void Imprimer_recap_journal();

    // What the window shows and prints, as the last refresh computed it.
    const std::optional<Periode>& Periode_appliquee() const { return periode_; }
    const std::array<Sommes, Nombre_categories>& Sommes_lues() const { return sommes_; }
    const Recap& Recap_calcule() const { return recap_; }
    const std::string& Titre_latin() const { return titre_latin_; }
    const std::string& Titre_arabe() const { return titre_arabe_; }

protected:
    void Form_Load() override;

private:
    void Remplir(Categorie c);
    void Ecrire_montant(forms::Label& l, const Montant& m, bool blanc = true);
    void Bouton(int index);
    void Ouvrir_selection();
    void Fermer_selection();
    bool Exercice_accepte();
    void Appliquer(const forms::Periode_saisie& p);
    void Marquer_tout(int onglet, bool oui);
    void Basculer_marque(int onglet);
    void Imprimer_detail(int onglet);
    // The closing captions of the recap in a language: credit, debit, balance.
    std::array<std::string, 3> Legendes_recap(int langue) const;

    static std::vector<forms::Colonne> Colonnes(int onglet);
    std::array<forms::Grille_liste, Nombre_onglets> listes_{{{Grid1, List1, Colonnes(0)},
                                                             {Grid2, List2, Colonnes(1)},
                                                             {Grid3, List3, Colonnes(2)},
                                                             {Grid4, List4, Colonnes(3)},
                                                             {Grid5, List5, Colonnes(4)}}};
    std::optional<Periode> periode_;
    // The chapters, articles and beneficiaries the rows name, read again at each
    // refresh (Actualiser_journal), and by a filler that runs before any.
    std::optional<Recherches> recherches_;
    const Recherches& Les_recherches();
    std::string titre_latin_, titre_arabe_;
    std::array<Sommes, Nombre_categories> sommes_{};
    Recap recap_{};
};

}  // namespace journal
