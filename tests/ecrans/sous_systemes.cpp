/*
 * Gathers the faults a caller's check finds in each window of one subsystem, on a session set up
 * in the given language, and joins them into one message. Fenetres_de empties the catalogue, lets
 * the subsystem register alone, reads the names, then registers everything again.
 */
#include "tests/ecrans/sous_systemes.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/forms/catalogue.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
#include "store/etat.h"

namespace test_ecrans {

namespace {

// The windows one subsystem registers; the catalogue holds every window again after.
std::vector<std::string> Fenetres_de(void (*enregistrer)()) {
    // Emptied first, so the list read below holds only this subsystem's windows.
    forms::Vider_catalogue();
    enregistrer();
    std::vector<std::string> noms = forms::Fenetres_enregistrees();
    // Registered again before returning, so windows this walk opens can still open those of other
    // subsystems.
    Enregistrer_tout();
    std::erase(noms, "pop");  // a popup menu, not a window
    return noms;
}

}  // namespace

std::vector<std::string> Defauts_des_fenetres(const Sous_systeme& s, int langue, const Defauts_dans& dans) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    systeme::Poste_sans_ecran poste;
    Livre_exemple livre(langue);
    Enregistrer_tout();
    auto principale = std::make_unique<shell::Form1>();
    principale->Show();
    std::vector<std::string> defauts;
    if (store::etat().Langue != langue) {
        ADD_FAILURE() << "la séance ne s'ouvre pas dans sa langue (" << langue << ")";
    } else {
        for (const std::string& nom : Fenetres_de(s.enregistrer)) {
            SCOPED_TRACE(nom);
            for (std::string& d : dans(qt, nom, livre)) defauts.push_back(std::move(d));
        }
    }
    // Undone in the reverse order of the set-up above.
    principale->Hide();
    principale.reset();
    forms::Vider_catalogue();
    forms::Desktop::set_current(nullptr);
    return defauts;
}

std::string Liste_des_defauts(const std::vector<std::string>& defauts) {
    std::ostringstream o;
    for (const std::string& d : defauts) o << "\n  " << d;
    return o.str();
}

}  // namespace test_ecrans
