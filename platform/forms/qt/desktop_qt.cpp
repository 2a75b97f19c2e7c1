/*
 * Maps the forms model onto Qt widgets and feeds the user's input back into the model. Each Form
 * gets a Fenetre: a top-level FenetreWidget with an optional menu bar and a surface holding one
 * Vue per control. Fenetre::synchroniser copies the model into these widgets, gated by version
 * counters. Impl filters every registered widget, turning keys, mouse and input-method events into
 * model calls run through Desktop_qt::executer, which afterwards resynchronises every window. The
 * main loop and each modal form run nested QEventLoops; an error caught in a handler ends them all
 * and is rethrown from show or boucle_principale.
 */
#include "platform/forms/qt/desktop_qt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/qt/apparence.h"
#include "platform/forms/qt/interne.h"
#include "platform/forms/qt/vues.h"
#include "platform/forms/tab.h"
#include "platform/runtime/ecriture.h"

namespace forms::qt {

namespace {

// Sets a flag for the time of a block, and puts back what it was.
struct Drapeau {
    bool& d;
    bool avant;
    // The flag is raised on construction and its earlier value restored on destruction, so nested
    // guards unwind in order.
    explicit Drapeau(bool& x) : d(x), avant(x) { d = true; }
    ~Drapeau() { d = avant; }
};

// The top-level window of a form. Closing it asks the form (Form_QueryUnload);
// a size or place the user gives it goes back to the form.
class FenetreWidget : public QWidget {
public:
    // fen is cleared by Fenetre::detacher, after which every override here does nothing.
    explicit FenetreWidget(Fenetre* f) : QWidget(nullptr, Qt::Window), fen(f) {}
    Fenetre* fen;

protected:
    // The window never closes itself: the request goes to the form's User_close through executer,
    // and the window stays open unless the model then hides or unloads the form.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (!fen || !fen->f) return;
        Form* f = fen->f;
        fen->d.desktop.executer([f] { f->User_close(); });
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // While en_synchro is set, the sizes and moves come from the model itself; only the user's
        // are sent back, else each sync would echo into the form.
        if (fen && fen->f && !fen->d.en_synchro) fen->retour_geometrie();
    }
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        if (fen && fen->f && !fen->d.en_synchro) fen->retour_geometrie();
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange || !fen || !fen->f || fen->d.en_synchro) return;
        // Only a real difference is sent, so a state the model has just set does not loop back
        // into it.
        int etat = isMinimized() ? vbMinimized : isMaximized() ? vbMaximized : vbNormal;
        Form* f = fen->f;
        if (f->WindowState() != etat) fen->d.desktop.executer([f, etat] { f->WindowState(etat); });
    }
};

// Named keys map by table, and F1 to F12 by offset (Qt::Key_F5 gives vbKeyF1 + 4). Digits and
// letters keep their Qt value, which is their upper-case character code. Anything else gives 0,
// which callers treat as no key code.
int code_touche(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return vbKeyReturn;
        case Qt::Key_Escape: return vbKeyEscape;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return vbKeyTab;
        case Qt::Key_Backspace: return vbKeyBack;
        case Qt::Key_Delete: return vbKeyDelete;
        case Qt::Key_Insert: return vbKeyInsert;
        case Qt::Key_Home: return vbKeyHome;
        case Qt::Key_End: return vbKeyEnd;
        case Qt::Key_Left: return vbKeyLeft;
        case Qt::Key_Up: return vbKeyUp;
        case Qt::Key_Right: return vbKeyRight;
        case Qt::Key_Down: return vbKeyDown;
        case Qt::Key_PageUp: return vbKeyPageUp;
        case Qt::Key_PageDown: return vbKeyPageDown;
        case Qt::Key_Space: return vbKeySpace;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return vbKeyF1 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    return 0;
}

// Combines the held buttons into the model's mask: left and right together give vbLeftButton |
// vbRightButton. Other buttons are dropped.
int boutons(Qt::MouseButtons b) {
    return ((b & Qt::LeftButton) ? vbLeftButton : 0) | ((b & Qt::RightButton) ? vbRightButton : 0) |
           ((b & Qt::MiddleButton) ? vbMiddleButton : 0);
}

int modificateurs(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? vbShiftMask : 0) | ((m & Qt::ControlModifier) ? vbCtrlMask : 0) |
           ((m & Qt::AltModifier) ? vbAltMask : 0);
}

}  // namespace

// ---- Fenetre -----------------------------------------------------------------

Fenetre::Fenetre(Desktop_qt::Impl& dd, Form& form) : d(dd), f(&form) {
    // The top window and its surface are both filtered by Impl and registered as targets with no
    // view, so events on them count as the form's own. The form then takes this Fenetre as its
    // homologue.
    top = new FenetreWidget(this);
    surface = new QWidget(top);
    surface->setMouseTracking(true);
    top->setMouseTracking(true);
    for (QObject* o : {static_cast<QObject*>(top.data()), static_cast<QObject*>(surface.data())}) {
        o->installEventFilter(&d);
        d.cibles[o] = Cible{this, nullptr, 0};
    }
    f->homologue(this);
}

Fenetre::~Fenetre() {
    detacher();
    vues.clear();
}

// Makes the Fenetre inert. The views let go of their controls, its widgets stop being targets, and
// the form forgets it only if it still points here. The top widget, with fen cleared so that late
// events find no form, is hidden and deleted from the event loop rather than at once.
void Fenetre::detacher() {
    for (auto& v : vues) v->lacher();
    d.cibles.erase(top.data());
    d.cibles.erase(surface.data());
    actions.clear();
    if (f && f->homologue() == this) f->homologue(nullptr);
    f = nullptr;
    if (top) {
        static_cast<FenetreWidget*>(top.data())->fen = nullptr;
        top->hide();
        top->deleteLater();
    }
}

// f is cleared first, so no further sync or event reaches the dying form. A modal loop waiting on
// it is ended. The Fenetre moves to a_detruire instead of being destroyed here, since this very
// object is the one running; Impl::purger frees it later.
void Fenetre::objet_detruit() {
    // The form object dies while its window is there (an error went through).
    Form* form = f;
    f = nullptr;
    if (auto it = d.boucles.find(form); it != d.boucles.end()) it->second->exit();
    auto it = d.fenetres.find(form);
    if (it != d.fenetres.end()) {
        it->second->detacher();
        d.a_detruire.push_back(std::move(it->second));
        d.fenetres.erase(it);
    }
}

void Fenetre::retirer(Vue* v) {
    auto it = std::find_if(vues.begin(), vues.end(), [v](const auto& p) { return p.get() == v; });
    if (it != vues.end()) vues.erase(it);
}

// Returns an existing view of this window. It returns none when the control's homologue belongs
// elsewhere (another window, or not a Vue). Otherwise it makes a new view on demand.
Vue* Fenetre::vue(Control* c) {
    if (auto* v = dynamic_cast<Vue*>(c->homologue()); v && &v->fenetre == this) return v;
    if (c->homologue()) return nullptr;
    return creer_vue(*c);
}

// The view is built inside the widget its container gives, or the surface, and the stacking is
// marked to be redone at the end of the sync.
Vue* Fenetre::creer_vue(Control& c) {
    QWidget* p = parent_pour(c);
    std::unique_ptr<Vue> v = qt::creer_vue(*this, c);
    v->creer(p ? p : surface.data());
    Vue* r = v.get();
    vues.push_back(std::move(v));
    a_empiler = true;
    return r;
}

// A control inside another one gets the child widget its container's view offers for the
// container's page. The container's view is made first through vue, recursively. Any gap falls
// back to the surface.
QWidget* Fenetre::parent_pour(Control& c) {
    Conteneur& k = c.Container();
    Control* kc = k.controle();
    if (!kc) return surface;
    Vue* v = vue(kc);
    QWidget* p = v ? v->parent_enfants(k.page()) : nullptr;
    return p ? p : surface.data();
}

// Counts every menu node, depth first with an explicit stack, so an entry added or removed
// anywhere in the tree changes the count that synchroniser compares.
std::size_t Fenetre::compter_menus() const {
    std::size_t n = 0;
    std::vector<Menu*> pile(f->Menus().begin(), f->Menus().end());
    while (!pile.empty()) {
        Menu* m = pile.back();
        pile.pop_back();
        ++n;
        pile.insert(pile.end(), m->items().begin(), m->items().end());
    }
    return n;
}

// Rebuilds the bar from scratch: the old bar is hidden and deleted later, and the action-to-Menu
// table is refilled. A separator is honoured only inside a drop-down menu, a node with children
// becomes a submenu, and any other node becomes an action.
void Fenetre::construire_menus() {
    actions.clear();
    if (barre) {
        barre->hide();
        barre->deleteLater();
        barre = nullptr;
    }
    menus_vus = compter_menus();
    if (f->Menus().empty()) return;
    barre = new QMenuBar(top);
    std::function<void(QWidget*, Menu*)> ajouter = [&](QWidget* dans, Menu* m) {
        QAction* a;
        if (m->separateur() && qobject_cast<QMenu*>(dans)) {
            a = static_cast<QMenu*>(dans)->addSeparator();
        } else if (!m->items().empty()) {
            auto* sous = new QMenu(sans_marque(rt::Isoler_legende(m->Caption())), dans);
            for (Menu* it : m->items()) ajouter(sous, it);
            a = sous->menuAction();
            dans->addAction(a);
        } else {
            a = new QAction(legende(m->Caption()), dans);
            dans->addAction(a);
            // The click checks that this Fenetre is still a living window and that the action is
            // still in its table, since the action can outlive either; otherwise the click is
            // dropped.
            QObject::connect(a, &QAction::triggered, a, [this, a] {
                bool vivante = false;
                for (auto& [k, v] : d.fenetres) vivante = vivante || v.get() == this;
                if (!vivante) return;
                auto it = actions.find(a);
                if (it == actions.end()) return;
                Menu* menu = it->second;
                d.desktop.executer([menu] { menu->User_click(); });
            });
        }
        actions[a] = m;
    };
    for (Menu* m : f->Menus()) ajouter(barre, m);
    barre->show();
}

// Caption, enabled, visible and checked are copied to every action; an entry is checkable only
// while checked, so unchecked ones show no box.
void Fenetre::synchro_menus() {
    for (auto& [a, m] : actions) {
        if (!m->separateur()) a->setText(m->items().empty() ? legende(m->Caption()) : sans_marque(rt::Isoler_legende(m->Caption())));
        a->setEnabled(m->Enabled());
        a->setVisible(m->Visible());
        a->setCheckable(m->Checked());
        a->setChecked(m->Checked());
    }
    // The menu bar and its drop-down menus (windows of their own, which do not
    // take the bar's direction) follow the form.
    const Qt::LayoutDirection sens = f->RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    if (barre) barre->setLayoutDirection(sens);
    for (auto& [a, m] : actions)
        if (a->menu()) a->menu()->setLayoutDirection(sens);
}

// Restacks the children of each parent widget by raising them one by one, so the last raised ends
// on top: graphic views below all others, then by the model's z-order. stable_sort keeps creation
// order among equals.
void Fenetre::empiler() {
    a_empiler = false;
    std::map<QWidget*, std::vector<Vue*>> par_parent;
    for (auto& v : vues)
        if (v->c && v->w) par_parent[v->w->parentWidget()].push_back(v.get());
    for (auto& [p, liste] : par_parent) {
        std::stable_sort(liste.begin(), liste.end(), [](Vue* a, Vue* b) {
            if (a->graphique() != b->graphique()) return a->graphique();
            return a->c->ordre_z() < b->c->ordre_z();
        });
        for (Vue* v : liste) v->w->raise();
    }
}

// Two versions gate the work: version_contenu for menus and controls, version for the window's own
// look and geometry. A menu rebuild also forces the second part, because the bar's height changes
// the layout. The Drapeau keeps the resize, move and state events this causes from going back to
// the model.
void Fenetre::synchroniser() {
    if (!f || !top) return;
    Drapeau garde(d.en_synchro);
    bool forme = f->version() != version_forme;
    if (f->version_contenu() != version_contenu || forme) {
        version_contenu = f->version_contenu();
        if (compter_menus() != menus_vus) {
            construire_menus();
            forme = true;
        }
        synchro_menus();
        const std::vector<Control*> controles = f->Controls();
        for (Control* c : controles)
            if (!c->homologue()) creer_vue(*c);
        // An index, not an iterator, because a view's sync may create further views and grow the
        // vector.
        for (std::size_t i = 0; i < vues.size(); ++i) vues[i]->synchroniser();
        if (a_empiler) empiler();
    }
    if (forme) {
        version_forme = f->version();
        // An empty title would be replaced by the program's name: a window whose
        // caption is empty shows an empty title bar.
        top->setWindowTitle(f->Caption().empty() ? QStringLiteral(" ") : qs(f->Caption()));
        if (!f->Icon().empty()) top->setWindowIcon(QIcon(image(f->Icon(), 32)));
        QPalette p = surface->palette();
        p.setColor(QPalette::Window, couleur(f->BackColor()));
        surface->setPalette(p);
        // Filling the background makes the surface paint the form's BackColor instead of its
        // parent's.
        surface->setAutoFillBackground(true);
        surface->setFont(police(f->Font()));
        if (f->MousePointer() == vbHourglass)
            top->setCursor(Qt::WaitCursor);
        else
            top->unsetCursor();

        // A form with no border is frameless, and vbFixedToolWindow (and style 5) makes a Tool
        // window. Any other form gets a customised title bar. Its close, minimise and maximise
        // buttons follow ControlBox, MinButton and MaxButton, and a fixed dialog never gets the
        // last two.
        int bs = f->BorderStyle();
        Qt::WindowFlags fl = Qt::Window;
        if (bs == vbBSNone) {
            fl |= Qt::FramelessWindowHint;
        } else {
            if (bs == vbFixedToolWindow || bs == 5) fl = Qt::Tool;
            fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (f->ControlBox()) {
                fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
                if (bs != vbFixedDialog && f->MinButton()) fl |= Qt::WindowMinimizeButtonHint;
                if (bs != vbFixedDialog && f->MaxButton()) fl |= Qt::WindowMaximizeButtonHint;
            }
        }
        // setWindowFlags hides a shown window, so it is shown again; the flags are only touched
        // when they differ.
        if (fl != top->windowFlags()) {
            bool visible = top->isVisible();
            top->setWindowFlags(fl);
            if (visible) top->show();
        }

        // The model's scale size is the client area, and the window adds the bar's height.
        // ScaleWidth 6000 and ScaleHeight 4500 with a 24-pixel bar give a 400×324 window. A
        // sizable form is only resized; any other is fixed at that size.
        int mh = barre ? barre->sizeHint().height() : 0;
        int w = px(f->ScaleWidth()), h = px(f->ScaleHeight());
        if (f->WindowState() == vbMaximized) {
            if (top->isVisible() && !top->isMaximized()) top->showMaximized();
        } else {
            if (top->isMaximized() || top->isMinimized()) top->showNormal();
            top->move(px(f->Left()), px(f->Top()));
            if (bs == vbSizable) {
                top->setMinimumSize(0, 0);
                top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                top->resize(w, h + mh);
            } else {
                top->setFixedSize(w, h + mh);
            }
        }
        // The bar spans at least the window's own width, which the user may have made larger; a
        // visible maximised window lays the surface over its whole area under the bar.
        int largeur = std::max(w, top->width());
        if (barre) barre->setGeometry(0, 0, largeur, mh);
        if (f->WindowState() == vbMaximized && top->isVisible())
            surface->setGeometry(0, mh, top->width(), top->height() - mh);
        else
            surface->setGeometry(0, mh, w, h);
    }
    // The keyboard focus follows the model. The style draws its focus frame
    // however the focus came: by Tab, by a click or given by the window.
    QWidget* cible = surface;
    if (Control* a = f->ActiveControl())
        if (auto* v = dynamic_cast<Vue*>(a->homologue()); v && &v->fenetre == this && v->widget_focus())
            cible = v->widget_focus();
    if (cible && top->focusWidget() != cible) cible->setFocus(Qt::OtherFocusReason);
    // The attribute is set once and never cleared; the update repaints the target so its frame
    // shows at once.
    if (!top->testAttribute(Qt::WA_KeyboardFocusChange)) {
        top->setAttribute(Qt::WA_KeyboardFocusChange);
        if (cible) cible->update();
    }
    cadre_du_focus();
}

namespace {

// A frame drawn round the control that has the focus, over it, letting the
// pointer through.
class CadreFocus : public QWidget {
public:
    explicit CadreFocus(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(couleur(vbHighlight), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A 2-pixel dotted line in the highlight colour, inset by 1 pixel so the pen stays inside
        // the widget, with corners of radius 3.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

}  // namespace

// Only clickable controls, grids, tab controls and list boxes other than combo boxes are framed,
// and only while their widget is visible in this window. Otherwise an existing frame is hidden.
// The rectangle is the view's focus zone grown by 3 pixels each side: 10,10 100×20 becomes 7,7
// 106×26.
void Fenetre::cadre_du_focus() {
    Control* a = f ? f->ActiveControl() : nullptr;
    auto* v = a ? dynamic_cast<Vue*>(a->homologue()) : nullptr;
    const bool encadre = v && &v->fenetre == this && v->w && v->w->isVisible() &&
                         (dynamic_cast<Cliquable*>(a) || dynamic_cast<Grid*>(a) || dynamic_cast<TabControl*>(a) ||
                          (dynamic_cast<ListBox*>(a) && !dynamic_cast<ComboBox*>(a)));
    if (!encadre) {
        if (cadre_focus) cadre_focus->hide();
        return;
    }
    QWidget* parent = v->w->parentWidget();
    QRect r = v->zone_focus();
    // A picture button is framed with its caption.
    if (auto* im = dynamic_cast<Image*>(a); im && im->Legende())
        if (auto* vl = dynamic_cast<Vue*>(im->Legende()->homologue()); vl && vl->w && vl->w->isVisible())
            r |= QRect(vl->w->mapTo(parent, QPoint(0, 0)), vl->w->size());
    r.adjust(-3, -3, 3, 3);
    // The frame is a sibling of the control, so it is recreated under the new parent when the
    // focus moves to a control elsewhere; raising it keeps it above its siblings.
    if (!cadre_focus || cadre_focus->parentWidget() != parent) {
        if (cadre_focus) {
            cadre_focus->hide();
            cadre_focus->deleteLater();
        }
        cadre_focus = new CadreFocus(parent);
    }
    cadre_focus->setGeometry(r);
    cadre_focus->show();
    cadre_focus->raise();
    cadre_focus->update();
}

// Brings the window forward and gives the keys to its last focused widget, or the surface;
// message_box and rendre_les_touches call it once another window has gone.
void Fenetre::reprendre_les_touches() {
    if (!top || !top->isVisible()) return;
    top->raise();
    top->activateWindow();
    QWidget* cible = top->focusWidget() ? top->focusWidget() : surface.data();
    if (cible) cible->setFocus(Qt::OtherFocusReason);
}

// Sends the user's geometry to the model as twip deltas. Each edge is compared in pixels first, so
// a value that rounds to the same pixel sends nothing and the model keeps its exact twips. A
// window moved from Left 1500 (100 px) to 110 px gives dl = 1650 − 1500 = 150. Width and Height
// take the same deltas as the client area.
void Fenetre::retour_geometrie() {
    if (!f || !top || !top->isVisible()) return;
    int mh = barre ? barre->height() : 0;
    if (barre) barre->setGeometry(0, 0, top->width(), mh);
    surface->setGeometry(0, mh, top->width(), top->height() - mh);
    QRect cadre = top->frameGeometry();
    Form* form = f;
    int dl = cadre.x() != px(form->Left()) ? twips(cadre.x()) - form->Left() : 0;
    int dt = cadre.y() != px(form->Top()) ? twips(cadre.y()) - form->Top() : 0;
    int dw = top->width() != px(form->ScaleWidth()) ? twips(top->width()) - form->ScaleWidth() : 0;
    int dh = top->height() - mh != px(form->ScaleHeight()) ? twips(top->height() - mh) - form->ScaleHeight() : 0;
    if (dl || dt || dw || dh)
        d.desktop.executer([form, dl, dt, dw, dh] {
            form->Move(form->Left() + dl, form->Top() + dt, form->Width() + dw, form->Height() + dh);
        });
}

}  // namespace forms::qt

namespace forms {

using namespace forms::qt;

// ---- Impl --------------------------------------------------------------------

Fenetre& Desktop_qt::Impl::fenetre(Form& f) {
    // operator[] inserts an empty slot for a new form, which is then filled.
    auto& p = fenetres[&f];
    if (!p) p = std::make_unique<Fenetre>(*this, f);
    return *p;
}

Fenetre* Desktop_qt::Impl::trouver(const Form& f) const {
    auto it = fenetres.find(&f);
    return it == fenetres.end() ? nullptr : it->second.get();
}

// Frees the Fenetres set aside by unloading; executer calls it before each handler, and
// boucle_principale calls it once its loop ends.
void Desktop_qt::Impl::purger() { a_detruire.clear(); }

void Desktop_qt::Impl::rendre_les_touches() {
    if (Form* f = Fenetre_au_premier_plan())
        if (Fenetre* w = trouver(*f)) w->reprendre_les_touches();
}

// Ends every modal loop and the main loop, so that a stored error unwinds to the code that started
// them.
void Desktop_qt::Impl::tout_arreter() {
    for (auto& [f, b] : boucles) b->exit();
    if (principale) principale->exit();
}

// Ends the main loop once no form is visible; boucle_principale checks again before leaving.
void Desktop_qt::Impl::fin_si_plus_de_fenetre() {
    if (!principale) return;
    for (auto& [f, w] : fenetres)
        if (f->Visible()) return;
    principale->exit();
}

// Only registered widgets are handled: returning true swallows the event, false lets Qt deliver
// it. A target whose Fenetre has lost its form is left alone.
bool Desktop_qt::Impl::eventFilter(QObject* o, QEvent* e) {
    auto it = cibles.find(o);
    if (it == cibles.end()) return false;
    Cible c = it->second;
    if (!c.fenetre || !c.fenetre->f) return false;
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A key for a window a modal one stands over (a message its handler
            // shows) goes nowhere, however it came: it would reach the box the
            // focus is leaving, the handler still running below.
            if (sous_une_fenetre_modale(c)) return true;
            return clavier(c, static_cast<QKeyEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return souris(c, e);
        case QEvent::Leave:
            // The pointer left the window (for the desktop or another window).
            if (!c.vue && o == c.fenetre->top.data()) {
                Form* f = c.fenetre->f;
                desktop.executer([f] { f->User_mouse_leave(); });
            }
            return false;
        case QEvent::InputMethod: {
            if (sous_une_fenetre_modale(c)) return true;
            // Each committed code point goes to the form's Press, stopping once a handler unloads
            // the form; the event is always swallowed so the widget never inserts the text itself.
            QString s = static_cast<QInputMethodEvent*>(e)->commitString();
            Form* f = c.fenetre->f;
            if (!s.isEmpty()) {
                // A text the input method commits between a double click and the next
                // press comes between them, as a key does: that press is no third click.
                triple_boite = nullptr;
                desktop.executer([f, s] {
                    for (char32_t u : s.toUcs4())
                        if (f->Loaded()) f->Press(static_cast<int>(u));
                });
            }
            return true;
        }
        // Context menus, drags and drops are swallowed on controls and let through on the form's
        // own widgets.
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return c.vue != nullptr;
        default: return false;
    }
}

// True when another window is the active modal one; with no modal window, or this one modal,
// events go through.
bool Desktop_qt::Impl::sous_une_fenetre_modale(const Cible& c) const {
    QWidget* modale = QApplication::activeModalWidget();
    return modale && c.fenetre->top && modale != c.fenetre->top.data();
}

// touche_en_cours stays raised for the whole call and Fin restores it on every exit, so a popup
// opened by a handler here knows a key opened it.
bool Desktop_qt::Impl::clavier(const Cible& c, QKeyEvent* e) {
    Form* f = c.fenetre->f;
    // A key between a double click and the next press: that press is no third click.
    if (e->type() == QEvent::KeyPress) triple_boite = nullptr;
    const bool avant = std::exchange(touche_en_cours, true);
    struct Fin {
        bool& b;
        bool v;
        ~Fin() { b = v; }
    } fin{touche_en_cours, avant};
    Qt::KeyboardModifiers m = e->modifiers();
    int shift = modificateurs(m);
    int code = code_touche(e->key());
    if (m & Qt::AltModifier) {
        // Alt with a letter: the button whose caption marks it; else the menu bar's.
        bool pris = false;
        // pris is written inside executer, which runs the handler before returning; when executer
        // refuses to run it (an error or work in progress), it stays false and Qt gets the key.
        if (e->type() == QEvent::KeyPress && code)
            desktop.executer([f, code, &pris] { pris = f->Loaded() && f->Touche_acces(code); });
        return pris;
    }
    // F10 opens the menu bar, whose menus the arrows and Enter then go through.
    if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_F10 && !(m & (Qt::ShiftModifier | Qt::ControlModifier)) &&
        c.fenetre->barre && c.fenetre->barre->isVisible()) {
        // The first visible, enabled title becomes active; with none, F10 goes on as an ordinary
        // key.
        for (QAction* a : c.fenetre->barre->actions())
            if (a->isVisible() && a->isEnabled()) {
                c.fenetre->barre->setActiveAction(a);
                return true;
            }
    }
    if (e->type() == QEvent::KeyRelease) {
        // Key_up is sent once per real release, not for auto-repeat ones, and every release is
        // swallowed.
        if (code && !e->isAutoRepeat())
            desktop.executer([f, code, shift] {
                if (f->Loaded()) f->Key_up(code, shift);
            });
        return true;
    }
    // Copy, cut and paste in a text box (they do not go through KeyPress).
    if (auto* t = dynamic_cast<TextBox*>(f->ActiveControl())) {
        bool ctrl = m & Qt::ControlModifier, maj = m & Qt::ShiftModifier;
        int k = e->key();
        bool copier = ctrl && (k == Qt::Key_C || k == Qt::Key_Insert);
        bool couper = (ctrl && k == Qt::Key_X) || (maj && k == Qt::Key_Delete);
        bool coller = (ctrl && k == Qt::Key_V) || (maj && k == Qt::Key_Insert);
        bool tout = ctrl && k == Qt::Key_A;
        if (copier || couper) {
            // A cut is the clerk's edit, as Delete is: the box's rules answer it.
            if (t->PasswordChar().empty() && t->SelLength() > 0 && !(couper && t->Locked()))
                QGuiApplication::clipboard()->setText(qs(t->SelText()));
            if (couper) desktop.executer([t] { t->Couper(); });
            return true;
        }
        if (coller) {
            std::string texte = ss(QGuiApplication::clipboard()->text());
            desktop.executer([t, texte] { t->Paste(texte); });
            return true;
        }
        if (tout) {
            desktop.executer([t] { t->User_select(0, 1 << 30); });
            return true;
        }
    }
    // Other keys send Key_down, then press each character of the key's text. A Tab stops after
    // Key_down. A tab character or code 127 in the text is skipped. An unload by a handler stops
    // the remaining characters.
    QString texte = e->text();
    desktop.executer([f, code, shift, texte] {
        if (code) f->Key_down(code, shift);
        if (code == vbKeyTab) return;
        for (char32_t u : texte.toUcs4()) {
            if (u == U'\t' || u == 127) continue;
            if (!f->Loaded()) return;
            f->Press(static_cast<int>(u));
        }
    });
    return true;
}

bool Desktop_qt::Impl::souris(const Cible& c, QEvent* e) {
    auto* me = static_cast<QMouseEvent*>(e);
    Form* f = c.fenetre->f;
    QPointF pos = me->position();
    // Positions go to the model in twips, 15 per pixel: a press at 20.5, 8 pixels gives x 307.5, y
    // 120.
    float x = static_cast<float>(pos.x() * 15), y = static_cast<float>(pos.y() * 15);
    int shift = modificateurs(me->modifiers());
    int bouton = me->button() == Qt::LeftButton ? vbLeftButton : me->button() == Qt::RightButton ? vbRightButton : vbMiddleButton;
    bool gauche = me->button() == Qt::LeftButton;
    QWidget* widget = c.vue ? c.vue->w.data() : nullptr;

    if (!c.vue) {  // the form's background
        switch (e->type()) {
            case QEvent::MouseMove:
                desktop.executer([f, x, y, shift, b = boutons(me->buttons())] { f->User_mouse_move(x, y, b, shift); });
                return false;
            case QEvent::MouseButtonRelease:
                // After a double click, the next release only closes it: ignorer_relachement
                // swallows that one click.
                if (ignorer_relachement) {
                    ignorer_relachement = false;
                    return false;
                }
                if (gauche) desktop.executer([f] { f->User_click(); });
                return false;
            case QEvent::MouseButtonDblClick:
                ignorer_relachement = true;
                desktop.executer([f] { f->User_dblclick(); });
                return false;
            default: return false;
        }
    }

    Vue* v = c.vue;
    Control* ctl = v->c;
    if (!ctl || !widget) return true;
    if (me->button() == Qt::MiddleButton) return true;  // no paste with the middle button
    const bool bouton_commande = dynamic_cast<CommandButton*>(ctl) != nullptr;
    const bool combo = dynamic_cast<ComboBox*>(ctl) != nullptr;
    auto* liste = dynamic_cast<ListBox*>(ctl);
    auto* grille = dynamic_cast<Grid*>(ctl);
    auto* onglets = dynamic_cast<TabControl*>(ctl);

    // A text box never sees the mouse: the model places its caret and selection
    // where the pointer is, and the box shows them (TextBox::User_press).
    auto* boite = dynamic_cast<TextBox*>(ctl);
    auto place = [&] { return position_texte(*v, c.role, pos); };

    switch (e->type()) {
        case QEvent::MouseMove:
            // While the left button drags from a press in this box, each move extends the model's
            // selection to the text position under the pointer.
            if (boite && glisse_texte == ctl && (me->buttons() & Qt::LeftButton))
                desktop.executer([boite, p = place()] { boite->User_drag(p); });
            desktop.executer([ctl, x, y, shift, b = boutons(me->buttons())] { ctl->User_mouse_move(x, y, b, shift); });
            // Not passed on to the container: its MouseMove would undo a hover border.
            return true;

        case QEvent::MouseButtonPress: {
            if (c.role == 2) {  // a tab of the tab control
                // A tab is chosen only by the left button on a hit (index ≥ 0); the press is
                // always swallowed.
                int i = onglet(*v, pos.toPoint());
                if (gauche && i >= 0) desktop.executer([onglets, i] { onglets->User_click(i); });
                return true;
            }
            if (boite) {
                // A press soon after a double click there, near it: a triple click,
                // which chooses the whole text, as on any desktop.
                const bool triple = gauche && triple_boite == ctl && triple_temps.isValid() &&
                                    triple_temps.elapsed() <= QApplication::doubleClickInterval() &&
                                    (pos - triple_point).manhattanLength() < QApplication::startDragDistance();
                triple_boite = nullptr;
                // The caret where the left button is pressed, the focus brought in
                // by the click keeping the text as it is (but in a box of a fixed form).
                // (A press that brings the focus is never the third of a triple click.)
                bool focus = false, triple_fait = false;
                desktop.executer([boite, x, y, bouton, shift, gauche, triple, &focus, &triple_fait, p = place(),
                                  pressions = triple_pressions] {
                    // A triple also needs the box to still have the focus and the model's press
                    // count to be the one saved after the double click, so any press in between
                    // cancels it.
                    triple_fait = triple && boite->a_le_focus() && boite->Pressions() == pressions;
                    focus = triple_fait ? boite->User_triple_press(p) : boite->User_press(gauche ? p : -1, shift);
                    if (focus) boite->User_mouse_down(x, y, bouton, shift);
                });
                // A drag follows only a left press that kept the focus and was not a triple click.
                glisse_texte = focus && gauche && !triple_fait ? ctl : nullptr;
                return true;
            }
            bool focus = true;
            desktop.executer([ctl, x, y, bouton, shift, &focus, role = c.role] {
                // Role 4 never takes the focus. If focusing fails, the mouse-down is not sent. For
                // command buttons and combo boxes, Qt still gets the press when the focus came, so
                // the widget reacts natively.
                if (role != 4 && ctl->prend_focus()) {
                    ctl->SetFocus();
                    focus = ctl->a_le_focus();
                }
                if (focus) ctl->User_mouse_down(x, y, bouton, shift);
            });
            if (bouton_commande || combo) return !focus;
            return true;
        }

        case QEvent::MouseButtonRelease: {
            // The flag is read and cleared, so only the release that ends a double click loses its
            // click.
            bool apres_double = ignorer_relachement;
            ignorer_relachement = false;
            if (c.role == 2) return true;
            if (boite) {
                if (gauche) glisse_texte = nullptr;
                desktop.executer([boite, x, y, bouton, shift, gauche, apres_double] {
                    if (!boite->a_le_focus()) return;
                    boite->User_mouse_up(x, y, bouton, shift);
                    if (gauche && !apres_double) boite->User_click();
                });
                return true;
            }
            // Command buttons and combo boxes pass the release on to Qt after the model's
            // mouse-up.
            if (bouton_commande || combo) {
                desktop.executer([ctl, x, y, bouton, shift] { ctl->User_mouse_up(x, y, bouton, shift); });
                return false;
            }
            if (c.role == 1 && liste) {
                // A release outside any row gives −1: the mouse-up is sent, but no click.
                int i = ligne_liste(*v, pos.toPoint());
                desktop.executer([liste, i, x, y, bouton, shift, gauche, apres_double] {
                    if (!liste->a_le_focus()) return;  // the focus was sent back at the press
                    liste->User_mouse_up(x, y, bouton, shift);
                    if (gauche && !apres_double && i >= 0) liste->User_click(i);
                });
                return true;
            }
            if (c.role == 1 && grille) {
                auto [r, k] = cellule_grille(*v, pos.toPoint());
                desktop.executer([grille, r, k, x, y, bouton, shift, gauche, apres_double] {
                    if (!grille->a_le_focus()) return;
                    grille->User_mouse_up(x, y, bouton, shift);
                    if (gauche && !apres_double && r >= 0) grille->User_click(r, k);
                });
                return true;
            }
            // Other controls click on a left release inside the widget, or anywhere for a role
            // other than 0. A control that takes the focus but lacks it receives nothing.
            bool dedans = QRectF(widget->rect()).contains(pos) || c.role != 0;
            bool cliquer = gauche && !apres_double && dedans && c.role != 4;
            desktop.executer([ctl, x, y, bouton, shift, cliquer] {
                if (ctl->prend_focus() && !ctl->a_le_focus()) return;
                ctl->User_mouse_up(x, y, bouton, shift);
                if (cliquer) ctl->User_click();
            });
            return true;
        }

        case QEvent::MouseButtonDblClick: {
            ignorer_relachement = true;
            // The flag makes the release ending this double click no click; only the left button
            // double-clicks.
            if (c.role == 2 || c.role == 4 || !gauche) return true;
            if (c.role == 1 && liste) {
                int i = ligne_liste(*v, pos.toPoint());
                if (i >= 0) desktop.executer([liste, i] { liste->User_dblclick(i); });
                return true;
            }
            if (c.role == 1 && grille) {
                auto [r, k] = cellule_grille(*v, pos.toPoint());
                if (r >= 0) desktop.executer([grille, r, k] { grille->User_dblclick(r, k); });
                return true;
            }
            if (boite) {
                // The word under the pointer, chosen by the model as a double click there chooses it.
                glisse_texte = nullptr;
                // The press count right after the word selection is saved for the triple-click
                // test at the next press.
                desktop.executer([this, boite, p = place()] {
                    boite->User_dblclick(p);
                    triple_pressions = boite->Pressions();
                });
                triple_boite = ctl;
                triple_point = pos;
                triple_temps.start();
                return true;
            }
            desktop.executer([ctl] { ctl->User_dblclick(); });
            // The double click reaches Qt except on a command button.
            return !bouton_commande;
        }
        default: return false;
    }
}

// ---- Desktop_qt --------------------------------------------------------------

Desktop_qt::Desktop_qt() : d_(std::make_unique<Impl>(*this)) {
    // Closing the last window does not quit Qt: boucle_principale and fin_si_plus_de_fenetre
    // decide the end.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setQuitOnLastWindowClosed(false);
}

// Unregisters itself as the current desktop, pops a forced pointer and detaches every window
// before the maps free them.
Desktop_qt::~Desktop_qt() {
    if (&Desktop::current() == this) Desktop::set_current(nullptr);
    if (d_->curseur_force) QApplication::restoreOverrideCursor();
    for (auto& [f, w] : d_->fenetres) w->detacher();
    d_->fenetres.clear();
    d_->a_detruire.clear();
}

void Desktop_qt::synchroniser() {
    for (auto& [f, w] : d_->fenetres) w->synchroniser();
}

void Desktop_qt::executer(const std::function<void()>& action) {
    // Work showing its progress runs below: nothing else starts (Qt's modality already
    // keeps the clerk's input to the progress dialog; this holds for anything else).
    if (d_->erreur || d_->progressions_du_niveau > 0) return;
    // Windows set aside earlier are freed before this handler runs. An error stored by the catch
    // blocks every later handler until a loop rethrows it. Only a handler that returns normally
    // leads to every window being synchronised.
    d_->purger();
    try {
        // An event of the loop: a level of its own, whatever handlers wait below
        // (a modal window's loop, a message box). An error of its handler is told
        // there; only the end of the program and a script's error come out.
        Niveau_evenements niveau;
        Executer_gestionnaire(action);
    } catch (...) {
        d_->erreur = std::current_exception();
        d_->tout_arreter();
        return;
    }
    synchroniser();
}

void Desktop_qt::boucle_principale() {
    auto une_visible = [this] {
        for (auto& [f, w] : d_->fenetres)
            if (f->Visible()) return true;
        return false;
    };
    // Each pass runs a fresh loop; a loop ended by fin_si_plus_de_fenetre or tout_arreter is
    // entered again only if a form came back into view and no error stands.
    while (!d_->erreur && une_visible()) {
        QEventLoop boucle;
        d_->principale = &boucle;
        boucle.exec();
        d_->principale = nullptr;
    }
    d_->purger();
    if (d_->erreur) {
        std::exception_ptr e = d_->erreur;
        d_->erreur = nullptr;
        std::rethrow_exception(e);
    }
}

void Desktop_qt::show(Form& f, bool modal) {
    // The font configuration is read before the first window measures text.
    attendre_configuration_des_polices();
    Fenetre& fen = d_->fenetre(f);
    fen.synchroniser();
    QWidget* top = fen.top;
    // A dialog stands over the window it is opened from.
    if (Form* proprietaire = Fenetre_au_premier_plan(&f))
        if (Fenetre* p = d_->trouver(*proprietaire); p && p->top && p != &fen) {
            // winId forces both native windows to exist, so windowHandle can carry the transient
            // link to the window in front.
            top->winId();
            p->top->winId();
            if (top->windowHandle() && p->top->windowHandle())
                top->windowHandle()->setTransientParent(p->top->windowHandle());
        }
    top->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    if (f.WindowState() == vbMaximized)
        top->showMaximized();
    else if (f.WindowState() == vbMinimized)
        top->showMinimized();
    else
        top->show();
    top->raise();
    top->activateWindow();
    f.activer();
    synchroniser();
    if (!modal) return;
    QEventLoop boucle;
    d_->boucles[&f] = &boucle;
    // A window shown modal from work in progress is a level of its own: its events run.
    const int progressions_dessous = std::exchange(d_->progressions_du_niveau, 0);
    while (f.Visible() && !d_->erreur) boucle.exec();
    d_->progressions_du_niveau = progressions_dessous;
    d_->boucles.erase(&f);
    if (d_->erreur) {
        std::exception_ptr e = d_->erreur;
        d_->erreur = nullptr;
        std::rethrow_exception(e);
    }
}

// Hiding also ends a modal loop waiting on the form, hands the keys to the window now in front,
// and ends the main loop if nothing stays visible.
void Desktop_qt::hide(Form& f) {
    if (Fenetre* w = d_->trouver(f); w && w->top) w->top->hide();
    if (auto it = d_->boucles.find(&f); it != d_->boucles.end()) it->second->exit();
    d_->rendre_les_touches();
    d_->fin_si_plus_de_fenetre();
}

void Desktop_qt::unloaded(Form& f) {
    if (auto it = d_->boucles.find(&f); it != d_->boucles.end()) it->second->exit();
    // The Fenetre is detached at once but freed later through a_detruire, since the unload can
    // come from a handler of one of its own widgets.
    if (auto it = d_->fenetres.find(&f); it != d_->fenetres.end()) {
        it->second->detacher();
        d_->a_detruire.push_back(std::move(it->second));
        d_->fenetres.erase(it);
    }
    d_->rendre_les_touches();
    d_->fin_si_plus_de_fenetre();
}

namespace {

// The width a title needs in a title bar.
int largeur_de_titre(const QString& titre) {
    QFont f = QApplication::font();
    f.setBold(true);
    // Title bars use a larger font than the windows; the application's font may be set in
    // pixels (its point size then reads -1).
    if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * 1.2));
    else
        f.setPointSizeF(f.pointSizeF() * 1.2);
    constexpr int Barre = 180;  // the bar's icon, its three buttons and its margins
    // A title 200 pixels wide in the enlarged bold font needs 380.
    return QFontMetrics(f).horizontalAdvance(titre) + Barre;
}

}  // namespace

int Desktop_qt::message_box(const std::string& prompt, int flags, const std::string& title) {
    attendre_configuration_des_polices();
    synchroniser();
    // The box stands centred over the window that shows it, whatever the
    // desktop's manager does, and gives the keys back to it once answered.
    Fenetre* proprietaire = nullptr;
    if (Form* f = Fenetre_au_premier_plan()) proprietaire = d_->trouver(*f);
    // The box's parent is the front form's window when it is visible, else the application's
    // active window.
    QWidget* dessus = proprietaire && proprietaire->top && proprietaire->top->isVisible() ? proprietaire->top.data()
                                                                                          : QApplication::activeWindow();
    QMessageBox mb(dessus);
    mb.setWindowTitle(qs(title));
    mb.setTextFormat(Qt::PlainText);
    QString texte = legende(prompt);
    // Plain text, with CR-LF and lone CR both turned into LF.
    texte.replace("\r\n", "\n").replace('\r', '\n');
    mb.setText(texte);
    // The bits under 0x70 choose the icon; any other value leaves none.
    switch (flags & 0x70) {
        case vbCritical: mb.setIcon(QMessageBox::Critical); break;
        case vbQuestion: mb.setIcon(QMessageBox::Question); break;
        case vbExclamation: mb.setIcon(QMessageBox::Warning); break;
        case vbInformation: mb.setIcon(QMessageBox::Information); break;
        default: break;
    }
    const bool arabe = texte.isRightToLeft();
    // The 0x100000 bit, or a right-to-left text, lays the whole box out right to left.
    if ((flags & 0x100000) || arabe) mb.setLayoutDirection(Qt::RightToLeft);
    // As wide as its title needs in the title bar the desktop draws over it (the
    // title in bold, the bar's icon and buttons beside it), so that no window
    // manager shortens the title of a box with a short message.
    if (auto* grille = qobject_cast<QGridLayout*>(mb.layout()))
        grille->addItem(new QSpacerItem(largeur_de_titre(mb.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                        grille->rowCount(), 0, 1, grille->columnCount());
    // Qt's own buttons, in its translation of the program's language; without
    // one, buttons of the program's own words. A box whose buttons speak its
    // text's language takes Qt's where they speak it, else the words of that
    // language.
    const bool du_texte = (flags & vbBoutons_du_texte) != 0;
    // Suppose a Qt translation is loaded and vbBoutons_du_texte is set, with Arabic dialogues. An
    // Arabic text takes Qt's translated buttons, while a French text gets the French words from
    // the table below.
    const bool traduits = d_->traduction && (!du_texte || arabe == (langue_des_dialogues() == 1));
    const bool mots_arabes = du_texte && arabe;
    struct Bouton {
        int reponse;
        QMessageBox::StandardButton standard;
        const char* texte;
        const char* arabe;
        QMessageBox::ButtonRole role;
    };
    std::vector<Bouton> liste;
    const Bouton ok{vbOK, QMessageBox::Ok, "OK", "موافق", QMessageBox::AcceptRole},
        annuler{vbCancel, QMessageBox::Cancel, "Annuler", "إلغاء", QMessageBox::RejectRole},
        abandonner{vbAbort, QMessageBox::Abort, "Abandonner", "إجهاض", QMessageBox::RejectRole},
        reessayer{vbRetry, QMessageBox::Retry, "Réessayer", "إعادة المحاولة", QMessageBox::AcceptRole},
        ignorer{vbIgnore, QMessageBox::Ignore, "Ignorer", "تجاهل", QMessageBox::AcceptRole},
        oui{vbYes, QMessageBox::Yes, "Oui", "نعم", QMessageBox::YesRole},
        non{vbNo, QMessageBox::No, "Non", "لا", QMessageBox::NoRole};
    // The low three bits choose the button set; any other value gives OK alone.
    switch (flags & 7) {
        case vbOKCancel: liste = {ok, annuler}; break;
        case vbAbortRetryIgnore: liste = {abandonner, reessayer, ignorer}; break;
        case vbYesNoCancel: liste = {oui, non, annuler}; break;
        case vbYesNo: liste = {oui, non}; break;
        case vbRetryCancel: liste = {reessayer, annuler}; break;
        default: liste = {ok}; break;
    }
    std::vector<QPushButton*> qboutons;
    for (const Bouton& b : liste)
        qboutons.push_back(traduits ? mb.addButton(b.standard)
                                    : mb.addButton(QString::fromUtf8(mots_arabes ? b.arabe : b.texte), b.role));
    // Bits 8 and 9 give the default's index, clamped to the last button: 2 with OK/Cancel gives
    // Cancel.
    std::size_t defaut = std::min<std::size_t>((flags >> 8) & 3, liste.size() - 1);
    mb.setDefaultButton(qboutons[defaut]);
    int echap = -1;
    // Escape answers Cancel when the box has it, or the only button of a one-button box; otherwise
    // no escape button is set.
    for (std::size_t i = 0; i < liste.size(); ++i)
        if (liste[i].reponse == vbCancel || (liste.size() == 1)) echap = static_cast<int>(i);
    if (echap >= 0) mb.setEscapeButton(qboutons[echap]);
    mb.exec();
    // The keys go back to the owner window only if it is still its form's Fenetre after the box.
    if (proprietaire && d_->trouver(*proprietaire->f) == proprietaire) proprietaire->reprendre_les_touches();
    for (std::size_t i = 0; i < qboutons.size(); ++i)
        if (mb.clickedButton() == qboutons[i]) return liste[i].reponse;
    // A box closed without a button gives the escape answer, else the default's.
    return echap >= 0 ? liste[echap].reponse : liste[defaut].reponse;
}

void Desktop_qt::beep() { QApplication::beep(); }

void Desktop_qt::langue_des_dialogues(int langue) {
    // The layout direction stays left to right for any language. An earlier translator is removed.
    // The new one is kept only if it loads from Qt's translations directory and installs, so
    // traduction is null whenever no translation is active.
    Desktop::langue_des_dialogues(langue);
    // The windows lay themselves out: an Arabic translation does not turn the
    // whole program around.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    if (d_->traduction) {
        QCoreApplication::removeTranslator(d_->traduction.get());
        d_->traduction.reset();
    }
    auto t = std::make_unique<QTranslator>();
    const QString nom = langue == 1 ? QStringLiteral("qtbase_ar") : QStringLiteral("qtbase_fr");
    if (t->load(nom, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) && QCoreApplication::installTranslator(t.get()))
        d_->traduction = std::move(t);
}

Menu* Desktop_qt::popup(Form& f, Menu& menu) {
    synchroniser();
    QMenu m;
    std::map<QAction*, Menu*> table;
    // Builds a throwaway QMenu from the visible items; only leaf actions go into the table, so a
    // dismissed menu returns nullptr.
    std::function<void(QMenu*, Menu*)> ajouter = [&](QMenu* dans, Menu* item) {
        if (!item->Visible()) return;
        if (item->separateur()) {
            dans->addSeparator();
            return;
        }
        if (!item->items().empty()) {
            QMenu* sous = dans->addMenu(sans_marque(rt::Isoler_legende(item->Caption())));
            sous->setEnabled(item->Enabled());
            for (Menu* it : item->items()) ajouter(sous, it);
            return;
        }
        QAction* a = dans->addAction(legende(item->Caption()));
        a->setEnabled(item->Enabled());
        a->setCheckable(item->Checked());
        a->setChecked(item->Checked());
        table[a] = item;
    };
    for (Menu* it : menu.items()) ajouter(&m, it);
    const bool droite_gauche = menu.form().RightToLeft();
    if (droite_gauche) m.setLayoutDirection(Qt::RightToLeft);
    QPoint ou = QCursor::pos();
    if (d_->touche_en_cours) {
        // Opened by a key: under the control that has the focus in the window in
        // front (the picture the clerk pressed Enter on), from its reading edge,
        // its first item highlighted as the arrows would, once the menu shows.
        Form* devant = Fenetre_au_premier_plan();
        if (Control* a = devant ? devant->ActiveControl() : nullptr)
            if (auto* v = dynamic_cast<Vue*>(a->homologue()); v && v->w && v->w->isVisible())
                ou = v->w->mapToGlobal(droite_gauche ? QPoint(v->w->width() - m.sizeHint().width(), v->w->height())
                                                     : QPoint(0, v->w->height()));
        for (QAction* a : m.actions())
            if (!a->isSeparator() && a->isEnabled() && a->isVisible()) {
                QTimer::singleShot(0, &m, [&m, a] { m.setActiveAction(a); });
                break;
            }
    }
    QAction* choisi = m.exec(ou);
    auto it = table.find(choisi);
    return it == table.end() ? nullptr : it->second;
}

// Primary screen size in twips: 1920 pixels give 28800; without a screen, 1024×768 pixels are
// assumed.
int Desktop_qt::screen_width() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? twips(s->geometry().width()) : 1024 * 15;
}

int Desktop_qt::screen_height() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? twips(s->geometry().height()) : 768 * 15;
}

// At most one override cursor is pushed. The first pointer other than vbDefault sets it, later
// ones change it, and vbDefault pops it; curseur_force records whether one is pushed. Pointers
// other than hourglass, I-beam and crosshair show the arrow.
void Desktop_qt::mouse_pointer(int p) {
    pointer_ = p;
    Qt::CursorShape forme = p == vbHourglass ? Qt::WaitCursor
                            : p == vbIbeam   ? Qt::IBeamCursor
                            : p == vbCrosshair ? Qt::CrossCursor
                                               : Qt::ArrowCursor;
    if (p == vbDefault) {
        if (d_->curseur_force) QApplication::restoreOverrideCursor();
        d_->curseur_force = false;
    } else if (d_->curseur_force) {
        QApplication::changeOverrideCursor(QCursor(forme));
    } else {
        QApplication::setOverrideCursor(QCursor(forme));
        d_->curseur_force = true;
    }
}

QWidget* Desktop_qt::widget(const Form& f) const {
    Fenetre* w = d_->trouver(f);
    return w ? w->top.data() : nullptr;
}

// nullptr when the control's homologue is not a Vue.
QWidget* Desktop_qt::widget(const Control& c) const {
    auto* v = dynamic_cast<Vue*>(c.homologue());
    if (!v) return nullptr;
    return v->widget_focus();
}

}  // namespace forms
