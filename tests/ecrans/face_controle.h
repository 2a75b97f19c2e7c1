// The Qt face of the screen checks: each window looked at once it shows, the
// windows of the program registered, and what a window's caller hands it.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "platform/forms/qt/desktop_qt.h"
#include "tests/ecrans/livre_exemple.h"

namespace test_ecrans {

// Whether a message box's default is its second or third button (for a question: No).
inline bool Non_par_defaut(int flags) { return (flags & 0x300) != 0; }

// The Qt face, looking at each window once it shows: a modal window is looked at
// from inside its own loop, then closed. Message boxes are answered with their
// default button without showing.
class Face_controle : public forms::Desktop_qt {
public:
    std::function<void(forms::Form&)> regarder;
    std::vector<std::string> boites;
    // Every box shown, with its buttons, since the list was last emptied; and
    // who answers them instead of their default button, when set.
    struct Boite_vue {
        std::string texte;  // the prompt, its line breaks made blanks
        int flags = 0;
        std::string titre;
    };
    std::vector<Boite_vue> vues;
    // Every Yes/No question shown, once each, until the list is emptied.
    std::vector<Boite_vue> questions;
    std::function<int(const Boite_vue&)> repondre;
    // While set, a window shown is closed at once, unlooked at (a window a
    // gesture of the check opens).
    bool sans_regard = false;
    // The names of the windows shown, in order, since the list was last emptied.
    std::vector<std::string> montrees;

    int message_box(const std::string& prompt, int flags, const std::string& title) override {
        std::string texte = prompt;
        for (char& c : texte)
            if (c == '\r' || c == '\n') c = ' ';
        boites.push_back(title.empty() ? texte : title + " : " + texte);
        vues.push_back({texte, flags, title});
        if (((flags & 7) == forms::vbYesNo || (flags & 7) == forms::vbYesNoCancel) &&
            std::none_of(questions.begin(), questions.end(),
                         [&](const Boite_vue& q) { return q.texte == texte && q.flags == flags; }))
            questions.push_back(vues.back());
        if (repondre) return repondre(vues.back());
        switch (flags & 7) {
            case forms::vbOKCancel: return Non_par_defaut(flags) ? forms::vbCancel : forms::vbOK;
            case forms::vbYesNoCancel:
            case forms::vbYesNo: return Non_par_defaut(flags) ? forms::vbNo : forms::vbYes;
            case forms::vbRetryCancel: return Non_par_defaut(flags) ? forms::vbCancel : forms::vbRetry;
            case forms::vbAbortRetryIgnore: return forms::vbAbort;
            default: return forms::vbOK;
        }
    }
    forms::Menu* popup(forms::Form&, forms::Menu&) override { return nullptr; }
    // The beeps heard, counted instead of sounded.
    int bips = 0;
    void beep() override { ++bips; }

    // The boxes shown since the last call, as faults of the window `nom`: a
    // message box that shows while a window opens on a working book tells of a
    // fault of the window or of the book.
    std::vector<std::string> boites_inattendues(const std::string& nom) {
        std::vector<std::string> r;
        for (const std::string& b : boites) r.push_back(nom + " : MsgBox « " + b + " » : message inattendu à l'ouverture");
        boites.clear();
        return r;
    }

    void show(forms::Form& f, bool modal) override {
        auto vivante = std::make_shared<bool>(true);
        vivantes_[&f] = vivante;
        montrees.push_back(f.Name());
        if (!modal) {
            forms::Desktop_qt::show(f, false);
            if (regarder && !sans_regard) regarder(f);
            return;
        }
        forms::Form* pf = &f;
        const bool regarde = !sans_regard;
        QTimer::singleShot(0, qApp, [this, pf, vivante, regarde] {
            if (!*vivante) return;
            if (pf->Visible() && regarder && regarde) regarder(*pf);
            if (!*vivante) return;
            executer([pf] { pf->Unload(); });
            if (*vivante && pf->Visible()) executer([pf] { pf->Hide(); });
        });
        forms::Desktop_qt::show(f, true);
    }
    void unloaded(forms::Form& f) override {
        if (auto it = vivantes_.find(&f); it != vivantes_.end()) {
            *it->second = false;
            vivantes_.erase(it);
        }
        forms::Desktop_qt::unloaded(f);
    }

private:
    std::map<const forms::Form*, std::shared_ptr<bool>> vivantes_;
};


// Answers every question with its default button, or with No (Cancel) when told,
// for as long as it lives; the face's answers as they were afterwards.
struct Reponses {
    Reponses(const Reponses&) = delete;
    Reponses& operator=(const Reponses&) = delete;
    Face_controle& face;
    std::function<int(const Face_controle::Boite_vue&)> avant;
    bool sans_regard_avant;
    Reponses(Face_controle& f, bool non) : face(f), avant(f.repondre), sans_regard_avant(f.sans_regard) {
        // A window the gesture opens is closed at once, unlooked at.
        face.sans_regard = true;
        face.vues.clear();
        if (non)
            face.repondre = [](const Face_controle::Boite_vue& b) {
                switch (b.flags & 7) {
                    case forms::vbYesNo:
                    case forms::vbYesNoCancel: return int(forms::vbNo);
                    case forms::vbOKCancel:
                    case forms::vbRetryCancel: return int(forms::vbCancel);
                    case forms::vbAbortRetryIgnore: return int(forms::vbAbort);
                    default: return int(forms::vbOK);
                }
            };
        else
            face.repondre = nullptr;
    }
    ~Reponses() {
        face.repondre = avant;
        face.sans_regard = sans_regard_avant;
        face.boites.clear();
    }
};

// The face, made once for the run (offscreen unless a display is given).
Face_controle& face();

// The windows as the program registers them.
void Enregistrer_tout();

// What a window's caller hands it before showing it.
void Preparer(const std::string& nom, const Livre_exemple& livre);

}  // namespace test_ecrans
