/*
 * Runs the picker that lists the beneficiaries found by the current name search
 * (store::etat().Recherche_agent, opened through fiche::Ouvrir_recherche). Each row shows the
 * account number, the Latin names, the birth date and the Arabic names, and the row's key is kept
 * with it. Each fill resets Retour_dialogue to 0. Choosing a row by double-click or by the valider
 * picture puts its key in Agent_courant and unloads the window. Annuler, or closing from the
 * control menu, puts 0 there.
 */
#include "beneficiaries/form24b.h"

#include <cmath>

#include "beneficiaries/fiche/registre.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace beneficiaries {

Form24B::Form24B() : Form("Form24B") {
    Caption(" ");
    BorderStyle(forms::vbFixedDialog);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    // Wide enough for the accounts' column, which shows the longest account whole.
    constexpr int plus = forms::Largeur_colonne_ccp - 1040 + 4 * (Largeur_nom - 2150);
    Move(0, 0, 11880 + plus, 6600);

    Label1.Move(120, 120, 11520 + plus, 360);
    Label1.Caption("Recherche");
    Label1.Alignment(forms::vbCenter);
    Label1.FontSize(12);
    Label1.FontBold(true);
    Liste.Poser_titres({{Label4.Load(5), "N°"},
                        {Label4.Load(0), "N° CCP"},
                        {Label4.Load(1), "NOM"},
                        {Label4.Load(2), "Prénom"},
                        {Label4.Load(3), "Né(e) le"},
                        {Label4.Load(4), "الإســـم"},
                        {Label4.Load(6), "اللـقـب"}},
                       120, 600);
    Grid1.Move(120, 860, 11240 + plus + 300, 4560);
    Grid1.BackColor(forms::vbWhite);
    // The buttons shift by half the extra width, so they stay centred.
    Image1.Load(1).Move(4800 + plus / 2, 5580, 480, 480);
    Image1(1).Picture("valider");
    Image1(1).ToolTipText("Choisir");
    Image1.Load(2).Move(6300 + plus / 2, 5580, 480, 480);
    Image1(2).Picture("annuler");
    Image1(2).ToolTipText("Annuler");
    forms::Boutons(Image1);

    Grid1.Click = [this] { Selectionner(Grid1.Row()); };
    Grid1.DblClick = [this] {
        Selectionner(Grid1.Row());
        Choisir();
    };
    Image1.Click = [this](int i) {
        if (i == 1) Choisir();
        if (i == 2) Annuler();
    };
}

void Form24B::Form_Load() {
    forms::Centrer_form(*this);
    Caption(" ");
    Remplir_choix();
}

void Form24B::Form_QueryUnload(int&, int UnloadMode) {
    // Closed by the system rather than by its pictures: as a cancel.
    if (UnloadMode == forms::vbFormControlMenu) store::etat().Agent_courant = 0;
}

void Form24B::Remplir_choix() {
    store::Etat& e = store::etat();
    Liste.Vider();
    e.Retour_dialogue = 0;
    dao::Recordset rs = fiche::Ouvrir_recherche(e.Recherche_agent);
    // k numbers the rows from 1 in the order the search returns them.
    for (int k = 1; !rs.Eof(); rs.MoveNext(), ++k) {
        // The account number is read as a double and rounded to the nearest whole number before
        // formatting; a null account shows an empty cell.
        const double ccp = rs("N_CCP").Double();
        // When the birth field gives no date, the cell is empty.
        const std::optional<rt::Date> naiss = rs("naiss").Value().to_date();
        Liste.Ajouter({rt::Nombre_texte(k),
                       rs("N_CCP").IsNull() ? "" : rt::Nombre_texte(static_cast<int64_t>(std::llround(ccp))) + " ",
                       " " + rs("Nom").Text(), " " + rs("Prenom").Text(), naiss ? naiss->dmy() : "",
                       rs("a_prenom").Text() + " ", rs("a_nom").Text() + " "},
                      rs("num").Long());
    }
    rs.Close();
    Selectionner(0);
}

void Form24B::Selectionner(int ligne) {
    ligne_ = ligne;
    Liste.Surligner(ligne);
}

void Form24B::Choisir() {
    store::etat().Agent_courant = Liste.Cle(ligne_);
    Unload();
}

void Form24B::Annuler() {
    store::etat().Agent_courant = 0;
    Unload();
}

}  // namespace beneficiaries
