/*
 * Shows the receipts, repayments, loans, aids and operating expenses dated within a period, one
 * tab each, and lets the user change the year (exercice) written on one row. Form_Load reads the
 * period and its titles from Params_dialogue and loads agents, chapters and articles into maps,
 * each table read once. Actualiser_onglets then fills every grid from its tab's query bounded by
 * debut_ and fin_. The filter panel replaces the period and refills all five tabs. The correction
 * panel reads the row chosen in lignes_ and keeps its key and tab in num_ and nature_ for
 * Appliquer_exercice, which writes the year into that row's table and into its grid cell.
 */
#include "budget/f23exerc.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace budget {

namespace {

constexpr long Bleu_fonce = forms::RGB(0, 0, 128);

const char* const Onglets_fr[] = {"Recettes", "Remboursements", "Prêts", "Aides", "Dép. de Fonct."};
const char* const Onglets_ar[] = {" إيرادات ", " تسديد ", " سلفات ", " إعانات ", " نفقات "};
const char* const Vide[] = {"Aucune recette durant cette période", "Aucun remboursement durant cette période",
                            "Aucun prêt durant cette période", "Aucune aide ou allocation durant cette période",
                            "Aucune dépense de fonctionnement durant cette période"};

// The buttons of the tabs, by tab: the index of "Filtre", "Corriger", "Quitter".
constexpr int Bouton_filtre[] = {0, 5, 8, 11, 12};
// Across the three tables, each index from 0 to 14 appears exactly once, so an Image3 index k
// matches a single button of a single tab in the Click handler.
constexpr int Bouton_corriger[] = {1, 4, 7, 10, 13};
constexpr int Bouton_quitter[] = {2, 3, 6, 9, 14};
const char* const Boutons_fr[] = {"Filtre", "Corriger", "Quitter"};
const char* const Boutons_ar[] = {"إنتقاء", "تـغـيير", "مغادرة"};
const char* const Images_boutons[] = {"rechercher", "modifier", "quitter"};

// Columns: widths of the seven-column grids, and of the loans grid.
// The label, the object or the beneficiary's names: as wide as the longest name
// (a surname and a first name of twenty characters each), the article's code as
// the longest (twelve characters); the window, its tabs and its grids widen by
// as much.
constexpr int Largeur_libelle = forms::Largeur_colonne_champ(20 + 1 + 20);
constexpr int Largeur_code = forms::Largeur_colonne_champ(12);
// The label column's extra over 3230, plus twice the code's extra over 1190, because Chapitre and
// Article both use Largeur_code.
constexpr int Elargissement = Largeur_libelle - 3230 + 2 * (Largeur_code - 1190);
// N, Date, Chapitre, Article, label, Montant, Exer; the loans' eight columns add a second 1420
// column for the repaid amount before Exer.
const int Largeurs7[] = {600, 1190, Largeur_code, Largeur_code, Largeur_libelle, 1420, 600};
const int Largeurs8[] = {600, 1190, Largeur_code, Largeur_code, Largeur_libelle, 1420, 1420, 600};

// Only the loans tab, index 2, has the eighth column.
int Colonnes(int onglet) { return onglet == 2 ? 8 : 7; }
// The year is always the last column: 6 on most tabs, 7 on the loans tab.
int Colonne_exer(int onglet) { return Colonnes(onglet) - 1; }
const int* Largeurs(int onglet) { return onglet == 2 ? Largeurs8 : Largeurs7; }

// The columns of a tab: the label left, the amounts right, the rest centred.
std::vector<forms::Colonne> Colonnes_onglet(int onglet) {
    std::vector<forms::Colonne> colonnes;
    for (int c = 0; c < Colonnes(onglet); ++c) {
        // Money columns get the amount mask followed by a blank, which keeps right-justified
        // figures off the edge.
        if (c == 5 || (onglet == 2 && c == 6))
            colonnes.push_back({Largeurs(onglet)[c], forms::vbRightJustify, forms::Masque_montant + " "});
        else
            colonnes.push_back({Largeurs(onglet)[c], c == 4 ? forms::vbLeftJustify : forms::vbCenter});
    }
    return colonnes;
}

// Column titles of each tab (the fifth column differs, the loans add "Remb.").
std::vector<std::string> Titres(int onglet, bool arabe) {
    // Tabs 0 and 1 show a label, tab 4 an object, tabs 2 and 3 a beneficiary.
    const char* cinquieme_fr = onglet <= 1 ? "Libellé" : onglet == 4 ? "Objet" : "Bénéficiaire";
    const char* cinquieme_ar = onglet <= 1 ? "التسمية" : onglet == 4 ? "الـمـوضـوع" : "الـمـسـتـفـيـد";
    std::vector<std::string> t;
    if (arabe)
        t = {"رقم", "تاريخ", "الباب", "المادة", cinquieme_ar, "المبلغ"};
    else
        t = {"N", "Date", "Chapitre", "Article", cinquieme_fr, "Montant"};
    // The loans' "Remb." goes before "Exer", which is pushed last on every tab.
    if (onglet == 2) t.push_back(arabe ? "تسديد" : "Remb.");
    t.push_back("Exer");
    return t;
}

// The queries of the five tabs, each reading only what its grid shows, from an index
// in date then key order that carries it (no row of the table read); the two bound
// values are the first day and the last second of the last (rt::Fin_du_jour).
const char* const Requetes[] = {
    "select num, Date, Num_Chapitre, Num_Article, montant, exercice from Recettes"
    " where Date >= ? and Date <= ? order by Date, num",
    // A repayment shows the chapter and article of the loan it repays.
    "select Remb.num as num, Remb.Date as Date, Remb.montant as montant, Remb.exercice as exercice,"
    " Depenses.num as D_num, Depenses.Num_Chapitre as D_chapitre, Depenses.Num_Article as D_article"
    " from Remb left join Depenses on Depenses.num = Remb.Num_Depense"
    " where Remb.Date >= ? and Remb.Date <= ? order by Remb.Date, Remb.num",
    "select num, Date, Num_Chapitre, Num_Article, num_agent, montant, total_remb, exercice from Depenses"
    " where Type_Dep = 2 and Date >= ? and Date <= ? order by Date, num",
    "select num, Date, Num_Chapitre, Num_Article, num_agent, montant, exercice from Depenses"
    " where Type_Dep = 1 and Date >= ? and Date <= ? order by Date, num",
    "select num, Date, Num_Chapitre, Num_Article, objet, montant, exercice from Depenses"
    " where Type_Dep = 3 and Date >= ? and Date <= ? order by Date, num",
};
// Indexed by tab, for Appliquer_exercice to reopen the row it edits; tabs 2 to 4 share Depenses
// and are told apart only by num.
const char* const Tables[] = {"Recettes", "Remb", "Depenses", "Depenses", "Depenses"};

}  // namespace

F23EXERC::F23EXERC() : Form("F23EXERC") {
    using namespace forms;
    Caption(" ");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    // The window's base size, grown by the same amount as the widened columns.
    Move(0, 0, 11880 + Elargissement, 8280);

    // Heading.
    SSPanel1.Load(0).Move(120, 120, 4800, 420);
    Libelle(SSPanel1(0), "Correction Exercice", "حـوصـلة الـعـمـلـيات");
    SSPanel1(0).FontSize(12);
    SSPanel1(0).FontBold(true);
    SSPanel1(0).ForeColor(Bleu_fonce);
    SSPanel1.Load(1).Move(5040, 120, 6600, 420);
    SSPanel1(1).FontSize(10);
    SSPanel1(1).FontBold(true);

    // The five tabs: column titles, grid, three buttons.
    SSTab1.Move(120, 660, 11520 + Elargissement, 7080);
    for (int t = 0; t < 5; ++t) Libelle(SSTab1, t, Onglets_fr[t], Onglets_ar[t]);
    const int y_titres = 480, y_grille = 735, h_grille = 5280, y_boutons = 6180;
    for (int t = 0; t < 5; ++t) {
        Conteneur& page = SSTab1.Page(t);
        Grid& g = Grille(t);
        // Each tab's grid, its key list and its columns are bound once here; Lignes(t) later
        // reaches this object.
        Grille_liste& lignes = lignes_liste_[t].emplace(g, Liste(t), Colonnes_onglet(t));
        lignes.Plafonner(Plafond::Liste);
        const std::vector<std::string> titres = Titres(t, false);
        const std::vector<std::string> titres_ar = Titres(t, true);
        std::vector<Intitule> etiquettes;
        // The last title, "Exer", stays French.
        for (int c = 0; c < Colonnes(t); ++c)
            etiquettes.push_back({Label1.Load(10 * t + c, page), titres[c], c + 1 < Colonnes(t) ? titres_ar[c] : ""});
        lignes.Poser_titres(std::move(etiquettes), 120, y_titres);
        g.Move(120, y_grille, 11200 + Elargissement, h_grille);
        g.Rows(1);
        g.Click = [this, t] { Choisir_ligne(t, Grille(t).Row()); };
        // The row is chosen before Corriger runs, so the panel reads the double-clicked row and
        // not the earlier one.
        g.DblClick = [this, t] {
            Choisir_ligne(t, Grille(t).Row());
            Corriger(t);
        };
        const int indices[] = {Bouton_filtre[t], Bouton_corriger[t], Bouton_quitter[t]};
        // Filtre, Corriger and Quitter positions, the same on every tab.
        const int xs[] = {600, 2400, 9720};
        for (int b = 0; b < 3; ++b) {
            Image& im = Image3.Load(indices[b], page);
            im.Move(xs[b], y_boutons, 480, 480);
            im.Picture(Images_boutons[b]);
            im.Stretch(true);
            Label& l = Label6.Load(indices[b], page);
            l.Move(xs[b] + 540, y_boutons + 120, 1080, 255);
            Libelle(l, Boutons_fr[b], Boutons_ar[b]);
            Bouton(im, l).Efface_au_clic();
        }
    }
    // Every tab is checked, but the indices are unique, so at most one action runs for a click.
    Image3.Click = [this](int k) {
        for (int t = 0; t < 5; ++t) {
            if (k == Bouton_filtre[t]) Filtre();
            if (k == Bouton_corriger[t]) Corriger(t);
            if (k == Bouton_quitter[t]) Unload();
        }
    };

    // The filter panel: a day, or a period.
    SSTab2.Move(3000, 2400, 5640, 2160);
    SSTab2.Visible(false);
    // One page takes a single day, the other a period; applying a period calls Appliquer, and
    // closing calls Fermer_filtre.
    Poser_onglets_periode({SSTab2, Text1, Image2, Label2.Load(0, SSTab2.Page(0)), Label2.Load(1, SSTab2.Page(1)),
                           Label2.Load(2, SSTab2.Page(1))},
                          {.appliquer = [this](const Periode_saisie& p) { Appliquer(p); },
                           .fermer = [this] { Fermer_filtre(); }});

    // The correction panel.
    SSPanel2.Move(3000, 1800, 5640, 3840);
    SSPanel2.Visible(false);
    Label4.Load(0, SSPanel2).Move(120, 120, 5400, 300);
    Label4(0).Caption("Correction exercice");
    Label4(0).Alignment(vbCenter);
    Label4(0).FontBold(true);
    Label4(0).ForeColor(Bleu_fonce);
    Label4(0).BackStyle(0);
    const char* captions[] = {"Opération", "Date", "Chapitre", "Article", "Montant"};
    for (int i = 1; i <= 5; ++i) {
        // Rows are 420 apart: i = 1 sits at 540, and i = 5 at 2220.
        const int y = 540 + (i - 1) * 420;
        Label& c = Label4.Load(i, SSPanel2);
        c.Move(360, y + 30, 1320, 255);
        c.Caption(captions[i - 1]);
        c.BackStyle(0);
        Label& v = Label5.Load(i, SSPanel2);
        v.Move(1800, y, 2400, 315);
        v.BorderStyle(1);
        v.BackColor(vbWhite);
    }
    Label4.Load(6, SSPanel2).Move(360, 2700, 1320, 255);
    Label4(6).Caption("Exercice :");
    Label4(6).BackStyle(0);
    Label4(6).FontBold(true);
    Text2.Move(1800, 2670, 900, 315);
    Regle_chiffres(Text2);
    // The year box keeps a fixed form; Valider_exercice still requires exactly four characters.
    Text2.Forme_fixe(true);  // a year
    Text2.KeyPress = [this](int& k) {
        if (k == vbKeyReturn) {
            k = 0;
            Valider_exercice();
        }
    };
    Image4.Load(0, SSPanel2).Move(3720, 2580, 480, 480);
    Image4(0).Picture("valider");
    Image4(0).ToolTipText("Valider");
    Image4.Load(1, SSPanel2).Move(4620, 2580, 480, 480);
    Image4(1).Picture("annuler");
    Image4(1).ToolTipText("Annuler");
    for (int i : {0, 1}) Bouton(Image4(i)).Efface_au_clic();
    Image4.Click = [this](int i) {
        if (i == 0)
            Valider_exercice();
        else
            Annuler_correction();
    };
}

// onglet must be 0 to 4, the index into the five queries.
const char* F23EXERC::Requete(int onglet) { return Requetes[onglet]; }

forms::Grid& F23EXERC::Grille(int onglet) {
    // The order matches the tab index: Grid1 is tab 0 and Grid5 is tab 4.
    forms::Grid* g[] = {&Grid1, &Grid2, &Grid3, &Grid4, &Grid5};
    return *g[onglet];
}

forms::ListBox& F23EXERC::Liste(int onglet) {
    forms::ListBox* l[] = {&List1, &List2, &List3, &List4, &List5};
    return *l[onglet];
}

void F23EXERC::Form_Load() {
    store::Etat& e = store::etat();
    Caption(" ");
    forms::Placer_sous_principale(*this, 350);
    Preparer_grilles();
    Ouvrir_recherches();
    // Parameter 1 is the start and 2 the end; the start fills both the single-day box and the
    // period's first box.
    const std::string debut = e.Params_dialogue[1].Lire();
    const std::string fin = e.Params_dialogue[2].Lire();
    Text1(0).Text(debut);
    Text1(1).Text(debut);
    Text1(2).Text(fin);
    titre_fr_ = e.Params_dialogue[3].Lire();
    titre_ar_ = e.Params_dialogue[4].Lire();
    // A range the caller did not give as real dates lists nothing.
    debut_ = forms::Date_saisie(debut);
    fin_ = forms::Date_saisie(fin);
    Actualiser_onglets();
    forms::Libeller(*this, e.Langue);
}

void F23EXERC::Preparer_grilles() {
    for (int t = 0; t < 5; ++t) Lignes(t).Disposer();
}

void F23EXERC::Ouvrir_recherches() {
    // Each table read once forward; a beneficiary kept as the grids name him.
    dao::Database& base = store::etat().Base_donnees;
    {
        // The maps are filled before any Remplir, which only looks names up in them.
        dao::Lecture l(base, "select num, Nom, Prenom from Agents order by num");
        while (l.Suivante()) {
            // An agent shows as trimmed Nom, a blank, then trimmed Prenom.
            std::string nom = rt::Trim(l.Texte_champ(1));
            nom += ' ';
            nom += rt::Trim(l.Texte_champ(2));
            agents_[l.Long(0)] = std::move(nom);
        }
    }
    {
        dao::Lecture l(base, "select num, code from Chapitres order by num");
        while (l.Suivante()) chapitres_[l.Long(0)] = std::string(l.Texte_champ(1));
    }
    dao::Lecture l(base, "select num, code, libelle from Articles order by num");
    while (l.Suivante()) articles_[l.Long(0)] = {std::string(l.Texte_champ(1)), std::string(l.Texte_champ(2))};
}

// An unknown chapter gives an empty string, leaving the cell blank.
std::string F23EXERC::Chapitre_code(int64_t num) const {
    const auto it = chapitres_.find(num);
    return it == chapitres_.end() ? std::string() : it->second;
}

// nullptr for an unknown article; callers then leave the code and label blank.
const F23EXERC::Article* F23EXERC::Article_de(int64_t num) const {
    const auto it = articles_.find(num);
    return it == articles_.end() ? nullptr : &it->second;
}

void F23EXERC::Remplir_recettes() { Remplir(0); }
void F23EXERC::Remplir_remboursements() { Remplir(1); }
void F23EXERC::Remplir_prets() { Remplir(2); }
void F23EXERC::Remplir_aides() { Remplir(3); }
void F23EXERC::Remplir_depenses_fonct() { Remplir(4); }

void F23EXERC::Remplir(int t) {
    forms::Grille_liste& lignes = Lignes(t);
    const int colonnes = Colonnes(t);
    lignes.Vider();
    // Without a valid period the tab stays empty.
    if (!debut_ || !fin_) return;

    dao::Database& base = store::etat().Base_donnees;
    // The end bound is the last second of the end day, so a row carrying a time on that day is
    // still listed.
    const dao::Variant debut(*debut_), fin(rt::Fin_du_jour(*fin_));
    dao::Lecture l(base, Requete(t), {debut, fin});
    // An empty result leaves the grid empty, and no row is chosen.
    if (!l.Suivante()) {
        l.Fermer();
        return;
    }
    // The fields by position in the tab's select list: the key and the date first,
    // then, for a repayment, its amount, year and the loan's key, chapter and article;
    // for the others their chapter and article, the beneficiary or the object, the
    // amount, what a loan has had repaid, the year.
    const bool remb = t == 1;
    // Positions in the select lists: receipts are num, Date, chapter, article, montant(4),
    // exercice(5); loans are …, num_agent, montant(5), total_remb(6), exercice(7); aids and
    // expenses have montant 5 and exercice 6; a repayment has montant 2, exercice 3 and the loan's
    // key, chapter and article at 4, 5 and 6.
    const int montant = remb ? 2 : t == 0 ? 4 : 5;
    const int exercice = remb ? 3 : t == 0 ? 5 : t == 2 ? 7 : 6;
    std::vector<std::string> cellules(static_cast<std::size_t>(colonnes));
    do {
        for (std::string& c : cellules) c.clear();
        // Rows are numbered from 1 in query order.
        cellules[0] = rt::Str(lignes.Nombre() + 1);
        l.Jour(1, cellules[1]);
        if (remb) {
            // D_num is null when the left join finds no loan, and then the chapter, article and
            // label stay blank.
            if (l.Genre(4) != dao::Genre_valeur::Nul) {
                cellules[2] = Chapitre_code(l.Long(5));
                if (const Article* a = Article_de(l.Long(6))) {
                    cellules[3] = a->code;
                    cellules[4] = " " + a->libelle;
                }
            }
        } else {
            cellules[2] = Chapitre_code(l.Long(2));
            const Article* a = Article_de(l.Long(3));
            if (a) cellules[3] = a->code;
            if (t == 0) {
                if (a) cellules[4] = " " + a->libelle;
            } else if (t == 4) {
                if (l.Genre(4) != dao::Genre_valeur::Nul) cellules[4] = " " + rt::Trim(l.Texte_champ(4));
            } else {
                const auto ag = agents_.find(l.Long(4));
                // An agent missing from the map leaves the beneficiary blank.
                if (ag != agents_.end()) (cellules[4] = " ") += ag->second;
            }
        }
        cellules[5] = lignes.Montant(5, l.Double(montant));
        if (t == 2) {
            const double rembourse = l.Double(6);
            // The repaid amount is shown only when above zero.
            if (rembourse > 0) cellules[6] = lignes.Montant(6, rembourse);
        }
        // A row without a year leaves the Exer cell blank.
        if (l.Genre(exercice) != dao::Genre_valeur::Nul) cellules[colonnes - 1] = rt::Str(l.Long(exercice));
        // The row's texts move into the grid; the same ones are made again for the next.
        if (!lignes.Ajouter(std::move(cellules), l.Long(0))) break;
    } while (l.Suivante());
    l.Fermer();
    // The first row becomes the chosen one after each refill.
    Choisir_ligne(t, 0);
}

void F23EXERC::Choisir_ligne(int t, int ligne) {
    forms::Grid& g = Grille(t);
    // A row outside the grid is ignored, and the previous choice is kept.
    if (ligne < 0 || ligne >= g.Rows()) return;
    lignes_[t] = ligne;
    Lignes(t).Surligner(ligne);
}

void F23EXERC::Actualiser_onglets() {
    for (int t = 0; t < 5; ++t) Remplir(t);
    // Langue 1 shows the Arabic title; any other value shows the French one.
    SSPanel1(1).Caption(store::etat().Langue == 1 ? titre_ar_ : titre_fr_);
}

// ---- Filter --------------------------------------------------------------------

void F23EXERC::Filtre() {
    // The tabs are disabled while the filter panel is open; Fermer_filtre enables them again.
    SSTab1.Enabled(false);
    SSTab2.Visible(true);
    // Focus goes to the day box on page 0, otherwise to the period's first box.
    Text1(SSTab2.Tab() == 0 ? 0 : 1).SetFocus();
}

void F23EXERC::Fermer_filtre() {
    SSTab1.Enabled(true);
    SSTab2.Visible(false);
}

void F23EXERC::Appliquer(const forms::Periode_saisie& p) {
    // The new bounds and titles are taken before every tab is refilled with them.
    debut_ = p.debut;
    fin_ = p.fin;
    titre_fr_ = p.titre_latin;
    titre_ar_ = p.titre_arabe;
    Actualiser_onglets();
    Fermer_filtre();
}

// ---- Correction -----------------------------------------------------------------

void F23EXERC::Corriger(int t) {
    // An empty tab shows its own "no row" message instead of the panel.
    if (Lignes(t).Nombre() == 0) {
        forms::MsgBox(Vide[t], forms::vbInformation, Titre);
        return;
    }
    const forms::Grid& g = Grille(t);
    // The row last chosen by a click, a double-click or a refill.
    const int r = lignes_[t];
    Label5(1).Caption(SSTab1.TabCaption(t));
    Label5(2).Caption(g.TextMatrix(r, 1));
    Label5(3).Caption(g.TextMatrix(r, 2));
    Label5(4).Caption(g.TextMatrix(r, 3));
    Label5(5).Caption(g.TextMatrix(r, 5));
    // annee_ keeps the year as shown, so Valider_exercice can skip an unchanged year.
    annee_ = rt::Trim(g.TextMatrix(r, Colonne_exer(t)));
    Text2.Text(annee_);
    num_ = Lignes(t).Cle(r);
    // nature_ is the tab counted from 1; Appliquer_exercice subtracts 1 to index Tables.
    nature_ = t + 1;
    SSTab1.Enabled(false);
    SSPanel2.Visible(true);
    Text2.SetFocus();
}

void F23EXERC::Fermer_panneau() {
    SSTab1.Enabled(true);
    SSPanel2.Visible(false);
}

void F23EXERC::Valider_exercice() {
    const std::string annee = rt::Trim(Text2.Text());
    // Only the length is checked here: "2023" passes, "23" is refused.
    if (rt::Len(annee) != 4) {
        forms::Refuser(Text2, " Exercice incorrect", forms::vbCritical, "ATTENTION");
        return;
    }
    // An unchanged year skips the write and its message; the panel closes in both cases.
    if (annee != annee_) Appliquer_exercice();
    Fermer_panneau();
}

void F23EXERC::Appliquer_exercice() {
    const int t = nature_ - 1;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        std::string("select * from ") + Tables[t] + " where num = ?", {dao::Variant(num_)});
    // The row may have been deleted since the grid was filled.
    if (rs.Eof()) {
        rs.Close();
        forms::MsgBox("Enregistrement introuvable", forms::vbCritical, "ATTENTION");
        return;
    }
    rs.Edit();
    // The typed year is converted by Val and then CLng before it is stored.
    rs("exercice") = dao::Variant(rt::CLng(rt::Val(Text2.Text())));
    rs.Update();
    rs.Close();
    Saisie_enregistree();  // what the boxes show is saved, no longer typed work
    forms::MsgBox("Modification enregistrée avec succès", forms::vbInformation, Titre);
    // Only the shown cell is updated; the tab is not queried again.
    Grille(t).TextMatrix(lignes_[t], Colonne_exer(t), Text2.Text());
}

void F23EXERC::Annuler_correction() { Fermer_panneau(); }

}  // namespace budget
