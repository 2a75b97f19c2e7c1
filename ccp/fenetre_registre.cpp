/*
 * Builds and drives a slip register for one Genre_bordereau. The constructor sizes the form by
 * kind and lays out a row of six buttons, the slip grid, and two panels (recount and notification)
 * that share one rectangle. Lister_bordereaux reloads bordereaux_ from the book and refills the
 * grid, so grid row i and bordereaux_[i] describe the same slip, and ligne_ is the row that
 * display, notify, delete and single recount act on. Writes go through the ccp service calls. The
 * window then either patches the grid cell and the cached entry, or relists from the book.
 */
#include "ccp/fenetre_registre.h"

#include <algorithm>

#include "ccp/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"

namespace ccp {

namespace {

// Message-box captions: Titre for ordinary messages and Attention for refusals. Rouge is the
// background of the cancel-notification label.
constexpr const char* Titre = "Tamervila";
constexpr const char* Attention = "ATTENTION";
constexpr long Rouge = forms::RGB(192, 0, 0);

// Grid column indexes, in the order of the titles, for TextMatrix reads and writes.
enum Colonne { Annee, Numero, Jour, Nombre, Montant, Notif };

// A panel title at the panel's top.
std::string Texte(const std::optional<int64_t>& v) { return v ? rt::Str(*v) : ""; }

}  // namespace

Fenetre_registre::Fenetre_registre(std::string nom, Genre_bordereau genre)
    : Form(std::move(nom)),
      Liste(Grid1, List1,
            {{980, forms::vbCenter},
             {580, forms::vbCenter},
             {1150, forms::vbCenter},
             {740, forms::vbCenter},
             {1600, forms::vbRightJustify, forms::Masque_cumul + " "},
             {600, forms::vbCenter}}),
      genre_(genre) {
    using namespace forms;
    // Ordinary slips get a fixed dialog frame without minimise or maximise, and the other kind
    // gets Cadre_fixe. The outer sizes differ, and everything below is placed from the resulting
    // client size.
    const bool ordinaire = genre == Genre_bordereau::Ordinaire;
    Caption(" ");
    if (ordinaire) {
        BorderStyle(vbFixedDialog);
        MinButton(false);
        MaxButton(false);
        Move(0, 0, 7848, 7500);
    } else {
        Cadre_fixe(*this, vbFixedSingle);
        Move(0, 0, 7908, 7428);
    }
    const int largeur = ScaleWidth() - 120;
    SSPanel1.Move(60, 60, largeur, ScaleHeight() - 120);
    Titre_panneau(Titre1, ordinaire ? "Bordereaux (Dépenses ordinaires)" : "Bordereaux (Dépenses de Fonctionnement)",
                  largeur);
    Titre1.FontSize(10);

    // The six buttons in one row: new, delete, display, notify, recount, quit.
    const struct {
        int indice;
        const char* image;
        const char* legende;
    } boutons[] = {{1, "nouveau", "Noiuveau"},  {2, "supprimer", "Supprimer"}, {3, "ouvrir", "Afficher"},
                   {4, "valider", "Notifier"},  {0, "calculatrice", "Recalcul"}, {5, "quitter", "Quitter"}};
    // Six slots of pas are centred in the panel, with each 480-wide image centred in its slot. For
    // example, if largeur were 7500, x0 = 150 and the third slot starts at 2550.
    const int pas = 1200, x0 = (largeur - 6 * pas) / 2;
    for (int k = 0; k < 6; ++k) {
        const int i = boutons[k].indice, x = x0 + k * pas;
        Image1.Load(i, SSPanel1).Move(x + (pas - 480) / 2, 480, 480, 480);
        Image1(i).Picture(boutons[k].image);
        Libelle(Label1.Load(i, SSPanel1), boutons[k].legende);
        Label1(i).Move(x + 60, 990, pas - 120, 255);
        Label1(i).Alignment(vbCenter);
    }
    Boutons(Image1, Label1);
    // Index 0 opens the recount panel directly. Disabling SSPanel1, which holds these buttons,
    // stops a second panel from opening over it.
    Image1.Click = [this](int i) {
        switch (i) {
            case 0:
                SSPanel1.Enabled(false);
                SSPanel3.Visible(true);
                break;
            case 1: Nouveau_bordereau(); break;
            case 2: Supprimer_bordereau(); break;
            case 3: Afficher_bordereau(); break;
            case 4: Ouvrir_notification(); break;
            default: Unload(); break;
        }
    };

    // The grid and its column titles.
    const int x_grille = (largeur - 5950) / 2, y_titres = 1500;
    Liste.Poser_titres({{Label2.Load(0, SSPanel1), "Année"},
                        {Label2.Load(1, SSPanel1), "N°"},
                        {Label2.Load(2, SSPanel1), "Date"},
                        {Label2.Load(3, SSPanel1), "Nbre"},
                        {Label2.Load(4, SSPanel1), "Montant"},
                        {Label2.Load(5, SSPanel1), "Notif"}},
                       x_grille, y_titres);
    // The grid fills the panel height below its titles, leaving a 240 margin at the bottom.
    Grid1.Move(x_grille, y_titres + 255, 5950, SSPanel1.Height() - y_titres - 255 - 240);
    List1.Visible(false);
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
    // Displays only when the grid has rows, so double-clicking an empty register does nothing.
    Grid1.DblClick = [this] {
        Choisir_ligne(Grid1.Row());
        if (Liste.Nombre() > 0) Afficher_bordereau();
    };

    // The recount panel: the selected slip or all of them.
    const int lp = 4200, xp = 60 + (largeur - lp) / 2;
    // The recount and notification panels use the same position and size, and only one can be
    // opened at a time.
    SSPanel3.Move(xp, 2400, lp, 2340);
    SSPanel3.Visible(false);
    Titre_panneau(Titre3, "Vérification des montants", lp);
    SSOption1.Load(0, SSPanel3).Move(600, 540, 3000, 315);
    SSOption1(0).Caption("Bordereau sélectionné");
    SSOption1.Load(1, SSPanel3).Move(600, 900, 3000, 315);
    SSOption1(1).Caption("Tous les bordereaux");
    SSOption1(0).Value(true);

    // The notification panel.
    SSPanel2.Move(xp, 2400, lp, 2340);
    SSPanel2.Visible(false);
    Titre_panneau(Titre2, "Notification", lp);
    Label4.Load(4, SSPanel2).Move(360, 480, lp - 720, 285);
    Label4(4).Caption("Bordereau N°");
    Label4.Load(7, SSPanel2).Move(360, 780, lp - 720, 285);
    Label4(7).Caption("Du");
    // Labels 8 and 9 occupy the same spot. Ouvrir_notification shows exactly one of them,
    // depending on whether the slip is already notified.
    for (int i : {4, 7}) Label4(i).FontBold(true);
    for (int i : {8, 9}) {
        Label4.Load(i, SSPanel2).Move(360, 1110, lp - 720, 315);
        Label4(i).Alignment(vbCenter);
        Label4(i).FontBold(true);
        Label4(i).Visible(false);
    }
    Label4(8).Caption("Notifier le bordereau");
    Label4(9).Caption("Annuler la Notification");
    Label4(9).ForeColor(vbWhite);
    Label4(9).BackColor(Rouge);

    // Confirm and close of each panel: a green tick and a red cross.
    for (int i = 0; i < 4; ++i) {
        // Indexes 0 and 1 go on the notification panel and 2 and 3 on the recount panel. Even
        // indexes confirm (left tick), odd indexes close (right cross).
        Image& im = Image2.Load(i, i < 2 ? static_cast<Conteneur&>(SSPanel2) : SSPanel3);
        im.Move(i % 2 == 0 ? lp / 2 - 780 : lp / 2 + 300, 1560, 480, 480);
        im.Picture(i % 2 == 0 ? "valider" : "annuler");
        im.ToolTipText(i % 2 == 1 ? "Retour" : i == 0 ? "Confirmer" : "Lancer la vérification");
    }
    Boutons(Image2);
    Image2.Click = [this](int i) {
        switch (i) {
            case 0:
                Notifier_bordereau();
                Fermer_panneaux();
                break;
            case 2:
                // The flag is cleared before the recount so that Appliquer alone decides whether
                // the success message shows.
                echec_recomptage_ = false;
                if (SSOption1(1).Value())
                    Actualiser_tous_bordereaux();
                else
                    Actualiser_bordereau(ligne_);
                if (!echec_recomptage_)
                    forms::MsgBox("Réactualisation teminée avec succcès", forms::vbInformation, Titre);
                Fermer_panneaux();
                break;
            default: Fermer_panneaux(); break;
        }
    };
}

void Fenetre_registre::Form_Load() {
    Icon("");
    forms::Centrer_form(*this);
    Caption(" ");
    Liste.Disposer();
    Lister_bordereaux();
}

// Hides both panels whichever one was open, and gives the buttons and grid back.
void Fenetre_registre::Fermer_panneaux() {
    SSPanel2.Visible(false);
    SSPanel3.Visible(false);
    SSPanel1.Enabled(true);
}

void Fenetre_registre::Choisir_ligne(int ligne) {
    // Any row outside the grid falls back to 0. For example, a Row() of -1 selects row 0.
    ligne_ = ligne >= 0 && ligne < Grid1.Rows() ? ligne : 0;
    Liste.Surligner(ligne_);
}

void Fenetre_registre::Lister_bordereaux() {
    // Replaces the cache before refilling, so indexes into bordereaux_ follow the new grid.
    bordereaux_ = Bordereaux_inscrits(genre_);
    Liste.Vider();
    for (const Bordereau_inscrit& b : bordereaux_)
        Liste.Ajouter({Texte(b.annee), Texte(b.numero), b.date ? b.date->dmy() : "", Texte(b.nombre),
                       Liste.Montant(Montant, b.montant), b.notifie ? "OUI" : ""},
                      b.cle);
    const bool vide = bordereaux_.empty();
    // With no slips, delete, display and notify are hidden, while new is always shown. Recount and
    // quit are left as they were.
    for (int i = 2; i <= 4; ++i) {
        Image1(i).Visible(!vide);
        Label1(i).Visible(!vide);
    }
    Image1(1).Visible(true);
    Label1(1).Visible(true);
    Choisir_ligne(0);
}

void Fenetre_registre::Appliquer(const Recomptage& r) {
    // Records a failure for the caller's success check. A failed recount changes nothing on
    // screen.
    echec_recomptage_ = !r.ok;
    if (!r.ok) {
        forms::MsgBox(r.Message_echec(), forms::vbCritical, Titre);
        return;
    }
    // Each change is matched to its slip by key, and keys not listed are skipped. The amount comes
    // from cents: 123456 gives 1234.56. The grid row is selected and the user told before the two
    // cells are rewritten.
    for (const Ecart_bordereau& e : r.ecarts) {
        const auto it = std::find_if(bordereaux_.begin(), bordereaux_.end(),
                                     [&](const Bordereau_inscrit& b) { return b.cle == e.cle; });
        if (it == bordereaux_.end()) continue;
        const int ligne = int(it - bordereaux_.begin());
        it->nombre = e.nombre;
        it->montant = double(e.centimes) / 100;
        Grid1.Row(ligne);
        forms::MsgBox("Ligne N° " + rt::Str(ligne + 1) + " réactualisée", forms::vbOKOnly, Titre);
        Grid1.TextMatrix(ligne, Nombre, rt::Str(e.nombre));
        Grid1.TextMatrix(ligne, Montant, Liste.Montant(Montant, it->montant));
    }
}

void Fenetre_registre::Actualiser_bordereau(int ligne) {
    // A row without a key leaves echec_recomptage_ as it was, and Appliquer does not run.
    if (!Liste.A_une_cle(ligne)) return;
    Appliquer(Recompter_bordereaux(genre_, Liste.Cle(ligne)));
}

void Fenetre_registre::Actualiser_tous_bordereaux() {
    Appliquer(Recompter_bordereaux(genre_));
    // The selection returns to the first row after a full recount.
    Choisir_ligne(0);
}

void Fenetre_registre::Nouveau_bordereau() {
    store::Etat& e = store::etat();
    const bool ordinaire = genre_ == Genre_bordereau::Ordinaire;
    if (!Depenses_a_mandater_existent(genre_)) {
        forms::MsgBox(ordinaire ? "Aucune dépense à mandater" : "Aucune dépense de fonctionnement à mandater",
                      forms::vbCritical, Titre);
        return;
    }
    // The composition answers 22 only when it saved a slip: no answer left from
    // an earlier opening may reload the register.
    e.Retour_dialogue = 0;
    // Only an answer of 22 reopens the base and relists, so that the new slip appears.
    forms::Afficher_fenetre(ordinaire ? "BDetail" : "BDetail2");
    if (e.Retour_dialogue != 22) return;
    store::Fermer_base();
    store::Ouvrir_base();
    Lister_bordereaux();
}

void Fenetre_registre::Afficher_bordereau() {
    if (!Liste.A_une_cle(ligne_)) return;
    store::Etat& e = store::etat();
    // Hands the slip to the display window through the shared state: its number (0 when it has
    // none), its date (empty when it has none), and its key as text.
    const Bordereau_inscrit& b = bordereaux_[size_t(ligne_)];
    e.Bordereau_affiche = b.numero.value_or(0);
    e.Texte_travail = b.date ? b.date->dmy() : "";
    e.Texte_auxiliaire = rt::Nombre_texte(b.cle);
    forms::Afficher_fenetre(genre_ == Genre_bordereau::Ordinaire ? "Aff_Bord" : "Aff_Brd2");
}

void Fenetre_registre::Ouvrir_notification() {
    if (!Liste.A_une_cle(ligne_)) return;
    // These fields are read from the grid cells, not from bordereaux_. notif_ keeps the Notif cell
    // so that Notifier_bordereau knows whether to notify or cancel.
    Label4(4).Caption("Bordereau N° : " + rt::Trim(Grid1.TextMatrix(ligne_, Numero)));
    Label4(7).Caption("Du : " + rt::Trim(Grid1.TextMatrix(ligne_, Jour)));
    notif_ = rt::Trim(Grid1.TextMatrix(ligne_, Notif));
    Label4(8).Visible(notif_.empty());
    Label4(9).Visible(!notif_.empty());
    SSPanel1.Enabled(false);
    SSPanel2.Visible(true);
}

void Fenetre_registre::Notifier_bordereau() {
    if (!Liste.A_une_cle(ligne_)) return;
    // true (an empty notif_) asks for a notification, and false asks for its cancellation,
    // matching the label that was shown.
    const Notification_faite r = ccp::Notifier_bordereau(Liste.Cle(ligne_), notif_.empty());
    std::string message;
    switch (r.etat) {
        case Notification::Faite:
            Grid1.TextMatrix(ligne_, Notif, "OUI");
            bordereaux_[size_t(ligne_)].notifie = true;
            message = "Bordereau norifié";
            break;
        case Notification::Annulee:
            Grid1.TextMatrix(ligne_, Notif, "");
            bordereaux_[size_t(ligne_)].notifie = false;
            message = "Notification annulée";
            break;
        case Notification::Introuvable: message = "Opération avortée"; break;
        // On failure the grid and cache keep their old Notif value, and only the error is shown.
        case Notification::Echec: forms::MsgBox(r.Message_echec(), forms::vbCritical, Titre); return;
    }
    forms::MsgBox(message, forms::vbInformation, Titre);
}

void Fenetre_registre::Supprimer_bordereau() {
    if (!Liste.A_une_cle(ligne_)) return;
    const std::string refus = "Suppression non autorisée ! ! !\nBordereau notifié ! ! !";
    // A notified slip is refused before confirmation is asked. The service may still answer
    // Notifie if the book changed since the listing.
    if (!rt::Trim(Grid1.TextMatrix(ligne_, Notif)).empty()) {
        forms::MsgBox(refus, forms::vbCritical, Attention);
        return;
    }
    if (!forms::Confirmer_suppression("Confirmer supression du bordereau N° " + rt::Trim(Grid1.TextMatrix(ligne_, Numero)) +
                                      "/ Année " + rt::Trim(Grid1.TextMatrix(ligne_, Annee))))
        return;
    const Bordereau_supprime r = ccp::Supprimer_bordereau(Liste.Cle(ligne_));
    switch (r.etat) {
        case Suppression::Faite:
            forms::MsgBox("Bordereau supprimé avec succès", forms::vbInformation, Titre);
            break;
        case Suppression::Notifie: forms::MsgBox(refus, forms::vbCritical, Attention); break;
        case Suppression::Introuvable: forms::MsgBox("Opération avortée", forms::vbInformation, Titre); break;
        case Suppression::Echec:
            // The book is as it was: so is the grid.
            forms::MsgBox(r.Message_echec(), forms::vbCritical, Titre);
            return;
    }
    // Relists after every answer except Echec, so rows removed or changed in the book disappear.
    Lister_bordereaux();
}

}  // namespace ccp
