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

// The whole-file check (controle.cpp): errCannotOpen naming the first fault; the first
// value `regles` refuses when the file is otherwise sound; `piece` runs on the caller's
// thread beside the readers.
std::optional<ValeurRefusee> check_database(const std::string& path, const Avancement& avancement = {},
                                            const std::vector<RegleTable>* regles = nullptr,
                                            const std::function<void()>& piece = {});

}  // namespace dao::operations
