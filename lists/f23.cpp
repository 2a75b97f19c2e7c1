/*
 * Shows the detailed list of one kind (aids, loans or repayments), chosen by its row of Reglages.
 * The constructor lays out the grid, the two sum boxes, four buttons and the selection panel.
 * Form_Load fills the chapters, puts today's date and the kind's full date range in the boxes, and
 * opens the selection. Appliquer turns the ticked criteria into a Filtre_detail. Filtrer keeps
 * that filter and its sums only when rows match, and Lister refills the grid from them. Zoom and
 * the print reuse the kept filter, so the print's keys match the listed rows.
 */
#include "lists/f23.h"

#include "lists/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/chapitres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace lists {

namespace {

constexpr long Bleu_fonce = forms::RGB(0, 0, 128);
constexpr long Blanc = forms::RGB(255, 255, 255);

// The rows a grid shows at most: the display cap stops the filling after the
// row of index 16350.
constexpr int Lignes_affichees = 16351;

// Reglage_de indexes this array by the enum's value, so the rows must stay in the order Aides,
// Prets, Remboursements.
const Reglage_liste Reglages[3] = {
    {Nature_liste::Aides, "F23A", "Aides antérieures --->", "Total des aides --->", "Liste des aides",
     "Liste détaillée des aides", "accordée du ", "Liste détaillée des allocations", "accordées du ", "List23A.RPT",
     750, "Bénéficiaire"},
    {Nature_liste::Prets, "F23B", "Prêts antérieurs --->", "Total des prêts --->", "Liste des prêts",
     "Liste détaillée des prêts", "accordés du ", "Liste détaillée des prêts", "accordés du ", "List23B.RPT", 500,
     "Bénéficiaire"},
    {Nature_liste::Remboursements, "F23C", "Remboursements antérieures --->", "Total des remboursements--->",
     "Liste des remboursements", "Liste détaillée des remboursements", "effectués du ",
     "Liste détaillée des remboursements", "effectués du ", "List23C.RPT", 780, "Agent"},
};

// Repayments carry no slip number: this decides the Bord. column, its title, the slip tick and the
// slip condition.
bool Avec_bordereau(Nature_liste n) { return n != Nature_liste::Remboursements; }

// The article's code and label show whole, the longest (twelve and forty
// letters) included, and so do the beneficiary's names (twenty each): the
// window and its grid widen by as much.
constexpr int Largeur_code = forms::Largeur_colonne_champ(12), Largeur_libelle = forms::Largeur_colonne_champ(40);
constexpr int Largeur_nom = forms::Largeur_colonne_champ(20);
// The extra width over the base layout: each widened column less its base width (1080 for the
// code, 2880 for the label, 2150 for each name), the names counted twice.
constexpr int Elargissement = Largeur_code - 1080 + Largeur_libelle - 2880 + 2 * (Largeur_nom - 2150);

std::vector<forms::Colonne> Colonnes_de(Nature_liste n) {
    using forms::vbCenter;
    // Number, date, code, label, amount and the two names; the slip column only for aids and
    // loans; the year last. Lister pushes its cells in this same order.
    std::vector<forms::Colonne> c = {{Reglage_de(n).largeur_numero, vbCenter},
                                     {1040, vbCenter},
                                     {Largeur_code, vbCenter},
                                     {Largeur_libelle},
                                     {1310, forms::vbRightJustify, forms::Masque_cellule},
                                     {Largeur_nom},
                                     {Largeur_nom}};
    if (Avec_bordereau(n)) c.push_back({550, vbCenter});
    c.push_back({550, vbCenter});
    return c;
}

// Formatted from the whole centimes with the amount mask, plus one space; Imprimer_liste trims the
// caption back.
std::string Montant_label(const rt::Somme_centimes& s) { return rt::Format_somme(s.centimes(), forms::Masque_montant) + " "; }

// A row or selection without a date shows an empty text.
std::string Date_texte(const std::optional<rt::Date>& d) { return d ? d->dmy() : std::string(); }

}  // namespace

// The kind's value must be one of the three enum members, since it is used directly as the array
// index.
const Reglage_liste& Reglage_de(Nature_liste n) { return Reglages[static_cast<int>(n)]; }

Liste_detaillee::Liste_detaillee(Nature_liste nature)
    : Form(Reglage_de(nature).nom), Liste(Grid1, List1, Colonnes_de(nature), {&List3}), reglage_(Reglage_de(nature)) {
    using namespace forms;
    const bool bordereau = Avec_bordereau(nature);
    Caption(" ");
    Cadre_fixe(*this, vbFixedDialog);
    // The base width of 13140 twips grows by Elargissement, as the grid and the date box do.
    Move(0, 0, 13140 + Elargissement, 8760);

    Label1.Move(120, 120, 9840, 615);
    Label1.Caption(reglage_.titre_initial);
    Label1.Alignment(vbCenter);
    Label1.FontSize(11);
    Label1.FontBold(true);
    Label1.ForeColor(Bleu_fonce);
    Label1.BackStyle(0);
    Label& date = Label2.Load(11);
    date.Move(10320 + Elargissement, 240, 780, 255);
    date.Caption("Date");
    date.Alignment(vbRightJustify);
    date.BackStyle(0);
    Text1.Load(0).Move(11220 + Elargissement, 200, 1320, 315);

    // The columns, their titles (the two name columns under one title), the grid.
    Liste.Plafonner(Plafond::Liste);
    const char* titres[9] = {"N°", "Date", "Code", "Libellé", "Montant", "NOM", "Prénom", "Bord.", "Exerc"};
    std::vector<Intitule> intitules;
    // k counts only the titles placed, so without the slip column "Exerc" takes label 7 instead of
    // 8. Labels 9 (the group title) and 11 (the date) are loaded apart.
    for (int c = 0, k = 0; c < 9; ++c) {
        if (c == 7 && !bordereau) continue;
        intitules.push_back({Label2.Load(k), titres[c]});
        ++k;
    }
    Liste.Poser_titres(std::move(intitules), 120, 840, 510);
    // One title spans columns 5 and 6, the surname and first-name columns.
    Liste.Poser_groupe({Label2.Load(9), reglage_.titre_noms}, 5, 6);
    Grid1.Move(120, 1350, 12780 + Elargissement, 5400);
    Grid1.Rows(1);
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
    // The row is selected first, so Zoom reads the row that was double-clicked.
    Grid1.DblClick = [this] {
        Choisir_ligne(Grid1.Row());
        Zoom();
    };
    List1.Visible(false);
    List3.Visible(false);

    // The amount before the period and the total, sums, under the amounts'
    // column, with the room of a sum on its left.
    const int x_montant = 120 + reglage_.largeur_numero + 1040 + Largeur_code + Largeur_libelle + 1310 -
                          forms::Largeur_boite_somme;
    const int y_montants[2] = {6840, 7200};
    const char* mots[2] = {reglage_.anterieur, reglage_.total};
    for (int k = 0; k < 2; ++k) {
        // Indices 7 and 8 hold the caption and value of the earlier amount; 12 and 13 hold the
        // total. Lister and Imprimer_liste read 8 and 13.
        Label& m = Label4.Load(7 + 5 * k);
        m.Move(x_montant - 3600, y_montants[k] + 30, 3480, 255);
        m.Caption(mots[k]);
        m.Alignment(vbRightJustify);
        m.FontBold(true);
        m.BackStyle(0);
        Label& v = Label4.Load(8 + 5 * k);
        v.Move(x_montant, y_montants[k], forms::Largeur_boite_somme, 285);
        v.Alignment(vbRightJustify);
        v.BorderStyle(1);
        v.BackColor(Blanc);
        v.FontBold(true);
    }

    Poser_boutons(Image1, Label3, 600, 7740, 2400,
                  {{"rechercher", "Filtrer"}, {"imprimer", "Imprimer"}, {"quitter", "Quitter"}, {"agents", "ZOOM"}});
    // Indices follow the Poser_boutons order: 0 Filtrer, 1 Imprimer, 2 Quitter; any other index is
    // ZOOM.
    Image1.Click = [this](int i) {
        switch (i) {
            case 0: Ouvrir_selection(); break;
            case 1: Imprimer_liste(); break;
            case 2: Unload(); break;
            default: Zoom(); break;
        }
    };

    // The selection panel, over the buttons: the dates; the chapters over the
    // articles, each list holding its longest label; the slip and the year. The
    // list under it shows its middle, where its chosen row stands.
    const int liste = Largeur_boite_champ(40) + 300, cadre = 120 + liste + 120, x3 = 3360 + cadre + 240;
    const int haut = 780 + 3030 + 150;
    // The panel's bottom sits 60 twips above the form's inner bottom, over the button row.
    SSPanel1.Move(600, ScaleHeight() - haut - 60, x3 + 3000, haut);
    SSPanel1.Visible(false);
    Label6.Move(120, 60, 6000, 285);
    Label6.Caption("  Sélection . . . ");
    Label6.FontBold(true);
    Label6.ForeColor(Bleu_fonce);
    Label6.BackStyle(0);

    SSCheck1.Move(240, 420, 1800, 285);
    SSCheck1.Caption("Dates");
    SSFrame1.Move(240, 780, 2880, 1320);
    Label5.Load(0, SSFrame1).Move(120, 300, 1020, 255);
    Label5(0).Caption("Entre le");
    Text1.Load(1, SSFrame1).Move(1200, 270, 1320, 315);
    Label5.Load(1, SSFrame1).Move(120, 780, 1020, 255);
    Label5(1).Caption("Et le");
    Text1.Load(2, SSFrame1).Move(1200, 750, 1320, 315);

    SSCheck2.Move(3360, 420, 2400, 285);
    SSCheck2.Caption("Chapitre/Article");
    SSFrame2.Move(3360, 780, cadre, 3030);
    Label5.Load(2, SSFrame2).Move(120, 240, 2400, 255);
    Label5(2).Caption("Chapitre");
    List2.Load(0, SSFrame2).Move(120, 510, liste, 1020);
    Label5.Load(3, SSFrame2).Move(120, 1620, 2400, 255);
    Label5(3).Caption("Article");
    List2.Load(1, SSFrame2).Move(120, 1890, liste, 1020);
    List22.Load(0).Visible(false);
    List22.Load(1).Visible(false);

    SSCheck3.Move(x3, 420, 1800, 285);
    SSCheck3.Caption("Bordereau");
    SSFrame3.Move(x3, 780, 1800, 780);
    Label5.Load(4, SSFrame3).Move(120, 330, 780, 255);
    Label5(4).Caption("Numéro");
    Text2.Move(960, 300, 720, 315);
    Text2.MaxLength(5);

    SSCheck4.Move(x3, 1800, 1800, 285);
    SSCheck4.Caption("Exercice");
    Text3.Move(x3, 2160, 900, 315);
    Text3.MaxLength(4);
    for (auto& [i, l] : Label5) l->BackStyle(0);

    forms::Rangee_boutons(Image2, SSPanel1, x3 + 1440, haut - 720, 720,
                          {{"valider", "Appliquer", [this] { Appliquer(); }},
                           {"annuler", "Fermer", [this] { Fermer_selection(); }}},
                          480);

    // Each tick shows its own inputs.
    Regle_case(SSCheck1, {&SSFrame1});
    Regle_case(SSCheck2, {&SSFrame2});
    Regle_case(SSCheck3, {&SSFrame3});
    Regle_case(SSCheck4, {&Text3});
    // Dates starts ticked. The slip tick is hidden for repayments, and Appliquer ignores it for
    // them too.
    SSCheck1.Value(vbChecked);
    SSCheck3.Visible(bordereau);

    for (int i = 0; i < 3; ++i) Regle_date(Text1(i), Message_si_invalide::DateIncorrecte);
    Regle_chiffres(Text2);
    Regle_chiffres(Text3);
    Text3.Forme_fixe(true);  // a year
    // The date shown and the selection's criteria, no work: the list closes at once.
    for (TextBox* t : {&Text1(0), &Text1(1), &Text1(2), &Text2, &Text3}) t->Sans_travail();
    // Enter through the selection as Tab reads it, each tick before its inputs; from the last, applied.
    Ordre_saisie(*this, {&SSCheck1, &Text1(1), &Text1(2), &SSCheck2, &List2(0), &List2(1), &SSCheck3, &Text2, &SSCheck4, &Text3},
                 [this] { Appliquer(); });
    // Only a click in the chapter list (index 0) refills the articles.
    List2.Click = [this](int i) {
        if (i == 0) Choisir_chapitre();
    };
}

void Liste_detaillee::Form_Load() {
    forms::Placer_sous_principale(*this, 350);
    Caption(" ");
    Lister_chapitres();
    Preparer_grille();
    Text1(0).Text(rt::Date::today().dmy());
    // The period of every row of the kind.
    if (const auto etendue = Etendue_nature(store::etat().Base_donnees, reglage_.nature)) {
        Text1(1).Text(etendue->first.dmy());
        Text1(2).Text(etendue->second.dmy());
        debut_ = etendue->first;
        fin_ = etendue->second;
    }
    // The grid stays empty until a first filter is applied.
    Ouvrir_selection();
}

void Liste_detaillee::Preparer_grille() { Liste.Disposer(); }

// ---- Chapters and articles ------------------------------------------------------

void Liste_detaillee::Lister_chapitres() {
    forms::Liste_cles chapitres = Chapitres();
    chapitres.Vider();
    for (const store::Chapitre_liste& c : store::Chapitres_avec_articles()) chapitres.Ajouter(c.libelle, c.num);
    // The first chapter is selected; Choisir_chapitre lists its articles.
    if (List2(0).ListCount() > 0) List2(0).ListIndex(0);
}

void Liste_detaillee::Choisir_chapitre() {
    forms::Liste_cles articles = Articles();
    articles.Vider();
    // With no chapter chosen, the article list stays empty, and Appliquer then refuses with "Aucun
    // article choisi".
    if (List2(0).ListIndex() < 0) return;
    store::Lister_articles(Chapitres().Cle_choisie(), articles);
    if (List2(1).ListCount() > 0) List2(1).ListIndex(0);
}

// ---- The selection panel --------------------------------------------------------

void Liste_detaillee::Ouvrir_selection() { Montrer_selection(SSPanel1, true, {&Image1(0), &Image1(1), &Image1(3)}); }

// The same three pictures as Ouvrir_selection; Quitter (2) stays visible while the panel shows.
void Liste_detaillee::Fermer_selection() { Montrer_selection(SSPanel1, false, {&Image1(0), &Image1(1), &Image1(3)}); }

bool Liste_detaillee::Controle_periode() {
    // The period comes from boxes 1 and 2. On failure, debut_ and fin_ keep their earlier values.
    const std::optional<forms::Periode_saisie> p = forms::Periode_valide(Text1(1), Text1(2), "Date incorrecte");
    if (!p) return false;
    debut_ = p->debut;
    fin_ = p->fin;
    return true;
}

void Liste_detaillee::Appliquer() {
    const bool dates = SSCheck1.Value() == forms::vbChecked;
    // Checked whether or not "Dates" is ticked; a period it refuses stops
    // only a filter that uses it.
    if (!Controle_periode() && dates) return;
    Filtre_detail f;
    if (dates) {
        // A ticked Dates with no period ever accepted stops without a message.
        if (!debut_ || !fin_) return;
        f.debut = debut_;
        f.fin = fin_;
    }
    if (SSCheck4.Value() == forms::vbChecked) {
        // A ticked year that Annee_saisie cannot read is refused and stops the filter.
        f.exercice = forms::Annee_saisie(Text3.Text());
        if (!f.exercice) {
            forms::Refuser(Text3, "Exercice incorrect", forms::vbCritical, "ATTENTION");
            return;
        }
    }
    if (SSCheck2.Value() == forms::vbChecked) {
        // No article to choose (no chapter holds one): no condition can be made.
        if (List2(1).ListIndex() < 0) {
            forms::MsgBox("Aucun article choisi", forms::vbCritical, "ATTENTION");
            return;
        }
        f.article = Articles().Cle_choisie();
    }
    if (Avec_bordereau(reglage_.nature) && SSCheck3.Value() == forms::vbChecked) {
        const std::string numero = rt::Trim(Text2.Text());
        // A ticked slip with an empty number adds no condition; anything besides digits is
        // refused.
        if (!numero.empty()) {
            if (numero.find_first_not_of("0123456789") != std::string::npos) {
                forms::Refuser(Text2, "Numéro de bordereau incorrect", forms::vbCritical, "ATTENTION");
                return;
            }
            f.bordereau = std::stoll(numero);
        }
    }
    // The panel closes whatever Filtrer answers; with no row, the grid keeps the previous filter's
    // rows and sums.
    Filtrer(f);
    Fermer_selection();
}

// ---- The list -----------------------------------------------------------------------

bool Liste_detaillee::Filtrer(const Filtre_detail& f) {
    const Sommes_detail s = Sommes_liste(store::etat().Base_donnees, reglage_.nature, f);
    // A filter that matches no row leaves filtre_, sommes_ and the grid untouched.
    if (s.nombre == 0) {
        forms::MsgBox("Aucun bénéficiaire selon ces critères", forms::vbCritical, Titre);
        return false;
    }
    filtre_ = f;
    sommes_ = s;
    Lister();
    return true;
}

void Liste_detaillee::Lister() {
    const bool arabe = store::etat().Langue == 1;
    const bool bordereau = Avec_bordereau(reglage_.nature);
    // Both sum boxes are cleared first; before any successful filter sommes_ is empty and the grid
    // stays blank.
    Liste.Vider();
    Label4(8).Caption("");
    Label4(13).Caption("");
    if (!sommes_) return;
    const Sommes_detail& s = *sommes_;
    // Any earlier amount shows, zero included, whenever the period gives one; the total below
    // shows only when positive.
    if (s.anterieur) Label4(8).Caption(Montant_label(*s.anterieur));
    {
        forms::Sablier sablier;
        // Room for the rows the grid will show, in the grid and its lists.
        Liste.Reserver(std::min<int64_t>(s.nombre, Lignes_affichees));
        // The callback returns Liste.Ajouter's answer, and a false answer stops the reading.
        Lignes_liste(store::etat().Base_donnees, reglage_.nature, filtre_, Lignes_affichees,
                     [&](const Ligne_detail& l) {
                         std::vector<std::string> c;
                         c.reserve(9);
                         // Rows are numbered from 1 by their position in the grid.
                         c.push_back(rt::Str(Liste.Nombre() + 1));
                         c.push_back(Date_texte(l.date));
                         c.emplace_back(l.article_trouve ? l.code : std::string_view());
                         // The Arabic label is shown as stored; the Latin one goes through
                         // Apres_blanc.
                         c.push_back(!l.article_trouve ? std::string()
                                     : arabe           ? std::string(l.a_libelle)
                                                       : rt::Apres_blanc(l.libelle));
                         c.push_back(Liste.Montant(4, l.montant));
                         c.push_back(l.agent ? rt::Apres_blanc(arabe ? l.a_nom : l.nom) : std::string());
                         c.push_back(l.agent ? rt::Apres_blanc(arabe ? l.a_prenom : l.prenom) : std::string());
                         if (bordereau) c.push_back(l.page > 0 ? rt::Str(l.page) : std::string());
                         c.push_back(l.exercice ? rt::Str(*l.exercice) : std::string());
                         // The row's key is attached, with the beneficiary's number as joined
                         // text, or "-1" without one, which Zoom reads back so that Zoomer opens
                         // nothing.
                         return Liste.Ajouter(std::move(c), l.num, {l.agent ? rt::Nombre_texte(*l.agent) : "-1"});
                     });
    }
    // A total of 0 or below shows nothing; one out of reach says so.
    if (s.total().positive()) Label4(13).Caption(Montant_label(s.total()));
    // The title gives the first and last dates of the whole selection, including rows beyond the
    // display cap.
    Label1.Caption(std::string(reglage_.titre_ecran) + "\n" + reglage_.periode_ecran + Date_texte(s.premiere) +
                   " au " + Date_texte(s.derniere));
    Choisir_ligne(0);
}

void Liste_detaillee::Choisir_ligne(int ligne) {
    // Out-of-range rows are ignored, so an empty grid keeps its previous ligne_.
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    ligne_ = ligne;
    Liste.Surligner(ligne);
}

void Liste_detaillee::Zoom() {
    // A row without an attached key opens nothing.
    if (!Liste.A_une_cle(ligne_)) return;
    Zoomer(forms::Cle_lue(Liste.Jointe(0, ligne_)));
}

// ---- The print ----------------------------------------------------------------------

void Liste_detaillee::Imprimer_liste() {
    // The period of the filter in force; without "Dates", the dates of the
    // rows listed; before any filter, the boxes'.
    std::string debut = rt::Trim(Text1(1).Text()), fin = rt::Trim(Text1(2).Text());
    if (sommes_) {
        debut = Date_texte(filtre_.debut ? filtre_.debut : sommes_->premiere);
        fin = Date_texte(filtre_.fin ? filtre_.fin : sommes_->derniere);
    }
    store::Champs_textes champs = store::Entete_textes(false);
    champs[4] = reglage_.titre_imprime;
    champs[5] = reglage_.periode_imprimee + debut + " au " + fin;
    // The print reuses the window's figures as captioned, so both show the same sums.
    champs[6] = rt::Trim(Label4(8).Caption());
    champs[7] = rt::Trim(Label4(13).Caption());
    // Tampon receives the selected keys in the grid's order; before any filter, nothing is copied.
    store::Imprimer_etat_complet(Report1, reglage_.modele, "", champs, [this](dao::Recordset&) {
        if (sommes_) Copier_cles_tampon(store::etat().Base_donnees, reglage_.nature, filtre_);
    });
}

}  // namespace lists
