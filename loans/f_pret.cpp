#include "loans/f_pret.h"

#include "loans/operations/operations.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/chapitres.h"
#include "store/credit.h"
#include "store/etat.h"

namespace loans {

namespace {

constexpr const char* Titre = "Tamervila";
constexpr long Fond = forms::RGB(255, 224, 192);
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);

// A title over its dark shadow.
void Titre_ombre(forms::Label& ombre, forms::Label& titre, int x, int y, int largeur, const std::string& texte) {
    for (forms::Label* l : {&ombre, &titre}) {
        l->Caption(texte);
        l->FontBold(true);
        l->FontSize(12);
        l->BackStyle(0);
        l->Alignment(forms::vbCenter);
    }
    ombre.Move(x + 30, y + 30, largeur, 375);
    ombre.ForeColor(forms::RGB(64, 64, 64));
    titre.Move(x, y, largeur, 375);
    titre.ForeColor(Bleu_fonce);
}

}  // namespace

F_Pret::F_Pret() : Form("F_Pret") {
    using namespace forms;
    Caption("F_Pret");
    Cadre_fixe(*this, vbFixedDialog);
    // The articles' grid holds the longest code (twelve letters) beside the
    // label, the identity boxes the longest establishment (forty letters): the
    // window widens by as much.
    constexpr int plus_grille = 360 + Largeur_code - 1130 + Largeur_libelle - 3640 + forms::Largeur_colonne_somme - 1440,
                  plus_valeur = Largeur_boite_champ(40) - 3480, plus = plus_grille + plus_valeur;
    Move(0, 0, 11844 + 90 + plus, 7680 + 420);
    BackColor(Fond);
    KeyPreview(true);  // Escape in the chapter list (Form_KeyDown)

    // Header: the two titles, the link back to the chapters.
    Titre_ombre(Label2.Load(0), Label2.Load(1), 120, 90, 5400, "Crédits disponibles");
    Titre_ombre(Label2.Load(2), Label2.Load(3), 6360 + plus_grille, 90, 5400 + plus_valeur, "Bénéficiaire");
    Shape1.Move(3960, 540, 1800, 360);
    Shape1.Visible(false);
    Label3.Move(4020, 585, 1680, 270);
    Label3.Caption("Autre Chapitre");
    Label3.Alignment(vbCenter);
    Label3.FontUnderline(true);
    Label3.ForeColor(vbBlue);
    Label3.BackStyle(0);
    Label3.Click = [this] { Autre_chapitre(); };
    Survol_de(*this).Ajouter({&Label3}, [this] { Shape1.Visible(true); }, [this] { Shape1.Visible(false); }, {&Shape1});

    const int y_panneaux = 960;
    const int h_panneaux = 7680 - y_panneaux - 120;

    // The chapter panel.
    // Its caption stands above the list, which would hide it in the middle of the panel.
    SSPanel1.Move(120, y_panneaux, 11600 + plus, h_panneaux);
    Label4.Move(1800, 60, 7800, 270);
    Label4.Caption("Chapitres");
    Label4.Alignment(vbCenter);
    Label4.FontBold(true);
    Label4.BackStyle(0);
    List3.Move(1800, 360, 7800, h_panneaux - 720);
    Rangee_boutons(Image2, SSPanel1, 10080, 1800, 960,
                   {{"ouvrir", "Ouvrir ce chapitre", [this] { Choisir_chapitre(); }},
                    {"annuler", "Retour", [this] { Fermer_panneau_chapitres(); }}},
                   480);
    List3.DblClick = [this] { Choisir_chapitre(); };
    Image2(1).Revient_a_la_saisie();  // back to the grant as it was typed: nothing to ask

    // The entry panel: the articles in credit on the left, the grant on the right.
    SSPanel2.Move(120, y_panneaux, 11600 + plus, h_panneaux);
    SSPanel2.Visible(false);
    Articles.Poser_titres({{Label2.Load(10, SSPanel2), "N°"},
                           {Label2.Load(11, SSPanel2), "Article"},
                           {Label2.Load(12, SSPanel2), "Libellé"},
                           {Label2.Load(13, SSPanel2), "Crédits"}},
                          60, 120);
    Grid1.Move(60, 390, 6560 + plus_grille, h_panneaux - 480);
    Grid1.Click = [this] { Choisir_article(Grid1.Row()); };

    const int xd = 6780 + plus_grille, xv = xd + 1260, lv = 3480 + plus_valeur;
    Label1.Load(0, SSPanel2).Move(xd, 120, 4740 + plus_valeur, 330);  // the title of the kind (slot 5)
    Label1(0).FontBold(true);
    Label1(0).FontSize(10);
    Label1(0).Alignment(vbCenter);
    Label1(0).ForeColor(Bleu_fonce);
    Label1(0).BackStyle(0);
    const char* identite[] = {"Nom", "Prénom", "Fonction", " Lieu d'exercice"};
    for (int i = 0; i < 4; ++i) {
        forms::Legende(Label1.Load(10 + i, SSPanel2), xd, 600 + i * 375, 1200, identite[i]);
        forms::Valeur_encadree(Label1.Load(1 + i, SSPanel2), xv, 570 + i * 375, lv);
    }
    forms::Legende(Label1.Load(14, SSPanel2), xd, 2220, 1200, "Chap");
    forms::Valeur_encadree(Label1.Load(5, SSPanel2), xv, 2190, lv);
    forms::Legende(Label1.Load(15, SSPanel2), xd, 2595, 1200, "Art");
    forms::Valeur_encadree(Label1.Load(6, SSPanel2), xv, 2565, Largeur_boite_champ(12)).Alignment(vbCenter);
    const char* saisie[] = {"Date", "Montant", "Objet"};
    for (int i = 0; i < 3; ++i) {
        forms::Legende(Label1.Load(16 + i, SSPanel2), xd, 3240 + i * 390, 1200, saisie[i]);
        Text1.Load(i, SSPanel2).Move(xv, 3210 + i * 390, i == 2 ? lv : 1500, 315);
    }
    Text1(1).Alignment(vbRightJustify);
    Text1(2).MaxLength(30);
    Rangee_boutons(Image1, SSPanel2, xd + 600, 4800, 1200,
                   {{"enregistrer", "Enregistrer", [this] { Enregistrer_pret(); }},
                    {"annuler", "Annuler", [this] { Annuler(); }},
                    {"calculatrice", "Pourcentage", [this] { Ouvrir_calculatrice(); }}},
                   480);
    // The pictures stand below the boxes but left of their column: Tab goes
    // from the object to the save picture, then to the cancel.
    Lire_apres_les_champs({&Image1(0), &Image1(1), &Image1(2)});

    // The calculator, over the entry panel.
    // Its title at its top: a panel's own caption would stand in its middle,
    // behind the result.
    SSPanel5.Move(xd + 240, 3000, 4200, 2520);
    Titre5.Caption("Pourcentage");
    Titre_panneau(Titre5, SSPanel5.Width()).BackStyle(0);
    SSPanel5.Visible(false);
    forms::Legende(Label1.Load(20), 0, 0, 0, "");  // keeps the indexes of the panel below apart
    Label1(20).Visible(false);
    forms::Legende(Label1.Load(21, SSPanel5), 240, 420, 1000, "Montant");
    forms::Legende(Label1.Load(22, SSPanel5), 240, 810, 1000, "Taux");
    // The rate's box takes as many figures as the amount's.
    forms::Legende(Label1.Load(23, SSPanel5), 3300, 810, 300, "%");
    forms::Legende(Label1.Load(24, SSPanel5), 240, 1230, 1000, "Résultat");
    Text2.Load(0, SSPanel5).Move(1300, 390, 1900, 315);
    Text2.Load(1, SSPanel5).Move(1300, 780, 1900, 315);
    // Figures worked out, no work of the grant's: the calculator closes at once.
    for (int i : {0, 1}) {
        Text2(i).Alignment(vbRightJustify);
        Text2(i).Sans_travail();
    }
    forms::Valeur_encadree(Label1.Load(7, SSPanel5), 1300, 1200, 1900).Alignment(vbRightJustify);
    Rangee_boutons(Image3, SSPanel5, 600, 1740, 1100,
                   {{"calculatrice", "Calculer", [this] { Calculer_pourcentage(); }},
                    {"valider", "Reprendre le résultat", [this] { Fermer_calculatrice(true); }},
                    {"quitter", "Fermer", [this] { Fermer_calculatrice(false); }}},
                   480);

    // Typing: the date is checked when left and again at the save.
    Regle_date(Text1(0), Message_si_invalide::Aucun);
    Regle_montant(Text1(1), "Montant");
    // From the object, the last box, Enter saves as the save picture does.
    Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2)}, [this] { Enregistrer_pret(); });
    Regle_montant(Text2(0), "Montant");
    Regle_nombre(Text2(1), "Taux");
    for (int i : {0, 1}) Text2(i).Change = [this] { Label1(7).Caption(""); };
    Ordre_saisie(*this, {&Text2(0), &Text2(1)}, [this] { Calculer_pourcentage(); });
}

void F_Pret::Form_Load() {
    store::Etat& e = store::etat();
    forms::Placer_sous_principale(*this, 450);
    Articles.Disposer();

    Panneau.Remplir();

    Text1(0).Text(rt::Date::today().dmy());
    for (int i = 1; i <= 4; ++i) Label1(i).Caption(e.Params_dialogue[i].Lire_entier());
    Label1(0).Caption(e.Params_dialogue[5].Lire());
    Articles.Vider();
    Grid1.Enabled(false);
    Autre_chapitre();
}

void F_Pret::Form_QueryUnload(int& Cancel, int) {
    // Closed any other way than by its pictures: nothing was saved.
    (void)Cancel;
    if (!fini_) store::etat().Retour_dialogue = 8;
}

// Escape goes back one level: from the grant's boxes and pictures to the
// article list, from the article list to the chapter choice; in the chapter
// choice it cancels the dialog, a grant typed going only with the clerk's yes.
// The calculator's Escape is its close picture's. F2 is "Autre Chapitre".
void F_Pret::Form_KeyDown(int& KeyCode, int Shift) {
    if (fini_) return;
    if (!SSPanel5.Visible() && Panneau.Touche(KeyCode, Shift)) {
        KeyCode = 0;
        return;
    }
    if (KeyCode != forms::vbKeyEscape || SSPanel5.Visible()) return;
    KeyCode = 0;
    if (SSPanel2.Visible()) {
        if (ActiveControl() != &Grid1 && Grid1.Enabled())
            Grid1.SetFocus();
        else
            Autre_chapitre();
        return;
    }
    if (!Abandon_accepte()) return;
    Annuler();
}

// Escape's character goes no further: the keys above took it.
void F_Pret::Form_KeyPress(int& KeyAscii) {
    if (KeyAscii == 27 && !SSPanel5.Visible()) KeyAscii = 0;
}

void F_Pret::Autre_chapitre() { Panneau.Montrer(); }

void F_Pret::Fermer_panneau_chapitres() { Panneau.Fermer(); }

void F_Pret::Choisir_chapitre() {
    // Another chapter's articles replace the object typed only with the clerk's yes.
    if (!Panneau.Choisir([this](int64_t) { Lister_articles_crediteurs(); }, {&Text1(2)})) return;
    if (Image1(0).Enabled()) Text1(0).SetFocus();
}

void F_Pret::Lister_articles_crediteurs() {
    Articles.Vider();
    for (const store::Article_credite& a : store::Articles_en_credit(Chapitres.Cle_choisie()))
        Articles.Ajouter({rt::Nombre_texte(Articles.Nombre() + 1), a.code, " " + a.libelle, "  " + Articles.Montant(3, a.credit)},
                         a.num, {rt::Nombre_texte(a.chapitre)});
    // The selection belongs to the list just made: none until a row is chosen.
    article_ = 0;
    limite_ = 0;
    for (int i : {5, 6}) Label1(i).Caption("");
    if (Articles.Nombre() == 0) {
        forms::MsgBox("Aucun crédit disponible sur ce chapitre", forms::vbCritical, "ATTENTION");
        Grid1.Enabled(false);
        Image1(0).Enabled(false);
        return;
    }
    Grid1.Enabled(true);
    Image1(0).Enabled(true);
    Grid1.Row(0);
    Choisir_article(0);
}

void F_Pret::Choisir_article(int ligne) {
    if (ligne < 0 || ligne >= Articles.Nombre()) return;
    // The article chosen already: nothing typed changes. Another one puts its
    // label in the object box, over an object typed only with the clerk's yes;
    // No keeps the article and its row.
    if (Articles.Cle(ligne) == article_ || !Remplacement_accepte({&Text1(2)})) {
        if (const int i = Articles.Indice(article_); i >= 0) {
            Grid1.Row(i);
            Articles.Surligner(i);
        }
        return;
    }
    Articles.Surligner(ligne);
    const int64_t chapitre = forms::Cle_lue(List1.List(ligne));
    std::string libelle;
    dao::Recordset rs =
        store::etat().Base_donnees.OpenRecordset("select libelle from Chapitres where num = ?", {dao::Variant(chapitre)});
    if (!rs.Eof()) libelle = rt::Trim(rs("libelle").Text());
    rs.Close();
    Label1(5).Caption(libelle);
    Label1(6).Caption(rt::Trim(Grid1.TextMatrix(ligne, 1)));
    Text1(2).Text(rt::Left(rt::Trim(Grid1.TextMatrix(ligne, 2)), 30));
    article_ = Articles.Cle(ligne);
    // The limit is the article's credit as stored, not the text of its cell.
    limite_ = store::Credit_article_num(article_);
}

bool F_Pret::Controle_pret() {
    const std::string date = rt::Trim(Text1(0).Text());
    if (rt::Len(date) != 10 || !forms::Date_acceptee(date)) {
        forms::Refuser(Text1(0), "Date incorrecte", forms::vbCritical, Titre);
        return false;
    }
    if (!forms::Montant_accepte(Text1(1), "Montant")) return false;
    // An amount of 0 or below is refused as a missing one.
    const double montant = rt::Montant_au_centime(forms::Montant_lu(Text1(1).Text()));
    if (rt::Trim(Text1(1).Text()).empty() || !rt::Montant_stocke(montant)) {
        forms::Refuser(Text1(1), "Saisie incomplète", forms::vbCritical, Titre);
        return false;
    }
    if (forms::Refuser_si_vide({&Text1(2)}, "Saisie incomplète", forms::vbCritical, Titre)) return false;
    if (article_ < 1) {
        forms::MsgBox("Article non sélectionné", forms::vbCritical, Titre);
        return false;
    }
    if (!rt::Montant_couvert(montant, limite_)) {
        forms::Refuser(Text1(1), "Crédit insuffisant", forms::vbCritical, Titre);
        return false;
    }
    return true;
}

void F_Pret::Enregistrer_pret() {
    if (!Controle_pret()) return;
    store::Etat& e = store::etat();
    Octroi o;
    o.Nature = e.Nature_depense;
    o.Agent = e.Agent_courant;
    o.Article = article_;
    o.Date = *forms::Date_saisie(rt::Trim(Text1(0).Text()));
    o.Montant = forms::Montant_lu(Text1(1).Text());
    o.Objet = rt::Trim(Text1(2).Text());
    o.Exercice = e.Exercice_courant;
    // The callers expect the database reopened by a save.
    store::Fermer_base();
    store::Ouvrir_base();
    const Resultat r = Accorder(o);
    if (!r) {
        // Spent in the meantime, or a grant no caller may write.
        forms::MsgBox(Texte_refus(r.Motif), forms::vbCritical, Titre);
        if (r.Motif == Refus::Credit_insuffisant) limite_ = store::Credit_article_num(article_);
        return;
    }
    Saisie_enregistree();  // what the boxes show is saved, no longer typed work
    forms::MsgBox("Dépense enregistrée avec succès", forms::vbInformation, Titre);
    e.Retour_dialogue = 1;
    fini_ = true;
    Unload();
}

void F_Pret::Annuler() {
    store::etat().Retour_dialogue = 8;
    fini_ = true;
    Unload();
}

void F_Pret::Ouvrir_calculatrice() {
    Text2(0).Text("");
    Text2(1).Text("");
    Label1(7).Caption("");
    SSPanel5.Visible(true);
    for (forms::Control* c : {static_cast<forms::Control*>(&Grid1), static_cast<forms::Control*>(&Text1(0)),
                              static_cast<forms::Control*>(&Text1(1)), static_cast<forms::Control*>(&Text1(2))})
        c->Enabled(false);
    for (int i : {0, 1, 2}) Image1(i).Enabled(false);
    Text2(0).SetFocus();
}

void F_Pret::Calculer_pourcentage() {
    if (forms::Refuser_si_vide({&Text2(0), &Text2(1)}, "Saisie incomplète", forms::vbCritical, Titre)) return;
    if (!forms::Montant_accepte(Text2(0), "Montant") || !forms::Nombre_accepte(Text2(1), "Taux")) return;
    const double r = forms::Montant_lu(Text2(0).Text()) * 0.01 * forms::Montant_lu(Text2(1).Text());
    Label1(7).Caption(rt::Format(r, forms::Masque_cumul));
}

void F_Pret::Fermer_calculatrice(bool reprendre) {
    SSPanel5.Visible(false);
    Grid1.Enabled(Articles.Nombre() > 0);
    for (int i : {0, 1, 2}) Text1(i).Enabled(true);
    Image1(0).Enabled(Articles.Nombre() > 0);
    for (int i : {1, 2}) Image1(i).Enabled(true);
    if (reprendre) Text1(1).Text(rt::Trim(Label1(7).Caption()));
}

}  // namespace loans
