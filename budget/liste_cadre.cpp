#include "budget/liste_cadre.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace budget {

namespace {
const char* const Boutons_fr[] = {"Nouveau", "Modifier", "Supprimer", "Quitter"};
const char* const Boutons_ar[] = {"جـديد", "مراخعة", "حـذف", "مغادرة"};
const char* const Images_boutons[] = {"nouveau", "modifier", "supprimer", "quitter"};
constexpr long Jaune = forms::RGB(255, 255, 128);
constexpr long Sombre = forms::RGB(64, 64, 64);
constexpr int Marge = 240;
constexpr int Haut_boutons = 780;
constexpr int Haut_grille = 2100;
constexpr int Hauteur_grille = 3600;
}  // namespace

Liste_cadre::Liste_cadre(std::string nom, Modele modele, int largeur, const std::vector<int>& colonnes,
                         const std::vector<std::string>& titres, int hauteur_cadre)
    : Form(std::move(nom)), modele_(std::move(modele)), colonnes_(colonnes) {
    using namespace forms;
    Caption(" ");
    BorderStyle(vbFixedSingle);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);

    // Heading over its shadow.
    Label5.Move(Marge + 60, 240, 3000, 480);
    Label5.BackColor(Sombre);
    SSPanel3.Move(Marge, 180, 3000, 480);
    SSPanel3.Caption(modele_.Titre_fr);
    SSPanel3.FontSize(12);
    SSPanel3.FontBold(true);

    // The four buttons on their row, each caption label under its picture.
    const int pas = 1320;
    const int x0 = largeur - 4 * pas - Marge;
    for (int i = 0; i < 4; ++i) {
        Image& im = Crecettes.Load(i);
        im.Move(x0 + i * pas + 330, Haut_boutons - 60, 480, 480);
        im.Picture(Images_boutons[i]);
        im.Stretch(true);
        Label& l = Label4.Load(i);
        l.Move(x0 + i * pas + 120, Haut_boutons + 450, 900, 255);
        l.Caption(Boutons_fr[i]);
        l.Alignment(vbCenter);
        l.BackColor(Jaune);
        l.BackStyle(0);
    }
    Crecettes.Click = [this](int i) { Cliquer_bouton(i); };
    Label4.Click = [this](int i) { Crecettes(i).Click(); };
    Crecettes.MouseMove = [this](int i, int, int, float, float) { Marquer(Crecettes(i), &Label4(i)); };
    Label4.MouseMove = [this](int i, int, int, float, float) { Marquer(Crecettes(i), &Label4(i)); };

    // The grid and its column titles.
    int largeur_grille = 300;
    for (int w : colonnes) largeur_grille += w;
    const int x_grille = (largeur - largeur_grille) / 2 - 60;
    Grid1.Move(x_grille, Haut_grille, largeur_grille, Hauteur_grille);
    Grid1.Rows(1);
    Grid1.Cols(static_cast<int>(colonnes.size()));
    Grid1.FixedRows(0);
    Grid1.FixedCols(0);
    int x = x_grille;
    for (int c = 0; c < static_cast<int>(colonnes.size()); ++c) {
        Label& l = Label2.Load(c);
        l.Move(x, Haut_grille - 270, colonnes[c], 255);
        l.Caption(c < static_cast<int>(titres.size()) ? titres[c] : "");
        l.Alignment(vbCenter);
        x += colonnes[c];
    }
    Grid1.Click = [this] { Selectionner_ligne(Grid1.Row()); };
    Grid1.DblClick = [this] {
        Selectionner_ligne(Grid1.Row());
        Modifier();
    };
    List1.Visible(false);

    // The entry frame, over the button row; hidden at load.
    const int largeur_cadre = largeur - 2 * Marge - 120;
    SSPanel2.Move(Marge, Haut_boutons - 120, largeur_cadre, hauteur_cadre);
    SSPanel2.Visible(false);
    SSPanel2.MouseMove = [this](int, int, float, float) {
        Image1(0).BorderStyle(0);
        Image1(1).BorderStyle(0);
    };
    SSPanel1.Container(SSPanel2);
    SSPanel1.Move(120, 90, 2700, 360);
    SSPanel1.FontBold(true);
    SSPanel1.Alignment(vbCenter);
    Image1.Load(0, SSPanel2).Move(largeur_cadre - 1260, 120, 480, 480);
    Image1(0).Picture("valider");
    Image1.Load(1, SSPanel2).Move(largeur_cadre - 660, 120, 480, 480);
    Image1(1).Picture("annuler");
    Image1.Click = [this](int i) {
        if (i == 0)
            Valider();
        else
            Annuler();
    };
    Image1.MouseMove = [this](int i, int, int, float, float) { Image1(i).BorderStyle(1); };

    Move(0, 0, largeur, Haut_grille + Hauteur_grille + 840);
}

void Liste_cadre::Regler_clavier() {
    Text1.GotFocus = [this](int i) {
        Text1(i).SelStart(0);
        Text1(i).SelLength(25);
    };
    forms::Regle_initiale(Text1(1));
    forms::Ordre_saisie(*this, {&Text1(0), &Text1(1)}, [this] { Valider(); });
}

void Liste_cadre::Placer() { forms::Centrer_form(*this); }

void Liste_cadre::Form_Load() {
    Caption(" ");
    Placer();
    if (store::etat().Langue == 1) {
        SSPanel3.Caption(modele_.Titre_ar);
        for (int i = 0; i < 4; ++i) Label4(i).Caption(Boutons_ar[i]);
        Libeller_en_arabe();
    }
    mode_ = Mode::Modification;
    Preparer_grille();
    Charger();
}

void Liste_cadre::Preparer_grille() {
    for (int c = 0; c < static_cast<int>(colonnes_.size()); ++c) Grid1.ColWidth(c, colonnes_[c]);
}

void Liste_cadre::Form_MouseMove(int, int, float, float) {
    for (int i = 0; i < 4; ++i) Effacer(Crecettes(i), &Label4(i));
}

void Liste_cadre::Cliquer_bouton(int i) {
    switch (i) {
        case 0: Nouveau(); break;
        case 1: Modifier(); break;
        case 2: Supprimer(); break;
        default: Unload(); break;
    }
}

int64_t Liste_cadre::Cle_choisie() const {
    if (ligne_ < 0 || ligne_ >= List1.ListCount()) return 0;
    return Cle_lue(List1.List(ligne_));
}

void Liste_cadre::Ajouter_ligne(int i, const std::vector<std::string>& cellules, int64_t cle) {
    if (Grid1.Rows() < i + 1) Grid1.Rows(i + 1);
    Ecrire_cellules(i, cellules);
    List1.AddItem(rt::Nombre_texte(cle));
}

void Liste_cadre::Ecrire_cellules(int ligne, const std::vector<std::string>& cellules) {
    for (int c = 0; c < static_cast<int>(cellules.size()) && c < Grid1.Cols(); ++c)
        Grid1.TextMatrix(ligne, c, cellules[c]);
}

void Liste_cadre::Fin_de_liste() {
    if (List1.ListCount() == 0) {
        Nouveau();
        return;
    }
    Selectionner_ligne(0);
}

void Liste_cadre::Selectionner_ligne(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Surligner_ligne(Grid1, ligne);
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
    if (ligne_ < 0 || ligne_ >= List1.ListCount()) return;
    if (!Afficher_courant()) return;
    SSPanel1.Caption("MODIFICATION");
    SSPanel2.Visible(true);
    Masquer_boutons();
    Text1(0).SetFocus();
}

bool Liste_cadre::Controle_saisie() {
    return !rt::Trim(Text1(0).Text()).empty() && !rt::Trim(Text1(1).Text()).empty();
}

void Liste_cadre::Valider() {
    if (!Controle_saisie()) {
        forms::MsgBox("Saisie incomplète", forms::vbCritical, "ATTENTION");
        return;
    }
    const bool nouveau = mode_ == Mode::Nouveau;
    int64_t cle = 0;
    const std::vector<std::string> cellules = Enregistrer(nouveau, cle);
    int ligne = ligne_;
    if (nouveau) {
        ligne = List1.ListCount();
        List1.AddItem(rt::Nombre_texte(cle));
    }
    if (Grid1.Rows() < ligne + 1) Grid1.Rows(ligne + 1);
    Ecrire_cellules(ligne, cellules);
    Enregistrement_fait();
    Vider_saisie();
    if (nouveau) {
        Text1(0).SetFocus();  // ready for the next one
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
    if (ligne_ < 0 || ligne_ >= List1.ListCount()) return;
    const int64_t cle = Cle_lue(List1.List(ligne_));
    if (!Suppression_autorisee(cle)) return;
    if (forms::MsgBox("Confirmer supression de ligne N° " + rt::Str(ligne_ + 1), forms::vbYesNo + forms::vbQuestion,
                      "Confirmation") != forms::vbYes)
        return;
    Supprimer_enregistrement(cle);
    List1.RemoveItem(ligne_);
    if (List1.ListCount() == 0) {
        for (int c = 0; c < Grid1.Cols(); ++c) Grid1.TextMatrix(0, c, "");
        Grid1.Enabled(false);
        ligne_ = 0;
        return;
    }
    Grid1.RemoveItem(ligne_);
    Selectionner_ligne(0);
}

void Liste_cadre::Masquer_boutons() {
    for (int i = 0; i < 4; ++i) {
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
    Grid1.Enabled(List1.ListCount() > 0);
}

}  // namespace budget
