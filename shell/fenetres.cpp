#include "shell/fenetres.h"

#include "platform/forms/catalogue.h"
#include "shell/a_s.h"
#include "shell/auteur.h"
#include "shell/autres_logiciels.h"
#include "shell/f_arch2.h"
#include "shell/f_ecrase.h"
#include "shell/f_mps.h"
#include "shell/form_v2.h"
#include "shell/identif.h"
#include "shell/mecano.h"
#include "shell/pop.h"

namespace shell {

void Enregistrer_fenetres_maintenance() {
    forms::Enregistrer_fenetre<F_Arch2>("F_Arch2");
    forms::Enregistrer_fenetre<F_ecrase>("F_ecrase");
    forms::Enregistrer_fenetre<Mecano>("Mecano");
}

void Enregistrer_fenetres_shell() {
    Enregistrer_fenetres_maintenance();
    forms::Enregistrer_fenetre("pop", Derouler_menu_fiche);
    // The main window's own dialogs, which it opens itself: listed too, so that
    // the catalogue names every window of the program.
    forms::Enregistrer_fenetre<A_S>("A_S");
    forms::Enregistrer_fenetre<F_mps>("F_mps");
    forms::Enregistrer_fenetre<Identif>("Identif");
    forms::Enregistrer_fenetre<Auteur>("Auteur");
    forms::Enregistrer_fenetre<Autres_logiciels>("Autres_logiciels");
    forms::Enregistrer_fenetre<Form_v2>("Form_v2");
}

}  // namespace shell
