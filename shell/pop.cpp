#include "shell/pop.h"

#include "store/etat.h"

namespace shell {

pop::pop() : Form("pop") {
    Caption("POP_MENU");
    MNU2.Visible(false);
    auto repondre = [](int code) { return [code] { store::etat().Retour_dialogue = code; }; };
    mv1.Click = repondre(21);
    mnu_PV.Click = repondre(22);
    MNU_CONV.Click = repondre(24);
    mv2.Click = repondre(23);
    FiV.Click = repondre(26);
    MV6.Click = repondre(25);
}

void pop::Form_Load() {
    if (store::etat().Langue != 1) return;
    mv1.Caption("قرار بالإقتطاع");
    mnu_PV.Caption("الوضعية المالية");
    MNU_CONV.Caption("إستدعاء");
    mv2.Caption("رسالة تذكير");
    FiV.Caption("طباعات مختلفة");
    MV6.Caption("إغلاق");
}

}  // namespace shell
