/*
 * Fills the forms catalogue with the budget windows, each type under the name by which it is later
 * opened, then gives F23G its consultation callback. That callback opens a window by name through
 * Afficher_fenetre, so F23G does not refer to that window's type.
 */
#include "budget/fenetres.h"

#include "budget/articles.h"
#include "budget/commne.h"
#include "budget/commun.h"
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
#include "platform/forms/catalogue.h"

namespace budget {

void Enregistrer_fenetres_budget() {
    forms::Enregistrer_fenetre<Form2>("Form2");
    forms::Enregistrer_fenetre<Articles>("Articles");
    forms::Enregistrer_fenetre<New_Rect>("New_Rect");
    forms::Enregistrer_fenetre<D_Fonct>("D_Fonct");
    forms::Enregistrer_fenetre<Transf_2>("Transf_2");
    forms::Enregistrer_fenetre<Q_Art>("Q_Art");
    forms::Enregistrer_fenetre<Fonction>("Fonction");
    forms::Enregistrer_fenetre<Dairate>("Dairate");
    forms::Enregistrer_fenetre<Commne>("Commne");
    forms::Enregistrer_fenetre<Suppr_1>("Suppr_1");
    forms::Enregistrer_fenetre<Suppr_2>("Suppr_2");
    forms::Enregistrer_fenetre<Disponib>("Disponib");
    forms::Enregistrer_fenetre<Translst>("Translst");
    forms::Enregistrer_fenetre<F23EXERC>("F23EXERC");
    forms::Enregistrer_fenetre<F23G>("F23G");
    // Set after the registrations; each call shows whatever window is named "Ag_Bis" at that
    // moment.
    F23G::Ouvrir_consultation = [] { forms::Afficher_fenetre("Ag_Bis"); };
}

}  // namespace budget
