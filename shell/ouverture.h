// The start-up's open of the book, and what the clerk is told when it fails.
#pragma once

#include <functional>

#include "store/base.h"

namespace shell {

// The repair window (Mecano), offered when the book cannot be opened.
void Afficher_reparation();

// store::Ouvrir_base; when this first open of the book fails, tells it and ends the
// program (Finir_sur_echec_ouverture, with `reparer`). The start-up and the repair
// window's reopen open the book through it.
void Ouvrir_base_ou_finir(const std::function<void()>& reparer = Afficher_reparation);

// The end of a failed first open: the messages ("Erreur N° <n>" with the error's
// description, exclamation icon, title "Tamervila"), the repair, the end of the
// program (forms::End with store::Code_fin_erreur: it throws forms::Fin_programme).
//
// A file that could not be opened at all is told three times, once by each of the
// three table checks that come first, then a fourth time followed straight after the
// description by "Chargeent du module de réparation"; `reparer` runs, then the end.
// A failure once the file was open is told once so, then the repair and the end.
// A file that another program holds (dao::errLocked, errInUse) is not damaged, and a
// file that is no book of the program or a newer release's book (store::errFormat) must
// not be rewritten: its message once, without the repair offer, then the end.
[[noreturn]] void Finir_sur_echec_ouverture(const store::Echec_ouverture& e, const std::function<void()>& reparer);

}  // namespace shell
