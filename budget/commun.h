// What the budget windows share: the message title, and the heading and
// buttons of the reference windows. The placement under the main window, the
// reading of typed dates and amounts, the grids and their keys are the window
// kit's (platform/forms).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/forms/forms.h"

namespace budget {

inline constexpr const char* Titre = "Tamervila";

// ---- The reference windows (liste_reference.h, liste_cadre.h) ---------------------

// The heading over its dark shadow, with its captions.
void Poser_en_tete(forms::Panel& titre, forms::Label& ombre, const std::string& francais, const std::string& arabe);

// The four buttons "Nouveau", "Modifier", "Supprimer", "Quitter": pictures and
// caption labels made buttons, each put in place by `placer`; a click runs the
// action of its index.
void Charger_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                     const std::function<void(int, forms::Image&, forms::Label&)>& placer,
                     std::array<std::function<void()>, 4> actions);

// Two pictures made picture buttons, `cote` twips square from (x, y), `pas` twips
// apart: images(0) shows `premiere` and runs `action0`, images(1) shows `seconde` and
// runs `action1`; a tooltip is set where one is given.
struct Image_bouton {
    const char* image;
    const char* info = nullptr;  // its tooltip, if any
};
void Poser_deux_images(forms::Tableau<forms::Image>& images, forms::Conteneur& c, int x, int y, int cote, int pas,
                       Image_bouton premiere, Image_bouton seconde, std::function<void()> action0,
                       std::function<void()> action1);

// The validate and cancel pictures of the entry panel, the cancel one 600
// twips right of the other.
void Charger_valider_annuler(forms::Tableau<forms::Image>& images, forms::Conteneur& panneau, int x, int y,
                             std::function<void()> valider, std::function<void()> annuler);

}  // namespace budget
