// The folders the tests and benchmarks make for their files, all made here.
//
// Each test process has one folder of its own in the system's temporary folder ($TMPDIR,
// else /tmp), "tv_XXXXXX" (short: the screen check shows paths inside it), made on first
// use as mkdtemp makes them: a name no other process holds, of this account or another,
// whatever its process number. Every folder of the process is made inside it
// (Nouveau_dossier, Dossier_jetable), so that a name chosen inside it is the process's own
// too. The process removes it, with all it holds, when it ends (exit, or the return from
// main, the tests passed or not; also on Ctrl-C, SIGTERM or SIGHUP when nothing else
// handles them); a child it forked leaves it alone. Only a crash or SIGKILL leaves it
// behind, in nobody's way. Nothing is made under a name chosen in advance in the
// temporary folder, and nothing is removed there that the process did not make.
//
// With TV_ESSAI_GARDER_DOSSIERS set, nothing is removed: the process tells on standard
// error where its folder is, to look at what a failing test left.
#pragma once

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
// For a run cut short (Ctrl-C, a kill): the folder's path where a signal handler reads it.
inline char chemin_au_signal[4096];
inline pid_t createur_au_signal = 0;

// The process's folder removed, by rm in a child (about all a signal handler may do),
// then the process ends of the signal as it would have. A child forked from the process
// leaves the folder alone.
inline void Au_signal(int signal) {
    if (::getpid() == createur_au_signal && chemin_au_signal[0]) {
        char rm[] = "rm", rf[] = "-rf", fin[] = "--";
        char* const args[] = {rm, rf, fin, chemin_au_signal, nullptr};
        const pid_t enfant = ::vfork();
        if (enfant == 0) {
            ::execve("/bin/rm", args, environ);
            ::_exit(127);
        }
        int statut;
        while (enfant > 0 && ::waitpid(enfant, &statut, 0) < 0 && errno == EINTR) {
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Where the process leaves Ctrl-C and kills as they are (no handler of its own).
inline void Retirer_au_signal(const std::filesystem::path& chemin) {
    if (chemin.native().size() >= sizeof chemin_au_signal) return;
    std::snprintf(chemin_au_signal, sizeof chemin_au_signal, "%s", chemin.c_str());
    createur_au_signal = ::getpid();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction actuelle {};
        if (::sigaction(signal, nullptr, &actuelle) != 0 || actuelle.sa_handler != SIG_DFL) continue;
        struct sigaction nouvelle {};
        nouvelle.sa_handler = Au_signal;
        sigemptyset(&nouvelle.sa_mask);
        ::sigaction(signal, &nouvelle, nullptr);
    }
}

struct Dossier_processus {
    std::filesystem::path chemin =
        Creer_dossier_unique(std::filesystem::temp_directory_path(), "tv_");
    pid_t createur = ::getpid();
    Dossier_processus() {
        if (Garder_dossiers_essai())
            std::fprintf(stderr, "dossiers d'essai gardés : %s\n", chemin.c_str());
        else
            Retirer_au_signal(chemin);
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

namespace detail {
// Made before any fork at the latest, so that a child never makes it first (a child
// that ends with _exit would leave it behind).
inline void Avant_fork() noexcept {
    try {
        (void)Dossier_du_processus();
    } catch (...) {
    }
}
inline const int avant_fork_inscrit = ::pthread_atfork(Avant_fork, nullptr, nullptr);

// Without XDG_RUNTIME_DIR, Qt makes its runtime folder in the temporary folder under a
// name of the account's ("runtime-<account>") and leaves it there: a test process gives
// it one in its own folder instead, made as Qt wants it (the account's only). A child
// started by the process inherits it.
inline const bool dossier_runtime = [] {
    if (std::getenv("XDG_RUNTIME_DIR")) return false;
    try {
        std::string modele = (Dossier_du_processus() / "runtime_XXXXXX").string();
        if (::mkdtemp(modele.data())) ::setenv("XDG_RUNTIME_DIR", modele.c_str(), 0);
    } catch (...) {
    }
    return true;
}();
}  // namespace detail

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
