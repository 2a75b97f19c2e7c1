// The keyboard on the Qt face, with real key events: a picture button reached
// by Tab shows a focus frame round its picture and caption and acts on Space;
// a check box given the focus by the window's code shows it; a message box
// stands over the window that shows it and gives the keys back to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/forms/forms.h"
#include "platform/forms/qt/desktop_qt.h"
#include "tests/forms/face_qt_test.h"

using namespace forms;

namespace {

class Saisie : public Form {
public:
    TextBox Text1{*this, "Text1"};
    CheckBox Check1{*this, "Check1"};
    Image Image1{*this, "Image1"};
    Label Label1{*this, "Label1"};
    int clics = 0;

    Saisie() : Form("Saisie") {
        Move(1500, 1500, 6000, 3000);
        Text1.Move(300, 300, 1500, 315);
        Check1.Move(300, 900, 1800, 255);
        Check1.Caption("Cochée");
        Image1.Move(300, 1500, 480, 480);
        Image1.Picture("valider");
        Label1.Move(810, 1620, 900, 255);
        Label1.Caption("Valider");
        Bouton(Image1, Label1);
        Image1.Click = [this] {
            ++clics;
            MsgBox("Saisie incomplète", vbCritical, "Tamervila");
        };
    }
};

void Touche(Desktop_qt& face, Form& f, int cle, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texte = {}) {
    QWidget* w = f.ActiveControl() ? face.widget(*f.ActiveControl()) : face.widget(f);
    QKeyEvent e(QEvent::KeyPress, cle, m, texte);
    QApplication::sendEvent(w, &e);
}

// What the window shows round a control.
QImage Autour(Desktop_qt& face, Form& f, Control& c) {
    QWidget* haut = face.widget(f);
    QWidget* w = face.widget(c);
    QRect r(w->mapTo(haut, QPoint(0, 0)), w->size());
    return haut->grab(r.adjusted(-5, -5, 5, 5)).toImage();
}

}  // namespace

TEST(Clavier_qt, A_picture_button_reached_by_Tab_is_framed_with_its_caption_and_acts_on_Space) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;
    Saisie f;
    f.Show();
    QApplication::processEvents();  // the window becomes the active one
    ASSERT_EQ(f.ActiveControl(), &f.Text1);
    const QImage image_avant = Autour(face, f, f.Image1);
    const QImage legende_avant = Autour(face, f, f.Label1);
    Touche(face, f, Qt::Key_Tab);
    Touche(face, f, Qt::Key_Tab);
    ASSERT_EQ(f.ActiveControl(), &f.Image1);
    EXPECT_EQ(QApplication::focusWidget(), face.widget(f.Image1));
    EXPECT_NE(Autour(face, f, f.Image1), image_avant);
    EXPECT_NE(Autour(face, f, f.Label1), legende_avant);

    // Space clicks it; the box it shows stands over the window and, once
    // answered, the keys come back to the button.
    QWidget* proprietaire = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            proprietaire = mb->parentWidget();
            mb->accept();
        }
    });
    Touche(face, f, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(f.clics, 1);
    EXPECT_EQ(proprietaire, face.widget(f));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), face.widget(f.Image1));
    f.Unload();
}

TEST(Clavier_qt, A_check_box_given_the_focus_by_the_window_shows_it) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;
    Saisie f;
    f.Show();
    QApplication::processEvents();
    const QImage sans = Autour(face, f, f.Check1);
    face.executer([&] { f.Check1.SetFocus(); });
    EXPECT_EQ(QApplication::focusWidget(), face.widget(f.Check1));
    EXPECT_NE(Autour(face, f, f.Check1), sans);
    f.Unload();
}
