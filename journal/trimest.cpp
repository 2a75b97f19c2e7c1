/*
 * A quarter-and-year chooser built on Choix_annee. The constructor lays out four option buttons,
 * one per quarter, with French and Arabic captions. Form_Load checks quarter 1 before the base
 * load runs. Retenir_choix stores the checked quarter in the shared state's Trimestre_choisi.
 */
#include "journal/trimest.h"

#include "store/etat.h"

namespace journal {

Trimest::Trimest() : Choix_annee("Trimest", 3120, 4200, 2760, 3270) {
    using namespace forms;
    Label1.Move(240, 180, 2640, 255);
    Libelle(Label1, "Selection", "إختيار");
    const char* arabe[4] = {"الثلاثي 1", "الثلاثي 2", "الثلاثي 3", "الثلاثي 4"};
    // The buttons sit at indices 1 to 4, so a button's index is the quarter number that
    // Retenir_choix stores.
    for (int q = 1; q <= 4; ++q) {
        OptionButton& o = SSOption1.Load(q, SSPanel1);
        o.Move(600, 480 + (q - 1) * 420, 1920, 315);
        o.FontBold(true);
        Libelle(o, "   Trimestre " + std::to_string(q), arabe[q - 1]);
    }
    Label2.Move(240, 2400, 2640, 255);
    Libelle(Label2, "Année ", "السنة");
    for (Label* l : {&Label1, &Label2}) {
        l->Alignment(vbCenter);
        l->BackStyle(0);
        l->FontBold(true);
    }
    Ordre_saisie(*this, {&SSOption1(1), &SSOption1(2), &SSOption1(3), &SSOption1(4), &Text1}, [this] { Confirmer(); });
}

void Trimest::Form_Load() {
    // Quarter 1 starts checked, so the form always opens with a quarter chosen.
    SSOption1(1).Value(true);
    forms::Libeller(*this, store::etat().Langue);
    Choix_annee::Form_Load();
}

void Trimest::Retenir_choix() {
    // Falls back to quarter 1 when no button is checked.
    int q = 1;
    for (int i = 1; i <= 4; ++i)
        if (SSOption1(i).Value()) {
            q = i;
            break;
        }
    store::etat().Trimestre_choisi = q;
}

}  // namespace journal
