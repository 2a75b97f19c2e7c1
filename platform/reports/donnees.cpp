/*
 * Turns a report template into one SQL query and runs it. Preparation reads the definitions of the
 * source table and its joined tables. It gives each template field either a query column (its
 * table is read) or a place in a one-row table that is read on its own. It then builds SELECT …
 * LEFT JOIN … WHERE … ORDER BY from the join conditions, the template's filter and the caller's
 * selection. Their parameter values are collected in the same order as their SQL fragments.
 * lire_donnees reads the one-row tables first, then the rows, turning text in date columns into
 * dates.
 */
#include "platform/reports/donnees.h"

#include "platform/forms/progression.h"

#include <algorithm>
#include <map>

namespace reports {

namespace {

// ASCII only, enough to compare table, alias and field names without regard to case.
std::string minuscules(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

// A table of the database, as the report names it.
struct Table_lue {
    std::string nom;    // name in the database
    std::string alias;  // name in the template
    dao::TableDef def;
};

// Used for one query: faire fills lues_ in order, the source first and then each join, so a lues_
// index i ≥ 1 matches join i − 1.
class Preparation {
public:
    Preparation(const dao::Database& db, const Modele& m) : db_(db), m_(m) {}

    Requete faire(const Formule& selection) {
        Requete r;
        if (m_.source.empty()) {
            // With no source no query is built, and a selection would have nothing to filter, so
            // it is refused.
            if (!selection.vide())
                throw Erreur_etat(errNomInconnu, "Modèle " + m_.nom + " : l'état ne lit aucune table, la formule de sélection ne peut s'appliquer");
        } else {
            lues_.push_back(lire_table(m_.source, m_.source));
            for (const Jointure& j : m_.jointures) {
                // trouver ignores case, so "Clients" and "clients" count as the same alias, and
                // the source's alias counts too.
                if (trouver(j.alias))
                    throw Erreur_etat(errModeleIncorrect, "Modèle " + m_.nom + " : table « " + j.alias + " » jointe deux fois (utiliser « as »)");
                lues_.push_back(lire_table(j.table, j.alias));
            }
        }

        // Columns: every field of the template on a read table; the other tables are
        // one-row tables.
        std::map<std::string, size_t> constantes;  // table (lower case) -> index in r.tables_constantes
        // A field of a table that is not read is taken from a one-row table. Fields of the same
        // such table, whatever their case, share one entry: Societe.Nom and societe.Adresse give
        // one entry with two fields.
        for (const Ref_champ& c : champs_du_modele(m_)) {
            if (const Table_lue* lue = trouver(c.table)) {
                champ_def(*lue, c);  // checks the field
                r.colonnes.push_back(c);
            } else {
                Table_lue une_ligne = lire_table(c.table, c.table);
                champ_def(une_ligne, c);
                auto [it, neuf] = constantes.emplace(minuscules(c.table), r.tables_constantes.size());
                if (neuf) r.tables_constantes.push_back({une_ligne.nom, {}});
                r.tables_constantes[it->second].second.push_back(c);
            }
        }
        // Columns and one-row tables are still gathered without a source, for lire_donnees.
        if (m_.source.empty()) return r;

        // Writes alias.field with the field's spelling in the database.
        auto colonne_sql = [&](const Ref_champ& c) {
            const Table_lue* t = trouver(c.table);
            if (!t)
                throw Erreur_etat(errNomInconnu, "Modèle " + m_.nom + " : table inconnue « " + c.table + " » dans " + c.texte());
            return t->alias + "." + nom_de_champ(*t, c);
        };

        std::string sql = "SELECT ";
        if (r.colonnes.empty()) {
            // Only counts or nothing per row: read the first field of the source.
            sql += colonne_sql({lues_[0].alias, lues_[0].def.Fields.at(0).Name}) + " AS c0";
        }
        for (size_t i = 0; i < r.colonnes.size(); ++i) {
            if (i) sql += ", ";
            sql += colonne_sql(r.colonnes[i]) + " AS c" + std::to_string(i);
            const Table_lue* t = trouver(r.colonnes[i].table);
            // colonne_date runs parallel to colonnes and tells lire_donnees which values to
            // convert.
            r.colonne_date.push_back(type_de_champ(*t, r.colonnes[i]) == dao::TypeChamp::Date);
        }
        sql += " FROM " + lues_[0].nom;
        for (size_t i = 1; i < lues_.size(); ++i) {
            const Jointure& j = m_.jointures[i - 1];
            sql += " LEFT JOIN " + lues_[i].nom;
            // AS only when the alias differs from the table's name in the database.
            if (lues_[i].alias != lues_[i].nom) sql += " AS " + lues_[i].alias;
            sql += " ON " + colonne_sql(j.gauche) + " = " + colonne_sql(j.droite);
            if (!j.condition.empty()) {
                // The condition names the tables read so far, this one included.
                Formule f;
                try {
                    f = lire_formule(j.condition);
                } catch (const Erreur_etat& e) {
                    throw Erreur_etat(errModeleIncorrect, "Modèle " + m_.nom + " : condition de jointure incorrecte. " + e.what());
                }
                Condition c = traduire(f, [&](const Ref_champ& ch) {
                    const Table_lue* t = trouver(ch.table);
                    // Pointers into lues_ compare by position, so a join's condition may name its
                    // own table or an earlier one, but never a later join.
                    if (!t || t > &lues_[i])
                        throw Erreur_etat(errNomInconnu, "Modèle " + m_.nom + " : la condition de jointure de « " +
                                                             j.alias + " » nomme " + ch.texte());
                    champ_def(*t, ch);
                    return colonne_sql(ch);
                });
                sql += " AND " + c.sql;
                // Values are appended in the order their fragments enter the SQL, so the
                // placeholders and values stay matched.
                r.valeurs.insert(r.valeurs.end(), c.valeurs.begin(), c.valeurs.end());
            }
        }

        std::vector<std::string> conditions;
        if (!m_.filtre.empty()) {
            Formule filtre;
            try {
                filtre = lire_formule(m_.filtre);
            } catch (const Erreur_etat& e) {
                throw Erreur_etat(errModeleIncorrect, "Modèle " + m_.nom + " : filtre incorrect. " + e.what());
            }
            Condition c = traduire(filtre, colonne_sql);
            conditions.push_back(c.sql);
            r.valeurs.insert(r.valeurs.end(), c.valeurs.begin(), c.valeurs.end());
        }
        if (!selection.vide()) {
            // A selection naming a table the report does not read fails with its own message
            // before colonne_sql is reached.
            auto colonne_formule = [&](const Ref_champ& c) {
                if (!trouver(c.table))
                    throw Erreur_etat(errNomInconnu, "Formule de sélection : la table « " + c.table +
                                                         " » n'est pas lue par l'état " + m_.nom);
                return colonne_sql(c);
            };
            Condition c = traduire(selection, colonne_formule);
            conditions.push_back(c.sql);
            r.valeurs.insert(r.valeurs.end(), c.valeurs.begin(), c.valeurs.end());
        }
        for (size_t i = 0; i < conditions.size(); ++i) sql += (i ? " AND " : " WHERE ") + conditions[i];

        std::vector<std::string> ordre;
        // Group fields come first, then the template's sorts, so the rows of each group arrive
        // together.
        for (const Groupe& g : m_.groupes) ordre.push_back(colonne_sql(g.champ));
        for (const Tri& t : m_.tri) ordre.push_back(colonne_sql(t.champ) + (t.descendant ? " DESC" : ""));
        // Rows in the order they were written, after the template's own order.
        ordre.push_back(lues_[0].nom + ".rowid");
        sql += " ORDER BY ";
        for (size_t i = 0; i < ordre.size(); ++i) sql += (i ? ", " : "") + ordre[i];
        r.sql = std::move(sql);
        return r;
    }

private:
    const Table_lue* trouver(const std::string& alias) const {
        std::string a = minuscules(alias);
        for (const Table_lue& t : lues_)
            if (minuscules(t.alias) == a) return &t;
        return nullptr;
    }

    // A table the database does not know becomes errNomInconnu naming the template; every other
    // database error goes on unchanged.
    Table_lue lire_table(const std::string& nom, const std::string& alias) const {
        try {
            dao::TableDef def = db_.TableDefs(nom);
            return Table_lue{def.Name, alias, std::move(def)};
        } catch (const dao::Erreur& e) {
            if (e.Number == dao::errItemNotFound)
                throw Erreur_etat(errNomInconnu, "Modèle " + m_.nom + " : table inconnue « " + nom + " »");
            throw;
        }
    }

    // Finds a field by name regardless of case, and throws when the table has none; callers also
    // use it only to check a field.
    const dao::FieldDef& champ_def(const Table_lue& t, const Ref_champ& c) const {
        std::string f = minuscules(c.champ);
        for (const dao::FieldDef& d : t.def.Fields)
            if (minuscules(d.Name) == f) return d;
        throw Erreur_etat(errNomInconnu, "Modèle " + m_.nom + " : champ inconnu " + c.texte());
    }

    std::string nom_de_champ(const Table_lue& t, const Ref_champ& c) const { return champ_def(t, c).Name; }
    dao::TypeChamp type_de_champ(const Table_lue& t, const Ref_champ& c) const { return champ_def(t, c).Type; }

    const dao::Database& db_;
    const Modele& m_;
    std::vector<Table_lue> lues_;
};

// Text that parses as an ISO date becomes a Date; other values, including text that does not
// parse, pass through unchanged.
rt::Variant en_date(rt::Variant v) {
    if (const std::string* s = v.text_ptr()) {
        if (auto d = rt::Date::from_iso(*s)) return *d;
    }
    return v;
}

}  // namespace

Requete preparer_requete(const dao::Database& db, const Modele& m, const Formule& selection) {
    return Preparation(db, m).faire(selection);
}

Donnees lire_donnees(dao::Database& db, const Modele& m, const Formule& selection, forms::Progression* progression) {
    Requete q = preparer_requete(db, m, selection);
    Donnees d;
    d.colonnes = q.colonnes;

    for (const auto& [table, champs] : q.tables_constantes) {
        std::string sql = "SELECT ";
        // Fields are named as the template writes them, on the table's name in the database.
        for (size_t i = 0; i < champs.size(); ++i) sql += (i ? ", " : "") + champs[i].champ;
        sql += " FROM " + table;
        dao::Recordset rs = db.OpenRecordset(sql);
        bool vide = rs.Eof();
        // An empty table gives each of its fields an empty Variant; otherwise the values come from
        // the first row only.
        for (size_t i = 0; i < champs.size(); ++i) d.constantes.emplace_back(champs[i], vide ? rt::Variant() : rs(int(i)).Value());
        rs.Close();
    }

    // With no source the report gets exactly one row with no values.
    if (m.source.empty()) {
        d.lignes.emplace_back();
        return d;
    }
    if (progression) progression->Etape("Lecture des données");
    dao::Recordset rs = db.OpenRecordset(q.sql, q.valeurs);
    const size_t n = q.colonnes.size();
    while (!rs.Eof()) {
        // Progress is told the number of rows read so far.
        if (progression) progression->Avancer(int64_t(d.lignes.size()));
        std::vector<rt::Variant> ligne;
        ligne.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            rt::Variant v = rs(int(i)).Value();
            if (q.colonne_date[i]) v = en_date(std::move(v));
            ligne.push_back(std::move(v));
        }
        d.lignes.push_back(std::move(ligne));
        rs.MoveNext();
    }
    rs.Close();
    return d;
}

}  // namespace reports
