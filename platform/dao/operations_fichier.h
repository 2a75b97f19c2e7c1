// What the file operations of the database layer share: the steps, the engine's
// failures told apart, the whole-file check.
// Inside the layer only (file_operations.cpp, copie_base.cpp, controle.cpp,
// reparation.cpp).
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao.h"

namespace dao::operations {

void run_step(const StepHook& step, std::string_view name);
// The engine error of a failure of the runtime's file layer: its number and
// description, as a plain file copy would report them.
[[noreturn]] void fail_file(const rt::Erreur_fichier& e, const std::string&);
// The first row of a pragma as text: "" for no row.
std::string pragma_first(sqlite3* db, const std::string& sql, int& rc);
bool busy(int rc);
// A failure that says nothing of the file: a lock another program holds, a statement
// stopped (the clerk's Cancel), a lack of memory.
bool not_of_the_file(int rc);
// A read of the disk that fails, or a full disk.
bool disk_fault(int rc);
// Runs `sql`, whose one parameter is a file's name, `texte`: the engine's code of its
// step (SQLITE_DONE when it went through), or of its preparation.
int executer_sur_fichier(sqlite3* db, const char* sql, const std::string& texte);

// The system's error `numero` met on the file `chemin`, as the engine error of a plain
// file operation.
[[noreturn]] void fail_system(int numero, const std::string& chemin);

// The failure of a step on a file (`quoi`: "'a' n'a pas pu être renommé en 'b'") that the
// system refused with `numero` (errno), told as what it is (a full disk, a read-only
// disk, a permission refused, a name taken, a disk error) with the system's reason.
[[noreturn]] void echec_d_etape(int numero, const std::string& quoi);
// Renames `de` to `vers` (same folder), over a file there when `remplacer`, else only to a
// free name (errDatabaseExists). An operation of the file layer (Renommage).
void renommer(const std::string& de, const std::string& vers, bool remplacer);
// Syncs a folder's entries; a failure is thrown (echec_d_etape).
void synchroniser_dossier(const std::string& dossier);
// Gives the file `path` the second name `keep`, a free name of its folder: a link, or on
// a disk whose files have one name only, a copy of its bytes, synced and read back against
// it before it takes that name. True for a link. An operation of the file layer
// (Renommage), and the copy's reads, writes and sync too. Throws dao::Erreur, nothing made.
bool second_nom(const std::string& path, const std::string& keep);

// Reads `n` bytes of `fd` from `position`, fewer only where the file ends: the count read,
// or -1 with errno set.
int64_t lire_a(int fd, char* into, size_t n, int64_t position);
// Writes `n` bytes into `fd` at `position`, whole: 0, or the system's error (`si_rien` when
// the system takes no byte and says nothing).
int ecrire_a(int fd, const char* octets, size_t n, int64_t position, int si_rien);
// The pieces a copy or a comparison of files reads and writes at a time.
inline constexpr int64_t Morceau_compare = int64_t(4) << 20;
// Reads `n` bytes of a file from `position` into `into`: true when it read them all, false
// when the file ends before; a failure the caller tells is thrown.
using Lecteur = std::function<bool(char* into, size_t n, int64_t position)>;
// True when the first `total` bytes `a` and `b` read are the same, compared a piece at a
// time (Morceau_compare), `compares` told of the bytes compared after each; false at the
// first piece that differs or that either could not read whole. What a reader or
// `compares` throws goes through.
bool memes_octets(int64_t total, const Lecteur& a, const Lecteur& b, const std::function<void(int64_t)>& compares = {});

// A file open for reading, closed with the object; `fd` below 0 (errno set) when it could
// not be opened.
struct Descripteur_lu {
    int fd = -1;
    explicit Descripteur_lu(const std::string& chemin);
    ~Descripteur_lu();
    Descripteur_lu(const Descripteur_lu&) = delete;
    Descripteur_lu& operator=(const Descripteur_lu&) = delete;
};

// The one way a file takes the name of a database file: `nouveau` (a whole file of the
// folder of `path`, synced, closed by every connection) is renamed to `path`, over the file
// there when `remplacer` (errDatabaseExists otherwise). The file replaced is first kept
// under `keep` (a free name of the folder; none when empty) by second_nom; the journal
// files beside `path` (-journal, -wal, -shm) go with it, or, when it is not kept or there
// is none, are set aside alone under a name that says so ("<name>_ECARTE_<date><ext>-…"):
// no file takes the name beside a journal that is not its own. A note in the folder tells
// a start after a process stopped midway what to take back (Reprendre_mise_en_place): the
// file there as it stood and the journals to move, synced with its folder before the first
// move; the kept name once the link or the copy made it. The folder is synced before the
// rename and after it, and after the note's removal. Step "garde" once the file is kept.
//
// A failure at any point takes back what was done, in the reverse order, and is thrown:
// `path` is then the file it was with its journals, `nouveau` where it was (a journal that
// cannot go back stays beside the kept name, which stays, and so does the note, for the
// next start to finish; the error says so); only a file
// replaced and not kept cannot come back once the rename is made (a sync of the folder
// that fails after it): that is thrown as Erreur_apres_mise_en_place, `path` the new file.
Mise_en_place placer_sous_le_nom(const std::string& nouveau, const std::string& path, const std::string& keep,
                                 const StepHook& step, bool remplacer);

// The whole-file check (controle.cpp): errCannotOpen naming the first fault; the first
// value `regles` refuses when the file is otherwise sound; `piece` runs on the caller's
// thread beside the readers.
std::optional<ValeurRefusee> check_database(const std::string& path, const Avancement& avancement = {},
                                            const std::vector<RegleTable>* regles = nullptr,
                                            const std::function<void()>& piece = {});

}  // namespace dao::operations
