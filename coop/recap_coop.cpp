/*
 * Lists the shop's kind-21 sales and their repayments on two tabs for the period typed in the
 * period panel, and opens a zoom panel with one beneficiary's whole history. Valider_periode
 * checks and orders the two dates, then Lister fills each tab's Grille_liste from its query and
 * keeps the stored amounts in montants_ beside the grid texts. A click records the row in choix_;
 * Zoom reads the row's beneficiary from the joined list, and Lister_agent fills both zoom grids.
 * The prints copy what the window lists into the shared buffer table inside a transaction, headed
 * by the window's captions and totals. Form_Load runs Valider_periode once, so the tabs are filled
 * as the window opens.
 */
#include "coop/recap_coop.h"

#include "coop/commun.h"
#include "coop/regles.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace coop {

namespace {
// The mask shared by the amount columns and the totals; Total formats whole centimes through it.
const std::string Masque = "### ### ###.00";
const char* const Modeles[2] = {"F_Achats.RPT", "F_Remb.RPT"};
const char* const Suffixes[2] = {" : Achats", " : Remboursements"};

// Gives "dd/mm/yyyy" for a date field, and an empty text when the value is not a date, such as a
// null.
std::string Date_texte(const dao::Field& f) {
    const auto d = f.Value().to_date();
    return d ? d->dmy() : std::string();
}

// A total in whole centimes, shown in the mask; nothing for 0 (or, with
// `positif`, for 0 and below).
std::string Total(const rt::Somme_centimes& s, bool positif) {
    // The tab totals pass positif, so a negative sum is blank there too; the zoom totals and the
    // remaining due show a negative sum.
    if (s.nulle() || (positif && !s.positive())) return {};
    return rt::Format_somme(s.centimes(), Masque);
}

// The queries of the two tabs, over a period, and of the zoom, for one beneficiary.
const std::string Requetes[2] = {
    "select Depenses.num as num, Depenses.Date as Date, Depenses.num_agent as num_agent, Depenses.montant as montant, "
    "Depenses.objet as texte, AGENTS.num as agent, AGENTS.Nom as Nom, AGENTS.Prenom as Prenom from Depenses "
    "left join AGENTS on AGENTS.num = Depenses.num_agent where Depenses.Type_Dep = 21 and Depenses.Date >= ? and "
    "Depenses.Date <= ? order by Depenses.Date, Depenses.num",
    "select Remb.num as num, Remb.Date as Date, Remb.num_agent as num_agent, Remb.montant as montant, "
    "Remb.Num_cheque as texte, AGENTS.num as agent, AGENTS.Nom as Nom, AGENTS.Prenom as Prenom from Remb "
    "left join AGENTS on AGENTS.num = Remb.num_agent where Remb.Num_Depense = 21 and Remb.Date >= ? and "
    "Remb.Date <= ? order by Remb.Date, Remb.num"};
}  // namespace

namespace {
// The longest names (a surname and a first name of twenty letters each) and
// designations (fifty) show whole; the window widens by as much.
constexpr int Largeur_noms = forms::Largeur_colonne_champ(20 + 1 + 20), Largeur_objet = forms::Largeur_colonne_champ(50);
// The window grows by what the names column takes beyond 3580 and the designation column beyond
// 1950. Every width that adds Elargissement grows by that same amount: names of 4000 and a
// designation of 2500 would add 420 + 550 = 970.
constexpr int Elargissement = Largeur_noms - 3580 + Largeur_objet - 1950;
}  // namespace

// Five columns, in the order Lister fills its cells: ordinal, date, names, the amount in the mask,
// and the sale's object or the repayment's cheque text.
std::vector<forms::Colonne> Recap_Coop::Colonnes() {
    return {{600, forms::vbCenter},
            {1440, forms::vbCenter},
            {Largeur_noms},
            {1680, forms::vbRightJustify, Masque + " "},
            {Largeur_objet}};
}

// The zoom's four columns; only the third, the nature, differs in width between the sales grid and
// the repayments grid.
std::vector<forms::Colonne> Recap_Coop::Colonnes_zoom(int nature) {
    return {{500, forms::vbCenter}, {1180, forms::vbCenter}, {nature, forms::vbCenter},
            {1200, forms::vbRightJustify, Masque + "  "}};
}

// Lays out the two tabs, the period panel and the zoom panel. Both panels start hidden and are
// shown over the tabs by Montrer_periode or Montrer_zoom, which disable the tabs meanwhile.
Recap_Coop::Recap_Coop() : Form("Recap_Coop") {
    using namespace forms;
    Cadre_fixe(*this, vbFixedSingle);
    Move(0, 0, 9960 + Elargissement, 8160);

    Label1.Load(0).Move(240, 120, 5000, 390);
    Label1(0).Caption("Récap. Coopérative");
    Label1(0).FontBold(true);
    Label1(0).FontSize(14);
    Label1.Load(4).Move(240, 540, 9480 + Elargissement, 300);
    Label1(4).FontBold(true);

    SSTab1.Move(120, 900, 9720 + Elargissement, 6840);
    SSTab1.TabCaption(0, "Achats");
    SSTab1.TabCaption(1, "Remboursements");
    for (int o : {0, 1}) {
        Conteneur& page = SSTab1.Page(o);
        Grid& g = Grid1.Load(o, page);
        // Tab 0 keeps its keys and beneficiaries in List_Av 0 and 1, and tab 1 in List1_Dep 0 and
        // 1. The second list is joined to the grid, and Zoom reads a row's beneficiary number from
        // it.
        ListBox& cles = o == 0 ? List_Av.Load(0) : List1_Dep.Load(0);
        ListBox& agents = o == 0 ? List_Av.Load(1) : List1_Dep.Load(1);
        Listes[o] = std::make_unique<Grille_liste>(g, cles, Colonnes(), std::vector<ListBox*>{&agents});
        Listes[o]->Plafonner(Plafond::Liste);
        // Each tab owns five title labels: tab 0 takes Label5 0 to 4, and tab 1 takes 5 to 9.
        const int t = o * 5;
        Listes[o]->Poser_titres({{Label5.Load(t, page), "N°"},
                                 {Label5.Load(t + 1, page), "Date"},
                                 {Label5.Load(t + 2, page), "NOM  et  PRENOM"},
                                 {Label5.Load(t + 3, page), "Montant"},
                                 {Label5.Load(t + 4, page), o == 0 ? "Objet" : "Mode"}},
                                120, 480);
        g.Move(120, 735, 9495 + Elargissement, 4680);  // its columns beside the vertical scroll bar
        // Only a row that holds a key becomes the choice, so a click on an empty row keeps the
        // former choice.
        g.Click = [this, o] {
            const int r = Grid1(o).Row();
            if (!Listes[o]->A_une_cle(r)) return;
            choix_[o] = r;
            Listes[o]->Surligner(r);
        };
        // The double click runs the click first, so the zoom opens on the row just hit.
        g.DblClick = [this, o] {
            Grid1(o).Click();
            Zoom(o);
        };
        Label& total = Label4.Load(10 + o, page);
        // The total sits under the amount column and is as wide as it (1680). Its x is the grid's
        // 120 plus the number (600), date (1440) and names widths.
        total.Move(120 + 600 + 1440 + Largeur_noms, 5490, 1680, 315);
        total.BorderStyle(1);
        total.Alignment(vbRightJustify);
        // Picture indexes: tab 0 takes 21 to 24 and tab 1 takes 25 to 28, each in the order Dates,
        // ZOOM, Imprimer, Quitter.
        const int b = 21 + o * 4;
        Poser_boutons(Image1, Label3, page,
                      {{b, 120, "rechercher", "Dates"},
                       {b + 1, 2400, "rechercher", "ZOOM"},
                       {b + 2, 4680, "imprimer", "Imprimer"},
                       {b + 3, 6960, "quitter", "Quitter"}},
                      5940, 1500);
    }
    Image1.Click = [this](int i) {
        // The index gives both the tab and the action. For 27, o is 1 and (27 - 21) % 4 is 2, so
        // Imprimer(1) runs; for 25 the remainder is 0, so the period panel opens.
        const int o = i <= 24 ? 0 : 1;
        switch ((i - 21) % 4) {
            case 0: Montrer_periode(true); break;
            case 1: Zoom(o); break;
            case 2: Imprimer(o); break;
            default: Unload(); break;
        }
    };

    // The period panel.
    SSPanel1.Move(2520, 2400, 4800, 2280);
    SSPanel1.Visible(false);
    Label6.Load(0, SSPanel1).Move(120, 120, 4560, 330);
    Label6(0).Caption("Période");
    Label6(0).FontBold(true);
    Label6(0).Alignment(vbCenter);
    Label6.Load(1, SSPanel1).Move(240, 690, 1320, 255);
    Label6(1).Caption("Période du :");
    Label6.Load(2, SSPanel1).Move(240, 1170, 1320, 255);
    Label6(2).Caption(" Au :");
    for (int i : {1, 2}) {
        TextBox& t = Text1.Load(i, SSPanel1);
        t.Move(1680, 660 + (i - 1) * 480, 1440, 315);
        Regle_date(t, Message_si_invalide::DateIncorrecte);
        t.Sans_travail();  // the period listed, no work to keep
    }
    // These texts are kept only when Form_Load finds no bounds among the expenses.
    Text1(1).Text("01/01/2024");
    Text1(2).Text("31/12/2024");
    // Enter through the two boxes ends in Valider_periode, just as the validate picture does.
    Ordre_saisie(*this, {&Text1(1), &Text1(2)}, [this] { Valider_periode(); });
    for (int i : {0, 1}) {
        Image& b = Image2.Load(i, SSPanel1);
        b.Move(3600, 600 + i * 600, 480, 480);
        b.Picture(i == 0 ? "valider" : "annuler");
        b.Stretch(true);
    }
    Boutons(Image2);
    // The pictures stand beside the boxes, between their lines: Tab goes from
    // the start to the end of the period, then validates, then cancels.
    Lire_apres_les_champs({&Image2(0), &Image2(1)});
    Image2.Click = [this](int i) {
        if (i == 0) Valider_periode();
        // Cancelling only hides the panel: the boxes keep what was typed and the lists stay as
        // they were.
        if (i == 1) Montrer_periode(false);
    };

    // The zoom panel.
    SSPanel2.Move(120, 900, 9720 + Elargissement, 6840);
    SSPanel2.Visible(false);
    // The beneficiary's names in the title, the print and close pictures at
    // the panel's right; the grids hold their columns whole.
    const int large = 9720 + Elargissement, x_images = large - 240 - 1200;
    Label2.Load(0, SSPanel2).Move(240, 120, x_images - 360, 390);
    Label2(0).FontBold(true);
    Label2(0).FontSize(12);
    Titre_colonne(Label7.Load(0, SSPanel2), 120, 600, 500 + 1180 + Nature_achat + 1200, "Achats");
    Achats_agent.Poser_titres({{Label7.Load(1, SSPanel2), "N°"},
                               {Label7.Load(2, SSPanel2), "Date"},
                               {Label7.Load(3, SSPanel2), "Nature"},
                               {Label7.Load(4, SSPanel2), "Montant"}},
                              120, 870);
    // The sales grid is as wide as its four columns plus the grid's border, and the repayments
    // grid starts 160 to its right.
    const int grille1 = 500 + 1180 + Nature_achat + 1200 + Largeur_bord_grille;
    Grid22.Move(120, 1125, grille1, 3990);
    const int x2 = 120 + grille1 + 160;
    Titre_colonne(Label7.Load(5, SSPanel2), x2, 600, 500 + 1180 + Nature_remb + 1200, "Remboursements");
    Remb_agent.Poser_titres({{Label7.Load(6, SSPanel2), "N°"},
                             {Label7.Load(7, SSPanel2), "Date"},
                             {Label7.Load(8, SSPanel2), "Mode"},
                             {Label7.Load(9, SSPanel2), "Montant"}},
                            x2, 870);
    Grid32.Move(x2, 1125, 500 + 1180 + Nature_remb + 1200 + Largeur_bord_grille, 3990);
    Achats_agent.Lignes_vides(14);
    Remb_agent.Lignes_vides(14);
    // Each total is index 1 of its label array and 1200 wide, like the amount column. It is placed
    // after the number, date and nature widths, so it sits under the amounts.
    auto total = [&](Tableau<Label>& l, int x, int y) {
        Label& t = l.Load(1, SSPanel2);
        t.Move(x, y, 1200, 315);
        t.BorderStyle(1);
        t.Alignment(vbRightJustify);
    };
    total(L2, 120 + 500 + 1180 + Nature_achat, 5190);
    total(L3, x2 + 500 + 1180 + Nature_remb, 5190);
    // "Reste Du" ends 120 before the remaining-due label: its x plus 2300 is that label's x minus
    // 120.
    Label7.Load(10, SSPanel2).Move(x2 + 500 + 1180 + Nature_remb - 2420, 5760, 2300, 255);
    Label7(10).Caption("Reste Du ");
    Label7(10).Alignment(vbRightJustify);
    total(L4, x2 + 500 + 1180 + Nature_remb, 5730);
    L4(1).FontBold(true);
    for (int i : {0, 1}) {
        Image& b = Image3.Load(i, SSPanel2);
        b.Move(x_images + i * 720, 60, 480, 480);
        b.Picture(i == 0 ? "imprimer" : "annuler");
        b.Stretch(true);
    }
    Boutons(Image3);
    Image3.Click = [this](int i) {
        if (i == 0) Imprimer_situation();
        if (i == 1) Montrer_zoom(false);
    };
}

// Both bounds cover Depenses of every type, with no filter on Type_Dep, unlike the tab queries.
const char* Recap_Coop::Requete_bornes() {
    // Each bound is a query of its own: asked together, min and max would scan the
    // whole date index; apart, each reads one end of it.
    return "select (select min(Date) from Depenses) as D1, (select max(Date) from Depenses) as D2";
}

void Recap_Coop::Form_Load() {
    store::Etat& e = store::etat();
    SSTab1.Tab(0);
    Caption(" ");
    forms::Placer_sous_principale(*this, 450);
    // The default period: the first and the last expense of any kind.
    dao::Recordset rs = e.Base_donnees.OpenRecordset(Requete_bornes());
    // On an empty Depenses the aggregates return one row with null bounds, and the boxes then keep
    // their constructor texts.
    if (!rs.Eof() && !rs("D1").IsNull()) {
        Text1(1).Text(Date_texte(rs("D1")));
        Text1(2).Text(Date_texte(rs("D2")));
    }
    rs.Close();
    Valider_periode();
}

void Recap_Coop::Montrer_periode(bool oui) {
    SSTab1.Enabled(!oui);
    SSPanel1.Visible(oui);
    // ZOrder(0) brings the panel in front of the tabs it overlaps.
    if (oui) SSPanel1.ZOrder(0);
}

void Recap_Coop::Montrer_zoom(bool oui) {
    SSTab1.Enabled(!oui);
    SSPanel2.Visible(oui);
    if (oui) SSPanel2.ZOrder(0);
}

void Recap_Coop::Valider_periode() {
    for (int i : {1, 2}) {
        // Ten characters make a complete "dd/mm/yyyy"; the first short box is refused and nothing
        // is relisted.
        if (rt::Len(rt::Trim(Text1(i).Text())) >= 10) continue;
        forms::Refuser(Text1(i), "Saisie incomplète", forms::vbCritical, "ATTENTION");
        return;
    }
    for (int i : {1, 2}) {
        if (forms::Date_acceptee(rt::Trim(Text1(i).Text()))) continue;
        // A rejected date is emptied before the refusal, so the box is left blank for a new entry.
        Text1(i).Text("");
        forms::Refuser(Text1(i), "Date incorrecte", forms::vbCritical, "ATTENTION");
        return;
    }
    // Both dates passed the calendar check, so Date_saisie yields a value for each. An end before
    // its start is swapped with it, so the queries' bounds always run from the earlier day to the
    // later.
    if (*forms::Date_saisie(Text1(2).Text()) < *forms::Date_saisie(Text1(1).Text())) {
        const std::string t = Text1(1).Text();
        Text1(1).Text(Text1(2).Text());
        Text1(2).Text(t);
    }
    const std::string d = rt::Trim(Text1(1).Text()), f = rt::Trim(Text1(2).Text());
    periode_fr_ = "Période du " + d + " au " + f;
    // The Arabic line uses the dates as Date_inversee turns them. Both lines are kept, and
    // Label1(4) shows the Arabic one only when Langue is 1.
    periode_ar_ = " يـوم " + rt::Date_inversee(d) + " إلـى " + rt::Date_inversee(f);
    Label1(4).Caption(store::etat().Langue == 1 ? periode_ar_ : periode_fr_);
    Label4(10).Caption("");
    Label4(11).Caption("");
    {
        forms::Sablier sablier;
        Lister(0);
        Lister(1);
    }
    Montrer_periode(false);
}

void Recap_Coop::Lister(int onglet) {
    forms::Grille_liste& l = *Listes[onglet];
    // Emptying the list, the amounts and the choice together keeps montants_ row for row with the
    // grid, and choix_ on row 0.
    l.Vider();
    montants_[onglet].clear();
    choix_[onglet] = 0;
    const auto debut = forms::Date_saisie(Text1(1).Text()), fin = forms::Date_saisie(Text1(2).Text());
    // The rows read once forward, each field by its place in the select list: num,
    // Date, num_agent, montant, texte, agent, Nom, Prenom.
    dao::Lecture rs(store::etat().Base_donnees, Requetes[onglet], {dao::Variant(*debut), dao::Variant(*fin)});
    rt::Somme_centimes total;
    for (int i = 0; rs.Suivante(); ++i) {
        const double montant = rs.Double(3);
        std::vector<std::string> cellules(5);
        cellules[0] = rt::Nombre_texte(i + 1);
        rs.Jour(1, cellules[1]);
        // Field 5 is AGENTS.num from the left join; it is null when the beneficiary's row is gone,
        // and the names cell then stays empty.
        if (rs.Genre(5) != dao::Genre_valeur::Nul)
            cellules[2] = " " + rt::Trim(rs.Texte_champ(6)) + " " + rt::Trim(rs.Texte_champ(7));
        cellules[3] = l.Montant(3, montant);
        if (rs.Genre(4) != dao::Genre_valeur::Nul) cellules[4] = " " + rt::Trim(rs.Texte_champ(4));
        // The row keeps its own beneficiary, found or not.
        const bool suite = l.Ajouter(std::move(cellules), rs.Long(0), {rt::Nombre_texte(rs.Long(2))});
        // The amount is summed and kept even for the row after which the reading stops, so the
        // total and montants_ cover exactly the rows added.
        total.Ajouter(montant);
        montants_[onglet].push_back(montant);
        if (!suite) break;
    }
    rs.Fermer();
    // With positif, a zero or negative sum leaves the label blank.
    Label4(10 + onglet).Caption(Total(total, true));
    if (l.Nombre() > 0) {
        // Selecting row 0 agrees with choix_, which was reset to 0 above.
        Grid1(onglet).Row(0);
        l.Surligner(0);
    }
}

void Recap_Coop::Zoom(int onglet) {
    const forms::Grille_liste& l = *Listes[onglet];
    if (l.Nombre() == 0) return;  // nothing listed: nothing to open
    // The beneficiary number comes from the joined list at the chosen row. The title copies the
    // grid's names cell, so a row whose beneficiary is gone opens with an empty title.
    agent_ = forms::Cle_lue(l.Jointe(0, choix_[onglet]));
    Label2(0).Caption(Grid1(onglet).TextMatrix(choix_[onglet], 2));
    Lister_agent();
    Montrer_zoom(true);
}

void Recap_Coop::Lister_agent() {
    dao::Database& b = store::etat().Base_donnees;
    const dao::Variant n(agent_);
    rt::Somme_centimes totaux[2];
    struct Cote {
        forms::Grille_liste& liste;
        std::vector<Ligne>& lignes;
        const char* sql;
        forms::Label& total;
    };
    Cote cotes[2] = {
        {Achats_agent, achats_agent_,
         "select num, Date, objet as texte, montant from Depenses where num_agent = ? and Type_Dep = 21 order by Date, num",
         L2(1)},
        {Remb_agent, remb_agent_,
         "select num, Date, Num_cheque as texte, montant from Remb where num_agent = ? and Num_Depense = 21 "
         "order by Date, num",
         L3(1)}};
    // Repayments are listed before sales. Each side clears its grid, rows and total before
    // reading, so a beneficiary with nothing shows empty grids and blank totals.
    for (int c : {1, 0}) {
        Cote& k = cotes[c];
        k.liste.Vider();
        k.lignes.clear();
        k.total.Caption("");
        dao::Recordset rs = b.OpenRecordset(k.sql, {n});
        for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
            // Ligne keeps the date text, the text (empty when null) and the amount as stored,
            // while Nom stays empty. Imprimer_situation reads these rows, not the grids.
            Ligne r{Date_texte(rs("Date")), {}, rs("texte").IsNull() ? std::string() : rs("texte").Text(),
                    rs("montant").Double()};
            k.liste.Ajouter({rt::Nombre_texte(i + 1), r.Date, r.Texte, k.liste.Montant(3, r.Montant)}, rs("num").Long());
            totaux[c].Ajouter(r.Montant);
            k.lignes.push_back(std::move(r));
        }
        rs.Close();
        // Without positif, a zoom total shows any sign; only a zero sum is blank.
        k.total.Caption(Total(totaux[c], false));
    }
    // The remaining due is sales minus repayments. With sales of 150.00 and repayments of 200.00,
    // it shows -50.00 through the mask; equal sums leave it blank.
    L4(1).Caption(Total(totaux[0] - totaux[1], false));
}

// ---- Prints ----------------------------------------------------------------------------

void Recap_Coop::Imprimer(int onglet) {
    if (Listes[onglet]->Nombre() == 0) {
        forms::MsgBox("Liste vierge", forms::vbCritical, "ATTENTION");
        return;
    }
    // Nom_etat is set even when the template then turns out to be missing.
    store::etat().Nom_etat = Modeles[onglet];
    if (!store::Modele_present(Modeles[onglet])) return;
    // The buffer is written inside a transaction, and the report is printed only when Sans_erreur
    // reports that the whole write went through.
    const bool ecrit = Sans_erreur([&] {
        dao::Transaction t(store::etat().Espace_travail);
        store::Vider_tampon();
        dao::Recordset& tampon = store::etat().Table_tampon;
        // Each listed row as the grid shows it, with its amount as stored.
        const forms::Grid& g = Grid1(onglet);
        // montants_ holds one amount per listed row, so its size bounds the grid rows read. The
        // date is parsed back from the grid text, and a row whose date does not parse leaves Date
        // unset.
        for (std::size_t r = 0; r < montants_[onglet].size(); ++r) {
            const int ligne = static_cast<int>(r);
            tampon.AddNew();
            if (const auto d = forms::Date_saisie(g.TextMatrix(ligne, 1))) tampon("Date") = *d;
            // objet carries the names cell, and Obs carries the object or cheque cell.
            tampon("objet") = rt::Trim(g.TextMatrix(ligne, 2));
            tampon("montant") = montants_[onglet][r];
            tampon("Obs") = rt::Trim(g.TextMatrix(ligne, 4));
            tampon.Update();
        }
        // ch6: the total the window computed.
        Ecrire_entete_coop({rt::Trim(Label1(0).Caption()) + Suffixes[onglet], rt::Trim(Label1(4).Caption()),
                            rt::Trim(Label4(10 + onglet).Caption()), "", ""});
        t.Valider();
    });
    if (ecrit) store::Imprimer_etat(Report1, Modeles[onglet], "");
}

void Recap_Coop::Imprimer_situation() {
    const std::string modele = "F_ZOOM.RPT";
    store::etat().Nom_etat = modele;
    if (!store::Modele_present(modele)) return;
    const bool ecrit = Sans_erreur([&] {
        dao::Transaction t(store::etat().Espace_travail);
        store::Vider_tampon();
        dao::Recordset& tampon = store::etat().Table_tampon;
        // Sales and repayments share buffer rows side by side. With 3 sales and 5 repayments, 5
        // rows are written, and rows 4 and 5 carry an empty object, amount 0 and no date on the
        // sales side.
        const std::size_t n = std::max(achats_agent_.size(), remb_agent_.size());
        for (std::size_t k = 0; k < n; ++k) {
            tampon.AddNew();
            if (k < achats_agent_.size()) {
                const Ligne& a = achats_agent_[k];
                if (const auto d = forms::Date_saisie(a.Date)) tampon("Date") = *d;
                tampon("objet") = rt::Trim(a.Texte);
                tampon("montant") = a.Montant;
            } else {
                tampon("objet") = std::string();
                tampon("montant") = 0.0;
            }
            if (k < remb_agent_.size()) {
                const Ligne& r = remb_agent_[k];
                // D2 gets the repayment's date as text, while the sales side stores a parsed date.
                tampon("D2") = r.Date;
                tampon("mode") = rt::Trim(r.Texte);
                tampon("montant2") = r.Montant;
            } else {
                tampon("montant2") = dao::Variant();  // no repayment on this line: nothing printed
            }
            tampon.Update();
        }
        // ch6: what remains due, as the window computed it.
        Ecrire_entete_coop({"Situation détaillée", rt::Trim(Label2(0).Caption()), rt::Trim(L4(1).Caption()), "", ""});
        t.Valider();
    });
    if (ecrit) store::Imprimer_etat(Report1, modele, "");
}

}  // namespace coop
