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
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace forms {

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

    // Runs the rules, then the window's handler (or the array's).
    void operator()(A... a) const {
        appeler_tant_que([] { return true; }, a...);
    }

    // Runs the handlers in order while continuer() says so; used by the key
    // events, whose chain stops once a handler has dropped the key (code 0).
    template <class C>
    void appeler_tant_que(C continuer, A... a) const {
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
        } else if (repli_) {
            Fonction f = repli_;
            f(a...);
        }
    }

    // True when anything would run.
    explicit operator bool() const { return gestionnaire_ || repli_ || !regles_.empty(); }
    bool a_gestionnaire() const { return static_cast<bool>(gestionnaire_); }

    // Used by control arrays: what runs when the element has no handler of its own.
    void repli(Fonction f) { repli_ = std::move(f); }

private:
    std::vector<Fonction> regles_;
    Fonction gestionnaire_;
    Fonction repli_;
};

}  // namespace forms
