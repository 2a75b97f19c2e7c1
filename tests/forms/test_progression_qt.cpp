// The progress window on the Qt face (offscreen): short work shows nothing; long work
// shows a modal dialog once it has lasted the delay, after which the event loop runs
// (a timer fires while the work goes on), the clerk's Cancel stops it, and a click on the
// window below reaches no handler.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>

#include <chrono>
#include <thread>

#include "platform/forms/forms.h"
#include "platform/forms/qt/desktop_qt.h"
#include "tests/forms/face_qt_test.h"

using namespace forms;
using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

namespace {

class Dessous : public Form {
public:
    CommandButton Command1{*this, "Command1"};
    int clics = 0;
    Dessous() : Form("Dessous") {
        Move(1500, 1500, 6000, 4500);
        Command1.Move(120, 120, 1500, 400);
        Command1.Caption("OK");
        Command1.Click = [this] { ++clics; };
    }
};

void cliquer(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QPointF p(5, 5);
    QMouseEvent appui(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent relache(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &appui);
    QApplication::sendEvent(w, &relache);
}

// A unit of work: a millisecond of the processor (no event runs meanwhile).
void Unite() {
    const auto fin = Horloge::now() + 1ms;
    while (Horloge::now() < fin) {
    }
}

}  // namespace

TEST(Progression_qt, Short_work_shows_no_window_and_runs_no_event) {
    test_forms::Sur_face_qt q;
    bool minuterie = false;
    QTimer::singleShot(0, [&] { minuterie = true; });
    Progression p("Impression", true);
    p.Etape("Mise en page", 200);
    bool montree = false;
    for (int i = 1; i <= 200; ++i) {
        Unite();
        p.Avancer(i);
        if (q.face.widget(p)) {
            // Only a machine too busy to give the work its time gets here: never before the delay.
            montree = true;
            EXPECT_GE(p.Duree(), Delai_progression);
            break;
        }
        if (p.Duree() > Delai_progression - 200ms) break;
    }
    if (!montree) { EXPECT_FALSE(minuterie); }  // the loop did not run: the work is short, under the hourglass
}

TEST(Progression_qt, Long_work_shows_a_modal_dialog_after_the_delay_and_keeps_the_loop_running) {
    test_forms::Sur_face_qt q;
    Dessous d;
    d.Show();
    QWidget* bouton_dessous = q.face.widget(d.Command1);
    ASSERT_NE(bouton_dessous, nullptr);

    Horloge::duration minuterie_a{};
    const auto debut = Horloge::now();
    QTimer::singleShot(0, [&] { minuterie_a = Horloge::now() - debut; });
    int clics_pendant = -1;
    bool annulee = false;
    Horloge::duration montree_a{};
    try {
        Progression p("Exportation", true);
        p.Etape("Écriture du fichier", 100000);
        for (int i = 1; i <= 100000; ++i) {
            Unite();
            p.Avancer(i);
            QWidget* dlg = q.face.widget(p);
            if (dlg && montree_a == Horloge::duration{}) {
                montree_a = Horloge::now() - debut;
                EXPECT_TRUE(dlg->isVisible());
                EXPECT_TRUE(dlg->isModal());
                EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Exportation"));
                auto* etiquette = dlg->findChild<QLabel*>();
                ASSERT_NE(etiquette, nullptr);
                EXPECT_EQ(etiquette->text(), QString::fromUtf8("Écriture du fichier"));
                ASSERT_NE(dlg->findChild<QProgressBar*>(), nullptr);
                // The clerk clicks the window below, then Cancel, from the event loop.
                QTimer::singleShot(30, [&] {
                    cliquer(bouton_dessous);
                    clics_pendant = d.clics;
                });
                QTimer::singleShot(80, [&q, &p] {
                    auto* b = qobject_cast<QAbstractButton*>(q.face.bouton_annuler(p));
                    ASSERT_NE(b, nullptr);
                    b->click();
                });
            }
            if (Horloge::now() - debut > 10s) break;
        }
    } catch (const Annulation&) {
        annulee = true;
    }
    EXPECT_GE(montree_a, Delai_progression);
    EXPECT_LT(montree_a, Delai_progression + 2s);
    EXPECT_GE(minuterie_a, Delai_progression);  // the loop ran once the dialog showed
    EXPECT_TRUE(annulee);
    EXPECT_EQ(clics_pendant, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the dialog went with the work
    // Once the work is over, the window below takes its clicks again.
    cliquer(q.face.widget(d.Command1));
    EXPECT_EQ(d.clics, 1);
    d.Unload();
}

TEST(Progression_qt, Without_cancel_the_dialog_has_no_button_and_its_close_does_nothing) {
    test_forms::Sur_face_qt q;
    Progression p("Sauvegarde");
    p.Etape("Copie du dossier");
    while (!q.face.widget(p)) {
        Unite();
        p.Avancer(0);
        ASSERT_LT(p.Duree(), 10s);
    }
    QWidget* dlg = q.face.widget(p);
    EXPECT_EQ(q.face.bouton_annuler(p), nullptr);
    for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>()) EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(dlg->close());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(p.Annulee());
    auto* barre = dlg->findChild<QProgressBar*>();
    ASSERT_NE(barre, nullptr);
    EXPECT_EQ(barre->maximum(), 0);  // an amount unknown: the bar moves to and fro
    EXPECT_NO_THROW(p.Avancer(1));
}
