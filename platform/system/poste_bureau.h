// The desktop's services: documents open with the desktop's viewer, numbers go
// to its "tel:" handler (both started without a shell: the path or the number
// is one argument), and the "display change" resizes the main window.
#pragma once

#include "platform/system/poste.h"

namespace forms {
class Form;
}

namespace systeme {

class Poste_bureau : public Poste {
public:
    // The main window, resized by changer_resolution (may be set later).
    explicit Poste_bureau(forms::Form* fenetre_principale = nullptr) : fenetre_(fenetre_principale) {}
    void fenetre_principale(forms::Form* f) { fenetre_ = f; }

    bool ouvrir_document(const std::filesystem::path& fichier) override;
    bool appeler(const std::string& numero) override;
    // width x height pixels: the main window leaves its maximised state and
    // takes that size, centred on the screen; the screen's own size maximises
    // it again.
    void changer_resolution(int64_t largeur, int64_t hauteur) override;

private:
    forms::Form* fenetre_ = nullptr;
};

}  // namespace systeme
