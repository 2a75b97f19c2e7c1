#include "store/chapitres.h"

#include <unordered_set>

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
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

std::vector<Article_credite> Articles_en_credit(int64_t chapitre) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Articles where num_chapitre = ? order by code", {dao::Variant(chapitre)});
    std::vector<Article_credite> articles;
    for (const Article_credite& a : Articles_credites(rs))
        if (rt::Centimes_credit(a.credit) > 0) articles.push_back(a);
    rs.Close();
    return articles;
}

namespace {
// The chapter panels of the windows alive.
std::vector<Panneau_chapitres*>& Panneaux() {
    static std::vector<Panneau_chapitres*> v;
    return v;
}
}  // namespace

Panneau_chapitres::Panneau_chapitres(forms::Panel& chapitres, forms::Panel& saisie, forms::Label& lien,
                                     forms::Liste_cles& liste)
    : chapitres_(chapitres), saisie_(saisie), lien_(lien), liste_(liste) {
    lien_.ToolTipText("Autre Chapitre (F2)");
    // The entry under the chapters comes back as it was typed.
    saisie_.Garde_la_saisie();
    Panneaux().push_back(this);
}

Panneau_chapitres::~Panneau_chapitres() { std::erase(Panneaux(), this); }

std::vector<Panneau_chapitres*> Panneau_chapitres::De(const forms::Form& f) {
    std::vector<Panneau_chapitres*> r;
    for (Panneau_chapitres* p : Panneaux())
        if (&p->chapitres_.Parent() == &f) r.push_back(p);
    return r;
}

void Panneau_chapitres::Remplir() {
    liste_.Vider();
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Chapitres order by code");
    for (; !rs.Eof(); rs.MoveNext())
        liste_.Ajouter(rt::Trim(rs("code").Text()) + "   " + rt::Trim(rs("libelle").Text()), rs("num").Long());
    rs.Close();
    if (liste_.liste().ListCount() > 0) liste_.liste().ListIndex(0);
}

void Panneau_chapitres::Montrer() {
    saisie_.Visible(false);
    lien_.Enabled(false);
    chapitres_.Visible(true);
    liste_.liste().SetFocus();
}

void Panneau_chapitres::Fermer() {
    lien_.Enabled(true);
    chapitres_.Visible(false);
    saisie_.Visible(true);
}

bool Panneau_chapitres::Touche(int KeyCode, int Shift) {
    if (KeyCode != forms::vbKeyF2 || Shift != 0 || !lien_.Enabled() || !lien_.visible_effectif()) return false;
    Montrer();
    return true;
}

bool Panneau_chapitres::Choisir(const std::function<void(int64_t)>& lister,
                                std::initializer_list<forms::Control*> remplacees) {
    const int i = liste_.liste().ListIndex();
    if (!liste_.A_une_cle(i)) return false;
    const int64_t chapitre = liste_.Cle(i);
    if (liste_de_ != chapitre) {
        if (!saisie_.Parent().Remplacement_accepte(remplacees)) return false;
        lister(chapitre);
        liste_de_ = chapitre;
    }
    Fermer();
    return true;
}

}  // namespace store
