#include "tests/ecrans/ordre.h"

#include <QAbstractButton>
#include <QAction>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTextLayout>

#include <algorithm>
#include <set>

#include "platform/forms/controls.h"
#include "platform/forms/tab.h"
#include "platform/runtime/ecriture.h"

namespace test_ecrans {

namespace {

bool arabe(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The marks and isolates that order a text without being drawn.
bool controle_bidi(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// A run of a line as a reader takes it: an Arabic word, a number, a Latin phrase
// (Latin words with the numbers between them). Positions in UTF-16 units of the line.
struct Morceau {
    int debut = 0, fin = 0;
    char genre = 'A';  // 'A' Arabic word, 'N' number, 'L' Latin phrase
};

// The runs of a line, in the order they are written, and whether the line starts
// with an Arabic letter (its first letter, numbers aside).
std::vector<Morceau> Morceaux(const QString& ligne, bool& arabe_d_abord) {
    // The characters drawn, with where they stand in the line.
    std::vector<char32_t> cp;
    std::vector<int> pos;
    for (int i = 0; i < ligne.size();) {
        const char32_t c = ligne[i].isHighSurrogate() && i + 1 < ligne.size()
                               ? QChar::surrogateToUcs4(ligne[i], ligne[i + 1])
                               : char32_t(ligne[i].unicode());
        const int n = c > 0xFFFF ? 2 : 1;
        if (!controle_bidi(c)) {
            cp.push_back(c);
            pos.push_back(i);
        }
        i += n;
    }
    pos.push_back(int(ligne.size()));
    std::u32string u32(cp.begin(), cp.end());
    const std::string u8 = QString::fromUcs4(u32.data(), qsizetype(u32.size())).toStdString();
    std::vector<char> genre(cp.size(), 'S');
    for (const rt::Plage& p : rt::Nombres_du_texte(u8))
        for (size_t k = p.debut; k < p.fin && k < cp.size(); ++k) genre[k] = 'N';
    arabe_d_abord = false;
    bool lettre_vue = false;
    for (size_t k = 0; k < cp.size(); ++k) {
        if (genre[k] == 'N') continue;
        if (arabe(cp[k])) genre[k] = 'A';
        else if (QChar::isLetter(cp[k])) genre[k] = 'L';
        else continue;
        if (!lettre_vue) arabe_d_abord = genre[k] == 'A';
        lettre_vue = true;
    }
    // Tokens: runs of one kind (each number is one, even beside another).
    std::vector<Morceau> jetons;
    for (size_t k = 0; k < cp.size();) {
        if (genre[k] == 'S') {
            ++k;
            continue;
        }
        size_t f = k + 1;
        if (genre[k] == 'N') {
            for (const rt::Plage& p : rt::Nombres_du_texte(u8))
                if (p.debut <= k && k < p.fin) f = std::min(p.fin, cp.size());
        } else {
            while (f < cp.size() && genre[f] == genre[k]) ++f;
        }
        jetons.push_back({pos[k], pos[f - 1] + (cp[f - 1] > 0xFFFF ? 2 : 1), genre[k]});
        k = f;
    }
    // A Latin phrase goes on over blanks, signs and numbers up to its last Latin word.
    std::vector<Morceau> r;
    for (size_t k = 0; k < jetons.size(); ++k) {
        Morceau m = jetons[k];
        if (m.genre == 'L') {
            size_t j = k + 1;
            while (j < jetons.size() && jetons[j].genre != 'A') {
                if (jetons[j].genre == 'L') {
                    m.fin = jetons[j].fin;
                    k = j;
                }
                ++j;
            }
        }
        r.push_back(m);
    }
    return r;
}

// Where a run's glyphs stand on its line: [gauche, droite] in pixels.
bool Etendue(const QTextLine& l, const Morceau& m, double& gauche, double& droite) {
    gauche = 1e9;
    droite = -1e9;
    for (const QGlyphRun& g : l.glyphRuns(m.debut, m.fin - m.debut)) {
        const QRectF r = g.boundingRect();
        if (r.isEmpty()) continue;
        gauche = std::min(gauche, r.left());
        droite = std::max(droite, r.right());
    }
    return droite > gauche;
}

}  // namespace

std::string Desordre(const QFont& f, const QString& texte, Qt::LayoutDirection sens) {
    QString t = texte;
    t.replace(QChar(0x2028), QChar('\n')).replace(QChar('\r'), QChar('\n'));
    for (const QString& ligne : t.split(QChar('\n'))) {
        bool arabe_d_abord = false;
        const std::vector<Morceau> morceaux = Morceaux(ligne, arabe_d_abord);
        if (!arabe_d_abord || morceaux.size() < 2) continue;
        QTextLayout mise(ligne, f);
        QTextOption o;
        o.setTextDirection(sens);
        mise.setTextOption(o);
        mise.beginLayout();
        QTextLine l = mise.createLine();
        if (!l.isValid()) {
            mise.endLayout();
            continue;
        }
        l.setLineWidth(1e6);
        mise.endLayout();
        // Each run stands wholly left of the one written before it.
        double g0 = 0;
        const Morceau* avant = nullptr;
        for (const Morceau& m : morceaux) {
            double g = 0, d = 0;
            if (!Etendue(l, m, g, d)) continue;
            if (avant && d > g0 + 1)
                return "« " + ligne.mid(m.debut, m.fin - m.debut).toStdString() + " » se lit avant « " +
                       ligne.mid(avant->debut, avant->fin - avant->debut).toStdString() + " »";
            avant = &m;
            g0 = g;
        }
    }
    return {};
}

namespace {

std::string propre(const QString& s) {
    QString t = s;
    for (QChar c : {QChar(0x200E), QChar(0x200F), QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)}) t.remove(c);
    return t.trimmed().toStdString();
}

// The entries of a menu and of its submenus, each in its menu's direction.
void Menus(QMenu* menu, const std::string& chemin, std::vector<Defaut>& r, std::set<QMenu*>& vus) {
    if (!menu || !vus.insert(menu).second) return;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const std::string d = Desordre(menu->font(), a->text(), menu->layoutDirection());
        if (!d.empty()) r.push_back({chemin, propre(a->text()), "mots et valeurs dans le désordre : " + d});
        Menus(a->menu(), chemin + " > " + propre(a->text()), r, vus);
    }
}

}  // namespace

std::vector<Defaut> Controler_ordre(forms::Desktop_qt& face, forms::Form& f) {
    std::vector<Defaut> r;
    auto verifier = [&](const forms::Control* c, const QFont& police, const QString& texte, Qt::LayoutDirection sens,
                        const std::string& quoi = {}) {
        const std::string d = Desordre(police, texte, sens);
        if (d.empty()) return;
        std::string nom = c ? Nom_controle(*c) : f.Name();
        if (!quoi.empty()) nom += " " + quoi;
        r.push_back({nom, propre(texte), "mots et valeurs dans le désordre : " + d});
    };
    for (forms::Control* c : f.Controls()) {
        QWidget* w = face.widget(*c);
        if (!w || !w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label lays out its text in the direction of its first letter.
            const QString t = l->text();
            verifier(c, l->font(), t, t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            verifier(c, b->font(), b->text(), b->layoutDirection());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            verifier(c, g->font(), g->title(), g->layoutDirection(), "(titre)");
        } else if (dynamic_cast<forms::Panel*>(c)) {
            // The panel paints its title in its own direction.
            verifier(c, w->font(), w->property("titre").toString(), w->layoutDirection(), "(titre)");
        } else if (dynamic_cast<forms::TabControl*>(c)) {
            // The face gives a tab control's row of tabs, which takes its keys.
            auto* barre = qobject_cast<QTabBar*>(w);
            if (!barre) barre = w->findChild<QTabBar*>();
            if (barre)
                for (int i = 0; i < barre->count(); ++i)
                    verifier(c, barre->font(), barre->tabText(i), barre->layoutDirection(), "onglet " + std::to_string(i));
        }
    }
    if (QWidget* haut = face.widget(f)) {
        std::set<QMenu*> vus;
        for (QMenuBar* barre : haut->findChildren<QMenuBar*>())
            for (QAction* a : barre->actions()) {
                if (!a->isVisible()) continue;
                const std::string d = Desordre(barre->font(), a->text(), barre->layoutDirection());
                if (!d.empty()) r.push_back({"menu", propre(a->text()), "mots et valeurs dans le désordre : " + d});
                Menus(a->menu(), "menu " + propre(a->text()), r, vus);
            }
    }
    return r;
}

}  // namespace test_ecrans
