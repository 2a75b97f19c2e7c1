// Files as the old programs kept them: random-access files of fixed-length records,
// and text files of values written one a line.
//
// Failures throw rt::Erreur_fichier with the number and description the windows show
// ("Erreur N° " followed by both): 52 bad file name, 53 file not found, 57 device
// input/output error, 59 bad record length, 61 disk full, 63 bad record number,
// 67 too many files, 70 permission denied, 75 path/file access error, 76 path not found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/erreurs.h"
#include "platform/runtime/variant.h"

namespace rt {

struct Erreur_fichier : Erreur_numerotee {
    Erreur_fichier(long number, std::string description, const std::string& chemin = {}, int systeme = 0);
    // The system's error number (errno) the error was made from, 0 when none: what a
    // message that says why needs beyond the old numbering (a read-only medium and a
    // permission refused are both 70).
    int Systeme = 0;
};

// Throws the Erreur_fichier of a system error number (errno) met on `chemin`.
[[noreturn]] void Erreur_systeme(int err, const std::string& chemin);

// A file of records of a fixed length, numbered from 1. Reads and writes go to the
// record's place in the file; nothing else in the file changes.
class FichierAleatoire {
public:
    enum class Mode {
        Lecture,           // an existing file, read only
        Lecture_ecriture,  // an existing file, read and written
        Creation,          // read and written, made empty when missing
    };

    FichierAleatoire(const std::filesystem::path& chemin, size_t longueur_enregistrement,
                     Mode mode = Mode::Lecture);
    ~FichierAleatoire();
    FichierAleatoire(FichierAleatoire&& other) noexcept;
    FichierAleatoire& operator=(FichierAleatoire&& other) noexcept;
    FichierAleatoire(const FichierAleatoire&) = delete;
    FichierAleatoire& operator=(const FichierAleatoire&) = delete;

    // Record n, always of the record length. A record that runs past the end of the
    // file is completed with zero bytes (compare n with Nombre_enregistrements()).
    std::string Lire(long n) const;
    // Writes record n in place; `octets` must be exactly one record long (else 59).
    // Writing past the end lengthens the file, the gap filled with zero bytes.
    void Ecrire(long n, std::string_view octets);
    // Whole records in the file.
    long Nombre_enregistrements() const;
    size_t Longueur_enregistrement() const { return longueur_; }
    void Fermer();

private:
    std::string chemin_;
    size_t longueur_ = 0;
    int fd_ = -1;
};

// Signed 16-bit little-endian words inside a record (std::out_of_range past its end).
int16_t Lire_entier16(std::string_view octets, size_t position);
void Ecrire_entier16(std::string& octets, size_t position, int16_t valeur);

// Writes `octets` as the whole content of the file, safely: they go to a temporary
// file of the program in the same folder (platform/runtime/dossiers.h), which is
// flushed, checked for its size and then renamed over the target. A failure leaves
// the old file (or no file) as it was, and no temporary file behind. A file that
// exists keeps its permissions; a new one is readable and writable by its owner only.
// What an earlier write stopped midway (a crash, a kill) left in the folder, the
// program's temporary files no one is writing, is removed first
// (Supprimer_provisoires): an export folder never fills with them.
void Ecrire_fichier_sur(const std::filesystem::path& chemin, std::string_view octets);
// The same, a part at a time, each part put on the disk before `avancement` is told the
// bytes done and in all: a long write on a slow disk shows its progress. What
// `avancement` throws (the clerk's Cancel) stops the write: the temporary file goes, the
// old file stays, and the exception goes on.
void Ecrire_fichier_sur(const std::filesystem::path& chemin, std::string_view octets,
                        const std::function<void(int64_t fait, int64_t total)>& avancement);
// The same, `avant_remplacement` run once the new bytes are whole on the disk, just
// before they replace the target: what must be told before the file changes (a master
// code shown once) is told there. What it throws stops the write: the temporary file
// goes, the old file (or none) stays, and the exception goes on.
void Ecrire_fichier_sur(const std::filesystem::path& chemin, std::string_view octets,
                        const std::function<void(int64_t fait, int64_t total)>& avancement,
                        const std::function<void()>& avant_remplacement);

// The whole content of a file, as bytes.
std::string Lire_fichier(const std::filesystem::path& chemin);

// A file as it stands: its device and inode, its size, the times of its inode's last
// change (which no program can put back) and of its last write, and for a database the
// engine's counters in its header (its bytes 24 to 39: the change counter, the pages, the
// free list), when they were read. Any write, rename over it or replacement gives
// another. Empty for a file that could not be told (missing among them).
//
// It is the one identity by which the program folder's records know a file: the note a
// quit leaves for the next start and the next quit, the record of the files kept aside
// (shell/copies_gardees.h) and the note a placement leaves while it runs
// (dao::DBEngine::Reprendre_mise_en_place) hold such states as text (Texte, Lire); the
// database layer reads the header's counters (dao::Database::Etat_fichier),
// Etat_du_fichier does not open the file.
//
// What a disk does not keep never tells two files apart: the device number (a disk
// plugged in again may get another), and on a disk that numbers its files afresh at each
// mount or after a flush of its cache (exFAT and vfat, a user-space or network file
// system: numeros_gardes false) the inode and the time of its last change, which such a
// disk does not keep either. There a file is known by its size, its last write, its
// header and, where one was taken, the digest of its bytes.
struct Etat_fichier {
    uint64_t appareil = 0;
    uint64_t inode = 0;
    int64_t taille = 0;
    int64_t changement_s = 0, changement_ns = 0;  // the inode's last change
    int64_t ecriture_s = 0, ecriture_ns = 0;      // the last write
    std::string entete;                           // the header's counters, in hexadecimal; "" unread
    std::string empreinte;                        // the digest of its bytes (Empreinte_du_fichier); "" not taken
    bool connu = false;
    // The disk keeps its files' inode numbers across mounts (read from the disk by
    // Etat_du_fichier; a state read from text assumes it, the state it is compared with
    // tells).
    bool numeros_gardes = true;

    bool vide() const { return !connu; }
    // The same file, unchanged, by what both disks keep (above); digests compared where
    // both states have one.
    bool operator==(const Etat_fichier& autre) const;
    // `vu` (read now) is the file this state noted when it was kept aside, whatever names it
    // was given or lost since (a second name changes the inode's change time): its size, its
    // last write and, on a disk that keeps them, its inode. Its bytes are not read: the
    // digest, where it matters, is compared by the caller (Empreinte_du_fichier).
    bool Meme_fichier_garde(const Etat_fichier& vu) const;
    // True when the file's last change is far enough in the past (50 ms) that a change
    // made now gets another stamp: the system stamps a change with a coarse clock, and a
    // file changed in the last moments could be changed again under the same state.
    bool Pose() const;
    // The state on one line; "" for an empty one. Lire gives it back (an empty state for
    // a text that is none); a text of an earlier release, without a digest, too.
    std::string Texte() const;
    static Etat_fichier Lire(std::string_view texte);
};

// The state of the file at `chemin` read from the system alone (its header unread: the
// file is not opened, so that no lock the process holds on it is dropped); empty when it
// is missing.
Etat_fichier Etat_du_fichier(const std::filesystem::path& chemin);

// The digest of the bytes of the file at `chemin` (BLAKE2b, 32 bytes, in hexadecimal), read
// a part at a time, `avancement` told the bytes done and in all after each. Throws
// Erreur_fichier when it cannot be read.
std::string Empreinte_du_fichier(const std::filesystem::path& chemin,
                                 const std::function<void(int64_t fait, int64_t total)>& avancement = {});

// Tests only: from now every disk is one that numbers its files afresh at each mount,
// mounted again `fois` times: the device and inode numbers Etat_du_fichier reads differ
// with each count, as such a disk's do after each mount. 0: the disks as they are.
void Simuler_remontages(unsigned fois);

// Tests only: the next Ecrire_fichier_sur fails with error 61 (disk full) once it has
// written `octets` bytes of its temporary file. Switched off by that write.
void Simuler_disque_plein(long octets);

// Writes the values one a line (CR LF), as the old "Write #" did: texts between
// double quotes (a double quote inside doubled), numbers bare ("12.5", "-3"),
// booleans #TRUE# / #FALSE#, dates #yyyy-mm-dd#, Null #NULL#. Written by
// Ecrire_fichier_sur, so a failure leaves the old file as it was. UTF-8.
void Ecrire_valeurs(const std::filesystem::path& chemin, const std::vector<Variant>& valeurs);

// Reads back the values of such a file, as the old "Input #" did: values are
// separated by line ends and by commas outside quotes; quotes are removed (doubled
// quotes give one); unquoted values are trimmed of blanks and tabs; #TRUE#, #FALSE#,
// #NULL# and #yyyy-mm-dd# give "True", "False", "" and "dd/mm/yyyy". A file that is
// not valid UTF-8 is read as Windows-1252.
std::vector<std::string> Lire_valeurs(const std::filesystem::path& chemin);

}  // namespace rt
