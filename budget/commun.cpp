#include "budget/commun.h"

namespace budget {

void Marquer(forms::Image& image, forms::Label* etiquette) {
    image.BorderStyle(1);
    if (etiquette) {
        etiquette->BorderStyle(1);
        etiquette->BackStyle(1);
    }
}

void Effacer(forms::Image& image, forms::Label* etiquette) {
    image.BorderStyle(0);
    if (etiquette) {
        etiquette->BorderStyle(0);
        etiquette->BackStyle(0);
    }
}

void Disposer_colonnes(forms::Grid& g, const int largeurs[], std::initializer_list<int> alignements) {
    int c = 0;
    for (int alignement : alignements) {
        g.ColWidth(c, largeurs[c]);
        g.ColAlignment(c, alignement);
        ++c;
    }
}

void Libeller_saisie_en_arabe(forms::Tableau<forms::Label>& Label1, forms::Tableau<forms::Label>& Label2) {
    Label2(2).Caption("رقم");
    Label2(4).Caption("رقم");
    Label2(7).Caption("المادة");
    Label1(24).Caption("المادة");
    Label2(8).Caption("التسمية");
    Label2(1).Caption("المبالغ");
    Label1(1).Caption("الباب");
    Label1(21).Caption("التاريخ");
    Label1(0).Caption("التاريخ");
    Label1(22).Caption("المبلغ");
    Label1(2).Caption("المبلغ");
}



}  // namespace budget
