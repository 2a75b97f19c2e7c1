// The payment slips on a book of 10 000 beneficiaries and 100 000 aids and loans, 95 000
// of them already paid on 2 375 slips, so that 5 000 wait for a slip: the composition
// listing its queue, the save of a slip of 1 000 lines, the register listing its slips
// and recounting every one of them. Each beside a raw baseline through SQLite on the
// same file: the same join read row by row; the same links, slip row and transaction
// through prepared statements; the same list and grouped sums stepped through (and,
// for the recount, two queries per slip, the way it is not done).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "ccp/bdetail.h"
#include "ccp/bordereau.h"
#include "ccp/f_bord.h"
#include "ccp/registre.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace {

constexpr int File = 5'000;
constexpr int Lignes_enregistrees = 1'000;

const bench::Grand_livre& Le_livre() {
    bench::Volumes v;
    v.agents = 10'000;
    v.depenses = 100'000;
    v.depenses_mandatees = v.depenses - File;
    v.toutes_natures = false;  // aids and loans: the queue is the last 5 000
    v.remb = 0;
    v.recettes = 0;
    v.transferts = 0;
    return bench::Livre_ouvert(v);
}

// The baselines' connection of their own on the book's file.
struct Sqlite : bench::Connexion_brute {
    Sqlite() : Connexion_brute(Le_livre().base()) {}
};

// BDetail opening: the queue of 5 000 aids and loans with their beneficiaries and
// articles, listed in the grid with its keys and totals.
void BM_Composer_bordereau_file_5000(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    for (auto _ : state) {
        ccp::BDetail f;
        f.Load();
        if (f.Liste.Nombre() != File) state.SkipWithError("queue incomplete");
        f.Unload();
    }
    state.SetItemsProcessed(state.iterations() * File);
}
BENCHMARK(BM_Composer_bordereau_file_5000)->Unit(benchmark::kMillisecond);

// Baseline: the same join stepped through, every column read.
void BM_Brut_file_5000(benchmark::State& state) {
    Sqlite s;
    sqlite3_stmt* st = s.Preparer(
        "select Depenses.num, Depenses.Date, Depenses.montant, Depenses.objet, Articles.num, Articles.code, "
        "Agents.num, Agents.Nom, Agents.Prenom, Agents.N_CCP from Depenses "
        "left join Agents on Agents.num = Depenses.num_agent left join Articles on Articles.num = Depenses.Num_Article "
        "where Depenses.Type_Dep in (1, 2) and Depenses.num_bord < 0 order by Depenses.Date, Depenses.num");
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 10; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++n;
        }
        sqlite3_reset(st);
        if (n != File) state.SkipWithError("queue incomplete");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * File);
}
BENCHMARK(BM_Brut_file_5000)->Unit(benchmark::kMillisecond);

// The first 1 000 expenses of the queue.
std::vector<int64_t> Mille_depenses() {
    std::vector<int64_t> r;
    for (const ccp::Depense_a_mandater& d : ccp::Depenses_a_mandater(ccp::Genre_bordereau::Ordinaire)) {
        r.push_back(d.num);
        if (r.size() == Lignes_enregistrees) break;
    }
    return r;
}

// Puts the book back as it was before the slip `cle`.
void Liberer(int64_t cle) {
    dao::Database& base = store::etat().Base_donnees;
    base.Execute("update Depenses set num_bord = -1, Page = 0 where num_bord = ?", dao::dbFailOnError, {cle});
    base.Execute("delete from Bordereaux where num = ?", dao::dbFailOnError, {cle});
}

// The save of a slip of 1 000 ticked lines: key and number, every link, the slip row,
// one transaction.
void BM_Enregistrer_bordereau_1000(benchmark::State& state) {
    Le_livre();
    ccp::Nouveau_bordereau b{ccp::Genre_bordereau::Ordinaire, rt::Date{2025, 3, 31}, {}};
    for (int64_t d : Mille_depenses()) b.lignes.push_back({d, long(b.lignes.size() + 1), {}});
    for (auto _ : state) {
        const ccp::Bordereau_enregistre r = ccp::Enregistrer_bordereau(b);
        state.PauseTiming();
        if (!r.ok || r.nombre != Lignes_enregistrees) state.SkipWithError(r.description.c_str());
        Liberer(r.cle);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lignes_enregistrees);
}
BENCHMARK(BM_Enregistrer_bordereau_1000)->Unit(benchmark::kMillisecond);

// Baseline: the same statements prepared once, in one transaction.
void BM_Brut_enregistrer_1000(benchmark::State& state) {
    const std::vector<int64_t> depenses = (Le_livre(), Mille_depenses());
    Sqlite s;
    sqlite3_stmt* cle = s.Preparer("select max(num) from Bordereaux");
    sqlite3_stmt* numero = s.Preparer("select max(ordre) from Bordereaux where AA = 2025");
    sqlite3_stmt* file = s.Preparer("select num, montant from Depenses where Type_Dep in (1, 2) and num_bord < 0");
    sqlite3_stmt* lier = s.Preparer("update Depenses set Page = ?, num_bord = ? where num = ? and num_bord < 0 and Type_Dep in (1, 2)");
    sqlite3_stmt* bord = s.Preparer(
        "insert into Bordereaux (num, ordre, num_txt, Date, JJ, MM, AA, montant, Nbre) "
        "values (?, ?, '1', '2025-03-31', 31, 3, 2025, ?, ?)");
    for (auto _ : state) {
        s.Executer("BEGIN");
        sqlite3_step(cle);
        const int64_t k = sqlite3_column_int64(cle, 0) + 1;
        sqlite3_reset(cle);
        sqlite3_step(numero);
        const int64_t n = sqlite3_column_int64(numero, 0) + 1;
        sqlite3_reset(numero);
        while (sqlite3_step(file) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(file, 1));
        sqlite3_reset(file);
        for (int64_t d : depenses) {
            sqlite3_bind_int64(lier, 1, n);
            sqlite3_bind_int64(lier, 2, k);
            sqlite3_bind_int64(lier, 3, d);
            if (sqlite3_step(lier) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(s.db));
            sqlite3_reset(lier);
        }
        sqlite3_bind_int64(bord, 1, k);
        sqlite3_bind_int64(bord, 2, n);
        sqlite3_bind_double(bord, 3, 0);
        sqlite3_bind_int64(bord, 4, Lignes_enregistrees);
        sqlite3_step(bord);
        sqlite3_reset(bord);
        s.Executer("COMMIT");
        state.PauseTiming();
        Liberer(k);
        state.ResumeTiming();
    }
    for (sqlite3_stmt* st : {cle, numero, file, lier, bord}) sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * Lignes_enregistrees);
}
BENCHMARK(BM_Brut_enregistrer_1000)->Unit(benchmark::kMillisecond);

constexpr int Bordereaux_du_livre = 2'375;

// The register's figures made to agree with the slips' expenses once (the book is
// made with no total on its slips), so that the recounts below read and compare only.
void Accorder_les_bordereaux() {
    static const bool fait = [] {
        Le_livre();
        const ccp::Recomptage r = ccp::Recompter_bordereaux(ccp::Genre_bordereau::Ordinaire);
        if (!r.ok) throw std::runtime_error(r.description);
        return true;
    }();
    (void)fait;
}

// F_Bord opening: the 2 375 slips listed with their figures and keys.
void BM_Registre_2375(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    for (auto _ : state) {
        ccp::F_Bord f;
        f.Load();
        if (f.Liste.Nombre() != Bordereaux_du_livre) state.SkipWithError("register incomplete");
        f.Unload();
    }
    state.SetItemsProcessed(state.iterations() * Bordereaux_du_livre);
}
BENCHMARK(BM_Registre_2375)->Unit(benchmark::kMillisecond);

// Baseline: the register's query stepped through, every column read.
void BM_Brut_registre_2375(benchmark::State& state) {
    Sqlite s;
    sqlite3_stmt* st = s.Preparer(
        "select num, AA, ordre, Date, Nbre, montant, notif from Bordereaux "
        "where (num_txt <> '2' or num_txt is null) order by AA, ordre, num");
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++n;
        }
        sqlite3_reset(st);
        if (n != Bordereaux_du_livre) state.SkipWithError("register incomplete");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * Bordereaux_du_livre);
}
BENCHMARK(BM_Brut_registre_2375)->Unit(benchmark::kMillisecond);

// "Recalcul" of every slip: the slips, one grouped query of their 95 000 expenses, the
// comparison in centimes; nothing to write.
void BM_Recompter_tous_2375(benchmark::State& state) {
    Accorder_les_bordereaux();
    for (auto _ : state) {
        const ccp::Recomptage r = ccp::Recompter_bordereaux(ccp::Genre_bordereau::Ordinaire);
        if (!r.ok || !r.ecarts.empty()) state.SkipWithError("recount wrote");
    }
    state.SetItemsProcessed(state.iterations() * Bordereaux_du_livre);
}
BENCHMARK(BM_Recompter_tous_2375)->Unit(benchmark::kMillisecond);

// Baseline: the same two reads stepped through.
void BM_Brut_recompter_groupe_2375(benchmark::State& state) {
    Accorder_les_bordereaux();
    Sqlite s;
    sqlite3_stmt* bord = s.Preparer("select num, Nbre, montant from Bordereaux where (num_txt <> '2' or num_txt is null)");
    sqlite3_stmt* sommes = s.Preparer(
        "select num_bord, count(num), sum(montant) from Depenses where num_bord in "
        "(select num from Bordereaux where (num_txt <> '2' or num_txt is null)) group by num_bord");
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(bord) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(bord, 2));
        while (sqlite3_step(sommes) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_double(sommes, 2));
            ++n;
        }
        sqlite3_reset(bord);
        sqlite3_reset(sommes);
        if (n != Bordereaux_du_livre) state.SkipWithError("sums incomplete");
    }
    sqlite3_finalize(bord);
    sqlite3_finalize(sommes);
    state.SetItemsProcessed(state.iterations() * Bordereaux_du_livre);
}
BENCHMARK(BM_Brut_recompter_groupe_2375)->Unit(benchmark::kMillisecond);

// For comparison: a count and a sum queried for each slip, prepared once.
void BM_Brut_recompter_par_bordereau_2375(benchmark::State& state) {
    Accorder_les_bordereaux();
    Sqlite s;
    sqlite3_stmt* bord = s.Preparer("select num from Bordereaux where (num_txt <> '2' or num_txt is null)");
    sqlite3_stmt* nombre = s.Preparer("select count(num) from Depenses where num_bord = ?");
    sqlite3_stmt* somme = s.Preparer("select sum(montant) from Depenses where num_bord = ?");
    for (auto _ : state) {
        while (sqlite3_step(bord) == SQLITE_ROW) {
            const int64_t k = sqlite3_column_int64(bord, 0);
            for (sqlite3_stmt* st : {nombre, somme}) {
                sqlite3_bind_int64(st, 1, k);
                sqlite3_step(st);
                benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
                sqlite3_reset(st);
            }
        }
        sqlite3_reset(bord);
    }
    for (sqlite3_stmt* st : {bord, nombre, somme}) sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * Bordereaux_du_livre);
}
BENCHMARK(BM_Brut_recompter_par_bordereau_2375)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
