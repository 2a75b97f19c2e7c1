// Folders of the program: names found without regard to case, the program's own
// temporary files, and the lock that keeps one running copy per folder.
//
// Every temporary file the program writes is made by Fichier_provisoire, beside
// the file it is to replace, under a name of its own (".tamervila-XXXXXX.tmp",
// owner read and write only). An operation that was interrupted (a crash, a kill,
// a power cut) leaves such a file behind; Supprimer_provisoires removes those of a
// folder, and only those: a name of any other form is never touched, and a
// temporary file still being written (its maker holds a lock on it) is left alone.
#pragma once

#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace rt {

// The entry of the folder whose name is `nom` without regard to case: the exact
// name when it exists, else the first entry found whose name differs only by case
// (in name order), else dossier / nom (which does not exist). `nom` is a plain
// name: one made of anything but a single path component is taken as not found.
std::filesystem::path Fichier_du_dossier(const std::filesystem::path& dossier, std::string_view nom);

// The folder a file's path names: its parent, "." for a bare name.
std::filesystem::path Dossier_de(const std::filesystem::path& fichier);
// The other names a regular file has in its own folder (its second names, hard links
// beside it); none when it has one name only or cannot be read.
std::vector<std::filesystem::path> Autres_noms(const std::filesystem::path& fichier);

// The files a database engine keeps beside a database file while it writes it, by the
// ending added to the file's name: its rollback journal, its write-ahead log, the log's
// shared memory. The first two hold pages of the file (what the engine would play back
// into it); the third only an index of the log.
inline constexpr std::string_view Journal_de_retour = "-journal";
inline constexpr std::string_view Journal_en_avance = "-wal";
inline constexpr std::string_view Memoire_du_journal = "-shm";
inline constexpr std::string_view Journaux[] = {Journal_de_retour, Journal_en_avance, Memoire_du_journal};
// Those that hold pages of the file.
inline constexpr std::string_view Journaux_de_pages[] = {Journal_de_retour, Journal_en_avance};

// A free name of `dossier` for a file kept aside: `debut`, the date and time `quand`
// (yyyymmdd_hhmmss, local time), `fin`; "_<n>" after the time when a name of that time is
// taken already, the number after the highest taken, so that the names of one time sort
// as they were made (a name freed meanwhile is not taken again). A name is taken when it,
// or it followed by a database file's journal ("-journal", "-wal", "-shm"), is there,
// whatever its case.
std::filesystem::path Nom_horodate(const std::filesystem::path& dossier, std::string_view debut, std::string_view fin,
                                   std::time_t quand);

// Syncs the entries of a folder to the disk (the names made, renamed or removed in it):
// 0, or the system's error (ENOENT for a folder that cannot be opened). A kind of file
// system that has no such sync (EINVAL) gives 0: there is nothing more it can do.
int Synchroniser_dossier(const std::filesystem::path& dossier);
// For the tests of the database layer: `panne`, when set, runs before each sync of a
// folder and gives the system's error it fails with (0: it goes on).
void Definir_panne_synchronisation(int (*panne)());

// True when the folder holds a plain file (not a folder) of that name, without
// regard to case.
bool Fichier_present(const std::filesystem::path& dossier, std::string_view nom);

// Makes a folder readable and writable by its owner only (0700). False when it
// exists already or cannot be made (`erreur` then holds the system's reason); an
// existing folder is left as it is.
bool Creer_dossier_prive(const std::filesystem::path& dossier);
bool Creer_dossier_prive(const std::filesystem::path& dossier, std::error_code& erreur);

// What Rendre_prive found in a folder that its owner alone did not hold.
struct Entree_ouverte {
    enum class Sorte {
        Ouverte,          // writable by its group or by others: made its owner's only
        Modes_du_disque,  // writable by its group or by others, and a change of its mode does not
                          // hold: a disk that keeps no modes (vfat, exFAT); a folder so is not gone
                          // through
        Autre_compte,     // another account's: left as it is, a folder of it not gone through
        Nom_au_dehors,    // a file with a name outside the folder (a hard link): left as it is
    };
    std::filesystem::path chemin;  // relative to the folder; empty for the folder itself
    Sorte sorte = Sorte::Ouverte;
    bool ecrite_par_d_autres = false;  // as found: writable by its group or by others
    bool operator==(const Entree_ouverte&) const = default;
};

// Makes a folder of the account, and all it holds of the account's, its owner's only:
// every folder 0700, every file readable and writable by its owner as it was and by
// nobody else (one that runs, an executable or a script, keeps its owner's execute
// bit). Links are never followed: a symbolic link is left, and so is a file with a name
// outside the folder (a hard link, whose other name may be a file of the system's); one
// whose every name lies in the folder is made private as any other; what another account
// owns is left as it is. What it found that another account could have written, or
// still can, each entry once: a folder or a file found writable by its group or by
// others, a file with a name outside the folder, anything in it of another account.
// Nothing for a folder of another account, or one that cannot be opened, which it leaves
// as it is.
std::vector<Entree_ouverte> Rendre_prive(const std::filesystem::path& dossier);
// Tests only: from now on, every change of mode Rendre_prive makes is taken and not held,
// as on a disk that keeps no modes (vfat, exFAT); false puts things back.
void Simuler_disque_sans_modes(bool oui);

// A temporary file of the program, made empty in `dossier` (owner read and write
// only) and locked for as long as the object lives. The file is removed when the
// object goes, unless Mettre_en_place renamed it over its target. A database
// engine may write into it through a handle of its own; close that handle before
// the object goes.
class Fichier_provisoire {
public:
    // Throws rt::Erreur_fichier (76 folder not found, 70 permission denied, 61 disk
    // full, 75 other).
    explicit Fichier_provisoire(const std::filesystem::path& dossier);
    ~Fichier_provisoire();
    Fichier_provisoire(const Fichier_provisoire&) = delete;
    Fichier_provisoire& operator=(const Fichier_provisoire&) = delete;

    const std::filesystem::path& Chemin() const { return chemin_; }
    // The descriptor the file is open on (read and write).
    int Descripteur() const { return fd_; }

    // Syncs the file, renames it over `cible` (in the same folder: the rename is
    // atomic) and syncs the folder. Throws rt::Erreur_fichier; `cible` is then as
    // it was and the temporary file is still there, unless the sync of the folder that
    // follows the rename failed: that is thrown too, its description saying that `cible`
    // was replaced already (it holds the new file, which the disk may not have kept). A
    // database file takes its name through the database layer's placement instead
    // (dao::DBEngine::Remplacer_en_gardant), which sets its journals aside.
    void Mettre_en_place(const std::filesystem::path& cible);
    // The file was renamed by its caller: nothing is left to remove when the object goes.
    void Marquer_en_place() { place_ = true; }

private:
    std::filesystem::path chemin_;
    int fd_ = -1;
    bool place_ = false;
};

// True for a name Fichier_provisoire gives, and for the side files a database
// engine makes beside such a file ("-journal", "-wal", "-shm").
bool Est_provisoire(std::string_view nom);

// Removes the temporary files of the program that an interrupted operation left
// in the folder (not in its subfolders); a temporary file in use is kept. Never
// reports anything; the number of files removed.
int Supprimer_provisoires(const std::filesystem::path& dossier);

// The lock of a program folder: held by this process through an open lock file
// (made owner read and write only when missing) until the process ends; the
// operating system releases it when the process dies, however it dies.
enum class Verrou { Pris, Deja_pris_ailleurs };

// Takes the lock held on `fichier`, or tells that another process holds it. A
// second call for the same file from the same process answers Pris. The lock file
// is made when missing, never written. A lock file left by another account in a folder
// this account owns, which it cannot write, is replaced by one of its own unless a running
// process holds it, or that cannot be told (then Deja_pris_ailleurs): one it may read is
// tried directly; for one it cannot read, the system's table of locks is the only witness,
// which may not be read whole while other processes take and drop locks without a pause
// (it is given three seconds at most). So a lock file that nothing holds keeps the folder's
// owner out only while that lasts, and one that a running copy holds is never taken from it.
// Throws rt::Erreur_fichier when it can be neither opened nor made.
Verrou Verrouiller(const std::filesystem::path& fichier);
// Gives back the lock this process holds on `fichier`, and removes the lock file when
// this process made it: a folder found not to be the program's is left as it was.
// Nothing when the lock is not held here.
void Rendre_verrou(const std::filesystem::path& fichier);

}  // namespace rt
