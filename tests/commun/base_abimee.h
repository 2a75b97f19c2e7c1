// Damaged database files for the tests of the checks, repairs and imports.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/dao/brut.h"

namespace test_commun {

// Makes the index `index` of the file disagree with its table, as a torn write
// or a faulty disk would: its entries become those of `autre_champ`, while the
// file's schema stays as it was. The tables' rows stay readable; only the
// whole-file check finds the fault.
inline void Abimer_index(const std::string& chemin, const std::string& index, const std::string& autre_champ) {
    auto ouvrir = [&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(chemin.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            throw std::runtime_error("ouverture impossible : " + chemin);
        }
        dao::Enregistrer_fonctions(db);
        return db;
    };
    // The definition the file keeps of the index, and another one put in its place.
    auto definir = [&](const std::string& sql_index) {
        sqlite3* db = ouvrir();
        sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "UPDATE sqlite_master SET sql = ?1 WHERE type = 'index' AND name = ?2", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, sql_index.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, index.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        const int changes = sqlite3_changes(db);
        sqlite3_close_v2(db);
        if (rc != SQLITE_DONE || changes != 1) throw std::runtime_error("index introuvable : " + index);
    };
    std::string sql;
    {
        sqlite3* db = ouvrir();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, index.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    if (sql.empty()) throw std::runtime_error("index introuvable : " + index);
    definir(sql.substr(0, sql.find(" (") + 1) + "(\"" + autre_champ + "\")");
    {
        // Its entries made again from the other field.
        sqlite3* db = ouvrir();
        const std::string reindex = "REINDEX \"" + index + "\"";
        const int rc = sqlite3_exec(db, reindex.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        if (rc != SQLITE_OK) throw std::runtime_error("REINDEX impossible : " + index);
    }
    definir(sql);
}

// The page of the rank-th leaf of `table` in the file (counting from 0), and the file's
// page size.
inline std::pair<long, long> Feuille(const std::string& chemin, const std::string& table, int rang) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(chemin.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
                           "WHERE name = ?1 AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET ?2",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, rang);
    long page = 0, taille = 0;
    if (sqlite3_step(s) == SQLITE_ROW) {
        page = sqlite3_column_int64(s, 0);
        taille = sqlite3_column_int64(s, 1);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    if (page == 0) throw std::runtime_error("page introuvable : " + table);
    return {page, taille};
}

// Writes `octets` into the file at `position`, whatever holds it open.
inline void Ecrire_dans_le_fichier(const std::string& chemin, long position, const std::string& octets) {
    std::FILE* f = std::fopen(chemin.c_str(), "r+b");
    if (!f) throw std::runtime_error("ouverture impossible : " + chemin);
    std::fseek(f, position, SEEK_SET);
    std::fwrite(octets.data(), 1, octets.size(), f);
    std::fclose(f);
}

// Spoils the head of one leaf page of a table (the rank-th in the file), as a
// torn write would: the rows of that page can no longer be read; the others can.
inline void Abimer_page(const std::string& chemin, const std::string& table, int rang) {
    const auto [page, taille] = Feuille(chemin, table, rang);
    Ecrire_dans_le_fichier(chemin, (page - 1) * taille, std::string(100, static_cast<char>(0xA5)));
}

// Writes `n` bytes of noise at `page_size * k + 100`, k the page of the rank-th leaf of
// `table`, as a faulty disk or another program writing into the file would: the engine's
// integrity check then finds the file malformed. The file is written whatever holds it
// open.
inline void Ecrire_dans_une_feuille(const std::string& chemin, const std::string& table, int rang, int n = 200) {
    const auto [page, taille] = Feuille(chemin, table, rang);
    std::string octets(static_cast<size_t>(n), '\0');
    uint32_t x = 2463534242u;  // the same noise at every run
    for (char& c : octets) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    Ecrire_dans_le_fichier(chemin, (page - 1) * taille + 100, octets);
}

// A connection of its own on a file, as another program would hold it.
class Autre_programme {
public:
    explicit Autre_programme(const std::string& chemin) {
        if (sqlite3_open_v2(chemin.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("ouverture impossible : " + chemin);
    }
    ~Autre_programme() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    Autre_programme(const Autre_programme&) = delete;
    Autre_programme& operator=(const Autre_programme&) = delete;

    void Executer(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string m = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(sql + " : " + m);
        }
    }

private:
    sqlite3* db_ = nullptr;
};

// A writer of another program that stops midway (its process ends, nothing closed), as it
// leaves the file and what stands beside it. Rollback: `sql` runs in a transaction never
// committed, the engine's cache so small that it has already written some of its pages
// into the file: a journal whose header is written stands beside it, the file alone holding
// pages that were never committed. Write-ahead: the file is put in that mode and `sql`
// committed, never copied back into the file: its log and shared memory stand beside it,
// the file alone lacking what was committed.
inline void Laisser_un_ecrivain_arrete(const std::string& chemin, const std::string& sql, bool wal = false) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(chemin.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(1);
        dao::Enregistrer_fonctions(db);
        const std::string debut = wal ? "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; BEGIN; "
                                      : "PRAGMA cache_size = 1; BEGIN; ";
        if (sqlite3_exec(db, (debut + sql + (wal ? "; COMMIT;" : ";")).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(2);
        ::_exit(0);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) throw std::runtime_error("écrivain arrêté : " + chemin);
}

#ifdef TV_AUTRE_PROCESSUS
enum class Issue { Faite, Occupee, Echouee };

// Runs `sql` on the file from another process, which waits for no lock: Occupee when a
// lock this process holds on the file stops it (a process of its own sees the locks
// the system keeps, not what this process's engine believes it holds).
inline Issue Dans_un_autre_processus(const std::string& chemin, const std::string& sql) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        ::execl(TV_AUTRE_PROCESSUS, TV_AUTRE_PROCESSUS, chemin.c_str(), sql.c_str(), static_cast<char*>(nullptr));
        ::_exit(3);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    if (!WIFEXITED(statut)) return Issue::Echouee;
    switch (WEXITSTATUS(statut)) {
    case 0: return Issue::Faite;
    case 1: return Issue::Occupee;
    default: return Issue::Echouee;
    }
}
#endif

}  // namespace test_commun
