#include "budget/new_rect.h"

#include <algorithm>

#include "store/chapitres.h"
#include "budget/commun.h"
#include "store/credit.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr const char* Requete_chapitres = "select * from Chapitres order by code";
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
}  // namespace

namespace {
// The window, the articles' grid and what stands on its right widen with the
// labels, the codes and the credits.
constexpr int Elargissement =
    New_Rect::Largeur_libelle - 3340 + New_Rect::Largeur_code - 1220 + forms::Largeur_colonne_somme - 1320;
// The chapter's and the article's codes, framed, and the chapters' list show a code whole.
constexpr int Largeur_code_encadre = forms::Largeur_boite_champ(12);
// What stands on the right, 5880 twips before, widens the window by what the
// running list takes to show its chapter and article codes whole.
constexpr int Largeur_saisie = std::max(5880, Saisies_faites::Largeur_entiere(12 + 1 + 12));
}  // namespace

New_Rect::New_Rect() : Form("New_Rect") {
    using namespace forms;
    Caption("  Enregistrement des Recettes ");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, 13140 + Elargissement + Largeur_saisie - 5880, 6900);

    // Left: the chapter chooser and the articles with their credit.
    Libelle(Label2.Load(0), " Chapitre", "الباب");
    Label2(0).Move(120, 150, 920, 255);
    Combo1.Move(1140, 105, Largeur_code_encadre + 300, 315);
    Combo1.Style(vbComboDropdownList);
    Combo1.Click = [this] { Choisir_chapitre(); };
    // The chosen chapter's label: "Chapitre - Article" until a chapter is chosen
    // (and, in Arabic, its Arabic caption until the next choice after load).
    Libelle(Label2.Load(3), "Chapitre - Article", "الباب/المادة");
    Label2(3).Move(120, 540, 6500, 300);
    Label2(3).FontBold(true);
    Label2(3).ForeColor(Bleu_fonce);
    const int y_titres1 = 900;
    Poser_titres_articles(Articles, Label2, *this, 120, y_titres1);
    Grid1.Move(120, y_titres1 + 270, 6600 + Elargissement, 5000);
    Grid1.Click = [this] { Choisir_article(Grid1.Row()); };

    // Right: the entry and the receipts saved since the window opened.
    const int xd = 6960 + Elargissement;
    Libelle(Label2.Load(6), "Recettes", "إيـرادات");
    Label2(6).Move(xd, 105, Largeur_saisie, 375);
    Label2(6).FontSize(12);
    Label2(6).FontBold(true);
    Label2(6).Alignment(vbCenter);
    Poser_etiquettes_saisie(Label1, *this, xd, 600);
    Label1.Load(25).Move(xd + 1080, 600, Largeur_code_encadre, 315);
    Label1(25).BorderStyle(1);
    Label1(25).Alignment(vbCenter);
    Label1.Load(26).Move(xd + 1080, 975, Largeur_code_encadre, 315);
    Label1(26).BorderStyle(1);
    Label1(26).Alignment(vbCenter);
    Text1.Load(0).Move(xd + 1080, 1350, 1500, 315);
    Text1.Load(1).Move(xd + 1080, 1725, 1500, 315);
    Text1(1).Alignment(vbRightJustify);
    Poser_boutons_saisie(Image1, *this, xd + 3000, 1350, [this] { Enregistrer(); }, [this] { Unload(); });
    // Beside the two boxes: Tab from the amount reaches the save, then the quit.
    Lire_apres_les_champs({&Image1(0), &Image1(1)});

    const int y_titres2 = 2400;
    Saisies.Poser_titres(Label2, Label1, *this, xd, y_titres2, "Chap/Article", "الباب/المادة");
    Grid2.Move(xd, y_titres2 + 270, Largeur_saisie, 3000);
    Saisies.Poser_total(Label1, *this, xd, 5970, Largeur_saisie - 240);

    // Typing: the date box, then the amount box; Enter in the amount saves.
    Regle_date(Text1(0), Message_si_invalide::Aucun, Date_vide::Refusee);
    Regle_montant(Text1(1), "Montant");
    Ordre_saisie(*this, {&Combo1, &Text1(0), &Text1(1)}, [this] { Enregistrer(); });
}

void New_Rect::Form_Load() {
    store::Etat& e = store::etat();
    Caption("  Enregistrement des Recettes ");
    forms::Placer_sous_principale(*this, 250);
    Preparer_grille();

    chapitres_ = e.Base_donnees.OpenRecordset(Requete_chapitres);
    for (const store::Chapitre_liste& c : store::Chapitres_avec_articles()) Chapitres.Ajouter(c.code, c.num, {c.libelle});
    if (Combo1.ListCount() > 0) Combo1.ListIndex(0);

    Text1(0).Text(rt::Date::today().dmy());
    forms::Libeller(*this, e.Langue);
    Text1(0).SetFocus();  // the clerk types the date first, not in the chapter list
}

void New_Rect::Preparer_grille() {
    Articles.Disposer();
    Saisies.Disposer();
}

void New_Rect::Choisir_chapitre() {
    store::Etat& e = store::etat();
    Articles.Vider();
    Choisir_article(0);

    const int i = Combo1.ListIndex();
    if (i < 0) return;
    Label2(3).Caption(rt::Trim(Chapitres.Jointe(0, i)));
    Label1(25).Caption(rt::Trim(Combo1.List(i)));
    Label1(25).Tag(rt::Trim(List1.List(i)));

    dao::Recordset rs = e.Base_donnees.OpenRecordset("select * from Articles where num_Chapitre = ? order by code",
                                                     {dao::Variant(Chapitres.Cle(i))});
    if (rs.Eof()) return;
    const std::vector<store::Article_credite> articles = store::Articles_credites(rs);
    rs.Close();

    for (const store::Article_credite& a : articles)
        Articles.Ajouter({rt::Nombre_texte(Articles.Nombre() + 1), a.code, e.Langue == 1 ? a.a_libelle : " " + a.libelle,
                          a.credit > 0 ? Articles.Montant(3, a.credit) : ""},
                         a.num);
    Choisir_article(0);
}

void New_Rect::Choisir_article(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Articles.Surligner(ligne);
    Label1(26).Caption(rt::Trim(Grid1.TextMatrix(ligne, 1)));
    Label1(26).Tag(rt::Trim(List2.List(ligne)));
}

bool New_Rect::Controle_recette() {
    if (!Date_entree_valide(Text1(0))) return false;
    if (!forms::Montant_accepte(Text1(1), "Montant")) return false;
    // An amount of 0 or below is no receipt: it is refused as a missing one.
    if (rt::Trim(Text1(1).Text()).empty() || !rt::Montant_stocke(forms::Montant_lu(Text1(1).Text()))) {
        forms::Refuser(Text1(1), "Saisie incomplète", forms::vbCritical, Titre);
        return false;
    }
    if (rt::Trim(Label1(26).Tag()).empty() || rt::Trim(Label1(25).Tag()).empty()) {
        forms::MsgBox("Saisie incomplète", forms::vbCritical, Titre);
        return false;
    }
    return true;
}

void New_Rect::Rouvrir_chapitres() { propres_.Rouvrir(); }

void New_Rect::Ouvrir_recordsets_propres() {
    chapitres_ = store::etat().Base_donnees.OpenRecordset(Requete_chapitres);
}

void New_Rect::Enregistrer() {
    if (Controle_recette()) Enregistrer_recette();
}

void New_Rect::Enregistrer_recette() {
    store::Etat& e = store::etat();
    const std::string date = rt::Trim(Text1(0).Text());
    const double montant = rt::Montant_au_centime(forms::Montant_lu(Text1(1).Text()));
    Rouvrir_chapitres();
    dao::Recordset& t = e.Table_recettes;
    t.AddNew();
    Ecrire_imputation(t, date, forms::Cle_lue(Label1(25).Tag()), forms::Cle_lue(Label1(26).Tag()), montant);
    t.Update();

    Saisies.Noter(date, montant, Label1(25).Caption() + "/" + Label1(26).Caption());
    Saisie_enregistree();  // what the boxes show is saved, no longer typed work
    forms::MsgBox("Recette enregistrée avec succès", forms::vbInformation, Titre);
    Text1(1).Text("");
    Text1(0).SetFocus();  // the next receipt starts from its date, as the window opens
}

}  // namespace budget
