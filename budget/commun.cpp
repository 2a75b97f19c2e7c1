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

}  // namespace budget
