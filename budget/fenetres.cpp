#include "budget/fenetres.h"

#include "budget/articles.h"
#include "budget/commne.h"
#include "budget/d_fonct.h"
#include "budget/dairate.h"
#include "budget/disponib.h"
#include "budget/f23exerc.h"
#include "budget/f23g.h"
#include "budget/fonction.h"
#include "budget/form2.h"
#include "budget/new_rect.h"
#include "budget/q_art.h"
#include "budget/suppr_1.h"
#include "budget/suppr_2.h"
#include "budget/transf_2.h"
#include "budget/translst.h"
#include "shell/catalogue.h"

namespace budget {

namespace {
template <class F>
void Enregistrer(const char* nom) {
    shell::Enregistrer_fenetre(nom, [] {
        F f;
        f.Show(forms::vbModal);
    });
}
}  // namespace

void Enregistrer_fenetres_budget() {
    Enregistrer<Form2>("Form2");
    Enregistrer<Articles>("Articles");
    Enregistrer<New_Rect>("New_Rect");
    Enregistrer<D_Fonct>("D_Fonct");
    Enregistrer<Transf_2>("Transf_2");
    Enregistrer<Q_Art>("Q_Art");
    Enregistrer<Fonction>("Fonction");
    Enregistrer<Dairate>("Dairate");
    Enregistrer<Commne>("Commne");
    Enregistrer<Suppr_1>("Suppr_1");
    Enregistrer<Suppr_2>("Suppr_2");
    Enregistrer<Disponib>("Disponib");
    Enregistrer<Translst>("Translst");
    Enregistrer<F23EXERC>("F23EXERC");
    Enregistrer<F23G>("F23G");
    F23G::Ouvrir_consultation = [] { shell::Afficher_fenetre("Ag_Bis"); };
}

}  // namespace budget
