// Layout from rows given by hand: pages, bands, totals, mirroring, masks.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include <QFontMetricsF>
#include <QString>

#include "platform/reports/mise_en_page.h"
#include "platform/reports/rendu.h"
#include "platform/reports/texte_papier.h"
#include "platform/reports/texte_papier_qt.h"
#include "platform/runtime/ecriture.h"

using namespace reports;

namespace {

const rt::Date jour{2025, 3, 5};

// Rows of (article, amount) in article order, amounts 1, 2, 3...
Donnees lignes_articles(const std::vector<int>& articles) {
    Donnees d;
    d.colonnes = {{"T", "art"}, {"T", "montant"}};
    for (size_t i = 0; i < articles.size(); ++i) d.lignes.push_back({articles[i], double(i + 1)});
    d.constantes = {{{"textes", "ch4"}, rt::Variant("Liste des aides")}};
    return d;
}

std::vector<std::string> lignes_de(const std::string& texte) {
    std::vector<std::string> r;
    std::stringstream ss(texte);
    for (std::string l; std::getline(ss, l);) r.push_back(l);
    return r;
}

// The texts of a page, in the order they were placed.
std::vector<std::string> textes(const Page& p) {
    std::vector<std::string> r;
    for (const Trace& t : p.traces)
        if (t.genre == Trace::Genre::Texte) r.push_back(t.texte);
    return r;
}

bool contient(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// On a page 140 mm high, page 1 holds 10 bands of 10 mm under its top margin and its
// report and page headers, above its page footer.
const char* liste = R"M(
[report]
page = A5 portrait
margins = 10 10 0 10
source = T

[report header]
height = 10
text "{textes.ch4}"

[page header]
height = 10
text x=0 w=60 "report {sum(T.montant)}"

[group header T.art]
height = 0

[detail]
height = 10
text x=0 w=20 right "{#line}"
text x=30 w=40 right "{T.montant:##0.00}"

[group footer T.art]
height = 10
text x=0 w=60 "art {T.art} : {sum(T.montant)} ({count})"

[report footer]
height = 10
text x=0 w=60 "total {sum(T.montant):### ##0.00}"

[page footer]
height = 10
text x=0 w=60 "page {#page}/{#pages} a reporter {sum(T.montant)}"
)M";

TEST(MiseEnPage, ListeSurPlusieursPagesAvecGroupesEtTotaux) {
    Modele m = lire_modele(liste, "L.RPT");
    m.hauteur_page = 140;
    // Article 1: rows 1-4, article 2: rows 5-12.
    Donnees d = lignes_articles({1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2});
    Document doc = mettre_en_page(m, d, jour);

    // Page 1: 4 rows, footer of article 1, 5 rows (10 bands); page 2: 3 rows,
    // footer of article 2, report footer.
    ASSERT_EQ(doc.pages.size(), 2u);
    auto p1 = textes(doc.pages[0]), p2 = textes(doc.pages[1]);
    EXPECT_EQ(p1.front(), "Liste des aides");  // report header, page 1 only
    EXPECT_FALSE(contient(p2, "Liste des aides"));
    EXPECT_TRUE(contient(p1, "art 1 : 10 (4)"));
    EXPECT_TRUE(contient(p2, "art 2 : 68 (8)"));
    EXPECT_TRUE(contient(p2, "total 78.00"));
    // Brought forward in the page header, carried forward in the page footer: page 1
    // ends after row 9 (1 + ... + 9 = 45).
    EXPECT_TRUE(contient(p1, "report 0"));
    EXPECT_TRUE(contient(p1, "page 1/2 a reporter 45"));
    EXPECT_TRUE(contient(p2, "report 45"));
    EXPECT_TRUE(contient(p2, "page 2/2 a reporter 78"));
    // The page footer sits at the bottom margin.
    for (const Trace& t : doc.pages[0].traces) {
        if (t.texte.rfind("page ", 0) == 0) {
            EXPECT_DOUBLE_EQ(t.y, 130);
        }
    }

    // Every row printed once, in order, number and amount right-aligned in their columns.
    std::vector<std::string> rangees;
    for (const std::string& l : lignes_de(doc.en_texte()))
        if (l.size() > 4 && l.compare(l.size() - 3, 3, ".00") == 0 && l.rfind("total", 0) != 0) rangees.push_back(l);
    ASSERT_EQ(rangees.size(), 12u);
    for (int i = 1; i <= 12; ++i) {
        std::string n = std::to_string(i), montant = n + ".00";
        EXPECT_EQ(rangees[size_t(i - 1)], std::string(10 - n.size(), ' ') + n + std::string(31 - 10 + 4 - montant.size(), ' ') + montant);
    }
}

// A sum with a number mask adds each row's amount to the centime as its cell
// prints it (decimal, half away from zero): 1.005 prints 1.01 and counts 1.01,
// so the total is the sum of the cells, on every level and page. Without a
// mask the values add as they are; a row out of the money helpers' reach
// leaves the plain sum, which still shows the figure.
TEST(MiseEnPage, LesSommesAjoutentLesMontantsCommeLeursCellulesLesImpriment) {
    const char* modele = R"M(
[report]
page = A4 portrait
source = T

[group header T.art]
height = 0

[detail]
height = 5
text x=30 w=40 right "{T.montant:# ### ###.00 }"

[group footer T.art]
height = 5
text x=0 w=80 "art {T.art} : {sum(T.montant):# ### ###.00 }"

[report footer]
height = 5
text x=0 w=80 "total {sum(T.montant):# ### ###.00 }|{sum(T.montant):### ### ###}|{sum(T.montant):0.000}|{sum(T.montant)}"
)M";
    Donnees d;
    d.colonnes = {{"T", "art"}, {"T", "montant"}};
    for (double m : {0.005, 0.285, 1.005}) d.lignes.push_back({1, m});
    for (double m : {15.155, 77.125, 1234.565}) d.lignes.push_back({2, m});
    for (int i = 0; i < 45; ++i) d.lignes.push_back({3, 1010.005});
    const Document doc = mettre_en_page(lire_modele(modele, "S.RPT"), d, jour);
    std::vector<std::string> tout;
    for (const Page& p : doc.pages)
        for (const std::string& t : textes(p)) tout.push_back(t);
    EXPECT_TRUE(contient(tout, "art 1 : 1.31 "));        // 0.01 + 0.29 + 1.01
    EXPECT_TRUE(contient(tout, "art 2 : 1 326.86 "));    // 15.16 + 77.13 + 1 234.57
    EXPECT_TRUE(contient(tout, "art 3 : 45 450.45 "));   // 45 x 1 010.01
    // Every total the sum of its cells; the mask without decimals rounds the
    // total of the centimes; three decimals count to the millime; no mask, the
    // values as they are.
    EXPECT_TRUE(contient(tout, "total 46 778.62 |46 779|46778.365|46778.365")) << doc.en_texte();

    Donnees hors;
    hors.colonnes = d.colonnes;
    hors.lignes = {{1, 999999.0 * 99999999999.0}, {1, 1.005}};
    const Document h = mettre_en_page(lire_modele(modele, "S.RPT"), hors, jour);
    EXPECT_TRUE(contient(textes(h.pages.back()), "art 1 : 99 999 899 999 000 000.00 ")) << h.en_texte();
}

TEST(MiseEnPage, ListeVideEtNouvellePageParGroupe) {
    Modele m = lire_modele(liste, "L.RPT");
    Document vide = mettre_en_page(m, lignes_articles({}), jour);
    ASSERT_EQ(vide.pages.size(), 1u);
    EXPECT_TRUE(contient(textes(vide.pages[0]), "total 0.00"));

    m.groupes[0].entete.nouvelle_page = true;
    Document doc = mettre_en_page(m, lignes_articles({1, 2, 2, 3}), jour);
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_TRUE(contient(textes(doc.pages[1]), "art 2 : 5 (2)"));

    // One row a page (notices).
    m.groupes[0].entete.nouvelle_page = false;
    m.detail.nouvelle_page = true;
    EXPECT_EQ(mettre_en_page(m, lignes_articles({1, 2, 2, 3}), jour).pages.size(), 4u);
}

TEST(MiseEnPage, LibellesParValeur) {
    Modele m = lire_modele("[report]\nsource = T\n[detail]\ntext \"{T.art|1=Aides|2=Prêts|*=Autres} {T.montant|1=un}\"\n",
                           "L.RPT");
    EXPECT_EQ(mettre_en_page(m, lignes_articles({1, 2, 7}), jour).en_texte(), "Aides un\nPrêts 2\nAutres 3\n");

    // With a mask: a nil amount takes its label (a blank cell, as the windows
    // leave it), by its value whatever its decimals; any other its mask.
    m = lire_modele("[report]\nsource = T\n[detail]\ntext \"[{T.montant:# ### ##0.00 |0=}] [{T.art:##0.00|3=trois}]\"\n",
                    "L.RPT");
    Donnees d;
    d.colonnes = {{"T", "art"}, {"T", "montant"}};
    d.lignes = {{3, 0.0}, {5, 1234.5}, {7, rt::Variant()}};
    EXPECT_EQ(mettre_en_page(m, d, jour).en_texte(), "[] [trois]\n[1 234.50 ] [5.00]\n[] [7.00]\n");
}

// A total takes labels as a field does, by its value as its cells print it: a nil
// total blank, any other with its mask.
TEST(MiseEnPage, LibellesDUnTotal) {
    const Modele m = lire_modele(
        "[report]\nsource = T\n[report footer]\ntext \"[{sum(T.montant):# ### ##0.00|0=}]\"\n", "L.RPT");
    Donnees d;
    d.colonnes = {{"T", "art"}, {"T", "montant"}};
    d.lignes = {{1, 0.0}, {2, 0.001}};
    EXPECT_EQ(mettre_en_page(m, d, jour).en_texte(), "[]\n");
    d.lignes.push_back({3, 12.5});
    EXPECT_EQ(mettre_en_page(m, d, jour).en_texte(), "[12.50]\n");
}

// A text its column does not hold even narrowed and at 6 points wraps within its
// column, at the largest size at which its widest word holds on a line, its first
// line on its row's line; its band grows by its other lines and the gap, and what
// stands under it moves down: the next row stands farther from its last line than
// rows stand from each other. Nothing is cut.
TEST(MiseEnPage, UnTexteQuiNeTientPasVaALaLigneEtSaBandeGrandit) {
    ASSERT_TRUE(assurer_application_qt());
    const char* modele = R"M(
[report]
page = A4 portrait
source = T

[detail]
height = 9
text x=0 w=30 "{T.nom}"
text x=40 w=30 "{T.code}"
text x=0 y=5 w=30 size=7 "{T.code}"
vline x=75
)M";
    Donnees d;
    d.colonnes = {{"T", "nom"}, {"T", "code"}};
    const std::string nom = "WWWWWWWWWWWW WWWWWWWWWWWW WWWWWWWWWWWW";  // three words of 12, some 120 mm at 9 points
    d.lignes = {{rt::Variant(nom), rt::Variant("AB")}, {rt::Variant("AB"), rt::Variant("CD")}};
    const Document doc = mettre_en_page(lire_modele(modele, "G.RPT"), d, jour);
    ASSERT_EQ(doc.pages.size(), 1u);
    std::vector<const Trace*> t;
    const Trace* regle = nullptr;
    for (const Trace& x : doc.pages[0].traces) {
        if (x.genre == Trace::Genre::Texte) t.push_back(&x);
        else if (x.genre == Trace::Genre::Trait && !regle) regle = &x;
    }
    ASSERT_EQ(t.size(), 6u);
    // The name: wrapped, each word on a line at a size between 6 and 9 points.
    EXPECT_TRUE(t[0]->retour_ligne);
    const double taille = doc.polices[t[0]->police].taille;
    EXPECT_GE(taille, 6);
    EXPECT_LT(taille, 9);
    EXPECT_GT(t[0]->hauteur, 2 * texte_papier::hauteur_ligne(6));
    // Beside it, the code stays on its line; under it, the second code moved down.
    EXPECT_FALSE(t[1]->retour_ligne);
    EXPECT_GE(t[2]->y, t[0]->y + t[0]->hauteur - 1e-6);
    // The rule reaching the band's foot reaches it still; the next row starts below.
    ASSERT_NE(regle, nullptr);
    EXPECT_GE(regle->y + regle->hauteur, t[0]->y + t[0]->hauteur - 1e-6);
    EXPECT_GE(t[3]->y, t[2]->y + t[2]->hauteur - 1e-6);
    const std::vector<Texte_place> places = places_des_textes(doc);
    ASSERT_EQ(places.size(), 6u);
    ASSERT_EQ(places[0].lignes, 3);
    EXPECT_NEAR(places[0].base, places[1].base, 0.01);
    EXPECT_NEAR(t[3]->y - t[1]->y, 9 + 2 * places[0].interligne + texte_papier::Ecart, 1e-9);
    EXPECT_NEAR(places[3].base - places[0].base, 9 + 2 * places[0].interligne + texte_papier::Ecart, 0.01);
    EXPECT_DOUBLE_EQ(t[4]->y - t[3]->y, 0);
    for (const Texte_coupe& c : textes_coupes(doc)) ADD_FAILURE() << "coupé : " << c.texte;
}

// The layout measures a one-line text only when its length or its Latin letters'
// advances leave a doubt: whatever it passes over must hold, so that every text wraps
// exactly when its precise measure says it does not hold, on either side of the
// bounds (wide, narrow and accented Latin letters, Arabic ones), a title over a
// smaller text (its floor that text's size) as any other, an amount with the blanks
// whose room it keeps on its aligned side as any other.
TEST(MiseEnPage, UnTexteVaALaLigneExactementQuandSaMesureLeDit) {
    ASSERT_TRUE(assurer_application_qt());
    for (const auto& [bande, blancs] :
         {std::pair{"height = 5\ntext x=0 w=20 \"{T.nom}\"\n", ""},
          std::pair{"height = 11\ntext x=0 w=20 size=12 \"{T.nom}\"\ntext x=0 y=6 w=20 size=9 \"sous\"\n", ""},
          std::pair{"height = 5\ntext x=0 w=20 right \"{T.nom}  \"\n", "  "},
          std::pair{"height = 5\ntext x=0 w=20 \" {T.nom}\"\n", " "}}) {
        const Modele m = lire_modele(std::string("[report]\npage = A4 portrait\nsource = T\n\n[detail]\n") + bande, "B.RPT");
        const Element& e = m.detail.elements[0];
        const double plancher = texte_papier::plancher(m.detail, e);
        SCOPED_TRACE(plancher);
        Donnees d;
        d.colonnes = {{"T", "nom"}};
        std::vector<std::string> textes;
        for (const char* lettre : {"W", "i", "É", "ش"}) {
            std::string texte;
            for (int n = 1; n <= 40; ++n) textes.push_back(texte += lettre);
        }
        for (const std::string& texte : textes) d.lignes.push_back({rt::Variant(texte)});
        const Document doc = mettre_en_page(m, d, jour);
        size_t i = 0, a_la_ligne_ = 0;
        for (const Page& p : doc.pages)
            for (const Trace& t : p.traces) {
                if (t.texte == "sous") continue;
                ASSERT_LT(i, textes.size());
                ASSERT_EQ(t.texte, std::string(blancs) == " " ? " " + textes[i] : textes[i] + blancs);
                const bool attendu =
                    texte_papier::a_la_ligne(e.police, t.texte, t.droite_gauche, t.alignement, 20, e.hauteur, plancher).hauteur > 0;
                EXPECT_EQ(t.retour_ligne, attendu) << t.texte;
                a_la_ligne_ += t.retour_ligne;
                ++i;
            }
        EXPECT_EQ(i, textes.size());
        // Both sides of the bounds were laid out.
        EXPECT_GT(a_la_ligne_, 0u);
        EXPECT_LT(a_la_ligne_, textes.size());
    }
}

// A title does not step below the text under it in its band: a title too long for
// its line wraps at a size that stays above the subtitle's (its own when its words
// hold), and the subtitle moves down under its lines.
TEST(MiseEnPage, UnTitreVaALaLignePlutotQueDeDescendreSousLeTexteQuiLeSuit) {
    ASSERT_TRUE(assurer_application_qt());
    const Modele m = lire_modele(R"M(
[report]
page = A4 portrait

[report header]
text x=0 y=0 w=60 center bold size=14 "Détail des mouvements de : HUILE DE TABLE 5 LITRES ELIO"
text x=0 y=8 w=60 center size=10 "Période du 01/01/2028 au 31/12/2028"
)M",
                                 "T.RPT");
    EXPECT_DOUBLE_EQ(texte_papier::plancher(m.entete_etat, m.entete_etat.elements[0]), 10);
    const Document doc = mettre_en_page(m, Donnees{}, jour);
    ASSERT_EQ(doc.pages.size(), 1u);
    const std::vector<Texte_place> places = places_des_textes(doc);
    ASSERT_EQ(places.size(), 2u);
    const Trace& titre = doc.pages[0].traces[places[0].trace];
    const Trace& sous_titre = doc.pages[0].traces[places[1].trace];
    EXPECT_TRUE(titre.retour_ligne);
    EXPECT_DOUBLE_EQ(places[0].points, 14);
    EXPECT_GE(places[0].lignes, 3);
    EXPECT_DOUBLE_EQ(places[1].points, 10);
    EXPECT_GE(places[1].y0, places[0].y1 + texte_papier::Ecart - 0.01);
    EXPECT_GE(sous_titre.y, titre.y + titre.hauteur);
}

// The lines of a wrapped text stand a template's line apart at most, closer than the
// font's own line when it is taller (an Arabic font's), so that they read as one text.
TEST(MiseEnPage, LesLignesDUnTexteArabeReplieSontAUneLigneDuModele) {
    ASSERT_TRUE(assurer_application_qt());
    const Modele m = lire_modele(R"M(
[report]
page = A4 portrait
font = "Noto Sans Arabic" 9
direction = rtl

[report header]
text x=0 y=0 w=40 h=30 wrap "بن عبد الرحمان محمد أمين بن عبد الرحمان محمد أمين"
)M",
                                 "A.RPT");
    const std::vector<Texte_place> places = places_des_textes(mettre_en_page(m, Donnees{}, jour));
    ASSERT_EQ(places.size(), 1u);
    ASSERT_GE(places[0].lignes, 2);
    EXPECT_NEAR(places[0].interligne, texte_papier::hauteur_ligne(9), 1e-6);
    EXPECT_LE(places[0].y1 - places[0].y0, places[0].lignes * texte_papier::hauteur_ligne(9));
}

// A wrapped text never leaves a mark, nor a short last word, alone on a line: the
// blank before a mark, after an opening one and before a short last word does not
// break its line.
TEST(MiseEnPage, UnTexteReplieNeLaissePasUnSigneOuUnMotCourtSeulSurSaLigne) {
    const QChar insecable(0x00A0);
    const struct {
        const char* texte;
        QString lie;
    } cas[] = {
        {"vue la situation :", QString("vue la situation") + insecable + ":"},
        {"le «  bon  » prix", QString("le «") + insecable + insecable + "bon" + insecable + insecable + "» prix"},
        {"à la somme de 1 500 DA", QString("à la somme de 1 500") + insecable + "DA"},
        {"PRET POUR ACQUISITION VEHICULE", "PRET POUR ACQUISITION VEHICULE"},
        {"Total :", QString("Total") + insecable + ":"},
        {"en vue de :", QString("en vue") + insecable + "de" + insecable + ":"},
        {"ABC", "ABC"},
    };
    for (const auto& c : cas) EXPECT_EQ(texte_papier::lier_mots(QString::fromUtf8(c.texte)), c.lie) << c.texte;

    // Laid out in a column that holds all but the mark (or the short word) on the
    // first line: the word before it goes to the next line with it.
    ASSERT_TRUE(assurer_application_qt());
    QImage support = texte_papier::support_de_mesure();
    const double k = support.logicalDpiX() / 25.4;
    for (const auto& [police, texte, sans_fin] :
         {std::tuple{Police{"Noto Sans Arabic", 12}, std::string("يؤسفنا أن نذكركم بأن وضعيتكم المالية لم تتم تسويتها بعد :"),
                     std::string("يؤسفنا أن نذكركم بأن وضعيتكم المالية لم تتم تسويتها بعد")},
          std::tuple{Police{"DejaVu Sans", 9}, std::string("Arrêté le présent bordereau à la somme de 1 500 DA"),
                     std::string("Arrêté le présent bordereau à la somme de 1 500")}}) {
        const QFontMetricsF m(texte_papier::police_qt(police), &support);
        const double largeur =
            (m.horizontalAdvance(QString::fromStdString(sans_fin)) + m.horizontalAdvance(QString::fromStdString(texte))) / 2 / k;
        Document doc;
        doc.pages.emplace_back();
        Trace t;
        t.x = 10, t.y = 10, t.largeur = largeur, t.hauteur = 30;
        t.police = doc.police(police);
        t.texte = texte;
        t.droite_gauche = rt::Ecriture_droite_gauche(texte);
        t.retour_ligne = true;
        doc.pages[0].traces.push_back(t);
        const std::vector<Texte_place> places = places_des_textes(doc);
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].lignes, 2) << texte;
        const std::vector<std::string> lignes = lignes_du_texte(doc, places[0]);
        ASSERT_EQ(lignes.size(), 2u) << texte;
        EXPECT_EQ(texte_papier::seul_sur_sa_ligne(lignes[1]), texte_papier::Seul::Rien) << lignes[1];
        EXPECT_NE(lignes[1].find(' '), std::string::npos) << lignes[1];
    }
}

TEST(MiseEnPage, PageDroiteAGaucheEnMiroir) {
    Modele m = lire_modele(R"(
[report]
direction = rtl
margins = 10
[detail]
text x=0 w=50 "{textes.ch1}"
text x=60 w=30 right "{#today}"
text x=100 w=20 center "Page {#page}"
line x=0 w=50
)",
                           "A.RPT");
    Donnees d;
    d.constantes = {{{"textes", "ch1"}, rt::Variant("الصندوق الاجتماعي")}};
    d.lignes.emplace_back();
    Document doc = mettre_en_page(m, d, jour);
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto& t = doc.pages[0].traces;
    ASSERT_EQ(t.size(), 4u);
    // Measured from the right margin; "left" is the start of the line, on the right.
    EXPECT_DOUBLE_EQ(t[0].x, 210 - 10 - 50);
    EXPECT_EQ(t[0].alignement, Alignement::Droite);
    EXPECT_TRUE(t[0].droite_gauche);
    EXPECT_DOUBLE_EQ(t[1].x, 210 - 10 - 90);
    EXPECT_EQ(t[1].alignement, Alignement::Gauche);
    EXPECT_EQ(t[1].texte, "05/03/2025");
    EXPECT_FALSE(t[1].droite_gauche);  // a text without Arabic letters stays left to right
    EXPECT_EQ(t[2].alignement, Alignement::Centre);
    EXPECT_DOUBLE_EQ(t[3].x, 150);
    // The text output reads from the right margin.
    EXPECT_EQ(lignes_de(doc.en_texte())[0].rfind("الصندوق الاجتماعي", 0), 0u);
}

// `start` puts a text at the start of its own reading, whatever the page: an
// Arabic designation at the right edge of its column, a Latin one at the left.
// Painted right to left, a text keeps its numbers whole and in order.
TEST(MiseEnPage, UnTexteArabeCommenceASonBordEtSesNombresSeLisentDeGaucheADroite) {
    Modele m = lire_modele(R"(
[report]
margins = 10
[detail]
text x=0 w=10 right "{#line}"
text x=11 w=70 start "{textes.ch1}"
text x=11 w=70 start "{textes.ch2}"
text x=90 w=30 dir=rtl "{textes.ch3}"
)",
                           "S.RPT");
    Donnees d;
    d.constantes = {{{"textes", "ch1"}, rt::Variant("زيت المائدة الباقي 1 234.56 دج")},
                    {{"textes", "ch2"}, rt::Variant("Total 1 234.56")},
                    {{"textes", "ch3"}, rt::Variant(" -3")}};
    d.lignes.emplace_back();
    const Document doc = mettre_en_page(m, d, jour);
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto& t = doc.pages[0].traces;
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].alignement, Alignement::Droite);
    EXPECT_EQ(t[2].alignement, Alignement::Gauche);
    const QString debut(QChar(0x2066)), fin(QChar(0x2069));
    EXPECT_EQ(texte_peint(t[1]), QString::fromUtf8("زيت المائدة الباقي ") + debut + "1 234.56" + fin + QString::fromUtf8(" دج"));
    EXPECT_EQ(texte_peint(t[2]), QStringLiteral("Total 1 234.56"));
    EXPECT_EQ(texte_peint(t[3]), " " + debut + "-3" + fin);
    // The text output keeps the texts as they were written.
    EXPECT_EQ(t[1].texte, "زيت المائدة الباقي 1 234.56 دج");
}

TEST(MiseEnPage, SansSourceUnPassageEtChampsInconnus) {
    Modele m = lire_modele("[detail]\ntext \"{textes.ch4} / {textes.ch5}\"\n", "L.RPT");
    Donnees d;
    d.constantes = {{{"TEXTES", "CH4"}, rt::Variant("Convocation")}, {{"textes", "ch5"}, rt::Variant()}};
    d.lignes.emplace_back();
    Document doc = mettre_en_page(m, d, jour);
    EXPECT_EQ(doc.en_texte(), "Convocation /\n");

    d.constantes.pop_back();
    try {
        mettre_en_page(m, d, jour);
        FAIL();
    } catch (const Erreur_etat& e) {
        EXPECT_EQ(e.Numero, errNomInconnu);
        EXPECT_NE(std::string(e.what()).find("textes.ch5"), std::string::npos);
    }
}

TEST(MiseEnPage, ValeursEtMasques) {
    const std::string montant = "# ### ###.00 ", recap = "### ### ###", jma = "dd/mm/yyyy", amj = "yyyy/mm/dd";
    struct Cas {
        rt::Variant v;
        const std::string* masque;
        const char* attendu;
    };
    const Cas cas[] = {
        {1234567.5, &montant, "1 234 567.50 "},
        {-1500.0, &recap, "-1 500"},
        {0.0, &montant, ".00 "},
        {rt::Variant(), &montant, ""},
        {rt::Date{2024, 3, 1}, &jma, "01/03/2024"},
        {rt::Date{2024, 3, 1}, &amj, "2024/03/01"},
        {"2024-03-01", &jma, "01/03/2024"},  // a date read back as stored text
        {"libre", &montant, "libre"},
        {12.5, nullptr, "12.5"},
        {rt::Date{2024, 3, 1}, nullptr, "01/03/2024"},
    };
    for (const Cas& c : cas) EXPECT_EQ(formater(c.v, c.masque), c.attendu) << c.attendu;
}
