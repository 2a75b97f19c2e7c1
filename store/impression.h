// The print steps every printing window runs: the organisation heading in the
// header row of `textes`, the emptying of `Tampon`, and the print itself.
// A print that writes its tables whole (the card's prints, the letters) does
// it in one call, which leaves nothing of an earlier print in either table:
//
//     store::Imprimer_etat_complet(Report1, "CONVOCAT.RPT", "", {{1, heading}, {4, addressee}});
//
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
#include <functional>
#include <map>
#include <string>

#include "platform/dao/dao.h"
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

// The ch fields of one print, by number (1 to 19).
using Champs_textes = std::map<int, std::string>;

// The organisation heading as ch1, ch2 and ch3: identity lines 1, 2 and 4 of
// the Arabic set or of the Latin set, trimmed.
Champs_textes Entete_textes(bool arabe);

// Writes the report tables of one print from nothing, in one transaction:
// Tampon emptied, then given the rows that `lignes` adds to Table_tampon (none
// when it is empty); the first textes row with every ch field emptied, then
// the given fields. Nothing of an earlier print is left for the template to
// find, and a failure leaves both tables as they were (the error is thrown).
//
//     store::Ecrire_tables_etat({{1, e.Identite_arabe_1.Lire()}, {4, ligne}});
void Ecrire_tables_etat(const Champs_textes& champs, const std::function<void(dao::Recordset&)>& lignes = {});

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

// A whole print whose tables are written from nothing: Nom_etat set and the
// template tested first (missing: its message, nothing written, false); then,
// under the hourglass, Ecrire_tables_etat(champs, lignes) and Imprimer_etat
// with `formule` ("" for none). A failure of the database while the tables are
// written shows "Erreur N° <n>" and its description (critical icon, title
// "Tamervila"), leaves the tables as they were and prints nothing (false).
bool Imprimer_etat_complet(reports::Report& Report1, const std::string& Nom_etat, const std::string& formule,
                           const Champs_textes& champs, const std::function<void(dao::Recordset&)>& lignes = {});

}  // namespace store
