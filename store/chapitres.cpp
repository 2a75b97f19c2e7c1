/*
 * Reads chapters and articles from the open Base_donnees of store::etat(), each function opening
 * its own recordset and closing it before it returns. Chapitres_avec_articles reuses
 * Tous_les_chapitres and filters it by the chapter numbers found in Articles. Articles_en_credit
 * leaves the walk over its recordset to Articles_credites and keeps only articles with credit.
 */
#include "store/chapitres.h"

#include <unordered_set>

#include "platform/forms/liste.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace store {

std::vector<Chapitre_liste> Tous_les_chapitres() {
    std::vector<Chapitre_liste> chapitres;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Chapitres order by code");
    for (; !rs.Eof(); rs.MoveNext()) chapitres.push_back({rs("num").Long(), rs("code").Text(), rs("libelle").Text()});
    rs.Close();
    return chapitres;
}

std::vector<Chapitre_liste> Chapitres_avec_articles() {
    std::unordered_set<int64_t> avec_articles;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select distinct Num_Chapitre from Articles");
    for (; !rs.Eof(); rs.MoveNext()) avec_articles.insert(rs("Num_Chapitre").Long());
    rs.Close();
    std::vector<Chapitre_liste> chapitres = Tous_les_chapitres();
    // The order of Tous_les_chapitres is kept. A chapter whose num never appears in
    // Articles.Num_Chapitre is dropped.
    std::erase_if(chapitres, [&](const Chapitre_liste& c) { return !avec_articles.count(c.num); });
    return chapitres;
}

void Lister_articles(int64_t chapitre, forms::Liste_cles& articles) {
    // Emptied first, so a chooser reused for another chapter shows only this chapter's articles.
    articles.Vider();
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Articles where num_Chapitre = ? order by code", {dao::Variant(chapitre)});
    for (; !rs.Eof(); rs.MoveNext()) articles.Ajouter(rt::Trim(rs("libelle").Text()), rs("num").Long(), {rs("code").Text()});
    rs.Close();
}

std::vector<Article_credite> Articles_en_credit(int64_t chapitre) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Articles where num_chapitre = ? order by code", {dao::Variant(chapitre)});
    std::vector<Article_credite> articles;
    // Counted in centimes, a credit of zero or below is left out.
    for (const Article_credite& a : Articles_credites(rs))
        if (rt::Centimes_credit(a.credit) > 0) articles.push_back(a);
    rs.Close();
    return articles;
}

}  // namespace store
