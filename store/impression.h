// The print steps every printing window runs: the organisation heading in the
// header row of `textes`, the emptying of `Tampon`, and the print itself.
//
//     if (!store::Modele_present("List23A.RPT")) return;  // nothing written without the template
//     store::Vider_tampon();
//     ... one row of Table_tampon per printed line ...
//     store::Ecrire_entete();
//     ... ch4, ch5 and the report's own fields of Table_textes ...
//     store::Imprimer_etat(Report1, "List23A.RPT", "");
//
// The template is tested before Tampon and textes are touched, so that a
// missing template leaves what an earlier print wrote there; Imprimer_etat
// tests it again, which costs nothing.
#pragma once

#include <filesystem>
#include <string>

#include "platform/reports/report.h"

namespace store {

// Writes the organisation heading into ch1, ch2 and ch3 of the first row of
// Table_textes: identity strings 1, 2 and 4 of the Arabic set when
// Langue_etat is 1, of the Latin set otherwise, trimmed. No other field is
// touched. Throws the database error when the row is missing (the edit is
// then cancelled).
void Ecrire_entete();

// "DELETE * FROM Tampon" on Base_donnees, failing on any error.
void Vider_tampon();

// The path of a template of the program folder (its name matched without
// regard to case when the exact name is not there).
std::filesystem::path Chemin_modele(const std::string& Nom_etat);

// True when the template is in the program folder; otherwise shows
// "Fichier '<name>' absent" (critical icon, title `titre`) and returns false.
bool Modele_present(const std::string& Nom_etat, const std::string& titre = "Tamervila");

// One print: sets Nom_etat, tests the template (false, with the message of
// Modele_present, when it is missing: nothing is printed), then with the
// hourglass pointer points Report1 at Chemin_base and the template, sets the
// selection formula ("" for none: the control keeps its formula otherwise),
// destination 0 (preview), prints, and puts the normal pointer back. True once
// the print was started; what the report engine answers is not examined (a
// failure of the engine shows its own message). `titre` titles the message of a
// missing template.
bool Imprimer_etat(reports::Report& Report1, const std::string& Nom_etat, const std::string& formule,
                   const std::string& titre = "Tamervila");

}  // namespace store
