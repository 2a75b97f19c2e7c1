#include "budget/d_fonct.h"

#include <algorithm>

#include "budget/commun.h"
#include "store/credit.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/chapitres.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr const char* Requete_chapitres = "select * from Chapitres order by code";
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
// The window, its panels, the articles' grid and the entry on its right widen
// by what the grid's columns take beyond their former 940, 3460 and 1580 twips;
// the chosen chapter's label (forty letters) and article's code (twelve) show
// whole in their frames, and the running list its objects (thirty letters):
// the entry's width, 5640 twips before, grows by what the wider of them takes.
constexpr int Elargissement_grille =
    D_Fonct::Largeur_code - 940 + D_Fonct::Largeur_libelle - 3460 + forms::Largeur_colonne_somme - 1580;
constexpr int Boite_libelle = forms::Largeur_boite_champ(40), Boite_code = forms::Largeur_boite_champ(12);
constexpr int Largeur_saisie = std::max(1080 + Boite_libelle, Saisies_faites::Largeur_entiere(30));
constexpr int Elargissement = Elargissement_grille + Largeur_saisie - 5640;
}  // namespace

D_Fonct::D_Fonct() : Form("D_Fonct") {
    using namespace forms;
    Caption(" Dépenses de fonctionnement ");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, 13020 + Elargissement, 7260);

    // Header.
    Label2.Load(3).Move(120, 150, 3600, 330);
    Label2(3).Caption("Crédits disponibles");
    Label2(3).FontBold(true);
    Label2(3).FontSize(10);
    Label2(3).ForeColor(Bleu_fonce);
    Shape1.Load(1).Move(4200, 90, 1800, 420);
    Shape1(1).Visible(false);
    Label3.Move(4260, 150, 1680, 300);
    Label3.Caption("Autre Chapitre");
    Label3.Alignment(vbCenter);
    Label3.FontUnderline(true);
    Label3.ForeColor(vbBlue);
    Label3.BackStyle(0);
    Label3.Click = [this] { Autre_chapitre(); };
    KeyPreview(true);  // the link's key (Form_KeyDown)
    // The link is framed while the pointer is over it.
    Survol_de(*this).Ajouter({&Label3}, [this] { Shape1(1).Visible(true); }, [this] { Shape1(1).Visible(false); },
                             {&Shape1(1)});
    Libelle(Label2.Load(6), "Dépenses de fonctionnement", "نفقات التسيير");
    Label2(6).Move(120 + 6900 + Elargissement_grille, 120, Largeur_saisie, 375);
    Label2(6).FontSize(12);
    Label2(6).FontBold(true);
    Label2(6).Alignment(vbCenter);

    const int y_panneaux = 600;
    const int l_panneaux = 12660 + Elargissement;
    const int h_panneaux = 6120;

    // The chapter panel.
    SSPanel1.Move(120, y_panneaux, l_panneaux, h_panneaux);
    List3.Move(1800, 360, 7800 + Elargissement, 5040);
    Image2.Load(0, SSPanel1).Move(10080 + Elargissement, 1800, 540, 540);
    Image2(0).Picture("valider");
    Image2(0).ToolTipText("Choisir ce chapitre");
    Image2.Load(1, SSPanel1).Move(10080 + Elargissement, 2760, 540, 540);
    Image2(1).Picture("annuler");
    Image2(1).ToolTipText("Retour");
    Boutons(Image2);
    Image2.Click = [this](int i) {
        if (i == 0)
            Choisir_chapitre();
        else
            Fermer_panneau_chapitres();
    };
    List3.DblClick = [this] { Choisir_chapitre(); };
    Image2(1).Revient_a_la_saisie();  // back to the expense as it was typed: nothing to ask

    // The entry panel: articles in credit on the left, entry and running list on the right.
    SSPanel2.Move(120, y_panneaux, l_panneaux, h_panneaux);
    SSPanel2.Visible(false);
    const int y_titres1 = 120;
    Poser_titres_articles(Articles, Label2, SSPanel2, 60, y_titres1);
    Grid1.Move(60, y_titres1 + 270, 6700 + Elargissement_grille, 5550);
    Grid1.Click = [this] { Choisir_article(Grid1.Row()); };

    const int xd = 6900 + Elargissement_grille;
    Poser_etiquettes_saisie(Label1, SSPanel2, xd, 120);
    Label1.Load(25, SSPanel2).Move(xd + 1080, 120, Boite_libelle, 315);
    Label1(25).BorderStyle(1);
    Label1.Load(26, SSPanel2).Move(xd + 1080, 495, Boite_code, 315);
    Label1(26).BorderStyle(1);
    Label1(26).Alignment(vbCenter);
    Text1.Load(0, SSPanel2).Move(xd + 1080, 870, 1500, 315);
    Text1.Load(1, SSPanel2).Move(xd + 1080, 1245, 1500, 315);
    Text1(1).Alignment(vbRightJustify);
    Libelle(Label1.Load(23, SSPanel2), "Objet", "الـمـوضـوع");
    Label1(23).Move(xd, 1650, 1000, 255);
    Text1.Load(2, SSPanel2).Move(xd + 1080, 1620, 4560, 315);
    Text1(2).MaxLength(30);
    Poser_boutons_saisie(Image1, SSPanel2, xd + 3000, 900, [this] { Enregistrer(); }, [this] { Unload(); });
    // Tab from the last box reaches the save picture, then the quit.
    Lire_apres_les_champs({&Image1(0), &Image1(1)});

    const int y_titres2 = 2160;
    Saisies.Poser_titres(Label2, Label1, SSPanel2, xd, y_titres2, "Objet", "الـمـوضـوع");
    Grid2.Move(xd, y_titres2 + 270, Largeur_saisie, 3000);
    Saisies.Poser_total(Label1, SSPanel2, xd, 5520, Largeur_saisie - 240);

    // Typing. The date is checked on leaving only once an object is typed.
    Regle_date(Text1(0), Message_si_invalide::Aucun, Date_vide::Refusee, [this] { return !Text1(2).Text().empty(); });
    Regle_montant(Text1(1), "Montant");
    Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2)}, [this] {
        if (Image1(0).Enabled()) Enregistrer();
    });
}

void D_Fonct::Form_KeyDown(int& KeyCode, int Shift) {
    if (Panneau.Touche(KeyCode, Shift)) KeyCode = 0;
}

void D_Fonct::Form_Load() {
    store::Etat& e = store::etat();
    Caption(" Dépenses de fonctionnement ");
    forms::Placer_sous_principale(*this, 350);
    Preparer_grille();

    chapitres_ = e.Base_donnees.OpenRecordset(Requete_chapitres);
    Panneau.Remplir();

    Text1(0).Text(rt::Date::today().dmy());
    forms::Libeller(*this, e.Langue);
    Autre_chapitre();
}

void D_Fonct::Preparer_grille() {
    Articles.Disposer();
    Saisies.Disposer();
}

void D_Fonct::Autre_chapitre() { Panneau.Montrer(); }

void D_Fonct::Fermer_panneau_chapitres() { Panneau.Fermer(); }

void D_Fonct::Choisir_chapitre() {
    const bool choisi = Panneau.Choisir([this](int64_t chapitre) {
        chapitre_liste_ = chapitre;
        Lister_articles_crediteurs();
    });
    // The clerk types next: the focus leaves the chapter list, hidden now.
    if (choisi && Image1(0).Enabled()) Text1(0).SetFocus();
}

void D_Fonct::Lister_articles_crediteurs() {
    Articles.Vider();
    for (const store::Article_credite& a : store::Articles_en_credit(chapitre_liste_)) {
        Articles.Ajouter({rt::Nombre_texte(Articles.Nombre() + 1), a.code, " " + a.libelle, Articles.Montant(3, a.credit)},
                         a.num, {rt::Nombre_texte(a.chapitre)});
    }

    if (Articles.Nombre() == 0) {
        // Nothing to charge: no article stays chosen from an earlier chapter.
        for (int i : {25, 26}) {
            Label1(i).Caption("");
            Label1(i).Tag("");
        }
        credit_choisi_ = 0;
        forms::MsgBox("Aucun crédit disponible sur ce chapitre", forms::vbCritical, "ATTENTION");
        Grid1.Enabled(false);
        Image1(0).Enabled(false);
        return;
    }
    Grid1.Enabled(true);
    Image1(0).Enabled(true);
    Choisir_article(0);
}

void D_Fonct::Choisir_article(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Articles.Surligner(ligne);
    const std::string chapitre = rt::Trim(List1.List(ligne));
    Label1(25).Tag(chapitre);
    std::string libelle;
    if (!chapitre.empty() && chapitres_.IsSet()) {
        chapitres_.FindFirst("Num = ?", {dao::Variant(forms::Cle_lue(chapitre))});
        if (!chapitres_.NoMatch()) libelle = chapitres_("libelle").Text();
    }
    Label1(25).Caption(libelle);
    Label1(26).Caption(rt::Trim(Grid1.TextMatrix(ligne, 1)));
    Label1(26).Tag(rt::Trim(List2.List(ligne)));
    credit_choisi_ = forms::Montant_lu(Grid1.TextMatrix(ligne, 3));
}

bool D_Fonct::Controle_depense() {
    store::Etat& e = store::etat();
    if (!Date_entree_valide(Text1(0))) return false;
    if (!forms::Montant_accepte(Text1(1), "Montant")) return false;
    // An amount of 0 or below is no expense: it is refused as a missing one.
    const double montant = rt::Montant_au_centime(forms::Montant_lu(Text1(1).Text()));
    if (rt::Trim(Text1(1).Text()).empty() || !rt::Montant_stocke(montant)) {
        forms::Refuser(Text1(1), "Saisie incomplète", forms::vbCritical, Titre);
        return false;
    }
    if (forms::Refuser_si_vide({&Text1(2)}, "Saisie incomplète", forms::vbCritical, Titre)) return false;
    if (rt::Trim(Label1(26).Tag()).empty()) {
        forms::MsgBox("Saisie incomplète", forms::vbCritical, Titre);
        return false;
    }
    // The credit as it stands now (expenses saved since the listing included),
    // compared in whole centimes.
    e.Article_courant = forms::Cle_lue(Label1(26).Tag());
    store::Credit_disponible();
    credit_choisi_ = e.Credit_article;
    if (!rt::Montant_couvert(montant, credit_choisi_)) {
        forms::Refuser(Text1(1), "Crédit insuffisant", forms::vbCritical, Titre);
        return false;
    }
    return true;
}

void D_Fonct::Montrer_nouveau_credit(int64_t article) {
    store::Etat& e = store::etat();
    e.Article_courant = article;
    store::Credit_disponible();
    credit_choisi_ = e.Credit_article;
    for (int i = 0; i < Articles.Nombre(); ++i)
        if (Articles.Cle(i) == article) Grid1.TextMatrix(i, 3, Articles.Montant(3, e.Credit_article));
}

void D_Fonct::Rouvrir_chapitres() { propres_.Rouvrir(); }

void D_Fonct::Ouvrir_recordsets_propres() {
    dao::Database& base = store::etat().Base_donnees;
    chapitres_ = base.OpenRecordset(Requete_chapitres);
}

void D_Fonct::Enregistrer() {
    if (Controle_depense()) Enregistrer_depense();
}

void D_Fonct::Enregistrer_depense() {
    store::Etat& e = store::etat();
    const std::string date = rt::Trim(Text1(0).Text());
    const double montant = rt::Montant_au_centime(forms::Montant_lu(Text1(1).Text()));
    const std::string objet = rt::Left(rt::Trim(Text1(2).Text()), 30);
    Rouvrir_chapitres();
    dao::Recordset& t = e.Table_depenses;
    t.AddNew();
    Ecrire_imputation(t, date, forms::Cle_lue(Label1(25).Tag()), forms::Cle_lue(Label1(26).Tag()), montant);
    t("num_agent") = dao::Variant(-1);
    t("type_dep") = dao::Variant(3);
    t("flag_remb") = dao::Variant(1);
    t("objet") = dao::Variant(objet);
    t.Update();

    Saisies.Noter(date, montant, " " + objet);
    Montrer_nouveau_credit(forms::Cle_lue(Label1(26).Tag()));
    Saisie_enregistree();  // what the boxes show is saved, no longer typed work
    forms::MsgBox("Dépense enregistrée avec succès", forms::vbInformation, Titre);
    Text1(1).Text("");
    Text1(2).Text("");
    // The next expense starts at the entry's first box, its date ready to be typed over.
    Text1(0).SetFocus();
}

}  // namespace budget
