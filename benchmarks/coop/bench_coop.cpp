// The shop's reports on a book of 1 000 000 expenses (a tenth of them
// cooperative sales, each naming one of 2 000 products), 200 000 repayments,
// 50 000 repayments of cooperative purchases and 200 000 stock entries over two
// years: the stock-movements report opened on a quarter (every product's four
// figures), a product's detail, the cooperative recap opened (the whole history:
// both lists reach the display cap) and of a month. The stock report and the recap
// each beside its floor: the window's own queries on a raw connection of the
// program's settings, making every cell text of its grids and its totals, checked
// against the window's before the measure; the product's detail beside the raw
// SQLite of its queries (same text, same indexes, every column read). Each pair
// measured in turns (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchmarks/livre/cellules.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "coop/j_stock.h"
#include "coop/recap_coop.h"
#include "coop/ventes/stock.h"
#include "platform/forms/forms.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() {
    bench::Volumes v;
    v.produits = 2'000;
    v.entrees_stock = 200'000;
    v.remb_coop = 50'000;
    return bench::Livre_ouvert(v);
}

void Periode(const char* debut, const char* fin) {
    auto& p = store::etat().Params_dialogue;
    p[1] = "3";
    p[2] = debut;
    p[3] = fin;
}

// ---- Raw SQLite ---------------------------------------------------------------

// The statements of a measure prepared once on a raw connection, each run with its
// text values, every column of at most `plafond` rows read once in its kind.
struct Brut : bench::Connexion_brute {
    struct Requete {
        const char* sql;
        std::vector<std::string> valeurs;
        int plafond = -1;
    };
    explicit Brut(std::vector<Requete> r) : Connexion_brute(Le_livre().base(), true), requetes(std::move(r)) {
        for (const Requete& q : requetes) st.push_back(Preparer(q.sql));
    }
    ~Brut() {
        for (sqlite3_stmt* x : st) sqlite3_finalize(x);
    }
    void operator()() const {
        double s = 0;
        for (std::size_t k = 0; k < st.size(); ++k) {
            for (std::size_t i = 0; i < requetes[k].valeurs.size(); ++i)
                sqlite3_bind_text(st[k], int(i + 1), requetes[k].valeurs[i].c_str(), -1, SQLITE_TRANSIENT);
            int n = 0;
            while ((requetes[k].plafond < 0 || n < requetes[k].plafond) && sqlite3_step(st[k]) == SQLITE_ROW) {
                // Each column read once, in the kind the engine holds it.
                for (int c = 0; c < sqlite3_column_count(st[k]); ++c) switch (sqlite3_column_type(st[k], c)) {
                        case SQLITE_INTEGER: s += double(sqlite3_column_int64(st[k], c)); break;
                        case SQLITE_FLOAT: s += sqlite3_column_double(st[k], c); break;
                        case SQLITE_NULL: break;
                        default: benchmark::DoNotOptimize(sqlite3_column_text(st[k], c)); break;
                    }
                ++n;
            }
            sqlite3_reset(st[k]);
        }
        benchmark::DoNotOptimize(s);
    }
    std::vector<Requete> requetes;
    std::vector<sqlite3_stmt*> st;
};

std::function<std::function<void()>()> Baseline(std::vector<Brut::Requete> r) {
    return [r] {
        auto b = std::make_shared<Brut>(r);
        return std::function<void()>([b] { (*b)(); });
    };
}

// ---- The stock report -----------------------------------------------------------

// The report's floor: its four grouped sums and its products read raw, each sum kept
// in a table by product, then every listed product's cells as the window writes
// them: its row number, designation, unit and four figures, nothing for 0.
class Stock_plancher {
public:
    Stock_plancher(std::string debut, std::string fin)
        : c_(Le_livre().base(), true), debut_(std::move(debut)), fin_(std::move(fin)) {
        const char* const entrees = "select num_produit as P, sum(entree) as S from MVM_STOCK where num_produit > 0 "
                                    "and contrepartie < 3 and Date ";
        const char* const sorties = "select num_produit as P, sum(sortie) as S from Depenses where num_produit > 0 "
                                    "and Date ";
        for (const char* t : {entrees, sorties}) {
            avant_.push_back(c_.Preparer((std::string(t) + "< ? group by num_produit").c_str()));
            pendant_.push_back(c_.Preparer((std::string(t) + ">= ? and Date <= ? group by num_produit").c_str()));
        }
        produits_ = c_.Preparer("select num, denom, a_denom, unite, a_unite, cout from Produits order by denom");
    }
    ~Stock_plancher() {
        for (sqlite3_stmt* st : avant_) sqlite3_finalize(st);
        for (sqlite3_stmt* st : pendant_) sqlite3_finalize(st);
        sqlite3_finalize(produits_);
    }
    Stock_plancher(const Stock_plancher&) = delete;
    Stock_plancher& operator=(const Stock_plancher&) = delete;

    void operator()() {
        std::unordered_map<int64_t, double> sommes[4];
        for (int k = 0; k < 4; ++k) {
            sqlite3_stmt* st = k < 2 ? avant_[k] : pendant_[k - 2];
            sqlite3_bind_text(st, 1, debut_.c_str(), -1, SQLITE_STATIC);
            if (k >= 2) sqlite3_bind_text(st, 2, fin_.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                if (sqlite3_column_type(st, 1) != SQLITE_NULL)
                    sommes[k][sqlite3_column_int64(st, 0)] = sqlite3_column_double(st, 1);
            sqlite3_reset(st);
        }
        auto lire = [](const std::unordered_map<int64_t, double>& m, int64_t p) {
            const auto i = m.find(p);
            return i == m.end() ? 0.0 : i->second;
        };
        auto chiffre = [](double x) { return x == 0 ? std::string() : " " + rt::Nombre_texte(x); };
        g_.Vider(7);
        int n = 0;
        while (sqlite3_step(produits_) == SQLITE_ROW) {
            const int64_t p = sqlite3_column_int64(produits_, 0);
            const double initial = coop::Arrondi_quantite(lire(sommes[0], p) - lire(sommes[1], p));
            const double entrees = coop::Arrondi_quantite(lire(sommes[2], p));
            const double sorties = coop::Arrondi_quantite(lire(sommes[3], p));
            const double final = coop::Arrondi_quantite(initial + entrees - sorties);
            if (initial == 0 && entrees == 0 && sorties == 0 && final == 0) continue;
            g_.Ajouter(" " + std::to_string(++n));
            g_.Ajouter(" " + Texte(produits_, 1));
            g_.Ajouter(Texte(produits_, 3));
            g_.Ajouter(chiffre(initial));
            g_.Ajouter(chiffre(entrees));
            g_.Ajouter(chiffre(sorties));
            g_.Ajouter(chiffre(final));
        }
        sqlite3_reset(produits_);
    }

    const bench::Cellules& cellules() const { return g_; }

private:
    static std::string Texte(sqlite3_stmt* st, int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
                 : std::string();
    }

    bench::Connexion_brute c_;
    std::string debut_, fin_;
    std::vector<sqlite3_stmt*> avant_, pendant_;
    sqlite3_stmt* produits_ = nullptr;
    bench::Cellules g_;
};

void BM_Stock_un_trimestre(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    double produits = 0;
    const std::string d = "2025-04-01", f = "2025-06-30";
    auto ouvrir = [](coop::J_STOCK& w) {
        Periode("01/04/2025", "30/06/2025");
        w.Load();
    };
    {
        // The floor makes the window's cells, or the benchmark stops.
        coop::J_STOCK w;
        ouvrir(w);
        Stock_plancher plancher(d, f);
        plancher();
        const bool memes = bench::Memes_cellules(state, {&w.Grid1}, {&plancher.cellules()});
        w.Unload();
        if (!memes) return;
    }
    bench::Comparer(
        state,
        [&] {
            coop::J_STOCK w;
            ouvrir(w);
            produits = double(w.Lignes().size());
            w.Unload();
        },
        [d, f] {
            auto plancher = std::make_shared<Stock_plancher>(d, f);
            return std::function<void()>([plancher] { (*plancher)(); });
        });
    state.counters["produits"] = produits;
}
BENCHMARK(BM_Stock_un_trimestre)->Apply(bench::Comparaison);

// The detail of the first product listed.
void BM_Stock_detail(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    Periode("01/04/2025", "30/06/2025");
    coop::J_STOCK w;
    w.Load();
    const std::string p = "1", d = "2025-04-01", f = "2025-06-30 23:59:59";
    bench::Comparer(
        state,
        [&] {
            w.Zoom();
            w.Image1(1).Click();
        },
        Baseline({{"select num, Date, entree from MVM_STOCK where num_produit = ? and Date >= ? and Date <= ? "
                   "order by Date, num",
                   {p, d, f}},
                  {"select Depenses.num, Depenses.Date, Depenses.sortie, AGENTS.num, AGENTS.Nom, AGENTS.Prenom from "
                   "Depenses left join AGENTS on AGENTS.num = Depenses.num_agent where Depenses.num_produit = ? and "
                   "Depenses.Date >= ? and Depenses.Date <= ? order by Depenses.Date, Depenses.num",
                   {p, d, f}}}));
    w.Unload();
}
BENCHMARK(BM_Stock_detail)->Apply(bench::Comparaison);

// ---- The cooperative recap ------------------------------------------------------------

// The recap's floor: its two tabs' queries on a raw connection of the program's
// settings, each stopped at the display cap, every cell as the window writes it (the
// row's number, the date, the beneficiary's names, the amount in its mask, the object
// or mode after a blank) and each tab's total of the listed amounts in whole
// centimes. Opening, the first and the last day of the expenses read first, as the
// default period.
class Recap_plancher {
public:
    explicit Recap_plancher(bool ouverture) : c_(Le_livre().base(), true) {
        if (ouverture) bornes_ = c_.Preparer(coop::Recap_Coop::Requete_bornes());
        for (int o : {0, 1}) onglets_[o] = c_.Preparer(Requetes[o]);
    }
    ~Recap_plancher() {
        sqlite3_finalize(bornes_);
        for (sqlite3_stmt* st : onglets_) sqlite3_finalize(st);
    }
    Recap_plancher(const Recap_plancher&) = delete;
    Recap_plancher& operator=(const Recap_plancher&) = delete;

    // The period's first and last days, "yyyy-mm-dd"; at the opening, the bounds
    // read from the book.
    void operator()(std::string debut = {}, std::string fin = {}) {
        if (bornes_) {
            if (sqlite3_step(bornes_) == SQLITE_ROW && sqlite3_column_type(bornes_, 0) != SQLITE_NULL) {
                debut.assign(reinterpret_cast<const char*>(sqlite3_column_text(bornes_, 0)), 10);
                fin.assign(reinterpret_cast<const char*>(sqlite3_column_text(bornes_, 1)), 10);
            }
            sqlite3_reset(bornes_);
        }
        for (int o : {0, 1}) Onglet(o, debut, fin);
    }

    const bench::Cellules& cellules(int o) const { return grilles_[o]; }
    const std::string& total(int o) const { return totaux_[o]; }

private:
    static constexpr const char* Requetes[2] = {
        "select Depenses.num, Depenses.Date, Depenses.num_agent, Depenses.montant, Depenses.objet, AGENTS.num, "
        "AGENTS.Nom, AGENTS.Prenom from Depenses left join AGENTS on AGENTS.num = Depenses.num_agent where "
        "Depenses.Type_Dep = 21 and Depenses.Date >= ? and Depenses.Date <= ? order by Depenses.Date, Depenses.num",
        "select Remb.num, Remb.Date, Remb.num_agent, Remb.montant, Remb.Num_cheque, AGENTS.num, AGENTS.Nom, "
        "AGENTS.Prenom from Remb left join AGENTS on AGENTS.num = Remb.num_agent where Remb.Num_Depense = 21 "
        "and Remb.Date >= ? and Remb.Date <= ? order by Remb.Date, Remb.num"};

    void Onglet(int o, const std::string& debut, const std::string& fin) {
        sqlite3_stmt* st = onglets_[o];
        bench::Cellules& g = grilles_[o];
        g.Vider(5);
        sqlite3_bind_text(st, 1, debut.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, fin.c_str(), -1, SQLITE_STATIC);
        static const bench::Montant_rapide masque("### ### ###.00 "), masque_total("### ### ###.00");
        rt::Somme_centimes total;
        int n = 0;
        while (n < 16351 && sqlite3_step(st) == SQLITE_ROW) {
            g.Ajouter(std::to_string(++n));
            g.Ajouter(bench::Date_grille(sqlite3_column_text(st, 1), sqlite3_column_bytes(st, 1)));
            if (sqlite3_column_type(st, 5) == SQLITE_NULL) g.Ajouter(std::string());
            else {
                std::string nom = " ";
                nom += bench::Sans_blancs(sqlite3_column_text(st, 6), sqlite3_column_bytes(st, 6));
                nom += ' ';
                nom += bench::Sans_blancs(sqlite3_column_text(st, 7), sqlite3_column_bytes(st, 7));
                g.Ajouter(std::move(nom));
            }
            const double montant = sqlite3_column_double(st, 3);
            g.Ajouter(masque(montant));
            total.Ajouter(montant);
            if (sqlite3_column_type(st, 4) == SQLITE_NULL) g.Ajouter(std::string());
            else {
                std::string texte = " ";
                texte += bench::Sans_blancs(sqlite3_column_text(st, 4), sqlite3_column_bytes(st, 4));
                g.Ajouter(std::move(texte));
            }
        }
        sqlite3_reset(st);
        totaux_[o] = total.nulle() || !total.positive() ? std::string() : masque_total.Somme(total);
    }

    bench::Connexion_brute c_;
    sqlite3_stmt* bornes_ = nullptr;
    sqlite3_stmt* onglets_[2] = {};
    bench::Cellules grilles_[2];
    std::string totaux_[2];
};

// The window's two grids and totals beside the floor's: false, the benchmark
// stopped, at the first difference.
bool Memes_que_le_plancher(benchmark::State& state, coop::Recap_Coop& w, const Recap_plancher& p) {
    if (!bench::Memes_cellules(state, {&w.Grid1(0), &w.Grid1(1)}, {&p.cellules(0), &p.cellules(1)})) return false;
    for (int o : {0, 1})
        if (w.Label4(10 + o).Caption() != p.total(o)) {
            state.SkipWithError(("the baseline's total differs from the window's: '" + w.Label4(10 + o).Caption() +
                                 "', the baseline '" + p.total(o) + "'")
                                    .c_str());
            return false;
        }
    return true;
}

// Opening: the default period runs over the whole history (both lists stop at the
// display cap, after its message).
void BM_Recap_ouverture(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    double lignes = 0, remboursements = 0;
    {
        // The floor makes the window's cells, or the benchmark stops.
        coop::Recap_Coop w;
        w.Load();
        Recap_plancher plancher(true);
        plancher();
        const bool memes = Memes_que_le_plancher(state, w, plancher);
        w.Unload();
        if (!memes) return;
    }
    bench::Comparer(
        state,
        [&] {
            coop::Recap_Coop w;
            w.Load();
            lignes = double(w.List_Av(0).ListCount() + w.List1_Dep(0).ListCount());
            remboursements = double(w.List1_Dep(0).ListCount());
            w.Unload();
        },
        [] {
            auto plancher = std::make_shared<Recap_plancher>(true);
            return std::function<void()>([plancher] { (*plancher)(); });
        });
    state.counters["lignes"] = lignes;
    state.counters["remboursements"] = remboursements;
}
BENCHMARK(BM_Recap_ouverture)->Apply(bench::Comparaison);

// A month applied, the window already open.
void BM_Recap_un_mois(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    coop::Recap_Coop w;
    w.Load();
    double lignes = 0;
    auto appliquer = [&] {
        w.Text1(1).Text("01/06/2025");
        w.Text1(2).Text("30/06/2025");
        w.Valider_periode();
    };
    {
        // The floor makes the window's cells, or the benchmark stops.
        appliquer();
        Recap_plancher plancher(false);
        plancher("2025-06-01", "2025-06-30");
        if (!Memes_que_le_plancher(state, w, plancher)) {
            w.Unload();
            return;
        }
    }
    bench::Comparer(
        state,
        [&] {
            appliquer();
            lignes = double(w.List_Av(0).ListCount() + w.List1_Dep(0).ListCount());
        },
        [] {
            auto plancher = std::make_shared<Recap_plancher>(false);
            return std::function<void()>([plancher] { (*plancher)("2025-06-01", "2025-06-30"); });
        });
    w.Unload();
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_Recap_un_mois)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
