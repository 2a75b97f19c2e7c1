// A copy of a file that never leaves a half-written target: the bytes go to a
// temporary file in the target's folder, are synced to the disk, and the
// temporary file is then renamed over the target (whatever the target's
// permissions were: it is replaced, not written into).
#pragma once

#include <filesystem>

namespace shell {

// Throws rt::Erreur_fichier with the number the messages show (53 source not
// found, 76 folder not found, 70 permission denied, 61 disk full, 57 I/O
// error, 75 other); the target is then as it was.
void Copier_fichier_sur(const std::filesystem::path& source, const std::filesystem::path& cible);

}  // namespace shell
