#include "platform/runtime/sorties.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace rt {

void Preparer_sorties_standard() {
    // The lowest free number is the one an open takes: each stream missing is filled
    // in turn.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int pris = ::open("/dev/null", O_RDONLY);
        if (pris >= 0 && pris != fd) {
            ::dup2(pris, fd);
            ::close(pris);
        }
    }
    ::signal(SIGPIPE, SIG_IGN);
}

int Ecrire_sortie(int fd, std::string_view texte) {
    while (!texte.empty()) {
        const ssize_t n = ::write(fd, texte.data(), texte.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        texte.remove_prefix(std::size_t(n));
    }
    // A file keeps its bytes in memory until the system writes them: a full disk is
    // known only there.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0) return errno;
    return 0;
}

std::string Raison_sortie(int erreur) {
    switch (erreur) {
    case EBADF: return "elle est fermée, ou ouverte en lecture seule";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "le disque est plein";
    case EPIPE: return "plus rien ne la lit";
    case EIO: return "erreur d'entrée-sortie";
    case EACCES:
    case EPERM:
    case EROFS: return "permission refusée";
    default: return "le système répond : " + std::generic_category().message(erreur);
    }
}

std::string Texte_sortie_impossible(int erreur) {
    return "la sortie standard ne peut pas être écrite : " + Raison_sortie(erreur);
}

}  // namespace rt
