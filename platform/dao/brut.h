// For connections the layer did not open (the benchmarks' raw baselines): the
// program's query functions and text collation, which the book's own triggers call
// (store/cumuls.h). A connection without them cannot write a money row.
#pragma once

struct sqlite3;

namespace dao {

void Enregistrer_fonctions(sqlite3* db);

}  // namespace dao
