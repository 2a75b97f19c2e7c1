// The monthly debit import on a book of 10 000 beneficiaries: an Alger CCP file of
// 10 000 lines, one for each beneficiary, loaded (read, checked against the
// beneficiaries' accounts) and saved (10 000 repayments, 10 000 beneficiaries'
// Credit and Date_der, the history row, one transaction). Beside it the raw
// baseline through SQLite on the same file: the same rows inserted and updated
// with statements prepared once, in one transaction. Each run is undone outside
// the measure.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/livre/grand_livre.h"
#include "ccp/import.h"
#include "platform/dao/dao.h"
#include "store/etat.h"

namespace {

constexpr int Agents = 10'000;
constexpr int Lignes = 10'000;

const bench::Grand_livre& Le_livre() {
    static const bench::Grand_livre& livre = []() -> const bench::Grand_livre& {
        bench::Volumes v;
        v.agents = Agents;
        v.depenses = 20'000;
        v.remb = 20'000;
        v.recettes = 1'000;
        v.transferts = 0;
        const bench::Grand_livre& l = bench::Livre_ouvert(v);
        store::etat().Exercice_courant = 2025;
        return l;
    }();
    return livre;
}

// Line i debits beneficiary i + 1 (account 1 000 001 + i) of 100.00 to 199.99 dinars.
int64_t Centimes(int i) { return 10'000 + (i * 37) % 10'000; }

const std::filesystem::path& Fichier() {
    static const std::filesystem::path chemin = [] {
        const std::filesystem::path p = Le_livre().dossier() / "PRLV_0325.TXT";
        std::ofstream f(p, std::ios::binary);
        for (int i = 0; i < Lignes; ++i) {
            char ligne[96];
            std::snprintf(ligne, sizeof ligne, "%010d%-27s%014.2f%-10s%13s%-20s", 1'000'001 + i,
                          ("AGENT" + std::to_string(i + 1) + " MOHAMED").c_str(), double(Centimes(i)) / 100,
                          "05/03/2025", "", "PRET 03/2025");
            f << ligne << "\r\n";
        }
        return p;
    }();
    return chemin;
}

// The book as it was before a save: the repayments above `dernier` removed, the
// beneficiaries' Credit brought back, the history emptied.
void Defaire(int64_t dernier) {
    dao::Database& base = store::etat().Base_donnees;
    base.Execute("update AGENTS set Credit = Credit - (select sum(montant) from Remb where Remb.num_agent = AGENTS.num "
                 "and Remb.num > ?) where num in (select num_agent from Remb where num > ?)",
                 dao::dbFailOnError, {dao::Variant(dernier), dao::Variant(dernier)});
    base.Execute("delete from Remb where num > ?", dao::dbFailOnError, {dao::Variant(dernier)});
    base.Execute("delete from Prelevmt", dao::dbFailOnError);
}

int64_t Dernier_remb() {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select max(num) as m from Remb");
    return rs("m").Long();
}

// Load and save through the import core, as the window runs them.
void BM_Importer_10000(benchmark::State& state) {
    Le_livre();
    const std::filesystem::path& chemin = Fichier();
    const int64_t dernier = Dernier_remb();
    for (auto _ : state) {
        ccp::Import_prelevements imp = ccp::Charger_prelevements(ccp::Origine::Alger_CCP, chemin);
        const ccp::Import_enregistre r = ccp::Enregistrer_prelevements(imp);
        state.PauseTiming();
        if (!r.ok() || r.enregistrees != Lignes) state.SkipWithError(r.Message().c_str());
        Defaire(dernier);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lignes);
}
BENCHMARK(BM_Importer_10000)->Unit(benchmark::kMillisecond);

// Baseline: the same 10 000 repayments inserted and 10 000 beneficiaries updated,
// and the history row, through statements prepared once, in one transaction.
void BM_Brut_inserer_10000(benchmark::State& state) {
    Le_livre();
    const int64_t dernier = Dernier_remb();
    const bench::Connexion_brute s{Le_livre().base()};
    sqlite3* const db = s.db;
    sqlite3_stmt* remb = s.Preparer(
        "insert into Remb (Date, MM, AA, montant, num_agent, Num_Depense, Num_Article, Num_cheque, exercice) "
        "values ('2025-03-05', 3, 2025, ?, ?, -1, -1, 'PRET 03/2025', 2025)");
    sqlite3_stmt* agent = s.Preparer("update AGENTS set Credit = Credit + ?, Date_der = '2025-03-05' where num = ?");
    sqlite3_stmt* histo = s.Preparer(
        "insert into Prelevmt (Num, Fichier, Nombre, Total, N_CCP, Date) values (1, 'PRLV_0325.TXT', ?, 0, 1000001, "
        "'2025-03-05')");
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < Lignes; ++i) {
            const double montant = double(Centimes(i)) / 100;
            sqlite3_bind_double(remb, 1, montant);
            sqlite3_bind_int64(remb, 2, i + 1);
            if (sqlite3_step(remb) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(remb);
            sqlite3_bind_double(agent, 1, montant);
            sqlite3_bind_int64(agent, 2, i + 1);
            if (sqlite3_step(agent) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(agent);
        }
        sqlite3_bind_int(histo, 1, Lignes);
        sqlite3_step(histo);
        sqlite3_reset(histo);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        Defaire(dernier);
        state.ResumeTiming();
    }
    for (sqlite3_stmt* st : {remb, agent, histo}) sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * Lignes);
}
BENCHMARK(BM_Brut_inserer_10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
