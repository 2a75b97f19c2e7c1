// The report templates of a subsystem (its templates/ folder in the source tree)
// copied into a test's program folder, as the install puts them there.
#pragma once

#include <filesystem>
#include <string>

namespace test_commun {

inline void Installer_modeles(const std::filesystem::path& dossier, const std::string& sous_systeme) {
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(TAMERVILA_SOURCE) / sous_systeme / "templates"))
        if (f.path().extension() == ".RPT") std::filesystem::copy_file(f.path(), dossier / f.path().filename());
}

}  // namespace test_commun
