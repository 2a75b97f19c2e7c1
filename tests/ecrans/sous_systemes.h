// The subsystems whose windows the checks walk one by one, each a test of its
// own run side by side with the others.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "beneficiaries/fenetres.h"
#include "budget/fenetres.h"
#include "ccp/fenetres.h"
#include "coop/fenetres.h"
#include "journal/fenetres.h"
#include "lists/fenetres.h"
#include "loans/fenetres.h"
#include "shell/fenetres.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/livre_exemple.h"

namespace test_ecrans {

struct Sous_systeme {
    const char* nom;
    void (*enregistrer)();
};

inline const Sous_systeme sous_systemes[] = {
    {"Budget", budget::Enregistrer_fenetres_budget},
    {"Beneficiaires", beneficiaries::Enregistrer_fenetres_beneficiaries},
    {"Prets", loans::Enregistrer_fenetres_loans},
    {"Ccp", ccp::Enregistrer_fenetres_ccp},
    {"Listes", lists::Enregistrer_fenetres_lists},
    {"Journal", journal::Enregistrer_fenetres_journal},
    {"Cooperative", coop::Enregistrer_fenetres_coop},
    {"Programme", shell::Enregistrer_fenetres_shell},
};

inline void PrintTo(const Sous_systeme& s, std::ostream* o) { *o << s.nom; }

// The faults `dans` finds in each window the subsystem registers, on the book of
// the screens in the session's language `langue`, the main window shown first
// (its start-up opens the book). A session that does not start in that language
// is a failure of the test, and no window is walked.
using Defauts_dans = std::function<std::vector<std::string>(Face_controle&, const std::string& nom, const Livre_exemple&)>;
std::vector<std::string> Defauts_des_fenetres(const Sous_systeme& s, int langue, const Defauts_dans& dans);

// The faults, one a line.
std::string Liste_des_defauts(const std::vector<std::string>& defauts);

}  // namespace test_ecrans
