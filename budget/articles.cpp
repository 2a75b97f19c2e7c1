/*
 * Edits the budget articles of one chapter at a time, as overrides of Liste_reference's virtual
 * members. Remplir loads the chapters into the chooser. Choosing a chapter queries its articles
 * into Recordset_travail and fills the grid Lignes, keyed by num. Rendre_courant positions the
 * shared Table_articles on an article by index i_num; Afficher_article, Enregistrer and
 * Supprimer_courant then read, write or delete that row. The chosen chapter's key travels in
 * Label3's tag and goes into Num_Chapitre on each save.
 */
#include "budget/articles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "store/base.h"
#include "store/etat.h"

namespace budget {

namespace {
Liste_reference::Modele Modele_articles() {
    return {
        .Titre_fr = "Articles",
        .Titre_ar = "الـمـواد",
        .Etat_nouveau_ar = "جـديـد",
        .Etat_modifier_ar = "مـراجـعـة",
        .Grille_ignoree_en_saisie = true,
        .Masquer_si_vide = false,
    };
}


// True when the query, whose every "?" stands for the key, returns a row.
bool Compter(const std::string& requete, int64_t cle) {
    // One parameter per "?", each bound to the same key: the Transf query has two, so both
    // art_source and art_Dest are matched against it.
    std::vector<dao::Variant> valeurs(std::count(requete.begin(), requete.end(), '?'), dao::Variant(cle));
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(requete, std::move(valeurs));
    // True as soon as at least one row comes back.
    const int64_t n = rs.RecordCount();
    rs.Close();
    return n > 0;
}
}  // namespace

namespace {
// A code and a rubric of twelve letters, labels of forty (shown after a blank)
// whole, in the grid and in the edit panel's boxes, the panel's validate and
// cancel pictures on their right: the window is as wide as the boxes take.
constexpr int Largeur_code = forms::Largeur_colonne_champ(12), Largeur_libelle = forms::Largeur_colonne_champ(41);
constexpr int Boite_code = forms::Largeur_boite_champ(12), Boite_libelle = forms::Largeur_boite_champ(40);
constexpr int Largeur_articles = 240 + 2 * Boite_code + 2 * Boite_libelle + 3 * 120 + 1300 + 2 * 240 + 120 + 240;
}  // namespace

// The window is Largeur_articles wide and 3600 high.
Articles::Articles() : Liste_reference("Articles", Modele_articles(), Largeur_articles, 3600) {
    using namespace forms;
    // The chapter chooser, between the heading and the grid.
    Label7.Move(240, 840, 900, 255);
    Libelle(Label7, "Chapitre", "الـباب");
    // The chooser is 300 wider than a code box; the chapter's label box starts 120 after it ends.
    Combo1.Move(1200, 800, Boite_code + 300, 315);
    Combo1.Style(vbComboDropdownList);
    Combo1.Click = [this] { Choisir_chapitre(Combo1.ListIndex()); };
    Label3.Move(1200 + Boite_code + 300 + 120, 800, Boite_libelle, 315);
    Label3.BorderStyle(1);

    const char* titres[] = {"Code", "Rubrique", "Libellé", "التسمـية"};
    // The Arabic label column is 90 wider than the Latin one.
    Lignes.Colonnes({{Largeur_code, vbCenter}, {Largeur_code, vbCenter}, {Largeur_libelle}, {Largeur_libelle + 90}});
    Lignes.Poser_titres({{Label2.Load(0), titres[0]},
                         {Label2.Load(1), titres[1]},
                         {Label2.Load(2), titres[2], "", vbLeftJustify},
                         {Label2.Load(3), titres[3], "", vbRightJustify}},
                        Grid1.Left(), Grid1.Top() - 270, 255, false);

    Label& etat = Label1.Load(2, SSPanel2);
    etat.Move(120, 90, 1500, 330);
    etat.Alignment(vbCenter);
    etat.FontBold(true);
    // Each box starts 120 after the previous one ends: the code at 240, the rubric at 240 +
    // Boite_code + 120, and so on.
    const int boites_l[] = {Boite_code, Boite_code, Boite_libelle, Boite_libelle};
    const int boites_x[] = {240, 240 + boites_l[0] + 120, 240 + boites_l[0] + boites_l[1] + 240,
                            240 + boites_l[0] + boites_l[1] + boites_l[2] + 360};
    for (int i = 0; i < 4; ++i) {
        Label& l = Label1.Load(3 + i, SSPanel2);
        l.Move(boites_x[i], 600, boites_l[i], 255);
        l.Caption(titres[i]);
        TextBox& t = Text1.Load(i, SSPanel2);
        t.Move(boites_x[i], 870, boites_l[i], 315);
        // Codes and rubrics take 12 characters and labels 40, the lengths their widths were
        // computed for.
        t.MaxLength(i < 2 ? 12 : 40);
    }
    Text1(3).Alignment(vbRightJustify);
    Text1(3).RightToLeft(true);
}

// Fills Chapitres in code order, each with its key and its label in the current language, and
// selects the first chapter when there is one. This replaces Recordset_travail with the chapters.
void Articles::Remplir() {
    store::Etat& e = store::etat();
    e.Recordset_travail = e.Base_donnees.OpenRecordset("select * from CHAPITRES order by code");
    dao::Recordset& rs = e.Recordset_travail;
    for (; !rs.Eof(); rs.MoveNext())
        Chapitres.Ajouter(rs("code").Text(), rs("num").Long(),
                          {rt::Trim(e.Langue == 1 ? rs("a_Libelle").Text() : rs("libelle").Text())});
    if (Combo1.ListCount() > 0) Combo1.ListIndex(0);
}

// Indexes without a key are ignored. Label3 shows the chapter's label from List1 and keeps its key
// from List3 in its tag, which Enregistrer reads.
void Articles::Choisir_chapitre(int i) {
    if (!Chapitres.A_une_cle(i)) return;
    store::Etat& e = store::etat();
    const int64_t chapitre = Chapitres.Cle(i);
    Label3.Caption(Chapitres.Jointe(0, i));
    Label3.Tag(List3.List(i));
    e.Recordset_travail = e.Base_donnees.OpenRecordset(
        "select * from Articles where num_Chapitre = ? order by code", {dao::Variant(chapitre)});
    Lignes.Vider();
    // No article is selected and the window is back in list mode, so a change of chapter abandons
    // any edit in progress.
    ligne_ = -1;
    mode_ = Mode::Liste;
    dao::Recordset& rs = e.Recordset_travail;
    // A chapter without articles leaves the grid empty, with nothing selected.
    if (rs.Eof()) return;
    for (; !rs.Eof(); rs.MoveNext())
        Lignes.Ajouter({rs("code").Text(), rs("Rubrique").Text(), " " + rs("libelle").Text(),
                        " " + rs("a_Libelle").Text() + " "},
                       rs("num").Long());
    Selectionner_ligne(0);
}

// Seeks on index i_num; true when the row was found, leaving Table_articles positioned on it.
bool Articles::Rendre_courant(int64_t cle) {
    dao::Recordset& t = store::etat().Table_articles;
    t.Index("i_num");
    t.Seek("=", dao::Variant(cle));
    return !t.NoMatch();
}

void Articles::Afficher_article() {
    dao::Recordset& t = store::etat().Table_articles;
    Text1(0).Text(t("code").Text());
    Text1(1).Text(t("Rubrique").Text());
    Text1(2).Text(t("libelle").Text());
    Text1(3).Text(t("a_Libelle").Text());
}

// A new article is added after the base is closed and reopened; an existing one is edited in the
// row Rendre_courant positioned. The key is read after Update, and the returned cells are the
// stored values.
std::vector<std::string> Articles::Enregistrer(bool nouveau, int64_t& cle) {
    store::Etat& e = store::etat();
    if (nouveau) {
        store::Fermer_base();
        store::Ouvrir_base();
        e.Table_articles.AddNew();
    } else {
        e.Table_articles.Edit();
    }
    dao::Recordset& t = e.Table_articles;
    t("code") = rt::Trim(Text1(0).Text());
    t("Rubrique") = rt::Trim(Text1(1).Text());
    t("libelle") = rt::Trim(Text1(2).Text());
    t("a_Libelle") = rt::Trim(Text1(3).Text());
    t("Num_Chapitre") = dao::Variant(forms::Cle_lue(Label3.Tag()));
    t.Update();
    cle = t("num").Long();
    return {t("code").Text(), t("Rubrique").Text(), t("libelle").Text(), t("a_Libelle").Text()};
}

bool Articles::Suppression_autorisee(int64_t cle) {
    // Any row that books an amount on the article, or refers to it, keeps it:
    // deleting it would leave receipts, expenses, repayments, transfers, pending
    // files or earlier loans pointing at nothing.
    if (Compter("select * from recettes where num_article =?", cle) ||
        Compter("select * from Depenses where num_article =?", cle) ||
        Compter("select * from Remb where num_article =?", cle) ||
        Compter("select * from Transf where art_source = ? or art_Dest = ?", cle) ||
        Compter("select * from Instces where N_Article =?", cle) ||
        Compter("select * from Passif where N_Article =?", cle)) {
        // The refusal is announced here, so callers only need to check the false result.
        Message_suppression_refusee();
        return false;
    }
    return true;
}

// Deletes the row Rendre_courant last positioned Table_articles on.
void Articles::Supprimer_courant() { store::etat().Table_articles.Delete(); }

}  // namespace budget
