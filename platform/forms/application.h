// The program's entry: chooses the desktop face and runs the start-up form.
//
//   int main(int argc, char** argv) {
//       forms::Application app(argc, argv);
//       Form1 f;
//       return app.run([&] { f.Show(); });
//   }
//
// The Qt face is used when a display exists (DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM set) or with --ecran; the headless face with --sans-ecran, and
// without either option where no display is announced.
// run() calls the start-up function, then (Qt) runs the event loop while a
// form is shown. End() inside it ends the program with its code; any other
// error is shown in a box and gives 1. Implemented in tv_forms_qt.
//
// A Qt face whose windows cannot open (the display announced does not answer, or
// this account may not use it; --ecran with none announced) ends the process as its
// application is made, before anything else is done: Texte_sans_affichage() on the
// standard error, and the status Code_fin_sans_affichage.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace forms {

// The exit status of a program whose windows cannot open: that of an error told.
inline constexpr int Code_fin_sans_affichage = 1;
// What it says then, in French and Arabic: that its windows cannot open, the display
// it was given (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM as set) or that none is
// announced, and how to start it.
std::string Texte_sans_affichage();

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // True when the windows are real (Qt face).
    bool avec_ecran() const;
    // True when the headless face was taken for want of a display: none announced
    // (neither DISPLAY, WAYLAND_DISPLAY nor QT_QPA_PLATFORM) and neither --ecran nor
    // --sans-ecran given. The program then tells it started without windows.
    bool sans_affichage_annonce() const;
    int run(const std::function<void()>& demarrage);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace forms
