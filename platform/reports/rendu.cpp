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
#include <filesystem>
#include <map>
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
// share of its width, rather than cut: the fonts here are wider than those the
// templates' columns were first measured with. Wider still, it is cut.
constexpr double Serrage_maximal = 0.85;

// The share of its width a one-line text of advance `avance` takes to hold in
// `largeur` (1: as it is), or 0 when it is cut.
double Serrage(double avance, double largeur) {
    if (avance <= largeur + 0.5) return 1;
    const double s = largeur / avance;
    return s >= Serrage_maximal ? s : 0;
}

}  // namespace

std::vector<Texte_coupe> textes_coupes(const Document& doc) {
    std::vector<Texte_coupe> r;
    if (!assurer_application_qt()) return r;
    QImage support(1, 1, QImage::Format_RGB32);
    const int ppm = int(Points_par_pouce / 0.0254 + 0.5);
    support.setDotsPerMeterX(ppm);
    support.setDotsPerMeterY(ppm);
    Polices polices(doc, &support);
    const double k = support.logicalDpiX() / 25.4;
    // A list repeats the same texts on every line: each is measured once.
    std::map<std::tuple<uint16_t, std::string, double, bool>, double> mesures;
    for (size_t n = 0; n < doc.pages.size(); ++n)
        for (const Trace& t : doc.pages[n].traces) {
            if (t.genre != Trace::Genre::Texte) continue;
            const double largeur = t.retour_ligne ? t.largeur : 0;
            auto [it, nouveau] = mesures.try_emplace({t.police, t.texte, largeur, t.retour_ligne}, 0.0);
            if (nouveau) {
                const QString s = QString::fromUtf8(t.texte.data(), qsizetype(t.texte.size())).trimmed();
                const QFontMetricsF& m = polices.mesures[t.police];
                if (s.isEmpty())
                    it->second = 0;
                else if (t.retour_ligne)
                    it->second = m.boundingRect(QRectF(0, 0, t.largeur * k, 1e9), Qt::AlignTop | Qt::TextWordWrap, s).height();
                else
                    it->second = m.horizontalAdvance(s);
            }
            const double place = (t.retour_ligne ? t.hauteur : t.largeur) * k;
            const bool coupe = t.retour_ligne ? it->second > place + 0.5 : Serrage(it->second, place) == 0;
            if (coupe) r.push_back({n, t.texte, place / k, it->second / k, t.retour_ligne});
        }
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
        double avance;   // the width of its trimmed form, in the device's points
    };
    const Texte_mesure& mesure(const Trace& t);

    const Document& doc_;
    Polices polices_;
    // By font, direction and text.
    std::unordered_map<std::string, Texte_mesure> mesures_;
    std::string cle_;
};

const Peintre::Texte_mesure& Peintre::mesure(const Trace& t) {
    cle_.assign(reinterpret_cast<const char*>(&t.police), sizeof t.police);
    cle_ += t.droite_gauche ? 'r' : 'l';
    cle_ += t.texte;
    auto it = mesures_.find(cle_);
    if (it == mesures_.end()) {
        QString s = texte_peint(t);
        const double avance = t.retour_ligne ? 0 : polices_.mesures[t.police].horizontalAdvance(s.trimmed());
        it = mesures_.emplace(cle_, Texte_mesure{std::move(s), avance}).first;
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
            const Texte_mesure& m = mesure(t);
            const QString& s = m.peint;
            int drapeaux = Qt::AlignAbsolute;
            drapeaux |= t.alignement == Alignement::Gauche   ? Qt::AlignLeft
                        : t.alignement == Alignement::Droite ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
            p.setLayoutDirection(t.droite_gauche ? Qt::RightToLeft : Qt::LeftToRight);
            if (t.retour_ligne) {
                p.save();
                p.setClipRect(r);
                p.drawText(r, drapeaux | Qt::AlignTop | Qt::TextWordWrap, s);
                p.restore();
            } else {
                drapeaux |= Qt::AlignVCenter | Qt::TextSingleLine;
                const double serrage = Serrage(m.avance, r.width());
                if (serrage == 0) {
                    // Much wider than its column: cut at the column's edge.
                    p.save();
                    p.setClipRect(r);
                    p.drawText(r, drapeaux, s);
                    p.restore();
                } else if (serrage < 1) {
                    // A little wider: drawn narrower in the whole column, without
                    // the blanks around it, for which there is no room.
                    p.save();
                    p.translate(r.left(), r.top());
                    p.scale(serrage, 1);
                    p.drawText(QRectF(0, 0, r.width() / serrage, r.height()), drapeaux | Qt::TextDontClip, s.trimmed());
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
