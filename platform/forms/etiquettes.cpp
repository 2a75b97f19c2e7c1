/*
 * Helpers that place and style a Label in one call and return it for chaining; captions are 255
 * twips high and framed values 300.
 */
#include "platform/forms/etiquettes.h"

namespace forms {

Label& Legende(Label& l, int x, int y, int largeur) {
    l.Move(x, y, largeur, 255);
    l.BackStyle(0);
    return l;
}

Label& Legende(Label& l, int x, int y, int largeur, const std::string& texte) {
    Legende(l, x, y, largeur);
    l.Caption(texte);
    return l;
}

Label& Valeur_encadree(Label& l, int x, int y, int largeur, int alignement) {
    l.Move(x, y, largeur, 300);
    l.BorderStyle(1);
    l.BackStyle(1);
    l.BackColor(vbWhite);
    l.Alignment(alignement);
    return l;
}

Label& Titre_panneau(Label& l, int largeur) {
    // Insets 120 twips on each side, hence the width minus 240.
    l.Move(120, 90, largeur - 240, 255);
    l.Alignment(vbCenter);
    l.FontBold(true);
    return l;
}

}  // namespace forms
