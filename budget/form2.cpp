/*
 * Runs the chapter list on the shared reference-list frame: it lays out a three-column grid and an
 * edit panel with a code box and two label boxes, then supplies the hooks the base calls. Remplir
 * fills the grid from Liste, Rendre_courant positions Liste on the selected key, and
 * Afficher_chapitre copies that record into the boxes. Enregistrer (when modifying) and
 * Supprimer_courant act on that same position, so they rely on the base having selected the row
 * first.
 */
#include "budget/form2.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "store/base.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr const char* Requete_chapitres = "select * from CHAPITRES order by code";

// Masquer_si_vide hides the Modifier and Supprimer buttons when the list loads empty; with
// Grille_ignoree_en_saisie false, a grid click during an entry still goes through the base's
// abandon question.
Liste_reference::Modele Modele_chapitres() {
    return {
        .Titre_fr = "Chapitres",
        .Titre_ar = "الأبـواب",
        .Etat_nouveau_ar = "جـديد",
        .Etat_modifier_ar = "مـراجـعـة",
        .Grille_ignoree_en_saisie = false,
        .Masquer_si_vide = true,
    };
}
}  // namespace

namespace {
// A code of twelve letters and labels of forty (shown after a blank) whole, in
// the grid and in the edit panel's boxes, its pictures on their right.
constexpr int Largeur_code = forms::Largeur_colonne_champ(12), Largeur_libelle = forms::Largeur_colonne_champ(41);
constexpr int Boite_code = forms::Largeur_boite_champ(12), Boite_libelle = forms::Largeur_boite_champ(40);
// Sized so the panel's pictures clear the last box: the panel is this width less 600 and its
// pictures start 1300 from its right, so at Boite_code + 2·Boite_libelle + 720, which is 240 past
// the end of the Arabic box.
constexpr int Largeur_chapitres = 240 + Boite_code + 2 * Boite_libelle + 2 * 120 + 1300 + 2 * 240 + 120 + 240;
}  // namespace

Form2::Form2() : Liste_reference("Form2", Modele_chapitres(), Largeur_chapitres, 3600) {
    using namespace forms;
    const char* titres[] = {"Code", "Libellé", "التسمـية"};
    Lignes.Colonnes({{Largeur_code, vbCenter}, {Largeur_libelle}, {Largeur_libelle + 90}});
    Lignes.Poser_titres({{Label2.Load(0), titres[0]},
                         {Label2.Load(1), titres[1], "", vbLeftJustify},
                         {Label2.Load(2), titres[2], "", vbRightJustify}},
                        Grid1.Left(), Grid1.Top() - 270, 255, false);

    // The edit panel: code, French label, Arabic label.
    Label1.Container(SSPanel2);
    Label1.Move(120, 90, 1500, 330);
    Label1.Alignment(vbCenter);
    Label1.FontBold(true);
    const int boites_l[] = {Boite_code, Boite_libelle, Boite_libelle};
    const int boites_x[] = {240, 240 + Boite_code + 120, 240 + Boite_code + Boite_libelle + 240};
    for (int i = 0; i < 3; ++i) {
        Label& l = Label3.Load(i, SSPanel2);
        l.Move(boites_x[i], 600, boites_l[i], 255);
        l.Caption(titres[i]);
        TextBox& t = Text1.Load(i, SSPanel2);
        t.Move(boites_x[i], 870, boites_l[i], 315);
        t.MaxLength(i == 0 ? 12 : 40);
    }
    Text1(2).Alignment(vbRightJustify);
    Text1(2).RightToLeft(true);
}

void Form2::Remplir() {
    // Reopened on each load so the grid follows the table; an empty result leaves no row selected.
    Liste = store::etat().Base_donnees.OpenRecordset(Requete_chapitres);
    if (Liste.Eof()) return;
    for (; !Liste.Eof(); Liste.MoveNext())
        Lignes.Ajouter({Liste("code").Text(), " " + Liste("libelle").Text(), " " + Liste("a_Libelle").Text() + " "},
                       Liste("num").Long());
    Selectionner_ligne(0);
}

bool Form2::Rendre_courant(int64_t cle) {
    Liste.FindFirst("num = ?", {dao::Variant(cle)});
    return !Liste.NoMatch();
}

void Form2::Afficher_chapitre() {
    Text1(0).Text(Liste("code").Text());
    Text1(1).Text(Liste("libelle").Text());
    Text1(2).Text(Liste("a_Libelle").Text());
}

void Form2::Rouvrir_chapitres() { propres_.Rouvrir(); }

void Form2::Ouvrir_recordsets_propres() {
    Liste = store::etat().Base_donnees.OpenRecordset(Requete_chapitres);
}

std::vector<std::string> Form2::Enregistrer(bool nouveau, int64_t& cle) {
    if (nouveau) {
        // Only a new record reopens Liste; a modification edits the record that Rendre_courant
        // left current, and reopening would lose that position.
        Rouvrir_chapitres();
        Liste.AddNew();
    } else {
        Liste.Edit();
    }
    Liste("code") = rt::Trim(Text1(0).Text());
    Liste("libelle") = rt::Trim(Text1(1).Text());
    Liste("a_Libelle") = rt::Trim(Text1(2).Text());
    Liste.Update();
    cle = Liste("num").Long();
    return {Liste("code").Text(), Liste("libelle").Text(), Liste("a_Libelle").Text()};
}

bool Form2::Suppression_autorisee(int64_t cle) {
    dao::Recordset rs =
        store::etat().Base_donnees.OpenRecordset("Select * from Articles where num_chapitre = ?", {dao::Variant(cle)});
    const int64_t n = rs.RecordCount();
    rs.Close();
    if (n > 0) {
        Message_suppression_refusee();
        return false;
    }
    return true;
}

void Form2::Supprimer_courant() { Liste.Delete(); }

}  // namespace budget
