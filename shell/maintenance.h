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

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dao/dao.h"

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
// program's temporary files there and in its ARCHIVES folder, and the repair's
// work file prov.mdb with the journal files the engine keeps beside it
// (prov.mdb-journal, -wal, -shm). Nothing else is touched; never reports anything.
void Supprimer_restes(const std::filesystem::path& dossier_programme);

// A checked backup of the database file (closed by the program) into `cible`:
// the quit backup and the archive, in a progress window titled `titre` that offers
// Cancel (the copy is in a temporary file until its last step). Throws dao::Erreur, or
// forms::Annulation when the clerk cancelled; `cible` is then as it was.
void Sauvegarder_base(const std::filesystem::path& base, const std::filesystem::path& cible,
                      const std::string& titre);

// The quit's copy of the book `base` (closed by the program) into ARCHIVES/ZEM_BASE.MDB of
// the program folder `dossier`. Nothing is copied when the book, as `livre` tells it (its
// fingerprint as it stands, "" when it cannot be vouched for), is the one the last copy was
// made of and that copy is still as it was made (Fichier_copie_de_sortie). Otherwise the
// book's pages are copied and proved (dao::DBEngine::Copier_base) in a progress window
// titled "Sauvegarde de la base" that offers Cancel, then noted. True when it copied.
// Throws dao::Erreur, or forms::Annulation when the clerk cancelled; the copy is then as
// it was.
bool Sauvegarder_a_la_sortie(const std::filesystem::path& dossier, const std::filesystem::path& base,
                             const std::string& livre);

// Puts the archive `source` in place of the database file `base` (closed by the
// program) once a copy of it, made beside `base`, has passed the checks of
// Verifier_base_programme. Refused (dao::Erreur errInUse) while a journal stands
// beside the archive. Throws dao::Erreur or rt::Erreur_fichier; `base` is then
// byte for byte as it was.
// `avancement` hears of each step of the check.
void Importer_fichier(const std::filesystem::path& source, const std::filesystem::path& base,
                      const dao::Avancement& avancement = {});

// Throws dao::Erreur unless the file is a database the program can work on. Before
// anything of it runs, its format and its schema as the file holds it must be those of
// a release of the program (store::Prouver_archive); then it passes the whole-file
// check, its AutoNumber counters and every value of its rows are such that the windows
// can take them (store::Verifier_compteurs, store::Regles_contenu), its access codes
// are hashes of the program's own kind; a book of an earlier release is brought up to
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
