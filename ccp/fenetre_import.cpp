/*
 * Builds and drives the debit-import window. The constructor lays out a two-tab form, one tab for
 * the loaded file's lines with their counters and total and one for the history of imported files,
 * plus two panels drawn over the tabs: one to choose the source file and one to choose what to
 * print. Form_Load resets the grids, opens the file chooser on the program folder, lists the
 * history and shows the file panel. Charger replaces import_ only after a successful read, and
 * Enregistrer and Imprimer then work on import_ as it stands. While either panel is shown, the tab
 * control stays disabled.
 */
#include "ccp/fenetre_import.h"

#include "ccp/commun.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace ccp {

namespace {

// Message-box captions: Titre for ordinary messages and Attention for refusals. Modele is the
// report template that Imprimer checks for and then prints through.
constexpr const char* Titre = "Tamervila";
constexpr const char* Attention = "ATTENTION";
constexpr const char* Modele = "F_CCP.RPT";

// Widths of the lines grid and of the history grid. A line's name (27
// characters of the file) and object (20), each after a blank, declared 3580
// and 1640 twips wide, show whole: the window widens by what they take.
constexpr int Lettres_nom = 1 + 27, Lettres_objet = 1 + 20;
constexpr int Largeur_lignes = 480 + 1310 + forms::Largeur_colonne_champ(Lettres_nom) + 1550 + 1190 +
                               forms::Largeur_colonne_champ(Lettres_objet) + 610;
// The history grid's six column widths summed: 600+4060+600+1550+1310+1190 = 9310 twips.
constexpr int Largeur_archives = 600 + 4060 + 600 + 1550 + 1310 + 1190;
// The computed widths of the name and object columns minus their declared 3580 and 1640. This can
// be negative, in which case the window narrows rather than widens.
constexpr int Elargissement = Largeur_lignes - (480 + 1310 + 3580 + 1550 + 1190 + 1640 + 610);
// For example, if the two field columns come to 3780 and 1740, Elargissement is 200+100 = 300 and
// the client area is 11760 wide.
constexpr int Largeur_client = 11460 + Elargissement;

// Styles one of the bordered, white, centred, bold, 285-high boxes that Afficher_compteurs fills.
void Compteur(forms::Label& l, int x, int y, int largeur) {
    l.Move(x, y, largeur, 285);
    l.BorderStyle(1);
    l.BackColor(forms::vbWhite);
    l.Alignment(forms::vbCenter);
    l.FontBold(true);
}

}  // namespace

// Members are built in declaration order, so Liste1, Liste2 and Origine_fichier rely on Grid1,
// Grid2, List2, SSPanel2, the file widgets and SSOption1 being declared before them. Both column
// lists repeat the terms summed in Largeur_lignes and Largeur_archives, so a width changed in one
// place must change in the other.
Fenetre_import::Fenetre_import(std::string nom, Origine origine, const std::string& titre_origine)
    : Form(std::move(nom)),
      Liste1(Grid1,
             {{480, forms::vbCenter},
              {1310, forms::vbRightJustify},
              forms::Colonne_abregee(3580, Lettres_nom),
              {1550, forms::vbRightJustify},
              {1190, forms::vbCenter},
              forms::Colonne_abregee(1640, Lettres_objet),
              {610, forms::vbCenter}}),
      Liste2(Grid2, List2,
             {{600, forms::vbCenter},
              {4060},
              {600, forms::vbRightJustify},
              {1550, forms::vbRightJustify},
              {1310, forms::vbRightJustify},
              {1190, forms::vbCenter}}),
      Origine_fichier(Dir1, Chemin, Image4, File1, SSOption1.Load(0, SSPanel2), SSOption1.Load(1, SSPanel2)),
      origine_(origine) {
    using namespace forms;
    Caption(" ");
    Cadre_fixe(*this, vbFixedSingle);
    Move(0, 0, Largeur_client, 9504);
    // The first Move makes ScaleWidth and ScaleHeight report the client area at that outer size.
    // The second Move adds the border back. For example, if ScaleWidth came out 120 short, the
    // outer width grows by 120 so the client is exactly Largeur_client wide.
    Move(0, 0, 2 * Largeur_client - ScaleWidth(), 2 * 9504 - ScaleHeight());  // a client area that wide, 9504 high
    const int lt = Largeur_client - 240;

    // The path of the file chosen, across the top.
    Label4.Load(10).Move(120, 90, lt, 285);
    // Label 10 holds the path. File1.Click writes the clicked file here, and Charger puts back
    // import_'s own path whenever a load does not go through.
    Label4(10).BorderStyle(1);
    Label4(10).BackColor(vbWhite);
    Label4(10).FontSize(8);

    SSTab1.Move(120, 450, lt, 8940);
    Libelle(SSTab1, 0, "Détail du fichier");
    Libelle(SSTab1, 1, "Fichiers Archivés");
    Conteneur& detail = SSTab1.Page(0);
    Conteneur& archives = SSTab1.Page(1);

    // The detail tab: the titles, the four buttons, the counters, the lines.
    Libelle(Label1.Load(0, detail), "Prélèvements CCP");
    Label1(0).Move(240, 540, 4500, 345);
    Label1(0).FontBold(true);
    Label1(0).FontSize(14);
    Libelle(Label1.Load(1, detail), titre_origine);
    Label1(1).Move(240, 930, 4500, 285);
    Label1(1).FontBold(true);
    Label1(1).FontSize(10);
    // The index, not the position, decides the action in Image1.Click: 0 saves, 1 opens print, 3
    // reopens the file panel, and any other index unloads. k only places the buttons left to right
    // in 1320-wide slots, with the 480-wide image centred at x+420.
    const struct {
        int indice;
        const char* image;
        const char* legende;
    } boutons[] = {{3, "zoom", "ZOOM"}, {0, "enregistrer", "Sauveg."}, {1, "imprimer", "Imprimer"}, {2, "quitter", "Quitter"}};
    for (int k = 0; k < 4; ++k) {
        const int i = boutons[k].indice, x = 5700 + k * 1320;
        Image1.Load(i, detail).Move(x + 420, 510, 480, 480);
        Image1(i).Picture(boutons[k].image);
        Libelle(Label8.Load(i, detail), boutons[k].legende);
        Label8(i).Move(x + 60, 1020, 1200, 255);
        Label8(i).Alignment(vbCenter);
    }
    const int yc = 1500;
    // Each entry pairs a caption in Label1 with a counter in Label4. The counter sits 60 to the
    // right of its caption. For example, the first caption spans 180 to 2460, so counter 21 starts
    // at 2520.
    const struct {
        int legende, compteur, x, largeur;
        const char* texte;
    } compteurs[] = {{2, 21, 180, 2280, "Enregistrements incorrects"},
                     {3, 23, 3300, 1980, "Dossiers introuvables"},
                     {4, 24, 6120, 1560, "Dossiers valides"}};
    for (const auto& c : compteurs) {
        Libelle(Label1.Load(c.legende, detail), c.texte);
        Label1(c.legende).Move(c.x, yc + 30, c.largeur, 255);
        Label1(c.legende).Alignment(vbRightJustify);
        Compteur(Label4.Load(c.compteur, detail), c.x + c.largeur + 60, yc, 660);
    }
    // Label4(26), with no caption, receives the count of lines read.
    Compteur(Label4.Load(26, detail), 9420, yc, 900);

    // Centres the grid and its borders in the tab. The titles are one 255-high row above the grid.
    const int xg = (lt - Largeur_lignes - forms::Largeur_bord_grille) / 2, yt = 1980;
    Liste1.Poser_titres({{Label2.Load(0, detail), "N°"},
                         {Label2.Load(1, detail), "N° CCP"},
                         {Label2.Load(2, detail), "NOM  et  PRENOM"},
                         {Label2.Load(3, detail), "Montant"},
                         {Label2.Load(4, detail), "Date"},
                         {Label2.Load(5, detail), "Objet"},
                         {Label2.Load(6, detail), "Obs"}},
                        xg, yt);
    Grid1.Move(xg, yt + 255, Largeur_lignes + forms::Largeur_bord_grille, 5820);
    Liste1.Disposer();
    List1.Visible(false);
    // The total sits under the Montant column: past columns 0 and 1, past the name column's actual
    // width, and 60 below the grid's bottom at yt+255+5820.
    Label4.Load(2, detail).Move(xg + 480 + 1310 + Liste1.Largeur(2), yt + 255 + 5880, 1550, 285);
    Label4(2).Alignment(vbRightJustify);
    Label4(2).BorderStyle(1);
    Label4(2).BackColor(vbWhite);
    Label4(2).FontBold(true);
    Grid1.Click = [this] { Liste1.Surligner(Grid1.Row()); };

    // The history tab.
    Image1.Load(4, archives).Move(lt - 1140, 510, 480, 480);
    Image1(4).Picture("quitter");
    Libelle(Label8.Load(4, archives), "Quitter");
    Label8(4).Move(lt - 1500, 1020, 1200, 255);
    Label8(4).Alignment(vbCenter);
    // The history titles take two rows of 510 in all, so Grid2 starts that far below ya.
    const int xa = (lt - Largeur_archives - forms::Largeur_bord_grille) / 2, ya = 1740;
    Liste2.Poser_titres({{Label2.Load(10, archives), "N°"},
                         {Label2.Load(11, archives), "Fichier"},
                         {Label2.Load(12, archives), "Nbre"},
                         {Label2.Load(13, archives), "Total"},
                         {Label2.Load(14, archives), "N° CCP"},
                         {Label2.Load(15, archives), "Date"}},
                        xa, ya, 510);
    // Group captions span the columns given: Nbre and Total, then N° CCP and Date.
    Liste2.Poser_groupe({Label2.Load(16, archives), "Récap"}, 2, 3);
    Liste2.Poser_groupe({Label2.Load(17, archives), "Première Ligne"}, 4, 5);
    Grid2.Move(xa, ya + 510, Largeur_archives + forms::Largeur_bord_grille, 6240);
    List2.Visible(false);
    Grid2.Click = [this] { Liste2.Surligner(Grid2.Row()); };

    Boutons(Image1, Label8);
    // Indexes 2 and 4 are the Quitter buttons of the two tabs, and both fall to the default.
    Image1.Click = [this](int i) {
        switch (i) {
        case 0: Enregistrer(); break;
        case 1: Montrer_impression(); break;
        case 3: Montrer_choix(); break;
        default: Unload(); break;
        }
    };

    // The file panel, over the tabs.
    const int lp = 8400;
    SSPanel2.Move((Largeur_client - lp) / 2, 1350, lp, 6960);
    Titre_panneau(Label6.Load(0, SSPanel2), "Recherche --> Origine", lp);
    Libelle(Label6.Load(1, SSPanel2), "Dossier");
    Label6(1).Move(240, 540, 3000, 255);
    Chemin.Move(240, 810, lp - 900, 300);
    Chemin.BorderStyle(1);
    Chemin.BackColor(vbWhite);
    Chemin.FontSize(7);
    Image4.Move(lp - 600, 795, 330, 330);
    Image4.Picture("precedent");
    Image4.ToolTipText("Dossier parent");
    Dir1.Move(240, 1500, 3840, 4200);
    Libelle(Label6.Load(2, SSPanel2), "Fichier d'origine");
    Label6(2).Move(4320, 1230, 3000, 255);
    File1.Move(4320, 1500, lp - 4560, 4200);
    Libelle(Label6.Load(3, SSPanel2), "Extension :");
    Label6(3).Move(240, 5940, 1200, 255);
    SSOption1(0).Move(1500, 5910, 1020, 315);
    SSOption1(1).Move(2640, 5910, 900, 315);
    Rangee_boutons(Image2, SSPanel2, lp - 2400, 5820, 1020,
                   {{"valider", "Charger le fichier", [this] { Charger(); }},
                    {"annuler", "Fermer", [this] { Fermer_choix(); }}});
    // Only shows the clicked path. Nothing is read until Charger runs.
    File1.Click = [this] { Label4(10).Caption(Origine_fichier.Fichier_choisi().string()); };
    File1.DblClick = [this] { Charger(); };

    // The print panel.
    const int li = 4500;
    SSPanel3.Move((Largeur_client - li) / 2, 3000, li, 2700);
    SSPanel3.Visible(false);
    Titre_panneau(Label7, "Imprimer . . .", li);
    Option1.Load(0, SSPanel3).Move(360, 600, li - 600, 315);
    Option1(0).Caption("L'ensemble des enregistrements");
    Option1.Load(1, SSPanel3).Move(360, 960, li - 600, 315);
    Option1(1).Caption("Les enregistrements incorrects");
    // Printing defaults to the flagged lines.
    Option1(1).Value(true);
    Rangee_boutons(Image3, SSPanel3, li / 2 - 780, 1620, 1080,
                   {{"imprimer", "Imprimer", [this] { Imprimer(); }},
                    {"annuler", "Fermer", [this] { Fermer_impression(); }}});
}

// Activer_sauvegarde comes last so that the save button matches import_. An exception from
// Lister_fichiers_archives is not caught here, unlike after a save.
void Fenetre_import::Form_Load() {
    store::Etat& e = store::etat();
    Icon("");
    forms::Placer_sous_principale(*this, 350);
    Caption(" ");
    Liste1.Disposer();
    Liste2.Disposer();
    Liste1.Vider();
    List1.Clear();
    Origine_fichier.Ouvrir(e.Dossier_programme);
    Lister_fichiers_archives();
    SSTab1.Tab(0);
    SSPanel3.Visible(false);
    Montrer_choix();
    Activer_sauvegarde();
}

void Fenetre_import::Montrer_choix() {
    SSTab1.Enabled(false);
    SSPanel2.Visible(true);
}

void Fenetre_import::Fermer_choix() {
    SSPanel2.Visible(false);
    SSTab1.Enabled(true);
}

// With nothing loaded, the print panel never opens.
void Fenetre_import::Montrer_impression() {
    if (!import_.Charge()) return;
    SSTab1.Enabled(false);
    SSPanel3.Visible(true);
}

void Fenetre_import::Fermer_impression() {
    SSPanel3.Visible(false);
    SSTab1.Enabled(true);
}

void Fenetre_import::Activer_sauvegarde() {
    // Saving is offered only for a loaded import that has not yet been saved.
    const bool actif = import_.Charge() && !import_.enregistre;
    Image1(0).Enabled(actif);
    Label8(0).Enabled(actif);
}

void Fenetre_import::Afficher_lignes() {
    // The grid and List1 are refilled in step, so grid row i and List1 item i are the same line.
    Liste1.Vider();
    List1.Clear();
    for (const Ligne_prelevement& l : import_.lecture.lignes) {
        const std::array<std::string, 7> c = l.Cellules();
        Liste1.Ajouter(std::vector<std::string>(c.begin(), c.end()));
        List1.AddItem(l.compte_texte);
    }
    Label4(2).Caption(import_.lecture.Texte_total());
    Liste1.Surligner(0);
}

void Fenetre_import::Afficher_compteurs() {
    const Compteurs c = import_.lecture.Compter();
    Label4(21).Caption(rt::Str(c.incorrects));
    Label4(23).Caption(rt::Str(c.introuvables));
    Label4(24).Caption(rt::Str(c.valides));
    Label4(26).Caption(rt::Str(c.lus));
}

void Fenetre_import::Charger() {
    const std::filesystem::path chemin = Origine_fichier.Fichier_choisi();
    if (chemin.empty()) {
        forms::MsgBox("Sélection omise", forms::vbCritical, Attention);
        return;
    }
    // The file is read into a local object, so that a cancel, a thrown error or a refused read
    // leaves import_ and the window untouched.
    Import_prelevements imp;
    {
        forms::Sablier s;
        // Progression is declared inside the try, so it is destroyed before either handler runs.
        try {
            forms::Progression progression("Chargement du fichier", true);
            imp = Charger_prelevements(origine_, chemin, progression.Rapport());
        } catch (const forms::Annulation&) {
            // Nothing changes on screen: the lines loaded before stay.
            Label4(10).Caption(import_.chemin.string());
            return;
        } catch (const dao::Erreur& x) {
            Label4(10).Caption(import_.chemin.string());
            forms::MsgBox(Texte_erreur(x), forms::vbExclamation, Titre);
            return;
        }
    }
    // The panel closes only once the read returned. After a thrown error it stays open for another
    // choice.
    Fermer_choix();
    if (!imp.lecture.ok()) {
        // Nothing changes on screen: the lines loaded before stay, under the path
        // of their own file, not of the file refused.
        Label4(10).Caption(import_.chemin.string());
        // A missing record gets a plain box; any other read failure gets a critical one.
        const int icone = imp.lecture.echec == Echec_lecture::Introuvable ? forms::vbOKOnly : forms::vbCritical;
        forms::MsgBox(imp.lecture.message, icone, Titre);
        return;
    }
    import_ = std::move(imp);
    Label4(10).Caption(import_.chemin.string());
    Afficher_lignes();
    Afficher_compteurs();
    Activer_sauvegarde();
    // A mismatch only warns: the lines stay loaded and can still be saved.
    if (!import_.lecture.Concorde()) forms::MsgBox(import_.lecture.Message_ecart(), forms::vbExclamation, Titre);
}

void Fenetre_import::Enregistrer() {
    if (!import_.Charge() || import_.enregistre) return;
    Import_enregistre r;
    {
        forms::Sablier s;
        forms::Progression progression("Sauvegarde des prélèvements");
        r = Enregistrer_prelevements(import_, progression.Rapport());
    }
    // The three failure states leave the screen as it was, differing only in icon and caption.
    switch (r.etat) {
    case Import_enregistre::Etat::Deja_sauvegarde:
    case Import_enregistre::Etat::Ecart_entete: forms::MsgBox(r.Message(), forms::vbCritical, Attention); return;
    case Import_enregistre::Etat::Echec: forms::MsgBox(r.Message(), forms::vbExclamation, Titre); return;
    case Import_enregistre::Etat::Enregistre: break;
    }
    Afficher_lignes();
    Afficher_compteurs();
    Activer_sauvegarde();
    try {
        Lister_fichiers_archives();
    } catch (const dao::Erreur&) {
        // The save is in the book; the history shows at the next opening.
    }
    forms::MsgBox(r.Message(), forms::vbInformation, Titre);
}

void Fenetre_import::Imprimer() {
    // Option 0 means all lines, so signalees is true for the flagged-lines choice.
    const bool signalees = !Option1(0).Value();
    if (signalees && import_.Signalees() == 0) {
        forms::MsgBox("Aucun enregistrement incorrect", forms::vbOKOnly, Titre);
        return;
    }
    // Without the template, nothing is prepared or printed.
    if (!store::Modele_present(Modele)) return;
    try {
        Preparer_impression_prelevements(import_, signalees);
    } catch (const dao::Erreur& x) {
        forms::MsgBox(Texte_erreur(x), forms::vbExclamation, Titre);
        return;
    }
    store::Imprimer_etat(Report1, Modele, "");
}

void Fenetre_import::Lister_fichiers_archives() {
    Liste2.Vider();
    long n = 0;
    // Rows are numbered from 1. Text cells get a space on the side away from their alignment, and
    // a.num goes in as the row's key. A missing date shows as empty.
    for (const Fichier_archive& a : Fichiers_archives())
        Liste2.Ajouter({rt::Str(++n), a.fichier.empty() ? "" : " " + a.fichier, rt::Str(a.nombre) + " ",
                        rt::Str(a.total) + " ", rt::Str(a.n_ccp) + " ", a.date ? a.date->dmy() : ""},
                       a.num);
    Liste2.Surligner(0);
}

}  // namespace ccp
