// The monthly debit import on a book of 10 000 beneficiaries: an Alger CCP file of
// 10 000 lines, one for each beneficiary, loaded (read, checked against the
// beneficiaries' accounts) and saved (10 000 repayments, 10 000 beneficiaries'
// Credit and Date_der, the history row, one transaction). Beside it the raw
// baseline doing the same work on a connection of its own with the program's
// settings: the file read, the accounts read, then in one transaction the history
// read, the accounts read again, for each line the beneficiary's Credit read, the
// repayment inserted and the beneficiary updated, the history row added; the same
// rows, through statements prepared once, under the book's own triggers and
// indexes. The two are measured in turns (benchmarks/livre/mesure.h); each side puts
// the book back through its own connection before each of its runs, untimed, and
// first checks that the book it undoes is the one the other side's save left: the
// same repayments, beneficiaries, history and running balances, or the measure stops.
// Both sides then read and write the same pages and sync the file as often; what the
// program takes more is its own layer (the file's reader, which also makes the grid's
// texts, the values bound, each Credit's forward read), about a tenth of the engine's
// work: the save writes through statements prepared once, as the baseline does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>
#include <string>
#include <unordered_map>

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
const char* const Defaire_sql[] = {
    "update AGENTS set Credit = Credit - (select sum(montant) from Remb where Remb.num_agent = AGENTS.num "
    "and Remb.num > ?) where num in (select num_agent from Remb where num > ?)",
    "delete from Remb where num > ?",
    "delete from Prelevmt",
};

// What a save left in the book, read on a connection of its own (untimed): the
// repayments above `dernier` (every field but their number), their beneficiaries'
// Credit and Date_der, the history and the running balances. Empty when nothing
// was saved since the last undo.
std::string Empreinte(int64_t dernier) {
    static const char* const requetes[] = {
        "select count(*), sum(MM), sum(AA), sum(centimes(montant)), sum(num_agent), sum(Num_Depense), "
        "sum(Num_Article), sum(exercice), group_concat(distinct quote(Date)), group_concat(distinct Num_cheque) "
        "from Remb where num > ?1",
        "select count(*), sum(centimes(Credit)), group_concat(distinct quote(Date_der)) from AGENTS "
        "where num in (select num_agent from Remb where num > ?1)",
        "select Num, Fichier, Nombre, Total, N_CCP, quote(Date) from Prelevmt order by Num",
        "select count(*), sum(Centimes), sum(Lignes) from Cumuls_mois",
        "select count(*), sum(Centimes), sum(Lignes) from Cumuls_articles",
        "select count(*), sum(Centimes), sum(Lignes) from Cumuls_agents",
    };
    const bench::Connexion_brute c(Le_livre().base(), true);
    std::string e;
    for (const char* sql : requetes) {
        sqlite3_stmt* st = c.Preparer(sql);
        if (sqlite3_bind_parameter_count(st) > 0) sqlite3_bind_int64(st, 1, dernier);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                e += t ? reinterpret_cast<const char*>(t) : "NULL";
                e += '|';
            }
        sqlite3_finalize(st);
        e += '\n';
        if (e.starts_with("0|")) return {};  // no repayment above `dernier`: nothing saved
    }
    return e;
}

// Before each undo, whichever side undoes: the book as the last save left it must be
// the book the save before left, so that the two sides are known to write the same
// rows (a baseline that writes other rows stops the measure).
void Comparer_ecritures(int64_t dernier) {
    static std::string precedente;
    const std::string e = Empreinte(dernier);
    if (e.empty()) return;
    if (!precedente.empty() && e != precedente)
        throw std::logic_error("the program and its baseline did not leave the same book:\n" + precedente + "--\n" + e);
    precedente = e;
}

void Defaire(int64_t dernier) {
    Comparer_ecritures(dernier);
    dao::Database& base = store::etat().Base_donnees;
    for (const char* sql : Defaire_sql) {
        const auto n = std::count(sql, sql + std::strlen(sql), '?');
        base.Execute(sql, dao::dbFailOnError, std::vector<dao::Variant>(n, dao::Variant(dernier)));
    }
}

int64_t Dernier_remb() {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select max(num) as m from Remb");
    return rs("m").Long();
}

// The raw side: its connection, its statements prepared once.
class Import_brut {
public:
    explicit Import_brut(int64_t dernier) : c_(Le_livre().base()), dernier_(dernier) {
        for (const char* sql : Defaire_sql) defaire_.push_back(c_.Preparer(sql));
        comptes_ = c_.Preparer("select num, N_CCP from AGENTS where N_CCP > 0 order by num");
        historique_ = c_.Preparer("select Num, Fichier, Nombre, Total, N_CCP, Date from Prelevmt order by Num");
        credit_ = c_.Preparer("select Credit from AGENTS where num = ?");
        remb_ = c_.Preparer(
            "insert into Remb (Date, MM, AA, montant, num_agent, Num_Depense, Num_Article, Num_cheque, exercice) "
            "values (?, ?, ?, ?, ?, -1, -1, ?, 2025)");
        agent_ = c_.Preparer("update AGENTS set Credit = ?, Date_der = ? where num = ?");
        compte_historique_ = c_.Preparer("select count(*) from Prelevmt");
        ligne_historique_ = c_.Preparer(
            "insert into Prelevmt (Num, Fichier, Nombre, Total, N_CCP, Date) values (?, 'PRLV_0325.TXT', ?, ?, ?, ?)");
    }
    ~Import_brut() {
        for (sqlite3_stmt* st : defaire_) sqlite3_finalize(st);
        for (sqlite3_stmt* st : {comptes_, historique_, credit_, remb_, agent_, compte_historique_, ligne_historique_})
            sqlite3_finalize(st);
    }
    Import_brut(const Import_brut&) = delete;
    Import_brut& operator=(const Import_brut&) = delete;

    // The book put back, on this connection.
    void Defaire() const {
        Comparer_ecritures(dernier_);
        for (sqlite3_stmt* st : defaire_) {
            for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) sqlite3_bind_int64(st, i, dernier_);
            Pas(st);
        }
    }

    // Load, then save.
    void Importer() const {
        struct Ligne {
            int64_t compte;
            double montant;
            std::string date, objet;
        };
        std::vector<Ligne> lignes;
        std::ifstream f(Fichier(), std::ios::binary);
        for (std::string l; std::getline(f, l);) {
            if (l.size() < 94) continue;
            const std::string d = l.substr(51, 10);  // dd/mm/yyyy
            lignes.push_back({std::stoll(l.substr(0, 10)), std::stod(l.substr(37, 14)),
                              d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2), l.substr(74, 20)});
        }
        std::unordered_map<int64_t, int64_t> agents = Comptes();
        benchmark::DoNotOptimize(agents.size());

        c_.Executer("BEGIN");
        bench::Lire_tout(historique_);
        agents = Comptes();
        double total = 0;
        for (const Ligne& l : lignes) {
            const auto it = agents.find(l.compte);
            if (it == agents.end()) continue;
            sqlite3_bind_int64(credit_, 1, it->second);
            if (sqlite3_step(credit_) != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(c_.db));
            const double credit = sqlite3_column_double(credit_, 0) + l.montant;
            sqlite3_reset(credit_);
            sqlite3_bind_text(remb_, 1, l.date.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(remb_, 2, std::stoi(l.date.substr(5, 2)));
            sqlite3_bind_int(remb_, 3, std::stoi(l.date.substr(0, 4)));
            sqlite3_bind_double(remb_, 4, l.montant);
            sqlite3_bind_int64(remb_, 5, it->second);
            const std::string mode = Sans_blancs(l.objet);
            sqlite3_bind_text(remb_, 6, mode.c_str(), -1, SQLITE_STATIC);
            Pas(remb_);
            sqlite3_bind_double(agent_, 1, credit);
            sqlite3_bind_text(agent_, 2, l.date.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(agent_, 3, it->second);
            Pas(agent_);
            total += l.montant;
        }
        if (sqlite3_step(compte_historique_) != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(c_.db));
        const int64_t num = sqlite3_column_int64(compte_historique_, 0) + 1;
        sqlite3_reset(compte_historique_);
        sqlite3_bind_int64(ligne_historique_, 1, num);
        sqlite3_bind_int64(ligne_historique_, 2, static_cast<int64_t>(lignes.size()));
        sqlite3_bind_double(ligne_historique_, 3, total);
        sqlite3_bind_int64(ligne_historique_, 4, lignes.empty() ? 0 : lignes.front().compte);
        sqlite3_bind_text(ligne_historique_, 5, lignes.empty() ? "" : lignes.front().date.c_str(), -1,
                          SQLITE_TRANSIENT);
        Pas(ligne_historique_);
        c_.Executer("COMMIT");
    }

private:
    void Pas(sqlite3_stmt* st) const {
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(c_.db));
        sqlite3_reset(st);
    }
    std::unordered_map<int64_t, int64_t> Comptes() const {
        std::unordered_map<int64_t, int64_t> agents;
        while (sqlite3_step(comptes_) == SQLITE_ROW)
            agents.emplace(sqlite3_column_int64(comptes_, 1), sqlite3_column_int64(comptes_, 0));
        sqlite3_reset(comptes_);
        return agents;
    }
    static std::string Sans_blancs(const std::string& s) {
        const auto a = s.find_first_not_of(' ');
        if (a == std::string::npos) return {};
        return s.substr(a, s.find_last_not_of(' ') - a + 1);
    }

    bench::Connexion_brute c_;
    int64_t dernier_;
    std::vector<sqlite3_stmt*> defaire_;
    sqlite3_stmt *comptes_, *historique_, *credit_, *remb_, *agent_, *compte_historique_, *ligne_historique_;
};

// Load and save through the import core, as the window runs them, beside the raw
// side; each undone by its own connection before each of its runs.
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
        [&] { Defaire(dernier); },
        [dernier]() -> bench::Travail_brut {
            auto b = std::make_shared<Import_brut>(dernier);
            return {[b] { b->Importer(); }, [b] { b->Defaire(); }};
        });
    Defaire(dernier);
    state.counters["lignes"] = Lignes;
}
BENCHMARK(BM_Importer_10000)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
