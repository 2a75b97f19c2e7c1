// What the budget windows share: the message title and the masks of the
// amounts they show. The placement under the main window, the reading of
// typed dates and amounts, the grids and their keys are the window kit's
// (platform/forms).
#pragma once

#include <array>
#include <functional>
#include <string>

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

// ---- The reference windows (liste_reference.h, liste_cadre.h) ---------------------

// The heading over its dark shadow, with its captions.
void Poser_en_tete(forms::Panel& titre, forms::Label& ombre, const std::string& francais, const std::string& arabe);

// The four buttons "Nouveau", "Modifier", "Supprimer", "Quitter": pictures and
// caption labels made buttons, each put in place by `placer`; a click runs the
// action of its index.
void Charger_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                     const std::function<void(int, forms::Image&, forms::Label&)>& placer,
                     std::array<std::function<void()>, 4> actions);

// The validate and cancel pictures of the entry panel, the cancel one 600
// twips right of the other.
void Charger_valider_annuler(forms::Tableau<forms::Image>& images, forms::Conteneur& panneau, int x, int y,
                             std::function<void()> valider, std::function<void()> annuler);

// The widths of a grid's first columns and their alignments, one a column.
void Disposer_colonnes(forms::Grid& g, const int largeurs[], std::initializer_list<int> alignements);

// The Arabic captions the receipts and expenses windows share (the same labels
// in both: column titles of the article list and of the running list, the
// entry's chapter, article, date and amount).
void Libeller_saisie_en_arabe(forms::Tableau<forms::Label>& Label1, forms::Tableau<forms::Label>& Label2);

}  // namespace budget
