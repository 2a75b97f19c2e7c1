// The start-up's open of the book, and what the clerk is told when it fails.
#pragma once

#include <functional>

#include "shell/maintenance.h"
#include "store/base.h"

namespace shell {

// The repair window (Mecano), offered when the book cannot be opened.
void Afficher_reparation();

// store::Ouvrir_base; when this first open of the book fails, tells it and ends the
// program (Finir_sur_echec_ouverture, with `reparer`). The repair window's reopen opens
// the book through it.
void Ouvrir_base_ou_finir(const std::function<void()>& reparer = Afficher_reparation);

// The start-up's open of the book: store::Ouvrir_base, then, unless the book is the one
// the last quit left (store::Confiance::Entier: the note of that quit names it as it
// stands), the whole check (Verifier_livre) in a progress window, before anything else
// reads it. A book that cannot be opened or proved, or fails the check, is told in the
// session's language; when the last copy of the quit passes the whole check, the clerk
// is offered to put it in place (its date named, the work since not in it, No the
// default): Yes keeps the book beside under a dated name (Derniere_copie) and opens the
// copy. Otherwise it ends as Finir_sur_echec_ouverture does. Gives what the whole check
// found of the running balances (Non_compares when it did not run).
Cumuls_verifies Ouvrir_livre_au_depart(const std::function<void()>& reparer = Afficher_reparation);

// The start that finds no book in the program folder. When the folder keeps anything of
// earlier books (the last copy of the quit, an archive or a kept copy in ARCHIVES, a book
// set aside beside it), nothing is made without asking: the last copy, when it passes the
// whole check, is offered first in the book's place (its date named, the work since not in
// it, No the default); declined, or unsound, the clerk is asked whether to make an empty
// book, the files kept named (No the default: the program ends, nothing made). True when
// the start is to make the book from the template; false once the last copy took its
// place. Ends the program (forms::End) when the clerk wants neither.
bool Creer_le_livre_absent();

// The end of a failed first open: the messages ("Erreur N° <n>" with the error's
// description, exclamation icon, title "Tamervila"), the repair, the end of the
// program (forms::End with store::Code_fin_erreur: it throws forms::Fin_programme).
//
// A file that could not be opened at all is told three times, once by each of the
// three table checks that come first, then a fourth time followed on a line of its own
// by "Chargeent du module de réparation"; `reparer` runs, then the end.
// A failure once the file was open is told once so, then the repair and the end.
// A file that another program holds (dao::errLocked, errInUse) is not damaged, and a
// file that is no book of the program or a newer release's book (store::errFormat) must
// not be rewritten: its message once, without the repair offer, then the end. In an
// Arabic session the description is told in Arabic first, the error's own words after it.
[[noreturn]] void Finir_sur_echec_ouverture(const store::Echec_ouverture& e, const std::function<void()>& reparer);

}  // namespace shell
