// Lists whose rows carry a record key.
//
// A list grid shows one record a row; the record's key stands at the same
// index in a hidden list box beside the grid (its key list), and other hidden
// lists may follow the rows too (a beneficiary number, a label). Columns are
// declared once per grid: width, alignment, the mask of the amounts shown, and
// the title label above the column with its captions in both languages.
//
//   forms::Grid Grid1{*this, "Grid1"};
//   forms::ListBox List2{*this, "List2"};                         // hidden key list
//   forms::Grille_liste Liste{Grid1, List2, {
//       {450, forms::vbCenter},                                  // N°
//       {1220, forms::vbCenter},                                 // code
//       {3340},                                                  // label, left
//       {1320, forms::vbRightJustify, forms::Masque_montant + "  "},
//   }};
//   ...
//   Liste.Poser_titres({{Label2.Load(2), "N°", "رقم"}, {Label2.Load(7), "Article", "المادة"},
//                       {Label2.Load(8), "Libellé", "التسمية"}, {Label2.Load(1), "Crédits", "المبالغ"}},
//                      120, 900);
//
//   Liste.Vider();                                   // one blank row, no key
//   for (...) Liste.Ajouter({"1", code, libelle, Liste.Montant(3, credit)}, num);
//   Liste.Surligner(0);
//   const int64_t cle = Liste.Cle(Grid1.Row());
//
// With a display cap (Plafond), Ajouter answers false once the row it added is
// the last one the grid may show (its message shown): the window stops filling.
//
// The grid starts with one blank row, and rows are added as the listing needs
// them; Vider brings it back to one blank row. No fixed row or column: the
// column titles are labels above the grid.
#pragma once

#include <algorithm>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"

namespace forms {

// Masks of the amounts shown: most amounts (balances followed by " DA"),
// running totals and slip registers, list cells, recaps without decimals, the
// activity journal.
inline const std::string Masque_montant = "### ### ###.00";
inline const std::string Masque_cumul = "### ### ##0.00";
inline const std::string Masque_cellule = "# ### ###.00 ";
inline const std::string Masque_recap = "### ### ###";
inline const std::string Masque_journal = "### ### ### ### ###.00";

// The width of a column of CCP accounts (twips): the widest account the book
// stores, 19 digits, shown whole with the cell's margins in the faces' font.
inline constexpr int Largeur_colonne_ccp = 1800;

// The width in twips that shows a field of `lettres` letters whole in its widest
// letters (a capital W; an Arabic sheen, as wide joined) in the faces' font of
// `taille` points: a column's, its cell's margins added (Largeur_colonne_champ), a
// text box's or a framed value's, its frame and inner margins added
// (Largeur_boite_champ), a caption's without frame (Largeur_texte_champ). A
// window sizes the places of its fields so, never from a sample text.
//
// The faces draw a control's font at 0.9 of its size in pixels at 96 per inch;
// their widest letter is a capital W (0.93 of the pixel size, bold 0.97), an
// Arabic sheen as wide joined (0.90, bold 1.03), its isolated form a little
// wider: half a letter more covers it and the ink past the advance. A cell
// keeps 3 pixels each side of its text, a text box its frame and the margin
// inside it, 4; one pixel more each side for the rounding of the face.
constexpr int Largeur_texte_champ(int lettres, double taille = 8.25, bool gras = false) {
    if (lettres <= 0) return 0;
    const int pixels = std::max(6, static_cast<int>(taille * 96.0 / 72.0 * 0.9 + 0.5));
    const double largeur = pixels * ((gras ? 1.03 : 0.93) * lettres + 0.45);
    const int entiers = static_cast<int>(largeur);
    return (entiers < largeur ? entiers + 1 : entiers) * 15;
}
constexpr int Largeur_colonne_champ(int lettres, double taille = 8.25, bool gras = false) {
    return Largeur_texte_champ(lettres, taille, gras) + 8 * 15;
}
constexpr int Largeur_boite_champ(int lettres, double taille = 8.25, bool gras = false) {
    return Largeur_texte_champ(lettres, taille, gras) + 10 * 15;
}

// The width of a column of amounts that shows the largest one a box takes, with
// its minus (a balance): "-999 999 999.99", with the cell's margins.
inline constexpr int Largeur_colonne_montant = 1380;
// A sum of amounts (a total, a credit, a balance, a quantity times a price)
// passes what one amount takes: its column, or its framed value, shows fifteen
// digits, "-9 999 999 999 999.99", with the cell's margins and the two blanks a
// mask may leave after it.
inline constexpr int Largeur_colonne_somme = 1830;
inline constexpr int Largeur_boite_somme = 1740;

// The room a grid keeps beside its columns: its frame and the vertical scroll
// bar that shows once its rows outgrow it.
inline constexpr int Largeur_bord_grille = 300;

struct Colonne {
    int Largeur = 1200;
    int Alignement = vbLeftJustify;
    // The mask of the amounts the column shows (Grille_liste::Montant),
    // blanks after the last digit included.
    std::string Masque = {};
    // Narrower than the longest values of its field, where the window has no
    // room for them: a longer name or designation shows shortened (Grid::ColAbregee).
    bool Abregee = false;
    // The letters of the text field the column shows (a name, a label, an
    // object), 0 when not told: a shortened column is widened up to the
    // field's width (Largeur_colonne_champ) as far as its grid has room.
    int Lettres = 0;
};
// A column of names or designations of `lettres` letters, declared `largeur`
// wide: narrower than its field's longest values where the window has no room
// for them, widened up to them where its grid has.
inline Colonne Colonne_abregee(int largeur, int lettres, int alignement = vbLeftJustify) {
    return {largeur, alignement, {}, true, lettres};
}

// A column title: the label above the column, its captions (no Arabic one:
// it stays French) and the alignment of its text.
struct Intitule {
    Label& Etiquette;
    std::string Francais;
    std::string Arabe = {};
    int Alignement = vbCenter;
};

// The display cap of the long lists: the grid shows at most 16 351 rows.
enum class Plafond {
    Aucun,
    // "Nombre limite autorisé à l'affichage atteint", critical icon.
    Liste,
    // The activity journal's: "Limite maximum de 16350 atteinte", no icon.
    Journal,
};
// After the row of 0-based index `index` is filled: true, after the cap's
// message, when it is the last row the grid may show (index above 16349).
bool Limite_affichage(int index, Plafond plafond = Plafond::Liste);

// The grid back to one blank row.
void Vider_grille(Grid& g);
// Row `ligne` made current and selected whole (every column).
void Surligner_ligne(Grid& g, int ligne);
// A column title placed, captioned, centred and framed (titles spanning
// columns, titles of their own height).
void Titre_colonne(Label& l, int x, int y, int largeur, const std::string& texte, int hauteur = 255);

// A heading over its dark shadow: the heading at (x, y), the shadow (loaded
// first, so that it stands behind) 60 twips lower and to the right, its text
// hidden in its colour.
void Poser_sur_ombre(Control& titre, Label& ombre, int x, int y, int largeur, int hauteur);
inline constexpr long Gris_ombre = RGB(64, 64, 64);

// A hidden key list and the hidden lists that follow it, all at the same index.
class Cles_jointes {
public:
    explicit Cles_jointes(ListBox* cles, std::vector<ListBox*> jointes = {});

    // The number of keyed entries.
    int Nombre() const;
    // The key at index i; 0 past the end (or without a key list).
    int64_t Cle(int i) const;
    // The first index holding the key `cle`; -1 when none does.
    int Indice(int64_t cle) const;
    bool A_une_cle(int i) const { return cles_ && i >= 0 && i < cles_->ListCount(); }
    // Entry i of joined list j ("" past its end).
    std::string Jointe(int j, int i) const;

protected:
    void vider();
    // Appends (or inserts at `index`) the key and the joined values (moved in
    // when given as a temporary; a value a joined list already holds in its table
    // of texts is not copied).
    void ajouter(int64_t cle, const std::vector<std::string>& jointes, int index = -1);
    void ajouter(int64_t cle, std::vector<std::string>&& jointes, int index = -1);
    void retirer(int i);

    ListBox* cles_;
    std::vector<ListBox*> jointes_;
};

// The texts of a row, each moved in: a braced list would copy each text once more.
//
//   g.Ajouter(forms::Ligne(rt::Nombre_texte(i), Texte_date(l, 1), g.Montant(2, m)), cle);
template <class... T>
std::vector<std::string> Ligne(T&&... textes) {
    std::vector<std::string> v;
    v.reserve(sizeof...(T));
    (v.emplace_back(std::forward<T>(textes)), ...);
    return v;
}

class Grille_liste : public Cles_jointes {
public:
    // A grid without key list (a running list of the entries made).
    explicit Grille_liste(Grid& grille, std::vector<Colonne> colonnes = {});
    // A grid with its hidden key list, and the hidden lists that follow it.
    Grille_liste(Grid& grille, ListBox& cles, std::vector<Colonne> colonnes = {}, std::vector<ListBox*> jointes = {});

    Grid& grille() const { return grille_; }
    const std::vector<Colonne>& colonnes() const { return colonnes_; }

    // Declares the columns and lays them out.
    void Colonnes(std::vector<Colonne> colonnes);
    // Lays out the declared columns on the grid: their number, widths and
    // alignments (again, after a window changed them). The room the grid has
    // beyond its columns and its bar (Largeur_bord_grille) widens its shortened
    // columns, in turn from the narrowest need, up to their field's width: a
    // column left narrower stays shortened. The titles follow the columns. A
    // window runs it at load, once its grid is placed.
    void Disposer();
    // The width a column has on the grid, as laid out.
    int Largeur(int colonne) const;
    // The titles of the first columns, in order, from (x, y): each label as
    // wide as its column, framed when `encadres`.
    void Poser_titres(std::vector<Intitule> titres, int x, int y, int hauteur = 255, bool encadres = true);
    // A group title over columns `premiere` to `derniere`, once the titles are
    // placed: it takes the upper half of the title row over those columns,
    // and their own titles move into the lower half.
    void Poser_groupe(Intitule groupe, int premiere, int derniere);

    void Plafonner(Plafond p) { plafond_ = p; }
    // The blank rows Vider leaves (1 unless set): a history grid shows its 14
    // rows even when empty, and grows past them as the listing needs.
    void Lignes_vides(int n) { lignes_vides_ = n < 1 ? 1 : n; }

    // One blank row (or the rows set by Lignes_vides); the key list and the
    // joined lists emptied.
    void Vider();
    // Room for `lignes` rows (no more than the display cap lets through), in the
    // grid, the key list and the joined lists: a listing that knows its count
    // fills them without moving what it wrote.
    void Reserver(int64_t lignes);
    // The rows listed: keys held, or rows added since Vider without a key list.
    int Nombre() const;
    // Writes the next row (added when the grid is too short) and appends its
    // key and joined values. False when the display cap stops the filling here.
    // Cells and joined values given as temporaries are moved in, not copied.
    bool Ajouter(const std::vector<std::string>& cellules, int64_t cle = 0, const std::vector<std::string>& jointes = {});
    bool Ajouter(std::vector<std::string>&& cellules, int64_t cle, const std::vector<std::string>& jointes);
    bool Ajouter(std::vector<std::string>&& cellules, int64_t cle = 0, std::vector<std::string>&& jointes = {});
    // Writes the cells of row `ligne` (columns past the grid's are ignored).
    void Ecrire(int ligne, const std::vector<std::string>& cellules);
    void Ecrire(int ligne, std::vector<std::string>&& cellules);
    // Removes row `ligne` and its key; the grid's last row is emptied instead.
    void Retirer(int ligne);
    void Surligner(int ligne) { Surligner_ligne(grille_, ligne); }
    // An amount as column `colonne` shows it (its mask).
    std::string Montant(int colonne, double valeur) const;

private:
    // The row after the last listed written with `cellules` (added when the grid
    // is too short): its index.
    int ecrire_suivante(std::vector<std::string>&& cellules);
    // Row `ligne` listed: false when the display cap stops the filling there.
    bool suivre(int ligne);

    Grid& grille_;
    std::vector<Colonne> colonnes_;
    std::vector<int> largeurs_;  // as laid out
    Plafond plafond_ = Plafond::Aucun;
    int sans_cle_ = 0;
    // The titles placed again where their columns stand.
    void placer_titres();

    // Where the titles stand, for the group titles; the group titles with
    // their first and last columns.
    std::vector<Label*> titres_;
    struct Groupe {
        Label* etiquette;
        int premiere, derniere;
    };
    std::vector<Groupe> groupes_;
    int x_titres_ = 0, y_titres_ = 0, h_titres_ = 255;
    bool encadres_ = true;
    int lignes_vides_ = 1;
};

// A list box or combo box whose entries carry a key (the chapters of a
// chooser): the key of entry i at index i of the hidden key list.
class Liste_cles : public Cles_jointes {
public:
    Liste_cles(ListBox& liste, ListBox& cles, std::vector<ListBox*> jointes = {});

    ListBox& liste() const { return liste_; }

    void Vider();
    void Ajouter(const std::string& texte, int64_t cle, const std::vector<std::string>& jointes = {});
    // The key of the chosen entry; 0 when none is chosen.
    int64_t Cle_choisie() const { return Cle(liste_.ListIndex()); }

private:
    ListBox& liste_;
};

}  // namespace forms
