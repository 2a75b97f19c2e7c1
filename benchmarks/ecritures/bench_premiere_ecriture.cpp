// The first save after the largest list of each window that lists and writes, on the
// working book (benchmarks/livre: a million expenses over five years, 200 000
// repayments, 50 000 receipts, 20 000 transfers, 10 000 beneficiaries, 10 000 pending
// files, 5 000 earlier loans).
//
// Each sample opens the window as the clerk does (its lists read, its results left as
// it leaves them), then times the write its handler makes, alone. Beside it, timed the
// same way: the same write on the book freshly opened (no window, no result open), and
// the same statement through raw SQLite on a connection of the program's settings
// (bench::Ouvrir_brut). Every write is undone, untimed, before the next. Counters:
//
//   cpu_ms, mur_ms             the write after the window's list
//   frais_cpu_ms, frais_mur_ms the same write on the book freshly opened
//   brut_cpu_ms, brut_mur_ms   the raw statement
//   ratio_cpu, ratio_mur       after the list / freshly opened
//   pic_mo                     what the process's peak memory grew by during the write
//                              after the list
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "beneficiaries/inscription.h"
#include "beneficiaries/rad.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "budget/f23exerc.h"
#include "budget/f23g.h"
#include "budget/suppr_1.h"
#include "budget/suppr_2.h"
#include "budget/translst.h"
#include "loans/f_inst.h"
#include "loans/f_passif.h"
#include "loans/operations/operations.h"
#include "loans/passif.h"
#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "store/base.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() { return bench::Livre_de_travail(); }

dao::Database& Base() { return store::etat().Base_donnees; }

// One row of a table as it stands, to put back after the write.
struct Ligne {
    std::string table;
    int64_t num = 0;
    std::vector<std::string> champs;
    std::vector<dao::Variant> valeurs;
};

Ligne Garder(const std::string& table, const std::string& cle, int64_t num) {
    Ligne l{table, num, {}, {}};
    dao::Recordset rs = Base().OpenRecordset("select * from " + table + " where " + cle + " = ?", {dao::Variant(num)});
    if (rs.Eof()) throw std::runtime_error("no row " + std::to_string(num) + " in " + table);
    for (int i = 0; i < rs.FieldCount(); ++i) {
        l.champs.push_back(rs(i).Name());
        l.valeurs.push_back(rs(i).Value());
    }
    rs.Close();
    l.champs.insert(l.champs.begin(), cle);
    return l;
}

// The row put back as it was (deleted and written again: the running balances follow).
void Remettre(const Ligne& l) {
    Base().Execute("delete * from " + l.table + " where " + l.champs[0] + " = ?", dao::dbFailOnError,
                   {dao::Variant(l.num)});
    std::string noms, marques;
    for (size_t i = 1; i < l.champs.size(); ++i) {
        noms += (i > 1 ? ", " : "") + l.champs[i];
        marques += i > 1 ? ", ?" : "?";
    }
    Base().Execute("insert into " + l.table + " (" + noms + ") values (" + marques + ")", dao::dbFailOnError,
                   l.valeurs);
}

// The key at the middle of a list's order.
int64_t Cle_du_milieu(const std::string& sql) {
    dao::Recordset rs = Base().OpenRecordset("select count(*) as N from (" + sql + ")");
    const int64_t n = rs("N").Long();
    rs.Close();
    rs = Base().OpenRecordset(sql + " limit 1 offset " + std::to_string(n / 2));
    const int64_t cle = rs(0).Long();
    rs.Close();
    return cle;
}

double Mediane(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Cas {
    // Makes and loads the window (its lists read), and stands it on the write's row
    // where the handler does so before it writes.
    std::function<std::shared_ptr<forms::Form>(int64_t)> ouvrir;
    // The row the write changes: its table, key field and key.
    std::string table, cle;
    std::function<int64_t()> choisir;
    // The window's write (the window, or nullptr for the book freshly opened).
    std::function<void(forms::Form*, int64_t)> ecrire;
    // The same write as raw statements on the key (?1).
    std::vector<std::string> brut;
};

void Premiere_ecriture(benchmark::State& state, const Cas& c) {
    Le_livre();
    forms::Headless h;
    const int64_t num = c.choisir();
    const Ligne avant = Garder(c.table, c.cle, num);
    sqlite3* brut = bench::Ouvrir_brut(Le_livre().base());
    std::vector<sqlite3_stmt*> st;
    for (const std::string& sql : c.brut) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(brut, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(brut) + std::string(" in ") + sql);
        st.push_back(s);
    }
    std::vector<double> cpu, mur, f_cpu, f_mur, b_cpu, b_mur, pic;
    auto un_tour = [&] {
        {
            std::shared_ptr<forms::Form> w = c.ouvrir(num);
            const double residente = bench::Resident_mo();
            bench::Remettre_pic();
            const bench::Temps t = bench::Chronometrer([&] { c.ecrire(w.get(), num); });
            pic.push_back(bench::Pic_mo() - residente);
            cpu.push_back(t.cpu_ms);
            mur.push_back(t.mur_ms);
            w->Unload();
        }
        Remettre(avant);
        store::Fermer_base();
        store::Ouvrir_base();
        const bench::Temps f = bench::Chronometrer([&] { c.ecrire(nullptr, num); });
        f_cpu.push_back(f.cpu_ms);
        f_mur.push_back(f.mur_ms);
        Remettre(avant);
        store::Fermer_base();
        const bench::Temps b = bench::Chronometrer([&] {
            sqlite3_exec(brut, "BEGIN", nullptr, nullptr, nullptr);
            for (sqlite3_stmt* s : st) {
                sqlite3_bind_int64(s, 1, num);
                if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(brut));
                sqlite3_reset(s);
            }
            sqlite3_exec(brut, "COMMIT", nullptr, nullptr, nullptr);
        });
        b_cpu.push_back(b.cpu_ms);
        b_mur.push_back(b.mur_ms);
        store::Ouvrir_base();
        Remettre(avant);
        return mur.back();
    };
    un_tour();  // the caches warmed
    cpu.clear(), mur.clear(), f_cpu.clear(), f_mur.clear(), b_cpu.clear(), b_mur.clear(), pic.clear();
    for (auto _ : state) state.SetIterationTime(un_tour() / 1e3);
    for (sqlite3_stmt* s : st) sqlite3_finalize(s);
    sqlite3_close(brut);
    const double m = Mediane(mur), fm = Mediane(f_mur), cc = Mediane(cpu), fc = Mediane(f_cpu);
    state.counters["cpu_ms"] = cc;
    state.counters["mur_ms"] = m;
    state.counters["frais_cpu_ms"] = fc;
    state.counters["frais_mur_ms"] = fm;
    state.counters["brut_cpu_ms"] = Mediane(b_cpu);
    state.counters["brut_mur_ms"] = Mediane(b_mur);
    state.counters["ratio_cpu"] = fc > 0 ? cc / fc : 0;
    state.counters["ratio_mur"] = fm > 0 ? m / fm : 0;
    state.counters["pic_mo"] = *std::max_element(pic.begin(), pic.end());
}

template <class F>
std::shared_ptr<forms::Form> Charger() {
    auto w = std::make_shared<F>();
    w->Load();
    return w;
}

// A deletion window stands its list result on the row, as its handler does.
template <class F>
std::shared_ptr<forms::Form> Charger_suppression(int64_t num) {
    auto w = std::make_shared<F>();
    w->Load();
    w->Liste.MoveFirst();
    w->Liste.FindFirst("num = ?", {dao::Variant(num)});
    if (w->Liste.NoMatch()) throw std::runtime_error("row not listed");
    return w;
}

void Supprimer_par_la_liste(forms::Form* w, const char* table, int64_t num) {
    if (w) static_cast<budget::Suppression_lignes*>(w)->Liste.Delete();
    else Base().Execute(std::string("delete * from ") + table + " where num = ?", dao::dbFailOnError, {dao::Variant(num)});
}

// The correction of a row as the fiscal-year and re-imputation windows make it.
void Corriger(int64_t num, const std::vector<std::pair<const char*, dao::Variant>>& valeurs) {
    dao::Recordset rs = Base().OpenRecordset("select * from Depenses where num = ?", {dao::Variant(num)});
    rs.Edit();
    for (const auto& [champ, v] : valeurs) rs(champ) = v;
    rs.Update();
    rs.Close();
}

// The first article of the book and its chapter: where the re-imputation moves a row.
std::pair<int64_t, int64_t> Premier_article() {
    dao::Recordset rs = Base().OpenRecordset("select num, Num_Chapitre from Articles order by num");
    const std::pair<int64_t, int64_t> a{rs("num").Long(), rs("Num_Chapitre").Long()};
    rs.Close();
    return a;
}

void BM_Translst(benchmark::State& state) {
    Premiere_ecriture(state, {[](int64_t) { return Charger<budget::Translst>(); }, "Transf", "num",
                              [] { return Cle_du_milieu("select num from Transf order by Date, num"); },
                              [](forms::Form*, int64_t n) {
                                  Base().Execute("delete * from Transf where num = ?", dao::dbFailOnError,
                                                 {dao::Variant(n)});
                              },
                              {"DELETE FROM Transf WHERE num = ?1"}});
}
BENCHMARK(BM_Translst)->Apply(bench::Comparaison)->Iterations(5);

void BM_Suppr_1(benchmark::State& state) {
    Premiere_ecriture(state, {[](int64_t n) { return Charger_suppression<budget::Suppr_1>(n); }, "Recettes", "num",
                              [] { return Cle_du_milieu("select num from Recettes order by Date, num"); },
                              [](forms::Form* w, int64_t n) { Supprimer_par_la_liste(w, "Recettes", n); },
                              {"DELETE FROM Recettes WHERE num = ?1"}});
}
BENCHMARK(BM_Suppr_1)->Apply(bench::Comparaison)->Iterations(5);

void BM_Suppr_2(benchmark::State& state) {
    Premiere_ecriture(state,
                      {[](int64_t n) { return Charger_suppression<budget::Suppr_2>(n); }, "Depenses", "num",
                       [] { return Cle_du_milieu("select num from Depenses where Type_Dep = 3 order by Date, num"); },
                       [](forms::Form* w, int64_t n) { Supprimer_par_la_liste(w, "Depenses", n); },
                       {"DELETE FROM Depenses WHERE num = ?1"}});
}
BENCHMARK(BM_Suppr_2)->Apply(bench::Comparaison)->Iterations(5);

// The fiscal-year correction over two years, the largest period it lists.
void BM_F23EXERC(benchmark::State& state) {
    Premiere_ecriture(state, {[](int64_t) {
                                  store::Etat& e = store::etat();
                                  e.Params_dialogue[1] = "01/01/2024";
                                  e.Params_dialogue[2] = "31/12/2025";
                                  e.Params_dialogue[3] = "Période";
                                  e.Params_dialogue[4] = "";
                                  return Charger<budget::F23EXERC>();
                              },
                              "Depenses", "num",
                              [] {
                                  return Cle_du_milieu(
                                      "select num from Depenses where Date >= '2024-01-01' and Type_Dep = 2 "
                                      "order by Date, num");
                              },
                              [](forms::Form*, int64_t n) { Corriger(n, {{"exercice", dao::Variant(2023)}}); },
                              {"UPDATE Depenses SET exercice = 2023 WHERE num = ?1"}});
}
BENCHMARK(BM_F23EXERC)->Apply(bench::Comparaison)->Iterations(5);

void BM_F23G(benchmark::State& state) {
    Le_livre();
    const auto [article, chapitre] = Premier_article();
    Premiere_ecriture(state, {[](int64_t) { return Charger<budget::F23G>(); }, "Depenses", "num",
                              [] { return Cle_du_milieu("select num from Depenses where Type_Dep = 1 order by num"); },
                              [=](forms::Form*, int64_t n) {
                                  Corriger(n, {{"Num_Chapitre", dao::Variant(chapitre)},
                                               {"Num_Article", dao::Variant(article)}});
                              },
                              {"UPDATE Depenses SET Num_Chapitre = " + std::to_string(chapitre) +
                               ", Num_Article = " + std::to_string(article) + " WHERE num = ?1"}});
}
BENCHMARK(BM_F23G)->Apply(bench::Comparaison)->Iterations(5);

// The radiation list: every active beneficiary, the result the menu's check leaves open.
void BM_RAD(benchmark::State& state) {
    constexpr const char* Actifs = "select * from Agents where suppr = False order by N_CCP";
    Premiere_ecriture(state, {[](int64_t) {
                                  store::Etat& e = store::etat();
                                  e.Recordset_travail = e.Base_donnees.OpenRecordset(Actifs);
                                  return Charger<beneficiaries::RAD>();
                              },
                              "AGENTS", "num",
                              [] { return Cle_du_milieu("select num from AGENTS where suppr = False order by N_CCP, num"); },
                              [](forms::Form*, int64_t n) {
                                  beneficiaries::Radier_agent(n, rt::Date{2025, 6, 30}, "Départ");
                              },
                              {"UPDATE AGENTS SET suppr = 1, sortie = '2025-06-30', motif_sortie = 'Départ' "
                               "WHERE num = ?1"}});
}
BENCHMARK(BM_RAD)->Apply(bench::Comparaison)->Iterations(5);

void BM_F_Inst(benchmark::State& state) {
    Premiere_ecriture(state, {[](int64_t) { return Charger<loans::F_Inst>(); }, "Instces", "num",
                              [] { return Cle_du_milieu("select num from Instces where suppr = 0 order by Date, num"); },
                              [](forms::Form*, int64_t n) {
                                  dao::Recordset rs = Base().OpenRecordset(
                                      "select num_agent from Instces where num = ?", {dao::Variant(n)});
                                  const int64_t agent = rs("num_agent").Long();
                                  rs.Close();
                                  loans::Supprimer_dossier(n, agent);
                              },
                              {"DELETE FROM Instces WHERE num = ?1"}});
}
BENCHMARK(BM_F_Inst)->Apply(bench::Comparaison)->Iterations(5);

void BM_F_Passif(benchmark::State& state) {
    Premiere_ecriture(state, {[](int64_t) { return Charger<loans::F_Passif>(); }, "Passif", "Num",
                              [] { return Cle_du_milieu("select Num from Passif order by Date, Num"); },
                              [](forms::Form*, int64_t n) { loans::Supprimer_passif(n); },
                              {"DELETE FROM Passif WHERE Num = ?1"}});
}
BENCHMARK(BM_F_Passif)->Apply(bench::Comparaison)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
