// What the file operations of the database layer share: the steps, the engine's
// failures told apart, the whole-file check, the copies written beside their target.
// Inside the layer only (file_operations.cpp, copie_base.cpp, controle.cpp,
// reparation.cpp).
#pragma once

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/runtime/dossiers.h"

namespace dao::operations {

void run_step(const StepHook& step, std::string_view name);
// The engine error of a failure of the runtime's file layer: its number and
// description, as a plain file copy would report them.
[[noreturn]] void fail_file(const rt::Erreur_fichier& e, const std::string&);
// The first row of a pragma as text: "" for no row.
std::string pragma_first(sqlite3* db, const std::string& sql, int& rc);
[[noreturn]] void busy_or_fault(sqlite3* db, int rc, const char* what);
bool busy(int rc);
// A failure that says nothing of the file: a lock another program holds, a statement
// stopped (the clerk's Cancel), a lack of memory.
bool not_of_the_file(int rc);
// A read of the disk that fails, or a full disk.
bool disk_fault(int rc);
// The first fault of the file's structure, "" when none (structure_fault in
// file_operations.cpp).
std::string structure_fault(sqlite3* db, const std::string& check);
// Runs `sql`, whose one parameter is a file's name, `texte`: the engine's code of its
// step (SQLITE_DONE when it went through), or of its preparation.
int executer_sur_fichier(sqlite3* db, const char* sql, const std::string& texte);

// The whole-file check (controle.cpp): errCannotOpen naming the first fault; the first
// value `regles` refuses when the file is otherwise sound; `piece` runs on the caller's
// thread beside the readers.
std::optional<ValeurRefusee> check_database(const std::string& path, const Avancement& avancement = {},
                                            const std::vector<RegleTable>* regles = nullptr,
                                            const std::function<void()>& piece = {});

// The temporary file beside `destination` that a copy is written into, the connections
// kept for `destination` closed first.
std::unique_ptr<rt::Fichier_provisoire> provisoire_a_cote(const std::string& destination);
// The copy written and proved, put in place of `destination`.
void mettre_en_place(rt::Fichier_provisoire& tmp, const std::string& destination);

}  // namespace dao::operations
