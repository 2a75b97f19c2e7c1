/*
 * Builds and runs the summary-statement window: the constructor lays out the toolbar, the two-line
 * titles, the grid, the totals row under it and a hidden filter panel, and wires their clicks.
 * Form_Load fills the filter lists, then fills the grid with an empty Critere. Remplir_etat reads
 * the active beneficiaries that match a Critere and pairs each with its totals from
 * fiche::Totaux_de_tous, keeping them in lignes_ in grid-row order; Total_colonne and
 * Imprimer_etat read them back by row index. Picking a row puts its key in Agent_courant and
 * unloads the window; Quitter and closing from the control menu put 0 there.
 */
#include "beneficiaries/form24a.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace beneficiaries {

namespace {

using forms::vbCenter;
using forms::vbLeftJustify;
using forms::vbRightJustify;

// The report model: printing stops early when store::Modele_present does not find it, and
// otherwise this is the model passed to store::Imprimer_etat.
const std::string Modele_etat = "L_Rech.RPT";
// One mask serves as the amount columns' format and as the mask of each row's Texte_montant.
const std::string Cellule = forms::Masque_recap + " ";

// The amount of column c (4 to 9) of a row.
rt::Somme_centimes Montant_colonne(const fiche::Totaux_agent& t, int c) {
    // Columns follow the grid: 4 aids, 5 loans, 6 loan repayments, 7 cooperative purchases, 8
    // cooperative repayments, and any other number gives Reste_total. For example, loans of 50000
    // centimes with 20000 repaid and cooperative purchases of 10000 fully repaid give (50000 -
    // 20000) + (10000 - 10000) = 30000.
    switch (c) {
    case 4: return t.Aides;
    case 5: return t.Prets;
    case 6: return t.Remb;
    case 7: return t.Coop;
    case 8: return t.Remb_coop;
    default: return t.Reste_total();
    }
}


}  // namespace

namespace {
// A surname and a first name of twenty letters, whole; the window widens by as much.
constexpr int Largeur_nom = forms::Largeur_colonne_champ(20);
// Both name columns grow past the base width of 2150, so the growth counts twice. It is added to
// the window width and to the x of every control right of the names.
constexpr int Elargissement = 2 * (Largeur_nom - 2150);
}  // namespace

// Ten columns: row number, surname, first name and sex, then six right-justified amount columns 4
// to 9, each 1180 wide.
std::vector<forms::Colonne> Form24A::Colonnes() {
    std::vector<forms::Colonne> c = {{600, vbCenter}, {Largeur_nom, vbLeftJustify}, {Largeur_nom, vbLeftJustify}, {490, vbCenter}};
    for (int i = 4; i <= 9; ++i) c.push_back({1180, vbRightJustify, Cellule});
    return c;
}

Form24A::Form24A() : Form("Form24A") {
    using namespace forms;
    Caption(" ");
    BorderStyle(vbFixedSingle);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    Move(0, 0, 13140 + Elargissement, 8160);

    // Toolbar: Filtrer, Afficher, Imprimer, Quitter from left to right.
    const char* images[4] = {"rechercher", "valider", "quitter", "imprimer"};
    const char* legendes[4] = {"Filtrer", "Afficher", "Quitter", "Imprimer"};
    // The screen slot of each picture index: Quitter (2) takes slot 3 and Imprimer (3) takes slot
    // 2. The slots read Filtrer, Afficher, Imprimer, Quitter from left to right while the indices
    // keep the meaning the Click switch gives them. For example, Imprimer sits at x = 180 + 2 *
    // 1560 = 3300.
    const int places[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        const int x = 180 + places[i] * 1560;
        Image1.Load(i).Move(x, 150, 480, 480);
        Image1(i).Picture(images[i]);
        Label3.Load(i).Move(x + 540, 270, 960, 255);
        Label3(i).Caption(legendes[i]);
    }
    Boutons(Image1, Label3);
    for (int i = 0; i < 4; ++i) Bouton(Image1(i), Label3(i)).Etiquette_seule();
    Label1.Move(6540 + Elargissement, 150, 2400, 360);
    Label1.Caption("Recherche");
    Label1.FontSize(12);
    Label1.FontBold(true);
    Label4.Load(1).Move(9000 + Elargissement, 270, 1900, 255);
    Label4(1).Caption("Etat récapitulatif au");
    Text1.Move(10920 + Elargissement, 240, 1200, 315);
    Text1.Sans_travail();  // the statement's date, no work: the search closes at once
    Text1.Forme_fixe(true);  // today's date, which the clerk replaces whole
    Ordre_saisie(*this, {&Text1});  // Enter leaves it as Tab does

    // Column titles on two lines, the loans and the cooperative each over two columns.
    const int x0 = 120;
    Liste.Poser_titres({{Label4.Load(10), "N°"},
                        {Label4.Load(12), "NOM"},
                        {Label4.Load(11), "Prénom"},
                        {Label4.Load(4), "Sexe"},
                        {Label4.Load(13), "Aides"},
                        {Label4.Load(18), "Montant"},
                        {Label4.Load(15), "Remb."},
                        {Label4.Load(16), "Montant"},
                        {Label4.Load(17), "Remb."},
                        {Label4.Load(0), "Total à Remb."}},
                       x0, 780, 510);
    // Each group title spans the two columns given, so "Prêts" sits over 5 and 6 and "Coopérative"
    // over 7 and 8, above their "Montant" and "Remb." titles.
    Liste.Poser_groupe({Label4.Load(14), "Prêts"}, 5, 6);
    Liste.Poser_groupe({Label4.Load(19), "Coopérative"}, 7, 8);
    Label4(0).WordWrap(true);
    Grid1.Move(x0, 1320, 12570 + Elargissement + 300, 5640);
    Grid1.BackColor(vbWhite);
    for (int c = 4; c <= 9; ++c) {
        // 5390 is the width of the first four columns at the base name width (600 + 2150 + 2150 +
        // 490). Each total label therefore sits under its column, for example column 4 at x0 +
        // 5390 + Elargissement.
        Label5.Load(c).Move(x0 + 5390 + Elargissement + (c - 4) * 1180, 7020, 1180, 285);
        Label5(c).Alignment(vbRightJustify);
        Label5(c).BorderStyle(1);
        Label5(c).FontBold(true);
    }

    // The filter panel over the middle of the grid.
    SSPanel1.Move(2400 + Elargissement / 2, 1800, 8160, 4200);
    SSPanel1.Visible(false);
    SSFrame2.Move(150, 150, 3900, 2160);
    SSCheck1.Move(150, 300, 2400, 255);
    SSCheck1.Caption("Etablissements");
    Label4.Load(7, SSFrame2).Move(150, 660, 3000, 255);
    Label4(7).Caption("Daïra");
    Combo1.Move(150, 900, 3600, 315);
    Combo1.Style(vbComboDropdownList);
    Label4.Load(8, SSFrame2).Move(150, 1290, 3000, 255);
    Label4(8).Caption("Etablissement");
    Combo2.Move(150, 1530, 3600, 315);
    SSFrame1.Move(4200, 150, 3780, 1200);
    SSCheck2.Move(150, 300, 2400, 255);
    SSCheck2.Caption("Fonction");
    Combo3.Move(150, 660, 3480, 315);
    Combo3.Style(vbComboDropdownList);
    // The lists and their captions stay hidden until their tick is checked (see the SSCheck1 and
    // SSCheck2 clicks).
    for (Control* c : std::initializer_list<Control*>{&Combo1, &Combo2, &Label4(7), &Label4(8), &Combo3})
        c->Visible(false);
    Frame1.Move(150, 2460, 3900, 780);
    Frame1.Caption("(Sexe)");
    const char* sexes[3] = {"Hommes", "Femmes", "Ensemble"};
    for (int i = 0; i < 3; ++i) {
        Option1.Load(i, Frame1).Move(150 + i * 1230, 360, 1200, 255);
        Option1(i).Caption(sexes[i]);
    }
    Label4.Load(9, SSPanel1).Move(4350, 1500, 2000, 255);
    Label4(9).Caption("Classement");
    Option2.Load(1, SSPanel1).Move(4350, 1800, 2000, 255);
    Option2(1).Caption("Alphabétique");
    Option2.Load(0, SSPanel1).Move(4350, 2100, 2000, 255);
    Option2(0).Caption("sur CCP");
    Image2.Load(0, SSPanel1).Move(2880, 3420, 480, 480);
    Image2(0).Picture("valider");
    Image2(0).ToolTipText("Appliquer");
    Image2.Load(1, SSPanel1).Move(4320, 3420, 480, 480);
    Image2(1).Picture("annuler");
    Image2(1).ToolTipText("Fermer");
    Boutons(Image2);
    // Ensemble and Alphabétique match the defaults of Critere{} (Sexe 0, Alphabetique true), which
    // Form_Load uses for the first fill.
    Option1(2).Value(true);
    Option2(1).Value(true);

    SSCheck1.Click = [this] {
        const bool v = SSCheck1.Value() == vbChecked;
        for (Control* c : std::initializer_list<Control*>{&Combo1, &Combo2, &Label4(7), &Label4(8)}) c->Visible(v);
    };
    SSCheck2.Click = [this] { Combo3.Visible(SSCheck2.Value() == vbChecked); };
    Combo1.Click = [this] { Choisir_daira(); };
    Grid1.Click = [this] { Selectionner(Grid1.Row()); };
    Grid1.DblClick = [this] {
        Selectionner(Grid1.Row());
        Afficher();
    };
    // Filtrer hides the Filtrer and Afficher buttons while the panel is open, and Fermer_filtre
    // shows them again.
    Image1.Click = [this](int i) {
        switch (i) {
        case 0:
            for (Control* c : std::initializer_list<Control*>{&Image1(0), &Image1(1), &Label3(0), &Label3(1)})
                c->Visible(false);
            SSPanel1.Visible(true);
            break;
        case 1: Afficher(); break;
        case 2: Quitter(); break;
        default: Imprimer_etat(); break;
        }
    };
    // Apply rebuilds the list and then closes the panel. Close only closes it, and the current
    // list stays.
    Image2.Click = [this](int i) {
        if (i == 0) Filtrer_etat();
        Fermer_filtre();
    };
    // Enter through the filter's ticks, lists and options as Tab reads them; from
    // the last, it applies the filter.
    Ordre_saisie(*this,
                 {&SSCheck1, &Combo1, &Combo2, &SSCheck2, &Combo3, &Option1(0), &Option1(1), &Option1(2), &Option2(1),
                  &Option2(0)},
                 [this] { Image2(0).Click(); });
}

void Form24A::Form_Load() {
    store::Etat& e = store::etat();
    forms::Placer_sous_principale(*this, 450);
    Caption(" ");
    Text1.Text(rt::Date::today().dmy());
    Remplir_listes_etat();
    // When no active beneficiary exists, the window does not open: it shows the message, clears
    // Agent_courant and unloads.
    if (!Remplir_etat(Critere{})) {
        forms::MsgBox("Liste vide", forms::vbExclamation, "Tamervila");
        e.Agent_courant = 0;
        Unload();
    }
}

void Form24A::Form_QueryUnload(int&, int UnloadMode) {
    // Closing from the control menu counts as Quitter.
    if (UnloadMode == forms::vbFormControlMenu) store::etat().Agent_courant = 0;
}

void Form24A::Remplir_listes_etat() {
    dao::Database& base = store::etat().Base_donnees;
    // The Daïras that hold an establishment.
    std::set<int64_t> avec_etablissement;
    // The set holds every Daïra that some commune refers to. Only those Daïras go into Combo1, so
    // each Daïra listed has at least one establishment to choose.
    dao::Recordset c = base.OpenRecordset("select num_Daira from Communes order by num");
    for (; !c.Eof(); c.MoveNext()) avec_etablissement.insert(c(0).Long());
    c.Close();
    Dairas.Vider();
    dao::Recordset d = base.OpenRecordset("select * from Dairate order by denom");
    for (; !d.Eof(); d.MoveNext())
        if (avec_etablissement.count(d("num").Long())) Dairas.Ajouter(d("denom").Text(), d("num").Long());
    d.Close();
    if (Combo1.ListCount() > 0) Combo1.ListIndex(0);

    Fonctions.Vider();
    dao::Recordset f = base.OpenRecordset("select * from Fonctions order by denom");
    for (; !f.Eof(); f.MoveNext()) Fonctions.Ajouter(f("denom").Text(), f("num").Long());
    f.Close();
    if (Combo3.ListCount() > 0) Combo3.ListIndex(0);
}

void Form24A::Choisir_daira() {
    Communes.Vider();
    // When no Daïra is chosen, the establishment list stays empty.
    if (Combo1.ListIndex() < 0) return;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Communes where num_Daira = ? order by denom", {dao::Variant(Dairas.Cle_choisie())});
    for (; !rs.Eof(); rs.MoveNext()) Communes.Ajouter(rs("denom").Text(), rs("num").Long());
    rs.Close();
    if (Combo2.ListCount() > 0) Combo2.ListIndex(0);
}

// Each non-zero criterion adds a condition whose value is bound as a parameter. The values are
// pushed in the same order as their placeholders.
bool Form24A::Remplir_etat(const Critere& c) {
    std::string sql = "select num, Nom, Prenom, sexe from AGENTS where suppr = False";
    std::vector<dao::Variant> valeurs;
    if (c.Sexe != 0) {
        sql += " and sexe = ?";
        valeurs.emplace_back(c.Sexe);
    }
    if (c.Commune != 0) {
        sql += " and num_commune = ?";
        valeurs.emplace_back(c.Commune);
    }
    if (c.Fonction != 0) {
        sql += " and Fonction = ?";
        valeurs.emplace_back(c.Fonction);
    }
    // Ties are broken by key in both orders, so beneficiaries with the same names or the same
    // account keep a fixed order.
    sql += c.Alphabetique ? " order by Nom, Prenom, num" : " order by N_CCP, num";
    // The rows read once forward, each field by its place in the select list: num,
    // Nom, Prenom, sexe.
    dao::Lecture l(store::etat().Base_donnees, sql, std::move(valeurs));
    // The function returns before touching the grid, lignes_ or the total labels, so a filter that
    // finds nobody leaves the previous statement on screen.
    if (!l.Suivante()) return false;
    const std::unordered_map<int64_t, fiche::Totaux_agent> totaux = fiche::Totaux_de_tous();
    Liste.Vider();
    lignes_.clear();
    // Every beneficiary with a row has his totals: room for as many rows at once.
    lignes_.reserve(totaux.size());
    int64_t i = 1;
    // One vector serves every row: its texts move into the grid, its room stays.
    std::vector<std::string> cellules;
    cellules.reserve(10);
    do {
        const int64_t num = l.Long(0);
        const auto it = totaux.find(num);
        // A beneficiary without any row is missing from the map and gets a default Totaux_agent.
        // Because lignes_ is appended in the same loop as the grid, row r of the grid is
        // lignes_[r].
        const fiche::Totaux_agent& t = it == totaux.end() ? lignes_.emplace_back() : lignes_.emplace_back(it->second);
        cellules.clear();
        cellules.push_back(rt::Nombre_texte_entier(i++));
        cellules.push_back(rt::Apres_blanc(l.Texte_champ(1)));
        cellules.push_back(rt::Apres_blanc(l.Texte_champ(2)));
        // A sex of 1 shows "M"; any other value shows "F".
        cellules.push_back(l.Long_ou_rien(3) == 1 ? "M" : "F");
        for (int col = 4; col <= 9; ++col) cellules.push_back(fiche::Texte_montant(Montant_colonne(t, col), Cellule));
        // After the move, the vector's contents are unspecified, which is why each pass begins
        // with clear().
        Liste.Ajouter(std::move(cellules), num);
    } while (l.Suivante());
    // The column totals add up the stored centimes in lignes_, not the rounded texts of the cells.
    for (int col = 4; col <= 9; ++col)
        Label5(col).Caption(fiche::Texte_montant(Total_colonne(col), forms::Masque_recap));
    Selectionner(0);
    return true;
}

rt::Somme_centimes Form24A::Total_colonne(int colonne) const {
    rt::Somme_centimes somme;
    for (const fiche::Totaux_agent& t : lignes_) somme.Ajouter(Montant_colonne(t, colonne));
    return somme;
}

void Form24A::Filtrer_etat() {
    Critere c;
    // Hommes gives 1, Femmes gives 2 and Ensemble gives 0, which means both.
    c.Sexe = Option1(0).Value() ? 1 : Option1(1).Value() ? 2 : 0;
    // A commune or function counts only when its tick is checked and an entry is chosen; otherwise
    // 0 means any.
    if (SSCheck1.Value() == forms::vbChecked && Combo2.ListIndex() >= 0) c.Commune = Communes.Cle_choisie();
    if (SSCheck2.Value() == forms::vbChecked && Combo3.ListIndex() >= 0) c.Fonction = Fonctions.Cle_choisie();
    c.Alphabetique = Option2(1).Value();
    // On no match, Remplir_etat has changed nothing, so the previous list stays under the message.
    if (!Remplir_etat(c)) forms::MsgBox("Aucun bénéficiaire selon ces critères", forms::vbCritical, "Tamervila");
}

void Form24A::Fermer_filtre() {
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Image1(0), &Image1(1), &Label3(0), &Label3(1)})
        c->Visible(true);
    SSPanel1.Visible(false);
}

void Form24A::Selectionner(int ligne) {
    ligne_ = ligne;
    Liste.Surligner(ligne);
}

void Form24A::Afficher() {
    // The highlighted row's key, kept in ligne_ by Selectionner.
    store::etat().Agent_courant = Liste.Cle(ligne_);
    Unload();
}

void Form24A::Quitter() {
    store::etat().Agent_courant = 0;
    Unload();
}

void Form24A::Imprimer_etat() {
    store::Etat& e = store::etat();
    if (!store::Modele_present(Modele_etat)) return;
    {
        // Shows the hourglass for the rest of the block and restores the pointer when the block is
        // left, even by an exception.
        struct Sablier {
            Sablier() { forms::Screen.MousePointer(forms::vbHourglass); }
            ~Sablier() { forms::Screen.MousePointer(forms::vbDefault); }
        } sablier;
        e.Langue_etat = 0;
        store::Ecrire_entete();
        e.Table_textes.MoveFirst();
        e.Table_textes.Edit();
        // The date typed in Text1 goes into ch4 of the texts table's first row, for the report's
        // heading.
        e.Table_textes("ch4") = rt::Trim(Text1.Text());
        e.Table_textes.Update();
        store::Vider_tampon();
        dao::Recordset& t = e.Table_tampon;
        for (int r = 0; r < Liste.Nombre(); ++r) {
            t.AddNew();
            // Grid columns 1 to 3 (surname, first name, sex) go to objet, Obs and Report.
            t("objet") = rt::Trim(Grid1.TextMatrix(r, 1));
            t("Obs") = rt::Trim(Grid1.TextMatrix(r, 2));
            t("Report") = rt::Trim(Grid1.TextMatrix(r, 3));
            // A figure out of reach prints as a blank cell: the screen says so.
            for (int c = 4; c <= 9; ++c) {
                // Amounts come from lignes_ at the same row index, not from the cell text, so the
                // print keeps the centimes. En_dinars converts them, and an amount with no
                // centimes value is written as null.
                const std::optional<int64_t> m = Montant_colonne(lignes_[static_cast<std::size_t>(r)], c).centimes();
                t("C" + std::to_string(c)) = m ? dao::Variant(fiche::En_dinars(*m)) : dao::Variant();
            }
            t.Update();
        }
    }
    // The report runs after the block, once the hourglass is gone.
    store::Imprimer_etat(Report1, Modele_etat, "");
}

}  // namespace beneficiaries
