// An event of a control or a form: the slot a window wires its handler to.
//
//   Text1(0).Change = [this] { Calculer_total(); };
//   Grid1.Click = [this] { Selectionner_ligne(); };
//
// Assigning replaces the window's handler. The shared typing rules (saisie.h)
// add theirs with +=: rules run first, in the order they were added, then the
// window's handler. Calling the slot runs them, as the old code called
// Text1_Change from elsewhere; it does not move the focus or check that the
// control is enabled (the User_... methods of the controls do that).
//
// An element of a control array that has no handler of its own passes the
// event to the array's handler with its Index (see tableau.h).
//
// Every handler runs through Executer_gestionnaire: those of the controls and
// menus (these slots), the form's own events (Form_Load, Form_Unload...). A
// handler that starts while no other runs in the current level is an event of
// the system: an exception that leaves it is told to the clerk ("Erreur N° "
// with its number and description, rt::Erreur_courante) and goes no further,
// so the window stays open and the program goes on. Inside a handler, an
// exception leaves the handlers it crosses, up to that first one (as an error
// leaves the procedures it crosses). Two exceptions always go on:
// Fin_programme (End: the program ends) and Erreur_script (a test's script that
// cannot be played). Each modal window shown is a level of its own: the events
// of a dialog are the system's, whatever handler opened it.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace forms {

// A script of the headless face that cannot be played (a form that will not
// close, a menu item that does not exist): an error of the test, never told.
struct Erreur_script : std::logic_error {
    using std::logic_error::logic_error;
};

namespace detail {

// Handlers running in the current level.
int& profondeur_gestionnaires();

// Counts a handler for as long as it runs.
class Gestionnaire_en_cours {
public:
    Gestionnaire_en_cours() : premier_(profondeur_gestionnaires()++ == 0) {}
    ~Gestionnaire_en_cours() { --profondeur_gestionnaires(); }
    Gestionnaire_en_cours(const Gestionnaire_en_cours&) = delete;
    Gestionnaire_en_cours& operator=(const Gestionnaire_en_cours&) = delete;
    // No other handler was running: this one is an event of the system.
    bool premier() const { return premier_; }

private:
    bool premier_;
};

// Inside a catch: tells the exception being handled in a box, or throws it on
// when it is Fin_programme or Erreur_script.
void Signaler_exception();
// What runs before each event of the system (Avant_chaque_evenement).
void Preparer_evenement();

}  // namespace detail

// Runs `f` as an event handler (see above). False when an exception left it
// and was told; true otherwise.
template <class F>
bool Executer_gestionnaire(F&& f) {
    detail::Gestionnaire_en_cours g;
    if (!g.premier()) {
        f();
        return true;
    }
    try {
        detail::Preparer_evenement();
        f();
        return true;
    } catch (...) {
        detail::Signaler_exception();
        return false;
    }
}

// A level of its own for as long as it lives: the events that come now are the
// system's, whatever handlers are running below (a modal window being shown,
// an event taken from the Qt face's loop).
class Niveau_evenements {
public:
    Niveau_evenements() : sauve_(detail::profondeur_gestionnaires()) { detail::profondeur_gestionnaires() = 0; }
    ~Niveau_evenements() { detail::profondeur_gestionnaires() = sauve_; }
    Niveau_evenements(const Niveau_evenements&) = delete;
    Niveau_evenements& operator=(const Niveau_evenements&) = delete;

private:
    int sauve_;
};

// A procedure run before each event of the system, ahead of its handler (one
// only; an empty one removes it). The layers above use it to put back what an
// earlier failure left undone; it must be quick when there is nothing to do,
// and what it throws is told as the handler's own error would be.
void Avant_chaque_evenement(std::function<void()> f);

template <class... A>
class Evenement {
public:
    using Fonction = std::function<void(A...)>;

    Evenement() = default;
    Evenement(const Evenement&) = delete;
    Evenement& operator=(const Evenement&) = delete;

    // The window's handler (replaces the previous one).
    template <class F>
        requires std::is_invocable_v<F&, A...>
    Evenement& operator=(F&& f) {
        gestionnaire_ = Fonction(std::forward<F>(f));
        return *this;
    }
    Evenement& operator=(std::nullptr_t) {
        gestionnaire_ = nullptr;
        return *this;
    }

    // A rule handler, run before the window's handler.
    template <class F>
        requires std::is_invocable_v<F&, A...>
    Evenement& operator+=(F&& f) {
        regles_.emplace_back(std::forward<F>(f));
        return *this;
    }

    // Runs the rules, then the window's handler (or the array's). False when
    // an error left them and was told (see Executer_gestionnaire).
    bool operator()(A... a) const {
        return appeler_tant_que([] { return true; }, a...);
    }

    // Runs the handlers in order while continuer() says so; used by the key
    // events, whose chain stops once a handler has dropped the key (code 0).
    // False when an error left them and was told.
    template <class C>
    bool appeler_tant_que(C continuer, A... a) const {
        if (!*this) return true;
        return Executer_gestionnaire([&] {
            // Each handler is copied before the call: a handler may replace itself.
            for (std::size_t i = 0; i < regles_.size(); ++i) {
                if (!continuer()) return;
                Fonction f = regles_[i];
                f(a...);
            }
            if (!continuer()) return;
            if (gestionnaire_) {
                Fonction f = gestionnaire_;
                f(a...);
            } else if (repli_.relais) {
                const Repli r = repli_;
                r.relais(r.tableau, r.index, a...);
            }
        });
    }

    // True when anything would run.
    explicit operator bool() const { return gestionnaire_ || repli_.relais || !regles_.empty(); }
    bool a_gestionnaire() const { return static_cast<bool>(gestionnaire_); }

    // Used by control arrays: what runs when the element has no handler of its
    // own, the array's handler given the element's Index. A plain function with
    // its array and the Index: an element's events cost no function object each.
    using Relais = void (*)(const void* tableau, int index, A... a);
    void repli(Relais relais, const void* tableau, int index) { repli_ = {relais, tableau, index}; }

private:
    std::vector<Fonction> regles_;
    Fonction gestionnaire_;
    struct Repli {
        Relais relais = nullptr;
        const void* tableau = nullptr;
        int index = 0;
    };
    Repli repli_;
};

}  // namespace forms
