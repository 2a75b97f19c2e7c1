/*
 * Chooses at start-up between a Qt face and a headless one, then runs the program's start-up
 * function and main loop. The constructor weighs the display variables against the --ecran and
 * --sans-ecran options. With a screen, it starts the font-family reading, makes the QApplication
 * while Qt's messages are held, applies the theme and installs a Desktop_qt as the current
 * desktop. Without one, a Headless desktop writes its message boxes to standard error. run turns a
 * Fin_programme or any other error into the exit status.
 */
#include "platform/forms/application.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/forms/desktop.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/qt/apparence.h"
#include "platform/forms/qt/desktop_qt.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/sorties.h"

namespace forms {

// Holds either the Qt pair (app and qt) or sans_ecran, as the constructor chooses; the destructor
// frees the desktops before the QApplication they use.
struct Application::Impl {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<Desktop_qt> qt;
    std::unique_ptr<Headless> sans_ecran;
    bool sans_affichage_annonce = false;
};

namespace {

// An empty value counts as unset, so DISPLAY= announces no screen.
bool variable(const char* nom) {
    const char* v = std::getenv(nom);
    return v && *v;
}

// What Qt says while the application is made: held, then told as Qt tells it once the
// application stands. Qt ends a program whose windows cannot open (no display it can
// reach, or none at all) by aborting, after English words of its own; the program
// says it in its words instead and ends with its status.
std::mutex messages_tenus_verrou;
std::vector<std::string> messages_tenus;

// A fatal message means the QApplication cannot be made: the program writes its own two-language
// text and ends at once with Code_fin_sans_affichage, running no exit handlers. Every other
// message is formatted by qFormatLogMessage and kept under the lock for the constructor to print.
void Tenir_message(QtMsgType genre, const QMessageLogContext& contexte, const QString& message) {
    if (genre == QtFatalMsg) {
        (void)rt::Ecrire_sortie(2, Texte_sans_affichage());
        std::_Exit(Code_fin_sans_affichage);
    }
    const std::lock_guard<std::mutex> garde(messages_tenus_verrou);
    messages_tenus.push_back(qFormatLogMessage(genre, contexte, message).toStdString() + "\n");
}

}  // namespace

// Each announced variable appears as name=value, joined by ", " (e.g. "DISPLAY=:0"). With none,
// the text says no display is announced, otherwise that none is reachable. The Arabic half keeps
// the list and the option in left-to-right runs.
std::string Texte_sans_affichage() {
    std::string annonces;
    for (const char* nom : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (variable(nom)) annonces += std::string(annonces.empty() ? "" : ", ") + nom + "=" + std::getenv(nom);
    const std::string option = rt::De_gauche_a_droite("--sans-ecran");
    return "Tamervila ne peut pas ouvrir ses fenêtres : " +
           (annonces.empty() ? std::string("aucun affichage n'est annoncé (ni DISPLAY ni WAYLAND_DISPLAY).\n")
                             : "aucun affichage n'est joignable (" + annonces + ").\n") +
           "Démarrez-le depuis une session du bureau, ou sans fenêtre avec --sans-ecran.\n"
           "لا يستطيع تامرفيلا فتح نوافذه : " +
           (annonces.empty() ? std::string("لم يُعلَن عن أي شاشة.\n")
                             : "لا يمكن الوصول إلى أي شاشة (" + rt::De_gauche_a_droite(annonces) + ").\n") +
           "شغّله من جلسة سطح المكتب، أو دون نوافذ باستعمال " + option + ".\n";
}

Application::Application(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
    // Any of the three variables means a screen; the options override that, and the last one given
    // wins.
    bool ecran = variable("DISPLAY") || variable("WAYLAND_DISPLAY") || variable("QT_QPA_PLATFORM");
    bool choisi = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sans-ecran")) {
            ecran = false;
            choisi = true;
        }
        if (!std::strcmp(argv[i], "--ecran")) {
            ecran = true;
            choisi = true;
        }
    }
    d_->sans_affichage_annonce = !ecran && !choisi;
    if (ecran) {
        // The font reading starts before QApplication exists; if the construction throws, it is
        // abandoned, and the old message handler comes back on both paths.
        qt::commencer_familles();
        const QtMessageHandler avant = qInstallMessageHandler(Tenir_message);
        try {
            d_->app = std::make_unique<QApplication>(argc, argv);
        } catch (...) {
            qInstallMessageHandler(avant);
            qt::abandonner_familles();
            throw;
        }
        qInstallMessageHandler(avant);
        {
            // The held messages go to standard error in their order once the application stands,
            // and the list is emptied.
            const std::lock_guard<std::mutex> garde(messages_tenus_verrou);
            for (const std::string& m : messages_tenus) (void)rt::Ecrire_sortie(2, m);
            messages_tenus.clear();
        }
        QApplication::setApplicationName("Tamervila");
        qt::appliquer_theme();
        d_->qt = std::make_unique<Desktop_qt>();
        Desktop::set_current(d_->qt.get());
    } else {
        d_->sans_ecran = std::make_unique<Headless>();
        d_->sans_ecran->echo_boxes([](const std::string& texte) { return rt::Ecrire_sortie(2, texte) == 0; });
    }
}

// The font thread is awaited only when a QApplication was made.
Application::~Application() {
    if (d_->app) qt::attendre_familles();
    d_->qt.reset();
    d_->sans_ecran.reset();
    d_->app.reset();
}

bool Application::avec_ecran() const { return d_->qt != nullptr; }

bool Application::sans_affichage_annonce() const { return d_->sans_affichage_annonce; }

// A Fin_programme carries its status. Any other error is shown in a critical box, guarded because
// the box itself can throw, and gives 1. Without Qt, the run ends when demarrage returns.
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
