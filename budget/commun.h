// What the budget windows share: their placement under the main window, the
// reading of typed dates and amounts, the masks and the message title.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"

namespace budget {

inline constexpr const char* Titre = "Tamervila";

// Masks of the amounts shown by the budget windows.
inline constexpr const char* Masque_credit = "### ### ###.00";
inline constexpr const char* Masque_total = "### ### ##0.00";
inline constexpr const char* Masque_origine = "## ### ###.00";

// The main window: the large entry windows open at a fixed offset from its
// top-left corner. Set by the program once its main window exists; without
// one the offset counts from the screen's corner.
void Definir_fenetre_principale(const forms::Form* principale);
const forms::Form* Fenetre_principale();
// Places the window `decalage` twips below and right of the main window's corner.
void Placer_sous_principale(forms::Form& f, int decalage);

// The text of a date box as the tables take it: the trimmed "dd/mm/yyyy" read
// as a date; nullopt when it is not 10 characters long or not a real date.
std::optional<rt::Date> Date_saisie(const std::string& texte);
// The month (characters 4 and 5) and the year (last four characters) of a date text.
int Mois_de(const std::string& texte);
int Annee_de(const std::string& texte);

// The check every save makes on its date box: the trimmed text must be 10
// characters long and a valid date (Date_invalide, with its beeps).
bool Date_acceptee(const std::string& texte);

// The number that leads a displayed or typed amount, blanks skipped.
double Montant_lu(const std::string& texte);

// The key held as text in a hidden list or a tag, read as a whole number.
int64_t Cle_lue(const std::string& texte);

// Hover borders of a picture button and its caption label: the border on the
// picture and the label made opaque (its yellow background shows).
void Marquer(forms::Image& image, forms::Label* etiquette);
void Effacer(forms::Image& image, forms::Label* etiquette);

// A column title over a grid: the label placed, captioned, centred and framed.
void Titre_colonne(forms::Label& l, int x, int y, int largeur, const char* texte, int hauteur = 255);

// The widths of a grid's first columns and their alignments, one a column.
void Disposer_colonnes(forms::Grid& g, const int largeurs[], std::initializer_list<int> alignements);

// The Arabic captions the receipts and expenses windows share (the same labels
// in both: column titles of the article list and of the running list, the
// entry's chapter, article, date and amount).
void Libeller_saisie_en_arabe(forms::Tableau<forms::Label>& Label1, forms::Tableau<forms::Label>& Label2);

// The grid emptied down to one blank row.
void Vider_grille(forms::Grid& g);

// The grid's current row moved to `ligne` and the whole row selected.
void Surligner_ligne(forms::Grid& g, int ligne);

}  // namespace budget
