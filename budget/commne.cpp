#include "budget/commne.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr const char* Requete_etablissements = "select * from Communes order by denom";
constexpr const char* Requete_dairas = "select * from Dairate order by denom";
const char* const Niveaux[] = {"Indéterminé", "Secondaire", "Moyen", "Primaire", "Service"};

Liste_cadre::Modele Modele_etablissements() {
    return {
        .Titre_fr = "Etablissements",
        .Titre_ar = "الـبـلـديـــات",
        .Titre_nouveau = "Nouvel  Etablissement",
    };
}
}  // namespace

namespace {
// The Daïra's name (twenty-five letters) and the establishment's names (forty)
// show whole in the grid and in the entry frame's list and boxes.
constexpr int Largeur_daira = forms::Largeur_colonne_champ(25), Largeur_nom = forms::Largeur_colonne_champ(40);
constexpr int Boite_daira = forms::Largeur_boite_champ(25) + 300, Boite_nom = forms::Largeur_boite_champ(40);
constexpr int Largeur_commne = Largeur_daira + 2 * Largeur_nom + 1390 + 300 + 720;
}  // namespace

Commne::Commne()
    : Liste_cadre("Commne", Modele_etablissements(), Largeur_commne,
                  {{Largeur_daira, forms::vbLeftJustify},
                   {Largeur_nom, forms::vbRightJustify},
                   {Largeur_nom, forms::vbLeftJustify},
                   {1390, forms::vbCenter}},
                  {"Daïra", "الـتـسـمـيـة", "Dénomination", "Niveau"}, 2160) {
    using namespace forms;
    // The Daïra chooser, the Arabic name and the French name on one row, as
    // the grid's columns stand: the keys go from the Arabic name to the French.
    Label6.Container(SSPanel2);
    Label6.Move(120, 600, Boite_daira, 255);
    Label6.Caption("الـدائـرة");
    Label6.Alignment(vbRightJustify);
    Combo1.Container(SSPanel2);
    Combo1.Move(120, 870, Boite_daira, 315);
    Combo1.Style(vbComboDropdownList);
    const int x_boites[] = {120 + Boite_daira + 240, 120 + Boite_daira + 240 + Boite_nom + 240};  // Arabic, French
    const char* titres[] = {"التسمية", "Dénomination"};
    for (int i = 0; i < 2; ++i) {
        Label& l = Label3.Load(i, SSPanel2);
        l.Move(x_boites[i], 600, Boite_nom, 255);
        l.Caption(titres[i]);
        l.Alignment(i == 0 ? vbRightJustify : vbLeftJustify);
        TextBox& t = Text1.Load(i, SSPanel2);
        t.Move(x_boites[i], 870, Boite_nom, 315);
        t.MaxLength(40);
    }
    Text1(0).Alignment(vbRightJustify);
    Text1(0).RightToLeft(true);

    // The five levels, one group of their own.
    Label7.Container(SSPanel2);
    Label7.Move(120, 1320, 1500, 255);
    Label7.Caption("Niveau");
    Frame1.Container(SSPanel2);
    Frame1.Move(120, 1560, 9540, 450);
    for (int i = 0; i < 5; ++i) {
        OptionButton& o = Option1.Load(i, Frame1);
        o.Move(120 + i * 1860, 90, 1740, 285);
        o.Caption(Niveaux[i]);
    }
    Option1(0).Value(true);
    Regler_clavier({&Combo1, &Option1(0), &Option1(1), &Option1(2), &Option1(3), &Option1(4)});
    // The level is the entry's last field, under the boxes: Tab goes from it to
    // the validate picture, then the cancel.
    forms::Lire_apres_les_champs({&Image1(0), &Image1(1)}, forms::Apres::Tout);
}

std::string Commne::Texte_niveau(int64_t niveau) {
    return niveau >= 0 && niveau <= 4 ? Niveaux[niveau] : "";
}

void Commne::Placer() { forms::Placer_sous_principale(*this, 350); }

void Commne::Charger() {
    Choix_dairas.Vider();
    Dairas = store::etat().Base_donnees.OpenRecordset(Requete_dairas);
    for (; !Dairas.Eof(); Dairas.MoveNext()) Choix_dairas.Ajouter(Dairas("a_denom").Text(), Dairas("num").Long());
    if (Combo1.ListCount() > 0) Combo1.ListIndex(0);
    Lister_etablissements();
}

void Commne::Lister_etablissements() {
    Lignes.Vider();
    Liste = store::etat().Base_donnees.OpenRecordset(Requete_etablissements);
    const bool avec_dairas = Dairas.RecordCount() > 0;
    for (; !Liste.Eof(); Liste.MoveNext()) {
        std::string daira = " ";
        if (avec_dairas) {
            Dairas.MoveFirst();
            Dairas.FindFirst("num = ?", {Liste("num_Daira").Value()});
            if (!Dairas.NoMatch()) daira += Dairas("a_denom").Text() + "  ";
        }
        Lignes.Ajouter({daira, Liste("a_denom").Text() + " ", " " + Liste("denom").Text(),
                        Texte_niveau(Liste("niveau").Long())},
                       Liste("num").Long());
    }
    Fin_de_liste();
}

bool Commne::Afficher_etablissement() {
    if (!Afficher_noms()) return false;
    const int64_t niveau = Liste("niveau").Long();
    if (niveau >= 0 && niveau < 5) Option1(static_cast<int>(niveau)).Value(true);
    // The chooser shows the establishment's Daïra; a Daïra it does not hold
    // leaves it without a choice, and the entry cannot be saved until one is
    // chosen.
    const int64_t daira = Liste("num_Daira").Long();
    Combo1.ListIndex(Choix_dairas.Indice(daira));
    return true;
}

void Commne::Rouvrir_etablissements() { propres_.Rouvrir(); }

void Commne::Ouvrir_recordsets_propres() {
    store::Etat& e = store::etat();
    Liste = e.Base_donnees.OpenRecordset(Requete_etablissements);
    Dairas = e.Base_donnees.OpenRecordset(Requete_dairas);
}

forms::Control* Commne::Champ_manquant() {
    if (forms::Control* manque = Liste_cadre::Champ_manquant()) return manque;
    return Choix_dairas.A_une_cle(Combo1.ListIndex()) ? nullptr : &Combo1;
}

int Commne::Niveau_choisi() {
    for (int i = 0; i < 5; ++i)
        if (Option1(i).Value()) return i;
    return 0;
}

std::vector<std::string> Commne::Enregistrer(bool nouveau, int64_t& cle) {
    if (nouveau) Rouvrir_etablissements();
    Ecrire_noms(nouveau, cle, [this] {
        Liste("num_Daira") = dao::Variant(Choix_dairas.Cle_choisie());
        Liste("niveau") = Niveau_choisi();
    });
    return {Combo1.List(Combo1.ListIndex()) + " ", Liste("a_denom").Text() + " ", " " + Liste("denom").Text(),
            Texte_niveau(Liste("niveau").Long())};
}

void Commne::Enregistrement_fait() {
    Saisie_enregistree();  // what the boxes show is saved, no longer typed work
    forms::MsgBox("Etablissement enregistré avec succès", forms::vbInformation, Titre);
}

bool Commne::Suppression_autorisee(int64_t cle) {
    // The beneficiaries' cards name their establishment: one that any
    // beneficiary names stays.
    dao::Recordset rs =
        store::etat().Base_donnees.OpenRecordset("select * from Agents where num_commune = ?", {dao::Variant(cle)});
    const int64_t n = rs.RecordCount();
    rs.Close();
    if (n == 0) return true;
    forms::MsgBox("Suppression non autorisée\nEtablissement rattaché à des agents", forms::vbCritical, Titre);
    return false;
}

void Commne::Vider_saisie() {
    Liste_cadre::Vider_saisie();
    Option1(0).Value(true);
}

}  // namespace budget
