/*
 * Builds and runs the dialog for one money movement. The constructor lays out a centred title,
 * four labelled boxes, a frame with three mode options, and the validate and cancel pictures.
 * Form_Load then fills everything from the dialog slots, picks the title and the visible boxes,
 * and sets slot 10 to "Annulé". Only Valider, and only after Controle_mouvement accepts, writes
 * the boxes back to the slots with "OK". Annuler, or any other close, leaves "Annulé".
 */
#include "coop/mvm_fond.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace coop {

namespace {
// The object: at most what a payment's objet is given in the account's lists.
constexpr int Longueur_objet = 50;
}  // namespace

MVM_FOND::MVM_FOND() : Form("MVM_FOND") {
    using namespace forms;
    Cadre_fixe(*this, vbFixedDialog);
    // The object's box shows its fifty letters whole: the window is wider by what it takes beyond 3720 twips.
    const int boite_objet = Largeur_boite_champ(Longueur_objet), plus = boite_objet - 3720;
    Move(0, 0, 5400 + plus, 4620);
    SSPanel1.Move(0, 0, ScaleWidth(), ScaleHeight());
    Label2.Move(120, 120, 5160 + plus, 375);
    Label2.Alignment(vbCenter);
    Label2.FontBold(true);
    Label2.FontSize(11);

    struct Ligne {
        int label, boite;
        const char *francais, *arabe;
        int y, largeur;
    };
    // Label1(1) is left out of this loop and is loaded below as the caption for the modes. Each
    // label sits 30 twips lower than its box so its text lines up with the box text.
    for (const Ligne& l : {Ligne{0, 1, "Date", "تـاريـخ", 660, 1440}, Ligne{2, 2, "Montant", "الـمـبـلـغ", 1080, 1800},
                           Ligne{3, 3, "Référence", "الـمـرجـع", 2400, 2640},
                           Ligne{4, 4, "Objet", "السبب", 2820, boite_objet}}) {
        Libelle(Label1.Load(l.label, SSPanel1), l.francais, l.arabe);
        Label1(l.label).Move(240, l.y + 30, 1080, 255);
        TextBox& t = Text1.Load(l.boite, SSPanel1);
        t.Move(1440, l.y, l.largeur, 315);
    }
    Text1(1).MaxLength(10);
    Text1(2).Alignment(vbRightJustify);
    Text1(4).MaxLength(Longueur_objet);
    Regle_date(Text1(1), Message_si_invalide::Aucun);
    Regle_montant(Text1(2), "Montant");

    Libelle(Label1.Load(1, SSPanel1), "Mode", "الـكبفية");
    Label1(1).Move(240, 1590, 1080, 255);
    Frame1.Move(1440, 1470, 3720, 780);
    const char* const modes[] = {"Espèces", "Chèque", "Virement"};
    const char* const modes_ar[] = {"نـقـد", "سـك", "تحويل"};
    for (int i = 0; i < 3; ++i) {
        OptionButton& o = Option1.Load(i, Frame1);
        Libelle(o, modes[i], modes_ar[i]);
        // The options stand at 120, 1320 and 2520 twips, each 1140 wide, so all three fit within
        // the frame's 3720.
        o.Move(120 + i * 1200, 270, 1140, 315);
        o.FontName("Comic Sans MS");
    }

    Image1.Load(2, SSPanel1).Move(1800 + plus / 2, 3480, 480, 480);
    Image1(2).Picture("valider");
    Image1.Load(3, SSPanel1).Move(3120 + plus / 2, 3480, 480, 480);
    Image1(3).Picture("annuler");
    for (int i : {2, 3}) Image1(i).Stretch(true);
    // Validate before cancel.
    Lire_apres_les_champs({&Image1(2), &Image1(3)});
    Boutons(Image1);
    Image1.Click = [this](int i) {
        if (i == 2) Valider();
        if (i == 3) Annuler();
    };
    // Enter through the boxes and the mode as Tab reads them; from the last, it validates.
    Ordre_saisie(*this, {&Text1(1), &Text1(2), &Option1(0), &Option1(1), &Option1(2), &Text1(3), &Text1(4)},
                 [this] { Valider(); });
}

void MVM_FOND::Form_Load() {
    store::Etat& e = store::etat();
    auto& p = e.Params_dialogue;
    forms::Centrer_form(*this);
    Caption(" ");
    // Slot 1 "1" and slot 2 "1" in French give "MODIFICATION (Dépense)". Any slot 1 other than 1
    // gives a "Nouvelle" title.
    const int entree = rt::CLng(rt::Val(p[1].Lire()));
    const bool depense = rt::Val(p[2].Lire()) != 0;
    const int mode = rt::CLng(rt::Val(p[3].Lire()));
    Text1(1).Text(p[7].Lire());
    Text1(2).Text(p[8].Lire());
    Text1(3).Text(p[9].Lire());
    Text1(4).Text(p[4].Lire_entier());
    const bool arabe = e.Langue == 1;
    static const char* const titres[2][2][2] = {
        {{"Nouvelle Recette", "دخـل جـديد"}, {"Nouvelle Dépense", "نـفـقـة جـديدة"}},
        {{"MODIFICATION (Recette)", "مـراجـعة الدخل"}, {"MODIFICATION (Dépense)", "مـراجـعة الـنفـقـة"}}};
    Label2.Caption(titres[entree == 1 ? 1 : 0][depense ? 1 : 0][arabe ? 1 : 0]);
    // A mode of 1 or 2 selects that option. Any other value selects Espèces and hides the
    // reference box and its label.
    if (mode == 1 || mode == 2) {
        Option1(mode).Value(true);
    } else {
        Option1(0).Value(true);
        // Cash has no reference; this is decided once, here.
        Text1(3).Visible(false);
        Label1(3).Visible(false);
    }
    if (arabe)
        for (int i = 0; i < 3; ++i) Option1(i).FontName("MS Sans Serif");
    forms::Libeller(*this, e.Langue);
    // Any close but the validate picture answers "cancelled".
    p[10] = "Annulé";
}

bool MVM_FOND::Controle_mouvement() {
    // A refusal about a box leaves the focus there, its whole text to be typed over.
    auto refus_sur = [](forms::Control& boite, const char* message) {
        forms::Refuser(boite, message, forms::vbCritical, "ATTENTION");
        return false;
    };
    // The checks run in this order: the date first, then the amount's format, then an amount that
    // is empty or rounds to 0 at the centime (for example "0.004"), then what can be stored.
    if (!forms::Date_acceptee(rt::Trim(Text1(1).Text()))) return refus_sur(Text1(1), "Date incorrecte");
    if (!forms::Montant_accepte(Text1(2), "Montant")) return false;
    const std::string montant = rt::Trim(Text1(2).Text());
    const double m = rt::Montant_au_centime(forms::Montant_lu(montant));
    if (montant.empty() || m == 0) return refus_sur(Text1(2), "Montant omis");
    if (!rt::Montant_stocke(m)) return refus_sur(Text1(2), "Montant incorrect");  // below zero
    return true;
}

void MVM_FOND::Valider() {
    if (!Controle_mouvement()) return;
    store::Etat& e = store::etat();
    auto& p = e.Params_dialogue;
    p[7] = Text1(1).Text();
    p[8] = Text1(2).Text();
    p[9] = Text1(3).Text();
    p[4] = Text1(4).Text();
    // The selected option is turned back into "1" Chèque or "2" Virement; Espèces gives "0".
    p[3] = Option1(1).Value() ? "1" : Option1(2).Value() ? "2" : "0";
    p[10] = "OK";
    // Unload comes only after slot 10 is "OK", so the caller reads the slots of an accepted
    // movement.
    Unload();
}

void MVM_FOND::Annuler() {
    store::etat().Params_dialogue[10] = "Annulé";
    Unload();
}

}  // namespace coop
