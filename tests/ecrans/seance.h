// A session of the check of the screens: the book of the screens opened in one
// language on the Qt face, the main window shown, and the windows opened from
// it as their callers open them, each with a script run once it shows.
#pragma once

#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/forms/catalogue.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/livre_exemple.h"

namespace test_ecrans {

// The book of the screens opened in one language, the main window shown, and
// the windows opened from it with a script run once each shows.
class Seance {
public:
    explicit Seance(int langue) : qt(face()), livre(langue), arabe(langue == 1) {
        forms::Desktop::set_current(&qt);
        Enregistrer_tout();
        qt.regarder = [this](forms::Form& f) {
            auto it = scripts_.find(f.Name());
            if (it == scripts_.end()) return;
            auto script = it->second;
            scripts_.erase(it);
            script(f);
        };
        principale_ = std::make_unique<shell::Form1>();
        principale_->Show();
    }
    ~Seance() {
        qt.regarder = nullptr;
        principale_->Hide();
        principale_.reset();
        forms::Vider_catalogue();
        forms::Desktop::set_current(nullptr);
    }

    // Shows the window as its caller does; `script` runs once it shows. False
    // when it never showed.
    bool Ouvrir(const std::string& nom, std::function<void(forms::Form&)> script) {
        Preparer(nom, livre);
        bool vu = false;
        scripts_[nom] = [&vu, script](forms::Form& f) {
            vu = true;
            script(f);
        };
        qt.boites.clear();
        forms::Afficher_fenetre(nom);
        scripts_.erase(nom);
        return vu;
    }

    // With TV_CAPTURES=<folder>, a picture of the window as the clerk sees it
    // now ("fr_j_FOURN_nouveau.png").
    void Capturer(forms::Form& f, const std::string& quoi) {
        const char* dossier = std::getenv("TV_CAPTURES");
        if (!dossier) return;
        std::filesystem::create_directories(dossier);
        if (QWidget* w = qt.widget(f))
            w->grab().save(QString::fromStdString(
                (std::filesystem::path(dossier) / ((arabe ? "ar_" : "fr_") + f.Name() + "_" + quoi + ".png")).string()));
    }

    shell::Form1& Principale() { return *principale_; }

    // `script` runs once in the next window `nom` shown (a picker the window
    // under test opens).
    void Ensuite(const std::string& nom, std::function<void(forms::Form&)> script) { scripts_[nom] = std::move(script); }

    Face_controle& qt;
    systeme::Poste_sans_ecran poste;
    Livre_exemple livre;
    const bool arabe;
    Clavier k{qt};

private:
    std::map<std::string, std::function<void(forms::Form&)>> scripts_;
    std::unique_ptr<shell::Form1> principale_;
};

}  // namespace test_ecrans
