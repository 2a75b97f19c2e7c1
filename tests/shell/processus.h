// A child process with its input and output on pipes, for the tests that run the
// program or a companion tool as the clerk's shell would.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace test_shell {

// Where a child's standard output or error goes, other than the pipe the test reads.
enum class Flot {
    Tube,            // a pipe the test reads
    Fermee,          // closed, as ">&-" leaves it
    Plein,           // /dev/full: every write fails, the disk full
    Lecture_seule,   // /dev/null opened for reading: every write fails
    Tube_sans_lecteur,  // a pipe whose reader is gone
};

// Each standard stream a write fails on, and why the program says it failed.
struct Flot_inecrivable {
    Flot flot;
    const char* raison;
};
inline constexpr Flot_inecrivable Flots_inecrivables[] = {
    {Flot::Plein, "le disque est plein"},
    {Flot::Fermee, "elle est fermée, ou ouverte en lecture seule"},
    {Flot::Lecture_seule, "elle est fermée, ou ouverte en lecture seule"},
    {Flot::Tube_sans_lecteur, "plus rien ne la lit"},
};

struct Options_processus {
    Flot sortie = Flot::Tube, erreurs = Flot::Tube;
    // The account the child runs as (uid_t(-1): this process's own); its group the same number.
    uid_t compte = uid_t(-1);
};

class Processus {
public:
    // `arguments[0]` is the program's path; the environment is this process's, or
    // `environnement` ("NAME=value" each) alone when given.
    explicit Processus(std::vector<std::string> arguments,
                       std::optional<std::vector<std::string>> environnement = std::nullopt,
                       Options_processus options = {}) {
        int entree[2], sortie[2], erreurs[2];
        if (::pipe2(entree, O_CLOEXEC) != 0 || ::pipe2(sortie, O_CLOEXEC) != 0 || ::pipe2(erreurs, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        std::vector<char*> argv, envp;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (environnement) {
            for (std::string& e : *environnement) envp.push_back(e.data());
            envp.push_back(nullptr);
        }
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::dup2(entree[0], STDIN_FILENO);
            Rediriger(options.sortie, sortie, STDOUT_FILENO);
            Rediriger(options.erreurs, erreurs, STDERR_FILENO);
            const uid_t c = options.compte;
            if (c != uid_t(-1) && (::setgroups(0, nullptr) != 0 || ::setgid(c) != 0 || ::setuid(c) != 0)) ::_exit(126);
            if (environnement) ::execve(argv[0], argv.data(), envp.data());
            else ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(entree[0]);
        ::close(sortie[1]);
        ::close(erreurs[1]);
        entree_ = entree[1];
        sortie_ = sortie[0];
        erreurs_ = erreurs[0];
    }
    ~Processus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {entree_, sortie_, erreurs_})
            if (fd >= 0) ::close(fd);
    }
    Processus(const Processus&) = delete;
    Processus& operator=(const Processus&) = delete;

    // The next line of its output ("" at its end).
    std::string Lire_ligne() {
        std::string ligne;
        char c;
        while (::read(sortie_, &c, 1) == 1 && c != '\n') ligne += c;
        return ligne;
    }
    void Ecrire_ligne(const std::string& ligne) {
        const std::string texte = ligne + "\n";
        (void)!::write(entree_, texte.data(), texte.size());
    }
    void Fermer_entree() {
        ::close(entree_);
        entree_ = -1;
    }
    // Its exit status (-1 when a signal ended it).
    int Attendre() {
        int statut = 0;
        ::waitpid(pid_, &statut, 0);
        pid_ = -1;
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }
    // The rest of its output, to its end.
    std::string Sortie() { return Tout_lire(sortie_); }
    // Its standard error, to its end.
    std::string Erreurs() { return Tout_lire(erreurs_); }

private:
    // In the child: the stream `fd` as `flot` says, `tube` the test's pipe for it.
    static void Rediriger(Flot flot, const int tube[2], int fd) {
        switch (flot) {
        case Flot::Tube: ::dup2(tube[1], fd); break;
        case Flot::Fermee: ::close(fd); break;
        case Flot::Plein: {
            const int f = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            ::dup2(f, fd);
            break;
        }
        case Flot::Lecture_seule: {
            const int f = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            ::dup2(f, fd);
            break;
        }
        case Flot::Tube_sans_lecteur: {
            int t[2];
            if (::pipe2(t, O_CLOEXEC) != 0) ::_exit(125);
            ::close(t[0]);
            ::dup2(t[1], fd);
            break;
        }
        }
    }

    static std::string Tout_lire(int fd) {
        std::string texte;
        char tampon[512];
        ssize_t n;
        while ((n = ::read(fd, tampon, sizeof tampon)) > 0) texte.append(tampon, static_cast<size_t>(n));
        return texte;
    }

    pid_t pid_ = -1;
    int entree_ = -1, sortie_ = -1, erreurs_ = -1;
};

}  // namespace test_shell
