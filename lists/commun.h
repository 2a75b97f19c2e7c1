// What the detailed lists and the list of indebted beneficiaries share: their
// row of four picture buttons, the selection panel laid over it, the zoom on
// the read-only card.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/forms/forms.h"

namespace lists {

inline constexpr const char* Titre = "Tamervila";

// The picture buttons of a list window, from (x, y), one every `pas` twips:
// for each, its picture and the caption of its label of the same index.
struct Bouton_liste {
    const char* image;
    const char* libelle;
};
void Poser_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& libelles, int x, int y,
                   int pas, std::initializer_list<Bouton_liste> boutons);

// The selection panel shown over the buttons (the pictures `caches` hidden
// while it shows; their caption labels still act) or closed.
void Montrer_selection(forms::Panel& panneau, bool montrer, std::initializer_list<forms::Image*> caches);

// ZOOM: the read-only card on beneficiary `agent`; a row without beneficiary
// (a negative number) opens nothing. The card changes nothing: the list is
// not refreshed after it.
void Zoomer(int64_t agent);

}  // namespace lists
