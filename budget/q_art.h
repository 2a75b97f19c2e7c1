// Q_Art: the modal picker in which the clerk chooses one budget article by
// first choosing its chapter. The answer is left in Article_courant (-1 when
// cancelled), Code_article_choisi, Libelle_article_choisi and Chapitre_choisi.
//
//     store::etat().Article_courant = -1;
//     budget::Q_Art q;
//     q.Show(forms::vbModal);
//     if (store::etat().Article_courant != -1) ...
#pragma once

#include "platform/forms/forms.h"

namespace budget {

class Q_Art : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // list titles
    forms::Shape Shape1{SSPanel1, "Shape1"};               // the red frame
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    forms::Tableau<forms::ListBox> List2{*this, "List2"};   // 0 chapters, 1 articles
    forms::Tableau<forms::ListBox> List22{*this, "List22"}; // their keys
    forms::ListBox List32{SSPanel1, "List32"};              // article codes
    forms::Tableau<forms::Image> Image2{*this, "Image2"};

    Q_Art();

    void Lister_chapitres();
    void Choisir_chapitre();
    void Choisir_article();
    void Valider();
    void Annuler();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    // The chapter list and the article list with their keys (and the codes).
    forms::Liste_cles Chapitres() { return {List2(0), List22(0)}; }
    forms::Liste_cles Articles() { return {List2(1), List22(1), {&List32}}; }
};

}  // namespace budget
