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
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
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
// articles, listed in the grid with its keys and totals; beside it the same join
// stepped through, every column read.
void BM_Composer_bordereau_file_5000(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Comparer(
        state,
        [] {
            ccp::BDetail f;
            f.Load();
            if (f.Liste.Nombre() != File) throw std::runtime_error("queue incomplete");
            f.Unload();
        },
        [] {
            auto s = std::make_shared<Sqlite>();
            sqlite3_stmt* st = s->Preparer(
                "select Depenses.num, Depenses.Date, Depenses.montant, Depenses.objet, Articles.num, Articles.code, "
                "Agents.num, Agents.Nom, Agents.Prenom, Agents.N_CCP from Depenses "
                "left join Agents on Agents.num = Depenses.num_agent left join Articles on Articles.num = Depenses.Num_Article "
                "where Depenses.Type_Dep in (1, 2) and Depenses.num_bord < 0 order by Depenses.Date, Depenses.num");
            auto p = std::shared_ptr<sqlite3_stmt>(st, sqlite3_finalize);
            return std::function<void()>([s, p] {
                int n = 0;
                while (sqlite3_step(p.get()) == SQLITE_ROW) {
                    for (int c = 0; c < 10; ++c) benchmark::DoNotOptimize(sqlite3_column_text(p.get(), c));
                    ++n;
                }
                sqlite3_reset(p.get());
                if (n != File) throw std::runtime_error("queue incomplete");
            });
        });
    state.counters["lignes"] = File;
}
BENCHMARK(BM_Composer_bordereau_file_5000)->Apply(bench::Comparaison);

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
// one transaction; beside it the same statements prepared once, in one transaction.
// The slip of each run is taken back before the next one, outside the measure.
void BM_Enregistrer_bordereau_1000(benchmark::State& state) {
    Le_livre();
    const std::vector<int64_t> depenses = Mille_depenses();
    ccp::Nouveau_bordereau b{ccp::Genre_bordereau::Ordinaire, rt::Date{2025, 3, 31}, {}};
    for (int64_t d : depenses) b.lignes.push_back({d, long(b.lignes.size() + 1), {}});
    int64_t dernier = 0;
    bench::Comparer(
        state,
        [&] {
            const ccp::Bordereau_enregistre r = ccp::Enregistrer_bordereau(b);
            if (!r.ok || r.nombre != Lignes_enregistrees) throw std::runtime_error(r.description);
            dernier = r.cle;
        },
        [&] {
            auto s = std::make_shared<Sqlite>();
            auto st = std::make_shared<std::vector<sqlite3_stmt*>>(std::vector<sqlite3_stmt*>{
                s->Preparer("select max(num) from Bordereaux"),
                s->Preparer("select max(ordre) from Bordereaux where AA = 2025"),
                s->Preparer("select num, montant from Depenses where Type_Dep in (1, 2) and num_bord < 0"),
                s->Preparer("update Depenses set Page = ?, num_bord = ? where num = ? and num_bord < 0 and Type_Dep in (1, 2)"),
                s->Preparer("insert into Bordereaux (num, ordre, num_txt, Date, JJ, MM, AA, montant, Nbre) "
                            "values (?, ?, '1', '2025-03-31', 31, 3, 2025, ?, ?)")});
            auto fin = std::shared_ptr<void>(nullptr, [st](void*) {
                for (sqlite3_stmt* x : *st) sqlite3_finalize(x);
            });
            return std::function<void()>([s, st, fin, &depenses, &dernier] {
                auto [cle, numero, file, lier, bord] = std::tuple{(*st)[0], (*st)[1], (*st)[2], (*st)[3], (*st)[4]};
                s->Executer("BEGIN");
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
                    if (sqlite3_step(lier) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(s->db));
                    sqlite3_reset(lier);
                }
                sqlite3_bind_int64(bord, 1, k);
                sqlite3_bind_int64(bord, 2, n);
                sqlite3_bind_double(bord, 3, 0);
                sqlite3_bind_int64(bord, 4, Lignes_enregistrees);
                sqlite3_step(bord);
                sqlite3_reset(bord);
                s->Executer("COMMIT");
                dernier = k;
            });
        },
        [&] {
            if (dernier > 0) Liberer(dernier);
            dernier = 0;
        });
    if (dernier > 0) Liberer(dernier);
    state.counters["lignes"] = Lignes_enregistrees;
}
BENCHMARK(BM_Enregistrer_bordereau_1000)->Apply(bench::Comparaison);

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

// F_Bord opening: the 2 375 slips listed with their figures and keys; beside it the
// register's query stepped through, every column read.
void BM_Registre_2375(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    bench::Comparer(
        state,
        [] {
            ccp::F_Bord f;
            f.Load();
            if (f.Liste.Nombre() != Bordereaux_du_livre) throw std::runtime_error("register incomplete");
            f.Unload();
        },
        [] {
            auto s = std::make_shared<Sqlite>();
            auto st = std::shared_ptr<sqlite3_stmt>(
                s->Preparer("select num, AA, ordre, Date, Nbre, montant, notif from Bordereaux "
                            "where (num_txt <> '2' or num_txt is null) order by AA, ordre, num"),
                sqlite3_finalize);
            return std::function<void()>([s, st] { bench::Lire_tout(st.get()); });
        });
}
BENCHMARK(BM_Registre_2375)->Apply(bench::Comparaison);

// "Recalcul" of every slip: the slips, one grouped query of their 95 000 expenses, the
// comparison in centimes; nothing to write. Beside it the same two reads stepped through.
void BM_Recompter_tous_2375(benchmark::State& state) {
    Accorder_les_bordereaux();
    bench::Comparer(
        state,
        [] {
            const ccp::Recomptage r = ccp::Recompter_bordereaux(ccp::Genre_bordereau::Ordinaire);
            if (!r.ok || !r.ecarts.empty()) throw std::runtime_error("recount wrote");
        },
        [] {
            auto s = std::make_shared<Sqlite>();
            auto bord = std::shared_ptr<sqlite3_stmt>(
                s->Preparer("select num, Nbre, montant from Bordereaux where (num_txt <> '2' or num_txt is null)"),
                sqlite3_finalize);
            auto sommes = std::shared_ptr<sqlite3_stmt>(
                s->Preparer("select num_bord, count(num), sum(centimes(montant)) from Depenses where num_bord in "
                            "(select num from Bordereaux where (num_txt <> '2' or num_txt is null)) group by num_bord"),
                sqlite3_finalize);
            return std::function<void()>([s, bord, sommes] {
                bench::Lire_tout(bord.get());
                bench::Lire_tout(sommes.get());
            });
        });
}
BENCHMARK(BM_Recompter_tous_2375)->Apply(bench::Comparaison);

// For comparison: a count and a sum queried for each slip, prepared once.
void BM_Brut_recompter_par_bordereau_2375(benchmark::State& state) {
    Accorder_les_bordereaux();
    Sqlite s;
    sqlite3_stmt* bord = s.Preparer("select num from Bordereaux where (num_txt <> '2' or num_txt is null)");
    sqlite3_stmt* nombre = s.Preparer("select count(num) from Depenses where num_bord = ?");
    sqlite3_stmt* somme = s.Preparer("select sum(montant) from Depenses where num_bord = ?");
    bench::Mesurer(state, [&] {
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
    });
    for (sqlite3_stmt* st : {bord, nombre, somme}) sqlite3_finalize(st);
    state.counters["bordereaux"] = Bordereaux_du_livre;
}
BENCHMARK(BM_Brut_recompter_par_bordereau_2375)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
