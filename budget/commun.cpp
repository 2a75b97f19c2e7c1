#include "budget/commun.h"

namespace budget {

void Poser_en_tete(forms::Panel& titre, forms::Label& ombre, const std::string& francais, const std::string& arabe) {
    forms::Poser_sur_ombre(titre, ombre, 240, 180, 3000, 480);
    forms::Libelle(titre, francais, arabe);
    titre.FontSize(12);
    titre.FontBold(true);
}

void Charger_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                     const std::function<void(int, forms::Image&, forms::Label&)>& placer,
                     std::array<std::function<void()>, 4> actions) {
    const char* const francais[] = {"Nouveau", "Modifier", "Supprimer", "Quitter"};
    const char* const arabe[] = {"جـديد", "مراخعة", "حـذف", "مغادرة"};
    const char* const pictures[] = {"nouveau", "modifier", "supprimer", "quitter"};
    for (int i = 0; i < 4; ++i) {
        forms::Image& im = images.Load(i);
        im.Picture(pictures[i]);
        im.Stretch(true);
        forms::Label& l = etiquettes.Load(i);
        forms::Libelle(l, francais[i], arabe[i]);
        placer(i, im, l);
    }
    forms::Boutons(images, etiquettes);
    images.Click = [actions = std::move(actions)](int i) { actions[i](); };
}

void Charger_valider_annuler(forms::Tableau<forms::Image>& images, forms::Conteneur& panneau, int x, int y,
                             std::function<void()> valider, std::function<void()> annuler) {
    images.Load(0, panneau).Move(x, y, 480, 480);
    images(0).Picture("valider");
    images.Load(1, panneau).Move(x + 600, y, 480, 480);
    images(1).Picture("annuler");
    forms::Boutons(images);
    images.Click = [valider = std::move(valider), annuler = std::move(annuler)](int i) {
        if (i == 0)
            valider();
        else
            annuler();
    };
}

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
