/*
 * Lets a clerk move one expense onto another chapter and article. The constructor builds three
 * tabs, each a grid tied through a Grille_liste to its hidden key, beneficiary and article-label
 * lists. Form_Load caches beneficiaries and articles in two maps, then fills each tab with one
 * kind of expense (Type_Dep 1 to 3). Corriger opens the correction panel on the selected row and
 * keeps its key, amount and kind in cle_, montant_ and nature_. Confirmer then writes the new
 * chapter and article through Appliquer_imputation. The filter panel rebuilds a single tab through
 * Filtrer_depenses; nature_ tells either panel which tab it acts on.
 */
#include "budget/f23g.h"

#include <vector>

#include "store/chapitres.h"
#include "budget/commun.h"
#include "store/credit.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace budget {

// Empty until the program assigns it; Zoom tests it before calling, so an unset hook makes Zoom do
// nothing.
std::function<void()> F23G::Ouvrir_consultation;

namespace {

constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
constexpr long Jaune = forms::RGB(255, 255, 128);

const char* const Onglets[] = {"Aides et Allocations", "Prêts", "Dép. de fonctionnement"};
const char* const Titres[] = {"N°", "Date", "Actuel", "Nouveau", "NOM", "Prénom", "Objet", "Montant", "B."};
// The codes of twelve letters, the names of twenty and the objects of thirty
// (the longest they hold) show whole; the window widens by as much.
constexpr int Largeur_code = forms::Largeur_colonne_champ(12), Largeur_nom = forms::Largeur_colonne_champ(20),
              Largeur_objet = forms::Largeur_colonne_champ(30);
// How much wider the code, name and object columns are than the base widths 1130 and 1070 (the two
// codes), 2090 twice (the names) and 2720 (the object). The window, the tab control, the grids and
// the Quit picture all grow by this sum.
constexpr int Elargissement = Largeur_code - 1130 + Largeur_code - 1070 + 2 * Largeur_nom - 2 * 2090 + Largeur_objet - 2720;
// Nine columns, in the order of Titres. Column 7, the amount, is right-justified and its mask ends
// in a blank so the figures keep clear of the border.
const std::vector<forms::Colonne> Colonnes = {
    {500, forms::vbCenter},        {1040, forms::vbCenter},      {Largeur_code, forms::vbCenter},
    {Largeur_code, forms::vbCenter}, {Largeur_nom, forms::vbLeftJustify}, {Largeur_nom, forms::vbLeftJustify},
    {Largeur_objet, forms::vbLeftJustify},  {1310, forms::vbRightJustify, forms::Masque_cellule + " "},
    {500, forms::vbCenter},
};
// The pictures of a tab, by index: Correct, Zoom, Quit, Filter.
const char* const Survols[] = {"Corriger", "ZOOM", "Quitter", "Filtre"};
// Same index as Survols, so picture i, its tooltip and its click action all match.
const char* const Images_boutons[] = {"modifier", "agents", "quitter", "rechercher"};
// Only Quit (index 2) moves right by Elargissement, keeping it at the right edge; Correct, Zoom
// and Filter stay at fixed places on the left.
const int X_boutons[] = {600, 1500, 11880 + Elargissement, 2400};

// What a tab shows of an expense: a kind's expenses by chapter, date and key come with
// it from their index alone, no row of the table read.
constexpr const char* Colonnes_lues = "select num, Date, Num_Article, num_agent, objet, montant, Page from Depenses";

// A text field as a cell shows it: blank before, its blanks trimmed; "" for Null.
void Objet_lu(const dao::Lecture& l, int i, std::string& objet) {
    // When the text comes back empty, Null leaves `objet` untouched (the caller cleared it, so the
    // cell stays ""); any other empty value is read again through Texte_champ.
    std::string_view t = l.Texte(i);
    if (t.empty()) {
        if (l.Genre(i) == dao::Genre_valeur::Nul) return;
        t = l.Texte_champ(i);
    }
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    // One extra byte for the leading blank, so "  Frais " becomes " Frais" without a second
    // allocation.
    objet.reserve(t.size() + 1);
    objet.assign(1, ' ').append(t);
}

}  // namespace

// Build order matters: each Grille_liste is given its grid and lists here, and Form_Load later
// relies on it through Lignes().
F23G::F23G() : Form("F23G") {
    using namespace forms;
    Caption(" ");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, 13380 + Elargissement, 7680);

    SSTab1.Move(120, 120, 13020 + Elargissement, 7020);
    for (int t = 0; t < 3; ++t) {
        SSTab1.TabCaption(t, Onglets[t]);
        Conteneur& page = SSTab1.Page(t);
        Label& titre = Label1.Load(t, page);
        titre.Move(120, 480, 12720 + Elargissement, 330);
        titre.Caption("Corriger les imputations");
        titre.Alignment(vbCenter);
        titre.FontSize(11);
        titre.FontBold(true);
        titre.ForeColor(Bleu_fonce);
        titre.BackStyle(0);

        Grid& g = Grille(t);
        // List4 is loaded at t + 1, so its indices run 1 to 3 for tabs 0 to 2; it holds the
        // article labels and is joined list 1.
        Grille_liste& lignes = lignes_liste_[t].emplace(g, Cles(t), Colonnes,
                                                        std::vector<ListBox*>{&Beneficiaires(t), &List4.Load(t + 1)});
        lignes.Plafonner(Plafond::Liste);
        const int y_titres = 900, h_titres = 510;
        std::vector<Intitule> titres;
        // Column titles sit at 20 * tab + column; for example, tab 1 column 3 is Label3(23).
        // Indices +9 and +10 are the two group headings.
        for (int c = 0; c < 9; ++c) titres.push_back({Label3.Load(20 * t + c, page), Titres[c]});
        lignes.Poser_titres(std::move(titres), 120, y_titres, h_titres);
        // "Article" spans columns 2 and 3 (Actuel, Nouveau) and "Bénéficiaire" spans columns 4 and
        // 5 (NOM, Prénom).
        lignes.Poser_groupe({Label3.Load(20 * t + 9, page), "Article"}, 2, 3);
        lignes.Poser_groupe({Label3.Load(20 * t + 10, page), "Bénéficiaire"}, 4, 5);

        g.Move(120, y_titres + h_titres, 12720 + Elargissement, 4800);
        g.Rows(1);
        // Choisir_ligne ignores rows outside the grid. The double click selects before it
        // corrects, so Corriger reads the clicked row.
        g.Click = [this, t] { Choisir_ligne(t, Grille(t).Row()); };
        g.DblClick = [this, t] {
            Choisir_ligne(t, Grille(t).Row());
            Corriger(t);
        };
    }
    // Tabs 0, 1 and 2 use Image1, Image12 and Image13, in the same order Bouton() uses.
    Tableau<Image>* images[] = {&Image1, &Image12, &Image13};
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < 4; ++i) {
            Image& im = images[t]->Load(i, SSTab1.Page(t));
            im.Move(X_boutons[i], 6360, 480, 480);
            im.Picture(Images_boutons[i]);
            im.Stretch(true);
            im.ToolTipText(Survols[i]);
            forms::Bouton(im).Efface_au_clic();
            // The floating label names the picture under the pointer.
            Survol_de(*this).Ajouter(
                {&im},
                [this, t, i, &im] {
                    // A single label serves all three pages, so it is moved onto the hovered
                    // picture's page before being placed in that page's coordinates.
                    Label5.Container(SSTab1.Page(t));
                    // Above the picture: below it the label would pass the page's edge.
                    Label5.Move(im.Left() - 150, im.Top() - 285, 900, 255);
                    Label5.Caption(Survols[i]);
                    Label5.Visible(true);
                },
                [this] { Label5.Visible(false); });
        }
        // The click index matches Survols: 0 Correct, 1 Zoom, 2 closes the form, and 3 or any
        // other index opens the filter.
        images[t]->Click = [this, t](int i) {
            switch (i) {
                case 0: Corriger(t); break;
                case 1: Zoom(t); break;
                case 2: Unload(); break;
                default: Filtre(t); break;
            }
        };
    }
    // Holds the article codes by index, beside List2(1). Choisir_article reads the new code from
    // it.
    List32.Visible(false);
    Label5.Visible(false);
    Label5.BackColor(Jaune);
    Label5.BorderStyle(1);
    Label5.Alignment(vbCenter);

    // The correction panel: the current and new codes and labels, and the
    // lists of chapters and articles, each holding its longest label.
    const int liste = Largeur_boite_champ(40) + 300, code = Largeur_boite_champ(12);
    // Three 240 margins around two lists. decale1 moves the confirm pictures right by the amount
    // the panel exceeds 7500: with liste at 3600, large1 is 7920, decale1 is 420, and Confirm sits
    // at 5820.
    const int large1 = 240 + liste + 240 + liste + 240, decale1 = large1 - 7500;
    // Centred in the window's width, which already includes Elargissement.
    SSPanel1.Move((13380 + Elargissement - large1) / 2, 1200, large1, 4620);
    SSPanel1.Visible(false);
    Label2.Load(0, SSPanel1).Move(120, 120, large1 - 240, 300);
    Label2(0).Caption("Remplacer l'article...");
    Label2(0).Alignment(vbCenter);
    Label2(0).FontBold(true);
    Label2(0).ForeColor(Bleu_fonce);
    Label4.Load(0, SSPanel1).Move(240, 540, code, 315);
    Label4.Load(2, SSPanel1).Move(360 + code, 540, large1 - 600 - code, 315);
    Label2.Load(1, SSPanel1).Move(240, 960, 2400, 255);
    Label2(1).Caption("Par l'article");
    Label2(1).FontBold(true);
    Label4.Load(1, SSPanel1).Move(240, 1260, code, 315);
    Label4.Load(3, SSPanel1).Move(360 + code, 1260, large1 - 600 - code, 315);
    for (int i = 0; i < 4; ++i) {
        Label4(i).BorderStyle(1);
        Label4(i).BackColor(vbWhite);
        // Only the two code boxes (0 and 1) are centred; the label boxes stay left-aligned.
        if (i == 0 || i == 1) Label4(i).Alignment(vbCenter);
    }
    Label2.Load(2, SSPanel1).Move(240, 1710, 3000, 255);
    Label2(2).Caption("Chapitre");
    List2.Load(0, SSPanel1).Move(240, 1980, liste, 1800);
    Label2.Load(3, SSPanel1).Move(480 + liste, 1710, 3000, 255);
    Label2(3).Caption("Article");
    List2.Load(1, SSPanel1).Move(480 + liste, 1980, liste, 1800);
    Label2.Load(4, SSPanel1).Move(3840 + decale1, 4080, 1260, 255);
    Label2(4).Caption("Confirmation");
    Image2.Load(0, SSPanel1).Move(5400 + decale1, 3930, 480, 480);
    Image2(0).Picture("valider");
    Image2.Load(1, SSPanel1).Move(6420 + decale1, 3930, 480, 480);
    Image2(1).Picture("annuler");
    for (int i : {0, 1}) forms::Bouton(Image2(i)).Efface_au_clic();
    // Picture 0 confirms and writes the change; picture 1 only closes the panel.
    Image2.Click = [this](int i) {
        if (i == 0)
            Confirmer();
        else
            Annuler();
    };
    // The chapter and article key lists are loaded hidden, without a container; they only follow
    // List2 by index.
    List22.Load(0).Visible(false);
    List22.Load(1).Visible(false);

    // The filter panel: the period, and the lists of chapters and articles
    // beside it as wide as those of the correction.
    const int cadre = 120 + liste + 60 + liste + 120, large2 = 3000 + cadre + 240, decale2 = large2 - 7500;
    SSPanel2.Move((13380 + Elargissement - large2) / 2, 1200, large2, 4620);
    SSPanel2.Visible(false);
    Label2.Load(5, SSPanel2).Move(120, 120, large2 - 240, 300);
    Label2(5).Caption("Filtrer selon ....");
    Label2(5).Alignment(vbCenter);
    Label2(5).FontBold(true);
    Label2(5).ForeColor(Bleu_fonce);
    SSCheck1.Load(0, SSPanel2).Move(240, 540, 2400, 285);
    SSCheck1(0).Caption("Une période");
    SSCheck1.Load(1, SSPanel2).Move(3000, 540, 2400, 285);
    SSCheck1(1).Caption("Un article");
    SSFrame2.Move(240, 900, 2520, 1380);
    Label2.Load(6, SSFrame2).Move(180, 375, 540, 255);
    Label2(6).Caption("Du");
    Text1.Load(0, SSFrame2).Move(780, 330, 1320, 315);
    Label2.Load(7, SSFrame2).Move(180, 855, 540, 255);
    Label2(7).Caption("Au");
    Text1.Load(1, SSFrame2).Move(780, 810, 1320, 315);
    SSFrame1.Move(3000, 900, cadre, 2880);
    Label2.Load(8, SSFrame1).Move(120, 270, 1500, 255);
    Label2(8).Caption("Chapitre");
    List2.Load(2, SSFrame1).Move(120, 540, liste, 2160);
    Label2.Load(9, SSFrame1).Move(180 + liste, 270, 1500, 255);
    Label2(9).Caption("Article");
    List2.Load(3, SSFrame1).Move(180 + liste, 540, liste, 2160);
    Image3.Load(0, SSPanel2).Move(5400 + decale2, 3930, 480, 480);
    Image3(0).Picture("valider");
    Image3(0).ToolTipText("Filtrer");
    Image3.Load(1, SSPanel2).Move(6420 + decale2, 3930, 480, 480);
    Image3(1).Picture("annuler");
    Image3(1).ToolTipText("Annuler");
    // Runs over every loaded Label2 in both panels, so this must come after all of them are
    // loaded.
    for (auto& [i, l] : Label2) l->BackStyle(0);

    Regle_case(SSCheck1(0), {&SSFrame2});
    Regle_case(SSCheck1(1), {&SSFrame1});
    // Lists 0 and 2 are the chapter lists; picking a chapter refills the article list of the same
    // panel (1 or 3), and picking an article records its key.
    List2.Click = [this](int i) {
        if (i == 0 || i == 2)
            Choisir_chapitre(i);
        else
            Choisir_article(i);
    };
    for (int i : {0, 1}) Regle_date(Text1(i), Message_si_invalide::DateIncorrecte);
    // Enter, Down and Up as Tab reads each panel: the new article's chapter and
    // article; the filter's ticks, each before its inputs.
    // From the last field, Enter confirms, or applies the filter.
    Ordre_saisie(*this, {&List2(0), &List2(1)}, [this] { Confirmer(); });
    Ordre_saisie(*this, {&SSCheck1(0), &Text1(0), &Text1(1), &SSCheck1(1), &List2(2), &List2(3)},
                 [this] { Appliquer_filtre(); });
    for (int i : {0, 1}) forms::Bouton(Image3(i)).Efface_au_clic();
    Image3.Click = [this](int i) {
        if (i == 0)
            Appliquer_filtre();
        else
            Annuler_filtre();
    };
}

// onglet must be 0 to 2, the index of the tab.
forms::Grid& F23G::Grille(int t) {
    forms::Grid* g[] = {&Grid1, &Grid2, &Grid3};
    return *g[t];
}

// i picks the picture in the tab's array: 0 Correct, 1 Zoom, 2 Quit, 3 Filter. Remplir hides the
// first two when a tab is empty.
forms::Image& F23G::Bouton(int t, int i) {
    forms::Tableau<forms::Image>* images[] = {&Image1, &Image12, &Image13};
    return (*images[t])(i);
}

forms::ListBox& F23G::Cles(int t) {
    forms::ListBox* l[] = {&List1, &List21, &List31};
    return *l[t];
}

forms::ListBox& F23G::Beneficiaires(int t) {
    forms::ListBox* l[] = {&List3, &List23, &List33};
    return *l[t];
}

// Chapters come first so both chapter lists are full before any panel opens. The two maps must be
// filled before the Remplir_ calls, because every row looks up its article and beneficiary there.
void F23G::Form_Load() {
    forms::Centrer_form(*this);
    Caption(" ");
    Lister_chapitres();
    Preparer_grilles();
    SSTab1.Tab(0);

    // The beneficiaries and the articles read once forward, each field by its place.
    dao::Database& base = store::etat().Base_donnees;
    // Keyed by num; if two rows share a num, the later one wins.
    dao::Lecture agents(base, "select num, Nom, Prenom, a_nom, a_prenom from Agents");
    while (agents.Suivante())
        agents_[agents.Long(0)] = {std::string(agents.Texte_champ(1)), std::string(agents.Texte_champ(2)),
                                   std::string(agents.Texte_champ(3)), std::string(agents.Texte_champ(4))};
    dao::Lecture articles(base, "select num, code, libelle from Articles");
    while (articles.Suivante())
        articles_[articles.Long(0)] = {std::string(articles.Texte_champ(1)), std::string(articles.Texte_champ(2))};

    Remplir_aides();
    Remplir_prets();
    Remplir_depenses_fonct();
}

// Each chapter label goes into both List2(0) (through Chapitres) and List2(2), but its key only
// into List22(0). Choisir_chapitre therefore reads the key for either panel at the same index,
// which holds only because both lists are filled in the same order.
void F23G::Lister_chapitres() {
    forms::Liste_cles chapitres = Chapitres();
    for (const store::Chapitre_liste& c : store::Chapitres_avec_articles()) {
        chapitres.Ajouter(c.libelle, c.num);
        List2(2).AddItem(c.libelle);
    }
    if (List2(2).ListCount() > 0) List2(2).ListIndex(0);
    if (List2(0).ListCount() > 0) List2(0).ListIndex(0);
}

void F23G::Preparer_grilles() {
    for (int t = 0; t < 3; ++t) Lignes(t).Disposer();
}

// Tab index to expense kind: aids are Type_Dep 1, loans 2, operating expenses 3.
void F23G::Remplir_aides() { Remplir_nature(0); }
void F23G::Remplir_prets() { Remplir_nature(1); }
void F23G::Remplir_depenses_fonct() { Remplir_nature(2); }

std::string F23G::Requete_nature() {
    return std::string(Colonnes_lues) + " where Type_Dep = ? order by Num_Chapitre, Date, num";
}

void F23G::Remplir_nature(int t) {
    // The one value, t + 1, fills the query's single placeholder; for example, tab 2 reads
    // Type_Dep 3.
    dao::Lecture l(store::etat().Base_donnees, Requete_nature(), {dao::Variant(t + 1)});
    const bool une_ligne = l.Suivante();
    Remplir(t, l, une_ligne);
}

// The grid is emptied first. An empty result hides Correct and Zoom and disables the grid, so
// neither can act on a stale row. The reader is closed on both paths.
void F23G::Remplir(int t, dao::Lecture& l, bool une_ligne) {
    const bool arabe = store::etat().Langue == 1;
    forms::Grid& g = Grille(t);
    forms::Grille_liste& lignes = Lignes(t);
    forms::Sablier sablier;
    lignes.Vider();

    const bool vide = !une_ligne;
    Bouton(t, 0).Visible(!vide);
    Bouton(t, 1).Visible(!vide);
    g.Enabled(!vide);
    if (vide) {
        l.Fermer();
        return;
    }

    // The columns of the listing's select, by position: num, Date, Num_Article,
    // num_agent, objet, montant, Page. One row's cells are made in the same nine
    // texts, each moved into the grid as the row is added; its joined values in
    // the same two, copied into the hidden lists (which keep a number as a
    // number, an article's label once).
    std::vector<std::string> cellules(9), jointes(2);
    do {
        for (std::string& c : cellules) c.clear();
        // Running number shown in column 0: the count of rows already added plus one.
        cellules[0] = rt::Nombre_texte(lignes.Nombre() + 1);
        l.Jour(1, cellules[1]);
        // The lists stay in step with the rows: an article or a beneficiary not
        // found leaves an empty label and "-1".
        const auto a = articles_.find(l.Long(2));
        if (a != articles_.end()) cellules[2] = a->second.code;
        const auto b = agents_.find(l.Long(3));
        if (b != agents_.end()) {
            // Arabic names get one leading blank and French names two.
            cellules[4] = arabe ? " " + b->second.a_nom : "  " + b->second.nom;
            cellules[5] = arabe ? " " + b->second.a_prenom : "  " + b->second.prenom;
        }
        Objet_lu(l, 4, cellules[6]);
        cellules[7] = lignes.Montant(7, l.Double(5));
        const int64_t page = l.Long(6);
        // A page of 0 or less leaves column 8 blank.
        if (page > 0) cellules[8] = rt::Nombre_texte(page);
        // "-1" marks an unknown beneficiary; Zoom stops on any key of -1 or less.
        jointes[0] = b != agents_.end() ? rt::Nombre_texte(b->first) : "-1";
        jointes[1].assign(a != articles_.end() ? std::string_view(a->second.libelle) : std::string_view());
        // A false return (the list is capped with Plafond::Liste) stops the loop, leaving the rest
        // of the reader's rows unread.
        const bool suite = lignes.Ajouter(std::move(cellules), l.Long(0), jointes);
        if (!suite) break;
    } while (l.Suivante());
    l.Fermer();
    // Each refill selects and highlights the first row.
    Choisir_ligne(t, 0);
}

// Rejects a row below 0 or at or past g.Rows(), so a click outside the rows keeps the previous
// choice.
void F23G::Choisir_ligne(int t, int ligne) {
    forms::Grid& g = Grille(t);
    if (ligne < 0 || ligne >= g.Rows()) return;
    lignes_[t] = ligne;
    Lignes(t).Surligner(ligne);
}

// ---- Chapter and article lists ---------------------------------------------------

forms::Liste_cles F23G::Articles(int liste) {
    // Lists 0 and 1 mean the correction panel, whose codes also go into List32; lists 2 and 3 mean
    // the filter. Both share List22(1), so the article keys are those of whichever panel chose a
    // chapter last.
    if (liste == 0 || liste == 1) return {List2(1), List22(1), {&List32}};
    return {List2(3), List22(1)};
}

void F23G::Choisir_chapitre(int liste) {
    store::Etat& e = store::etat();
    const int i = List2(liste).ListIndex();
    forms::Liste_cles articles = Articles(liste);
    articles.Vider();
    // With no chapter selected, the article list stays empty and Chapitre_choisi keeps its
    // previous value.
    if (i < 0) return;
    e.Chapitre_choisi = Chapitres().Cle(i);
    store::Lister_articles(e.Chapitre_choisi, articles);
    if (articles.liste().ListCount() > 0) articles.liste().ListIndex(0);
}

void F23G::Choisir_article(int liste) {
    store::Etat& e = store::etat();
    const int i = List2(liste).ListIndex();
    if (i < 0) return;
    e.Article_courant = Articles(liste).Cle(i);
    // Only the correction panel's article list updates the "Par l'article" boxes: the code from
    // List32 and the label from List2(1), at the same index.
    if (liste == 1) {
        Label4(1).Caption(List32.List(i));
        Label4(3).Caption(List2(1).List(i));
    }
}

// ---- Correct, zoom, quit, filter ------------------------------------------------------

void F23G::Corriger(int t) {
    forms::Grid& g = Grille(t);
    const int r = lignes_[t];
    if (!Lignes(t).A_une_cle(r)) return;
    // A row moved once is not moved again until its tab is refilled.
    if (!rt::Trim(g.TextMatrix(r, 3)).empty()) return;
    // The current code comes from column 2 and the current label from joined list 1. The amount is
    // read back from its formatted cell, so montant_ is the value the grid shows.
    Label4(0).Caption(g.TextMatrix(r, 2));
    Label4(2).Caption(Lignes(t).Jointe(1, r));
    montant_ = forms::Montant_lu(g.TextMatrix(r, 7));
    cle_ = Lignes(t).Cle(r);
    nature_ = t + 1;
    // With no chapter, the article list and the two new-article boxes are cleared, so nothing from
    // an earlier correction is left showing.
    if (List2(0).ListCount() > 0) {
        List2(0).ListIndex(0);
    } else {
        List2(1).Clear();
        Label4(1).Caption("");
        Label4(3).Caption("");
    }
    // The tabs stay disabled while the panel is open, so the selected row and nature_ cannot
    // change underneath it.
    SSTab1.Enabled(false);
    SSPanel1.Visible(true);
}

// The panel closes whether or not the write happened: a credit or lookup failure shows its message
// and still ends the correction.
void F23G::Confirmer() {
    Appliquer_imputation();
    Annuler();
}

void F23G::Annuler() {
    SSTab1.Enabled(true);
    SSPanel1.Visible(false);
}

void F23G::Appliquer_imputation() {
    store::Etat& e = store::etat();
    // No article to move onto (no chapter holds one): nothing to write.
    if (List2(1).ListIndex() < 0) return;
    // The target article's credit must cover the amount; otherwise no field is written.
    if (!rt::Montant_couvert(montant_, store::Credit_article_num(e.Article_courant))) {
        forms::MsgBox("Crédits insuffisants", forms::vbCritical, "ATTENTION");
        return;
    }
    dao::Recordset rs =
        e.Base_donnees.OpenRecordset("select * from Depenses where num = ?", {dao::Variant(cle_)});
    // The key may no longer match a row, for example if the expense was deleted after the tab was
    // filled.
    if (rs.Eof()) {
        rs.Close();
        forms::MsgBox("Enregistrement introuvable", forms::vbCritical, "ATTENTION");
        return;
    }
    rs.Edit();
    rs("Num_Chapitre") = dao::Variant(e.Chapitre_choisi);
    rs("Num_Article") = dao::Variant(e.Article_courant);
    rs.Update();
    rs.Close();
    // The tab comes from nature_, not the visible tab. Writing the new code into column 3 is what
    // blocks a second correction of this row in Corriger.
    const int t = nature_ - 1;
    Grille(t).TextMatrix(lignes_[t], 3, rt::Trim(Label4(1).Caption()));
    forms::MsgBox("Correction effectuée avec succès", forms::vbInformation, Titre);
}

void F23G::Zoom(int t) {
    // Operating expenses (tab 2) have no zoom.
    if (t == 2) {
        forms::MsgBox("ZOOM Impossible", forms::vbOKOnly, Titre);
        return;
    }
    const int r = lignes_[t];
    if (!Lignes(t).A_une_cle(r)) return;
    store::Etat& e = store::etat();
    // The beneficiary number comes from joined list 0, which Remplir sets to "-1" when the
    // beneficiary is unknown.
    e.Agent_zoom = forms::Cle_lue(Lignes(t).Jointe(0, r));
    if (e.Agent_zoom <= -1) return;
    if (Ouvrir_consultation) Ouvrir_consultation();
}

void F23G::Filtre(int t) {
    // Records the tab so Filtrer_depenses queries its kind and refills its grid.
    nature_ = t + 1;
    if (List2(2).ListCount() > 0) List2(2).ListIndex(0);
    SSTab1.Enabled(false);
    SSPanel2.Visible(true);
}

// On a failed filter the panel stays open, so the criteria can be corrected.
void F23G::Appliquer_filtre() {
    if (!Filtrer_depenses()) return;
    Annuler_filtre();
}

void F23G::Annuler_filtre() {
    SSTab1.Enabled(true);
    SSPanel2.Visible(false);
}

// Placeholders are appended in the same order as valeurs: Type_Dep, then the start and end of the
// period, then the article. With both ticks set, four values are bound.
bool F23G::Filtrer_depenses() {
    store::Etat& e = store::etat();
    const bool periode = SSCheck1(0).Value() == forms::vbChecked;
    const bool article = SSCheck1(1).Value() == forms::vbChecked;
    // An article criterion with no article to choose is no criterion.
    if ((!periode && !article) || (article && List2(3).ListIndex() < 0)) {
        forms::MsgBox("Critère de filtre omis", forms::vbCritical, "ATTENTION");
        return false;
    }
    std::string sql = std::string(Colonnes_lues) + " where Type_Dep = ?";
    std::vector<dao::Variant> valeurs = {dao::Variant(nature_)};
    if (periode) {
        // The boxes are checked when they are left; the picture comes here first.
        const std::optional<forms::Periode_saisie> p =
            forms::Periode_valide(Text1(0), Text1(1), "Saisie de date incomplète");
        if (!p) return false;
        sql += " and date >= ? and Date <= ?";
        valeurs.emplace_back(p->debut);
        // Fin_du_jour makes the upper bound cover the whole last day, so expenses dated later that
        // day are still kept.
        valeurs.emplace_back(rt::Fin_du_jour(p->fin));
    }
    if (article) {
        sql += " and num_article = ?";
        // The bound value is Article_courant, the article last chosen in either panel.
        valeurs.emplace_back(e.Article_courant);
    }
    // Filtered rows are ordered by date and key, not by chapter as in Requete_nature.
    sql += " order by date, num";
    dao::Lecture l(e.Base_donnees, sql, valeurs);
    // An empty result leaves the tab's grid as it was.
    if (!l.Suivante()) {
        l.Fermer();
        forms::MsgBox("Aucune dépense selon ces critères", forms::vbCritical, "ATTENTION");
        return false;
    }
    // `true` because the reader already stands on its first row after the test above.
    Remplir(nature_ - 1, l, true);
    return true;
}

}  // namespace budget
