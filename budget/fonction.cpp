#include "budget/fonction.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "store/base.h"
#include "store/etat.h"

namespace budget {

namespace {
Liste_reference::Modele Modele_fonctions() {
    return {
        .Titre_fr = "Liste des fonctions",
        .Titre_ar = "قـائـمـة الـوظـائف",
        .Etat_nouveau_ar = "جـديد",
        .Etat_modifier_ar = "مـراجـعـة",
        .Grille_ignoree_en_saisie = false,  // a click loads its row in every state
        .Masquer_si_vide = false,
    };
}

// A function's names (twenty-five letters) whole in their columns and in the
// edit panel's boxes, which open left of "Quitter" with their two pictures.
constexpr int Largeur_colonne = forms::Largeur_colonne_champ(25);
constexpr int Largeur_boite = forms::Largeur_boite_champ(25);
constexpr int Largeur_fenetre = 120 + 2 * Largeur_boite + 60 + 1080 + 2100;
constexpr int Haut_grille = 2160;
constexpr int Hauteur_grille = 3600;
const char* const Titres[] = {" Dénomination", "الـتـسمـية"};
}  // namespace

Fonction::Fonction() : Liste_reference("Fonction", Modele_fonctions(), Largeur_fenetre, Hauteur_grille) {
    using namespace forms;
    // The buttons stand on a row of their own under the heading; the grid
    // below them keeps its two columns.
    for (int i = 0; i < 4; ++i) {
        Crecettes(i).Top(780);
        Label4(i).Top(900);
    }
    const int largeur_grille = 2 * Largeur_colonne + 300;
    const int x_grille = (Largeur_fenetre - largeur_grille) / 2;
    Grid1.Move(x_grille, Haut_grille, largeur_grille, Hauteur_grille);
    Lignes.Colonnes({{Largeur_colonne, vbCenter}, {Largeur_colonne, vbCenter}});
    Lignes.Poser_titres({{Label3.Load(0), Titres[0]}, {Label3.Load(1), Titres[1]}}, x_grille, Haut_grille - 270,
                        255, false);
    // A double click does what its click does, and no more.
    Grid1.DblClick = [this] { Clic_grille(false); };

    // The edit panel opens under the heading, over the first three buttons;
    // "Quitter" stays in sight to its right, the heading above it.
    const int largeur_panneau = Crecettes(3).Left() - 300;
    SSPanel2.Move(240, 720, largeur_panneau, 1140);
    Label& etat = Label1.Load(0, SSPanel2);
    etat.Move(120, 60, 1500, 330);
    etat.Alignment(vbCenter);
    etat.FontBold(true);
    const int largeur_boite = Largeur_boite;
    for (int i = 0; i < 2; ++i) {
        Label& l = Label1.Load(1 + i, SSPanel2);
        l.Move(120 + i * (largeur_boite + 60), 450, largeur_boite, 255);
        l.Caption(Titres[i]);
        TextBox& t = Text1.Load(i, SSPanel2);
        t.Move(120 + i * (largeur_boite + 60), 720, largeur_boite, 315);
        t.MaxLength(25);
    }
    Label1(2).Alignment(vbRightJustify);
    Text1(1).Alignment(vbRightJustify);
    Text1(1).RightToLeft(true);
    Image1(0).Move(largeur_panneau - 960, 420, 480, 480);
    Image1(1).Move(largeur_panneau - 510, 420, 480, 480);

    Move(0, 0, Largeur_fenetre, Haut_grille + Hauteur_grille + 840);
}

void Fonction::Remplir() {
    dao::Recordset& t = store::etat().Table_fonctions;
    t.Index("i_num");
    if (t.RecordCount() == 0) return;
    for (t.MoveFirst(); !t.Eof(); t.MoveNext()) Lignes.Ajouter({t("denom").Text(), t("a_denom").Text()}, t("num").Long());
    Selectionner_ligne(0);
}

bool Fonction::Rendre_courant(int64_t cle) {
    dao::Recordset& t = store::etat().Table_fonctions;
    t.Index("i_num");
    t.Seek("=", dao::Variant(cle));
    return !t.NoMatch();
}

void Fonction::Afficher_fonction() {
    dao::Recordset& t = store::etat().Table_fonctions;
    Text1(0).Text(t("denom").Text());
    Text1(1).Text(t("a_denom").Text());
}

std::vector<std::string> Fonction::Enregistrer(bool nouveau, int64_t& cle) {
    store::Etat& e = store::etat();
    if (nouveau) {
        store::Fermer_base();
        store::Ouvrir_base();
        e.Table_fonctions.AddNew();
    } else {
        e.Table_fonctions.Edit();
    }
    dao::Recordset& t = e.Table_fonctions;
    t("denom") = rt::Trim(Text1(0).Text());
    t("a_denom") = rt::Trim(Text1(1).Text());
    t.Update();
    cle = t("num").Long();
    return {t("denom").Text(), t("a_denom").Text()};
}

bool Fonction::Suppression_autorisee(int64_t cle) {
    dao::Recordset rs =
        store::etat().Base_donnees.OpenRecordset("select * from agents where fonction = ?", {dao::Variant(cle)});
    const int64_t n = rs.RecordCount();
    rs.Close();
    if (n > 0) {
        forms::MsgBox("Fonction rattachée à un agent", forms::vbCritical, Titre);
        return false;
    }
    return true;
}

void Fonction::Supprimer_courant() { store::etat().Table_fonctions.Delete(); }

}  // namespace budget
