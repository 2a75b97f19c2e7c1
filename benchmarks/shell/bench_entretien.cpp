// The book's life across releases, archives and repairs, on the working book of a
// million expenses (benchmarks/livre/), each beside a raw baseline doing the same work
// with the program's connection settings (dao::Regler_connexion), the two measured in
// turns (benchmarks/livre/mesure.h):
//   - the first open of a book of the oldest release kept (store::Ouvrir_base: its
//     field, indexes, running balances and format), beside the same statements run
//     with the engine's best settings for them (sorts spilled to temporary files and
//     merged by the machine's spare cores) and the balances' rows made the fastest way
//     (each money table read once, its rows added to their groups in memory, the groups
//     written by one prepared statement: Remplir_cumuls_brut), with the longest time its
//     progress window stood still (immobile_ms, the step in the label);
//   - the check of an archive of this release (shell::Verifier_base_programme), beside
//     the engine's structure check and one reading of every table and every index (each
//     entry that holds the row id sought again), read side by side on three read-only
//     connections, and beside them, on a fourth, the running balances compared with
//     every money row's keys and centimes; both sides must find the archive sound;
//   - the import of an archive of the oldest release (shell::Importer_fichier), beside
//     the copy, those readings, and the first open's statements;
//   - the repair of the book (dao::DBEngine::RepairDatabase), beside its rows counted,
//     every row copied into a new file, its indexes and triggers made with the engine's
//     best settings, and the same split check of the new file (Reparer_brut);
//   - the rebuild of the running balances after it (store::Reconstruire_cumuls),
//     beside their rows made the fastest way (Remplir_cumuls_brut);
//   - the quit's copy of the book after a session that saved an entry
//     (shell::Sauvegarder_a_la_sortie: copied, proved and checked whole), beside the file
//     copied raw and proved the same way, then read with the archive's raw reads;
//   - the start on a book the last quit did not leave so (shell::Ouvrir_livre_au_depart:
//     the open and the whole check), beside the same raw reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>
#include <cstring>
#include <cmath>
#include <array>
#include <atomic>
#include <exception>
#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "shell/ouverture.h"
#include "store/confiance.h"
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

// What the first open of a book of the oldest release does in SQL, but for the rows of
// the running balances: the field and what it holds, the indexes of this release (made,
// made again, dropped), the running balances' tables, indexes and triggers, the format
// (last).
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
    sql.push_back("PRAGMA user_version = " + std::to_string(store::Format_courant));
    return sql;
}

void Remplir_cumuls_brut(const Brut& b);

// The first open's work, raw, with the engine's best settings: its statements, the rows
// of the running balances made the fastest way (Remplir_cumuls_brut) before the format.
void Mettre_a_jour_brut(const Brut& b) {
    b.Meilleurs_reglages();
    b.Executer("BEGIN");
    const std::vector<std::string> sql = Mise_a_jour_sql();
    for (size_t i = 0; i + 1 < sql.size(); ++i) b.Executer(sql[i]);
    Remplir_cumuls_brut(b);
    b.Executer(sql.back());
    b.Executer("COMMIT");
}

// Reads each query through on its own connection, `lecteurs` connections side by side
// (one a thread, a page cache of the check's readers), each taking the next query not
// yet read: the first given first, then in their order; `a_cote`, when given, runs on the
// calling thread meanwhile. Gives each query's rows and the text of its first row's
// first column.
struct Lu {
    int64_t lignes = 0;
    std::string premier;
};
std::vector<Lu> Lire_en_partage(const fs::path& f, const std::vector<std::string>& lectures, int lecteurs = 3,
                                const std::function<void()>& a_cote = {}) {
    std::vector<Lu> lus(lectures.size());
    std::atomic<size_t> suivante{0};
    std::mutex m;
    std::exception_ptr erreur;
    std::vector<std::thread> fils;
    for (int i = 0; i < lecteurs; ++i)
        fils.emplace_back([&] {
            try {
                Brut b(f);
                b.Executer("PRAGMA cache_size = -8192");
                for (size_t k; (k = suivante++) < lectures.size();) {
                    sqlite3_stmt* st = nullptr;
                    if (sqlite3_prepare_v2(b.db, lectures[k].c_str(), -1, &st, nullptr) != SQLITE_OK)
                        throw std::runtime_error(std::string(sqlite3_errmsg(b.db)) + " in " + lectures[k]);
                    Lu& lu = lus[k];
                    while (sqlite3_step(st) == SQLITE_ROW) {
                        for (int c = 0; c < sqlite3_column_count(st); ++c)
                            benchmark::DoNotOptimize(sqlite3_column_value(st, c));
                        if (lu.lignes++ == 0)
                            if (const unsigned char* t = sqlite3_column_text(st, 0)) lu.premier = reinterpret_cast<const char*>(t);
                    }
                    sqlite3_finalize(st);
                }
            } catch (...) {
                std::lock_guard<std::mutex> g(m);
                erreur = std::current_exception();
            }
        });
    if (a_cote) {
        try {
            a_cote();
        } catch (...) {
            std::lock_guard<std::mutex> g(m);
            erreur = std::current_exception();
        }
    }
    for (std::thread& t : fils) t.join();
    if (erreur) std::rethrow_exception(erreur);
    return lus;
}

// A value of a balance's key as the rows give it: its kind and 64 bits (a whole real is
// the integer, a text its number among the texts met).
struct Cle_brute {
    std::array<int64_t, 5> v{};
    std::array<uint8_t, 5> g{};
    bool operator==(const Cle_brute&) const = default;
};
struct Hachage_brut {
    size_t operator()(const Cle_brute& c) const {
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < 5; ++i) h = (h ^ static_cast<uint64_t>(c.v[i]) ^ (uint64_t(c.g[i]) << 60)) * 1099511628211ull;
        h *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};
struct Somme_brute {
    int64_t centimes = 0;
    int64_t lignes = 0;
};
// The groups of one balance in an open table: a lookup reads one place, no node behind it.
class Groupes_bruts {
public:
    struct Place {
        Cle_brute cle;
        Somme_brute somme;
        bool prise = false;
    };
    Somme_brute& operator[](const Cle_brute& k) {
        if ((n_ + 1) * 4 > places_.size() * 3) Agrandir();
        for (size_t i = Hachage_brut{}(k) & masque_;; i = (i + 1) & masque_) {
            Place& p = places_[i];
            if (!p.prise) {
                p.prise = true;
                p.cle = k;
                ++n_;
                return p.somme;
            }
            if (p.cle == k) return p.somme;
        }
    }
    Somme_brute* Trouver(const Cle_brute& k) {
        if (places_.empty()) return nullptr;
        for (size_t i = Hachage_brut{}(k) & masque_;; i = (i + 1) & masque_) {
            Place& p = places_[i];
            if (!p.prise) return nullptr;
            if (p.cle == k) return &p.somme;
        }
    }
    size_t size() const { return n_; }
    template <class F>
    void Pour_chaque(F&& f) const {
        for (const Place& p : places_)
            if (p.prise) f(p.cle, p.somme);
    }

private:
    std::vector<Place> places_;
    size_t masque_ = 0, n_ = 0;
    void Agrandir() {
        std::vector<Place> avant(places_.empty() ? 1024 : places_.size() * 2);
        avant.swap(places_);
        masque_ = places_.size() - 1;
        for (const Place& p : avant) {
            if (!p.prise) continue;
            size_t i = Hachage_brut{}(p.cle) & masque_;
            while (places_[i].prise) i = (i + 1) & masque_;
            places_[i] = p;
        }
    }
};
// The texts met, each numbered once; the last text of each column is kept, so that a
// column repeating its text (a month) is numbered without a lookup.
struct Textes_bruts {
    std::unordered_map<std::string, int64_t> numeros;
    std::array<std::string, 8> dernier;
    std::array<int64_t, 8> numero_dernier{};
    std::array<bool, 8> a_dernier{};
    int64_t Numero(int c, const unsigned char* t, int n) {
        const std::string_view texte(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
        const size_t k = static_cast<size_t>(c);
        if (k < dernier.size() && a_dernier[k] && texte == dernier[k]) return numero_dernier[k];
        const int64_t numero = numeros.try_emplace(std::string(texte), static_cast<int64_t>(numeros.size())).first->second;
        if (k < dernier.size()) {
            dernier[k].assign(texte);
            numero_dernier[k] = numero;
            a_dernier[k] = true;
        }
        return numero;
    }
};
void Valeur_brute(sqlite3_stmt* st, int c, Textes_bruts& textes, int64_t& v, uint8_t& g) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: g = 0; v = 0; return;
    case SQLITE_INTEGER: g = 1; v = sqlite3_column_int64(st, c); return;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, c);
        if (d == std::trunc(d) && std::fabs(d) < 9e18) {
            g = 1;
            v = static_cast<int64_t>(d);
        } else {
            g = 2;
            std::memcpy(&v, &d, sizeof d);
        }
        return;
    }
    default:
        g = 3;
        v = textes.Numero(c, sqlite3_column_text(st, c), sqlite3_column_bytes(st, c));
    }
}

// The running balances' groups, raw: every money row's keys (the triggers' expressions,
// computed by the engine) and its centimes added to its group of each balance (held in
// an open hash table, as the program holds them), each money table read once.
struct Groupes_des_cumuls {
    Textes_bruts textes;
    std::array<Groupes_bruts, 3> groupes;  // Cumuls_mois, Cumuls_articles, Cumuls_agents
};
Groupes_des_cumuls Grouper_bruts(const Brut& b) {
    Groupes_des_cumuls r;
    Textes_bruts& textes = r.textes;
    std::array<Groupes_bruts, 3>& groupes = r.groupes;
    // Each query's columns: the keys' values, then centimes(montant); each balance it adds
    // to with the places of its key among the columns (-1: a constant, in `fixe`); a
    // balance of beneficiaries counts a row only when its block is not Null.
    struct Ajout {
        size_t balance;
        std::vector<int> places;
        std::vector<int64_t> fixe;
    };
    struct Lecture_brute {
        std::string sql;
        std::vector<Ajout> ajouts;
    };
    const std::string mois = Mois;
    const std::vector<Lecture_brute> lectures = {
        {"SELECT +exercice, " + mois + ", +Num_Article, centimes(montant) FROM Recettes WHERE montant IS NOT NULL",
         {{0, {-1, -1, 0, 1}, {1, 0}}, {1, {-1, -1, 2, 0, 1}, {1, 0}}}},
        {"SELECT +Type_Dep, +exercice, " + mois + ", +Num_Article, +num_agent, CASE Type_Dep WHEN 1 THEN 1 WHEN 2 THEN 2 "
         "WHEN 21 THEN 4 END, centimes(montant) FROM Depenses WHERE montant IS NOT NULL",
         {{0, {-1, 0, 1, 2}, {2}}, {1, {-1, 0, 3, 1, 2}, {2}}, {2, {4, 5}, {}}}},
        {"SELECT " + Genre_remb + ", +exercice, " + mois + ", +Num_Article, +num_agent, CASE WHEN Num_Depense = 21 THEN 5 "
         "WHEN Num_Depense <> 21 THEN 3 END, centimes(montant) FROM Remb WHERE montant IS NOT NULL",
         {{0, {-1, 0, 1, 2}, {3}}, {1, {-1, 0, 3, 1, 2}, {3}}, {2, {4, 5}, {}}}},
        {"SELECT +exercice, " + mois + ", +art_source, +art_Dest, centimes(montant) FROM Transf WHERE montant IS NOT NULL",
         {{0, {-1, -1, 0, 1}, {4, 0}}, {0, {-1, -1, 0, 1}, {5, 0}}, {1, {-1, -1, 2, 0, 1}, {4, 0}},
          {1, {-1, -1, 3, 0, 1}, {5, 0}}}},
    };
    std::vector<int64_t> v(8);
    std::vector<uint8_t> g(8);
    for (const Lecture_brute& l : lectures) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(b.db, l.sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(b.db)) + " in " + l.sql);
        const int n = sqlite3_column_count(st) - 1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) Valeur_brute(st, c, textes, v[size_t(c)], g[size_t(c)]);
            const int64_t centimes = sqlite3_column_int64(st, n);
            for (const Ajout& a : l.ajouts) {
                if (a.balance == 2 && g[size_t(a.places[1])] == 0) continue;
                Cle_brute k;
                size_t f = 0;
                for (size_t i = 0; i < a.places.size(); ++i) {
                    if (a.places[i] < 0) {
                        k.g[i] = 1;
                        k.v[i] = a.fixe[f++];
                    } else {
                        k.g[i] = g[size_t(a.places[i])];
                        k.v[i] = v[size_t(a.places[i])];
                    }
                }
                Somme_brute& s = groupes[a.balance][k];
                s.centimes += centimes;
                ++s.lignes;
            }
        }
        sqlite3_finalize(st);
    }
    return r;
}

// The balances' tables and their key columns, in the order of Groupes_des_cumuls.
const std::array<std::pair<const char*, const char*>, 3> Tables_des_cumuls = {{
    {"Cumuls_mois", "Source, Genre, exercice, Mois"},
    {"Cumuls_articles", "Source, Genre, Num_Article, exercice, Mois"},
    {"Cumuls_agents", "num_agent, Bloc"},
}};
constexpr size_t Colonnes_de_cle[3] = {4, 5, 2};

// The running balances compared with the rows, raw: the groups (Grouper_bruts), then
// each balance's rows sought among them, each once, their centimes and rows the same.
// True when they hold exactly the groups.
bool Cumuls_bruts_conformes(const fs::path& f) {
    Brut b(f);
    b.Executer("PRAGMA cache_size = -8192");
    Groupes_des_cumuls calcul = Grouper_bruts(b);
    for (size_t r = 0; r < 3; ++r) {
        std::string sql = "SELECT ";
        std::istringstream cles(Tables_des_cumuls[r].second);
        for (std::string c; std::getline(cles, c, ',');) sql += "+" + c.substr(c.find_first_not_of(' ')) + ", ";
        sql += std::string("+Centimes, +Lignes FROM ") + Tables_des_cumuls[r].first;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(b.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(b.db)) + " in " + sql);
        const int n = sqlite3_column_count(st) - 2;
        size_t vus = 0;
        bool conformes = true;
        while (conformes && sqlite3_step(st) == SQLITE_ROW) {
            Cle_brute k;
            for (int c = 0; c < n; ++c) Valeur_brute(st, c, calcul.textes, k.v[size_t(c)], k.g[size_t(c)]);
            Somme_brute* it = calcul.groupes[r].Trouver(k);
            conformes = it && it->lignes > 0 && sqlite3_column_int64(st, n) == it->centimes &&
                        sqlite3_column_int64(st, n + 1) == it->lignes;
            if (conformes) it->lignes = -it->lignes;  // seen
            ++vus;
        }
        sqlite3_finalize(st);
        if (!conformes || vus != calcul.groupes[r].size()) return false;
    }
    return true;
}

// The running balances made from the rows, raw, as fast as the engine allows: the groups
// (Grouper_bruts) written in the order of their keys by one statement prepared once per
// table, into tables emptied first; the caller holds the transaction.
void Remplir_cumuls_brut(const Brut& b) {
    Groupes_des_cumuls calcul = Grouper_bruts(b);
    std::vector<const std::string*> texte(calcul.textes.numeros.size());
    for (const auto& [t, n] : calcul.textes.numeros) texte[size_t(n)] = &t;
    for (size_t r = 0; r < 3; ++r) {
        const auto& [table, cles] = Tables_des_cumuls[r];
        b.Executer(std::string("DELETE FROM ") + table);
        const size_t n = Colonnes_de_cle[r];
        std::vector<std::pair<const Cle_brute*, const Somme_brute*>> ordre;
        ordre.reserve(calcul.groupes[r].size());
        calcul.groupes[r].Pour_chaque([&](const Cle_brute& k, const Somme_brute& s) { ordre.emplace_back(&k, &s); });
        std::sort(ordre.begin(), ordre.end(), [&](const auto& x, const auto& y) {
            for (size_t i = 0; i < n; ++i) {
                const Cle_brute &a = *x.first, &c = *y.first;
                if (a.g[i] != c.g[i]) return a.g[i] < c.g[i];
                if (a.v[i] == c.v[i]) continue;
                if (a.g[i] == 3) return *texte[size_t(a.v[i])] < *texte[size_t(c.v[i])];
                if (a.g[i] == 2) {
                    double da, dc;
                    std::memcpy(&da, &a.v[i], sizeof da);
                    std::memcpy(&dc, &c.v[i], sizeof dc);
                    return da < dc;
                }
                return a.v[i] < c.v[i];
            }
            return false;
        });
        std::string sql = std::string("INSERT INTO ") + table + " (" + cles + ", Centimes, Lignes) VALUES (";
        for (size_t i = 0; i < n + 2; ++i) sql += i ? ", ?" : "?";
        sql += ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(b.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(b.db)) + " in " + sql);
        for (const auto& [k, s] : ordre) {
            for (size_t i = 0; i < n; ++i) {
                const int p = int(i) + 1;
                switch (k->g[i]) {
                case 0: sqlite3_bind_null(st, p); break;
                case 1: sqlite3_bind_int64(st, p, k->v[i]); break;
                case 2: {
                    double d;
                    std::memcpy(&d, &k->v[i], sizeof d);
                    sqlite3_bind_double(st, p, d);
                    break;
                }
                default: {
                    const std::string& t = *texte[size_t(k->v[i])];
                    sqlite3_bind_text(st, p, t.data(), int(t.size()), SQLITE_STATIC);
                }
                }
            }
            sqlite3_bind_int64(st, int(n) + 1, s->centimes);
            sqlite3_bind_int64(st, int(n) + 2, s->lignes);
            if (sqlite3_step(st) != SQLITE_DONE) {
                const std::string m = sqlite3_errmsg(b.db);
                sqlite3_finalize(st);
                throw std::runtime_error(m + " in " + sql);
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
}

// What the check of an archive reads, raw: the engine's structure check, every table,
// every index (read from the index alone; an entry that holds the row id under a
// column's name sought again by its own key), read side by side on three read-only
// connections, the largest tables first; and every money row with its keys. `cumuls`:
// the running balances compared with those rows on a connection beside the three
// (Cumuls_bruts_conformes), as the check of an archive of this release compares them;
// else the rows read once after the others. True when the structure check finds
// nothing, each index holds as many entries as its table rows, and the balances (when
// compared) are the rows'.
bool Verifier_brut(const fs::path& f, bool cumuls = false) {
    std::vector<std::pair<int64_t, std::string>> lectures;
    std::vector<std::pair<std::string, std::string>> index_de;  // an index's reading, its table's
    {
        Brut b(f);
        for (const auto& t : b.Lignes("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'")) {
            const auto n = b.Lignes("SELECT max(rowid) FROM " + Nom_sql(t[0]));
            const int64_t taille = n.empty() || n[0][0].empty() ? 0 : std::stoll(n[0][0]);
            const std::string table = "SELECT * FROM " + Nom_sql(t[0]) + " NOT INDEXED";
            lectures.emplace_back(taille, table);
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
                index_de.emplace_back(lectures.back().second, table);
            }
        }
    }
    std::stable_sort(lectures.begin(), lectures.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> sql = {"PRAGMA quick_check"};
    for (const auto& l : lectures) sql.push_back(l.second);
    bool conformes = true;
    const std::vector<Lu> lus = Lire_en_partage(f, sql, 3, [&] {
        if (cumuls) conformes = Cumuls_bruts_conformes(f);
    });
    if (!cumuls) {
        Brut b(f);
        for (const char* t : {"Recettes", "Depenses", "Remb", "Transf"})
            b.Lire(std::string("SELECT ") + Mois + ", exercice, " +
                   (std::string(t) == "Transf" ? "art_source, art_Dest" : "Num_Article") + ", centimes(montant) FROM " + t +
                   (std::string(t) == "Transf" ? "" : " NOT INDEXED"));
    }
    auto lignes_de = [&](const std::string& q) {
        return lus[size_t(std::find(sql.begin(), sql.end(), q) - sql.begin())].lignes;
    };
    bool sain = lus[0].premier == "ok";
    for (const auto& [index, table] : index_de) sain = sain && lignes_de(index) == lignes_de(table);
    return sain && conformes;
}

// ---- The books -------------------------------------------------------------------------

std::string Lire_fichier_entier(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
        dernier_ = ouverte_ = Horloge::now();
        position_ = -2;
        premier_vu_ = false;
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
    // The longest stand, in ms, and the step it was in; the longest within an index made;
    // the longest wait from a window's opening to its first move.
    double immobile_ms = 0;
    double premier_ms = 0;
    std::string etape;
    double immobile_index_ms = 0;

private:
    using Horloge = std::chrono::steady_clock;
    void Bouger(const forms::Progression& p, bool nouvelle) {
        const int64_t position = p.Total() > 0 ? p.Fait() * 1000 / p.Total() : -1;
        if (!nouvelle && position >= 0 && position == position_) return;
        const auto maintenant = Horloge::now();
        const double ms = std::chrono::duration<double, std::milli>(maintenant - dernier_).count();
        if (!premier_vu_) {
            premier_vu_ = true;
            premier_ms = std::max(premier_ms, std::chrono::duration<double, std::milli>(maintenant - ouverte_).count());
        }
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
    Horloge::time_point dernier_ = Horloge::now(), ouverte_ = Horloge::now();
    int64_t position_ = -2;
    bool premier_vu_ = false;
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

// The file's change counter (its header's bytes 24 to 27): it moves at every write.
uint32_t Compteur_de_changements(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    unsigned char o[28] = {};
    in.read(reinterpret_cast<char*>(o), sizeof o);
    return uint32_t(o[24]) << 24 | uint32_t(o[25]) << 16 | uint32_t(o[26]) << 8 | uint32_t(o[27]);
}

void BM_Verification_archive(benchmark::State& state) {
    const bench::Grand_livre& l = Actuel();
    store::Fermer_base();
    const fs::path archive = l.dossier() / "archive.MDB";
    Copier(l.base(), archive);
    // Both sides reach the same verdict: a sound archive whose balances are its rows'
    // (the program's check passes and writes nothing, its balances not made again).
    bool programme_sain = true, brut_sain = true;
    bench::Comparer(
        state,
        [&] {
            const uint32_t avant = Compteur_de_changements(archive);
            try {
                shell::Verifier_base_programme(archive);
            } catch (const std::exception&) {
                programme_sain = false;
            }
            programme_sain = programme_sain && Compteur_de_changements(archive) == avant;
        },
        [&] {
            return [&] { brut_sain = Verifier_brut(archive, true) && brut_sain; };
        });
    fs::remove(archive);
    l.Ouvrir();
    if (!programme_sain || !brut_sain)
        state.SkipWithError(("verdicts: program " + std::to_string(programme_sain) + ", raw " + std::to_string(brut_sain)).c_str());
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

// The floor of the repair: its work on a sound book, no more, no less, with the engine's
// best settings and the machine's cores. Every table's rows counted in the book; a new
// file whose connection attaches the book; with the settings of long work (sorts
// spilled to temporary files in pieces of a small cache, merged by the spare cores, as
// the first open's floor has them), in one transaction, each table made and its every
// row copied by one statement that reads each value (a record copied as it stands
// would carry an unreadable one into the new file), the counters set, then the indexes
// and the triggers made; and the check of the new file that the repair runs
// (Verifier_brut: the structure check, every table and every index, split across three
// read-only connections). False when the copy lost a row or the check finds a fault.
bool Reparer_brut(const fs::path& livre, const fs::path& neuf) {
    fs::remove(neuf);
    // An empty file is an empty database: the raw connection, opened without leave to
    // create, opens it.
    std::ofstream{neuf};
    bool entier = true;
    {
        Brut b(neuf);
        sqlite3_stmt* a = nullptr;
        sqlite3_prepare_v2(b.db, "ATTACH DATABASE ?1 AS livre", -1, &a, nullptr);
        sqlite3_bind_text(a, 1, livre.string().c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(a);
        sqlite3_finalize(a);
        if (rc != SQLITE_DONE) throw std::runtime_error("ATTACH " + livre.string());
        const auto objets =
            b.Lignes("SELECT type, name, sql FROM livre.sqlite_master WHERE sql IS NOT NULL AND substr(name, 1, 7) <> 'sqlite_'");
        std::vector<std::pair<std::string, int64_t>> tables;
        for (const auto& o : objets)
            if (o[0] == "table")
                tables.emplace_back(o[1], std::stoll(b.Lignes("SELECT count(*) FROM livre." + Nom_sql(o[1]))[0][0]));
        b.Meilleurs_reglages();
        b.Executer("BEGIN");
        for (const auto& o : objets)
            if (o[0] == "table") b.Executer(o[2]);
        for (const auto& [table, avant] : tables) {
            std::string colonnes;
            for (const auto& c : b.Lignes("SELECT name FROM pragma_table_info(" + Nom_sql(table) + ", 'livre')"))
                colonnes += (colonnes.empty() ? "" : ", ") + Nom_sql(c[0]);
            b.Executer("INSERT OR IGNORE INTO main." + Nom_sql(table) + " SELECT " + colonnes + " FROM livre." + Nom_sql(table));
            entier = entier && sqlite3_changes64(b.db) == avant;
        }
        for (const auto& [table, minimum] : store::Compteurs_minimaux()) {
            const std::string t = "'" + table + "'", m = std::to_string(minimum);
            b.Executer("INSERT INTO main.sqlite_sequence (name, seq) SELECT " + t + ", " + m +
                       " WHERE NOT EXISTS (SELECT 1 FROM main.sqlite_sequence WHERE name = " + t + ")");
            b.Executer("UPDATE main.sqlite_sequence SET seq = " + m + " WHERE name = " + t + " AND seq < " + m);
        }
        for (const char* genre : {"index", "trigger"})
            for (const auto& o : objets)
                if (o[0] == genre) b.Executer(o[2]);
        b.Executer("COMMIT");
    }
    return Verifier_brut(neuf) && entier;
}

void BM_Reparation(benchmark::State& state) {
    const bench::Grand_livre& l = Actuel();
    store::Fermer_base();
    const fs::path livre = l.dossier() / "A_REPARER.MDB", travail = l.dossier() / "prov.mdb";
    const fs::path garde = l.dossier() / "AVANT.MDB";
    bool programme_sain = true, brut_sain = true;
    bench::Comparer(
        state,
        [&] {
            const dao::RepairReport r = dao::DBEngine::RepairDatabase(livre.string(), travail.string(), garde.string(),
                                                                      {}, store::Compteurs_minimaux());
            programme_sain = programme_sain && !r.RowsLost();
        },
        [&] {
            return [&] { brut_sain = Reparer_brut(livre, l.dossier() / "neuf_brut.MDB") && brut_sain; };
        },
        [&] {
            fs::remove(travail);
            Copier(l.base(), livre);
        });
    fs::remove(livre);
    fs::remove(l.dossier() / "neuf_brut.MDB");
    l.Ouvrir();
    if (!programme_sain || !brut_sain)
        state.SkipWithError(("verdicts: program " + std::to_string(programme_sain) + ", raw " + std::to_string(brut_sain)).c_str());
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
                Remplir_cumuls_brut(b);
                b.Executer("COMMIT");
            };
        });
    // The baseline ran last: the program finds its balances the rows'.
    if (!store::Cumuls_conformes(e.Base_donnees)) state.SkipWithError("the raw balances are not the rows'");
}
BENCHMARK(BM_Reconstruction_cumuls)->Apply(bench::Comparaison)->Iterations(5);

// The file copied raw into `cible`, the fastest way the system offers (in the kernel, as
// cp copies), synced, read again in pieces against the file itself, then renamed over
// `cible`: the copy and the proof of the quit, raw. False when the copy differs.
bool Copier_brut(const fs::path& livre, const fs::path& cible) {
    const fs::path tmp = cible.parent_path() / "copie_brute.tmp";
    const int src = ::open(livre.c_str(), O_RDONLY | O_CLOEXEC);
    const int dst = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (src < 0 || dst < 0) throw std::runtime_error("copie brute : ouverture");
    struct stat st {};
    ::fstat(src, &st);
    const int64_t taille = st.st_size;
    for (loff_t de = 0, vers = 0; de < taille;)
        if (::copy_file_range(src, &de, dst, &vers, size_t(taille - de), 0) <= 0) throw std::runtime_error("copie brute");
    ::fsync(dst);
    constexpr int64_t Morceau = int64_t(4) << 20;
    std::vector<char> a(Morceau), b(Morceau);
    bool meme = ::fstat(dst, &st) == 0 && st.st_size == taille;
    for (int64_t o = 0; meme && o < taille; o += Morceau) {
        const size_t n = size_t(std::min(Morceau, taille - o));
        meme = ::pread(src, a.data(), n, o) == ssize_t(n) && ::pread(dst, b.data(), n, o) == ssize_t(n) &&
               std::memcmp(a.data(), b.data(), n) == 0;
    }
    ::close(src);
    ::close(dst);
    fs::rename(tmp, cible);
    const int d = ::open(cible.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(d);
    ::close(d);
    return meme;
}

// The quit's copy of a book the program's own sessions wrote, the book not vouched for: copied,
// proved and checked whole each time, the note kept from one quit to the next as the folder
// keeps it. True when the copy passed the check with the balances its rows' (the note then
// names the book).
bool Sauvegarder(const fs::path& dossier, const fs::path& base) {
    static shell::Note_de_sortie note;
    const shell::Copie_de_sortie fait = shell::Sauvegarder_a_la_sortie(dossier, base, {}, note, true);
    // The copy an earlier run left, which no note of this one names, is kept the first time.
    if (!fait.gardee.empty()) fs::remove(fait.gardee);
    return fait.faite && !note.livre.vide();
}

// The quit after a session that saved one entry (shell::Sauvegarder_a_la_sortie: the
// book's pages copied under its read lock and proved, then the copy checked whole as an
// archive is, its progress window headless, before it replaces the last copy), beside the
// raw copy and the same proof (Copier_brut), then the same split reads and balances on
// the copy (Verifier_brut). The entry is saved before each sample of either side,
// untimed. The progress window's first move and its longest stand are printed
// (premier_ms, immobile_ms).
void BM_Copie_de_sortie(benchmark::State& state) {
    const bench::Grand_livre& l = Actuel();
    store::Fermer_base();
    Chronique chronique;
    const fs::path archives = l.dossier() / "ARCHIVES";
    fs::create_directories(archives);
    int saisies = 0;
    const auto une_saisie = [&] {
        Brut b(l.base());
        b.Executer("INSERT INTO Chapitres (num, code, libelle) VALUES (" + std::to_string(900000 + ++saisies) +
                   ", 'S', 'Saisie')");
    };
    bool programme_sain = true, brut_sain = true;
    bench::Comparer(
        state, [&] { programme_sain = Sauvegarder(l.dossier(), l.base()) && programme_sain; },
        [&] {
            return [&] {
                const fs::path copie = archives / "brut.MDB";
                brut_sain = Copier_brut(l.base(), copie) && Verifier_brut(copie, true) && brut_sain;
            };
        },
        une_saisie);
    // The copy the program makes of the book as it stands is the book, byte for byte.
    programme_sain = programme_sain && Sauvegarder(l.dossier(), l.base()) &&
                     Lire_fichier_entier(archives / "ZEM_BASE.MDB") == Lire_fichier_entier(l.base());
    fs::remove(archives / "brut.MDB");
    state.counters["premier_ms"] = chronique.premier_ms;
    state.counters["immobile_ms"] = chronique.immobile_ms;
    state.SetLabel("longest stand: " + chronique.etape);
    l.Ouvrir();
    if (!programme_sain || !brut_sain)
        state.SkipWithError(("verdicts: program " + std::to_string(programme_sain) + ", raw " + std::to_string(brut_sain)).c_str());
}
BENCHMARK(BM_Copie_de_sortie)->Apply(bench::Comparaison)->Iterations(5);

// A start that finds the book changed since the last quit (no note names it): the open
// and the whole check before any window reads the book (shell::Ouvrir_livre_au_depart,
// its progress window headless), beside the same split reads and balances raw
// (Verifier_brut). Both sides must find the book sound.
void BM_Demarrage_livre_change(benchmark::State& state) {
    const bench::Grand_livre& l = Actuel();
    store::Fermer_base();
    Chronique chronique;
    bool programme_sain = true, brut_sain = true;
    bench::Comparer(
        state,
        [&] {
            store::confiance().Depart(l.base().string(), {});
            try {
                programme_sain =
                    shell::Ouvrir_livre_au_depart() == shell::Cumuls_verifies::Conformes && programme_sain;
            } catch (const std::exception&) {
                programme_sain = false;
            }
        },
        [&] {
            return [&] { brut_sain = Verifier_brut(l.base(), true) && brut_sain; };
        },
        [&] { store::Fermer_base(); });
    state.counters["premier_ms"] = chronique.premier_ms;
    state.counters["immobile_ms"] = chronique.immobile_ms;
    state.SetLabel("longest stand: " + chronique.etape);
    store::Fermer_base();
    l.Ouvrir();
    if (!programme_sain || !brut_sain)
        state.SkipWithError(("verdicts: program " + std::to_string(programme_sain) + ", raw " + std::to_string(brut_sain)).c_str());
}
BENCHMARK(BM_Demarrage_livre_change)->Apply(bench::Comparaison)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
