/*
 * Shows one beneficiary's accounts for correction: identity, balance, aids, loans and repayments
 * on a three-tab sheet. Form_Load shows Agent_zoom through Afficher_fiche, which fills each grid
 * with its count and chosen row. A grid's delete picture is visible only while a row of it is
 * chosen. Deletions go through Corriger, which checks the operation's refusal, asks for
 * confirmation, then runs the operation. New aids, loans and repayments go through the F_Pret and
 * Remb dialogs. Every successful correction ends in Corrige, which flags Correction_faite and
 * refills the grids and the balance.
 */
#include "loans/corrector.h"

#include <algorithm>

#include <functional>

#include "beneficiaries/fiche/registre.h"
#include "loans/operations/operations.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/outils.h"

namespace loans {

namespace {

using forms::vbCenter;
using forms::vbRightJustify;

// The balance: "# ### ##0.00" followed by " DA".
const std::string Masque_solde = "# ### ##0.00";

// The same-month mark of the repayments grid.
const std::string Marque_meme_mois = "(*)";

// The grids: 14 rows without scrolling, every column without a horizontal bar.
constexpr int Haut_grille = 4000, Marge_grille = 420;
// The loans' and the repayments' grids side by side, the references whole.
constexpr int Nature = fiche::Identite_agent::Largeur_nature, Largeur_prets = fiche::Identite_agent::Largeur_prets;
// The five repayment columns at their card widths: date 1000, reference Nature, amount 1200, month
// 550, mark 400.
constexpr int Largeur_remb_feuille = 1000 + Nature + 1200 + 550 + 400;
// The width is the larger of the card's width and the loans and repayments grids side by side with
// their margins.
constexpr int Largeur = std::max(11700 + fiche::Identite_agent::Elargissement_identite + 1000,
                                 180 + Largeur_prets + Marge_grille + 240 + Largeur_remb_feuille + Marge_grille + 480),
              Hauteur = 7800;
constexpr int Cote = 540;  // the pictures

forms::Label& Poser(forms::Label& l, int x, int y, int largeur, int hauteur = 255) {
    l.Move(x, y, largeur, hauteur);
    l.BackStyle(0);
    return l;
}

// A square picture of side Cote, made clickable by forms::Bouton.
forms::Image& Image(forms::Image& i, int x, int y, const std::string& image, const std::string& bulle) {
    i.Move(x, y, Cote, Cote);
    i.Picture(image);
    i.ToolTipText(bulle);
    forms::Bouton(i);
    return i;
}

// The natures take the room the sheet's grids have beyond the card's columns,
// beside the vertical scroll bar.
constexpr int Barre_defilement = 240;
// With the margin at 420 and the bar at 240, loans' natures gain 180 and aids' natures gain 360.
constexpr int Plus_nature_prets = Marge_grille - Barre_defilement,
              Plus_nature_aides = 180 + Marge_grille - Barre_defilement;

// c is taken by value, so the card's columns are left unchanged. Index 2 is the nature column.
std::vector<forms::Colonne> Nature_elargie(std::vector<forms::Colonne> c, int plus) {
    c[2].Largeur += plus;
    return c;
}

}  // namespace

// The references show whole, as on the card; they take the grid's room.
std::vector<forms::Colonne> Corrector::Colonnes_remboursements() {
    // Columns 3 (month) and 4 (mark) are the ones Remplir_remboursements compares and writes.
    return {{1000, vbCenter},
            {Nature + Marge_grille - Barre_defilement, vbCenter},
            {1200, vbRightJustify, forms::Masque_montant + "  "},
            {550, vbCenter},
            {400, vbCenter}};
}

Corrector::Corrector() : Identite_agent("Corrector", 3) {
    Caption("Contrôle des remboursements");
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    Move(0, 0, Largeur, Hauteur);
    SSTab1.Move(60, 60, Largeur - 240, Hauteur - 600);
    // Disposer loads the labels that Declarer_libelles then captions, so this order is required.
    Disposer();
    Declarer_libelles();
    Regles_saisie();
}

void Corrector::Disposer() {
    // yt is the line just under the grids: their top 1400, plus the grid height, plus 60.
    const int x0 = 180, yb = 6300, yt = 1400 + Haut_grille + 60;

    // The balance panel: the balance and the date of the last repayment.
    for (int i : {40, 41}) Label1(i).Visible(false);
    SSPanel3.Height(1230);
    Label1(9).FontBold(true);

    // Loans and their repayments.
    {
        forms::Conteneur& p = SSTab1.Page(1);
        fiche::Poser_ligne_nom(Label4.Load(0, p), x0, 480);
        Poser(Label2.Load(10, p), x0, 840, Largeur_prets).FontBold(true);
        Prets.Colonnes(Nature_elargie(fiche::Fiche_agent::Colonnes_prets(), Plus_nature_prets));
        fiche::Poser_titres_prets(Prets, Label2, p, x0, 1140);
        Grid2.Move(x0, 1400, Largeur_prets + Marge_grille, Haut_grille);
        // The totals may pass a row's bound: each takes room on the left of its column.
        // The totals, sums, take the room of one.
        const int l = forms::Largeur_boite_somme;
        // The box's right edge is x0 + 450 + 1100 + widened nature + 1200.
        forms::Valeur_encadree(Label2.Load(13, p), x0 + 450 + 1100 + Nature + Plus_nature_prets + 1200 - l, yt, l,
                               forms::vbRightJustify);

        const int xr = x0 + Largeur_prets + Marge_grille + 240;
        Poser(Label2.Load(11, p), xr, 840, Largeur_remb_feuille).FontBold(true);
        Remboursements.Poser_titres({{Label2.Load(8, p), "Date", "التاريخ"},
                                     {Label2.Load(2, p), "Référence", "المرجع"},
                                     {Label2.Load(9, p), "Montant", "المبلغ"},
                                     {Label2.Load(29, p), "Mois"},
                                     {Label2.Load(30, p), Marque_meme_mois}},
                                    xr, 1140);
        Grid3.Move(xr, 1400, Largeur_remb_feuille + Marge_grille, Haut_grille);
        // The right edge of the repayments' amount column: date 1000, widened reference and amount
        // 1200 from xr.
        const int x_total = xr + 1000 + Nature + Marge_grille - Barre_defilement + 1200 - l;
        forms::Valeur_encadree(Label2.Load(14, p), x_total, yt, l, forms::vbRightJustify);
        // The caption sits right-aligned, 90 units to the left of the balance box below the total.
        Poser(Label2.Load(18, p), x_total - 1890, yt + 400, 1800).Alignment(vbRightJustify);
        forms::Valeur_encadree(Label2.Load(15, p), x_total, yt + 370, l, forms::vbRightJustify).FontBold(true);

        // Picture indexes follow the grids: 1 aids, 2 loans, 3 repayments. Image4 adds and Image2
        // deletes; Image1 0 to 2 are the close pictures of the three tabs.
        Image(Image4.Load(2, p), x0, yb, "nouveau", "Nouveau prêt");
        Image(Image2.Load(2, p), x0 + 660, yb, "supprimer", "Supprimer le prêt");
        Image(Image4.Load(3, p), xr - 1400, yb, "argent", "Nouveau remboursement");
        Image(Image2.Load(3, p), xr - 740, yb, "annuler", "Annuler le remboursement");
        Image(Image1.Load(1, p), Largeur - 1100, yb, "quitter", "Fermer");
    }

    // Aids.
    {
        forms::Conteneur& p = SSTab1.Page(2);
        fiche::Poser_ligne_nom(Label4.Load(1, p), x0, 480);
        const int la = 450 + 1200 + Nature + 1300 + 580 + 580;
        Poser(Label2.Load(6, p), x0, 840, la).FontBold(true);
        Aides.Colonnes(Nature_elargie(fiche::Fiche_agent::Colonnes_aides(), Plus_nature_aides));
        fiche::Poser_titres_aides(Aides, Label2, p, x0, 1140);
        Grid1.Move(x0, 1400, la + 180 + Marge_grille, Haut_grille);
        forms::Valeur_encadree(Label2.Load(12, p), x0 + 450 + 1200 + Nature + Plus_nature_aides + 1300 - forms::Largeur_boite_somme, yt,
                               forms::Largeur_boite_somme,
                               forms::vbRightJustify);

        Image(Image4.Load(1, p), x0, yb, "nouveau", "Nouvelle aide");
        Image(Image2.Load(1, p), x0 + 660, yb, "supprimer", "Supprimer l'aide");
        Image(Image1.Load(2, p), Largeur - 1100, yb, "quitter", "Fermer");
    }

    Image(Image1.Load(0, SSTab1.Page(0)), Largeur - 1100, yb, "quitter", "Fermer");

    // Each grid starts with Lignes_historique rows, so an empty history still shows a full white
    // grid.
    for (forms::Grille_liste* g : {&Aides, &Prets, &Remboursements}) g->Lignes_vides(fiche::Lignes_historique);
    for (forms::Grid* g : {&Grid1, &Grid2, &Grid3}) {
        g->BackColor(forms::vbWhite);
        g->Rows(fiche::Lignes_historique);
    }

    // Every close picture closes the sheet; nothing asks.
    Image1.Click = [this](int) { Unload(); };
    // The grid numbers 1, 2, 3 are the ones Choisir_ligne, Grille and the picture indexes use.
    Grid1.Click = [this] { Choisir_ligne(1, Grid1.Row()); };
    Grid2.Click = [this] { Choisir_ligne(2, Grid2.Row()); };
    Grid3.Click = [this] { Choisir_ligne(3, Grid3.Row()); };
    // Index 3 deletes a repayment. Indexes 1 and 2 delete an aid or a loan, and the index doubles
    // as the grid number.
    Image2.Click = [this](int i) {
        if (i == 3)
            Supprimer_remboursement();
        else
            Supprimer_depense(i);
    };
    // Index 3 adds a repayment. Indexes 1 and 2 pass the index to Nouvelle_depense as the nature.
    Image4.Click = [this](int i) {
        if (i == 3)
            Nouveau_remboursement();
        else
            Nouvelle_depense(i);
    };
    // The delete pictures stay hidden until Choisir_ligne accepts a row.
    for (int i : {1, 2, 3}) Image2(i).Visible(false);
}

void Corrector::Declarer_libelles() {
    using forms::Libelle;
    // Each caption has a French and an Arabic text; Libeller picks one in Form_Load by e.Langue.
    Libelle(SSTab1, 1, "Prêts / Remb.", "سلفات و تسديد");
    Libelle(SSTab1, 2, "Aides / Allocations", "منح و إعانات");
    Libelle(SSPanel3, "Situation financière", "الوضعية المالية");
    Libelle(Label1(8), "Reste à remb.", "باقي للتسديد");
    Libelle(Label1(20), "Dernier Remb.", "تاريخ آخر تسديد");
    Libelle(Label2(6), "Aides / Allocations", "مـنـح و إعـانـات");
    Libelle(Label2(10), "Prêts / Crédits", "سـلـفـات");
    Libelle(Label2(11), "Remboursements", "تـسـديـد");
    Libelle(Label2(18), "Reste à Rembourser ", "بــاقـي للـتـسـجـديــد");
}

void Corrector::Form_Load() {
    store::Etat& e = store::etat();
    forms::Placer_sous_principale(*this, 350);
    Remplir_listes();
    // A num with no AGENTS row: message, and the sheet unloads.
    if (!Afficher_fiche(e.Agent_zoom)) {
        forms::MsgBox("Enregistrement introuvable", forms::vbCritical, "ATTENTION");
        Unload();
        return;
    }
    // The sheet opens on the loans and repayments tab.
    SSTab1.Tab(1);
    forms::Libeller(*this, e.Langue);
}

// ---- Display -------------------------------------------------------------------------

void Corrector::Vider_fiche() {
    Vider_identite();
    Label1(9).Caption("");
    for (forms::Grille_liste* g : {&Aides, &Prets, &Remboursements}) g->Vider();
}

bool Corrector::Afficher_fiche(int64_t num) {
    Vider_fiche();
    // Struck-off beneficiaries too: the sheet is where their accounts are put right.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from AGENTS where num = ?",
                                                                 {dao::Variant(num)});
    // Agent_affiche is set to 0 when nothing is found, so later corrections have no beneficiary.
    if (rs.Eof()) {
        rs.Close();
        Agent_affiche = 0;
        return false;
    }
    Agent_affiche = num;
    Afficher_identite(rs);
    // Date_der is read before Close, and is shown blank when null.
    const std::optional<rt::Date> der = rs("Date_der").Value().to_date();
    rs.Close();
    Label1(21).Caption(der ? der->dmy() : "");
    Afficher_solde_agent();
    Remplir_aides();
    Remplir_prets();
    Remplir_remboursements();
    return true;
}

void Corrector::Afficher_solde_agent() {
    Label1(9).Caption("");
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select debit, Credit from AGENTS where num = ?",
                                                                 {dao::Variant(Agent_affiche)});
    if (!rs.Eof()) {
        // For example, debit 5000 and credit 1200.456 give 3799.544, cut to 3799.54. A zero
        // balance leaves the label blank.
        const double solde = store::Tronquer_2_decimales(rs("debit").Double() - rs("Credit").Double());
        if (solde != 0) Label1(9).Caption(rt::Format(solde, Masque_solde) + " DA");
    }
    rs.Close();
}

void Corrector::Remplir_aides() {
    Label2(12).Caption("");
    // Lister_depenses fills the grid and returns the total. The row count is kept for
    // Choisir_ligne.
    Totaux.Aides = fiche::Lister_depenses(Aides, Agent_affiche, fiche::Bloc::Aides);
    Nombre_aides = Aides.Nombre();
    Label2(12).Caption(fiche::Texte_montant(Totaux.Aides, forms::Masque_montant));
    // The last row is chosen. With no rows, -1 clears the choice and hides the delete picture.
    Choisir_ligne(1, Nombre_aides - 1);
}

void Corrector::Remplir_prets() {
    Label2(13).Caption("");
    Totaux.Prets = fiche::Lister_depenses(Prets, Agent_affiche, fiche::Bloc::Prets);
    Nombre_prets = Prets.Nombre();
    Label2(13).Caption(fiche::Texte_montant(Totaux.Prets, forms::Masque_montant));
    Choisir_ligne(2, Nombre_prets - 1);
    // The remainder is shown again after the repayments, since it also depends on Totaux.Remb.
    Afficher_reste();
}

void Corrector::Remplir_remboursements() {
    Label2(14).Caption("");
    Totaux.Remb = fiche::Lister_remboursements(Remboursements, Agent_affiche, "MM");
    Nombre_remb = Remboursements.Nombre();
    // Two repayments in a row in the same month: the first is marked. Only the
    // month is compared, and a repayment without one reads as month 0.
    for (int i = 0; i + 1 < Nombre_remb; ++i)
        if (rt::CLng(rt::Val(Grid3.TextMatrix(i + 1, 3))) == rt::CLng(rt::Val(Grid3.TextMatrix(i, 3))))
            Grid3.TextMatrix(i, 4, Marque_meme_mois);
    Label2(14).Caption(fiche::Texte_montant(Totaux.Remb, forms::Masque_montant));
    Choisir_ligne(3, Nombre_remb - 1);
    Afficher_reste();
}

void Corrector::Afficher_reste() {
    Label2(15).Caption(fiche::Texte_montant(Totaux.Reste_prets(), forms::Masque_montant));
}

void Corrector::Choisir_ligne(int grille, int ligne) {
    // Grid 1 is aids, 2 is loans and any other number is repayments. The count and the chosen-row
    // field are picked together.
    const int nombre = grille == 1 ? Nombre_aides : grille == 2 ? Nombre_prets : Nombre_remb;
    int& choisie = grille == 1 ? Ligne_aide : grille == 2 ? Ligne_pret : Ligne_remb;
    forms::Grid& g = Grille(grille);
    // Any row outside the listed rows, empty rows included, clears the choice.
    if (ligne < 0 || ligne >= nombre) {
        choisie = -1;
        Image2(grille).Visible(false);
        return;
    }
    choisie = ligne;
    // The highlight spans column 1 to the last column of the row.
    g.Row(ligne);
    g.Col(1);
    g.SelStartRow(ligne);
    g.SelEndRow(ligne);
    g.SelStartCol(1);
    g.SelEndCol(g.Cols() - 1);
    Image2(grille).Visible(true);
}

void Corrector::Rafraichir() {
    Remplir_aides();
    Remplir_prets();
    Remplir_remboursements();
    // The balance is reread from AGENTS after the grids, as the operation left it.
    Afficher_solde_agent();
}

// ---- Corrections -----------------------------------------------------------------------

namespace {

// A failure of the database during a correction: the operation rolled back.
void Signaler(const dao::Erreur& err) {
    forms::MsgBox(rt::Texte_erreur({err.Number, err.Description}), forms::vbCritical, "Tamervila");
}

// A deletion of the sheet: the operation's refusal asked first and shown,
// then the clerk's confirmation (`question`), then the operation itself, its
// refusal shown; a failure of the database is shown at either step. True when
// the row is gone.
bool Corriger(const std::function<Refus()>& refusee, const std::string& question,
              const std::function<Resultat()>& operation) {
    // Each step stops at the first refusal, declined confirmation or database error, returning
    // false without touching the grids.
    Refus refus = Refus::Aucun;
    try {
        refus = refusee();
    } catch (const dao::Erreur& err) {
        Signaler(err);
        return false;
    }
    if (refus != Refus::Aucun) {
        forms::MsgBox(Texte_refus(refus), forms::vbCritical, "ATTENTION");
        return false;
    }
    // A declined confirmation is no error and shows nothing more.
    if (!forms::Confirmer_suppression(question, "Tamervila")) return false;
    try {
        const Resultat res = operation();
        // A Resultat that converts to false carries its Motif, shown like a refusal.
        if (!res) {
            forms::MsgBox(Texte_refus(res.Motif), forms::vbCritical, "ATTENTION");
            return false;
        }
    } catch (const dao::Erreur& err) {
        Signaler(err);
        return false;
    }
    return true;
}

}  // namespace

void Corrector::Corrige() {
    // Told first: the change is written even if reading it back fails.
    store::etat().Correction_faite = 1;
    try {
        // A failed reread is shown but not thrown, so the caller's success message still follows.
        Rafraichir();
    } catch (const dao::Erreur& err) {
        Signaler(err);
    }
}

void Corrector::Supprimer_remboursement() {
    const int ligne = Ligne_remb;
    const int64_t cle = Remboursements.Cle(ligne);
    // No chosen row, or a row without a key, does nothing.
    if (ligne < 0 || cle == 0) return;
    // The question shows the row number from 1, the date (column 0) and the amount (column 2).
    const std::string question = "Confirmer annulation \ndu remboursement Numéro : " + rt::Str(ligne + 1) +
                                 "\nEnregistré en date  du  : " + rt::Trim(Grid3.TextMatrix(ligne, 0)) +
                                 "\nPour  un  montant  de   : " + rt::Trim(Grid3.TextMatrix(ligne, 2)) + "\n";
    // The beneficiary is captured once, so the refusal check and the operation act on the same
    // one.
    const int64_t agent = Agent_affiche;
    if (!Corriger([&] { return Annulation_refusee(cle, agent); }, question,
                  [&] { return Annuler_remboursement(cle, agent); }))
        return;
    Corrige();
    forms::MsgBox("Remboursement supprimé avec succès", forms::vbOKOnly, "Tamervila");
}

void Corrector::Supprimer_depense(int grille) {
    const int ligne = grille == 1 ? Ligne_aide : Ligne_pret;
    forms::Grille_liste& liste = grille == 1 ? Aides : Prets;
    const int64_t cle = liste.Cle(ligne);
    if (ligne < 0 || cle == 0) return;
    forms::Grid& g = Grille(grille);
    // On the aids and loans grids, column 1 is the date and column 3 the amount.
    const std::string question = "Confirmer annulation \nDépense Numéro  : " + rt::Str(ligne + 1) +
                                 "\nEnregistré le   : " + rt::Trim(g.TextMatrix(ligne, 1)) +
                                 "\nD'un montant de : " + rt::Trim(g.TextMatrix(ligne, 3)) + "\n";
    const int64_t agent = Agent_affiche;
    if (!Corriger([&] { return Suppression_refusee(cle, agent); }, question,
                  [&] { return loans::Supprimer_depense(cle, agent); }))
        return;
    Corrige();
    forms::MsgBox("Dépense suppressimée avec succès", forms::vbInformation, "Tamervila");
}

void Corrector::Nouvelle_depense(int nature) {
    store::Etat& e = store::etat();
    // The nature is 1 for an aid and 2 for a loan, as the picture index gives it.
    Preparer_f_pret(nature, Agent_affiche);
    e.Retour_dialogue = 0;
    // Retour_dialogue is reset first, so only a 1 written by the dialog counts as saved. A window
    // that fails to show or closes otherwise leaves the sheet as it is.
    if (!forms::Afficher_fenetre("F_Pret") || e.Retour_dialogue != 1) return;
    // The dialog closed and reopened the database: nothing here was kept open.
    Corrige();
}

void Corrector::Nouveau_remboursement() {
    store::Etat& e = store::etat();
    // The bound: every loan less every loan repayment, as stored.
    if (!fiche::Preparer_remboursement(Agent_affiche, Prets, Ligne_pret, Totaux.Reste_prets())) return;
    Ecrire_identite_dialogue();
    e.Retour_dialogue = 0;
    if (!forms::Afficher_fenetre("Remb") || e.Retour_dialogue != 1) return;
    Corrige();
    Saisie_enregistree();  // what the boxes show is saved, no longer typed work
    forms::MsgBox("Remboursement enregistré avec succès", forms::vbInformation, "Tamervila");
}

}  // namespace loans
