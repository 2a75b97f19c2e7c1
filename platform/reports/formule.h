// Selection formulas as the windows write them:
//   {Depenses.date} >= date(2024,03,01) and {Depenses.Type_Dep} = 2
//   ({DEPENSES.NUM} = 12 or {DEPENSES.NUM} = 15)
// are read into a tree, then turned into a query condition whose values are bound
// parameters: nothing of the formula's text is ever pasted into the query but the
// names of fields, and those only once the caller has checked them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reports/modele.h"
#include "platform/runtime/variant.h"

namespace reports {

struct Operande {
    bool est_champ = false;
    Ref_champ champ;     // when est_champ
    rt::Variant valeur;  // otherwise: a number, a text, a date or a boolean
};

struct Noeud {
    enum class Genre { Ou, Et, Non, Comparaison };
    Genre genre = Genre::Comparaison;
    std::vector<std::unique_ptr<Noeud>> enfants;  // Ou, Et: two or more; Non: one
    std::string operateur;                        // Comparaison: = <> < <= > >=
    Operande gauche, droite;
};

struct Formule {
    std::unique_ptr<Noeud> racine;  // null: no condition
    bool vide() const { return racine == nullptr; }
    // Every field the formula names, in the order they appear.
    std::vector<Ref_champ> champs() const;
};

// Reads a formula; blank text gives an empty formula. Throws Erreur_etat(errFormule)
// naming what is wrong and where ("position 14").
Formule lire_formule(std::string_view texte);

// A condition for the WHERE clause of a query, with its values in the order of the "?".
struct Condition {
    std::string sql;
    std::vector<rt::Variant> valeurs;
};

// Turns a formula into a condition. `colonne` gives the query's name for a field (it
// throws for a field the report does not read). An empty formula gives an empty text.
Condition traduire(const Formule& f, const std::function<std::string(const Ref_champ&)>& colonne);

}  // namespace reports
