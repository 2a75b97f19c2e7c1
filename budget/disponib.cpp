#include "budget/disponib.h"

#include <array>
#include <unordered_map>

#include "budget/commun.h"
#include "store/credit.h"
#include "store/cumuls.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace budget {

namespace {

constexpr const char* Modele_recap = "F_Etat.RPT";
constexpr const char* Masque_recap = "### ### ###";
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);

// The code: twelve characters; the label: forty capitals. The grid and the
// window widen with them.
constexpr int Largeur_code = forms::Largeur_colonne_champ(12), Largeur_libelle = forms::Largeur_colonne_champ(40);
const int Largeurs[] = {Largeur_code, Largeur_libelle, 1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180};
constexpr int Elargissement = Largeur_code - 800 + Largeur_libelle - 3610;
const char* const Titres[] = {"Art.",         "Libellé", "Dotations", "(-) Moins", "(+) Plus",
                              "Aides/Alloc.", "Prëts",   "Remb.",     "Dép. Fonct", "Disponibilité"};
const char* const Boutons[] = {"Filtre", "Imprimer", "Quitter"};
const char* const Images_boutons[] = {"rechercher", "imprimer", "quitter"};

// One money column: the rows it sums, up to the date, and how it moves the availability.
struct Somme {
    int colonne;
    store::Source_cumul source;
    std::optional<int64_t> genre;  // Type_Dep of the expenses
    int signe;
};

// The seven sums, in column order: the availability is combined in this order.
// Receipts, transfers out of and into the article, aids, loans, repayments,
// operating expenses.
using S = store::Source_cumul;
const std::array<Somme, 7> Sommes = {{
    {2, S::Recettes, std::nullopt, +1},
    {3, S::Transf_sortie, std::nullopt, -1},
    {4, S::Transf_entree, std::nullopt, +1},
    {5, S::Depenses, 1, -1},
    {6, S::Depenses, 2, -1},
    {7, S::Remb, std::nullopt, +1},
    {8, S::Depenses, 3, -1},
}};

// The sum of each article over the rows dated up to `borne` included, each amount
// counted for its centimes (an article without such rows is absent): from the
// book's running balances, the whole months before the bound's, then its days.
std::unordered_map<int64_t, double> Sommes_jusqu_a(const Somme& m, const rt::Date& borne) {
    std::unordered_map<int64_t, double> sommes;
    for (const auto& [article, c] :
         store::Cumuls_par_article(store::etat().Base_donnees, {m.source, m.genre}, dao::Variant(borne), true))
        if (c.lignes > 0) sommes[article] = c.Montant();
    return sommes;
}

}  // namespace

Disponib::Disponib() : Form("Disponib") {
    using namespace forms;
    Caption("Crédits disponibles");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, 14700 + Elargissement, 8100);

    // Title and date, each over its dark shadow.
    Label1.Load(1);
    Poser_sur_ombre(Label1.Load(0), Label1(1), 150, 150, 5400, 420);
    Label2.Load(1);
    Poser_sur_ombre(Label2.Load(0), Label2(1), 150, 660, 2700, 330);
    Label1(0).Caption("Récap des consommations de crédits");
    Label1(0).FontSize(12);
    Label2(0).FontSize(10);
    for (Label* l : {&Label1(0), &Label2(0)}) {
        l->FontBold(true);
        l->ForeColor(Bleu_fonce);
        l->Alignment(vbCenter);
        l->BorderStyle(1);
    }

    // The three buttons, each picture with its caption label beside it.
    for (int i = 0; i < 3; ++i) {
        Image& im = Image1.Load(i);
        im.Move(8400 + i * 2040, 180, 480, 480);
        im.Picture(Images_boutons[i]);
        im.Stretch(true);
        Label3.Load(i).Move(8400 + i * 2040 + 540, 300, 1200, 255);
        Label3(i).Caption(Boutons[i]);
        Bouton(im, Label3(i)).Efface_au_clic();
    }
    Image1.Click = [this](int i) {
        if (i == 0)
            Filtre();
        else if (i == 1)
            Imprimer_recap();
        else
            Unload();
    };

    // Column titles over the grid; the two transfer columns share a group title.
    std::vector<Colonne> colonnes;
    std::vector<Intitule> titres;
    for (int c = 0; c < 10; ++c) {
        colonnes.push_back({Largeurs[c], c == 0 ? vbCenter : c == 1 ? vbLeftJustify : vbRightJustify});
        titres.push_back({Label4.Load(c), Titres[c]});
    }
    Recap.Colonnes(std::move(colonnes));
    const int y_titres = 1110, h_titres = 510;
    Recap.Poser_titres(std::move(titres), 150, y_titres, h_titres);
    Recap.Poser_groupe({Label4.Load(10), "Transferts de crédits"}, 3, 4);

    Grid1.Move(150, y_titres + h_titres, 14150 + Elargissement, 5520);
    Grid1.Rows(1);
    Grid1.Click = [this] { Recap.Surligner(Grid1.Row()); };
    List2.Visible(false);

    // The totals line, one label under each money column.
    int x = 150 + Largeurs[0] + Largeurs[1];
    for (int c = 2; c <= 9; ++c) {
        Label& l = LT.Load(c);
        l.Move(x, Grid1.Top() + Grid1.Height() + 60, Largeurs[c], 285);
        l.Alignment(vbRightJustify);
        l.BorderStyle(1);
        l.FontBold(true);
        x += Largeurs[c];
    }

    // The date panel.
    SSPanel1.Move(4800, 2700, 4800, 1260);
    SSPanel1.Visible(false);
    Label5.Move(240, 495, 1200, 255);
    Label5.Caption("Date  :");
    Label5.BackStyle(0);
    Text1.Move(1380, 450, 1320, 315);
    Regle_date(Text1, Message_si_invalide::DateIncorrecte);
    Text1.KeyPress = [this](int& k) {
        if (k == vbKeyReturn) {
            k = 0;
            Valider_date();
        }
    };
    Image2.Load(0, SSPanel1).Move(3060, 360, 480, 480);
    Image2(0).Picture("valider");
    Image2(0).ToolTipText("Valider");
    Image2.Load(1, SSPanel1).Move(3900, 360, 480, 480);
    Image2(1).Picture("annuler");
    Image2(1).ToolTipText("Annuler");
    forms::Boutons(Image2);
    Image2.Click = [this](int i) {
        if (i == 0)
            Valider_date();
        else
            Annuler_date();
    };
}

void Disponib::Form_Load() {
    Caption(" ");
    Icon("");
    forms::Placer_sous_principale(*this, 350);
    Preparer_grille();
    Lister_articles();
    Afficher_date(rt::Date::today().dmy());
    Remplir_recap();
}

void Disponib::Preparer_grille() { Recap.Disposer(); }

void Disponib::Lister_articles() {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Articles order by code");
    for (; !rs.Eof(); rs.MoveNext()) Recap.Ajouter({rs("code").Text(), rs("libelle").Text()}, rs("num").Long());
    rs.Close();
}

void Disponib::Afficher_date(const std::string& jour) {
    Label2(0).Caption("Au : " + jour);
    Label2(0).Tag(jour);
}

void Disponib::Remplir_recap() {
    for (int r = 0; r < Grid1.Rows(); ++r)
        for (int c = 2; c <= 9; ++c) Grid1.TextMatrix(r, c, "");
    List2.Clear();
    montants_.assign(Recap.Nombre(), {});
    totaux_ = {};
    std::array<double, 10>& totaux = totaux_;
    for (int c = 2; c <= 9; ++c) LT(c).Caption("");

    // The recap date was checked before it became the date of the recap; the
    // rows dated on it count, whatever time of day they carry.
    const std::optional<rt::Date> jour = forms::Date_saisie(Date_recap());
    if (!jour) return;
    const rt::Date fin = rt::Fin_du_jour(*jour);
    std::array<std::unordered_map<int64_t, double>, Sommes.size()> sommes;
    for (std::size_t k = 0; k < Sommes.size(); ++k) sommes[k] = Sommes_jusqu_a(Sommes[k], fin);

    for (int r = 0; r < Recap.Nombre(); ++r) {
        const int64_t article = Recap.Cle(r);
        double disponible = 0;
        bool mouvement = false;
        for (std::size_t k = 0; k < Sommes.size(); ++k) {
            const Somme& m = Sommes[k];
            std::string texte;
            const auto it = sommes[k].find(article);
            if (it != sommes[k].end()) {
                totaux[m.colonne] += it->second;
                montants_[r][m.colonne] = it->second;
                disponible += m.signe * it->second;
                mouvement = true;
                texte = rt::Format(it->second, Masque_recap);
            }
            Grid1.TextMatrix(r, m.colonne, texte + " ");
        }
        if (mouvement) {
            Grid1.TextMatrix(r, 9, rt::Format(disponible, Masque_recap) + " ");
            montants_[r][9] = disponible;
            totaux[9] += disponible;
        }
        List2.AddItem(mouvement ? "1" : "0");
    }

    // A negative total is shown with its sign: an overdrawn budget must show.
    for (int c = 2; c <= 9; ++c)
        if (totaux[c] != 0) LT(c).Caption(rt::Format(totaux[c], Masque_recap) + " ");
}

void Disponib::Boutons_actifs(bool actifs) {
    for (int i : {0, 1}) {
        Image1(i).Enabled(actifs);
        Label3(i).Enabled(actifs);
    }
}

void Disponib::Filtre() {
    Boutons_actifs(false);
    SSPanel1.Visible(true);
    Text1.SetFocus();
}

void Disponib::Valider_date() {
    const std::string jour = rt::Trim(Text1.Text());
    if (rt::Len(jour) != 10) {
        forms::Refuser(Text1, "Saisie incorrecte", forms::vbCritical, "ATTENTION");
        return;
    }
    // The box is checked when it is left; Enter and the picture reach here first.
    if (!forms::Date_acceptee(jour)) {
        Text1.Text("");
        forms::Refuser(Text1, "Date incorrecte", forms::vbCritical, "ATTENTION");
        return;
    }
    Afficher_date(jour);
    Remplir_recap();
    SSPanel1.Visible(false);
    Boutons_actifs(true);
}

void Disponib::Annuler_date() {
    SSPanel1.Visible(false);
    Boutons_actifs(true);
}

void Disponib::Imprimer_recap() {
    store::Etat& e = store::etat();
    if (!store::Modele_present(Modele_recap)) return;
    {
        forms::Sablier sablier;
        store::Vider_tampon();
        dao::Recordset& t = e.Table_tampon;
        // The sums as the window computed them; the totals as it shows them
        // (ch6 to ch13), so that the paper and the screen agree on any book.
        for (int r = 0; r < List2.ListCount() && r < static_cast<int>(montants_.size()); ++r) {
            if (rt::Trim(List2.List(r)) != "1") continue;
            t.AddNew();
            t("num_art") = dao::Variant(Recap.Cle(r));
            for (int c = 2; c <= 9; ++c) t("C" + std::to_string(c)) = dao::Variant(montants_[r][c]);
            t.Update();
        }
        e.Langue_etat = 0;
        store::Ecrire_entete();
        e.Table_textes.MoveFirst();
        e.Table_textes.Edit();
        e.Table_textes("ch5") = dao::Variant(Date_recap());
        for (int c = 2; c <= 9; ++c) e.Table_textes("ch" + std::to_string(c + 4)) = dao::Variant(LT(c).Caption());
        e.Table_textes.Update();
    }
    store::Imprimer_etat(Report1, Modele_recap, "");
}

}  // namespace budget
