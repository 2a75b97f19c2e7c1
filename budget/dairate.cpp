/*
 * Lists the Daïras in a Liste_cadre window, ordered by French name, each row keyed by its num and
 * showing the French name, then the Arabic one. Charger opens the establishments before listing
 * them, because Suppression_autorisee searches those establishments by num_daira to refuse
 * deleting a Daïra that one of them still names. Saving a new Daïra first reopens the window's
 * recordsets through propres_, then writes with Ecrire_noms. The returned cells are read from
 * Liste's current record.
 */
#include "budget/dairate.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "store/base.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr const char* Requete_dairate = "select * from Dairate order by denom";
constexpr const char* Requete_etablissements = "select * from Communes";

Liste_cadre::Modele Modele_dairate() {
    return {
        .Titre_fr = "Daïrate",
        .Titre_ar = "الــدائــرات",
        .Titre_nouveau = "Nouvelle  Daïra",
    };
}

std::vector<std::string> Cellules(const dao::Recordset& rs) {
    // The blank before the French name and after the Arabic one sits on the side each column is
    // justified to: left for the French, right for the Arabic.
    return {" " + rs("denom").Text(), rs("a_denom").Text() + " "};
}
}  // namespace

namespace {
// A name of twenty-five letters (shown after a blank) whole in its column and its box.
constexpr int Largeur_nom = forms::Largeur_colonne_champ(26);
}  // namespace

// The window starts at 7200 and grows by what each of the two name columns exceeds 2500, so both
// columns' extra width is added.
Dairate::Dairate()
    : Liste_cadre("Dairate", Modele_dairate(), 7200 + 2 * (Largeur_nom - 2500),
                  {{Largeur_nom, forms::vbLeftJustify}, {Largeur_nom, forms::vbRightJustify}},
                  {"Dénomination", "الـتـسـمـيـة"}, 1140) {
    using namespace forms;
    const int largeur_boite = Largeur_boite_champ(25);
    const char* titres[] = {"التسمية", "Dénomination"};
    for (int i = 0; i < 2; ++i) {
        // The Arabic name first, on the left, the French name on its right:
        // the keys go from the one to the other.
        const int x = i == 0 ? 120 : 120 + largeur_boite + 120;
        Label& l = Label3.Load(i, SSPanel2);
        l.Move(x, 480, largeur_boite, 255);
        l.Caption(titres[i]);
        l.Alignment(i == 0 ? vbRightJustify : vbLeftJustify);
        TextBox& t = Text1.Load(i, SSPanel2);
        t.Move(x, 720, largeur_boite, 315);
        // Twenty-five characters, the same count the box width was sized for by
        // Largeur_boite_champ(25).
        t.MaxLength(25);
    }
    // Only box 0, the Arabic name, is right-justified and right-to-left; the French box keeps the
    // default direction.
    Text1(0).Alignment(vbRightJustify);
    Text1(0).RightToLeft(true);
    // Called only after both boxes are loaded and placed.
    Regler_clavier();
}

void Dairate::Charger() {
    Etablissements = store::etat().Base_donnees.OpenRecordset(Requete_etablissements);
    Lister_dairate();
}

void Dairate::Lister_dairate() {
    Lignes.Vider();
    Liste = store::etat().Base_donnees.OpenRecordset(Requete_dairate);
    // Each grid row carries the Daïra's num as its key.
    for (; !Liste.Eof(); Liste.MoveNext()) Lignes.Ajouter(Cellules(Liste), Liste("num").Long());
    Fin_de_liste();
}

bool Dairate::Afficher_daira() { return Afficher_noms(); }

void Dairate::Rouvrir_dairate() { propres_.Rouvrir(); }

void Dairate::Ouvrir_recordsets_propres() {
    store::Etat& e = store::etat();
    Etablissements = e.Base_donnees.OpenRecordset(Requete_etablissements);
    Liste = e.Base_donnees.OpenRecordset(Requete_dairate);
}

std::vector<std::string> Dairate::Enregistrer(bool nouveau, int64_t& cle) {
    // For a new Daïra, Rouvrir_dairate runs Ouvrir_recordsets_propres through propres_ before
    // Ecrire_noms writes.
    if (nouveau) Rouvrir_dairate();
    Ecrire_noms(nouveau, cle);
    return Cellules(Liste);
}

bool Dairate::Suppression_autorisee(int64_t cle) {
    // With no establishment, none can name this Daïra, so the search is skipped.
    if (Etablissements.RecordCount() == 0) return true;
    Etablissements.FindFirst("num_daira = ?", {dao::Variant(cle)});
    if (Etablissements.NoMatch()) return true;
    forms::MsgBox("Suppression non autorisée", forms::vbCritical, Titre);
    return false;
}

}  // namespace budget
