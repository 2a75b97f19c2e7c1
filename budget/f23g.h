// F23G: re-imputation of expenses. Three tabs list the aids and allowances,
// the loans and the operating expenses; the clerk moves one expense onto
// another chapter and article, once the target article's available credit
// covers its amount. Only Num_Chapitre and Num_Article of that row change.
//
// Sets Chapitre_choisi and Article_courant (the chapter and article selected
// last in either panel) and Agent_zoom (the beneficiary zoomed on).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"

namespace budget {

class F23G : public forms::Form {
public:
    // Opens the read-only beneficiary card on Agent_zoom; set by the program
    // (the card lives with the consultation windows). Unset: the zoom shows nothing.
    static std::function<void()> Ouvrir_consultation;

    forms::TabControl SSTab1{*this, "SSTab1", 3};
    forms::Grid Grid1{SSTab1.Page(0), "Grid1"};
    forms::Grid Grid2{SSTab1.Page(1), "Grid2"};
    forms::Grid Grid3{SSTab1.Page(2), "Grid3"};
    // Hidden lists beside each grid: expense keys, beneficiary numbers, article labels.
    forms::ListBox List1{*this, "List1"};
    forms::ListBox List3{*this, "List3"};
    forms::ListBox List21{*this, "List21"};
    forms::ListBox List23{*this, "List23"};
    forms::ListBox List31{*this, "List31"};
    forms::ListBox List33{*this, "List33"};
    forms::Tableau<forms::ListBox> List4{*this, "List4"};  // 1, 2, 3
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // the tab titles, 0..2
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // column titles: 20 * tab + column, +9 and +10 groups
    forms::Tableau<forms::Image> Image1{*this, "Image1"};   // Correct, Zoom, Quit, Filter of each tab
    forms::Tableau<forms::Image> Image12{*this, "Image12"};
    forms::Tableau<forms::Image> Image13{*this, "Image13"};
    forms::Label Label5{*this, "Label5"};  // the name of the picture under the mouse
    // The correction panel.
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // 0/2 current code and label, 1/3 new ones
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // captions of both panels
    forms::Tableau<forms::ListBox> List2{*this, "List2"};  // 0/1 chapters/articles here, 2/3 in the filter
    forms::Tableau<forms::ListBox> List22{*this, "List22"};  // 0 chapter keys, 1 article keys
    forms::ListBox List32{*this, "List32"};                  // article codes
    forms::Tableau<forms::Image> Image2{*this, "Image2"};    // 0 confirm, 1 cancel
    // The filter panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::CheckBox> SSCheck1{*this, "SSCheck1"};  // 0 "Une période", 1 "Un article"
    forms::Frame SSFrame2{SSPanel2, "SSFrame2"};
    forms::Frame SSFrame1{SSPanel2, "SSFrame1"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 0 "Du", 1 "Au"
    forms::Tableau<forms::Image> Image3{*this, "Image3"};  // 0 apply, 1 cancel

    F23G();

    // The query of a tab: the expenses of a kind (its one value) by chapter, date
    // and key.
    static std::string Requete_nature();

    void Lister_chapitres();
    void Preparer_grilles();
    void Remplir_aides();
    void Remplir_prets();
    void Remplir_depenses_fonct();
    bool Filtrer_depenses();
    void Appliquer_imputation();

    void Corriger(int onglet);
    void Zoom(int onglet);
    void Filtre(int onglet);
    void Confirmer();
    void Annuler();
    void Appliquer_filtre();
    void Annuler_filtre();

    forms::Grid& Grille(int onglet);
    forms::Image& Bouton(int onglet, int i);
    forms::ListBox& Cles(int onglet);
    forms::ListBox& Beneficiaires(int onglet);
    // The list of a tab: its grid, its expense keys, and, following the rows,
    // the beneficiary numbers (joined list 0) and the article labels (1).
    forms::Grille_liste& Lignes(int onglet) { return *lignes_liste_[onglet]; }
    int Ligne_choisie(int onglet) const { return lignes_[onglet]; }
    int Nature_en_cours() const { return nature_; }

protected:
    void Form_Load() override;

private:
    struct Agent {
        std::string nom, prenom, a_nom, a_prenom;
    };
    struct Article {
        std::string code, libelle;
    };

    // Every expense of the tab's nature (its index + 1), by chapter, date
    // and key.
    void Remplir_nature(int onglet);
    // The tab's grid made from the rows of `l` (its columns those of the listing's
    // select), read once forward; `une_ligne` tells that l stands on its first row.
    void Remplir(int onglet, dao::Lecture& l, bool une_ligne);
    void Choisir_ligne(int onglet, int ligne);
    void Choisir_chapitre(int liste);
    void Choisir_article(int liste);
    // The chapters of both panels (their keys in List22(0)), the articles of
    // one panel (their keys in List22(1), their codes in List32 for the
    // correction panel).
    forms::Liste_cles Chapitres() { return {List2(0), List22(0)}; }
    forms::Liste_cles Articles(int liste);

    std::array<std::optional<forms::Grille_liste>, 3> lignes_liste_;

    std::unordered_map<int64_t, Agent> agents_;
    std::unordered_map<int64_t, Article> articles_;
    int lignes_[3] = {0, 0, 0};
    int nature_ = 1;  // the kind of the tab whose Correct or Filter was pressed last
    int64_t cle_ = 0;
    double montant_ = 0;
};

}  // namespace budget
