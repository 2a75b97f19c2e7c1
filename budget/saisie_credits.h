// What the receipts (New_Rect) and operating-expenses (D_Fonct) windows share:
// on the left the articles of a chapter with their credit, on the right the
// entry (chapter, article, date, amount) and the running list of the entries
// saved since the window opened, with their total under it. Captions in both
// languages.
#pragma once

#include <string>

#include "platform/forms/forms.h"

namespace budget {

// The titles of the article list, from (x, y): Label2(2) "N°", Label2(7)
// "Article", Label2(8) "Libellé", Label2(1) "Crédits".
void Poser_titres_articles(forms::Grille_liste& articles, forms::Tableau<forms::Label>& Label2, forms::Conteneur& c,
                           int x, int y);

// The captions of the entry, one under the other from (x, y), 375 twips apart:
// Label1(1) "Chapitre", Label1(24) "Article", Label1(21) "Date", Label1(22)
// "Montant".
void Poser_etiquettes_saisie(forms::Tableau<forms::Label>& Label1, forms::Conteneur& c, int x, int y);

// The running list: "N°", date, amount, and a last column of the window's
// (the chapter and article codes, or the object).
class Saisies_faites {
public:
    Saisies_faites(forms::Grid& grille, int alignement_dernier);

    // The titles from (x, y): Label2(4) "N°", Label1(0) "Date", Label1(2)
    // "Montant", Label1(3) the last column's.
    void Poser_titres(forms::Tableau<forms::Label>& Label2, forms::Tableau<forms::Label>& Label1, forms::Conteneur& c,
                      int x, int y, const std::string& dernier_fr, const std::string& dernier_ar);
    // Lays the columns out again (at load).
    void Disposer() { lignes_.Disposer(); }
    // The label of the total under the list.
    void Total_sous(forms::Label& total) { total_ = &total; }

    // An entry saved: its row numbered from 1, and the total shown again.
    void Noter(const std::string& date, double montant, const std::string& dernier);

    int Nombre() const { return lignes_.Nombre(); }
    double Total() const { return cumul_; }

private:
    forms::Grille_liste lignes_;
    forms::Label* total_ = nullptr;
    double cumul_ = 0;
};

}  // namespace budget
