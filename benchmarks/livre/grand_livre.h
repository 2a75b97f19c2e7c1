// Large books for the benchmarks, all made one way.
//
// A book is a program folder whose ZEM_BASE.MDB comes from the program's own template
// (store::Creer_modele: its tables, indexes, journal mode and synchronous setting).
// Chapters and articles are written through the program's layer; the volume (agents,
// expenses, repayments, receipts, transfers) straight through SQLite in one
// transaction, since a million rows through the layer would take longer than the
// measures. The values come from a fixed seed: every run measures the same book.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace bench {

struct Volumes {
    int chapitres = 25;
    int articles_par_chapitre = 20;
    int agents = 5'000;
    int depenses = 1'000'000;
    // The first ones are paid: on slips of 40 lines (Bordereaux rows of 2025 with them);
    // the others wait for a slip (num_bord -1).
    int depenses_mandatees = 0;
    int remb = 200'000;
    int recettes = 50'000;
    int transferts = 20'000;
    // 0: every row of a table on one date (expenses on 15/01/2025, all loans;
    // repayments imported on 15/02/2025; receipts on 02/01/2025; transfers on
    // 01/03/2025), the book the budget benchmarks measure. Above 0: the rows
    // spread in date order over that many months from January 2021, with the
    // fiscal year of their date, and the kinds of a working book: a half of the
    // expenses loans, a quarter aids, the rest operating expenses and
    // cooperative sales; a tenth of the repayments cooperative, the others
    // imported.
    int mois = 0;
    // Pending files (Instces) and loans granted before the program (Passif), each
    // given to a beneficiary drawn at random: the card's other two tabs.
    int instances = 0;
    int passif = 0;
};

class Grand_livre {
public:
    explicit Grand_livre(const Volumes& v);
    ~Grand_livre();
    Grand_livre(const Grand_livre&) = delete;
    Grand_livre& operator=(const Grand_livre&) = delete;

    const std::filesystem::path& dossier() const { return dossier_; }
    std::filesystem::path base() const { return dossier_ / "ZEM_BASE.MDB"; }
    const Volumes& volumes() const { return volumes_; }
    // The keys of the articles, chapter by chapter.
    const std::vector<int64_t>& articles() const { return articles_; }

    // Points the program state at the book (program folder, database path, a
    // workspace), as the start-up does, and opens it with store::Ouvrir_base.
    void Ouvrir() const;

private:
    std::filesystem::path dossier_;
    Volumes volumes_;
    std::vector<int64_t> articles_;
};

// The book of a million expenses (the default volumes), made once per program and
// removed at its end.
const Grand_livre& Livre_d_un_million();

}  // namespace bench
