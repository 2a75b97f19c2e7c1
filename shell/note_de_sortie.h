// The note the quit leaves in the program folder for the next start and the next quit.
//
// What the program established of its book and of its last copy, as the files stood
// when it left them: the next start trusts the book only if it finds it exactly so
// (store::Confiance::Depart), the next quit copies nothing while the book and the last
// copy are both still as they were, a start that cannot open its book knows whether
// the last copy is still the one that passed the whole check, and the next quit knows
// whether the book is the last copy's continuation (one that is not never replaces that
// copy without keeping it). Plain text, one state a line (rt::Etat_fichier); a file that
// cannot be read is no note. It is read and written here only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/fichiers.h"

namespace shell {

// The lines of a note the program keeps in its folder (plain text, one item a line); none
// when it cannot be read.
std::vector<std::string> Lignes_de_note(const std::filesystem::path& fichier);

// The note's file in the program folder.
inline constexpr const char* Fichier_note_de_sortie = ".tamervila.sortie";

struct Note_de_sortie {
    // The book as the quit left it, proved a book of the program, its running balances its
    // rows' and the whole check passed (store::Confiance::Tout), or as the quit's copy
    // took it when that copy passed the whole check with its balances its rows'. Empty:
    // the next start checks the book whole.
    rt::Etat_fichier livre;
    // The book as the last copy took it.
    rt::Etat_fichier copie_de;
    // The last copy (ARCHIVES/ZEM_BASE.MDB) as it was made, once it passed the whole check.
    rt::Etat_fichier copie;
    // The book as the quit left it (its state read from the system, rt::Etat_du_fichier),
    // when it is that copy's continuation: the book the copy was made of, or that book as
    // the program's own sessions changed it since. Empty when it is not, or not known.
    rt::Etat_fichier suite;

    // The note of the folder: empty when there is none, or it cannot be read. The notes of
    // the earlier releases (.tamervila.cumuls, .tamervila.copie) are none: such a folder
    // starts as one without notes.
    static Note_de_sortie Lire(const std::filesystem::path& dossier);
    // Writes it whole in place of the last one (a note with nothing in it removes it),
    // and removes the earlier releases' notes. A note that cannot be written is removed:
    // the next start checks the book whole, the next quit copies it.
    void Ecrire(const std::filesystem::path& dossier) const;
    // True when the last copy at `copie` is still the one the note says passed the whole check.
    bool Copie_prouvee(const std::filesystem::path& chemin_copie) const;
    // True when the book at `base`, as it stands, is the last copy's continuation by this
    // note: exactly as the quit left it (`suite`), or as the last copy took it (the copy's
    // own book, which a note of an earlier release, without `suite`, names too). A book
    // made, put back, repaired, copied into the folder or written by another program since
    // is none.
    bool Livre_suite_de_la_copie(const std::filesystem::path& base) const;
    // The book at `base` and the last copy at `chemin_copie` when their inodes alone changed
    // since the quit noted them (the change time of one or both, as a second name given or
    // taken changes it: a snapshot of the program folder by links): each still the same file
    // as noted (device, inode, size, last write), the book as `suite` or as `copie_de`, the
    // copy as `copie`. Once `memes_octets` proves the book's bytes the copy's, the note takes
    // them as they stand, and true. False, the note as it was, for anything else (a book or
    // a copy written since, even with its times put back, is no longer the other's bytes).
    // `livre`, which spares the start the whole check, is left as it was.
    bool Suivre_les_noms(const std::filesystem::path& base, const std::filesystem::path& chemin_copie,
                         const std::function<bool()>& memes_octets);
};

// Why the book of this session is not the last copy's continuation: what the quit tells
// when it keeps that copy before its own takes the place.
enum class Rupture {
    Aucune,           // it is
    Non_notee,        // no note of a quit names it so (none written, or the last quit's copy failed)
    Dossier_ouvert,   // another account could have changed it: the start found the book's own
                      // files open to others, and the note went (shell::Ouvre_le_livre)
    Changee,          // not as the last quit left it, nor as the last copy took it
    Creee,            // made from the template by the start
    Remise,           // the last copy put in its place
    Importee,         // an archive imported in its place
    Reparee,          // repaired
    Ecrite_ailleurs,  // written by another program during the session
};

// The book of this session as to the last copy: its continuation when the start found it
// so by the note of the last quit (Note_de_sortie::Livre_suite_de_la_copie), until the
// program puts another file in its place (the last copy put back, an archive imported, a
// repair); else why not. The quit keeps the last copy under a dated name before the copy
// of a book that is none takes its place, and tells why.
void Commencer_suite_du_livre(Rupture pourquoi);
// The program put another file in the book's place: the session's book is from then on
// what it put there, which is no continuation of the last copy (`pourquoi` says why).
inline void Livre_remplace(Rupture pourquoi) { Commencer_suite_du_livre(pourquoi); }
// True while the book of this session is the last copy's continuation.
bool Livre_suite_de_la_copie();
// Why it is not (Aucune while it is).
Rupture Rupture_du_livre();

}  // namespace shell
