/*
 * Builds the aids-and-loans slip window on Composition_bordereau. It sizes the window and grid
 * from the code and name widths, and lays out six buttons, seven column titles and two total
 * boxes. Cellules turns a queue expense into a row. A tick copies the row's amount into the slip
 * column, and an untick clears it. These three members override Composition_bordereau's virtual
 * members.
 */
#include "ccp/bdetail.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"

namespace ccp {

namespace {
constexpr int Colonne_montant = 5;
constexpr int Colonne_bordereau = 6;
// The longest code (twelve characters) and names (twenty) show whole: the
// window widens by what their columns take beyond 980 and 1990 twips.
constexpr int Largeur_code = forms::Largeur_colonne_champ(12), Largeur_nom = forms::Largeur_colonne_champ(20);
// Plus is the whole widening: the code column's excess over 980, plus twice the name excess over
// 1990, because Nom and Prénom both use Largeur_nom.
constexpr int Plus = Largeur_code - 980 + 2 * (Largeur_nom - 1990);
}  // namespace

BDetail::BDetail()
    : Composition_bordereau("BDetail", Genre_bordereau::Ordinaire,
                            {{580, forms::vbCenter},
                             {1180, forms::vbCenter},
                             {Largeur_code, forms::vbCenter},
                             {Largeur_nom},
                             {Largeur_nom},
                             {1230, forms::vbRightJustify, forms::Masque_montant + " "},
                             {1230, forms::vbRightJustify}}) {
    using namespace forms;
    Move(0, 0, 10128 + Plus, 7848);
    SSPanel1.Move(60, 60, 9900 + Plus, 7260);

    Rangee_boutons(Image1, SSPanel1, 5220, 300, 720,
                   {{"cocher", "Cocher la ligne", [this] { Cocher_ligne(); }},
                    {"decocher", "Décocher la ligne", [this] { Decocher_ligne(); }},
                    {"cocher_tout", "Cocher tout", [this] { Cocher_tout(); }},
                    {"decocher_tout", "Décocher tout", [this] { Decocher_tout(); }},
                    {"enregistrer", "Valider le bordereau", [this] { Valider(); }},
                    {"annuler", "Quitter", [this] { Quitter(); }}});

    Liste.Poser_titres({{Label4.Load(5, SSPanel1), "N°"},
                        {Label4.Load(0, SSPanel1), "Date"},
                        {Label4.Load(3, SSPanel1), "Article"},
                        {Label4.Load(1, SSPanel1), "Nom"},
                        {Label4.Load(4, SSPanel1), "Prénom"},
                        {Label4.Load(6, SSPanel1), "Montant"},
                        {Label4.Load(9, SSPanel1), "Borderau"}},
                       240, 1140);
    Grid1.Move(240, 1395, 9480 + Plus, 5160);

    // The queue total under "Montant", the ticked total under "Borderau".
    // The queue's total, a sum, takes the room of one on the left of its column.
    Label4.Load(2, SSPanel1).Move(240 + 6720 + Plus + 1230 - forms::Largeur_boite_somme, 6630, forms::Largeur_boite_somme, 285);
    // 580 + 1180 + Largeur_code + 2 × Largeur_nom works out to 6720 + Plus, the left edge of
    // Montant. Adding its 1230 gives 7950 + Plus, where Borderau starts. The queue box above also
    // ends at that edge.
    Label4.Load(8, SSPanel1).Move(240 + 7950 + Plus, 6630, 1230, 285);
    for (int i : {2, 8}) {
        Label4(i).Alignment(vbRightJustify);
        Label4(i).FontBold(true);
    }

    // The panel moves right by half the widening, so it keeps its place relative to the wider
    // grid's middle.
    SSPanel2.Move(2760 + Plus / 2, 2100, 4320, 3060);
}

std::vector<std::string> BDetail::Cellules(const Depense_a_mandater& d, int ligne) {
    // Grid row 0 is shown as N° 1. Names get a leading space as a margin, and the slip cell stays
    // empty until the row is ticked.
    return {rt::Str(ligne + 1), d.date,       d.article, " " + d.nom, " " + d.prenom,
            Liste.Montant(Colonne_montant, d.montant), ""};
}

void BDetail::Cocher_ligne() {
    const int r = Ligne_courante();
    // A negative row means there is no current row. A row already ticked is left alone, so ticking
    // twice changes nothing.
    if (r < 0 || Cochee(r) || !Mandatable(r)) return;
    Cocher_rang(r);
}

void BDetail::Remplir_cellules_cochees(int ligne) {
    // The slip column takes the amount as the Montant cell shows it, without the trailing space
    // its mask adds.
    Grid1.TextMatrix(ligne, Colonne_bordereau, rt::Trim(Grid1.TextMatrix(ligne, Colonne_montant)));
}

void BDetail::Vider_cellules_cochees(int ligne) { Grid1.TextMatrix(ligne, Colonne_bordereau, ""); }

}  // namespace ccp
