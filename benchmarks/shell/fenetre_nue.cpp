// The floor of the start-up's measure (bench_demarrage): a bare Qt main window, with a
// menu bar, shown maximised in a process of its own and ended, as tv_demarrage_mesure
// ends, once the event loop has drawn it.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Tamervila");
    w.menuBar()->addMenu("Fichier");
    w.showMaximized();
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();
        w.close();
    });
    return app.exec();
}
