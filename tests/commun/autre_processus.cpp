// Another program on a database file, in a process of its own: it opens the file with
// plain SQLite, runs one statement without waiting for a lock, and says by its exit
// status what came of it: 0 done, 1 busy (the file is locked), 2 any other failure.
//
//     tv_autre_processus <file> <statement>
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 2;
    }
    sqlite3_busy_timeout(db, 0);
    char* erreur = nullptr;
    const int rc = sqlite3_exec(db, argv[2], nullptr, nullptr, &erreur);
    if (erreur) std::fprintf(stderr, "%s\n", erreur);
    sqlite3_free(erreur);
    sqlite3_close(db);
    if (rc == SQLITE_OK) return 0;
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED ? 1 : 2;
}
