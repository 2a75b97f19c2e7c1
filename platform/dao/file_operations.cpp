// The file operations' common ground (operations_fichier.h), and what the engine tells of
// a file before it is opened: its journal, its nature.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dao/dao_impl.h"
#include "platform/dao/operations_fichier.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

namespace dao {

using namespace detail;

namespace operations {

void run_step(const StepHook& step, std::string_view name) {
    if (step) step(name);
}

// The engine error of a failure of the runtime's file layer: its number and
// description, as a plain file copy would report them.
[[noreturn]] void fail_file(const rt::Erreur_fichier& e, const std::string&) { fail(e.Number, e.Description); }

// The first row of a pragma as text: "" for no row.
std::string pragma_first(sqlite3* db, const std::string& sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        return {};
    }
    std::string r;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        r = t ? t : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return r;
}

bool busy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// A failure that says nothing of the file: a lock another program holds, a statement
// stopped (the clerk's Cancel), a lack of memory. It is thrown as itself, never told as
// damage.
bool not_of_the_file(int rc) {
    const int prim = rc & 0xFF;
    return busy(rc) || prim == SQLITE_INTERRUPT || prim == SQLITE_NOMEM;
}

// The check also throws as itself a read of the disk that fails or a full disk, met by a
// statement or written by the engine's own check in its report of a page it could not
// get ("... error code=266"): the file may be whole.
bool disk_fault(int rc) {
    const int prim = rc & 0xFF;
    return prim == SQLITE_IOERR || prim == SQLITE_FULL;
}
// Runs `sql`, whose one parameter is a file's name, `texte`: the engine's code of its
// step (SQLITE_DONE when it went through), or of its preparation.
int executer_sur_fichier(sqlite3* db, const char* sql, const std::string& texte) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, texte.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    return rc;
}

void fail_system(int numero, const std::string& chemin) {
    try {
        rt::Erreur_systeme(numero, chemin);
    } catch (const rt::Erreur_fichier& e) {
        fail_file(e, chemin);
    }
}

namespace {

// The files the engine keeps beside a database file while it writes it.
constexpr const char* Journaux[] = {"-journal", "-wal", "-shm"};

// A link or a rename of the layer's own, where the file layer's fault can meet it.
void lier_ou_renommer(const std::string& de, const std::string& vers, bool renommer) {
    if (const int rc = Panne_due(Operation_fichier::Renommage)) fail_sqlite(nullptr, rc, vers);
    if ((renommer ? ::rename(de.c_str(), vers.c_str()) : ::link(de.c_str(), vers.c_str())) == 0) return;
    const int e = errno;
    if (e == EEXIST) fail(errDatabaseExists, "Le fichier '" + vers + "' existe déjà.");
    fail_system(e, renommer ? de : vers);
}

}  // namespace

bool remplacer_en_gardant(const std::string& path, const std::string& keep, const StepHook& step,
                          const std::function<void()>& remplacer) {
    const std::string dossier = rt::Dossier_de(path).string();
    struct stat st;
    const bool garder = !keep.empty() && ::lstat(path.c_str(), &st) == 0;
    bool lie = false;
    std::vector<const char*> deplaces;  // the journals moved beside `keep`
    try {
        if (garder) {
            lier_ou_renommer(path, keep, false);
            lie = true;
            for (const char* j : Journaux)
                if (::lstat((path + j).c_str(), &st) == 0) {
                    lier_ou_renommer(path + j, keep + j, true);
                    deplaces.push_back(j);
                }
            fsync_path(dossier, true);
            run_step(step, "garde");
        }
        if (const int rc = Panne_due(Operation_fichier::Renommage)) fail_sqlite(nullptr, rc, path);
        remplacer();
    } catch (...) {
        // Taken back: the journals beside the file again, then its second name; a journal
        // that cannot come back keeps the second name beside it.
        if (lie) {
            bool revenus = true;
            for (const char* j : deplaces) revenus = ::rename((keep + j).c_str(), (path + j).c_str()) == 0 && revenus;
            if (revenus) ::unlink(keep.c_str());
            fsync_path(dossier, true);
        }
        throw;
    }
    fsync_path(dossier, true);
    return garder;
}

}  // namespace operations

using namespace operations;

bool DBEngine::HasJournal(const std::string& path) {
    return file_exists(path + "-journal") || file_exists(path + "-wal");
}

DBEngine::Nature DBEngine::Nature_fichier(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Nature::Inconnue;
    if (st.st_size == 0) return Nature::Base;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, Nom_vfs()) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return Nature::Inconnue;
    }
    sqlite3_extended_result_codes(db, 1);
    Nature nature = Nature::Inconnue;
    switch (lire_entete(db, st.st_size).sorte) {
    case Entete::Sorte::Vide:
    case Entete::Sorte::Base: nature = Nature::Base; break;
    case Entete::Sorte::Autre_programme: nature = Nature::Base_d_un_autre_programme; break;
    case Entete::Sorte::Pas_une_base: nature = Nature::Pas_une_base; break;
    case Entete::Sorte::Illisible: break;
    }
    if (nature == Nature::Base || nature == Nature::Base_d_un_autre_programme) {
        // The engine reads the rest of the header as it begins to read: one damaged past
        // the mark (its page size, its payload fractions) is no database either.
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) nature = (rc & 0xFF) == SQLITE_NOTADB ? Nature::Pas_une_base : Nature::Inconnue;
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return nature;
}

DBEngine::Journal DBEngine::Regler_journal(const std::string& path) {
    const std::string journal = path + "-journal";
    if (!file_exists(journal) || !file_exists(path)) return Journal::Aucun;
    try {
        // A file without the program's mark is never written: the open says what it is.
        bool marque = false;
        check_file(path, &marque);
        if (!marque) return Journal::Aucun;
    } catch (const Erreur&) {
        return Journal::Aucun;  // not a book of the program: the open says so
    }
    sqlite3* db = open_connection(path, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(db, 0);
    // Taking the write lock reads the file first: a journal left by a writer that
    // stopped is played back then, and removed. No other writer can hold the file
    // while this lock is held.
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return busy(rc) ? Journal::Occupe : Journal::Aucun;
    }
    const bool reste = file_exists(journal);
    if (reste) {
        ::unlink(journal.c_str());
        fsync_path(rt::Dossier_de(path).string(), true);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return reste ? Journal::Supprime : Journal::Annule;
}

bool DBEngine::Remplacer_en_gardant(rt::Fichier_provisoire& nouveau, const std::string& path, const std::string& keep,
                                    const StepHook& step) {
    forget_kept_connections(path);
    run_step(step, "renommage");
    return remplacer_en_gardant(path, keep, step, [&] {
        try {
            nouveau.Mettre_en_place(path);
        } catch (const rt::Erreur_fichier& e) {
            fail_file(e, path);
        }
    });
}

std::vector<std::string> DBEngine::Retirer_second_nom(const std::string& path) {
    std::vector<std::string> retires;
    for (const std::filesystem::path& autre : rt::Autres_noms(path)) {
        const std::string second = autre.string();
        struct stat st;
        bool revenus = true;
        // A journal comes back only where the file has none of its own.
        for (const char* j : Journaux)
            if (::lstat((second + j).c_str(), &st) == 0)
                revenus = ::lstat((path + j).c_str(), &st) != 0 &&
                          ::rename((second + j).c_str(), (path + j).c_str()) == 0 && revenus;
        if (revenus && ::unlink(second.c_str()) == 0) retires.push_back(second);
    }
    if (!retires.empty()) fsync_path(rt::Dossier_de(path).string(), true);
    return retires;
}

}  // namespace dao
