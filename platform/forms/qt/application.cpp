#include "platform/forms/application.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "platform/forms/desktop.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/qt/apparence.h"
#include "platform/forms/qt/desktop_qt.h"
#include "platform/runtime/erreurs.h"

namespace forms {

struct Application::Impl {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<Desktop_qt> qt;
    std::unique_ptr<Headless> sans_ecran;
};

namespace {

bool variable(const char* nom) {
    const char* v = std::getenv(nom);
    return v && *v;
}

}  // namespace

Application::Application(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
    bool ecran = variable("DISPLAY") || variable("WAYLAND_DISPLAY") || variable("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sans-ecran")) ecran = false;
        if (!std::strcmp(argv[i], "--ecran")) ecran = true;
    }
    if (ecran) {
        qt::commencer_familles();
        try {
            d_->app = std::make_unique<QApplication>(argc, argv);
        } catch (...) {
            qt::abandonner_familles();
            throw;
        }
        QApplication::setApplicationName("Tamervila");
        qt::appliquer_theme();
        d_->qt = std::make_unique<Desktop_qt>();
        Desktop::set_current(d_->qt.get());
    } else {
        d_->sans_ecran = std::make_unique<Headless>();
        d_->sans_ecran->echo_boxes(&std::cerr);
    }
}

Application::~Application() {
    if (d_->app) qt::attendre_familles();
    d_->qt.reset();
    d_->sans_ecran.reset();
    d_->app.reset();
}

bool Application::avec_ecran() const { return d_->qt != nullptr; }

int Application::run(const std::function<void()>& demarrage) {
    try {
        demarrage();
        if (d_->qt) d_->qt->boucle_principale();
        return 0;
    } catch (const Fin_programme& e) {
        return e.code;
    } catch (...) {
        // An error of the start-up itself (the handlers of the windows tell theirs):
        // told in the program's style, then the program ends.
        try {
            MsgBox(rt::Texte_erreur(rt::Erreur_courante(), "\n"), vbCritical, "Tamervila");
        } catch (...) {
        }
        return 1;
    }
}

}  // namespace forms
