// The program on the Qt face (offscreen): the main window loads, shows, and
// closes through its quit road.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <filesystem>

#include "platform/forms/application.h"
#include "platform/forms/desktop.h"
#include "platform/forms/qt/desktop_qt.h"
#include "store/etat.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

class Face_qt : public Programme {};

TEST_F(Face_qt, The_main_window_loads_shows_and_quits) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "tamervila";
    static char* argv[] = {nom, nullptr};
    forms::Application app(argc, argv);
    ASSERT_TRUE(app.avec_ecran());
    auto& face = dynamic_cast<forms::Desktop_qt&>(forms::Desktop::current());

    f = std::make_unique<shell::Form1>();
    bool vue = false;
    QString exercice;
    // Once the window is up: look at it, then close it and say yes to the
    // quit question.
    QTimer fermer;
    fermer.setInterval(50);
    QObject::connect(&fermer, &QTimer::timeout, [&] {
        if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* b : boite->buttons())
                if (boite->buttonRole(b) == QMessageBox::YesRole) b->click();
            return;
        }
        QWidget* w = face.widget(*f);
        if (vue || w == nullptr || !w->isVisible()) return;
        vue = true;
        if (auto* l = qobject_cast<QLabel*>(face.widget(f->Label1(7)))) exercice = l->text();
        // Closed outside this tick: the question's own loop must let the timer run.
        QTimer::singleShot(0, w, &QWidget::close);
    });
    fermer.start();
    const int code = app.run([&] { f->Show(); });
    fermer.stop();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(vue);
    EXPECT_EQ(exercice.toStdString(), "Exercice :  2025");
    EXPECT_TRUE(std::filesystem::exists(dossier / "ARCHIVES" / "ZEM_BASE.MDB"));
    EXPECT_TRUE(std::filesystem::exists(dossier / "R_Ecran.TXT"));
    f.reset();
}

}  // namespace
}  // namespace test_shell
