// The activity journal on the working book (1 000 000 expenses and 200 000 repayments
// spread over five years, 2021 to 2025): the window opened on one month (the last,
// whose amounts brought forward take in nearly every row), on a quarter and on a
// year, each beside its floor (Plancher: the same sums, the same rows read raw and
// every cell text of the five grids made, checked against the window's grids before
// the measure); the refresh that restricts the month to one fiscal year, then each
// filler alone, beside the raw SQLite of the same statements with the same values
// (same text, same indexes, every column read, the grids' display cap kept), which
// make no cell. Measured in turns (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchmarks/livre/cellules.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "journal/jrnal.h"
#include "journal/mouvements.h"
#include "platform/forms/liste.h"
#include "platform/runtime/nombres.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() { return bench::Livre_de_travail(); }

// A period as the window takes it and as the database keeps its days.
struct Periode {
    const char* debut;
    const char* fin;
    const char* debut_iso;
    const char* fin_iso;  // the last second of the last day
};
constexpr Periode Decembre{"01/12/2025", "31/12/2025", "2025-12-01", "2025-12-31 23:59:59"};
constexpr Periode Trimestre{"01/10/2025", "31/12/2025", "2025-10-01", "2025-12-31 23:59:59"};
constexpr Periode Annee{"01/01/2025", "31/12/2025", "2025-01-01", "2025-12-31 23:59:59"};

void Choisir(const Periode& p) {
    store::Etat& e = store::etat();
    e.Params_dialogue[1] = p.debut;
    e.Params_dialogue[2] = p.fin;
    e.Params_dialogue[3] = "Mois";
    e.Params_dialogue[4] = "شهر";
}

// ---- The same statements straight through SQLite -----------------------------------

// The journal's grids of loans and repayments stop at 16 351 rows.
constexpr int Plafond = 16351;

struct Requete {
    std::string sql;
    int plafond = -1;  // rows read at most (-1: all)
};

// The sums of a category (before the period, within it) and its rows.
struct Categorie_brute {
    const char* table;
    const char* condition;  // "" or " AND ..." on the rows
    const char* genre;      // "" or " AND Genre = ..." on the running balances
    int source;             // the running balances' source
    const char* lignes;     // the rows' statement, nullptr for the recap-only categories
    int plafond;
};

const char* const Lignes_depenses =
    "SELECT D.num, D.Date, D.montant, D.exercice, C.code, A.code, G.num, G.Nom, G.Prenom, G.debit, G.Credit"
    " FROM Depenses AS D LEFT JOIN Chapitres AS C ON C.num = D.Num_Chapitre"
    " LEFT JOIN Articles AS A ON A.num = D.Num_Article LEFT JOIN AGENTS AS G ON G.num = D.num_agent"
    " WHERE D.Type_Dep = ?3 AND D.Date >= ?1 AND D.Date <= ?2";

const Categorie_brute Categories[] = {
    {"Recettes", "", "", 1,
     "SELECT R.num, R.Date, R.montant, R.exercice, C.code, A.num, A.code, A.libelle FROM Recettes AS R"
     " LEFT JOIN Chapitres AS C ON C.num = R.Num_Chapitre LEFT JOIN Articles AS A ON A.num = R.Num_Article"
     " WHERE R.Date >= ?1 AND R.Date <= ?2",
     -1},
    {"Remb", "", "", 3,
     "SELECT R.num, R.Date, R.montant, R.exercice, R.Num_Depense, C.code, A.num, A.code, A.libelle FROM Remb AS R"
     " LEFT JOIN Depenses AS D ON D.num = R.Num_Depense AND R.Num_Depense >= 1 AND R.Num_Depense <> 21"
     " LEFT JOIN Chapitres AS C ON C.num = D.Num_Chapitre LEFT JOIN Articles AS A ON A.num = D.Num_Article"
     " WHERE R.Date >= ?1 AND R.Date <= ?2",
     Plafond},
    {"Depenses", " AND Type_Dep = 2", " AND Genre = 2", 2, Lignes_depenses, Plafond},
    {"Depenses", " AND Type_Dep = 1", " AND Genre = 1", 2, Lignes_depenses, -1},
    {"Depenses", " AND Type_Dep = 3", " AND Genre = 3", 2,
     "SELECT D.num, D.Date, D.montant, D.exercice, D.objet, C.code, A.code FROM Depenses AS D"
     " LEFT JOIN Chapitres AS C ON C.num = D.Num_Chapitre LEFT JOIN Articles AS A ON A.num = D.Num_Article"
     " WHERE D.Type_Dep = 3 AND D.Date >= ?1 AND D.Date <= ?2",
     -1},
    {"Depenses", " AND Type_Dep = 21", " AND Genre = 21", 2, nullptr, -1},
    {"Remb", " AND Num_Depense = 21", " AND Genre = 21", 3, nullptr, -1},
};

// The statements of category k for a period of whole months, with or without the
// fiscal year (bound as ?4; the kind of the loans and aids as ?3; the month of the
// first day as ?5, the text after the last month as ?6, the last month as ?7): what is
// brought forward (the running balances of the months before, the rows of the days
// before the first in its month), the period's sum (no row of its months outside it,
// then their running balances), its rows.
std::vector<Requete> Requetes_categorie(int k, bool exercice, bool lignes = true) {
    const Categorie_brute& c = Categories[k];
    const std::string annee = exercice ? " AND exercice = ?4" : "";
    const std::string tete = std::string("SELECT sum(centimes(montant)), count(montant) FROM ") + c.table;
    const std::string balances = "SELECT sum(Centimes), sum(Lignes) FROM Cumuls_mois WHERE Source = " +
                                 std::to_string(c.source) + c.genre + annee;
    std::vector<Requete> r = {
        {balances + " AND Mois < ?5"},
        {tete + " WHERE Date >= ?5 AND Date < ?1" + c.condition + annee},
        {std::string("SELECT 1 FROM ") + c.table + " WHERE Date >= ?5 AND Date < ?1" + c.condition + annee + " LIMIT 1"},
        {std::string("SELECT 1 FROM ") + c.table + " WHERE Date > ?2 AND Date < ?6" + c.condition + annee + " LIMIT 1"},
        {balances + " AND Mois >= ?5 AND Mois <= ?7"}};
    if (c.lignes && lignes) {
        const char* alias = k <= 1 ? "R" : "D";
        r.push_back({std::string(c.lignes) + (exercice ? std::string(" AND ") + alias + ".exercice = ?4" : "") +
                         " ORDER BY " + alias + ".Date, " + alias + ".num",
                     c.plafond});
    }
    return r;
}

// The prepared statements of a set of categories, run with the period's values.
class Brut {
public:
    // `lignes` false: the sums alone, without the rows.
    Brut(const std::vector<int>& categories, const Periode& p, std::optional<int> exercice, bool lignes = true)
        : c_(Le_livre().base(), true), p_(p), exercice_(exercice) {
        apres_ = std::string(p.fin_iso, 7);
        ++apres_.back();
        for (int k : categories)
            for (Requete& r : Requetes_categorie(k, exercice.has_value(), lignes))
                st_.push_back({c_.Preparer(r.sql.c_str()), r.plafond, k == 2 ? 2 : k == 3 ? 1 : 0});
    }
    ~Brut() {
        for (auto& s : st_) sqlite3_finalize(s.st);
    }
    void operator()() const {
        for (const auto& s : st_) {
            const int n = sqlite3_bind_parameter_count(s.st);
            if (n >= 1) sqlite3_bind_text(s.st, 1, p_.debut_iso, -1, SQLITE_STATIC);
            if (n >= 2) sqlite3_bind_text(s.st, 2, p_.fin_iso, -1, SQLITE_STATIC);
            if (n >= 3) sqlite3_bind_int(s.st, 3, s.type);
            if (n >= 4 && exercice_) sqlite3_bind_int(s.st, 4, *exercice_);
            if (n >= 5) sqlite3_bind_text(s.st, 5, p_.debut_iso, 7, SQLITE_STATIC);
            if (n >= 6) sqlite3_bind_text(s.st, 6, apres_.c_str(), -1, SQLITE_STATIC);
            if (n >= 7) sqlite3_bind_text(s.st, 7, p_.fin_iso, 7, SQLITE_STATIC);
            int lignes = 0;
            while ((s.plafond < 0 || lignes < s.plafond) && sqlite3_step(s.st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(s.st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(s.st, c));
                ++lignes;
            }
            sqlite3_reset(s.st);
        }
    }

private:
    struct Prepare {
        sqlite3_stmt* st;
        int plafond;
        int type;
    };
    bench::Connexion_brute c_;
    Periode p_;
    std::optional<int> exercice_;
    std::string apres_;  // the text after every date of the last month
    std::vector<Prepare> st_;
};

std::function<std::function<void()>()> Baseline(std::vector<int> categories, const Periode& p,
                                                std::optional<int> exercice = std::nullopt) {
    return [categories, p, exercice] {
        auto b = std::make_shared<Brut>(categories, p, exercice);
        return std::function<void()>([b] { (*b)(); });
    };
}

const std::vector<int> Toutes = {0, 1, 2, 3, 4, 5, 6};

// ---- The window's floor: its cells made from the engine's values ---------------------

// The window's whole work on a raw connection of the program's settings: every sum of
// the seven categories (the same statements as Brut's), the beneficiaries, chapters
// and articles read once into tables, the rows of the five listed categories read in
// the same order through the same indexes (a repayment joined to the loan it repays,
// for that loan's chapter and article), and every cell text of the five grids made
// and kept as a grid keeps them.
class Plancher {
public:
    explicit Plancher(const Periode& p) : c_(Le_livre().base(), true), p_(p), sommes_(Toutes, p, std::nullopt, false) {
        agents_st_ = c_.Preparer("SELECT num, Nom, Prenom, debit, Credit FROM AGENTS");
        chapitres_st_ = c_.Preparer("SELECT num, code FROM Chapitres");
        articles_st_ = c_.Preparer("SELECT num, code, libelle FROM Articles");
        const char* lignes[5] = {
            "SELECT num, Date, montant, exercice, Num_Chapitre, Num_Article FROM Recettes"
            " WHERE Date >= ?1 AND Date <= ?2 ORDER BY Date, num",
            "SELECT R.num, R.Date, R.montant, R.exercice, D.Num_Chapitre, D.Num_Article, R.Num_Depense, D.num"
            " FROM Remb AS R LEFT JOIN Depenses AS D ON D.num = R.Num_Depense AND R.Num_Depense >= 1"
            " AND R.Num_Depense <> 21 WHERE R.Date >= ?1 AND R.Date <= ?2 ORDER BY R.Date, R.num",
            "SELECT num, Date, montant, exercice, Num_Chapitre, Num_Article, num_agent FROM Depenses"
            " WHERE Type_Dep = 2 AND Date >= ?1 AND Date <= ?2 ORDER BY Date, num",
            "SELECT num, Date, montant, exercice, Num_Chapitre, Num_Article, num_agent FROM Depenses"
            " WHERE Type_Dep = 1 AND Date >= ?1 AND Date <= ?2 ORDER BY Date, num",
            "SELECT num, Date, montant, exercice, Num_Chapitre, Num_Article, objet FROM Depenses"
            " WHERE Type_Dep = 3 AND Date >= ?1 AND Date <= ?2 ORDER BY Date, num"};
        for (int t = 0; t < 5; ++t) lignes_[t] = c_.Preparer(lignes[t]);
    }
    ~Plancher() {
        for (sqlite3_stmt* st : {agents_st_, chapitres_st_, articles_st_}) sqlite3_finalize(st);
        for (sqlite3_stmt* st : lignes_) sqlite3_finalize(st);
    }
    Plancher(const Plancher&) = delete;
    Plancher& operator=(const Plancher&) = delete;

    void operator()() {
        sommes_();
        agents_.clear();
        chapitres_.clear();
        articles_.clear();
        static const bench::Montant_rapide reste(forms::Masque_journal + " ");
        while (sqlite3_step(agents_st_) == SQLITE_ROW) {
            Agent& a = agents_[sqlite3_column_int64(agents_st_, 0)];
            a.nom = " " + std::string(bench::Sans_blancs(sqlite3_column_text(agents_st_, 1), sqlite3_column_bytes(agents_st_, 1))) +
                    " " + std::string(bench::Sans_blancs(sqlite3_column_text(agents_st_, 2), sqlite3_column_bytes(agents_st_, 2)));
            const auto debit = rt::Centimes(sqlite3_column_double(agents_st_, 3));
            const auto credit = rt::Centimes(sqlite3_column_double(agents_st_, 4));
            a.reste = debit && credit && *debit != *credit ? reste.Centimes(*debit - *credit) : std::string();
        }
        sqlite3_reset(agents_st_);
        while (sqlite3_step(chapitres_st_) == SQLITE_ROW)
            chapitres_[sqlite3_column_int64(chapitres_st_, 0)] = Texte(chapitres_st_, 1);
        sqlite3_reset(chapitres_st_);
        while (sqlite3_step(articles_st_) == SQLITE_ROW)
            articles_[sqlite3_column_int64(articles_st_, 0)] = {Texte(articles_st_, 1), " " + Texte(articles_st_, 2)};
        sqlite3_reset(articles_st_);
        for (int t = 0; t < 5; ++t) Onglet(t);
    }

    const bench::Cellules& cellules(int t) const { return grilles_[t]; }

private:
    struct Agent {
        std::string nom;    // " Nom Prenom"
        std::string reste;  // debit - Credit as the loans show it, "" for none
    };

    static std::string Texte(sqlite3_stmt* st, int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
                 : std::string();
    }

    void Onglet(int t) {
        static const int Colonnes[5] = {7, 7, 9, 8, 7};
        sqlite3_stmt* st = lignes_[t];
        bench::Cellules& g = grilles_[t];
        g.Vider(Colonnes[t]);
        sqlite3_bind_text(st, 1, p_.debut_iso, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, p_.fin_iso, -1, SQLITE_STATIC);
        const int plafond = t == 1 || t == 2 ? Plafond : -1;
        int n = 0;
        while ((plafond < 0 || n < plafond) && sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            g.Ajouter(bench::Nombre(n));
            g.Ajouter(bench::Date_grille(sqlite3_column_text(st, 1), sqlite3_column_bytes(st, 1)));
            // A repayment of no loan found has no chapter nor article.
            const bool pret = t != 1 || sqlite3_column_type(st, 7) != SQLITE_NULL;
            const auto c = pret ? chapitres_.find(sqlite3_column_int64(st, 4)) : chapitres_.end();
            g.Ajouter(c != chapitres_.end() ? c->second : std::string());
            const auto a = pret ? articles_.find(sqlite3_column_int64(st, 5)) : articles_.end();
            g.Ajouter(a != articles_.end() ? a->second.first : std::string());
            const Agent* agent = nullptr;
            if (t <= 1)
                g.Ajouter(a != articles_.end()                            ? a->second.second
                          : t == 1 && sqlite3_column_int64(st, 6) == 21 ? std::string(" Remb. Coopérative")
                                                                          : std::string());
            else if (t <= 3) {
                const auto i = agents_.find(sqlite3_column_int64(st, 6));
                agent = i != agents_.end() ? &i->second : nullptr;
                g.Ajouter(agent ? agent->nom : std::string());
            } else
                g.Ajouter(sqlite3_column_type(st, 6) == SQLITE_NULL
                              ? std::string()
                              : " " + std::string(bench::Sans_blancs(sqlite3_column_text(st, 6), sqlite3_column_bytes(st, 6))));
            static const bench::Montant_rapide masque(forms::Masque_journal + " ");
            g.Ajouter(masque(sqlite3_column_double(st, 2)));
            if (t == 2) {
                g.Ajouter(agent ? agent->reste : std::string());
                g.Ajouter({});
            }
            if (t == 3) g.Ajouter({});
            g.Ajouter(sqlite3_column_type(st, 3) == SQLITE_NULL ? std::string() : bench::Nombre(sqlite3_column_int64(st, 3)));
        }
        sqlite3_reset(st);
    }

    bench::Connexion_brute c_;
    Periode p_;
    Brut sommes_;
    sqlite3_stmt *agents_st_ = nullptr, *chapitres_st_ = nullptr, *articles_st_ = nullptr;
    sqlite3_stmt* lignes_[5] = {};
    std::unordered_map<int64_t, Agent> agents_;
    std::unordered_map<int64_t, std::string> chapitres_;
    std::unordered_map<int64_t, std::pair<std::string, std::string>> articles_;
    bench::Cellules grilles_[5];
};

// ---- The window ------------------------------------------------------------------

// Opens the journal on the period (its load fills every tab and the recap) and
// closes it.
void Ouvrir(benchmark::State& state, const Periode& p) {
    Le_livre();
    forms::Headless h;
    {
        // The floor makes the window's cells, or the benchmark stops.
        Choisir(p);
        journal::Jrnal f;
        f.Load();
        Plancher plancher(p);
        plancher();
        std::vector<const forms::Grid*> grilles;
        std::vector<const bench::Cellules*> cellules;
        for (int t = 0; t < journal::Nombre_onglets; ++t) {
            grilles.push_back(&f.Grille(t));
            cellules.push_back(&plancher.cellules(t));
        }
        const bool memes = bench::Memes_cellules(state, grilles, cellules);
        f.Unload();
        if (!memes) return;
    }
    int64_t lignes = 0;
    bench::Comparer(
        state,
        [&] {
            Choisir(p);
            journal::Jrnal f;
            f.Load();
            benchmark::DoNotOptimize(f.Recap_calcule().Tot[7]);
            lignes = f.List1.ListCount() + f.List2.ListCount() + f.List3.ListCount() + f.List4.ListCount() +
                     f.List5.ListCount();
            f.Unload();
        },
        [p] {
            auto plancher = std::make_shared<Plancher>(p);
            return std::function<void()>([plancher] { (*plancher)(); });
        });
    state.counters["lignes"] = double(lignes);
}
void BM_Jrnal_un_mois(benchmark::State& s) { Ouvrir(s, Decembre); }
void BM_Jrnal_un_trimestre(benchmark::State& s) { Ouvrir(s, Trimestre); }
void BM_Jrnal_une_annee(benchmark::State& s) { Ouvrir(s, Annee); }

// The month opened, then restricted to the fiscal year 2025 through the selection
// panel, as the clerk applies it: only the refresh is measured.
void BM_Jrnal_un_mois_filtre_exercice(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    Choisir(Decembre);
    journal::Jrnal f;
    f.Load();
    bench::Comparer(
        state,
        [&] {
            f.Image3(17).User_click();
            f.SSCheck1.Value(1);
            f.Text2.Text("2025");
            f.Image2(0).User_click();
            benchmark::DoNotOptimize(f.Recap_calcule().Tot[7]);
        },
        Baseline(Toutes, Decembre, 2025));
    f.Unload();
}

BENCHMARK(BM_Jrnal_un_mois)->Apply(bench::Comparaison);
BENCHMARK(BM_Jrnal_un_mois_filtre_exercice)->Apply(bench::Comparaison);
BENCHMARK(BM_Jrnal_un_trimestre)->Apply(bench::Comparaison);
BENCHMARK(BM_Jrnal_une_annee)->Apply(bench::Comparaison);

// ---- Each filler, beside its raw SQL -------------------------------------------

// A journal opened on December 2025, kept for the fillers.
journal::Jrnal& Journal() {
    static forms::Headless h;
    static journal::Jrnal* f = [] {
        Le_livre();
        Choisir(Decembre);
        auto* j = new journal::Jrnal;
        j->Load();
        return j;
    }();
    return *f;
}

template <void (journal::Jrnal::*Remplisseur)()>
void Remplir(benchmark::State& state, std::vector<int> categories) {
    journal::Jrnal& f = Journal();
    bench::Comparer(state, [&] { (f.*Remplisseur)(); }, Baseline(std::move(categories), Decembre));
}

void BM_Remplir_recettes(benchmark::State& s) { Remplir<&journal::Jrnal::Remplir_recettes>(s, {0}); }
void BM_Remplir_remboursements(benchmark::State& s) { Remplir<&journal::Jrnal::Remplir_remboursements>(s, {1}); }
void BM_Remplir_prets(benchmark::State& s) { Remplir<&journal::Jrnal::Remplir_prets>(s, {2}); }
void BM_Remplir_aides(benchmark::State& s) { Remplir<&journal::Jrnal::Remplir_aides>(s, {3}); }
void BM_Remplir_depenses_fonct(benchmark::State& s) { Remplir<&journal::Jrnal::Remplir_depenses_fonct>(s, {4}); }
void BM_Remplir_cooperative(benchmark::State& s) { Remplir<&journal::Jrnal::Remplir_cooperative>(s, {5, 6}); }

BENCHMARK(BM_Remplir_recettes)->Apply(bench::Comparaison);
BENCHMARK(BM_Remplir_remboursements)->Apply(bench::Comparaison);
BENCHMARK(BM_Remplir_prets)->Apply(bench::Comparaison);
BENCHMARK(BM_Remplir_aides)->Apply(bench::Comparaison);
BENCHMARK(BM_Remplir_depenses_fonct)->Apply(bench::Comparaison);
BENCHMARK(BM_Remplir_cooperative)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
