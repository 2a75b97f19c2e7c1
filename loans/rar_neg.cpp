/*
 * Lists every AGENTS row whose Credit exceeds its debit in a six-column grid, keeping each row's
 * stored debit and credit in Soldes beside the grid. Selecting a row stores its index in
 * Ligne_choisie, which Zoom reads to open Corrector through the shared state and to rebuild the
 * list when Corrector reports a change. Imprimer fills the report's buffer from Soldes and the
 * grid cells and prints SoldeCr.RPT.
 */
#include "loans/rar_neg.h"

#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace loans {

namespace {

const std::string Modele = "SoldeCr.RPT";
const std::string Masque = forms::Masque_cumul;  // "### ### ##0.00"

// An amount cell: the masked amount and one blank, empty for 0 (or below, for
// the debit and the credit).
std::string Cellule(double montant, bool negatif_permis) {
    // The test runs on the amount as rounded by Montant_au_centime, so the cell is empty whenever
    // that rounding gives 0.
    const double m = rt::Montant_au_centime(montant);
    if (m == 0 || (m < 0 && !negatif_permis)) return "";
    return rt::Format(m, Masque) + " ";
}

}  // namespace

namespace {
// A surname and a first name of twenty characters each.
constexpr int Largeur_noms = forms::Largeur_colonne_champ(20 + 1 + 20);
}  // namespace

std::vector<forms::Colonne> RAR_NEG::Colonnes() {
    using forms::vbCenter;
    using forms::vbRightJustify;
    // Six columns, in the order of the cells built by Lister_soldes_crediteurs: row number,
    // account, names, debit, credit, balance.
    return {{480, vbCenter}, {forms::Largeur_colonne_ccp, vbRightJustify}, {Largeur_noms}, {1550, vbRightJustify},
            {1550, vbRightJustify}, {1550, vbRightJustify}};
}

RAR_NEG::RAR_NEG() : Form("RAR_NEG") {
    Caption(" ");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    // Wide enough for the accounts' column, which shows the longest account whole,
    // and for the longest names.
    constexpr int plus = forms::Largeur_colonne_ccp - 1310 + Largeur_noms - 3580;
    // plus is what the account and name columns take beyond 1310 and 3580 twips; the window and
    // the grid widen by it.
    Move(0, 0, 10656 + plus, 7608);

    forms::Poser_sur_ombre(Label1, Ombre_titre, 240, 180, 4200, 480);
    forms::Poser_sur_ombre(Label3, Ombre_date, 240, 780, 2700, 330);
    Label1.Caption("Soldes créditeurs");
    Label1.FontSize(14);
    for (forms::Label* l : {&Label1, &Label3}) {
        l->FontBold(true);
        l->BackColor(forms::vbWhite);
        l->ForeColor(forms::RGB(128, 0, 0));
        l->Alignment(forms::vbCenter);
    }

    Liste.Poser_titres({{Label5.Load(0), "N°"},
                        {Label5.Load(1), "N° CCP"},
                        {Label5.Load(2), "NOM  et  PRENOM"},
                        {Label5.Load(3), "Débit"},
                        {Label5.Load(4), "Crédit"},
                        {Label5.Load(5), "Solde"}},
                       120, 1440);
    Grid1.Move(120, 1700, 10020 + plus + 300, 5200);
    Grid1.BackColor(forms::vbWhite);

    // Left to right: ZOOM, Imprimer, Quitter.
    struct B {
        int i;
        const char* image;
        const char* texte;
    };
    int x = 5400;
    // Each button stands 1700 twips right of the previous one, at 5400, 7100 and 8800; its index
    // b.i is what Image1.Click dispatches on.
    for (const B& b : {B{2, "rechercher", "ZOOM"}, B{1, "imprimer", "Imprimer"}, B{0, "quitter", "Quitter"}}) {
        forms::Image& im = Image1.Load(b.i);
        im.Move(x, 300, 480, 480);
        im.Picture(b.image);
        im.Stretch(true);
        forms::Label& l = Label8.Load(b.i);
        l.Move(x + 540, 420, 1100, 255);
        l.Caption(b.texte);
        x += 1700;
    }
    forms::Boutons(Image1, Label8);

    Grid1.Click = [this] {
        Ligne_choisie = Grid1.Row();
        Liste.Surligner(Ligne_choisie);
    };
    Grid1.DblClick = [this] {
        // Click runs first so the double-clicked row becomes Ligne_choisie before Zoom reads it.
        Grid1.Click();
        Zoom();
    };
    Image1.Click = [this](int i) {
        if (i == 0) Unload();
        if (i == 1 && Liste.Nombre() > 0) Imprimer_soldes_crediteurs();
        if (i == 2) Zoom();
    };
}

void RAR_NEG::Form_Load() {
    forms::Placer_sous_principale(*this, 350);
    Label3.Caption("Au : " + rt::Date::today().dmy());
    Lister_soldes_crediteurs();
}

void RAR_NEG::Lister_soldes_crediteurs() {
    Liste.Vider();
    Soldes.clear();
    Ligne_choisie = -1;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Agents where Credit > Debit order by nom, Prenom, num");
    // i numbers the rows from 1 for the first column, while the key given to Liste.Ajouter is the
    // card's num.
    for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
        // The debit and credit cells stay blank unless positive; the balance cell allows
        // negatives. Since every listed row has Credit above debit, it shows a negative figure:
        // debit 100, credit 250 gives −150.00.
        const Solde s{rs("debit").Double(), rs("Credit").Double()};
        Liste.Ajouter({rt::Nombre_texte(i), rt::Trim(rs("ccp").Text()) + " ",
                       " " + rt::Trim(rs("Nom").Text()) + " " + rt::Trim(rs("Prenom").Text()),
                       Cellule(s.debit, false), Cellule(s.Credit, false), Cellule(s.debit - s.Credit, true)},
                      rs("num").Long());
        // Soldes grows in step with the grid, so index i in both names the same beneficiary.
        Soldes.push_back(s);
    }
    rs.Close();
    // Row 0 is selected through the click handler so Ligne_choisie and the highlight match the new
    // list.
    Grid1.Row(0);
    Grid1.Click();
}

void RAR_NEG::Zoom() {
    store::Etat& e = store::etat();
    // An empty list opens nothing: there is no beneficiary 0 to show.
    const int64_t num = Liste.Cle(Ligne_choisie);
    if (num <= 0) return;
    // Reset before the window opens, so only a change reported during this visit triggers the
    // rebuild.
    e.Correction_faite = 0;
    e.Agent_zoom = num;
    forms::Afficher_fenetre("Corrector");
    if (e.Correction_faite != 1) return;
    forms::MsgBox("Réactualisation de l'état", forms::vbInformation, "Tamervila");
    forms::Sablier sablier;
    Lister_soldes_crediteurs();
}

void RAR_NEG::Imprimer_soldes_crediteurs() {
    // One Tampon row per listed row, the figures as numbers from the stored
    // amounts (the template lays them out); the title and the date line.
    store::Imprimer_etat_complet(
        Report1, Modele, "", {{1, rt::Trim(Label1.Caption())}, {2, rt::Trim(Label3.Caption())}},
        [this](dao::Recordset& t) {
            for (int i = 0; i < Liste.Nombre(); ++i) {
                const Solde& s = Soldes[static_cast<std::size_t>(i)];
                t.AddNew();
                t("numero") = rt::Variant(i + 1);
                t("ccp") = rt::Variant(rt::Trim(Grid1.TextMatrix(i, 1)));
                t("objet") = rt::Variant(rt::Trim(Grid1.TextMatrix(i, 2)));
                // A debit or credit that is not positive prints as 0, matching the blank cells; C3
                // keeps the signed balance.
                t("C1") = rt::Variant(s.debit > 0 ? rt::Montant_au_centime(s.debit) : 0.0);
                t("C2") = rt::Variant(s.Credit > 0 ? rt::Montant_au_centime(s.Credit) : 0.0);
                t("C3") = rt::Variant(rt::Montant_au_centime(s.debit - s.Credit));
                t.Update();
            }
        });
}

}  // namespace loans
