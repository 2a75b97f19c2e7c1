/*
 * Measures and paints report texts on paper with Qt. reduire settles how a one-line text too wide
 * for its column is narrowed, then stepped down in size, or cut. reduire_lignes does the same for
 * a wrapped text against its box's height. Every wrapped layout goes through lier_mots, which
 * holds marks and a short last word to their neighbours with no-break spaces, and through
 * preparer_lignes, which sets the lines interligne apart. a_la_ligne measures on a 1×1 image of
 * fixed resolution, keeping a static cache of font metrics per font and size, so repeated calls
 * share them.
 */
#include "platform/reports/texte_papier.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/reports/rendu.h"
#include "platform/reports/texte_papier_qt.h"

namespace reports::texte_papier {

// The largest multiple of Pas strictly below points: at points = 3·Pas the ceiling is 3, giving
// 2·Pas; at 2.4·Pas it is also 3, giving 2·Pas. The 1e-6 keeps a size a hair above a step from
// counting as the next step.
double pas_en_dessous(double points) { return std::ceil(points / Pas - 1e-6) * Pas - Pas; }

// The fields go in the order width share, size share, cut. A text within Jeu of the column is left
// as it is; one whose ratio s is at least Serrage_maximal is only narrowed.
Reduction reduire(double avance, double largeur, double points, double plancher) {
    if (avance <= largeur + Jeu) return {};
    const double s = largeur / avance;
    if (s >= Serrage_maximal) return {s, 1};
    // Stepped down to the step below what narrowing alone leaves, then narrowed at that size.
    const double p = std::floor(points * s / Serrage_maximal / Pas + 1e-6) * Pas;
    // Below the floor the text keeps its full size and is cut.
    if (p < std::max(plancher, Taille_minimale) - 1e-9) return {1, 1, true};
    const double t = p / points;
    // The width share never exceeds s, so the ink fits the column; when t is already below s, the
    // smaller size alone makes it fit and no narrowing is added.
    return {std::min(t, s), t};
}

// hauteur_ligne(points) is in mm, and dividing by mm_par_unite turns it into device units. The
// callers pass 1/k, so it becomes dots.
double interligne(double hauteur, double points, double mm_par_unite) {
    return std::min(hauteur, hauteur_ligne(points) / mm_par_unite);
}

namespace {

// Whether two columns cross: one's box runs over part of the other's.
bool se_croisent(const Element& a, const Element& b) {
    // A negative width counts as running on to the right.
    const double la = a.largeur < 0 ? 1e6 : a.largeur, lb = b.largeur < 0 ? 1e6 : b.largeur;
    // Columns that only touch, with an overlap of zero, do not cross.
    return std::min(a.x + la, b.x + lb) - std::max(a.x, b.x) > 0;
}

}  // namespace

bool sous(const Element& f, const Element& texte) { return sous(f.y, texte.y, texte.hauteur); }

// A text under e that shares its columns and has a smaller font raises e's floor to that size, so
// stepping e down never takes it below such a text. Larger texts under e do not count.
double plancher(const Bande& b, const Element& e) {
    double r = Taille_minimale;
    for (const Element& f : b.elements) {
        if (&f == &e || f.genre != Element::Genre::Texte) continue;
        if (!sous(f, e) || !se_croisent(e, f)) continue;
        if (f.police.taille < e.police.taille) r = std::max(r, f.police.taille);
    }
    return r;
}

// The widest advance reduire still holds without cutting: narrowed to Serrage_maximal at the
// smallest allowed size. It is found by solving points·s/Serrage_maximal ≥ plancher for the
// advance, with s = largeur/avance.
double avance_tenable(double points, double largeur, double plancher) {
    return largeur / Serrage_maximal * points / std::max(plancher, Taille_minimale);
}

size_t octets_surs(double points, double largeur) {
    if (points <= 0 || largeur <= 0) return 0;
    // A first count of how many of the widest letters fit, plus one, capped so the conversion to
    // size_t stays bounded. tient_surement then counts it down.
    size_t n = size_t(std::min(largeur / (points * Mm_par_point * Lettre_la_plus_large), 1e6)) + 1;
    while (n > 0 && !tient_surement(n, points, largeur)) --n;
    return n;
}

QFont police_qt(const Police& p, double taille) {
    QFont f(QString::fromStdString(p.famille));
    // A size of zero or below means the font's own size. Hinting is off, so advances are not
    // fitted to a device's pixel grid.
    f.setPointSizeF(taille > 0 ? taille : p.taille);
    f.setBold(p.gras);
    f.setItalic(p.italique);
    f.setUnderline(p.souligne);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QImage support_de_mesure() {
    QImage i(1, 1, QImage::Format_RGB32);
    // The dots per metre come from Points_par_pouce over 0.0254 m per inch, rounded, so the
    // image's logical resolution is Points_par_pouce.
    const int ppm = int(Points_par_pouce / 0.0254 + 0.5);
    i.setDotsPerMeterX(ppm);
    i.setDotsPerMeterY(ppm);
    return i;
}

namespace {

// Whether a word is made of marks only (":", "!", "%", "»", "-"), and whether of
// marks that open what follows ("«", "(").
bool marques_seules(QStringView mot) {
    for (QChar c : mot)
        if (!c.isPunct() && !c.isSymbol()) return false;
    // An empty word is not counted as marks.
    return !mot.isEmpty();
}
bool ouvrantes_seules(QStringView mot) {
    for (QChar c : mot)
        if (c.category() != QChar::Punctuation_Open && c.category() != QChar::Punctuation_InitialQuote) return false;
    return !mot.isEmpty();
}
// The letters of a word, its marks aside.
qsizetype lettres(QStringView mot) {
    qsizetype n = 0;
    for (QChar c : mot) n += !c.isPunct() && !c.isSymbol();
    return n;
}

}  // namespace

// Words are split on spaces only: a blank line gives Rien, a line of marks only gives Marque, and
// a single word of at most Mot_court letters gives Mot_court.
Seul seul_sur_sa_ligne(const std::string& ligne) {
    const QStringList mots = QString::fromStdString(ligne).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (mots.isEmpty()) return Seul::Rien;
    if (std::all_of(mots.begin(), mots.end(), [](const QString& m) { return marques_seules(m); })) return Seul::Marque;
    return mots.size() == 1 && lettres(mots.front()) <= Mot_court ? Seul::Mot_court : Seul::Rien;
}

Blancs blancs(const QFontMetricsF& fm, const QString& peint) {
    qsizetype n = 0;
    while (n < peint.size() && peint[n] == QLatin1Char(' ')) ++n;
    Blancs b;
    b.tout = fm.horizontalAdvance(peint);
    b.devant = fm.horizontalAdvance(peint.left(n));
    b.avance = fm.horizontalAdvance(peint.trimmed());
    // Whatever is neither leading blanks nor the trimmed text is the trailing blanks.
    b.derriere = b.tout - b.devant - b.avance;
    return b;
}

// Only spaces are replaced, by U+00A0, so the result has the same length as s and positions in it
// match s. lignes_posees relies on this.
QString lier_mots(const QString& s) {
    // The words and the blanks after each (up to the next word).
    struct Mot {
        qsizetype debut, fin;
    };
    std::vector<Mot> mots;
    for (qsizetype i = 0; i < s.size();) {
        if (s[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < s.size() && s[j] != QLatin1Char(' ')) ++j;
        mots.push_back({i, j});
        i = j;
    }
    if (mots.size() < 2) return s;
    std::vector<bool> lie(mots.size(), false);  // the blanks before word k hold it to word k - 1
    auto mot = [&](size_t k) { return QStringView(s).mid(mots[k].debut, mots[k].fin - mots[k].debut); };
    for (size_t k = 1; k < mots.size(); ++k)
        if ((marques_seules(mot(k)) && !ouvrantes_seules(mot(k))) || ouvrantes_seules(mot(k - 1))) lie[k] = true;
    // The last word (its marks aside) is not left alone on a line when it is short.
    size_t dernier = mots.size() - 1;
    while (dernier > 0 && marques_seules(mot(dernier))) --dernier;
    // dernier > 0 keeps a text with a single lettered word unchanged.
    if (dernier > 0 && lettres(mot(dernier)) <= Mot_court) lie[dernier] = true;
    QString r = s;
    for (size_t k = 1; k < mots.size(); ++k)
        if (lie[k])
            for (qsizetype i = mots[k - 1].fin; i < mots[k].debut; ++i) r[i] = QChar(0x00A0);
    return r;
}

namespace {

// Breaks a layout's text into lines `largeur` wide, `interligne` apart.
void preparer_lignes(QTextLayout& l, const QFont& f, double largeur, QPaintDevice* device) {
    const QFontMetricsF m(f, device);
    // k is dots per millimetre on the device. Lines are created until the layout has placed all
    // the text, each pas below the last.
    const double k = device->logicalDpiY() / 25.4;
    const double pas = interligne(m.height(), f.pointSizeF(), 1 / k);
    l.beginLayout();
    double y = 0;
    for (QTextLine ligne = l.createLine(); ligne.isValid(); ligne = l.createLine()) {
        ligne.setLineWidth(largeur);
        ligne.setPosition(QPointF(0, y));
        y += pas;
    }
    l.endLayout();
}

QTextOption option_des_lignes(int alignement, bool droite_gauche) {
    QTextOption o{Qt::Alignment(alignement)};
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    o.setTextDirection(droite_gauche ? Qt::RightToLeft : Qt::LeftToRight);
    return o;
}

}  // namespace

double hauteur_des_lignes(const QFont& f, QPaintDevice* device, const QString& s, double largeur, int* lignes,
                          double* largeur_encre) {
    QTextLayout l(lier_mots(s), f, device);
    l.setTextOption(option_des_lignes(Qt::AlignLeft, false));
    preparer_lignes(l, f, largeur, device);
    const int n = l.lineCount();
    if (lignes) *lignes = n;
    if (largeur_encre) {
        double w = 0;
        for (int i = 0; i < n; ++i) w = std::max(w, l.lineAt(i).naturalTextWidth());
        *largeur_encre = w;
    }
    if (n == 0) return 0;
    const QFontMetricsF m(f, device);
    // The top of the last line plus one font height, or 0 when there are no lines.
    return l.lineAt(n - 1).y() + m.height();
}

Reduction reduire_lignes(const QFont& f, QPaintDevice* device, const QString& s, double largeur, double hauteur,
                         Lignes_posees* posees) {
    const double points = f.pointSizeF();
    Lignes_posees lu;
    bool propre_lue = false;
    // Painted in its font in a box widened as much as it is then scaled down.
    for (double p = points; p >= Taille_minimale - 1e-9; p = pas_en_dessous(p)) {
        const double t = p / points;
        const double h = hauteur_des_lignes(f, device, s, largeur / t, &lu.lignes, &lu.largeur_encre);
        // The first pass is at the own size, so its height is kept as hauteur_propre.
        if (!propre_lue) lu.hauteur_propre = h, propre_lue = true;
        if (h * t <= hauteur + Jeu) {
            if (posees) *posees = lu;
            return {t, t};
        }
    }
    // When the loop never ran (a font below Taille_minimale), the own height is measured directly.
    if (posees) *posees = {propre_lue ? lu.hauteur_propre : hauteur_des_lignes(f, device, s, largeur), 0, 0};
    return {1, 1, true};
}

QStringList lignes_posees(const QFont& f, QPaintDevice* device, const QString& s, double largeur) {
    QTextLayout l(lier_mots(s), f, device);
    l.setTextOption(option_des_lignes(Qt::AlignLeft, false));
    preparer_lignes(l, f, largeur, device);
    QStringList r;
    for (int i = 0; i < l.lineCount(); ++i) {
        const QTextLine ligne = l.lineAt(i);
        // No-break spaces are turned back into spaces, which keeps positions because lier_mots
        // kept the length.
        r.push_back(l.text().mid(ligne.textStart(), ligne.textLength()).replace(QChar(0x00A0), QLatin1Char(' ')).trimmed());
    }
    return r;
}

void peindre_lignes(QPainter& p, const QString& s, const QRectF& r, int alignement, bool droite_gauche,
                    const Reduction& reduction) {
    QTextLayout l(lier_mots(s), p.font(), p.device());
    l.setTextOption(option_des_lignes(alignement, droite_gauche));
    // Laid out wider by 1/largeur, then scaled by largeur, so the lines fill r. The clip keeps a
    // cut text inside r, and save/restore undoes the clip and the transform.
    preparer_lignes(l, p.font(), r.width() / reduction.largeur, p.device());
    p.save();
    p.setClipRect(r);
    p.translate(r.left(), r.top());
    p.scale(reduction.largeur, reduction.taille);
    l.draw(&p, QPointF(0, 0));
    p.restore();
}

A_la_ligne a_la_ligne(const Police& police, const std::string& texte, bool droite_gauche, Alignement alignement,
                      double largeur, double hauteur_boite, double plancher) {
    // An empty result (nothing to wrap) when there is no width or no Qt application for painting.
    if (largeur <= 0 || !assurer_application_qt()) return {};
    // Measured as places_des_textes measures (the layout keeps what it measured).
    static QImage support = support_de_mesure();
    const double k = support.logicalDpiX() / 25.4;
    // The fonts' measures, made once each.
    static std::map<std::tuple<std::string, double, bool, bool, bool>, QFontMetricsF> mesures;
    auto mesure_de = [&](double taille) -> const QFontMetricsF& {
        const auto cle = std::tuple{police.famille, taille, police.gras, police.italique, police.souligne};
        auto m = mesures.find(cle);
        if (m == mesures.end()) m = mesures.emplace(cle, QFontMetricsF(police_qt(police, taille), &support)).first;
        return m->second;
    };
    const QFontMetricsF& propre = mesure_de(police.taille);
    Trace t;
    t.texte = texte;
    t.droite_gauche = droite_gauche;
    const QString peint = texte_peint(t), s = peint.trimmed();
    A_la_ligne r;
    if (s.isEmpty()) return r;
    // The room of its blanks on its aligned side, kept when it is narrowed.
    const Blancs b = blancs(propre, peint);
    const double g = garde(alignement, b.devant, b.derriere, droite_gauche, largeur * k);
    // Only a text that reduire would cut on one line is wrapped; any other is returned unchanged.
    if (!reduire(b.avance, largeur * k - g, police.taille, plancher).coupe) return r;
    // Its words as its lines take them, those held together as one.
    const QStringList mots = lier_mots(s).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const double bas = std::max(plancher, Taille_minimale);
    r.taille = bas;
    // The largest step at which the widest held-together word fits the width. If none fits, the
    // floor size set above stays.
    for (double p = police.taille; p >= bas - 1e-9; p = pas_en_dessous(p)) {
        const QFontMetricsF& m = mesure_de(p);
        double large = 0;
        for (const QString& mot : mots) large = std::max(large, m.horizontalAdvance(mot));
        if (large <= largeur * k + Jeu) {
            r.taille = p;
            break;
        }
    }
    const QFontMetricsF& m = mesure_de(r.taille);
    // Heights are converted from dots to mm through k.
    r.hauteur = hauteur_des_lignes(police_qt(police, r.taille), &support, s, largeur * k, &r.lignes) / k;
    r.interligne = interligne(m.height(), r.taille, 1 / k) / k;
    // Its first baseline where the text's baseline stands on its line, centred in its box.
    r.decalage = ((hauteur_boite * k - propre.height()) / 2 + propre.ascent() - m.ascent()) / k;
    return r;
}

}  // namespace reports::texte_papier
