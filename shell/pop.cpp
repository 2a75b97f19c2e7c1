/*
 * Builds the never-shown holder of the beneficiary print menu. Each item's click leaves its code
 * in Retour_dialogue, and Derouler_menu_fiche loads the window, pops MNU2 up and unloads it, so
 * the caller reads the choice afterwards.
 */
#include "shell/pop.h"

#include "store/etat.h"

namespace shell {

pop::pop() : Form("pop") {
    Caption("POP_MENU");
    MNU2.Visible(false);
    // The menu's design captions are its French ones.
    forms::Libelle(mv1, "Décision de retenue", "قرار بالإقتطاع");
    forms::Libelle(mnu_PV, "Fiche de suivi", "الوضعية المالية");
    forms::Libelle(MNU_CONV, "Convocation", "إستدعاء");
    forms::Libelle(mv2, "Lettre de Rappel", "رسالة تذكير");
    forms::Libelle(FiV, "Imprimés Divers ...", "طباعات مختلفة");
    forms::Libelle(MV6, "Fermer ce menu", "إغلاق");
    // Each item gets its own closure holding its code. The codes do not follow menu order:
    // Convocation is 24, Lettre de Rappel is 23.
    auto repondre = [](int code) { return [code] { store::etat().Retour_dialogue = code; }; };
    mv1.Click = repondre(21);
    mnu_PV.Click = repondre(22);
    MNU_CONV.Click = repondre(24);
    mv2.Click = repondre(23);
    FiV.Click = repondre(26);
    MV6.Click = repondre(25);
}

void Derouler_menu_fiche() {
    pop p;
    forms::Load(p);
    p.PopupMenu(p.MNU2);
    forms::Unload(p);
}

void pop::Form_Load() { forms::Libeller(*this, store::etat().Langue); }

}  // namespace shell
