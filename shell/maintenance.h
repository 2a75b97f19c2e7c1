// The file operations of the maintenance windows (archive, import, repair) and
// their registration in the catalogue.
//
// Every file that replaces another is first written whole beside its target,
// synced, then renamed over it: the database file is never removed before its
// replacement is in place, so a failure at any step leaves the previous file
// whole.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace shell {

// Registers F_Arch2, F_ecrase and Mecano.
void Enregistrer_fenetres_maintenance();

// Called with the name of each step of the operations below just before it
// runs ("copie", "verification", "renommage", "reparation", "compactage");
// a test makes one throw to see what a failure there leaves. Unset in the
// program.
extern std::function<void(std::string_view etape)> Etape_maintenance;

// Copies `source` over `cible` (a temporary file in the target's folder,
// synced, then renamed). Throws rt::Erreur_fichier; the target is then as it was.
void Copier_par_etapes(const std::filesystem::path& source, const std::filesystem::path& cible);

// Renames `provisoire` over `cible` (same folder) and syncs the folder. Throws
// rt::Erreur_fichier; `cible` is then as it was.
void Mettre_en_place(const std::filesystem::path& provisoire, const std::filesystem::path& cible);

// Throws dao::Erreur unless the file opens as a database of the program and
// holds its tables (AGENTS, Depenses, Remb, Articles, Chapitres, textes,
// MDPS, Permn). The file is closed again.
void Verifier_base_programme(const std::filesystem::path& fichier);

// Removes a file when it is there; never reports anything.
void Supprimer_si_present(const std::filesystem::path& fichier);

// "Erreur n° " (or "Erreur N° ") with the number of the exception being
// handled in signed form, `separateur`, then its description.
std::string Message_erreur_courante(std::string_view debut, std::string_view separateur);

}  // namespace shell
