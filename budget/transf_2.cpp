/*
 * Holds the credit-transfer dialog and the origin-credit sums it checks against. The origin grid
 * lists the articles whose origin credit is not zero cents; choosing a chapter fills the
 * destination grid with that chapter's articles. Valider checks the entry and shows the
 * confirmation panel over the disabled entry. Enregistrer_transfert then writes one Transf row
 * from the same boxes and selections, so it must follow a passing Valider. Retour_dialogue tells
 * the caller how the dialog ended.
 */
#include "budget/transf_2.h"

#include "store/chapitres.h"
#include "budget/saisie_credits.h"
#include "budget/commun.h"
#include "store/credit.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr const char* Requete_chapitres = "select * from Chapitres order by code";
constexpr const char* Requete_articles =
    "select ARTICLES.num as NN,ARTICLES.code as Art,Chapitres.code as Chap,ARTICLES.libelle as Lib,rubrique"
    " from ARTICLES,CHAPITRES"
    " where ARTICLES.num_chapitre = CHAPITRES.num order by ARTICLES.code";
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
}  // namespace

// Three one-row sums over the same article key: receipts, plus transfers into the article, minus
// transfers out of it. A term with no rows comes back null and is skipped, so an article with
// nothing recorded gives 0. For example, receipts of 1 000.00, 200.00 in and 300.00 out give
// 900.00, which Credit_au_centime then rounds.
double Credit_origine(int64_t article) {
    dao::Database& base = store::etat().Base_donnees;
    auto somme = [&](const char* sql) {
        dao::Recordset rs = base.OpenRecordset(sql, {dao::Variant(article)});
        const dao::Variant v = rs("MT").Value();
        rs.Close();
        return v;
    };
    double total = 0;
    dao::Variant v = somme("select sum(centimes(montant)) as MT from recettes where num_article = ?");
    if (!v.is_null()) total = dao::Montant_somme(v);
    v = somme("select sum(centimes(montant)) as MT from Transf where Art_Dest = ?");
    if (!v.is_null()) total = total + dao::Montant_somme(v);
    v = somme("select sum(centimes(montant)) as MT from Transf where Art_Source = ?");
    if (!v.is_null()) total = total - dao::Montant_somme(v);
    return rt::Credit_au_centime(total);
}

// Every requested article is seeded with 0 first, so the map has a key for each one even when none
// of the three grouped sums returns a row for it. Lister_origines relies on this when it calls
// at(). The rounding runs once, after all three terms are added.
std::unordered_map<int64_t, double> Credits_origine(const std::vector<int64_t>& articles) {
    std::unordered_map<int64_t, double> credits;
    for (int64_t a : articles) credits.emplace(a, 0.0);
    for (const auto& [a, s] : store::Sommes_par_article("recettes", "num_article", articles)) credits[a] += s;
    for (const auto& [a, s] : store::Sommes_par_article("Transf", "Art_Dest", articles)) credits[a] += s;
    for (const auto& [a, s] : store::Sommes_par_article("Transf", "Art_Source", articles)) credits[a] -= s;
    for (auto& [a, c] : credits) c = rt::Credit_au_centime(c);
    return credits;
}

// The whole layout is built in code. Every width that depends on codes and labels adds
// Elargissement, so the window, the panels and both grids grow together. Controls are loaded into
// their arrays by index, and later code reaches them by the same indexes.
Transf_2::Transf_2() : Form("Transf_2") {
    using namespace forms;
    Caption(" Transfert de crédits ");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, 6780 + Elargissement, 8700);

    Label2.Load(3).Move(120, 90, 6300 + Elargissement, 375);
    Label2(3).Caption("Transfert de crédit");
    Label2(3).FontSize(12);
    Label2(3).FontBold(true);
    Label2(3).Alignment(vbCenter);

    // The origin: every article whose origin credit is not 0.
    Label1.Load(1).Move(120, 510, 6300 + Elargissement, 255);
    Label1(1).Caption("Origine");
    Label1(1).FontBold(true);
    Label1(1).ForeColor(Bleu_fonce);
    Origines.Poser_titres({{Label1.Load(3), "Chap."},
                           {Label1.Load(4), "Article"},
                           {Label1.Load(5), "Libellé"},
                           {Label1.Load(6), "Crédit"}},
                          120, 780);
    Grid1.Move(120, 1050, 6360 + Elargissement, 2250);
    Grid1.Click = [this] { Choisir_origine(Grid1.Row()); };

    // The destination and the entry.
    SSPanel1.Move(60, 3420, 6540 + Elargissement, 4800);
    Label2.Load(0, SSPanel1).Move(60, 165, 900, 255);
    Label2(0).Caption(" Chapitre");
    // The chapters' list shows a code whole, the amount box the largest amount.
    const int l_combo = Largeur_boite_champ(12) + 300, x_date = 960 + l_combo + 240;
    const int l_montant = Largeur_boite_champ(12), x_images = x_date + 840 + l_montant + 660;
    Combo1.Move(960, 120, l_combo, 315);
    Combo1.Style(vbComboDropdownList);
    Combo1.Click = [this] { Choisir_chapitre(); };
    Label1.Load(26, SSPanel1).Move(x_date, 165, 500, 255);
    Label1(26).Caption("Date");
    Text2.Move(x_date + 540, 120, 1260, 315);
    Label1.Load(18, SSPanel1).Move(x_date, 555, 800, 255);
    Label1(18).Caption("Montant  ");
    Text1.Move(x_date + 840, 510, l_montant, 315);
    Text1.MaxLength(12);
    Text1.Alignment(vbRightJustify);
    Image1.Load(1, SSPanel1).Move(x_images, 150, 540, 540);
    Image1(1).Picture("valider");
    Image1(1).ToolTipText("Valider");
    Image1.Load(2, SSPanel1).Move(x_images + 840, 150, 540, 540);
    Image1(2).Picture("quitter");
    Image1(2).ToolTipText("Quitter");

    Label1.Load(17, SSPanel1).Move(60, 1020, 6300 + Elargissement, 255);
    Label1(17).Caption("Destination");
    Label1(17).FontBold(true);
    Label1(17).ForeColor(Bleu_fonce);
    Destinations.Poser_titres({{Label2.Load(7, SSPanel1), "Article"},
                               {Label2.Load(2, SSPanel1), "Rubrique"},
                               {Label2.Load(8, SSPanel1), "Libellé"},
                               {Label1.Load(2, SSPanel1), "Crédit"}},
                              60, 1290);
    Grid2.Move(60, 1560, 6400 + Elargissement, 3120);
    Grid2.Click = [this] { Choisir_destination(Grid2.Row()); };

    // The confirmation, over the entry.
    SSPanel2.Move(900 + Elargissement / 2, 4200, 4980, 2400);
    SSPanel2.Visible(false);
    Label1.Load(0, SSPanel2).Move(240, 240, 3000, 375);
    Label1(0).Alignment(vbRightJustify);
    Label1(0).FontSize(12);
    Label1(0).FontBold(true);
    Label1.Load(9, SSPanel2).Move(3300, 270, 600, 300);
    Label1(9).Caption("DA");
    Label1(9).FontBold(true);
    Label1.Load(7, SSPanel2).Move(240, 780, 600, 255);
    Label1(7).Caption("De");
    Label2.Load(1, SSPanel2).Move(900, 750, 3840, 315);
    Label2(1).BorderStyle(1);
    Label1.Load(8, SSPanel2).Move(240, 1200, 600, 255);
    Label1(8).Caption("Vers");
    Label2.Load(4, SSPanel2).Move(900, 1170, 3840, 315);
    Label2(4).BorderStyle(1);
    Image2.Load(0, SSPanel2).Move(1500, 1680, 540, 540);
    Image2(0).Picture("valider");
    Image2(0).ToolTipText("Enregistrer");
    Image2.Load(1, SSPanel2).Move(2940, 1680, 540, 540);
    Image2(1).Picture("annuler");
    Image2(1).ToolTipText("Retour");

    // Typing.
    Regle_date(Text2, Message_si_invalide::Aucun, Date_vide::Acceptee);
    Regle_montant(Text1, "Montant");
    Ordre_saisie(*this, {&Combo1, &Text2, &Text1}, [this] { Valider(); });

    Boutons(Image1);
    Boutons(Image2);
    // The destination, chosen in its list under the boxes, is the entry's last
    // field: Tab reaches the validate picture after it, then the quit.
    Lire_apres_les_champs({&Image1(1), &Image1(2)}, Apres::Tout);
    // Index 1 validates; any other index quits with Retour_dialogue set to 0.
    Image1.Click = [this](int i) {
        if (i == 1)
            Valider();
        else
            Quitter();
    };
    // Index 0 saves; any other index returns to the entry with nothing written.
    Image2.Click = [this](int i) {
        if (i == 0)
            Enregistrer_transfert();
        else
            Retour();
    };
}

// Reopens both list results; propres_ reaches this through Ouvrir_recordsets_propres.
void Transf_2::Ouvrir_listes() {
    dao::Database& base = store::etat().Base_donnees;
    chapitres_ = base.OpenRecordset(Requete_chapitres);
    articles_ = base.OpenRecordset(Requete_articles);
}

// The combo is filled from Chapitres_avec_articles, and each chapter's key is kept in List_Ch at
// the same index. articles_ is opened just before Lister_origines, which reads it to its end, so a
// second listing needs it opened again.
void Transf_2::Form_Load() {
    store::Etat& e = store::etat();
    Caption(" Transfert de crédits ");
    forms::Placer_sous_principale(*this, 350);

    chapitres_ = e.Base_donnees.OpenRecordset(Requete_chapitres);
    for (const store::Chapitre_liste& c : store::Chapitres_avec_articles()) Chapitres.Ajouter(c.code, c.num);
    if (Combo1.ListCount() > 0) Combo1.ListIndex(0);
    Text2.Text(rt::Date::today().dmy());
    Preparer_grilles();
    articles_ = e.Base_donnees.OpenRecordset(Requete_articles);
    Lister_origines();
}

void Transf_2::Form_QueryUnload(int&, int UnloadMode) {
    // Closed from outside (the system's close) rather than by its own buttons:
    // as the quit button, nothing saved.
    if (UnloadMode == forms::vbFormControlMenu) store::etat().Retour_dialogue = 0;
}

void Transf_2::Preparer_grilles() {
    Origines.Disposer();
    Destinations.Disposer();
}

// Rows are gathered first so that the credits come from one Credits_origine call rather than three
// queries per article. An article is skipped only when its credit rounds to zero cents, so a
// negative credit is still listed. If nothing is listed, the dialog says so and unloads.
void Transf_2::Lister_origines() {
    struct Ligne {
        int64_t num;
        std::string chap, art, lib;
    };
    std::vector<Ligne> lignes;
    std::vector<int64_t> nums;
    while (!articles_.Eof()) {
        lignes.push_back({articles_("NN").Long(), articles_("Chap").Text(), articles_("Art").Text(),
                          articles_("Lib").Text()});
        nums.push_back(lignes.back().num);
        articles_.MoveNext();
    }
    const auto credits = Credits_origine(nums);
    for (const Ligne& l : lignes) {
        const double credit = credits.at(l.num);
        if (rt::Centimes_credit(credit) == 0) continue;
        Origines.Ajouter({l.chap, l.art, " " + l.lib, Origines.Montant(3, credit)}, l.num);
    }
    if (Origines.Nombre() == 0) {
        forms::MsgBox("Aucun crédit disponible", forms::vbOKOnly, Titre);
        Unload();
        return;
    }
    Choisir_origine(0);
}

// The destination grid is cleared before the early returns, so it is empty whenever no chapter is
// chosen or the chapter has no articles. Articles are ordered by code, then Rubrique. A credit of
// 0 or less shows as an empty cell.
void Transf_2::Choisir_chapitre() {
    store::Etat& e = store::etat();
    Destinations.Vider();
    Choisir_destination(0);
    const int i = Combo1.ListIndex();
    if (i < 0) return;
    dao::Recordset rs = e.Base_donnees.OpenRecordset(
        "select * from Articles where num_Chapitre = ? order by code, Rubrique", {dao::Variant(Chapitres.Cle(i))});
    if (rs.Eof()) return;
    const std::vector<store::Article_credite> articles = store::Articles_credites(rs);
    rs.Close();
    for (const store::Article_credite& a : articles)
        Destinations.Ajouter(
            {a.code, a.rubrique, " " + a.libelle, a.credit > 0 ? Destinations.Montant(3, a.credit) : ""}, a.num);
    Choisir_destination(0);
}

// Out-of-range rows are ignored and keep the previous choice.
void Transf_2::Choisir_origine(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Origines.Surligner(ligne);
    origine_ = ligne;
}

void Transf_2::Choisir_destination(int ligne) {
    if (ligne < 0 || ligne >= Grid2.Rows()) return;
    Destinations.Surligner(ligne);
    destination_ = ligne;
}

void Transf_2::Valider() {
    Image1(1).BorderStyle(0);
    auto refus = [](const char* texte) { forms::MsgBox(texte, forms::vbInformation, Titre); };
    // A refusal about a box leaves the focus there, its whole text to be typed over.
    auto refus_sur = [](forms::Control& boite, const char* texte) {
        forms::Refuser(boite, texte, forms::vbInformation, Titre);
    };
    const std::string date = rt::Trim(Text2.Text());
    if (rt::Len(date) != 10 || !forms::Date_acceptee(date)) return refus_sur(Text2, "Date incorrecte");
    if (!forms::Montant_accepte(Text1, "Montant")) return;
    // The amount is rounded to the cent before any test, so the value checked is the value later
    // stored.
    const double montant = rt::Montant_au_centime(forms::Montant_lu(Text1.Text()));
    // An amount of 0 or below moves nothing: it is refused as a missing one.
    if (rt::Trim(Text1.Text()).empty() || !rt::Montant_stocke(montant)) return refus_sur(Text1, "Montant omis");
    // No destination listed, or the origin itself.
    if (!Destinations.A_une_cle(destination_) || !Origines.A_une_cle(origine_) ||
        Destinations.Cle(destination_) == Origines.Cle(origine_))
        return refus("Destination non valide");
    // Within the origin credit, and within what the origin has left once its
    // expenses are counted: a transfer never overdraws the article it leaves.
    const int64_t origine = Origines.Cle(origine_);
    // Both credits must cover the amount. Example: an origin credit of 900.00 with 700.00 already
    // spent leaves 200.00, so a transfer of 300.00 passes the first test and fails the second.
    if (!rt::Montant_couvert(montant, Credit_origine(origine)) ||
        !rt::Montant_couvert(montant, store::Credit_article_num(origine)))
        return refus_sur(Text1, "Crédits insuffisants");

    // The panel shows the amount as typed and column 2, the label, of both chosen rows.
    Label1(0).Caption(rt::Trim(Text1.Text()));
    Label2(1).Caption(Grid1.TextMatrix(origine_, 2));
    Label2(4).Caption(Grid2.TextMatrix(destination_, 2));
    // This freezes the date, the amount and both selections until the user either saves or goes
    // back.
    Grid1.Enabled(false);
    SSPanel1.Enabled(false);
    SSPanel2.Visible(true);
}

void Transf_2::Retour() {
    Grid1.Enabled(true);
    SSPanel1.Enabled(true);
    SSPanel2.Visible(false);
}

void Transf_2::Rouvrir_transferts() { propres_.Rouvrir(); }

void Transf_2::Ouvrir_recordsets_propres() {
    Ouvrir_listes();
}

// The boxes and both selections are read again here. This is sound only because they stay frozen
// while the confirmation shows.
void Transf_2::Enregistrer_transfert() {
    store::Etat& e = store::etat();
    const std::string date = rt::Trim(Text2.Text());
    const double montant = rt::Montant_au_centime(forms::Montant_lu(Text1.Text()));
    const int64_t source = Origines.Cle(origine_);
    const int64_t destination = Destinations.Cle(destination_);
    // Table_transf is reopened before AddNew so that the row goes into an open recordset.
    Rouvrir_transferts();
    dao::Recordset& t = e.Table_transf;
    t.AddNew();
    Ecrire_jour(t, date);
    t("montant") = dao::Variant(montant);
    t("art_source") = dao::Variant(source);
    t("art_Dest") = dao::Variant(destination);
    t("exercice") = dao::Variant(e.Exercice_courant);
    t.Update();
    forms::MsgBox("Transfert enregistré", forms::vbInformation, Titre);
    // The list window relists only on 22.
    e.Retour_dialogue = 22;
    Unload();
}

// A return value of 0 marks a dialog closed without saving.
void Transf_2::Quitter() {
    store::etat().Retour_dialogue = 0;
    Unload();
}

}  // namespace budget
