/*
 * Builds the period stock table and one product's movement detail by reading the movement rows
 * directly. Stock_periode runs four grouped sums (entries and exits, before the start and inside
 * the period), each into a product-to-sum map. It then walks the Produits table once and looks
 * each product up in the maps; a product absent from a map counts 0. Mouvements_produit lists one
 * product's purchase lines and Depenses exits, each ordered by date and then number.
 */
#include "coop/stock.h"

#include <unordered_map>

#include "coop/commun.h"
#include "coop/regles.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace coop {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

// Product -> sum, from a query whose columns are P and S.
std::unordered_map<int64_t, double> Sommes(const std::string& sql, std::vector<dao::Variant> valeurs) {
    std::unordered_map<int64_t, double> r;
    dao::Recordset rs = Base().OpenRecordset(sql, std::move(valeurs));
    for (; !rs.Eof(); rs.MoveNext())
        if (!rs("S").IsNull()) r[rs("P").Long()] = rs("S").Double();
    rs.Close();
    return r;
}

double Lire(const std::unordered_map<int64_t, double>& m, int64_t p) {
    const auto i = m.find(p);
    return i == m.end() ? 0.0 : i->second;
}

std::string Date_texte(const dao::Field& f) {
    const auto d = f.Value().to_date();
    return d ? d->dmy() : std::string();
}

// Entries that count in the figures: purchase lines (contrepartie below 3).
const std::string Entrees_comptees = "select num_produit as P, sum(entree) as S from MVM_STOCK where num_produit > 0 "
                                     "and contrepartie < 3 and Date ";
const std::string Sorties_comptees = "select num_produit as P, sum(sortie) as S from Depenses where num_produit > 0 "
                                     "and Date ";

}  // namespace

std::vector<Stock_produit> Stock_periode(const rt::Date& debut, const rt::Date& fin, bool arabe) {
    const dao::Variant d(debut), f(fin);
    // Before the period uses < debut and the period uses >= debut, so each dated movement falls on
    // exactly one side of the start day.
    const auto entrees_avant = Sommes(Entrees_comptees + "< ? group by num_produit", {d});
    const auto sorties_avant = Sommes(Sorties_comptees + "< ? group by num_produit", {d});
    const auto entrees = Sommes(Entrees_comptees + ">= ? and Date <= ? group by num_produit", {d, f});
    const auto sorties = Sommes(Sorties_comptees + ">= ? and Date <= ? group by num_produit", {d, f});

    std::vector<Stock_produit> r;
    dao::Recordset rs = Base().OpenRecordset("select num, denom, a_denom, unite, a_unite, cout from Produits order by denom");
    for (; !rs.Eof(); rs.MoveNext()) {
        Stock_produit s;
        s.Produit = rs("num").Long();
        const std::string denom = rs("denom").Text();
        s.Designation = arabe ? Texte_ou(rs("a_denom").Text(), denom) : denom;
        // The Arabic unit is taken whenever its cell is not NULL; otherwise the Latin unit is
        // used.
        s.Unite = arabe && !rs("a_unite").IsNull() ? rs("a_unite").Text() : rs("unite").Text();
        s.Cout = rs("cout").Double();
        // For example, 10 entered and 3 sold before the start give an initial 7; with 5 entered
        // and 4 sold in the period, the final is 7 + 5 - 4 = 8. Each figure is rounded to the
        // millionth.
        s.Initial = Arrondi_quantite(Lire(entrees_avant, s.Produit) - Lire(sorties_avant, s.Produit));
        s.Entrees = Arrondi_quantite(Lire(entrees, s.Produit));
        s.Sorties = Arrondi_quantite(Lire(sorties, s.Produit));
        s.Final = Arrondi_quantite(s.Initial + s.Entrees - s.Sorties);
        r.push_back(std::move(s));
    }
    rs.Close();
    return r;
}

Detail_stock Mouvements_produit(int64_t produit, const rt::Date& debut, const rt::Date& fin) {
    const std::vector<dao::Variant> v{dao::Variant(produit), dao::Variant(debut), dao::Variant(fin)};
    Detail_stock r;
    // There is no contrepartie filter here, unlike the period sums: every kind of entry of the
    // product is listed.
    dao::Recordset e = Base().OpenRecordset(
        "select num, Date, entree from MVM_STOCK where num_produit = ? and Date >= ? and Date <= ? order by Date, num", v);
    for (; !e.Eof(); e.MoveNext()) r.Entrees.push_back({e("num").Long(), Date_texte(e("Date")), e("entree").Double(), {}});
    e.Close();
    // The left join keeps a sale whose num_agent matches no AGENTS row; such a sale keeps an empty
    // Beneficiaire.
    dao::Recordset s = Base().OpenRecordset(
        "select Depenses.num as num, Depenses.Date as Date, Depenses.sortie as sortie, AGENTS.num as agent, "
        "AGENTS.Nom as Nom, AGENTS.Prenom as Prenom from Depenses left join AGENTS on AGENTS.num = Depenses.num_agent "
        "where Depenses.num_produit = ? and Depenses.Date >= ? and Depenses.Date <= ? "
        "order by Depenses.Date, Depenses.num",
        v);
    for (; !s.Eof(); s.MoveNext()) {
        Mouvement_stock m{s("num").Long(), Date_texte(s("Date")), s("sortie").Double(), {}};
        // The leading space is part of the text as it is shown.
        if (!s("agent").IsNull()) m.Beneficiaire = " " + rt::Trim(s("Nom").Text()) + " " + rt::Trim(s("Prenom").Text());
        r.Sorties.push_back(std::move(m));
    }
    s.Close();
    return r;
}

}  // namespace coop
