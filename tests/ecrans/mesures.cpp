#include "tests/ecrans/mesures.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/libelles.h"
#include "platform/forms/survol.h"
#include "platform/forms/tab.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/nombres.h"
#include "tests/ecrans/livre_exemple.h"

namespace test_ecrans {

std::string Nom_controle(const forms::Control& c) {
    return c.Index() >= 0 ? c.Name() + "(" + std::to_string(c.Index()) + ")" : c.Name();
}

QString Nombre_a_l_envers(const QFont& f, const QString& texte, Qt::LayoutDirection sens) {
    const std::string brut = texte.toStdString();
    const std::vector<rt::Plage> nombres = rt::Nombres_du_texte(brut);
    if (nombres.empty()) return {};
    // Code points to UTF-16 positions (the letters here are all of the first plane,
    // but a stray one of another must not shift the rest).
    std::vector<int> u16;
    for (int i = 0; i < texte.size(); ++i)
        if (!texte[i].isLowSurrogate()) u16.push_back(i);
    u16.push_back(int(texte.size()));
    QTextLayout mise(texte, f);
    QTextOption o;
    o.setTextDirection(sens);
    mise.setTextOption(o);
    mise.beginLayout();
    QTextLine ligne = mise.createLine();
    if (!ligne.isValid()) {
        mise.endLayout();
        return {};
    }
    ligne.setLineWidth(1e6);
    mise.endLayout();
    // Where each sign and digit is drawn, in the order they are written: a
    // number reads right when they stand from left to right.
    for (const rt::Plage& n : nombres) {
        if (n.fin > u16.size() - 1) continue;
        double avant = -1e9;
        for (size_t i = n.debut; i < n.fin; ++i) {
            if (texte[u16[i]].isSpace()) continue;
            const QList<QGlyphRun> g = ligne.glyphRuns(u16[i], u16[i + 1] - u16[i]);
            if (g.isEmpty() || g.front().positions().isEmpty()) continue;
            const double x = g.front().positions().front().x();
            if (x <= avant) return texte.mid(u16[n.debut], u16[n.fin] - u16[n.debut]);
            avant = x;
        }
    }
    return {};
}

QRect Place_dans_fenetre(const forms::Control& c) {
    int x = c.Left(), y = c.Top();
    for (const forms::Conteneur* k = &c.Container(); k;) {
        const forms::Control* kc = const_cast<forms::Conteneur*>(k)->controle();
        if (!kc) break;
        x += kc->Left();
        y += kc->Top();
        k = &kc->Container();
    }
    return QRect(x, y, c.Width(), c.Height());
}

namespace {

using forms::Control;

// A text as the check reports it: without the isolates that keep its numbers in order.
std::string u8(const QString& s) {
    QString t = s;
    t.remove(QChar(0x2066)).remove(QChar(0x2069));
    return t.toStdString();
}

// ---- Texts and their letters -------------------------------------------------------

// Where the letters of a text fall when it is drawn in `r` as the face draws it
// (font, alignment, direction), nothing clipped: found on the drawn pixels, so
// that the glyphs an Arabic text takes from another font count with their own
// heights and widths.
QRect encre(const QFont& f, const QRect& r, int drapeaux, const QString& t, Qt::LayoutDirection sens) {
    const int marge = std::max(64, r.height() * 2);
    QImage image(r.width() + 2 * marge + 400, r.height() + 2 * marge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(f);
        p.setLayoutDirection(sens);
        p.setPen(Qt::black);
        // Room on the right too: a text wider than its place runs out on the side
        // its alignment leaves free.
        p.drawText(QRect(marge, marge, r.width(), r.height()), drapeaux | Qt::TextDontClip, t);
    }
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* ligne = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(ligne[x]) >= 96) {  // a pixel one sees, not the faint edge of a stroke
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return {};
    return QRect(x0 - marge + r.left(), y0 - marge + r.top(), x1 - x0 + 1, y1 - y0 + 1);
}

// One line of a text: its advance without the blanks around it.
int largeur(const QFont& f, const QString& t) { return QFontMetrics(f).horizontalAdvance(t.trimmed()); }

// ---- The window's widgets ----------------------------------------------------------

QRect dans_fenetre(QWidget* w, const QRect& r, QWidget* haut) { return QRect(w->mapTo(haut, r.topLeft()), r.size()); }

// What the containers of `w` let show of it, in the window's coordinates.
QRect visible(QWidget* w, QWidget* haut) {
    QRect r = dans_fenetre(w, w->rect(), haut);
    for (QWidget* p = w->parentWidget(); p && p != haut; p = p->parentWidget())
        r &= dans_fenetre(p, p->rect(), haut);
    return r;
}

bool ancetre(QWidget* a, QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == a) return true;
    return false;
}

// True when `a` is drawn over `b`.
bool devant(QWidget* a, QWidget* b) {
    if (ancetre(b, a)) return true;
    if (ancetre(a, b)) return false;
    std::vector<QWidget*> ca, cb;
    for (QWidget* p = a; p; p = p->parentWidget()) ca.push_back(p);
    for (QWidget* p = b; p; p = p->parentWidget()) cb.push_back(p);
    // Walk down from the window until the chains part.
    auto ia = ca.rbegin(), ib = cb.rbegin();
    while (ia != ca.rend() && ib != cb.rend() && *ia == *ib) ++ia, ++ib;
    if (ia == ca.rend() || ib == cb.rend() || ia == ca.rbegin()) return false;
    QWidget* parent = *(ia - 1);
    const QObjectList& enfants = parent->children();
    return enfants.indexOf(*ia) > enfants.indexOf(*ib);
}

// Digits with their separators and signs: an account, an amount, a date, a count.
bool nombre(const QString& s) {
    bool chiffre = false;
    for (QChar c : s) {
        if (c.isDigit()) chiffre = true;
        else if (!c.isSpace() && !QStringLiteral(".,-+/:%").contains(c)) return false;
    }
    return chiffre;
}

// The amount a text shows (digits grouped by blanks, a point and two decimals,
// perhaps a minus), or nothing.
std::optional<double> montant(const QString& s) {
    QString t = s.trimmed();
    t.remove(QChar(0x2066)).remove(QChar(0x2069));
    if (!nombre(t) || t.size() < 4 || t[t.size() - 3] != QLatin1Char('.') || t.contains(QLatin1Char('/')) ||
        t.contains(QLatin1Char(':')))
        return std::nullopt;
    QString brut = t;
    brut.remove(QLatin1Char(' '));
    bool ok = false;
    const double v = brut.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The longest amount a place of amounts shows: one amount at the bound a box
// takes; a sum of amounts (a total, a credit, a balance, a product), fifteen
// digits. Grouped as the masks group them, its minus when the place shows one.
QString montant_le_plus_long(bool somme, bool negatif) {
    return (negatif ? QStringLiteral("-") : QString()) +
           (somme ? QStringLiteral("9 999 999 999 999.99") : QStringLiteral("999 999 999.99"));
}

}  // namespace

bool Signe_a_gauche(const QImage& vue) {
    // The ink: what stands out from the background (taken at the left of the
    // middle) by at least half the strongest contrast of the picture.
    const int fond = qGray(vue.pixel(0, vue.height() / 2));
    int fort = 0;
    for (int y = 0; y < vue.height(); ++y)
        for (int x = 0; x < vue.width(); ++x) fort = std::max(fort, std::abs(qGray(vue.pixel(x, y)) - fond));
    if (fort < 40) return true;  // nothing drawn
    auto encre = [&](int x, int y) { return 2 * std::abs(qGray(vue.pixel(x, y)) - fond) >= fort; };
    int haut = vue.height(), bas = -1;
    for (int y = 0; y < vue.height(); ++y)
        for (int x = 0; x < vue.width(); ++x)
            if (encre(x, y)) {
                haut = std::min(haut, y);
                bas = std::max(bas, y);
            }
    // The first column inked at all, and the first inked in the upper third of
    // the text, where a digit has ink and a minus none.
    int debut = -1, debut_haut = -1;
    for (int x = 0; x < vue.width() && debut_haut < 0; ++x)
        for (int y = haut; y <= bas; ++y)
            if (encre(x, y)) {
                if (debut < 0) debut = x;
                if (3 * (y - haut) <= bas - haut) {
                    debut_haut = x;
                    break;
                }
            }
    return debut >= 0 && debut_haut - debut >= 2;
}

namespace {

// The least room, in pixels, between a caption's letters and the control beside it.
constexpr int Ecart_legende = 5;

double distance(const QRect& a, const QRect& b) {
    const int dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const int dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// A text of the window as it stands on the screen.
struct Texte {
    const Control* c = nullptr;
    QWidget* w = nullptr;   // the widget that draws it
    QString texte;
    QRect place;            // where it may go, in the widget
    QRect encre;            // where its letters are, in the widget
    std::string quoi;       // "" or what part of the control ("onglet 2")
};

void texte_ligne(std::vector<Texte>& v, const Control* c, QWidget* w, const QString& t, const QFont& f,
                 const QRect& place, Qt::Alignment a, std::string quoi = {}) {
    if (t.trimmed().isEmpty()) return;
    const Qt::LayoutDirection sens = t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int drapeaux = static_cast<int>(QStyle::visualAlignment(sens, a)) | Qt::TextSingleLine;
    const QRect e = encre(f, place, drapeaux, t, sens);
    if (e.isEmpty()) return;
    v.push_back(Texte{c, w, t, place, e, std::move(quoi)});
}

void textes_label(std::vector<Texte>& v, const Control* c, QLabel* l, const QString& t, std::string quoi = {}) {
    if (t.trimmed().isEmpty()) return;
    // A label whose letters have the colour of its background shows nothing.
    if (l->autoFillBackground() && l->palette().color(QPalette::WindowText) == l->palette().color(QPalette::Window))
        return;
    QRect cr = l->contentsRect();
    const Qt::LayoutDirection sens = t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment a = QStyle::visualAlignment(sens, l->alignment());
    const int retrait = l->indent() >= 0 ? l->indent()
                        : l->frameWidth() > 0 ? QFontMetrics(l->font()).horizontalAdvance(QLatin1Char('x')) / 2
                                              : 0;
    if (a & Qt::AlignLeft) cr.setLeft(cr.left() + retrait);
    if (a & Qt::AlignRight) cr.setRight(cr.right() - retrait);
    const int drapeaux = static_cast<int>(a) | (l->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QRect e = encre(l->font(), cr, drapeaux, t, sens);
    if (!e.isEmpty()) v.push_back(Texte{c, l, t, cr, e, std::move(quoi)});
}

void textes_bouton(std::vector<Texte>& v, const Control* c, QAbstractButton* b) {
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    QRect place;
    Qt::Alignment a = Qt::AlignHCenter | Qt::AlignVCenter;
    if (qobject_cast<QCheckBox*>(b)) {
        place = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, b);
        a = QStyle::visualAlignment(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
    } else if (qobject_cast<QRadioButton*>(b)) {
        place = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, b);
        a = QStyle::visualAlignment(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        place = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        if (!b->icon().isNull()) place.setLeft(place.left() + b->iconSize().width() + 4);
    }
    texte_ligne(v, c, b, b->text(), b->font(), place, a);
}

// ---- The faults --------------------------------------------------------------------

class Controle {
public:
    Controle(forms::Desktop_qt& face, forms::Form& f) : face_(face), f_(f), haut_(face.widget(f)) {}

    std::vector<Defaut> faire() {
        if (!haut_) return {{f_.Name(), "", "la fenêtre ne s'affiche pas"}};
        lire();
        for (const Texte& t : textes_) {
            coupe(t);
            nombres(t);
        }
        couvertures();
        boutons();
        ecarts();
        cadre();
        titres();
        return std::move(defauts_);
    }

private:
    // The shown controls and their texts.
    void lire() {
        for (Control* c : f_.Controls()) {
            QWidget* w = face_.widget(*c);
            if (!w || !w->isVisible()) continue;
            widgets_[c] = w;
            relever(c, w);
        }
    }

    void defaut(const Control* c, const QString& texte, std::string raison, const std::string& quoi = {}) {
        std::string nom = c ? Nom_controle(*c) : f_.Name();
        if (!quoi.empty()) nom += " " + quoi;
        defauts_.push_back({nom, u8(texte.trimmed()), std::move(raison)});
    }

    void relever(Control* c, QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            textes_label(textes_, c, l, l->text());
            // A sum shown (above what one amount takes) has the room of the
            // longest sum: fifteen digits.
            const QString t = l->text(), entier = t.trimmed();
            if (const std::optional<double> v = montant(entier); v && std::abs(*v) > rt::Montant_maximum)
                textes_label(textes_, c, l, QString(t).replace(t.indexOf(entier), entier.size(), montant_le_plus_long(true, *v < 0)),
                             "(somme la plus longue)");
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            textes_bouton(textes_, c, b);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox o;
            o.initFrom(g);
            o.text = g->title();
            o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            o.textAlignment = g->alignment();
            o.lineWidth = 1;
            QRect r = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
            if (!g->title().trimmed().isEmpty())
                texte_ligne(textes_, c, g, g->title(), g->font(), QRect(r.left(), r.top(), g->width() - r.left(), r.height()),
                            Qt::AlignLeft | Qt::AlignVCenter, "(titre)");
        } else if (auto* p = dynamic_cast<forms::Panel*>(c); p && qobject_cast<QFrame*>(w)) {
            // The title as the face draws it.
            const QString t = w->property("titre").toString();
            const Qt::Alignment a = p->Alignment() == forms::vbCenter ? Qt::AlignHCenter
                                    : p->Alignment() == forms::vbRightJustify ? Qt::AlignRight
                                                                             : Qt::AlignLeft;
            texte_ligne(textes_, c, w, t, w->font(), static_cast<QFrame*>(w)->contentsRect().adjusted(4, 0, -4, 0),
                        a | Qt::AlignVCenter, "(titre)");
        } else if (auto* t = dynamic_cast<forms::TabControl*>(c)) {
            // The face gives the row of tabs as the control's widget (it takes the keys).
            auto* barre = qobject_cast<QTabBar*>(w);
            if (!barre) barre = w->findChild<QTabBar*>();
            if (barre) {
                const int marge = barre->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, barre) / 2;
                for (int i = 0; i < barre->count(); ++i) {
                    if (!barre->isTabVisible(i)) continue;
                    QRect r = barre->tabRect(i).adjusted(marge, 0, -marge, 0);
                    texte_ligne(textes_, c, barre, barre->tabText(i), barre->font(), r, Qt::AlignHCenter | Qt::AlignVCenter,
                                "onglet " + std::to_string(i));
                }
            }
            (void)t;
        } else if (auto* g = dynamic_cast<forms::Grid*>(c)) {
            grille(*g, qobject_cast<QTableView*>(w));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            boite(c, e);
        } else if (auto* b = qobject_cast<QComboBox*>(w)) {
            combo(c, b);
        } else if (auto* l = qobject_cast<QListView*>(w)) {
            liste(c, l);
        }
    }

    // A text box shows its text whole: it holds the longest value of its field
    // on the book the windows are opened on, and a box the clerk types in shows
    // whole what he may type there, as long as it takes in its widest letters.
    void boite(const Control* c, QLineEdit* e) {
        if (e->echoMode() != QLineEdit::Normal) return;
        const QString plein = saisie_la_plus_large(c, e);
        if (e->text().trimmed().isEmpty() && plein.isEmpty()) return;
        QStyleOptionFrame o;
        o.initFrom(e);
        o.rect = e->rect();
        o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
        r.adjust(2, 0, -2, 0);  // the margin a line edit keeps inside its frame
        texte_ligne(textes_, c, e, e->text(), e->font(), r, e->alignment() | Qt::AlignVCenter);
        if (!plein.isEmpty() && plein != e->text())
            texte_ligne(textes_, c, e, plein, e->font(), r, e->alignment() | Qt::AlignVCenter, "(saisie)");
    }

    // The widest text the clerk may type in a box: as many letters as it takes,
    // capital W, or sheen in a box that reads from the right; digits in a digit
    // box; a date; the largest amount in an amount box. Empty for a box he does
    // not type in, or one without a limit.
    static QString saisie_la_plus_large(const Control* c, QLineEdit* e) {
        auto* b = dynamic_cast<const forms::TextBox*>(c);
        if (!b || b->Locked() || e->isReadOnly() || !e->isEnabled()) return {};
        const int n = b->MaxLength();
        switch (b->genre()) {
        case forms::TextBox::Genre::Date: return QStringLiteral("28/08/2008");
        case forms::TextBox::Genre::Montant:
        case forms::TextBox::Genre::Nombre: {
            const QString borne = QStringLiteral("999999999.99");
            return n > 0 && n < borne.size() ? QString(n, QLatin1Char('9')) : borne;
        }
        case forms::TextBox::Genre::Chiffres:
        case forms::TextBox::Genre::Annee: return n > 0 ? QString(n, QLatin1Char('9')) : QString();
        case forms::TextBox::Genre::Texte: break;
        }
        if (n <= 0) return {};
        return QString::fromStdString(b->RightToLeft() ? Large_arabe(n) : Large(n));
    }

    // Any entry of a combo box may be the one it shows: each fits its box.
    void combo(const Control* c, QComboBox* b) {
        QStyleOptionComboBox o;
        o.initFrom(b);
        o.editable = b->isEditable();
        const QRect r = b->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, b).adjusted(1, 0, -1, 0);
        QString pire;
        for (int i = 0; i < b->count(); ++i)
            if (largeur(b->font(), b->itemText(i)) > largeur(b->font(), pire)) pire = b->itemText(i);
        if (!pire.trimmed().isEmpty())
            texte_ligne(textes_, c, b, pire, b->font(), r, Qt::AlignLeft | Qt::AlignVCenter, "(liste)");
        if (!b->currentText().trimmed().isEmpty() && b->currentText() != pire)
            texte_ligne(textes_, c, b, b->currentText(), b->font(), r, Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Each entry of a list box fits its width, beside the vertical scroll bar when
    // the list shows one.
    void liste(const Control* c, QListView* l) {
        const QAbstractItemModel* m = l->model();
        if (!m) return;
        const int marge = l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1;
        int place = l->viewport()->width() - 2 * marge;
        if (dynamic_cast<const forms::DirListBox*>(c)) place -= 14 + 2 * marge;  // the folder's picture
        QString pire;
        for (int i = 0; i < m->rowCount(); ++i) {
            const QString t = m->data(m->index(i, 0)).toString();
            if (largeur(l->font(), t) > largeur(l->font(), pire)) pire = t;
        }
        if (!pire.trimmed().isEmpty() && largeur(l->font(), pire) > place)
            defaut(c, pire, "texte coupé : trop large (" + std::to_string(largeur(l->font(), pire)) + " px pour " +
                                std::to_string(place) + ")");
    }

    // Every number of a text reads from left to right, its sign before it and
    // its groups in order, whatever the direction of the text around it.
    void nombres(const Texte& t) {
        const QString n = Nombre_a_l_envers(t.w->font(), t.texte, t.texte.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        if (!n.isEmpty()) defaut(t.c, t.texte, "nombre « " + u8(n) + " » lu à l'envers", t.quoi);
    }

    // Every control stands inside its window's frame.
    void cadre() {
        for (const auto& [c, w] : widgets_) {
            QWidget* surface = w;
            while (surface->parentWidget() && surface->parentWidget() != haut_) surface = surface->parentWidget();
            if (surface == w) continue;
            const QRect fenetre = dans_fenetre(surface, surface->rect(), haut_);
            const QRect r = dans_fenetre(w, w->rect(), haut_);
            if (fenetre.contains(r)) continue;
            // A band drawn across the whole window runs past both sides, its
            // side borders out of sight on purpose.
            if (dynamic_cast<const forms::Shape*>(c) && r.left() < fenetre.left() && r.right() > fenetre.right()) continue;
            // Only the outermost control that runs past: what it holds goes with it.
            bool dehors = false;
            for (QWidget* p = w->parentWidget(); p && p != surface && !dehors; p = p->parentWidget())
                if (controle_de(p) && !fenetre.contains(dans_fenetre(p, p->rect(), haut_))) dehors = true;
            if (dehors) continue;
            std::string cote = r.bottom() > fenetre.bottom() ? "bas"
                               : r.right() > fenetre.right() ? "droit"
                               : r.top() < fenetre.top()     ? "haut"
                                                             : "gauche";
            defaut(c, QString(), "dépasse le bord " + cote + " de la fenêtre");
        }
    }

    // The letters of a text must stand inside its control, and inside the
    // containers that hold it.
    void coupe(const Texte& t) {
        const QRect encre = dans_fenetre(t.w, t.encre, haut_);
        const QRect place = dans_fenetre(t.w, t.place, haut_);
        if (!place.contains(encre)) {
            std::string s;
            if (encre.width() > place.width()) s = "trop large (" + std::to_string(encre.width()) + " px pour " +
                                                       std::to_string(place.width()) + ")";
            else if (encre.height() > place.height()) s = "trop haut (" + std::to_string(encre.height()) +
                                                              " px pour " + std::to_string(place.height()) + ")";
            else s = "hors de sa place";
            defaut(t.c, t.texte, "texte coupé : " + s, t.quoi);
            return;
        }
        const QRect vu = visible(t.w, haut_);
        if (!vu.contains(encre)) defaut(t.c, t.texte, "texte coupé par le bord de son conteneur", t.quoi);
    }

    // Does the control draw over what lies under it?
    bool opaque(const Control* c, QWidget* w) const {
        if (auto* l = dynamic_cast<const forms::Label*>(c)) return l->BackStyle() != 0 && w->autoFillBackground();
        if (auto* i = dynamic_cast<const forms::Image*>(c)) return !i->Picture().empty();
        if (auto* s = dynamic_cast<const forms::Shape*>(c)) return s->FillStyle() == 0 || s->BackStyle() != 0;
        if (dynamic_cast<const forms::CheckBox*>(c) || dynamic_cast<const forms::OptionButton*>(c) ||
            dynamic_cast<const forms::Frame*>(c))
            return false;
        return true;
    }

    QString texte_de(const Control* c) const {
        for (const Texte& t : textes_)
            if (t.c == c) return t.texte.trimmed();
        return {};
    }

    const Control* controle_de(QWidget* w) const {
        for (const auto& [c, x] : widgets_)
            if (x == w) return c;
        return nullptr;
    }

    static bool conteneur(const Control* c) {
        return dynamic_cast<const forms::Panel*>(c) || dynamic_cast<const forms::Frame*>(c) ||
               dynamic_cast<const forms::TabControl*>(c);
    }

    // What stands for `w` beside `autre`: its outermost container that does not
    // hold `autre` too (a panel opened over the window), or `w` itself.
    QWidget* representant(QWidget* w, QWidget* autre) const {
        QWidget* r = w;
        for (QWidget* p = w->parentWidget(); p && p != haut_ && !ancetre(p, autre) && p != autre; p = p->parentWidget())
            if (const Control* c = controle_de(p); c && conteneur(c)) r = p;
        return r;
    }

    // A panel opened over the window hides what lies under it as a whole: that
    // is no fault of the layout.
    bool sous_un_panneau(QWidget* dessus, QWidget* dessous) const {
        QWidget* r = representant(dessus, dessous);
        const Control* c = controle_de(r);
        return c && conteneur(c) && devant(r, dessous);
    }

    // No control covers part of another's letters; no two texts run into each other.
    void couvertures() {
        std::set<std::pair<const Control*, const Control*>> vus;
        for (const Texte& t : textes_) {
            const QRect encre = dans_fenetre(t.w, t.encre, haut_) & visible(t.w, haut_);
            if (encre.isEmpty()) continue;
            // A panel's title stands in its middle: a frame or a panel it holds
            // there hides it.
            const bool titre_de_panneau = t.quoi == "(titre)" && dynamic_cast<const forms::Panel*>(t.c);
            for (const auto& [c, w] : widgets_) {
                if (titre_de_panneau && conteneur(c) && ancetre(t.w, w)) {
                    const QRect r = visible(w, haut_) & encre;
                    if (r.width() >= 2 && r.height() >= 2 && vus.insert({c, t.c}).second)
                        defaut(t.c, t.texte, (r == encre ? "texte caché par " : "texte couvert par ") + Nom_controle(*c), t.quoi);
                    continue;
                }
                if (c == t.c || w == t.w || ancetre(w, t.w) || conteneur(c) || sous_un_panneau(w, t.w) ||
                    sous_un_panneau(t.w, w))
                    continue;
                const QRect r = visible(w, haut_) & encre;
                if (r.width() < 2 || r.height() < 2) continue;
                // A label laid over another's letters hides them too, even
                // without a background: the face draws a label's whole box.
                const bool legende = dynamic_cast<const forms::Label*>(c) && !texte_de(c).isEmpty();
                // A title over its shadow: the same words, drawn twice a few pixels apart.
                if (legende && texte_de(c) == t.texte.trimmed()) continue;
                if (((opaque(c, w) && devant(w, t.w)) || legende) && vus.insert({c, t.c}).second)
                    defaut(t.c, t.texte, (r == encre ? "texte caché par " : "texte couvert par ") + Nom_controle(*c), t.quoi);
            }
            for (const Texte& u : textes_) {
                if (&u == &t || u.c == t.c || ancetre(u.w, t.w) || ancetre(t.w, u.w)) continue;
                if (sous_un_panneau(u.w, t.w) || sous_un_panneau(t.w, u.w)) continue;
                const QRect autre = dans_fenetre(u.w, u.encre, haut_);
                // A title drawn twice a few pixels apart is its shadow.
                if (u.texte.trimmed() == t.texte.trimmed() && std::abs(autre.left() - encre.left()) <= 4 &&
                    std::abs(autre.top() - encre.top()) <= 4)
                    continue;
                const QRect r = (autre & visible(u.w, haut_)) & encre;
                if (r.width() < 2 || r.height() < 2) continue;
                if (vus.insert({std::min(t.c, u.c), std::max(t.c, u.c)}).second)
                    defaut(t.c, t.texte, "texte mêlé à celui de " + Nom_controle(*u.c) + " « " + u8(u.texte.trimmed()) + " »",
                           t.quoi);
            }
        }
    }

    // What a control shows of itself beside a caption, in the window's
    // coordinates: the frame of a box, a list, a grid, a framed value or a
    // container; the circle or square of an option and its text; the letters
    // of a caption; a picture. Empty for what draws nothing there.
    std::vector<QRect> dessin(const Control* c, QWidget* w) const {
        std::vector<QRect> v;
        auto lettres = [&] {
            for (const Texte& t : textes_)
                if (t.c == c && t.quoi.empty()) v.push_back(dans_fenetre(t.w, t.encre, haut_) & visible(t.w, haut_));
        };
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b))) {
            QStyleOptionButton o;
            o.initFrom(b);
            const bool rond = qobject_cast<QRadioButton*>(b);
            const QRect marque =
                b->style()->subElementRect(rond ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &o, b);
            v.push_back(dans_fenetre(b, marque, haut_) & visible(b, haut_));
            lettres();
        } else if (auto* l = dynamic_cast<const forms::Label*>(c)) {
            if (l->BorderStyle() != 0) v.push_back(visible(w, haut_));
            else lettres();
        } else if (auto* i = dynamic_cast<const forms::Image*>(c)) {
            if (!i->Picture().empty()) v.push_back(visible(w, haut_));
        } else if (!dynamic_cast<const forms::Shape*>(c)) {
            v.push_back(visible(w, haut_));
        }
        std::erase_if(v, [](const QRect& r) { return r.isEmpty(); });
        return v;
    }

    // A caption stands apart from the control beside it on its line, as the
    // French layout keeps it: a caption whose letters come within a few pixels
    // of a box's frame or of an option's circle reads as a part of it. A
    // caption is the text of a label without a frame; what stands beside it is
    // what shares at least half the height of its letters, left or right of
    // them, or across their edge (letters on a box's frame); a control the
    // letters stand wholly within is under them, not beside them. A picture
    // button's own caption stands by its picture on purpose.
    void ecarts() {
        std::map<const Control*, const Control*> legende_de;
        for (const forms::Bouton_image* b : forms::Survol_de(f_).Boutons())
            if (b->etiquette()) legende_de[b->etiquette()] = &b->image();
        for (const Texte& t : textes_) {
            auto* l = dynamic_cast<const forms::Label*>(t.c);
            if (!l || l->BorderStyle() != 0 || !t.quoi.empty()) continue;
            const QRect encre = dans_fenetre(t.w, t.encre, haut_) & visible(t.w, haut_);
            if (encre.isEmpty()) continue;
            for (const auto& [c, w] : widgets_) {
                if (c == t.c || w == t.w || ancetre(w, t.w) || ancetre(t.w, w) || sous_un_panneau(w, t.w) ||
                    sous_un_panneau(t.w, w))
                    continue;
                if (auto it = legende_de.find(t.c); it != legende_de.end() && it->second == c) continue;
                // A title over its shadow: the same words, drawn twice a few pixels apart.
                if (dynamic_cast<const forms::Label*>(c) && texte_de(c) == t.texte.trimmed()) continue;
                for (const QRect& d : dessin(c, w)) {
                    const int commun = std::min(encre.bottom(), d.bottom()) - std::max(encre.top(), d.top()) + 1;
                    if (2 * commun < encre.height()) continue;
                    // Letters wholly within it stand over it, as a title over its panel.
                    if (d.left() <= encre.left() && encre.right() <= d.right()) continue;
                    const int ecart = d.left() > encre.right()   ? d.left() - encre.right() - 1
                                      : d.right() < encre.left() ? encre.left() - d.right() - 1
                                                                 : -1;
                    if (ecart >= Ecart_legende) continue;
                    defaut(t.c, t.texte,
                           (ecart < 0 ? std::string("légende sur le bord de ") : "légende à " + std::to_string(ecart) + " px de ") +
                               Nom_controle(*c) + " à côté d'elle (" + std::to_string(Ecart_legende) + " px au moins)");
                    break;
                }
            }
        }
    }

    // A caption stands nearer its own picture than any other button's picture.
    void boutons() {
        std::vector<std::pair<const forms::Image*, QRect>> images;
        for (const forms::Bouton_image* b : forms::Survol_de(f_).Boutons()) {
            auto it = widgets_.find(&b->image());
            if (it != widgets_.end()) images.push_back({&b->image(), visible(it->second, haut_)});
        }
        for (const forms::Bouton_image* b : forms::Survol_de(f_).Boutons()) {
            if (!b->etiquette() || !widgets_.count(&b->image())) continue;
            for (const Texte& t : textes_) {
                if (t.c != b->etiquette()) continue;
                const QRect encre = dans_fenetre(t.w, t.encre, haut_);
                const QRect sienne = visible(widgets_[&b->image()], haut_);
                const double d = distance(encre, sienne);
                for (const auto& [image, r] : images)
                    if (image != &b->image() && distance(encre, r) <= d) {
                        defaut(t.c, t.texte, "légende plus près de l'image de " + Nom_controle(*image) +
                                                 " que de celle de son bouton " + Nom_controle(b->image()));
                        break;
                    }
            }
        }
    }

    // A panel of the window, shown or opened later (an edit panel), leaves its
    // headings in sight: a heading is a caption in bold of 11.5 points or more.
    static bool dans(const Control& c, const Control& conteneur) {
        for (const forms::Conteneur* k = &c.Container(); k;) {
            const Control* kc = const_cast<forms::Conteneur*>(k)->controle();
            if (!kc) return false;
            if (kc == &conteneur) return true;
            k = &kc->Container();
        }
        return false;
    }
    void titres() {
        std::vector<const Control*> entetes;
        for (const Control* c : f_.Controls()) {
            std::string texte;
            if (auto* l = dynamic_cast<const forms::Label*>(c)) texte = l->Caption();
            else if (auto* p = dynamic_cast<const forms::Panel*>(c)) texte = p->Caption();
            else continue;
            if (c->visible_effectif() && c->Font().Bold && c->Font().Size >= 11.5 &&
                !QString::fromStdString(texte).trimmed().isEmpty())
                entetes.push_back(c);
        }
        if (entetes.empty()) return;
        for (Control* c : f_.Controls()) {
            auto* panneau = dynamic_cast<forms::Panel*>(c);
            if (!panneau || panneau->Width() <= 0 || panneau->Height() <= 0) continue;
            // One hidden now is opened the time of the look, as its window opens it.
            const bool ouvrir = !panneau->Visible() && panneau->Container().visible_effectif();
            if (!ouvrir && !panneau->visible_effectif()) continue;
            const QRect r = Place_dans_fenetre(*panneau);
            for (const Control* t : entetes) {
                if (t == panneau || dans(*t, *panneau) || dans(*panneau, *t)) continue;
                if (!ouvrir && panneau->ordre_z() < t->ordre_z() && dynamic_cast<const forms::Panel*>(t)) continue;
                const QRect commun = r & Place_dans_fenetre(*t);
                if (commun.width() >= 30 && commun.height() >= 30)
                    defaut(t, QString::fromStdString(dynamic_cast<const forms::Label*>(t)
                                                          ? dynamic_cast<const forms::Label*>(t)->Caption()
                                                          : dynamic_cast<const forms::Panel*>(t)->Caption()),
                           std::string("titre couvert par le panneau ") + Nom_controle(*panneau) +
                               (ouvrir ? " une fois ouvert" : ""));
            }
        }
    }

    // The columns of a grid fit in its frame, and every cell shows its text as
    // the face draws it: whole, or, when the column cannot hold it, from its
    // reading edge to a "…", whole in its tooltip. A number always shows whole:
    // cut or shortened at the column's edge, it reads as another number.
    void grille(const forms::Grid& g, QTableView* t) {
        if (!t) return;
        // Room for the columns beside the vertical scroll bar, which shows once
        // the rows outgrow the grid.
        int total = 0;
        for (int k = 0; k < t->model()->columnCount(); ++k) total += t->columnWidth(k);
        const int place = t->viewport()->width() -
                          (t->verticalScrollBar()->isVisible() ? 0 : t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t));
        if (total > place)
            defaut(&g, QString(), "colonnes plus larges que la grille (" + std::to_string(total) + " px pour " +
                                      std::to_string(place) + ") : la dernière est coupée, une barre de défilement paraît");
        const int marge = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
        const QAbstractItemModel* m = t->model();
        const int libre = place - total + a_cote(t);
        for (int k = 0; k < m->columnCount(); ++k) {
            // A column declared shortened, rows or none: the room its field
            // lacks is not in the grid, nor beside it, nor up to the screen's edge.
            if (k < g.Cols() && g.ColAbregee(k) && g.ColEntiere(k) > g.ColWidth(k)) {
                const int besoin = (g.ColEntiere(k) + 14) / 15 - t->columnWidth(k);
                const std::string chiffres = " (" + std::to_string(besoin) + " px de trop, ";
                if (besoin <= place - total)
                    defaut(&g, QString(), "colonne " + std::to_string(k) +
                                              " abrégée alors que la grille a la place de la montrer entière" + chiffres +
                                              std::to_string(place - total) + " px libres)");
                else if (besoin <= libre)
                    defaut(&g, QString(), "colonne " + std::to_string(k) +
                                              " abrégée alors que la fenêtre a la place de la montrer entière" + chiffres +
                                              std::to_string(libre) +
                                              " px libres dans la grille, à côté d'elle et jusqu'au bord de l'écran)");
            }
            // Each text once per column: a list repeats its values.
            std::set<std::pair<QString, int>> vus;
            bool signale = false;
            // The column's amounts (a right-justified column: a quantity stands
            // centred): the widest cell that shows one, whether one is a sum
            // (above what one amount takes), whether one is negative.
            int r_montant = -1;
            bool somme = false, negatif = false;
            for (int r = 0; r < m->rowCount() && g.ColAlignment(k) == forms::vbRightJustify; ++r) {
                const QString entier = QString::fromStdString(g.TextMatrix(r, k)).trimmed();
                const std::optional<double> v = montant(entier);
                if (!v) continue;
                if (std::abs(*v) > rt::Montant_maximum) somme = true;
                if (*v < 0) negatif = true;
                if (r_montant < 0 || largeur(t->font(), m->data(m->index(r, k)).toString()) >
                                         largeur(t->font(), m->data(m->index(r_montant, k)).toString()))
                    r_montant = r;
            }
            for (int r = 0; r < m->rowCount() && !signale; ++r) {
                const QModelIndex i = m->index(r, k);
                const QString s = m->data(i).toString();
                if (s.trimmed().isEmpty()) continue;
                const int a = m->data(i, Qt::TextAlignmentRole).toInt();
                if (!vus.insert({s, a}).second) continue;
                const QString entier = QString::fromStdString(g.TextMatrix(r, k)).trimmed();
                const QString bulle = m->data(i, Qt::ToolTipRole).toString();
                const Qt::LayoutDirection sens = s.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
                const QRect cellule(0, 0, t->columnWidth(k), t->rowHeight(r));
                const QRect boite = cellule.adjusted(marge, 0, -marge, 0);
                const Qt::Alignment al = QStyle::visualAlignment(sens, Qt::Alignment(a));
                const QRect e = encre(t->font(), boite, static_cast<int>(al) | Qt::TextSingleLine, s, sens);
                std::string raison;
                // The face draws the text in the cell less its margins, and cuts
                // it at the cell's edges.
                if (!cellule.contains(e) || e.width() > boite.width()) {
                    raison = e.width() > boite.width() ? "texte de la cellule coupé : trop large (" + std::to_string(e.width()) +
                                                             " px pour " + std::to_string(boite.width()) + ")"
                             : e.height() > boite.height() ? "texte de la cellule coupé : trop haut"
                                                           : "texte de la cellule coupé au bord de sa colonne";
                } else if (!bulle.isEmpty() || u8(s).find("…") != std::string::npos) {
                    // Shortened: a name or a designation only, from its reading
                    // edge, whole in its tooltip, where the grid has no room for it.
                    const int besoin = largeur(t->font(), entier) + 2 * marge - t->columnWidth(k);
                    const bool bord = entier.isRightToLeft() ? (al & Qt::AlignRight) : (al & Qt::AlignLeft);
                    if (nombre(entier)) raison = "nombre abrégé dans sa cellule";
                    else if (bulle != entier) raison = "texte abrégé sans son texte entier en bulle";
                    else if (!bord) raison = "texte abrégé qui ne part pas de son bord de lecture";
                    else if (besoin <= place - total)
                        raison = "texte abrégé alors que la grille a la place de l'afficher (" + std::to_string(besoin) + " px de trop, " +
                                 std::to_string(place - total) + " px libres)";
                    else if (besoin <= libre)
                        raison = "texte abrégé alors que la fenêtre a la place de l'afficher (" + std::to_string(besoin) +
                                 " px de trop, " + std::to_string(libre) +
                                 " px libres dans la grille, à côté d'elle et jusqu'au bord de l'écran)";
                    else if (!g.ColAbregee(k))
                        raison = "texte abrégé : colonne trop étroite pour son champ (" + std::to_string(besoin) + " px de trop)";
                    if (!raison.empty()) raison += " (colonne " + std::to_string(k) + ")";
                } else if (const QString n = Nombre_a_l_envers(t->font(), s, sens); !n.isEmpty()) {
                    raison = "nombre « " + u8(n) + " » lu à l'envers";
                } else if (nombre(entier) && entier.startsWith('-') && !signe_a_gauche(t, i)) {
                    raison = "nombre « " + u8(entier) + " » lu à l'envers à l'écran : son signe à droite";
                }
                if (!raison.empty()) {
                    defaut(&g, entier, raison);
                    signale = true;  // one fault a column
                }
            }
            // A column of amounts holds the longest amount it may show, whatever
            // the book holds: one amount at the bound, or the sum of its rows.
            if (signale || r_montant < 0) continue;
            const QModelIndex i = m->index(r_montant, k);
            const QString s = m->data(i).toString();
            const QString entier = QString::fromStdString(g.TextMatrix(r_montant, k)).trimmed();
            const int debut = s.indexOf(entier);
            if (debut < 0) continue;
            const QString long_ = QString(s).replace(debut, entier.size(), montant_le_plus_long(somme, negatif));
            const Qt::Alignment al = QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(m->data(i, Qt::TextAlignmentRole).toInt()));
            const QRect cellule(0, 0, t->columnWidth(k), t->rowHeight(r_montant));
            const QRect boite = cellule.adjusted(marge, 0, -marge, 0);
            const QRect e = encre(t->font(), boite, static_cast<int>(al) | Qt::TextSingleLine, long_, Qt::LeftToRight);
            if (e.width() > boite.width() || !cellule.contains(e))
                defaut(&g, long_, std::string(somme ? "somme" : "montant") + " le plus long de la colonne coupé : trop large (" +
                                      std::to_string(e.width()) + " px pour " + std::to_string(boite.width()) + ") (colonne " +
                                      std::to_string(k) + ")");
        }
    }

    // The room the window has beside a grid for its columns: free in its
    // container on either side, up to the nearest control beside it or the
    // container's edge, and what the window may still grow within the screen.
    int a_cote(QTableView* t) const {
        QWidget* parent = t->parentWidget();
        if (!parent) return 0;
        const QRect g = t->geometry();
        int gauche = parent->contentsRect().left(), droite = parent->contentsRect().right();
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == t || !w->isVisible() || w->isWindow()) continue;
            const QRect r = w->geometry();
            if (r.bottom() < g.top() || r.top() > g.bottom()) continue;
            if (r.left() > g.right()) droite = std::min(droite, r.left() - 1);
            else if (r.right() < g.left()) gauche = std::max(gauche, r.right() + 1);
        }
        constexpr int ecart = 8;  // what a window leaves between a grid and its neighbour
        const int libre = std::max({0, droite - g.right() - ecart, g.left() - gauche - ecart});
        constexpr int ecran = 1366;
        return libre + std::max(0, ecran - haut_->frameGeometry().width());
    }

    // A negative number as the window really shows it (its picture, as on the
    // screen, not the layout the check works out): the flat stroke of its minus
    // stands left of its digits. A cell out of sight passes.
    bool signe_a_gauche(QTableView* t, const QModelIndex& i) {
        const QRect r = t->visualRect(i).adjusted(2, 2, -2, -2);  // less the grid lines
        if (r.isEmpty() || !t->viewport()->rect().contains(r)) return true;
        if (image_.isNull()) image_ = haut_->grab().toImage();
        const qreal k = image_.devicePixelRatio();
        const QImage vue = image_.copy(QRect(t->viewport()->mapTo(haut_, r.topLeft()) * k, r.size() * k));
        if (vue.isNull()) return true;
        return Signe_a_gauche(vue);
    }

    forms::Desktop_qt& face_;
    forms::Form& f_;
    QWidget* haut_;
    QImage image_;  // the window's picture, taken once
    std::map<const Control*, QWidget*> widgets_;
    std::vector<Texte> textes_;
    std::vector<Defaut> defauts_;
};

}  // namespace

std::vector<Defaut> Controler_fenetre(forms::Desktop_qt& face, forms::Form& f) { return Controle(face, f).faire(); }


std::map<std::string, std::string> Valeurs_sous_legendes(forms::Form& f) {
    std::map<std::string, std::string> v;
    for (const forms::Libelles::Declaree& d : forms::Libelles_de(f).Declarees())
        if (d.onglet < 0 && d.montre != d.francais && d.montre != d.arabe && d.montre != d.conception)
            v[Nom_controle(*d.controle)] = d.montre;
    return v;
}

std::vector<Defaut> Legendes_sur_valeurs(forms::Form& f, const std::map<std::string, std::string>& valeurs) {
    std::vector<Defaut> defauts;
    for (const forms::Libelles::Declaree& d : forms::Libelles_de(f).Declarees()) {
        if (d.onglet >= 0 || d.arabe.empty() || d.montre != d.arabe) continue;
        const auto it = valeurs.find(Nom_controle(*d.controle));
        if (it != valeurs.end())
            defauts.push_back({it->first, d.arabe, "légende posée sur la valeur « " + it->second +
                                                       " » que la fenêtre montre en français"});
    }
    return defauts;
}

}  // namespace test_ecrans
