// The preview window, and prints made while a QApplication runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/forms/desktop.h"
#include "platform/reports/apercu.h"
#include "platform/reports/rendu.h"

using namespace reports;

namespace {

// A widget application for the whole run, as the program has: prints must still go to
// the headless output while the windows are on the headless face.
class Application_qt : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nom[] = "test_reports";
        static char* argv[] = {nom, nullptr};
        new QApplication(argc, argv);
    }
};
const auto* application = ::testing::AddGlobalTestEnvironment(new Application_qt);

Document trois_pages() {
    Document doc;
    uint16_t police = doc.police(Police{"DejaVu Sans", 12, true});
    for (int n = 1; n <= 3; ++n) {
        Page p;
        Trace t;
        t.x = 20, t.y = 20, t.largeur = 100, t.hauteur = 8;
        t.police = police;
        t.texte = "Page " + std::to_string(n);
        p.traces.push_back(t);
        Trace cadre;
        cadre.genre = Trace::Genre::Cadre;
        cadre.x = 10, cadre.y = 10, cadre.largeur = 190, cadre.hauteur = 277;
        p.traces.push_back(cadre);
        doc.pages.push_back(p);
    }
    return doc;
}

// The pixels of a page painted at `dpi` darker than `seuil` in a rectangle in mm.
int Encre(const QImage& image, double dpi, double x_mm, double y_mm, double l_mm, double h_mm, int seuil) {
    int n = 0;
    for (int y = int(y_mm * dpi / 25.4); y < int((y_mm + h_mm) * dpi / 25.4); ++y)
        for (int x = int(x_mm * dpi / 25.4); x < int((x_mm + l_mm) * dpi / 25.4); ++x)
            if (qGray(image.pixel(x, y)) < seuil) ++n;
    return n;
}

}  // namespace

TEST(Apercu, PagesEtZoom) {
    Document doc = trois_pages();
    Apercu a(doc);
    a.show();
    EXPECT_EQ(a.page(), 0);
    a.aller_page(2);
    EXPECT_EQ(a.page(), 2);
    a.aller_page(9);
    EXPECT_EQ(a.page(), 2);
    a.aller_page(-4);
    EXPECT_EQ(a.page(), 0);
    QKeyEvent suivante(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&a, &suivante);
    EXPECT_EQ(a.page(), 1);
    EXPECT_GT(a.zoom(), 0.1);
}

TEST(Apercu, UnePagePeinteEnImage) {
    Document doc = trois_pages();
    QImage image = image_de_page(doc, 1, 50);
    EXPECT_EQ(image.width(), int(210 * 50 / 25.4 + 0.5));
    // Ink in the box's corner and where the text stands, white elsewhere.
    auto encre = [&](double x_mm, double y_mm, double l_mm, double h_mm) {
        return Encre(image, 50, x_mm, y_mm, l_mm, h_mm, 240);
    };
    EXPECT_GT(encre(9, 9, 2, 2), 0);
    EXPECT_GT(encre(20, 20, 40, 8), 20);
    EXPECT_EQ(encre(120, 120, 50, 50), 0);
}

// A one-line text wider than its column is never cut mid-letter: a little wider,
// it is drawn narrower; wider, its font steps down as well, down to 6 points; only
// one that would need less is cut at the column's edge, and the measure of the
// pages reports it. A wrapped text taller than its box steps down alike.
TEST(Apercu, UnTexteTropLargeEstSerrePuisPlusPetitCoupeSousSixPoints) {
    Document doc;
    const uint16_t police = doc.police(Police{"DejaVu Sans", 10});
    Page p;
    auto texte = [&](double y, const std::string& s, double largeur, bool retour = false, double hauteur = 5) {
        Trace t;
        t.x = 20, t.y = y, t.largeur = largeur, t.hauteur = hauteur;
        t.police = police;
        t.texte = s;
        t.retour_ligne = retour;
        p.traces.push_back(t);
    };
    // "un stock négatif porte son signe." is some 57 mm wide at 10 points.
    const std::string phrase = "un stock négatif porte son signe.";
    texte(20, phrase, 52);       // about 10 % too wide: narrower
    texte(40, phrase, 30);       // much too wide: narrower and smaller
    texte(60, phrase, 15);       // far too wide even at 6 points: cut
    texte(80, phrase + " " + phrase + " " + phrase, 40, true, 9);  // three lines' worth in two: smaller
    std::string long_texte;
    for (int i = 0; i < 12; ++i) long_texte += phrase + " ";
    texte(100, long_texte, 40, true, 9);  // far too much even at 6 points: cut
    texte(120, phrase, 100);     // fits
    doc.pages.push_back(p);

    const std::vector<Texte_place> places = places_des_textes(doc);
    ASSERT_EQ(places.size(), 6u);
    EXPECT_FALSE(places[0].coupe);
    EXPECT_LT(places[0].largeur, 1);
    EXPECT_EQ(places[0].taille, 1);
    EXPECT_FALSE(places[1].coupe);
    EXPECT_LT(places[1].taille, 1);
    EXPECT_GE(places[1].taille * 10, 6 - 1e-9);
    EXPECT_TRUE(places[2].coupe);
    EXPECT_FALSE(places[3].coupe);
    EXPECT_LT(places[3].taille, 1);
    EXPECT_TRUE(places[4].coupe);
    EXPECT_FALSE(places[5].coupe);
    EXPECT_EQ(places[5].taille, 1);
    // Where its ink runs: inside its column.
    EXPECT_GE(places[1].x0, 20 - 0.1);
    EXPECT_LE(places[1].x1, 50 + 0.1);

    const std::vector<Texte_coupe> coupes = textes_coupes(doc);
    ASSERT_EQ(coupes.size(), 2u);
    EXPECT_EQ(coupes[0].texte, phrase);
    EXPECT_DOUBLE_EQ(coupes[0].place, 15);
    EXPECT_GT(coupes[0].besoin, 50);
    EXPECT_TRUE(coupes[1].retour_ligne);

    QImage image = image_de_page(doc, 0, 300);
    auto encre = [&](double x_mm, double y_mm, double l_mm, double h_mm) {
        return Encre(image, 300, x_mm, y_mm, l_mm, h_mm, 160);
    };
    // The narrowed text: its end (the full stop) inside the column, nothing past it.
    EXPECT_GT(encre(20 + 48, 20, 4, 5), 0);
    EXPECT_EQ(encre(20 + 52.3, 20, 10, 5), 0);
    // The smaller one: whole inside its column, its end reached.
    EXPECT_GT(encre(20 + 26, 40, 4, 5), 0);
    EXPECT_EQ(encre(20 + 30.3, 40, 30, 5), 0);
    // The cut one: nothing past its column either, and its end is lost.
    EXPECT_EQ(encre(20 + 15.3, 60, 30, 5), 0);
}

// A text that does not hold in its column with the blanks around it (an amount and
// the blank after it, right-aligned) is drawn without them, inside its column, but
// keeps the room of the blank on its aligned side: its figures end where those of
// the amounts of its column that hold with their blank end (a total under its
// column), and its ink never runs out of the column's start. Stepped down, it
// stays on its line: its baseline where its own size puts it.
TEST(Apercu, UnTexteSansPlacePourSesBlancsGardeLeBordDeSaColonne) {
    Document doc;
    const uint16_t police = doc.police(Police{"DejaVu Sans", 10, true});
    auto texte = [&](double y, double largeur, const std::string& s) {
        Trace t;
        t.x = 50, t.y = y, t.largeur = largeur, t.hauteur = 5;
        t.police = police;
        t.texte = s;
        t.alignement = Alignement::Droite;
        doc.pages[0].traces.push_back(t);
    };
    doc.pages.emplace_back();
    texte(20, 100, "999 999 999.99 ");
    const double sans_blanc = places_des_textes(doc).at(0).avance;
    // The column as wide as the amount, a little more: no room for its blank. Under
    // it an amount that holds with its blank; then one so wide it steps down.
    doc.pages[0].traces[0].largeur = sans_blanc + 0.2;
    texte(30, sans_blanc + 0.2, "1 500.00 ");
    texte(40, sans_blanc + 0.2, "99 999 999 999 999.99 ");
    texte(40, 20, "1 500.00");
    doc.pages[0].traces.back().x = 50 - 25;
    const std::vector<Texte_place> places = places_des_textes(doc);
    const Texte_place& serre = places.at(0);
    EXPECT_LT(serre.largeur, 1);
    EXPECT_GE(serre.x0, 50 - 0.01);
    EXPECT_NEAR(serre.x1, places.at(1).x1, 0.05);
    EXPECT_NEAR(places.at(2).x1, places.at(1).x1, 0.05);
    EXPECT_LT(places.at(2).taille, 1);
    EXPECT_NEAR(places.at(2).base, places.at(3).base, 0.01);
    // Painted so: nothing left of the column, nothing in the blank's room.
    const QImage image = image_de_page(doc, 0, 600);
    EXPECT_EQ(Encre(image, 600, 45, 20, 4.9, 5, 160), 0);
    EXPECT_GT(Encre(image, 600, 50, 20, 3, 5, 160), 0);
    for (double y : {20.0, 30.0, 40.0}) {
        EXPECT_EQ(Encre(image, 600, places.at(1).x1 + 0.15, y, 50 + sans_blanc + 0.2 - places.at(1).x1 - 0.15, 5, 160), 0) << y;
        EXPECT_GT(Encre(image, 600, places.at(1).x1 - 1, y, 0.9, 5, 160), 0) << y;
    }
    // The stepped-down amount's figures stand on the baseline of the text beside it:
    // the ink's foot of both at one height.
    auto pied = [&](double x_mm, double l_mm) {
        for (int y = int((40 + 5) * 600 / 25.4); y > int(40 * 600 / 25.4); --y)
            if (Encre(image, 600, x_mm, y * 25.4 / 600, l_mm, 25.4 / 600, 160) > 0) return y * 25.4 / 600;
        return 0.0;
    };
    EXPECT_NEAR(pied(places.at(2).x1 - 3, 3), pied(places.at(3).x1 - 3, 3), 0.1);
}

// The file chooser and the print dialog of the preview speak the program's
// language: in Arabic they read from the right, with Arabic titles, and the
// chooser names a folder in Arabic (Qt's translation leaves it in English).
TEST(Apercu, Le_choix_du_fichier_et_l_impression_parlent_la_langue_du_programme) {
    const Document doc = trois_pages();
    Apercu a(doc);
    struct Vu {
        QString titre;
        Qt::LayoutDirection sens = Qt::LeftToRight;
        QString dossier;  // the kind the chooser gives a folder
        bool vu = false;
    } vu;
    QTimer lecteur;
    lecteur.setInterval(20);
    QObject::connect(&lecteur, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d == &a) return;
        vu.vu = true;
        vu.titre = d->windowTitle();
        vu.sens = d->layoutDirection();
        if (auto* choix = qobject_cast<QFileDialog*>(d); choix && choix->iconProvider())
            vu.dossier = choix->iconProvider()->type(QFileInfo(QDir::tempPath()));
        d->reject();
    });
    lecteur.start();
    forms::Desktop& face = forms::Desktop::current();
    const int avant = face.langue_des_dialogues();
    struct Cas {
        int langue;
        const char* choix;
        const char* impression;
        const char* dossier;
        Qt::LayoutDirection sens;
    } cas[] = {
        {1, "حفظ بصيغة PDF", "طباعة", "مجلد", Qt::RightToLeft},
        {-1, "Enregistrer en PDF", "Imprimer", "Dossier", Qt::LeftToRight},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.langue);
        face.langue_des_dialogues(c.langue);
        vu = {};
        a.enregistrer_pdf();
        ASSERT_TRUE(vu.vu);
        EXPECT_EQ(vu.titre.toStdString(), c.choix);
        EXPECT_EQ(vu.sens, c.sens);
        EXPECT_EQ(vu.dossier.toStdString(), c.dossier);
        vu = {};
        a.imprimer_avec_dialogue();
        ASSERT_TRUE(vu.vu);
        EXPECT_EQ(vu.titre.toStdString(), c.impression);
        EXPECT_EQ(vu.sens, c.sens);
    }
    face.langue_des_dialogues(avant);
}

// The preview's own bar speaks the program's language: in an Arabic session it reads
// from the right (the first page's command at the right end, Close at the left) with
// Arabic captions and tooltips, each command of a key still showing it; in French as before.
TEST(Apercu, La_barre_de_l_apercu_parle_la_langue_du_programme) {
    const Document doc = trois_pages();
    forms::Desktop& face = forms::Desktop::current();
    const int avant = face.langue_des_dialogues();
    struct Cas {
        int langue;
        Qt::LayoutDirection sens;
        const char* titre;
        std::vector<std::string> textes;  // the commands with a caption, in the bar's order
        std::vector<std::string> bulles;  // the tooltips of every command, in the bar's order
        const char* zoom;                 // the zoom in use at the opening
    } cas[] = {
        {1, Qt::RightToLeft, "معاينة - Etat.rpt",
         {"طباعة... (Ctrl+P)", "حفظ بصيغة PDF... (Ctrl+S)", "إغلاق (" },
         {"الصفحة الأولى", "الصفحة السابقة", "الصفحة التالية", "الصفحة الأخيرة", "طباعة... (Ctrl+P)",
          "حفظ بصيغة PDF... (Ctrl+S)", "إغلاق ("},
         "ملء العرض"},
        {-1, Qt::LeftToRight, "Aperçu - Etat.rpt",
         {"Imprimer... (Ctrl+P)", "Enregistrer en PDF... (Ctrl+S)", "Fermer ("},
         {"Première page", "Page précédente", "Page suivante", "Dernière page", "Imprimer... (Ctrl+P)",
          "Enregistrer en PDF... (Ctrl+S)", "Fermer ("},
         "Pleine largeur"},
    };
    Document titre = doc;
    titre.titre = "Etat.rpt";
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.langue);
        face.langue_des_dialogues(c.langue);
        Apercu a(titre);
        a.show();
        EXPECT_EQ(a.layoutDirection(), c.sens);
        EXPECT_EQ(a.windowTitle().toStdString(), c.titre);
        auto* barre = a.findChild<QToolBar*>();
        ASSERT_TRUE(barre);
        std::vector<std::string> textes, bulles;
        std::vector<int> x;  // where each command stands on the screen
        for (QAction* act : barre->actions()) {
            if (act->isSeparator() || !barre->widgetForAction(act) ||
                !qobject_cast<QToolButton*>(barre->widgetForAction(act)))
                continue;
            if (!act->text().isEmpty()) textes.push_back(act->text().toStdString());
            bulles.push_back(act->toolTip().toStdString());
            x.push_back(barre->widgetForAction(act)->mapTo(&a, QPoint(0, 0)).x());
        }
        ASSERT_EQ(textes.size(), c.textes.size());
        for (size_t i = 0; i < textes.size(); ++i) EXPECT_EQ(textes[i].rfind(c.textes[i], 0), 0u) << textes[i];
        ASSERT_EQ(bulles.size(), c.bulles.size());
        for (size_t i = 0; i < bulles.size(); ++i) EXPECT_EQ(bulles[i].rfind(c.bulles[i], 0), 0u) << bulles[i];
        // Each command after the one before it in the reading order.
        for (size_t i = 1; i < x.size(); ++i) {
            if (c.sens == Qt::RightToLeft)
                EXPECT_LT(x[i], x[i - 1]) << bulles[i];
            else
                EXPECT_GT(x[i], x[i - 1]) << bulles[i];
        }
        auto* zoom = a.findChild<QComboBox*>();
        ASSERT_TRUE(zoom);
        EXPECT_EQ(zoom->currentText().toStdString(), c.zoom);
    }
    face.langue_des_dialogues(avant);
}
