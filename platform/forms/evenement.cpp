#include "platform/forms/evenement.h"

#include <exception>
#include <utility>

#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/progression.h"
#include "platform/runtime/erreurs.h"

namespace forms {

namespace {

std::function<void()>& avant_evenement() {
    static std::function<void()> f;
    return f;
}

}  // namespace

namespace detail {

int& profondeur_gestionnaires() {
    static int n = 0;
    return n;
}

void Signaler_exception() {
    rt::Erreur_decrite e;
    try {
        throw;
    } catch (const Fin_programme&) {
        throw;
    } catch (const Erreur_script&) {
        throw;
    } catch (const Annulation&) {
        // The clerk cancelled long work: the work took back what it did, nothing to tell.
        Screen.MousePointer(vbDefault);
        return;
    } catch (...) {
        e = rt::Erreur_courante();
    }
    // The handler may have left the hourglass on: the clerk gets the window back.
    Screen.MousePointer(vbDefault);
    MsgBox(rt::Texte_erreur(e, "\n"), vbCritical, "Tamervila");
}

void Preparer_evenement() {
    // A copy: the procedure may put another in its place.
    const std::function<void()> f = avant_evenement();
    if (f) f();
}

}  // namespace detail

void Avant_chaque_evenement(std::function<void()> f) { avant_evenement() = std::move(f); }

}  // namespace forms
