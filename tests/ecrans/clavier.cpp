#include "tests/ecrans/clavier.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/survol.h"
#include "platform/forms/tab.h"
#include "platform/runtime/chaines.h"
#include "budget/chapitres/panneau_chapitres.h"
#include "tests/ecrans/touches_des_fenetres.h"

namespace test_ecrans {

namespace {

using forms::Control;

struct Rect {
    int g, h, d, b;  // twips, in the form
};

Rect place(const Control& c) {
    const QRect r = Place_dans_fenetre(c);
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

int recouvrement(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

bool arret_possible(const Control& c) {
    return c.visible_effectif() && c.actif_effectif() && c.Width() > 0 && c.Height() > 0;
}

// What the clerk must reach: every shown, enabled control that takes input or
// acts (by its kind, whatever it says of its focus), and every picture button.
std::set<const Control*> a_atteindre(forms::Form& f) {
    std::set<const Control*> v;
    for (const Control* c : f.Controls()) {
        if (!arret_possible(*c) || !c->TabStop()) continue;
        if (dynamic_cast<const forms::TextBox*>(c) || dynamic_cast<const forms::ListBox*>(c) ||
            dynamic_cast<const forms::OptionButton*>(c) || dynamic_cast<const forms::CheckBox*>(c) ||
            dynamic_cast<const forms::CommandButton*>(c) || dynamic_cast<const forms::Grid*>(c) ||
            dynamic_cast<const forms::TabControl*>(c))
            v.insert(c);
        if (auto* b = dynamic_cast<const forms::Cliquable*>(c); b && b->Au_clavier()) v.insert(c);
    }
    for (const forms::Bouton_image* b : forms::Survol_de(f).Boutons())
        if (arret_possible(b->image())) v.insert(&b->image());
    return v;
}

// Gives the window the keys and waits until the window system says it has them:
// shown on the screen (exposed) and active, its focused control told so. On a real
// display both come back as events some time after the request; a picture of the
// focus taken before them shows a control without its focus. The wait is bounded
// (a window that never becomes active is a fault of its own) and ends as soon as
// both are true; on the headless face they are at once.
// Ends a wait at the window system's event that makes `pret` true.
class Attente : public QObject {
public:
    Attente(QEventLoop& boucle, std::function<bool()> pret) : boucle_(boucle), pret_(std::move(pret)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange:
        case QEvent::FocusIn:
            // Read once the event has been delivered.
            QTimer::singleShot(0, &boucle_, [this] {
                if (pret_()) boucle_.quit();
            });
            break;
        default: break;
        }
        return false;
    }

private:
    QEventLoop& boucle_;
    std::function<bool()> pret_;
};

bool Rendre_active(QWidget* haut) {
    if (!haut) return false;
    auto prete = [haut] {
        const QWindow* fenetre = haut->windowHandle();
        return fenetre && fenetre->isExposed() && haut->isActiveWindow() && QApplication::activeWindow() == haut;
    };
    QCoreApplication::processEvents();
    if (prete()) return true;
    QEventLoop boucle;
    Attente attente(boucle, prete);
    haut->installEventFilter(&attente);
    if (QWindow* fenetre = haut->windowHandle()) fenetre->installEventFilter(&attente);
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &boucle, &QEventLoop::quit);
    limite.start(std::chrono::seconds(5));
    haut->activateWindow();
    if (!prete()) boucle.exec();
    haut->removeEventFilter(&attente);
    if (QWindow* fenetre = haut->windowHandle()) fenetre->removeEventFilter(&attente);
    // What activation changed (the focus frame) drawn before anyone looks.
    QCoreApplication::processEvents();
    return prete();
}

QWidget* qui_recoit(forms::Desktop_qt& face, forms::Form& f) {
    if (Control* a = f.ActiveControl())
        if (QWidget* w = face.widget(*a)) return w;
    return face.widget(f);
}

// The pixels of a control and of what is round it, as the window draws them.
QImage pixels(forms::Desktop_qt& face, forms::Form& f, const Control& c) {
    QWidget* haut = face.widget(f);
    QWidget* w = face.widget(c);
    if (!haut || !w || !w->isVisible()) return {};
    QRect r(w->mapTo(haut, QPoint(0, 0)), w->size());
    r.adjust(-5, -5, 5, 5);
    return haut->grab(r & haut->rect()).toImage();
}

std::string nom(const Control* c) { return c ? Nom_controle(*c) : "(aucun)"; }

// A field of an entry: a box, a list, an option, a check box. A folder or a
// file list is a chooser, whose Enter opens the folder or takes the file.
bool champ_entree(const Control* c) {
    if (dynamic_cast<const forms::DirListBox*>(c) || dynamic_cast<const forms::FileListBox*>(c)) return false;
    return dynamic_cast<const forms::TextBox*>(c) || dynamic_cast<const forms::ListBox*>(c) ||
           dynamic_cast<const forms::OptionButton*>(c) || dynamic_cast<const forms::CheckBox*>(c);
}

// A button: a picture the keys reach, a command button.
bool bouton(forms::Form& f, const Control* c) {
    if (!c->visible_effectif()) return false;
    if (dynamic_cast<const forms::CommandButton*>(c)) return true;
    if (auto* im = dynamic_cast<const forms::Image*>(c); im && im->Au_clavier()) return true;
    for (const forms::Bouton_image* b : forms::Survol_de(f).Boutons())
        if (&b->image() == c) return true;
    return false;
}

// The buttons placed in the container k itself.
std::vector<const Control*> boutons_de(forms::Form& f, const forms::Conteneur& k) {
    std::vector<const Control*> v;
    for (const Control* c : f.Controls())
        if (&c->Container() == &k && bouton(f, c)) v.push_back(c);
    return v;
}

const forms::Conteneur* au_dessus(const forms::Conteneur* k) {
    const Control* kc = const_cast<forms::Conteneur*>(k)->controle();
    return kc ? &kc->Container() : nullptr;
}

// The entry the control c stands in: the first container up from it that holds buttons
// of its own (or is `k`); none when there is no such.
const forms::Conteneur* entree_de(forms::Form& f, const Control& c, const forms::Conteneur* k = nullptr) {
    for (const forms::Conteneur* p = &c.Container(); p; p = au_dessus(p))
        if (p == k || !boutons_de(f, *p).empty()) return p;
    return nullptr;
}

// The field c belongs to the entry of the container k: it stands in k, or in a
// frame or a panel within k that holds no buttons of its own.
bool de_l_entree(forms::Form& f, const Control& c, const forms::Conteneur& k) { return entree_de(f, c, &k) == &k; }


std::string racine(const std::string& image) { return Nom_image(image); }

// What a picture or a command button does to an entry: 1 saves it, 2 drops it
// (cancel, close, quit).
int role(const Control* c) {
    if (auto* b = dynamic_cast<const forms::CommandButton*>(c)) {
        const std::string r = racine(b->Picture()), t = forms::Sans_marque(b->Caption());
        if (r == "valider" || r == "enregistrer" || t == "OK" || t == "Enregistrer" || t == "Valider") return 1;
        if (b->Cancel() || r == "annuler" || r == "quitter" || t == "Annuler" || t == "Quitter" || t == "Fermer") return 2;
        return 0;
    }
    auto* im = dynamic_cast<const forms::Image*>(c);
    if (!im) return 0;
    const std::string r = racine(im->Picture());
    if (r == "valider" || r == "enregistrer") return 1;
    if (r == "annuler" || r == "fermer" || r == "retour" || r == "quitter") return 2;
    return 0;
}

// The control drawn over the middle of a control, hiding it: a panel, a
// frame, a box... (a caption or a picture drawn over a picture hides nothing
// the clerk needs: the window puts them there).
const Control* dessus(forms::Desktop_qt& face, forms::Form& f, const Control& c) {
    QWidget* haut = face.widget(f);
    QWidget* w = face.widget(c);
    if (!haut || !w || !w->isVisible()) return nullptr;
    QWidget* x = haut->childAt(w->mapTo(haut, w->rect().center()));
    if (!x || x == w || w->isAncestorOf(x)) return nullptr;
    const Control* par = nullptr;
    for (const Control* k : f.Controls())
        if (QWidget* wk = face.widget(*k); wk && (wk == x || wk->isAncestorOf(x)) && (!par || face.widget(*par)->isAncestorOf(wk)))
            par = k;
    if (!par || dynamic_cast<const forms::Label*>(par) || dynamic_cast<const forms::Image*>(par) ||
        dynamic_cast<const forms::Shape*>(par))
        return nullptr;
    return par;
}

}  // namespace

std::string Nom_image(const std::string& image) {
    std::string n = image;
    if (auto p = n.find_last_of("/\\"); p != std::string::npos) n = n.substr(p + 1);
    if (auto p = n.rfind('.'); p != std::string::npos) n = n.substr(0, p);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

void Touche(forms::Desktop_qt& face, forms::Form& f, int cle_qt, int modificateurs, const QString& texte) {
    QWidget* w = qui_recoit(face, f);
    if (!w) return;
    QKeyEvent appui(QEvent::KeyPress, cle_qt, Qt::KeyboardModifiers(modificateurs), texte);
    QCoreApplication::sendEvent(w, &appui);
    if (!f.Loaded()) return;
    QWidget* w2 = qui_recoit(face, f);
    if (!w2) return;
    QKeyEvent relache(QEvent::KeyRelease, cle_qt, Qt::KeyboardModifiers(modificateurs), texte);
    QCoreApplication::sendEvent(w2, &relache);
}

void Clic(forms::Desktop_qt& face, const forms::Control& c) {
    QWidget* w = face.widget(c);
    if (!w) return;
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent appui(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent relache(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QPointer<QWidget> vivant(w);
    QCoreApplication::sendEvent(w, &appui);
    if (vivant) QCoreApplication::sendEvent(w, &relache);
}

void Clavier::Taper(forms::Form& f, const std::string& texte) {
    for (char c : texte) {
        int cle = 0;
        if (c >= '0' && c <= '9') cle = Qt::Key_0 + (c - '0');
        else if (c >= 'A' && c <= 'Z') cle = Qt::Key_A + (c - 'A');
        else if (c >= 'a' && c <= 'z') cle = Qt::Key_A + (c - 'a');
        else if (c == '.') cle = Qt::Key_Period;
        else if (c == ',') cle = Qt::Key_Comma;
        else if (c == '/') cle = Qt::Key_Slash;
        else if (c == ' ') cle = Qt::Key_Space;
        Touche(qt, f, cle, 0, QString(QChar(c)));
        if (!f.Visible()) return;
    }
}

void Clavier::Coller(forms::Form& f, const std::string& texte) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(texte));
    Touche(qt, f, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
}

bool Clavier::Aller(forms::Form& f, const forms::Control& c, bool arriere) {
    for (int i = 0; i < 120 && f.Visible(); ++i) {
        if (f.ActiveControl() == &c) return true;
        if (arriere)
            Touche(qt, f, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            Touche(qt, f, Qt::Key_Tab);
    }
    return f.ActiveControl() == &c;
}

std::vector<std::string> Clavier::Tour(forms::Form& f) {
    std::vector<std::string> tour;
    const Control* depart = f.ActiveControl();
    if (!depart) return tour;
    tour.push_back(nom(depart));
    for (int i = 0; i < 200 && f.Visible(); ++i) {
        Tab(f);
        const Control* a = f.ActiveControl();
        if (!a || a == depart) break;
        tour.push_back(nom(a));
    }
    return tour;
}

forms::Control* Controle(forms::Form& f, const std::string& nom, int index) {
    for (forms::Control* c : f.Controls())
        if (c->Name() == nom && c->Index() == index) return c;
    return nullptr;
}

forms::Control* Controle_nomme(forms::Form& f, const std::string& n) {
    for (forms::Control* c : f.Controls())
        if (nom(c) == n) return c;
    return nullptr;
}

std::vector<Defaut> Controler_clavier(forms::Desktop_qt& face, forms::Form& f, bool a_l_ouverture) {
    std::vector<Defaut> defauts;
    auto defaut = [&](const Control* c, std::string raison) { defauts.push_back({nom(c), "", std::move(raison)}); };
    std::set<const Control*> attendus = a_atteindre(f);
    // What a panel covers is out of reach while it does.
    for (auto it = attendus.begin(); it != attendus.end();) it = dessus(face, f, **it) ? attendus.erase(it) : std::next(it);
    if (attendus.empty()) return defauts;
    // The window takes the keys, as the clerk's window does, before anything is looked at.
    if (!Rendre_active(face.widget(f))) {
        defaut(nullptr, "la fenêtre ne devient pas active");
        return defauts;
    }

    // The first focus: in a field when the window has one.
    const Control* premier = f.ActiveControl();
    const bool a_un_champ = std::any_of(attendus.begin(), attendus.end(), [](const Control* c) { return c->champ(); });
    if (!a_l_ouverture) {
    } else if (!premier)
        defaut(nullptr, "aucun contrôle n'a le focus à l'ouverture");
    else if (a_un_champ && !premier->champ())
        defaut(premier, "le premier focus n'est pas dans un champ");

    // Tab round the window: every control to reach, once each, nothing else,
    // each showing its focus; Shift+Tab the same way back.
    const std::size_t n = attendus.size();
    std::vector<const Control*> tour;
    QImage avant_focus;
    const Control* precedent = f.ActiveControl();
    QImage image_precedent = precedent ? pixels(face, f, *precedent) : QImage();
    for (std::size_t i = 0; i < 2 * n + 2 && f.Visible(); ++i) {
        Touche(face, f, Qt::Key_Tab);
        if (!f.Visible()) break;
        // A window that lost the keys meanwhile (another one raised by the window
        // system) gets them back before its pictures are compared.
        Rendre_active(face.widget(f));
        const Control* a = f.ActiveControl();
        // What the control that had the focus looks like without it.
        if (precedent && precedent != a && !image_precedent.isNull() && precedent->visible_effectif()) {
            const QImage sans = pixels(face, f, *precedent);
            if (!sans.isNull() && sans == image_precedent) {
                defaut(precedent, "ne montre pas qu'il a le focus");
                // TV_CAPTURES_FOCUS=<folder>: the control with its focus and the
                // window once the focus left it, to look at.
                if (const char* d = std::getenv("TV_CAPTURES_FOCUS")) {
                    const QString base = QString("%1/%2_%3").arg(d, QString::fromStdString(f.Name()),
                                                                QString::fromStdString(nom(precedent)));
                    image_precedent.save(base + "_avec.png");
                    if (QWidget* haut = face.widget(f)) haut->grab().save(base + "_fenetre.png");
                }
            }
        }
        if (!a) {
            defaut(nullptr, "Tab laisse la fenêtre sans focus");
            break;
        }
        if (!tour.empty() && a == tour.front()) break;
        tour.push_back(a);
        precedent = a;
        image_precedent = pixels(face, f, *a);
    }
    std::set<const Control*> vus(tour.begin(), tour.end());
    for (const Control* c : attendus)
        if (!vus.count(c)) defaut(c, "Tab ne l'atteint pas");
    for (const Control* c : tour)
        if (!attendus.count(c)) defaut(c, "Tab s'arrête sur un contrôle caché, inactif ou qui n'agit pas");
    if (vus.size() != tour.size()) defaut(nullptr, "Tab passe deux fois par le même contrôle avant d'avoir fait le tour");

    // Reading order: in one container, Tab never goes back up a column, and
    // along a line it goes from left to right, in either language: the
    // layout is the same in both.
    // The round goes back to the window's start once: that step is not read.
    const std::vector<Control*> arrets = f.arrets_tabulation();
    const Control* debut = arrets.empty() ? nullptr : arrets.front();
    for (std::size_t i = 0; i < tour.size() && tour.size() > 1; ++i) {
        const Control* a = tour[i];
        const Control* b = tour[(i + 1) % tour.size()];
        if (b == debut) continue;
        if (&a->Container() != &b->Container()) continue;
        // Where the window says its order, the order is the window's.
        if (a->Rang_lecture() > 0 || b->Rang_lecture() > 0) continue;
        const Rect ra = place(*a), rb = place(*b);
        const int ha = ra.b - ra.h, hb = rb.b - rb.h, la = ra.d - ra.g, lb = rb.d - rb.g;
        const bool meme_ligne = 2 * recouvrement(ra.h, ra.b, rb.h, rb.b) >= std::min(ha, hb);
        const bool meme_colonne = 2 * recouvrement(ra.g, ra.d, rb.g, rb.d) >= std::min(la, lb);
        if (meme_colonne && rb.b <= ra.h)
            defaut(b, "Tab remonte de " + nom(a) + " à " + nom(b) + " dans la même colonne");
        else if (meme_ligne && !meme_colonne && rb.g < ra.g)
            defaut(b, std::string("Tab va de ") + nom(a) + " à " + nom(b) + " vers la gauche sur la même ligne");
    }

    // The focus never stands where the clerk cannot see it: under a panel
    // opened over the window.
    for (const Control* a : tour)
        if (const Control* par = dessus(face, f, *a)) defaut(a, "Tab s'y arrête sous " + nom(par) + ", qui le couvre");

    // The first focus: the first field in reading order (a box or a list
    // before an option or a check box).
    if (a_l_ouverture && premier && premier->champ() && !tour.empty()) {
        std::vector<const Control*> rond = tour;
        if (auto it = std::find(rond.begin(), rond.end(), debut); it != rond.end()) std::rotate(rond.begin(), it, rond.end());
        const Control* lu = nullptr;
        for (const Control* c : rond)
            if (c->champ() && !dynamic_cast<const forms::OptionButton*>(c) && !dynamic_cast<const forms::CheckBox*>(c)) {
                lu = c;
                break;
            }
        if (lu && lu != premier) defaut(premier, "le premier focus n'est pas le premier champ lu, " + nom(lu));
    }

    // An entry finished from the keys: in the container of each save picture,
    // the round goes through the fields first, then to the save picture, and
    // reaches a cancel or quit picture only after it.
    if (!tour.empty()) {
        std::vector<const Control*> rond = tour;
        if (auto it = std::find(rond.begin(), rond.end(), debut); it != rond.end()) std::rotate(rond.begin(), it, rond.end());
        for (const Control* s : tour) {
            if (role(s) != 1) continue;
            const forms::Conteneur& k = s->Container();
            // The round read from the first field of the save's entry.
            std::vector<const Control*> r = rond;
            auto champ_k = [&f, &k](const Control* c) { return champ_entree(c) && de_l_entree(f, *c, k); };
            auto p = std::find_if(r.begin(), r.end(), champ_k);
            if (p == r.end()) continue;
            std::rotate(r.begin(), p, r.end());
            const std::size_t i = std::find(r.begin(), r.end(), s) - r.begin();
            std::size_t dernier = 0;
            for (std::size_t j = 0; j < r.size(); ++j)
                if (champ_k(r[j])) dernier = j;
            if (dernier > i) {
                defaut(s, "Tab atteint " + nom(s) + " avant le champ " + nom(r[dernier]));
                continue;
            }
            for (std::size_t j = 1; j < i; ++j)
                if (role(r[j]) == 2) defaut(r[j], "Tab atteint " + nom(r[j]) + " avant " + nom(s) + ", après le champ " + nom(r[0]));
        }
    }

    // Shift+Tab: the same round, the other way.
    if (f.Visible() && !tour.empty()) {
        std::vector<const Control*> retour;
        for (std::size_t i = 0; i < tour.size() && f.Visible(); ++i) {
            Touche(face, f, Qt::Key_Backtab, Qt::ShiftModifier);
            retour.push_back(f.ActiveControl());
        }
        std::vector<const Control*> attendu;
        for (std::size_t i = 1; i <= tour.size(); ++i) attendu.push_back(tour[(tour.size() - i) % tour.size()]);
        if (retour != attendu) defaut(nullptr, "Maj+Tab ne refait pas le tour de Tab à l'envers");
    }
    // The focus back where it was at the opening.
    if (premier && f.Visible() && premier->visible_effectif() && premier->actif_effectif())
        face.executer([premier] { const_cast<Control*>(premier)->SetFocus(); });
    return defauts;
}

std::vector<Defaut> Controler_echap(forms::Desktop_qt& face, forms::Form& f) {
    if (!f.Visible() || !f.Modal()) return {};
    bool a_une_sortie = f.ControlBox();
    for (const Control* c : f.Controls()) {
        if (!arret_possible(*c)) continue;
        if (auto* b = dynamic_cast<const forms::CommandButton*>(c); b && b->Cancel()) a_une_sortie = true;
        if (auto* im = dynamic_cast<const forms::Image*>(c)) {
            const std::string r = racine(im->Picture());
            if (r == "annuler" || r == "fermer" || r == "retour" || r == "quitter") a_une_sortie = true;
        }
    }
    if (!a_une_sortie) return {};
    // Each Escape cancels the innermost level (a panel opened over the window),
    // the last one the window itself.
    for (int i = 0; i < 4 && f.Visible(); ++i) Touche(face, f, Qt::Key_Escape, 0, QString(QChar(27)));
    if (f.Visible()) return {{f.Name(), "", "Échap ne ferme pas la fenêtre, qui a un bouton pour l'annuler ou la fermer"}};
    return {};
}

// ---- Typed work, deletions, clicks ---------------------------------------------

namespace {

// A box the clerk types in: a text box not locked, a combo box with a text of its own.
bool tapable(const Control* c) {
    if (!c || !c->visible_effectif() || !c->actif_effectif()) return false;
    if (auto* t = dynamic_cast<const forms::TextBox*>(c)) return !t->Locked();
    if (auto* b = dynamic_cast<const forms::ComboBox*>(c)) return b->Style() != forms::vbComboDropdownList;
    return false;
}

std::string texte_de(const Control* c) {
    if (auto* t = dynamic_cast<const forms::TextBox*>(c)) return t->Text();
    if (auto* b = dynamic_cast<const forms::ComboBox*>(c)) return b->Text();
    return {};
}

// What the clerk types in a box of that kind: the keys, one after the other.
QString valeur(const Control* c) {
    auto* t = dynamic_cast<const forms::TextBox*>(c);
    if (!t) return QStringLiteral("ESSAI");
    switch (t->genre()) {
        case forms::TextBox::Genre::Date: return QStringLiteral("15032025");
        case forms::TextBox::Genre::Montant:
        case forms::TextBox::Genre::Nombre: return QStringLiteral("125.5");
        case forms::TextBox::Genre::Chiffres: return QStringLiteral("12");
        default: return QStringLiteral("ESSAI");
    }
}

bool question(int flags) {
    const int b = flags & 7;
    return b == forms::vbYesNo || b == forms::vbOKCancel || b == forms::vbYesNoCancel;
}


// The picture of that role shown, enabled, the first of the window (a
// keyboard button first).
forms::Image* image_de(forms::Form& f, const std::function<bool(const std::string&)>& nom) {
    forms::Image* r = nullptr;
    for (Control* c : f.Controls()) {
        auto* im = dynamic_cast<forms::Image*>(c);
        if (!im || !arret_possible(*im) || !nom(racine(im->Picture()))) continue;
        if (!r || (im->Au_clavier() && !r->Au_clavier())) r = im;
    }
    return r;
}

// Types the keys of a value of the box's kind in the box that has the focus.
void taper_valeur(Face_controle& face, forms::Form& f, const Control* c) {
    for (QChar ch : valeur(c)) {
        Touche(face, f, ch.unicode() >= '0' && ch.unicode() <= '9' ? Qt::Key_0 + (ch.unicode() - '0') : Qt::Key_A, 0, QString(ch));
        if (!f.Visible()) return;
    }
}

// Types in every field Tab reaches from the first, then checks that the keys
// that leave keep the work.
void saisie_et_sorties(Face_controle& face, forms::Form& f, const std::string& etat, std::vector<Defaut>& defauts) {
    auto defaut = [&](const Control* c, std::string raison) {
        defauts.push_back({nom(c), "", etat + std::move(raison)});
    };
    std::vector<Control*> arrets = f.arrets_tabulation();
    Control* premier = f.ActiveControl();
    if (!tapable(premier)) {
        premier = nullptr;
        for (Control* c : arrets)
            if (tapable(c)) {
                premier = c;
                break;
            }
    }
    if (!premier) return;
    Rendre_active(face.widget(f));
    {
        Reponses r(face, false);
        face.executer([premier] { premier->SetFocus(); });
    }
    std::vector<const Control*> tapes;
    std::vector<std::pair<const Control*, std::string>> avant;  // each box's text before the keys
    const Control* dernier = nullptr;
    const Control* apres = nullptr;
    {
        Reponses r(face, false);
        for (std::size_t i = 0; i < 2 * arrets.size() + 2 && f.Visible(); ++i) {
            Control* a = f.ActiveControl();
            if (!a) break;
            if (std::find(tapes.begin(), tapes.end(), a) != tapes.end()) break;  // round done
            if (tapable(a)) {
                avant.emplace_back(a, texte_de(a));
                taper_valeur(face, f, a);
                tapes.push_back(a);
                dernier = a;
            }
            if (!f.Visible()) break;
            Touche(face, f, Qt::Key_Tab);
            if (a == dernier) apres = f.ActiveControl();
        }
        if (!f.Visible()) {
            defaut(dernier, "la fenêtre se ferme pendant la saisie, sans Échap ni Quitter");
            return;
        }
    }
    // Where Tab goes from the last field: never to a cancel or quit before the
    // save, in a window that has one (a search closes with Enter in its box).
    const bool a_une_sauvegarde = image_de(f, [](const std::string& n) { return n == "valider" || n == "enregistrer"; });
    if (dernier && apres && role(apres) == 2 && a_une_sauvegarde)
        defaut(apres, "Tab après le dernier champ " + nom(dernier) + " mène à " + nom(apres) + ", qui annule ou quitte");
    // What stayed typed (a box a check emptied, or whose rule refused the keys,
    // or that says its text is no work, holds none).
    std::vector<std::pair<const Control*, std::string>> travail;
    for (const auto& [c, t] : avant)
        if (c->visible_effectif() && !c->Sans_travail() && !texte_de(c).empty() && texte_de(c) != t)
            travail.emplace_back(c, texte_de(c));
    if (travail.empty()) return;
    auto garde = [&](const std::string& geste) {
        bool pose = false, oui = false;
        std::string q;
        for (const auto& b : face.vues)
            if (question(b.flags)) {
                pose = true;
                if (!Non_par_defaut(b.flags)) {
                    oui = true;
                    q = b.texte;
                }
            }
        if (oui) defaut(nullptr, geste + " : la question « " + q + " » a Oui pour réponse par défaut");
        bool perdu = !f.Visible();
        for (const auto& [c, t] : travail)
            if (!perdu && (!c->visible_effectif() || texte_de(c) != t)) perdu = true;
        if (perdu)
            defaut(nullptr, geste + (pose ? " perd la saisie malgré la réponse par défaut" : " perd la saisie sans question"));
        return !perdu;
    };
    // Escape, from the last field typed in.
    {
        Reponses r(face, false);
        if (Control* d = const_cast<Control*>(dernier); d && d->visible_effectif() && d->actif_effectif())
            face.executer([d] { d->SetFocus(); });
        Touche(face, f, Qt::Key_Escape, 0, QString(QChar(27)));
        if (!garde("Échap")) return;
    }
    // The close box.
    if (f.ControlBox()) {
        Reponses r(face, false);
        if (QWidget* w = face.widget(f)) w->close();
        QCoreApplication::processEvents();
        if (!garde("La case de fermeture")) return;
    }
    // Enter on the quit picture, then a click of the mouse on it: the one rule.
    forms::Image* q = image_de(f, [](const std::string& n) { return n == "quitter"; });
    if (q && q->Au_clavier()) {
        Reponses r(face, false);
        face.executer([q] { q->SetFocus(); });
        if (f.ActiveControl() == q) {
            Touche(face, f, Qt::Key_Return, 0, QString(QChar(13)));
            if (!garde("Entrée sur Quitter")) return;
        }
    }
    if (q && arret_possible(*q)) {
        Reponses r(face, false);
        Clic(face, *q);
        if (!garde("Un clic sur Quitter")) return;
    }
}

}  // namespace

std::vector<Defaut> Controler_saisie(Face_controle& face, forms::Form& f) {
    std::vector<Defaut> defauts;
    if (f.Visible()) saisie_et_sorties(face, f, "", defauts);
    return defauts;
}

std::vector<Defaut> Controler_nouveau(Face_controle& face, forms::Form& f, bool* ouverte) {
    std::vector<Defaut> defauts;
    if (ouverte) *ouverte = false;
    if (!f.Visible()) return defauts;
    forms::Image* nouveau = image_de(f, [](const std::string& n) { return n == "nouveau"; });
    if (!nouveau) return defauts;
    const std::vector<Control*> avant = f.arrets_tabulation();
    {
        Reponses r(face, false);
        face.executer([nouveau] { nouveau->User_click(); });
    }
    if (!f.Visible()) return defauts;
    // The entry opened: fields shown that were not.
    std::vector<Control*> nouveaux;
    for (Control* c : f.arrets_tabulation())
        if (tapable(c) && std::find(avant.begin(), avant.end(), c) == avant.end()) nouveaux.push_back(c);
    if (nouveaux.empty()) return defauts;
    if (ouverte) *ouverte = true;
    const std::string etat = "après « nouveau » : ";
    Rendre_active(face.widget(f));
    // The first focus: the entry's first field in the order Tab reads it.
    Control* a = f.ActiveControl();
    if (!a || !a->champ())
        defauts.push_back({nom(a), "", etat + "le premier focus n'est pas dans un champ"});
    else if (std::find(nouveaux.begin(), nouveaux.end(), a) != nouveaux.end() && a != nouveaux.front())
        defauts.push_back({nom(a), "", etat + "le premier focus n'est pas le premier champ lu, " + nom(nouveaux.front())});
    for (Defaut& d : Controler_clavier(face, f, false)) {
        d.raison = etat + d.raison;
        defauts.push_back(std::move(d));
    }
    if (f.Visible()) saisie_et_sorties(face, f, etat, defauts);
    return defauts;
}

std::vector<Defaut> Controler_suppressions(Face_controle& face, forms::Form& f) {
    std::vector<Defaut> defauts;
    std::vector<forms::Image*> images;
    for (Control* c : f.Controls())
        if (auto* im = dynamic_cast<forms::Image*>(c); im && arret_possible(*im)) {
            const std::string r = racine(im->Picture());
            if (r == "supprimer" || r == "effacer" || r == "corbeille") images.push_back(im);
        }
    for (forms::Image* im : images) {
        if (!f.Visible()) break;
        if (!arret_possible(*im)) continue;
        Reponses r(face, true);
        face.executer([im] { im->User_click(); });
        for (const auto& b : face.vues) {
            if (!question(b.flags)) continue;
            if (!Non_par_defaut(b.flags))
                defauts.push_back({nom(im), b.texte, "la confirmation a Oui pour bouton par défaut : Entrée supprime"});
            // What goes: a number or a name beside the words of the question.
            std::string reste = " " + b.texte + " ";
            for (const char* mot : {"Confirmer", "confirmer", "suppression", "supression", "Suppression", "annulation",
                                    "Annulation", "de", "la", "ligne", "du", "?", ":", "!"}) {
                const std::string m = std::string(" ") + mot + " ";
                for (std::size_t p; (p = reste.find(m)) != std::string::npos;) reste.replace(p, m.size(), " ");
            }
            if (reste.find_first_not_of(' ') == std::string::npos)
                defauts.push_back({nom(im), b.texte, "la confirmation ne nomme pas ce qui sera supprimé"});
        }
    }
    return defauts;
}

// ---- Enter through an entry, a choice made again, a search left --------------------

namespace {

// The fields of an entry in reading order, an option group (the options of one
// container read side by side) as one field.
std::vector<std::vector<Control*>> unites(const std::vector<Control*>& champs) {
    std::vector<std::vector<Control*>> v;
    for (Control* c : champs) {
        if (dynamic_cast<forms::OptionButton*>(c) && !v.empty() && dynamic_cast<forms::OptionButton*>(v.back().front()) &&
            &v.back().front()->Container() == &c->Container())
            v.back().push_back(c);
        else
            v.push_back({c});
    }
    return v;
}

std::string nom_unite(const std::vector<Control*>& u) {
    return u.size() == 1 ? nom(u.front()) : nom(u.front()) + "…" + nom(u.back());
}


// The texts of the boxes shown.
std::vector<std::pair<const Control*, std::string>> textes(forms::Form& f) {
    std::vector<std::pair<const Control*, std::string>> v;
    for (const Control* c : f.Controls())
        if ((dynamic_cast<const forms::TextBox*>(c) || dynamic_cast<const forms::ComboBox*>(c)) && c->visible_effectif())
            v.emplace_back(c, texte_de(c));
    return v;
}

}  // namespace

namespace {

// The control c stands in the container k, or in one within it.
bool dans(const Control& c, const forms::Conteneur& k) {
    for (const forms::Conteneur* p = &c.Container(); p; p = au_dessus(p))
        if (p == &k) return true;
    return false;
}

// A refusal that says why the focus stays: a box with the critical or the
// warning icon, no question (a save's success has another icon, or none).
bool refus(const Face_controle::Boite_vue& b) {
    const int icone = b.flags & 0x70;
    return !question(b.flags) && (icone == forms::vbCritical || icone == forms::vbExclamation);
}

}  // namespace

std::string Focus_cache(forms::Desktop_qt& face, forms::Form& f) {
    const Control* a = f.ActiveControl();
    if (!a) return "laisse la fenêtre sans focus";
    if (!a->visible_effectif() || !a->actif_effectif()) return "laisse le focus sur " + nom(a) + ", caché ou inactif";
    if (const Control* par = dessus(face, f, *a)) return "laisse le focus sur " + nom(a) + ", sous " + nom(par);
    if (f.couvert(*a)) return "laisse le focus sur " + nom(a) + ", couvert par un panneau";
    // A grid that an entry opened over a part of it: the keys typed next go to
    // a list the clerk is not working in.
    if (dynamic_cast<const forms::Grid*>(a)) {
        const Rect g = place(*a);
        const long aire = long(g.d - g.g) * long(g.b - g.h);
        for (const Control* k : f.Controls()) {
            auto* conteneur = dynamic_cast<const forms::Conteneur*>(k);
            if (!conteneur || dynamic_cast<const forms::TabControl*>(k) || !k->visible_effectif() ||
                dans(*a, *conteneur) || boutons_de(f, *conteneur).empty())
                continue;
            const Rect p = place(*k);
            const long commun = long(recouvrement(g.g, g.d, p.g, p.d)) * long(recouvrement(g.h, g.b, p.h, p.b));
            if (aire > 0 && 8 * commun >= aire) return "laisse le focus sur " + nom(a) + ", derrière la saisie " + nom(k);
        }
    }
    return {};
}

namespace {

// An entry the keys finish: a save, and the fields of its container in the
// order Tab reads them, an option group as one.
struct Entree_a_parcourir {
    Control* sauvegarde;
    const forms::Conteneur* conteneur;
    std::vector<std::vector<Control*>> unites;

    // The field that holds c; unites.size() for a control outside the entry.
    std::size_t unite_de(const Control* c) const {
        for (std::size_t i = 0; i < unites.size(); ++i)
            if (std::find(unites[i].begin(), unites[i].end(), c) != unites[i].end()) return i;
        return unites.size();
    }
    std::string nom_champ(std::size_t i) const { return nom_unite(unites[i]); }
};

// The entry of the save s, as the window stands now: the fields of its
// container; none when it has none or when an entry walked before (`deja`,
// by their first field) had them.
std::optional<Entree_a_parcourir> Entree_de_la_sauvegarde(forms::Form& f, Control* s, std::set<const Control*>& deja) {
    const forms::Conteneur& k = s->Container();
    std::vector<std::vector<Control*>> champs = Champs_de(f, k);
    if (champs.empty() || !deja.insert(champs.front().front()).second) return std::nullopt;
    return Entree_a_parcourir{s, &k, std::move(champs)};
}

// What one Enter in a field did.
struct Apres_entree {
    bool fermee = false;          // the window closed
    bool en_tapant = false;       // ... while a value was typed, before the Enter
    const Control* focus = nullptr;
    std::size_t unite = 0;        // the field the focus went to (the entry's size: outside it)
    std::string cache;            // where the clerk cannot see the focus, when so
    std::vector<Face_controle::Boite_vue> vues;  // the boxes the Enter showed
    bool dit() const { return !vues.empty() && std::all_of(vues.begin(), vues.end(), refus); }
};

// Enter in the field i of the entry, the focus there: a value typed first in
// an empty box or chosen in a list with nothing chosen when `remplir`; when
// the box was left as it was (`remplir` false) and Enter stays on it with a
// refusal that says why, the value is typed and Enter pressed once more.
Apres_entree Presser_entree(Face_controle& face, forms::Form& f, const Entree_a_parcourir& e, std::size_t i, bool remplir) {
    Apres_entree r;
    Control* a = f.ActiveControl();
    for (int essai = 0; essai < 2; ++essai) {
        const bool taper = remplir || essai == 1;
        if (taper && tapable(a) && rt::Trim(texte_de(a)).empty()) taper_valeur(face, f, a);
        if (auto* l = dynamic_cast<forms::ListBox*>(a); taper && l && l->ListIndex() < 0 && l->ListCount() > 0)
            Touche(face, f, Qt::Key_Down);
        r.fermee = r.en_tapant = !f.Visible();
        if (r.fermee) return r;
        face.vues.clear();
        Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r"));
        r.vues = face.vues;
        r.fermee = !f.Visible();
        if (r.fermee) return r;
        r.focus = f.ActiveControl();
        r.unite = e.unite_de(r.focus);
        r.cache = Focus_cache(face, f);
        if (!r.cache.empty()) return r;
        // Told why the focus stays: the walk goes on once the box holds a value.
        if (!(r.unite == i && r.dit() && !remplir && essai == 0)) return r;
    }
    return r;
}

// The fault of that Enter in the field i (`a`, the control that had the focus),
// if any, Enter being to lead to the field `suivant` (the entry's size: to save
// it, refuse it in words or go round); true when the walk of the entry goes on
// to that field.
bool Juger_entree(Face_controle& face, forms::Form& f, const Entree_a_parcourir& e, std::size_t i, std::size_t suivant,
                  const Control* a, const Apres_entree& r, std::vector<Defaut>& defauts) {
    const bool dernier = suivant >= e.unites.size();
    const std::string ici = "Entrée dans " + nom(a) + " ";
    const std::string avant = dernier ? " au dernier champ de la saisie de " + nom(e.sauvegarde)
                                      : " avant le champ " + e.nom_champ(suivant) + " de la saisie de " + nom(e.sauvegarde);
    auto defaut = [&](const std::string& texte, std::string raison) { defauts.push_back({nom(a), texte, std::move(raison)}); };
    if (r.fermee) {
        // The last field's Enter may save and close; no other.
        if (!dernier && !r.en_tapant) defaut("", ici + "ferme la fenêtre" + avant);
        return false;
    }
    if (!r.cache.empty()) {
        defaut("", ici + r.cache + avant);
        return false;
    }
    if (!dernier && r.unite == suivant) return true;  // a warning on the way is no save
    const std::string message = r.vues.empty() ? "" : r.vues.front().texte;
    if (r.unite == i && r.vues.empty()) {
        // Enter stays without a word: a fault where Tab goes on.
        Touche(face, f, Qt::Key_Tab);
        const Control* t = f.ActiveControl();
        if (f.Visible() && t && t != a && e.unite_de(t) != i)
            defaut("", ici + "reste sans un mot alors que Tab va à " + nom(t) + avant);
        return false;
    }
    if (dernier) {
        // Saved, refused or gone round: the focus stays in the entry while it
        // shows. Enter that only reaches the save, as Tab does, has not saved.
        if (r.focus == e.sauvegarde && r.vues.empty())
            defaut("", ici + "mène à " + nom(e.sauvegarde) + " sans enregistrer" + avant);
        else if (e.unites.front().front()->visible_effectif() && e.conteneur->visible_effectif() && r.focus &&
                 !dans(*r.focus, *e.conteneur))
            defaut(message, ici + "mène à " + nom(r.focus) + ", hors de la saisie" + avant);
        return false;
    }
    if (r.unite == i && r.dit()) return false;  // says why the focus stays
    if (!r.vues.empty())
        defaut(message, ici + "montre un message" + avant);
    else if (r.unite == e.unites.size())
        defaut("", ici + "mène à " + nom(r.focus) + avant);
    else
        defaut("", ici + "mène à " + e.nom_champ(r.unite) + avant);
    return false;
}

// A box the clerk reads a value in: a text box (locked too), a combo box with
// a text of its own. A list to choose from is none (a chapter's list, from
// which Tab goes through the grid of its articles before the entry's boxes).
bool boite(const Control* c) {
    if (auto* b = dynamic_cast<const forms::ComboBox*>(c)) return b->Style() != forms::vbComboDropdownList;
    return dynamic_cast<const forms::TextBox*>(c) != nullptr;
}

// Enter went on from the box `a` to the box `b`, which has the focus: Tab from
// `a` must reach `b` too, passing nothing but fields on the way (a box, a list,
// an option), never a picture or a button first. The focus is left on `b`, as
// Enter left it.
void Juger_tab_vers(Face_controle& face, forms::Form& f, Control* a, Control* b, std::vector<Defaut>& defauts) {
    face.executer([a] { a->SetFocus(); });
    // A box that does not let the focus go back (a refusal of `b`'s) leaves nothing to judge.
    if (f.Visible() && f.ActiveControl() == a) {
        const std::size_t arrets = f.arrets_tabulation().size();
        const Control* ici = a;
        for (std::size_t n = 0; n < arrets && f.Visible(); ++n) {
            Touche(face, f, Qt::Key_Tab);
            const Control* t = f.ActiveControl();
            // Reached; or the focus kept where it was (a refusal that says why)
            // or gone round: the round of Tab is judged on its own.
            if (t == b || !t || t == ici || t == a) break;
            if (!champ_entree(t)) {
                defauts.push_back({nom(a), "", "Tab depuis " + nom(a) + " atteint " + nom(t) + " avant " + nom(b) + ", où va Entrée"});
                break;
            }
            ici = t;
        }
    }
    if (f.Visible() && f.ActiveControl() != b && arret_possible(*b)) face.executer([b] { b->SetFocus(); });
}

}  // namespace

std::vector<Defaut> Controler_entree(Face_controle& face, forms::Form& f, Remplissage remplissage) {
    std::vector<Defaut> defauts;
    if (!f.Visible()) return defauts;
    std::set<const Control*> deja;
    for (Control* s : f.arrets_tabulation()) {
        if (role(s) != 1 || !f.Visible() || !arret_possible(*s)) continue;
        const std::optional<Entree_a_parcourir> e = Entree_de_la_sauvegarde(f, s, deja);
        if (!e) continue;
        Rendre_active(face.widget(f));
        Reponses r(face, true);
        Control* premier = e->unites.front().front();
        face.executer([premier] { premier->SetFocus(); });
        if (e->unite_de(f.ActiveControl()) != 0) continue;
        // From field to field, each Enter leading where the window's own keys
        // take it (touches_des_fenetres.h), else to the next field read, until
        // the entry is saved, refused, or gone round to a field met before.
        std::set<std::size_t> vus;
        for (std::size_t i = 0; i < e->unites.size() && f.Visible() && vus.insert(i).second;) {
            Control* a = f.ActiveControl();
            std::size_t suivant = i + 1;
            if (const Mouvement* m = Mouvement_de(f.Name(), "Entrée", nom(a)))
                suivant = m->image ? e->unites.size() : e->unite_de(Controle_nomme(f, m->vers));
            const Apres_entree apres = Presser_entree(face, f, *e, i, remplissage == Remplissage::Tapee);
            const bool suite = Juger_entree(face, f, *e, i, suivant, a, apres, defauts);
            if (apres.fermee) return defauts;
            if (!suite) break;
            // Tab goes on as Enter does, to the field after; a chain that goes
            // back to a field read before is left to the keys.
            if (Control* b = f.ActiveControl(); suivant > i && boite(a) && boite(b)) Juger_tab_vers(face, f, a, b, defauts);
            if (e->unite_de(f.ActiveControl()) != suivant) break;
            i = suivant;
        }
    }
    return defauts;
}

std::vector<Defaut> Controler_rechoix(Face_controle& face, forms::Form& f) {
    std::vector<Defaut> defauts;
    if (!f.Visible()) return defauts;
    Rendre_active(face.widget(f));
    Reponses r(face, true);
    // A value typed in every box Tab reaches.
    for (Control* c : f.arrets_tabulation()) {
        if (!f.Visible()) return defauts;
        if (!tapable(c)) continue;
        face.executer([c] { c->SetFocus(); });
        if (f.ActiveControl() == c) taper_valeur(face, f, c);
    }
    if (!f.Visible()) return defauts;
    auto avant = textes(f);
    auto comparer = [&](const std::string& geste) {
        if (!f.Visible()) return;
        for (const auto& [c, t] : avant)
            if (c->visible_effectif() && texte_de(c) != t)
                defauts.push_back({nom(c), t, geste + " change le texte de " + nom(c) + " en « " + texte_de(c) + " »"});
        avant = textes(f);
    };
    // Each list and grid of the round: its current choice clicked, then Enter on it.
    std::vector<std::pair<std::string, int>> listes;
    for (Control* c : f.arrets_tabulation())
        if (dynamic_cast<forms::ListBox*>(c) || dynamic_cast<forms::Grid*>(c)) listes.emplace_back(c->Name(), c->Index());
    for (const auto& [n, k] : listes) {
        Control* c = Controle(f, n, k);
        if (!f.Visible() || !c || !arret_possible(*c)) continue;
        const std::string geste = "choisir à nouveau le choix de " + nom(c);
        if (auto* l = dynamic_cast<forms::ListBox*>(c)) {
            const int i = l->ListIndex();
            if (i < 0) continue;
            face.executer([l, i] { l->User_click(i); });
        } else if (auto* g = dynamic_cast<forms::Grid*>(c)) {
            if (g->Rows() <= g->FixedRows() || g->Row() < g->FixedRows()) continue;
            const int ligne = g->Row(), col = g->Col();
            face.executer([g, ligne, col] { g->User_click(ligne, col); });
        }
        comparer(geste + " (un clic)");
        if (!f.Visible() || !arret_possible(*c)) continue;
        face.executer([c] { c->SetFocus(); });
        if (f.ActiveControl() != c) continue;
        Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r"));
        comparer(geste + " (Entrée)");
    }
    // Each chapter panel shown again and its chapter taken again.
    for (budget::Panneau_chapitres* p : budget::Panneau_chapitres::De(f)) {
        if (!f.Visible() || p->Ouvert()) continue;
        Touche(face, f, Qt::Key_F2);
        if (!p->Ouvert() || f.ActiveControl() != &p->Liste()) continue;
        Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r"));
        comparer("reprendre le chapitre choisi");
    }
    return defauts;
}

std::vector<Defaut> Controler_recherche(Face_controle& face, forms::Form& f, Sortie sortie, bool* a_des_criteres) {
    std::vector<Defaut> defauts;
    if (a_des_criteres) *a_des_criteres = false;
    if (!f.Visible()) return defauts;
    // The boxes of a search.
    const std::set<std::string> de_recherche = {"rechercher", "valider", "imprimer", "agents",
                                                "quitter",    "annuler", "fermer",   "retour"};
    auto critere = [&](const Control* c) {
        if (!tapable(c)) return false;
        const forms::Conteneur* k = entree_de(f, *c);
        if (!k) return false;
        bool cherche = false;
        for (const Control* x : boutons_de(f, *k)) {
            auto* im = dynamic_cast<const forms::Image*>(x);
            if (!im) continue;
            const std::string r = racine(im->Picture());
            if (!de_recherche.count(r)) return false;
            cherche = cherche || r == "rechercher";
        }
        return cherche;
    };
    std::vector<Control*> criteres;
    for (Control* c : f.arrets_tabulation())
        if (critere(c)) criteres.push_back(c);
    if (criteres.empty()) return defauts;
    if (a_des_criteres) *a_des_criteres = true;
    Rendre_active(face.widget(f));
    Reponses r(face, true);
    std::string tapes;
    for (Control* c : criteres) {
        if (!f.Visible()) return defauts;
        face.executer([c] { c->SetFocus(); });
        if (f.ActiveControl() != c) continue;
        taper_valeur(face, f, c);
        tapes += (tapes.empty() ? "" : ", ") + nom(c);
    }
    if (!f.Visible()) return defauts;
    face.vues.clear();
    std::string geste;
    if (sortie == Sortie::Echap) {
        geste = "Échap";
        Touche(face, f, Qt::Key_Escape, 0, QString(QChar(27)));
    } else {
        forms::Image* q = image_de(f, [](const std::string& n) { return n == "quitter"; });
        if (!q || !q->Au_clavier()) return defauts;
        geste = "Entrée sur " + nom(q);
        face.executer([q] { q->SetFocus(); });
        if (f.ActiveControl() != q) return defauts;
        Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r"));
    }
    for (const auto& b : face.vues)
        if (question(b.flags))
            defauts.push_back({nom(criteres.front()), b.texte,
                               geste + " avec les seuls critères de recherche tapés (" + tapes + ") pose une question"});
    // The search closed, the focus is back where the clerk sees it.
    if (f.Visible())
        if (const std::string cache = Focus_cache(face, f); !cache.empty())
            defauts.push_back({nom(criteres.front()), "", geste + " depuis la recherche " + cache});
    return defauts;
}

bool Rendre_active(forms::Desktop_qt& face, forms::Form& f) { return Rendre_active(face.widget(f)); }

bool Tapable(const Control* c) { return tapable(c); }

std::string Texte_de(const Control* c) { return texte_de(c); }

int Role(const Control* c) { return role(c); }

const forms::Conteneur* Entree_de(forms::Form& f, const Control& c) { return entree_de(f, c); }

std::vector<std::vector<Control*>> Champs_de(forms::Form& f, const forms::Conteneur& k) {
    std::vector<Control*> champs;
    for (Control* c : f.arrets_tabulation())
        if (champ_entree(c) && de_l_entree(f, *c, k)) champs.push_back(c);
    return unites(champs);
}

bool Question(int flags) { return question(flags); }

}  // namespace test_ecrans
