// The mouse in a text box of the Qt face, with real mouse events, at a place of
// its text (0 before its first character): the place found under the pointer as
// the widget shows the text now (its alignment, its direction, its scroll).
#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointF>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>

#include "platform/forms/controls.h"
#include "platform/forms/qt/desktop_qt.h"

namespace test_forms {

// The point where a click puts the caret at `place` (the middle of the points
// that do, across the middle of the first line), in the widget that receives
// the mouse (a multi-line box's viewport); false when the place is not shown.
inline bool Point_de_la_place(forms::Desktop_qt& face, const forms::TextBox& b, int place, QWidget** cible,
                              QPointF* point) {
    QWidget* w = face.widget(b);
    if (!w || !w->isVisible()) return false;
    std::function<int(QPoint)> place_en;
    QWidget* recoit = w;
    int y = w->height() / 2;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        place_en = [e](QPoint q) { return e->cursorPositionAt(q); };
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        recoit = e->viewport();
        y = static_cast<int>(e->document()->documentMargin()) + e->fontMetrics().height() / 2;
        place_en = [e](QPoint q) { return e->cursorForPosition(q).position(); };
    } else {
        return false;
    }
    // Drawn first, as the clerk sees it before a click: a box lays its text out
    // (its scroll, its alignment) as it draws.
    (void)w->grab();
    int premier = -1, dernier = -1;
    for (int x = 0; x < recoit->width(); ++x)
        if (place_en(QPoint(x, y)) == place) {
            if (premier < 0) premier = x;
            dernier = x;
        }
    if (premier < 0) return false;
    *cible = recoit;
    *point = QPointF((premier + dernier) / 2 + 0.5, y + 0.5);
    return true;
}

// One event of the left button (a move with it held).
inline void Souris(QWidget* w, QEvent::Type genre, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const bool tenu = genre != QEvent::MouseButtonRelease;
    QMouseEvent e(genre, p, w->mapToGlobal(p), genre == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  tenu ? Qt::LeftButton : Qt::NoButton, m);
    QCoreApplication::sendEvent(w, &e);
}

// A click at a place (pressed and released, with Shift when asked); a double click
// there (press, release, double click, release); a triple click; a drag from a place to another,
// the button held, both places found before the press. False when a place is not shown.
inline bool Clic_a_la_place(forms::Desktop_qt& face, const forms::TextBox& b, int place,
                            Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = nullptr;
    QPointF p;
    if (!Point_de_la_place(face, b, place, &w, &p)) return false;
    QPointer<QWidget> vivant(w);
    Souris(w, QEvent::MouseButtonPress, p, m);
    if (vivant) Souris(w, QEvent::MouseButtonRelease, p, m);
    return true;
}

// The events of the left button given, one after the other, at a place.
inline bool Boutons_a_la_place(forms::Desktop_qt& face, const forms::TextBox& b, int place,
                               std::initializer_list<QEvent::Type> genres) {
    QWidget* w = nullptr;
    QPointF p;
    if (!Point_de_la_place(face, b, place, &w, &p)) return false;
    QPointer<QWidget> vivant(w);
    for (QEvent::Type genre : genres)
        if (vivant) Souris(w, genre, p);
    return true;
}

inline bool Double_clic_a_la_place(forms::Desktop_qt& face, const forms::TextBox& b, int place) {
    return Boutons_a_la_place(face, b, place,
                              {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease});
}

// A triple click there: a double click, then a press and a release at once.
inline bool Triple_clic_a_la_place(forms::Desktop_qt& face, const forms::TextBox& b, int place) {
    return Boutons_a_la_place(face, b, place,
                              {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

inline bool Glisser(forms::Desktop_qt& face, const forms::TextBox& b, int de, int a) {
    QWidget* w = nullptr;
    QWidget* w2 = nullptr;
    QPointF p, q;
    if (!Point_de_la_place(face, b, de, &w, &p) || !Point_de_la_place(face, b, a, &w2, &q)) return false;
    QPointer<QWidget> vivant(w);
    Souris(w, QEvent::MouseButtonPress, p);
    if (vivant) Souris(w, QEvent::MouseMove, (p + q) / 2);
    if (vivant) Souris(w, QEvent::MouseMove, q);
    if (vivant) Souris(w, QEvent::MouseButtonRelease, q);
    return true;
}

}  // namespace test_forms
