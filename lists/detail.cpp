#include "lists/detail.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/dates.h"
#include "store/cumuls.h"

namespace lists {

namespace {

const char* Table_de(Nature_liste n) { return n == Nature_liste::Remboursements ? "Remb" : "Depenses"; }

// The conditions of a selection on the table aliased X, with their bound
// values. `avant`: the rows before the start of the period in place of the
// period itself (the other conditions kept).
struct Condition {
    std::string sql;
    std::vector<dao::Variant> valeurs;
};

Condition Condition_de(Nature_liste n, const Filtre_detail& f, bool avant = false) {
    Condition c;
    std::vector<std::string> termes;
    if (n != Nature_liste::Remboursements) {
        termes.emplace_back("X.Type_Dep = ?");
        c.valeurs.emplace_back(n == Nature_liste::Aides ? 1 : 2);
    }
    if (avant) {
        termes.emplace_back("X.Date < ?");
        c.valeurs.emplace_back(*f.debut);
    } else if (f.debut && f.fin) {
        termes.emplace_back("X.Date >= ? and X.Date <= ?");
        c.valeurs.emplace_back(*f.debut);
        c.valeurs.emplace_back(rt::Fin_du_jour(*f.fin));
    }
    if (f.article) {
        termes.emplace_back("X.Num_Article = ?");
        c.valeurs.emplace_back(*f.article);
    }
    if (f.bordereau && n != Nature_liste::Remboursements) {
        termes.emplace_back("X.Page = ?");
        c.valeurs.emplace_back(*f.bordereau);
    }
    if (f.exercice) {
        termes.emplace_back("X.exercice = ?");
        c.valeurs.emplace_back(*f.exercice);
    }
    for (std::size_t i = 0; i < termes.size(); ++i) c.sql += (i == 0 ? " where " : " and ") + termes[i];
    return c;
}

std::string De(Nature_liste n) { return std::string(" from ") + Table_de(n) + " as X"; }

// The date of the first row of a query, if any.
std::optional<rt::Date> Premiere_date(dao::Database& db, const std::string& sql, std::vector<dao::Variant> v) {
    dao::Recordset rs = db.OpenRecordset(sql, std::move(v));
    std::optional<rt::Date> d;
    if (!rs.Eof() && !rs("Date").IsNull()) d = rs("Date").Value().to_date();
    rs.Close();
    return d;
}

}  // namespace

Sommes_detail Sommes_liste(dao::Database& db, Nature_liste n, const Filtre_detail& f) {
    Sommes_detail s;
    // Each amount is taken to its centimes before it is added: the sums are exact.
    const Condition c = Condition_de(n, f);
    {
        dao::Recordset rs =
            db.OpenRecordset("select count(*) as N, sum(centimes(X.montant)) as S" + De(n) + c.sql, c.valeurs);
        if (!rs.Eof()) {
            s.nombre = rs("N").Long();
            s.selection = dao::Somme_lue(rs("S").Value());
        }
        rs.Close();
    }
    if (f.debut && f.fin && f.bordereau && n != Nature_liste::Remboursements) {
        // A slip's rows before the period: the rows themselves.
        const Condition a = Condition_de(n, f, true);
        dao::Recordset rs = db.OpenRecordset("select sum(centimes(X.montant)) as S" + De(n) + a.sql, a.valeurs);
        if (!rs.Eof() && !rs("S").IsNull()) s.anterieur = dao::Somme_lue(rs("S").Value());
        rs.Close();
    } else if (f.debut && f.fin) {
        // The book's running balances: the whole months before the period, then the
        // days of its first month.
        store::Selection_cumul sel;
        sel.source = n == Nature_liste::Remboursements ? store::Source_cumul::Remb : store::Source_cumul::Depenses;
        if (n != Nature_liste::Remboursements) sel.genre = n == Nature_liste::Aides ? 1 : 2;
        sel.article = f.article;
        if (f.exercice) sel.exercice = *f.exercice;
        const store::Cumul avant = store::Cumul_avant(db, sel, dao::Variant(*f.debut));
        if (avant.lignes > 0) s.anterieur = avant.somme;
    }
    if (s.nombre > 0) {
        // Rows without a date come first in date order and have no date to give.
        const std::string avec_date = c.sql + (c.sql.empty() ? " where" : " and") + " X.Date is not null";
        s.premiere = Premiere_date(db, "select X.Date" + De(n) + avec_date + " order by X.Date limit 1", c.valeurs);
        s.derniere = Premiere_date(db, "select X.Date" + De(n) + avec_date + " order by X.Date desc limit 1", c.valeurs);
    }
    return s;
}

void Lignes_liste(dao::Database& db, Nature_liste n, const Filtre_detail& f, int limite,
                  const std::function<bool(const Ligne_detail&)>& ligne) {
    const Condition c = Condition_de(n, f);
    const bool depenses = n != Nature_liste::Remboursements;
    std::string sql = "select X.num, X.Date, X.montant, X.exercice,";
    if (depenses) sql += " X.Page,";
    sql += " A.num as art_num, A.code, A.libelle, A.a_Libelle, G.num as ag_num, G.Nom, G.Prenom, G.a_nom, G.a_prenom" +
           De(n) + " left join Articles as A on A.num = X.Num_Article left join AGENTS as G on G.num = X.num_agent" +
           c.sql + " order by X.Date, X.num limit " + std::to_string(limite < 0 ? 0 : limite);
    // The rows read once forward, each value taken as the field of its declared kind
    // gives it; the fields by position, in the order of the select list. A text is the
    // engine's own (or the column's buffer), valid until the next row.
    dao::Lecture r(db, sql, c.valeurs);
    const int a = depenses ? 5 : 4;
    while (r.Suivante()) {
        Ligne_detail l;
        l.num = r.Long(0);
        l.date = r.Date(1);
        l.montant = r.Double(2);
        if (r.Genre(3) != dao::Genre_valeur::Nul) l.exercice = r.Long(3);
        if (depenses) l.page = r.Long(4);
        l.article_trouve = r.Genre(a) != dao::Genre_valeur::Nul;
        if (l.article_trouve) {
            l.code = r.Texte_champ(a + 1);
            l.libelle = r.Texte_champ(a + 2);
            l.a_libelle = r.Texte_champ(a + 3);
        }
        if (r.Genre(a + 4) != dao::Genre_valeur::Nul) {
            l.agent = r.Long(a + 4);
            l.nom = r.Texte_champ(a + 5);
            l.prenom = r.Texte_champ(a + 6);
            l.a_nom = r.Texte_champ(a + 7);
            l.a_prenom = r.Texte_champ(a + 8);
        }
        if (!ligne(l)) break;
    }
}

void Copier_cles_tampon(dao::Database& db, Nature_liste n, const Filtre_detail& f) {
    const Condition c = Condition_de(n, f);
    db.Execute("insert into Tampon (num_chap) select X.num" + De(n) + c.sql + " order by X.Date, X.num",
               dao::dbFailOnError, c.valeurs);
}

std::optional<std::pair<rt::Date, rt::Date>> Etendue_nature(dao::Database& db, Nature_liste n) {
    const Condition c = Condition_de(n, {});
    const std::string avec_date = c.sql + (c.sql.empty() ? " where" : " and") + " X.Date is not null";
    const std::optional<rt::Date> d = Premiere_date(db, "select X.Date" + De(n) + avec_date + " order by X.Date limit 1", c.valeurs);
    const std::optional<rt::Date> f =
        Premiere_date(db, "select X.Date" + De(n) + avec_date + " order by X.Date desc limit 1", c.valeurs);
    if (!d || !f) return std::nullopt;
    return std::make_pair(*d, *f);
}

}  // namespace lists
