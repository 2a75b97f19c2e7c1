// The running balances of the money tables, kept by the book itself.
//
// The statements and lists sum rows over the whole history (what is brought forward
// before a period, a beneficiary's totals, an article's credit up to a day). The book
// keeps those sums ready, in whole centimes with the number of rows summed:
//
//   Cumuls_mois      by source, kind, fiscal year and month of the date;
//   Cumuls_articles  the same, article by article;
//   Cumuls_agents    by beneficiary and block of his history (fiche::Bloc numbers).
//
// A source is a money table (receipts, expenses, repayments) or one side of the
// transfers; the kind is the expense's Type_Dep, and for a repayment 21 (cooperative),
// 0 (any other) or Null (no Num_Depense). The month is the first seven characters of
// a date kept as text ("2025-03"), "" for a date kept as a number, Null for none.
//
// Triggers of the book write them in the very statement that writes a row, whatever
// writes it (a window, a service, an import, another program): they move with the
// rows, in the same transaction, and a failure takes both back. A row's amount counts
// for its centimes as every sum counts it (centimes(), platform/dao/dao.h); a row
// without an amount counts for nothing and is not numbered.
//
// They are not in the template: each open makes sure the book has them as this
// release keeps them (a new book, or an older one, gets them, made from its rows);
// the repair and the import of an archive rebuild them from the rows;
// Cumuls_conformes compares them with the rows.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"

namespace store {

enum class Source_cumul : int { Recettes = 1, Depenses = 2, Remb = 3, Transf_sortie = 4, Transf_entree = 5 };

// The kinds of a repayment.
inline constexpr int64_t Genre_remb_coop = 21;
inline constexpr int64_t Genre_remb_autre = 0;

// What some rows add up to, each amount counted for its centimes (centimes(), as in
// every sum): their sum (out of reach when it took in an amount above every bound),
// the same as the figure it comes to (the sum's value as the engine gives it), and
// how many rows were summed (0: no row, which a statement shows as nothing rather
// than 0).
struct Cumul {
    rt::Somme_centimes somme;
    double brut = 0;
    int64_t lignes = 0;
    // As an amount: the centimes / 100, or the figure of a sum out of reach.
    double Montant() const {
        const std::optional<int64_t> c = somme.centimes();
        return c ? static_cast<double>(*c) / 100 : brut / 100;
    }
};

// Rows of one source: of one kind (none: every kind), of one article, of one fiscal
// year, each when given.
struct Selection_cumul {
    Source_cumul source = Source_cumul::Depenses;
    std::optional<int64_t> genre = std::nullopt;
    std::optional<int64_t> article = std::nullopt;
    std::optional<int64_t> exercice = std::nullopt;
};

// What the rows of the selection dated before `borne` add up to (`incluse`: up to
// it, included): the whole months from the running balances, the days of the last
// month from the rows themselves.
Cumul Cumul_avant(dao::Database& base, const Selection_cumul& s, const dao::Variant& borne, bool incluse = false);

// What the rows of the selection dated from `debut` to `fin` (both included) add up
// to: the whole months within from the running balances, the days of a month the
// period only partly covers from the rows themselves.
Cumul Cumul_entre(dao::Database& base, const Selection_cumul& s, const dao::Variant& debut, const dao::Variant& fin);

// The same as Cumul_avant, article by article (an article is a key of the map; rows without an
// article are left out).
std::map<int64_t, Cumul> Cumuls_par_article(dao::Database& base, const Selection_cumul& s, const dao::Variant& borne,
                                            bool incluse = false);

// Every beneficiary's blocks: for each beneficiary with rows, the Cumul of each
// block (1 aids, 2 loans, 3 loan repayments, 4 cooperative purchases, 5 cooperative
// repayments; index 0 unused).
std::map<int64_t, std::array<Cumul, 6>> Cumuls_des_agents(dao::Database& base);
// The same for one beneficiary (every block empty when he has no rows).
std::array<Cumul, 6> Cumuls_de_l_agent(dao::Database& base, int64_t num_agent);
// Every beneficiary's blocks as sums alone (what a statement of every beneficiary
// shows): the sums of Cumuls_des_agents, in the order of the beneficiaries' keys.
struct Sommes_agent {
    int64_t agent = 0;
    std::array<rt::Somme_centimes, 6> blocs{};  // index 0 unused
};
std::vector<Sommes_agent> Sommes_des_agents(dao::Database& base);

// The statements that make their tables, indexes and triggers, in the order they are
// made: the very text the book keeps of them.
std::vector<std::string> Definitions_des_cumuls();

// At an open: a book that lacks them, or holds them as another release kept them,
// gets them made from its rows, in one transaction of `espace`. A book that has
// them is only read (its schema, which the open has read already). True when they were
// made (then trusted, store/confiance.h, once no transaction holds them).
bool Completer_cumuls(dao::Workspace& espace, dao::Database& base, const dao::Avancement& avancement = {});

// Balances made from the rows or found equal to them (by the procedures below, or by the
// start's check) are trusted (store::Confiance::Cumuls) for the file as this process last
// committed it: a comparison with the rows then has nothing to find.

// Makes them again from the rows, in one transaction of `espace`.
void Reconstruire_cumuls(dao::Workspace& espace, dao::Database& base, const dao::Avancement& avancement = {});

// True when they are exactly what the rows add up to, group by group.
bool Cumuls_conformes(dao::Database& base, const dao::Avancement& avancement = {});

// Makes them again from the rows, in one transaction of `espace`, unless they are
// exactly what the rows add up to (the rows read once for both), or are trusted
// (store::Confiance::Cumuls). True when they were made again.
bool Refaire_cumuls_s_ils_different(dao::Workspace& espace, dao::Database& base,
                                    const dao::Avancement& avancement = {});

// The balances compared with the rows, and when they are what the rows add up to,
// trusted for the file as it stands (store::Confiance::Cumuls): a
// Refaire_cumuls_s_ils_different that follows on the same file, still so, has nothing to
// compare. The check of a book reads them beside its own readers (the caller holds the
// file, so that no other program writes meanwhile). Reports nothing; a failure of the
// reading goes through as it is. True when they are the rows'.
bool Relever_cumuls(dao::Database& base);

// The cheap check of every open at start-up: for each money table and kind, the rows
// and their centimes, from the covering indexes, against what the balances hold
// (Cumuls_mois, Cumuls_articles, and for each block Cumuls_agents). A group that
// moved from a month or an article to another escapes it; a row written, changed or
// removed without its balances does not. `avancement` hears of each of its readings
// (step "Vérification des cumuls").
bool Totaux_des_cumuls_conformes(dao::Database& base, const dao::Avancement& avancement = {});

// Reading the rows for these three, each money table is read once (its rows counted
// first when `avancement` is given, which then hears of every 65 536 rows) and its rows
// added to their groups in memory: no sort of the history, whatever the size of the book.

}  // namespace store
