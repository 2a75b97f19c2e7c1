/*
 * Lays out and runs the framed reference list that the Daïra and establishment windows derive
 * from: a heading, four picture buttons, a centred grid over a key list, and an entry frame with
 * validate and cancel pictures. Form_Load resets the state and calls the window's Charger, which
 * lists the rows and ends with Fin_de_liste. Nouveau and Modifier open the frame, and Valider
 * hands the boxes to the window's Enregistrer and writes the returned cells into the grid.
 * Afficher_noms, Ecrire_noms and Supprimer_enregistrement all move through the shared recordset
 * Liste by its num key.
 */
#include "budget/liste_cadre.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr int Marge = 240;
constexpr int Haut_boutons = 780;
constexpr int Haut_grille = 2100;
constexpr int Hauteur_grille = 3600;
}  // namespace

Liste_cadre::Liste_cadre(std::string nom, Modele modele, int largeur, std::vector<forms::Colonne> colonnes,
                         const std::vector<std::string>& titres, int hauteur_cadre)
    : Form(std::move(nom)), modele_(std::move(modele)) {
    using namespace forms;
    Caption(" ");
    forms::Cadre_fixe(*this, forms::vbFixedSingle);

    Poser_en_tete(SSPanel3, Label5, modele_.Titre_fr, modele_.Titre_ar);

    // The four buttons on their row, each caption label under its picture.
    const int pas = 1320;
    // The buttons are right-aligned in steps of 1320, the last ending 240 from the right edge; in
    // a window 7000 wide they begin at 1480.
    const int x0 = largeur - 4 * pas - Marge;
    Charger_boutons(
        Crecettes, Label4,
        [&](int i, Image& im, Label& l) {
            im.Move(x0 + i * pas + 330, Haut_boutons - 60, 480, 480);
            l.Move(x0 + i * pas + 120, Haut_boutons + 450, 900, 255);
            l.Alignment(vbCenter);
        },
        {[this] { Nouveau(); }, [this] { Modifier(); }, [this] { Supprimer(); }, [this] { Unload(); }});

    // The grid and its column titles.
    int largeur_grille = 300;
    for (const Colonne& c : colonnes) largeur_grille += c.Largeur;
    // The grid is as wide as its columns plus 300, centred and then shifted 60 left: two 2000-wide
    // columns in a 7000 window give a 4300 grid at x 1290.
    const int x_grille = (largeur - largeur_grille) / 2 - 60;
    Grid1.Move(x_grille, Haut_grille, largeur_grille, Hauteur_grille);
    Grid1.Rows(1);
    Lignes.Colonnes(std::move(colonnes));
    Grid1.FixedRows(0);
    Grid1.FixedCols(0);
    std::vector<forms::Intitule> etiquettes;
    for (int c = 0; c < static_cast<int>(titres.size()); ++c) etiquettes.push_back({Label2.Load(c), titres[c]});
    Lignes.Poser_titres(std::move(etiquettes), x_grille, Haut_grille - 270, 255, false);
    Grid1.Click = [this] { Selectionner_ligne(Grid1.Row()); };
    Grid1.DblClick = [this] {
        Selectionner_ligne(Grid1.Row());
        Modifier();
    };

    // The entry frame, over the button row; hidden at load.
    const int largeur_cadre = largeur - 2 * Marge - 120;
    // A top of 660 puts the frame over the button row, which Masquer_boutons hides while the frame
    // is open.
    SSPanel2.Move(Marge, Haut_boutons - 120, largeur_cadre, hauteur_cadre);
    SSPanel2.Visible(false);
    SSPanel1.Container(SSPanel2);
    SSPanel1.Move(120, 90, 2700, 360);
    SSPanel1.FontBold(true);
    SSPanel1.Alignment(vbCenter);
    Charger_valider_annuler(Image1, SSPanel2, largeur_cadre - 1260, 120, [this] { Valider(); },
                            [this] { Annuler(); });
    // The two pictures stand at the top of the frame, above the boxes: Tab
    // goes through the boxes first, then to the validate picture, then the cancel.
    forms::Lire_apres_les_champs({&Image1(0), &Image1(1)});

    Move(0, 0, largeur, Haut_grille + Hauteur_grille + 840);
}

void Liste_cadre::Regler_clavier(std::vector<forms::Control*> autres) {
    // The French name gets the initial rule; the window's own fields come before the two names in
    // the order given to Ordre_saisie.
    forms::Regle_initiale(Text1(1));
    forms::Touche_action(Text1(1), forms::vbKeyReturn, [this] { Valider(); });
    autres.insert(autres.end(), {&Text1(0), &Text1(1)});
    forms::Ordre_saisie(*this, std::move(autres), [this] { Valider(); }, forms::Entree::A_remplir);
}

void Liste_cadre::Placer() { forms::Centrer_form(*this); }

void Liste_cadre::Form_Load() {
    Caption(" ");
    Placer();
    forms::Libeller(*this, store::etat().Langue);
    mode_ = Mode::Modification;
    Lignes.Disposer();
    Charger();
}

int64_t Liste_cadre::Cle_choisie() const { return Lignes.Cle(ligne_); }

void Liste_cadre::Fin_de_liste() {
    if (Lignes.Nombre() == 0) {
        Nouveau();
        return;
    }
    Selectionner_ligne(0);
}

void Liste_cadre::Selectionner_ligne(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Lignes.Surligner(ligne);
    ligne_ = ligne;
}

void Liste_cadre::Vider_saisie() {
    for (auto& [i, boite] : Text1) boite->Text("");
}

void Liste_cadre::Nouveau() {
    mode_ = Mode::Nouveau;
    Vider_saisie();
    SSPanel1.Caption(modele_.Titre_nouveau);
    SSPanel2.Visible(true);
    Masquer_boutons();
    Text1(0).SetFocus();
}

void Liste_cadre::Modifier() {
    // An empty list has nothing to show: nothing changes.
    if (!Lignes.A_une_cle(ligne_)) return;
    // The window's Afficher_courant can fail when the record is gone; the frame then stays closed.
    if (!Afficher_courant()) return;
    SSPanel1.Caption("MODIFICATION");
    SSPanel2.Visible(true);
    Masquer_boutons();
    Text1(0).SetFocus();
}

forms::Control* Liste_cadre::Champ_manquant() {
    for (int i : {0, 1})
        if (rt::Trim(Text1(i).Text()).empty()) return &Text1(i);
    return nullptr;
}

void Liste_cadre::Valider() {
    if (forms::Control* manque = Champ_manquant()) {
        forms::Refuser(*manque, "Saisie incomplète", forms::vbCritical, "ATTENTION");
        return;
    }
    const bool nouveau = mode_ == Mode::Nouveau;
    int64_t cle = 0;
    const std::vector<std::string> cellules = Enregistrer(nouveau, cle);
    // A new row goes to the bottom and ligne_ stays where it was; a modification rewrites row
    // ligne_ and closes the frame.
    if (nouveau)
        Lignes.Ajouter(cellules, cle);
    else
        Lignes.Ecrire(ligne_, cellules);
    Enregistrement_fait();
    Vider_saisie();
    if (nouveau) {
        Text1(0).SetFocus();  // ready for the next one, from its Arabic name
    } else {
        SSPanel2.Visible(false);
        Afficher_boutons();
    }
}

void Liste_cadre::Annuler() {
    Vider_saisie();
    SSPanel2.Visible(false);
    Afficher_boutons();
    mode_ = Mode::Modification;
}

void Liste_cadre::Supprimer() {
    // An empty list has nothing to delete: nothing changes.
    if (!Lignes.A_une_cle(ligne_)) return;
    const int64_t cle = Lignes.Cle(ligne_);
    if (!Suppression_autorisee(cle)) return;
    // The question numbers rows from 1: ligne_ 2 is asked as N° 3.
    if (!forms::Confirmer_suppression("Confirmer supression de ligne N° " + rt::Str(ligne_ + 1)))
        return;
    Supprimer_enregistrement(cle);
    Lignes.Retirer(ligne_);
    // Once the last row is gone, the grid is disabled and ligne_ is reset to 0, so Modifier and
    // Supprimer stop at A_une_cle.
    if (Lignes.Nombre() == 0) {
        Grid1.Enabled(false);
        ligne_ = 0;
        return;
    }
    Selectionner_ligne(0);
}

void Liste_cadre::Masquer_boutons() {
    for (int i = 0; i < 4; ++i) {
        // All four buttons, the closing one included, are hidden while the frame is open;
        // Afficher_boutons enables the grid again only if it has rows.
        Crecettes(i).Visible(false);
        Label4(i).Visible(false);
    }
    Grid1.Enabled(false);
}

void Liste_cadre::Afficher_boutons() {
    for (int i = 0; i < 4; ++i) {
        Crecettes(i).Visible(true);
        Label4(i).Visible(true);
    }
    Grid1.Enabled(Lignes.Nombre() > 0);
}

bool Liste_cadre::Afficher_noms() {
    if (Liste.RecordCount() == 0) return false;
    Liste.MoveFirst();
    Liste.FindFirst("num = ?", {dao::Variant(Cle_choisie())});
    if (Liste.NoMatch()) return false;
    // Text1(0) takes the Arabic a_denom and Text1(1) the French denom, the same box order that
    // Ecrire_noms reads back.
    Text1(0).Text(Liste("a_denom").Text());
    Text1(1).Text(Liste("denom").Text());
    return true;
}

void Liste_cadre::Ecrire_noms(bool nouveau, int64_t& cle, const std::function<void()>& autres) {
    if (nouveau) {
        Liste.AddNew();
        // ordre is the row count before the new row is added: with three rows listed it gets 3,
        // which is the new row's grid index.
        Liste("ordre") = Lignes.Nombre();
    } else {
        Liste.Edit();
    }
    Liste("a_denom") = rt::Trim(Text1(0).Text());
    Liste("denom") = rt::Trim(Text1(1).Text());
    if (autres) autres();
    Liste.Update();
    // After Update on an AddNew, DAO keeps current the record that was current before AddNew;
    // MoveLast reaches the new record, taken to be the last, so its num can be read.
    if (nouveau) Liste.MoveLast();
    cle = Liste("num").Long();
}

void Liste_cadre::Supprimer_enregistrement(int64_t cle) {
    Liste.MoveFirst();
    Liste.FindFirst("num = ?", {dao::Variant(cle)});
    // A record that is already gone is skipped, but Supprimer still removes its grid row.
    if (!Liste.NoMatch()) Liste.Delete();
}

}  // namespace budget
