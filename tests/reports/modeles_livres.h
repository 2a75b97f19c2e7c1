// The report templates the program ships: every "*.RPT" of a "templates"
// folder of the source tree (each subsystem keeps its own), in name order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <vector>

inline std::vector<std::filesystem::path> Modeles_livres() {
    namespace fs = std::filesystem;
    std::vector<fs::path> modeles;
    const fs::path racine = TAMERVILA_SOURCE;
    std::vector<fs::path> dossiers = {racine / "platform" / "reports" / "templates"};
    for (const auto& d : fs::directory_iterator(racine))
        if (d.is_directory()) dossiers.push_back(d.path() / "templates");
    for (const fs::path& d : dossiers) {
        if (!fs::is_directory(d)) continue;
        for (const auto& f : fs::directory_iterator(d))
            if (f.path().extension() == ".RPT") modeles.push_back(f.path());
    }
    std::sort(modeles.begin(), modeles.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return modeles;
}
