// The book's life across releases, archives and repairs, on the working book of a
// million expenses (benchmarks/livre/), each beside a raw baseline doing the same work
// with the program's connection settings (dao::Regler_connexion), the two measured in
// turns (benchmarks/livre/mesure.h):
//   - the first open of a book of the oldest release kept (store::Ouvrir_base: its
//     field, indexes, running balances and format), beside the same statements run
//     with the engine's best settings for them (sorts spilled to temporary files and
//     merged by the machine's spare cores), with the longest time its progress window
//     stood still (immobile_ms, the step in the label); and the floor of its field and
//     indexes alone, raw, with those settings;
//   - the check of an archive of this release (shell::Verifier_base_programme), beside
//     the engine's structure check and one reading of every table and every index (each
//     entry that holds the row id sought again), read side by side on three read-only
//     connections, then every money row with its keys;
//   - the import of an archive of the oldest release (shell::Importer_fichier), beside
//     the copy, those readings, and the first open's statements;
//   - the repair of the book (dao::DBEngine::RepairDatabase), beside every row copied
//     into a new file, its indexes made, and the structure check;
//   - the rebuild of the running balances after it (store::Reconstruire_cumuls),
//     beside the statements that make them by grouped sums.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "platform/dao/brut.h"
#include "platform/dao/dao.h"
#include "platform/forms/desktop.h"
#include "shell/maintenance.h"
#include "store/base.h"
#include "store/cumuls.h"
#include "store/etat.h"
#include "store/format.h"
#include "store/schema.h"

namespace {

namespace fs = std::filesystem;

// ---- The raw side --------------------------------------------------------------------

// A raw connection with the program's settings.
struct Brut {
    sqlite3* db = nullptr;
    explicit Brut(const fs::path& f) : db(bench::Ouvrir_brut(f)) {
        // The journal and the writes to the disk as the program's open of a book sets them.
        sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    ~Brut() { sqlite3_close_v2(db); }
    // The engine's best settings for work that makes indexes over whole tables: sorts
    // spilled to temporary files in pieces of a small cache, merged by the machine's
    // spare cores (TV_BENCH_CACHE_KIO and TV_BENCH_COEURS try others).
    void Meilleurs_reglages() const {
        const char* cache = std::getenv("TV_BENCH_CACHE_KIO");
        const char* coeurs = std::getenv("TV_BENCH_COEURS");
        Executer("PRAGMA temp_store = FILE");
        Executer("PRAGMA cache_size = -" + std::string(cache ? cache : std::to_string(dao::Reglages_travail_long::Cache_kio)));
        Executer("PRAGMA threads = " + std::string(coeurs ? coeurs : std::to_string(dao::Reglages_travail_long::Coeurs_aidants())));
    }
    void Executer(const std::string& sql) const {
        char* e = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) {
            const std::string m = e ? e : "?";
            sqlite3_free(e);
            throw std::runtime_error(m + " in " + sql.substr(0, 200));
        }
    }
    // Steps a query through, every column read.
    void Lire(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_value(st, c));
        sqlite3_finalize(st);
    }
    std::vector<std::vector<std::string>> Lignes(const std::string& sql) const {
        std::vector<std::vector<std::string>> r;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> l;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                l.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            r.push_back(std::move(l));
        }
        sqlite3_finalize(st);
        return r;
    }
};

std::string Nom_sql(const std::string& n) { return "\"" + n + "\""; }

// The month of a row's date, the kind of a repayment: as the triggers give them.
const std::string Mois =
    "CASE typeof(Date) WHEN 'text' THEN substr(Date, 1, 7) WHEN 'integer' THEN '' WHEN 'real' THEN '' END";
const std::string Genre_remb = "CASE WHEN Num_Depense = 21 THEN 21 WHEN Num_Depense IS NULL THEN NULL ELSE 0 END";

// The running balances made from the rows by grouped sums, as SQL alone makes them.
std::vector<std::string> Remplir_cumuls_sql() {
    auto groupe = [](const std::string& source, const std::string& genre, const std::string& article,
                     const std::string& table) {
        const std::string a = article.empty() ? "" : article + " AS A, ";
        return "SELECT " + source + ", G, " + (article.empty() ? "" : "A, ") +
               "X, M, sum(centimes(montant)), count(montant) FROM (SELECT " + genre + " AS G, " + a +
               "exercice AS X, " + Mois + " AS M, montant FROM " + table + " WHERE montant IS NOT NULL) GROUP BY G, " +
               (article.empty() ? "" : "A, ") + "X, M";
    };
    auto tous = [&](bool article) {
        return groupe("1", "0", article ? "Num_Article" : "", "Recettes") + " UNION ALL " +
               groupe("2", "Type_Dep", article ? "Num_Article" : "", "Depenses") + " UNION ALL " +
               groupe("3", Genre_remb, article ? "Num_Article" : "", "Remb") + " UNION ALL " +
               groupe("4", "0", article ? "art_source" : "", "Transf") + " UNION ALL " +
               groupe("5", "0", article ? "art_Dest" : "", "Transf");
    };
    const std::string agents =
        "SELECT num_agent, B, sum(centimes(montant)), count(montant) FROM (SELECT num_agent, CASE Type_Dep WHEN 1 THEN "
        "1 WHEN 2 THEN 2 WHEN 21 THEN 4 END AS B, montant FROM Depenses WHERE montant IS NOT NULL UNION ALL SELECT "
        "num_agent, CASE WHEN Num_Depense = 21 THEN 5 WHEN Num_Depense <> 21 THEN 3 END, montant FROM Remb WHERE "
        "montant IS NOT NULL) WHERE B IS NOT NULL GROUP BY num_agent, B";
    return {"DELETE FROM Cumuls_mois",
            "INSERT INTO Cumuls_mois (Source, Genre, exercice, Mois, Centimes, Lignes) " + tous(false),
            "DELETE FROM Cumuls_articles",
            "INSERT INTO Cumuls_articles (Source, Genre, Num_Article, exercice, Mois, Centimes, Lignes) " + tous(true),
            "DELETE FROM Cumuls_agents",
            "INSERT INTO Cumuls_agents (num_agent, Bloc, Centimes, Lignes) " + agents};
}

// The statements of a kept schema's script, one a line, by the name they make.
std::vector<std::pair<std::string, std::string>> Instructions(const store::Schema_publie& s) {
    std::vector<std::pair<std::string, std::string>> r;
    std::istringstream lu(s.script);
    for (std::string l; std::getline(lu, l);) {
        if (l.rfind("CREATE ", 0) != 0) continue;
        std::istringstream mots(l);
        std::string m, nom;
        while (mots >> m && nom.empty())
            if (m != "CREATE" && m != "TABLE" && m != "UNIQUE" && m != "INDEX" && m != "TRIGGER") nom = m;
        r.emplace_back(nom, l);
    }
    return r;
}

// What the first open of a book of the oldest release does, in SQL: the field and what
// it holds, the indexes of this release (made, made again, dropped), the running
// balances' tables, indexes and triggers and their rows, the format.
std::vector<std::string> Mise_a_jour_sql() {
    const store::Schema_publie& ancien = store::Schemas_publies().front();
    const store::Schema_publie& courant = store::Schemas_publies().back();
    const auto avant = Instructions(ancien), apres = Instructions(courant);
    std::vector<std::string> sql = {"ALTER TABLE Depenses ADD COLUMN flag_totaux INTEGER",
                                    "UPDATE Depenses SET flag_totaux = 1 WHERE Type_Dep IN (1, 2)"};
    std::set<std::string> gardes;
    for (const auto& [nom, texte] : avant) {
        bool meme = false;
        for (const auto& [n, t] : apres) meme = meme || (n == nom && t == texte);
        if (meme) gardes.insert(nom);
        else if (texte.rfind("CREATE INDEX", 0) == 0 || texte.rfind("CREATE UNIQUE INDEX", 0) == 0)
            sql.push_back("DROP INDEX " + nom);
    }
    for (const auto& [nom, texte] : apres)
        if (!gardes.count(nom) && texte.rfind("CREATE TABLE \"", 0) != 0) sql.push_back(texte);
    for (const std::string& s : Remplir_cumuls_sql()) sql.push_back(s);
    sql.push_back("PRAGMA user_version = " + std::to_string(store::Format_courant));
    return sql;
}

void Mettre_a_jour_brut(const Brut& b, bool cumuls = true) {
    b.Meilleurs_reglages();
    b.Executer("BEGIN");
    const std::vector<std::string> balances = Remplir_cumuls_sql();
    for (const std::string& s : Mise_a_jour_sql())
        if (cumuls || std::find(balances.begin(), balances.end(), s) == balances.end()) b.Executer(s);
    b.Executer("COMMIT");
}

// Reads each query through on its own connection, `lecteurs` connections side by side
// (one a thread, a page cache of the check's readers), each taking the next query not
// yet read: the first given first, then in their order.
void Lire_en_partage(const fs::path& f, const std::vector<std::string>& lectures, int lecteurs = 3) {
    std::atomic<size_t> suivante{0};
    std::mutex m;
    std::exception_ptr erreur;
    std::vector<std::thread> fils;
    for (int i = 0; i < lecteurs; ++i)
        fils.emplace_back([&] {
            try {
                Brut b(f);
                b.Executer("PRAGMA cache_size = -8192");
                for (size_t k; (k = suivante++) < lectures.size();) b.Lire(lectures[k]);
            } catch (...) {
                std::lock_guard<std::mutex> g(m);
                erreur = std::current_exception();
            }
        });
    for (std::thread& t : fils) t.join();
    if (erreur) std::rethrow_exception(erreur);
}

// What the check of an archive reads, raw: the engine's structure check, every table,
// every index (read from the index alone; an entry that holds the row id under a
// column's name sought again by its own key), read side by side on three read-only
// connections, the largest tables first; then every money row with its keys.
void Verifier_brut(const fs::path& f) {
    std::vector<std::pair<int64_t, std::string>> lectures;
    {
        Brut b(f);
        for (const auto& t : b.Lignes("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'")) {
            const auto n = b.Lignes("SELECT max(rowid) FROM " + Nom_sql(t[0]));
            const int64_t taille = n.empty() || n[0][0].empty() ? 0 : std::stoll(n[0][0]);
            lectures.emplace_back(taille, "SELECT * FROM " + Nom_sql(t[0]) + " NOT INDEXED");
            // The column that is the row id under another name: read from an index, it gives
            // the entry's row id, so an entry holding it is sought again by its own key.
            const auto cle = b.Lignes("SELECT name FROM pragma_table_info(" + Nom_sql(t[0]) +
                                      ") WHERE pk = 1 AND lower(type) = 'integer' AND (SELECT count(*) FROM "
                                      "pragma_table_info(" + Nom_sql(t[0]) + ") WHERE pk > 0) = 1");
            const std::string alias = cle.empty() ? "" : cle[0][0];
            for (const auto& ix : b.Lignes("SELECT name FROM pragma_index_list(" + Nom_sql(t[0]) + ")")) {
                std::string cols = "o.rowid", meme = "i.rowid = o.rowid";
                bool tient = false;
                for (const auto& c : b.Lignes("SELECT name FROM pragma_index_info(" + Nom_sql(ix[0]) + ")")) {
                    cols += ", o." + Nom_sql(c[0]);
                    if (tient) continue;
                    tient = !alias.empty() && c[0] == alias;
                    meme += " AND i." + Nom_sql(c[0]) + (tient ? " = o.rowid" : " IS o." + Nom_sql(c[0]));
                }
                if (tient)
                    cols += ", EXISTS (SELECT 1 FROM " + Nom_sql(t[0]) + " AS i INDEXED BY " + Nom_sql(ix[0]) + " WHERE " + meme + ")";
                lectures.emplace_back(taille, "SELECT " + cols + " FROM " + Nom_sql(t[0]) + " AS o INDEXED BY " + Nom_sql(ix[0]));
            }
        }
    }
    std::stable_sort(lectures.begin(), lectures.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> sql = {"PRAGMA quick_check"};
    for (const auto& l : lectures) sql.push_back(l.second);
    Lire_en_partage(f, sql);
    Brut b(f);
    for (const char* t : {"Recettes", "Depenses", "Remb", "Transf"})
        b.Lire(std::string("SELECT ") + Mois + ", exercice, " + (std::string(t) == "Transf" ? "art_source, art_Dest" : "Num_Article") +
               ", centimes(montant) FROM " + t +
               (std::string(t) == "Transf" ? "" : " NOT INDEXED"));
}

// ---- The books -------------------------------------------------------------------------

void Copier(const fs::path& de, const fs::path& vers) {
    fs::remove(vers.string() + "-journal");
    fs::copy_file(de, vers, fs::copy_options::overwrite_existing);
}

// The working book, closed, and the oldest release's, each with a working copy.
const bench::Grand_livre& Actuel() {
    const bench::Grand_livre& l = bench::Livre_de_travail();
    return l;
}

// Points the program at a book file of a folder, as the start-up does.
void Pointer(const fs::path& dossier, const fs::path& base) {
    store::Etat& e = store::etat();
    store::Fermer_base();
    e.Dossier_programme = dossier;
    e.Chemin_base = base.string();
    if (!e.Espace_travail.IsSet()) e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
}

// The longest time the progress window of the program's work stood still: from one move
// to the next, a move being a new step, a sign of a step of unknown length (its bar
// goes to and fro as the events run), or a new thousandth of a step of known length;
// from the window's opening to its first move and from its last to its closing too.
class Chronique : public forms::Headless {
public:
    void progression_ouverte(forms::Progression& p) override {
        Headless::progression_ouverte(p);
        dernier_ = Horloge::now();
        position_ = -2;
    }
    void progression_etape(forms::Progression& p) override {
        Headless::progression_etape(p);
        Bouger(p, true);
    }
    void progression_signe(forms::Progression& p) override {
        Headless::progression_signe(p);
        Bouger(p, false);
    }
    void progression_fermee(forms::Progression& p) override {
        Bouger(p, true);
        Headless::progression_fermee(p);
    }
    // The longest stand, in ms, and the step it was in; the longest within an index made.
    double immobile_ms = 0;
    std::string etape;
    double immobile_index_ms = 0;

private:
    using Horloge = std::chrono::steady_clock;
    void Bouger(const forms::Progression& p, bool nouvelle) {
        const int64_t position = p.Total() > 0 ? p.Fait() * 1000 / p.Total() : -1;
        if (!nouvelle && position >= 0 && position == position_) return;
        const auto maintenant = Horloge::now();
        const double ms = std::chrono::duration<double, std::milli>(maintenant - dernier_).count();
        // The stand belongs to the step shown while it lasted.
        if (ms > immobile_ms) {
            immobile_ms = ms;
            etape = montree_ + (position_ >= 0 ? " " + std::to_string(position_ / 10) + " %" : "");
        }
        if (montree_.rfind("Index", 0) == 0 && ms > immobile_index_ms) immobile_index_ms = ms;
        dernier_ = maintenant;
        position_ = position;
        montree_ = p.Nom_etape();
    }
    std::string montree_;
    Horloge::time_point dernier_ = Horloge::now();
    int64_t position_ = -2;
};

// ---- The measures ---------------------------------------------------------------------------

void BM_Premiere_ouverture_livre_ancien(benchmark::State& state) {
    const bench::Grand_livre& ancien = bench::Livre_de_travail_ancien();
    const fs::path garde = ancien.dossier() / "garde.MDB";
    if (!fs::exists(garde)) Copier(ancien.base(), garde);
    const fs::path travail = ancien.base();
    Pointer(ancien.dossier(), travail);
    Chronique chronique;
    bench::Comparer(
        state, [&] { store::Ouvrir_base(); },
        [&] {
            return [&] {
                Brut b(travail);
                Mettre_a_jour_brut(b);
            };
        },
        [&] {
            store::Fermer_base();
            Copier(garde, travail);
        });
    store::Fermer_base();
    state.counters["immobile_ms"] = chronique.immobile_ms;
    state.counters["immobile_index_ms"] = chronique.immobile_index_ms;
    state.SetLabel("longest stand: " + chronique.etape);
}
BENCHMARK(BM_Premiere_ouverture_livre_ancien)->Apply(bench::Comparaison)->Iterations(5);

// The floor of the first open that no program can go below: its field and indexes
// alone, made raw with the engine's best settings (its running balances left out, which
// the program makes in less time than the engine's grouped sums), measured alone.
void BM_Premiere_ouverture_plancher_index(benchmark::State& state) {
    const bench::Grand_livre& ancien = bench::Livre_de_travail_ancien();
    const fs::path garde = ancien.dossier() / "garde.MDB";
    if (!fs::exists(garde)) Copier(ancien.base(), garde);
    const fs::path travail = ancien.base();
    store::Fermer_base();
    bench::Mesurer(
        state,
        [&] {
            Brut b(travail);
            Mettre_a_jour_brut(b, false);
        },
        [&] { Copier(garde, travail); });
}
BENCHMARK(BM_Premiere_ouverture_plancher_index)->Apply(bench::Comparaison)->Iterations(5);

void BM_Verification_archive(benchmark::State& state) {
    const bench::Grand_livre& l = Actuel();
    store::Fermer_base();
    const fs::path archive = l.dossier() / "archive.MDB";
    Copier(l.base(), archive);
    bench::Comparer(
        state, [&] { shell::Verifier_base_programme(archive); },
        [&] {
            return [&] {
                Verifier_brut(archive);
            };
        });
    fs::remove(archive);
    l.Ouvrir();
}
BENCHMARK(BM_Verification_archive)->Apply(bench::Comparaison)->Iterations(5);

void BM_Import_archive_ancienne(benchmark::State& state) {
    const bench::Grand_livre& ancien = bench::Livre_de_travail_ancien();
    const fs::path garde = ancien.dossier() / "garde.MDB";
    if (!fs::exists(garde)) Copier(ancien.base(), garde);
    const fs::path source = ancien.dossier() / "ARCHIVE.ZEM";
    Copier(garde, source);
    const fs::path base = ancien.base();
    Pointer(ancien.dossier(), base);
    bench::Comparer(
        state, [&] { shell::Importer_fichier(source, base); },
        [&] {
            return [&] {
                const fs::path copie = ancien.dossier() / "copie_brute.MDB";
                fs::copy_file(source, copie, fs::copy_options::overwrite_existing);
                Verifier_brut(copie);
                {
                    Brut b(copie);
                    Mettre_a_jour_brut(b);
                }
                fs::rename(copie, base);
            };
        });
}
BENCHMARK(BM_Import_archive_ancienne)->Apply(bench::Comparaison)->Iterations(5);

void BM_Reparation(benchmark::State& state) {
    const bench::Grand_livre& l = Actuel();
    store::Fermer_base();
    const fs::path livre = l.dossier() / "A_REPARER.MDB", travail = l.dossier() / "prov.mdb";
    const fs::path garde = l.dossier() / "AVANT.MDB";
    bench::Comparer(
        state,
        [&] { dao::DBEngine::RepairDatabase(livre.string(), travail.string(), garde.string(), {}, store::Compteurs_minimaux()); },
        [&] {
            return [&] {
                const fs::path neuf = l.dossier() / "neuf_brut.MDB";
                fs::remove(neuf);
                // An empty file is an empty database: the raw connection, opened without
                // leave to create, attaches it.
                std::ofstream{neuf};
                {
                    Brut b(livre);
                    b.Executer("ATTACH DATABASE '" + neuf.string() + "' AS neuf");
                    const auto objets = b.Lignes("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                                 "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY type = 'table' DESC, rowid");
                    b.Executer("BEGIN");
                    for (const auto& o : objets)
                        if (o[0] == "table") {
                            std::string s = o[2];
                            b.Executer(s.insert(s.find("CREATE TABLE ") + 13, "neuf."));
                            b.Executer("INSERT INTO neuf." + Nom_sql(o[1]) + " SELECT * FROM main." + Nom_sql(o[1]));
                        }
                    for (const auto& o : objets)
                        if (o[0] != "table") {
                            std::string s = o[2];
                            const size_t p = s.find(o[1]) != std::string::npos ? s.find(o[1]) : 0;
                            b.Executer(s.insert(p > 0 && s[p - 1] == '"' ? p - 1 : p, "neuf."));
                        }
                    b.Executer("COMMIT");
                    b.Executer("DETACH DATABASE neuf");
                }
                Brut n(neuf);
                n.Lire("PRAGMA quick_check");
            };
        },
        [&] {
            fs::remove(travail);
            Copier(l.base(), livre);
        });
    fs::remove(livre);
    l.Ouvrir();
}
BENCHMARK(BM_Reparation)->Apply(bench::Comparaison)->Iterations(5);

void BM_Reconstruction_cumuls(benchmark::State& state) {
    const bench::Grand_livre& l = Actuel();
    l.Ouvrir();
    store::Etat& e = store::etat();
    bench::Comparer(
        state, [&] { store::Reconstruire_cumuls(e.Espace_travail, e.Base_donnees); },
        [&] {
            return [&] {
                Brut b(l.base());
                b.Executer("BEGIN");
                for (const std::string& s : Remplir_cumuls_sql()) b.Executer(s);
                b.Executer("COMMIT");
            };
        });
}
BENCHMARK(BM_Reconstruction_cumuls)->Apply(bench::Comparaison)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
