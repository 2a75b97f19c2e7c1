/*
 * Asks for the first and last day of a stock period in two date boxes that Form_Load presets to
 * today. Valider is reached by the validate picture or by Enter through the input order. It checks
 * both boxes, and only then writes slot 1 "3" and the trimmed dates into slots 2 and 3 of
 * Params_dialogue. Form_Load sets slot 1 to "-1" beforehand, so Annuler and every other close
 * report a cancel.
 */
#include "coop/q_mvm.h"

#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace coop {

Q_MVM::Q_MVM() : Form("Q_MVM") {
    using namespace forms;
    Cadre_fixe(*this, vbFixedSingle);
    Move(0, 0, 4440, 2520);
    SSPanel1.Move(0, 0, ScaleWidth(), ScaleHeight());
    Libelle(Label2.Load(0, SSPanel1), "Mouvements  de  Stock  durant . . .", "حــركــة  الـبـضـائــع");
    Label2(0).Move(120, 150, 4200, 330);
    Label2(0).FontBold(true);
    Label2(0).Alignment(vbCenter);
    Libelle(Label2.Load(3, SSPanel1), " Du", "مــن");
    Label2(3).Move(600, 720, 600, 255);
    Libelle(Label2.Load(5, SSPanel1), " Au", "إلــى");
    Label2(5).Move(600, 1200, 600, 255);
    for (int i : {1, 2}) {
        TextBox& t = Text1.Load(i, SSPanel1);
        // Box 1 sits at 690 and box 2 one 480 step lower at 1170, level with the " Du" and " Au"
        // labels.
        t.Move(1320, 690 + (i - 1) * 480, 1440, 315);
        t.FontName("MS Sans Serif");
        t.FontBold(true);
        Regle_date(t, Message_si_invalide::Aucun);
    }
    Ordre_saisie(*this, {&Text1(1), &Text1(2)}, [this] { Valider(); });
    for (int i : {4, 5}) {
        Image& b = Image2.Load(i, SSPanel1);
        b.Move(3240, 660 + (i - 4) * 600, 480, 480);
        b.Picture(i == 4 ? "valider" : "annuler");
        b.Stretch(true);
    }
    Boutons(Image2);
    // The two pictures stand in a column beside the dates: Tab goes through
    // both dates, then to the validate picture, then the cancel.
    Lire_apres_les_champs({&Image2(4), &Image2(5)});
    Image2.Click = [this](int i) {
        if (i == 4) Valider();
        if (i == 5) Annuler();
    };
}

void Q_MVM::Form_Load() {
    store::Etat& e = store::etat();
    Caption(" ");
    forms::Centrer_form(*this);
    // Any close but the validation answers "cancelled".
    e.Params_dialogue[1] = "-1";
    const std::string jour = rt::Date::today().dmy();
    Text1(1).Text(jour);
    Text1(2).Text(jour);
    forms::Libeller(*this, e.Langue);
}

void Q_MVM::Valider() {
    const std::string debut = rt::Trim(Text1(1).Text()), fin = rt::Trim(Text1(2).Text());
    // A full "dd/mm/yyyy" has ten characters; when both are short, the start box gets the refusal.
    if (rt::Len(debut) < 10 || rt::Len(fin) < 10) {
        forms::Refuser(Text1(rt::Len(debut) < 10 ? 1 : 2), "Saisie incomplète", forms::vbCritical, "ATTENTION");
        return;
    }
    for (int i : {1, 2}) {
        // A date the calendar rejects is emptied and takes the focus with no message of its own,
        // and no slot is written.
        if (forms::Date_acceptee(rt::Trim(Text1(i).Text()))) continue;
        Text1(i).Text("");
        Text1(i).SetFocus();
        return;
    }
    auto& p = store::etat().Params_dialogue;
    p[1] = "3";
    p[2] = debut;
    p[3] = fin;
    Unload();
}

void Q_MVM::Annuler() {
    store::etat().Params_dialogue[1] = "-1";
    Unload();
}

}  // namespace coop
