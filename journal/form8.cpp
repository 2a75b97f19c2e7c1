/*
 * The month picker lists the twelve months in the interface language above the shared year box and
 * selects the current month; on confirm it keeps the selected month as Mois_choisi.
 */
#include "journal/form8.h"

#include "store/etat.h"

namespace journal {

Form8::Form8() : Choix_annee("Form8", 3120, 4920, 3480, 3990) {
    List1.Move(240, 240, 2640, 2760);
    List1.FontBold(true);
    Label1.Move(240, 3120, 2640, 255);
    Label1.Alignment(forms::vbCenter);
    Label1.BackStyle(0);
    Label1.FontBold(true);
    forms::Libelle(Label1, "Année ", "السنة");
    forms::Ordre_saisie(*this, {&List1, &Text1}, [this] { Confirmer(); });
}

void Form8::Form_Load() {
    const store::Etat& e = store::etat();
    List1.Clear();
    for (int m = 1; m <= 12; ++m) List1.AddItem((e.Langue == 1 ? e.Noms_mois_arabes : e.Noms_mois_latins)[m].Brut());
    List1.ListIndex(rt::Date::today().m - 1);
    forms::Libeller(*this, e.Langue);
    Choix_annee::Form_Load();
}

void Form8::Retenir_choix() {
    const int i = List1.ListIndex();
    // With no month selected, the current month is kept.
    store::etat().Mois_choisi = i >= 0 ? i + 1 : rt::Date::today().m;
}

}  // namespace journal
