#include "shell/copie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/fichiers.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Echec(int err, const fs::path& chemin, bool source) {
    long n = 75;
    const char* d = "Erreur d'accès au chemin/fichier";
    switch (err) {
        case ENOENT:
            if (source) {
                n = 53;
                d = "Fichier introuvable";
            } else {
                n = 76;
                d = "Chemin d'accès introuvable";
            }
            break;
        case ENOTDIR:
            n = 76;
            d = "Chemin d'accès introuvable";
            break;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            n = 70;
            d = "Permission refusée";
            break;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            n = 61;
            d = "Disque plein";
            break;
        case EIO:
            n = 57;
            d = "Erreur d'E/S sur périphérique";
            break;
        default:
            break;
    }
    throw rt::Erreur_fichier(n, d, chemin.string());
}

// Closes a descriptor once.
struct Descripteur {
    int fd = -1;
    ~Descripteur() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void Copier_fichier_sur(const fs::path& source, const fs::path& cible) {
    Descripteur entree;
    entree.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (entree.fd < 0) Echec(errno, source, true);
    struct stat st {};
    if (::fstat(entree.fd, &st) != 0) Echec(errno, source, true);
    if (!S_ISREG(st.st_mode)) Echec(EISDIR, source, true);

    const fs::path dossier = cible.has_parent_path() ? cible.parent_path() : fs::path(".");
    std::random_device alea;
    const fs::path provisoire = dossier / ("." + cible.filename().string() + "." + std::to_string(alea()) + ".tmp");
    Descripteur sortie;
    sortie.fd = ::open(provisoire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (sortie.fd < 0) Echec(errno, cible, false);

    auto abandonner = [&](int err) {
        ::close(sortie.fd);
        sortie.fd = -1;
        ::unlink(provisoire.c_str());
        Echec(err, cible, false);
    };

    std::vector<char> tampon(1 << 16);
    for (;;) {
        const ssize_t lu = ::read(entree.fd, tampon.data(), tampon.size());
        if (lu < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(sortie.fd);
            sortie.fd = -1;
            ::unlink(provisoire.c_str());
            Echec(e, source, true);
        }
        if (lu == 0) break;
        for (ssize_t fait = 0; fait < lu;) {
            const ssize_t n = ::write(sortie.fd, tampon.data() + fait, static_cast<size_t>(lu - fait));
            if (n < 0) {
                if (errno == EINTR) continue;
                abandonner(errno);
            }
            if (n == 0) abandonner(ENOSPC);
            fait += n;
        }
    }
    if (::fsync(sortie.fd) != 0) abandonner(errno);
    const int fd = sortie.fd;
    sortie.fd = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(provisoire.c_str());
        Echec(e, cible, false);
    }
    if (::rename(provisoire.c_str(), cible.c_str()) != 0) {
        const int e = errno;
        ::unlink(provisoire.c_str());
        Echec(e, cible, false);
    }
    // The rename itself reaches the disk with the folder.
    Descripteur d;
    d.fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d.fd >= 0) ::fsync(d.fd);
}

}  // namespace shell
