// The register of beneficiaries on the working book (10 000 beneficiaries, a million
// expenses and 200 000 repayments over five years, 10 000 pending files, 5 000
// earlier loans): opening the card, moving to the next beneficiary (his row, his
// balances and his seven tabs), and the summary statement ("Recherche", Form24A:
// every active beneficiary with his totals over his whole history). Each beside a
// raw baseline through SQLite on the same file reading the same rows (the card's
// tabs the columns they show, each read once in its kind), measured in turns
// (benchmarks/livre/mesure.h). These baselines make no cell: they are raw reads,
// not floors.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "beneficiaries/agents.h"
#include "beneficiaries/form24a.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() { return bench::Livre_de_travail(); }

// Statements prepared once on a raw connection, finalized with it.
struct Requetes {
    bench::Connexion_brute c{Le_livre().base(), true};
    std::vector<sqlite3_stmt*> st;
    explicit Requetes(std::initializer_list<const char*> sql) {
        for (const char* q : sql) st.push_back(c.Preparer(q));
    }
    ~Requetes() {
        for (sqlite3_stmt* s : st) sqlite3_finalize(s);
    }
};

// Steps through a statement bound to one key, reading every column.
void Lire(sqlite3_stmt* st, int64_t cle) {
    sqlite3_bind_int64(st, 1, cle);
    bench::Lire_tout(st);
}

// The card opened: the lists, the active list, the first beneficiary shown.
void BM_Carte_ouverture(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Mesurer(state, [] {
        beneficiaries::Agents f;
        f.Load();
        if (f.Agent_affiche == 0) throw std::runtime_error("no beneficiary shown");
        f.Unload();
    });
}
BENCHMARK(BM_Carte_ouverture)->Apply(bench::Comparaison);

// The statements of one move of the card: the one shown still active, his place
// in the list (his names), the next one read by its key in the list's order, the
// count of the list and the place of the next one, then his row, his five totals
// (the book's running balances) and his seven tabs, each tab reading the columns
// its grid shows (the card's own statements read the whole rows).
const std::initializer_list<const char*> Par_agent = {
    "select * from AGENTS where num = ?",
    "select Bloc, Centimes from Cumuls_agents where num_agent = ? and Bloc >= 1 and Bloc <= 5",
    "select num, Date, objet, montant, Page, exercice from Depenses where num_agent = ? and Type_Dep = 1"
    " order by Date, num",
    "select num, Date, objet, montant, Page, exercice from Depenses where num_agent = ? and Type_Dep = 2"
    " order by Date, num",
    "select num, Date, Num_cheque, montant, exercice from Remb where num_agent = ? and Num_Depense <> 21"
    " order by Date, num",
    "select num, objet, NB_P, Date, date_tr, suite from Instces where num_agent = ? order by Date, num",
    "select Date, Objet, Montant, Remb, Solde from Passif where Num_Agent = ? order by Date",
    "select num, Date, objet, montant from Depenses where num_agent = ? and Type_Dep = 21 order by Date, num",
    "select num, Date, Num_cheque, montant from Remb where num_agent = ? and Num_Depense = 21 order by Date, num",
};

// Steps through a statement bound to one key, each column read once in the kind the
// engine holds it (a number as a number, a text as a text).
void Lire_valeurs(sqlite3_stmt* st, int64_t cle) {
    sqlite3_bind_int64(st, 1, cle);
    double s = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: s += double(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: s += sqlite3_column_double(st, c); break;
                case SQLITE_NULL: break;
                default: benchmark::DoNotOptimize(sqlite3_column_text(st, c)); break;
            }
    benchmark::DoNotOptimize(s);
    sqlite3_reset(st);
}

// The text of column c of the current row, "" for Null.
std::string Texte(sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// "Suivant": the save finds nothing typed, the next beneficiary is shown with every
// tab and balance. The baseline runs the same statements from the same beneficiary.
void BM_Carte_suivant(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    beneficiaries::Agents f;
    f.Load();
    const int64_t premier = f.Agent_affiche;
    int64_t lignes = 0, deplacements = 0;
    bench::Comparer(
        state,
        [&] {
            f.Barre(2);
            lignes += f.Nombre_aides + f.Nombre_prets + f.Nombre_remb + f.Nombre_instances +
                      f.Achats_coop.Nombre() + f.Remb_coop.Nombre();
            ++deplacements;
        },
        [premier] {
            auto r = std::make_shared<Requetes>(std::initializer_list<const char*>{
                "select num from AGENTS where num = ? and suppr = 0",
                "select Nom, Prenom from AGENTS where num = ? and suppr = 0",
                "select num from AGENTS where suppr = 0 and (Nom, Prenom, num) > (?, ?, ?) "
                "order by Nom, Prenom, num limit 1",
                "select (select count(*) from AGENTS) - "
                "(select count(*) from AGENTS where suppr is null or suppr < 0 or suppr > 0)",
                "select (select count(*) from AGENTS where suppr = 0 and (Nom, Prenom, num) < (?1, ?2, ?3)) + "
                "(select count(*) from AGENTS where suppr = 0 and Nom is null) + "
                "(select count(*) from AGENTS where suppr = 0 and Nom = ?1 and Prenom is null)"});
            auto par_cle = std::make_shared<Requetes>(Par_agent);
            // Starts from the card's first beneficiary and moves on at each run.
            auto courant = std::make_shared<int64_t>(premier);
            return [r, par_cle, courant] {
                auto noms = [&](int64_t cle) {
                    sqlite3_stmt* st = r->st[1];
                    sqlite3_bind_int64(st, 1, cle);
                    std::vector<std::string> n;
                    if (sqlite3_step(st) == SQLITE_ROW) n = {Texte(st, 0), Texte(st, 1)};
                    sqlite3_reset(st);
                    return n;
                };
                Lire(r->st[0], *courant);
                std::vector<std::string> n = noms(*courant);
                sqlite3_stmt* voisin = r->st[2];
                sqlite3_bind_text(voisin, 1, n[0].c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(voisin, 2, n[1].c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(voisin, 3, *courant);
                if (sqlite3_step(voisin) == SQLITE_ROW) *courant = sqlite3_column_int64(voisin, 0);
                sqlite3_reset(voisin);
                bench::Lire_tout(r->st[3]);
                n = noms(*courant);
                sqlite3_bind_text(r->st[4], 1, n[0].c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(r->st[4], 2, n[1].c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(r->st[4], 3, *courant);
                bench::Lire_tout(r->st[4]);
                for (sqlite3_stmt* st : par_cle->st) Lire_valeurs(st, *courant);
            };
        });
    f.Unload();
    state.counters["lignes_par_fiche"] = deplacements ? double(lignes) / double(deplacements) : 0;
}
BENCHMARK(BM_Carte_suivant)->Apply(bench::Comparaison);

// The summary statement: every active beneficiary (10 000) with his five totals
// (the book's running balances) and what he still has to repay, the column totals
// under the grid.
void BM_Form24A(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Comparer(
        state,
        [] {
            beneficiaries::Form24A f;
            f.Load();
            if (f.Liste.Nombre() < 10'000) throw std::runtime_error("statement incomplete");
            f.Unload();
        },
        [] {
            auto r = std::make_shared<Requetes>(std::initializer_list<const char*>{
                "select num_Daira from Communes order by num", "select * from Dairate order by denom",
                "select * from Fonctions order by denom",
                "select num, Nom, Prenom, sexe from AGENTS where suppr = 0 order by Nom, Prenom, num",
                "select num_agent, Bloc, Centimes, Lignes from Cumuls_agents where num_agent is not null"});
            return [r] {
                for (sqlite3_stmt* st : r->st) bench::Lire_tout(st);
            };
        });
}
BENCHMARK(BM_Form24A)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
