// F23EXERC: the fiscal-year correction. Five tabs list, for a day or a period,
// the receipts, repayments, loans, aids and operating expenses; the clerk
// rewrites the fiscal year (exercice) of the one row picked, and nothing else.
//
// Opened with the range in Params_dialogue: 1 start date, 2 end date
// ("dd/mm/yyyy"), 3 French title, 4 Arabic title. The dates reach the queries
// as bound values, checked first (Date_invalide) when they are typed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"

namespace budget {

class F23EXERC : public forms::Form {
public:
    forms::Tableau<forms::Panel> SSPanel1{*this, "SSPanel1"};  // 0 heading, 1 the range's title
    forms::TabControl SSTab1{*this, "SSTab1", 5};
    forms::Grid Grid1{SSTab1.Page(0), "Grid1"};
    forms::Grid Grid2{SSTab1.Page(1), "Grid2"};
    forms::Grid Grid3{SSTab1.Page(2), "Grid3"};
    forms::Grid Grid4{SSTab1.Page(3), "Grid4"};
    forms::Grid Grid5{SSTab1.Page(4), "Grid5"};
    forms::ListBox List1{*this, "List1"};  // keys of the rows of Grid1, same index
    forms::ListBox List2{*this, "List2"};
    forms::ListBox List3{*this, "List3"};
    forms::ListBox List4{*this, "List4"};
    forms::ListBox List5{*this, "List5"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // column titles: 10 * tab + column
    forms::Tableau<forms::Image> Image3{*this, "Image3"};  // Filtre, Corriger, Quitter of each tab
    forms::Tableau<forms::Label> Label6{*this, "Label6"};
    // The filter panel.
    forms::TabControl SSTab2{*this, "SSTab2", 2};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};   // "Journée du :", "Période du :", " Au :"
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};   // 0 the day, 1 and 2 the period
    forms::Tableau<forms::Image> Image2{*this, "Image2"};   // 0 period, 1 close, 2 day, 3 close
    // The correction panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // 0 the panel's title, 1..6 the captions
    forms::Tableau<forms::Label> Label5{*this, "Label5"};  // 1..5 the values
    forms::TextBox Text2{SSPanel2, "Text2"};
    forms::Tableau<forms::Image> Image4{*this, "Image4"};  // 0 validate, 1 cancel

    F23EXERC();

    // The query of a tab (0 receipts, 1 repayments, 2 loans, 3 aids, 4 operating
    // expenses); its values are the first day and the last second of the range.
    static const char* Requete(int onglet);

    void Preparer_grilles();
    void Remplir_recettes();
    void Remplir_remboursements();
    void Remplir_prets();
    void Remplir_aides();
    void Remplir_depenses_fonct();
    void Actualiser_onglets();

    void Filtre();
    void Fermer_filtre();
    void Corriger(int onglet);
    void Valider_exercice();
    void Appliquer_exercice();
    void Annuler_correction();

    forms::Grid& Grille(int onglet);
    forms::ListBox& Liste(int onglet);
    // The list of a tab: its grid and the keys of its rows.
    forms::Grille_liste& Lignes(int onglet) { return *lignes_liste_[onglet]; }
    int Ligne_choisie(int onglet) const { return lignes_[onglet]; }
    const std::string& Titre_fr() const { return titre_fr_; }
    const std::string& Titre_ar() const { return titre_ar_; }

protected:
    void Form_Load() override;

private:
    std::array<std::optional<forms::Grille_liste>, 5> lignes_liste_;
    struct Article {
        std::string code, libelle;
    };
    void Ouvrir_recherches();
    void Remplir(int onglet);
    void Choisir_ligne(int onglet, int ligne);
    void Fermer_panneau();
    void Appliquer(const forms::Periode_saisie& p);
    std::string Chapitre_code(int64_t num) const;
    const Article* Article_de(int64_t num) const;

    // A beneficiary's surname and first name, trimmed, one space between.
    std::unordered_map<int64_t, std::string> agents_;
    std::unordered_map<int64_t, std::string> chapitres_;
    std::unordered_map<int64_t, Article> articles_;

    std::optional<rt::Date> debut_, fin_;
    std::string titre_fr_, titre_ar_;
    std::array<int, 5> lignes_{};
    // The record being corrected: its kind (tab + 1), its key, the year shown.
    int nature_ = 0;
    int64_t num_ = 0;
    std::string annee_;
};

}  // namespace budget
