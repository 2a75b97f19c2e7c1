// Layout: a template and its rows become pages.
#pragma once

#include <string>
#include <vector>

#include "platform/reports/document.h"
#include "platform/reports/modele.h"
#include "platform/runtime/variant.h"

namespace forms {
class Progression;
}

namespace reports {

// The rows a report prints, as the data layer read them.
struct Donnees {
    // One column per field of the source and of the joined tables that the template
    // reads; `table` is the name the template uses (table or alias).
    std::vector<Ref_champ> colonnes;
    std::vector<std::vector<rt::Variant>> lignes;
    // Fields of the one-row tables (textes...): the value of their first row.
    std::vector<std::pair<Ref_champ, rt::Variant>> constantes;

    int colonne(const Ref_champ& c) const;  // -1 when not a column
};

// Every field a template names (texts, totals, groups and order), each once.
std::vector<Ref_champ> champs_du_modele(const Modele& m);

// A value as a text shows it, with an optional mask (amount or date mask).
std::string formater(const rt::Variant& v, const std::string* masque);

// Lays the rows out into pages. A report without source gets one pass of its detail
// band. `aujourdhui` is the date printed by {#today}. Throws Erreur_etat(errNomInconnu)
// for a field that is neither a column nor a constant. The rows laid out are told to
// `progression` (step "Mise en page"), whose Cancel stops the layout.
Document mettre_en_page(const Modele& m, const Donnees& d, const rt::Date& aujourdhui,
                        forms::Progression* progression = nullptr);

}  // namespace reports
