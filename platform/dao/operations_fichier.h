// What the file operations of the database layer share: the steps, the engine's
// failures told apart, the whole-file check.
// Inside the layer only (file_operations.cpp, copie_base.cpp, controle.cpp,
// reparation.cpp).
#pragma once

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao.h"

namespace dao::operations {

void run_step(const StepHook& step, std::string_view name);
// The engine error of a failure of the runtime's file layer: its number and
// description, as a plain file copy would report them.
[[noreturn]] void fail_file(const rt::Erreur_fichier& e, const std::string&);
// The first row of a pragma as text: "" for no row.
std::string pragma_first(sqlite3* db, const std::string& sql, int& rc);
bool busy(int rc);
// A failure that says nothing of the file: a lock another program holds, a statement
// stopped (the clerk's Cancel), a lack of memory.
bool not_of_the_file(int rc);
// A read of the disk that fails, or a full disk.
bool disk_fault(int rc);
// Runs `sql`, whose one parameter is a file's name, `texte`: the engine's code of its
// step (SQLITE_DONE when it went through), or of its preparation.
int executer_sur_fichier(sqlite3* db, const char* sql, const std::string& texte);

// The system's error `numero` met on the file `chemin`, as the engine error of a plain
// file operation.
[[noreturn]] void fail_system(int numero, const std::string& chemin);

// Puts a new file in place of the database file `path` by `remplacer` (a rename over it,
// in the same folder), the file replaced kept under `keep`, a name of the same folder that
// is free (errDatabaseExists otherwise); `keep` empty, or no file at `path`: nothing kept.
// The file first gets that second name (a link), then its journal files are moved beside
// it (none of them may be played back into the new file), step "garde", then `remplacer`
// runs: at every moment `path` names the file replaced or the new one, and the file
// replaced never goes without a name. Each link and rename is an operation of the file
// layer (Operation_fichier::Renommage). A failure before the new file is in place takes
// back what was done (the journals beside `path` again, the second name gone) and is
// thrown: `path` is then as it was. An undo that fails leaves the second name, which
// Retirer_second_nom takes back. True when the file was kept.
bool remplacer_en_gardant(const std::string& path, const std::string& keep, const StepHook& step,
                          const std::function<void()>& remplacer);

// The whole-file check (controle.cpp): errCannotOpen naming the first fault; the first
// value `regles` refuses when the file is otherwise sound; `piece` runs on the caller's
// thread beside the readers.
std::optional<ValeurRefusee> check_database(const std::string& path, const Avancement& avancement = {},
                                            const std::vector<RegleTable>* regles = nullptr,
                                            const std::function<void()>& piece = {});

}  // namespace dao::operations
