/*
 * Builds the shared heading and picture-button rows of the reference windows. Charger_boutons
 * loads four picture and label pairs at indexes 0 to 3 with fixed captions and pictures, lets the
 * caller place each pair, makes them buttons, then sends each click to the action of the same
 * index. Poser_deux_images does the same for two pictures in a container. Charger_valider_annuler
 * fixes those to 480-twip squares placed 600 twips apart.
 */
#include "budget/commun.h"

namespace budget {

void Poser_en_tete(forms::Panel& titre, forms::Label& ombre, const std::string& francais, const std::string& arabe) {
    // The heading is 3000 by 480 twips at (240, 180), over its shadow.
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
    // Buttons are made only once all four pairs are loaded and placed.
    forms::Boutons(images, etiquettes);
    // The actions are moved into the handler, so a click index from 0 to 3 picks its own action.
    images.Click = [actions = std::move(actions)](int i) { actions[i](); };
}

void Poser_deux_images(forms::Tableau<forms::Image>& images, forms::Conteneur& c, int x, int y, int cote, int pas,
                       Image_bouton premiere, Image_bouton seconde, std::function<void()> action0,
                       std::function<void()> action1) {
    int i = 0;
    // i is the picture's index: images(0) sits at x, and images(1) sits at x + pas.
    for (const Image_bouton& b : {premiere, seconde}) {
        images.Load(i, c).Move(x + i * pas, y, cote, cote);
        images(i).Picture(b.image);
        if (b.info) images(i).ToolTipText(b.info);
        ++i;
    }
    forms::Boutons(images);
    // Any index other than 0 runs action1.
    images.Click = [action0 = std::move(action0), action1 = std::move(action1)](int n) {
        if (n == 0)
            action0();
        else
            action1();
    };
}

void Charger_valider_annuler(forms::Tableau<forms::Image>& images, forms::Conteneur& panneau, int x, int y,
                             std::function<void()> valider, std::function<void()> annuler) {
    // With x = 1000, validate sits at 1000 and cancel at 1600, each 480 twips square.
    Poser_deux_images(images, panneau, x, y, 480, 600, {"valider"}, {"annuler"}, std::move(valider),
                      std::move(annuler));
}

}  // namespace budget
