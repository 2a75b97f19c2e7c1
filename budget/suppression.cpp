/*
 * Builds and runs the deletion window that Suppr_1 and Suppr_2 configure with a Description.
 * Form_Load reads the chapter and article look-ups before Lister fills the grid from the
 * description's query, because the chap/article cell depends on them. Each grid row keeps its
 * record's num as its key. The delete picture finds that key in the still-open Liste, asks
 * Suppression_autorisee, confirms, deletes and relists.
 */
#include "budget/suppression.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace budget {

namespace {
constexpr int Marge = 240;
constexpr int Haut_grille = 1020;
constexpr int Hauteur_grille = 4800;
const char* const Titres[] = {"N°", "Date", "Montant", "Chap/Article", "Objet"};

// When the value does not convert to a date, the raw text is shown instead.
std::string Texte_date(const rt::Variant& v) {
    const std::optional<rt::Date> d = v.to_date();
    return d ? rt::Format(*d, "dd/mm/yyyy") : v.to_text();
}
}  // namespace

// Widths add up. For Suppr_1 the grid is 300 + 450 + 1220 + 1270 + the chap/article width, and the
// window adds two margins and 120, giving 3840 plus that width. The height is always 1020 + 4800 +
// 780 = 6600.
Suppression_lignes::Suppression_lignes(Description d) : Form(d.Nom), d_(std::move(d)) {
    using namespace forms;
    Caption(d_.Titre_barre);
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    int largeur_grille = 300;
    for (int w : d_.Colonnes) largeur_grille += w;
    const int largeur = largeur_grille + 2 * Marge + 120;
    Move(0, 0, largeur, Haut_grille + Hauteur_grille + 780);

    // The heading stops 1560 twips before the right edge, which leaves room for the two pictures
    // placed at largeur - 1380 and largeur - 780.
    Label1.Move(Marge, 240, largeur - 1560 - Marge, 360);
    Label1.Caption(d_.Titre);
    Label1.FontSize(12);
    Label1.FontBold(true);

    // The two pictures at the top right: delete, close.
    const char* images[] = {"supprimer", "quitter"};
    for (int i = 0; i < 2; ++i) {
        Image& im = Image1.Load(i);
        im.Move(largeur - 1380 + i * 600, 150, 480, 480);
        im.Picture(images[i]);
        im.Stretch(true);
    }
    Boutons(Image1);
    Image1.Click = [this](int i) {
        if (i == 0)
            Supprimer_ligne();
        else
            Unload();
    };

    Grid1.Move(Marge, Haut_grille, largeur_grille, Hauteur_grille);
    Grid1.Rows(1);
    Grid1.FixedRows(0);
    Grid1.FixedCols(0);
    Grid1.Click = [this] { Selectionner_ligne(Grid1.Row()); };
    std::vector<Colonne> colonnes;
    std::vector<Intitule> titres;
    // Titres has five entries, so Colonnes may hold at most five widths. Column 4, the article
    // label, is the only left-aligned one.
    for (int c = 0; c < static_cast<int>(d_.Colonnes.size()); ++c) {
        // Column 2 holds the amount.
        if (c == 2)
            colonnes.push_back({d_.Colonnes[c], vbRightJustify, Masque_montant + "  "});
        else
            colonnes.push_back({d_.Colonnes[c], c == 4 ? vbLeftJustify : vbCenter});
        titres.push_back({Label2.Load(c), Titres[c]});
    }
    Lignes.Colonnes(std::move(colonnes));
    Lignes.Poser_titres(std::move(titres), Marge, Haut_grille - 270);
}

void Suppression_lignes::Form_Load() {
    Caption(d_.Titre_barre);
    forms::Centrer_form(*this);
    dao::Database& base = store::etat().Base_donnees;
    dao::Recordset rs = base.OpenRecordset("select * from Chapitres order by num");
    for (; !rs.Eof(); rs.MoveNext()) chapitres_[rs("num").Long()] = rt::Trim(rs("code").Text());
    rs.Close();
    rs = base.OpenRecordset("select * from Articles order by num");
    for (; !rs.Eof(); rs.MoveNext())
        articles_[rs("num").Long()] = {rt::Trim(rs("code").Text()), rt::Trim(rs("libelle").Text())};
    rs.Close();
    // Resetting before Lister means that an empty list leaves no row selected.
    ligne_ = -1;
    Lignes.Disposer();
    Lister();
}

bool Suppression_lignes::Lister() {
    Lignes.Vider();
    Liste = store::etat().Base_donnees.OpenRecordset(d_.Requete);
    // An empty result closes the window with its message and returns false. This also happens when
    // the last row has just been deleted.
    if (Liste.Eof()) {
        forms::MsgBox(d_.Message_vide, forms::vbInformation, Titre);
        Unload();
        return false;
    }
    Grid1.Rows(static_cast<int>(Liste.RecordCount()));
    for (int i = 0; !Liste.Eof(); Liste.MoveNext(), ++i) {
        std::string chap_art;
        // A missing chapter or article blanks only its own part; a found article with no chapter
        // gives " / code".
        auto c = chapitres_.find(Liste("Num_Chapitre").Long());
        if (c != chapitres_.end()) chap_art = c->second;
        auto a = articles_.find(Liste("Num_Article").Long());
        if (a != articles_.end()) chap_art += " / " + a->second.first;
        std::vector<std::string> cellules = {rt::Str(i + 1), Texte_date(Liste("Date").Value()),
                                             Lignes.Montant(2, Liste("montant").Double()), chap_art};
        // An article that no longer exists leaves the label blank.
        if (d_.Avec_objet) cellules.push_back(a != articles_.end() ? a->second.second : "");
        Lignes.Ajouter(cellules, Liste("num").Long());
    }
    Selectionner_ligne(0);
    return true;
}

void Suppression_lignes::Selectionner_ligne(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    Lignes.Surligner(ligne);
    ligne_ = ligne;
}

// The grid row is not the record position. The row's key is searched in Liste, which leaves Liste
// on that record for both Suppression_autorisee and Delete. A key no longer found, a refusal or a
// declined question each stop with nothing written. After a delete, Lister reopens the query.
void Suppression_lignes::Supprimer_ligne() {
    if (!Lignes.A_une_cle(ligne_)) return;
    const int64_t cle = Lignes.Cle(ligne_);
    Liste.MoveFirst();
    Liste.FindFirst("num = ?", {dao::Variant(cle)});
    if (Liste.NoMatch()) return;
    if (!Suppression_autorisee()) return;
    if (!forms::Confirmer_suppression("Confirmer supression de ligne N° " + rt::Str(ligne_ + 1)))
        return;
    Liste.Delete();
    Lister();
    forms::MsgBox("Ligne supprimée avec succès", forms::vbInformation, Titre);
}

}  // namespace budget
