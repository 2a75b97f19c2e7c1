/*
 * Fills and lays out the list windows: a grid whose rows are listing entries, with hidden list
 * boxes holding each row's key and joined texts at the same index. Grille_liste counts its rows by
 * its key list (or by sans_cle_ when it has none), writes each new row over a kept blank one or
 * appends it, and reports through Limite_affichage when a capped listing passes its last shown
 * row. Disposer widens shortened columns into the grid's spare width and moves the titles and
 * group labels placed by Poser_titres and Poser_groupe to match. Liste_cles pairs a plain list box
 * with its keys the same way.
 */
#include "platform/forms/liste.h"

#include <algorithm>
#include <limits>

#include "platform/forms/libelles.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/saisie.h"
#include "platform/runtime/nombres.h"

namespace forms {

namespace {
// Limite_affichage answers true from the row at index 16350, the 16351st, which is why
// Lignes_plafond leaves room for that many.
constexpr int Derniere_ligne_affichee = 16349;
// The rows a capped grid shows at most: the one that passes that index is the last.
constexpr int Lignes_plafond = Derniere_ligne_affichee + 2;
}

bool Limite_affichage(int index, Plafond plafond) {
    // Plafond::Aucun never stops a listing, whatever its length; the other caps differ only in the
    // message box shown.
    if (plafond == Plafond::Aucun || index <= Derniere_ligne_affichee) return false;
    if (plafond == Plafond::Journal)
        MsgBox("Limite maximum de 16350 atteinte", vbOKOnly);
    else
        MsgBox("Nombre limite autorisé à l'affichage atteint", vbCritical);
    return true;
}

void Vider_grille(Grid& g) {
    // The grid keeps its first row (RemoveItem cannot drop the last), so that row is blanked cell
    // by cell instead.
    g.Rows(1);
    for (int c = 0; c < g.Cols(); ++c) g.TextMatrix(0, c, "");
}

void Surligner_ligne(Grid& g, int ligne) {
    // Row goes first: setting it makes the selection that row alone, and the calls after widen it
    // to every column.
    g.Row(ligne);
    g.SelStartRow(ligne);
    g.SelEndRow(ligne);
    g.SelStartCol(0);
    g.SelEndCol(g.Cols() - 1);
}

void Titre_colonne(Label& l, int x, int y, int largeur, const std::string& texte, int hauteur) {
    l.Move(x, y, largeur, hauteur);
    l.Caption(texte);
    l.Alignment(vbCenter);
    l.BorderStyle(1);
}

void Poser_sur_ombre(Control& titre, Label& ombre, int x, int y, int largeur, int hauteur) {
    // The shadow sits 60 twips right of and below the title, same size; back and fore colours
    // alike make it a plain grey block.
    ombre.Move(x + 60, y + 60, largeur, hauteur);
    ombre.BackColor(Gris_ombre);
    ombre.ForeColor(Gris_ombre);
    titre.Move(x, y, largeur, hauteur);
}

// ---- Keys ------------------------------------------------------------------------

Cles_jointes::Cles_jointes(ListBox* cles, std::vector<ListBox*> jointes) : cles_(cles), jointes_(std::move(jointes)) {}

int Cles_jointes::Nombre() const { return cles_ ? cles_->ListCount() : 0; }

// A row without a key reads as 0, so Indice(0) can also find such a row.
int64_t Cles_jointes::Cle(int i) const { return A_une_cle(i) ? cles_->Cle_lue(i) : 0; }

int Cles_jointes::Indice(int64_t cle) const {
    // Linear scan: the first row with the key wins, -1 when none has it.
    for (int i = 0; i < Nombre(); ++i)
        if (Cle(i) == cle) return i;
    return -1;
}

std::string Cles_jointes::Jointe(int j, int i) const {
    // An unknown joined list gives an empty text; i goes to List as is.
    if (j < 0 || j >= static_cast<int>(jointes_.size())) return {};
    return jointes_[j]->List(i);
}

void Cles_jointes::vider() {
    if (cles_) cles_->Clear();
    for (ListBox* l : jointes_) l->Clear();
}

void Cles_jointes::ajouter(int64_t cle, const std::vector<std::string>& jointes, int index) {
    if (cles_) cles_->Ajouter_nombre(cle, index);
    for (std::size_t j = 0; j < jointes_.size(); ++j)
        jointes_[j]->Ajouter_texte(j < jointes.size() ? std::string_view(jointes[j]) : std::string_view(), index);
}

void Cles_jointes::ajouter(int64_t cle, std::vector<std::string>&& jointes, int index) {
    if (cles_) cles_->Ajouter_nombre(cle, index);
    for (std::size_t j = 0; j < jointes_.size(); ++j)
        jointes_[j]->AddItem(j < jointes.size() ? std::move(jointes[j]) : std::string(), index);
}

void Cles_jointes::retirer(int i) {
    // Each list checks i against its own length, so lists of unequal length drop what they can.
    if (cles_ && i >= 0 && i < cles_->ListCount()) cles_->RemoveItem(i);
    for (ListBox* l : jointes_)
        if (i >= 0 && i < l->ListCount()) l->RemoveItem(i);
}

// ---- List grid ---------------------------------------------------------------------

Grille_liste::Grille_liste(Grid& grille, std::vector<Colonne> colonnes) : Cles_jointes(nullptr), grille_(grille) {
    // Without a key list the rows are counted by sans_cle_.
    Colonnes(std::move(colonnes));
}

Grille_liste::Grille_liste(Grid& grille, ListBox& cles, std::vector<Colonne> colonnes, std::vector<ListBox*> jointes)
    : Cles_jointes(&cles, std::move(jointes)), grille_(grille) {
    // The key and joined lists only hold data and are hidden.
    cles.Visible(false);
    for (ListBox* l : jointes_) l->Visible(false);
    Colonnes(std::move(colonnes));
}

void Grille_liste::Colonnes(std::vector<Colonne> colonnes) {
    colonnes_ = std::move(colonnes);
    Disposer();
}

void Grille_liste::Disposer() {
    // No columns leaves the grid's columns as they are.
    if (colonnes_.empty()) return;
    const int n = static_cast<int>(colonnes_.size());
    grille_.Cols(n);
    // The declared widths, and what the shortened columns lack to show their
    // field whole.
    std::vector<int> largeurs(n), manque(n, 0);
    int total = 0;
    for (int c = 0; c < n; ++c) {
        const Colonne& k = colonnes_[c];
        largeurs[c] = k.Largeur;
        total += k.Largeur;
        // What a shortened column lacks is its field's width less its declared width, never below
        // 0; without Lettres it lacks nothing here.
        if (k.Abregee && k.Lettres > 0) manque[c] = std::max(0, Largeur_colonne_champ(k.Lettres) - k.Largeur);
    }
    // The grid's room, shared out from the column that lacks least: each takes
    // what it lacks, or its even share of what is left.
    int place = std::max(0, grille_.Width() - Largeur_bord_grille - total);
    std::vector<int> ordre;
    for (int c = 0; c < n; ++c)
        if (manque[c] > 0) ordre.push_back(c);
    // Example: 300 twips spare and lacks of 100 and 500: the first takes min(100, 300/2)=100, the
    // second min(500, 200/1)=200 and still lacks 300; ascending order hands what the small lacks
    // leave over to the larger ones.
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return manque[a] < manque[b]; });
    for (std::size_t i = 0; i < ordre.size(); ++i) {
        const int c = ordre[i];
        const int part = std::min(manque[c], place / static_cast<int>(ordre.size() - i));
        largeurs[c] += part;
        manque[c] -= part;
        place -= part;
    }
    // The widths the titles were placed with: those of the last layout, or
    // the declared ones.
    std::vector<int> avant = std::move(largeurs_);
    // First layout or a changed column count: compare with the declared widths, the ones
    // Poser_titres places titles at before any widening.
    if (static_cast<int>(avant.size()) != n) {
        avant.clear();
        for (const Colonne& k : colonnes_) avant.push_back(k.Largeur);
    }
    largeurs_ = std::move(largeurs);
    for (int c = 0; c < n; ++c) {
        const Colonne& k = colonnes_[c];
        grille_.ColWidth(c, largeurs_[c]);
        grille_.ColAlignment(c, k.Alignement);
        // A shortened column stays marked when its field width is not told or it still lacks width
        // after the share; one given all it lacks shows whole.
        grille_.ColAbregee(c, k.Abregee && (k.Lettres <= 0 || manque[c] > 0));
        grille_.ColEntiere(c, k.Lettres > 0 ? std::max(k.Largeur, Largeur_colonne_champ(k.Lettres)) : 0);
    }
    // Titles move only with a column widened (or narrowed back): a window may
    // have placed them otherwise.
    if (largeurs_ != avant) placer_titres();
}

int Grille_liste::Largeur(int colonne) const {
    if (colonne < 0 || colonne >= static_cast<int>(colonnes_.size())) return 0;
    // Before any layout the declared width stands.
    return colonne < static_cast<int>(largeurs_.size()) ? largeurs_[colonne] : colonnes_[colonne].Largeur;
}

void Grille_liste::placer_titres() {
    int x = x_titres_;
    for (std::size_t c = 0; c < titres_.size(); ++c) {
        const int largeur = Largeur(static_cast<int>(c));
        titres_[c]->Left(x);
        titres_[c]->Width(largeur);
        x += largeur;
    }
    for (const Groupe& g : groupes_) {
        int gauche = x_titres_, largeur = 0;
        // A group starts after the widths of the columns before it and spans those from premiere
        // to derniere inclusive.
        for (int c = 0; c < g.premiere; ++c) gauche += Largeur(c);
        for (int c = g.premiere; c <= g.derniere; ++c) largeur += Largeur(c);
        g.etiquette->Left(gauche);
        g.etiquette->Width(largeur);
    }
}

void Grille_liste::Poser_titres(std::vector<Intitule> titres, int x, int y, int hauteur, bool encadres) {
    x_titres_ = x;
    y_titres_ = y;
    h_titres_ = hauteur;
    encadres_ = encadres;
    titres_.clear();
    groupes_.clear();
    // Titles past the column count are ignored; each is placed side by side at its column's
    // current width.
    for (std::size_t c = 0; c < titres.size() && c < colonnes_.size(); ++c) {
        Intitule& t = titres[c];
        const int largeur = Largeur(static_cast<int>(c));
        t.Etiquette.Move(x, y, largeur, hauteur);
        // Libelle shows the French now and registers the Arabic for Libeller.
        Libelle(t.Etiquette, t.Francais, t.Arabe);
        t.Etiquette.Alignment(t.Alignement);
        if (encadres) t.Etiquette.BorderStyle(1);
        titres_.push_back(&t.Etiquette);
        x += largeur;
    }
}

void Grille_liste::Poser_groupe(Intitule groupe, int premiere, int derniere) {
    const int n = static_cast<int>(colonnes_.size());
    // A range outside the columns or reversed adds no group.
    if (premiere < 0 || derniere >= n || premiere > derniere) return;
    // Example: titles 480 high give the group label the top 240 and its columns' titles the lower
    // 240; with 481 the titles keep 241. These values and titres_ come from Poser_titres, which
    // must run first.
    const int moitie = h_titres_ / 2;
    // Width 0 here; placer_titres, at the end, gives the group its span.
    groupe.Etiquette.Move(x_titres_, y_titres_, 0, moitie);
    Libelle(groupe.Etiquette, groupe.Francais, groupe.Arabe);
    groupe.Etiquette.Alignment(groupe.Alignement);
    if (encadres_) groupe.Etiquette.BorderStyle(1);
    for (int c = premiere; c <= derniere && c < static_cast<int>(titres_.size()); ++c) {
        titres_[c]->Top(y_titres_ + moitie);
        titres_[c]->Height(h_titres_ - moitie);
    }
    groupes_.push_back({&groupe.Etiquette, premiere, derniere});
    placer_titres();
}

void Grille_liste::Vider() {
    Vider_grille(grille_);
    // The blank rows come back after the grid is emptied; Nombre is then 0, so the next rows are
    // written over them rather than added.
    if (lignes_vides_ > 1) grille_.Rows(lignes_vides_);
    vider();
    sans_cle_ = 0;
}

int Grille_liste::Nombre() const { return cles_ ? Cles_jointes::Nombre() : sans_cle_; }

void Grille_liste::Reserver(int64_t lignes) {
    if (plafond_ != Plafond::Aucun) lignes = std::min<int64_t>(lignes, Lignes_plafond);
    // A negative count reserves nothing, and the clamp keeps the cast to int in range.
    const int n = static_cast<int>(std::clamp<int64_t>(lignes, 0, std::numeric_limits<int>::max() / 64));
    grille_.Reserver_lignes(n);
    if (cles_) cles_->Reserver(n);
    for (ListBox* l : jointes_) l->Reserver(n);
}

bool Grille_liste::Ajouter(const std::vector<std::string>& cellules, int64_t cle, const std::vector<std::string>& jointes) {
    // Both vectors are copied and handed to the moving overload.
    return Ajouter(std::vector<std::string>(cellules), cle, std::vector<std::string>(jointes));
}

bool Grille_liste::Ajouter(std::vector<std::string>&& cellules, int64_t cle, const std::vector<std::string>& jointes) {
    // The key is added after the cells, so the row index is taken from Nombre before it counts the
    // new row.
    const int ligne = ecrire_suivante(std::move(cellules));
    ajouter(cle, jointes);
    return suivre(ligne);
}

bool Grille_liste::Ajouter(std::vector<std::string>&& cellules, int64_t cle, std::vector<std::string>&& jointes) {
    const int ligne = ecrire_suivante(std::move(cellules));
    ajouter(cle, std::move(jointes));
    return suivre(ligne);
}

int Grille_liste::ecrire_suivante(std::vector<std::string>&& cellules) {
    const int ligne = Nombre();
    // Example: after Vider with one blank row, Nombre 0 < Rows 1 writes the first entry into row
    // 0; the second, at index 1, adds a row.
    if (ligne >= grille_.Rows())
        grille_.Ajouter_ligne(std::move(cellules));
    else
        Ecrire(ligne, std::move(cellules));
    return ligne;
}

bool Grille_liste::suivre(int ligne) {
    if (!cles_) ++sans_cle_;
    // The row past the cap is still kept; false tells the caller to stop listing.
    return !Limite_affichage(ligne, plafond_);
}

void Grille_liste::Ecrire(int ligne, const std::vector<std::string>& cellules) {
    Ecrire(ligne, std::vector<std::string>(cellules));
}

void Grille_liste::Ecrire(int ligne, std::vector<std::string>&& cellules) {
    // Cells past the last column are dropped; columns beyond the vector keep their current texts.
    for (int c = 0; c < static_cast<int>(cellules.size()) && c < grille_.Cols(); ++c)
        grille_.TextMatrix(ligne, c, std::move(cellules[c]));
}

void Grille_liste::Retirer(int ligne) {
    if (ligne < 0 || ligne >= grille_.Rows()) return;
    // The grid's last row cannot be removed, so it is blanked; the key and joined lists still lose
    // that row.
    if (grille_.Rows() > 1)
        grille_.RemoveItem(ligne);
    else
        Vider_grille(grille_);
    retirer(ligne);
    if (!cles_ && sans_cle_ > 0) --sans_cle_;
}

std::string Grille_liste::Montant(int colonne, double valeur) const {
    const std::string& masque =
        colonne >= 0 && colonne < static_cast<int>(colonnes_.size()) ? colonnes_[colonne].Masque : std::string();
    return rt::Format(valeur, masque);
}

// ---- List with keys ----------------------------------------------------------------

Liste_cles::Liste_cles(ListBox& liste, ListBox& cles, std::vector<ListBox*> jointes)
    : Cles_jointes(&cles, std::move(jointes)), liste_(liste) {
    cles.Visible(false);
    for (ListBox* l : jointes_) l->Visible(false);
}

void Liste_cles::Vider() {
    liste_.Clear();
    vider();
}

void Liste_cles::Ajouter(const std::string& texte, int64_t cle, const std::vector<std::string>& jointes) {
    liste_.AddItem(texte);
    // A sorted list puts the entry in its place: the keys follow it there.
    ajouter(cle, jointes, liste_.Sorted() ? liste_.NewIndex() : -1);
}

}  // namespace forms
