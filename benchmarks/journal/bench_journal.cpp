// The activity journal on a book of 1 000 000 expenses and 200 000 repayments
// spread over five years (2021 to 2025): the window opened on one month (the
// last, whose amounts brought forward sum nearly every row), the refresh that
// restricts that month to one fiscal year, and the window opened on a quarter; then each filler alone, each followed by the
// raw SQLite of the same queries (same text, same indexes, every column read),
// named "<filler>/SQL_brut".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "journal/jrnal.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() { return bench::Livre_de_travail(); }

void Periode(const char* debut, const char* fin) {
    store::Etat& e = store::etat();
    e.Params_dialogue[1] = debut;
    e.Params_dialogue[2] = fin;
    e.Params_dialogue[3] = "Mois";
    e.Params_dialogue[4] = "شهر";
}

// Opens the journal on the period (its load fills every tab and the recap) and
// closes it; with a fiscal year, only the refresh that applies it is timed.
void Ouvrir(benchmark::State& state, const char* debut, const char* fin, const char* exercice) {
    Le_livre();
    forms::Headless h;
    for (auto _ : state) {
        Periode(debut, fin);
        journal::Jrnal f;
        if (*exercice) state.PauseTiming();
        f.Load();
        if (*exercice) {
            // The fiscal-year filter goes through the selection panel, as the clerk applies it.
            f.Image3(17).User_click();
            f.SSCheck1.Value(1);
            f.Text2.Text(exercice);
            state.ResumeTiming();
            f.Image2(0).User_click();
        }
        benchmark::DoNotOptimize(f.Recap_calcule().Tot[7]);
        state.counters["lignes"] = f.List1.ListCount() + f.List2.ListCount() + f.List3.ListCount() +
                                   f.List4.ListCount() + f.List5.ListCount();
        f.Unload();
    }
}
void BM_Jrnal_un_mois(benchmark::State& s) { Ouvrir(s, "01/12/2025", "31/12/2025", ""); }
void BM_Jrnal_un_mois_filtre_exercice(benchmark::State& s) { Ouvrir(s, "01/12/2025", "31/12/2025", "2025"); }
void BM_Jrnal_un_trimestre(benchmark::State& s) { Ouvrir(s, "01/10/2025", "31/12/2025", ""); }
BENCHMARK(BM_Jrnal_un_mois)->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jrnal_un_mois_filtre_exercice)->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jrnal_un_trimestre)->MinTime(3)->Unit(benchmark::kMillisecond);

// ---- Each filler, beside its raw SQL -------------------------------------------

// A journal opened on December 2025, kept for the fillers.
journal::Jrnal& Journal() {
    static forms::Headless h;
    static journal::Jrnal* f = [] {
        Le_livre();
        Periode("01/12/2025", "31/12/2025");
        auto* j = new journal::Jrnal;
        j->Load();
        return j;
    }();
    return *f;
}

template <void (journal::Jrnal::*Remplir)()>
void BM_Remplir(benchmark::State& state) {
    journal::Jrnal& f = Journal();
    for (auto _ : state) (f.*Remplir)();
}

// The same statements straight through SQLite: the two sums of the category,
// then its rows, every column read. The values bound are those of December 2025.
void Brut(benchmark::State& state, std::vector<std::string> requetes) {
    Le_livre();
    const bench::Connexion_brute connexion{Le_livre().base(), true};
    std::vector<sqlite3_stmt*> st;
    for (const std::string& q : requetes) st.push_back(connexion.Preparer(q.c_str()));
    for (auto _ : state) {
        for (sqlite3_stmt* s : st) {
            const int n = sqlite3_bind_parameter_count(s);
            // The first day, the day after the last.
            const char* bornes[] = {"2025-12-01", "2026-01-01"};
            for (int i = 1; i <= n; ++i) sqlite3_bind_text(s, i, bornes[i - 1], -1, SQLITE_STATIC);
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c) benchmark::DoNotOptimize(sqlite3_column_value(s, c));
            sqlite3_reset(s);
        }
    }
    for (sqlite3_stmt* s : st) sqlite3_finalize(s);
}

// The two sums of a category: before the period, and within it.
std::vector<std::string> Sommes(const char* table, const char* condition) {
    const std::string tete = std::string("SELECT sum(round(montant * 100)) FROM ") + table;
    return {tete + " WHERE Date < ?1" + condition, tete + " WHERE Date >= ?1 AND Date < ?2" + condition};
}

std::vector<std::string> Et(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const char* const Lignes_depenses =
    "SELECT D.num, D.Date, D.montant, D.exercice, C.code, A.code, G.num, G.Nom, G.Prenom, G.debit, G.Credit"
    " FROM Depenses AS D LEFT JOIN Chapitres AS C ON C.num = D.Num_Chapitre"
    " LEFT JOIN Articles AS A ON A.num = D.Num_Article LEFT JOIN AGENTS AS G ON G.num = D.num_agent"
    " WHERE D.Type_Dep = %d AND D.Date >= ?1 AND D.Date < ?2 ORDER BY D.Date, D.num";

std::string Lignes_de(int type) {
    char q[600];
    std::snprintf(q, sizeof q, Lignes_depenses, type);
    return q;
}

void BM_Brut_recettes(benchmark::State& s) {
    Brut(s, Et(Sommes("Recettes", ""),
             {"SELECT R.num, R.Date, R.montant, R.exercice, C.code, A.num, A.code, A.libelle FROM Recettes AS R"
             " LEFT JOIN Chapitres AS C ON C.num = R.Num_Chapitre LEFT JOIN Articles AS A ON A.num = R.Num_Article"
             " WHERE R.Date >= ?1 AND R.Date < ?2 ORDER BY R.Date, R.num"}));
}
void BM_Brut_remboursements(benchmark::State& s) {
    Brut(s, Et(Sommes("Remb", ""),
             {"SELECT R.num, R.Date, R.montant, R.exercice, R.Num_Depense, C.code, A.num, A.code, A.libelle FROM Remb AS R"
             " LEFT JOIN Depenses AS D ON D.num = R.Num_Depense AND R.Num_Depense >= 1 AND R.Num_Depense <> 21"
             " LEFT JOIN Chapitres AS C ON C.num = D.Num_Chapitre LEFT JOIN Articles AS A ON A.num = D.Num_Article"
             " WHERE R.Date >= ?1 AND R.Date < ?2 ORDER BY R.Date, R.num"}));
}
void BM_Brut_prets(benchmark::State& s) { Brut(s, Et(Sommes("Depenses", " AND Type_Dep = 2"), {Lignes_de(2)})); }
void BM_Brut_aides(benchmark::State& s) { Brut(s, Et(Sommes("Depenses", " AND Type_Dep = 1"), {Lignes_de(1)})); }
void BM_Brut_depenses_fonct(benchmark::State& s) {
    Brut(s, Et(Sommes("Depenses", " AND Type_Dep = 3"),
             {"SELECT D.num, D.Date, D.montant, D.exercice, D.objet, C.code, A.code FROM Depenses AS D"
             " LEFT JOIN Chapitres AS C ON C.num = D.Num_Chapitre LEFT JOIN Articles AS A ON A.num = D.Num_Article"
             " WHERE D.Type_Dep = 3 AND D.Date >= ?1 AND D.Date < ?2 ORDER BY D.Date, D.num"}));
}
void BM_Brut_cooperative(benchmark::State& s) {
    Brut(s, Et(Sommes("Depenses", " AND Type_Dep = 21"), Sommes("Remb", " AND Num_Depense = 21")));
}

BENCHMARK(BM_Remplir<&journal::Jrnal::Remplir_recettes>)->Name("Remplir_recettes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_recettes)->Name("Remplir_recettes/SQL_brut")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remplir<&journal::Jrnal::Remplir_remboursements>)->Name("Remplir_remboursements")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_remboursements)->Name("Remplir_remboursements/SQL_brut")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remplir<&journal::Jrnal::Remplir_prets>)->Name("Remplir_prets")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_prets)->Name("Remplir_prets/SQL_brut")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remplir<&journal::Jrnal::Remplir_aides>)->Name("Remplir_aides")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_aides)->Name("Remplir_aides/SQL_brut")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remplir<&journal::Jrnal::Remplir_depenses_fonct>)->Name("Remplir_depenses_fonct")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_depenses_fonct)->Name("Remplir_depenses_fonct/SQL_brut")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remplir<&journal::Jrnal::Remplir_cooperative>)->Name("Remplir_cooperative")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brut_cooperative)->Name("Remplir_cooperative/SQL_brut")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
