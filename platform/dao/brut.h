// For connections the layer did not open (the benchmarks' raw baselines).
#pragma once

struct sqlite3;

namespace dao {

// The program's query functions and text collation, which the book's own triggers call
// (store/cumuls.h). A connection without them cannot write a money row.
void Enregistrer_fonctions(sqlite3* db);

// Every setting the layer gives its own connections: the lock wait (DBEngine::LockTimeout),
// the page cache, statement journals in memory, the query functions and collation. One
// place for both sides of a measure: a raw baseline runs with the program's settings.
void Regler_connexion(sqlite3* db);

}  // namespace dao
