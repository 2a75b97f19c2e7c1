/*
 * Lists the CCP deductions recorded twice in a chosen year. On load the year panel opens over the
 * disabled list; Valider_annee checks the year, runs the search with the exclusion box and fills
 * the grid, then Fermer_annee shows the year in the title and enables the list again. lignes_
 * holds the rows found and ligne_ the selected one; Zoom passes that row's agent to the control
 * sheet through the shared state and searches again when a correction is reported, and
 * Imprimer_doubles writes the print rows before printing.
 */
#include "ccp/dble_pr.h"

#include <algorithm>
#include <chrono>

#include "ccp/commun.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace ccp {

namespace {

constexpr const char* Titre = "Tamervila";
constexpr const char* Modele = "F_CCP.RPT";
constexpr const char* Sheet = "Corrector";
// These bounds limit only the arrows; Valider_annee accepts any year that Annee_saisie reads.
constexpr int Annee_min = 2000, Annee_max = 2050;
// The names (" ", twenty letters, two blanks, twenty) and the objects (a
// repayment's reference, thirty letters), declared 3580 and 1640 twips wide,
// show whole, and so does the widest account: the grid and the window widen.
constexpr int Lettres_noms = 1 + 20 + 2 + 20, Lettres_objet = 30;
// The six widths must stay equal to the columns given in the constructor, in the same order.
constexpr int Largeur_grille = 610 + forms::Largeur_colonne_ccp + forms::Largeur_colonne_champ(Lettres_noms) + 1550 +
                               1190 + forms::Largeur_colonne_champ(Lettres_objet);

int Annee_du_jour() {
    // system_clock counts Unix time, so the year taken is that of the UTC calendar date.
    const auto jour = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return int(jour.year());
}

}  // namespace

Dble_Pr::Dble_Pr()
    : Form("Dble_Pr"),
      Liste(Grid1, List1,
            {{610, forms::vbCenter},
             {forms::Largeur_colonne_ccp, forms::vbRightJustify},
             forms::Colonne_abregee(3580, Lettres_noms),
             {1550, forms::vbRightJustify, forms::Masque_cellule},
             {1190, forms::vbCenter},
             forms::Colonne_abregee(1640, Lettres_objet)},
            {&List2}) {
    using namespace forms;
    Caption("Doubles prélèvements CCP");
    Cadre_fixe(*this, vbFixedSingle);
    ControlBox(false);
    // The window is at least 10800 twips wide, widening when grid, border and a 600 margin need
    // more.
    Move(0, 0, std::max(10800, Largeur_grille + forms::Largeur_bord_grille + 600), 8400);
    const int largeur = ScaleWidth() - 120;
    SSPanel1.Move(60, 60, largeur, ScaleHeight() - 120);

    Libelle(Label1.Load(0, SSPanel1), "Prélèvements doublement enregistrés");
    Label1(0).Move(240, 180, 5400, 345);
    Label1(0).FontBold(true);
    Label1(0).FontSize(13);
    Libelle(Label1.Load(1, SSPanel1), "Année");
    Label1(1).Move(240, 600, 3000, 285);
    Label1(1).FontBold(true);
    Label1(1).FontSize(10);

    const struct {
        const char* image;
        const char* legende;
    } boutons[] = {{"zoom", "ZOOM"}, {"rechercher", "Filtre"}, {"imprimer", "Imprimer"}, {"quitter", "Quitter"}};
    for (int i = 0; i < 4; ++i) {
        // Four buttons 1200 twips apart end 120 from the panel's right edge: with largeur 10560
        // the first starts at 5640.
        const int x = largeur - 4 * 1200 - 120 + i * 1200;
        Image1.Load(i, SSPanel1).Move(x + 360, 150, 480, 480);
        Image1(i).Picture(boutons[i].image);
        Libelle(Label8.Load(i, SSPanel1), boutons[i].legende);
        Label8(i).Move(x + 60, 660, 1080, 255);
        Label8(i).Alignment(vbCenter);
    }
    Boutons(Image1, Label8);
    Image1.Click = [this](int i) {
        switch (i) {
        case 0: Zoom(); break;
        case 1: Montrer_annee(); break;
        case 2: Imprimer_doubles(); break;
        // Index 3 and any other index close the window.
        default: Unload(); break;
        }
    };

    // The grid is centred in the panel, its titles laid out just above it.
    const int xg = (largeur - Largeur_grille - forms::Largeur_bord_grille) / 2, yt = 1200;
    Liste.Poser_titres({{Label2.Load(0, SSPanel1), "N°"},
                        {Label2.Load(1, SSPanel1), "N° CCP"},
                        {Label2.Load(2, SSPanel1), "NOM  et  PRENOM"},
                        {Label2.Load(3, SSPanel1), "Montant"},
                        {Label2.Load(4, SSPanel1), "Date"},
                        {Label2.Load(5, SSPanel1), "Objet"}},
                       xg, yt);
    // The grid fills the panel downward, leaving 240 twips below.
    Grid1.Move(xg, yt + 255, Largeur_grille + forms::Largeur_bord_grille, SSPanel1.Height() - yt - 255 - 240);
    List1.Visible(false);
    List2.Visible(false);
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
    Grid1.DblClick = [this] {
        Choisir_ligne(Grid1.Row());
        Zoom();
    };

    // The year panel, over the list.
    const int lp = 4200, hp = 3300;
    SSPanel2.Move((ScaleWidth() - lp) / 2, 2100, lp, hp);
    Libelle(Label3.Load(0, SSPanel2), "Année");
    Label3(0).Move(120, 180, lp - 240, 285);
    Label3(0).Alignment(vbCenter);
    Label3(0).FontBold(true);
    Label3(0).FontSize(10);
    Text1.Move(lp / 2 - 600, 600, 1200, 345);
    Text1.Alignment(vbCenter);
    Text1.FontBold(true);
    Text1.MaxLength(4);
    Regle_chiffres(Text1);
    Text1.Forme_fixe(true);  // a year
    Image2.Load(0, SSPanel2).Move(lp / 2 - 1140, 600, 360, 360);
    Image2(0).Picture("precedent");
    Image2(0).ToolTipText("Année précédente");
    Image2.Load(1, SSPanel2).Move(lp / 2 + 780, 600, 360, 360);
    Image2(1).Picture("suivant");
    Image2(1).ToolTipText("Année suivante");
    Boutons(Image2);
    // The left arrow steps back a year and the right one forward.
    Image2.Click = [this](int i) { Changer_annee(i == 0 ? -1 : 1); };
    Check1.Move(600, 1200, lp - 1200, 315);
    Check1.Caption("Exclure prélèvements D.E.");
    Rangee_boutons(Image3, SSPanel2, lp / 2 - 780, 1950, 1080,
                   {{"valider", "Rechercher", [this] { Valider_annee(); }},
                    {"annuler", "Fermer", [this] { Fermer_annee(); }}});
    // Enter on the last field runs the search, as the Rechercher button does.
    Ordre_saisie(*this, {&Text1, &Check1}, [this] { Valider_annee(); });
}

void Dble_Pr::Form_Load() {
    Icon("");
    forms::Placer_sous_principale(*this, 350);
    Liste.Disposer();
    Liste.Vider();
    lignes_.clear();
    Text1.Text(rt::Trim(rt::Str(Annee_du_jour())));
    // The control sheet is another subsystem's: ZOOM waits for it.
    const bool zoom = forms::Fenetre_disponible(Sheet);
    Image1(0).Enabled(zoom);
    // The caption is disabled together with its picture.
    Label8(0).Enabled(zoom);
    // The panel opens at load, so a year is chosen before anything is listed.
    Montrer_annee();
}

void Dble_Pr::Montrer_annee() {
    SSPanel1.Enabled(false);
    SSPanel2.Visible(true);
}

void Dble_Pr::Fermer_annee() {
    Label1(1).Caption("Année : " + rt::Trim(Text1.Text()));
    SSPanel2.Visible(false);
    SSPanel1.Enabled(true);
}

void Dble_Pr::Changer_annee(int pas) {
    const std::optional<int> annee = forms::Annee_saisie(Text1.Text());
    // A year that does not parse, or a step past 2000 to 2050 (2050 + 1), leaves the text as it
    // was.
    if (!annee) return;
    const int nouvelle = *annee + pas;
    if (nouvelle < Annee_min || nouvelle > Annee_max) return;
    Text1.Text(rt::Trim(rt::Str(nouvelle)));
}

void Dble_Pr::Valider_annee() {
    if (!forms::Annee_saisie(Text1.Text())) {
        forms::Refuser(Text1, "Année sur 4 chiffres", forms::vbCritical, "ATTENTION");
        return;
    }
    {
        forms::Sablier s;
        if (Rechercher_doubles()) Lister_doubles();
    }
    // The panel closes even after a failed search, leaving the title on the year and the list
    // empty.
    Fermer_annee();
}

bool Dble_Pr::Rechercher_doubles() {
    // Clearing first means a failed search leaves an empty grid and ligne_ at 0.
    Liste.Vider();
    lignes_.clear();
    ligne_ = 0;
    const std::optional<int> annee = forms::Annee_saisie(Text1.Text());
    if (!annee) return false;
    Doubles d;
    try {
        d = ccp::Rechercher_doubles(*annee, Check1.Value() == 1);
    } catch (const dao::Erreur& x) {
        forms::MsgBox(Texte_erreur(x), forms::vbExclamation, Titre);
        return false;
    }
    // Any state other than Trouves is shown through the service's own message and lists nothing.
    if (d.etat != Doubles::Etat::Trouves) {
        forms::MsgBox(d.Message(), forms::vbCritical, Titre);
        return false;
    }
    lignes_ = std::move(d.lignes);
    return true;
}

void Dble_Pr::Lister_doubles() {
    Liste.Vider();
    int k = 0;
    for (const Double_prelevement& l : lignes_) {
        // Rows are numbered from 1; account and name stay blank when the agent was not found, the
        // key is the remb value and the side list takes the agent number.
        Liste.Ajouter({rt::Str(++k), l.agent_trouve ? " " + rt::Nombre_texte(l.n_ccp) + " " : "",
                       l.agent_trouve ? " " + rt::Trim(l.nom) + "  " + rt::Trim(l.prenom) : "",
                       Liste.Montant(3, l.montant), l.date ? l.date->dmy() : "", " " + l.objet},
                      l.remb, {rt::Str(l.agent)});
    }
    Choisir_ligne(0);
}

void Dble_Pr::Choisir_ligne(int ligne) {
    // Any row out of range selects row 0; Zoom and Imprimer_doubles test for an empty list before
    // using it.
    ligne_ = ligne >= 0 && ligne < int(lignes_.size()) ? ligne : 0;
    Liste.Surligner(ligne_);
}

void Dble_Pr::Zoom() {
    if (lignes_.empty() || !forms::Fenetre_disponible(Sheet)) return;
    store::Etat& e = store::etat();
    // The flag is reset before the sheet opens so that a 1 left by an earlier call cannot start a
    // refresh; a negative agent opens nothing.
    e.Correction_faite = 0;
    e.Agent_zoom = lignes_[size_t(ligne_)].agent;
    if (e.Agent_zoom < 0) return;
    forms::Afficher_fenetre(Sheet);
    if (e.Correction_faite != 1) return;
    forms::MsgBox("Réactualisation de l'état", forms::vbInformation, Titre);
    // The hourglass lasts until the search and listing end.
    forms::Sablier s;
    if (Rechercher_doubles()) Lister_doubles();
}

void Dble_Pr::Imprimer_doubles() {
    if (lignes_.empty()) return;
    // Without the report model nothing is prepared or printed.
    if (!store::Modele_present(Modele)) return;
    try {
        // The year title is passed as shown, "Année : " followed by the year.
        Preparer_impression_doubles(lignes_, Label1(1).Caption());
    } catch (const dao::Erreur& x) {
        forms::MsgBox(Texte_erreur(x), forms::vbExclamation, Titre);
        return;
    }
    store::Imprimer_etat(Report1, Modele, "");
}

}  // namespace ccp
