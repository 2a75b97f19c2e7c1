// What the detailed lists of aids, loans and repayments read: the rows of one
// kind that a filter selects, their sums and their keys for a print.
//
// Every condition typed by the clerk (the period, the article, the slip number,
// the fiscal year) reaches the query as a bound value. The sums are SUM queries
// over the whole selection, in whole centimes, each amount counted as its cell
// shows it (centimes(), platform/dao/dao.h): the display cap of a grid limits
// what it shows, never a figure, and a print lists the same rows as the sums.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dao/dao.h"
#include "platform/runtime/nombres.h"
#include "platform/runtime/variant.h"

namespace lists {

// The three lists: aids and allowances (Depenses of kind 1), loans (kind 2),
// repayments (every Remb row, typed, imported or cooperative).
enum class Nature_liste { Aides, Prets, Remboursements };

// The conditions of a filter; an empty one selects nothing out.
struct Filtre_detail {
    // "Dates": the period, both days included (a row of the last day counts
    // whatever time it carries).
    std::optional<rt::Date> debut, fin;
    std::optional<int64_t> article;    // Num_Article
    std::optional<int64_t> bordereau;  // Page, the slip number of its year (aids and loans)
    std::optional<int> exercice;
};

struct Sommes_detail {
    int64_t nombre = 0;              // rows selected
    rt::Somme_centimes selection;    // their amounts, each as its cell shows it
    // The rows the same article, slip and fiscal-year conditions select before
    // the start of the period: only with a period, and nullopt when there is
    // none.
    std::optional<rt::Somme_centimes> anterieur;
    // The earliest and latest dates of the rows selected.
    std::optional<rt::Date> premiere, derniere;

    // What the list's total shows: the amount before the period and the rows.
    rt::Somme_centimes total() const {
        rt::Somme_centimes t = selection;
        if (anterieur) t.Ajouter(*anterieur);
        return t;
    }
};

Sommes_detail Sommes_liste(dao::Database& db, Nature_liste n, const Filtre_detail& f);

// One listed row with its article and its beneficiary, joined in the query. Its
// texts are valid during the call that gives the row, no longer.
struct Ligne_detail {
    int64_t num = 0;
    std::optional<rt::Date> date;
    double montant = 0;
    bool article_trouve = false;
    std::string_view code, libelle, a_libelle;
    // The beneficiary's number; nullopt when no beneficiary has the row's num_agent.
    std::optional<int64_t> agent;
    std::string_view nom, prenom, a_nom, a_prenom;
    int64_t page = 0;
    std::optional<int64_t> exercice;
};

// The first `limite` rows of the selection, in date order then key order,
// given one by one to `ligne` until it answers false.
void Lignes_liste(dao::Database& db, Nature_liste n, const Filtre_detail& f, int limite,
                  const std::function<bool(const Ligne_detail&)>& ligne);

// Appends to Tampon one row per selected row, its key in num_chap, in date
// order then key order (the caller empties Tampon and holds the transaction).
void Copier_cles_tampon(dao::Database& db, Nature_liste n, const Filtre_detail& f);

// The dates of the earliest and latest row of the kind (nullopt without a row).
std::optional<std::pair<rt::Date, rt::Date>> Etendue_nature(dao::Database& db, Nature_liste n);

}  // namespace lists
