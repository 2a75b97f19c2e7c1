#include "budget/transf_2.h"

#include "budget/commun.h"
#include "budget/credit.h"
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
const int Largeurs1[] = {690, 950, 3000, 1420};
const int Largeurs2[] = {1090, 1090, 2600, 1290};
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);

// The text of a grid cell is the key list entry at the same row, "" past its end.
int64_t Cle_a(const forms::ListBox& liste, int ligne) {
    if (ligne < 0 || ligne >= liste.ListCount()) return 0;
    return Cle_lue(liste.List(ligne));
}
}  // namespace

double Credit_origine(int64_t article) {
    dao::Database& base = store::etat().Base_donnees;
    auto somme = [&](const char* sql) {
        dao::Recordset rs = base.OpenRecordset(sql, {dao::Variant(article)});
        const dao::Variant v = rs("MT").Value();
        rs.Close();
        return v;
    };
    double total = 0;
    dao::Variant v = somme("select sum(montant) as MT from recettes where num_article = ?");
    if (!v.is_null()) total = v.to_double();
    v = somme("select sum(montant) as MT from Transf where Art_Dest = ?");
    if (!v.is_null()) total = total + v.to_double();
    v = somme("select sum(montant) as MT from Transf where Art_Source = ?");
    if (!v.is_null()) total = total - v.to_double();
    return total;
}

std::unordered_map<int64_t, double> Credits_origine(const std::vector<int64_t>& articles) {
    std::unordered_map<int64_t, double> credits;
    for (int64_t a : articles) credits.emplace(a, 0.0);
    for (const auto& [a, s] : Sommes_par_article("recettes", "num_article", articles)) credits[a] += s;
    for (const auto& [a, s] : Sommes_par_article("Transf", "Art_Dest", articles)) credits[a] += s;
    for (const auto& [a, s] : Sommes_par_article("Transf", "Art_Source", articles)) credits[a] -= s;
    return credits;
}

Transf_2::Transf_2() : Form("Transf_2") {
    using namespace forms;
    Caption(" Transfert de crédits ");
    BorderStyle(vbFixedDialog);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    Move(0, 0, 6780, 8700);

    Label2.Load(3).Move(120, 90, 6300, 375);
    Label2(3).Caption("Transfert de crédit");
    Label2(3).FontSize(12);
    Label2(3).FontBold(true);
    Label2(3).Alignment(vbCenter);

    // The origin: every article whose origin credit is not 0.
    Label1.Load(1).Move(120, 510, 6300, 255);
    Label1(1).Caption("Origine");
    Label1(1).FontBold(true);
    Label1(1).ForeColor(Bleu_fonce);
    const char* titres1[] = {"Chap.", "Article", "Libellé", "Crédit"};
    int x = 120;
    for (int i = 0; i < 4; ++i) {
        Titre_colonne(Label1.Load(3 + i), x, 780, Largeurs1[i], titres1[i]);
        x += Largeurs1[i];
    }
    Grid1.Move(120, 1050, 6360, 2250);
    Grid1.Cols(4);
    Grid1.Click = [this] { Choisir_origine(Grid1.Row()); };
    List1.Visible(false);

    // The destination and the entry.
    SSPanel1.Move(60, 3420, 6540, 4800);
    Label2.Load(0, SSPanel1).Move(60, 165, 900, 255);
    Label2(0).Caption(" Chapitre");
    Combo1.Move(960, 120, 1200, 315);
    Combo1.Style(vbComboDropdownList);
    Combo1.Click = [this] { Choisir_chapitre(); };
    List_Ch.Visible(false);
    Label1.Load(26, SSPanel1).Move(2400, 165, 500, 255);
    Label1(26).Caption("Date");
    Text2.Move(2940, 120, 1260, 315);
    Label1.Load(18, SSPanel1).Move(2400, 555, 800, 255);
    Label1(18).Caption("Montant  ");
    Text1.Move(3240, 510, 960, 315);
    Text1.MaxLength(12);
    Text1.Alignment(vbRightJustify);
    Image1.Load(1, SSPanel1).Move(4860, 150, 540, 540);
    Image1(1).Picture("valider");
    Image1(1).ToolTipText("Valider");
    Image1.Load(2, SSPanel1).Move(5700, 150, 540, 540);
    Image1(2).Picture("quitter");
    Image1(2).ToolTipText("Quitter");

    Label1.Load(17, SSPanel1).Move(60, 1020, 6300, 255);
    Label1(17).Caption("Destination");
    Label1(17).FontBold(true);
    Label1(17).ForeColor(Bleu_fonce);
    const int indices2[] = {7, 2, 8};
    const char* titres2[] = {"Article", "Rubrique", "Libellé", "Crédit"};
    x = 60;
    for (int i = 0; i < 4; ++i) {
        forms::Label& l = i < 3 ? Label2.Load(indices2[i], SSPanel1) : Label1.Load(2, SSPanel1);
        Titre_colonne(l, x, 1290, Largeurs2[i], titres2[i]);
        x += Largeurs2[i];
    }
    Grid2.Move(60, 1560, 6400, 3120);
    Grid2.Cols(4);
    Grid2.Click = [this] { Choisir_destination(Grid2.Row()); };
    List2.Visible(false);

    // The confirmation, over the entry.
    SSPanel2.Move(900, 4200, 4980, 2400);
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
    Regle_decimal(Text1);
    Text1.GotFocus = [this] {
        Text1.SelStart(0);
        Text1.SelLength(10);
    };
    Ordre_saisie(*this, {&Text2, &Text1}, [this] { Valider(); });

    Image1.Click = [this](int i) {
        if (i == 1)
            Valider();
        else
            Quitter();
    };
    Image2.Click = [this](int i) {
        if (i == 0)
            Enregistrer_transfert();
        else
            Retour();
    };
    Image1.MouseMove = [this](int i, int, int, float, float) { Image1(i).BorderStyle(1); };
    Image2.MouseMove = [this](int i, int, int, float, float) { Image2(i).BorderStyle(1); };
    SSPanel1.MouseMove = [this](int, int, float, float) {
        Image1(1).BorderStyle(0);
        Image1(2).BorderStyle(0);
    };
    SSPanel2.MouseMove = [this](int, int, float, float) {
        Image2(0).BorderStyle(0);
        Image2(1).BorderStyle(0);
    };
}

void Transf_2::Ouvrir_listes() {
    dao::Database& base = store::etat().Base_donnees;
    chapitres_ = base.OpenRecordset(Requete_chapitres);
    articles_ = base.OpenRecordset(Requete_articles);
}

void Transf_2::Form_Load() {
    store::Etat& e = store::etat();
    Caption(" Transfert de crédits ");
    Placer_sous_principale(*this, 350);

    chapitres_ = e.Base_donnees.OpenRecordset(Requete_chapitres);
    while (!chapitres_.Eof()) {
        const int64_t num = chapitres_("num").Long();
        dao::Recordset a = e.Base_donnees.OpenRecordset("select * from Articles where num_Chapitre = ?", {dao::Variant(num)});
        const bool avec_articles = !a.Eof();
        a.Close();
        if (avec_articles) {
            Combo1.AddItem(chapitres_("code").Text());
            List_Ch.AddItem(rt::Nombre_texte(num));
        }
        chapitres_.MoveNext();
    }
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
    using namespace forms;
    Disposer_colonnes(Grid1, Largeurs1, {vbCenter, vbCenter, vbLeftJustify, vbRightJustify});
    Disposer_colonnes(Grid2, Largeurs2, {vbCenter, vbCenter, vbLeftJustify, vbRightJustify});
}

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
    int r = 0;
    for (const Ligne& l : lignes) {
        const double credit = credits.at(l.num);
        if (credit == 0) continue;
        if (r >= Grid1.Rows()) Grid1.AddItem("");
        Grid1.TextMatrix(r, 0, l.chap);
        Grid1.TextMatrix(r, 1, l.art);
        Grid1.TextMatrix(r, 2, " " + l.lib);
        Grid1.TextMatrix(r, 3, rt::Format(credit, Masque_origine) + " ");
        List1.AddItem(rt::Nombre_texte(l.num));
        ++r;
    }
    if (r == 0) {
        forms::MsgBox("Aucun crédit disponible", forms::vbOKOnly, Titre);
        Unload();
        return;
    }
    Choisir_origine(0);
}

void Transf_2::Choisir_chapitre() {
    store::Etat& e = store::etat();
    Vider_grille(Grid2);
    List2.Clear();
    Choisir_destination(0);
    const int i = Combo1.ListIndex();
    if (i < 0) return;
    dao::Recordset rs = e.Base_donnees.OpenRecordset(
        "select * from Articles where num_Chapitre = ? order by code, Rubrique", {dao::Variant(Cle_lue(List_Ch.List(i)))});
    if (rs.Eof()) return;
    const std::vector<Article_credite> articles = Articles_credites(rs);
    rs.Close();
    for (int r = 0; r < static_cast<int>(articles.size()); ++r) {
        if (r >= Grid2.Rows()) Grid2.AddItem("");
        const Article_credite& a = articles[r];
        Grid2.TextMatrix(r, 0, a.code);
        Grid2.TextMatrix(r, 1, a.rubrique);
        Grid2.TextMatrix(r, 2, " " + a.libelle);
        Grid2.TextMatrix(r, 3, a.credit > 0 ? rt::Format(a.credit, Masque_credit) + "  " : "");
        List2.AddItem(rt::Nombre_texte(a.num));
    }
    Choisir_destination(0);
}

void Transf_2::Choisir_origine(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Surligner_ligne(Grid1, ligne);
    origine_ = ligne;
}

void Transf_2::Choisir_destination(int ligne) {
    if (ligne < 0 || ligne >= Grid2.Rows()) return;
    Surligner_ligne(Grid2, ligne);
    destination_ = ligne;
}

void Transf_2::Valider() {
    Image1(1).BorderStyle(0);
    auto refus = [](const char* texte) { forms::MsgBox(texte, forms::vbInformation, Titre); };
    const std::string date = rt::Trim(Text2.Text());
    if (rt::Len(date) != 10 || !Date_acceptee(date)) return refus("Date incorrecte");
    if (rt::Trim(Text1.Text()).empty()) return refus("Montant omis");
    // No destination listed, or the origin itself.
    if (destination_ >= List2.ListCount() || origine_ >= List1.ListCount() ||
        Cle_a(List2, destination_) == Cle_a(List1, origine_))
        return refus("Destination non valide");
    const double reste = Montant_lu(Grid1.TextMatrix(origine_, 3)) - Montant_lu(Text1.Text());
    if (reste < 0) return refus("Crédits insuffisants");

    Label1(0).Caption(rt::Trim(Text1.Text()));
    Label2(1).Caption(Grid1.TextMatrix(origine_, 2));
    Label2(4).Caption(Grid2.TextMatrix(destination_, 2));
    Grid1.Enabled(false);
    SSPanel1.Enabled(false);
    SSPanel2.Visible(true);
}

void Transf_2::Retour() {
    Grid1.Enabled(true);
    SSPanel1.Enabled(true);
    SSPanel2.Visible(false);
}

void Transf_2::Rouvrir_transferts() {
    store::Fermer_base();
    store::Ouvrir_base();
    Ouvrir_listes();
}

void Transf_2::Enregistrer_transfert() {
    store::Etat& e = store::etat();
    const std::string date = rt::Trim(Text2.Text());
    const double montant = Montant_lu(Text1.Text());
    const int64_t source = Cle_a(List1, origine_);
    const int64_t destination = Cle_a(List2, destination_);
    Rouvrir_transferts();
    dao::Recordset& t = e.Table_transf;
    t.AddNew();
    t("Date") = dao::Variant(*Date_saisie(date));
    t("MM") = dao::Variant(Mois_de(date));
    t("AA") = dao::Variant(Annee_de(date));
    t("montant") = dao::Variant(montant);
    t("art_source") = dao::Variant(source);
    t("art_Dest") = dao::Variant(destination);
    t("exercice") = dao::Variant(e.Exercice_courant);
    t.Update();
    forms::MsgBox("Transfert enregistré", forms::vbInformation, Titre);
    e.Retour_dialogue = 22;
    Unload();
}

void Transf_2::Quitter() {
    store::etat().Retour_dialogue = 0;
    Unload();
}

}  // namespace budget
