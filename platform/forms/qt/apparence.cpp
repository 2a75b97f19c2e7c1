#include "platform/forms/qt/apparence.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyleFactory>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <system_error>

#include "platform/forms/form.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/processeurs.h"

namespace forms::qt {

QColor couleur(long v) {
    if (v & 0x80000000L) {
        switch (v & 0xFF) {
            case 0x05: return QColor(255, 255, 255);   // window background
            case 0x07:                                 // menu text
            case 0x08:                                 // window text
            case 0x09:                                 // title text
            case 0x12: return QColor(20, 20, 20);      // button text
            case 0x0D: return QColor(47, 109, 181);    // highlight
            case 0x0E: return QColor(255, 255, 255);   // highlight text
            case 0x10: return QColor(160, 160, 160);   // button shadow
            case 0x11: return QColor(128, 128, 128);   // grey text
            case 0x14: return QColor(255, 255, 255);   // 3D highlight
            case 0x18: return QColor(255, 255, 225);   // tooltip background
            case 0x0C: return QColor(200, 200, 200);   // application workspace
            default: return QColor(240, 240, 240);     // button face and the rest
        }
    }
    return QColor(static_cast<int>(v & 255), static_cast<int>((v >> 8) & 255), static_cast<int>((v >> 16) & 255));
}

namespace {

// The font families installed, which a font named by a window is looked up among.
// Reading them (the system's font configuration, then the face's font database, every
// font file's description) is a good part of the start-up: it runs on a thread of its
// own, on another processor than the window's thread, while the program makes its
// application and opens its book, and a lookup waits for it. The system's configuration
// needs no application: the thread reads it at once (commencer_familles, before the
// application is made), the families once the theme is set (appliquer_theme); the face's
// font database may be used from any thread, and reads them once whichever thread asks
// first.
//
// The system's configuration is read once only when no other thread asks for it while
// it is read: a second thread asking then reads it all again, every font file included
// where the fonts' cache is empty or cannot be written (the first start after the fonts
// changed). The window's thread asks for it with its first text measured on the screen,
// so the face waits for the thread's reading before its first window, message box or
// progress window (attendre_configuration_des_polices).
std::shared_future<QStringList>& familles() {
    static std::shared_future<QStringList> f;
    return f;
}

// Ready once the thread has read the system's font configuration; only the window's
// thread waits for it.
std::future<void>& configuration_en_lecture() {
    static std::future<void> f;
    return f;
}

QStringList lire_familles() { return QFontDatabase::families(); }

// The application's word to the thread: true once its theme is set, false when there is
// none to read the families for. Given once per thread (`en_attente` until then).
std::promise<bool>& application_prete() {
    static std::promise<bool> p;
    return p;
}
bool en_attente = false;

QStringList lire_configuration_puis_familles(int processeur, std::promise<void> configuration,
                                             std::future<bool> application) {
    rt::Quitter_le_processeur(processeur);
    FcInit();
    configuration.set_value();
    if (!application.get()) return {};
    return lire_familles();
}

void dire_a_la_lecture(bool application) {
    if (!en_attente) return;
    en_attente = false;
    application_prete().set_value(application);
}

const QStringList& familles_installees() {
    // A lookup before the theme is set (the application being there) lets the reading go
    // on rather than wait for it.
    if (en_attente && QCoreApplication::instance()) dire_a_la_lecture(true);
    std::shared_future<QStringList>& f = familles();
    if (!f.valid()) f = std::async(std::launch::deferred, lire_familles).share();
    return f.get();
}

QString famille(const std::string& nom) {
    QString n = qs(nom);
    QString bas = n.toLower();
    if (bas.contains("courier") || bas.contains("mono") || bas.contains("fixedsys")) return "DejaVu Sans Mono";
    if (bas.contains("times") || (bas.contains("serif") && !bas.contains("sans"))) return "DejaVu Serif";
    if (!n.isEmpty() && familles_installees().contains(n)) return n;
    return "Noto Sans";
}

}  // namespace

QFont police(const Police& p) {
    QFont f(famille(p.Name));
    // The windows were laid out for a compact 8-point system font; the fonts
    // here are a little wider and taller at the same size, hence the 0.9.
    f.setPixelSize(std::max(6, static_cast<int>(std::lround(p.Size * 96.0 / 72.0 * 0.9))));
    f.setBold(p.Bold);
    f.setItalic(p.Italic);
    f.setUnderline(p.Underline);
    return f;
}

QString affiche(const std::string& texte, bool droite_gauche) { return qs(rt::Isoler_nombres(texte, droite_gauche)); }

QString legende(const std::string& texte, bool droite_gauche) { return qs(rt::Isoler_legende(texte, droite_gauche)); }

QString sans_marque(const std::string& caption) { return qs(forms::Sans_marque(caption)); }

bool image_fichier(const std::string& nom) {
    if (nom.empty()) return false;
    QFileInfo fi(qs(nom));
    return fi.exists() && fi.isFile();
}

namespace {

const QColor bleu(47, 109, 181), vert(39, 133, 84), rouge(192, 57, 43), gris(84, 98, 112), orange(211, 132, 20);

QString cle(const std::string& nom) {
    QString n = qs(nom).toLower().trimmed();
    n.replace(QChar(0xE9), 'e').replace(QChar(0xE8), 'e').replace(QChar(0xEA), 'e').replace(QChar(0xE0), 'a');
    if (n.endsWith(".bmp") || n.endsWith(".ico") || n.endsWith(".gif") || n.endsWith(".png")) n.chop(4);
    return n;
}

// The glyphs drawn in a 100 x 100 box, by what they draw. Each draws with lines of a
// colour and width (trait) or with filled shapes (plein).

void trait(QPainter& p, const QColor& c, double l = 9) {
    p.setPen(QPen(c, l, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void plein(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// The answers to a window: yes (a tick), no (a cross), leave (a door and an arrow).

void coche(QPainter& p) {
    trait(p, vert, 13);
    p.drawPolyline(QPolygonF({QPointF(18, 52), QPointF(40, 74), QPointF(82, 26)}));
}

void croix(QPainter& p) {
    trait(p, rouge, 13);
    p.drawLine(QPointF(24, 24), QPointF(76, 76));
    p.drawLine(QPointF(76, 24), QPointF(24, 76));
}

void porte(QPainter& p) {
    trait(p, gris, 8);
    p.drawRoundedRect(QRectF(18, 14, 40, 72), 4, 4);
    trait(p, rouge, 9);
    p.drawLine(QPointF(46, 50), QPointF(88, 50));
    p.drawPolyline(QPolygonF({QPointF(74, 36), QPointF(88, 50), QPointF(74, 64)}));
}

// The work on an entry: add, change, delete, save, open, print.

void plus(QPainter& p) {
    plein(p, vert);
    p.drawEllipse(QRectF(10, 10, 80, 80));
    trait(p, Qt::white, 11);
    p.drawLine(QPointF(50, 28), QPointF(50, 72));
    p.drawLine(QPointF(28, 50), QPointF(72, 50));
}

void crayon(QPainter& p) {
    p.save();
    p.translate(50, 50);
    p.rotate(45);
    plein(p, orange);
    p.drawRect(QRectF(-10, -40, 20, 58));
    plein(p, gris);
    p.drawPolygon(QPolygonF({QPointF(-10, 18), QPointF(10, 18), QPointF(0, 38)}));
    p.restore();
}

void corbeille(QPainter& p) {
    trait(p, rouge, 7);
    p.drawLine(QPointF(18, 26), QPointF(82, 26));
    p.drawLine(QPointF(40, 26), QPointF(42, 14));
    p.drawLine(QPointF(42, 14), QPointF(58, 14));
    p.drawLine(QPointF(58, 14), QPointF(60, 26));
    p.drawPolyline(QPolygonF({QPointF(26, 32), QPointF(32, 86), QPointF(68, 86), QPointF(74, 32)}));
    p.drawLine(QPointF(43, 42), QPointF(44, 76));
    p.drawLine(QPointF(57, 42), QPointF(56, 76));
}

void disquette(QPainter& p) {
    plein(p, bleu);
    p.drawRoundedRect(QRectF(14, 14, 72, 72), 8, 8);
    plein(p, Qt::white);
    p.drawRect(QRectF(28, 18, 44, 24));
    p.drawRect(QRectF(26, 56, 48, 26));
}

void dossier(QPainter& p) {
    plein(p, orange);
    p.drawRoundedRect(QRectF(10, 22, 36, 16), 4, 4);
    p.drawRoundedRect(QRectF(10, 30, 80, 52), 6, 6);
}

void imprimante(QPainter& p) {
    trait(p, gris, 6);
    p.drawRect(QRectF(30, 12, 40, 26));
    plein(p, gris);
    p.drawRoundedRect(QRectF(12, 36, 76, 34), 6, 6);
    plein(p, Qt::white);
    p.drawRect(QRectF(28, 58, 44, 30));
    trait(p, gris, 4);
    p.drawRect(QRectF(28, 58, 44, 30));
    p.drawLine(QPointF(36, 68), QPointF(64, 68));
    p.drawLine(QPointF(36, 78), QPointF(58, 78));
}

// The moves through a list: a chevron towards its first or last row, with a bar at the
// end itself; a row ticked or unticked (an arrow into or out of a box), all of them (a
// triangle).

void chevron(QPainter& p, bool droite, bool barre) {
    trait(p, bleu, 10);
    const double s = droite ? 1 : -1, x0 = droite ? 30 : 70;
    QPainterPath a;
    a.moveTo(x0, 22);
    a.lineTo(x0 + s * 30, 50);
    a.lineTo(x0, 78);
    p.drawPath(a);
    if (barre) p.drawLine(QPointF(x0 + s * 42, 22), QPointF(x0 + s * 42, 78));
}

// A black arrow entering the box on the right (tick), or leaving it to the left (untick).
void case_cochee(QPainter& p, bool cocher) {
    trait(p, gris, 6);
    p.drawRect(cocher ? QRectF(58, 18, 30, 64) : QRectF(12, 18, 30, 64));
    plein(p, Qt::black);
    const double x0 = cocher ? 10 : 90, s = cocher ? 1 : -1;
    p.drawRect(QRectF(std::min(x0, x0 + s * 40), 42, 40, 16));
    p.drawPolygon(QPolygonF({QPointF(x0 + s * 38, 26), QPointF(x0 + s * 66, 50), QPointF(x0 + s * 38, 74)}));
}

// A triangle pointing right (tick all) or left (untick all).
void triangle(QPainter& p, bool droite) {
    plein(p, Qt::black);
    if (droite)
        p.drawPolygon(QPolygonF({QPointF(24, 14), QPointF(84, 50), QPointF(24, 86)}));
    else
        p.drawPolygon(QPolygonF({QPointF(76, 14), QPointF(16, 50), QPointF(76, 86)}));
}

// Signs: search (a magnifier), help (a question mark), information (an i).

void loupe(QPainter& p) {
    trait(p, bleu, 9);
    p.drawEllipse(QRectF(14, 14, 48, 48));
    trait(p, gris, 13);
    p.drawLine(QPointF(60, 60), QPointF(86, 86));
}

void question(QPainter& p) {
    plein(p, bleu);
    p.drawEllipse(QRectF(10, 10, 80, 80));
    p.setPen(Qt::white);
    QFont f("Noto Sans");
    f.setPixelSize(60);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(10, 10, 80, 80), Qt::AlignCenter, "?");
}

void information(QPainter& p) {
    plein(p, bleu);
    p.drawEllipse(QRectF(10, 10, 80, 80));
    plein(p, Qt::white);
    p.drawEllipse(QRectF(44, 24, 12, 12));
    p.drawRoundedRect(QRectF(44, 42, 12, 34), 4, 4);
}

// The things of the fund: its beneficiaries, its money, its books, its sums, its
// telephone, its two languages, its codes, its files waiting.

void personne(QPainter& p) {
    plein(p, bleu);
    p.drawEllipse(QRectF(34, 12, 32, 32));
    p.drawChord(QRectF(16, 48, 68, 70), 0, 180 * 16);
}

void billet(QPainter& p) {
    plein(p, vert);
    p.drawRoundedRect(QRectF(8, 26, 84, 48), 6, 6);
    plein(p, Qt::white);
    p.drawEllipse(QRectF(38, 38, 24, 24));
}

void livre(QPainter& p) {
    plein(p, bleu);
    p.drawRoundedRect(QRectF(18, 10, 64, 80), 6, 6);
    trait(p, Qt::white, 6);
    for (int y = 30; y <= 70; y += 14) p.drawLine(QPointF(30, y), QPointF(70, y));
}

void calculatrice(QPainter& p) {
    plein(p, gris);
    p.drawRoundedRect(QRectF(20, 10, 60, 80), 8, 8);
    plein(p, QColor(220, 235, 220));
    p.drawRect(QRectF(28, 18, 44, 18));
    plein(p, Qt::white);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.drawRect(QRectF(28 + c * 16, 44 + r * 14, 10, 9));
}

void combine(QPainter& p) {
    trait(p, vert, 12);
    QPainterPath a;
    a.moveTo(26, 18);
    a.cubicTo(10, 40, 50, 90, 82, 74);
    p.drawPath(a);
    plein(p, vert);
    p.drawRoundedRect(QRectF(14, 12, 22, 16), 5, 5);
    p.drawRoundedRect(QRectF(72, 64, 22, 16), 5, 5);
}

void globe(QPainter& p) {
    trait(p, bleu, 7);
    p.drawEllipse(QRectF(12, 12, 76, 76));
    p.drawEllipse(QRectF(34, 12, 32, 76));
    p.drawLine(QPointF(12, 50), QPointF(88, 50));
}

void clef(QPainter& p) {
    trait(p, orange, 10);
    p.drawEllipse(QRectF(12, 30, 36, 36));
    p.drawLine(QPointF(48, 48), QPointF(88, 48));
    p.drawLine(QPointF(78, 48), QPointF(78, 64));
    p.drawLine(QPointF(66, 48), QPointF(66, 60));
}

void horloge(QPainter& p) {
    trait(p, orange, 8);
    p.drawEllipse(QRectF(12, 12, 76, 76));
    p.drawLine(QPointF(50, 50), QPointF(50, 26));
    p.drawLine(QPointF(50, 50), QPointF(68, 60));
}

// Each glyph with the names that ask for it.
struct Glyphe {
    std::array<const char*, 5> noms;
    void (*dessin)(QPainter&);
};

const Glyphe glyphes[] = {
    {{"valider", "ok", "oui", "confirmer"}, coche},
    {{"annuler", "non", "fermer"}, croix},
    {{"quitter", "sortie", "sortir"}, porte},
    {{"nouveau", "ajouter", "plus"}, plus},
    {{"modifier", "editer", "crayon"}, crayon},
    {{"supprimer", "effacer", "corbeille"}, corbeille},
    {{"enregistrer", "sauver", "disquette"}, disquette},
    {{"ouvrir", "dossier"}, dossier},
    {{"imprimer", "impression", "etat"}, imprimante},
    {{"debut", "premier"}, [](QPainter& p) { chevron(p, false, true); }},
    {{"precedent"}, [](QPainter& p) { chevron(p, false, false); }},
    {{"suivant"}, [](QPainter& p) { chevron(p, true, false); }},
    {{"dernier", "fin"}, [](QPainter& p) { chevron(p, true, true); }},
    {{"cocher"}, [](QPainter& p) { case_cochee(p, true); }},
    {{"decocher"}, [](QPainter& p) { case_cochee(p, false); }},
    {{"cocher_tout"}, [](QPainter& p) { triangle(p, true); }},
    {{"decocher_tout"}, [](QPainter& p) { triangle(p, false); }},
    {{"rechercher", "recherche", "chercher", "loupe", "zoom"}, loupe},
    {{"aide", "question"}, question},
    {{"info", "information"}, information},
    {{"agents", "beneficiaires", "personne", "utilisateur"}, personne},
    {{"argent", "recettes", "depenses", "monnaie"}, billet},
    {{"journal", "livre", "liste"}, livre},
    {{"calculatrice", "calcul", "pourcentage"}, calculatrice},
    {{"telephone", "appeler"}, combine},
    {{"langue", "arabe", "latin"}, globe},
    {{"cle", "code", "verrou"}, clef},
    {{"instances", "attente", "horloge"}, horloge},
};

// Draws the glyph of a name in a 100 x 100 box; false when the name is unknown.
bool dessiner(QPainter& p, const QString& n) {
    for (const Glyphe& g : glyphes)
        for (const char* nom : g.noms)
            if (nom && n == QLatin1String(nom)) {
                g.dessin(p);
                return true;
            }
    return false;
}

}  // namespace

QPixmap image(const std::string& nom, int cote) {
    if (nom.empty() || (cote <= 0 && !image_fichier(nom))) return {};
    static QHash<QString, QPixmap> cache;
    QString k = qs(nom) + '#' + QString::number(cote);
    auto it = cache.find(k);
    if (it != cache.end()) return *it;
    QPixmap r;
    if (image_fichier(nom)) {
        r = QPixmap(qs(nom));
    } else {
        r = QPixmap(cote, cote);
        r.fill(Qt::transparent);
        QPainter p(&r);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(cote / 100.0, cote / 100.0);
        if (!dessiner(p, cle(nom))) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(84, 98, 112));
            p.drawRoundedRect(QRectF(8, 8, 84, 84), 16, 16);
            p.setPen(Qt::white);
            QFont f("Noto Sans");
            f.setPixelSize(56);
            f.setBold(true);
            p.setFont(f);
            QString n = qs(nom).trimmed();
            p.drawText(QRectF(8, 8, 84, 84), Qt::AlignCenter, n.isEmpty() ? QString() : n.left(1).toUpper());
        }
    }
    cache.insert(k, r);
    return r;
}

namespace {

// Fusion, with the entries of a menu that reads from the right aligned on the
// right: Fusion lays out their row from the right (check on the right, submenu
// arrow on the left) but draws their text from the left, whatever the menu's
// direction, as the painter it is given has.
class Style_fusion : public QProxyStyle {
public:
    Style_fusion() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        if (e == CE_MenuItem && o && o->direction == Qt::RightToLeft && p->layoutDirection() != Qt::RightToLeft) {
            p->save();
            p->setLayoutDirection(Qt::RightToLeft);
            QProxyStyle::drawControl(e, o, p, w);
            p->restore();
            return;
        }
        QProxyStyle::drawControl(e, o, p, w);
    }
};

}  // namespace

void appliquer_theme() {
    QApplication::setStyle(new Style_fusion);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    pal.setColor(QPalette::WindowText, QColor(20, 20, 20));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(246, 246, 246));
    pal.setColor(QPalette::Text, QColor(20, 20, 20));
    pal.setColor(QPalette::Button, QColor(236, 236, 236));
    pal.setColor(QPalette::ButtonText, QColor(20, 20, 20));
    pal.setColor(QPalette::Highlight, QColor(47, 109, 181));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    pal.setColor(QPalette::ToolTipText, QColor(20, 20, 20));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 140, 140));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(140, 140, 140));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(140, 140, 140));
    QApplication::setPalette(pal);
    QFont::insertSubstitutions("Noto Sans", {"DejaVu Sans", "Noto Sans Arabic", "Noto Naskh Arabic"});
    QFont::insertSubstitutions("DejaVu Serif", {"Noto Naskh Arabic", "Noto Sans Arabic"});
    QApplication::setFont(police(Police{}));
    commencer_familles();
    dire_a_la_lecture(true);
}

void commencer_familles() {
    if (familles().valid()) return;
    application_prete() = std::promise<bool>();
    std::promise<void> lue;
    std::future<void> configuration = lue.get_future();
    try {
        familles() = std::async(std::launch::async, lire_configuration_puis_familles, rt::Processeur_courant(),
                                std::move(lue), application_prete().get_future())
                         .share();
        configuration_en_lecture() = std::move(configuration);
        en_attente = true;
    } catch (const std::system_error&) {
        // No thread: the first lookup reads them.
    }
}

void abandonner_familles() {
    if (!en_attente) return;
    dire_a_la_lecture(false);
    familles().wait();
    familles() = {};
    configuration_en_lecture() = {};
}

void attendre_configuration_des_polices() {
    std::future<void>& c = configuration_en_lecture();
    if (!c.valid()) return;
    c.wait();
    c = {};
}

void attendre_familles() {
    if (familles().valid()) familles().wait();
}

bool familles_en_lecture() {
    return familles().valid() && familles().wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
}

}  // namespace forms::qt
