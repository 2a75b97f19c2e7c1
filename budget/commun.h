// What the budget windows share: the message title and the masks of the
// amounts they show. The placement under the main window, the reading of
// typed dates and amounts, the grids and their keys are the window kit's
// (platform/forms).
#pragma once

#include "platform/forms/forms.h"

namespace budget {

inline constexpr const char* Titre = "Tamervila";

// Masks of the amounts shown by the budget windows.
inline const std::string& Masque_credit = forms::Masque_montant;
inline const std::string& Masque_total = forms::Masque_cumul;
inline constexpr const char* Masque_origine = "## ### ###.00";

using forms::Annee_de;
using forms::Cle_lue;
using forms::Date_acceptee;
using forms::Date_saisie;
using forms::Definir_fenetre_principale;
using forms::Fenetre_principale;
using forms::Mois_de;
using forms::Montant_lu;
using forms::Placer_sous_principale;
using forms::Surligner_ligne;
using forms::Titre_colonne;
using forms::Vider_grille;

// Hover borders of a picture button and its caption label: the border on the
// picture and the label made opaque (its yellow background shows).
void Marquer(forms::Image& image, forms::Label* etiquette);
void Effacer(forms::Image& image, forms::Label* etiquette);

// The widths of a grid's first columns and their alignments, one a column.
void Disposer_colonnes(forms::Grid& g, const int largeurs[], std::initializer_list<int> alignements);

// The Arabic captions the receipts and expenses windows share (the same labels
// in both: column titles of the article list and of the running list, the
// entry's chapter, article, date and amount).
void Libeller_saisie_en_arabe(forms::Tableau<forms::Label>& Label1, forms::Tableau<forms::Label>& Label2);

}  // namespace budget
