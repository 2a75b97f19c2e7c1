/*
 * Builds and runs the slip display shared by both genres. The constructor lays out the grid, the
 * action panel and the destination panel, sizes them from the genre and the column widths, and
 * wires each button to a method. Form_Load reads the slip's number, date text and key from the
 * shared state, derives the transfer file's name and lists the lines. Listing fills the grid,
 * keeps each line's key in List1 and its mark in List2, and marks every line without an anomaly.
 * The mark methods keep List2, the "Avis V." column and marques_ in step; the action panel then
 * exports, prints the slip, or prints notices for the lines whose column reads "OUI".
 */
#include "ccp/fenetre_affichage.h"

#include <filesystem>
#include <system_error>

#include "ccp/commun.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"
#include "store/outils.h"

namespace ccp {

namespace fs = std::filesystem;

namespace {

constexpr const char* Titre = "Tamervila";
constexpr const char* Attention = "ATTENTION";
constexpr long Rouge = forms::RGB(192, 0, 0);

// The grid's column indexes, in the order of the column specs given to Liste. Montant and Avis
// address cells by these values.
enum Colonne { Numero, Nom, Prenom, Compte, Cle, Montant, Avis };

// A surname or a first name of twenty characters shows whole.
constexpr int Largeur_nom = forms::Largeur_colonne_champ(20);

std::string Message_erreur(const dao::Erreur& x) { return rt::Texte_erreur({x.Number, x.Description}); }

}  // namespace

// The seven column specs follow Colonne's order. The amount column formats with Masque_montant and
// a trailing blank.
Fenetre_affichage::Fenetre_affichage(std::string nom, Genre_bordereau genre)
    : Form(std::move(nom)),
      Liste(Grid1, List1,
            {{580, forms::vbCenter},
             {Largeur_nom},
             {Largeur_nom},
             {forms::Largeur_colonne_ccp, forms::vbCenter},
             {460, forms::vbCenter},
             {1230, forms::vbRightJustify, forms::Masque_montant + " "},
             {780, forms::vbCenter}},
            {&List2}),
      Destination(Dir1, Chemin, Image4),
      genre_(genre) {
    using namespace forms;
    Caption(" ");
    // The accounts' column shows the longest account a slip carries whole, the
    // names' columns the longest names: the window is wider by what they take
    // beyond their former 1190 and 2020 twips.
    constexpr int plus = Largeur_colonne_ccp - 1190 + 2 * (Largeur_nom - 2020);
    // The aids-and-loans slip is a sizable window with no control box or min/max buttons. The
    // operating-expenses slip gets a fixed dialog frame and a slightly different size.
    if (genre == Genre_bordereau::Ordinaire) {
        BorderStyle(vbSizable);
        ControlBox(false);
        MinButton(false);
        MaxButton(false);
        Move(0, 0, 9456 + plus, 8124);
    } else {
        Cadre_fixe(*this, vbFixedDialog);
        Move(0, 0, 9360 + plus, 8196);
    }
    // SSPanel1 fills the client area less 60 on every side; largeur is its width, and every x
    // below is measured inside it.
    const int largeur = ScaleWidth() - 120;
    SSPanel1.Move(60, 60, largeur, ScaleHeight() - 120);

    // The heading: the slip's number and date, then its number of lines.
    Label4.Load(10, SSPanel1).Move(180, 150, 3600, 900);
    Label4(10).Alignment(vbCenter);
    Label4(10).FontBold(true);
    Label4(10).FontSize(10);

    // Mark, unmark, mark all, unmark all; the action panel; close.
    const int x0 = largeur - 6 * 660 - 120;
    Rangee_boutons(Image1, SSPanel1, x0, 180, 660,
                   {{"cocher", "Marquer la ligne pour un avis de virement", [this] { Cocher_ligne(); }},
                    {"decocher", "Retirer la marque de la ligne", [this] { Decocher_ligne(); }},
                    {"cocher_tout", "Marquer toutes les lignes", [this] { Cocher_tout(); }},
                    {"decocher_tout", "Retirer toutes les marques", [this] { Decocher_tout(); }},
                    {"imprimer", "Action : export, impression", [this] { Ouvrir_action(); }},
                    {"quitter", "Fermer", [this] { Unload(); }}},
                   480);
    Libelle(Label1.Load(0, SSPanel1), "Sélection individuelle");
    // Each selection label spans two buttons: this one spans mark and unmark, and the next spans
    // mark all and unmark all.
    Label1(0).Move(x0 - 120, 720, 2 * 660 + 60, 255);
    Libelle(Label1.Load(1, SSPanel1), "   Sélection  Globale");
    Label1(1).Move(x0 + 2 * 660 - 120, 720, 2 * 660 + 60, 255);
    for (int i : {0, 1}) {
        Label1(i).Alignment(vbCenter);
        Label1(i).FontSize(7);
    }

    // The grid and its column titles.
    const int largeur_grille = 8280 + plus + 300, x_grille = (largeur - largeur_grille) / 2, y_titres = 1140;
    Liste.Poser_titres({{Label4.Load(5, SSPanel1), "N°"},
                        {Label4.Load(1, SSPanel1), "Nom"},
                        {Label4.Load(4, SSPanel1), "Prénom"},
                        {Label4.Load(0, SSPanel1), "CCP"},
                        {Label4.Load(3, SSPanel1), "Clé"},
                        {Label4.Load(6, SSPanel1), "Montant"},
                        {Label4.Load(9, SSPanel1), "Avis V."}},
                       x_grille, y_titres);
    // The grid starts under the 255-high titles and leaves 720 at the bottom for the total and the
    // anomaly note.
    const int y_grille = y_titres + 255, h_grille = SSPanel1.Height() - y_grille - 720;
    Grid1.Move(x_grille, y_grille, largeur_grille, h_grille);
    List1.Visible(false);
    List2.Visible(false);
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
    // A double click toggles the clicked line's mark. Marking can still be refused, with a
    // message, when the line cannot be paid.
    Grid1.DblClick = [this] {
        Choisir_ligne(Grid1.Row());
        if (lignes_.empty()) return;
        if (Marquee(ligne_))
            Decocher_ligne();
        else
            Cocher_ligne();
    };

    // The total under the amounts; what stops the slip, under the grid's left part.
    const int x_montant = x_grille + 580 + 2 * Largeur_nom + Largeur_colonne_ccp + 460;
    // The total of a slip, a sum, takes the room of one on the left of its column.
    const int x_total = x_montant + 1230 - forms::Largeur_boite_somme;
    // The total box's right edge meets the amount column's right edge. The red note fills the
    // width from the grid's left edge to 120 short of the total box.
    Label4.Load(2, SSPanel1).Move(x_total, y_grille + h_grille + 60, forms::Largeur_boite_somme, 285);
    Label4(2).Alignment(vbRightJustify);
    Label4(2).FontBold(true);
    Label4(2).BorderStyle(1);
    Label4.Load(13, SSPanel1).Move(x_grille, y_grille + h_grille + 60, x_total - x_grille - 120, 570);
    Label4(13).ForeColor(Rouge);
    Label4(13).FontBold(true);
    Label4(13).WordWrap(true);

    // "Action . . .": export, print the slip, print the notices.
    const int la = 4500, xa = 60 + (largeur - la) / 2;
    SSPanel2.Move(xa, 2100, la, 2760);
    SSPanel2.Visible(false);
    Titre_panneau(Titre2, "Action . . .", la);
    const char* options[] = {"Export --> Fichier Disque", "Imprimer le bordereau", "Imprimer les avis de V."};
    for (int i = 0; i < 3; ++i) {
        SSOption1.Load(i, SSPanel2).Move(720, 510 + i * 390, 3300, 315);
        SSOption1(i).Caption(options[i]);
    }
    Rangee_boutons(Image2, SSPanel2, la / 2 - 780, 1860, 1080,
                   {{"valider", "Lancer", [this] { Lancer_action(); }},
                    {"annuler", "Retour", [this] { Retour_principal(); }}});

    // "Destination": the file's name and the folder it goes to.
    const int ld = 6600, xd = 60 + (largeur - ld) / 2;
    SSPanel3.Move(xd, 1500, ld, 5400);
    SSPanel3.Visible(false);
    Titre_panneau(Titre3, "Destination", ld);
    Label4.Load(11, SSPanel3).Move(240, 510, 1700, 255);
    Label4(11).Caption("Nom du fichier");
    Label4.Load(12, SSPanel3).Move(2040, 480, 2400, 315);
    Label4(12).BorderStyle(1);
    Label4(12).BackColor(vbWhite);
    Label4(12).Alignment(vbCenter);
    Label4(12).FontBold(true);
    Label4.Load(8, SSPanel3).Move(240, 960, 1700, 255);
    Label4(8).Caption("Dossier");
    Chemin.Move(240, 1245, ld - 900, 300);
    Chemin.BorderStyle(1);
    Chemin.BackColor(vbWhite);
    Chemin.FontSize(7);
    Image4.Move(ld - 600, 1230, 330, 330);
    Image4.Picture("precedent");
    Image4.ToolTipText("Dossier parent");
    Dir1.Move(240, 1650, ld - 480, 2700);
    Rangee_boutons(Image3, SSPanel3, ld / 2 - 780, 4560, 1080,
                   {{"enregistrer", "Ecrire le fichier de virement", [this] {
                         Exporter_fichier_CCP();
                         Retour_action();
                     }},
                    {"annuler", "Retour", [this] { Retour_action(); }}});
}

// The date text is parsed; when it is not a date, nom_fichier_ stays empty, and the export then
// skips its check for an existing file. The folder chooser opens on ARCHIVES under the program's
// folder.
void Fenetre_affichage::Form_Load() {
    store::Etat& e = store::etat();
    Icon("");
    forms::Centrer_form(*this);
    Caption(" ");
    numero_ = long(e.Bordereau_affiche);
    texte_date_ = rt::Trim(e.Texte_travail);
    date_ = forms::Date_saisie(texte_date_);
    cle_ = forms::Cle_lue(e.Texte_auxiliaire);
    nom_fichier_ = date_ ? Nom_fichier_virement(*date_, numero_) : "";
    Destination.Ouvrir_sous_dossier(e.Dossier_programme, "ARCHIVES");
    Liste.Disposer();
    Lister_lignes_bordereau();
}

// An out-of-range row, such as -1 or any row of an empty list, falls back to 0. Callers therefore
// test lignes_.empty() before acting on ligne_.
void Fenetre_affichage::Choisir_ligne(int ligne) {
    ligne_ = ligne >= 0 && ligne < int(lignes_.size()) ? ligne : 0;
    Liste.Surligner(ligne_);
}

void Fenetre_affichage::Lister_lignes_bordereau() {
    // Reloading rebuilds the lines from genre_ and cle_, and resets the mark count and the total
    // before refilling the grid.
    lignes_ = Lignes_bordereau(genre_, cle_);
    marques_ = 0;
    total_ = Total_centimes(lignes_);
    Liste.Vider();
    int anomalies = 0;
    for (size_t i = 0; i < lignes_.size(); ++i) {
        const Ligne_bordereau& l = lignes_[i];
        const bool saine = l.anomalie.empty();
        // Every sound line starts marked: it is added with "1" in List2 and "OUI" in Avis. Lines
        // with an anomaly start unmarked.
        if (saine)
            ++marques_;
        else
            ++anomalies;
        const std::string cle = rt::Trim(l.cle_ccp);
        // Example: a third line with an anomaly shows "!3" under N° and an empty Avis cell. Only
        // the aids-and-loans genre puts a leading blank before the key.
        Liste.Ajouter({(saine ? "" : "!") + rt::Str(long(i + 1)), " " + l.nom, " " + l.prenom,
                       " " + (l.compte ? rt::Str(*l.compte) : std::string()),
                       genre_ == Genre_bordereau::Ordinaire ? " " + cle : cle, Liste.Montant(Montant, l.montant),
                       saine ? "OUI" : ""},
                      l.cle, {saine ? "1" : "0"});
    }
    std::string entete = "Bordereau  N° " + rt::Str(numero_) + "\n Du : " + texte_date_ + "\n";
    if (!lignes_.empty()) entete += rt::Str(long(lignes_.size())) + " Bénéficiaires";
    Label4(10).Caption(entete);
    // A zero total shows an empty box rather than 0.
    Label4(2).Caption(total_ != 0 ? rt::Format_centimes(total_, forms::Masque_montant) + " " : "");
    std::string note;
    if (anomalies > 0) {
        // Anomalie_bloquante names one line. With three bad lines the note reads "! <its text> (3
        // lignes en anomalie) : bordereau ni imprimé ni exporté."
        note = "! " + Anomalie_bloquante(lignes_);
        if (anomalies > 1) note += " (" + rt::Nombre_texte(anomalies) + " lignes en anomalie)";
        note += " : bordereau ni imprimé ni exporté.";
    }
    Label4(13).Caption(note);
    Choisir_ligne(0);
}

// Marquer checks nothing itself. Each of its four callers here tests Marquee first, so marques_
// stays equal to the number of "1" entries in List2.
void Fenetre_affichage::Marquer(int ligne, bool marque) {
    List2.List(ligne, marque ? "1" : "0");
    marques_ += marque ? 1 : -1;
    Grid1.TextMatrix(ligne, Avis, marque ? "OUI" : "");
}

// Cocher_ligne passes signaler true and warns the clerk; Cocher_tout passes false and skips bad
// lines without a word.
bool Fenetre_affichage::Payable(int ligne, bool signaler) const {
    const std::string& anomalie = lignes_[size_t(ligne)].anomalie;
    if (anomalie.empty()) return true;
    if (signaler)
        forms::MsgBox("Ligne N°" + rt::Str(ligne + 1) + " : " + anomalie + ".\nCette ligne ne peut pas recevoir d'avis de virement.",
                      forms::vbCritical, Attention);
    return false;
}

void Fenetre_affichage::Cocher_ligne() {
    if (lignes_.empty() || Marquee(ligne_) || !Payable(ligne_, true)) return;
    Marquer(ligne_, true);
}

void Fenetre_affichage::Decocher_ligne() {
    if (lignes_.empty() || !Marquee(ligne_)) return;
    Marquer(ligne_, false);
}

void Fenetre_affichage::Cocher_tout() {
    for (size_t i = 0; i < lignes_.size(); ++i)
        if (!Marquee(int(i)) && Payable(int(i), false)) Marquer(int(i), true);
}

void Fenetre_affichage::Decocher_tout() {
    for (size_t i = 0; i < lignes_.size(); ++i)
        if (Marquee(int(i))) Marquer(int(i), false);
}

// Printing the slip is preselected, and the notices option is disabled while no line is marked.
// The main panel stays disabled until Retour_principal.
void Fenetre_affichage::Ouvrir_action() {
    SSOption1(1).Value(true);
    SSOption1(2).Enabled(marques_ > 0);
    SSPanel1.Enabled(false);
    SSPanel2.Visible(true);
}

void Fenetre_affichage::Lancer_action() {
    // Export checks the anomalies before showing the destination panel, and Exporter_fichier_CCP
    // checks them again. The two print options run with the action panel left open.
    if (SSOption1(0).Value()) {
        if (!Sans_anomalie("Export du fichier refusé")) return;
        Label4(12).Caption(nom_fichier_);
        SSPanel2.Visible(false);
        SSPanel3.Visible(true);
    } else if (SSOption1(1).Value()) {
        Imprimer_bordereau();
    } else if (SSOption1(2).Value()) {
        Imprimer_avis_virement();
    }
}

void Fenetre_affichage::Retour_principal() {
    SSPanel2.Visible(false);
    SSPanel1.Enabled(true);
}

void Fenetre_affichage::Retour_action() {
    SSPanel3.Visible(false);
    SSPanel2.Visible(true);
}

bool Fenetre_affichage::Sans_anomalie(const std::string& refus) const {
    const std::string m = Anomalie_bloquante(lignes_);
    if (m.empty()) return true;
    forms::MsgBox(m + ".\n" + refus + " tant que cette ligne reste sur le bordereau.", forms::vbCritical, Attention);
    return false;
}

// The report template depends on the genre. Anomalies are checked before the template's presence,
// and a database error while preparing the tables stops the print.
void Fenetre_affichage::Imprimer_bordereau() {
    const std::string modele = genre_ == Genre_bordereau::Ordinaire ? "F_CH102.RPT" : "F_CH102B.RPT";
    if (!Sans_anomalie("Impression du bordereau refusée")) return;
    if (!store::Modele_present(modele)) return;
    try {
        forms::Sablier sablier;
        Preparer_impression_bordereau(lignes_);
    } catch (const dao::Erreur& x) {
        forms::MsgBox(Message_erreur(x), forms::vbCritical, Titre);
        return;
    }
    store::Imprimer_etat(Report1, modele, "");
}

void Fenetre_affichage::Imprimer_avis_virement() {
    const std::string modele = genre_ == Genre_bordereau::Ordinaire ? "F_CH50.RPT" : "F_CH50B.RPT";
    if (!store::Modele_present(modele)) return;
    std::vector<int64_t> cles;
    for (size_t i = 0; i < lignes_.size(); ++i)
        if (rt::Trim(Grid1.TextMatrix(int(i), Avis)) == "OUI") cles.push_back(Liste.Cle(int(i)));
    if (cles.empty()) {
        forms::MsgBox("Aucune sélection", forms::vbInformation, Titre);
        return;
    }
    try {
        forms::Sablier sablier;
        Ecrire_textes_bordereau(std::nullopt);
    } catch (const dao::Erreur& x) {
        forms::MsgBox(Message_erreur(x), forms::vbCritical, Titre);
        return;
    }
    // The print is limited by a formula built from the genre and the selected keys.
    store::Imprimer_etat(Report1, modele, Formule_avis(genre_, cles));
}

void Fenetre_affichage::Exporter_fichier_CCP() {
    if (!Sans_anomalie("Export du fichier refusé")) return;
    // The empty-slip check comes after the anomaly check, so a slip with a bad line reports the
    // anomaly first.
    if (lignes_.empty()) {
        forms::MsgBox("Aucune dépense dans ce bordereau", forms::vbCritical, Attention);
        return;
    }
    const fs::path dossier = Destination.Dossier();
    // A file of that name already there (an earlier export, a number given again
    // after a deletion) is replaced only when the clerk says so.
    fs::path existant;
    if (!nom_fichier_.empty()) {
        existant = rt::Fichier_du_dossier(dossier, nom_fichier_);
        // The earlier file is looked up in the chosen folder. When it is absent, existant is
        // cleared, so the removal below never runs.
        if (!store::Fichier_existe(existant, store::Attribut_normal))
            existant.clear();
        else if (!forms::Confirmer_suppression("Le fichier " + existant.filename().string() +
                                               " existe déjà dans ce dossier.\nVoulez-vous le remplacer ?"))
            return;
    }
    Resultat_virement r;
    try {
        forms::Progression progression("Export du fichier", true);
        // An unparsed slip date is passed as a default rt::Date. The callback reports each step's
        // progress to the cancellable progress window.
        r = Ecrire_fichier_virement(dossier, Virement_du_bordereau(date_.value_or(rt::Date{}), numero_, lignes_),
                                    [&progression](int64_t fait, int64_t total) {
                                        progression.Rapporter("Écriture du fichier", fait, total);
                                    });
    } catch (const forms::Annulation&) {
        return;  // the file was still under its temporary name: nothing is left, an older one stays
    }
    if (!r.ok) {
        forms::MsgBox(r.message, forms::vbCritical, Attention);
        return;
    }
    // The file replaced had its name in other letters: it goes, the new one stays.
    if (!existant.empty() && existant != r.chemin) {
        std::error_code ec;
        fs::remove(existant, ec);
    }
    // On success the writer's own message is shown as information.
    forms::MsgBox(r.message, forms::vbOKOnly, Titre);
}

}  // namespace ccp
