#include "store/chapitres.h"

#include <unordered_set>

#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace store {

std::vector<Chapitre_liste> Chapitres_avec_articles() {
    dao::Database& base = store::etat().Base_donnees;
    std::unordered_set<int64_t> avec_articles;
    dao::Recordset rs = base.OpenRecordset("select distinct Num_Chapitre from Articles");
    for (; !rs.Eof(); rs.MoveNext()) avec_articles.insert(rs("Num_Chapitre").Long());
    rs.Close();
    std::vector<Chapitre_liste> chapitres;
    rs = base.OpenRecordset("select * from Chapitres order by code");
    for (; !rs.Eof(); rs.MoveNext()) {
        const int64_t num = rs("num").Long();
        if (avec_articles.count(num)) chapitres.push_back({num, rs("code").Text(), rs("libelle").Text()});
    }
    rs.Close();
    return chapitres;
}

void Lister_articles(int64_t chapitre, forms::Liste_cles& articles) {
    articles.Vider();
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Articles where num_Chapitre = ? order by code", {dao::Variant(chapitre)});
    for (; !rs.Eof(); rs.MoveNext()) articles.Ajouter(rt::Trim(rs("libelle").Text()), rs("num").Long(), {rs("code").Text()});
    rs.Close();
}

}  // namespace store
