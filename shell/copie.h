// Copies of whole files that never leave a half-written target: the bytes go to
// a temporary file of the program in the target's folder (platform/runtime/
// dossiers.h), are synced to the disk, and the temporary file is then renamed
// over the target (whatever the target's permissions were: it is replaced, not
// written into).
//
// These are byte copies: a database file is copied so only when no program has
// it open (an archive chosen for import). A database in use is copied through
// the engine's backup (dao::DBEngine::BackupDatabase).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/runtime/dossiers.h"

namespace shell {

// Copies the bytes of `source` into the temporary file, then syncs it. Throws
// rt::Erreur_fichier (53 source not found, 70 permission denied, 61 disk full,
// 57 I/O error, 75 other). `avancement` hears of the bytes copied and of the
// source's size; what it throws stops the copy.
void Copier_dans(const std::filesystem::path& source, rt::Fichier_provisoire& cible,
                 const std::function<void(int64_t fait, int64_t total)>& avancement = {});

// Copies `source` over `cible`. Throws rt::Erreur_fichier with the numbers above
// (76 for a target folder that does not exist); the target is then as it was.
void Copier_fichier_sur(const std::filesystem::path& source, const std::filesystem::path& cible);

}  // namespace shell
