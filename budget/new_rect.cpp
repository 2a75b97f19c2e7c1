#include "budget/new_rect.h"

#include "budget/commun.h"
#include "budget/credit.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr const char* Requete_chapitres = "select * from Chapitres order by code";
const int Largeurs1[] = {450, 1220, 3340, 1320};
const int Largeurs2[] = {450, 1220, 1270, 2400};
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
}  // namespace

New_Rect::New_Rect() : Form("New_Rect") {
    using namespace forms;
    Caption("  Enregistrement des Recettes ");
    BorderStyle(vbFixedDialog);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    Move(0, 0, 13140, 6900);

    // Left: the chapter chooser and the articles with their credit.
    Label2.Load(0).Move(120, 150, 1000, 255);
    Label2(0).Caption(" Chapitre");
    Combo1.Move(1140, 105, 1500, 315);
    Combo1.Style(vbComboDropdownList);
    Combo1.Click = [this] { Choisir_chapitre(); };
    List1.Visible(false);
    F_Liste.Visible(false);
    Label2.Load(3).Move(120, 540, 6500, 300);
    Label2(3).Caption("Chapitre - Article");
    Label2(3).FontBold(true);
    Label2(3).ForeColor(Bleu_fonce);
    const int y_titres1 = 900;
    const int indices1[] = {2, 7, 8, 1};
    const char* titres1[] = {"N°", "Article", "Libellé", "Crédits"};
    int x = 120;
    for (int i = 0; i < 4; ++i) {
        Titre_colonne(Label2.Load(indices1[i]), x, y_titres1, Largeurs1[i], titres1[i]);
        x += Largeurs1[i];
    }
    Grid1.Move(120, y_titres1 + 270, 6600, 5000);
    Grid1.Cols(4);
    Grid1.Click = [this] { Choisir_article(Grid1.Row()); };
    List2.Visible(false);

    // Right: the entry and the receipts saved since the window opened.
    const int xd = 6960;
    Label2.Load(6).Move(xd, 105, 5880, 375);
    Label2(6).Caption("Recettes");
    Label2(6).FontSize(12);
    Label2(6).FontBold(true);
    Label2(6).Alignment(vbCenter);
    auto ligne = [&](int etiquette, const char* texte, int y) {
        Label1.Load(etiquette).Move(xd, y + 30, 1000, 255);
        Label1(etiquette).Caption(texte);
    };
    ligne(1, "Chapitre", 600);
    Label1.Load(25).Move(xd + 1080, 600, 1500, 315);
    Label1(25).BorderStyle(1);
    Label1(25).Alignment(vbCenter);
    ligne(24, "Article", 975);
    Label1.Load(26).Move(xd + 1080, 975, 1500, 315);
    Label1(26).BorderStyle(1);
    Label1(26).Alignment(vbCenter);
    ligne(21, "Date", 1350);
    Text1.Load(0).Move(xd + 1080, 1350, 1500, 315);
    ligne(22, "Montant", 1725);
    Text1.Load(1).Move(xd + 1080, 1725, 1500, 315);
    Text1(1).Alignment(vbRightJustify);
    Image1.Load(0).Move(xd + 3000, 1350, 540, 540);
    Image1(0).Picture("valider");
    Image1(0).ToolTipText("Enregistrer");
    Image1.Load(1).Move(xd + 3900, 1350, 540, 540);
    Image1(1).Picture("quitter");
    Image1(1).ToolTipText("Quitter");

    const int y_titres2 = 2400;
    const char* titres2[] = {"N°", "Date", "Montant", "Chap/Article"};
    x = xd;
    for (int i = 0; i < 4; ++i) {
        // "N°" is Label2(4); "Date", "Montant", "Chap/Article" are Label1(0), (2), (3).
        const int indices2[] = {4, 0, 2, 3};
        forms::Label& l = i == 0 ? Label2.Load(indices2[i]) : Label1.Load(indices2[i]);
        Titre_colonne(l, x, y_titres2, Largeurs2[i], titres2[i]);
        x += Largeurs2[i];
    }
    Grid2.Move(xd, y_titres2 + 270, 5880, 3000);
    Grid2.Cols(4);
    Label1.Load(4).Move(xd, 5970, 5640, 285);
    Label1(4).Alignment(vbRightJustify);
    Label1(4).FontBold(true);

    // Typing: the date box, then the amount box; Enter in the amount saves.
    Regle_date(Text1(0), Message_si_invalide::Aucun, Date_vide::Refusee);
    Regle_decimal(Text1(1));
    Text1(1).GotFocus = [this] {
        Text1(1).SelStart(0);
        Text1(1).SelLength(static_cast<int>(rt::Len(Text1(1).Text())));
    };
    Ordre_saisie(*this, {&Text1(0), &Text1(1)}, [this] { Enregistrer(); });

    Image1.Click = [this](int i) {
        if (i == 0)
            Enregistrer();
        else
            Unload();
    };
    Image1.MouseMove = [this](int i, int, int, float, float) { Image1(i).BorderStyle(1); };
}

void New_Rect::Form_Load() {
    store::Etat& e = store::etat();
    Caption("  Enregistrement des Recettes ");
    Placer_sous_principale(*this, 250);
    Preparer_grille();

    chapitres_ = e.Base_donnees.OpenRecordset(Requete_chapitres);
    while (!chapitres_.Eof()) {
        const int64_t num = chapitres_("num").Long();
        dao::Recordset a = e.Base_donnees.OpenRecordset("select * from Articles where num_Chapitre = ?", {dao::Variant(num)});
        const bool avec_articles = !a.Eof();
        a.Close();
        if (avec_articles) {
            Combo1.AddItem(chapitres_("code").Text());
            List1.AddItem(rt::Nombre_texte(num));
            F_Liste.AddItem(chapitres_("libelle").Text());
        }
        chapitres_.MoveNext();
    }
    if (Combo1.ListCount() > 0) Combo1.ListIndex(0);

    Text1(0).Text(rt::Date::today().dmy());
    nombre_ = 0;
    total_ = 0;
    if (e.Langue == 1) Libeller_en_arabe();
}

void New_Rect::Form_MouseMove(int, int, float, float) {
    Image1(0).BorderStyle(0);
    Image1(1).BorderStyle(0);
}

void New_Rect::Preparer_grille() {
    using namespace forms;
    Disposer_colonnes(Grid1, Largeurs1, {vbCenter, vbCenter, vbLeftJustify, vbRightJustify});
    Disposer_colonnes(Grid2, Largeurs2, {vbCenter, vbCenter, vbRightJustify, vbCenter});
}

void New_Rect::Libeller_en_arabe() {
    Label2(3).Caption("الباب/المادة");
    Label2(6).Caption("إيـرادات");
    Label2(0).Caption("الباب");
    Libeller_saisie_en_arabe(Label1, Label2);
    Label1(3).Caption("الباب/المادة");
}

void New_Rect::Choisir_chapitre() {
    store::Etat& e = store::etat();
    Vider_grille(Grid1);
    List2.Clear();
    Choisir_article(0);

    const int i = Combo1.ListIndex();
    if (i < 0) return;
    Label2(3).Caption(rt::Trim(F_Liste.List(i)));
    Label1(25).Caption(rt::Trim(Combo1.List(i)));
    Label1(25).Tag(rt::Trim(List1.List(i)));

    dao::Recordset rs = e.Base_donnees.OpenRecordset("select * from Articles where num_Chapitre = ? order by code",
                                                     {dao::Variant(Cle_lue(List1.List(i)))});
    if (rs.Eof()) return;
    const std::vector<Article_credite> articles = Articles_credites(rs);
    rs.Close();

    for (int r = 0; r < static_cast<int>(articles.size()); ++r) {
        if (r >= Grid1.Rows()) Grid1.AddItem("");
        const Article_credite& a = articles[r];
        Grid1.TextMatrix(r, 0, rt::Nombre_texte(r + 1));
        Grid1.TextMatrix(r, 1, a.code);
        Grid1.TextMatrix(r, 2, e.Langue == 1 ? a.a_libelle : " " + a.libelle);
        Grid1.TextMatrix(r, 3, a.credit > 0 ? rt::Format(a.credit, Masque_credit) + "  " : "");
        List2.AddItem(rt::Nombre_texte(a.num));
    }
    Choisir_article(0);
}

void New_Rect::Choisir_article(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Surligner_ligne(Grid1, ligne);
    Label1(26).Caption(rt::Trim(Grid1.TextMatrix(ligne, 1)));
    Label1(26).Tag(rt::Trim(List2.List(ligne)));
}

bool New_Rect::Controle_recette() {
    const std::string date = rt::Trim(Text1(0).Text());
    if (rt::Len(date) != 10 || !Date_acceptee(date)) {
        forms::MsgBox("Date incorrecte", forms::vbCritical, Titre);
        return false;
    }
    if (rt::Trim(Text1(1).Text()).empty() || rt::Trim(Label1(26).Tag()).empty() ||
        rt::Trim(Label1(25).Tag()).empty()) {
        forms::MsgBox("Saisie incomplète", forms::vbCritical, Titre);
        return false;
    }
    return true;
}

void New_Rect::Rouvrir_chapitres() {
    store::Fermer_base();
    store::Ouvrir_base();
    chapitres_ = store::etat().Base_donnees.OpenRecordset(Requete_chapitres);
}

void New_Rect::Enregistrer() {
    if (Controle_recette()) Enregistrer_recette();
}

void New_Rect::Enregistrer_recette() {
    store::Etat& e = store::etat();
    const std::string date = rt::Trim(Text1(0).Text());
    const double montant = Montant_lu(Text1(1).Text());
    Rouvrir_chapitres();
    dao::Recordset& t = e.Table_recettes;
    t.AddNew();
    t("Date") = dao::Variant(*Date_saisie(date));
    t("MM") = dao::Variant(Mois_de(date));
    t("AA") = dao::Variant(Annee_de(date));
    t("Num_Chapitre") = dao::Variant(Cle_lue(Label1(25).Tag()));
    t("Num_Article") = dao::Variant(Cle_lue(Label1(26).Tag()));
    t("montant") = dao::Variant(montant);
    t("exercice") = dao::Variant(e.Exercice_courant);
    t.Update();

    ++nombre_;
    if (nombre_ > 1) Grid2.AddItem("");
    const int r = nombre_ - 1;
    Grid2.TextMatrix(r, 0, rt::Nombre_texte(nombre_));
    Grid2.TextMatrix(r, 1, date);
    Grid2.TextMatrix(r, 2, rt::Format(montant, Masque_total) + " ");
    Grid2.TextMatrix(r, 3, Label1(25).Caption() + "/" + Label1(26).Caption());
    total_ += montant;
    Label1(4).Caption(rt::Format(total_, Masque_total) + " ");
    forms::MsgBox("Recette enregistrée avec succès", forms::vbInformation, Titre);
    Text1(1).Text("");
}

}  // namespace budget
