#include "journal/mouvements.h"

#include <cmath>

#include "platform/forms/liste.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"

namespace journal {

namespace {

// Where each category's rows are, and what picks them out of their table.
struct Source {
    const char* table;
    const char* condition;  // "" or " and ..." on the table's own fields
};

Source Source_de(Categorie c) {
    switch (c) {
        case Categorie::Recettes: return {"Recettes", ""};
        case Categorie::Remboursements: return {"Remb", ""};
        case Categorie::Prets: return {"Depenses", " and Type_Dep = 2"};
        case Categorie::Aides: return {"Depenses", " and Type_Dep = 1"};
        case Categorie::Depenses_fonct: return {"Depenses", " and Type_Dep = 3"};
        case Categorie::Ventes_coop: return {"Depenses", " and Type_Dep = 21"};
        case Categorie::Remb_coop: return {"Remb", " and Num_Depense = 21"};
    }
    return {"Recettes", ""};
}

// The bound values of a period: its first day and the last second of its last
// (the rows of the last day count whatever time they carry, up to 31/12/9999),
// then the fiscal year.
std::vector<dao::Variant> Bornes(const Periode& p) {
    std::vector<dao::Variant> v = {dao::Variant(p.debut), dao::Variant(rt::Fin_du_jour(p.fin))};
    if (p.exercice) v.emplace_back(*p.exercice);
    return v;
}

std::optional<std::string> Texte_ou_rien(const dao::Field& f) {
    const dao::Variant v = f.Value();
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

// The select list and joins of each listed category, before its period
// condition. Look-ups are left joins: a missing chapter, article or
// beneficiary leaves its columns Null.
const char* Requete_lignes(Categorie c) {
    switch (c) {
        case Categorie::Recettes:
            return "select R.num, R.Date, R.montant, R.exercice, C.code as chapitre, A.num as art_num,"
                   " A.code as article, A.libelle as libelle"
                   " from Recettes as R left join Chapitres as C on C.num = R.Num_Chapitre"
                   " left join Articles as A on A.num = R.Num_Article"
                   " where R.Date >= ? and R.Date <= ?";
        case Categorie::Remboursements:
            // The repaid expense is looked up only for a repayment typed
            // against a loan: 21 marks a cooperative repayment and -1 an
            // imported one, and neither names an expense.
            return "select R.num, R.Date, R.montant, R.exercice, R.Num_Depense, C.code as chapitre,"
                   " A.num as art_num, A.code as article, A.libelle as libelle"
                   " from Remb as R left join Depenses as D on D.num = R.Num_Depense and R.Num_Depense >= 1"
                   " and R.Num_Depense <> 21"
                   " left join Chapitres as C on C.num = D.Num_Chapitre"
                   " left join Articles as A on A.num = D.Num_Article"
                   " where R.Date >= ? and R.Date <= ?";
        case Categorie::Prets:
        case Categorie::Aides:
            return "select D.num, D.Date, D.montant, D.exercice, C.code as chapitre, A.code as article,"
                   " G.num as ag_num, G.Nom, G.Prenom, G.debit, G.Credit"
                   " from Depenses as D left join Chapitres as C on C.num = D.Num_Chapitre"
                   " left join Articles as A on A.num = D.Num_Article"
                   " left join AGENTS as G on G.num = D.num_agent"
                   " where D.Type_Dep = ? and D.Date >= ? and D.Date <= ?";
        case Categorie::Depenses_fonct:
            return "select D.num, D.Date, D.montant, D.exercice, D.objet, C.code as chapitre, A.code as article"
                   " from Depenses as D left join Chapitres as C on C.num = D.Num_Chapitre"
                   " left join Articles as A on A.num = D.Num_Article"
                   " where D.Type_Dep = 3 and D.Date >= ? and D.Date <= ?";
        default: return nullptr;
    }
}

}  // namespace

Sommes Sommes_categorie(dao::Database& db, Categorie c, const Periode& p) {
    // Each amount is taken to its centimes before it is added, so the sums are
    // exact; two queries, each a range of the index on the date.
    const Source s = Source_de(c);
    auto somme = [&](const char* dates, std::vector<dao::Variant> v) {
        std::string sql = std::string("select sum(centimes(montant)) as S from ") + s.table + " where " + dates +
                          s.condition;
        if (p.exercice) {
            sql += " and exercice = ?";
            v.emplace_back(*p.exercice);
        }
        dao::Recordset rs = db.OpenRecordset(sql, std::move(v));
        const Montant r = rs.Eof() || rs("S").IsNull() ? Montant() : Montant(dao::Somme_lue(rs("S").Value()));
        rs.Close();
        return r;
    };
    Sommes r;
    r.report = somme("Date < ?", {dao::Variant(p.debut)});
    r.mouvements = somme("Date >= ? and Date <= ?", Bornes(Periode{p.debut, p.fin, std::nullopt}));
    return r;
}

void Lignes_categorie(dao::Database& db, Categorie c, const Periode& p, const std::function<bool(const Ligne&)>& ligne) {
    const char* base = Requete_lignes(c);
    if (!base) return;
    std::string sql = base;
    const char* alias = c == Categorie::Recettes || c == Categorie::Remboursements ? "R" : "D";
    std::vector<dao::Variant> v;
    if (c == Categorie::Prets) v.emplace_back(2);
    if (c == Categorie::Aides) v.emplace_back(1);
    for (dao::Variant& b : Bornes(p)) v.push_back(std::move(b));
    if (p.exercice) sql += std::string(" and ") + alias + ".exercice = ?";
    sql += std::string(" order by ") + alias + ".Date, " + alias + ".num";

    dao::Recordset rs = db.OpenRecordset(sql, std::move(v));
    for (; !rs.Eof(); rs.MoveNext()) {
        Ligne l;
        l.num = rs("num").Long();
        const dao::Variant date = rs("Date").Value();
        if (!date.is_null()) l.date = date.to_date();
        l.montant = rs("montant").Double();
        const dao::Variant exercice = rs("exercice").Value();
        if (!exercice.is_null()) l.exercice = exercice.to_long();
        l.chapitre = rs("chapitre").Text();
        l.article = rs("article").Text();
        switch (c) {
            case Categorie::Remboursements:
                l.cooperative = rs("Num_Depense").Long() == 21;
                [[fallthrough]];
            case Categorie::Recettes:
                if (!rs("art_num").IsNull()) l.libelle = rs("libelle").Text();
                break;
            case Categorie::Prets:
            case Categorie::Aides:
                if (!rs("ag_num").IsNull()) {
                    l.nom = rt::Trim(rs("Nom").Text());
                    l.prenom = rt::Trim(rs("Prenom").Text());
                    const auto debit = rt::Centimes(rs("debit").Double());
                    const auto credit = rt::Centimes(rs("Credit").Double());
                    if (debit && credit) l.reste = *debit - *credit;
                }
                break;
            case Categorie::Depenses_fonct: l.objet = Texte_ou_rien(rs("objet")); break;
            default: break;
        }
        if (!ligne(l)) break;
    }
    rs.Close();
}

Recap Calculer_recap(const std::array<Sommes, Nombre_categories>& s) {
    auto non_nul = [](const rt::Somme_centimes& v) { return v.nulle() ? Montant() : Montant(v); };
    Recap r;
    for (int k = 0; k < Nombre_categories; ++k) r.Report[k] = s[k].report;
    // The tabs: total = brought forward + the period; movement = the period.
    for (int k = 0; k < Nombre_onglets; ++k) {
        r.Tot[k] = non_nul(Valeur(s[k].report) + Valeur(s[k].mouvements));
        r.MVM[k] = non_nul(Valeur(r.Tot[k]) - Valeur(r.Report[k]));
    }
    // The cooperative lines show their sums as soon as rows were summed.
    for (int k : {5, 6}) r.MVM[k] = s[k].mouvements;
    r.Tot[8] = non_nul(Valeur(r.MVM[5]) + Valeur(r.Report[5]));
    r.Tot[9] = non_nul(Valeur(r.MVM[6]) + Valeur(r.Report[6]));

    r.Tot[5] = non_nul(Valeur(r.Tot[0]) + Valeur(r.Tot[1]));
    r.Tot[6] = non_nul(Valeur(r.Tot[2]) + Valeur(r.Tot[3]) + Valeur(r.Tot[4]) + Valeur(r.Tot[8]));
    r.Tot[7] = non_nul(Valeur(r.Tot[5]) - Valeur(r.Tot[6]));
    return r;
}

std::string Montant_journal(const rt::Somme_centimes& m) { return rt::Format_somme(m.centimes(), forms::Masque_journal); }

std::string Montant_journal(int64_t centimes) { return rt::Format_centimes(centimes, forms::Masque_journal); }

}  // namespace journal
