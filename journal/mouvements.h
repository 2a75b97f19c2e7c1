// The figures of the activity journal, read from the money tables.
//
// Seven categories of movements: receipts (Recettes), repayments (every Remb
// row, cooperative ones included), loans, aids and operating expenses
// (Depenses of kinds 2, 1 and 3), cooperative sales (Depenses of kind 21) and
// cooperative repayments (Remb rows whose Num_Depense is 21). Supplier
// payments, written without a kind, belong to none of them.
//
// Every sum is a SUM query over the whole selection, in whole centimes, each
// amount counted as its cell shows it (centimes(), platform/dao/dao.h), with
// the dates and the fiscal year bound as values: what a grid shows (its
// display cap) never changes a figure. The rows of the five listed categories
// find their chapter, article and beneficiary in tables read once (Recherches);
// a repayment's repaid expense is joined in its query.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/runtime/nombres.h"
#include "platform/runtime/variant.h"

namespace journal {

enum class Categorie { Recettes, Remboursements, Prets, Aides, Depenses_fonct, Ventes_coop, Remb_coop };
inline constexpr int Nombre_categories = 7;
// The categories listed in a tab of their own (the first five).
inline constexpr int Nombre_onglets = 5;

// A period, both days included, and the fiscal-year filter (none: every year).
struct Periode {
    rt::Date debut, fin;
    std::optional<int> exercice;
};

// A figure of the journal in whole centimes (each amount counted as its cell
// shows it); nullopt for an empty label.
using Montant = std::optional<rt::Somme_centimes>;

// The sums of one category: before the period (brought forward) and within
// it. nullopt when no row was summed.
struct Sommes {
    Montant report;
    Montant mouvements;
    // The period's rows of an amount, as the running balances count them (what the
    // tab will list, to reserve its grid).
    int64_t lignes = 0;
};

Sommes Sommes_categorie(dao::Database& db, Categorie c, const Periode& p);

// Values found by their key, read once. The keys the book gives its rows (whole
// numbers from 1, with few gaps) find their value by their place, in one step; any
// other key (0, negative, far past the others) by a search. A key given twice keeps
// its first value.
template <class T>
class Table_cles {
public:
    void Ajouter(int64_t cle, T valeur) {
        if (Trouver(cle)) return;
        const auto place = static_cast<int32_t>(valeurs_.size());
        if (cle >= 1 && cle <= static_cast<int64_t>(2 * valeurs_.size() + 65536)) {
            if (static_cast<std::size_t>(cle) >= places_.size()) places_.resize(static_cast<std::size_t>(cle) + 1, -1);
            places_[static_cast<std::size_t>(cle)] = place;
        } else {
            autres_.emplace(cle, place);
        }
        valeurs_.push_back(std::move(valeur));
    }
    // nullptr for a key that names nothing.
    const T* Trouver(int64_t cle) const {
        if (cle >= 0 && static_cast<uint64_t>(cle) < places_.size()) {
            const int32_t p = places_[static_cast<std::size_t>(cle)];
            if (p >= 0) return &valeurs_[static_cast<std::size_t>(p)];
            if (autres_.empty()) return nullptr;
        }
        const auto it = autres_.find(cle);
        return it == autres_.end() ? nullptr : &valeurs_[static_cast<std::size_t>(it->second)];
    }
    std::size_t size() const { return valeurs_.size(); }

private:
    std::vector<T> valeurs_;
    std::vector<int32_t> places_;  // the place of each key's value, -1 for none
    std::unordered_map<int64_t, int32_t> autres_;
};

// What the rows name, read once for every category of a refresh: each row then
// finds its chapter, article and beneficiary in a table instead of a join run
// for every row. The texts are those the tabs show.
struct Recherches {
    struct Article {
        std::string code;
        std::string libelle;  // " " and the label as stored
    };
    struct Beneficiaire {
        std::string nom;    // " ", the surname and the first name, each trimmed
        std::string reste;  // debit - Credit as the loans show it; "" when nothing is due
    };
    Table_cles<std::string> chapitres;  // code by key
    Table_cles<Article> articles;
    Table_cles<Beneficiaire> beneficiaires;
};
Recherches Lire_recherches(dao::Database& db);

// One row of a tab, with what its look-ups found (nullptr: nothing found).
struct Ligne {
    int64_t num = 0;
    std::optional<rt::Date> date;
    double montant = 0;
    std::optional<int64_t> exercice;
    const std::string* chapitre = nullptr;
    const Recherches::Article* article = nullptr;  // its label shown for receipts and repayments
    const Recherches::Beneficiaire* beneficiaire = nullptr;  // loans, aids
    std::optional<std::string> objet;  // operating expenses
    bool cooperative = false;      // a repayment of cooperative sales
};

// The rows of one of the five listed categories in the period, in date order
// then key order, given one by one to `ligne` until it answers false (it may
// take the row's texts: the row is not used again); their chapters, articles
// and beneficiaries found in `r`.
void Lignes_categorie(dao::Database& db, Categorie c, const Periode& p, const Recherches& r,
                      const std::function<bool(Ligne&)>& ligne);

// The recap, by the indices of the window's label arrays; nullopt for an
// empty label.
//   Report(k), MVM(k): k = 0 receipts, 1 repayments, 2 loans, 3 aids,
//     4 operating expenses, 5 cooperative sales, 6 cooperative repayments;
//   Tot(0..4) the totals of the first five, 5 credit, 6 debit, 7 balance,
//     8 cooperative sales, 9 cooperative repayments.
struct Recap {
    std::array<Montant, Nombre_categories> Report{}, MVM{};
    std::array<Montant, 10> Tot{};
};

// The recap of the sums of the seven categories. A tab's total is what is
// brought forward plus every row of the period; the credit total is the
// receipts plus the repayments, which hold the cooperative repayments already
// (they are shown on their own line, and not added a second time); the debit
// total is loans, aids, operating expenses and cooperative sales; the balance
// is credit minus debit. A zero total, movement or balance is an empty label;
// a brought-forward sum shows whenever rows were summed, even when it is 0.
Recap Calculer_recap(const std::array<Sommes, Nombre_categories>& sommes);

// What a label reads as: 0 for an empty one.
inline rt::Somme_centimes Valeur(const Montant& m) { return m.value_or(rt::Somme_centimes{}); }

// An amount as the journal shows it ("### ### ### ### ###.00"), or
// rt::Hors_limites.
std::string Montant_journal(const rt::Somme_centimes& m);
std::string Montant_journal(int64_t centimes);

}  // namespace journal
