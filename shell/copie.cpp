/*
 * Copies a regular file's bytes without ever leaving a half-written target. Copier_fichier_sur
 * first checks that the source can be read, then creates a temporary file in the target's folder.
 * Copier_dans streams the source into it in 64 KiB blocks and syncs it to the disk.
 * Mettre_en_place then puts the temporary file in place of the target.
 */
#include "shell/copie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/runtime/fichiers.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor once.
struct Descripteur {
    int fd = -1;
    ~Descripteur() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void Copier_dans(const fs::path& source, rt::Fichier_provisoire& cible,
                 const std::function<void(int64_t, int64_t)>& avancement) {
    Descripteur entree;
    entree.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (entree.fd < 0) rt::Erreur_systeme(errno, source.string());
    struct stat st {};
    if (::fstat(entree.fd, &st) != 0) rt::Erreur_systeme(errno, source.string());
    // A folder or any other non-regular file is reported as EISDIR.
    if (!S_ISREG(st.st_mode)) rt::Erreur_systeme(EISDIR, source.string());

    const int sortie = cible.Descripteur();
    std::vector<char> tampon(1 << 16);
    int64_t copie = 0;
    for (;;) {
        const ssize_t lu = ::read(entree.fd, tampon.data(), tampon.size());
        if (lu < 0) {
            if (errno == EINTR) continue;
            rt::Erreur_systeme(errno, source.string());
        }
        if (lu == 0) break;
        // A write may take only part of a block: with 65536 bytes read and 40000 written, the next
        // write sends the remaining 25536.
        for (ssize_t fait = 0; fait < lu;) {
            const ssize_t n = ::write(sortie, tampon.data() + fait, static_cast<size_t>(lu - fait));
            if (n < 0) {
                if (errno == EINTR) continue;
                rt::Erreur_systeme(errno, cible.Chemin().string());
            }
            // Zero bytes written is reported as a full disk, so the loop cannot spin forever.
            if (n == 0) rt::Erreur_systeme(ENOSPC, cible.Chemin().string());
            fait += n;
        }
        copie += lu;
        // The total is the size taken by fstat at the open, so the bytes copied can pass it if the
        // source grows.
        if (avancement) avancement(copie, st.st_size);
    }
    if (::fsync(sortie) != 0) rt::Erreur_systeme(errno, cible.Chemin().string());
}

void Copier_fichier_sur(const fs::path& source, const fs::path& cible) {
    // The source is opened first: a missing source is told as such.
    if (::access(source.c_str(), R_OK) != 0) rt::Erreur_systeme(errno, source.string());
    // A target given without a folder gets its temporary file in the current folder.
    rt::Fichier_provisoire provisoire(cible.has_parent_path() ? cible.parent_path() : fs::path("."));
    Copier_dans(source, provisoire);
    provisoire.Mettre_en_place(cible);
}

}  // namespace shell
