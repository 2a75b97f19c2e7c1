// The inside of the Qt face: one Fenetre per shown form, one Vue per control.
// Internal to platform/forms/qt.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/qt/desktop_qt.h"

class QMenuBar;
class QMenu;
class QAction;

class QKeyEvent;
class QMouseEvent;

namespace forms::qt {

class Fenetre;
class Vue;

// What a widget event is for: a control's view, or the form itself.
struct Cible {
    Fenetre* fenetre = nullptr;
    Vue* vue = nullptr;  // null: the form (its window or its background)
    int role = 0;        // 0 the widget, 1 a viewport, 2 a tab bar, 3 the text of a combo box
};

// The view of one control: a widget redrawn from the control's properties.
class Vue : public Homologue {
public:
    Vue(Fenetre& f, Control& c);
    ~Vue() override;

    void objet_detruit() override;
    // Builds the widget in its parent.
    virtual void creer(QWidget* parent) = 0;
    // Where the controls placed in this one go (frames, panels, tab pages).
    virtual QWidget* parent_enfants(int page) { return nullptr; }
    // The widget that takes the keyboard focus for this control.
    virtual QWidget* widget_focus() { return w; }
    // What the focus frame goes round, in the coordinates of the widget's parent.
    virtual QRect zone_focus() const { return w ? w->geometry() : QRect(); }
    // Drawn below the windowed controls of the same container (labels, pictures, shapes).
    virtual bool graphique() const { return false; }
    // Redraws from the control when it changed.
    void synchroniser();
    // Lets the control go (window closing): no more calls into it.
    void lacher();

    Fenetre& fenetre;
    Control* c;
    QPointer<QWidget> w;
    std::vector<QObject*> objets;  // widgets whose events come here
    std::uint64_t version = 0;
    long z = 0;

protected:
    void inscrire(QObject* o, int role = 0);
    virtual void synchro_propre() {}
};

class Fenetre : public Homologue {
public:
    Fenetre(Desktop_qt::Impl& d, Form& f);
    ~Fenetre() override;

    void objet_detruit() override;
    void synchroniser();
    // The form is unloaded: the window goes; the object itself is destroyed later.
    void detacher();
    Vue* vue(Control* c);
    QWidget* parent_pour(Control& c);
    void retirer(Vue* v);
    void retour_geometrie();
    // The frame round the control that has the focus, where its widget draws
    // none of its own: a picture button with its caption, a grid, a list.
    void cadre_du_focus();
    // Brings the window to the front and gives it the keys (after a message
    // box or a dialog over it closed).
    void reprendre_les_touches();

    Desktop_qt::Impl& d;
    Form* f;
    QPointer<QWidget> top;
    QPointer<QWidget> surface;
    QPointer<QMenuBar> barre;
    QPointer<QWidget> cadre_focus;
    std::vector<std::unique_ptr<Vue>> vues;
    std::map<QAction*, Menu*> actions;
    std::uint64_t version_forme = 0, version_contenu = 0;
    std::size_t menus_vus = 0;
    bool a_empiler = true;

private:
    Vue* creer_vue(Control& c);
    void construire_menus();
    void synchro_menus();
    void empiler();
    std::size_t compter_menus() const;
};

}  // namespace forms::qt

namespace forms {

struct Desktop_qt::Impl : public QObject {
    explicit Impl(Desktop_qt& d) : desktop(d) {}
    bool eventFilter(QObject* o, QEvent* e) override;

    qt::Fenetre& fenetre(Form& f);
    qt::Fenetre* trouver(const Form& f) const;
    void purger();
    // The window in front takes the keys again (a window over it went).
    void rendre_les_touches();
    void tout_arreter();
    void fin_si_plus_de_fenetre();
    bool souris(const qt::Cible& c, QEvent* e);
    bool clavier(const qt::Cible& c, QKeyEvent* e);
    // A modal window (a message box, a modal form) stands over the target's window.
    bool sous_une_fenetre_modale(const qt::Cible& c) const;

    Desktop_qt& desktop;
    std::map<const Form*, std::unique_ptr<qt::Fenetre>> fenetres;
    std::vector<std::unique_ptr<qt::Fenetre>> a_detruire;
    std::unordered_map<QObject*, qt::Cible> cibles;
    std::map<const Form*, QEventLoop*> boucles;
    QEventLoop* principale = nullptr;
    std::exception_ptr erreur;
    bool en_synchro = false;
    bool curseur_force = false;
    // Progress dialogs shown, and those of them shown in the current modal level: while
    // one of the level shows, the only input is its own, and no event reaches the model.
    int progressions_montrees = 0;
    int progressions_du_niveau = 0;
    bool ignorer_relachement = false;
    // The text box the left button was pressed in, while it is held: a move
    // then selects from the press to the pointer.
    Control* glisse_texte = nullptr;
    // The text box last double-clicked, where and when, and its presses then: a
    // press there soon after, near it, with nothing between (no key, no other press,
    // the focus not given anew), is a triple click, which chooses the whole text.
    Control* triple_boite = nullptr;
    int triple_pressions = 0;
    QPointF triple_point;
    QElapsedTimer triple_temps;
    // A key of the clerk's is being handled: a popup menu it opens stands at the
    // control that has the focus, its first item highlighted, not at the pointer.
    bool touche_en_cours = false;
    // Qt's translation of its own dialogs, when the system has it.
    std::unique_ptr<QTranslator> traduction;
};

}  // namespace forms
