/*
 * Builds and fills the beneficiary card. Identite_agent lays out the identity tab, its lists and
 * its key navigation. Fiche_agent adds the aids, loans, cooperative and pending-file tabs, with
 * their history grids, totals, balances and the print menu. Remplir_listes must run before
 * Afficher_identite, because stored keys become list entries by a search of Fonctions,
 * Etablissements and Banques. Afficher_agent empties the card, reads one AGENTS row, remembers its
 * number in Agent_affiche and fills every tab. Each filler sums its rows into Totaux, and other
 * windows get the choices through store::etat().
 */
#include "beneficiaries/fiche/fiche.h"

#include <algorithm>
#include <utility>

#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/outils.h"

namespace fiche {

namespace {

using forms::vbCenter;
using forms::vbLeftJustify;
using forms::vbRightJustify;

// Amount cells: the mask and two blanks.
const std::string Cellule = forms::Masque_montant + "  ";

// A caption label placed on its container.
forms::Label& Poser(forms::Label& l, int x, int y, int largeur, int hauteur = 255) {
    // BackStyle 0 leaves the caption without a background of its own, so the tab or panel behind
    // it shows through.
    l.Move(x, y, largeur, hauteur);
    l.BackStyle(0);
    return l;
}

std::string Texte_date(const dao::Recordset& rs, const char* champ) {
    // When the field yields no date, the text is empty instead of a formatted day.
    const std::optional<rt::Date> d = rs(champ).Value().to_date();
    return d ? d->dmy() : std::string();
}

// The trim keeps padding stored in text columns out of the boxes and grid cells.
std::string Texte_champ(const dao::Recordset& rs, const char* champ) { return rt::Trim(rs(champ).Text()); }

// The same of column `i` of a forward read.
std::string Texte_date(const dao::Lecture& l, int i) {
    std::string jour;
    // Jour formats column i's date straight into the string it is given.
    l.Jour(i, jour);
    return jour;
}

std::string Texte_champ(const dao::Lecture& l, int i) { return rt::Trim(std::string(l.Texte_champ(i))); }

int Langue() { return store::etat().Langue; }

dao::Database& Base() { return store::etat().Base_donnees; }

}  // namespace

// ---- Columns ---------------------------------------------------------------------

// The natures, references and modes show whole.

std::vector<forms::Colonne> Fiche_agent::Colonnes_aides() {
    // Six columns, in the order Poser_titres_aides sets their titles: number, date, nature, amount
    // (formatted with Cellule), Bord. and Exerc. The widths must stay equal to the sum `la` in
    // Disposer_onglets, which sizes the title and the grid.
    return {{450, vbCenter}, {1200, vbCenter}, {Largeur_nature, vbCenter}, {1300, vbRightJustify, Cellule},
            {580, vbCenter}, {580, vbCenter}};
}

std::vector<forms::Colonne> Fiche_agent::Colonnes_prets() {
    // Seven columns; the fifth, 450 wide, is the "R" cell that Lister_depenses adds only for
    // loans. The widths up to the amount also place the loans total in Disposer_onglets.
    return {{450, vbCenter},  {1100, vbCenter}, {Largeur_nature, vbCenter}, {1200, vbRightJustify, Cellule},
            {450, vbCenter},  {580, vbCenter},  {580, vbCenter}};
}

std::vector<forms::Colonne> Fiche_agent::Colonnes_remboursements() {
    // Four columns matching the four cells of Lister_remboursements: date, reference, amount and
    // year; no row number.
    return {{1000, vbCenter}, {Largeur_nature, vbCenter}, {1200, vbRightJustify, Cellule}, {550, vbCenter}};
}

std::vector<forms::Colonne> Fiche_agent::Colonnes_instances() {
    // The nature column gives only its width. Grid4's width in Disposer_onglets is the sum of
    // these six widths plus 300.
    return {{450, vbCenter}, {Largeur_nature_longue}, {750, vbCenter}, {1150, vbCenter}, {1150, vbCenter}, {750, vbCenter}};
}

std::vector<forms::Colonne> Fiche_agent::Colonnes_passif() {
    // Number, date, nature, then three amount columns (amount, repaid, balance); Grid5's width in
    // Disposer_onglets is the same sum plus 300.
    return {{450, vbCenter},
            {1100, vbCenter},
            {Largeur_nature_longue, vbCenter},
            {1180, vbRightJustify, Cellule},
            {1180, vbRightJustify, Cellule},
            {1180, vbRightJustify, Cellule}};
}

// The purchases and the repayments of the cooperative side by side.
std::vector<forms::Colonne> Fiche_agent::Colonnes_coop(int largeur) {
    // The object column takes what the given width leaves after the fixed 500, 1180 and 1200; for
    // example, largeur 5000 leaves 5000 − 2880 = 2120.
    return {{500, vbCenter}, {1180, vbCenter}, {largeur - 500 - 1180 - 1200, vbCenter}, {1200, vbRightJustify, Cellule}};
}

// ---- Layout ------------------------------------------------------------------------

Identite_agent::Identite_agent(std::string nom, int onglets) : Form(std::move(nom)), SSTab1(*this, "SSTab1", onglets) {
    // `onglets` sets both the number of tabs and how many fit on one row, so all tabs share one
    // row. Page 0 is laid out, captioned and wired here, before any derived constructor runs.
    SSTab1.TabHeight(360);
    SSTab1.TabsPerRow(onglets);
    Disposer_identite();
    Declarer_libelles_identite();
    Relier_boites();
}

// Five tabs: identity, then aids, loans, cooperative and pending files. The window is fixed in
// size, with no control box and no minimise or maximise button.
Fiche_agent::Fiche_agent(std::string nom, int largeur, int hauteur) : Identite_agent(std::move(nom), 5) {
    Caption("   ZOOM");
    BorderStyle(forms::vbFixedSingle);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    Move(0, 0, largeur, hauteur);

    // Panel and tab start 60 in and are 240 narrower than the window; the tab starts at 1020,
    // under the 900-high panel, and is 1500 shorter than the window.
    SSPanel1.Move(60, 60, largeur - 240, 900);
    SSTab1.Move(60, 1020, largeur - 240, hauteur - 1500);

    // Tab 0 is already laid out by Identite_agent; these calls add tabs 1 to 4, their captions and
    // Disposer_impressions' controls.
    Disposer_onglets();
    Declarer_libelles();
    Disposer_impressions();
}

void Identite_agent::Disposer_identite() {
    forms::Conteneur& p = SSTab1.Page(0);
    // xl is the caption column and xb the box column, 1200 to its right, leaving 120 after the
    // 1080-wide captions.
    const int xl = 180, xb = 1380;
    // Each caption sits 30 below its box's top (box at 540, caption at 570), so its text lines up
    // with the box's text.
    struct Ligne {
        int label;
        int y;
    };
    // Captions of the left column: an Arabic one, on the right of its place,
    // ends a few pixels before its box.
    for (const Ligne& l : {Ligne{0, 540}, Ligne{3, 930}, Ligne{4, 1320}, Ligne{10, 1710}, Ligne{14, 2490},
                           Ligne{2, 2880}, Ligne{12, 3660}, Ligne{17, 4830}})
        Poser(Label1.Load(l.label, p), xl, l.y + 30, 1080);
    // The place's caption between the date's box and its own, apart from both.
    Poser(Label1.Load(5, p), 2680, 1350, 400);  // wide enough for "المكان"

    // The boxes: index, x, y, width, most characters.
    struct Boite {
        int i, x, y, largeur, longueur;
    };
    // The indices follow what Afficher_identite writes: 0 name, 1 first name, 2 birth date, 3
    // place, 4 and 5 address, 6 town, 7 phone, 8 CCP, 9 to 11 the three title lines, 12 RIB. Box 3
    // shares the birth date's row, after the place caption at 2680.
    for (const Boite& b : {Boite{0, xb, 540, 3300, 20}, Boite{1, xb, 930, 3300, 20}, Boite{2, xb, 1320, 1200, 10},
                           Boite{3, 3180, 1320, forms::Largeur_boite_champ(15), 15}, Boite{4, xb, 1710, 4400, 30},
                           Boite{5, xb, 2100, 4400, 30}, Boite{6, xb, 2490, 2400, 15}, Boite{7, xb, 2880, 2400, 15},
                           Boite{8, xb, 3270, 2700, 20}, Boite{9, xb, 3660, Largeur_adresse, 35},
                           Boite{10, xb, 4050, Largeur_adresse, 35}, Boite{11, xb, 4440, Largeur_adresse, 35},
                           Boite{12, xb, 4830, 4400, 30}}) {
        forms::TextBox& t = Text1.Load(b.i, p);
        t.Move(b.x, b.y, b.largeur, 315);
        t.MaxLength(b.longueur);
    }
    // The paying bank before the account box, the account key after it.
    Poser(Label1.Load(6, p), xl, 3300, 1150).FontBold(true);
    // Label 19 starts 60 after the 2700-wide account box ends; Afficher_identite writes the CCP
    // key into it when the row has no bank.
    Poser(Label1.Load(19, p), xb + 2760, 3300, 700).FontBold(true);

    // The Arabic names, right to left, their captions on their right.
    const int xa = 6240 + Largeur_adresse - 4400;
    for (int i : {0, 1}) {
        forms::TextBox& t = Text2.Load(i, p);
        t.Move(xa, 540 + i * 390, 3300, 315);
        t.MaxLength(20);
        t.Alignment(vbRightJustify);
        t.RightToLeft(true);
        // Captions 15 and 16 start 60 past the end of their 3300-wide box (xa + 3360) and sit 30
        // lower, like those on the left.
        forms::Label& c = Poser(Label1.Load(15 + i, p), xa + 3360, 570 + i * 390, 1500);
        c.Alignment(vbRightJustify);
    }
    // Option 0 is male and option 1 female (Declarer_libelles_identite); Afficher_identite chooses
    // between them.
    Option1.Load(0, p).Move(xa, 1350, 1100, 255);
    Option1.Load(1, p).Move(xa + 1200, 1350, 1100, 255);

    // Function, establishment and their Daïra: a label shows the entry, the
    // list takes its place while the clerk chooses.
    // Wide enough for the longest establishment (forty letters).
    const int xv = xa + 1500, lv = Largeur_valeur;
    // Captions 24, 11 and 13 are 1400 wide at xa, which leaves 100 before the values at xv.
    Poser(Label1.Load(24, p), xa, 1830, 1400);
    forms::Valeur_encadree(Label1.Load(25, p), xv, 1800, lv);
    // Combo2 covers label 25 exactly. Combo2.Click and label 25's own Click (Regles_saisie) swap
    // which of the two is visible; Combo5 and label 7 work the same way.
    Combo2.Move(xv, 1800, lv, 315);
    Poser(Label1.Load(11, p), xa, 2220, 1400);
    forms::Valeur_encadree(Label1.Load(7, p), xv, 2190, lv);
    Combo5.Move(xv, 2190, lv, 315);
    Poser(Label1.Load(13, p), xa, 2610, 1400);
    forms::Valeur_encadree(Label1.Load(18, p), xv, 2580, lv);
    // Drop-down list style lets these lists take only their own entries, never typed text.
    for (forms::ComboBox* c : {&Combo2, &Combo3, &Combo5}) c->Style(forms::vbComboDropdownList);
    // Combo3 shares the account box's place. Remplir_listes keeps it hidden and disabled, and its
    // Click handler writes the chosen bank's name into label 6.
    Combo3.Move(xb, 3270, 1150, 315);
    // The function and the establishment, entries or lists, are one column, read
    // together, never line by line with the address beside them.
    forms::Lire_en_bloc({&Label1(25), &Combo2, &Label1(7), &Combo5});

    // The balances.
    SSPanel3.Move(xa, 3120, lv + 1500, 1620);
    for (int k = 0; k < 3; ++k) {
        const int caption = k == 0 ? 8 : k == 1 ? 20 : 40;
        const int montant = caption + 1;
        Poser(Label1.Load(caption, SSPanel3), 240, 390 + k * 390, 1500).FontBold(k == 2);
        forms::Valeur_encadree(Label1.Load(montant, SSPanel3), 1800, 360 + k * 390, 2700, vbRightJustify).FontBold(k == 2);
    }
}

void Fiche_agent::Disposer_onglets() {
    // The name line of each tab: 1 aids, 0 loans, 3 cooperative, 2 pending files.
    for (const auto& [i, onglet] : {std::pair{1, 1}, std::pair{0, 2}, std::pair{3, 3}, std::pair{2, 4}})
        Poser_ligne_nom(Label4.Load(i, SSTab1.Page(onglet)), 180, 480);
    // Every grid and title of tabs 1 to 4 starts at x0; the Label4 name lines receive the
    // beneficiary's names from Afficher_identite.
    const int x0 = 180;

    // Aids.
    {
        forms::Conteneur& p = SSTab1.Page(1);
        // `la` is the sum of Colonnes_aides' widths, so the group title spans exactly the columns;
        // the grid is 300 wider.
        const int la = 450 + 1200 + Largeur_nature + 1300 + 580 + 580;
        Poser(Label2.Load(6, p), x0, 840, la).FontBold(true);
        Poser_titres_aides(Aides, Label2, p, x0, 1140);
        Grid1.Move(x0, 1400, la + 300, 3660);
        // The total, a sum, takes the room of one on the left of its column.
        const int x_total = x0 + 450 + 1200 + Largeur_nature + 1300 - forms::Largeur_boite_somme;
        forms::Valeur_encadree(Label2.Load(12, p), x_total, 5120, forms::Largeur_boite_somme, vbRightJustify);
    }

    // Loans, their repayments, the loans before the program. The two titles
    // stand under the name line (480 to 765), the grids end where they did.
    {
        forms::Conteneur& p = SSTab1.Page(2);
        Poser(Label2.Load(10, p), x0, 780, Largeur_prets).FontBold(true);
        Poser_titres_prets(Prets, Label2, p, x0, 1040);
        Grid2.Move(x0, 1300, Largeur_prets + 300, 2560);
        // The repayments start 420 past the loans' columns: the grid's extra 300 plus a 120 gap.
        const int xr = x0 + Largeur_prets + 420;
        Poser(Label2.Load(11, p), xr, 780, Largeur_remboursements).FontBold(true);
        // The first three titles have an Arabic form as well; "Exerc." has only one.
        Remboursements.Poser_titres({{Label2.Load(8, p), "Date", "التاريخ"},
                                     {Label2.Load(2, p), "Référence", "المرجع"},
                                     {Label2.Load(9, p), "Montant", "المبلغ"},
                                     {Label2.Load(29, p), "Exerc."}},
                                    xr, 1040);
        Grid3.Move(xr, 1300, Largeur_remboursements + 300, 2560);
        // The totals, sums, take the room of one on the left of their column.
        const int l = forms::Largeur_boite_somme, xp = x0 + 450 + 1100 + Largeur_nature + 1200 - l,
                  xm = xr + 1000 + Largeur_nature + 1200 - l;
        forms::Valeur_encadree(Label2.Load(13, p), xp, 3900, l, vbRightJustify);
        forms::Valeur_encadree(Label2.Load(14, p), xm, 3900, l, vbRightJustify);
        Poser(Label2.Load(18, p), xm - 1860, 4290, 1800).Alignment(vbRightJustify);
        forms::Valeur_encadree(Label2.Load(15, p), xm, 4260, l, vbRightJustify).FontBold(true);

        Poser(Label2.Load(43, p), x0, 4380, 3000).FontBold(true);
        Passif.Poser_titres({{Label2.Load(37, p), "N°"},
                             {Label2.Load(38, p), "Date"},
                             {Label2.Load(40, p), "Nature"},
                             {Label2.Load(39, p), "Montant"},
                             {Label2.Load(41, p), "Remb."},
                             {Label2.Load(42, p), "Solde"}},
                            x0, 4660);
        // Grid5's width is the sum of Colonnes_passif's widths plus 300.
        Grid5.Move(x0, 4920, 450 + 1100 + Largeur_nature_longue + 3 * 1180 + 300, 1120);
    }

    // The cooperative.
    {
        forms::Conteneur& p = SSTab1.Page(3);
        const int la = Largeur_achats_coop, lr = Largeur_remb_coop, l = forms::Largeur_boite_somme;
        // The repayments start after the purchases grid (la + 300) and a 240 gap.
        const int xr = x0 + la + 300 + 240;
        Poser(Label2.Load(55, p), x0, 840, la).FontBold(true);
        Achats_coop.Poser_titres({{Label2.Load(52, p), "N°"},
                                  {Label2.Load(53, p), "Date"},
                                  {Label2.Load(56, p), "Nature"},
                                  {Label2.Load(54, p), "Montant"}},
                                 x0, 1140);
        Grid22.Move(x0, 1400, la + 300, 3660);
        Poser(Label2.Load(51, p), xr, 840, lr).FontBold(true);
        Remb_coop.Poser_titres({{Label2.Load(44, p), "N°"},
                                {Label2.Load(49, p), "Date"},
                                {Label2.Load(47, p), "Mode"},
                                {Label2.Load(50, p), "Montant"}},
                               xr, 1140);
        Grid32.Move(xr, 1400, lr + 300, 3660);
        // The totals, sums, with the room of one under the amounts.
        forms::Valeur_encadree(L2.Load(1, p), x0 + la - l, 5120, l, vbRightJustify);
        forms::Valeur_encadree(L3.Load(1, p), xr + lr - l, 5120, l, vbRightJustify);
        Poser(Label2.Load(48, p), xr + lr - l - 2360, 5520, 2300).Alignment(vbRightJustify);
        forms::Valeur_encadree(L4.Load(1, p), xr + lr - l, 5490, l, vbRightJustify).FontBold(true);
    }

    // Pending files: one title over the two dates.
    {
        forms::Conteneur& p = SSTab1.Page(4);
        // The extra 510 is passed for these titles only; columns 3 and 4 then share label 36 as a
        // group title.
        Instances.Poser_titres({{Label2.Load(32, p), "N°"},
                                {Label2.Load(30, p), "Nature"},
                                {Label2.Load(34, p), "Nbre"},
                                {Label2.Load(31, p), "De Dépôt"},
                                {Label2.Load(33, p), "D'étude"},
                                {Label2.Load(35, p), "Suite"}},
                               x0, 885, 510);
        Instances.Poser_groupe({Label2.Load(36, p), "Date"}, 3, 4);
        Grid4.Move(x0, 1400, 450 + Largeur_nature_longue + 750 + 1150 + 1150 + 750 + 300, 3660);
    }

    // Every history list gets the same Lignes_historique setting; Passif is not among them.
    for (forms::Grille_liste* g : {&Aides, &Prets, &Remboursements, &Instances, &Achats_coop, &Remb_coop})
        g->Lignes_vides(Lignes_historique);
    for (forms::Grid* g : {&Grid1, &Grid2, &Grid3, &Grid4, &Grid5, &Grid22, &Grid32}) g->BackColor(forms::vbWhite);
}

void Identite_agent::Declarer_libelles_identite() {
    using forms::Libelle;
    // Labels 0, 3, 12 and 17 have only a French caption, and labels 15 and 16, beside the Arabic
    // boxes, only an Arabic one.
    Libelle(SSTab1, 0, "Identification", "تـعـريـف");
    Libelle(Label1(0), "Nom");
    Libelle(Label1(3), "Prénom");
    Libelle(Label1(4), "Né(e) le", "ت الميلاد");
    Libelle(Label1(5), "A", "المكان");
    Libelle(Label1(10), "Adresse", "العنوان");
    Libelle(Label1(14), "Localité", "المدينة");
    Libelle(Label1(2), "Téléph.", "الهاتف");
    Libelle(Label1(12), "Intitulé");
    Libelle(Label1(17), "RIB");
    Libelle(Label1(15), "اللـقـب");
    Libelle(Label1(16), "الإســـم");
    Libelle(Label1(24), "Fonction", "الوظيفة");
    Libelle(Label1(11), "Etablissement", "المؤسسة");
    Libelle(Label1(13), "Daïra", "الدائرة");
    Libelle(Option1(0), "Masc.", "ذكر");
    Libelle(Option1(1), "Fém.", "أنثى");
}

void Fiche_agent::Declarer_libelles() {
    using forms::Libelle;
    Libelle(SSTab1, 1, "Aides", "منح و إعانات");
    Libelle(SSTab1, 2, "Prêts ", "سلفات  ");
    Libelle(SSTab1, 3, "Coopérative", "الـتعاونـيـة");
    Libelle(SSTab1, 4, "Dossiers en instance", " قيد الدراسة");

    Libelle(SSPanel3, "Reste  à  rembourser", "الـباقي  للـدفـع");
    Libelle(Label1(8), "Prêts", "الـسلـفـيات ");
    Libelle(Label1(20), "Coopérative", "الـتـعـاونـيـة");
    Libelle(Label1(40), "Total");

    Libelle(Label2(6), "Aides / Allocations", "مـنـح و إعـانـات");
    Libelle(Label2(10), "Prêts / Crédits", "سـلـفـات");
    Libelle(Label2(11), "Remboursements", "تـسـديـد");
    Libelle(Label2(18), "R. à Rembourser ", "بــاقـي للـتـسـجـديــد");
    Libelle(Label2(43), "Passif");
    Libelle(Label2(55), "Coopérative");
    Libelle(Label2(51), "Remboursements");
    Libelle(Label2(48), "Reste Du ");
}

void Identite_agent::Relier_boites() {
    // Enter: to the next box (Text1(12) nowhere; the two Arabic boxes in turn).
    Text1.KeyPress = [this](int i, int& k) {
        // 13 is Enter's character code. Setting k to 0 swallows the key once the focus has moved;
        // box 12 keeps its Enter.
        if (k != 13) return;
        if (i <= 10) {
            k = 0;
            Text1(i + 1).SetFocus();
        } else if (i == 11) {
            k = 0;
            // Box 11, the last title line, passes Enter on to the first Arabic box.
            Text2(0).SetFocus();
        }
    };
    Text2.KeyPress = [this](int i, int& k) {
        if (k != 13) return;
        k = 0;
        // 1 − i swaps 0 and 1.
        Text2(1 - i).SetFocus();
    };
    // Arrows: down and up along the boxes, right and left between the two names.
    Text1.KeyDown = [this](int i, int& code, int) {
        forms::Control* vers = nullptr;
        // Down stops at box 11, but Up works from any box after 0, box 12 included; Right works
        // only from name 0 and first name 1.
        if (code == forms::vbKeyDown && i <= 10) vers = &Text1(i + 1);
        if (code == forms::vbKeyUp && i >= 1) vers = &Text1(i - 1);
        if (code == forms::vbKeyRight && i <= 1) vers = &Text2(i);
        if (vers == nullptr) return;
        code = 0;
        vers->SetFocus();
    };
    Text2.KeyDown = [this](int i, int& code, int) {
        forms::Control* vers = nullptr;
        if (code == forms::vbKeyDown && i == 0) vers = &Text2(1);
        if (code == forms::vbKeyUp && i == 1) vers = &Text2(0);
        // Left from either Arabic box goes to the Latin box with the same index: 0 the name, 1 the
        // first name.
        if (code == forms::vbKeyLeft) vers = &Text1(i);
        if (vers == nullptr) return;
        code = 0;
        vers->SetFocus();
    };

    // The lists show their entry in their label.
    // A choice made from the keys leaves the focus on the entry that shows it.
    Combo2.Click = [this] {
        Label1(25).Caption(Combo2.Text());
        Label1(25).Visible(true);
        Combo2.Visible(false);
        // The focus moves to the label only when the list held it, so a choice made while the list
        // had no focus leaves the focus where it was.
        if (Combo2.a_le_focus()) Label1(25).SetFocus();
    };
    Combo5.Click = [this] {
        Label1(7).Caption(Combo5.Text());
        Label1(7).Visible(true);
        Combo5.Visible(false);
        if (Combo5.a_le_focus()) Label1(7).SetFocus();
        // The Daïra label follows each new establishment.
        Afficher_daira();
    };
    Combo3.Click = [this] {
        // The bank's caption is trimmed; label 6 stays visible, since the bank list itself is
        // never shown.
        Label1(6).Caption(rt::Trim(Combo3.Text()));
        Label1(6).Visible(true);
    };
}

// Text1 and labels 25 and 7 must already be loaded by Disposer_identite when this runs.
void Identite_agent::Regles_saisie() {
    forms::Regle_majuscules(Text1(0));
    for (int i : {1, 3, 4, 5, 6}) forms::Regle_initiale(Text1(i));
    // An invalid birth date is handled without a message.
    forms::Regle_date(Text1(2), forms::Message_si_invalide::Aucun);
    // Phone (7), CCP (8) and RIB (12) take digits only.
    for (int i : {7, 8, 12}) forms::Regle_chiffres(Text1(i));
    // The entry that stands for its list is a button of the keyboard: Tab
    // reaches it, Enter (or a click) brings the list back, the focus in it.
    for (auto [l, c] : {std::pair{&Label1(25), &Combo2}, {&Label1(7), &Combo5}}) {
        l->Bouton_clavier();
        l->Click = [l, c] {
            l->Visible(false);
            c->Visible(true);
            c->SetFocus();
        };
    }
}

void Identite_agent::Ecrire_identite_dialogue() {
    store::Etat& e = store::etat();
    // Slots 1 to 4 take name, first name, function and establishment. The last two are read from
    // labels 25 and 7, so they are what those labels show, not what a list holds.
    e.Params_dialogue[1] = Text1(0).Text();
    e.Params_dialogue[2] = Text1(1).Text();
    e.Params_dialogue[3] = Label1(25).Caption();
    e.Params_dialogue[4] = Label1(7).Caption();
}

void Identite_agent::Preparer_f_pret(int nature, int64_t agent) {
    store::Etat& e = store::etat();
    e.Nature_depense = nature;
    e.Agent_courant = agent;
    Ecrire_identite_dialogue();
    // Nature 1 is taken as aids; any other value fills slots 5 and 6 as loans.
    e.Params_dialogue[5] = nature == 1 ? "Aides et Allocations" : "Prêts et crédits remboursables";
    e.Params_dialogue[6] = nature == 1 ? "1" : "2";
}

bool Preparer_remboursement(int64_t agent, const forms::Grille_liste& prets, int ligne,
                            const rt::Somme_centimes& reste) {
    store::Etat& e = store::etat();
    // The checks run in order: no loans listed, no valid row chosen, nothing left to repay. Each
    // one shows a message, answers false and leaves the shared state untouched.
    if (prets.Nombre() == 0) {
        forms::MsgBox("Aucune dépense à rembourser", forms::vbCritical, "Tamervila");
        return false;
    }
    if (ligne < 0 || ligne >= prets.Nombre()) {
        forms::MsgBox("Indiquer la dépense à rembourser", forms::vbCritical, "Tamervila");
        return false;
    }
    if (!reste.positive()) {
        forms::MsgBox("Aucune somme à rembourser");
        return false;
    }
    e.Agent_courant = agent;
    // When the sum has no centimes value, rt::Montant_maximum is stored instead of a converted
    // amount.
    e.Reste_a_rembourser = reste.centimes() ? En_dinars(*reste.centimes()) : rt::Montant_maximum;
    e.Pret_a_rembourser = prets.Cle(ligne);
    // -1 stays when the loan row is not found or its Num_Article is null.
    e.Article_courant = -1;
    dao::Recordset rs = Base().OpenRecordset("select Num_Article from Depenses where num = ?",
                                             {dao::Variant(e.Pret_a_rembourser)});
    if (!rs.Eof() && !rs("Num_Article").IsNull()) e.Article_courant = rs("Num_Article").Long();
    rs.Close();
    return true;
}

// ---- Lists -------------------------------------------------------------------------

void Identite_agent::Remplir_listes() {
    // Language 1 selects the Arabic names of functions and establishments; banks have one name
    // column only.
    const bool arabe = Langue() == 1;

    // Each list read once forward, in the order of its table's keys (the job
    // functions and banks) or of the establishments' own order.
    Fonctions.Vider();
    // Each list starts with an empty entry keyed -1. Entree_de falls back to index 0 for any key
    // it cannot place.
    Fonctions.Ajouter(Vide_fonction, -1);
    {
        dao::Lecture l(Base(), arabe ? "select num, a_denom from FONCTIONS order by num"
                                     : "select num, denom from FONCTIONS order by num");
        while (l.Suivante()) Fonctions.Ajouter(std::string(l.Texte_champ(1)), l.Long(0));
    }
    Combo2.ListIndex(0);

    Banques.Vider();
    Banques.Ajouter(Vide_banque, -1);
    {
        dao::Lecture l(Base(), "select num, denom from BANQUES order by rowid");
        while (l.Suivante()) Banques.Ajouter(std::string(l.Texte_champ(1)), l.Long(0));
    }

    Etablissements.Vider();
    // Each establishment carries its Daïra number as joined text, read back by Afficher_daira; the
    // empty entry carries "-1".
    Etablissements.Ajouter(Vide_etablissement, -1, {"-1"});
    {
        dao::Lecture l(Base(), arabe ? "select num, a_denom, num_Daira from Communes order by ordre"
                                     : "select num, denom, num_Daira from Communes order by ordre");
        while (l.Suivante())
            Etablissements.Ajouter(std::string(l.Texte_champ(1)), l.Long(0), {std::string(l.Texte_champ(2))});
    }
    Combo5.ListIndex(0);

    // The bank list is never shown: only its label.
    if (Combo3.ListCount() > 1) Combo3.ListIndex(1);
    Combo3.Enabled(false);
    Combo3.Visible(false);
    Label1(6).Visible(true);
}

int Identite_agent::Entree_de(const forms::Liste_cles& liste, const rt::Variant& cle) {
    if (cle.is_null()) return 0;
    // A null key, or any negative index Indice returns, gives 0, the empty entry. Example: key 7
    // at position 4 gives 4, and a key not found gives 0.
    return std::max(0, liste.Indice(cle.to_long()));
}

void Identite_agent::Afficher_daira() {
    Label1(18).Caption("");
    // The first entry, "no establishment", has no Daïra to look for.
    const int i = Combo5.ListIndex();
    if (i <= 0) return;
    // The Daïra is looked up by the number joined to the establishment; when no row matches, the
    // label stays empty.
    dao::Lecture l(Base(), Langue() == 1 ? "select a_denom from Dairate where num = ?" : "select denom from Dairate where num = ?",
                   {dao::Variant(forms::Cle_lue(Etablissements.Jointe(0, i)))});
    if (l.Suivante()) Label1(18).Caption(std::string(l.Texte_champ(0)));
}

// ---- Display -----------------------------------------------------------------------

void Fiche_agent::Numeroter(int64_t position, int64_t nombre) {
    // For example, position 3 of 12 shows "  Fiche  N°  3 / 12" in French.
    Caption((Langue() == 1 ? " البطـاقة رقـم " : "  Fiche  N°  ") + rt::Str(position) + " / " + rt::Str(nombre));
}

void Identite_agent::Vider_identite() {
    // Every loaded box is blanked. Male becomes the default, and the lists are shown again in
    // place of their labels.
    for (auto& [i, t] : Text1) t->Text("");
    for (auto& [i, t] : Text2) t->Text("");
    Label1(19).Caption("");
    Label1(21).Caption("");
    Option1(0).Value(true);
    Label1(25).Visible(false);
    Label1(7).Visible(false);
    Combo2.Visible(true);
    Combo5.Visible(true);
}

void Fiche_agent::Vider_fiche() {
    Vider_identite();
    L2(1).Caption("");
    L3(1).Caption("");
    L4(1).Caption("");
}

bool Fiche_agent::Afficher_agent(int64_t num) {
    // The card is emptied before the read, so an unknown number leaves it blank; Agent_affiche is
    // then left unchanged and the answer is false.
    Vider_fiche();
    // The fields the card shows, and the keys of its lists.
    dao::Recordset rs = Base().OpenRecordset(
        "select Nom, Prenom, naiss, lieu, Adr1, adr2, localite, tel, ccp, code_paiement, intit1, intit2, intit3, a_nom, "
        "a_prenom, sexe, Fonction, num_commune, num_Daira, RIB from AGENTS where num = ?",
        {dao::Variant(num)});
    if (rs.Eof()) {
        rs.Close();
        return false;
    }
    // It is set before the tabs are filled, since every filler reads Agent_affiche.
    Agent_affiche = num;
    Afficher_identite(rs);
    rs.Close();
    Remplir_onglets();
    return true;
}

void Identite_agent::Afficher_identite(const dao::Recordset& rs) {
    Text1(0).Text(Texte_champ(rs, "Nom"));
    Text1(1).Text(Texte_champ(rs, "Prenom"));
    // Each tab's name line (Label4) shows name and first name separated by two blanks.
    const std::string noms = Text1(0).Text() + "  " + Text1(1).Text();
    for (auto& [i, l] : Label4) l->Caption(noms);
    Text1(2).Text(Texte_date(rs, "naiss"));
    int i = 3;
    for (const char* champ : {"lieu", "Adr1", "adr2", "localite", "tel", "ccp"}) Text1(i++).Text(Texte_champ(rs, champ));
    // A row made elsewhere may hold no bank: it is paid through the CCP.
    const rt::Variant banque = rs("code_paiement").IsNull() ? rt::Variant(0) : rs("code_paiement").Value();
    if (banque.to_long() == 0) Label1(19).Caption(store::Cle_CCP(Text1(8).Text()));
    Text1(9).Text(Texte_champ(rs, "intit1"));
    Text1(10).Text(Texte_champ(rs, "intit2"));
    Text1(11).Text(Texte_champ(rs, "intit3"));
    Text2(0).Text(Texte_champ(rs, "a_nom"));
    Text2(1).Text(Texte_champ(rs, "a_prenom"));
    // Only a sexe of 1 selects option 0 (male); null or any other value selects option 1.
    Option1(rs("sexe").IsNull() || rs("sexe").Long() != 1 ? 1 : 0).Value(true);

    // Cles keeps the raw stored keys next to their list indices, each index 0 when the key is null
    // or not in its list.
    Cles = Cles_stockees{rs("Fonction").Value(), rs("num_commune").Value(), rs("num_Daira").Value(), banque};
    Cles.Index_fonction = Entree_de(Fonctions, Cles.Fonction);
    Combo2.ListIndex(Cles.Index_fonction);
    Cles.Index_commune = Entree_de(Etablissements, Cles.Commune);
    Combo5.ListIndex(Cles.Index_commune);
    Cles.Index_banque = Entree_de(Banques, Cles.Banque);
    Combo3.ListIndex(Cles.Index_banque);
    Text1(12).Text(Texte_champ(rs, "RIB"));
}

void Fiche_agent::Rafraichir_onglets() {
    // Agent_affiche 0 stands for no beneficiary shown; nothing is read then.
    if (Agent_affiche == 0) return;
    Remplir_onglets();
}

void Fiche_agent::Remplir_onglets() {
    // The loans balance comes first, because Afficher_soldes, called by the two cooperative
    // fillers, adds Solde_prets into the grand total.
    Afficher_solde_prets();
    Remplir_aides();
    Remplir_prets();
    Remplir_remboursements();
    Remplir_instances();
    Remplir_passif();
    Remplir_achats_coop();
    Remplir_remb_coop();
}

// ---- Balances ----------------------------------------------------------------------

void Fiche_agent::Afficher_solde_prets() {
    // The remainder comes from Totaux_de(Agent_affiche), not from the member Totaux that the grid
    // fillers fill.
    Solde_prets = Totaux_de(Agent_affiche).Reste_prets();
    Label1(9).Caption(Texte_montant(Solde_prets, forms::Masque_montant, " DA"));
}

void Fiche_agent::Afficher_soldes() {
    // This runs after each of the two cooperative fillers, so the labels hold both lists' totals
    // once Remplir_remb_coop has run.
    const rt::Somme_centimes du = Totaux.Reste_coop();
    L4(1).Caption(Texte_montant(du, forms::Masque_montant));
    Label1(21).Caption(Texte_montant(du, forms::Masque_montant, " DA"));
    Label1(41).Caption(Texte_montant(Solde_prets + du, forms::Masque_montant, " DA"));
}

// ---- The history grids ---------------------------------------------------------------

void Fiche_agent::Apres_remplissage(forms::Grid& g, int nombre) {
    // Selects the last row, row 4 of 5 for example; an empty grid keeps its row.
    if (nombre > 0) g.Row(nombre - 1);
}

void Poser_ligne_nom(forms::Label& l, int x, int y) {
    // The name line is 6000 wide and 285 high, drawn bold in dark red.
    Poser(l, x, y, 6000, 285);
    l.FontBold(true);
    l.ForeColor(forms::RGB(128, 0, 0));
}

void Poser_titres_aides(forms::Grille_liste& g, forms::Tableau<forms::Label>& Label2, forms::Conteneur& p, int x, int y) {
    g.Poser_titres({{Label2.Load(0, p), "N°", "رقم"},
                    {Label2.Load(1, p), "Date", "التاريخ"},
                    {Label2.Load(19, p), "Nature", "النوع"},
                    {Label2.Load(3, p), "Montant", "المبلغ"},
                    {Label2.Load(17, p), "Bord."},
                    {Label2.Load(27, p), "Exerc."}},
                   x, y);
}

void Poser_titres_prets(forms::Grille_liste& g, forms::Tableau<forms::Label>& Label2, forms::Conteneur& p, int x, int y) {
    g.Poser_titres({{Label2.Load(4, p), "N°", "رقم"},
                    {Label2.Load(5, p), "Date", "التاريخ"},
                    {Label2.Load(20, p), "Nature", "الـنــوع"},
                    {Label2.Load(7, p), "Montant", "المبلغ"},
                    {Label2.Load(16, p), "R", "ت"},
                    {Label2.Load(21, p), "Bord."},
                    {Label2.Load(28, p), "Exerc."}},
                   x, y);
}

// The columns are read as num (the row's key, not shown), Date, objet, montant, Page and exercice.
// Rows are numbered from 1 in read order, and each amount is added to the total returned.
rt::Somme_centimes Lister_depenses(forms::Grille_liste& g, int64_t agent, Bloc b) {
    g.Vider();
    rt::Somme_centimes total;
    dao::Lecture l = Lire_bloc(b, agent, "num, Date, objet, montant, Page, exercice");
    for (int i = 1; l.Suivante(); ++i) {
        const double montant = l.Double(3);
        std::vector<std::string> cellules;
        cellules.reserve(7);
        cellules.push_back(rt::Nombre_texte(i));
        cellules.push_back(Texte_date(l, 1));
        cellules.push_back(std::string(l.Texte_champ(2)));
        cellules.push_back(g.Montant(3, montant));
        // This keeps seven cells for loans, to match Colonnes_prets, and six for aids.
        if (b == Bloc::Prets) cellules.push_back("");  // "R"
        // Page shows only when it is greater than 0.
        cellules.push_back(l.Long(4) > 0 ? std::string(l.Texte_champ(4)) : "");
        cellules.push_back(std::string(l.Texte_champ(5)));
        g.Ajouter(std::move(cellules), l.Long(0));
        total.Ajouter(montant);
    }
    return total;
}

// `derniere` names the fifth column read, shown in the last cell. There is no row-number cell, so
// the amount is cell 2 here, not 3.
rt::Somme_centimes Lister_remboursements(forms::Grille_liste& g, int64_t agent, const char* derniere) {
    g.Vider();
    rt::Somme_centimes total;
    dao::Lecture l = Lire_bloc(Bloc::Remboursements, agent, (std::string("num, Date, Num_cheque, montant, ") + derniere).c_str());
    while (l.Suivante()) {
        const double montant = l.Double(3);
        g.Ajouter(forms::Ligne(Texte_date(l, 1), Texte_champ(l, 2), g.Montant(2, montant), std::string(l.Texte_champ(4))),
                  l.Long(0));
        total.Ajouter(montant);
    }
    return total;
}

void Fiche_agent::Remplir_aides() {
    Label2(12).Caption("");
    Totaux.Aides = Lister_depenses(Aides, Agent_affiche, Bloc::Aides);
    Nombre_aides = Aides.Nombre();
    // The current line is the last row, -1 when the grid is empty, matching the row
    // Apres_remplissage selects.
    Ligne_aide = Nombre_aides - 1;
    Label2(12).Caption(Texte_montant(Totaux.Aides, forms::Masque_montant));
    Apres_remplissage(Grid1, Nombre_aides);
}

namespace {

// The loans remainder under the repayments: the two totals listed.
void Afficher_reste(forms::Label& l, const Totaux_agent& t) {
    l.Caption(Texte_montant(t.Reste_prets(), forms::Masque_montant));
}

}  // namespace

void Fiche_agent::Remplir_prets() {
    Label2(13).Caption("");
    // Label 15 is blanked and rewritten from Totaux by both this filler and
    // Remplir_remboursements, so it uses both totals once the later of the two has run.
    Label2(15).Caption("");
    Totaux.Prets = Lister_depenses(Prets, Agent_affiche, Bloc::Prets);
    Nombre_prets = Prets.Nombre();
    Ligne_pret = Nombre_prets - 1;
    Label2(13).Caption(Texte_montant(Totaux.Prets, forms::Masque_montant));
    Apres_remplissage(Grid2, Nombre_prets);
    Afficher_reste(Label2(15), Totaux);
}

void Fiche_agent::Remplir_remboursements() {
    Label2(14).Caption("");
    Label2(15).Caption("");
    Totaux.Remb = Lister_remboursements(Remboursements, Agent_affiche, "exercice");
    Nombre_remb = Remboursements.Nombre();
    Ligne_remb = Nombre_remb - 1;
    Label2(14).Caption(Texte_montant(Totaux.Remb, forms::Masque_montant));
    Apres_remplissage(Grid3, Nombre_remb);
    Afficher_reste(Label2(15), Totaux);
}

void Fiche_agent::Remplir_instances() {
    Instances.Vider();
    dao::Lecture l(Base(), "select num, objet, NB_P, Date, date_tr, suite from Instces where num_agent = ? order by Date, num",
                   {dao::Variant(Agent_affiche)});
    for (int i = 1; l.Suivante(); ++i) {
        // A null nature leaves its cell empty; otherwise one leading blank is added. Only suite 1
        // shows "OUI". Rows come by deposit date, then number.
        Instances.Ajouter(forms::Ligne(rt::Nombre_texte(i),
                                       l.Genre(1) == dao::Genre_valeur::Nul ? "" : " " + Texte_champ(l, 1),
                                       std::string(l.Texte_champ(2)), Texte_date(l, 3), Texte_date(l, 4),
                                       l.Long(5) == 1 ? "OUI" : ""),
                          l.Long(0));
    }
    Nombre_instances = Instances.Nombre();
    Ligne_instance = Nombre_instances - 1;
    Apres_remplissage(Grid4, Nombre_instances);
}

void Fiche_agent::Remplir_passif() {
    Passif.Vider();
    dao::Lecture l(Base(), "select Date, Objet, Montant, Remb, Solde from Passif where Num_Agent = ? order by Date",
                   {dao::Variant(Agent_affiche)});
    for (int i = 1; l.Suivante(); ++i) {
        // The repaid and balance cells show only when greater than 0; the amount always shows.
        // Passif rows keep no key and add nothing to Totaux.
        const double remb = l.Double(3), solde = l.Double(4);
        Passif.Ajouter(forms::Ligne(rt::Nombre_texte(i), Texte_date(l, 0), std::string(l.Texte_champ(1)),
                                    Passif.Montant(3, l.Double(2)), remb > 0 ? Passif.Montant(4, remb) : "",
                                    solde > 0 ? Passif.Montant(5, solde) : ""));
    }
    // Row 0 is selected here, where the other history grids go to their last row.
    Grid5.Row(0);
}

namespace {

// The beneficiary's shop purchases (Bloc::Achats_coop) or shop repayments
// (Bloc::Remb_coop): the row number, the date, the field `libelle` (the
// object of a purchase, the cheque of a repayment) and the amount. The grid
// is emptied first; answers the total listed.
rt::Somme_centimes Lister_coop(forms::Grille_liste& g, int64_t agent, Bloc b, const char* libelle) {
    g.Vider();
    rt::Somme_centimes total;
    // A purchase's Page, unused, keeps them read through the beneficiary's index.
    const std::string colonnes =
        std::string("num, Date, ") + libelle + (b == Bloc::Achats_coop ? ", montant, Page" : ", montant");
    dao::Lecture l = Lire_bloc(b, agent, colonnes.c_str());
    for (int i = 1; l.Suivante(); ++i) {
        const double montant = l.Double(3);
        g.Ajouter(forms::Ligne(rt::Nombre_texte(i), Texte_date(l, 1), std::string(l.Texte_champ(2)), g.Montant(3, montant)),
                  l.Long(0));
        total.Ajouter(montant);
    }
    return total;
}

}  // namespace

void Fiche_agent::Remplir_achats_coop() {
    L2(1).Caption("");
    L4(1).Caption("");
    Totaux.Coop = Lister_coop(Achats_coop, Agent_affiche, Bloc::Achats_coop, "objet");
    L2(1).Caption(Texte_montant(Totaux.Coop, forms::Masque_montant));
    // Like the other history lines, the current line is the last row, -1 when the grid is empty.
    Ligne_achat = Achats_coop.Nombre() - 1;
    Apres_remplissage(Grid22, Achats_coop.Nombre());
    Afficher_soldes();
}

void Fiche_agent::Remplir_remb_coop() {
    L3(1).Caption("");
    L4(1).Caption("");
    Totaux.Remb_coop = Lister_coop(Remb_coop, Agent_affiche, Bloc::Remb_coop, "Num_cheque");
    L3(1).Caption(Texte_montant(Totaux.Remb_coop, forms::Masque_montant));
    Ligne_remb_coop = Remb_coop.Nombre() - 1;
    Apres_remplissage(Grid32, Remb_coop.Nombre());
    Afficher_soldes();
}

// ---- The print menu ----------------------------------------------------------------------

bool Fiche_agent::Menu_impression_disponible() { return forms::Fenetre_disponible("pop"); }

void Fiche_agent::Menu_impression() {
    store::Etat& e = store::etat();
    // The reset makes a "pop" dialog closed without a choice land in the default case of
    // Agir_impression.
    e.Retour_dialogue = 0;
    // When the "pop" window cannot be shown, nothing is done.
    if (!forms::Afficher_fenetre("pop")) return;
    Agir_impression(e.Retour_dialogue);
}

void Fiche_agent::Agir_impression(int choix) {
    // Cases 21, 23 and 24 prepare the shared state before opening "retenue", "L_Rappel" or
    // "Convoc"; 22 prints at once; 26 shows SSPanel4 and locks the card behind it; any other
    // choice does nothing.
    switch (choix) {
    case 21:
        Preparer_retenue();
        forms::Afficher_fenetre("retenue");
        break;
    case 22: Imprimer_fiche_suivi(); break;
    case 23:
        Preparer_rappel();
        forms::Afficher_fenetre("L_Rappel");
        break;
    case 24:
        Preparer_convocation();
        forms::Afficher_fenetre("Convoc");
        break;
    case 26:
        SSPanel4.Visible(true);
        Panneau_ouvert(true);
        break;
    default: break;
    }
}

void Fiche_agent::Panneau_ouvert(bool ouvert) {
    // The header panel and the tabs are disabled while a panel is open; Panneau_ouvert(false)
    // enables them again.
    SSPanel1.Enabled(!ouvert);
    SSTab1.Enabled(!ouvert);
}

}  // namespace fiche
