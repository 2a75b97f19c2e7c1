// Large books for the benchmarks, all made one way.
//
// A book is a program folder whose ZEM_BASE.MDB comes from the program's own template
// (store::Creer_modele: its tables, indexes, journal mode and synchronous setting).
// Chapters and articles are written through the program's layer; the volume (agents,
// expenses, repayments, receipts, transfers) straight through SQLite in one
// transaction, since a million rows through the layer would take longer than the
// measures. The values come from a fixed seed: every run measures the same book.
//
// A book is made once and kept in the build folder's benchmarks/livres (or the
// folder $TV_BENCH_LIVRES names), under a name drawn from its volumes, the
// generator's version and the template's schema; every program then works on a
// copy of its own, in a folder of the same place, removed at its end (or at the
// next start of a program, when the one that made it was stopped).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// The movements cover two fiscal years, from this day on, spread evenly.
inline constexpr std::chrono::year_month_day Premier_jour{std::chrono::year{2024}, std::chrono::January,
                                                          std::chrono::day{1}};
inline constexpr int Jours_couverts = 731;

struct Volumes {
    int chapitres = 25;
    int articles_par_chapitre = 20;
    int agents = 5'000;
    int depenses = 1'000'000;
    // The first ones are paid: on slips of 40 lines (Bordereaux rows of 2025 with them);
    // the others wait for a slip (num_bord -1).
    int depenses_mandatees = 0;
    // Expenses of every kind (4 loans, 3 aids, 2 operating expenses, 1 cooperative
    // sale in 10); false: loans alone, as the slip queues want them.
    bool toutes_natures = true;
    int remb = 200'000;
    int recettes = 50'000;
    int transferts = 20'000;
    // 0: the book the budget benchmarks measure: every movement on a day drawn
    // from the two years from Premier_jour, expenses of every kind with their
    // chapter (see toutes_natures), half the repayments imported and half typed
    // against a loan. Above 0: the rows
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
    // The shop: products, and purchase lines (MVM_STOCK) spread over the days
    // covered, drawn among the products, a twentieth of another kind
    // (contrepartie 3). With products, every cooperative sale (kind 21) names
    // one of them and sells from 1 to 5 of it. Drawn from a seed of their own,
    // so the other rows stay the same.
    int produits = 0;
    int entrees_stock = 0;
    int fournisseurs = 20;
    // The book of an earlier release: the name of its schema as store/formats keeps it
    // ("0-01" ...), the book made as that release made it and never opened by this one
    // (its chapters, articles and beneficiaries written straight too). "": this
    // release's book.
    std::string schema;
    // Repayments of cooperative purchases (Remb rows naming 21 as their expense),
    // each by a beneficiary drawn at random on a day of the two years covered, paid
    // in cash or by cheque. Drawn from a seed of their own, after every other row.
    int remb_coop = 0;

    bool operator==(const Volumes&) const = default;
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
    // The key of each article's chapter, at the same index.
    const std::vector<int64_t>& chapitres() const { return chapitres_; }

    // Points the program state at the book (program folder, database path, a
    // workspace), as the start-up does, and opens it with store::Ouvrir_base.
    void Ouvrir() const;

private:
    // The keys of the articles and of their chapters, read from the book.
    void Lire_articles();

    std::filesystem::path dossier_;
    Volumes volumes_;
    std::vector<int64_t> articles_;
    std::vector<int64_t> chapitres_;
};

// Writes the volume of a book (expenses of every kind over two years with their
// chapter and article, repayments imported and typed, receipts, transfers) into
// an open database of the program's schema, from the fixed seed; `articles` are
// the keys of the articles and `chapitres` the key of each one's chapter. The
// caller holds the transaction.
void Ecrire_mouvements(sqlite3* db, const Volumes& v, const std::vector<int64_t>& articles,
                       const std::vector<int64_t>& chapitres);

// The book of a million expenses (the default volumes), copied once per program and
// removed at its end.
const Grand_livre& Livre_d_un_million();
// The book of these volumes, copied and opened (Ouvrir) the first time a program
// asks for it, and kept to the program's end. A program measures one book: a
// later call with other volumes is an error (std::logic_error).
const Grand_livre& Livre_ouvert(const Volumes& v);
// The working book of a million expenses and 200 000 repayments spread over five
// years (mois = 60), 10 000 beneficiaries, 10 000 pending files and 5 000 earlier
// loans, opened (Ouvrir) the first time, copied once per program.
const Grand_livre& Livre_de_travail();
// The volumes of the working book.
Volumes Volumes_de_travail();
// The working book as the oldest release kept (store/formats) made it: every index,
// field and running balance this release adds at the first open still to be made.
// Made (not opened) the first time, copied once per program.
const Grand_livre& Livre_de_travail_ancien();

// A raw SQLite connection of its own on a book's file, for the baselines, opened as
// the program opens its own (one thread at a time, no engine lock around each call)
// and with the program's connection settings (dao::Regler_connexion,
// platform/dao/brut.h): the same lock wait, page cache and statement journals, the
// program's text collation and query functions, which the book's triggers call. The
// caller closes it with sqlite3_close.
sqlite3* Ouvrir_brut(const std::filesystem::path& base, bool lecture_seule = false);

// The same raw connection (Ouvrir_brut) held by an object and closed with it,
// for the baselines that prepare several statements on one connection.
class Connexion_brute {
public:
    explicit Connexion_brute(const std::filesystem::path& base, bool lecture_seule = false);
    ~Connexion_brute();
    Connexion_brute(const Connexion_brute&) = delete;
    Connexion_brute& operator=(const Connexion_brute&) = delete;

    // A prepared statement, which the caller finalizes; an error is thrown
    // with SQLite's message.
    sqlite3_stmt* Preparer(const char* sql) const;
    // Runs statements that give no rows (BEGIN, COMMIT); an error is thrown.
    void Executer(const char* sql) const;

    sqlite3* db = nullptr;
};

// Steps a prepared statement through, every column of every row read as text
// (as a grid shows it), then resets it for the next run.
void Lire_tout(sqlite3_stmt* st);

}  // namespace bench
