/*
 * Keeps a grid's texts in one row-major store (Textes_en_blocs), cell (r, c) at r * cols_ + c,
 * with each per-column setting in a vector sized to the column count. Setters check indices
 * through verifier_ligne and verifier_colonne, which throw Erreur, then bump one of two counters:
 * structure_modifiee for layout (rows, columns, widths, height), cellules_modifiees for texts and
 * alignment. Shrinking the grid re-clamps the current cell, the selection and the top row through
 * bornes_selection. Clicks and keys from the face collapse the selection onto the new current cell
 * before Click or DblClick runs.
 */
#include "platform/forms/grid.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace forms {

// One shared empty text that lives as long as the program, so a reference to it stays valid.
const std::string& Textes_en_blocs::vide() {
    static const std::string v;
    return v;
}

void Textes_en_blocs::resize(std::size_t n) {
    // Texts past the new size are emptied and their memory released by the swap, so growing the
    // store again later shows blank cells, not old ones.
    for (std::size_t i = n; i < taille_; ++i)
        if (std::string* t = trouver(i)) std::string().swap(*t);
    taille_ = n;
}

void Textes_en_blocs::vider() {
    for (std::size_t i = 0; i < taille_; ++i)
        if (std::string* t = trouver(i)) t->clear();
}

void Textes_en_blocs::inserer(std::size_t i, std::size_t n) {
    const std::size_t fin = taille_;
    resize(taille_ + n);
    // Runs from the end backward, so each text moves before its slot is overwritten; for example,
    // size 4, i = 1, n = 2 moves 3 to 5, 2 to 4, then 1 to 3, and slots 1 and 2 are emptied.
    for (std::size_t k = fin; k > i; --k)
        if (std::string* t = trouver(k - 1)) poser(k - 1 + n, std::move(*t));
    for (std::size_t k = i; k < i + n; ++k)
        if (std::string* t = trouver(k)) std::string().swap(*t);
}

void Textes_en_blocs::retirer(std::size_t i, std::size_t n) {
    // Shifts each text n places toward the front, and empties a destination whose source holds no
    // text; resize then drops the last n slots.
    for (std::size_t k = i; k + n < taille_; ++k) {
        std::string* t = trouver(k + n);
        if (t) poser(k, std::move(*t));
        else if (std::string* d = trouver(k)) std::string().swap(*d);
    }
    resize(taille_ - n);
}

Grid::Grid(Conteneur& c, std::string name)
    : Control(c, std::move(name)), col_width_(1, 1200), col_alignment_(1, vbLeftJustify), col_abregee_(1, false),
      col_entiere_(1, 0) {
    // Starts as a single cell, matching the single column set up by the vectors above.
    cells_.resize(1);
    BackColor(vbWindowBackground);
    ForeColor(vbWindowText);
}

void Grid::structure_modifiee() {
    ++version_structure_;
    modifie();
}

void Grid::cellules_modifiees() {
    ++version_cellules_;
    modifie();
}

void Grid::verifier_ligne(int r) const {
    if (r < 0 || r >= rows_) throw Erreur(30009, "Numéro de ligne non valide : " + std::to_string(r) + " (" + Name() + ")");
}

void Grid::verifier_colonne(int c) const {
    if (c < 0 || c >= cols_) throw Erreur(30010, "Numéro de colonne non valide : " + std::to_string(c) + " (" + Name() + ")");
}

void Grid::bornes_selection() {
    // Clamps to 0..n-1; with n = 0 the upper bound stays 0, so std::clamp never gets a lower bound
    // above its upper bound.
    auto borne = [](int& v, int n) { v = std::clamp(v, 0, std::max(0, n - 1)); };
    borne(row_, rows_);
    borne(col_, cols_);
    borne(sel_start_row_, rows_);
    borne(sel_end_row_, rows_);
    borne(sel_start_col_, cols_);
    borne(sel_end_col_, cols_);
    borne(top_row_, rows_);
}

void Grid::Rows(int n) {
    // At least one row below the fixed ones: with 1 fixed row the smallest count is 2.
    if (n < std::max(1, fixed_rows_ + 1)) throw Erreur(30006, "Nombre de lignes non valide : " + std::to_string(n) + " (" + Name() + ")");
    if (n == rows_) return;
    rows_ = n;
    // Rows are stored one after another, so a resize adds or drops whole rows at the end and
    // leaves the others in place.
    cells_.resize(static_cast<std::size_t>(rows_) * cols_);
    bornes_selection();
    structure_modifiee();
}

void Grid::Cols(int n) {
    if (n < std::max(1, fixed_cols_ + 1)) throw Erreur(30007, "Nombre de colonnes non valide : " + std::to_string(n) + " (" + Name() + ")");
    if (n == cols_) return;
    // A new column count shifts every cell's index, so texts are moved into a fresh store; for
    // example, 3 columns to 2 moves (1, 1) from 4 to 3, and column 2 is dropped.
    Textes_en_blocs nouvelles;
    nouvelles.resize(static_cast<std::size_t>(rows_) * n);
    int k = std::min(n, cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < k; ++c)
            if (std::string* t = cells_.trouver(static_cast<std::size_t>(r) * cols_ + c))
                nouvelles.poser(static_cast<std::size_t>(r) * n + c, std::move(*t));
    cells_ = std::move(nouvelles);
    cols_ = n;
    col_width_.resize(n, 1200);
    col_alignment_.resize(n, vbLeftJustify);
    col_abregee_.resize(n, false);
    col_entiere_.resize(n, 0);
    bornes_selection();
    structure_modifiee();
}

void Grid::FixedRows(int n) {
    // Keeps at least one row that is not fixed.
    if (n < 0 || n >= rows_) throw Erreur(30011, "FixedRows non valide (" + Name() + ")");
    fixed_rows_ = n;
    structure_modifiee();
}

void Grid::FixedCols(int n) {
    if (n < 0 || n >= cols_) throw Erreur(30011, "FixedCols non valide (" + Name() + ")");
    fixed_cols_ = n;
    structure_modifiee();
}

void Grid::Row(int r) {
    verifier_ligne(r);
    // Setting the current row also collapses the selection onto it.
    row_ = sel_start_row_ = sel_end_row_ = r;
    modifie();
}

void Grid::Col(int c) {
    verifier_colonne(c);
    col_ = sel_start_col_ = sel_end_col_ = c;
    modifie();
}

const std::string& Grid::Text() const { return cells_[static_cast<std::size_t>(row_) * cols_ + col_]; }

void Grid::Text(std::string v) {
    cells_[static_cast<std::size_t>(row_) * cols_ + col_] = std::move(v);
    cellules_modifiees();
}

const std::string& Grid::TextMatrix(int r, int c) const {
    verifier_ligne(r);
    verifier_colonne(c);
    return cells_[static_cast<std::size_t>(r) * cols_ + c];
}

void Grid::TextMatrix(int r, int c, std::string v) {
    verifier_ligne(r);
    verifier_colonne(c);
    cells_.poser(static_cast<std::size_t>(r) * cols_ + c, std::move(v));
    cellules_modifiees();
}

int Grid::ColWidth(int c) const {
    verifier_colonne(c);
    return col_width_[c];
}

void Grid::ColWidth(int c, int twips) {
    verifier_colonne(c);
    // A negative width is stored as 0.
    col_width_[c] = std::max(0, twips);
    structure_modifiee();
}

int Grid::ColAlignment(int c) const {
    verifier_colonne(c);
    return col_alignment_[c];
}

void Grid::ColAlignment(int c, int a) {
    verifier_colonne(c);
    col_alignment_[c] = a;
    cellules_modifiees();
}

bool Grid::ColAbregee(int c) const {
    verifier_colonne(c);
    return col_abregee_[c];
}

void Grid::ColAbregee(int c, bool v) {
    verifier_colonne(c);
    col_abregee_[c] = v;
}

int Grid::ColEntiere(int c) const {
    verifier_colonne(c);
    return col_entiere_[c];
}

void Grid::ColEntiere(int c, int twips) {
    verifier_colonne(c);
    col_entiere_[c] = std::max(0, twips);
}

void Grid::RowHeight(int twips) {
    // The floor of 15 twips is one pixel at Screen's 15 twips per pixel.
    row_height_ = std::max(15, twips);
    structure_modifiee();
}

void Grid::SelStartRow(int r) { verifier_ligne(r); sel_start_row_ = r; modifie(); }
void Grid::SelEndRow(int r) { verifier_ligne(r); sel_end_row_ = r; modifie(); }
void Grid::SelStartCol(int c) { verifier_colonne(c); sel_start_col_ = c; modifie(); }
void Grid::SelEndCol(int c) { verifier_colonne(c); sel_end_col_ = c; modifie(); }

void Grid::TopRow(int r) {
    verifier_ligne(r);
    top_row_ = r;
    modifie();
}

void Grid::GridLines(bool v) { if (v != grid_lines_) { grid_lines_ = v; modifie(); } }

bool Grid::selectionnee(int r, int c) const {
    // Start and end may be given in either order (a selection made upward), hence min and max.
    return r >= std::min(sel_start_row_, sel_end_row_) && r <= std::max(sel_start_row_, sel_end_row_) &&
           c >= std::min(sel_start_col_, sel_end_col_) && c <= std::max(sel_start_col_, sel_end_col_);
}

void Grid::Reserver_lignes(int n) {
    // Reserves room only when n is more than the rows the grid already has.
    if (n > rows_) cells_.reserve(static_cast<std::size_t>(n) * cols_);
}

void Grid::Ajouter_ligne(std::vector<std::string>&& cellules) {
    // Each text moved into its place as the row is appended: no blank made first,
    // no row held moved.
    const std::size_t n = std::min(cellules.size(), static_cast<std::size_t>(cols_));
    // Texts past the last column are not copied; a shorter row is padded with blank cells, so with
    // 4 columns and 2 texts, 2 blanks follow.
    for (std::size_t c = 0; c < n; ++c) cells_.push_back(std::move(cellules[c]));
    if (n < static_cast<std::size_t>(cols_)) cells_.resize(cells_.size() + (static_cast<std::size_t>(cols_) - n));
    ++rows_;
    structure_modifiee();
}

void Grid::AddItem(std::string_view texts, int index) {
    if (index < -1 || index > rows_) throw Erreur(30009, "AddItem : ligne non valide " + std::to_string(index) + " (" + Name() + ")");
    // -1 appends, and so does an index equal to rows_, through inserer.
    std::size_t p = index == -1 ? static_cast<std::size_t>(rows_) : static_cast<std::size_t>(index);
    std::size_t debut = p * cols_;
    if (index == -1)
        cells_.resize(cells_.size() + cols_);
    else
        cells_.inserer(debut, cols_);
    ++rows_;
    std::size_t a = 0;
    // Splits on tabs, one text per column; a = b + 1 passes the end after the last field. "A\tB"
    // in 3 columns gives "A", "B" and a blank cell, and texts beyond the last column are not read.
    for (int c = 0; c < cols_ && a <= texts.size(); ++c) {
        std::size_t b = texts.find('\t', a);
        if (b == std::string_view::npos) b = texts.size();
        cells_[debut + c].assign(texts.substr(a, b - a));
        a = b + 1;
    }
    structure_modifiee();
}

void Grid::RemoveItem(int index) {
    verifier_ligne(index);
    // Refuses to remove the last row below the fixed ones: with 2 rows and 1 fixed row, it throws.
    if (rows_ - fixed_rows_ <= 1) throw Erreur(30015, "La dernière ligne de " + Name() + " ne peut pas être supprimée");
    cells_.retirer(static_cast<std::size_t>(index) * cols_, cols_);
    --rows_;
    bornes_selection();
    structure_modifiee();
}

void Grid::Clear() {
    // Empties every text but keeps the row and column counts, so only the cell version changes.
    cells_.vider();
    cellules_modifiees();
}

bool Grid::cellule_utilisateur(int row, int col) {
    // A click that the control does not accept, or that does not get the focus, or that falls
    // outside the grid, moves nothing and raises no event.
    if (!accepte_utilisateur() || !focus_utilisateur()) return false;
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return false;
    row_ = sel_start_row_ = sel_end_row_ = row;
    col_ = sel_start_col_ = sel_end_col_ = col;
    modifie();
    return true;
}

void Grid::User_click(int row, int col) {
    Executer_gestionnaire([&] {
        // Click runs only when the cell was taken, even when that cell was already the current
        // one.
        if (cellule_utilisateur(row, col)) Click();
    });
}

void Grid::User_dblclick(int row, int col) {
    Executer_gestionnaire([&] {
        if (cellule_utilisateur(row, col)) DblClick();
    });
}

void Grid::touche_bas(int code, int shift) {
    int r = row_, c = col_;
    switch (code) {
        // Up, Left and PageUp stop at the first row or column that is not fixed: from row 3 with 1
        // fixed row, PageUp goes to row 1.
        case vbKeyUp: r = std::max(fixed_rows_, r - 1); break;
        case vbKeyDown: r = std::min(rows_ - 1, r + 1); break;
        case vbKeyLeft: c = std::max(fixed_cols_, c - 1); break;
        case vbKeyRight: c = std::min(cols_ - 1, c + 1); break;
        case vbKeyPageUp: r = std::max(fixed_rows_, r - 10); break;
        case vbKeyPageDown: r = std::min(rows_ - 1, r + 10); break;
        // Any other key leaves the grid as it is.
        default: return;
    }
    const bool bouge = r != row_ || c != col_;
    row_ = sel_start_row_ = sel_end_row_ = r;
    col_ = sel_start_col_ = sel_end_col_ = c;
    modifie();
    // Unlike a mouse click, a key raises Click only when the current cell moved.
    if (bouge) Click();
}

void Grid::touche_caractere(int k) {
    // Enter on a row that is not fixed acts as a double-click.
    if (k == 13 && row_ >= fixed_rows_ && row_ < rows_) DblClick();
}

}  // namespace forms
