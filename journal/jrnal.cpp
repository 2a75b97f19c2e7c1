/*
 * The activity journal window has five category tabs, each with a grid of a period's rows, a
 * brought-forward amount and a total, plus a recap tab with credit, debit and balance. The
 * constructor lays out every control. Form_Load reads the period and headings from
 * Params_dialogue, then Actualiser_journal refills all tabs. The tab fills write sommes_ category
 * by category, and the recap is worked out last from all of them. The selection panel gives a new
 * period to Appliquer, which stores it in periode_ and refreshes. The loan and aid grids carry a
 * print mark that the user toggles per row or for all rows.
 */
#include "journal/jrnal.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace journal {

namespace {

constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
constexpr long Blanc = forms::RGB(255, 255, 255);
constexpr const char* Titre_boites = "ATTENTION";

// The buttons of each tab: "Filtre", "Imprimer", "Quitter" (tabs 0 to 5).
constexpr int Bouton_filtre[6] = {0, 5, 8, 11, 12, 17};
// Each Image3 index from 0 to 17 appears in exactly one of these three tables, so Bouton matches
// each click to one tab and one role.
constexpr int Bouton_imprimer[6] = {1, 4, 7, 10, 13, 15};
constexpr int Bouton_quitter[6] = {2, 3, 6, 9, 14, 16};

// What "Imprimer" says on a tab that lists nothing.
const char* const Rien_a_imprimer[5] = {
    "Aucune recette durant cette période", "Aucun remboursement durant cette période",
    "Aucun prêt durant cette période", "Aucune aide ou allocation durant cette période",
    "Aucune dépense de fonctionnement durant cette période"};

// The brought-forward and total labels of the tabs (Label1 indices).
constexpr int Label_report_onglet[5] = {2, 17, 34, 36, 40};
// Each Label1 index from 0 to 66 is loaded exactly once, across these tables, the column titles
// and the recap.
constexpr int Label_total_onglet[5] = {4, 16, 35, 37, 41};

// The column titles of the tabs (Label1 indices), column by column.
const std::vector<int> Titres_onglet[5] = {
    {1, 9, 8, 5, 7, 13, 60},
    {3, 6, 10, 12, 11, 0, 61},
    {20, 19, 18, 14, 15, 21, 57, 59, 62},
    {23, 24, 25, 27, 26, 22, 58, 63},
    {32, 31, 30, 28, 29, 33, 64},
};

// A caption in both interface languages.
struct Intitule_colonne {
    const char *francais, *arabe;
};
// The titles of the first six columns, by tab; the fifth differs.
Intitule_colonne Titre_de(int onglet, int colonne) {
    // Column 4 is left empty here because its title depends on the tab.
    static const Intitule_colonne communs[6] = {{"N", "رقم"},     {"Date", "تاريخ"},  {"Chapitre", "الباب"},
                                                {"Article", "المادة"}, {"", ""},       {"Montant", "المبلغ"}};
    // For example, tab 3 column 4 gives "Bénéficiaire", tabs 0 and 1 give "Libellé", and tab 4
    // gives "Objet".
    if (colonne != 4) return communs[colonne];
    if (onglet <= 1) return {"Libellé", "التسمية"};
    if (onglet == 4) return {"Objet", "الـمـوضـوع"};
    return {"Bénéficiaire", "الـمـسـتـفـيـد"};
}
// These are the columns after the amount, matching Colonnes: tab 2 has 6 remaining, 7 mark and 8
// exercice; tab 3 has 6 mark and 7 exercice; every other tab has only 6 exercice. The exercice
// title has no Arabic text.
Intitule_colonne Titre_de_fin(int onglet, int colonne) {
    if (onglet == 2 && colonne == 6) return {"Reste à Remb", "تسديد"};
    if (onglet == 2 && colonne == 7) return {"Impr.", "طباعة"};
    if (onglet == 3 && colonne == 6) return {"Impr", "طباعة"};
    return {"Exerc", ""};
}

// The column of the designations and of the beneficiaries' names: as wide as
// the longest name (a surname and a first name of twenty characters each); the
// column of the articles' codes holds the longest (twelve characters); the
// window, its tabs and its grids widen by as much.
constexpr int Largeur_libelle = forms::Largeur_colonne_champ(20 + 1 + 20);
constexpr int Largeur_code = forms::Largeur_colonne_champ(12);
// This is the growth of the name column beyond 3230, plus twice the growth of a code column beyond
// 1190, because the chapter and article columns both take Largeur_code.
constexpr int Elargissement = Largeur_libelle - 3230 + 2 * (Largeur_code - 1190);

// The column holding the print mark of the loans and aids.
int Colonne_marque(int onglet) { return onglet == 2 ? 7 : 6; }

// A row with no exercice shows an empty cell.
std::string Cellule_exercice(const std::optional<int64_t>& e) { return e ? rt::Str(*e) : std::string(); }

}  // namespace

// These are the widths in twips and the alignments of a tab's columns. The first six are the
// number, date, chapter, article, text and amount. Tab 2 adds the remaining amount, the mark and
// the exercice, tab 3 adds the mark and the exercice, and the others add the exercice alone. The
// counts, 9, 8 and 7, match Titres_onglet.
std::vector<forms::Colonne> Jrnal::Colonnes(int onglet) {
    using forms::vbCenter;
    using forms::vbRightJustify;
    std::vector<forms::Colonne> c = {{600, vbCenter},  {1190, vbCenter},          {Largeur_code, vbCenter},
                                     {Largeur_code, vbCenter}, {Largeur_libelle}, {1420, vbRightJustify}};
    switch (onglet) {
        case 2: c.insert(c.end(), {{1420, vbRightJustify}, {600, vbCenter}, {600, vbCenter}}); break;
        case 3: c.insert(c.end(), {{600, vbCenter}, {600, vbCenter}}); break;
        default: c.push_back({600, vbCenter}); break;
    }
    return c;
}

Jrnal::Jrnal() : Form("Jrnal") {
    using namespace forms;
    Caption(" Ensemble des exercices ");
    Cadre_fixe(*this, vbFixedDialog);
    // The base width of 12360 grows by as much as the columns do.
    Move(0, 0, 12360 + Elargissement, 9000);

    // The two headings, each over its dark shadow.
    const int x_titres[2] = {120, 4560}, l_titres[2] = {4320, 7560};
    for (int i : {0, 1}) {
        Label& ombre = Label2.Load(i);
        Panel& p = SSPanel1.Load(i);
        Poser_sur_ombre(p, ombre, x_titres[i], 120, l_titres[i], 420);
        p.FontBold(true);
        p.FontSize(i == 0 ? 12 : 10);
        p.ForeColor(Bleu_fonce);
    }
    Libelle(SSPanel1(0), "Journal d'activité", "حـوصـلة الـعـمـلـيات");

    // The tab control keeps 120 twips of margin inside the window on each side.
    SSTab1.Move(120, 720, 12000 + Elargissement, 7800);
    const char* onglets_fr[6] = {"Recettes", "Remboursements", "Prêts", "Aides", "Dép. de fonct.", "Récapitulatif"};
    const char* onglets_ar[6] = {" إيرادات ", " تسديد ", " سلفات ", " إعانات ", " نفقات ", " حـوصلة "};
    for (int t = 0; t < 6; ++t) Libelle(SSTab1, t, onglets_fr[t], onglets_ar[t]);
    SSTab1.TabsPerRow(6);

    // The five category tabs: brought forward, column titles, grid, total.
    const int y_report = 480, y_titres = 840, y_grille = 1095, h_grille = 5220, y_total = y_grille + h_grille + 60;
    // This is the left edge of the amount column: the grid's left edge, 120, plus the widths of
    // the five columns before it.
    const int x_montant = 120 + 600 + 1190 + 2 * Largeur_code + Largeur_libelle;
    // The brought-forward and the total, sums, take the room of one on the left
    // of the amounts' column; their captions stand before them.
    const int x_somme = x_montant + 1420 - forms::Largeur_boite_somme;
    for (int t = 0; t < Nombre_onglets; ++t) {
        Conteneur& page = SSTab1.Page(t);
        Label& mots_report = Label6.Load(2 * t, page);
        // The caption ends 120 twips before the sum box.
        mots_report.Move(x_somme - 2520, y_report + 15, 2400, 255);
        mots_report.Alignment(vbRightJustify);
        Libelle(mots_report, "Report antérieur :", "السابق");
        Label& mots_total = Label6.Load(2 * t + 1, page);
        mots_total.Move(x_somme - 2520, y_total + 15, 2400, 255);
        mots_total.Alignment(vbRightJustify);
        Libelle(mots_total, "Total :", "المجموع");
        for (Label* l : {&mots_report, &mots_total}) {
            l->BackStyle(0);
            l->FontBold(true);
        }
        Label& report = Label1.Load(Label_report_onglet[t], page);
        report.Move(x_somme, y_report, forms::Largeur_boite_somme, 285);
        Label& total = Label1.Load(Label_total_onglet[t], page);
        total.Move(x_somme, y_total, forms::Largeur_boite_somme, 285);
        for (Label* l : {&report, &total}) {
            l->Alignment(vbRightJustify);
            l->BorderStyle(1);
            l->BackColor(Blanc);
            l->FontBold(true);
        }
        // The brought-forward box stays hidden until Remplir finds a brought-forward amount.
        report.Visible(false);

        std::vector<forms::Intitule> titres;
        const std::vector<int>& indices = Titres_onglet[t];
        for (int c = 0; c < static_cast<int>(indices.size()); ++c) {
            const Intitule_colonne i = c < 6 ? Titre_de(t, c) : Titre_de_fin(t, c);
            titres.push_back({Label1.Load(indices[c], page), i.francais, i.arabe});
        }
        listes_[t].Poser_titres(std::move(titres), 120, y_titres);
        Grid& g = Grille(t);
        g.Move(120, y_grille, 11760 + Elargissement, h_grille);
        g.Rows(1);
        // Clicking a row highlights it in the tab's list.
        g.Click = [this, t] { listes_[t].Surligner(Grille(t).Row()); };
    }
    listes_[1].Plafonner(Plafond::Journal);
    listes_[2].Plafonner(Plafond::Journal);
    // Double-clicking toggles the print mark of the current loan (Grid3, tab 2) or aid (Grid4, tab
    // 3).
    Grid3.DblClick = [this] { Basculer_marque(2); };
    Grid4.DblClick = [this] { Basculer_marque(3); };

    // Marking every loan or aid for printing.
    for (int i = 0; i < 4; ++i) {
        // Indices 0 and 1 go on the loan tab, 2 and 3 on the aid tab. Even indices select and odd
        // ones deselect, placed at x 120 and 2160.
        Label& l = L3.Load(i, SSTab1.Page(i < 2 ? 2 : 3));
        l.Move(120 + (i % 2) * 2040, y_total, 1920, 285);
        Libelle(l, i % 2 == 0 ? "Sélection Globale" : "Desélection Globale");
        l.Alignment(vbCenter);
        l.ForeColor(Bleu_fonce);
        l.BackColor(Jaune_survol);
        l.BackStyle(0);
        l.Visible(false);
        // Tab reaches it under its grid; Space or Enter marks the rows.
        l.Bouton_clavier();
        // While the pointer is over the label, it shows framed and filled.
        Survol_de(*this).Ajouter(
            {&l},
            [&l] {
                l.BorderStyle(1);
                l.BackStyle(1);
            },
            [&l] {
                l.BorderStyle(0);
                l.BackStyle(0);
            });
    }
    // For example, index 3 unmarks every row of tab 3.
    L3.Click = [this](int i) { Marquer_tout(i < 2 ? 2 : 3, i % 2 == 0); };

    // The recap: a credit block, a debit block, the balance.
    {
        Conteneur& page = SSTab1.Page(5);
        // In the recap, Report, MVM and Tot share an index per line. Categories 0 to 4 use their
        // own index, cooperative purchases use 5 and cooperative repayments use 6. Tot 5, 6 and 7
        // are the credit total, the debit total and the balance, so the two cooperative lines take
        // Tot 9 and Tot 8.
        const int x_cote = 240, x_ligne = 1800, x_col[3] = {4320, 6840, 9360}, l_col = 2400, h = 315;
        auto cellule = [&](Label& l, int x, int y, int largeur) {
            l.Move(x, y, largeur, h);
            l.Alignment(vbRightJustify);
            l.BorderStyle(1);
            l.BackColor(Blanc);
        };
        auto legende = [&](int index, int x, int y, int largeur, const char* fr, const char* ar) -> Label& {
            Label& l = Label1.Load(index, page);
            l.Move(x, y + 30, largeur, 255);
            l.BackStyle(0);
            l.FontBold(true);
            Libelle(l, fr, ar);
            return l;
        };
        auto tetes = [&](int report, int mouvements, int totaux, int y) {
            const int indices[3] = {report, mouvements, totaux};
            const char* fr[3] = {"Report", "Mouvements", "Totaux"};
            const char* ar[3] = {"السابق", "العمليات", "المجموع"};
            for (int k = 0; k < 3; ++k) {
                Label& l = Label1.Load(indices[k], page);
                Titre_colonne(l, x_col[k], y, l_col, fr[k]);
                Libelle(l, fr[k], ar[k]);
            }
        };
        struct Ligne_recap {
            int legende;
            const char *fr, *ar;
            int report, mvm, tot;
        };
        auto lignes = [&](std::initializer_list<Ligne_recap> ls, int y) {
            for (const Ligne_recap& l : ls) {
                legende(l.legende, x_ligne, y, 2400, l.fr, l.ar);
                cellule(Report.Load(l.report, page), x_col[0], y, l_col);
                cellule(MVM.Load(l.mvm, page), x_col[1], y, l_col);
                cellule(Tot.Load(l.tot, page), x_col[2], y, l_col);
                // Lines are 360 twips apart: the credit lines sit at 960, 1320 and 1680, and their
                // total at 2100.
                y += 360;
            }
        };
        auto total = [&](int index, int tot, int y) {
            Label& l = Label1.Load(index, page);
            l.Move(x_ligne, y + 30, x_col[2] - x_ligne - 120, 255);
            l.Alignment(vbRightJustify);
            l.BackStyle(0);
            l.FontBold(true);
            cellule(Tot.Load(tot, page), x_col[2], y, l_col);
            Tot(tot).FontBold(true);
        };

        legende(54, x_cote, 960, 1440, "Crédit", "الإيرادات");
        tetes(43, 42, 44, 600);
        lignes({{38, "Recettes", "مداخيل", 0, 0, 0},
                {39, "Remb. prêts", "تسديد", 1, 1, 1},
                {66, "Remb. Coopérative", "التعاونية - تسديد", 6, 6, 9}},
               960);
        // The captions of labels 45, 51 and 53 are set at each refresh by Legendes_recap.
        total(45, 5, 2100);

        legende(55, x_cote, 3060, 1440, "Débit", "النفقات");
        tetes(49, 48, 50, 2700);
        lignes({{46, "Prêts", "سلفات", 2, 2, 2},
                {47, "Aides", "إعانات", 3, 3, 3},
                {65, "Coopérative", "التعاونية", 5, 5, 8},
                {52, "Dép. de Fonct.", "نفقات", 4, 4, 4}},
               3060);
        total(51, 6, 4560);

        legende(56, x_cote, 5340, 1440, "Solde", "الباقي");
        total(53, 7, 5340);
    }

    // The three buttons of every tab.
    const char* images[3] = {"rechercher", "imprimer", "quitter"};
    for (int t = 0; t < 6; ++t) {
        const int indices[3] = {Bouton_filtre[t], Bouton_imprimer[t], Bouton_quitter[t]};
        const int xs[3] = {600, 5280, 10080};
        for (int b = 0; b < 3; ++b) {
            // Each tab gets its own image and caption indices, taken from the three button tables.
            Image& im = Image3.Load(indices[b], SSTab1.Page(t));
            im.Move(xs[b], 6960, 480, 480);
            im.Picture(images[b]);
            im.Stretch(true);
            Label& l = Label5.Load(indices[b], SSTab1.Page(t));
            l.Move(xs[b] + 540, 7080, 1200, 255);
        }
        Libelle(Label5(indices[0]), "Filtre", "إنتقاء");
        Libelle(Label5(indices[1]), "Imprimer", "طباعة");
        Libelle(Label5(indices[2]), "Quitter", "مغادرة");
    }
    // Each button picture is paired with the caption that shares its index.
    for (auto& [k, im] : Image3) forms::Bouton(*im, Label5(k)).Efface_au_clic();
    Image3.Click = [this](int k) { Bouton(k); };
    // These lists are never shown. Their counts are what printing and marking take as a tab's
    // number of rows.
    for (ListBox* l : {&List1, &List2, &List3, &List4, &List5}) l->Visible(false);

    // The selection panel, over the tabs.
    SSPanel2.Move(2760, 1560, 6840, 4620);
    SSPanel2.Visible(false);
    Label& titre = Label7.Load(0, SSPanel2);
    titre.Move(120, 60, 6600, 285);
    Libelle(titre, "Sélection");
    SSCheck1.Move(360, 480, 1320, 315);
    SSCheck1.Caption("Exercice");
    Text2.Move(1740, 480, 840, 315);
    Text2.MaxLength(4);
    // Text2 holds the year used by the "Exercice" filter when SSCheck1 is ticked.
    Regle_case(SSCheck1, {&Text2});
    Regle_chiffres(Text2);
    Text2.Forme_fixe(true);  // a year

    SSPanel3.Move(3480, 360, 3000, 960);
    Label& langue = Label7.Load(1, SSPanel3);
    langue.Move(60, 60, 2880, 285);
    Libelle(langue, "Imprimés en ...", "لـغـة  الـطباعة");
    for (Label* l : {&titre, &langue}) {
        l->Alignment(vbCenter);
        l->FontBold(true);
        l->ForeColor(Bleu_fonce);
        l->BackStyle(0);
    }
    Option1.Load(0, SSPanel3).Move(240, 480, 1200, 315);
    Option1.Load(1, SSPanel3).Move(1560, 480, 1200, 315);
    Libelle(Option1(0), "Arabe", "عـربـية");
    Libelle(Option1(1), "Latin", "فرنسية");
    // Printing in Latin is chosen by default.
    Option1(1).Value(true);

    SSTab2.Move(360, 1440, 6120, 2880);
    // The period tabs call Exercice_accepte, Appliquer and Fermer_selection.
    Poser_onglets_periode({SSTab2, Text1, Image2, Label4.Load(0, SSTab2.Page(0)), Label4.Load(3, SSTab2.Page(1)),
                           Label3.Load(5, SSTab2.Page(1))},
                          {.appliquer = [this](const Periode_saisie& p) { Appliquer(p); },
                           .fermer = [this] { Fermer_selection(); },
                           .avant = [this] { return Exercice_accepte(); }});
    SSTab2.Tab(1);
}

// Only the category tabs 0 to 4 have a grid; 5 would index past the array.
forms::Grid& Jrnal::Grille(int onglet) {
    forms::Grid* g[] = {&Grid1, &Grid2, &Grid3, &Grid4, &Grid5};
    return *g[onglet];
}

forms::ListBox& Jrnal::Cles(int onglet) {
    forms::ListBox* l[] = {&List1, &List2, &List3, &List4, &List5};
    return *l[onglet];
}

forms::Label& Jrnal::Label_report(int onglet) { return Label1(Label_report_onglet[onglet]); }
forms::Label& Jrnal::Label_total(int onglet) { return Label1(Label_total_onglet[onglet]); }

// Params_dialogue 1 to 4 hold the start, the end, the Latin heading and the Arabic heading. The
// window opens on the recap tab.
void Jrnal::Form_Load() {
    store::Etat& e = store::etat();
    Caption(" Ensemble des exercices ");
    forms::Placer_sous_principale(*this, 350, 150);
    Preparer_grilles();
    SSTab1.Tab(5);
    const std::string debut = e.Params_dialogue[1].Lire();
    const std::string fin = e.Params_dialogue[2].Lire();
    Text1(0).Text(debut);
    Text1(1).Text(debut);
    Text1(2).Text(fin);
    titre_latin_ = e.Params_dialogue[3].Lire();
    titre_arabe_ = e.Params_dialogue[4].Lire();
    // A period the caller did not give as real dates, in order, lists nothing.
    const std::optional<rt::Date> d = forms::Date_saisie(debut), f = forms::Date_saisie(fin);
    // Dates given out of order, such as an end before the start, leave periode_ unset.
    if (d && f && d->days() <= f->days()) periode_ = Periode{*d, *f, std::nullopt};
    Actualiser_journal();
    forms::Libeller(*this, e.Langue);
}

void Jrnal::Preparer_grilles() {
    for (forms::Grille_liste& l : listes_) l.Disposer();
}

// ---- Refresh ---------------------------------------------------------------------

void Jrnal::Actualiser_journal() {
    const store::Etat& e = store::etat();
    {
        forms::Sablier sablier;
        recherches_.reset();
        Remplir_recettes();
        Remplir_remboursements();
        Remplir_prets();
        Remplir_aides();
        Remplir_depenses_fonct();
        Remplir_cooperative();
        Calculer_recap();
    }
    // The second heading follows the interface language.
    SSPanel1(1).Caption(e.Langue == 1 ? titre_arabe_ : titre_latin_);
    const std::array<std::string, 3> legendes = Legendes_recap(e.Langue);
    Label1(45).Caption(legendes[0]);
    Label1(51).Caption(legendes[1]);
    Label1(53).Caption(legendes[2]);
}

std::array<std::string, 3> Jrnal::Legendes_recap(int langue) const {
    // Without a period, the end typed in the selection panel is used.
    const std::string fin = periode_ ? periode_->fin.dmy() : rt::Trim(Text1(2).Text());
    if (langue == 1) {
        // The Arabic captions take the date in reversed order.
        const std::string d = rt::Date_inversee(fin);
        return {" مجموع الإيرادات إلى يوم  " + d, " مجموع النفقات إلى يوم " + d, " الباقي إلى يوم " + d};
    }
    return {"Crédit total au " + fin, "Débit total au " + fin, "Solde au " + fin};
}

void Jrnal::Ecrire_montant(forms::Label& l, const Montant& m, bool blanc) {
    // An absent amount clears the label. A trailing blank keeps the figure off the border, and MVM
    // cells are written without it.
    l.Caption(m ? Montant_journal(*m) + (blanc ? " " : "") : std::string());
}

void Jrnal::Remplir(Categorie c) {
    const int t = static_cast<int>(c);
    forms::Grille_liste& liste = listes_[t];
    // The list, the brought-forward amount, the select labels and the sums are all reset first, so
    // that a refresh with no period leaves the tab empty.
    liste.Vider();
    forms::Label& report = Label_report(t);
    report.Caption("");
    report.Visible(false);
    if (t == 2 || t == 3) {
        for (int i : {2 * (t - 2), 2 * (t - 2) + 1}) {
            L3(i).Visible(false);
            L3(i).BackStyle(0);
            L3(i).BorderStyle(0);
        }
    }
    sommes_[t] = {};
    // The window caption shows the exercice when the period is limited to one.
    Caption(periode_ && periode_->exercice ? "   Exercice ---> " + std::to_string(*periode_->exercice)
                                          : std::string(" Ensemble des exercices "));
    if (periode_) {
        dao::Database& base = store::etat().Base_donnees;
        sommes_[t] = Sommes_categorie(base, c, *periode_);
        if (sommes_[t].report) {
            report.Visible(true);
            Ecrire_montant(report, sommes_[t].report);
        }
        const std::string cooperative = store::etat().Langue == 1 ? " التعاونية - تسديد" : " Remb. Coopérative";
        // Room is reserved for as many rows as the sums counted.
        liste.Reserver(sommes_[t].lignes);
        // One vector serves every row: its texts move into the grid, its room stays.
        std::vector<std::string> cellules;
        cellules.reserve(9);
        Lignes_categorie(base, c, *periode_, Les_recherches(), [&](Ligne& l) {
            cellules.clear();
            // Rows are numbered from 1, in the order they are read.
            cellules.push_back(rt::Str(liste.Nombre() + 1));
            cellules.push_back(l.date ? l.date->dmy() : std::string());
            cellules.push_back(l.chapitre ? *l.chapitre : std::string());
            cellules.push_back(l.article ? l.article->code : std::string());
            switch (c) {
                case Categorie::Recettes:
                case Categorie::Remboursements:
                    // A receipt or repayment shows its article's label. With no article, a
                    // cooperative row shows the cooperative caption, and any other row shows
                    // nothing.
                    cellules.push_back(l.article ? l.article->libelle : l.cooperative ? cooperative : std::string());
                    break;
                case Categorie::Prets:
                case Categorie::Aides: cellules.push_back(l.beneficiaire ? l.beneficiaire->nom : std::string()); break;
                // Operating expenses show their object, trimmed, after one blank.
                default: cellules.push_back(l.objet ? " " + rt::Trim(*l.objet) : std::string()); break;
            }
            cellules.push_back(rt::Format(l.montant, forms::Masque_journal) + " ");
            // Loans add the remaining amount and an empty mark, and aids add an empty mark. That
            // makes 9, 8 or 7 cells, as in Colonnes.
            if (c == Categorie::Prets) {
                cellules.push_back(l.beneficiaire ? l.beneficiaire->reste : std::string());
                cellules.push_back("");
            }
            if (c == Categorie::Aides) cellules.push_back("");
            cellules.push_back(Cellule_exercice(l.exercice));
            return liste.Ajouter(std::move(cellules), l.num);
        });
    }
    // The first row is highlighted, and the select labels of loans and aids appear only when there
    // are rows.
    if (liste.Nombre() > 0) {
        liste.Surligner(0);
        if (t == 2 || t == 3)
            for (int i : {2 * (t - 2), 2 * (t - 2) + 1}) L3(i).Visible(true);
    }
    // The total is the brought-forward amount plus the movements. A total of zero centimes leaves
    // the label blank rather than showing zero.
    const rt::Somme_centimes total = Valeur(sommes_[t].report) + Valeur(sommes_[t].mouvements);
    Ecrire_montant(Label_total(t), total.nulle() ? Montant() : Montant(total));
}

const Recherches& Jrnal::Les_recherches() {
    // The tables are read on first use after Actualiser_journal has cleared them.
    if (!recherches_) recherches_ = Lire_recherches(store::etat().Base_donnees);
    return *recherches_;
}

// The two cooperative categories have no grid, only sums, kept at indices 5 and 6. Calculer_recap
// never writes Report 5 and 6, MVM 5 and 6, or Tot 8 and 9, so those cells come only from here.
void Jrnal::Remplir_cooperative() {
    for (Categorie c : {Categorie::Ventes_coop, Categorie::Remb_coop}) {
        const int k = static_cast<int>(c);
        sommes_[k] = periode_ ? Sommes_categorie(store::etat().Base_donnees, c, *periode_) : Sommes{};
    }
    const Recap r = journal::Calculer_recap(sommes_);
    for (int k : {5, 6}) {
        Ecrire_montant(Report(k), r.Report[k]);
        Ecrire_montant(MVM(k), r.MVM[k]);
    }
    Ecrire_montant(Tot(8), r.Tot[8]);
    Ecrire_montant(Tot(9), r.Tot[9]);
}

// The report and total cells take a trailing blank, and the movements cells do not. Tot 5 to 7 are
// the credit total, debit total and balance.
void Jrnal::Calculer_recap() {
    recap_ = journal::Calculer_recap(sommes_);
    for (int k = 0; k < Nombre_onglets; ++k) {
        Ecrire_montant(Report(k), recap_.Report[k]);
        Ecrire_montant(MVM(k), recap_.MVM[k], false);
        Ecrire_montant(Tot(k), recap_.Tot[k]);
    }
    for (int k : {5, 6, 7}) Ecrire_montant(Tot(k), recap_.Tot[k]);
}

// ---- Buttons and the selection panel ----------------------------------------------

void Jrnal::Bouton(int index) {
    for (int t = 0; t < 6; ++t) {
        if (index == Bouton_filtre[t]) {
            Ouvrir_selection();
        } else if (index == Bouton_quitter[t]) {
            Unload();
        } else if (index == Bouton_imprimer[t]) {
            if (t == 5) {
                Imprimer_recap_journal();
            } else if (Cles(t).ListCount() == 0) {
                forms::MsgBox(Rien_a_imprimer[t], forms::vbInformation, "Tamervila");
            } else {
                Imprimer_detail(t);
            }
        }
    }
}

// The tabs are disabled while the panel is open, so the period can only change through the panel.
void Jrnal::Ouvrir_selection() {
    SSTab1.Enabled(false);
    SSPanel2.Visible(true);
}

void Jrnal::Fermer_selection() {
    SSTab1.Enabled(true);
    SSPanel2.Visible(false);
}

// With "Exercice" ticked, the year must be four digits, whatever picture was clicked.
bool Jrnal::Exercice_accepte() {
    // When the box is unticked, any year text passes.
    if (SSCheck1.Value() != 1 || forms::Annee_saisie(Text2.Text())) return true;
    forms::Refuser(Text2, " Exercice incorrect", forms::vbCritical, Titre_boites);
    return false;
}

void Jrnal::Appliquer(const forms::Periode_saisie& p) {
    // The year was already checked by Exercice_accepte. It becomes periode_'s exercice only when
    // the box is ticked. The journal is refreshed before the panel closes.
    periode_ = Periode{p.debut, p.fin, std::nullopt};
    if (SSCheck1.Value() == 1) periode_->exercice = forms::Annee_saisie(Text2.Text());
    titre_latin_ = p.titre_latin;
    titre_arabe_ = p.titre_arabe;
    Actualiser_journal();
    Fermer_selection();
}

// ---- Print marks -----------------------------------------------------------------

void Jrnal::Marquer_tout(int onglet, bool oui) {
    const int n = Cles(onglet).ListCount();
    forms::Grid& g = Grille(onglet);
    // Every listed row's mark becomes "OUI", or a blank when unmarking.
    for (int r = 0; r < n; ++r) g.TextMatrix(r, Colonne_marque(onglet), oui ? "OUI" : "");
}

void Jrnal::Basculer_marque(int onglet) {
    if (Cles(onglet).ListCount() == 0) return;
    forms::Grid& g = Grille(onglet);
    const int r = g.Row(), c = Colonne_marque(onglet);
    // A blank mark, after trimming, becomes "OUI", and any other text is cleared.
    g.TextMatrix(r, c, rt::Trim(g.TextMatrix(r, c)).empty() ? "OUI" : "");
}

}  // namespace journal
