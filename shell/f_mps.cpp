/*
 * Builds the access-code window and checks and stores each level's code. Each tab holds three
 * password boxes and two pictures, numbered by level: boxes 1-3 and pictures 2-3 for level 1,
 * boxes 4-6 and pictures 4-5 for level 2. Premiere_boite gives the first box of a level, so
 * Controle_code and Enregistrer_code find the boxes of either level. A save picture runs
 * Controle_code, and only if it passes does Enregistrer_code run, writing the hash to the single
 * row of Table_mdps and then to the in-memory state.
 */
#include "shell/f_mps.h"

#include <string>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "shell/acces.h"
#include "shell/commun.h"
#include "store/etat.h"

namespace shell {

namespace {

// The first box of a level's three (current, new, confirmation).
int Premiere_boite(int niveau) { return niveau == 1 ? 1 : 4; }

}  // namespace

F_mps::F_mps() : Form("F_mps") {
    Caption("");
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    Move(0, 0, 5400, 4170);

    SSPanel2.Move(0, 0, ScaleWidth(), 540);
    forms::Libelle(SSPanel2, "Installation ou Modification du Code d'Accès", "إنشاء أو تغيير كلمة المرور");
    SSPanel2.FontBold(true);
    SSPanel2.FontSize(10);
    SSPanel2.BackColor(forms::RGB(255, 224, 192));

    SSTab1.Move(120, 660, 5160, 3000);
    forms::Libelle(SSTab1, 0, "1 er Niveau", "مستوى 1");
    forms::Libelle(SSTab1, 1, "2 ème niveau", "مستوى 2");

    static const char* const titres[3] = {"Code d'accès actuel", "Nouveau code", "Confirmation"};
    static const char* const titres_ar[3] = {"الكلمة الحالية", "الكلمة الجديدة", "تأكـيـد"};
    // Box index and height come from level and row; for example level 2, row j = 2 gives box 4 + 2
    // = 6 at top 600 + 1080 = 1680.
    for (int niveau = 1; niveau <= 2; ++niveau) {
        forms::Conteneur& page = SSTab1.Page(niveau - 1);
        for (int j = 0; j < 3; ++j) {
            const int i = Premiere_boite(niveau) + j;
            const int haut = 600 + j * 540;
            Label1.Load(i, page).Move(240, haut + 30, 2280, 300);
            forms::Libelle(Label1(i), titres[j], titres_ar[j]);
            Label1(i).BackStyle(0);
            forms::TextBox& t = Text1.Load(i, page);
            t.Move(2580, haut, 2160, 360);
            t.PasswordChar("*");
            t.MaxLength(Longueur_max_code);
        }
        // Save pictures are 2 and 4 and the quit pictures are save + 1 (3 and 5), the indexes the
        // Click handler switches on.
        const int save = niveau == 1 ? 2 : 4;
        Image1.Load(save, page).Move(1680, 2280, 480, 480);
        Image1(save).Picture(Image_programme("valider"));
        Image1(save).ToolTipText("Enregistrer");
        Image1.Load(save + 1, page).Move(2880, 2280, 480, 480);
        Image1(save + 1).Picture(Image_programme("quitter"));
        Image1(save + 1).ToolTipText("Quitter");
        // Save before quit.
        forms::Lire_apres_les_champs({&Image1(save), &Image1(save + 1)});
    }

    // Enter goes round the three boxes of the tab as Tab reads them; it never saves.
    for (int niveau = 1; niveau <= 2; ++niveau) {
        const int b = Premiere_boite(niveau);
        forms::Ordre_saisie(*this, {&Text1(b), &Text1(b + 1), &Text1(b + 2)}, {}, forms::Entree::En_boucle);
    }
    Image1.Click = [this](int Index) {
        switch (Index) {
            case 2:
                if (Controle_code_niveau1()) Enregistrer_code_niveau1();
                break;
            case 4:
                if (Controle_code_niveau2()) Enregistrer_code_niveau2();
                break;
            // Indexes 3 and 5, the quit pictures, clear the boxes before closing, so no typed code
            // is left in them.
            default:
                Effacer_boites();
                Unload();
        }
    };
    forms::Boutons(Image1);
}

void F_mps::Form_Load() {
    forms::Centrer_form(*this);
    forms::Libeller(*this, store::etat().Langue);
    SSTab1.Visible(true);
    // Each load empties all six boxes, whichever tab was used before.
    Effacer_boites();
}

void F_mps::Effacer_boites() {
    for (int i = 1; i <= 6; ++i) Text1(i).Text("");
}

bool F_mps::Controle_code_niveau1() { return Controle_code(1); }
bool F_mps::Controle_code_niveau2() { return Controle_code(2); }
void F_mps::Enregistrer_code_niveau1() { Enregistrer_code(1); }
void F_mps::Enregistrer_code_niveau2() { Enregistrer_code(2); }

bool F_mps::Controle_code(int niveau) {
    store::Etat& e = store::etat();
    const int b = Premiere_boite(niveau);
    const std::string actuel = Forme_code(Text1(b).Text());
    const std::string nouveau = Forme_code(Text1(b + 1).Text());
    const std::string confirmation = Forme_code(Text1(b + 2).Text());
    const std::string& empreinte = niveau == 1 ? e.Code_niveau1 : e.Code_niveau2;

    bool permis;
    // The master code unlocks either level, whether or not the level has its own code.
    if (Code_correspond(e.Code_maitre, actuel)) permis = true;
    else if (!empreinte.empty()) permis = Code_correspond(empreinte, actuel);
    else permis = actuel.empty();
    // Whoever typed the current code, the new one must be confirmed. The focus goes
    // back to the current code when it is wrong, else to the confirmation.
    const int refusee = !permis ? b : b + 2;
    // The mismatch test comes after the focus target is chosen, so a correct current code with a
    // wrong confirmation sends the focus to the confirmation box (box 6 for level 2).
    if (confirmation != nouveau) permis = false;
    if (!permis) forms::Refuser(Text1(refusee), "Saisie incorrecte", forms::vbCritical, Titre_programme);
    return permis;
}

void F_mps::Enregistrer_code(int niveau) {
    store::Etat& e = store::etat();
    const int b = Premiere_boite(niveau);
    const std::string nouveau = Forme_code(Text1(b + 1).Text());
    // The two levels use different field names in the same row: C1, C2, C3 for level 1 and c11,
    // c12, c13 for level 2.
    const char* drapeau = niveau == 1 ? "C1" : "c11";
    const char* longueur = niveau == 1 ? "C2" : "c12";
    const char* forme = niveau == 1 ? "C3" : "c13";
    try {
        // An empty new code stores an empty hash and a false flag, which removes the level's code.
        const std::string empreinte = nouveau.empty() ? std::string() : Empreinte_code(nouveau);
        dao::Recordset& t = e.Table_mdps;
        // The table keeps one row: an empty table gets a new one, otherwise the first row is
        // edited.
        if (t.RecordCount() == 0) {
            t.AddNew();
        } else {
            t.MoveFirst();
            t.Edit();
        }
        t(drapeau) = dao::Variant(!nouveau.empty());
        // Neither the code nor its length is kept: the hash alone.
        t(longueur) = dao::Variant(0);
        t(forme) = dao::Variant(empreinte);
        t.Update();
        (niveau == 1 ? e.Code_niveau1 : e.Code_niveau2) = empreinte;
    } catch (...) {
        // The error is read before the cleanup runs. Any failure of the cancel is ignored so the
        // message is still shown.
        const Erreur_decrite d = Erreur_courante();
        try {
            if (e.Table_mdps.EditMode() != 0) e.Table_mdps.CancelUpdate();
        } catch (...) {
        }
        forms::MsgBox(Texte_erreur(d.Numero, d.Description, "\n"), forms::vbExclamation,
                      Titre_programme);
        // On failure the window stays open with the typed codes, so the save can be tried again.
        return;
    }
    forms::MsgBox("Code d'accès enregistré", forms::vbInformation, Titre_programme);
    Effacer_boites();
    Unload();
}

}  // namespace shell
