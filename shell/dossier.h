// The program folder and the files in it.
//
// The program folder holds the configuration files, the template and the
// database, the report templates, the pictures and the ARCHIVES folder. It is
// the one the command line names (--dossier <path>: shell/ligne_de_commande.h),
// else the clerk's own (~/Tamervila, or the executable's folder when that is a
// program folder itself: Dossier_par_defaut), made from the installed files at
// its first start (shell/installation.h).
//
// Names in the program folder are matched without regard to case, so that a
// folder copied from elsewhere ("ZEM_00.mdb", "zem_cfig.cfg") is used as it is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/dossiers.h"

namespace shell {

// Files of the folder found without regard to case (platform/runtime/dossiers.h).
using rt::Fichier_du_dossier;
using rt::Fichier_present;

// One running copy of the program per program folder: the lock held on this
// file of the folder (made empty, owner only, when missing) until the process
// ends. Taken at start-up before any other file of the folder is read.
inline constexpr const char* Fichier_verrou = ".tamervila.verrou";
// The exit status of a copy that finds its program folder held by another.
inline constexpr int Code_fin_dossier_occupe = 3;
// The exit status of a start on a folder this account cannot use: another account's (a
// program folder serves the account that made it), one it may not write in (its rights,
// a read-only medium), one that cannot be made or opened (a missing parent folder, a
// file in its place).
inline constexpr int Code_fin_dossier_interdit = 5;
// The exit status of a start-up whose code prompt was not passed (the program
// never ran). Any other end on an error gives store::Code_fin_erreur.
inline constexpr int Code_fin_acces_refuse = 4;

// True when the folder belongs to the account the process runs as: only then may a
// start make anything in it (its lock file first).
bool Dossier_du_compte(const std::filesystem::path& dossier);

// The record of what a start told of the folder's entries kept from its owner alone
// (Reprendre_dossier), so that it is told once.
inline constexpr const char* Fichier_ouvertures_dites = ".tamervila.ouvertures";

// What the owner's start found of its program folder.
struct Reprise_du_dossier {
    // The book's own files were open to other accounts (Ouvre_le_livre): the note of the
    // last quit went.
    bool note_retiree = false;
    // What still escapes its owner (another account's, a name outside the folder, a disk
    // that keeps no modes) and no earlier start told: to tell, once (Texte_ouvertures).
    std::vector<rt::Entree_ouverte> a_dire;
    // What the record of Fichier_ouvertures_dites is to hold once `a_dire` is told (all that
    // still escapes its owner, told now or before); `dites_changees` when it differs from
    // what the record holds (Noter_ouvertures_dites).
    std::string dites;
    bool dites_changees = false;
};

// True for what another account could have changed the book through, on a disk that keeps
// modes: the folder itself, the book, the last copy, their journals, ARCHIVES or the note
// of the last quit (`e.chemin` relative to the program folder, without regard to case)
// found writable by others, another account's, or with a name outside the folder through
// which others may write it. A file of another account beside them, a file with another
// name only its owner can write, a disk that shows every file open to all: none.
bool Ouvre_le_livre(const rt::Entree_ouverte& e);

// The owner's start on its program folder, once the folder holds the program's files
// and before any note of it is read: the folder and all it holds of the account's made
// owner-only again (rt::Rendre_prive). When another account could have changed the book
// there (Ouvre_le_livre), the note of the last quit is trusted no more and goes: the start
// checks the book whole and compares its balances with its rows, and the next quit copies
// it afresh. The fingerprints of the installed files and of their copies go when anything
// was found open and is made private now, and with the note (shell/installation.h). What
// still escapes the owner and was not told yet is given, to be told and then noted as told
// (Noter_ouvertures_dites): a start that ends before it tells it (a file it cannot read, a
// book it refuses) leaves the record as it was, and the next start tells it.
Reprise_du_dossier Reprendre_dossier(const std::filesystem::path& dossier);

// Notes in Fichier_ouvertures_dites of the folder what `reprise` holds as told, once the
// start told it (the record removed when nothing escapes its owner any more). Never
// reports anything: a record that cannot be written is told again at the next start.
void Noter_ouvertures_dites(const std::filesystem::path& dossier, const Reprise_du_dossier& reprise);

// What a start tells of `a_dire`, in French, or in Arabic when `arabe`: each entry (its
// path in the folder `dossier`) and why it escapes its owner, that it is left as it is and
// told once, and how to keep it to the owner alone.
std::string Texte_ouvertures(const std::vector<rt::Entree_ouverte>& a_dire, const std::filesystem::path& dossier,
                             bool arabe);

// Takes the lock of the program folder for this process; Deja_pris_ailleurs
// when another running copy holds it. Throws rt::Erreur_fichier when the lock
// file can be neither opened nor made.
rt::Verrou Verrouiller_dossier(const std::filesystem::path& dossier);
// Gives the lock back and removes the lock file when this process made it: a folder
// refused at start-up is left as it was.
void Rendre_dossier(const std::filesystem::path& dossier);

// The folder of the running executable (empty when it cannot be told).
std::filesystem::path Dossier_executable();

// The name of the clerk's own program folder, in the home folder.
inline constexpr const char* Nom_dossier_personnel = "Tamervila";

// The home folder of the user: $HOME, else the one the user database gives
// (empty when neither is known).
std::filesystem::path Dossier_maison();

// The program folder used when the command line names none: the executable's
// folder when it is a program folder itself (it holds system.mdw: a folder set
// up before the program was installed as a package), else
// <maison>/Tamervila. Empty when `maison` is empty and the executable's folder
// is no program folder.
std::filesystem::path Dossier_par_defaut(const std::filesystem::path& executable,
                                         const std::filesystem::path& maison);

}  // namespace shell
