#include "lists/detail.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/dates.h"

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
    if (f.debut && f.fin) {
        const Condition a = Condition_de(n, f, true);
        dao::Recordset rs = db.OpenRecordset("select sum(centimes(X.montant)) as S" + De(n) + a.sql, a.valeurs);
        if (!rs.Eof() && !rs("S").IsNull()) s.anterieur = dao::Somme_lue(rs("S").Value());
        rs.Close();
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
    dao::Recordset rs = db.OpenRecordset(sql, c.valeurs);
    // The fields by position, in the order of the select list.
    const int a = depenses ? 5 : 4;
    for (; !rs.Eof(); rs.MoveNext()) {
        Ligne_detail l;
        l.num = rs(0).Long();
        const dao::Variant date = rs(1).Value();
        if (!date.is_null()) l.date = date.to_date();
        l.montant = rs(2).Double();
        const dao::Variant exercice = rs(3).Value();
        if (!exercice.is_null()) l.exercice = exercice.to_long();
        if (depenses) l.page = rs(4).Long();
        if (!rs(a).IsNull()) {
            l.article_trouve = true;
            l.code = rs(a + 1).Text();
            l.libelle = rs(a + 2).Text();
            l.a_libelle = rs(a + 3).Text();
        }
        if (!rs(a + 4).IsNull()) {
            l.agent = rs(a + 4).Long();
            l.nom = rs(a + 5).Text();
            l.prenom = rs(a + 6).Text();
            l.a_nom = rs(a + 7).Text();
            l.a_prenom = rs(a + 8).Text();
        }
        if (!ligne(l)) break;
    }
    rs.Close();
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
