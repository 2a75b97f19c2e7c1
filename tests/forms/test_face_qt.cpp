// The Qt face, offscreen: a real window drawn from a small form; a key typed
// in the text box and a click on a picture reach the model's handlers, and
// the widgets show what the model holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/forms.h"
#include "platform/forms/qt/apparence.h"
#include "platform/forms/qt/desktop_qt.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/commun/polices_sans_cache.h"
#include "tests/forms/face_qt_test.h"
#include "tests/forms/souris_qt.h"

extern char** environ;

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

// A window with one picture whose click runs `clic`.
class Fenetre_a_clic : public Form {
public:
    Image Image1{*this, "Image1"};
    std::function<void()> clic;

    Fenetre_a_clic(const char* nom, int x) : Form(nom) {
        Move(x, x, 4000, 3000);
        Image1.Move(120, 120, 480, 480);
        Image1.Picture("valider");
        Image1.Click = [this] { clic(); };
    }
};

// A click on the widget, as the pointer gives it.
void cliquer(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QPointF p(10, 10);
    QMouseEvent appui(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent relache(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &appui);
    QApplication::sendEvent(w, &relache);
}

// Runs `f` from the event loop running then (a modal window's, or the main one).
void plus_tard(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }

}  // namespace

TEST(Face_qt, A_real_window_sends_keys_and_clicks_through_the_model) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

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

    // The close box, with nothing typed left in the box (typed work would be asked about first).
    face.executer([&f] { f.Text1.Text(""); });
    face.widget(f)->close();
    EXPECT_EQ(f.fermeture, vbFormControlMenu);
    EXPECT_FALSE(f.Loaded());
}

namespace {

void Cliquer(Desktop_qt& face, const TextBox& b, int place, Qt::KeyboardModifiers m = Qt::NoModifier) {
    EXPECT_TRUE(test_forms::Clic_a_la_place(face, b, place, m)) << "place " << place << " not shown";
}

void Double_cliquer(Desktop_qt& face, const TextBox& b, int place) {
    EXPECT_TRUE(test_forms::Double_clic_a_la_place(face, b, place)) << "place " << place << " not shown";
}

void Glisser(Desktop_qt& face, const TextBox& b, int de, int a) {
    EXPECT_TRUE(test_forms::Glisser(face, b, de, a)) << "places " << de << ", " << a << " not shown";
}

// What the widget of a box shows of the model's caret and choice.
std::pair<int, QString> Vu(Desktop_qt& face, const TextBox& b) {
    QWidget* w = face.widget(b);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return {e->hasSelectedText() ? e->selectionStart() : e->cursorPosition(), e->selectedText()};
    QTextCursor k = qobject_cast<QPlainTextEdit*>(w)->textCursor();
    return {k.selectionStart(), k.selectedText()};
}

}  // namespace

// The mouse on the real window, as on any desktop: a click puts the caret where
// it falls, whether the box had the focus or not, and the letter typed goes
// there, the rest of the text kept; a double click chooses the word under the
// pointer; a drag chooses what it covers, begun in a box that had no focus too;
// Shift with a click stretches the choice. Tab still chooses the whole text. In
// a box read from the right (an Arabic name) and in a letter's body too; the
// widget shows the model's caret and choice.
TEST(Face_qt, A_real_click_double_click_and_drag_in_a_box_do_as_on_any_desktop) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    class Carte : public Form {
    public:
        TextBox Text1{*this, "Text1"}, Text2{*this, "Text2"}, Text3{*this, "Text3"}, Text4{*this, "Text4"},
            Text5{*this, "Text5"};
        Carte() : Form("Carte") {
            Move(1500, 1500, 7000, 3600);
            Text1.Move(120, 120, 2500, 315);
            Text2.Move(120, 600, 4500, 315);
            Text3.Move(120, 1080, 1500, 315);
            Text4.Move(120, 1560, 4500, 315);
            Text5.Move(120, 2040, 4500, 900);
            Text4.RightToLeft(true);
            Text5.MultiLine(true);
            Regle_majuscules(Text2);
            Regle_date(Text3, Message_si_invalide::Aucun);
        }
    } f;
    f.Show();
    QApplication::processEvents();
    auto taper = [&](TextBox& b, const QString& t) {
        for (QChar c : t) {
            QKeyEvent k(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'),
                        Qt::NoModifier, QString(c));
            QApplication::sendEvent(face.widget(b), &k);
        }
    };

    for (TextBox* b : {&f.Text2, &f.Text5}) {
        SCOPED_TRACE(b->Name());
        // The focus elsewhere, one click between the D and the A, then R typed.
        f.Text1.SetFocus();
        face.executer([b] { b->Text("BENABDEAHMANE"); });
        Cliquer(face, *b, 7);
        ASSERT_EQ(f.ActiveControl(), b);
        EXPECT_EQ(b->SelStart(), 7);
        EXPECT_EQ(b->SelLength(), 0);
        EXPECT_EQ(Vu(face, *b), std::make_pair(7, QString()));
        taper(*b, "R");
        EXPECT_EQ(b->Text(), "BENABDERAHMANE");
        // Once it has the focus, the same.
        Cliquer(face, *b, 3);
        EXPECT_EQ(b->SelStart(), 3);
        EXPECT_EQ(b->SelLength(), 0);

        // A double click chooses the word.
        face.executer([b] { b->Text("BEN ABDERAHMANE ALI"); });
        Double_cliquer(face, *b, 9);
        EXPECT_EQ(b->SelText(), "ABDERAHMANE");
        EXPECT_EQ(Vu(face, *b), std::make_pair(4, QString("ABDERAHMANE")));
        // From a box without the focus too.
        f.Text1.SetFocus();
        Double_cliquer(face, *b, 17);
        ASSERT_EQ(f.ActiveControl(), b);
        EXPECT_EQ(b->SelText(), "ALI");

        // A drag begun in a box without the focus chooses what it covers.
        f.Text1.SetFocus();
        Glisser(face, *b, 15, 4);
        ASSERT_EQ(f.ActiveControl(), b);
        EXPECT_EQ(b->SelText(), "ABDERAHMANE");
        EXPECT_EQ(Vu(face, *b).second, "ABDERAHMANE");
        taper(*b, "ABD");
        EXPECT_EQ(b->Text(), "BEN ABD ALI");
        // Shift with a click: from the caret to the click.
        Cliquer(face, *b, 0, Qt::ShiftModifier);
        EXPECT_EQ(b->SelText(), "BEN ABD");
    }

    // Tab into a box chooses its whole text, as before.
    f.Text1.SetFocus();
    face.executer([&f] { f.Text2.Text("BENABDERAHMANE"); });
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(face.widget(f.Text1), &tab);
    ASSERT_EQ(f.ActiveControl(), &f.Text2);
    EXPECT_EQ(Vu(face, f.Text2).second, "BENABDERAHMANE");

    // A date with a digit of its year missing: a click from another box chooses it
    // whole, a second one puts the caret where the digit goes, the digit typed.
    face.executer([&f] { f.Text3.Text("20/03/225"); });
    Cliquer(face, f.Text3, 7);
    ASSERT_EQ(f.ActiveControl(), &f.Text3);
    EXPECT_EQ(f.Text3.SelText(), "20/03/225");
    Cliquer(face, f.Text3, 7);
    EXPECT_EQ(f.Text3.SelStart(), 7);
    EXPECT_EQ(f.Text3.SelLength(), 0);
    taper(f.Text3, "0");
    EXPECT_EQ(f.Text3.Text(), "20/03/2025");
    EXPECT_EQ(qobject_cast<QLineEdit*>(face.widget(f.Text3))->text(), "20/03/2025");
    // Its month chosen by a double click and typed over.
    Double_cliquer(face, f.Text3, 4);
    EXPECT_EQ(f.Text3.SelText(), "03");
    taper(f.Text3, "04");
    EXPECT_EQ(f.Text3.Text(), "20/04/2025");
    EXPECT_EQ(f.Text3.SelStart(), 5);

    // An Arabic name in a box read from the right: the places are the text's.
    const std::string arabe = "بن عبد الرحمان";
    f.Text1.SetFocus();
    face.executer([&f, &arabe] { f.Text4.Text(arabe); });
    Cliquer(face, f.Text4, 3);
    ASSERT_EQ(f.ActiveControl(), &f.Text4);
    EXPECT_EQ(f.Text4.SelStart(), 3);
    EXPECT_EQ(f.Text4.SelLength(), 0);
    Double_cliquer(face, f.Text4, 5);
    EXPECT_EQ(f.Text4.SelText(), "عبد");
    f.Text1.SetFocus();
    Glisser(face, f.Text4, 3, 14);
    EXPECT_EQ(f.Text4.SelText(), "عبد الرحمان");
    f.Unload();
}

namespace {

// A card of a first box, a surname (in capitals) and a date.
class Carte_a_date : public Form {
public:
    TextBox Text1{*this, "Text1"}, Text2{*this, "Text2"}, Text3{*this, "Text3"};
    Carte_a_date() : Form("Carte") {
        Move(1500, 1500, 7000, 2400);
        Text1.Move(120, 120, 2500, 315);
        Text2.Move(120, 600, 4500, 315);
        Text3.Move(120, 1080, 1500, 315);
        Regle_majuscules(Text2);
        Regle_date(Text3, Message_si_invalide::Aucun);
    }
};

}  // namespace

// A press soon after a double click, near it, is the third of a triple click only
// where nothing came between: after a key, or the focus given anew by the window's
// code, it is a click of its own (the caret where it falls in a name; in a date, the
// clerk's first click since the focus came, which chooses all of it, and the next
// click the caret). Where nothing came between, the triple click chooses the whole name.
TEST(Face_qt, A_press_after_a_double_click_is_a_third_click_only_with_nothing_between) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    Carte_a_date f;
    f.Show();
    QApplication::processEvents();
    face.executer([&f] {
        f.Text2.Text("BEN ABDERAHMANE ALI");
        f.Text3.Text("16/12/2026");
    });

    // Nothing between: the third press chooses the whole name.
    f.Text1.SetFocus();
    Cliquer(face, f.Text2, 2);
    Double_cliquer(face, f.Text2, 9);
    ASSERT_EQ(f.Text2.SelText(), "ABDERAHMANE");
    Cliquer(face, f.Text2, 9);
    EXPECT_EQ(f.Text2.SelText(), "BEN ABDERAHMANE ALI");

    // What comes between them: the focus given anew by the window, a key (Home), a
    // text an input method commits. The press is a click: the caret where it falls.
    const std::function<void()> entre_eux[] = {
        [&] {
            face.executer([&f] {
                f.Text1.SetFocus();
                f.Text2.SetFocus();
            });
        },
        [&] {
            QKeyEvent debut(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
            QApplication::sendEvent(face.widget(f.Text2), &debut);
        },
        [&] {
            // The word typed again through the input method: the text, and the
            // place the press falls on, as they were.
            QInputMethodEvent compose;
            compose.setCommitString(QStringLiteral("ABDERAHMANE"));
            QApplication::sendEvent(face.widget(f.Text2), &compose);
            ASSERT_EQ(f.Text2.Text(), "BEN ABDERAHMANE ALI");
            ASSERT_EQ(f.Text2.SelLength(), 0);
        },
    };
    for (const auto& entre : entre_eux) {
        Double_cliquer(face, f.Text2, 9);
        ASSERT_EQ(f.Text2.SelText(), "ABDERAHMANE");
        entre();
        Cliquer(face, f.Text2, 9);
        EXPECT_EQ(f.Text2.SelStart(), 9);
        EXPECT_EQ(f.Text2.SelLength(), 0);
    }

    // A date: its month double-clicked once clicked into, then the window gives the
    // focus anew; the next press is the clerk's first click (all of it), then the caret.
    f.Text1.SetFocus();
    Cliquer(face, f.Text3, 1);
    Double_cliquer(face, f.Text3, 4);
    ASSERT_EQ(f.Text3.SelText(), "12");
    face.executer([&f] {
        f.Text1.SetFocus();
        f.Text3.SetFocus();
    });
    Cliquer(face, f.Text3, 4);
    EXPECT_EQ(f.Text3.SelText(), "16/12/2026");
    Cliquer(face, f.Text3, 4);
    EXPECT_EQ(f.Text3.SelStart(), 4);
    EXPECT_EQ(f.Text3.SelLength(), 0);
    f.Unload();
}

// The real window as a clerk meets it: one click into a date the window filled
// (today's), the focus elsewhere, and the date typed replaces it, wherever the
// click fell; a triple click in a surname chooses all of it, and the name typed
// replaces it; a slip of the key over the surname taken back by Ctrl+Z, done
// again by Ctrl+Y and taken back by Ctrl+Shift+Z; the month of a birth date
// double-clicked, cut by Ctrl+X (into the clipboard) and typed again. The widgets
// show what the model holds.
TEST(Face_qt, A_real_click_into_a_date_a_triple_click_Ctrl_Z_and_a_cut_do_as_the_clerk_means) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    Carte_a_date f;
    f.Show();
    QApplication::processEvents();
    auto touche = [&](TextBox& b, int cle, Qt::KeyboardModifiers m, const QString& texte) {
        QKeyEvent k(QEvent::KeyPress, cle, m, texte);
        QApplication::sendEvent(face.widget(b), &k);
    };
    auto taper = [&](TextBox& b, const QString& t) {
        for (QChar c : t)
            touche(b, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier,
                   QString(c));
    };
    auto lu = [&](const TextBox& b) { return qobject_cast<QLineEdit*>(face.widget(b))->text().toStdString(); };

    for (const int place : {0, 4, 10}) {
        SCOPED_TRACE(place);
        f.Text1.SetFocus();
        face.executer([&f] { f.Text3.Text("16/12/2026"); });
        Cliquer(face, f.Text3, place);
        ASSERT_EQ(f.ActiveControl(), &f.Text3);
        EXPECT_EQ(Vu(face, f.Text3), std::make_pair(0, QString("16/12/2026")));
        taper(f.Text3, "20032025");
        EXPECT_EQ(f.Text3.Text(), "20/03/2025");
        EXPECT_EQ(lu(f.Text3), "20/03/2025");
    }

    f.Text1.SetFocus();
    face.executer([&f] { f.Text2.Text("BENABDERAHMANE"); });
    EXPECT_TRUE(test_forms::Triple_clic_a_la_place(face, f.Text2, 8));
    ASSERT_EQ(f.ActiveControl(), &f.Text2);
    EXPECT_EQ(Vu(face, f.Text2), std::make_pair(0, QString("BENABDERAHMANE")));
    taper(f.Text2, "BENALI");
    EXPECT_EQ(f.Text2.Text(), "BENALI");

    // Tab into the surname chooses it; a slip of the key, then Ctrl+Z.
    face.executer([&f] { f.Text2.Text("BENABDERAHMANE"); });
    f.Text1.SetFocus();
    touche(f.Text1, Qt::Key_Tab, Qt::NoModifier, QString());
    ASSERT_EQ(f.ActiveControl(), &f.Text2);
    taper(f.Text2, "x");
    EXPECT_EQ(f.Text2.Text(), "X");
    touche(f.Text2, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
    EXPECT_EQ(f.Text2.Text(), "BENABDERAHMANE");
    EXPECT_EQ(lu(f.Text2), "BENABDERAHMANE");
    touche(f.Text2, Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
    EXPECT_EQ(f.Text2.Text(), "X");
    touche(f.Text2, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(26)));
    EXPECT_EQ(f.Text2.Text(), "X");
    touche(f.Text2, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
    EXPECT_EQ(f.Text2.Text(), "BENABDERAHMANE");

    // The birth date's month cut and typed again: the date meant, kept as the box is left.
    face.executer([&f] { f.Text3.Text("05/07/1980"); });
    f.Text3.SetFocus();
    // The focus given by the window: the first double click chooses the whole date.
    Double_cliquer(face, f.Text3, 4);
    EXPECT_EQ(f.Text3.SelText(), "05/07/1980");
    // Clicked into, the next double click chooses the month.
    Double_cliquer(face, f.Text3, 4);
    ASSERT_EQ(f.Text3.SelText(), "07");
    touche(f.Text3, Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "07");
    EXPECT_EQ(f.Text3.SelStart(), 3);
    taper(f.Text3, "08");
    EXPECT_EQ(f.Text3.Text(), "05/08/1980");
    touche(f.Text3, Qt::Key_Tab, Qt::NoModifier, QString());
    EXPECT_EQ(f.Text3.Text(), "05/08/1980");
    EXPECT_EQ(lu(f.Text3), "05/08/1980");
    f.Unload();
}

// Ctrl+V and Shift+Insert in an amount box on the real window: what is pasted
// goes through the box's key filter, as the same keys typed would.
TEST(Face_qt, A_paste_into_an_amount_box_goes_through_its_key_filter) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    class Montant : public Form {
    public:
        TextBox Text1{*this, "Text1"};
        Montant() : Form("Montant") {
            Move(1500, 1500, 5000, 2000);
            Text1.Move(120, 120, 1500, 315);
            Regle_decimal(Text1);
        }
    } f;
    f.Show();
    auto* boite = qobject_cast<QLineEdit*>(face.widget(f.Text1));
    ASSERT_NE(boite, nullptr);
    const struct {
        const char* colle;
        const char* lu;
    } cas[] = {{"1e9", "19"}, {"12,5", "12.5"}, {"1e-7", "1-7"}};
    for (const auto& c : cas) {
        for (const bool inser : {false, true}) {
            f.Text1.Text("");
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.colle));
            QKeyEvent v(QEvent::KeyPress, inser ? Qt::Key_Insert : Qt::Key_V,
                        inser ? Qt::ShiftModifier : Qt::ControlModifier);
            QApplication::sendEvent(boite, &v);
            EXPECT_EQ(f.Text1.Text(), c.lu) << c.colle;
            EXPECT_EQ(boite->text().toStdString(), c.lu) << c.colle;
        }
    }
}

// A form that reads from the right turns its menu bar and its drop-down menus
// (windows of their own) around; an empty caption gives an empty title bar, not
// the program's name.
TEST(Face_qt, Right_to_left_menus_and_an_empty_title) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    class Principale : public Form {
    public:
        Menu mnu_0{*this, "mnu_0", "Fichier"};
        Menu mnu_1{mnu_0, "mnu_1", "Quitter"};
        Principale() : Form("Principale") { Move(1500, 1500, 5000, 3000); }
    } f;
    f.Caption("");
    f.Show();
    QWidget* top = face.widget(f);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->windowTitle(), " ");
    auto* barre = top->findChild<QMenuBar*>();
    ASSERT_NE(barre, nullptr);
    ASSERT_EQ(barre->actions().size(), 1);
    QMenu* deroulant = barre->actions()[0]->menu();
    ASSERT_NE(deroulant, nullptr);
    EXPECT_EQ(barre->layoutDirection(), Qt::LeftToRight);

    face.executer([&] {
        f.RightToLeft(true);
        f.Caption("Tamervila 2");
    });
    EXPECT_EQ(barre->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(deroulant->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(top->windowTitle(), "Tamervila 2");
    f.Unload();
}

// The main window opens A modally, A opens B modally, and B's handler throws: the
// error is told in a box over B, and B stays open over A, with nothing else modal
// left; B's next click is handled, and A's handler goes on once B is closed. End in
// B's handler still ends every loop: it comes out of the main loop.
TEST(Face_qt, An_error_in_a_nested_modal_window_is_told_there_and_the_window_stays) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    // A loop that never ends is a failure too.
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [] {
        ADD_FAILURE() << "the event loops did not end";
        std::abort();
    });
    garde.start(20000);

    // Each box is read and closed as the clerk would; then what comes next.
    std::vector<std::string> boites;
    std::function<void()> apres_boite;
    QTimer lecteur;
    lecteur.setInterval(20);
    QObject::connect(&lecteur, &QTimer::timeout, [&] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite) return;
        boites.push_back(boite->text().toStdString());
        boite->buttons().front()->click();
        if (apres_boite) plus_tard(std::exchange(apres_boite, nullptr));
    });
    lecteur.start();

    Fenetre_a_clic principale("Principale", 0);
    int clics = 0, clics_b = 0;
    bool b_ouverte_apres_erreur = false, b_a_rendu_la_main = false;
    auto ouvrir_a_puis_b = [&](std::function<void(Fenetre_a_clic&)> clic_b) {
        Fenetre_a_clic a("A", 600);
        a.clic = [&] {
            Fenetre_a_clic b("B", 1200);
            b.clic = [&] { clic_b(b); };
            plus_tard([&] { cliquer(face.widget(b.Image1)); });
            b.Show(vbModal);
            b_a_rendu_la_main = true;
            a.Unload();
        };
        plus_tard([&] { cliquer(face.widget(a.Image1)); });
        a.Show(vbModal);
    };
    principale.clic = [&] {
        if (++clics == 1) {
            ouvrir_a_puis_b([&](Fenetre_a_clic& b) {
                if (++clics_b == 2) return b.Unload();
                apres_boite = [&] {
                    b_ouverte_apres_erreur =
                        b.Visible() && face.widget(b)->isVisible() && QApplication::activeModalWidget() == face.widget(b);
                    cliquer(face.widget(b.Image1));
                };
                throw std::runtime_error("échec dans B");
            });
            plus_tard([&] { cliquer(face.widget(principale.Image1)); });
        } else {
            ouvrir_a_puis_b([](Fenetre_a_clic&) { End(3); });
        }
    };
    principale.Show();
    plus_tard([&] { cliquer(face.widget(principale.Image1)); });
    try {
        face.boucle_principale();
        ADD_FAILURE() << "End did not come out of the main loop";
    } catch (const Fin_programme& e) {
        EXPECT_EQ(e.code, 3);
    }
    lecteur.stop();
    EXPECT_EQ(boites, std::vector<std::string>{"Erreur N°  51\néchec dans B"});
    EXPECT_TRUE(b_ouverte_apres_erreur);
    EXPECT_EQ(clics_b, 2);
    EXPECT_TRUE(b_a_rendu_la_main);
    EXPECT_EQ(clics, 2);
}

// The tick glyphs of the slip windows are drawn, each its own, not the
// first-letter stand-in of an unknown name.
TEST(Face_qt, Tick_pictures_have_glyphs_of_their_own) {
    test_forms::Sur_face_qt qt;
    const std::string noms[] = {"cocher", "decocher", "cocher_tout", "decocher_tout"};
    std::vector<QImage> images;
    for (const std::string& n : noms) {
        const QImage i = forms::qt::image(n, 32).toImage();
        ASSERT_FALSE(i.isNull()) << n;
        EXPECT_NE(i, forms::qt::image(n.substr(0, 1) + "_inconnu", 32).toImage()) << n;
        for (const QImage& autre : images) EXPECT_NE(i, autre) << n;
        images.push_back(i);
    }
}

// A grid filled at load on a tab not shown, its second row selected, opens
// on its first row when the clerk turns to that tab.
TEST(Face_qt, A_grid_filled_out_of_sight_shows_its_first_row) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    class Onglets : public Form {
    public:
        TabControl SSTab1{*this, "SSTab1", 2};
        Grid Grid1{SSTab1.Page(1), "Grid1"};
        Onglets() : Form("Onglets") {
            Move(1500, 1500, 6000, 4500);
            SSTab1.Move(120, 120, 5600, 3800);
            Grid1.Move(120, 600, 5000, 2500);
            Grid1.Cols(2);
        }

    protected:
        void Form_Load() override {
            for (int i = 1; i < 14; ++i) Grid1.AddItem(std::to_string(i) + "\tNOM");
            Grid1.Row(1);
        }
    } f;
    f.Show();
    QApplication::processEvents();
    face.executer([&] { f.SSTab1.Tab(1); });
    QApplication::processEvents();
    auto* table = qobject_cast<QTableView*>(face.widget(f.Grid1));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    EXPECT_EQ(table->rowAt(0), 0);
    f.Unload();
}

// Columns, narrow ones and those whose twips are not whole pixels, add up to
// their width in pixels: a grid laid out to hold them and its scroll bar shows
// no horizontal bar.
TEST(Face_qt, Grid_columns_add_up_to_their_width_in_twips) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    class Colonnes : public Form {
    public:
        Grid Grid1{*this, "Grid1"};
        Colonnes() : Form("Colonnes") {
            Move(1500, 1500, 8000, 4500);
            Grid1.Move(120, 120, 6740 + 300, 2700);
            Grid1.Cols(7);
            const int largeurs[] = {450, 1100, 2380, 1200, 450, 580, 580};
            for (int k = 0; k < 7; ++k) Grid1.ColWidth(k, largeurs[k]);
        }
    } f;
    f.Show();
    QApplication::processEvents();
    auto* table = qobject_cast<QTableView*>(face.widget(f.Grid1));
    ASSERT_NE(table, nullptr);
    int somme = 0;
    for (int k = 0; k < 7; ++k) somme += table->columnWidth(k);
    EXPECT_EQ(somme, forms::qt::px(6740));
    EXPECT_EQ(table->columnWidth(0) + table->columnWidth(1), forms::qt::px(1550));  // under the third title
    f.Unload();
}

// The program's entry: the end of the program gives its code; an error of the start-up
// itself (out of the first window's load) is told in the program's style, and gives 1.
TEST(Application, The_start_up_ends_with_End_s_code_or_tells_its_error_and_gives_1) {
    static int argc = 2;
    static char nom[] = "tamervila", option[] = "--sans-ecran";
    static char* argv[] = {nom, option, nullptr};
    forms::Application app(argc, argv);
    ASSERT_FALSE(app.avec_ecran());
    EXPECT_EQ(app.run([] { End(3); }), 3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.run([] { throw std::runtime_error("config illisible"); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tamervila : Erreur N°  51\nconfig illisible\n");
}

// The Arabic caption of a picture button, beside its picture on its right,
// starts at the label's left end, next to its own picture; an ordinary label
// aligned left shows an Arabic caption from its right end, next to the box it
// names there.
TEST(Face_qt, An_Arabic_button_caption_starts_beside_its_own_picture) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    class Barre : public Form {
    public:
        Image Image1{*this, "Image1"};
        Label Label1{*this, "Label1"};
        Label Label2{*this, "Label2"};
        Barre() : Form("Barre") {
            Move(1500, 1500, 6000, 3000);
            Image1.Move(300, 300, 480, 480);
            Image1.Picture("imprimer");
            Label1.Move(810, 420, 1500, 255);
            Label1.Caption(" طـباعـة ");
            Label2.Move(810, 1200, 1500, 255);
            Label2.Caption(" طـباعـة ");
            Bouton(Image1, Label1);
        }
    } f;
    f.Show();
    QApplication::processEvents();
    // The first column of the label's picture holding a dark pixel.
    auto debut_encre = [&](Label& l) {
        const QImage i = face.widget(l)->grab().toImage();
        for (int x = 0; x < i.width(); ++x)
            for (int y = 0; y < i.height(); ++y)
                if (qGray(i.pixel(x, y)) < 128) return x;
        return -1;
    };
    const int largeur = forms::qt::px(1500);
    EXPECT_GE(debut_encre(f.Label1), 0);
    EXPECT_LT(debut_encre(f.Label1), largeur / 4);
    EXPECT_GT(debut_encre(f.Label2), largeur / 2);
    f.Unload();
}

// A text wider than its column shows from its reading edge (the left for Latin,
// the right for Arabic) to a "…", whole in the cell's tooltip, whatever the
// column's alignment: never cut, at one edge or at both. A text that fits keeps
// the column's alignment and has no tooltip.
TEST(Face_qt, A_text_wider_than_its_cell_shows_shortened_from_its_reading_edge_and_whole_in_its_tooltip) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    class Cellules : public Form {
    public:
        Grid Grid1{*this, "Grid1"};
        Cellules() : Form("Cellules") {
            Move(1500, 1500, 8000, 4500);
            Grid1.Move(120, 120, 6000 + 300, 2700);
            Grid1.Cols(2);
            Grid1.ColWidth(0, 1500);
            Grid1.ColWidth(1, 4500);
            for (int k : {0, 1}) Grid1.ColAlignment(k, vbCenter);
            Grid1.Rows(3);
            Grid1.TextMatrix(0, 0, " PRETS SOCIAUX REMBOURSABLES DE 2010");
            Grid1.TextMatrix(1, 0, "قرض اجتماعي قابل للتسديد على عشرة أشهر");
            Grid1.TextMatrix(2, 0, "COURT");
            Grid1.TextMatrix(0, 1, " PRETS SOCIAUX REMBOURSABLES DE 2010");
        }
    } f;
    f.Show();
    QApplication::processEvents();
    auto* table = qobject_cast<QTableView*>(face.widget(f.Grid1));
    ASSERT_NE(table, nullptr);
    const QAbstractItemModel* m = table->model();
    auto texte = [&](int r, int c) { return m->data(m->index(r, c)).toString(); };
    auto bulle = [&](int r, int c) { return m->data(m->index(r, c), Qt::ToolTipRole).toString(); };
    auto alignement = [&](int r, int c) { return Qt::Alignment(m->data(m->index(r, c), Qt::TextAlignmentRole).toInt()); };

    // Latin: from the left, "…" at its end.
    EXPECT_TRUE(texte(0, 0).endsWith(QChar(0x2026))) << texte(0, 0).toStdString();
    EXPECT_TRUE(texte(0, 0).startsWith(QStringLiteral("PRETS")));
    EXPECT_LE(QFontMetrics(table->font()).horizontalAdvance(texte(0, 0)), table->columnWidth(0));
    EXPECT_EQ(bulle(0, 0), QStringLiteral("PRETS SOCIAUX REMBOURSABLES DE 2010"));
    EXPECT_TRUE(alignement(0, 0) & Qt::AlignLeft);
    EXPECT_TRUE(alignement(0, 0) & Qt::AlignAbsolute);
    // Arabic: from the right.
    EXPECT_TRUE(texte(1, 0).contains(QChar(0x2026)));
    EXPECT_TRUE(alignement(1, 0) & Qt::AlignRight);
    EXPECT_EQ(bulle(1, 0), QString::fromUtf8("قرض اجتماعي قابل للتسديد على عشرة أشهر"));
    // What fits keeps its column's alignment, whole, without a tooltip.
    EXPECT_EQ(texte(2, 0), QStringLiteral("COURT"));
    EXPECT_TRUE(alignement(2, 0) & Qt::AlignHCenter);
    EXPECT_TRUE(bulle(2, 0).isEmpty());
    EXPECT_EQ(texte(0, 1), QStringLiteral(" PRETS SOCIAUX REMBOURSABLES DE 2010"));
    EXPECT_TRUE(bulle(0, 1).isEmpty());
    f.Unload();
}

// Laid out right to left, a number keeps its sign before its digits and its
// groups in order: the face hands Qt every text written right to left (and any
// text of a control laid out right to left) with its numbers isolated.
TEST(Face_qt, Numbers_in_right_to_left_texts_read_from_left_to_right) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;
    const QString debut(QChar(0x2066)), fin(QChar(0x2069));

    class Textes : public Form {
    public:
        Label Label1{*this, "Label1"};
        Label Label2{*this, "Label2"};
        Grid Grid1{*this, "Grid1"};
        Textes() : Form("Textes") {
            Move(1500, 1500, 8000, 4500);
            Label1.Move(120, 120, 4000, 300);
            Label1.Caption("الباقي 1 234.56 دج");
            Label2.Move(120, 480, 2000, 300);
            Label2.RightToLeft(true);
            Label2.Caption(" -3");
            Grid1.Move(120, 1200, 5000, 2000);
            Grid1.ColWidth(0, 4500);
            Grid1.TextMatrix(0, 0, "مـن 2025/01/01 المبلغ -3");
        }
    } f;
    f.Show();
    QApplication::processEvents();
    auto* l1 = qobject_cast<QLabel*>(face.widget(f.Label1));
    auto* l2 = qobject_cast<QLabel*>(face.widget(f.Label2));
    ASSERT_TRUE(l1 && l2);
    // An Arabic caption also stands in a right-to-left isolate of its own, after a
    // right-to-left mark: its words keep their order in a widget of either direction.
    EXPECT_EQ(l1->text(), QString(QChar(0x200F)) + QChar(0x2067) + QString::fromUtf8("الباقي ") + debut + "1 234.56" + fin +
                              QString::fromUtf8(" دج") + fin);
    EXPECT_EQ(l2->text(), " " + debut + "-3" + fin);
    auto* table = qobject_cast<QTableView*>(face.widget(f.Grid1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->data(table->model()->index(0, 0)).toString(),
              QString::fromUtf8("مـن ") + debut + "2025/01/01" + fin + QString::fromUtf8(" المبلغ ") + debut + "-3" + fin);
    f.Unload();
}

// In a window laid out right to left, a negative number in a grid cell shows
// its sign before its digits in the window's own picture, as the screen
// shows it (not only in a picture of the grid alone).
TEST(Face_qt, A_negative_number_in_a_right_to_left_grid_shows_its_sign_first_in_the_window) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;

    class Stock : public Form {
    public:
        Label Label1{*this, "Label1"};
        Grid Grid1{*this, "Grid1"};
        Stock() : Form("Stock") {
            Move(1500, 1500, 6000, 4500);
            RightToLeft(true);
            En_arabe(true);
            Label1.Move(120, 120, 2400, 300);
            Label1.RightToLeft(true);
            Label1.Caption("م نهائي");
            Grid1.Move(120, 600, 5000, 2000);
            Grid1.RightToLeft(true);
            Grid1.Cols(2);
            Grid1.ColWidth(0, 2000);
            Grid1.ColWidth(1, 2000);
            for (int k : {0, 1}) Grid1.ColAlignment(k, vbCenter);
            Grid1.Rows(2);
            Grid1.TextMatrix(0, 0, "سكر قطع");
            Grid1.TextMatrix(1, 0, "علبة");
            Grid1.TextMatrix(1, 1, " -3");
        }
    } f;
    f.Show();
    QApplication::processEvents();
    QWidget* haut = face.widget(f);
    auto* table = qobject_cast<QTableView*>(face.widget(f.Grid1));
    ASSERT_TRUE(haut && table);
    // The cell in the window's picture, less its grid lines.
    const QRect cellule = table->visualRect(table->model()->index(1, 1)).adjusted(2, 2, -2, -2);
    const QImage image = haut->grab().toImage();
    const QPoint origine = table->viewport()->mapTo(haut, cellule.topLeft()) * image.devicePixelRatio();
    const QImage vue = image.copy(QRect(origine, cellule.size() * image.devicePixelRatio()));
    ASSERT_FALSE(vue.isNull());
    // The rows a column of the cell inks, from its background.
    const int fond = qGray(vue.pixel(0, vue.height() / 2));
    auto hauteur_encre = [&](int x) {
        int haut_encre = -1, bas = -1;
        for (int y = 0; y < vue.height(); ++y)
            if (std::abs(qGray(vue.pixel(x, y)) - fond) > 60) {
                if (haut_encre < 0) haut_encre = y;
                bas = y;
            }
        return haut_encre < 0 ? 0 : bas - haut_encre + 1;
    };
    int premiere = -1, derniere = -1;
    for (int x = 0; x < vue.width(); ++x)
        if (hauteur_encre(x) > 0) {
            if (premiere < 0) premiere = x;
            derniere = x;
        }
    ASSERT_GE(premiere, 0) << "la cellule ne montre rien";
    // "-3": the flat stroke of the minus on the left, the digit's height on the right.
    EXPECT_LE(hauteur_encre(premiere), 2) << "le signe n'est pas à gauche du chiffre";
    EXPECT_GE(hauteur_encre(derniere), 4) << "le chiffre n'est pas à droite du signe";
    f.Unload();
}

namespace {

// Reads each message box as it shows, then closes it: `lire` gets it first.
class Lecteur_de_boites {
public:
    explicit Lecteur_de_boites(std::function<void(QMessageBox&)> lire) {
        minuterie_.setInterval(20);
        QObject::connect(&minuterie_, &QTimer::timeout, [lire = std::move(lire)] {
            auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!boite) return;
            lire(*boite);
            boite->reject();
        });
        minuterie_.start();
    }

private:
    QTimer minuterie_;
};

// The texts of a box's buttons, without their access marks.
std::vector<QString> Boutons_de(const QMessageBox& boite) {
    std::vector<QString> v;
    for (QAbstractButton* b : boite.buttons()) v.push_back(b->text().remove(QLatin1Char('&')));
    return v;
}

}  // namespace

// The message boxes' buttons are Qt's own, in Qt's translation of the
// program's language: Arabic when it runs in Arabic, French otherwise.
TEST(Face_qt, The_buttons_of_a_message_box_speak_the_language_of_the_program) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;
    std::vector<QString> boutons;
    Lecteur_de_boites lecteur([&](QMessageBox& boite) { boutons = Boutons_de(boite); });
    auto lire = [&](int langue) {
        boutons.clear();
        Langue_des_dialogues(langue);
        EXPECT_EQ(face.langue_des_dialogues(), langue);
        MsgBox("Confirmer suppression", vbYesNo | vbQuestion, "Confirmation");
        std::sort(boutons.begin(), boutons.end());
        return boutons;
    };
    const std::vector<QString> ar = lire(1);
    ASSERT_EQ(ar.size(), 2u);
    for (const QString& b : ar) EXPECT_TRUE(b.isRightToLeft()) << b.toStdString();
    EXPECT_EQ(lire(-1), (std::vector<QString>{QStringLiteral("Non"), QStringLiteral("Oui")}));
    Langue_des_dialogues(-1);
}

// The question the program adds before typed work goes speaks its window's
// language, its buttons too: in an Arabic session, a window that keeps its
// French captions asks in French with "Oui" and "Non"; one captioned in
// Arabic asks in Arabic with Arabic buttons, in a French session as well.
TEST(Face_qt, The_question_before_typed_work_goes_speaks_the_window_s_language_buttons_included) {
    test_forms::Sur_face_qt qt;
    std::vector<QString> boutons;
    QString texte;
    Lecteur_de_boites lecteur([&](QMessageBox& boite) {
        texte = boite.text();
        boutons = Boutons_de(boite);
    });
    Form f("F");
    auto demander = [&](int session, bool arabe) {
        boutons.clear();
        Langue_des_dialogues(session);
        f.En_arabe(arabe);
        EXPECT_FALSE(Confirmer_abandon(f));
        std::sort(boutons.begin(), boutons.end());
        return boutons;
    };
    const std::vector<QString> francais{QStringLiteral("Non"), QStringLiteral("Oui")};
    EXPECT_EQ(demander(1, false), francais);
    EXPECT_EQ(texte, QStringLiteral("Abandonner les modifications ?"));
    for (const int session : {1, -1}) {
        const std::vector<QString> ar = demander(session, true);
        ASSERT_EQ(ar.size(), 2u);
        for (const QString& b : ar) EXPECT_TRUE(b.isRightToLeft()) << session << " " << b.toStdString();
        EXPECT_TRUE(texte.isRightToLeft());
    }
    EXPECT_EQ(demander(-1, false), francais);
    Langue_des_dialogues(-1);
}

// A message box is as wide as its title needs in the title bar the desktop draws
// (the title in bold, beside the bar's icon and buttons), however short its
// message: no window manager shortens "Tamervila" over "Saisie incomplète". A
// message with an Arabic line in both languages keeps that line in Arabic order.
TEST(Face_qt, A_message_box_is_wide_enough_for_its_title_and_reads_each_line_in_its_language) {
    test_forms::Sur_face_qt qt;
    int largeur = 0;
    QString texte;
    Lecteur_de_boites lecteur([&](QMessageBox& boite) {
        largeur = boite.width();
        texte = boite.text();
    });
    // A title bar's font: the windows' own, in bold and a fifth larger. The program's theme
    // sets the windows' font in pixels, as here.
    const QFont avant = QApplication::font();
    QFont en_pixels = avant;
    en_pixels.setPixelSize(10);
    QApplication::setFont(en_pixels);
    struct Remise {
        QFont f;
        ~Remise() { QApplication::setFont(f); }
    } remise{avant};
    QFont gras = en_pixels;
    gras.setBold(true);
    gras.setPixelSize(qRound(10 * 1.2));
    // A font that cannot be made is told by the face's warnings: none may come.
    static QStringList avertissements;
    avertissements.clear();
    const QtMessageHandler ancien = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.startsWith("QFont")) avertissements << m;
    });
    for (const char* titre : {"Tamervila", "Confirmation de la suppression du bénéficiaire"}) {
        SCOPED_TRACE(titre);
        largeur = 0;
        MsgBox("Saisie incomplète", vbExclamation, titre);
        // The letters of the title, and three buttons and an icon of a title bar.
        EXPECT_GE(largeur, QFontMetrics(gras).horizontalAdvance(QString::fromUtf8(titre)) + 4 * 24);
    }
    qInstallMessageHandler(ancien);
    EXPECT_TRUE(avertissements.isEmpty()) << avertissements.join('\n').toStdString();
    MsgBox("Code : AB12\nالرمز : AB12", vbInformation, "Tamervila");
    const QStringList lignes = texte.split('\n');
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0], QStringLiteral("Code : AB") + QChar(0x2066) + "12" + QChar(0x2069));
    EXPECT_TRUE(lignes[1].startsWith(QString(QChar(0x200F)) + QChar(0x2067))) << lignes[1].toStdString();
}

// In a menu that reads from the right its entries stand on the right, beside the
// check mark's column, as its submenu arrows stand on the left: the program's style
// draws their text from the menu's reading side.
TEST(Face_qt, The_entries_of_a_right_to_left_menu_stand_on_the_right) {
    test_forms::Sur_face_qt qt;
    forms::qt::appliquer_theme();
    QMenu m;
    m.setLayoutDirection(Qt::RightToLeft);
    QAction* courte = m.addAction(QString::fromUtf8("مغادرة"));
    m.addAction(QString::fromUtf8("مراقبة أرقام الحسابات الجارية في كل الملفات"));
    m.adjustSize();
    const QImage image = m.grab().toImage();
    const QRect r = m.actionGeometry(courte).adjusted(2, 2, -2, -2);
    const int fond = qGray(image.pixel(r.center().x(), r.top()));
    int gauche = -1, droite = -1;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (std::abs(qGray(image.pixel(x, y)) - fond) > 80) {
                if (gauche < 0) gauche = x;
                droite = x;
                break;
            }
    ASSERT_GE(gauche, 0) << "l'entrée ne montre rien";
    EXPECT_GT(gauche, r.center().x()) << "l'entrée courte part de la gauche du menu";
    EXPECT_GT(r.right() - droite, 8) << "l'entrée empiète sur la colonne de la coche";
}

// The helper's application, like the program's, goes only once the reading of the font
// families the theme set going has ended: that thread reads the application's fonts.
TEST(Face_qt, The_application_goes_only_once_the_font_families_are_read) {
    {
        test_forms::Sur_face_qt qt;
        forms::qt::appliquer_theme();
    }
    EXPECT_FALSE(forms::qt::familles_en_lecture());
}

// The reading of the font families begins before the application is made (the system's
// font configuration needs none) and waits for the application's theme to read the
// families; an application that could not be made ends it, and the next theme sets it
// going again.
TEST(Face_qt, The_font_families_are_read_from_before_the_application_is_made) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    forms::qt::commencer_familles();
    EXPECT_TRUE(forms::qt::familles_en_lecture());
    forms::qt::abandonner_familles();
    EXPECT_FALSE(forms::qt::familles_en_lecture());

    forms::qt::commencer_familles();
    EXPECT_TRUE(forms::qt::familles_en_lecture());
    {
        test_forms::Sur_face_qt qt;
        // A family installed here is found by name (one the face does not map by its
        // name), looked up before the theme is set as after.
        QString famille;
        for (const QString& f : QFontDatabase::families()) {
            const QString bas = f.toLower();
            if (!bas.contains("mono") && !bas.contains("serif") && !bas.contains("courier") && !bas.contains("times") &&
                !bas.contains("fixedsys") && f != "Noto Sans") {
                famille = f;
                break;
            }
        }
        ASSERT_FALSE(famille.isEmpty());
        Police p;
        p.Name = famille.toStdString();
        EXPECT_EQ(forms::qt::police(p).family(), famille);
        forms::qt::appliquer_theme();
        EXPECT_EQ(forms::qt::police(p).family(), famille);
    }
    EXPECT_FALSE(forms::qt::familles_en_lecture());
}

namespace {

class Polices_a_froid : public test_commun::Dossier_temporaire {};

// The writes of each font folder's cache into the cache folder `veille` watches, by the
// cache's name: fontconfig locks a cache it writes with a work file of a name of its own
// ("<cache>.TMP-XXXXXX"), one for each write.
std::map<std::string, int> Ecritures_de_caches(int veille) {
    std::map<std::string, int> ecritures;
    alignas(inotify_event) char tampon[8192];
    for (ssize_t n; (n = ::read(veille, tampon, sizeof tampon)) > 0;)
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(tampon + i);
            if (e->len > 0)
                if (const std::string nom = e->name; nom.find(".TMP-") != std::string::npos)
                    ++ecritures[nom.substr(0, nom.find(".TMP-"))];
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    return ecritures;
}

}  // namespace

// A start that finds the fonts' cache empty (the first after the fonts changed; every
// start of an account whose cache cannot be written) reads the font files once: the
// thread of the font families reads them, and the face's first window, which measures
// its texts while that thread reads, does not read them again. Each reading of a font
// folder ends by writing its cache: each cache is written once.
TEST_F(Polices_a_froid, A_start_with_the_fonts_cache_empty_reads_each_font_folder_once) {
    const std::filesystem::path cache = dossier_ / "cache";
    std::filesystem::create_directories(cache);
    const std::string configuration =
        "FONTCONFIG_FILE=" + test_commun::Configuration_polices_sans_cache(dossier_ / "fonts.conf", cache).string();

    const int veille = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(veille, 0);
    ASSERT_GE(::inotify_add_watch(veille, cache.c_str(), IN_CREATE), 0);

    std::vector<std::string> variables{configuration, "QT_QPA_PLATFORM=offscreen"};
    for (char** v = environ; *v; ++v) {
        const std::string_view t(*v);
        if (!t.starts_with("FONTCONFIG_FILE=") && !t.starts_with("QT_QPA_PLATFORM=")) variables.emplace_back(t);
    }
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string programme = TV_PREMIERE_FENETRE;
    char* argv[] = {programme.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;

    const std::map<std::string, int> caches = Ecritures_de_caches(veille);
    ::close(veille);
    ASSERT_FALSE(caches.empty()) << "aucune police lue";
    for (const auto& [nom, fois] : caches) EXPECT_EQ(fois, 1) << nom;
}

namespace {

// The width the face draws `n` of one letter with the font of `p`, in pixels.
int Dessinee(const Police& p, QChar lettre, int n) { return QFontMetrics(forms::qt::police(p)).horizontalAdvance(QString(n, lettre)); }

}  // namespace

// The width a window gives a field of n letters holds n of the face's widest
// letters, Latin and Arabic, at the sizes the windows use, and is not much wider.
TEST(Face_qt, A_field_s_width_holds_its_widest_letters_and_little_more) {
    test_forms::Sur_face_qt sur;
    for (double taille : {8.25, 9.0, 9.75, 10.0, 12.0})
        for (bool gras : {false, true})
            for (int n : {1, 2, 4, 10, 12, 20, 25, 30, 35, 40, 50, 60}) {
                SCOPED_TRACE(std::to_string(taille) + (gras ? " gras, " : ", ") + std::to_string(n) + " lettres");
                const Police p{"", taille, gras};
                const int plus_large = std::max(Dessinee(p, QLatin1Char('W'), n), Dessinee(p, QChar(0x0634), n));
                const int texte = Largeur_texte_champ(n, taille, gras) / 15;
                EXPECT_GE(texte, plus_large);
                EXPECT_LE(texte, plus_large + std::max(8, plus_large / 16));
                EXPECT_EQ(Largeur_colonne_champ(n, taille, gras) / 15, texte + 8);
                EXPECT_EQ(Largeur_boite_champ(n, taille, gras) / 15, texte + 10);
            }
}
