#include "shell/dossier.h"

#include <cctype>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

namespace {

bool Meme_nom(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Nom_simple(std::string_view nom) {
    return !nom.empty() && nom != "." && nom != ".." && nom.find('/') == std::string_view::npos &&
           nom.find('\0') == std::string_view::npos;
}

}  // namespace

fs::path Fichier_du_dossier(const fs::path& dossier, std::string_view nom) {
    if (!Nom_simple(nom)) return dossier / "?";
    const fs::path exact = dossier / std::string(nom);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    fs::path trouve;
    for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (Meme_nom(n, nom) && (trouve.empty() || n < trouve.filename().string())) trouve = it->path();
    }
    return trouve.empty() ? exact : trouve;
}

bool Fichier_present(const fs::path& dossier, std::string_view nom) {
    std::error_code ec;
    return fs::is_regular_file(Fichier_du_dossier(dossier, nom), ec);
}

fs::path Dossier_executable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

std::optional<fs::path> Dossier_programme_demande(int argc, char** argv, std::string& erreur) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        std::string valeur;
        if (a == "--dossier") {
            if (i + 1 < argc) valeur = argv[i + 1];
        } else if (a.starts_with("--dossier=")) {
            valeur = std::string(a.substr(10));
        } else {
            continue;
        }
        if (valeur.empty()) {
            erreur = "l'option --dossier attend le chemin du dossier du programme";
            return std::nullopt;
        }
        std::error_code ec;
        fs::path p = fs::absolute(valeur, ec);
        return ec ? fs::path(valeur) : p.lexically_normal();
    }
    return Dossier_executable();
}

}  // namespace shell
