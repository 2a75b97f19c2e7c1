// The Qt face, offscreen: a real window drawn from a small form; a key typed
// in the text box and a click on a picture reach the model's handlers, and
// the widgets show what the model holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include "platform/forms/forms.h"
#include "platform/forms/qt/desktop_qt.h"

using namespace forms;

namespace {

class Petite : public Form {
public:
    Label Label1{*this, "Label1"};
    TextBox Text1{*this, "Text1"};
    Image Image1{*this, "Image1"};
    Grid Grid1{*this, "Grid1"};
    int touches = 0, clics = 0;
    int fermeture = -1;

    Petite() : Form("Petite") {
        Move(1500, 1500, 6000, 4500);
        Label1.Move(120, 120, 2000, 300);
        Label1.Caption("&Nom");
        Text1.Move(120, 480, 2500, 315);
        Image1.Move(3000, 480, 480, 480);
        Image1.Picture("valider");
        Grid1.Move(120, 1200, 5000, 2000);
        Grid1.Cols(2);
        Text1.KeyPress = [this](int& k) {
            ++touches;
            if (k == 'x') k = 0;
            if (k >= 'a' && k <= 'z') k -= 32;
        };
        Image1.MouseMove = [this](int, int, float, float) { Image1.BorderStyle(1); };  // hover border
        Image1.Click = [this] {
            ++clics;
            for (int i = 0; i < 16350; ++i) Grid1.AddItem(std::to_string(i) + "\tNOM");
        };
    }

protected:
    void Form_QueryUnload(int&, int UnloadMode) override { fermeture = UnloadMode; }
    void Form_MouseMove(int, int, float, float) override { Image1.BorderStyle(0); }
};

}  // namespace

TEST(Face_qt, A_real_window_sends_keys_and_clicks_through_the_model) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "test_forms";
    static char* argv[] = {nom, nullptr};
    QApplication app(argc, argv);
    Desktop_qt face;
    Desktop::set_current(&face);

    Petite f;
    f.Show();
    auto* boite = qobject_cast<QLineEdit*>(face.widget(f.Text1));
    ASSERT_NE(boite, nullptr);
    EXPECT_EQ(f.ActiveControl(), &f.Text1);
    EXPECT_EQ(qobject_cast<QLabel*>(face.widget(f.Label1))->text(), "Nom");

    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(boite, &a);
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(boite, &x);
    EXPECT_EQ(f.touches, 2);
    EXPECT_EQ(f.Text1.Text(), "A");
    EXPECT_EQ(boite->text(), "A");  // the widget shows the model, not its own typing

    QWidget* image = face.widget(f.Image1);
    ASSERT_NE(image, nullptr);
    QPointF centre(10, 10);
    QMouseEvent appui(QEvent::MouseButtonPress, centre, image->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent relache(QEvent::MouseButtonRelease, centre, image->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Hovering the picture draws its border; the move does not reach the form
    // behind it, whose MouseMove clears the border.
    QMouseEvent survol(QEvent::MouseMove, centre, image->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(image, &survol);
    EXPECT_EQ(f.Image1.BorderStyle(), 1);
    QApplication::sendEvent(image, &appui);
    QApplication::sendEvent(image, &relache);
    EXPECT_EQ(f.clics, 1);
    EXPECT_EQ(f.ActiveControl(), &f.Text1);  // a picture takes no focus
    auto* table = qobject_cast<QTableView*>(face.widget(f.Grid1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 16351);
    EXPECT_EQ(table->model()->index(16350, 1).data().toString(), "NOM");

    face.widget(f)->close();  // the close box
    EXPECT_EQ(f.fermeture, vbFormControlMenu);
    EXPECT_FALSE(f.Loaded());
    Desktop::set_current(nullptr);
}
