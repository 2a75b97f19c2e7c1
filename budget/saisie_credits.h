// What the receipts (New_Rect) and operating-expenses (D_Fonct) windows share:
// on the left the articles of a chapter with their credit, on the right the
// entry (chapter, article, date, amount) and the running list of the entries
// saved since the window opened, with their total under it. Captions in both
// languages. The check of an entry's date and the writing of its day, which
// the transfer entry (Transf_2) uses too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/runtime/nombres.h"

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
// (the chapter and article codes, or the object) of `lettres_dernier` letters
// at most, declared 2400 twips wide and widened up to them as far as the grid
// has room.
class Saisies_faites {
public:
    Saisies_faites(forms::Grid& grille, int alignement_dernier, int lettres_dernier);

    // The width of a list that shows its last column whole: its columns and the
    // grid's bar.
    static constexpr int Largeur_entiere(int lettres_dernier) {
        return 450 + 1220 + 1270 + forms::Largeur_colonne_champ(lettres_dernier) + forms::Largeur_bord_grille;
    }

    // The titles from (x, y): Label2(4) "N°", Label1(0) "Date", Label1(2)
    // "Montant", Label1(3) the last column's.
    void Poser_titres(forms::Tableau<forms::Label>& Label2, forms::Tableau<forms::Label>& Label1, forms::Conteneur& c,
                      int x, int y, const std::string& dernier_fr, const std::string& dernier_ar);
    // Lays the columns out again (at load).
    void Disposer() { lignes_.Disposer(); }
    // The label of the total under the list: Label1(4) at (x, y), `largeur` wide, bold,
    // right-aligned.
    void Poser_total(forms::Tableau<forms::Label>& Label1, forms::Conteneur& c, int x, int y, int largeur);

    // An entry saved: its row numbered from 1, and the total shown again.
    void Noter(const std::string& date, double montant, const std::string& dernier);

    int Nombre() const { return lignes_.Nombre(); }
    double Total() const { return static_cast<double>(cumul_.centimes().value_or(0)) / 100; }

private:
    forms::Grille_liste lignes_;
    forms::Label* total_ = nullptr;
    rt::Somme_centimes cumul_;  // each entry as its cell shows it
};

// The two pictures of the entry, 540 twips square from (x, y), 900 twips apart, made
// picture buttons: Image1(0) "valider" (tooltip "Enregistrer") runs `enregistrer`,
// Image1(1) "quitter" (tooltip "Quitter") runs `quitter`.
void Poser_boutons_saisie(forms::Tableau<forms::Image>& Image1, forms::Conteneur& c, int x, int y,
                          std::function<void()> enregistrer, std::function<void()> quitter);

// The date typed for an entry in `boite`: ten characters making a day the
// program accepts; otherwise "Date incorrecte", the focus back on the date
// (its whole text selected), and false.
bool Date_entree_valide(forms::TextBox& boite);

// The day of an entry being added to `t`: "Date", and its month "MM" and
// year "AA".
void Ecrire_jour(dao::Recordset& t, const std::string& date);

// A receipt or an operating expense being added to `t`: its day, chapter,
// article, amount (rounded to the centime by the caller) and the current
// fiscal year.
void Ecrire_imputation(dao::Recordset& t, const std::string& date, int64_t chapitre, int64_t article, double montant);

}  // namespace budget
