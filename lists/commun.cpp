/*
 * Shared helpers for the list windows: laying a row of picture buttons with their labels, showing
 * or closing the selection panel, and opening the read-only card on one beneficiary.
 */
#include "lists/commun.h"

#include "store/etat.h"

namespace lists {

void Poser_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& libelles, int x, int y,
                   int pas, std::initializer_list<Bouton_liste> boutons) {
    int i = 0;
    for (const Bouton_liste& b : boutons) {
        forms::Image& im = images.Load(i);
        // Button i sits i*pas to the right; with x 600 and pas 2400, button 1's picture is at 3000
        // and its label at 3540, 1740 wide (pas - 660).
        im.Move(x + i * pas, y, 480, 480);
        im.Picture(b.image);
        im.Stretch(true);
        forms::Label& l = libelles.Load(i);
        l.Move(x + i * pas + 540, y + 120, pas - 660, 255);
        forms::Libelle(l, b.libelle);
        ++i;
    }
    forms::Boutons(images, libelles);
}

void Montrer_selection(forms::Panel& panneau, bool montrer, std::initializer_list<forms::Image*> caches) {
    for (forms::Image* im : caches) im->Visible(!montrer);
    panneau.Visible(montrer);
}

void Zoomer(int64_t agent) {
    // A negative number marks a row without beneficiary: Agent_zoom is left unchanged and no card
    // opens.
    if (agent < 0) return;
    store::etat().Agent_zoom = agent;
    forms::Afficher_fenetre("Ag_Bis");
}

}  // namespace lists
