#include "platform/reports/rendu.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/runtime/ecriture.h"
#include "platform/forms/progression.h"

namespace reports {

namespace {

QColor couleur(unsigned rgb) { return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)); }

QPageLayout mise_en_page_qt(const Document& doc) {
    bool paysage = doc.largeur > doc.hauteur;
    QSizeF portrait(std::min(doc.largeur, doc.hauteur), std::max(doc.largeur, doc.hauteur));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), paysage ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

struct Polices {
    std::vector<QFont> polices;
    std::vector<QFontMetricsF> mesures;
    Polices(const Document& doc, QPaintDevice* device) {
        for (const Police& p : doc.polices) {
            QFont f(QString::fromStdString(p.famille));
            f.setPointSizeF(p.taille);
            f.setBold(p.gras);
            f.setItalic(p.italique);
            f.setUnderline(p.souligne);
            f.setHintingPreference(QFont::PreferNoHinting);
            polices.push_back(f);
            mesures.emplace_back(f, device);
        }
    }
};

// The resolution at which the pages are measured (the PDF's).
constexpr double Points_par_pouce = 1200;

// A one-line text a little wider than its column is drawn narrower, down to this
// share of its width; wider still, its font steps down as well, down to
// Taille_minimale points. A wrapped text taller than its box steps down alike.
// Only a text that would need a smaller font is cut at its box.
constexpr double Serrage_maximal = 0.85;
constexpr double Taille_minimale = 6;

// How a text is drawn in its box: the share of its width and of its font's size
// (1, 1: as it is), or cut.
struct Reduction {
    double largeur = 1, taille = 1;
    bool coupe = false;
};

// A one-line text of advance `avance` in a column `largeur` wide, its font of
// `points` points.
Reduction Reduire(double avance, double largeur, double points) {
    if (avance <= largeur + 0.5) return {};
    const double s = largeur / avance;
    if (s >= Serrage_maximal) return {s, 1};
    const double t = s / Serrage_maximal;
    if (points * t >= Taille_minimale - 1e-9) return {s, t};
    return {1, 1, true};
}

// A wrapped text: the layout of its lines `largeur` wide (device points) with
// the font `f` on `device`, and the height they take.
double Hauteur_des_lignes(const QFont& f, QPaintDevice* device, const QString& s, double largeur,
                          QTextLayout* garde = nullptr) {
    QTextLayout local(s, f, device);
    QTextLayout& l = garde ? *garde : local;
    if (garde) {
        l.setText(s);
        l.setFont(f);
    }
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    o.setTextDirection(l.textOption().textDirection());
    o.setAlignment(l.textOption().alignment());
    l.setTextOption(o);
    l.beginLayout();
    double y = 0;
    const QFontMetricsF m(f, device);
    for (QTextLine ligne = l.createLine(); ligne.isValid(); ligne = l.createLine()) {
        ligne.setLineWidth(largeur);
        ligne.setPosition(QPointF(0, y));
        y += m.height();
    }
    l.endLayout();
    return y;
}

// A wrapped text in a box `largeur` × `hauteur` (device points): its font stepped
// down by tenths of a point until its lines hold in the box, or cut.
Reduction Reduire_lignes(const QFont& f, QPaintDevice* device, const QString& s, double largeur, double hauteur) {
    const double points = f.pointSizeF();
    for (double p = points; p >= Taille_minimale - 1e-9; p -= 0.1) {
        const double t = p / points;
        QFont g(f);
        g.setPointSizeF(p);
        if (Hauteur_des_lignes(g, device, s, largeur / t) * t <= hauteur + 0.5) return {t, t};
    }
    return {1, 1, true};
}

}  // namespace

const Avances_latines& avances_latines(const Police& police) {
    static std::map<std::tuple<std::string, double, bool, bool>, std::unique_ptr<Avances_latines>> tables;
    auto& a = tables[{police.famille, police.taille, police.gras, police.italique}];
    if (!a) {
        a = std::make_unique<Avances_latines>();
        if (assurer_application_qt()) {
            QImage support(1, 1, QImage::Format_RGB32);
            const int ppm = int(Points_par_pouce / 0.0254 + 0.5);
            support.setDotsPerMeterX(ppm);
            support.setDotsPerMeterY(ppm);
            Document d;
            d.police(police);
            Polices p(d, &support);
            const double k = support.logicalDpiX() / 25.4;
            for (char32_t c = 0x20; c < 0x250; ++c) a->mm[c] = p.mesures[0].horizontalAdvance(QChar(char16_t(c))) / k;
        }
    }
    return *a;
}

double largeur_latine(const Avances_latines& a, const std::string& texte) {
    double r = 0;
    for (size_t i = 0; i < texte.size();) {
        const unsigned char c = static_cast<unsigned char>(texte[i]);
        char32_t u;
        if (c < 0x80) {
            u = c, i += 1;
        } else if ((c >> 5) == 6 && i + 1 < texte.size()) {
            u = char32_t((c & 0x1F) << 6 | (static_cast<unsigned char>(texte[i + 1]) & 0x3F)), i += 2;
        } else {
            return -1;
        }
        if (u < 0x20 || u >= 0x250) return -1;
        r += a.mm[u];
    }
    return r;
}

double avance_tenable(const Police& police, double largeur) {
    return largeur / Serrage_maximal * police.taille / Taille_minimale;
}

A_la_ligne a_la_ligne(const Police& police, const std::string& texte, bool droite_gauche, double largeur) {
    if (largeur <= 0 || !assurer_application_qt()) return {};
    // Measured as places_des_textes measures (the layout keeps what it measured).
    static QImage support = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int ppm = int(Points_par_pouce / 0.0254 + 0.5);
        i.setDotsPerMeterX(ppm);
        i.setDotsPerMeterY(ppm);
        return i;
    }();
    const double k = support.logicalDpiX() / 25.4;
    auto police_de = [&](double taille) {
        QFont f(QString::fromStdString(police.famille));
        f.setPointSizeF(taille);
        f.setBold(police.gras);
        f.setItalic(police.italique);
        f.setUnderline(police.souligne);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    // The fonts' measures, made once each.
    static std::map<std::tuple<std::string, double, bool, bool, bool>, QFontMetricsF> mesures;
    auto mesure = mesures.find({police.famille, police.taille, police.gras, police.italique, police.souligne});
    if (mesure == mesures.end())
        mesure = mesures.emplace(std::tuple{police.famille, police.taille, police.gras, police.italique, police.souligne},
                                 QFontMetricsF(police_de(police.taille), &support)).first;
    Trace t;
    t.texte = texte;
    t.droite_gauche = droite_gauche;
    const QString s = texte_peint(t).trimmed();
    A_la_ligne r;
    if (!s.isEmpty() && Reduire(mesure->second.horizontalAdvance(s), largeur * k, police.taille).coupe) {
        // The largest size, by half points down to the smallest, at which its widest
        // word holds on a line; the smallest when none does (that word is broken).
        const QStringList mots = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        r.taille = Taille_minimale;
        for (double p = police.taille; p >= Taille_minimale - 1e-9; p -= 0.5) {
            const QFontMetricsF m(police_de(p), &support);
            double large = 0;
            for (const QString& mot : mots) large = std::max(large, m.horizontalAdvance(mot));
            if (large <= largeur * k + 0.5) {
                r.taille = p;
                break;
            }
        }
        r.hauteur = Hauteur_des_lignes(police_de(r.taille), &support, s, largeur * k) / k;
    }
    return r;
}

std::vector<Texte_place> places_des_textes(const Document& doc) {
    std::vector<Texte_place> r;
    if (!assurer_application_qt()) return r;
    QImage support(1, 1, QImage::Format_RGB32);
    const int ppm = int(Points_par_pouce / 0.0254 + 0.5);
    support.setDotsPerMeterX(ppm);
    support.setDotsPerMeterY(ppm);
    Polices polices(doc, &support);
    const double k = support.logicalDpiX() / 25.4;
    // A list repeats the same texts on every line: each is measured once.
    struct Mesure {
        double devant = 0, avance = 0, tout = 0;  // mm: blanks before, the trimmed text, the whole
        double hauteur = 0, ascendante = 0;        // mm: the font's line, and its part above the baseline
        double haut = 0, bas = 0;                   // mm: the ink's top and bottom from the baseline
        Reduction reduction;
        double besoin = 0;                          // mm: its trimmed width, or its lines' height
    };
    std::map<std::tuple<uint16_t, std::string, double, double, bool>, Mesure> mesures;
    for (size_t n = 0; n < doc.pages.size(); ++n)
        for (size_t i = 0; i < doc.pages[n].traces.size(); ++i) {
            const Trace& t = doc.pages[n].traces[i];
            if (t.genre != Trace::Genre::Texte) continue;
            auto [it, nouveau] = mesures.try_emplace({t.police, t.texte, t.largeur, t.retour_ligne ? t.hauteur : 0, t.retour_ligne});
            Mesure& m = it->second;
            if (nouveau) {
                const QString s = texte_peint(t);
                const QString coupe = s.trimmed();
                const QFontMetricsF& fm = polices.mesures[t.police];
                m.hauteur = fm.height() / k;
                m.ascendante = fm.ascent() / k;
                if (!coupe.isEmpty()) {
                    int d = 0;
                    while (d < s.size() && s[d] == QLatin1Char(' ')) ++d;
                    m.devant = fm.horizontalAdvance(s.left(d)) / k;
                    m.avance = fm.horizontalAdvance(coupe) / k;
                    m.tout = fm.horizontalAdvance(s) / k;
                    const QRectF encre = fm.tightBoundingRect(coupe);
                    m.haut = encre.top() / k, m.bas = encre.bottom() / k;
                    if (t.retour_ligne) {
                        m.besoin = Hauteur_des_lignes(polices.polices[t.police], &support, coupe, t.largeur * k) / k;
                        m.reduction = Reduire_lignes(polices.polices[t.police], &support, coupe, t.largeur * k,
                                                     t.hauteur * k);
                    } else {
                        m.besoin = m.avance;
                        m.reduction = Reduire(m.avance * k, t.largeur * k, polices.polices[t.police].pointSizeF());
                    }
                }
            }
            if (m.avance == 0) continue;
            Texte_place p;
            p.page = n;
            p.trace = i;
            p.besoin = m.besoin;
            p.place = t.retour_ligne ? t.hauteur : t.largeur;
            p.largeur = m.reduction.largeur;
            p.taille = m.reduction.taille;
            p.coupe = m.reduction.coupe;
            p.retour_ligne = t.retour_ligne;
            if (t.retour_ligne || p.coupe) {
                p.x0 = t.x, p.x1 = t.x + t.largeur;
                p.y0 = t.y, p.y1 = t.y + (p.coupe || !t.retour_ligne ? t.hauteur : std::min(t.hauteur, m.besoin * p.taille));
            } else {
                // Drawn whole: as it is (blanks and all), or narrower without its blanks.
                const bool reduit = p.largeur < 1;
                const double tout = reduit ? m.avance * p.largeur : m.tout;
                const double debut = t.alignement == Alignement::Gauche   ? t.x
                                     : t.alignement == Alignement::Droite ? t.x + t.largeur - tout
                                                                          : t.x + (t.largeur - tout) / 2;
                if (reduit) {
                    p.x0 = debut, p.x1 = debut + tout;
                } else {
                    // A right-to-left text's leading blanks stand on its right.
                    const double derriere = m.tout - m.devant - m.avance;
                    p.x0 = debut + (t.droite_gauche ? derriere : m.devant);
                    p.x1 = p.x0 + m.avance;
                }
                // Its line centred in the box (at the size it is drawn), its ink about its baseline.
                const double ligne = t.y + ((t.hauteur / p.taille - m.hauteur) / 2 + m.ascendante) * p.taille;
                p.y0 = ligne + m.haut * p.taille, p.y1 = ligne + m.bas * p.taille;
            }
            r.push_back(p);
        }
    return r;
}

std::vector<Texte_coupe> textes_coupes(const Document& doc) {
    std::vector<Texte_coupe> r;
    for (const Texte_place& p : places_des_textes(doc))
        if (p.coupe) r.push_back({p.page, doc.pages[p.page].traces[p.trace].texte, p.place, p.besoin, p.retour_ligne});
    return r;
}

QString texte_peint(const Trace& t) {
    return QString::fromStdString(rt::Isoler_nombres(t.texte, t.droite_gauche));
}

namespace {

// Paints the pages of one document: the fonts made once, and each text's painted
// form and width found once (a list repeats its dates, codes and headings on every
// page), however many pages are painted.
class Peintre {
public:
    Peintre(const Document& doc, QPaintDevice* device) : doc_(doc), polices_(doc, device) {}
    void page(QPainter& p, size_t n);

private:
    struct Texte_mesure {
        QString peint;   // texte_peint
        Reduction reduction;
    };
    const Texte_mesure& mesure(const Trace& t, const QRectF& r, QPaintDevice* device);

    const Document& doc_;
    Polices polices_;
    // By font, direction and text.
    std::unordered_map<std::string, Texte_mesure> mesures_;
    std::string cle_;
};

const Peintre::Texte_mesure& Peintre::mesure(const Trace& t, const QRectF& r, QPaintDevice* device) {
    cle_.assign(reinterpret_cast<const char*>(&t.police), sizeof t.police);
    cle_ += t.droite_gauche ? 'r' : t.retour_ligne ? 'w' : 'l';
    const double boite[2] = {r.width(), t.retour_ligne ? r.height() : 0};
    cle_.append(reinterpret_cast<const char*>(boite), sizeof boite);
    cle_ += t.texte;
    auto it = mesures_.find(cle_);
    if (it == mesures_.end()) {
        QString s = texte_peint(t);
        const QFont& f = polices_.polices[t.police];
        const Reduction reduction =
            t.retour_ligne ? Reduire_lignes(f, device, s.trimmed(), r.width(), r.height())
                           : Reduire(polices_.mesures[t.police].horizontalAdvance(s.trimmed()), r.width(), f.pointSizeF());
        it = mesures_.emplace(cle_, Texte_mesure{std::move(s), reduction}).first;
    }
    return it->second;
}

void Peintre::page(QPainter& p, size_t n) {
    const Document& doc = doc_;
    Polices& polices = polices_;
    if (n >= doc.pages.size()) return;
    const double k = p.device()->logicalDpiX() / 25.4;
    const double ky = p.device()->logicalDpiY() / 25.4;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    int police_courante = -1;
    unsigned couleur_courante = 0xFFFFFFFF;
    for (const Trace& t : doc.pages[n].traces) {
        QRectF r(t.x * k, t.y * ky, t.largeur * k, t.hauteur * ky);
        switch (t.genre) {
        case Trace::Genre::Texte: {
            if (police_courante != t.police) {
                p.setFont(polices.polices[t.police]);
                police_courante = t.police;
            }
            if (couleur_courante != t.couleur) {
                p.setPen(couleur(t.couleur));
                couleur_courante = t.couleur;
            }
            const Texte_mesure& m = mesure(t, r, p.device());
            const QString& s = m.peint;
            const Reduction& red = m.reduction;
            int drapeaux = Qt::AlignAbsolute;
            drapeaux |= t.alignement == Alignement::Gauche   ? Qt::AlignLeft
                        : t.alignement == Alignement::Droite ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
            p.setLayoutDirection(t.droite_gauche ? Qt::RightToLeft : Qt::LeftToRight);
            if (t.retour_ligne) {
                // Lines broken between words, or inside a word longer than the box.
                QTextOption o(Qt::Alignment(drapeaux) | Qt::AlignTop);
                o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                o.setTextDirection(t.droite_gauche ? Qt::RightToLeft : Qt::LeftToRight);
                p.save();
                p.setClipRect(r);
                p.translate(r.left(), r.top());
                p.scale(red.largeur, red.taille);
                p.drawText(QRectF(0, 0, r.width() / red.largeur, r.height() / red.taille), s.trimmed(), o);
                p.restore();
            } else {
                drapeaux |= Qt::AlignVCenter | Qt::TextSingleLine;
                if (red.coupe) {
                    // Wider than its column even at the smallest size: cut at the column's edge.
                    p.save();
                    p.setClipRect(r);
                    p.drawText(r, drapeaux, s);
                    p.restore();
                } else if (red.largeur < 1) {
                    // Wider: drawn narrower, its font stepped down when narrowing is not
                    // enough, in the whole column, without the blanks around it, for which
                    // there is no room.
                    p.save();
                    p.translate(r.left(), r.top());
                    p.scale(red.largeur, red.taille);
                    p.drawText(QRectF(0, 0, r.width() / red.largeur, r.height() / red.taille), drapeaux | Qt::TextDontClip,
                               s.trimmed());
                    p.restore();
                } else {
                    p.drawText(r, drapeaux | Qt::TextDontClip, s);
                }
            }
            break;
        }
        case Trace::Genre::Trait: {
            QPen stylo(Qt::black, std::max(0.5, t.epaisseur * k), Qt::SolidLine, Qt::FlatCap);
            stylo.setColor(couleur(t.couleur));
            p.setPen(stylo);
            p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
            couleur_courante = 0xFFFFFFFF;
            break;
        }
        case Trace::Genre::Cadre: {
            if (t.fond) p.fillRect(r, couleur(*t.fond));
            if (t.epaisseur > 0) {
                QPen stylo(couleur(t.couleur), std::max(0.5, t.epaisseur * k));
                stylo.setJoinStyle(Qt::MiterJoin);
                p.setPen(stylo);
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            couleur_courante = 0xFFFFFFFF;
            break;
        }
        }
    }
    p.restore();
}


}  // namespace

void peindre_page(QPainter& p, const Document& doc, size_t n) {
    Peintre peintre(doc, p.device());
    peintre.page(p, n);
}

QImage image_de_page(const Document& doc, size_t n, double dpi) {
    const double points_par_mm = dpi / 25.4;
    QImage image(std::max(1, int(doc.largeur * points_par_mm + 0.5)), std::max(1, int(doc.hauteur * points_par_mm + 0.5)),
                 QImage::Format_RGB32);
    const int ppm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(ppm);
    image.setDotsPerMeterY(ppm);
    image.fill(Qt::white);
    QPainter p(&image);
    peindre_page(p, doc, n);
    p.end();
    return image;
}

void ecrire_pdf(const Document& doc, const std::string& chemin, forms::Progression* progression) {
    if (!assurer_application_qt())
        throw Erreur_etat(errSortie, "Impossible d'écrire le fichier " + chemin + " : pas d'affichage graphique");
    std::filesystem::path cible(chemin);
    std::filesystem::path provisoire = cible;
    provisoire += ".part";
    std::error_code ec;
    bool ok;
    if (progression) progression->Etape("Écriture du fichier", int64_t(doc.pages.size()));
    try {
        QPdfWriter pdf(QString::fromStdString(provisoire.string()));
        pdf.setResolution(1200);
        pdf.setTitle(QString::fromStdString(doc.titre));
        pdf.setCreator(QStringLiteral("Tamervila"));
        pdf.setPageLayout(mise_en_page_qt(doc));
        QPainter p;
        ok = p.begin(&pdf);
        if (ok) {
            Peintre peintre(doc, &pdf);
            for (size_t n = 0; n < doc.pages.size(); ++n) {
                if (progression) progression->Avancer(int64_t(n));
                if (n) pdf.newPage();
                peintre.page(p, n);
            }
            ok = p.end();
        }
    } catch (...) {
        // Cancelled: what was written so far goes with its temporary name.
        std::filesystem::remove(provisoire, ec);
        throw;
    }
    if (ok) std::filesystem::rename(provisoire, cible, ec);
    if (!ok || ec) {
        std::filesystem::remove(provisoire, ec);
        throw Erreur_etat(errSortie, "Impossible d'écrire le fichier " + chemin);
    }
}

bool imprimer(const Document& doc, QPrinter& imprimante, forms::Progression* progression) {
    imprimante.setFullPage(true);
    imprimante.setPageLayout(mise_en_page_qt(doc));
    imprimante.setDocName(QString::fromStdString(doc.titre));
    if (progression) {
        progression->Annulable(false);
        progression->Etape("Impression des pages", int64_t(doc.pages.size()));
    }
    QPainter p;
    if (!p.begin(&imprimante)) return false;
    Peintre peintre(doc, &imprimante);
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        if (progression) progression->Avancer(int64_t(n));
        if (n) imprimante.newPage();
        peintre.page(p, n);
    }
    return p.end();
}

bool assurer_application_qt() {
    if (auto* app = QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(app) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "tamervila";
    static char* argv[] = {nom, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app != nullptr;
}

}  // namespace reports
