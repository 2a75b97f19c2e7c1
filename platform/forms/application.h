// The program's entry: chooses the desktop face and runs the start-up form.
//
//   int main(int argc, char** argv) {
//       forms::Application app(argc, argv);
//       Form1 f;
//       return app.run([&] { f.Show(); });
//   }
//
// The Qt face is used when a display exists (DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM set) or with --ecran; the headless face with --sans-ecran.
// run() calls the start-up function, then (Qt) runs the event loop while a
// form is shown. End() inside it ends the program with its code; any other
// error is shown in a box and gives 1. Implemented in tv_forms_qt.
#pragma once

#include <functional>
#include <memory>

namespace forms {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // True when the windows are real (Qt face).
    bool avec_ecran() const;
    int run(const std::function<void()>& demarrage);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace forms
