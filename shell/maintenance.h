// The file operations of the maintenance windows (archive, import, repair) and
// of the quit backup.
//
// A file that replaces another is first written whole beside its target (a
// temporary file of the program), checked, then renamed over it: the database
// file is never removed before its replacement is in place, so a failure, or a
// process stopped at any step, leaves the previous file whole. The temporary
// files a stopped process left are removed at the next start and at the next run
// of the same operation (Supprimer_restes, rt::Supprimer_provisoires).
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/runtime/dossiers.h"
#include "shell/note_de_sortie.h"

namespace shell {

// Called with the name of each step of the operations below just before it
// runs ("copie", "verification", "renommage", "reparation"); a test makes one
// throw, or stop the process, to see what a failure there leaves. Unset in the
// program.
extern std::function<void(std::string_view etape)> Etape_maintenance;
// Calls Etape_maintenance when set.
void Etape_de_maintenance(std::string_view etape);
// The progress of a long step, which tells Etape_maintenance of each new step it
// names ("Cumuls des dépenses" ...).
dao::Avancement Avancement_de_maintenance();

// The name of the repair's work file in the program folder.
inline constexpr const char* Fichier_reparation = "prov.mdb";

// Removes what interrupted operations left in the program folder: the
// program's temporary files there and in its ARCHIVES folder, the repair's
// work file prov.mdb with the journal files the engine keeps beside it
// (prov.mdb-journal, -wal, -shm), and what a put-back, a repair or a quit's copy stopped
// midway noted it had done beside the book or the last copy (dao::DBEngine::
// Reprendre_mise_en_place: the journals it moved come back, the name it was keeping the
// book under goes). Nothing else is touched. The journal files that could not come back
// (their note stays for the next start): the caller tells them (Texte_journaux_non_remis).
std::vector<std::string> Supprimer_restes(const std::filesystem::path& dossier_programme);
// What the clerk is told of journal files that could not come back beside their file.
std::string Texte_journaux_non_remis(const std::vector<std::string>& restes, bool arabe);

// A checked backup of the database file (closed by the program) into `cible`:
// the quit backup and the archive, in a progress window titled `titre` that offers
// Cancel (the copy is in a temporary file until its last step). Throws dao::Erreur, or
// forms::Annulation when the clerk cancelled; `cible` is then as it was.
void Sauvegarder_base(const std::filesystem::path& base, const std::filesystem::path& cible,
                      const std::string& titre);

// What the quit's copy did.
struct Copie_de_sortie {
    bool faite = false;           // the book was copied, its copy put in place of the last one
    std::filesystem::path gardee;  // the earlier last copy, kept under this name; empty for none
    // The copy took the last one's place, but the disk did not confirm it (the sync of the
    // ARCHIVES folder after the rename failed): that failure. The last copy before it is
    // gone unless kept (`gardee`).
    std::optional<dao::Erreur_apres_mise_en_place> non_confirmee;
    // The journal files another program left beside the last copy, set aside alone when the
    // copy took its place without keeping it (ARCHIVES/ZEM_BASE_ECARTE_…): their names now.
    std::vector<std::filesystem::path> ecartes;
};

// The quit's copy refused because its running balances are not what its rows add up to: a
// copy so is never put in place (nor called sound later).
struct Cumuls_de_la_copie_faux : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The quit's copy of the book `base` (closed by the program) into ARCHIVES/ZEM_BASE.MDB of
// the program folder `dossier`. Nothing is copied when the book, as `livre` tells it (its
// state as the program last committed it, empty when it cannot be vouched for), is the
// one the last copy was made of and that copy is still as it was made (`note`, the note
// of the last quit). Otherwise the book's pages are copied and proved
// (dao::DBEngine::Copier_base), and the copy must pass the whole check (Verifier_livre),
// its running balances its rows' when they were compared, before it takes the last copy's
// place, all in a progress window titled "Sauvegarde de la base" that offers Cancel; `note`
// then names the copy and the book as it took it, and the book as left when its balances
// were its rows'. Unless the book is the last copy's continuation (`suite`) and that copy
// is still the one `note` names, the last copy is first kept under a dated name
// (Garder_derniere_copie), which is given. `note.suite` names the book as left when it is
// the last copy's continuation (the copy made of it, or `suite` and that copy still as
// noted), whatever the outcome. A copy that took the last one's place without the disk
// confirming it is given as such (Copie_de_sortie::non_confirmee): `note` then vouches for
// no last copy (the one it named is gone, this one is not proved on the disk), so that the
// next quit copies the book again, keeping this copy first. Throws dao::Erreur (a book
// found damaged or not the program's: Livre_refuse), Cumuls_de_la_copie_faux, or
// forms::Annulation when the clerk cancelled; the last copy and the rest of `note` are then
// as they were.
Copie_de_sortie Sauvegarder_a_la_sortie(const std::filesystem::path& dossier, const std::filesystem::path& base,
                                        const rt::Etat_fichier& livre, Note_de_sortie& note, bool suite);

// Keeps the last copy of the quit `copie` (ARCHIVES/ZEM_BASE.MDB) beside it under a name
// the import lists as an archive of the day the copy was made,
// "<yyyymmdd>_<hhmmss>_COPIE.ZEM" (a number after the time when taken), with the journal
// files another program left beside it (dao::DBEngine::Garder_sous): a second name of the
// same file, or a copy of its bytes, synced and read back, on a disk that gives files one
// name only. A name of the folder that already holds that very file (a quit stopped
// between keeping the copy and replacing it) serves again. The name it is kept under;
// empty when there is nothing to keep (no file, or one that is no database). Throws
// dao::Erreur; the copy is then as it was.
std::filesystem::path Garder_derniere_copie(const std::filesystem::path& copie);

// The numbers of a disk that fails or is full: the engine's (dao::errDiskIO,
// dao::errDiskFull) and a file's (61 disk full, 57 input or output error).
inline constexpr long Erreur_disque_plein = 61;
inline constexpr long Erreur_entree_sortie = 57;
bool Panne_de_disque(long numero);

// The errors of the whole check, or of the copy of a book, that say the book itself is
// not sound (damaged, or not a book of the program), rather than the disk or another
// program: the clerk is then told what to do with the book.
bool Livre_refuse(long numero);

// A name of `dossier` for a file kept aside: `debut`, the date and time `quand`
// (yyyymmdd_hhmmss, local time), `fin`; a number after the time, after the highest taken,
// when a name of that time is taken (rt::Nom_horodate).
std::filesystem::path Fichier_horodate(const std::filesystem::path& dossier, std::string_view debut,
                                       std::string_view fin = ".MDB", std::time_t quand = std::time(nullptr));

// When a file was last written, as the clerk reads it ("dd/mm/yyyy hh:mm"); "" when it
// cannot be told (missing among them).
std::string Ecrit_le(const std::filesystem::path& fichier);

// The way back from a book that cannot be opened or proved: the last copy of the quit
// (ARCHIVES/ZEM_BASE.MDB of `dossier`), copied beside the book `base` (closed) and checked
// as an archive is at its import (Verifier_base_programme), ready to take the book's
// place. `avancement` hears of each step; forms::Annulation goes through.
class Derniere_copie {
public:
    Derniere_copie(const std::filesystem::path& dossier, const std::filesystem::path& base,
                   const dao::Avancement& avancement = {});
    ~Derniere_copie();
    Derniere_copie(const Derniere_copie&) = delete;
    Derniere_copie& operator=(const Derniere_copie&) = delete;

    // True when there is a last copy and it passed the check.
    bool Saine() const { return provisoire_ != nullptr; }
    // The journal beside the last copy that holds what the file alone is not (another
    // program wrote to it and did not finish, dao::DBEngine::Journal_a_jouer): the copy is
    // then not checked, never put back as it lies; "" when there is none.
    const std::string& Journal() const { return journal_; }
    // The fault of the disk (full, or failing) met while the copy was copied beside the
    // book or checked: it says nothing of the copy, which may be sound.
    const std::optional<rt::Erreur_decrite>& Panne() const { return panne_; }
    // The last copy: ARCHIVES/ZEM_BASE.MDB of the program folder, as found there.
    const std::filesystem::path& Chemin_copie() const { return copie_; }
    // When the last copy was made (Ecrit_le).
    const std::string& Faite_le() const { return faite_le_; }
    // The dated name the book replaced is kept under (Fichier_horodate,
    // "ZEM_BASE_REMPLACEE_"), chosen once: the one the clerk is told.
    const std::filesystem::path& Nom_garde() const { return garde_; }
    // The rows of the table `table` in the checked copy; -1 when they cannot be counted.
    int64_t Lignes(const std::string& table) const;
    // Keeps the last copy as an archive that the import window lists, in its ARCHIVES
    // folder, under the name a quit keeps it under (Garder_derniere_copie:
    // "<yyyymmdd>_<hhmmss>_COPIE.ZEM", when the last copy was made), so that the next quit
    // keeps it under that same name and makes no second archive of it. The path. Throws
    // dao::Erreur or rt::Erreur_fichier; nothing is then kept.
    std::filesystem::path Garder_en_archive();
    // Puts it in place of the book in one step (dao::DBEngine::Remplacer_en_gardant). The
    // book replaced, with its journal files, is kept beside it under that name (another
    // dated name when it was taken meanwhile), never removed: the name given, empty when
    // there was no book. Throws dao::Erreur; the book is then in its place, as it was, and
    // the last copy in ARCHIVES as it was.
    std::filesystem::path Mettre_en_place();
    // The journal files Mettre_en_place found beside the book's name where there was no
    // book, set aside under names that say so (dao::Mise_en_place::ecartes).
    const std::vector<std::filesystem::path>& Ecartes() const { return ecartes_; }

private:
    std::filesystem::path base_;
    std::string journal_;
    std::optional<rt::Erreur_decrite> panne_;
    std::vector<std::filesystem::path> ecartes_;
    std::filesystem::path copie_;
    std::filesystem::path garde_;
    std::string faite_le_;
    std::unique_ptr<rt::Fichier_provisoire> provisoire_;
};

// What the whole check found of the running balances.
enum class Cumuls_verifies { Non_compares, Conformes, Differents };

// The whole check of a book of the program, the one an archive passes at its import, on
// `db` open on the file `fichier`: its format and its schema as the file holds them are a
// release's (store::Prouver_archive; `apres_preuve` runs then, before anything else reads
// it), the whole-file check (dao::Verifier_fichier_avec) with the values of its rows
// (store::Regles_contenu), its AutoNumber counters (store::Verifier_compteurs), and for a
// book of this release its running
// balances compared with its rows beside the check's readers (store::Relever_cumuls).
// Writes nothing. Throws dao::Erreur naming the first fault (Livre_refuse); passed, the
// file is trusted as proved and whole (store::Confiance::Prouve, Entier), and its
// balances when they are its rows'. `quoi` names the file in the steps ("l'archive",
// "la copie", "la base"); `avancement` hears of each step.
Cumuls_verifies Verifier_livre(dao::Database& db, const std::filesystem::path& fichier, std::string_view quoi,
                               const dao::Avancement& avancement = {}, const std::function<void()>& apres_preuve = {});

// Puts the archive `source` in place of the database file `base` (closed by the
// program) once a copy of it, made beside `base`, has passed the checks of
// Verifier_base_programme, as every file that takes the book's name
// (dao::DBEngine::Remplacer_en_gardant, nothing kept): the journal files another program
// left beside `base` are set aside alone ("ZEM_BASE_ECARTE_…"), noted (Noter_ecartes), and
// their names given. Refused (dao::Erreur errInUse) while a journal stands beside the
// archive. Throws dao::Erreur or rt::Erreur_fichier; `base` is then byte for byte as it
// was, unless the sync of its folder failed once the archive's copy had taken its place
// (the error says so). `avancement` hears of each step of the check.
std::vector<std::filesystem::path> Importer_fichier(const std::filesystem::path& source, const std::filesystem::path& base,
                      const dao::Avancement& avancement = {});

// Throws dao::Erreur unless the file is a database the program can work on. It passes
// the whole check (Verifier_livre: its format and schema a release's before anything of
// it runs, the whole-file check, its counters and values; its optimizer's statistics
// dropped once proved), its access codes are hashes of the program's own kind; a book of
// an earlier release is brought up to
// date (store::Completer_base) and must then hold this release's schema
// (store::Verifier_schema); and it opens as start-up opens the database (every table
// recordset), its running balances made again unless they are what its rows add up
// to. `avancement` hears of each step.
void Verifier_base_programme(const std::filesystem::path& fichier, const dao::Avancement& avancement = {});

// Removes a file when it is there; never reports anything.
void Supprimer_si_present(const std::filesystem::path& fichier);

// "Erreur n° " (or "Erreur N° ") with the number of the exception being
// handled in signed form, `separateur`, then its description.
std::string Message_erreur_courante(std::string_view debut, std::string_view separateur);

}  // namespace shell
