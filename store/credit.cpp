#include "store/credit.h"

#include <algorithm>
#include <string>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace store {

namespace {

// One term of the credit: the table, the column naming the article, the sign.
struct Terme {
    const char* table;
    const char* colonne;
    int signe;
};

// The five terms, in the order they are combined.
constexpr Terme Termes[] = {
    {"Recettes", "num_article", +1},
    {"Remb", "num_article", +1},
    {"Depenses", "num_article", -1},
    {"Transf", "art_source", -1},
    {"Transf", "art_dest", +1},
};

// Above this many articles the grouped queries are taken in slices, so that the
// number of bound values stays well inside what the engine accepts.
constexpr std::size_t Tranche = 400;

}  // namespace

double Credit_article_num(int64_t article) {
    // Articles are numbered from 1: -1 (a cancelled picker, the article of an
    // imported repayment) and 0 name no article and hold no credit.
    if (article < 1) return 0;
    dao::Database& base = store::etat().Base_donnees;
    double credit = 0;
    for (const Terme& t : Termes) {
        const std::string sql = std::string("Select sum(centimes(") + t.table + ".montant)) as S from " + t.table +
                                " where " + t.colonne + " = ?";
        dao::Recordset rs = base.OpenRecordset(sql, {dao::Variant(article)});
        const dao::Variant s = rs("S").Value();
        rs.Close();
        if (!s.is_null()) credit += t.signe * dao::Montant_somme(s);
    }
    return rt::Credit_au_centime(credit);
}

bool Credit_disponible() {
    store::Etat& e = store::etat();
    e.Credit_article = 0;
    e.Credit_article = Credit_article_num(e.Article_courant);
    return rt::Centimes_credit(e.Credit_article) > 0;
}

std::unordered_map<int64_t, double> Sommes_par_article(const char* table, const char* colonne,
                                                       const std::vector<int64_t>& articles) {
    std::vector<int64_t> cles = articles;
    std::sort(cles.begin(), cles.end());
    cles.erase(std::unique(cles.begin(), cles.end()), cles.end());

    std::unordered_map<int64_t, double> sommes;
    dao::Database& base = store::etat().Base_donnees;
    for (std::size_t debut = 0; debut < cles.size(); debut += Tranche) {
        const std::size_t fin = std::min(cles.size(), debut + Tranche);
        std::string liste;
        std::vector<dao::Variant> valeurs;
        for (std::size_t i = debut; i < fin; ++i) {
            liste += i == debut ? "?" : ",?";
            valeurs.emplace_back(cles[i]);
        }
        const std::string sql = std::string("select ") + colonne + " as A, sum(centimes(montant)) as S from " + table +
                                " where " + colonne + " in (" + liste + ") group by " + colonne;
        sommes.merge(Sommes_lues(base.OpenRecordset(sql, valeurs)));
    }
    return sommes;
}

std::unordered_map<int64_t, double> Sommes_lues(dao::Recordset rs) {
    std::unordered_map<int64_t, double> sommes;
    while (!rs.Eof()) {
        const dao::Variant s = rs("S").Value();
        if (!s.is_null()) sommes[rs("A").Long()] = dao::Montant_somme(s);
        rs.MoveNext();
    }
    rs.Close();
    return sommes;
}

std::unordered_map<int64_t, double> Credits_disponibles(const std::vector<int64_t>& articles) {
    std::unordered_map<int64_t, double> credits;
    credits.reserve(articles.size());
    std::vector<int64_t> reels;
    for (int64_t a : articles) {
        credits.emplace(a, 0.0);
        if (a >= 1) reels.push_back(a);  // as Credit_article_num: no article below 1
    }
    // Term after term, in the order of Credit_disponible, so that each article
    // meets the same partial results and ends on the same value.
    for (const Terme& t : Termes) {
        for (const auto& [a, s] : Sommes_par_article(t.table, t.colonne, reels)) credits[a] += t.signe * s;
    }
    for (auto& [a, c] : credits) c = rt::Credit_au_centime(c);
    return credits;
}

std::vector<Article_credite> Articles_credites(dao::Recordset& articles) {
    std::vector<Article_credite> lus;
    std::vector<int64_t> nums;
    while (!articles.Eof()) {
        Article_credite a;
        a.num = articles("num").Long();
        a.chapitre = articles("Num_Chapitre").Long();
        a.code = rt::Trim(articles("code").Text());
        a.rubrique = rt::Trim(articles("Rubrique").Text());
        a.libelle = rt::Trim(articles("libelle").Text());
        a.a_libelle = rt::Trim(articles("a_Libelle").Text());
        lus.push_back(std::move(a));
        nums.push_back(lus.back().num);
        articles.MoveNext();
    }
    if (lus.empty()) return lus;
    const auto credits = Credits_disponibles(nums);
    for (Article_credite& a : lus) a.credit = credits.at(a.num);
    store::Etat& e = store::etat();
    e.Article_courant = lus.back().num;
    e.Credit_article = lus.back().credit;
    return lus;
}

}  // namespace store
