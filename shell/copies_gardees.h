// The files the program keeps aside, read by their names, and how many it keeps.
//
// Each name tells the file's kind and the day and time it stands for:
//  - an archive the clerk made: "<yyyymmdd>.ZEM", the day it was made (one a day);
//  - the last copy of the quit kept before the copy of a book that is not its continuation
//    took its place: "ARCHIVES/<yyyymmdd>_<hhmmss>_COPIE.ZEM", when that copy was made;
//  - the book a put-back replaced: "ZEM_BASE_REMPLACEE_<yyyymmdd>_<hhmmss>.MDB";
//  - the book a repair that lost rows replaced: "ZEM_BASE_AVANT_REPARATION_<yyyymmdd>_<hhmmss>.MDB";
//  - journal files another program left beside a database file's name where no file of
//    theirs was kept (dao::Mise_en_place::ecartes), set aside alone:
//    "<name>_ECARTE_<yyyymmdd>_<hhmmss><extension>-journal" ("-wal", "-shm"), when they
//    were set aside; those set aside together are one of their kind;
// a number after the time ("_2") when that name was taken already (rt::Nom_horodate: after
// the highest taken, so that the names of one time sort as they were made).
//
// The program removes none of the clerk's archives. Of the other kinds it keeps a bounded
// number (Copies_gardees_par_sorte): it notes each file it kept in the program folder's
// record (Fichier_copies_gardees), with what vouches for it, the order in which it was kept
// and the file as it was kept (rt::Etat_fichier: its size and last write, its inode on a
// disk that keeps inode numbers, and the digest of its bytes, taken when it is noted), and
// the quit removes the oldest of a kind, with the journal files beside it, once that many
// of its kind kept after it are vouched for; never a file the record does not know as it
// stands (one the clerk put or changed there, one whose bytes are no longer those kept),
// nor one the repair's report named, nor the one the quit has just told the clerk it kept.
// The order is the record's own: neither a clock set back (the names' dates) nor a disk
// mounted again (its inode numbers) changes which files are the oldest. A record of an
// earlier release is read: its files, known by their size and last write, are older than
// any kept since.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

enum class Sorte_gardee {
    Aucune,            // none of the names above
    Archive,           // <yyyymmdd>.ZEM
    Copie,             // <yyyymmdd>_<hhmmss>_COPIE.ZEM
    Remplacee,         // ZEM_BASE_REMPLACEE_<yyyymmdd>_<hhmmss>.MDB
    Avant_reparation,  // ZEM_BASE_AVANT_REPARATION_<yyyymmdd>_<hhmmss>.MDB
    Ecartee,           // ZEM_BASE_ECARTE_<yyyymmdd>_<hhmmss>.MDB-journal (-wal, -shm)
};

// A name of a kept file, read without regard to case.
struct Nom_garde {
    Sorte_gardee sorte = Sorte_gardee::Aucune;
    std::string jour;    // "dd/mm/yyyy"
    std::string heure;   // "hh:mm:ss"; "" for an archive
    int numero = 1;      // the number after the time, 1 when there is none
    std::string cle;     // yyyymmddhhmmss and the number: kept files of a kind sort by it
};
Nom_garde Lire_nom_garde(std::string_view nom_fichier);

// The date of an archive or a kept file, as the clerk reads it: "dd/mm/yyyy" for an
// archive, "dd/mm/yyyy hh:mm:ss" for the others (" (n)" after it for a numbered name);
// for any other name of at least eight characters, characters 7-8, "/", 5-6, "/", 1-4 of
// the trimmed name, and a shorter one as it is.
std::string Date_gardee(std::string_view nom_fichier);

// The row of a list of archives: an archive's date ("dd/mm/yyyy"), a kept copy's date and
// time followed by its kind ("copie"; in Arabic, the date and time in a left-to-right
// isolate, then "نسخة"), any other file's Date_gardee.
std::string Ligne_archive(std::string_view nom_fichier, bool arabe);

// The record of the files the program kept, in the program folder.
inline constexpr const char* Fichier_copies_gardees = ".tamervila.gardees";
// How many of each kind (Copie, Remplacee, Avant_reparation, Ecartee) are kept at least.
inline constexpr int Copies_gardees_par_sorte = 3;

// What the digest of a kept file's bytes tells of its progress: the bytes read and in all.
using Avancement_garde = std::function<void(int64_t fait, int64_t total)>;

// Notes in the record of the program folder `dossier` that the program kept `fichier`
// (there or in its ARCHIVES) as it stands now, kept after every file the record notes, the
// digest of its bytes taken now (`avancement` told as they are read). `sure`: a kept copy
// that passed the whole check (the last copy the note of the quit vouches for, or one
// checked just now), a book a put-back set aside once the last copy that took its place
// passed it. `nommee`: the repair's report names it (never removed by the program). A file
// noted again keeps what was noted of it while it is the same file. Never reports
// anything: a file the record misses (one that cannot be read) is only never removed.
void Noter_copie_gardee(const std::filesystem::path& dossier, const std::filesystem::path& fichier, bool sure,
                        bool nommee, const Avancement_garde& avancement = {});

// Notes in the record of the program folder `dossier` the journal files a placement set
// aside alone there or in its ARCHIVES (dao::Mise_en_place::ecartes), each vouched for:
// nothing checks a journal, and the newest sets stay.
void Noter_ecartes(const std::filesystem::path& dossier, const std::vector<std::string>& ecartes);

// True when the record names `fichier` as the repair's report did.
bool Copie_nommee(const std::filesystem::path& dossier, const std::filesystem::path& fichier);

// Removes, of each kind, the kept files the record knows as they stand, not named, kept
// before Copies_gardees_par_sorte others of their kind that it notes sure (with their
// journal files), once their bytes are read again as those kept (`avancement` told), and
// forgets what is no longer there; `dite`, the file the caller has just kept and told the
// clerk of, is never removed. The files removed. Never reports anything: a file that
// cannot be removed stays.
std::vector<std::filesystem::path> Elaguer_copies_gardees(const std::filesystem::path& dossier,
                                                          const std::filesystem::path& dite = {},
                                                          const Avancement_garde& avancement = {});

}  // namespace shell
