#include "shell/dossier.h"

#include "shell/installation.h"
#include "shell/note_de_sortie.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace shell {

namespace fs = std::filesystem;

bool Dossier_du_compte(const fs::path& dossier) {
    struct stat st {};
    return ::stat(dossier.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

void Reprendre_dossier(const fs::path& dossier) {
    // The note of the last quit goes: the start then checks the book whole. So do the
    // fingerprints of the installed files and their copies: the follow reads them all.
    if (rt::Rendre_prive(dossier)) {
        Note_de_sortie{}.Ecrire(dossier);
        std::error_code ec;
        fs::remove(dossier / Fichier_empreintes, ec);
    }
}

rt::Verrou Verrouiller_dossier(const fs::path& dossier) { return rt::Verrouiller(dossier / Fichier_verrou); }
void Rendre_dossier(const fs::path& dossier) { rt::Rendre_verrou(dossier / Fichier_verrou); }

fs::path Dossier_executable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

fs::path Dossier_maison() {
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h);
    struct passwd pw {};
    struct passwd* trouve = nullptr;
    std::vector<char> tampon(16384);
    if (::getpwuid_r(::getuid(), &pw, tampon.data(), tampon.size(), &trouve) == 0 && trouve && pw.pw_dir &&
        *pw.pw_dir)
        return fs::path(pw.pw_dir);
    return {};
}

fs::path Dossier_par_defaut(const fs::path& executable, const fs::path& maison) {
    if (!executable.empty() && rt::Fichier_present(executable, "system.mdw")) return executable;
    if (maison.empty()) return {};
    return maison / Nom_dossier_personnel;
}

}  // namespace shell
