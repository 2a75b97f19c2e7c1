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
#include "platform/reports/texte_papier_qt.h"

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
            polices.push_back(texte_papier::police_qt(p));
            mesures.emplace_back(polices.back(), device);
        }
    }
};

}  // namespace

const Avances_latines& avances_latines(const Police& police) {
    static std::map<std::tuple<std::string, double, bool, bool>, std::unique_ptr<Avances_latines>> tables;
    auto& a = tables[{police.famille, police.taille, police.gras, police.italique}];
    if (!a) {
        a = std::make_unique<Avances_latines>();
        if (assurer_application_qt()) {
            QImage support = texte_papier::support_de_mesure();
            const QFontMetricsF m(texte_papier::police_qt(police), &support);
            const double k = support.logicalDpiX() / 25.4;
            for (char32_t c = 0x20; c < 0x250; ++c) a->mm[c] = m.horizontalAdvance(QChar(char16_t(c))) / k;
        }
    }
    return *a;
}

double largeur_latine(const Avances_latines& a, std::string_view texte) {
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

std::vector<Texte_place> places_des_textes(const Document& doc) {
    using texte_papier::Reduction;
    std::vector<Texte_place> r;
    if (!assurer_application_qt()) return r;
    QImage support = texte_papier::support_de_mesure();
    Polices polices(doc, &support);
    const double k = support.logicalDpiX() / 25.4;
    // A list repeats the same texts on every line: each is measured once.
    struct Mesure {
        double devant = 0, avance = 0, tout = 0;  // mm: blanks before, the trimmed text, the whole
        double hauteur = 0, ascendante = 0;        // mm: the font's line, and its part above the baseline
        double haut = 0, bas = 0;                   // mm: the ink's top and bottom from the baseline
        Reduction reduction;
        double besoin = 0;                          // mm: its trimmed width, or its lines' height
        int lignes = 1;                             // a wrapped text: its lines,
        double interligne = 0, encre = 0;           // mm: their distance, the widest (at its size, before reduction)
        double avance_propre = 0;                   // mm: on one line at its own size
        double garde = 0;                           // mm: the room of its blanks kept (texte_papier::garde)
    };
    std::map<std::tuple<uint16_t, uint16_t, std::string, double, double, bool, Alignement>, Mesure> mesures;
    // A list of many pages holds some hundred thousand texts: their places taken at once.
    size_t textes = 0;
    for (const Page& page : doc.pages)
        for (const Trace& t : page.traces) textes += t.genre == Trace::Genre::Texte;
    r.reserve(textes);
    for (size_t n = 0; n < doc.pages.size(); ++n)
        for (size_t i = 0; i < doc.pages[n].traces.size(); ++i) {
            const Trace& t = doc.pages[n].traces[i];
            if (t.genre != Trace::Genre::Texte) continue;
            const uint16_t propre = t.police_du_modele();
            auto [it, nouveau] = mesures.try_emplace(
                {t.police, propre, t.texte, t.largeur, t.retour_ligne ? t.hauteur : 0, t.retour_ligne, t.alignement});
            Mesure& m = it->second;
            if (nouveau) {
                const QString s = texte_peint(t);
                const QString coupe = s.trimmed();
                const QFontMetricsF& fm = polices.mesures[t.police];
                const QFont& f = polices.polices[t.police];
                m.hauteur = fm.height() / k;
                m.ascendante = fm.ascent() / k;
                if (!coupe.isEmpty()) {
                    const texte_papier::Blancs b = texte_papier::blancs(fm, s);
                    m.devant = b.devant / k;
                    m.avance = b.avance / k;
                    m.tout = b.tout / k;
                    m.avance_propre = propre == t.police ? m.avance : polices.mesures[propre].horizontalAdvance(coupe) / k;
                    const QRectF encre = fm.tightBoundingRect(coupe);
                    m.haut = encre.top() / k, m.bas = encre.bottom() / k;
                    if (t.retour_ligne) {
                        // Its lines as they are painted: in its font, in its box widened as
                        // much as they are then scaled down.
                        texte_papier::Lignes_posees posees;
                        m.reduction =
                            texte_papier::reduire_lignes(f, &support, coupe, t.largeur * k, t.hauteur * k, &posees);
                        m.besoin = posees.hauteur_propre / k;
                        if (!m.reduction.coupe) {
                            m.lignes = posees.lignes;
                            m.encre = posees.largeur_encre / k;
                            m.interligne = texte_papier::interligne(fm.height(), f.pointSizeF(), 1 / k) / k;
                        }
                    } else {
                        m.besoin = m.avance;
                        m.garde = texte_papier::garde(t.alignement, m.devant, m.tout - m.devant - m.avance,
                                                      t.droite_gauche, t.largeur);
                        m.reduction = texte_papier::reduire(m.avance * k, (t.largeur - m.garde) * k, f.pointSizeF());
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
            p.points = doc.polices[t.police].taille * m.reduction.taille;
            p.taille = p.points / doc.polices[propre].taille;
            p.coupe = m.reduction.coupe;
            p.retour_ligne = t.retour_ligne;
            p.avance = m.avance_propre;
            p.encre_haut = -m.haut * m.reduction.taille, p.encre_bas = m.bas * m.reduction.taille;
            if (p.coupe) {
                p.x0 = t.x, p.x1 = t.x + t.largeur;
                p.y0 = t.y, p.y1 = t.y + t.hauteur;
                p.base = t.y + m.ascendante;
            } else if (t.retour_ligne) {
                // Its lines from the top of its box, the widest of them aligned in it.
                const double large = std::min(t.largeur, m.encre * m.reduction.largeur);
                p.x0 = t.alignement == Alignement::Gauche   ? t.x
                       : t.alignement == Alignement::Droite ? t.x + t.largeur - large
                                                            : t.x + (t.largeur - large) / 2;
                p.x1 = p.x0 + large;
                p.lignes = m.lignes;
                p.interligne = m.interligne * m.reduction.taille;
                p.base = t.y + m.ascendante * m.reduction.taille;
                // Its ink from the first line's top to the last line's foot, inside its box.
                p.y0 = std::max(t.y, p.base + m.haut * m.reduction.taille);
                p.y1 = std::min(t.y + t.hauteur, p.base + (p.lignes - 1) * p.interligne + m.bas * m.reduction.taille);
            } else {
                // Drawn whole: as it is (blanks and all), or without its blanks when
                // there is no room for them, narrower or not, beside the room kept for
                // those on its aligned side.
                const bool reduit = texte_papier::sans_blancs(m.reduction, m.tout * k, t.largeur * k);
                const double tout = reduit ? m.avance * p.largeur : m.tout, garde = reduit ? m.garde : 0;
                const double debut = t.alignement == Alignement::Gauche   ? t.x + garde
                                     : t.alignement == Alignement::Droite ? t.x + t.largeur - garde - tout
                                                                          : t.x + (t.largeur - tout) / 2;
                if (reduit) {
                    p.x0 = debut, p.x1 = debut + tout;
                } else {
                    // A right-to-left text's leading blanks stand on its right.
                    const double derriere = m.tout - m.devant - m.avance;
                    p.x0 = debut + (t.droite_gauche ? derriere : m.devant);
                    p.x1 = p.x0 + m.avance;
                }
                // Its line centred in the box at its own size, its baseline kept there
                // at the size it is drawn, its ink about its baseline.
                const double taille = m.reduction.taille;
                p.base = t.y + (t.hauteur - m.hauteur) / 2 + m.ascendante;
                p.y0 = p.base + m.haut * taille, p.y1 = p.base + m.bas * taille;
            }
            r.push_back(p);
        }
    return r;
}

std::vector<std::string> lignes_du_texte(const Document& doc, const Texte_place& p) {
    std::vector<std::string> r;
    if (!p.retour_ligne || p.coupe || !assurer_application_qt()) return r;
    const Trace& t = doc.pages[p.page].traces[p.trace];
    QImage support = texte_papier::support_de_mesure();
    const double k = support.logicalDpiX() / 25.4;
    // Laid out as the painter lays them: in its font, in its box widened as much as
    // they are then scaled down.
    for (const QString& l : texte_papier::lignes_posees(texte_papier::police_qt(doc.polices[t.police]), &support,
                                                       texte_peint(t).trimmed(), t.largeur * k / p.largeur)) {
        // Read without the isolates of its numbers.
        QString lu;
        for (QChar c : l)
            if (c.category() != QChar::Other_Format) lu += c;
        r.push_back(lu.toStdString());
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
    using Reduction = texte_papier::Reduction;

public:
    Peintre(const Document& doc, QPaintDevice* device) : doc_(doc), polices_(doc, device) {}
    void page(QPainter& p, size_t n);

private:
    struct Texte_mesure {
        QString peint;   // texte_peint
        Reduction reduction;
        bool sans_blancs = false;  // no room for the blanks around it
        double garde = 0;          // the room of its blanks kept on its aligned side (texte_papier::garde)
        double descente = 0;       // stepped down: how far its baseline goes down to its own size's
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
    cle_ += char('0' + int(t.alignement));
    const double boite[2] = {r.width(), t.retour_ligne ? r.height() : 0};
    cle_.append(reinterpret_cast<const char*>(boite), sizeof boite);
    cle_ += t.texte;
    auto it = mesures_.find(cle_);
    if (it == mesures_.end()) {
        QString s = texte_peint(t);
        const QFont& f = polices_.polices[t.police];
        const QFontMetricsF& fm = polices_.mesures[t.police];
        Texte_mesure m;
        if (t.retour_ligne) {
            m.reduction = texte_papier::reduire_lignes(f, device, s.trimmed(), r.width(), r.height());
        } else {
            const texte_papier::Blancs b = texte_papier::blancs(fm, s);
            m.garde = texte_papier::garde(t.alignement, b.devant, b.derriere, t.droite_gauche, r.width());
            m.reduction = texte_papier::reduire(b.avance, r.width() - m.garde, f.pointSizeF());
            m.sans_blancs = texte_papier::sans_blancs(m.reduction, b.tout, r.width());
            if (!m.sans_blancs) m.garde = 0;
            // Centred in its box at the size it is drawn, its baseline would rise by this.
            m.descente = (fm.ascent() - fm.height() / 2) * (1 - m.reduction.taille);
        }
        m.peint = std::move(s);
        it = mesures_.emplace(cle_, std::move(m)).first;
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
                texte_papier::peindre_lignes(p, s.trimmed(), r, drapeaux, t.droite_gauche, red);
            } else {
                drapeaux |= Qt::AlignVCenter | Qt::TextSingleLine;
                if (red.coupe) {
                    // Wider than its column even at the smallest size: cut at the column's edge.
                    p.save();
                    p.setClipRect(r);
                    p.drawText(r, drapeaux, s);
                    p.restore();
                } else if (m.sans_blancs) {
                    // Wider, or no room for the blanks around it: drawn without them, in
                    // the whole column, narrower and with its font stepped down when it
                    // must be.
                    // Its baseline where its own size puts it, and the room of the blanks
                    // on its aligned side kept.
                    const double gauche = t.alignement == Alignement::Gauche ? m.garde : 0;
                    const double garde = t.alignement == Alignement::Centre ? 0 : m.garde;
                    p.save();
                    p.translate(r.left() + gauche, r.top() + m.descente);
                    p.scale(red.largeur, red.taille);
                    p.drawText(QRectF(0, 0, (r.width() - garde) / red.largeur, r.height() / red.taille),
                               drapeaux | Qt::TextDontClip, s.trimmed());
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
