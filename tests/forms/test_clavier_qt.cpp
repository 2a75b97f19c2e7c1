// The keyboard on the Qt face, with real key events: a picture button reached
// by Tab shows a focus frame round its picture and caption and acts on Space;
// a check box given the focus by the window's code shows it; a message box
// stands over the window that shows it and gives the keys back to it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QCursor>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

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

TEST(Clavier_qt, A_caption_made_a_button_of_the_keyboard_is_framed_when_Tab_reaches_it_and_acts_on_Enter) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;
    Saisie f;
    Label lien{f, "Label2"};
    lien.Move(2400, 1620, 1800, 255);
    lien.Caption("Sélection Globale");
    lien.Bouton_clavier();
    int clics = 0;
    lien.Click = [&clics] { ++clics; };
    f.Show();
    QApplication::processEvents();
    const QImage avant = Autour(face, f, lien);
    for (int i = 0; i < 4 && f.ActiveControl() != &lien; ++i) Touche(face, f, Qt::Key_Tab);
    ASSERT_EQ(f.ActiveControl(), &lien);
    EXPECT_EQ(QApplication::focusWidget(), face.widget(lien));
    EXPECT_NE(Autour(face, f, lien), avant);
    Touche(face, f, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(clics, 1);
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

namespace {

// A month picker and a row of tabs, as the windows have them.
class Choix : public Form {
public:
    ListBox List1{*this, "List1"};
    TabControl SSTab1{*this, "SSTab1", 3};
    TextBox Text1{SSTab1.Page(0), "Text1"};

    Choix() : Form("Choix") {
        Move(1500, 1500, 7000, 5000);
        List1.Move(300, 300, 2400, 2700);
        for (const char* m : {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet", "Août", "Septembre",
                              "Octobre", "Novembre", "Décembre"})
            List1.AddItem(m);
        SSTab1.Move(3000, 300, 3600, 2400);
        for (int i = 0; i < 3; ++i) SSTab1.TabCaption(i, "Onglet " + std::to_string(i + 1));
        Text1.Move(300, 600, 1500, 315);
    }
};

}  // namespace

TEST(Clavier_qt, A_list_marks_only_the_item_chosen_and_a_row_of_tabs_frames_its_current_tab) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;
    Choix f;
    f.Show();
    QApplication::processEvents();
    // The list with the focus: the view's current item, which the style
    // marks, is the one chosen, not the first.
    face.executer([&] {
        f.List1.ListIndex(11);
        f.List1.SetFocus();
    });
    QApplication::processEvents();
    auto* vue = qobject_cast<QAbstractItemView*>(face.widget(f.List1));
    ASSERT_TRUE(vue);
    EXPECT_EQ(vue->currentIndex().row(), 11);

    // The row of tabs with the focus: a frame round its current tab.
    face.executer([&] { f.SSTab1.SetFocus(); });
    Touche(face, f, Qt::Key_Right);
    QApplication::processEvents();
    ASSERT_EQ(f.SSTab1.Tab(), 1);
    // The face hands the widget that takes the keys: the row of tabs.
    auto* barre = qobject_cast<QTabBar*>(face.widget(f.SSTab1));
    ASSERT_TRUE(barre);
    QWidget* onglets = barre->parentWidget();
    const QRect onglet(barre->mapTo(onglets->parentWidget(), barre->tabRect(1).topLeft()), barre->tabRect(1).size());
    QWidget* cadre = nullptr;
    for (QWidget* w : onglets->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->geometry().contains(onglet)) cadre = w;
    ASSERT_TRUE(cadre) << "aucun cadre autour de l'onglet courant";
    EXPECT_LT(cadre->width(), onglets->width()) << "le cadre entoure tout le contrôle, pas l'onglet courant";
    f.Unload();
}

// A popup menu opened by a key (Enter on the picture that opens it, as the
// card's print menu) stands under that picture, from its reading edge, its
// first item highlighted as the arrows would have it; opened by the mouse, at
// the pointer, nothing highlighted.
TEST(Clavier_qt, A_menu_opened_by_a_key_opens_at_its_button_with_its_first_item_highlighted) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;
    struct Pop : Form {
        Menu MNU2{*this, "MNU2", "M2"};
        Menu mv1{MNU2, "mv1", "Décision de retenue"};
        Menu timp{MNU2, "timp", "-"};
        Menu mv2{MNU2, "mv2", "Lettre de Rappel"};
        Pop() : Form("pop") { MNU2.Visible(false); }
    } pop;
    Load(pop);
    Saisie f;
    f.Image1.Click = [&] { f.PopupMenu(pop.MNU2); };
    f.Show();
    QApplication::processEvents();
    QPoint coin;
    QString actif;
    auto regarder = [&] {
        // Once the menu shows: where it stands, what it highlights; then it closes.
        QTimer::singleShot(50, [&] {
            if (QWidget* m = QApplication::activePopupWidget()) {
                coin = m->geometry().topLeft();
                auto* menu = qobject_cast<QMenu*>(m);
                actif = menu && menu->activeAction() ? menu->activeAction()->text() : QString();
                m->close();
            }
        });
    };
    face.executer([&] { f.Image1.SetFocus(); });
    QWidget* image = face.widget(f.Image1);
    ASSERT_TRUE(image);
    regarder();
    Touche(face, f, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(actif, QStringLiteral("Décision de retenue"));
    const QPoint sous = image->mapToGlobal(QPoint(0, image->height()));
    EXPECT_LE((coin - sous).manhattanLength(), 2) << coin.x() << "," << coin.y() << " au lieu de " << sous.x() << ","
                                                  << sous.y();

    // Opened by the mouse: at the pointer, nothing highlighted.
    QCursor::setPos(image->mapToGlobal(QPoint(200, 200)));
    actif = "?";
    regarder();
    face.executer([&] { f.Image1.User_click(); });
    EXPECT_TRUE(actif.isEmpty());
    f.Unload();
}

namespace {

// Posts each character of `texte` to `cible` as a key pressed and released,
// none handled yet (a fast typist, a busy desktop); "\r" is Enter.
void Poster_touches(QWidget* cible, const QString& texte) {
    for (const QChar c : texte) {
        const int cle = c == '\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QCoreApplication::postEvent(cible, new QKeyEvent(QEvent::KeyPress, cle, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(cible, new QKeyEvent(QEvent::KeyRelease, cle, Qt::NoModifier, QString(c)));
    }
}

// Runs the events until a message stands over `f`, closes it, then runs what
// is left: true when a message came.
bool Fermer_le_message(Desktop_qt& face, Form& f) {
    bool message = false;
    std::function<void()> fermer = [&] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m != face.widget(f)) {
            message = true;
            m->close();
        } else if (!message) {
            QTimer::singleShot(20, fermer);
        }
    };
    QTimer::singleShot(20, fermer);
    for (int i = 0; i < 100 && !message; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    return message;
}

}  // namespace

// What the clerk types at once, every key queued before any is handled (a fast
// typist, a busy desktop), lands where the keys before it sent the focus: the
// digits in the account, Enter on to the surname, the surname, Enter on to the
// first name, the first name. No key reaches a box before the focus has moved
// there, whichever widget the keys were queued for.
TEST(Clavier_qt, Keys_typed_at_once_land_where_the_keys_before_them_sent_the_focus) {
    test_forms::Sur_face_qt qt;
    Desktop_qt& face = qt.face;
    class Inscription : public Form {
    public:
        TextBox Compte{*this, "Compte"}, Nom{*this, "Nom"}, Prenom{*this, "Prenom"};
        Label Cle{*this, "Cle"};
        explicit Inscription(std::function<void()> valider = {}) : Form("Inscription") {
            Move(1500, 1500, 6000, 3000);
            Compte.Move(300, 300, 1500, 315);
            Nom.Move(300, 700, 2500, 315);
            Prenom.Move(300, 1100, 2500, 315);
            Cle.Move(2000, 300, 900, 315);
            Regle_chiffres(Compte);
            Regle_majuscules(Nom);
            Regle_initiale(Prenom);
            // The account checked as it is left, as the registration does.
            Compte.LostFocus = [this] { Cle.Caption(Compte.Text().empty() ? "" : "/ 45"); };
            Ordre_saisie(*this, {&Compte, &Nom, &Prenom}, std::move(valider));
        }
    };
    for (const bool vers_la_fenetre : {false, true}) {
        SCOPED_TRACE(vers_la_fenetre ? "queued for the window" : "queued for the account's box");
        Inscription f;
        f.Show();
        QApplication::processEvents();
        ASSERT_EQ(f.ActiveControl(), &f.Compte);
        Poster_touches(vers_la_fenetre ? face.widget(f) : face.widget(f.Compte), QStringLiteral("1234567\rbenali\rkarim"));
        QApplication::processEvents();
        EXPECT_EQ(f.Compte.Text(), "1234567");
        EXPECT_EQ(f.Nom.Text(), "BENALI");
        EXPECT_EQ(f.Prenom.Text(), "Karim");
        EXPECT_EQ(f.ActiveControl(), &f.Prenom);
        f.Unload();
    }

    // The account left by Enter shows a message (an account held by another):
    // the keys queued behind the Enter come while the message stands, the
    // handler still running below it. None goes into the account the focus is
    // leaving; the message answered, the focus is on the surname, as Enter sent it.
    class Tenu : public Inscription {
    public:
        Tenu() {
            Compte.LostFocus = [this] {
                if (Compte.Text() == "1234567") MsgBox("Ce numéro appartient à l'agent ---> SAIDI  Omar", vbCritical, "Tamervila");
            };
        }
    };
    for (const bool vers_la_fenetre : {false, true}) {
        SCOPED_TRACE(vers_la_fenetre ? "queued for the window, a message over it" : "queued for the box, a message over it");
        Tenu f;
        f.Show();
        QApplication::processEvents();
        Poster_touches(vers_la_fenetre ? face.widget(f) : face.widget(f.Compte), QStringLiteral("1234567\r12\r34"));
        EXPECT_TRUE(Fermer_le_message(face, f));
        EXPECT_EQ(f.Compte.Text(), "1234567");
        EXPECT_EQ(f.Nom.Text(), "");
        EXPECT_EQ(f.ActiveControl(), &f.Nom);
        f.Unload();
    }

    // Enter in the last box refused by a message ("Saisie incomplète"), the
    // focus not moving: the keys queued behind it come while the message
    // stands and go nowhere either, not into the box the message is about.
    class Incomplet : public Inscription {
    public:
        Incomplet() : Inscription([this] {
                          if (Prenom.Text().size() < 3) MsgBox("Saisie incomplète", vbCritical, "Tamervila");
                      }) {}
    };
    for (const bool vers_la_fenetre : {false, true}) {
        SCOPED_TRACE(vers_la_fenetre ? "refused, queued for the window" : "refused, queued for the box");
        Incomplet f;
        f.Show();
        QApplication::processEvents();
        face.executer([&] { f.Prenom.SetFocus(); });
        Poster_touches(vers_la_fenetre ? face.widget(f) : face.widget(f.Prenom), QStringLiteral("Al\rsaid"));
        EXPECT_TRUE(Fermer_le_message(face, f));
        EXPECT_EQ(f.Prenom.Text(), "Al");
        f.Unload();
    }
}

// An account its box looks up as it is left: one nobody holds shows the boxes
// of the names to type, which the keys passed over while the names found stood
// in their place. Enter (or Down) goes to the field that follows the account
// once it is left, the surname, never to the date beyond the boxes it showed:
// the surname typed next is the surname's.
TEST(Clavier_qt, Enter_goes_to_the_field_that_follows_the_box_once_the_box_is_left) {
    test_forms::Sur_face_qt qt;
    class Passif : public Form {
    public:
        TextBox Compte{*this, "Compte"}, Nom{*this, "Nom"}, Date{*this, "Date"};
        Passif() : Form("Passif") {
            Move(1500, 1500, 6000, 3000);
            Compte.Move(300, 300, 1500, 315);
            Nom.Move(300, 700, 2500, 315);
            Date.Move(300, 1100, 1500, 315);
            Nom.Visible(false);  // the account shown belongs to a beneficiary: his name stands there
            Regle_chiffres(Compte);
            Regle_majuscules(Nom);
            Compte.LostFocus = [this] { Nom.Visible(Compte.Text() == "999"); };
            Ordre_saisie(*this, {&Compte, &Nom, &Date});
        }
    };
    for (const int touche : {Qt::Key_Return, Qt::Key_Down}) {
        SCOPED_TRACE(touche == Qt::Key_Return ? "Enter" : "Down");
        Passif f;
        f.Show();
        QApplication::processEvents();
        ASSERT_EQ(f.ActiveControl(), &f.Compte);
        Poster_touches(qt.face.widget(f.Compte), QStringLiteral("999"));
        QApplication::processEvents();
        QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, touche == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(qt.face.widget(f.Compte), &appui);
        QApplication::processEvents();
        EXPECT_TRUE(f.Nom.Visible());
        EXPECT_EQ(f.ActiveControl(), &f.Nom);
        Poster_touches(qt.face.widget(*f.ActiveControl()), QStringLiteral("benali"));
        QApplication::processEvents();
        EXPECT_EQ(f.Nom.Text(), "BENALI");
        EXPECT_EQ(f.Date.Text(), "");
        f.Unload();
    }
}
