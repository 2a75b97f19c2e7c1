// The monthly debit import on a book of 10 000 beneficiaries: an Alger CCP file of
// 10 000 lines, one for each beneficiary, loaded (read, checked against the
// beneficiaries' accounts) and saved (10 000 repayments, 10 000 beneficiaries'
// Credit and Date_der, the history row, one transaction). Beside it the raw
// baseline through SQLite on the same file: the same rows inserted and updated
// with statements prepared once, in one transaction, the two measured in turns
// (benchmarks/livre/mesure.h). Each run is undone outside the measure.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>
#include <string>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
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

// Load and save through the import core, as the window runs them; beside it the
// same 10 000 repayments inserted and 10 000 beneficiaries updated, and the history
// row, through statements prepared once, in one transaction. The book is put back
// before each run, outside the measure.
void BM_Importer_10000(benchmark::State& state) {
    Le_livre();
    const std::filesystem::path& chemin = Fichier();
    const int64_t dernier = Dernier_remb();
    bench::Comparer(
        state,
        [&] {
            ccp::Import_prelevements imp = ccp::Charger_prelevements(ccp::Origine::Alger_CCP, chemin);
            const ccp::Import_enregistre r = ccp::Enregistrer_prelevements(imp);
            if (!r.ok() || r.enregistrees != Lignes) throw std::runtime_error(r.Message());
        },
        [] {
            auto s = std::make_shared<bench::Connexion_brute>(Le_livre().base());
            auto st = std::make_shared<std::vector<sqlite3_stmt*>>(std::vector<sqlite3_stmt*>{
                s->Preparer("insert into Remb (Date, MM, AA, montant, num_agent, Num_Depense, Num_Article, Num_cheque, "
                            "exercice) values ('2025-03-05', 3, 2025, ?, ?, -1, -1, 'PRET 03/2025', 2025)"),
                s->Preparer("update AGENTS set Credit = Credit + ?, Date_der = '2025-03-05' where num = ?"),
                s->Preparer("insert into Prelevmt (Num, Fichier, Nombre, Total, N_CCP, Date) values (1, "
                            "'PRLV_0325.TXT', ?, 0, 1000001, '2025-03-05')")});
            auto fin = std::shared_ptr<void>(nullptr, [st](void*) {
                for (sqlite3_stmt* x : *st) sqlite3_finalize(x);
            });
            return std::function<void()>([s, st, fin] {
                sqlite3* const db = s->db;
                sqlite3_stmt* remb = (*st)[0];
                sqlite3_stmt* agent = (*st)[1];
                sqlite3_stmt* histo = (*st)[2];
                s->Executer("BEGIN");
                for (int i = 0; i < Lignes; ++i) {
                    const double montant = double(Centimes(i)) / 100;
                    sqlite3_bind_double(remb, 1, montant);
                    sqlite3_bind_int64(remb, 2, i + 1);
                    if (sqlite3_step(remb) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
                    sqlite3_reset(remb);
                    sqlite3_bind_double(agent, 1, montant);
                    sqlite3_bind_int64(agent, 2, i + 1);
                    if (sqlite3_step(agent) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
                    sqlite3_reset(agent);
                }
                sqlite3_bind_int(histo, 1, Lignes);
                sqlite3_step(histo);
                sqlite3_reset(histo);
                s->Executer("COMMIT");
            });
        },
        [&] { Defaire(dernier); });
    Defaire(dernier);
    state.counters["lignes"] = Lignes;
}
BENCHMARK(BM_Importer_10000)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
