#include "journal/mouvements.h"

#include <cmath>

#include "platform/forms/liste.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/cumuls.h"

namespace journal {

namespace {

// Where each category's rows are, as the book's running balances name them: their
// table and their kind.
struct Source {
    store::Source_cumul cumul;
    std::optional<int64_t> genre;
};

Source Source_de(Categorie c) {
    using S = store::Source_cumul;
    switch (c) {
        case Categorie::Recettes: return {S::Recettes, std::nullopt};
        case Categorie::Remboursements: return {S::Remb, std::nullopt};
        case Categorie::Prets: return {S::Depenses, 2};
        case Categorie::Aides: return {S::Depenses, 1};
        case Categorie::Depenses_fonct: return {S::Depenses, 3};
        case Categorie::Ventes_coop: return {S::Depenses, 21};
        case Categorie::Remb_coop: return {S::Remb, store::Genre_remb_coop};
    }
    return {S::Recettes, std::nullopt};
}

// The bound values of a period: its first day and the last second of its last
// (the rows of the last day count whatever time they carry, up to 31/12/9999),
// then the fiscal year.
std::vector<dao::Variant> Bornes(const Periode& p) {
    std::vector<dao::Variant> v = {dao::Variant(p.debut), dao::Variant(rt::Fin_du_jour(p.fin))};
    if (p.exercice) v.emplace_back(*p.exercice);
    return v;
}

std::optional<std::string> Texte_ou_rien(const dao::Lecture& l, int i) {
    if (l.Genre(i) == dao::Genre_valeur::Nul) return std::nullopt;
    return std::string(l.Texte_champ(i));
}

// The select list of each listed category, before its period condition; a
// repayment typed against a loan joins that loan for its chapter and article (21
// marks a cooperative repayment and -1 an imported one, and neither names an
// expense). The chapters, articles and beneficiaries are found in Recherches.
const char* Requete_lignes(Categorie c) {
    switch (c) {
        case Categorie::Recettes:
            return "select R.num, R.Date, R.montant, R.exercice, R.Num_Chapitre as chapitre, R.Num_Article as article"
                   " from Recettes as R where R.Date >= ? and R.Date <= ?";
        case Categorie::Remboursements:
            return "select R.num, R.Date, R.montant, R.exercice, R.Num_Depense, D.num as D_num,"
                   " D.Num_Chapitre as chapitre, D.Num_Article as article"
                   " from Remb as R left join Depenses as D on D.num = R.Num_Depense and R.Num_Depense >= 1"
                   " and R.Num_Depense <> 21"
                   " where R.Date >= ? and R.Date <= ?";
        case Categorie::Prets:
        case Categorie::Aides:
            return "select D.num, D.Date, D.montant, D.exercice, D.Num_Chapitre as chapitre, D.Num_Article as article,"
                   " D.num_agent from Depenses as D"
                   " where D.Type_Dep = ? and D.Date >= ? and D.Date <= ?";
        case Categorie::Depenses_fonct:
            return "select D.num, D.Date, D.montant, D.exercice, D.objet, D.Num_Chapitre as chapitre,"
                   " D.Num_Article as article from Depenses as D"
                   " where D.Type_Dep = 3 and D.Date >= ? and D.Date <= ?";
        default: return nullptr;
    }
}

}  // namespace

Sommes Sommes_categorie(dao::Database& db, Categorie c, const Periode& p) {
    // Each amount is taken to its centimes before it is added, so the sums are
    // exact. Both come from the book's running balances: what is brought forward
    // from the whole months before the first day and the days of its month; the
    // period from its whole months and the days of the months it only partly covers.
    const Source s = Source_de(c);
    const store::Selection_cumul selection{s.cumul, s.genre, std::nullopt,
                                           p.exercice ? std::optional<int64_t>(*p.exercice) : std::nullopt};
    Sommes r;
    const store::Cumul avant = store::Cumul_avant(db, selection, dao::Variant(p.debut));
    if (avant.lignes > 0) r.report = avant.somme;
    const store::Cumul pendant =
        store::Cumul_entre(db, selection, dao::Variant(p.debut), dao::Variant(rt::Fin_du_jour(p.fin)));
    if (pendant.lignes > 0) r.mouvements = pendant.somme;
    r.lignes = pendant.lignes;
    return r;
}

void Lignes_categorie(dao::Database& db, Categorie c, const Periode& p, const Recherches& r,
                      const std::function<bool(Ligne&)>& ligne) {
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

    // The rows read once forward, their fields by position in the category's select
    // list: num, Date, montant, exercice, then the category's own.
    dao::Lecture lu(db, sql, std::move(v));
    const bool remb = c == Categorie::Remboursements;
    const bool depenses = c == Categorie::Prets || c == Categorie::Aides;
    const bool objet = c == Categorie::Depenses_fonct;
    const int chapitre = remb ? 6 : objet ? 5 : 4, article = chapitre + 1;
    // A key Null, or naming no row, finds nothing.
    auto trouve = [&lu](const auto& table, int i) {
        const std::optional<int64_t> cle = lu.Long_ou_rien(i);
        return cle ? table.Trouver(*cle) : nullptr;
    };
    while (lu.Suivante()) {
        Ligne l;
        l.num = lu.Long(0);
        l.date = lu.Date(1);
        l.montant = lu.Double(2);
        l.exercice = lu.Long_ou_rien(3);
        // A repayment of no loan found names no chapter nor article.
        if (!remb || lu.Genre(5) != dao::Genre_valeur::Nul) {
            l.chapitre = trouve(r.chapitres, chapitre);
            l.article = trouve(r.articles, article);
        }
        if (remb) l.cooperative = lu.Long(4) == 21;
        if (depenses)
            l.beneficiaire = trouve(r.beneficiaires, 6);
        if (objet) l.objet = Texte_ou_rien(lu, 4);
        if (!ligne(l)) break;
    }
    lu.Fermer();
}

Recherches Lire_recherches(dao::Database& db) {
    // Each table read once forward, each field by its place in the select list; a
    // row without a key names nothing.
    Recherches r;
    dao::Lecture chapitres(db, "select num, code from Chapitres");
    while (chapitres.Suivante())
        if (const auto num = chapitres.Long_ou_rien(0))
            r.chapitres.Ajouter(*num, std::string(chapitres.Texte_champ(1)));
    dao::Lecture articles(db, "select num, code, libelle from Articles");
    while (articles.Suivante())
        if (const auto num = articles.Long_ou_rien(0))
            r.articles.Ajouter(*num, Recherches::Article{std::string(articles.Texte_champ(1)),
                                                         " " + std::string(articles.Texte_champ(2))});
    dao::Lecture agents(db, "select num, Nom, Prenom, debit, Credit from AGENTS");
    while (agents.Suivante()) {
        const auto num = agents.Long_ou_rien(0);
        if (!num) continue;
        Recherches::Beneficiaire b{" " + rt::Trim(agents.Texte_champ(1)) + " " + rt::Trim(agents.Texte_champ(2)), {}};
        const auto d = rt::Centimes(agents.Double(3));
        const auto c = rt::Centimes(agents.Double(4));
        if (d && c && *d != *c) b.reste = Montant_journal(*d - *c) + " ";
        r.beneficiaires.Ajouter(*num, std::move(b));
    }
    return r;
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
