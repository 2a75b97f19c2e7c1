// The cells a baseline makes, beside a window's grid.
//
// A list window's floor is a raw side that reads the same rows on a raw connection
// of the program's settings and makes the same cell texts. It keeps them as a grid
// does, row after row in blocks of texts that never move (a flat vector grown as it
// goes would move every text at each doubling, work no grid does); before any
// measure the benchmark puts them beside the window's grid and stops at the first
// cell that differs (Ecart), so that the floor is known to do the window's whole
// work, no more.
//
// A few texts as the windows write them, made here straight from the engine's
// values: a stored date as the grids show it, a whole number, a trimmed text.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/runtime/nombres.h"

namespace bench {

// The cells of a grid: `colonnes` a row, row after row.
struct Cellules {
    // Texts in blocks that never move, kept as the grid keeps its own.
    using Textes = forms::Textes_en_blocs;

    int colonnes = 1;
    Textes textes;

    int lignes() const { return static_cast<int>(textes.size()) / colonnes; }
    // A new grid's cells: the rows of a previous work dropped with their memory, as a
    // window opened again makes its grids anew.
    void Vider(int n_colonnes) {
        colonnes = n_colonnes;
        textes = Textes();
    }
    void Ajouter(std::string s) { textes.push_back(std::move(s)); }
};

// "" when the grid shows exactly these rows (an empty listing: the grid's one blank
// row); else the first cell that differs, told with both texts.
inline std::string Ecart(const forms::Grid& g, const Cellules& c) {
    const int lignes = c.lignes();
    const int attendues = lignes == 0 ? 1 : lignes;
    if (g.Rows() != attendues)
        return g.Name() + ": " + std::to_string(g.Rows()) + " rows, the baseline made " + std::to_string(lignes);
    if (lignes == 0) {
        for (int k = 0; k < g.Cols(); ++k)
            if (!g.TextMatrix(0, k).empty()) return g.Name() + ": the blank row holds '" + g.TextMatrix(0, k) + "'";
        return {};
    }
    if (g.Cols() != c.colonnes)
        return g.Name() + ": " + std::to_string(g.Cols()) + " columns, the baseline made " + std::to_string(c.colonnes);
    for (int r = 0; r < lignes; ++r)
        for (int k = 0; k < c.colonnes; ++k) {
            const std::string& attendu = c.textes[static_cast<std::size_t>(r) * c.colonnes + k];
            if (g.TextMatrix(r, k) != attendu)
                return g.Name() + " (" + std::to_string(r) + ", " + std::to_string(k) + "): the window shows '" +
                       g.TextMatrix(r, k) + "', the baseline '" + attendu + "'";
        }
    return {};
}

// A date the engine keeps ("yyyy-mm-dd[ hh:mm:ss]") as the grids show it
// ("dd/mm/yyyy"); "" for a text that is no such date.
inline std::string Date_grille(const unsigned char* t, int n) {
    if (!t || n < 10 || t[4] != '-' || t[7] != '-') return {};
    std::string s(10, '/');
    s[0] = static_cast<char>(t[8]);
    s[1] = static_cast<char>(t[9]);
    s[3] = static_cast<char>(t[5]);
    s[4] = static_cast<char>(t[6]);
    for (int i = 0; i < 4; ++i) s[6 + i] = static_cast<char>(t[i]);
    return s;
}

// A whole number as the windows write it: a blank before it, or its sign.
inline std::string Nombre(int64_t n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

// An amount as one of the lists' masks lays it out ("### ### ###.00 ", "# ### ##0.00",
// "### ### ###"...: digit places grouped by three with blanks, "0" at most before the
// point, every decimal shown, blanks after), made the fastest correct way and not with
// the program's routine: the mask read once, the amount taken to whole units of its
// last place as every sum of the program counts it (rt::Unites: the figure to fifteen
// digits, half away from zero), the digits written from the right with their blanks.
class Montant_rapide {
public:
    explicit Montant_rapide(std::string masque) : masque_(std::move(masque)) {
        const std::size_t point = masque_.find('.');
        const std::size_t dernier = masque_.find_last_of("#0");
        for (std::size_t i = 0; i < masque_.size(); ++i) {
            const char c = masque_[i];
            if (i > dernier) {
                apres_ += c;
            } else if (point != std::string::npos && i > point) {
                if (c != '0') throw std::invalid_argument("not a list mask: " + masque_);
                ++decimales_;
            } else if (c == '0') {
                ++zeros_;
            } else if (c != '#' && c != ' ' && c != '.') {
                throw std::invalid_argument("not a list mask: " + masque_);
            }
        }
        if (zeros_ > 1 || masque_.find_first_of("#0") != 0) throw std::invalid_argument("not a list mask: " + masque_);
        groupes_ = masque_.substr(0, point).find(' ') != std::string::npos;
    }

    std::string operator()(double x) const {
        const std::optional<int64_t> u = rt::Unites(x, decimales_);
        return u ? Unites(*u) : rt::Format(x, masque_);
    }
    // Whole units of the mask's last place (centimes for two decimals).
    std::string Unites(int64_t u) const {
        char texte[64];
        char* const fin = texte + sizeof texte;
        char* p = fin - apres_.size();
        std::memcpy(p, apres_.data(), apres_.size());
        uint64_t a = u < 0 ? uint64_t(0) - uint64_t(u) : uint64_t(u);
        for (int d = 0; d < decimales_; ++d, a /= 10) *--p = static_cast<char>('0' + a % 10);
        if (decimales_ > 0) *--p = '.';
        if (a == 0 && zeros_ > 0) *--p = '0';
        for (int k = 0; a != 0; ++k, a /= 10) {
            if (groupes_ && k > 0 && k % 3 == 0) *--p = ' ';
            *--p = static_cast<char>('0' + a % 10);
        }
        if (u < 0) *--p = '-';
        return std::string(p, fin);
    }
    // Whole centimes, rounded half away from zero to the mask's last place.
    std::string Centimes(int64_t c) const {
        if (decimales_ >= 2) return Unites(c * Puissance(decimales_ - 2));
        const uint64_t p = Puissance(2 - decimales_);
        const uint64_t a = c < 0 ? uint64_t(0) - uint64_t(c) : uint64_t(c);
        const int64_t u = static_cast<int64_t>((a + p / 2) / p);
        return Unites(c < 0 ? -u : u);
    }
    // A sum of centimes: nothing when zero, rt::Hors_limites when out of reach.
    std::string Somme(const rt::Somme_centimes& s) const {
        if (s.nulle()) return {};
        return s.centimes() ? Centimes(*s.centimes()) : rt::Hors_limites;
    }

private:
    static int64_t Puissance(int n) {
        int64_t p = 1;
        while (n-- > 0) p *= 10;
        return p;
    }

    std::string masque_, apres_;
    int decimales_ = 0, zeros_ = 0;
    bool groupes_ = false;
};

// A text of the engine, trimmed of its blanks at both ends.
inline std::string_view Sans_blancs(const unsigned char* t, int n) {
    std::string_view v(reinterpret_cast<const char*>(t ? t : reinterpret_cast<const unsigned char*>("")),
                       t ? static_cast<std::size_t>(n) : 0);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
}

// The check every same-cell floor runs before its measure: false, the benchmark
// stopped with the first difference, when the grids and the baseline's cells differ.
inline bool Memes_cellules(benchmark::State& state, const std::vector<const forms::Grid*>& grilles,
                           const std::vector<const Cellules*>& cellules) {
    double n = 0;
    for (std::size_t i = 0; i < grilles.size(); ++i) {
        const std::string e = Ecart(*grilles[i], *cellules[i]);
        if (!e.empty()) {
            state.SkipWithError(("the baseline's cells differ from the window's: " + e).c_str());
            return false;
        }
        n += static_cast<double>(cellules[i]->textes.size());
    }
    state.counters["cellules"] = n;
    return true;
}

// "" when the list holds exactly these texts; else the first that differs.
inline std::string Ecart_liste(const std::string& nom, const forms::ListBox& l, const std::vector<std::string>& textes) {
    if (l.ListCount() != static_cast<int>(textes.size()))
        return nom + ": " + std::to_string(l.ListCount()) + " entries, the baseline made " + std::to_string(textes.size());
    for (int i = 0; i < l.ListCount(); ++i)
        if (l.List(i) != textes[static_cast<std::size_t>(i)])
            return nom + " (" + std::to_string(i) + "): the window shows '" + l.List(i) + "', the baseline '" +
                   textes[static_cast<std::size_t>(i)] + "'";
    return {};
}

// A sum of centimes as the engine gives it (a running balance, a SUM of centimes): whole
// centimes, or a REAL sum taken while whole and within reach, else out of reach.
inline rt::Somme_centimes Somme_brute(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return rt::Somme_centimes(sqlite3_column_int64(st, c));
    default: break;
    }
    rt::Somme_centimes r;
    const double s = sqlite3_column_double(st, c);
    if (std::isfinite(s) && s == std::trunc(s) && std::fabs(s) < 1e15)
        r.Ajouter_centimes(static_cast<int64_t>(s));
    else
        r.Ajouter_centimes(std::nullopt);
    return r;
}

}  // namespace bench
