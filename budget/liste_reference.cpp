#include "budget/liste_reference.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr long Sombre = forms::RGB(64, 64, 64);
}  // namespace

Liste_reference::Liste_reference(std::string nom, Modele modele, int largeur, int hauteur_grille)
    : Form(std::move(nom)), modele_(std::move(modele)) {
    using namespace forms;
    Caption(" ");
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    const int marge = 240;
    const int grille_haut = 1380;
    const int panneau_haut = grille_haut + hauteur_grille + 120;
    const int hauteur_panneau = 1560;
    Move(0, 0, largeur, panneau_haut + hauteur_panneau + 600);

    Poser_en_tete(SSPanel3, Label5, modele_.Titre_fr, modele_.Titre_ar);

    // The four buttons, each picture with its caption label beside it, the
    // longest caption ("Supprimer") apart from the next picture.
    const int largeur_bouton = 1380;
    const int x0 = largeur - 4 * largeur_bouton - 2 * marge;
    Charger_boutons(
        Crecettes, Label4,
        [&](int i, Image& im, Label& l) {
            im.Move(x0 + i * largeur_bouton, 180, 480, 480);
            l.Move(x0 + i * largeur_bouton + 510, 300, 780, 255);
        },
        {[this] { Nouveau(); }, [this] { Modifier(); }, [this] { Supprimer(); }, [this] { Unload(); }});

    Grid1.Move(marge, grille_haut, largeur - 2 * marge - 120, hauteur_grille);
    Grid1.Rows(1);
    Grid1.FixedRows(0);
    Grid1.FixedCols(0);
    Grid1.Click = [this] { Clic_grille(false); };
    Grid1.DblClick = [this] { Clic_grille(true); };

    // The edit panel under the grid; its boxes and labels come from the window.
    SSPanel2.Move(marge, panneau_haut, largeur - 2 * marge - 120, hauteur_panneau);
    SSPanel2.Visible(false);
    Label6.Container(SSPanel2);
    Label6.Move(180, 150, 1500, 330);
    Label6.BackColor(Sombre);
    Charger_valider_annuler(Image1, SSPanel2, SSPanel2.Width() - 1300, 420, [this] { Valider(); },
                            [this] { Annuler(); });
    // The two pictures stand on the captions' line, above the boxes: Tab goes
    // through the boxes first, then to the validate picture, then the cancel.
    forms::Lire_apres_les_champs({&Image1(0), &Image1(1)});
}

void Liste_reference::Form_Load() {
    store::Etat& e = store::etat();
    if (!entree_reglee_) {
        // Every box of the panel is required: Enter goes to the next one still
        // empty, in the session's reading order, and validates once none is.
        std::vector<forms::Control*> boites;
        for (auto& [i, boite] : Text1) boites.push_back(boite.get());
        forms::Ordre_saisie(*this, std::move(boites), [this] { Valider(); }, forms::Entree::A_remplir);
        entree_reglee_ = true;
    }
    Caption(" ");
    forms::Centrer_form(*this);
    forms::Libeller(*this, e.Langue);
    Lignes.Disposer();
    for (auto& [i, boite] : Text1) boite->Text("");
    mode_ = Mode::Liste;
    Remplir();
    if (modele_.Masquer_si_vide && Lignes.Nombre() == 0) {
        for (int i : {1, 2}) {
            Crecettes(i).Visible(false);
            Label4(i).Visible(false);
        }
    }
}

void Liste_reference::Clic_grille(bool double_clic) {
    if (mode_ == Mode::Nouveau && modele_.Grille_ignoree_en_saisie) return;
    // An entry open: the row it shows chosen again changes nothing; another row
    // replaces what is typed only with the clerk's yes (No keeps the row).
    if (mode_ != Mode::Liste &&
        ((mode_ == Mode::Modification && Grid1.Row() == ligne_) || !Abandon_accepte())) {
        if (ligne_ >= 0 && ligne_ < Grid1.Rows()) {
            Grid1.Row(ligne_);
            Lignes.Surligner(ligne_);
        }
        return;
    }
    const bool trouve = Selectionner_ligne(Grid1.Row());
    if (double_clic && trouve) Modifier();
}

bool Liste_reference::Selectionner_ligne(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return false;
    Lignes.Surligner(ligne);
    ligne_ = ligne;
    if (!Lignes.A_une_cle(ligne)) return false;
    const int64_t cle = Lignes.Cle(ligne);
    store::etat().Numero_travail = cle;
    if (!Rendre_courant(cle)) return false;
    Afficher_courant();
    return true;
}

void Liste_reference::Nouveau() {
    mode_ = Mode::Nouveau;
    for (auto& [i, boite] : Text1) boite->Text("");
    Etiquette_etat().Caption(store::etat().Langue == 1 ? modele_.Etat_nouveau_ar : "Nouveau");
    SSPanel2.Visible(true);
    Masquer_boutons();
    Premiere_boite();
}

void Liste_reference::Modifier() {
    if (Lignes.Nombre() == 0) return;
    Selectionner_ligne(ligne_ < 0 ? 0 : ligne_);
    mode_ = Mode::Modification;
    Etiquette_etat().Caption(store::etat().Langue == 1 ? modele_.Etat_modifier_ar : "Modifier");
    SSPanel2.Visible(true);
    Masquer_boutons();
    Premiere_boite();
}

// The clerk types at once: the first box of the panel in reading order takes
// the focus.
void Liste_reference::Premiere_boite() { forms::Focus_premier_champ(SSPanel2); }

bool Liste_reference::Confirmer_suppression() {
    return forms::Confirmer_suppression("Confirmer suppression de la ligne N° " + rt::Nombre_texte(ligne_ + 1), Titre);
}

void Liste_reference::Message_suppression_refusee() {
    forms::MsgBox("Suppression non autorisée", forms::vbCritical, Titre);
}

void Liste_reference::Supprimer() {
    if (Grid1.Rows() < 2 || mode_ == Mode::Nouveau) return;
    if (!Lignes.A_une_cle(ligne_)) return;
    const int64_t cle = Lignes.Cle(ligne_);
    if (!Suppression_autorisee(cle)) return;
    if (!Confirmer_suppression()) return;
    Supprimer_courant();
    Lignes.Retirer(ligne_);
    Selectionner_ligne(0);
}

forms::TextBox* Liste_reference::Case_vide() {
    for (auto& [i, boite] : Text1)
        if (rt::Trim(boite->Text()).empty()) return boite.get();
    return nullptr;
}

void Liste_reference::Valider() {
    if (forms::TextBox* vide = Case_vide()) {
        forms::Refuser(*vide, "Saisie incomplète", forms::vbCritical, Titre);
        return;
    }
    const bool nouveau = mode_ == Mode::Nouveau;
    int64_t cle = 0;
    const std::vector<std::string> cellules = Enregistrer(nouveau, cle);
    if (nouveau) {
        const int ligne = Lignes.Nombre();
        Lignes.Ajouter(cellules, cle);
        mode_ = Mode::Liste;
        Selectionner_ligne(ligne);
    } else {
        if (ligne_ >= 0) Lignes.Ecrire(ligne_, cellules);
        mode_ = Mode::Liste;
    }
    Afficher_boutons();
    SSPanel2.Visible(false);
}

void Liste_reference::Annuler() {
    Afficher_boutons();
    SSPanel2.Visible(false);
    mode_ = Mode::Liste;
}

void Liste_reference::Masquer_boutons() {
    for (int i = 0; i < 3; ++i) {
        Crecettes(i).Visible(false);
        Label4(i).Visible(false);
    }
    Boutons_affiches(false);
}

void Liste_reference::Afficher_boutons() {
    for (int i = 0; i < 4; ++i) {
        Crecettes(i).Visible(true);
        Label4(i).Visible(true);
    }
    Boutons_affiches(true);
}

}  // namespace budget
