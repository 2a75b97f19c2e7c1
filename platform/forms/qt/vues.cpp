// The views of the controls on the Qt face. Each view copies what it shows
// from its control when the control's version changed; the widgets never
// change a control themselves (their events go to Desktop_qt::Impl).
#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <climits>

#include <filesystem>

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/qt/apparence.h"
#include "platform/forms/qt/interne.h"
#include "platform/forms/qt/vues.h"
#include "platform/forms/tab.h"
#include "platform/runtime/ecriture.h"

namespace forms::qt {

// ---- Vue ---------------------------------------------------------------------

Vue::Vue(Fenetre& f, Control& ctl) : fenetre(f), c(&ctl) { c->homologue(this); }

// Hides the widget at once but leaves its deletion to the event loop through deleteLater. lacher
// runs first, so the window's filter no longer maps any of the view's objects to this view.
Vue::~Vue() {
    lacher();
    if (w) {
        w->hide();
        w->deleteLater();
    }
}

// Unhooks the view from both sides. Each object registered by inscrire is erased from the window's
// target map, and the control is told to drop its homologue. Once c is null, synchroniser and the
// click handlers return without touching the control.
void Vue::lacher() {
    for (QObject* o : objets) fenetre.d.cibles.erase(o);
    objets.clear();
    if (c) c->homologue(nullptr);
    c = nullptr;
}

// c is cleared before fenetre.retirer deletes the view, so the destructor's lacher does not call
// homologue on the control.
void Vue::objet_detruit() {
    c = nullptr;
    fenetre.retirer(this);  // deletes this
}

// Routes the object's events through the window's filter fenetre.d and records which view and role
// they belong to. The calls here use role 0 for the main widget, 1 for a scroll viewport, 2 for a
// tab bar, 3 for a combo's line edit and 4 for a tab page. Mouse tracking makes Qt deliver move
// events even with no button held.
void Vue::inscrire(QObject* o, int role) {
    o->installEventFilter(&fenetre.d);
    fenetre.d.cibles[o] = Cible{&fenetre, this, role};
    objets.push_back(o);
    if (auto* wd = qobject_cast<QWidget*>(o)) wd->setMouseTracking(true);
}

// The parent and z-order are checked on every call, but the other properties are checked only when
// the control's version moved. Nothing happens until both a control and a widget exist.
void Vue::synchroniser() {
    if (!c || !w) return;
    QWidget* p = fenetre.parent_pour(*c);
    // A move to another parent resets the stored version. Unless the control's version is itself
    // 0, the full copy below then runs again for the new parent. Either kind of change sets
    // a_empiler so the window restacks its widgets.
    if (p && p != w->parentWidget()) {
        w->setParent(p);
        fenetre.a_empiler = true;
        version = 0;
    }
    if (c->ordre_z() != z) {
        z = c->ordre_z();
        fenetre.a_empiler = true;
    }
    if (c->version() == version) return;
    version = c->version();
    // px turns the control's units into pixels. The sizes are clamped at 0 so that a negative
    // width or height reaches Qt as an empty widget.
    w->setGeometry(px(c->Left()), px(c->Top()), std::max(0, px(c->Width())), std::max(0, px(c->Height())));
    w->setEnabled(c->Enabled());
    w->setFont(police(c->Font()));
    w->setLayoutDirection(c->RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    w->setToolTip(qs(c->ToolTipText()));
    // Only these four pointers map to Qt cursors. Any other value unsets the cursor, so the widget
    // shows its parent's cursor.
    switch (c->MousePointer()) {
        case vbHourglass: w->setCursor(Qt::WaitCursor); break;
        case vbArrow: w->setCursor(Qt::ArrowCursor); break;
        case vbIbeam: w->setCursor(Qt::IBeamCursor); break;
        case vbCrosshair: w->setCursor(Qt::CrossCursor); break;
        default: w->unsetCursor();
    }
    // The per-kind properties are set before the widget is shown. VueTexte may replace w inside
    // synchro_propre, and setVisible then applies to the new widget.
    synchro_propre();
    w->setVisible(c->Visible());
}

namespace {

// Right alignment is absolute, so it stays on the right even in a right-to-left layout. The
// default, leading alignment follows the layout direction: a left-justified control that reads
// right to left shows its text at the right edge.
Qt::Alignment alignement(int a) {
    switch (a) {
        case vbRightJustify: return Qt::AlignRight | Qt::AlignAbsolute;
        case vbCenter: return Qt::AlignHCenter;
        default: return Qt::AlignLeading;
    }
}

// A caption on a fixed side (Label::Cote_fixe): the control's alignment on the
// screen, mirrored only when the control reads from the right, never by the
// script of its text.
Qt::Alignment alignement_fixe(int a, bool droite_gauche) {
    switch (a) {
        // For example, vbRightJustify on a right-to-left control gives an absolute left alignment,
        // and vbLeftJustify on it gives an absolute right alignment.
        case vbRightJustify: return (droite_gauche ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
        case vbCenter: return Qt::AlignHCenter;
        default: return (droite_gauche ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    }
}

// Works on a copy of the widget's palette and sets only the two given roles. Text inputs pass Base
// and Text instead of Window and WindowText. With remplir false, the widget paints no background
// of its own and its parent shows through.
void couleurs(QWidget* w, long fond, long texte, bool remplir, QPalette::ColorRole role_fond = QPalette::Window,
              QPalette::ColorRole role_texte = QPalette::WindowText) {
    QPalette p = w->palette();
    p.setColor(role_fond, couleur(fond));
    p.setColor(role_texte, couleur(texte));
    w->setPalette(p);
    w->setAutoFillBackground(remplir);
}

// UTF-16 index of a character position (the model counts code points).
int index_utf16(const QString& s, int cp) {
    int i = 0;
    // A high surrogate begins a two-unit pair, so the index skips both units. The walk stops at
    // the end of the string, so a position past the end gives s.size(). For "a😀b" and cp 2, the
    // walk takes 'a' to 1 and the pair to 3, and returns 3.
    for (int n = 0; n < cp && i < s.size(); ++n) i += s[i].isHighSurrogate() ? 2 : 1;
    return i;
}

// The inverse of index_utf16: it counts every unit that is not the second half of a pair. For
// "a😀b" and u16 3 it counts 'a' and the high surrogate and returns 2. An index that falls inside a
// pair, such as 2, also gives 2.
int index_caractere(const QString& s, int u16) {
    int n = 0;
    for (int i = 0; i < u16 && i < s.size(); ++i)
        if (!s[i].isLowSurrogate()) ++n;
    return n;
}

// ---- Label -------------------------------------------------------------------

class VueLabel : public Vue {
public:
    using Vue::Vue;
    bool graphique() const override { return true; }
    void creer(QWidget* parent) override {
        auto* l = new QLabel(parent);
        // With plain-text format, a caption is never read as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        w = l;
        inscrire(l);
    }
    void synchro_propre() override {
        auto& m = static_cast<Label&>(*c);
        auto* l = static_cast<QLabel*>(w.data());
        l->setText(sans_marque(rt::Isoler_legende(m.Caption(), m.RightToLeft())));
        // A label one line high keeps its line whole by centring it: the fonts
        // here have taller ascents than the old ones.
        int ligne = QFontMetrics(l->font()).height() + (m.BorderStyle() ? 2 : 0);
        // For example, with a font 16 px high and a border, ligne is 18. A label 30 px high is
        // under 36, so its one line is centred vertically and does not wrap.
        bool une_ligne = px(m.Height()) < 2 * ligne;
        const Qt::Alignment h = m.Cote_fixe() ? alignement_fixe(m.Alignment(), m.RightToLeft()) : alignement(m.Alignment());
        l->setAlignment(h | (une_ligne ? Qt::AlignVCenter : Qt::AlignTop));
        l->setWordWrap(!une_ligne);
        l->setFrameStyle(m.BorderStyle() ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
        couleurs(l, m.BackColor(), m.ForeColor(), m.BackStyle() != 0);
        if (m.BorderStyle()) {
            // The frame of a plain box is drawn in the text colour.
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, couleur(m.ForeColor()));
            l->setPalette(p);
        }
    }
};

// ---- TextBox -----------------------------------------------------------------

class VueTexte : public Vue {
public:
    using Vue::Vue;
    // The widget kind follows MultiLine when the view is created. synchro_propre rebuilds it if
    // MultiLine changes later.
    void creer(QWidget* parent) override { construire(parent, static_cast<TextBox&>(*c).MultiLine()); }

    // Records multi_ so a later sync can detect a change of kind. The widgets take no keyboard
    // focus, show no context menu and accept no drops, so what they show comes only from the model
    // in synchro_propre. For the multi-line editor, the viewport is registered as well, because a
    // scroll area's mouse events arrive at its viewport.
    void construire(QWidget* parent, bool multi) {
        multi_ = multi;
        if (multi) {
            auto* e = new QPlainTextEdit(parent);
            e->setContextMenuPolicy(Qt::NoContextMenu);
            e->setAcceptDrops(false);
            e->setFocusPolicy(Qt::NoFocus);
            w = e;
            inscrire(e);
            inscrire(e->viewport(), 1);
        } else {
            auto* e = new QLineEdit(parent);
            e->setContextMenuPolicy(Qt::NoContextMenu);
            e->setDragEnabled(false);
            e->setAcceptDrops(false);
            e->setFocusPolicy(Qt::NoFocus);
            w = e;
            inscrire(e);
        }
    }

    void synchro_propre() override {
        auto& m = static_cast<TextBox&>(*c);
        // Switching between one line and several replaces the widget inside the same parent. The
        // old objects leave the target map before the old widget is deleted later. Geometry and
        // font must be set again here, because synchroniser applied them to the old widget before
        // calling this method. a_empiler restacks the window around the new widget.
        if (m.MultiLine() != multi_) {
            QWidget* p = w->parentWidget();
            for (QObject* o : objets) fenetre.d.cibles.erase(o);
            objets.clear();
            w->deleteLater();
            construire(p, m.MultiLine());
            w->setGeometry(px(c->Left()), px(c->Top()), px(c->Width()), px(c->Height()));
            w->setFont(police(c->Font()));
            fenetre.a_empiler = true;
        }
        couleurs(w, m.BackColor(), m.ForeColor(), true, QPalette::Base, QPalette::Text);
        if (multi_) {
            auto* e = static_cast<QPlainTextEdit*>(w.data());
            // The model keeps "\r\n" while the editor keeps "\n". The text is replaced only when
            // it differs, because setPlainText also resets the editor's cursor and scrolling.
            QString t = qs(m.Text());
            t.replace("\r\n", "\n");
            if (e->toPlainText() != t) e->setPlainText(t);
            e->setFrameShape(m.BorderStyle() ? QFrame::StyledPanel : QFrame::NoFrame);
            QTextCursor k = e->textCursor();
            // Each "\r\n" of the model is one character on the screen.
            QString brut = qs(m.Text());
            // Maps a model position to an editor position by removing one unit for each "\r\n"
            // before it. For "ab\r\ncd", model position 5 (before 'd') becomes UTF-16 index 5.
            // "ab\r\nc" holds one "\r\n", so the result is 4, which is before 'd' in "ab\ncd".
            auto ecran = [&brut](int cp) {
                int i = index_utf16(brut, cp);
                return i - static_cast<int>(brut.left(i).count("\r\n"));
            };
            k.setPosition(ecran(m.SelStart()));
            k.setPosition(ecran(m.SelStart() + m.SelLength()), QTextCursor::KeepAnchor);
            e->setTextCursor(k);
            // The single-line path below does not apply to a multi-line box.
            return;
        }
        auto* e = static_cast<QLineEdit*>(w.data());
        QString t = qs(m.Text());
        if (e->text() != t) e->setText(t);
        // Only whether PasswordChar is empty matters here: Qt's password mode masks with its own
        // character.
        e->setEchoMode(m.PasswordChar().empty() ? QLineEdit::Normal : QLineEdit::Password);
        e->setAlignment(alignement(m.Alignment()) | Qt::AlignVCenter);
        e->setFrame(m.BorderStyle() != 0);
        // Both ends go through index_utf16, so characters outside the BMP count as one. When
        // SelLength is zero or negative, b is not past a, and only the caret is placed at a.
        int a = index_utf16(t, m.SelStart()), b = index_utf16(t, m.SelStart() + m.SelLength());
        if (b > a)
            e->setSelection(a, b - a);
        else
            e->setCursorPosition(a);
    }

    // The place of the text under a point of the box's widget (role 0) or of the
    // viewport of a multi-line box (role 1), in the model's characters: where a
    // click there puts the caret.
    int position_ecran(int role, QPointF p) const {
        // A point on the editor itself (role 0) is first mapped into viewport coordinates, which
        // cursorForPosition expects.
        if (multi_) {
            auto* e = static_cast<QPlainTextEdit*>(w.data());
            QPoint q = p.toPoint();
            if (role != 1) q = e->viewport()->mapFrom(e, q);
            const int u16 = e->cursorForPosition(q).position();
            const QString t = e->toPlainText();
            // Back to the model's "\r\n".
            return index_caractere(t, u16) + static_cast<int>(t.left(u16).count('\n'));
        }
        auto* e = static_cast<QLineEdit*>(w.data());
        // A single-line box has no viewport of its own: cursorPositionAt takes the point in the
        // line edit's coordinates.
        return index_caractere(e->text(), e->cursorPositionAt(p.toPoint()));
    }

private:
    bool multi_ = false;
};

// ---- Image -------------------------------------------------------------------

class ImageWidget : public QWidget {
public:
    using QWidget::QWidget;
    // Set by VueImage from the control. paintEvent reads these fields on each repaint.
    std::string image;
    bool bordure = false, etirer = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A disabled image is drawn faded at 35% opacity.
        if (!isEnabled()) p.setOpacity(0.35);
        QRect r = rect();
        if (!image.empty()) {
            // A file image is drawn at its own size from the top-left corner, or stretched over
            // the whole widget. Any other image is requested as a square 6 px smaller than the
            // widget's shorter side and centred. For 40×30, that square is 24 px placed at (8, 3).
            if (image_fichier(image)) {
                QPixmap pm = qt::image(image, 0);
                if (!pm.isNull()) {
                    if (etirer)
                        p.drawPixmap(r, pm);
                    else
                        p.drawPixmap(0, 0, pm);
                }
            } else {
                int cote = std::max(1, std::min(r.width(), r.height()) - 6);
                QPixmap pm = qt::image(image, cote);
                p.drawPixmap(r.center().x() - cote / 2, r.center().y() - cote / 2, pm);
            }
        }
        if (bordure) {
            p.setPen(QPen(QColor(47, 109, 181), 1));
            p.setBrush(Qt::NoBrush);
            // The half-pixel inset puts the 1 px pen inside the widget, so the frame is not
            // clipped at the edges.
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
    }
};

class VueImage : public Vue {
public:
    using Vue::Vue;
    bool graphique() const override { return true; }
    void creer(QWidget* parent) override {
        w = new ImageWidget(parent);
        inscrire(w);
    }
    void synchro_propre() override {
        auto& m = static_cast<Image&>(*c);
        auto* i = static_cast<ImageWidget*>(w.data());
        i->image = m.Picture();
        i->bordure = m.BorderStyle() != 0;
        i->etirer = m.Stretch();
        // The widget paints only from its fields, so update is needed to show the new values.
        i->update();
    }
};

// ---- Shape -------------------------------------------------------------------

class ShapeWidget : public QWidget {
public:
    using QWidget::QWidget;
    int forme = 0, epaisseur = 1;
    bool trait = true, remplie = false, fond_opaque = false;
    QColor couleur_trait, couleur_remplie, couleur_fond;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        int e = std::max(1, epaisseur);
        // The rectangle is inset by half the pen width so the whole stroke stays inside the
        // widget. Squares, circles and rounded squares are then narrowed to a centred square. For
        // 100×60 with width 4, r becomes (2, 2, 96, 56) and then the 56 px square at (22, 2).
        QRectF r = QRectF(rect()).adjusted(e / 2.0, e / 2.0, -e / 2.0, -e / 2.0);
        if (forme == vbShapeSquare || forme == vbShapeCircle || forme == vbShapeRoundedSquare) {
            double c = std::min(r.width(), r.height());
            r = QRectF(r.center().x() - c / 2, r.center().y() - c / 2, c, c);
        }
        p.setPen(trait ? QPen(couleur_trait, e) : Qt::NoPen);
        // FillStyle 0 fills with FillColor. Otherwise an opaque BackStyle fills with BackColor,
        // and a transparent one leaves the inside empty.
        if (remplie)
            p.setBrush(couleur_remplie);
        else if (fond_opaque)
            p.setBrush(couleur_fond);
        else
            p.setBrush(Qt::NoBrush);
        // The corner radius is a sixth of the shorter side: 56 px gives about 9.3.
        double arrondi = std::min(r.width(), r.height()) / 6;
        switch (forme) {
            case vbShapeOval:
            case vbShapeCircle: p.drawEllipse(r); break;
            case vbShapeRoundedRectangle:
            case vbShapeRoundedSquare: p.drawRoundedRect(r, arrondi, arrondi); break;
            default: p.drawRect(r);
        }
    }
};

class VueShape : public Vue {
public:
    using Vue::Vue;
    bool graphique() const override { return true; }
    void creer(QWidget* parent) override {
        w = new ShapeWidget(parent);
        // The shape is not registered with inscrire and lets mouse events pass to whatever lies
        // beneath it.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void synchro_propre() override {
        auto& m = static_cast<Shape&>(*c);
        auto* s = static_cast<ShapeWidget*>(w.data());
        s->forme = m.Kind();
        s->epaisseur = m.BorderWidth();
        s->trait = m.BorderStyle() != 0;
        s->remplie = m.FillStyle() == 0;
        s->fond_opaque = m.BackStyle() != 0;
        s->couleur_trait = couleur(m.BorderColor());
        s->couleur_remplie = couleur(m.FillColor());
        s->couleur_fond = couleur(m.BackColor());
        s->update();
    }
};

// ---- Frame and Panel ---------------------------------------------------------

class VueFrame : public Vue {
public:
    using Vue::Vue;
    void creer(QWidget* parent) override {
        w = new QGroupBox(parent);
        inscrire(w);
    }
    // Controls placed in the frame become children of the group box, whatever page index is asked
    // for.
    QWidget* parent_enfants(int) override { return w; }
    void synchro_propre() override {
        auto& m = static_cast<Frame&>(*c);
        auto* g = static_cast<QGroupBox*>(w.data());
        g->setTitle(sans_marque(rt::Isoler_legende(m.Caption(), m.RightToLeft())));
        // A BorderStyle of 0 draws the group box flat.
        g->setFlat(m.BorderStyle() == 0);
        couleurs(g, m.BackColor(), m.ForeColor(), true);
    }
};

class PanelWidget : public QFrame {
public:
    using QFrame::QFrame;
    QString titre;
    int alignement_titre = vbCenter;

protected:
    void paintEvent(QPaintEvent* e) override {
        // The frame is drawn first and the title on top of it. The title is centred vertically
        // inside the frame's contents, 4 px in from each side.
        QFrame::paintEvent(e);
        if (titre.isEmpty()) return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        QRect r = contentsRect().adjusted(4, 0, -4, 0);
        p.drawText(r, static_cast<int>(alignement(alignement_titre) | Qt::AlignVCenter), titre);
    }
};

class VuePanel : public Vue {
public:
    using Vue::Vue;
    void creer(QWidget* parent) override {
        w = new PanelWidget(parent);
        inscrire(w);
    }
    QWidget* parent_enfants(int) override { return w; }
    void synchro_propre() override {
        auto& m = static_cast<Panel&>(*c);
        auto* p = static_cast<PanelWidget*>(w.data());
        p->titre = sans_marque(rt::Isoler_legende(m.Caption(), m.RightToLeft()));
        p->setProperty("titre", p->titre);  // what it draws, for the check of the screens
        p->alignement_titre = m.Alignment();
        // BevelOuter 0 gives no frame and 1 gives a sunken panel; any other value gives a raised
        // one. The line width is at least 1.
        p->setFrameShape(m.BevelOuter() == 0 ? QFrame::NoFrame : QFrame::Panel);
        p->setFrameShadow(m.BevelOuter() == 1 ? QFrame::Sunken : QFrame::Raised);
        p->setLineWidth(std::max(1, m.BevelWidth()));
        couleurs(p, m.BackColor(), m.ForeColor(), true);
        p->update();
    }
};

// ---- Buttons -----------------------------------------------------------------

class VueBouton : public Vue {
public:
    using Vue::Vue;
    void creer(QWidget* parent) override {
        auto* b = new QPushButton(parent);
        b->setFocusPolicy(Qt::NoFocus);
        // autoDefault is off, so the button becomes default only through setDefault in
        // synchro_propre.
        b->setAutoDefault(false);
        w = b;
        inscrire(b);
        Desktop_qt* d = &fenetre.d.desktop;
        Control* ctl = c;
        // The button is the context object, so the connection ends with it. A click after lacher,
        // or after the view stopped pointing at this control, does nothing. User_click is handed
        // to Desktop_qt::executer rather than called here.
        QObject::connect(b, &QPushButton::clicked, b, [this, d, ctl] {
            if (c == ctl) d->executer([ctl] { ctl->User_click(); });
        });
    }
    void synchro_propre() override {
        auto& m = static_cast<CommandButton&>(*c);
        auto* b = static_cast<QPushButton*>(w.data());
        b->setText(legende(m.Caption(), m.RightToLeft()));
        // The icon side is the button height less 8, kept between 8 and 32. A 30 px button gives
        // 22, a 60 px one 32 and a 12 px one 8.
        int cote = std::max(8, std::min(px(m.Height()) - 8, 32));
        b->setIcon(m.Picture().empty() ? QIcon() : QIcon(image(m.Picture(), cote)));
        b->setIconSize(QSize(cote, cote));
        b->setDefault(m.Default());
    }
};

class VueOption : public Vue {
public:
    using Vue::Vue;
    void creer(QWidget* parent) override {
        auto* b = new QRadioButton(parent);
        // Qt does not uncheck sibling buttons here. The checked state comes only from Value on
        // each sync, and setDown clears any pressed look left behind.
        b->setAutoExclusive(false);
        b->setFocusPolicy(Qt::NoFocus);
        w = b;
        inscrire(b);
    }
    void synchro_propre() override {
        auto& m = static_cast<OptionButton&>(*c);
        auto* b = static_cast<QRadioButton*>(w.data());
        b->setText(legende(m.Caption(), m.RightToLeft()));
        b->setChecked(m.Value());
        b->setDown(false);
        couleurs(b, m.BackColor(), m.ForeColor(), false);
        // Right justification puts the text on the other side by running the button opposite to
        // the control's direction. synchroniser sets the direction before this method runs, so the
        // override is applied again on every sync.
        if (m.Alignment() == vbRightJustify) b->setLayoutDirection(m.RightToLeft() ? Qt::LeftToRight : Qt::RightToLeft);
    }
};

class VueCase : public Vue {
public:
    using Vue::Vue;
    void creer(QWidget* parent) override {
        auto* b = new QCheckBox(parent);
        // Tristate allows PartiallyChecked, which shows vbGrayed.
        b->setTristate(true);
        b->setFocusPolicy(Qt::NoFocus);
        w = b;
        inscrire(b);
    }
    void synchro_propre() override {
        auto& m = static_cast<CheckBox&>(*c);
        auto* b = static_cast<QCheckBox*>(w.data());
        b->setText(legende(m.Caption(), m.RightToLeft()));
        b->setCheckState(m.Value() == vbChecked ? Qt::Checked : m.Value() == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        b->setDown(false);
        couleurs(b, m.BackColor(), m.ForeColor(), false);
        if (m.Alignment() == vbRightJustify) b->setLayoutDirection(m.RightToLeft() ? Qt::LeftToRight : Qt::RightToLeft);
    }
};

// ---- Lists -------------------------------------------------------------------

class ModeleListe : public QAbstractListModel {
public:
    ListBox* liste = nullptr;
    // The list is flat: a valid parent has no rows, and a model with no list has none at all.
    int rowCount(const QModelIndex& p) const override { return p.isValid() || !liste ? 0 : liste->ListCount(); }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!liste || !i.isValid() || i.row() >= liste->ListCount()) return {};
        // For a directory list, only the last path component is shown, with a folder image beside
        // it.
        bool dossier = dynamic_cast<DirListBox*>(liste) != nullptr;
        switch (role) {
            case Qt::DisplayRole: {
                std::string t = liste->List(i.row());
                if (dossier) t = std::filesystem::path(t).filename().string();
                return affiche(t, liste->RightToLeft());
            }
            case Qt::DecorationRole:
                if (dossier) return image("ouvrir", 14);
                return {};
            case Qt::BackgroundRole:
                // The chosen row is coloured by the model itself, because the view's selection
                // mode is off.
                if (i.row() == liste->ListIndex()) return couleur(vbHighlight);
                return {};
            case Qt::ForegroundRole:
                if (i.row() == liste->ListIndex()) return couleur(vbHighlightText);
                return {};
            default: return {};
        }
    }
    // A full reset makes the view ask the model again for its row count and every item.
    void recharger() {
        beginResetModel();
        endResetModel();
    }
};

class VueListe : public Vue {
public:
    using Vue::Vue;
    // Detaches the model from the control as the view goes, so any later query answers with no
    // rows.
    ~VueListe() override { modele_.liste = nullptr; }
    void creer(QWidget* parent) override {
        auto* v = new QListView(parent);
        modele_.liste = static_cast<ListBox*>(c);
        v->setModel(&modele_);
        v->setSelectionMode(QAbstractItemView::NoSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setFocusPolicy(Qt::NoFocus);
        v->setUniformItemSizes(true);
        w = v;
        inscrire(v);
        inscrire(v->viewport(), 1);
    }
    void synchro_propre() override {
        auto& m = static_cast<ListBox&>(*c);
        auto* v = static_cast<QListView*>(w.data());
        // The list pointer is set again and the model reset on each sync, so added or removed
        // items show without any finer notification.
        modele_.liste = &m;
        modele_.recharger();
        couleurs(v, m.BackColor(), m.ForeColor(), true, QPalette::Base, QPalette::Text);
        // The view's current item is the chosen one: the style draws no mark of
        // its own on another (the first, by default).
        v->selectionModel()->setCurrentIndex(m.ListIndex() >= 0 ? modele_.index(m.ListIndex()) : QModelIndex(),
                                             QItemSelectionModel::NoUpdate);
        if (m.ListIndex() >= 0) v->scrollTo(modele_.index(m.ListIndex()));
    }
    // The point is in viewport coordinates, which indexAt expects. The result is -1 where there is
    // no row.
    int ligne_a(const QPoint& p) const {
        auto* v = static_cast<QListView*>(w.data());
        QModelIndex i = v->indexAt(p);
        return i.isValid() ? i.row() : -1;
    }

private:
    ModeleListe modele_;
};

class VueCombo : public Vue {
public:
    using Vue::Vue;
    ~VueCombo() override { modele_.liste = nullptr; }
    void creer(QWidget* parent) override {
        auto* b = new QComboBox(parent);
        modele_.liste = static_cast<ListBox*>(c);
        b->setModel(&modele_);
        b->setFocusPolicy(Qt::NoFocus);
        w = b;
        inscrire(b);
        Desktop_qt* d = &fenetre.d.desktop;
        Control* ctl = c;
        // activated carries the chosen index. As with the button, nothing runs once c no longer
        // points at the captured control.
        QObject::connect(b, QOverload<int>::of(&QComboBox::activated), b, [this, d, ctl](int i) {
            if (c == ctl) d->executer([ctl, i] { static_cast<ComboBox*>(ctl)->User_click(i); });
        });
    }
    QWidget* widget_focus() override {
        auto* b = static_cast<QComboBox*>(w.data());
        // An editable combo takes focus in its line edit, while a drop-down list takes it on the
        // box.
        return b->isEditable() && b->lineEdit() ? static_cast<QWidget*>(b->lineEdit()) : w.data();
    }
    void synchro_propre() override {
        auto& m = static_cast<ComboBox&>(*c);
        auto* b = static_cast<QComboBox*>(w.data());
        bool modifiable = m.Style() != vbComboDropdownList;
        // Only the drop-down list style is read-only. setEditable creates the line edit, which is
        // then kept from taking focus or showing a menu and is registered under role 3.
        if (b->isEditable() != modifiable) {
            b->setEditable(modifiable);
            if (modifiable && b->lineEdit()) {
                b->lineEdit()->setFocusPolicy(Qt::NoFocus);
                b->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
                inscrire(b->lineEdit(), 3);
            }
        }
        // The box's signals are blocked while the model reloads and the index and text are set, so
        // these changes raise none of its signals. An index of -1 leaves no item current.
        b->blockSignals(true);
        modele_.liste = &m;
        modele_.recharger();
        b->setCurrentIndex(m.ListIndex());
        if (modifiable && b->lineEdit()) b->lineEdit()->setText(qs(m.Text()));
        b->blockSignals(false);
    }

private:
    ModeleListe modele_;
};

// ---- Grid --------------------------------------------------------------------

// A cell's text as the grid draws it. A text wider than its column starts at
// its reading edge (the left for Latin, the right for Arabic), ends in "…"
// and shows whole in the cell's tooltip: never cut at one edge or at both.
// Each text is laid out in its own direction, so that a number and the
// Arabic words beside it keep their reading order.
class ModeleGrille : public QAbstractTableModel {
public:
    Grid* g = nullptr;
    QTableView* vue = nullptr;

    int rowCount(const QModelIndex& p) const override { return p.isValid() || !g ? 0 : g->Rows(); }
    int columnCount(const QModelIndex& p) const override { return p.isValid() || !g ? 0 : g->Cols(); }

    // The room of a cell's text: the column less the margins the style keeps
    // on both sides.
    int place(int colonne) const {
        // Without a view there is no width to fit, so no text counts as too wide.
        if (!vue) return INT_MAX;
        // For example, a focus-frame margin of 2 gives marge 3, so a 60 px column leaves 54 px for
        // text.
        const int marge = vue->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vue) + 1;
        return vue->columnWidth(colonne) - 2 * marge;
    }
    // Too wide for its column, even without the blanks around it.
    bool abrege(const QString& t, int colonne) const {
        return vue && !t.trimmed().isEmpty() && QFontMetrics(vue->font()).horizontalAdvance(t.trimmed()) > place(colonne);
    }
    // Wider than its column with its blanks: shown without them.
    bool sans_blancs(const QString& t, int colonne) const {
        return vue && QFontMetrics(vue->font()).horizontalAdvance(t) > place(colonne);
    }

    QVariant data(const QModelIndex& i, int role) const override {
        if (!g || !i.isValid() || i.row() >= g->Rows() || i.column() >= g->Cols()) return {};
        int r = i.row(), k = i.column();
        bool fixe = r < g->FixedRows() || k < g->FixedCols();
        switch (role) {
            case Qt::DisplayRole: {
                const QString t = qs(g->TextMatrix(r, k));
                // There are three cases. A text that fits with its blanks is shown as it is. One
                // that fits only without them is trimmed. One too wide even when trimmed is
                // trimmed and cut at its end with "…" to fit the room.
                if (!abrege(t, k)) return sans_blancs(t, k) ? affiche(ss(t.trimmed())) : affiche(g->TextMatrix(r, k));
                return affiche(ss(QFontMetrics(vue->font()).elidedText(t.trimmed(), Qt::ElideRight, place(k))));
            }
            case Qt::ToolTipRole: {
                const QString t = qs(g->TextMatrix(r, k));
                // The tooltip appears only for a shortened text, and it shows the text whole.
                if (abrege(t, k)) return t.trimmed();
                return {};
            }
            case Qt::TextAlignmentRole: {
                const QString t = qs(g->TextMatrix(r, k));
                // A shortened text starts at its reading edge, chosen by the script of its own
                // text. Other texts follow the column's alignment, which is absolute, so right
                // stays right.
                if (abrege(t, k))
                    return static_cast<int>((t.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                                            Qt::AlignVCenter);
                int a = g->ColAlignment(k);
                Qt::Alignment h = a == vbRightJustify ? Qt::AlignRight : a == vbCenter ? Qt::AlignHCenter : Qt::AlignLeft;
                return static_cast<int>(h | Qt::AlignAbsolute | Qt::AlignVCenter);
            }
            case Qt::BackgroundRole:
                // Fixed rows and columns always take the button face colour, even when selected.
                if (fixe) return couleur(vbButtonFace);
                if (g->selectionnee(r, k)) return couleur(vbHighlight);
                return {};
            case Qt::ForegroundRole:
                if (!fixe && g->selectionnee(r, k)) return couleur(vbHighlightText);
                return {};
            default: return {};
        }
    }
    void recharger() {
        beginResetModel();
        endResetModel();
    }
    void cellules() {
        // Marks every cell as changed without a reset, for edits that keep the number of rows and
        // columns.
        if (g && g->Rows() > 0 && g->Cols() > 0) emit dataChanged(index(0, 0), index(g->Rows() - 1, g->Cols() - 1));
    }
};

// Each cell's text in its own direction (the grid keeps its columns from left
// to right in both languages).
class DelegueCellule : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        // The model already shortens texts, so the delegate must not shorten them again.
        o->direction = o->text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        o->textElideMode = Qt::ElideNone;
    }
};

class VueGrille : public Vue {
public:
    using Vue::Vue;
    ~VueGrille() override {
        modele_.g = nullptr;
        modele_.vue = nullptr;
    }
    void creer(QWidget* parent) override {
        auto* t = new QTableView(parent);
        modele_.g = static_cast<Grid*>(c);
        modele_.vue = t;
        t->setModel(&modele_);
        t->setItemDelegate(new DelegueCellule(t));
        t->horizontalHeader()->hide();
        t->verticalHeader()->hide();
        // Fixed sizes leave row heights and column widths as synchro_propre sets them.
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The columns take the widths they are given, narrow ones included.
        t->horizontalHeader()->setMinimumSectionSize(1);
        t->setSelectionMode(QAbstractItemView::NoSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setFocusPolicy(Qt::NoFocus);
        t->setWordWrap(false);
        t->setTextElideMode(Qt::ElideNone);
        t->setCornerButtonEnabled(false);
        t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        w = t;
        inscrire(t);
        inscrire(t->viewport(), 1);
    }
    void synchro_propre() override {
        auto& g = static_cast<Grid&>(*c);
        auto* t = static_cast<QTableView*>(w.data());
        // The rows and columns keep the left-to-right order whatever the language.
        t->setLayoutDirection(Qt::LeftToRight);
        modele_.g = &g;
        // A change of structure resets the model and sets every size again. A change of cells
        // alone only repaints the texts. Storing the cells version with the structure keeps a
        // reset from being followed by a needless full refresh.
        if (g.version_structure() != structure_) {
            structure_ = g.version_structure();
            cellules_ = g.version_cellules();
            modele_.recharger();
            t->verticalHeader()->setDefaultSectionSize(std::max(8, px(g.RowHeight())));
            // Each column ends where its twips end, so that the columns add up
            // to the grid's width and stay under the titles laid out above them.
            int fin = 0;
            // For example, if px maps 100 to 6 and 200 to 13, two columns of 100 get 6 and 7 px.
            // They add up to px of the total, where rounding each width alone would give 12.
            for (int k = 0; k < g.Cols(); ++k) {
                const int debut = fin;
                fin += g.ColWidth(k);
                t->setColumnWidth(k, px(fin) - px(debut));
            }
        } else if (g.version_cellules() != cellules_) {
            cellules_ = g.version_cellules();
            modele_.cellules();
        }
        t->viewport()->update();
        t->setShowGrid(g.GridLines());
        couleurs(t, g.BackColor(), g.ForeColor(), true, QPalette::Base, QPalette::Text);
        // A grid out of sight (on a tab not shown, in a window not shown yet)
        // has no viewport to scroll: its first and selected rows are put in
        // view at the first redraw that finds it shown.
        if (!t->isVisible()) return;
        // haut_ and ligne_ hold the last top row and current row brought into view. While the grid
        // is hidden they are not updated, so the scroll happens at the first sync that finds it
        // shown.
        if (g.TopRow() != haut_) {
            haut_ = g.TopRow();
            t->scrollTo(modele_.index(haut_, 0), QAbstractItemView::PositionAtTop);
        }
        if (g.Row() != ligne_) {
            ligne_ = g.Row();
            // A negative Col is treated as column 0.
            t->scrollTo(modele_.index(ligne_, std::max(0, g.Col())), QAbstractItemView::EnsureVisible);
        }
    }
    std::pair<int, int> cellule_a(const QPoint& p) const {
        auto* t = static_cast<QTableView*>(w.data());
        QModelIndex i = t->indexAt(p);
        // The point is in viewport coordinates. Outside any cell the result is (-1, -1).
        return i.isValid() ? std::pair{i.row(), i.column()} : std::pair{-1, -1};
    }

private:
    ModeleGrille modele_;
    std::uint64_t structure_ = 0, cellules_ = 0;
    int haut_ = 0, ligne_ = 0;
};

// ---- Tab control -------------------------------------------------------------

class OngletsWidget : public QWidget {
public:
    explicit OngletsWidget(QWidget* parent) : QWidget(parent), barre(new QTabBar(this)) {
        barre->setExpanding(true);
        barre->setDrawBase(false);
        barre->setFocusPolicy(Qt::NoFocus);
        barre->setUsesScrollButtons(false);
    }
    QTabBar* barre;
    std::vector<QWidget*> pages;
    int hauteur = 24;

    // The tab bar takes the top hauteur pixels. Each page covers the whole widget, including the
    // area under the bar, so the bar is raised above them.
    void disposer() {
        barre->setGeometry(0, 0, width(), hauteur);
        for (QWidget* p : pages) p->setGeometry(rect());
        barre->raise();
    }

protected:
    void resizeEvent(QResizeEvent*) override { disposer(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The panel starts one pixel above the bar's bottom, so its top edge lines up with the
        // tabs.
        QRect r = rect().adjusted(0, hauteur - 1, -1, -1);
        p.fillRect(r, palette().color(QPalette::Window));
        p.setPen(QColor(160, 160, 160));
        p.drawRect(r);
    }
};

class VueOnglets : public Vue {
public:
    using Vue::Vue;
    void creer(QWidget* parent) override {
        auto* o = new OngletsWidget(parent);
        w = o;
        inscrire(o);
        inscrire(o->barre, 2);
    }
    QWidget* parent_enfants(int page) override {
        auto* o = static_cast<OngletsWidget*>(w.data());
        // Pages are created on demand up to the asked index, so any page number returns a widget.
        // A new page is visible only if its index is the current tab, and the bar is raised again
        // above it.
        while (static_cast<int>(o->pages.size()) <= page) {
            auto* p = new QWidget(o);
            p->setMouseTracking(true);
            o->pages.push_back(p);
            inscrire(p, 4);
            p->setGeometry(o->rect());
            p->setVisible(static_cast<int>(o->pages.size()) - 1 == static_cast<TabControl&>(*c).Tab());
            o->barre->raise();
        }
        return o->pages[page];
    }
    void synchro_propre() override {
        auto& m = static_cast<TabControl&>(*c);
        auto* o = static_cast<OngletsWidget*>(w.data());
        QTabBar* b = o->barre;
        // With signals blocked, adding, removing or selecting tabs here raises none of the bar's
        // signals. The bar is then made to match Tabs by adding or removing tabs at its end.
        b->blockSignals(true);
        while (b->count() < m.Tabs()) b->addTab(QString());
        while (b->count() > m.Tabs()) b->removeTab(b->count() - 1);
        for (int i = 0; i < m.Tabs(); ++i) {
            b->setTabText(i, sans_marque(rt::Isoler_legende(m.TabCaption(i), m.RightToLeft())));
            b->setTabVisible(i, m.TabVisible(i));
            b->setTabEnabled(i, m.TabEnabled(i));
        }
        b->setCurrentIndex(m.Tab());
        b->blockSignals(false);
        // The bar is at least 12 px high. Only the current tab's page stays visible, and disposer
        // lays everything out again at the new height.
        o->hauteur = std::max(12, px(m.TabHeight()));
        couleurs(o, m.BackColor(), m.ForeColor(), false);
        for (int i = 0; i < static_cast<int>(o->pages.size()); ++i) o->pages[i]->setVisible(i == m.Tab());
        o->disposer();
        o->update();
    }
    // The point is in the tab bar's coordinates. tabAt gives -1 where there is no tab.
    int onglet_a(const QPoint& p) const { return static_cast<OngletsWidget*>(w.data())->barre->tabAt(p); }
    // The row of tabs takes the keys; the focus frame goes round the current tab.
    QWidget* widget_focus() override { return w ? static_cast<OngletsWidget*>(w.data())->barre : nullptr; }
    QRect zone_focus() const override {
        if (!w) return {};
        auto* o = static_cast<OngletsWidget*>(w.data());
        const QRect r = o->barre->tabRect(o->barre->currentIndex());
        // With no current tab the rectangle is invalid, and the whole control is used instead.
        // Otherwise the tab's rectangle is mapped into the same parent coordinates as
        // w->geometry().
        if (!r.isValid()) return w->geometry();
        return QRect(o->barre->mapTo(o->parentWidget(), r.topLeft()), r.size());
    }
};

// A control of a kind this face does not know: an empty area.
class VueVide : public Vue {
public:
    using Vue::Vue;
    void creer(QWidget* parent) override {
        w = new QWidget(parent);
        inscrire(w);
    }
};

}  // namespace

std::unique_ptr<Vue> creer_vue(Fenetre& f, Control& c) {
    // ComboBox is tested before ListBox, because the combo view stores its control as a ListBox,
    // so a ComboBox also matches the ListBox cast. Any kind not listed gets an empty view.
    if (dynamic_cast<Label*>(&c)) return std::make_unique<VueLabel>(f, c);
    if (dynamic_cast<TextBox*>(&c)) return std::make_unique<VueTexte>(f, c);
    if (dynamic_cast<Image*>(&c)) return std::make_unique<VueImage>(f, c);
    if (dynamic_cast<Shape*>(&c)) return std::make_unique<VueShape>(f, c);
    if (dynamic_cast<Frame*>(&c)) return std::make_unique<VueFrame>(f, c);
    if (dynamic_cast<Panel*>(&c)) return std::make_unique<VuePanel>(f, c);
    if (dynamic_cast<CommandButton*>(&c)) return std::make_unique<VueBouton>(f, c);
    if (dynamic_cast<OptionButton*>(&c)) return std::make_unique<VueOption>(f, c);
    if (dynamic_cast<CheckBox*>(&c)) return std::make_unique<VueCase>(f, c);
    if (dynamic_cast<ComboBox*>(&c)) return std::make_unique<VueCombo>(f, c);
    if (dynamic_cast<ListBox*>(&c)) return std::make_unique<VueListe>(f, c);
    if (dynamic_cast<Grid*>(&c)) return std::make_unique<VueGrille>(f, c);
    if (dynamic_cast<TabControl*>(&c)) return std::make_unique<VueOnglets>(f, c);
    return std::make_unique<VueVide>(f, c);
}

// These casts are not checked: each function must be given a view of the matching kind, such as a
// text box view for position_texte.
int position_texte(Vue& v, int role, QPointF p) { return static_cast<VueTexte&>(v).position_ecran(role, p); }
int ligne_liste(Vue& v, const QPoint& p) { return static_cast<VueListe&>(v).ligne_a(p); }
std::pair<int, int> cellule_grille(Vue& v, const QPoint& p) { return static_cast<VueGrille&>(v).cellule_a(p); }
int onglet(Vue& v, const QPoint& p) { return static_cast<VueOnglets&>(v).onglet_a(p); }

}  // namespace forms::qt
