/*
 * The article picker: the chapters go into List2(0) with their keys hidden in List22(0), and
 * choosing one fills List2(1) with its articles, their keys in List22(1) and their codes in
 * List32, all at the same index. A click on an article shows it in the red frame and copies it
 * into the shared state. Valider stores the key, code and trimmed label, then unloads. Annuler and
 * a close from the window's control menu set Article_courant to -1 instead.
 */
#include "budget/q_art.h"

#include "store/chapitres.h"
#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace budget {

namespace {
// The chapters' and the articles' labels (forty letters) whole in their lists,
// beside the scroll bar; the article's code (twelve) whole in its frame.
constexpr int Largeur_liste = forms::Largeur_boite_champ(40) + 300;
// The first list starts at 120 and the second at 240 + Largeur_liste, so the extra 240 leaves a
// 120-twip gap between them and 120 twips on the right.
constexpr int Largeur_panneau = 120 + 2 * Largeur_liste + 240;
}  // namespace

Q_Art::Q_Art() : Form("Q_Art") {
    using namespace forms;
    Caption(" ");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, Largeur_panneau + 240, 5700);

    SSPanel1.Move(60, 60, Largeur_panneau, 5160);

    // The article highlighted, inside a red frame.
    Shape1.Move(120, 120, Largeur_panneau - 240, 555);
    Shape1.BorderColor(vbRed);
    Shape1.BorderWidth(2);
    Label4.Load(0, SSPanel1).Move(240, 255, 720, 255);
    Label4(0).Caption("Article");
    Label4(0).FontBold(true);
    Label4.Load(1, SSPanel1).Move(1020, 210, Largeur_boite_champ(12), 315);
    Label4(1).BorderStyle(1);
    Label4(1).Alignment(vbCenter);
    Label4.Load(3, SSPanel1).Move(1020 + Largeur_boite_champ(12) + 120, 210, 6480, 315);
    Label4(3).BorderStyle(1);

    Label1.Load(0, SSPanel1).Move(120, 810, Largeur_liste, 255);
    Label1(0).Caption("Chapitre");
    Label1(0).Alignment(vbCenter);
    Label1.Load(1, SSPanel1).Move(240 + Largeur_liste, 810, Largeur_liste, 255);
    Label1(1).Caption("Article");
    Label1(1).Alignment(vbCenter);
    List2.Load(0, SSPanel1).Move(120, 1080, Largeur_liste, 3240);
    List2.Load(1, SSPanel1).Move(240 + Largeur_liste, 1080, Largeur_liste, 3240);
    // Hidden key lists: entry i holds the key of visible row i, read through Chapitres() and
    // Articles().
    List22.Load(0, SSPanel1).Visible(false);
    List22.Load(1, SSPanel1).Visible(false);
    List32.Visible(false);

    Image2.Load(0, SSPanel1).Move(Largeur_panneau / 2 - 1230, 4440, 540, 540);
    Image2(0).Picture("valider");
    Image2(0).ToolTipText("Valider");
    Image2.Load(1, SSPanel1).Move(Largeur_panneau / 2 + 690, 4440, 540, 540);
    Image2(1).Picture("annuler");
    Image2(1).ToolTipText("Annuler");
    Boutons(Image2);

    // The handler gets the array index: 0 is the chapter list, 1 the article list.
    List2.Click = [this](int i) {
        if (i == 0)
            Choisir_chapitre();
        else
            Choisir_article();
    };
    // A double click on a chapter does nothing; only an article can be chosen this way.
    List2.DblClick = [this](int i) {
        if (i == 1) Valider();
    };
    // Enter from the chapters to their articles; on an article, the choice.
    Ordre_saisie(*this, {&List2(0), &List2(1)}, [this] { Valider(); });
    Image2.Click = [this](int i) {
        if (i == 0)
            Valider();
        else
            Annuler();
    };
}

void Q_Art::Form_Load() {
    forms::Centrer_form(*this);
    Caption(" ");
    Lister_chapitres();
}

void Q_Art::Form_QueryUnload(int&, int UnloadMode) {
    // Closed by the system rather than by its pictures: as a cancel.
    if (UnloadMode == forms::vbFormControlMenu) store::etat().Article_courant = -1;
}

void Q_Art::Lister_chapitres() {
    forms::Liste_cles chapitres = Chapitres();
    int choisie = 0;
    for (const store::Chapitre_liste& c : store::Chapitres_avec_articles()) {
        // The chapter whose code reads as 90 is preselected, and Nombre() taken before Ajouter is
        // the index it will get. With no such chapter the first one stays chosen; if several
        // match, the last one wins.
        if (rt::Val(c.code) == 90) choisie = chapitres.Nombre();
        chapitres.Ajouter(c.libelle, c.num);
    }
    if (List2(0).ListCount() > 0) {
        List2(0).ListIndex(choisie);
    } else {
        // No chapter has articles, so the frame says so and nothing is selected.
        Label4(3).Caption("Aucun article");
    }
}

void Q_Art::Choisir_chapitre() {
    store::Etat& e = store::etat();
    forms::Liste_cles articles = Articles();
    // Cleared before the index test, so a chapter list with no selection leaves no stale articles
    // behind.
    articles.Vider();
    const int i = List2(0).ListIndex();
    if (i < 0) return;
    e.Chapitre_choisi = Chapitres().Cle(i);
    store::Lister_articles(e.Chapitre_choisi, articles);
    if (List2(1).ListCount() > 0) List2(1).ListIndex(0);
}

void Q_Art::Choisir_article() {
    store::Etat& e = store::etat();
    const int i = List2(1).ListIndex();
    if (i < 0) return;
    e.Article_courant = Articles().Cle(i);
    // The code comes from List32, which shares its index with the article list.
    Label4(1).Caption(List32.List(i));
    Label4(3).Caption(List2(1).List(i));
    e.Code_article_choisi = Label4(1).Caption();
    e.Libelle_article_choisi = Label4(3).Caption();
}

void Q_Art::Valider() {
    store::Etat& e = store::etat();
    const int i = List2(1).ListIndex();
    if (i < 0) return;
    e.Article_courant = Articles().Cle(i);
    // Reads the list again rather than the frame labels, so a valid selection is enough even if no
    // click ran Choisir_article.
    e.Code_article_choisi = List32.List(i);
    e.Libelle_article_choisi = rt::Trim(List2(1).List(i));
    Unload();
}

void Q_Art::Annuler() {
    // -1 is what the caller checks to see that no article was chosen.
    store::etat().Article_courant = -1;
    Unload();
}

}  // namespace budget
