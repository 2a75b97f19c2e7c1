/*
 * Lists the active beneficiaries whose debit is above 0, one grid row each, and prints that list.
 * Form_Load fills the Daïra list, prepares the grid, puts today in the date box and runs the first
 * query. Filtrer_beneficiaires runs the same query narrowed by the panel's choices. Both hand the
 * recordset to Lister_beneficiaires, which fills the grid, its keys and soldes_ in step.
 * Imprimer_recapitulatif reads those keys and soldes_ back, with titre_ as the report's title.
 */
#include "lists/f24b.h"

#include "lists/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"
#include "store/outils.h"

namespace lists {

namespace {

constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
// The format of the three amount columns, with a trailing space that keeps the figures off the
// right border.
const std::string Masque_solde = "# ### ##0.00 ";
const char* const Titre_general = "Situation récapitulative";

// A surname and a first name of twenty letters, and a balance down to the
// largest debt (a minus and ten digits), whole.
constexpr int Largeur_nom = forms::Largeur_colonne_champ(20);
constexpr int Largeur_solde = forms::Largeur_colonne_montant;

std::vector<forms::Colonne> Colonnes() {
    using forms::vbCenter;
    using forms::vbRightJustify;
    // Nine columns, one for each title at 193. Debit, credit and balance (6, 7, 8) are
    // right-justified with Masque_solde.
    return {{500, vbCenter},  {forms::Largeur_colonne_ccp, vbRightJustify}, {Largeur_nom},
            {Largeur_nom},           {1050, vbCenter},       {500, vbCenter},
            {Largeur_solde, vbRightJustify, Masque_solde}, {Largeur_solde, vbRightJustify, Masque_solde},
            {Largeur_solde, vbRightJustify, Masque_solde}};
}

// The balance of a beneficiary as the list shows it: credit - debit cut to the cent.
double Solde(double credit, double debit) { return store::Tronquer_2_decimales(credit - debit); }

}  // namespace

// Liste keeps Grid1's rows and List1's keys in step: row i of the grid has key i.
F24B::F24B() : Form("F24B"), Liste(Grid1, List1, Colonnes()) {
    using namespace forms;
    Caption(" ");
    Cadre_fixe(*this, vbFixedDialog);
    // Wide enough for the accounts' column, which shows the longest account whole.
    constexpr int plus = forms::Largeur_colonne_ccp - 1040 + 2 * (Largeur_nom - 2150) + 3 * (Largeur_solde - 1180);
    // plus is 0 when the three column widths are 1040, 2150 and 1180. The window, the grid, the
    // date label and the date box all move or widen by the same plus.
    Move(0, 0, 11580 + plus, 7680);

    Label1.Move(120, 150, 7800, 360);
    Label1.Caption("Liste des bénéficiaires");
    Label1.Alignment(vbCenter);
    Label1.FontSize(12);
    Label1.FontBold(true);
    Label1.ForeColor(Bleu_fonce);
    Label1.BackStyle(0);
    // Index 9, past the nine column titles 0 to 8, is the caption of the date box.
    Label& date = Label2.Load(9);
    date.Move(8400 + plus, 195, 780, 255);
    date.Caption("Date");
    date.Alignment(vbRightJustify);
    date.BackStyle(0);
    Text1.Move(9300 + plus, 150, 1320, 315);
    Regle_date(Text1, Message_si_invalide::DateIncorrecte);
    Text1.Sans_travail();  // the date the list is drawn at, no work: the list closes at once

    const char* titres[9] = {"N°", "N° CCP", "NOM", "Prénom", "Né(e) le", "Sexe", "Débit", "Crédit", "Solde"};
    std::vector<Intitule> intitules;
    for (int c = 0; c < 9; ++c) intitules.push_back({Label2.Load(c), titres[c]});
    Liste.Poser_titres(std::move(intitules), 120, 720);
    Grid1.Move(120, 975, 11220 + plus, 5400);
    Grid1.Rows(1);
    // A click only records the row. A double click records it before Zoom, so Zoom opens the row
    // that was double-clicked.
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
    Grid1.DblClick = [this] {
        Choisir_ligne(Grid1.Row());
        Zoom();
    };
    List1.Visible(false);
    List3.Visible(false);

    // The button order ZOOM, Filtrer, Imprimer, Quitter gives the indexes 0 to 3 that the switch
    // below uses.
    Poser_boutons(Image1, Label3, 600, 6600, 2700,
                  {{"agents", "ZOOM"}, {"rechercher", "Filtrer"}, {"imprimer", "Imprimer"}, {"quitter", "Quitter"}});
    Image1.Click = [this](int i) {
        switch (i) {
            case 0: Zoom(); break;
            case 1: Ouvrir_filtre(); break;
            case 2: Imprimer_recapitulatif(); break;
            default: Unload(); break;
        }
    };

    // The filter panel, over the buttons.
    SSPanel1.Move(1800, 3480, 7920, 3600);
    // Hidden until Ouvrir_filtre shows it.
    SSPanel1.Visible(false);
    Frame1.Move(240, 240, 2160, 1440);
    Frame1.Caption("(Sexe)");
    const char* sexes[3] = {"Hommes", "Femmes", "Ensemble"};
    for (int i = 0; i < 3; ++i) {
        Option1.Load(i, Frame1).Move(180, 300 + 360 * i, 1800, 285);
        Option1(i).Caption(sexes[i]);
    }
    // Ensemble is the default, and it adds no sex condition in Filtrer_beneficiaires.
    Option1(2).Value(true);
    Check1.Move(2640, 240, 1500, 285);
    Check1.Caption("Daïra");
    List2.Move(2640, 600, 2760, 2640);
    Regle_case(Check1, {&List2});
    Frame2.Move(5640, 240, 2040, 1080);
    Frame2.Caption("Ordre");
    Option2.Load(0, Frame2).Move(180, 300, 1740, 285);
    Option2(0).Caption("Alphabétique");
    Option2.Load(1, Frame2).Move(180, 660, 1740, 285);
    Option2(1).Caption("sur CCP");
    // Alphabétique is the default, as in the first query's order by nom, prenom, num.
    Option2(0).Value(true);
    forms::Rangee_boutons(Image2, SSPanel1, 5880, 2820, 960,
                          {{"valider", "Valider",
                            [this] {
                                // The panel closes even when the filter finds no rows or has no
                                // Daïra. In that case the list already on screen stays.
                                Filtrer_beneficiaires();
                                Fermer_filtre();
                            }},
                           {"annuler", "Fermer", [this] { Fermer_filtre(); }}},
                          480);
}

void F24B::Form_Load() {
    store::Etat& e = store::etat();
    forms::Centrer_form(*this);
    Caption(" ");
    // The Daïras are listed before any query, so List2 already has a choice if the clerk ticks the
    // box.
    Lister_dairate();
    Preparer_grille();
    // The "arrêtée au" line of the print takes this box's text.
    Text1.Text(rt::Date::today().dmy());
    // Same conditions as Filtrer_beneficiaires with no sex or Daïra, in alphabetical order.
    dao::Recordset rs = e.Base_donnees.OpenRecordset(
        "select * from AGENTS where debit > 0 and suppr = False order by nom, prenom, num");
    // With no indebted beneficiary, Agent_courant is reset and the window unloads before anything
    // is listed.
    if (rs.Eof()) {
        rs.Close();
        forms::MsgBox("Liste vide", forms::vbExclamation, Titre);
        e.Agent_courant = 0;
        Unload();
        return;
    }
    titre_ = Titre_general;
    Lister_beneficiaires(rs);
}

void F24B::Preparer_grille() { Liste.Disposer(); }

void F24B::Lister_dairate() {
    forms::Liste_cles dairate = Dairate();
    dairate.Vider();
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Dairate order by denom");
    // Trimmed name shown, num kept as the key; the order is by denom.
    for (; !rs.Eof(); rs.MoveNext()) dairate.Ajouter(rt::Trim(rs("denom").Text()), rs("num").Long());
    rs.Close();
    // The first Daïra is preselected. An empty table leaves ListIndex at -1, which
    // Filtrer_beneficiaires refuses when the box is ticked.
    if (List2.ListCount() > 0) List2.ListIndex(0);
}

void F24B::Lister_beneficiaires(dao::Recordset& rs) {
    // The grid and soldes_ are emptied together, so soldes_[i] stays the balance of grid row i for
    // the print.
    Liste.Vider();
    soldes_.clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        const dao::Variant naiss = rs("naiss").Value();
        const double debit = rs("debit").Double(), credit = rs("Credit").Double();
        const double solde = Solde(credit, debit);
        const dao::Variant ccp = rs("N_CCP").Value();
        // A null CCP or birth date shows blank. Sex 1 shows M, and any other value shows F. The
        // debit always shows; a zero credit or zero balance shows blank. For example, debit 1500
        // and credit 200 give a balance of -1300.00.
        Liste.Ajouter({rt::Str(Liste.Nombre() + 1), " " + (ccp.is_null() ? std::string() : ccp.to_text()) + " ",
                       " " + rs("Nom").Text(), " " + rs("Prenom").Text(),
                       naiss.is_null() ? std::string() : naiss.to_date()->dmy(), rs("sexe").Long() == 1 ? "M" : "F",
                       Liste.Montant(6, debit), credit == 0 ? std::string() : Liste.Montant(7, credit),
                       solde == 0 ? std::string() : Liste.Montant(8, solde)},
                      rs("num").Long());
        soldes_.push_back(solde);
    }
    rs.Close();
    // After each listing, the first row is the chosen one.
    Choisir_ligne(0);
}

// The first three buttons are passed to Montrer_selection; Quitter (index 3) is not.
void F24B::Ouvrir_filtre() { Montrer_selection(SSPanel1, true, {&Image1(0), &Image1(1), &Image1(2)}); }

void F24B::Fermer_filtre() { Montrer_selection(SSPanel1, false, {&Image1(0), &Image1(1), &Image1(2)}); }

void F24B::Filtrer_beneficiaires() {
    std::string sql = "select * from Agents where debit > 0 and suppr = False";
    std::vector<dao::Variant> valeurs;
    // Hommes binds Sexe = 1 and Femmes binds 2. Ensemble binds nothing.
    if (Option1(0).Value() || Option1(1).Value()) {
        sql += " and Sexe = ?";
        valeurs.emplace_back(Option1(0).Value() ? 1 : 2);
    }
    // The print title follows the filter in force: a list of every Daïra is
    // the general situation.
    std::string titre = Titre_general;
    if (Check1.Value() == forms::vbChecked) {
        // No Daïra chosen: message, and the list, title and panel stay as they were.
        if (List2.ListIndex() < 0) {
            forms::MsgBox("Aucune Daïra choisie", forms::vbCritical, "ATTENTION");
            return;
        }
        sql += " And Num_Daira = ?";
        valeurs.emplace_back(Dairate().Cle_choisie());
        titre = " Daïra : " + rt::Trim(List2.List(List2.ListIndex()));
    }
    // num breaks ties, so equal names or CCPs keep a fixed order.
    sql += Option2(0).Value() ? " order by Nom, Prenom, num" : " order by N_CCP, num";
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql, valeurs);
    // No match: message, and the grid and titre_ keep the previous list.
    if (rs.Eof()) {
        rs.Close();
        forms::MsgBox("Aucun bénéficiaire selon ces critères", forms::vbCritical, Titre);
        return;
    }
    // The title changes only when rows were found, so the print title always matches the grid.
    titre_ = titre;
    Lister_beneficiaires(rs);
}

void F24B::Choisir_ligne(int ligne) {
    // Rows outside the grid, such as -1 from an empty click, are ignored.
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    ligne_ = ligne;
    Liste.Surligner(ligne);
}

void F24B::Zoom() {
    // A row without a key opens nothing.
    if (!Liste.A_une_cle(ligne_)) return;
    Zoomer(Liste.Cle(ligne_));
}

void F24B::Imprimer_recapitulatif() {
    store::Champs_textes champs = store::Entete_textes(false);
    // Field 4 carries the title of the filter in force, and field 5 the date of the box.
    champs[4] = titre_;
    champs[5] = "arrêtée au " + rt::Trim(Text1.Text());
    store::Imprimer_etat_complet(Report1, "B_Liste.RPT", "", champs, [this](dao::Recordset& tampon) {
        // One row per listed beneficiary, in the grid's order, with the
        // balance the grid shows.
        for (int i = 0; i < Liste.Nombre(); ++i) {
            // One buffer row per grid row: the key goes in num_chap and the shown balance in
            // montant.
            tampon.AddNew();
            tampon("num_chap") = dao::Variant(Liste.Cle(i));
            tampon("montant") = dao::Variant(soldes_[static_cast<std::size_t>(i)]);
            tampon.Update();
        }
    });
}

}  // namespace lists
