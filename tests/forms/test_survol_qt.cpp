// The hover marks on the Qt face: real mouse moves over a picture button, its
// label, a neighbouring text box and the panel that holds them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/forms/forms.h"
#include "platform/forms/qt/desktop_qt.h"
#include "tests/forms/face_qt_test.h"

using namespace forms;

namespace {

class Panneau : public Form {
public:
    Panel SSPanel1{*this, "SSPanel1"};
    Image Image1{SSPanel1, "Image1"};
    Label Label1{SSPanel1, "Label1"};
    TextBox Text1{SSPanel1, "Text1"};

    Panneau() : Form("Panneau") {
        Move(1500, 1500, 6000, 3000);
        SSPanel1.Move(0, 0, 5800, 2500);
        Image1.Move(300, 300, 480, 480);
        Image1.Picture("valider");
        Label1.Move(810, 420, 900, 255);
        Label1.Caption("Valider");
        Text1.Move(2100, 360, 1500, 315);
        Bouton(Image1, Label1);
    }
};

void Deplacer(QWidget* w) {
    QPointF p(3, 3);
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(Survol_qt, The_border_goes_when_the_pointer_reaches_a_neighbour_or_the_panel) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    Panneau f;
    f.Show();
    Deplacer(face.widget(f.Label1));
    EXPECT_EQ(f.Image1.BorderStyle(), 1);
    EXPECT_EQ(f.Label1.BackStyle(), 1);
    Deplacer(face.widget(f.Text1));  // straight onto the box beside it
    EXPECT_EQ(f.Image1.BorderStyle(), 0);
    EXPECT_EQ(f.Label1.BorderStyle(), 0);
    Deplacer(face.widget(f.Image1));
    EXPECT_EQ(f.Label1.BorderStyle(), 1);
    Deplacer(face.widget(f.SSPanel1));
    EXPECT_EQ(f.Image1.BorderStyle(), 0);

    f.Unload();
}
