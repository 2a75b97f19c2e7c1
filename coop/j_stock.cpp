/*
 * Shows each product's stock over a period taken from the dialogue parameters (initial, entries,
 * exits, final) and prints it. Lister_stock_periode fills lignes_ and the list together, so a list
 * row and lignes_ share the same index, which Choisir_ligne keeps in ligne_. Zoom points zoom_ at
 * one entry of lignes_ and fills the detail panel from Mouvements_produit; the detail print then
 * reuses detail_ and needs List2 to be non-empty. Both prints write their heading and lines into
 * the shared buffer table inside one transaction, then print a report template only if that write
 * succeeded.
 */
#include "coop/j_stock.h"

#include <algorithm>
#include <filesystem>

#include "coop/commun.h"
#include "coop/q_mvm.h"
#include "coop/regles.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace coop {

namespace {
// The report templates for the stock list and for one product's detail; Modele checks that each
// exists before anything is written.
const std::string Modele_liste = "DEDIRU5.RPT";
const std::string Modele_detail = "DEDIRU55.RPT";

// A figure as the lists show it: a blank, then the plain number with its
// sign; nothing for 0.
std::string Chiffre(double x) { return x == 0 ? std::string() : " " + rt::Nombre_texte(x); }
}  // namespace

// Widths beyond the fixed layout add Elargissement, so the panels, the list and the detail's
// right-hand images move right by the same amount.
J_STOCK::J_STOCK() : Form("j_STOCK") {
    using namespace forms;
    Cadre_fixe(*this, vbFixedSingle);
    Move(0, 0, 10500 + Elargissement, 8400);

    SSPanel1.Move(120, 120, 10140 + Elargissement, 480);
    Libelle(SSPanel1, "Mouvements de Stock", "حـركـة الـمـخـزون");
    SSPanel1.FontBold(true);
    SSPanel1.FontSize(12);
    SSPanel2.Move(120, 660, 10140 + Elargissement, 360);
    SSPanel2.FontBold(true);

    Liste.Poser_titres({{Label1.Load(12), "N°", "رقم"},
                        {Label1.Load(5), "Produit", "الـتـعريف"},
                        {Label1.Load(1), "U", "الوحدة"},
                        {Label1.Load(10), "S. Initial", "م سابق"},
                        {Label1.Load(0), "Entrées", "الإيرادات"},
                        {Label1.Load(2), "Sorties", "الصادرات"},
                        {Label1.Load(9), "S. Final", "م نهائي"}},
                       120, 1140);
    // The list is narrower than the panels above it because the grid's vertical scroll bar takes
    // the rest of the width.
    Grid1.Move(120, 1395, 9480 + Elargissement, 5700);  // its columns beside the vertical scroll bar
    // A click only records and highlights the row; a double click also opens the detail of that
    // row.
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
    Grid1.DblClick = [this] {
        Choisir_ligne(Grid1.Row());
        Zoom();
    };

    Poser_boutons(Crecettes, Label2, *this,
                  {{0, 120, "rechercher", "Autre date", "تـاريـخ  آ خـر", [this] { Autre_date(); }},
                   {1, 2100, "imprimer", "Tous le produits", "جميع المواد", [this] { Imprimer_stock(false); }},
                   {3, 4080, "imprimer", "Produits Mouvementés", "الـمـواد الـمـعـدلة",
                    [this] { Imprimer_stock(true); }},
                   {4, 6660, "rechercher", "ZOOM", "ZOOM", [this] { Zoom(); }}},
                  7290, 1860);
    // The last caption ends inside the window.
    Poser_boutons(Crecettes, Label2, *this, {{2, 8640, "quitter", "Quitter", "مـغـادرة", [this] { Unload(); }}}, 7290,
                  1200);

    // The detail, over the list and the buttons, within the window's bottom.
    SSPanel3.Move(120, 1080, 10140 + Elargissement, 6780);
    // The detail stays hidden until Zoom shows it; Image1(1) hides it again and shows the list.
    SSPanel3.Visible(false);
    SSPanel4.Load(2, SSPanel3).Move(120, 120, 3000, 360);
    SSPanel4(2).Caption("Détail des mouvements de :");
    SSPanel4.Load(1, SSPanel3).Move(3180, 120, 4200, 360);
    SSPanel4(1).Caption("Produit");
    SSPanel4(1).FontBold(true);
    SSPanel4.Load(0, SSPanel3).Move(3180, 540, 4200, 360);
    SSPanel4(0).Caption("Mouvements de Stock");
    const char* const titres[] = {"Unité", "S. Initial", "Entrées", "Sorties", "S. Final", "Valeur"};
    // Six value boxes, each with its title above, set 1680 apart: x runs 120, 1800, 3480, 5160,
    // 6840, 8520.
    for (int i = 0; i < 6; ++i) {
        const int x = 120 + i * 1680;
        Label4.Load(i, SSPanel3).Move(x, 1050, 1620, 255);
        Label4(i).Caption(titres[i]);
        Label4(i).Alignment(vbCenter);
        Label& l = Label3.Load(i, SSPanel3);
        l.Move(x, 1320, 1620, 315);
        l.BorderStyle(1);
        l.BackColor(vbWindowBackground);
        l.Alignment(vbCenter);
    }
    // The beneficiary's names (twenty letters each) whole.
    const int beneficiaire = Largeur_colonne_champ(20 + 1 + 20);
    // Entries take columns 0 to 2 and exits take columns 4 to 7; column 3 is a 250-wide empty gap
    // between the two halves.
    const int largeurs[] = {700, 1290, 1290, 250, 700, 1310, 1300, beneficiaire};
    const char* const colonnes[] = {"N°", "Date", "Quantité", "", "N°", "Date", "Quantité", "Bénéficiaire"};
    Grid2.Cols(8);
    int x = 120;
    for (int c = 0; c < 8; ++c) {
        Grid2.ColWidth(c, largeurs[c]);
        Grid2.ColAlignment(c, c == 7 ? vbLeftJustify : vbCenter);
        // The gap column has an empty title, so no Label5 is loaded for index 3.
        if (*colonnes[c]) Titre_colonne(Label5.Load(c, SSPanel3), x, 2070, largeurs[c], colonnes[c]);
        x += largeurs[c];
    }
    // Group titles over the two halves: "Entrées" spans 700+1290+1290, and "Sorties" starts after
    // those three columns and the 250 gap.
    Titre_colonne(Label5.Load(8, SSPanel3), 120, 1800, 700 + 1290 + 1290, "Entrées");
    Titre_colonne(Label5.Load(9, SSPanel3), 120 + 700 + 1290 + 1290 + 250, 1800, 700 + 1310 + 1300 + beneficiaire,
                  "Sorties");
    // After the loop x is the right edge of the last column, so the grid is exactly as wide as its
    // columns plus the border.
    Grid2.Move(120, 2325, x - 120 + Largeur_bord_grille, 3900);
    for (int i : {2, 3}) {
        Label& t = ToT.Load(i, SSPanel3);
        // ToT(2) sits under the entries' quantity column (x 2110) and ToT(3) under the exits'
        // quantity column (x 5660), both 1290 wide like those columns.
        t.Move(i == 2 ? 120 + 700 + 1290 : 120 + 700 + 1290 + 1290 + 250 + 700 + 1310, 6300, 1290, 315);
        t.BorderStyle(1);
        t.Alignment(vbCenter);
    }
    for (int i : {0, 1}) {
        Image& b = Image1.Load(i, SSPanel3);
        b.Move(10140 + Elargissement - 1740 + i * 780, 240, 480, 480);
        b.Picture(i == 0 ? "imprimer" : "annuler");
        b.Stretch(true);
    }
    // The movements' numbers, kept for the detail's print, are never shown.
    List2.Visible(false);
    Boutons(Image1);
    Image1.Click = [this](int i) {
        if (i == 0) Imprimer_mouvements_produit();
        if (i == 1) {
            SSPanel3.Visible(false);
            Grid1.Visible(true);
        }
    };
}

void J_STOCK::Form_Load() {
    store::Etat& e = store::etat();
    Caption(" ");
    // The list is built under the hourglass before the captions are translated by Libeller.
    forms::Placer_sous_principale(*this, 500);
    {
        forms::Sablier sablier;
        Lister_stock_periode();
    }
    forms::Libeller(*this, e.Langue);
    if (e.Langue == 1)
        for (forms::Panel* p : {&SSPanel1, &SSPanel2, &SSPanel4(0), &SSPanel4(1)}) p->FontName("Arabic Transparent");
}

void J_STOCK::Lister_stock_periode() {
    store::Etat& e = store::etat();
    const auto& p = e.Params_dialogue;
    // A first parameter of -1 leaves the current list, period and selection as they were.
    if (rt::Val(p[1].Lire()) == -1) return;
    Liste.Vider();
    lignes_.clear();
    // lignes_ was just cleared, so any zoom_ pointing into it must be dropped.
    zoom_ = nullptr;
    ligne_ = 0;
    const std::string t1 = p[2].Lire(), t2 = p[3].Lire();
    periode_ = e.Langue == 1 ? "  مـن " + rt::Date_inversee(t1) + "   إلى  " + rt::Date_inversee(t2)
                             : "Du " + t1 + "  au " + t2;
    SSPanel2.Caption(periode_);
    debut_ = forms::Date_saisie(t1);
    fin_ = forms::Date_saisie(t2);
    // When a date does not parse, the list stays empty but the period caption still shows the
    // typed text.
    if (!debut_ || !fin_) return;
    for (Stock_produit& s : Stock_periode(*debut_, *fin_, e.Langue == 1)) {
        // Products with Liste() false are skipped, so the row numbers stay consecutive over the
        // listed ones only.
        if (!s.Liste()) continue;
        Liste.Ajouter({" " + rt::Nombre_texte(int64_t(lignes_.size() + 1)), " " + s.Designation, s.Unite,
                       Chiffre(s.Initial), Chiffre(s.Entrees), Chiffre(s.Sorties), Chiffre(s.Final)},
                      s.Produit, {rt::Nombre_texte(s.Cout)});
        lignes_.push_back(std::move(s));
    }
    // The first row is selected whenever any product is listed, so ligne_ always indexes lignes_
    // while it is non-empty.
    if (!lignes_.empty()) {
        Grid1.Row(0);
        Choisir_ligne(0);
    }
}

void J_STOCK::Choisir_ligne(int ligne) {
    // Rows outside lignes_ are ignored, and ligne_ keeps the last valid row.
    if (ligne < 0 || ligne >= int(lignes_.size())) return;
    ligne_ = ligne;
    Liste.Surligner(ligne);
}

void J_STOCK::Autre_date() {
    {
        Q_MVM picker;
        picker.Show(forms::vbModal);
    }
    // The first parameter is checked again here so that no hourglass appears when it reads -1.
    if (rt::Val(store::etat().Params_dialogue[1].Lire()) == -1) return;
    forms::Sablier sablier;
    Lister_stock_periode();
}

void J_STOCK::Zoom() {
    if (lignes_.empty()) {
        forms::MsgBox("Aucune selection ! ! !", forms::vbCritical, "ATTENTION");
        return;
    }
    const Stock_produit& s = lignes_[ligne_];
    // Products without movement in the period show a message and get no detail.
    if (!s.Mouvemente()) {
        forms::MsgBox("Aucun mouvement durant cette période", forms::vbCritical, "ATTENTION");
        return;
    }
    // zoom_ stays valid only until the next listing clears lignes_.
    zoom_ = &s;
    SSPanel4(1).Caption(rt::Trim(s.Designation));
    SSPanel4(0).Caption(periode_);
    Label3(0).Caption(s.Unite);
    Label3(1).Caption(Chiffre(s.Initial));
    Label3(2).Caption(Chiffre(s.Entrees));
    Label3(3).Caption(Chiffre(s.Sorties));
    Label3(4).Caption(Chiffre(s.Final));
    Afficher_mouvements_produit();
    Grid1.Visible(false);  // the detail covers the list
    SSPanel3.Visible(true);
    SSPanel3.ZOrder(0);
}

void J_STOCK::Afficher_mouvements_produit() {
    const Stock_produit& s = *zoom_;
    // Value of the final stock at the product's cost, e.g. final 12 and cost 2.5 give 30 formatted
    // with "### ###.00".
    Label3(5).Caption(rt::Format(s.Final * s.Cout, "### ###.00"));
    detail_ = Mouvements_produit(s.Produit, *debut_, *fin_);
    ToT(2).Caption("");
    ToT(3).Caption("");
    List2.Clear();
    // Entries and exits share rows: 3 entries and 5 exits give 5 rows, and the grid keeps at least
    // one row even with neither.
    const std::size_t n = std::max<std::size_t>({1, detail_.Entrees.size(), detail_.Sorties.size()});
    Grid2.Rows(int(n));
    // Every cell is blanked first so nothing from an earlier product stays in rows the new lists
    // do not fill.
    for (int r = 0; r < int(n); ++r)
        for (int c = 0; c < 8; ++c) Grid2.TextMatrix(r, c, "");
    double total = 0;
    for (std::size_t k = 0; k < detail_.Entrees.size(); ++k) {
        const Mouvement_stock& m = detail_.Entrees[k];
        Grid2.TextMatrix(int(k), 0, " " + rt::Nombre_texte(int64_t(k + 1)));
        Grid2.TextMatrix(int(k), 1, m.Date);
        // A leading blank for non-negative quantities lines them up with negative ones, which
        // carry a minus sign instead.
        Grid2.TextMatrix(int(k), 2, (m.Quantite < 0 ? "" : " ") + rt::Nombre_texte(m.Quantite));
        total += m.Quantite;
        // List2 gets the entries' numbers first, then the exits' numbers, e.g. 3 + 5 = 8 items.
        List2.AddItem(rt::Nombre_texte(m.Num));
    }
    if (!detail_.Entrees.empty()) ToT(2).Caption(Chiffre(Arrondi_quantite(total)));
    total = 0;
    for (std::size_t k = 0; k < detail_.Sorties.size(); ++k) {
        const Mouvement_stock& m = detail_.Sorties[k];
        Grid2.TextMatrix(int(k), 4, " " + rt::Nombre_texte(int64_t(k + 1)));
        Grid2.TextMatrix(int(k), 5, m.Date);
        Grid2.TextMatrix(int(k), 6, (m.Quantite < 0 ? "" : " ") + rt::Nombre_texte(m.Quantite));
        Grid2.TextMatrix(int(k), 7, m.Beneficiaire);
        total += m.Quantite;
        List2.AddItem(rt::Nombre_texte(m.Num));
    }
    if (!detail_.Sorties.empty()) ToT(3).Caption(Chiffre(Arrondi_quantite(total)));
}

// ---- Prints ----------------------------------------------------------------------------

bool J_STOCK::Modele(const std::string& nom) {
    // The template's presence is checked before the buffer is written, so a missing file writes
    // nothing.
    if (std::filesystem::exists(store::Chemin_modele(nom))) return true;
    forms::MsgBox("Fichier " + nom + "  absent", forms::vbCritical, "ATTENTION");
    return false;
}

// ch4 the period line, then ch5 to ch8 as given; whatever a print does not
// write is emptied, so no print carries another's heading.
void J_STOCK::Ecrire_entete_stock(const std::vector<std::string>& suite) {
    // The heading always has five fields: the period and four more. Given one field, the last
    // three are emptied.
    std::vector<std::string> ch{rt::Trim(periode_)};
    for (std::size_t i = 0; i < 4; ++i) ch.push_back(i < suite.size() ? suite[i] : std::string());
    Ecrire_entete_coop(ch);
    // The buffer is emptied after the heading so only this print's lines follow.
    store::Vider_tampon();
}

void J_STOCK::Imprimer_stock(bool mouvementes) {
    // A print of moved products with none in the period stops before anything is written.
    if (mouvementes && std::none_of(lignes_.begin(), lignes_.end(), [](const Stock_produit& s) { return s.Mouvemente(); })) {
        forms::MsgBox("Aucun mouvement rencontré\ndurant cette période ! ! !", forms::vbCritical, "ATTENTION");
        return;
    }
    if (!Modele(Modele_liste)) return;
    // Sans_erreur returns whether the block finished; only then is the report printed.
    const bool ecrit = Sans_erreur([&] {
        dao::Transaction t(store::etat().Espace_travail);
        Ecrire_entete_stock({mouvementes ? "Poduits mouvementés" : "Ensemble des produits"});
        dao::Recordset& tampon = store::etat().Table_tampon;
        auto ligne = [&](const Stock_produit* s) {
            tampon.AddNew();
            tampon("objet") = s ? rt::Trim(s->Designation) : std::string();
            tampon("D2") = s ? rt::Trim(s->Unite) : std::string();
            tampon("C3") = s ? s->Initial : 0.0;
            tampon("C4") = s ? s->Entrees : 0.0;
            tampon("C5") = s ? s->Sorties : 0.0;
            tampon("C6") = s ? s->Final : 0.0;
            tampon.Update();
        };
        int n = 0;
        for (const Stock_produit& s : lignes_) {
            if (mouvementes && !s.Mouvemente()) continue;
            ligne(&s);
            ++n;
        }
        // With nothing to list the buffer still gets one line, all blank and zero.
        if (n == 0) ligne(nullptr);  // nothing listed: one empty line
        t.Valider();
    });
    if (ecrit) store::Imprimer_etat(Report1, Modele_liste, "", "ATTENTION");
}

void J_STOCK::Imprimer_mouvements_produit() {
    // Printing needs the detail shown: List2 has numbers only after Afficher_mouvements_produit.
    if (List2.ListCount() == 0 || zoom_ == nullptr) {
        forms::MsgBox("Liste vide", 0, "Tamervila");
        return;
    }
    if (!Modele(Modele_detail)) return;
    const Stock_produit& s = *zoom_;
    const bool ecrit = Sans_erreur([&] {
        dao::Transaction t(store::etat().Espace_travail);
        Ecrire_entete_stock({rt::Trim(s.Designation), s.Unite, Chiffre(s.Initial), Chiffre(s.Final)});
        dao::Recordset& tampon = store::etat().Table_tampon;
        // Entries and exits are paired by row as on screen; with 3 entries and 5 exits, rows 3 and
        // 4 carry zero in C1 and C2.
        const std::size_t n = std::max(detail_.Entrees.size(), detail_.Sorties.size());
        for (std::size_t k = 0; k < n; ++k) {
            tampon.AddNew();
            if (k < detail_.Entrees.size()) {
                const Mouvement_stock& m = detail_.Entrees[k];
                // The entry date is written only when it parses as a date; otherwise that field is
                // not set.
                if (const auto d = forms::Date_saisie(m.Date)) tampon("Date") = *d;
                tampon("C1") = m.Quantite;
                tampon("C2") = double(k + 1);
            } else {
                tampon("C1") = 0.0;
                tampon("C2") = 0.0;
            }
            if (k < detail_.Sorties.size()) {
                const Mouvement_stock& m = detail_.Sorties[k];
                tampon("C3") = double(k + 1);
                tampon("D2") = m.Date;
                tampon("C4") = m.Quantite;
                tampon("objet") = rt::Trim(m.Beneficiaire);
            } else {
                tampon("C3") = 0.0;
                tampon("C4") = 0.0;
                tampon("D2") = std::string();
                tampon("objet") = std::string();
            }
            tampon.Update();
        }
        t.Valider();
    });
    if (ecrit) store::Imprimer_etat(Report1, Modele_detail, "", "ATTENTION");
}

}  // namespace coop
