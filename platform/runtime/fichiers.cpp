/*
 * Gives the runtime POSIX file access, and turns every system failure into an Erreur_fichier
 * carrying an old file-error number through Erreur_systeme and echec. FichierAleatoire owns a
 * descriptor and reads or writes fixed-length records at (n-1)*length. Ecrire_fichier_sur writes a
 * whole file into a Fichier_provisoire beside the target, pushes it to disk, checks its size, and
 * only then calls Mettre_en_place. Etat_fichier records device, inode, size and times to tell
 * whether a file changed, and has a text form through Texte and Lire. Ecrire_valeurs and
 * Lire_valeurs write and read comma-separated values with quoted text and #...# literals.
 */
#include "platform/runtime/fichiers.h"
#include "platform/runtime/hexa.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <ctime>
#include <cstdlib>
#include <type_traits>

#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/encodages.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"

namespace rt {
namespace {

// Numbers without a case here, 75 among them, keep the generic path/file description, and EROFS
// only refines the wording of 70.
[[noreturn]] void echec(long number, const std::string& chemin, int systeme = 0) {
    const char* description = "Erreur d'accès au chemin/fichier";
    switch (number) {
    case 52: description = "Nom ou numéro de fichier incorrect"; break;
    case 53: description = "Fichier introuvable"; break;
    case 57: description = "Erreur d'E/S sur périphérique"; break;
    case 59: description = "Longueur d'enregistrement incorrecte"; break;
    case 61: description = "Disque plein"; break;
    case 63: description = "Numéro d'enregistrement incorrect"; break;
    case 67: description = "Trop de fichiers"; break;
    case 70: description = systeme == EROFS ? "Permission refusée (support en lecture seule)" : "Permission refusée"; break;
    case 76: description = "Chemin d'accès introuvable"; break;
    }
    throw Erreur_fichier(number, description, chemin, systeme);
}

}  // namespace

[[noreturn]] void Erreur_systeme(int err, const std::string& chemin) {
    switch (err) {
    // ENOENT is split by its parent folder. For "a/b.txt" with no folder "a", is_directory is
    // false and the error is 76. A bare "b.txt" has an empty parent and gives 53. The error_code
    // overload keeps the check itself from throwing.
    case ENOENT: {
        std::filesystem::path parent = std::filesystem::path(chemin).parent_path();
        std::error_code ec;
        echec(!parent.empty() && !std::filesystem::is_directory(parent, ec) ? 76 : 53, chemin, err);
    }
    // Every case calls echec, which never returns, so no case falls into the next.
    case ENOTDIR: echec(76, chemin, err);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: echec(70, chemin, err);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: echec(61, chemin, err);
    case EIO: echec(57, chemin, err);
    case EMFILE:
    case ENFILE: echec(67, chemin, err);
    case ENAMETOOLONG: echec(52, chemin, err);
    default: echec(75, chemin, err);
    }
}

namespace {

[[noreturn]] void echec_systeme(int err, const std::string& chemin) { Erreur_systeme(err, chemin); }

// With a position of zero or more, pwrite writes at that offset and the offset advances. A
// negative position writes at the descriptor's current offset. The loop exists because a write may
// be partial, and EINTR simply retries.
void ecrire_tout(int fd, std::string_view octets, off_t position, const std::string& chemin) {
    while (!octets.empty()) {
        ssize_t n = position >= 0 ? pwrite(fd, octets.data(), octets.size(), position)
                                  : write(fd, octets.data(), octets.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // EBADF, which writing to a descriptor opened read-only gives, is told through EINVAL
            // and so falls to the generic 75.
            echec_systeme(errno == EBADF ? EINVAL : errno, chemin);
        }
        // Zero bytes written while data remains is told as a full disk (61) instead of looping
        // forever.
        if (n == 0) echec(61, chemin);
        octets.remove_prefix(size_t(n));
        if (position >= 0) position += n;
    }
}

// Writes one value in the form Lire_valeurs reads back. Text is quoted with inner quotes doubled
// (a"b becomes "a""b"). Null and booleans are written between # signs, and a date as #iso#.
std::string valeur_ecrite(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Null: return "#NULL#";
    case Variant::Type::Bool: return v.to_bool() ? "#TRUE#" : "#FALSE#";
    case Variant::Type::Long:
    case Variant::Type::Double: return v.to_text();
    case Variant::Type::Text: return "\"" + Replace(*v.text_ptr(), "\"", "\"\"") + "\"";
    case Variant::Type::Date: return "#" + v.to_date()->iso() + "#";
    }
    return {};
}

// Reads the inside of a #...# literal. TRUE and FALSE, in any case and with blanks around them,
// become True and False. NULL becomes an empty value, and an ISO date becomes Variant's text for
// it. Anything else is returned unchanged.
std::string valeur_diese(std::string_view inner) {
    std::string u = UCase(Trim(inner));
    if (u == "TRUE") return "True";
    if (u == "FALSE") return "False";
    if (u == "NULL") return {};
    if (auto d = Date::from_iso(inner)) return Variant(*d).to_text();
    return std::string(inner);
}

}  // namespace

// what() adds " : " and the path when one is given, while Description stays bare for Texte_erreur.
Erreur_fichier::Erreur_fichier(long number, std::string description, const std::string& chemin, int systeme)
    : Erreur_numerotee(number, description, chemin.empty() ? description : description + " : " + chemin),
      Systeme(systeme) {}

FichierAleatoire::FichierAleatoire(const std::filesystem::path& chemin, size_t longueur, Mode mode)
    : chemin_(chemin.string()), longueur_(longueur) {
    // A record length of zero is refused before opening; this also keeps Nombre_enregistrements
    // from dividing by zero.
    if (longueur == 0) echec(59, chemin_);
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Lecture: flags |= O_RDONLY; break;
    case Mode::Lecture_ecriture: flags |= O_RDWR; break;
    case Mode::Creation: flags |= O_RDWR | O_CREAT; break;
    }
    // The 0666 mode applies only when O_CREAT creates the file, and the process umask then reduces
    // it.
    fd_ = ::open(chemin_.c_str(), flags, 0666);
    if (fd_ < 0) echec_systeme(errno, chemin_);
    struct stat st {};
    // Opening a directory read-only succeeds, so it is caught here: the descriptor is closed and
    // 75 is thrown.
    if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        Fermer();
        echec(75, chemin_);
    }
}

FichierAleatoire::~FichierAleatoire() { Fermer(); }

FichierAleatoire::FichierAleatoire(FichierAleatoire&& other) noexcept
    : chemin_(std::move(other.chemin_)), longueur_(other.longueur_), fd_(other.fd_) {
    // The moved-from object gets -1, so its destructor closes nothing.
    other.fd_ = -1;
}

FichierAleatoire& FichierAleatoire::operator=(FichierAleatoire&& other) noexcept {
    if (this != &other) {
        // The object's own descriptor is closed before it takes the other's, so that descriptor is
        // not leaked.
        Fermer();
        chemin_ = std::move(other.chemin_);
        longueur_ = other.longueur_;
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FichierAleatoire::Fermer() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Records are numbered from 1: with a length of 128, record 3 starts at byte 256. A record lying
// wholly or partly past the end of the file comes back zero-filled rather than failing.
std::string FichierAleatoire::Lire(long n) const {
    if (fd_ < 0) echec(52, chemin_);
    if (n < 1) echec(63, chemin_);
    std::string octets(longueur_, '\0');
    off_t position = off_t(n - 1) * off_t(longueur_);
    size_t lu = 0;
    while (lu < longueur_) {
        ssize_t r = pread(fd_, octets.data() + lu, longueur_ - lu, position + off_t(lu));
        if (r < 0) {
            if (errno == EINTR) continue;
            echec_systeme(errno, chemin_);
        }
        if (r == 0) break;  // end of file: the rest stays zero
        lu += size_t(r);
    }
    return octets;
}

// A record must be exactly one record long (59 otherwise), and writing past the end extends the
// file.
void FichierAleatoire::Ecrire(long n, std::string_view octets) {
    if (fd_ < 0) echec(52, chemin_);
    if (n < 1) echec(63, chemin_);
    if (octets.size() != longueur_) echec(59, chemin_);
    ecrire_tout(fd_, octets, off_t(n - 1) * off_t(longueur_), chemin_);
}

long FichierAleatoire::Nombre_enregistrements() const {
    if (fd_ < 0) echec(52, chemin_);
    struct stat st {};
    if (fstat(fd_, &st) != 0) echec_systeme(errno, chemin_);
    // Integer division drops a trailing partial record: 300 bytes of 128-byte records count as 2.
    return long(size_t(st.st_size) / longueur_);
}

// Little-endian two's complement: the bytes 0xFE 0xFF give 0xFFFE, which is -2.
int16_t Lire_entier16(std::string_view octets, size_t position) {
    if (position + 2 > octets.size()) throw rt::Erreur_hors_limites("Lire_entier16: position hors de l'enregistrement");
    unsigned lo = static_cast<unsigned char>(octets[position]);
    unsigned hi = static_cast<unsigned char>(octets[position + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void Ecrire_entier16(std::string& octets, size_t position, int16_t valeur) {
    if (position + 2 > octets.size()) throw rt::Erreur_hors_limites("Ecrire_entier16: position hors de l'enregistrement");
    uint16_t u = static_cast<uint16_t>(valeur);
    octets[position] = char(u & 0xFF);
    octets[position + 1] = char(u >> 8);
}

namespace {
// Ecrire_fichier_sur reads the value and resets it to -1, so a simulated failure affects only the
// next safe write.
long panne_apres = -1;  // tests: bytes a safe write may write before it fails (-1: never)
}  // namespace

void Simuler_disque_plein(long octets) { panne_apres = octets; }

void Ecrire_fichier_sur(const std::filesystem::path& chemin, std::string_view octets) {
    Ecrire_fichier_sur(chemin, octets, {});
}

void Ecrire_fichier_sur(const std::filesystem::path& chemin, std::string_view octets,
                        const std::function<void(int64_t fait, int64_t total)>& avancement) {
    Ecrire_fichier_sur(chemin, octets, avancement, {});
}

void Ecrire_fichier_sur(const std::filesystem::path& chemin, std::string_view octets,
                        const std::function<void(int64_t fait, int64_t total)>& avancement,
                        const std::function<void()>& avant_remplacement) {
    const std::string cible = chemin.string();
    // A bare file name has no parent, so the temporary goes into "." beside the target.
    const std::filesystem::path dossier = chemin.has_parent_path() ? chemin.parent_path() : std::filesystem::path(".");
    Supprimer_provisoires(dossier);
    Fichier_provisoire provisoire(dossier);
    const int fd = provisoire.Descripteur();
    // A file that exists keeps its permissions; a new one is its owner's only.
    struct stat st {};
    // The mask keeps the permission bits and setuid, setgid and sticky and drops the file type.
    // When the target does not exist, the temporary keeps its own mode.
    if (::stat(cible.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    const long permis = panne_apres;
    panne_apres = -1;
    // The simulated failure writes the first `permis` bytes and throws 61 before any fsync or
    // replacement. With permis 100 and 1000 bytes, 100 are written. A permis at or above the size
    // lets the write go through normally.
    if (permis >= 0 && size_t(permis) < octets.size()) {
        ecrire_tout(fd, octets.substr(0, size_t(permis)), -1, cible);
        echec(61, cible);
    }
    if (avancement) {
        // A part at a time, each pushed to the disk and waited for: the progress told is
        // the disk's, and the final flush has little left to do.
        constexpr size_t Partie = size_t(1) << 18;
        const int64_t total = int64_t(octets.size());
        avancement(0, total);
        for (size_t fait = 0; fait < octets.size();) {
            const std::string_view partie = octets.substr(fait, Partie);
            ecrire_tout(fd, partie, -1, cible);
            // With these three flags the call waits for any earlier writeback of the range, starts
            // writing it and waits for that to finish. It does not cover metadata, so the fsync
            // below is still needed.
            sync_file_range(fd, off_t(fait), off_t(partie.size()),
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            fait += partie.size();
            avancement(int64_t(fait), total);
        }
    } else {
        ecrire_tout(fd, octets, -1, cible);
    }
    if (fsync(fd) != 0) echec_systeme(errno, cible);
    // What reached the disk is what was meant: the same size, or the old file stays.
    struct stat ecrit {};
    // A failed fstat counts the same as a size that differs, and both give 57.
    if (fstat(fd, &ecrit) != 0 || ecrit.st_size != off_t(octets.size())) echec(57, cible);
    // The hook runs once the data is on disk and before the target is touched; an exception from
    // it stops the replacement.
    if (avant_remplacement) avant_remplacement();
    provisoire.Mettre_en_place(chemin);
}

namespace {

// Set by Simuler_remontages: while nonzero, every file counts as renumbered and its device and
// inode numbers are shifted.
std::atomic<unsigned> remontages{0};

// The disk of `st` keeps its files' inode numbers across mounts. Those that number them
// afresh: FAT and exFAT (by the kernel or in user space), any user-space file system (it
// numbers as its driver pleases), a network share.
bool Numeros_gardes(const struct stat& st, const std::filesystem::path& chemin) {
    if (remontages.load() > 0) return false;
    static std::mutex garde;
    // Results are cached per device number, while a failed statfs returns true without caching
    // anything.
    static std::map<dev_t, bool> connus;  // a disk mounted again gets another device number
    std::lock_guard<std::mutex> verrou(garde);
    if (const auto it = connus.find(st.st_dev); it != connus.end()) return it->second;
    struct statfs fs {};
    if (::statfs(chemin.c_str(), &fs) != 0) return true;
    constexpr unsigned long Renumerotent[] = {
        0x4d44,      // msdos, vfat
        0x2011BAB0,  // exfat
        0x65735546,  // fuse (exfat-fuse among them)
        0xFF534D42,  // cifs
        0xFE534D42,  // smb2
    };
    bool gardes = true;
    for (const unsigned long f : Renumerotent)
        if ((unsigned long)fs.f_type == f) gardes = false;
    connus[st.st_dev] = gardes;
    return gardes;
}

}  // namespace

// A failed stat returns a default state whose connu is false. entete and empreinte stay empty here
// for the caller to fill.
Etat_fichier Etat_du_fichier(const std::filesystem::path& chemin) {
    struct stat st {};
    if (::stat(chemin.c_str(), &st) != 0) return {};
    Etat_fichier e;
    e.appareil = uint64_t(st.st_dev);
    e.inode = uint64_t(st.st_ino);
    e.taille = int64_t(st.st_size);
    e.changement_s = st.st_ctim.tv_sec, e.changement_ns = st.st_ctim.tv_nsec;
    e.ecriture_s = st.st_mtim.tv_sec, e.ecriture_ns = st.st_mtim.tv_nsec;
    e.numeros_gardes = Numeros_gardes(st, chemin);
    if (const unsigned n = remontages.load()) {
        e.appareil += n;
        // Shifting the device by n and the inode by n*1000003 gives each simulated remount numbers
        // different from the real ones.
        e.inode += uint64_t(n) * 1'000'003;
    }
    e.connu = true;
    return e;
}

void Simuler_remontages(unsigned fois) { remontages = fois; }

// Two unknown states are equal, and a known state never equals an unknown one. Inode and change
// time count only when both sides keep their numbers, and digests only when both have one. Size,
// write time and header are always compared.
bool Etat_fichier::operator==(const Etat_fichier& autre) const {
    if (connu != autre.connu) return false;
    if (!connu) return true;
    const bool numeros = numeros_gardes && autre.numeros_gardes;
    if (numeros && (inode != autre.inode || changement_s != autre.changement_s || changement_ns != autre.changement_ns))
        return false;
    if (!empreinte.empty() && !autre.empreinte.empty() && empreinte != autre.empreinte) return false;
    return taille == autre.taille && ecriture_s == autre.ecriture_s && ecriture_ns == autre.ecriture_ns &&
           entete == autre.entete;
}

// Unlike ==, this ignores change time, header and digest, and compares nanoseconds only when both
// sides keep numbers. A file on a FAT disk seen across a remount, with the same size and write
// second, still matches even though its inode changed.
bool Etat_fichier::Meme_fichier_garde(const Etat_fichier& vu) const {
    if (!connu || !vu.connu) return false;
    // A disk that renumbers its files stamps them coarsely too (to the second, or two), and
    // what its driver tells of the fraction may change from a mount to the next.
    const bool numeros = numeros_gardes && vu.numeros_gardes;
    if (numeros && inode != vu.inode) return false;
    return taille == vu.taille && ecriture_s == vu.ecriture_s && (!numeros || ecriture_ns == vu.ecriture_ns);
}

std::string Empreinte_du_fichier(const std::filesystem::path& chemin,
                                 const std::function<void(int64_t fait, int64_t total)>& avancement) {
    // A libsodium start-up failure is told as ENOMEM, which Erreur_systeme numbers 75.
    if (sodium_init() < 0) echec_systeme(ENOMEM, chemin.string());
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) echec_systeme(errno, chemin.string());
    struct stat st {};
    const int64_t total = ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : 0;
    // The file is hashed with libsodium's generic hash (BLAKE2b) at its default output length, in
    // 4 MiB reads, and returned as hexadecimal.
    crypto_generichash_state etat;
    unsigned char h[crypto_generichash_BYTES];
    crypto_generichash_init(&etat, nullptr, 0, sizeof h);
    std::vector<unsigned char> morceau(size_t(4) << 20);
    int64_t fait = 0;
    for (;;) {
        const ssize_t n = ::read(fd, morceau.data(), morceau.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            echec_systeme(e, chemin.string());
        }
        if (n == 0) break;
        crypto_generichash_update(&etat, morceau.data(), size_t(n));
        fait += n;
        if (avancement) {
            try {
                // Passing max(total, fait) keeps the done count from exceeding the total when the
                // file grows during the read. The callback may throw to cancel, and the descriptor
                // is closed before the exception goes on.
                avancement(fait, std::max(total, fait));
            } catch (...) {
                ::close(fd);
                throw;
            }
        }
    }
    ::close(fd);
    crypto_generichash_final(&etat, h, sizeof h);
    return Hexa(h, sizeof h);
}

// True once the change time is at least 50 ms (50,000,000 ns) old: a file changed 20 ms ago is not
// settled yet. The real-time clock is the one that stamps ctime.
bool Etat_fichier::Pose() const {
    if (!connu) return false;
    struct timespec maintenant {};
    ::clock_gettime(CLOCK_REALTIME, &maintenant);
    const int64_t age_ns =
        (int64_t(maintenant.tv_sec) - changement_s) * 1'000'000'000 + (maintenant.tv_nsec - changement_ns);
    return age_ns >= 50'000'000;
}

// Colon-separated fields with seconds.nanoseconds times, for example "2049:131:4096:10.5:12.7:"
// then the header and an optional ":" and digest. numeros_gardes is not written.
std::string Etat_fichier::Texte() const {
    if (!connu) return {};
    return std::to_string(appareil) + ":" + std::to_string(inode) + ":" + std::to_string(taille) + ":" +
           std::to_string(changement_s) + "." + std::to_string(changement_ns) + ":" + std::to_string(ecriture_s) + "." +
           std::to_string(ecriture_ns) + ":" + entete + (empreinte.empty() ? std::string() : ":" + empreinte);
}

// Reverses Texte; any malformed part yields an unknown state instead of a partial one.
Etat_fichier Etat_fichier::Lire(std::string_view texte) {
    Etat_fichier e;
    // Reads the digits up to `fin` into n's own type, refusing an empty field, a non-digit or an
    // overflow, then consumes the separator too.
    auto nombre = [&](char fin, auto& n) {
        const size_t p = texte.find(fin);
        if (p == std::string_view::npos || p == 0) return false;
        using N = std::remove_reference_t<decltype(n)>;
        N v = 0;
        for (char c : texte.substr(0, p)) {
            if (c < '0' || c > '9' || __builtin_mul_overflow(v, N(10), &v) || __builtin_add_overflow(v, N(c - '0'), &v))
                return false;
        }
        n = v;
        texte.remove_prefix(p + 1);
        return true;
    };
    if (!nombre(':', e.appareil) || !nombre(':', e.inode) || !nombre(':', e.taille) || !nombre('.', e.changement_s) ||
        !nombre(':', e.changement_ns) || !nombre('.', e.ecriture_s) || !nombre(':', e.ecriture_ns))
        return {};
    // The header's counters, then the digest after a colon (none in an earlier release's text).
    const size_t deux_points = texte.find(':');
    const std::string_view entete = texte.substr(0, deux_points);
    const std::string_view empreinte = deux_points == std::string_view::npos ? std::string_view() : texte.substr(deux_points + 1);
    // A colon followed by nothing is refused. Header and digest must be lowercase hexadecimal, and
    // the header may be empty.
    if (deux_points != std::string_view::npos && empreinte.empty()) return {};
    for (const std::string_view partie : {entete, empreinte})
        for (char c : partie)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    e.entete = std::string(entete);
    e.empreinte = std::string(empreinte);
    e.connu = true;
    return e;
}

std::string Lire_fichier(const std::filesystem::path& chemin) {
    std::string cible = chemin.string();
    int fd = ::open(cible.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) echec_systeme(errno, cible);
    std::string brut;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            // Reading a directory fails with EISDIR, which is passed on as EINVAL and so numbered
            // 75.
            echec_systeme(err == EISDIR ? EINVAL : err, cible);
        }
        if (r == 0) break;
        brut.append(buf, size_t(r));
    }
    ::close(fd);
    return brut;
}

void Ecrire_valeurs(const std::filesystem::path& chemin, const std::vector<Variant>& valeurs) {
    std::string texte;
    for (const Variant& v : valeurs) texte += valeur_ecrite(v) + "\r\n";
    Ecrire_fichier_sur(chemin, texte);
}

std::vector<std::string> Lire_valeurs(const std::filesystem::path& chemin) {
    std::string brut = Lire_fichier(chemin);
    if (brut.starts_with("\xEF\xBB\xBF")) brut.erase(0, 3);
    while (!brut.empty() && brut.back() == '\x1A') brut.pop_back();  // end mark of old text files
    // A UTF-8 byte-order mark and trailing 0x1A bytes are removed first, and bytes that are not
    // valid UTF-8 are taken as CP1252.
    std::string t = Utf8_valide(brut) ? std::move(brut) : Depuis_cp1252(brut);

    std::vector<std::string> valeurs;
    size_t i = 0, n = t.size();
    auto fin_de_ligne = [&](size_t k) { return k < n && (t[k] == '\n' || t[k] == '\r'); };
    auto passer_fin_de_ligne = [&] {
        if (i < n && t[i] == '\r') ++i;
        if (i < n && t[i] == '\n') ++i;
    };
    // Each pass reads one value after skipping leading blanks. An empty line gives one empty
    // value, because the bare-value branch stops at once.
    while (i < n) {
        while (i < n && (t[i] == ' ' || t[i] == '\t')) ++i;
        std::string valeur;
        // Inside quotes, a doubled quote gives one quote, so "a""b" reads as a"b. An unclosed
        // quote takes everything to the end of the text, line breaks included.
        if (i < n && t[i] == '"') {
            ++i;
            while (i < n) {
                if (t[i] == '"') {
                    if (i + 1 < n && t[i + 1] == '"') {
                        valeur += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                valeur += t[i++];
            }
            while (i < n && t[i] != ',' && !fin_de_ligne(i)) ++i;  // anything after the closing quote
        } else if (i < n && t[i] == '#') {
            size_t fin = i + 1;
            while (fin < n && t[fin] != '#' && !fin_de_ligne(fin)) ++fin;
            // A closed # literal goes through valeur_diese. An unclosed one keeps its raw text up
            // to the end of the line, so #abc stays #abc.
            if (fin < n && t[fin] == '#') {
                valeur = valeur_diese(std::string_view(t).substr(i + 1, fin - i - 1));
                i = fin + 1;
                while (i < n && t[i] != ',' && !fin_de_ligne(i)) ++i;
            } else {
                valeur = t.substr(i, fin - i);
                i = fin;
            }
        } else {
            size_t debut = i;
            while (i < n && t[i] != ',' && !fin_de_ligne(i)) ++i;
            size_t fin = i;
            while (fin > debut && (t[fin - 1] == ' ' || t[fin - 1] == '\t')) --fin;
            valeur = t.substr(debut, fin - debut);
        }
        valeurs.push_back(std::move(valeur));
        if (i < n && t[i] == ',') {
            ++i;
            // A comma right before the end of a line adds an empty value: "a," gives "a" and "".
            if (i >= n || fin_de_ligne(i)) valeurs.emplace_back();  // a trailing comma leaves an empty value
        }
        // CRLF, a lone CR or a lone LF each end exactly one line.
        passer_fin_de_ligne();
    }
    return valeurs;
}

}  // namespace rt
