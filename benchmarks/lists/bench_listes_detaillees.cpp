// The detailed lists of aids, loans and repayments on a working book of
// 1 000 000 expenses and 200 000 repayments spread over five years (2021 to
// 2025; half the expenses loans, a quarter aids): each window opened
// and one month (March 2025) applied, as the clerk does it; then the same with
// an article and a fiscal year (the window alone). Each month beside its floor:
// the same statements (same text, same indexes) on a raw connection of the
// program's settings, making every text the window shows (the period's boxes,
// the panel's chapters and articles, the title, the amount before the month, the
// total and the grid's cells), checked against the window's before the measure;
// the two measured in turns (benchmarks/livre/mesure.h).
// The amount before the month sums every row of the kind since 2021.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "benchmarks/livre/cellules.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "lists/f23.h"
#include "platform/forms/forms.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace {

using lists::Nature_liste;

const bench::Grand_livre& Le_livre() { return bench::Livre_de_travail(); }

// The statements of one list: the range of the kind at opening, the chapters,
// the count and sum of the month, the sum before it, its first and last dates,
// its rows with their article and beneficiary.
std::vector<std::pair<std::string, std::vector<std::string>>> Requetes(const char* table, const char* type) {
    const std::string t = table;
    const std::string kind = *type ? std::string(" X.Type_Dep = ") + type + " AND" : std::string();
    const std::string mois = " WHERE" + kind + " X.Date >= ? AND X.Date <= ?";
    const std::vector<std::string> bornes = {"2025-03-01", "2025-03-31 23:59:59"};
    const std::string de = " FROM " + t + " AS X";
    const std::string source = t == "Remb" ? "3" : "2";
    return {
        {"SELECT X.Date" + de + " WHERE" + kind + " X.Date IS NOT NULL ORDER BY X.Date LIMIT 1", {}},
        {"SELECT X.Date" + de + " WHERE" + kind + " X.Date IS NOT NULL ORDER BY X.Date DESC LIMIT 1", {}},
        {"SELECT DISTINCT Num_Chapitre FROM Articles", {}},
        {"SELECT * FROM Chapitres ORDER BY code", {}},
        {"SELECT count(*), sum(centimes(X.montant))" + de + mois, bornes},
        // Before the month: the running balances of the months before, the rows of its days before.
        {"SELECT sum(Centimes), sum(Lignes) FROM Cumuls_mois WHERE Source = " + source +
             (*type ? std::string(" AND Genre = ") + type : std::string()) + " AND Mois < ?",
         {"2025-03"}},
        {"SELECT sum(centimes(X.montant)), count(X.montant)" + de + " WHERE" + kind + " X.Date >= ? AND X.Date < ?",
         {"2025-03", "2025-03-01"}},
        {"SELECT X.Date" + de + mois + " AND X.Date IS NOT NULL ORDER BY X.Date LIMIT 1", bornes},
        {"SELECT X.Date" + de + mois + " AND X.Date IS NOT NULL ORDER BY X.Date DESC LIMIT 1", bornes},
        {"SELECT X.num, X.Date, X.montant, X.exercice," + std::string(*type ? " X.Page," : "") +
             " A.num, A.code, A.libelle, A.a_Libelle, G.num, G.Nom, G.Prenom, G.a_nom, G.a_prenom" + de +
             " LEFT JOIN Articles AS A ON A.num = X.Num_Article LEFT JOIN AGENTS AS G ON G.num = X.num_agent" + mois +
             " ORDER BY X.Date, X.num LIMIT 16351",
         bornes},
    };
}

// The texts of the window for one month: the period of the kind in the boxes, the
// chapters and the first chapter's articles of the panel, the title, the amount
// before the month, the total and the grid's cells.
struct Textes_liste {
    std::vector<std::string> boites, chapitres, articles, etiquettes;
    bench::Cellules grille;
};

// A stored date as the window writes it ("" for Null).
std::string Date_ecran(sqlite3_stmt* st, int c) {
    return bench::Date_grille(sqlite3_column_text(st, c), sqlite3_column_bytes(st, c));
}

// The text of column c, "" for Null.
std::string Texte(sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
             : std::string();
}

// A list's floor for one month: the same statements (Requetes) on a raw connection
// of the program's settings, with the chapters' articles of the panel, and every text
// the window shows made from the engine's values.
class Plancher_liste {
public:
    Plancher_liste(Nature_liste n, const char* table, const char* type)
        : c_(Le_livre().base(), true), nature_(n), requetes_(Requetes(table, type)) {
        for (const auto& [q, v] : requetes_) st_.push_back(c_.Preparer(q.c_str()));
        articles_st_ = c_.Preparer("SELECT num, code, libelle FROM Articles WHERE num_Chapitre = ? ORDER BY code");
    }
    ~Plancher_liste() {
        for (sqlite3_stmt* s : st_) sqlite3_finalize(s);
        sqlite3_finalize(articles_st_);
    }
    Plancher_liste(const Plancher_liste&) = delete;
    Plancher_liste& operator=(const Plancher_liste&) = delete;

    void operator()() {
        const lists::Reglage_liste& r = lists::Reglage_de(nature_);
        const bool bordereau = nature_ != Nature_liste::Remboursements;
        Textes_liste& t = textes;
        // The period of the kind.
        std::vector<std::string>().swap(t.boites);
        for (int k : {0, 1}) {
            sqlite3_stmt* st = Lier(k);
            t.boites.push_back(sqlite3_step(st) == SQLITE_ROW ? Date_ecran(st, 0) : std::string());
            sqlite3_reset(st);
        }
        // The chapters that hold an article, the first one's articles.
        std::unordered_set<int64_t> avec_articles;
        for (sqlite3_stmt* st = Lier(2); sqlite3_step(st) == SQLITE_ROW;) avec_articles.insert(sqlite3_column_int64(st, 0));
        sqlite3_reset(st_[2]);
        std::vector<std::string>().swap(t.chapitres);
        int64_t premier = -1;
        for (sqlite3_stmt* st = Lier(3); sqlite3_step(st) == SQLITE_ROW;) {
            const int64_t num = sqlite3_column_int64(st, 0);
            if (!avec_articles.count(num)) continue;
            if (t.chapitres.empty()) premier = num;
            t.chapitres.push_back(Texte(st, 2));
        }
        sqlite3_reset(st_[3]);
        std::vector<std::string>().swap(t.articles);
        if (premier >= 0) {
            sqlite3_bind_int64(articles_st_, 1, premier);
            while (sqlite3_step(articles_st_) == SQLITE_ROW)
                t.articles.emplace_back(bench::Sans_blancs(sqlite3_column_text(articles_st_, 2),
                                                           sqlite3_column_bytes(articles_st_, 2)));
            sqlite3_reset(articles_st_);
        }
        // The month's sums, the amount before it, its first and last dates.
        rt::Somme_centimes selection, anterieur;
        {
            sqlite3_stmt* st = Lier(4);
            if (sqlite3_step(st) == SQLITE_ROW) selection = bench::Somme_brute(st, 1);
            sqlite3_reset(st);
        }
        int64_t lignes_avant = 0;
        for (int k : {5, 6}) {
            sqlite3_stmt* st = Lier(k);
            if (sqlite3_step(st) == SQLITE_ROW) {
                anterieur.Ajouter(bench::Somme_brute(st, 0));
                lignes_avant += sqlite3_column_int64(st, 1);
            }
            sqlite3_reset(st);
        }
        std::string dates[2];
        for (int k : {7, 8}) {
            sqlite3_stmt* st = Lier(k);
            if (sqlite3_step(st) == SQLITE_ROW) dates[k - 7] = Date_ecran(st, 0);
            sqlite3_reset(st);
        }
        // The rows: key, date, amount, fiscal year, (slip,) the article, the beneficiary.
        t.grille.Vider(bordereau ? 9 : 8);
        const int a = bordereau ? 5 : 4;
        sqlite3_stmt* st = Lier(9);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            t.grille.Ajouter(bench::Nombre(n));
            t.grille.Ajouter(Date_ecran(st, 1));
            const bool article = sqlite3_column_type(st, a) != SQLITE_NULL;
            t.grille.Ajouter(article ? Texte(st, a + 1) : std::string());
            t.grille.Ajouter(article ? " " + Texte(st, a + 2) : std::string());
            static const bench::Montant_rapide masque(forms::Masque_cellule);
            t.grille.Ajouter(masque(sqlite3_column_double(st, 2)));
            const bool agent = sqlite3_column_type(st, a + 4) != SQLITE_NULL;
            t.grille.Ajouter(agent ? " " + Texte(st, a + 5) : std::string());
            t.grille.Ajouter(agent ? " " + Texte(st, a + 6) : std::string());
            if (bordereau) {
                const int64_t page = sqlite3_column_int64(st, 4);
                t.grille.Ajouter(page > 0 ? bench::Nombre(page) : std::string());
            }
            t.grille.Ajouter(sqlite3_column_type(st, 3) == SQLITE_NULL ? std::string()
                                                                      : bench::Nombre(sqlite3_column_int64(st, 3)));
        }
        sqlite3_reset(st);
        // The title, the amount before the month, the total.
        rt::Somme_centimes total = selection;
        if (lignes_avant > 0) total.Ajouter(anterieur);
        t.etiquettes = {std::string(r.titre_ecran) + "\n" + r.periode_ecran + dates[0] + " au " + dates[1],
                        lignes_avant > 0 ? rt::Format_somme(anterieur.centimes(), forms::Masque_montant) + " " : "",
                        total.positive() ? rt::Format_somme(total.centimes(), forms::Masque_montant) + " " : ""};
    }

    Textes_liste textes;

private:
    // Statement k with its values bound (whole numbers as such, dates as text).
    sqlite3_stmt* Lier(std::size_t k) {
        const std::vector<std::string>& v = requetes_[k].second;
        for (std::size_t i = 0; i < v.size(); ++i)
            sqlite3_bind_text(st_[k], static_cast<int>(i + 1), v[i].c_str(), -1, SQLITE_STATIC);
        return st_[k];
    }

    bench::Connexion_brute c_;
    Nature_liste nature_;
    std::vector<std::pair<std::string, std::vector<std::string>>> requetes_;
    std::vector<sqlite3_stmt*> st_;
    sqlite3_stmt* articles_st_ = nullptr;
};

// The window opened and March 2025 applied, as the clerk does it.
void Un_mois(lists::Liste_detaillee& f) {
    f.Load();
    f.Text1(1).Text("01/03/2025");
    f.Text1(2).Text("31/03/2025");
    f.Image2(0).User_click();
}

// Opens the list, applies March 2025 and closes it; beside it, its floor, whose texts
// are checked against the window's before the measure.
void Ouvrir(benchmark::State& state, Nature_liste n, const char* table, const char* type) {
    Le_livre();
    forms::Headless h;
    {
        lists::Liste_detaillee f(n);
        f.Load();
        Plancher_liste plancher(n, table, type);
        plancher();
        const Textes_liste& t = plancher.textes;
        std::string e;
        const std::string ouverture[2] = {f.Text1(1).Text(), f.Text1(2).Text()};
        for (int k : {0, 1})
            if (e.empty() && ouverture[k] != t.boites[static_cast<std::size_t>(k)])
                e = "Text1(" + std::to_string(k + 1) + "): the window shows '" + ouverture[k] + "', the baseline '" +
                    t.boites[static_cast<std::size_t>(k)] + "'";
        if (e.empty()) e = bench::Ecart_liste("List2(0)", f.List2(0), t.chapitres);
        if (e.empty()) e = bench::Ecart_liste("List2(1)", f.List2(1), t.articles);
        f.Text1(1).Text("01/03/2025");
        f.Text1(2).Text("31/03/2025");
        f.Image2(0).User_click();
        const std::string montres[3] = {f.Label1.Caption(), f.Label4(8).Caption(), f.Label4(13).Caption()};
        const char* noms[3] = {"Label1", "Label4(8)", "Label4(13)"};
        for (int k = 0; k < 3 && e.empty(); ++k)
            if (montres[k] != t.etiquettes[static_cast<std::size_t>(k)])
                e = std::string(noms[k]) + ": the window shows '" + montres[k] + "', the baseline '" +
                    t.etiquettes[static_cast<std::size_t>(k)] + "'";
        if (!e.empty()) {
            state.SkipWithError(("the baseline's texts differ from the window's: " + e).c_str());
            f.Unload();
            return;
        }
        const bool memes = bench::Memes_cellules(state, {&f.Grid1}, {&t.grille});
        f.Unload();
        if (!memes) return;
    }
    double lignes = 0, selection = 0;
    bench::Comparer(
        state,
        [&] {
            lists::Liste_detaillee f(n);
            Un_mois(f);
            benchmark::DoNotOptimize(f.Sommes()->selection);
            lignes = f.Liste.Nombre();
            selection = static_cast<double>(f.Sommes()->nombre);
            f.Unload();
        },
        [n, table, type] {
            auto p = std::make_shared<Plancher_liste>(n, table, type);
            return std::function<void()>([p] { (*p)(); });
        });
    state.counters["lignes"] = lignes;
    state.counters["selection"] = selection;
}

void BM_Aides_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Aides, "Depenses", "1"); }
void BM_Prets_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Prets, "Depenses", "2"); }
void BM_Remboursements_un_mois(benchmark::State& s) { Ouvrir(s, Nature_liste::Remboursements, "Remb", ""); }

BENCHMARK(BM_Aides_un_mois)->Name("F23A_un_mois")->Apply(bench::Comparaison);
BENCHMARK(BM_Prets_un_mois)->Name("F23B_un_mois")->Apply(bench::Comparaison);
BENCHMARK(BM_Remboursements_un_mois)->Name("F23C_un_mois")->Apply(bench::Comparaison);

// With an article and a fiscal year: the window alone.
void BM_Aides_un_mois_article(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Mesurer(state, [] {
        lists::Liste_detaillee f(Nature_liste::Aides);
        f.Load();
        f.Text1(1).Text("01/03/2025");
        f.Text1(2).Text("31/03/2025");
        f.SSCheck2.Value(forms::vbChecked);
        f.SSCheck4.Value(forms::vbChecked);
        f.Text3.Text("2025");
        f.Image2(0).User_click();
        benchmark::DoNotOptimize(f.Sommes()->selection);
        f.Unload();
    });
}
BENCHMARK(BM_Aides_un_mois_article)->Name("F23A_un_mois_article_exercice")->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
