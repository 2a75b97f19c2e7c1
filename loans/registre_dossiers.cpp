/*
 * Builds the window shared by the loan registers: a title over its shadow, a bar of six picture
 * buttons, the grid with its key list, an entry panel and a filter panel. All of it shifts right
 * by surplus_ when the columns need more than the standard grid width. The grid handlers,
 * Ligne_choisie and the panels' visibility work together so that a row change while the entry is
 * open first asks to abandon it. The filter panel's nature box and period tabs feed
 * Condition_filtre and the derived class's Filtrer. Texte_periode and Titre_nature then feed the
 * print heading built by Textes.
 */
#include "loans/registre_dossiers.h"

#include <optional>

#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace loans {

namespace {

constexpr int Largeur = 12120;
constexpr int Hauteur = 8640;
constexpr int Largeur_grille = 11775;

// What the grid needs beyond its usual width to hold its columns beside the
// vertical scroll bar; the window widens by as much, and what stands at the
// grid's right edge moves with it.
int Surplus(const std::vector<forms::Colonne>& colonnes) {
    // The 300 twips leave room for the vertical scroll bar. Columns summing to 11,600 give 11,900
    // and a surplus of 125, while any sum up to 11,475 gives 0.
    int somme = 300;
    for (const forms::Colonne& c : colonnes) somme += c.Largeur;
    return std::max(0, somme - Largeur_grille);
}

struct Bouton_barre {
    const char* image;
    const char* francais;
    const char* arabe;
};
// Each entry's index is its button's index, which the Click switch in Disposer maps to an action,
// so the two orders must stay together.
const Bouton_barre Barre[6] = {{"nouveau", "Nouveau", " جديد "},      {"modifier", "Modifier", " مراجعة "},
                               {"supprimer", "Supprimer", " حذف "},   {"rechercher", "Filtre", " إنتقاء "},
                               {"imprimer", "Imprimer", " طباعة "},   {"quitter", "Quitter", " مغادرة "}};

}  // namespace

Registre_dossiers::Registre_dossiers(std::string nom, const std::string& titre_fr, const std::string& titre_ar,
                                     std::vector<forms::Colonne> colonnes)
    : Form(std::move(nom)), Liste(Grid1, List1, std::move(colonnes)), surplus_(Surplus(Liste.colonnes())) {
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, Largeur + surplus_, Hauteur);
    Disposer(titre_fr, titre_ar);
}

void Registre_dossiers::Disposer(const std::string& titre_fr, const std::string& titre_ar) {
    forms::Label& titre = Label1.Load(5);
    forms::Poser_sur_ombre(titre, Ombre, 240, 300, 5400, 480);
    titre.FontSize(16);
    titre.FontBold(true);
    Ombre.FontSize(16);
    Ombre.FontBold(true);
    forms::Libelle(titre, titre_fr, titre_ar);
    Ombre.Caption(titre_fr);

    for (int i = 0; i < 6; ++i) {
        forms::Image& im = Crecettes.Load(i);
        // Buttons stand 960 twips apart from 6120 plus the surplus. Each caption is 960 wide and
        // starts 240 left of its 480-wide picture, so it is centred under it.
        im.Move(6120 + surplus_ + i * 960, 150, 480, 480);
        im.Picture(Barre[i].image);
        forms::Label& l = Label2.Load(i);
        l.Move(6120 + surplus_ + i * 960 - 240, 660, 960, 255);
        l.Alignment(forms::vbCenter);
        forms::Libelle(l, Barre[i].francais, Barre[i].arabe);
    }
    forms::Boutons(Crecettes, Label2);
    Crecettes.Click = [this](int i) {
        switch (i) {
            case 0: Nouveau(); break;
            case 1: Modifier(); break;
            case 2: Supprimer(); break;
            case 3: Ouvrir_filtre(); break;
            case 4: Imprimer(); break;
            case 5: Unload(); break;
        }
    };

    Grid1.Move(120, 1860, Largeur_grille + surplus_, 6135);
    Grid1.BackColor(forms::vbWhite);
    // An entry open saves onto the row chosen: another row (a click, the first press of a
    // double click, the arrows) is chosen only once the clerk gives up what is typed there,
    // which closes the entry; No keeps the entry's row. A double click's first press has
    // asked already: while the entry stays open, the double click changes nothing.
    Grid1.Click = [this] {
        if (SSPanel1.Visible() && Grid1.Row() != Ligne_choisie) {
            if (!Abandon_accepte()) {
                Selectionner(Ligne_choisie);
                return;
            }
            Fermer_saisie();
        }
        Selectionner(Grid1.Row());
    };
    Grid1.DblClick = [this] {
        if (SSPanel1.Visible()) {
            Selectionner(Ligne_choisie);
            return;
        }
        Selectionner(Grid1.Row());
        // Modifier runs only when the list has a row to change.
        if (Liste.Nombre() > 0) Modifier();
    };

    // The panel is moved left by Elargissement_saisie and widened by as much, so its right edge
    // stays at 11,895 plus the surplus.
    SSPanel1.Move(6000 + surplus_ - Elargissement_saisie, 1860, 5895 + Elargissement_saisie, 5400);
    SSPanel1.Visible(false);

    // The filter panel: the nature, then a day or a period.
    SSPanel2.Move(240, 1860, 5640, 4500);
    forms::Libelle(SSPanel2, "Filtre");
    SSPanel2.Visible(false);
    SSCheck1.Move(240, 360, 2400, 300);
    forms::Libelle(SSCheck1, "Nature du dossier");
    // Label 17 lives inside the filter panel and stays hidden until a nature is ticked;
    // Titre_nature reads its caption.
    forms::Label& nature = Label1.Load(17, SSPanel2);
    nature.Move(240, 720, 5160, 300);
    nature.BorderStyle(1);
    nature.BackColor(forms::vbWhite);
    nature.Visible(false);
    SSCheck1.Click = [this] { Choisir_nature_filtre(); };
    SSTab2.Move(240, 1140, 5160, 2100);
    forms::Poser_onglets_periode({SSTab2, Text2, Image2, Label4.Load(0, SSTab2.Page(0)),
                                  Label4.Load(3, SSTab2.Page(1)), Label3.Load(5, SSTab2.Page(1)), "Une Journée"},
                                 {[this](const forms::Periode_saisie& p) {
                                      // The applied period's title is stored before Filtrer runs.
                                      // Both the apply and the cancel callbacks bring the bar back
                                      // and close the panel.
                                      Texte_periode = p.titre_latin;
                                      Filtrer(p);
                                      Afficher_boutons();
                                      SSPanel2.Visible(false);
                                  },
                                  [this] {
                                      Afficher_boutons();
                                      SSPanel2.Visible(false);
                                  }});
}

void Registre_dossiers::Form_Load() {
    Caption(" ");
    forms::Placer_sous_principale(*this, 350);
    const std::string aujourdhui = rt::Date::today().dmy();
    // The day box and both period boxes start at today, matching the default title set next,
    // before Charger lists.
    for (int i = 0; i < 3; ++i) Text2(i).Text(aujourdhui);
    Texte_periode = "Journée du " + aujourdhui;
    Charger();
    forms::Libeller(*this, store::etat().Langue);
}

void Registre_dossiers::Periode_du_registre(const std::string& requete) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(requete);
    // D1 and D2 come from the first row of `requete`; either being Null leaves the boxes and the
    // title as they were. Text2(0), the day, is not touched.
    const std::optional<rt::Date> premier = rs("D1").Value().to_date(), dernier = rs("D2").Value().to_date();
    rs.Close();
    if (!premier || !dernier) return;
    Text2(1).Text(premier->dmy());
    Text2(2).Text(dernier->dmy());
    Texte_periode = "Période du " + premier->dmy() + " au " + dernier->dmy();
}

void Registre_dossiers::Poser_titre_saisie() {
    forms::Label& titre = Label1.Load(4, SSPanel1);
    titre.Move(120, 120, 5640 + Elargissement_saisie, 360);
    titre.Alignment(forms::vbCenter);
    titre.FontBold(true);
    titre.FontSize(11);
}

void Registre_dossiers::Ouvrir_saisie(bool nouveau) {
    const bool arabe = store::etat().Langue == 1;
    Label1(4).Caption(nouveau ? (arabe ? "جـديـد" : "Nouveau") : (arabe ? "تـغـيـيـر" : "Modifier"));
    Masquer_boutons();
    SSPanel1.Visible(true);
    // The entry opens on its first field, however it was opened (a picture, Enter
    // or a double click on the grid): never on the grid behind it.
    forms::Focus_premier_champ(SSPanel1);
}

void Registre_dossiers::Retirer_ligne_choisie() {
    Liste.Retirer(Ligne_choisie);
    // Rows after the removed one move up and take their new 1-based numbers: removing row 2 of 5
    // renumbers rows 2 and 3 as 3 and 4.
    for (int r = Ligne_choisie; r < Liste.Nombre(); ++r) Grid1.TextMatrix(r, 0, rt::Str(r + 1));
    forms::MsgBox("Ligne supprimée avec succès", forms::vbInformation, "Tamervila");
}

Registre_dossiers::Condition Registre_dossiers::Condition_filtre(const forms::Periode_saisie& p,
                                                                 const std::string& alias) const {
    // The values follow the placeholders' order. With alias P and a nature, the text is P.Date >=
    // ? and P.Date <= ? and P.N_Article = ?, bound to the start, the end and Article_filtre.
    Condition c{alias + ".Date >= ? and " + alias + ".Date <= ?", {dao::Variant(p.debut), dao::Variant(p.fin)}};
    if (Nature_filtree()) {
        c.sql += " and " + alias + ".N_Article = ?";
        c.valeurs.emplace_back(Article_filtre);
    }
    return c;
}

bool Registre_dossiers::Filtre_trouve(const std::string& requete, const std::vector<dao::Variant>& valeurs,
                                      const std::string& message) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(requete, valeurs);
    const bool trouve = !rs.Eof();
    rs.Close();
    if (!trouve) forms::MsgBox(message, forms::vbOKOnly, "Tamervila");
    return trouve;
}

void Registre_dossiers::Masquer_boutons() {
    // Only buttons 0 to 4 are hidden, so Quitter stays usable while a panel is open;
    // Afficher_boutons shows all six.
    for (int i = 0; i < 5; ++i) Crecettes(i).Visible(false);
}

void Registre_dossiers::Afficher_boutons() {
    for (int i = 0; i < 6; ++i) Crecettes(i).Visible(true);
}

void Registre_dossiers::Ouvrir_filtre() {
    Masquer_boutons();
    SSPanel2.Visible(true);
}

void Registre_dossiers::Selectionner(int ligne) {
    // A row outside 0 to Rows() − 1 leaves Ligne_choisie and the highlight as they were.
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Ligne_choisie = ligne;
    Liste.Surligner(ligne);
}

void Registre_dossiers::Choisir_nature_filtre() {
    store::Etat& e = store::etat();
    forms::Label& nature = Label1(17);
    const bool coche = SSCheck1.Value() == forms::vbChecked;
    nature.Visible(coche);
    // The label and Article_filtre are cleared first so an untick or a cancel leaves no earlier
    // nature behind.
    nature.Caption("");
    Article_filtre = -1;
    if (!coche) return;
    // Q_Art reports its choice through the shared Article_courant. It is reset to -1 beforehand,
    // so -1 afterwards means nothing was chosen.
    e.Article_courant = -1;
    forms::Afficher_fenetre("Q_Art");
    if (e.Article_courant == -1) {
        SSCheck1.Value(forms::vbUnchecked);  // runs this again, which hides the label
        return;
    }
    nature.Caption(e.Libelle_article_choisi);
    Article_filtre = e.Article_courant;
}

void Registre_dossiers::Choisir_nature_saisie(forms::TextBox& libelle, int64_t& article) {
    store::Etat& e = store::etat();
    // The same -1 reset as in the filter tells a cancelled Q_Art from a choice.
    e.Article_courant = -1;
    forms::Afficher_fenetre("Q_Art");
    if (e.Article_courant == -1) {
        libelle.Text("");
        article = -1;
    } else {
        libelle.Text(e.Libelle_article_choisi);
        article = e.Article_courant;
    }
}

void Registre_dossiers::Fermer_saisie() {
    Afficher_boutons();
    SSPanel1.Visible(false);
}

std::string Registre_dossiers::Titre_nature() const {
    return Nature_filtree() ? "Nature --> " + rt::Trim(Label1(17).Caption()) : "Nature --> (Ensemble)";
}

store::Champs_textes Registre_dossiers::Textes(const std::string& titre) const {
    // Entete_textes picks its heading by whether Langue_etat is 1. Slots 4 to 6 are then
    // overwritten with this register's title, period and nature.
    store::Champs_textes c = store::Entete_textes(store::etat().Langue_etat == 1);
    c[4] = titre;
    c[5] = Texte_periode;
    c[6] = Titre_nature();
    return c;
}

void Registre_dossiers::Refuser(const std::string& message) { forms::MsgBox(message, forms::vbCritical, "ATTENTION"); }

void Registre_dossiers::Refuser(forms::Control& champ, const std::string& message) {
    forms::Refuser(champ, message, forms::vbCritical, "ATTENTION");
}

bool Registre_dossiers::Refuser_si_vide(std::initializer_list<forms::TextBox*> champs) {
    return forms::Refuser_si_vide(champs, "Saisie incomplète", forms::vbCritical, "ATTENTION");
}

bool Registre_dossiers::Confirmer_suppression() const {
    // The row is shown 1-based: Ligne_choisie 0 asks about Ligne 1.
    return forms::Confirmer_suppression("Confirmer suppression Ligne " + rt::Str(Ligne_choisie + 1), "Tamervila");
}

}  // namespace loans
