// Hover marks and picture buttons.
//
// The buttons of the windows are pictures, most with a caption label beside
// them. Hovering the picture or its label draws a border round both and shows
// the label's yellow background; moving the pointer anywhere else on the
// window (its background, a panel, a tab, another control) clears them. A
// click on the label acts as a click on the picture. One line per button:
//
//   forms::Boutons(Crecettes, Label4);              // every loaded pair of the same index
//   forms::Bouton(Image1(0));                        // a picture without a label
//   forms::Bouton(Image3(k), Label6(k)).Efface_au_clic();
//
// A window adds marks of its own the same way (a frame drawn round a link
// label, a floating label naming the picture under the pointer):
//
//   forms::Survol_de(*this).Ajouter({&Label3}, [this] { Shape1(1).Visible(true); },
//                                   [this] { Shape1(1).Visible(false); });
//
// Every mouse move the window receives goes through its hover marks first
// (Form::User_mouse_move, Control::User_mouse_move): the marks of the control
// under the pointer are drawn, every other mark is cleared, so that no border
// stays behind when the pointer leaves for a neighbouring control or panel.
// A hidden or disabled control draws no mark (it still clears the others).
//
// The main window keeps its marks while the pointer moves within it, until it
// reaches its background: such marks are made persistent, each in a group (a
// mark clears the other marks of its group), and the zones that clear them are
// declared with Zone. Leaving the window, or a window opened over it, clears
// them all.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/tableau.h"

namespace forms {

// The yellow background a caption label shows while its button is hovered.
inline constexpr long Jaune_survol = RGB(255, 255, 128);

class Bouton_image;

class Survol {
public:
    class Marque {
    public:
        // The mark stays when the pointer moves elsewhere; only a mark of the
        // same group, a zone (Survol::Zone) or Effacer_tout clears it.
        Marque& Persistante(int groupe);

    private:
        friend class Survol;
        friend class Bouton_image;
        // The controls that draw it, and the others it changes: it goes when one
        // of either goes.
        std::vector<Control*> sur_, aussi_;
        std::function<void()> marquer_, effacer_;
        bool persistante_ = false;
        int groupe_ = 0;
        const void* bouton_ = nullptr;  // the picture button that made it
    };

    explicit Survol(Form& f);
    ~Survol();
    Survol(const Survol&) = delete;
    Survol& operator=(const Survol&) = delete;

    // A mark drawn while the pointer is over one of `sur`. The mark goes when
    // one of `sur` goes, or one of `aussi` (other controls it changes).
    Marque& Ajouter(std::vector<Control*> sur, std::function<void()> marquer, std::function<void()> effacer,
                    std::vector<Control*> aussi = {});
    // Moving over `zone` (null: the window's own background) runs `effacer`,
    // besides clearing the marks that are not persistent.
    void Zone(Control* zone, std::function<void()> effacer);
    // Clears every mark, persistent ones included.
    void Effacer_tout();
    // The pointer left the window (for another window, a modal window opened
    // over it, or the desktop): every mark goes, the persistent ones too.
    void Sortie();

    // The pointer moved over `sous` (null: the window's background). Called by
    // the form before the control's or the form's own MouseMove.
    void Deplacement(Control* sous);
    // A control goes: the marks that change it go too.
    void Oublier(Control* c);
    // A control was shown or hidden: a button whose picture it is shows or
    // hides its caption with it, and a hidden button loses its marks.
    void Visibilite(Control* c);
    // The picture buttons live here, with their marks; a picture made a
    // button again loses its former marks.
    Bouton_image& Nouveau_bouton(Image& image, Label* etiquette);
    // The picture buttons of the window, in the order they were made.
    std::vector<const Bouton_image*> Boutons();

private:
    friend class Bouton_image;
    void Retirer_bouton(const Bouton_image* b);
    // Drops the marks, zones and buttons of the controls gone since the last call.
    // A control that goes is only written down (Oublier): a window undoing its
    // hundreds of controls walks its marks for none of them, and every use of the
    // marks drops the ones gone first.
    void Solder();
    struct Zone_effacement {
        Control* zone;
        std::function<void()> effacer;
    };
    Form& form_;
    std::vector<std::unique_ptr<Marque>> marques_;
    std::vector<Zone_effacement> zones_;
    std::vector<std::unique_ptr<Bouton_image>> boutons_;
    std::vector<const Control*> partis_;  // gone, their marks not yet dropped
};

// The hover marks of a window (made on first use).
Survol& Survol_de(Form& f);

// A picture button and its optional caption label.
class Bouton_image {
public:
    Bouton_image(Survol& s, Image& image, Label* etiquette);

    Image& image() const { return image_; }
    Label* etiquette() const { return etiquette_; }

    // Hovering the label marks the label alone (the picture keeps no border).
    Bouton_image& Etiquette_seule();
    // A click first clears the button's marks (the window it opens leaves no
    // border behind).
    Bouton_image& Efface_au_clic();

    // The hover look, drawn or cleared.
    void Marquer();
    void Effacer();

private:
    void Aligner_vers_l_image();

    Survol& survol_;
    Image& image_;
    Label* etiquette_;
    bool etiquette_seule_ = false;
};

// Makes `image` a picture button, with its caption label: the label takes the
// hover background (transparent until hovered), a click on it clicks the
// picture, hovering either marks both.
Bouton_image& Bouton(Image& image, Label& etiquette);
// A picture button without a label: hovering it draws its border.
Bouton_image& Bouton(Image& image);
// Every loaded picture of the array, with the label of the same index.
void Boutons(Tableau<Image>& images, Tableau<Label>& etiquettes);
// Every loaded picture of the array, without labels.
void Boutons(Tableau<Image>& images);

// One picture button without a label: its picture, its tooltip and what a click does.
struct Bouton_action {
    std::string image;
    std::string bulle;
    std::function<void()> action;
};
// A row of picture buttons without labels: elements 0, 1, ... of `images` loaded in
// `panneau` from (x, y), `pas` twips apart, `cote` twips square, made buttons; a
// click on element i clears the button's marks, then runs the action of boutons[i].
//
//   forms::Rangee_boutons(Image2, SSPanel2, 1140, 2340, 1380,
//                         {{"enregistrer", "Sauvegarder", [this] { Enregistrer(); }},
//                          {"annuler", "Retour", [this] { Retour(); }}});
void Rangee_boutons(Tableau<Image>& images, Conteneur& panneau, int x, int y, int pas,
                    std::vector<Bouton_action> boutons, int cote = 540);

}  // namespace forms
