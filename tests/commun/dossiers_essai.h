// The folders the tests and benchmarks make for their files, all made here.
//
// Each test process has one folder of its own in the system's temporary folder ($TMPDIR,
// else /tmp), "tv_<program>_XXXXXX", made on first use as mkdtemp makes them: a name no
// other process holds, of this account or another, whatever its process number. Every
// folder of the process is made inside it (Nouveau_dossier, Dossier_jetable), so that a
// name chosen inside it is the process's own too. The process removes it, with all it
// holds, when it ends (exit, or the return from main, the tests passed or not); a child
// it forked leaves it alone. Nothing is made under a name chosen in advance in the
// temporary folder, and nothing is removed there that the process did not make.
//
// With TV_ESSAI_GARDER_DOSSIERS set, nothing is removed: the process tells on standard
// error where its folder is, to look at what a failing test left.
#pragma once

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_commun {

inline bool Garder_dossiers_essai() {
    const char* g = std::getenv("TV_ESSAI_GARDER_DOSSIERS");
    return g && *g;
}

// A new empty folder <dans>/<prefixe>XXXXXX, made as mkdtemp makes them, then opened to
// the other accounts as a folder the process makes is (some tests run a child as another
// account in it). A '/' of the prefix (a parameterised test's name) becomes '_'.
inline std::filesystem::path Creer_dossier_unique(const std::filesystem::path& dans, std::string prefixe) {
    for (char& c : prefixe)
        if (c == '/') c = '_';
    if (prefixe.size() > 120) prefixe.resize(120);
    std::string modele = (dans / (prefixe + "XXXXXX")).string();
    if (!::mkdtemp(modele.data()))
        throw std::filesystem::filesystem_error("mkdtemp", dans / (prefixe + "XXXXXX"),
                                                std::error_code(errno, std::generic_category()));
    if (::chmod(modele.c_str(), 0755) != 0)
        throw std::filesystem::filesystem_error("chmod", modele, std::error_code(errno, std::generic_category()));
    return modele;
}

// Removes a folder and what it holds; one a test left without the rights to list or
// empty it is given them back first.
inline void Retirer_dossier_essai(const std::filesystem::path& dossier) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(dossier, ec);
    if (!ec) return;
    struct Rendre {
        static void acces(const fs::path& d) {
            std::error_code e;
            if (!fs::is_directory(fs::symlink_status(d, e))) return;
            fs::permissions(d, fs::perms::owner_all, fs::perm_options::add, e);
            for (const fs::directory_entry& x : fs::directory_iterator(d, e)) acces(x.path());
        }
    };
    Rendre::acces(dossier);
    fs::remove_all(dossier, ec);
}

namespace detail {
struct Dossier_processus {
    std::filesystem::path chemin =
        Creer_dossier_unique(std::filesystem::temp_directory_path(), "tv_" + std::string(program_invocation_short_name) + "_");
    pid_t createur = ::getpid();
    Dossier_processus() {
        if (Garder_dossiers_essai()) std::fprintf(stderr, "dossiers d'essai gardés : %s\n", chemin.c_str());
    }
    ~Dossier_processus() {
        if (::getpid() == createur && !Garder_dossiers_essai()) Retirer_dossier_essai(chemin);
    }
};
}  // namespace detail

// The process's own folder, made on first use and removed at the process's end.
inline const std::filesystem::path& Dossier_du_processus() {
    static const detail::Dossier_processus d;
    return d.chemin;
}

// A new empty folder <prefixe>XXXXXX in the process's folder; it goes with it.
inline std::filesystem::path Nouveau_dossier(const std::string& prefixe) {
    return Creer_dossier_unique(Dossier_du_processus(), prefixe);
}

// A new empty folder in the process's folder, removed with what it holds when this
// goes out of scope, the test passed, failed or threw (by the process that made it).
class Dossier_jetable {
public:
    explicit Dossier_jetable(const std::string& prefixe = "dossier_") : chemin_(Nouveau_dossier(prefixe)) {}
    ~Dossier_jetable() {
        if (::getpid() == createur_ && !Garder_dossiers_essai()) Retirer_dossier_essai(chemin_);
    }
    Dossier_jetable(const Dossier_jetable&) = delete;
    Dossier_jetable& operator=(const Dossier_jetable&) = delete;

    const std::filesystem::path& chemin() const { return chemin_; }
    operator const std::filesystem::path&() const { return chemin_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return chemin_ / p; }

private:
    std::filesystem::path chemin_;
    pid_t createur_ = ::getpid();
};

}  // namespace test_commun
