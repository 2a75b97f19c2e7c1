// The whole-file check with a reading of the caller's own beside its readers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace dao {

// DBEngine::CheckDatabase with the values of `regles`, and `piece` run on the caller's
// thread while the check's readers read the file: a reading of the caller's own, on a
// connection of its own, made inside the check's hold on the file, so that it reads what
// the readers read (the running balances of an archive compared with its rows). It meets
// the Veille through its own statements. What it throws (the clerk's Cancel) stops the
// check at once and goes through; a piece that wants its failures told after the check's
// keeps them itself.
std::optional<ValeurRefusee> Verifier_fichier_avec(const std::string& path, const std::vector<RegleTable>& regles,
                                                   const std::function<void()>& piece);

}  // namespace dao
