#include "budget/f23g.h"

#include <unordered_set>
#include <vector>

#include "budget/commun.h"
#include "budget/credit.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace budget {

std::function<void()> F23G::Ouvrir_consultation;

namespace {

constexpr int Limite_affichage = 16349;
constexpr const char* Masque_liste = "# ### ###.00 ";
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
constexpr long Jaune = forms::RGB(255, 255, 128);

const char* const Onglets[] = {"Aides et Allocations", "Prêts", "Dép. de fonctionnement"};
const int Largeurs[] = {500, 1040, 1070, 1070, 2150, 2150, 2600, 1310, 500};
const char* const Titres[] = {"N°", "Date", "Actuel", "Nouveau", "NOM", "Prénom", "Objet", "Montant", "B."};
const int Alignements[] = {forms::vbCenter,      forms::vbCenter,      forms::vbCenter,
                           forms::vbCenter,      forms::vbLeftJustify, forms::vbLeftJustify,
                           forms::vbLeftJustify, forms::vbRightJustify, forms::vbCenter};
// The pictures of a tab, by index: Correct, Zoom, Quit, Filter.
const char* const Survols[] = {"Corriger", "ZOOM", "Quitter", "Filtre"};
const char* const Images_boutons[] = {"modifier", "agents", "quitter", "rechercher"};
const int X_boutons[] = {600, 1500, 11880, 2400};

// The available credit to the cent, as a credit is shown and compared.
double Au_centime(double credit) { return Montant_lu(rt::Format(credit, Masque_credit)); }

struct Sablier {
    Sablier() { forms::Screen.MousePointer(forms::vbHourglass); }
    ~Sablier() { forms::Screen.MousePointer(forms::vbDefault); }
};

}  // namespace

F23G::F23G() : Form("F23G") {
    using namespace forms;
    Caption(" ");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, 13380, 7680);

    SSTab1.Move(120, 120, 13020, 7020);
    for (int t = 0; t < 3; ++t) {
        SSTab1.TabCaption(t, Onglets[t]);
        Conteneur& page = SSTab1.Page(t);
        Label& titre = Label1.Load(t, page);
        titre.Move(120, 480, 12720, 330);
        titre.Caption("Corriger les imputations");
        titre.Alignment(vbCenter);
        titre.FontSize(11);
        titre.FontBold(true);
        titre.ForeColor(Bleu_fonce);
        titre.BackStyle(0);

        const int y_groupe = 900, y_titres = 1155;
        int x = 120;
        for (int c = 0; c < 9; ++c) {
            const bool groupe = c >= 2 && c <= 5;
            Label& l = Label3.Load(20 * t + c, page);
            Titre_colonne(l, x, groupe ? y_titres : y_groupe, Largeurs[c], Titres[c]);
            if (!groupe) l.Height(510);
            x += Largeurs[c];
        }
        Titre_colonne(Label3.Load(20 * t + 9, page), 120 + Largeurs[0] + Largeurs[1], y_groupe,
                      Largeurs[2] + Largeurs[3], "Article");
        Titre_colonne(Label3.Load(20 * t + 10, page), 120 + Largeurs[0] + Largeurs[1] + Largeurs[2] + Largeurs[3],
                      y_groupe, Largeurs[4] + Largeurs[5], "Bénéficiaire");

        Grid& g = Grille(t);
        g.Move(120, y_titres + 255, 12720, 4800);
        g.Cols(9);
        g.Rows(1);
        g.Click = [this, t] { Choisir_ligne(t, Grille(t).Row()); };
        g.DblClick = [this, t] {
            Choisir_ligne(t, Grille(t).Row());
            Corriger(t);
        };
        List4.Load(t + 1).Visible(false);
    }
    Tableau<Image>* images[] = {&Image1, &Image12, &Image13};
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < 4; ++i) {
            Image& im = images[t]->Load(i, SSTab1.Page(t));
            im.Move(X_boutons[i], 6360, 480, 480);
            im.Picture(Images_boutons[i]);
            im.Stretch(true);
            im.ToolTipText(Survols[i]);
        }
        images[t]->Click = [this, t](int i) {
            Bouton(t, i).BorderStyle(0);
            switch (i) {
                case 0: Corriger(t); break;
                case 1: Zoom(t); break;
                case 2: Unload(); break;
                default: Filtre(t); break;
            }
        };
        images[t]->MouseMove = [this, t](int i, int, int, float, float) { Survoler(t, i); };
    }
    for (ListBox* l : {&List1, &List3, &List21, &List23, &List31, &List33, &List32}) l->Visible(false);
    Label5.Visible(false);
    Label5.BackColor(Jaune);
    Label5.BorderStyle(1);
    Label5.Alignment(vbCenter);
    SSTab1.MouseMove = [this](int, int, float, float) { Effacer_survol(); };

    // The correction panel.
    SSPanel1.Move(2760, 1200, 7500, 4620);
    SSPanel1.Visible(false);
    Label2.Load(0, SSPanel1).Move(120, 120, 7260, 300);
    Label2(0).Caption("Remplacer l'article...");
    Label2(0).Alignment(vbCenter);
    Label2(0).FontBold(true);
    Label2(0).ForeColor(Bleu_fonce);
    Label4.Load(0, SSPanel1).Move(240, 540, 1080, 315);
    Label4.Load(2, SSPanel1).Move(1440, 540, 5820, 315);
    Label2.Load(1, SSPanel1).Move(240, 960, 2400, 255);
    Label2(1).Caption("Par l'article");
    Label2(1).FontBold(true);
    Label4.Load(1, SSPanel1).Move(240, 1260, 1080, 315);
    Label4.Load(3, SSPanel1).Move(1440, 1260, 5820, 315);
    for (int i = 0; i < 4; ++i) {
        Label4(i).BorderStyle(1);
        Label4(i).BackColor(vbWhite);
        if (i == 0 || i == 1) Label4(i).Alignment(vbCenter);
    }
    Label2.Load(2, SSPanel1).Move(240, 1710, 3000, 255);
    Label2(2).Caption("Chapitre");
    List2.Load(0, SSPanel1).Move(240, 1980, 3480, 1800);
    Label2.Load(3, SSPanel1).Move(3840, 1710, 3000, 255);
    Label2(3).Caption("Article");
    List2.Load(1, SSPanel1).Move(3840, 1980, 3420, 1800);
    Label2.Load(4, SSPanel1).Move(3840, 4080, 1260, 255);
    Label2(4).Caption("Confirmation");
    Image2.Load(0, SSPanel1).Move(5400, 3930, 480, 480);
    Image2(0).Picture("valider");
    Image2.Load(1, SSPanel1).Move(6420, 3930, 480, 480);
    Image2(1).Picture("annuler");
    Image2.Click = [this](int i) {
        Image2(i).BorderStyle(0);
        if (i == 0)
            Confirmer();
        else
            Annuler();
    };
    Image2.MouseMove = [this](int i, int, int, float, float) { Image2(i).BorderStyle(1); };
    SSPanel1.MouseMove = [this](int, int, float, float) {
        Image2(0).BorderStyle(0);
        Image2(1).BorderStyle(0);
    };
    List22.Load(0).Visible(false);
    List22.Load(1).Visible(false);

    // The filter panel.
    SSPanel2.Move(2760, 1200, 7500, 4620);
    SSPanel2.Visible(false);
    Label2.Load(5, SSPanel2).Move(120, 120, 7260, 300);
    Label2(5).Caption("Filtrer selon ....");
    Label2(5).Alignment(vbCenter);
    Label2(5).FontBold(true);
    Label2(5).ForeColor(Bleu_fonce);
    SSCheck1.Load(0, SSPanel2).Move(240, 540, 2400, 285);
    SSCheck1(0).Caption("Une période");
    SSCheck1.Load(1, SSPanel2).Move(3000, 540, 2400, 285);
    SSCheck1(1).Caption("Un article");
    SSFrame2.Move(240, 900, 2520, 1380);
    SSFrame2.Visible(false);
    Label2.Load(6, SSFrame2).Move(180, 375, 540, 255);
    Label2(6).Caption("Du");
    Text1.Load(0, SSFrame2).Move(780, 330, 1320, 315);
    Label2.Load(7, SSFrame2).Move(180, 855, 540, 255);
    Label2(7).Caption("Au");
    Text1.Load(1, SSFrame2).Move(780, 810, 1320, 315);
    SSFrame1.Move(3000, 900, 4260, 2880);
    SSFrame1.Visible(false);
    Label2.Load(8, SSFrame1).Move(120, 270, 1500, 255);
    Label2(8).Caption("Chapitre");
    List2.Load(2, SSFrame1).Move(120, 540, 2040, 2160);
    Label2.Load(9, SSFrame1).Move(2220, 270, 1500, 255);
    Label2(9).Caption("Article");
    List2.Load(3, SSFrame1).Move(2220, 540, 1920, 2160);
    Image3.Load(0, SSPanel2).Move(5400, 3930, 480, 480);
    Image3(0).Picture("valider");
    Image3(0).ToolTipText("Filtrer");
    Image3.Load(1, SSPanel2).Move(6420, 3930, 480, 480);
    Image3(1).Picture("annuler");
    Image3(1).ToolTipText("Annuler");
    for (auto& [i, l] : Label2) l->BackStyle(0);

    SSCheck1.Click = [this](int i) {
        Frame& cadre = i == 0 ? SSFrame2 : SSFrame1;
        cadre.Visible(SSCheck1(i).Value() == vbChecked);
    };
    List2.Click = [this](int i) {
        if (i == 0 || i == 2)
            Choisir_chapitre(i);
        else
            Choisir_article(i);
    };
    for (int i : {0, 1}) Regle_date(Text1(i), Message_si_invalide::DateIncorrecte);
    Text1.KeyDown = [this](int i, int& k, int) {
        if (i == 0 && k == vbKeyDown) Text1(1).SetFocus();
        if (i == 1 && k == vbKeyUp) Text1(0).SetFocus();
    };
    Text1.KeyPress = [this](int i, int& k) {
        if (i == 0 && k == vbKeyReturn) {
            k = 0;
            Text1(1).SetFocus();
        }
    };
    Image3.Click = [this](int i) {
        Image3(i).BorderStyle(0);
        if (i == 0)
            Appliquer_filtre();
        else
            Annuler_filtre();
    };
    Image3.MouseMove = [this](int i, int, int, float, float) { Image3(i).BorderStyle(1); };
    SSPanel2.MouseMove = [this](int, int, float, float) {
        Image3(0).BorderStyle(0);
        Image3(1).BorderStyle(0);
    };
}

forms::Grid& F23G::Grille(int t) {
    forms::Grid* g[] = {&Grid1, &Grid2, &Grid3};
    return *g[t];
}

forms::Image& F23G::Bouton(int t, int i) {
    forms::Tableau<forms::Image>* images[] = {&Image1, &Image12, &Image13};
    return (*images[t])(i);
}

forms::ListBox& F23G::Cles(int t) {
    forms::ListBox* l[] = {&List1, &List21, &List31};
    return *l[t];
}

forms::ListBox& F23G::Beneficiaires(int t) {
    forms::ListBox* l[] = {&List3, &List23, &List33};
    return *l[t];
}

void F23G::Form_Load() {
    forms::Centrer_form(*this);
    Caption(" ");
    Lister_chapitres();
    Preparer_grilles();
    SSTab1.Tab(0);

    dao::Database& base = store::etat().Base_donnees;
    dao::Recordset rs = base.OpenRecordset("Select * from Agents");
    for (; !rs.Eof(); rs.MoveNext())
        agents_[rs("num").Long()] = {rs("Nom").Text(), rs("Prenom").Text(), rs("a_nom").Text(),
                                     rs("a_prenom").Text()};
    rs.Close();
    rs = base.OpenRecordset("Select * from Articles");
    for (; !rs.Eof(); rs.MoveNext()) articles_[rs("num").Long()] = {rs("code").Text(), rs("libelle").Text()};
    rs.Close();

    Remplir_aides();
    Remplir_prets();
    Remplir_depenses_fonct();
}

void F23G::Lister_chapitres() {
    dao::Database& base = store::etat().Base_donnees;
    std::unordered_set<int64_t> avec_articles;
    dao::Recordset rs = base.OpenRecordset("select distinct Num_Chapitre from Articles");
    for (; !rs.Eof(); rs.MoveNext()) avec_articles.insert(rs("Num_Chapitre").Long());
    rs.Close();
    rs = base.OpenRecordset("select * from Chapitres order by code");
    for (; !rs.Eof(); rs.MoveNext()) {
        const int64_t num = rs("num").Long();
        if (!avec_articles.count(num)) continue;
        List2(0).AddItem(rs("libelle").Text());
        List2(2).AddItem(rs("libelle").Text());
        List22(0).AddItem(rt::Nombre_texte(num));
    }
    rs.Close();
    if (List2(2).ListCount() > 0) List2(2).ListIndex(0);
    if (List2(0).ListCount() > 0) List2(0).ListIndex(0);
}

void F23G::Preparer_grilles() {
    for (int t = 0; t < 3; ++t)
        for (int c = 0; c < 9; ++c) {
            Grille(t).ColWidth(c, Largeurs[c]);
            Grille(t).ColAlignment(c, Alignements[c]);
        }
}

void F23G::Remplir_aides() {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Depenses where Type_Dep = ? order by num_chapitre, Date, num", {dao::Variant(1)});
    Remplir(0, rs);
}

void F23G::Remplir_prets() {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Depenses where Type_Dep = ? order by num_chapitre, Date, num", {dao::Variant(2)});
    Remplir(1, rs);
}

void F23G::Remplir_depenses_fonct() {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Depenses where Type_Dep = ? order by num_chapitre, Date, num", {dao::Variant(3)});
    Remplir(2, rs);
}

void F23G::Remplir(int t, dao::Recordset& rs) {
    const bool arabe = store::etat().Langue == 1;
    forms::Grid& g = Grille(t);
    Sablier sablier;
    Vider_grille(g);
    forms::ListBox& cles = Cles(t);
    forms::ListBox& beneficiaires = Beneficiaires(t);
    forms::ListBox& libelles = List4(t + 1);
    cles.Clear();
    beneficiaires.Clear();
    libelles.Clear();

    const bool vide = rs.Eof();
    Bouton(t, 0).Visible(!vide);
    Bouton(t, 1).Visible(!vide);
    g.Enabled(!vide);
    if (vide) {
        rs.Close();
        return;
    }

    int i = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++i) {
        if (i > 0) g.AddItem("");
        g.TextMatrix(i, 0, rt::Nombre_texte(i + 1));
        const dao::Variant date = rs("Date").Value();
        g.TextMatrix(i, 1, date.is_null() ? "" : date.to_date()->dmy());
        // The lists stay in step with the rows: an article or a beneficiary not
        // found leaves an empty label and "-1".
        const auto a = articles_.find(rs("Num_Article").Long());
        if (a != articles_.end()) g.TextMatrix(i, 2, a->second.code);
        libelles.AddItem(a != articles_.end() ? a->second.libelle : std::string());
        const auto b = agents_.find(rs("num_agent").Long());
        if (b != agents_.end()) {
            g.TextMatrix(i, 4, arabe ? " " + b->second.a_nom : "  " + b->second.nom);
            g.TextMatrix(i, 5, arabe ? " " + b->second.a_prenom : "  " + b->second.prenom);
            beneficiaires.AddItem(rt::Nombre_texte(b->first));
        } else {
            beneficiaires.AddItem("-1");
        }
        const int64_t page = rs("Page").Long();
        if (page > 0) g.TextMatrix(i, 8, rt::Nombre_texte(page));
        const dao::Variant objet = rs("objet").Value();
        g.TextMatrix(i, 6, objet.is_null() ? "" : " " + rt::Trim(objet.to_text()));
        g.TextMatrix(i, 7, rt::Format(rs("montant").Double(), Masque_liste) + " ");
        cles.AddItem(rt::Nombre_texte(rs("num").Long()));
        if (i > Limite_affichage) {
            forms::MsgBox("Nombre limite autorisé à l'affichage atteint", forms::vbCritical, Titre);
            break;
        }
    }
    rs.Close();
    Choisir_ligne(t, 0);
}

void F23G::Choisir_ligne(int t, int ligne) {
    forms::Grid& g = Grille(t);
    if (ligne < 0 || ligne >= g.Rows()) return;
    lignes_[t] = ligne;
    Surligner_ligne(g, ligne);
}

// ---- Chapter and article lists ---------------------------------------------------

void F23G::Choisir_chapitre(int liste) {
    store::Etat& e = store::etat();
    const int i = List2(liste).ListIndex();
    forms::ListBox& articles = List2(liste + 1);
    articles.Clear();
    List22(1).Clear();
    if (liste == 0) List32.Clear();
    if (i < 0) return;
    e.Chapitre_choisi = Cle_lue(List22(0).List(i));
    dao::Recordset rs = e.Base_donnees.OpenRecordset("select * from Articles where num_Chapitre = ? order by code",
                                                     {dao::Variant(e.Chapitre_choisi)});
    for (; !rs.Eof(); rs.MoveNext()) {
        articles.AddItem(rt::Trim(rs("libelle").Text()));
        List22(1).AddItem(rt::Nombre_texte(rs("num").Long()));
        if (liste == 0) List32.AddItem(rs("code").Text());
    }
    rs.Close();
    if (articles.ListCount() > 0) articles.ListIndex(0);
}

void F23G::Choisir_article(int liste) {
    store::Etat& e = store::etat();
    const int i = List2(liste).ListIndex();
    if (i < 0) return;
    e.Article_courant = Cle_lue(List22(1).List(i));
    if (liste == 1) {
        Label4(1).Caption(List32.List(i));
        Label4(3).Caption(List2(1).List(i));
    }
}

// ---- Correct, zoom, quit, filter ------------------------------------------------------

void F23G::Corriger(int t) {
    forms::Grid& g = Grille(t);
    const int r = lignes_[t];
    if (Cles(t).ListCount() == 0 || r >= Cles(t).ListCount()) return;
    // A row moved once is not moved again until its tab is refilled.
    if (!rt::Trim(g.TextMatrix(r, 3)).empty()) return;
    Label4(0).Caption(g.TextMatrix(r, 2));
    Label4(2).Caption(List4(t + 1).List(r));
    montant_ = Montant_lu(g.TextMatrix(r, 7));
    cle_ = Cle_lue(Cles(t).List(r));
    nature_ = t + 1;
    if (List2(0).ListCount() > 0) {
        List2(0).ListIndex(0);
    } else {
        List2(1).Clear();
        Label4(1).Caption("");
        Label4(3).Caption("");
    }
    SSTab1.Enabled(false);
    SSPanel1.Visible(true);
}

void F23G::Confirmer() {
    Appliquer_imputation();
    Annuler();
}

void F23G::Annuler() {
    SSTab1.Enabled(true);
    SSPanel1.Visible(false);
}

void F23G::Appliquer_imputation() {
    store::Etat& e = store::etat();
    // No article to move onto (no chapter holds one): nothing to write.
    if (List2(1).ListIndex() < 0) return;
    const double credit = Au_centime(Credit_article_num(e.Article_courant));
    if (montant_ > credit) {
        forms::MsgBox("Crédits insuffisants", forms::vbCritical, "ATTENTION");
        return;
    }
    dao::Recordset rs =
        e.Base_donnees.OpenRecordset("select * from Depenses where num = ?", {dao::Variant(cle_)});
    if (rs.Eof()) {
        rs.Close();
        forms::MsgBox("Enregistrement introuvable", forms::vbCritical, "ATTENTION");
        return;
    }
    rs.Edit();
    rs("Num_Chapitre") = dao::Variant(e.Chapitre_choisi);
    rs("Num_Article") = dao::Variant(e.Article_courant);
    rs.Update();
    rs.Close();
    const int t = nature_ - 1;
    Grille(t).TextMatrix(lignes_[t], 3, rt::Trim(Label4(1).Caption()));
    forms::MsgBox("Correction effectuée avec succès", forms::vbInformation, Titre);
}

void F23G::Zoom(int t) {
    if (t == 2) {
        forms::MsgBox("ZOOM Impossible", forms::vbOKOnly, Titre);
        return;
    }
    const int r = lignes_[t];
    if (r >= Beneficiaires(t).ListCount()) return;
    store::Etat& e = store::etat();
    e.Agent_zoom = Cle_lue(Beneficiaires(t).List(r));
    if (e.Agent_zoom <= -1) return;
    if (Ouvrir_consultation) Ouvrir_consultation();
}

void F23G::Filtre(int t) {
    nature_ = t + 1;
    if (List2(2).ListCount() > 0) List2(2).ListIndex(0);
    SSTab1.Enabled(false);
    SSPanel2.Visible(true);
}

void F23G::Appliquer_filtre() {
    if (!Filtrer_depenses()) return;
    Annuler_filtre();
}

void F23G::Annuler_filtre() {
    SSTab1.Enabled(true);
    SSPanel2.Visible(false);
}

bool F23G::Filtrer_depenses() {
    store::Etat& e = store::etat();
    const bool periode = SSCheck1(0).Value() == forms::vbChecked;
    const bool article = SSCheck1(1).Value() == forms::vbChecked;
    // An article criterion with no article to choose is no criterion.
    if ((!periode && !article) || (article && List2(3).ListIndex() < 0)) {
        forms::MsgBox("Critère de filtre omis", forms::vbCritical, "ATTENTION");
        return false;
    }
    std::string sql = "select * from Depenses where Type_Dep = ?";
    std::vector<dao::Variant> valeurs = {dao::Variant(nature_)};
    if (periode) {
        const std::string du = rt::Trim(Text1(0).Text());
        const std::string au = rt::Trim(Text1(1).Text());
        if (rt::Len(du) < 10 || rt::Len(au) < 10) {
            forms::MsgBox("Saisie de date incomplète", forms::vbCritical, "ATTENTION");
            return false;
        }
        // The boxes are checked when they are left; the picture comes here first.
        for (int i : {0, 1}) {
            if (!Date_acceptee(Text1(i).Text())) {
                forms::MsgBox("Date incorrecte", forms::vbCritical, "ATTENTION");
                Text1(i).Text("");
                return false;
            }
        }
        const rt::Date debut = *Date_saisie(du), fin = *Date_saisie(au);
        if (fin.days() < debut.days()) {
            forms::MsgBox("Dates inversées", forms::vbCritical, "ATTENTION");
            return false;
        }
        sql += " and date >= ? and Date < ?";
        valeurs.emplace_back(debut);
        valeurs.emplace_back(rt::Date::from_days(fin.days() + 1));
    }
    if (article) {
        sql += " and num_article = ?";
        valeurs.emplace_back(e.Article_courant);
    }
    sql += " order by date, num";
    dao::Recordset rs = e.Base_donnees.OpenRecordset(sql, valeurs);
    if (rs.Eof()) {
        rs.Close();
        forms::MsgBox("Aucune dépense selon ces critères", forms::vbCritical, "ATTENTION");
        return false;
    }
    Remplir(nature_ - 1, rs);
    return true;
}

// ---- Hover -------------------------------------------------------------------------

void F23G::Survoler(int t, int i) {
    forms::Image& im = Bouton(t, i);
    im.BorderStyle(1);
    Label5.Container(SSTab1.Page(t));
    Label5.Move(im.Left() - 150, im.Top() + 510, 900, 255);
    Label5.Caption(Survols[i]);
    Label5.Visible(true);
}

void F23G::Effacer_survol() {
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 4; ++i) Bouton(t, i).BorderStyle(0);
    Label5.Visible(false);
}

}  // namespace budget
