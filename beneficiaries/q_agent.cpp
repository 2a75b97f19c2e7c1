/*
 * Builds a three-tab quick search: a CCP number on tab 0, a Latin name on tab 1 and an Arabic name
 * on tab 2. A CCP search fills the name boxes through fiche::Chercher_compte, keeps the found key
 * in Shape1(0)'s tag and reveals the Valider picture, Image1(7). Valider looks the number up again
 * and, on a match, writes Agent_zoom and "OK" into the shared store::etat() and unloads. A name
 * search stores its criteria in Recherche_agent, shows Form24B modally and opens "Ag_Bis" when a
 * beneficiary was picked. Quitting, or closing from the control menu, writes "RIEN" into
 * Texte_auxiliaire.
 */
#include "beneficiaries/q_agent.h"

#include "beneficiaries/fiche/recherche.h"
#include "beneficiaries/fiche/registre.h"
#include "beneficiaries/form24b.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace beneficiaries {

namespace {

// Gives every picture button the same 480 by 480 square and returns the image, so a caller can
// chain further settings on it.
forms::Image& Picture(forms::Image& i, int x, int y, const char* image, const char* info) {
    i.Move(x, y, 480, 480);
    i.Picture(image);
    i.ToolTipText(info);
    return i;
}

}  // namespace

Q_Agent::Q_Agent() : Form("Q_Agent") {
    using namespace forms;
    Caption("     ------(Recherche rapide)------");
    BorderStyle(vbFixedDialog);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    BackColor(0x00C0E0FF);
    Move(0, 0, 6600, 4500);

    forms::Legende(Label2, 240, 150, 3000, "Recherche sur . . . ").FontBold(true);
    SSTab1.Move(240, 480, 6000, 3360);
    SSTab1.TabCaption(0, "N° CCP");
    SSTab1.TabCaption(1, "Nom (Français)");
    SSTab1.TabCaption(2, "Nom (Arabe)");

    Conteneur& t0 = SSTab1.Page(0);
    forms::Legende(Label1.Load(0, t0), 240, 630, 900, "N°CCP");
    Text3.Move(1200, 600, 2700, 315);
    // Label1(30) starts blank and bold; fiche::Relier_cle_ccp later ties it to Text3.
    forms::Legende(Label1.Load(30, t0), 4000, 630, 800, "").FontBold(true);
    forms::Legende(Label1.Load(26, t0), 240, 1110, 900, "NOM");
    forms::Legende(Label1.Load(27, t0), 240, 1500, 900, "Prénom");
    // These are the white, bordered boxes beside NOM (28, at y 1080) and Prénom (29, at y 1470).
    // Chercher_compte receives them to show the account holder's names.
    for (int i : {28, 29}) {
        Label& l = Label1.Load(i, t0);
        l.Move(1200, i == 28 ? 1080 : 1470, 4400, 300);
        l.BorderStyle(1);
        l.BackColor(vbWhite);
    }
    Picture(Image1.Load(6, t0), 1200, 2280, "rechercher", "Rechercher");
    Picture(Image1.Load(7, t0), 2400, 2280, "valider", "Valider");
    Picture(Image1.Load(8, t0), 3600, 2280, "quitter", "Quitter");
    // Shape1(0) stays hidden; it only carries the found beneficiary's key in its tag.
    Shape1.Load(0, t0).Visible(false);

    Conteneur& t1 = SSTab1.Page(1);
    Conteneur& t2 = SSTab1.Page(2);
    forms::Legende(Label1.Load(23, t1), 240, 630, 900, "NOM");
    forms::Legende(Label1.Load(22, t1), 240, 1020, 900, "Prénom");
    forms::Legende(Label1.Load(31, t2), 4100, 630, 1300, "اللـقـب");
    forms::Legende(Label1.Load(32, t2), 4100, 1020, 1300, "الإســــم");
    // Each name tab gets two rows 390 apart, row 0 at y 600 and row 1 at 990. The Arabic boxes are
    // also right-justified and read right to left.
    for (int i : {0, 1}) {
        Text4.Load(i, t1).Move(1200, 600 + i * 390, 3300, 315);
        Text4(i).MaxLength(20);
        Text5.Load(i, t2).Move(600, 600 + i * 390, 3300, 315);
        Text5(i).MaxLength(20);
        Text5(i).Alignment(vbRightJustify);
        Text5(i).RightToLeft(true);
    }
    Picture(Image1.Load(4, t1), 1200, 2280, "rechercher", "Rechercher");
    Picture(Image1.Load(5, t1), 2400, 2280, "quitter", "Quitter");
    Picture(Image1.Load(3, t2), 1200, 2280, "rechercher", "Rechercher");
    Picture(Image1.Load(2, t2), 2400, 2280, "quitter", "Quitter");
    Boutons(Image1);

    Regle_chiffres(Text3);
    fiche::Relier_cle_ccp(Text3, Label1(30));
    // Enter (13) is swallowed by zeroing k. It validates once a search has shown Image1(7) and
    // searches otherwise, so a first Enter finds the account and a second one validates it.
    Text3.KeyPress = [this](int& k) {
        if (k != 13) return;
        k = 0;
        if (Image1(7).Visible())
            Valider();
        else
            Chercher_ccp();
    };
    // Each name tab chains its two boxes; the chain's callback runs the name search, with arabe
    // false for Text4 and true for Text5.
    Ordre_saisie(*this, {&Text4(0), &Text4(1)}, [this] { Chercher_noms(false); });
    Ordre_saisie(*this, {&Text5(0), &Text5(1)}, [this] { Chercher_noms(true); });
    // What is sought, no work: the search closes at once.
    for (TextBox* t : {&Text3, &Text4(0), &Text4(1), &Text5(0), &Text5(1)}) t->Sans_travail();
    // The pictures are indexed 6, 7 and 8 on tab 0, 4 and 5 on tab 1, 3 and 2 on tab 2. Every
    // index not named here (8, 5, 2) is a Quitter picture.
    Image1.Click = [this](int i) {
        switch (i) {
        case 6: Chercher_ccp(); break;
        case 7: Valider(); break;
        case 4: Chercher_noms(false); break;
        case 3: Chercher_noms(true); break;
        default: Quitter(); break;
        }
    };
}

// Resets the state of a previous showing: the CCP tab is in front, Valider is hidden and no
// beneficiary is held (tag "0").
void Q_Agent::Form_Load() {
    forms::Centrer_form(*this);
    SSTab1.Tab(0);
    Image1(7).Visible(false);
    Shape1(0).Tag("0");
}

// Only a close from the control menu overwrites the answer; under any other UnloadMode, the "OK"
// that Valider wrote is kept.
void Q_Agent::Form_QueryUnload(int&, int UnloadMode) {
    if (UnloadMode == forms::vbFormControlMenu) store::etat().Texte_auxiliaire = "RIEN";
}

// An issue that is neither Trouve nor Absent leaves both the tag and the Valider picture as they
// were.
void Q_Agent::Chercher_ccp() {
    const fiche::Resultat_ccp r = fiche::Chercher_compte(Text3, Label1(30), Label1(28), Label1(29));
    if (r.Issue == fiche::Issue_ccp::Trouve) {
        Shape1(0).Tag(rt::Nombre_texte(r.num));
        Image1(7).Visible(true);
    } else if (r.Issue == fiche::Issue_ccp::Absent) {
        Shape1(0).Tag("0");
        Image1(7).Visible(false);
    }
}

void Q_Agent::Valider() {
    // The number may have changed since the search: looked up anew.
    const fiche::Resultat_ccp r = fiche::Chercher_compte(Text3, Label1(30), Label1(28), Label1(29));
    // With no match the window stays open and the shared state is untouched.
    if (r.Issue != fiche::Issue_ccp::Trouve) return;
    store::Etat& e = store::etat();
    Shape1(0).Tag(rt::Nombre_texte(r.num));
    e.Agent_zoom = r.num;
    e.Texte_auxiliaire = "OK";
    Unload();
}

// Builds the criteria from the chosen tab's two boxes, hands them to the picker and opens the
// read-only card on the beneficiary picked.
void Q_Agent::Chercher_noms(bool arabe) {
    store::Etat& e = store::etat();
    const std::optional<store::Recherche_agents> r =
        arabe ? fiche::Recherche_saisie(Text5(0), Text5(1), true, "Selection omise")
              : fiche::Recherche_saisie(Text4(0), Text4(1), false, "Selection omise");
    // An unusable entry or a search without results returns before anything is written to the
    // shared state.
    if (!r || !fiche::Recherche_fructueuse(*r)) return;
    e.Recherche_agent = *r;
    // Zeroed before the picker opens, so a value below 1 after its modal return means nothing was
    // picked.
    e.Agent_courant = 0;
    Form24B f;
    f.Show(forms::vbModal);
    if (e.Agent_courant < 1) return;
    e.Agent_zoom = e.Agent_courant;
    // The search window itself stays open under the card.
    forms::Afficher_fenetre("Ag_Bis");
}

// Answers "RIEN" explicitly, because this Unload does not go through the control-menu branch of
// Form_QueryUnload.
void Q_Agent::Quitter() {
    store::etat().Texte_auxiliaire = "RIEN";
    Unload();
}

}  // namespace beneficiaries
