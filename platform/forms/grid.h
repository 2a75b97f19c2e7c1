// The grid of the list windows: rows and columns of texts.
//
// The cells are texts kept row after row in blocks of a fixed size; no object
// per cell, so a grid of 16 350 rows fills at once, and a growing listing
// never moves the rows it already holds (a new block for the next rows). The
// blocks stay when rows go, ready for the next listing. The current cell is Row/Col; Text
// reads and writes it. A click of the user makes the clicked cell current and
// selects it; the windows then widen the selection to the whole row.
//
// Rows and columns count from 0. FixedRows and FixedCols are 0 unless set
// (the windows never use fixed rows: column titles are labels above the grid).
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

// Texts in blocks that stay where they are: room for more is a new block, never
// a copy of the ones held. The first blocks are small and each doubles the one
// before (64, 64, 128 ... 1 024 texts), then every block holds Bloc: a card's short
// grid makes a few hundred texts, a long list's the room it fills. A block is made
// when a text of it is first written (or room is reserved), so texts never written
// hold none. Past the texts in use, and in a block not made, every text is empty.
// A grid keeps its cells here, row after row.
class Textes_en_blocs {
public:
    static constexpr std::size_t Bloc = 2048;
    std::size_t size() const { return taille_; }
    std::string& operator[](std::size_t i) {
        const std::size_t b = bloc_de(i);
        if (b >= blocs_.size()) [[unlikely]]
            faire_blocs(b + 1);
        return blocs_[b][i - debut(b)];
    }
    const std::string& operator[](std::size_t i) const {
        const std::size_t b = bloc_de(i);
        return b < blocs_.size() ? blocs_[b][i - debut(b)] : vide();
    }
    // The text at `i` when its block is made, else none (it is empty).
    std::string* trouver(std::size_t i) {
        const std::size_t b = bloc_de(i);
        return b < blocs_.size() ? &blocs_[b][i - debut(b)] : nullptr;
    }
    // `n` texts in use: the ones added are empty, the ones dropped freed.
    void resize(std::size_t n);
    // Room for `n` texts in the list of blocks, and the first block made when
    // any is asked: rows are coming, and its texts keep their place from now.
    void reserve(std::size_t n) {
        if (n == 0) return;
        blocs_.reserve(bloc_de(n - 1) + 1);
        faire_blocs(1);
    }
    // Text `i` made `t`: an empty text where no block was made yet is there already,
    // and none is made for it.
    void poser(std::size_t i, std::string&& t) {
        if (!t.empty())
            (*this)[i] = std::move(t);
        else if (std::string* d = trouver(i))
            d->clear();
    }
    // The next text, moved in.
    void push_back(std::string&& t) {
        (*this)[taille_] = std::move(t);
        ++taille_;
    }
    // `n` texts inserted before index `i` (empty), or dropped from it.
    void inserer(std::size_t i, std::size_t n);
    void retirer(std::size_t i, std::size_t n);
    // Every text in use emptied (each keeps its room).
    void vider();

private:
    static constexpr std::size_t Premier = 64;
    // The block that holds text `i`, and the first text of block `b`.
    static std::size_t bloc_de(std::size_t i) {
        if (i >= Bloc) [[likely]]
            return 5 + i / Bloc;
        return i < Premier ? 0 : static_cast<std::size_t>(std::bit_width(i)) - 6;
    }
    static std::size_t debut(std::size_t b) {
        if (b >= 6) [[likely]]
            return (b - 5) * Bloc;
        return b == 0 ? 0 : std::size_t{1} << (b + 5);
    }
    static std::size_t taille_du_bloc(std::size_t b) { return b == 0 ? Premier : b >= 6 ? Bloc : debut(b); }
    static const std::string& vide();
    void faire_blocs(std::size_t n) {
        while (blocs_.size() < n) blocs_.push_back(std::make_unique<std::string[]>(taille_du_bloc(blocs_.size())));
    }
    std::vector<std::unique_ptr<std::string[]>> blocs_;
    std::size_t taille_ = 0;
};

class Grid : public Control {
public:
    Grid(Conteneur& c, std::string name);

    int Rows() const { return rows_; }
    // Adds empty rows at the bottom or drops the last ones.
    void Rows(int n);
    int Cols() const { return cols_; }
    void Cols(int n);
    int FixedRows() const { return fixed_rows_; }
    void FixedRows(int n);
    int FixedCols() const { return fixed_cols_; }
    void FixedCols(int n);

    // The current cell. Setting Row makes the selection that row (rows only),
    // setting Col that column (columns only). Erreur 30009 / 30010 out of range.
    int Row() const { return row_; }
    void Row(int r);
    int Col() const { return col_; }
    void Col(int c);
    const std::string& Text() const;
    void Text(std::string v);
    const std::string& TextMatrix(int r, int c) const;
    void TextMatrix(int r, int c, std::string v);

    // Width in twips; alignment 0 left, 1 right, 2 centre.
    int ColWidth(int c) const;
    void ColWidth(int c, int twips);
    int ColAlignment(int c) const;
    void ColAlignment(int c, int a);
    // A column narrower than the longest values of its field, where the window
    // has no room for them: a longer text shows there from its reading edge to
    // a "…", whole in its tooltip. The faces shorten so a text wider than any
    // column, never cut; outside such a column, a shortened text tells a
    // column too narrow for its field (the check of the screens reports it).
    bool ColAbregee(int c) const;
    void ColAbregee(int c, bool v);
    // The width in twips that shows the longest value of the column's field
    // whole (0: not told): a list grid tells it for a column of a text field,
    // so that the check of the screens knows what a shortened column lacks.
    int ColEntiere(int c) const;
    void ColEntiere(int c, int twips);
    int RowHeight() const { return row_height_; }
    void RowHeight(int twips);

    int SelStartRow() const { return sel_start_row_; }
    void SelStartRow(int r);
    int SelEndRow() const { return sel_end_row_; }
    void SelEndRow(int r);
    int SelStartCol() const { return sel_start_col_; }
    void SelStartCol(int c);
    int SelEndCol() const { return sel_end_col_; }
    void SelEndCol(int c);
    // The first row shown at the top.
    int TopRow() const { return top_row_; }
    void TopRow(int r);
    bool GridLines() const { return grid_lines_; }
    void GridLines(bool v);

    // Room for `n` rows in all, so that adding rows up to there moves no cell (a
    // listing that knows how many rows it brings). The rows shown do not change.
    void Reserver_lignes(int n);

    // Adds a row at the bottom with these cells, moved in (those past the last
    // column dropped, the missing ones blank): a listing's rows, one change each.
    void Ajouter_ligne(std::vector<std::string>&& cellules);

    // Adds a row at the bottom (or before row index) with the tab-separated
    // texts in columns 0, 1...
    void AddItem(std::string_view texts, int index = -1);
    // Removes row index; the last row cannot go (Erreur 30015).
    void RemoveItem(int index);
    // Empties every cell; rows and columns stay.
    void Clear();

    // The user clicks cell (row, col): focus, current cell and selection, Click.
    void User_click(int row, int col);
    void User_dblclick(int row, int col);
    using Control::User_click;
    using Control::User_dblclick;

    // From the keys: the arrows and the page keys move to a cell as a click on
    // it does (Click runs once the row or column changed); Enter does what a
    // double click on the current cell does.
    bool prend_focus() const override { return true; }
    bool champ() const override { return true; }
    void touche_bas(int KeyCode, int Shift) override;
    void touche_caractere(int KeyAscii) override;

    // For the face: changes of the shape (rows, columns, widths) and of the
    // cells are counted apart, so the view can tell a new listing from an edit.
    std::uint64_t version_structure() const { return version_structure_; }
    std::uint64_t version_cellules() const { return version_cellules_; }
    bool selectionnee(int r, int c) const;

private:
    void verifier_ligne(int r) const;
    void verifier_colonne(int c) const;
    void structure_modifiee();
    void cellules_modifiees();
    void bornes_selection();
    // The user's click on a cell: the focus, then the cell selected; false when
    // the click goes no further.
    bool cellule_utilisateur(int row, int col);

    int rows_ = 1, cols_ = 1, fixed_rows_ = 0, fixed_cols_ = 0;
    int row_ = 0, col_ = 0;
    int sel_start_row_ = 0, sel_end_row_ = 0, sel_start_col_ = 0, sel_end_col_ = 0;
    int top_row_ = 0, row_height_ = 240;
    bool grid_lines_ = true;
    // The texts of the cells, rows_ * cols_ row after row.
    Textes_en_blocs cells_;
    std::vector<int> col_width_, col_alignment_;
    std::vector<bool> col_abregee_;
    std::vector<int> col_entiere_;
    std::uint64_t version_structure_ = 1, version_cellules_ = 1;
};

}  // namespace forms
