// Reading a report's rows from the database.
#pragma once

#include <string>

#include "platform/dao/dao.h"
#include "platform/reports/formule.h"
#include "platform/reports/mise_en_page.h"
#include "platform/reports/modele.h"

namespace forms {
class Progression;
}

namespace reports {

// The query that reads a template's rows: the source with its joins, the template's
// filter and the selection formula as bound conditions, the order of the groups then
// of the template. Every table and field is checked against the database first.
struct Requete {
    std::string sql;
    std::vector<rt::Variant> valeurs;
    std::vector<Ref_champ> colonnes;          // the columns c0, c1... in order
    std::vector<bool> colonne_date;           // the field is a date (stored as text)
    // One-row tables (textes...): table name as written, then its fields.
    std::vector<std::pair<std::string, std::vector<Ref_champ>>> tables_constantes;
};

// Builds the query. Throws Erreur_etat: errNomInconnu for a table or field the database
// lacks, or a formula field of a table the report does not read; errFormule for a
// formula that does not parse.
Requete preparer_requete(const dao::Database& db, const Modele& m, const Formule& selection);

// Runs it. A report without source gets one row without columns. The rows read are
// told to `progression` (step "Lecture des données"), whose Cancel stops the reading.
Donnees lire_donnees(dao::Database& db, const Modele& m, const Formule& selection,
                     forms::Progression* progression = nullptr);

}  // namespace reports
