// The list windows of the budget opened through their own code on the shared
// book of a million expenses (two years of every kind, 500 articles): the
// fiscal-year correction for one day, one month and two years, the
// re-imputation, the credit recap and the transfer list. Each beside its floor,
// which runs the window's queries on a raw connection of the program's settings kept
// open, the statements prepared once, and makes the cells of its grids (and the
// totals under them), checked against the window's before the measure; the two
// measured in turns (benchmarks/livre/mesure.h).
//
// Then the cost of the indexes on a bulk insert: 100 000 expenses written into
// a book with the indexes of the previous release, and into one with today's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "benchmarks/livre/cellules.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "budget/disponib.h"
#include "budget/f23exerc.h"
#include "budget/f23g.h"
#include "budget/translst.h"
#include "platform/forms/forms.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/schema.h"
#include "tests/commun/dossiers_essai.h"

namespace {

namespace fs = std::filesystem;

constexpr int Plafond_lignes = 16351;

const bench::Grand_livre& Le_livre() {
    static const bench::Grand_livre& livre = []() -> const bench::Grand_livre& {
        const bench::Grand_livre& l = bench::Livre_d_un_million();
        l.Ouvrir();
        return l;
    }();
    return livre;
}

// ---- The fiscal-year correction -------------------------------------------------

struct Periode {
    const char* debut;  // dd/mm/yyyy, as the window takes it
    const char* fin;
    const char* debut_iso;  // the same days as the database keeps them
    const char* fin_iso;  // the last second of the last day
};
const Periode Periodes[] = {
    {"15/03/2025", "15/03/2025", "2025-03-15", "2025-03-15 23:59:59"},
    {"01/03/2025", "31/03/2025", "2025-03-01", "2025-03-31 23:59:59"},
    {"01/01/2024", "31/12/2025", "2024-01-01", "2025-12-31 23:59:59"},
};

// The window's floor: its own queries (F23EXERC::Requete), the same columns through
// the same indexes, each stopped at the display cap, on a raw connection of the
// program's settings; the beneficiaries, chapters and articles read once into tables,
// as the window reads them; every cell text the window's five grids show made from
// the engine's values, kept as a grid keeps them.
class F23EXERC_plancher {
public:
    explicit F23EXERC_plancher(const Periode& p) : c_(Le_livre().base(), true), p_(p) {
        agents_st_ = c_.Preparer("SELECT num, Nom, Prenom FROM Agents ORDER BY num");
        chapitres_st_ = c_.Preparer("SELECT num, code FROM Chapitres ORDER BY num");
        articles_st_ = c_.Preparer("SELECT num, code, libelle FROM Articles ORDER BY num");
        for (int t = 0; t < 5; ++t) onglets_[t] = c_.Preparer(budget::F23EXERC::Requete(t));
    }
    ~F23EXERC_plancher() {
        for (sqlite3_stmt* st : {agents_st_, chapitres_st_, articles_st_}) sqlite3_finalize(st);
        for (sqlite3_stmt* st : onglets_) sqlite3_finalize(st);
    }
    F23EXERC_plancher(const F23EXERC_plancher&) = delete;
    F23EXERC_plancher& operator=(const F23EXERC_plancher&) = delete;

    void operator()() {
        agents_.clear();
        chapitres_.clear();
        articles_.clear();
        while (sqlite3_step(agents_st_) == SQLITE_ROW)
            agents_[sqlite3_column_int64(agents_st_, 0)] =
                std::string(bench::Sans_blancs(sqlite3_column_text(agents_st_, 1), sqlite3_column_bytes(agents_st_, 1))) +
                " " +
                std::string(bench::Sans_blancs(sqlite3_column_text(agents_st_, 2), sqlite3_column_bytes(agents_st_, 2)));
        sqlite3_reset(agents_st_);
        while (sqlite3_step(chapitres_st_) == SQLITE_ROW)
            chapitres_[sqlite3_column_int64(chapitres_st_, 0)] = Texte(chapitres_st_, 1);
        sqlite3_reset(chapitres_st_);
        while (sqlite3_step(articles_st_) == SQLITE_ROW)
            articles_[sqlite3_column_int64(articles_st_, 0)] = {Texte(articles_st_, 1), Texte(articles_st_, 2)};
        sqlite3_reset(articles_st_);
        for (int t = 0; t < 5; ++t) Onglet(t);
    }

    const bench::Cellules& cellules(int t) const { return grilles_[t]; }

private:
    static std::string Texte(sqlite3_stmt* st, int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
                 : std::string();
    }

    void Onglet(int t) {
        sqlite3_stmt* st = onglets_[t];
        const int colonnes = t == 2 ? 8 : 7;
        bench::Cellules& g = grilles_[t];
        g.Vider(colonnes);
        sqlite3_bind_text(st, 1, p_.debut_iso, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, p_.fin_iso, -1, SQLITE_STATIC);
        // The columns of each tab's query: key, date, chapter, article, the label's
        // source, amount, repaid, fiscal year (-1: none).
        struct Colonnes_requete {
            int date, chapitre, article, libelle, montant, rembourse, exercice;
        };
        static const Colonnes_requete Cols[] = {{1, 2, 3, -1, 4, -1, 5},
                                                {1, 5, 6, -1, 2, -1, 3},
                                                {1, 2, 3, 4, 5, 6, 7},
                                                {1, 2, 3, 4, 5, -1, 6},
                                                {1, 2, 3, 4, 5, -1, 6}};
        const Colonnes_requete& q = Cols[t];
        static const bench::Montant_rapide masque(forms::Masque_montant + " ");
        int n = 0;
        while (n < Plafond_lignes && sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            g.Ajouter(bench::Nombre(n));
            g.Ajouter(bench::Date_grille(sqlite3_column_text(st, q.date), sqlite3_column_bytes(st, q.date)));
            // A repayment names its loan's chapter and article, when the loan is found.
            const bool trouve = t != 1 || sqlite3_column_type(st, 4) != SQLITE_NULL;
            std::string chapitre, article, libelle;
            if (trouve) {
                if (auto c = chapitres_.find(sqlite3_column_int64(st, q.chapitre)); c != chapitres_.end()) chapitre = c->second;
                if (auto a = articles_.find(sqlite3_column_int64(st, q.article)); a != articles_.end()) {
                    article = a->second.first;
                    if (t <= 1) libelle = " " + a->second.second;
                }
            }
            if (t == 2 || t == 3) {
                if (auto a = agents_.find(sqlite3_column_int64(st, q.libelle)); a != agents_.end()) libelle = " " + a->second;
            } else if (t == 4 && sqlite3_column_type(st, q.libelle) != SQLITE_NULL) {
                libelle = " " + std::string(bench::Sans_blancs(sqlite3_column_text(st, q.libelle),
                                                               sqlite3_column_bytes(st, q.libelle)));
            }
            g.Ajouter(std::move(chapitre));
            g.Ajouter(std::move(article));
            g.Ajouter(std::move(libelle));
            g.Ajouter(masque(sqlite3_column_double(st, q.montant)));
            if (t == 2) {
                const double rembourse = sqlite3_column_double(st, q.rembourse);
                g.Ajouter(rembourse > 0 ? masque(rembourse) : std::string());
            }
            g.Ajouter(sqlite3_column_type(st, q.exercice) == SQLITE_NULL ? std::string()
                                                                         : bench::Nombre(sqlite3_column_int64(st, q.exercice)));
        }
        sqlite3_reset(st);
    }

    bench::Connexion_brute c_;
    Periode p_;
    sqlite3_stmt *agents_st_ = nullptr, *chapitres_st_ = nullptr, *articles_st_ = nullptr;
    sqlite3_stmt* onglets_[5] = {};
    std::unordered_map<int64_t, std::string> agents_;
    std::unordered_map<int64_t, std::string> chapitres_;
    std::unordered_map<int64_t, std::pair<std::string, std::string>> articles_;
    bench::Cellules grilles_[5];
};

void BM_F23EXERC(benchmark::State& state) {
    Le_livre();
    const Periode& p = Periodes[state.range(0)];
    store::Etat& e = store::etat();
    forms::Headless h;
    auto ouvrir = [&](budget::F23EXERC& f) {
        e.Params_dialogue[1] = p.debut;
        e.Params_dialogue[2] = p.fin;
        e.Params_dialogue[3] = "Période";
        e.Params_dialogue[4] = "";
        f.Load();
    };
    {
        // The floor makes the window's cells, or the benchmark stops.
        budget::F23EXERC f;
        ouvrir(f);
        F23EXERC_plancher plancher(p);
        plancher();
        std::vector<const forms::Grid*> grilles;
        std::vector<const bench::Cellules*> cellules;
        for (int t = 0; t < 5; ++t) {
            grilles.push_back(&f.Grille(t));
            cellules.push_back(&plancher.cellules(t));
        }
        const bool memes = bench::Memes_cellules(state, grilles, cellules);
        f.Unload();
        if (!memes) return;
    }
    bench::Comparer(
        state,
        [&] {
            budget::F23EXERC f;
            ouvrir(f);
            benchmark::DoNotOptimize(f.Grid3.Rows());
            f.Unload();
        },
        [&p] {
            auto plancher = std::make_shared<F23EXERC_plancher>(p);
            return std::function<void()>([plancher] { (*plancher)(); });
        });
}
BENCHMARK(BM_F23EXERC)->ArgName("jour_mois_deux_ans")->DenseRange(0, 2)->Apply(bench::Comparaison);

// ---- The re-imputation ----------------------------------------------------------

// F23G's floor: its own queries on a raw connection of the program's settings: the
// chapters that have articles (its chapter list), the beneficiaries and articles read
// once into tables as the window reads them, then each nature's expenses up to the
// display cap, every cell text of the three grids made from the engine's values, and
// what the window's hidden lists keep of each row (its key, its beneficiary's number,
// its article's label) in their cheapest raw form; the lean floor keeps none of them.
class F23G_plancher {
public:
    explicit F23G_plancher(bool suivre = true) : c_(Le_livre().base(), true), suivre_(suivre) {
        avec_articles_st_ = c_.Preparer("SELECT DISTINCT Num_Chapitre FROM Articles");
        chapitres_st_ = c_.Preparer("SELECT num, code, libelle FROM Chapitres ORDER BY code");
        agents_st_ = c_.Preparer("SELECT num, Nom, Prenom, a_nom, a_prenom FROM Agents");
        articles_st_ = c_.Preparer("SELECT num, code, libelle FROM Articles");
        nature_st_ = c_.Preparer(budget::F23G::Requete_nature().c_str());
    }
    ~F23G_plancher() {
        for (sqlite3_stmt* st : {avec_articles_st_, chapitres_st_, agents_st_, articles_st_, nature_st_}) sqlite3_finalize(st);
    }
    F23G_plancher(const F23G_plancher&) = delete;
    F23G_plancher& operator=(const F23G_plancher&) = delete;

    void operator()() {
        std::unordered_set<int64_t> avec_articles;
        while (sqlite3_step(avec_articles_st_) == SQLITE_ROW) avec_articles.insert(sqlite3_column_int64(avec_articles_st_, 0));
        sqlite3_reset(avec_articles_st_);
        chapitres_.clear();
        while (sqlite3_step(chapitres_st_) == SQLITE_ROW)
            if (avec_articles.count(sqlite3_column_int64(chapitres_st_, 0))) chapitres_.push_back(Texte(chapitres_st_, 2));
        sqlite3_reset(chapitres_st_);
        agents_.clear();
        while (sqlite3_step(agents_st_) == SQLITE_ROW)
            agents_[sqlite3_column_int64(agents_st_, 0)] = {Texte(agents_st_, 1), Texte(agents_st_, 2), Texte(agents_st_, 3),
                                                            Texte(agents_st_, 4)};
        sqlite3_reset(agents_st_);
        articles_.clear();
        while (sqlite3_step(articles_st_) == SQLITE_ROW)
            articles_[sqlite3_column_int64(articles_st_, 0)] = {Texte(articles_st_, 1), Texte(articles_st_, 2)};
        sqlite3_reset(articles_st_);
        for (int t = 0; t < 3; ++t) Onglet(t);
    }

    const bench::Cellules& cellules(int t) const { return grilles_[t]; }

    // What follows the rows of a grid: each row's key, its beneficiary's number (-1
    // when he is not found) and its article's label (none when not found).
    struct Suivies {
        std::vector<int64_t> cles, beneficiaires;
        std::vector<const std::string*> libelles;
    };
    const Suivies& suivies(int t) const { return suivies_[t]; }

private:
    struct Agent {
        std::string nom, prenom, a_nom, a_prenom;
    };

    static std::string Texte(sqlite3_stmt* st, int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
                 : std::string();
    }

    // The columns: key, date, article, beneficiary, object, amount, page.
    void Onglet(int t) {
        sqlite3_stmt* st = nature_st_;
        bench::Cellules& g = grilles_[t];
        g.Vider(9);
        // Made anew, as the window's lists are.
        Suivies& suivies = suivies_[t];
        suivies = Suivies();
        sqlite3_bind_int(st, 1, t + 1);
        static const bench::Montant_rapide masque(forms::Masque_cellule + " ");
        int n = 0;
        while (n < Plafond_lignes && sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            g.Ajouter(std::to_string(n));
            g.Ajouter(bench::Date_grille(sqlite3_column_text(st, 1), sqlite3_column_bytes(st, 1)));
            const auto a = articles_.find(sqlite3_column_int64(st, 2));
            g.Ajouter(a != articles_.end() ? a->second.first : std::string());
            g.Ajouter(std::string());
            const auto b = agents_.find(sqlite3_column_int64(st, 3));
            g.Ajouter(b != agents_.end() ? "  " + b->second.nom : std::string());
            g.Ajouter(b != agents_.end() ? "  " + b->second.prenom : std::string());
            if (sqlite3_column_type(st, 4) == SQLITE_NULL) g.Ajouter(std::string());
            else {
                std::string objet = " ";
                objet += bench::Sans_blancs(sqlite3_column_text(st, 4), sqlite3_column_bytes(st, 4));
                g.Ajouter(std::move(objet));
            }
            g.Ajouter(masque(sqlite3_column_double(st, 5)));
            const int64_t page = sqlite3_column_int64(st, 6);
            g.Ajouter(page > 0 ? std::to_string(page) : std::string());
            if (!suivre_) continue;
            suivies.cles.push_back(sqlite3_column_int64(st, 0));
            suivies.beneficiaires.push_back(b != agents_.end() ? b->first : -1);
            suivies.libelles.push_back(a != articles_.end() ? &a->second.second : nullptr);
        }
        sqlite3_reset(st);
    }

    bench::Connexion_brute c_;
    bool suivre_ = true;
    sqlite3_stmt *avec_articles_st_ = nullptr, *chapitres_st_ = nullptr, *agents_st_ = nullptr,
                 *articles_st_ = nullptr, *nature_st_ = nullptr;
    std::vector<std::string> chapitres_;
    std::unordered_map<int64_t, Agent> agents_;
    std::unordered_map<int64_t, std::pair<std::string, std::string>> articles_;
    bench::Cellules grilles_[3];
    Suivies suivies_[3];
};

// "" when the window's hidden lists beside grid t hold what the floor kept of its rows;
// else the first entry that differs.
std::string Ecart_suivies(budget::F23G& f, const F23G_plancher& plancher, int t) {
    const F23G_plancher::Suivies& s = plancher.suivies(t);
    const forms::ListBox* listes[] = {&f.Cles(t), &f.Beneficiaires(t), &f.List4(t + 1)};
    for (const forms::ListBox* l : listes)
        if (l->ListCount() != static_cast<int>(s.cles.size()))
            return l->Name() + ": " + std::to_string(l->ListCount()) + " entries, the baseline kept " +
                   std::to_string(s.cles.size());
    for (std::size_t i = 0; i < s.cles.size(); ++i) {
        const int r = static_cast<int>(i);
        const std::string libelle = s.libelles[i] ? *s.libelles[i] : std::string();
        if (f.Cles(t).Cle_lue(r) != s.cles[i] || f.Beneficiaires(t).List(r) != std::to_string(s.beneficiaires[i]) ||
            f.List4(t + 1).List(r) != libelle)
            return "tab " + std::to_string(t) + ", row " + std::to_string(r) + ": the window keeps " +
                   std::to_string(f.Cles(t).Cle_lue(r)) + ", '" + f.Beneficiaires(t).List(r) + "', '" +
                   f.List4(t + 1).List(r) + "', the baseline " + std::to_string(s.cles[i]) + ", '" +
                   std::to_string(s.beneficiaires[i]) + "', '" + libelle + "'";
    }
    return {};
}

void BM_F23G(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    {
        // The floor makes the window's cells, or the benchmark stops.
        budget::F23G f;
        f.Load();
        F23G_plancher plancher;
        plancher();
        bool memes = bench::Memes_cellules(state, {&f.Grille(0), &f.Grille(1), &f.Grille(2)},
                                           {&plancher.cellules(0), &plancher.cellules(1), &plancher.cellules(2)});
        for (int t = 0; t < 3 && memes; ++t)
            if (const std::string e = Ecart_suivies(f, plancher, t); !e.empty()) {
                state.SkipWithError(("the baseline's hidden lists differ from the window's: " + e).c_str());
                memes = false;
            }
        f.Unload();
        if (!memes) return;
    }
    bench::Comparer(
        state,
        [] {
            budget::F23G f;
            f.Load();
            benchmark::DoNotOptimize(f.Grille(0).Rows());
            f.Unload();
        },
        [&state] {
            auto plancher = std::make_shared<F23G_plancher>(state.range(0) != 0);
            return std::function<void()>([plancher] { (*plancher)(); });
        });
}
// Beside the lean floor (0: the cells alone) and the one that keeps the hidden lists' values (1).
BENCHMARK(BM_F23G)->ArgName("listes_cachees")->Arg(0)->Arg(1)->Apply(bench::Comparaison);

// ---- The credit recap -----------------------------------------------------------

// The recap's floor: the articles by code, then for each of its seven columns the
// running balances of the months before today's and the rows of today's month up to
// its last second, article by article (the window's queries, on a raw connection of
// the program's settings), each kept by article in whole centimes; then every cell
// as the window writes it (the figure in its mask and a blank, the availability of
// an article that moved) and the columns' totals.
class Disponib_plancher {
public:
    Disponib_plancher() : c_(Le_livre().base(), true) {
        articles_ = c_.Preparer("select num, code, libelle from Articles order by code");
        for (const Colonne& k : Colonnes) {
            balances_.push_back(c_.Preparer((std::string("select Num_Article as A, sum(Centimes) as S, sum(Lignes) as N "
                                                         "from Cumuls_articles where Mois < ? and Source = ?") +
                                             (k.genre ? " and Genre = ?" : "") + " group by Num_Article")
                                                .c_str()));
            lignes_.push_back(c_.Preparer((std::string("select ") + k.article +
                                           " as A, sum(centimes(montant)) as S, count(montant) as N from " + k.table +
                                           " where Date >= ? and Date <= ?" + (k.genre ? " and Type_Dep = ?" : "") +
                                           " group by +" + k.article)
                                              .c_str()));
        }
    }
    ~Disponib_plancher() {
        sqlite3_finalize(articles_);
        for (sqlite3_stmt* st : balances_) sqlite3_finalize(st);
        for (sqlite3_stmt* st : lignes_) sqlite3_finalize(st);
    }
    Disponib_plancher(const Disponib_plancher&) = delete;
    Disponib_plancher& operator=(const Disponib_plancher&) = delete;

    void operator()() {
        const rt::Date jour = rt::Date::today();
        const std::string mois = jour.iso().substr(0, 7), fin = jour.iso() + " 23:59:59";
        struct Somme {
            int64_t centimes = 0, lignes = 0;
        };
        std::unordered_map<int64_t, Somme> sommes[7];
        for (std::size_t k = 0; k < Colonnes.size(); ++k)
            for (sqlite3_stmt* st : {balances_[k], lignes_[k]}) {
                sqlite3_bind_text(st, 1, mois.c_str(), -1, SQLITE_STATIC);
                if (st == balances_[k]) {
                    sqlite3_bind_int(st, 2, Colonnes[k].source);
                    if (Colonnes[k].genre) sqlite3_bind_int(st, 3, Colonnes[k].genre);
                } else {
                    sqlite3_bind_text(st, 2, fin.c_str(), -1, SQLITE_STATIC);
                    if (Colonnes[k].genre) sqlite3_bind_int(st, 3, Colonnes[k].genre);
                }
                while (sqlite3_step(st) == SQLITE_ROW) {
                    if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
                    Somme& s = sommes[k][sqlite3_column_int64(st, 0)];
                    s.centimes += sqlite3_column_int64(st, 1);
                    s.lignes += sqlite3_column_int64(st, 2);
                }
                sqlite3_reset(st);
            }
        static const bench::Montant_rapide masque("### ### ### ");
        double totaux[10] = {};
        g_.Vider(10);
        while (sqlite3_step(articles_) == SQLITE_ROW) {
            const int64_t article = sqlite3_column_int64(articles_, 0);
            g_.Ajouter(Texte(articles_, 1));
            g_.Ajouter(Texte(articles_, 2));
            double disponible = 0;
            bool mouvement = false;
            for (std::size_t k = 0; k < Colonnes.size(); ++k) {
                const auto it = sommes[k].find(article);
                if (it == sommes[k].end() || it->second.lignes == 0) {
                    g_.Ajouter(" ");
                    continue;
                }
                const double montant = static_cast<double>(it->second.centimes) / 100;
                totaux[Colonnes[k].colonne] += montant;
                disponible += Colonnes[k].signe * montant;
                mouvement = true;
                g_.Ajouter(masque(montant));
            }
            if (mouvement) totaux[9] += disponible;
            g_.Ajouter(mouvement ? masque(disponible) : std::string());
        }
        sqlite3_reset(articles_);
        for (int c = 2; c <= 9; ++c) totaux_[c] = totaux[c] != 0 ? masque(totaux[c]) : std::string();
    }

    const bench::Cellules& cellules() const { return g_; }
    const std::string& total(int c) const { return totaux_[c]; }

private:
    // The grid's columns 2 to 8: the source of the running balances and the kind of
    // expense (0: every kind), the table of the rows and its article, and the sign
    // the figure takes in the availability.
    struct Colonne {
        int colonne;
        int source;
        int genre;
        const char* table;
        const char* article;
        int signe;
    };
    static constexpr std::array<Colonne, 7> Colonnes = {{
        {2, 1, 0, "Recettes", "Num_Article", +1},
        {3, 4, 0, "Transf", "art_source", -1},
        {4, 5, 0, "Transf", "art_Dest", +1},
        {5, 2, 1, "Depenses", "Num_Article", -1},
        {6, 2, 2, "Depenses", "Num_Article", -1},
        {7, 3, 0, "Remb", "Num_Article", +1},
        {8, 2, 3, "Depenses", "Num_Article", -1},
    }};

    static std::string Texte(sqlite3_stmt* st, int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
                 : std::string();
    }

    bench::Connexion_brute c_;
    sqlite3_stmt* articles_ = nullptr;
    std::vector<sqlite3_stmt*> balances_, lignes_;
    bench::Cellules g_;
    std::string totaux_[10];
};

void BM_Disponib(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    {
        // The floor makes the window's cells and totals, or the benchmark stops.
        budget::Disponib f;
        f.Load();
        Disponib_plancher plancher;
        plancher();
        bool memes = bench::Memes_cellules(state, {&f.Grid1}, {&plancher.cellules()});
        for (int c = 2; memes && c <= 9; ++c)
            if (f.LT(c).Caption() != plancher.total(c)) {
                state.SkipWithError(("the baseline's total differs from the window's in column " + std::to_string(c) +
                                     ": '" + f.LT(c).Caption() + "', the baseline '" + plancher.total(c) + "'")
                                        .c_str());
                memes = false;
            }
        f.Unload();
        if (!memes) return;
    }
    bench::Comparer(
        state,
        [] {
            budget::Disponib f;
            f.Load();
            benchmark::DoNotOptimize(f.LT(9).Caption());
            f.Unload();
        },
        [] {
            auto plancher = std::make_shared<Disponib_plancher>();
            return std::function<void()>([plancher] { (*plancher)(); });
        });
}
BENCHMARK(BM_Disponib)->Apply(bench::Comparaison);

// ---- The transfer list ----------------------------------------------------------

// The list's floor: its query on a raw connection of the program's settings (each
// transfer with its two articles), every cell as the window writes it: the row's
// number, the date, each article's code and label after a blank (nothing for an
// article gone), the amount in its mask.
class Translst_plancher {
public:
    Translst_plancher()
        : c_(Le_livre().base(), true),
          st_(c_.Preparer("select Transf.num, Transf.Date, Transf.montant, S.code, S.libelle, D.code, D.libelle"
                          " from Transf left join Articles as S on S.num = Transf.art_source"
                          " left join Articles as D on D.num = Transf.art_Dest order by Transf.Date, Transf.num")) {}
    ~Translst_plancher() { sqlite3_finalize(st_); }
    Translst_plancher(const Translst_plancher&) = delete;
    Translst_plancher& operator=(const Translst_plancher&) = delete;

    void operator()() {
        g_.Vider(7);
        static const bench::Montant_rapide masque(forms::Masque_cumul + " ");
        auto texte = [&](int c) {
            std::string s = " ";
            s.append(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)),
                     static_cast<std::size_t>(sqlite3_column_bytes(st_, c)));
            return s;
        };
        for (int64_t n = 1; sqlite3_step(st_) == SQLITE_ROW; ++n) {
            g_.Ajouter(bench::Nombre(n));
            g_.Ajouter(bench::Date_grille(sqlite3_column_text(st_, 1), sqlite3_column_bytes(st_, 1)));
            const bool source = sqlite3_column_type(st_, 3) != SQLITE_NULL;
            g_.Ajouter(source ? texte(3) : std::string());
            g_.Ajouter(source ? texte(4) : std::string());
            g_.Ajouter(masque(sqlite3_column_double(st_, 2)));
            const bool dest = sqlite3_column_type(st_, 5) != SQLITE_NULL;
            g_.Ajouter(dest ? texte(5) : std::string());
            g_.Ajouter(dest ? texte(6) : std::string());
        }
        sqlite3_reset(st_);
    }

    const bench::Cellules& cellules() const { return g_; }

private:
    bench::Connexion_brute c_;
    sqlite3_stmt* st_;
    bench::Cellules g_;
};

void BM_Translst(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    {
        // The floor makes the window's cells, or the benchmark stops.
        budget::Translst f;
        f.Load();
        Translst_plancher plancher;
        plancher();
        const bool memes = bench::Memes_cellules(state, {&f.Grid1}, {&plancher.cellules()});
        f.Unload();
        if (!memes) return;
    }
    bench::Comparer(
        state,
        [] {
            budget::Translst f;
            f.Load();
            benchmark::DoNotOptimize(f.Grid1.Rows());
            f.Unload();
        },
        [] {
            auto plancher = std::make_shared<Translst_plancher>();
            return std::function<void()>([plancher] { (*plancher)(); });
        });
}
BENCHMARK(BM_Translst)->Apply(bench::Comparaison);

// ---- What the indexes cost a bulk insert -----------------------------------------

// Arg 0: the expenses indexes of the previous release; 1: today's. Each sample
// writes into a fresh copy of the template, opened beforehand (untimed).
void BM_Insertion_depenses(benchmark::State& state) {
    const bool aujourd_hui = state.range(0) == 1;
    static const test_commun::Dossier_jetable jetable("bench_insertion_");
    const fs::path& dossier = jetable.chemin();
    const fs::path modele = dossier / "MODELE.MDB";
    if (!fs::exists(modele)) store::Creer_modele(modele);
    bench::Volumes v;
    v.depenses = 100'000;
    v.remb = v.recettes = v.transferts = 0;
    std::vector<int64_t> articles, chapitres;
    for (int i = 1; i <= 500; ++i) {
        articles.push_back(i);
        chapitres.push_back((i - 1) / 20 + 1);
    }
    const fs::path base = dossier / "BASE.MDB";
    std::shared_ptr<sqlite3> db;
    bench::Mesurer(
        state,
        [&] {
            sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
            bench::Ecrire_mouvements(db.get(), v, articles, chapitres);
            sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
        },
        [&] {
            db.reset();
            fs::copy_file(modele, base, fs::copy_options::overwrite_existing);
            db = std::shared_ptr<sqlite3>(bench::Ouvrir_brut(base), sqlite3_close);
            if (!aujourd_hui)
                for (const char* ix : {"Depenses__ix_type_article_date", "Depenses__ix_type_chapitre_date"}) {
                    const std::string sql = std::string("DROP INDEX \"") + ix + "\"";
                    sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr);
                }
        });
    db.reset();
    state.counters["lignes"] = v.depenses;
    std::error_code ec;
    fs::remove_all(dossier, ec);
}
BENCHMARK(BM_Insertion_depenses)->ArgName("index_du_jour")->DenseRange(0, 1)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
