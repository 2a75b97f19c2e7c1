// The installed files and the program folders made from them.
//
// An installed program keeps its read-only files in one folder, the folder of
// its executable (/usr/lib/tamervila in the Debian package): the template book
// ZEM_00.MDB, the sample configuration ZEM_CFIG.CFG, the report templates
// (*.RPT) and the pictures (images/*.png). A clerk's program folder is made
// from them at its first start, and its templates and pictures follow them
// afterwards:
//
// - First start: a folder that is missing or empty (but for the program's lock
//   and temporary files) is new. It is made, owner only, marked
//   (Fichier_premier_demarrage),
//   filled with the installed files it lacks, given a workgroup file whose
//   master code is made up (Creer_groupe_travail), and the mark goes once the
//   code has been shown. A first start stopped midway is taken up again at the
//   next start, with a new master code (the one made before may never have been
//   seen). A folder that holds anything else is used as it is: a required file
//   missing there ends the start-up with its message, and a folder named by
//   mistake is never filled.
// - Every start: each template, picture and the template book of the
//   installation is compared with the folder's copy (Suivre_fichiers_installes).
//   A copy the clerk did not change (its bytes are those installed last time, as
//   the folder's record Fichier_installes says) takes the installed file; a copy
//   the clerk changed, or one the record does not know, is kept; a missing one
//   is put in place. The record is a text file of lines "<sha256>  <name>", the
//   form sha256sum reads. The bytes of a file are read for its fingerprint only
//   when it changed since the last follow read them: the folder's note
//   Fichier_empreintes keeps each fingerprint with the file's state then
//   (rt::Etat_fichier: inode, size, times of writing and of the inode's last
//   change, which no program can put back), and a file found exactly so has it
//   from there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace shell {

// The record of the installed files a program folder holds, and the mark of a
// first start not yet finished.
inline constexpr const char* Fichier_installes = ".tamervila.installes";
inline constexpr const char* Fichier_premier_demarrage = ".tamervila.premier";
// The fingerprints of the installed files and of the folder's copies as the last follow
// read them, with the state of each file then.
inline constexpr const char* Fichier_empreintes = ".tamervila.empreintes";

// True when the folder holds what a first start needs from an installation
// (the template book and the sample configuration).
bool Installation_complete(const std::filesystem::path& installe);

// True when the program folder is to be made (or finished) by a first start:
// it is marked as such, or it is missing, or it holds nothing but the program's
// lock file, temporary files, record and fingerprints.
bool Premier_demarrage_a_faire(const std::filesystem::path& dossier);

// Marks the folder: its first start has begun. Throws rt::Erreur_fichier.
void Commencer_premier_demarrage(const std::filesystem::path& dossier);
// Copies the template book and the sample configuration into the folder when
// it has none. Throws rt::Erreur_fichier; what was copied stays.
void Copier_fichiers_de_depart(const std::filesystem::path& dossier, const std::filesystem::path& installe);
// Writes the workgroup file of the folder (replacing any) with a master code
// made up now; gives that code, which is kept nowhere else. Throws.
std::string Creer_groupe_travail(const std::filesystem::path& dossier);
// Removes the mark: the first start is done.
void Finir_premier_demarrage(const std::filesystem::path& dossier);

// The files of the installation that a program folder follows, by their names
// relative to the installed folder ("ZEM_00.MDB", "Journal1.RPT",
// "images/recettes.png"), in name order.
std::vector<std::string> Fichiers_suivis(const std::filesystem::path& installe);

// What Suivre_fichiers_installes did, by name (relative to the installed folder).
struct Suivi {
    std::vector<std::string> Poses;     // missing from the folder, put in place
    std::vector<std::string> Remplaces; // unchanged by the clerk, replaced by the installed one
    std::vector<std::string> Gardes;    // changed by the clerk (or unknown), kept
    // The files whose bytes were read for their fingerprints (the installed ones and the
    // folder's copies, by path): those that changed since the last follow read them.
    std::vector<std::filesystem::path> Lus;
};

// Brings the folder's copies of the followed files up to the installed ones, as
// said above, and rewrites the folder's record. Each file is replaced whole (a
// failure leaves it as it was); throws rt::Erreur_fichier at the first failure,
// what was done before it staying done and recorded.
Suivi Suivre_fichiers_installes(const std::filesystem::path& dossier, const std::filesystem::path& installe);

// The SHA-256 of a file's bytes, in lower-case hexadecimal. Throws
// rt::Erreur_fichier.
std::string Sha256_du_fichier(const std::filesystem::path& chemin);

}  // namespace shell
