// A process whose whole life is the Qt face's first window, for the tests that need a
// process of their own (the system's font configuration is read once per process): the
// application made as the program makes it (forms::Application, on the Qt face), a small
// window with a menu and a caption shown, drawn by the event loop's first turn, then
// hidden, which ends the process.
#include <QApplication>
#include <QTimer>

#include "platform/forms/application.h"
#include "platform/forms/forms.h"

namespace {

class Premiere : public forms::Form {
public:
    forms::Menu Fichier{*this, "Fichier", "&Fichier"};
    forms::Label Label1{*this, "Label1"};
    forms::Image Image1{*this, "Image1"};

    Premiere() : Form("Premiere") {
        Caption("Tamervila");
        Move(1500, 1500, 6000, 4500);
        Label1.Move(120, 120, 3000, 300);
        Label1.Caption("Exercice : 2025");
        Image1.Move(120, 600, 480, 480);
        Image1.Picture("aide");
    }
};

}  // namespace

int main(int argc, char** argv) {
    forms::Application app(argc, argv);
    Premiere f;
    return app.run([&] {
        f.Show();
        QTimer::singleShot(0, [&] {
            QApplication::processEvents();
            f.Hide();
        });
    });
}
