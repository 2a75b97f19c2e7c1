/*
 * Tests lire_modele, which reads a report template of bracketed sections and key or element lines
 * into a Modele, and charger_modele, which loads one from a file. The checks cover page size,
 * joins, filter, sort order, character units, text segments, boxes and groups. Each fault must
 * raise errModeleIncorrect naming the line and the file, a missing file must raise
 * errModeleAbsent, and every shipped template must read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/reports/modele.h"
#include "platform/reports/texte_papier.h"
#include "tests/commun/dossiers_essai.h"
#include "tests/reports/modeles_livres.h"

using namespace reports;

namespace {

// A ; starts a comment, also after a value. A4 landscape must give 297 by 210, and "margins = 10
// 12" must give top 10 and left 12. With units = chars, x and w count characters of the report
// font and y and h count lines.
const char* modele_complet = R"(; a listing
[report]
page      = A4 landscape   ; wide
margins   = 10 12
font      = "Noto Sans Arabic" 10
units     = chars
direction = rtl
source    = Tampon
join      = Depenses on Tampon.num_chap = Depenses.num
join      = Articles as Origine on Depenses.Num_Article = Origine.num
filter    = {Depenses.Type_Dep} = 2 ; loans only
order     = Depenses.Date desc, Depenses.num

[page header]
text x=0 w=20 bold size=12 "{textes.ch1}"
line y=1

[group header Depenses.Num_Article]
newpage = yes
text "Article {Origine.code}"

[detail]
height = 1
text x=2 w=10 right "{Depenses.montant:# ### ###.00 }"
text x=14 dir=ltr "{{{#line}}} ""x"""
box x=0 w=5 fill=#eee pen=0

[group footer Depenses.Num_Article]
text right "{sum(Depenses.montant):### ### ###.00} / {count}"
)";

}  // namespace

TEST(Modele, LitUnModeleComplet) {
    Modele m = lire_modele(modele_complet, "T.RPT");
    EXPECT_DOUBLE_EQ(m.largeur_page, 297);
    EXPECT_DOUBLE_EQ(m.hauteur_page, 210);
    EXPECT_DOUBLE_EQ(m.marge_haut, 10);
    EXPECT_DOUBLE_EQ(m.marge_gauche, 12);
    EXPECT_EQ(m.police.famille, "Noto Sans Arabic");
    EXPECT_TRUE(m.droite_gauche);
    EXPECT_EQ(m.source, "Tampon");
    ASSERT_EQ(m.jointures.size(), 2u);
    EXPECT_EQ(m.jointures[1].table, "Articles");
    EXPECT_EQ(m.jointures[1].alias, "Origine");
    EXPECT_EQ(m.jointures[1].droite.texte(), "Origine.num");
    // The filter is kept as text with its braces, minus the trailing comment; it is not parsed
    // here.
    EXPECT_EQ(m.filtre, "{Depenses.Type_Dep} = 2");
    ASSERT_EQ(m.tri.size(), 2u);
    // desc marks a descending key; a key without it sorts ascending.
    EXPECT_TRUE(m.tri[0].descendant);
    EXPECT_FALSE(m.tri[1].descendant);

    // Character units: x and w in characters of the report font, y and h in lines.
    const double car = 10 * 25.4 / 72 * 0.55, ligne = texte_papier::hauteur_ligne(10);
    const Element& montant = m.detail.elements[0];
    EXPECT_NEAR(montant.x, 2 * car, 1e-9);
    EXPECT_NEAR(montant.largeur, 10 * car, 1e-9);
    EXPECT_EQ(montant.alignement, Alignement::Droite);
    ASSERT_EQ(montant.contenu.size(), 1u);
    EXPECT_EQ(montant.contenu[0].genre, Segment::Genre::Champ);
    // The mask is taken exactly as quoted, so its trailing blank survives.
    EXPECT_EQ(montant.contenu[0].masque, "# ### ###.00 ");  // the trailing blank counts
    EXPECT_NEAR(m.detail.hauteur, ligne, 1e-9);

    // Braces and quotes written twice; a special field between them.
    const auto& c = m.detail.elements[1].contenu;
    // "{{{#line}}} ""x""" splits into a literal brace, the line-number field, then the literal
    // text } "x".
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].texte, "{");
    EXPECT_EQ(c[1].genre, Segment::Genre::Numero_ligne);
    EXPECT_EQ(c[2].texte, "} \"x\"");
    // dir=ltr gives an explicit false, while an element without dir holds no value, so the two
    // cases stay distinct.
    EXPECT_EQ(m.detail.elements[1].droite_gauche, false);
    EXPECT_FALSE(m.detail.elements[0].droite_gauche.has_value());
    // A text with no width runs to the margin.
    EXPECT_NEAR(m.detail.elements[1].largeur, m.largeur_utile() - 14 * car, 1e-9);

    const Element& cadre = m.detail.elements[2];
    EXPECT_EQ(cadre.genre, Element::Genre::Cadre);
    // The three-digit colour #eee expands to 0xEEEEEE, each hex digit doubled.
    EXPECT_EQ(cadre.fond, 0xEEEEEEu);
    // The box has no h, so it takes the band's height of one line.
    EXPECT_NEAR(cadre.hauteur, m.detail.hauteur, 1e-9);  // a box takes the band's height

    const Element& titre = m.entete_page.elements[0];
    EXPECT_TRUE(titre.police.gras);
    EXPECT_DOUBLE_EQ(titre.police.taille, 12);
    EXPECT_EQ(titre.contenu[0].champ.texte(), "textes.ch1");

    ASSERT_EQ(m.groupes.size(), 1u);
    EXPECT_TRUE(m.groupes[0].entete.nouvelle_page);
    const auto& total = m.groupes[0].pied.elements[0].contenu;
    EXPECT_EQ(total[0].genre, Segment::Genre::Somme);
    EXPECT_EQ(total[0].champ.texte(), "Depenses.montant");
    // Index 1 holds the literal " / " between the sum and the count.
    EXPECT_EQ(total[2].genre, Segment::Genre::Compte);
}

TEST(Modele, LesFautesNommentLaLigne) {
    struct Cas {
        const char* texte;
        const char* attendu;
    };
    const Cas cas[] = {
        {"[report]\npaper = A4", "ligne 2 : clé inconnue « paper »"},
        {"[report]\npage = B7", "ligne 2 : format de page inconnu"},
        {"[detail]\ntexte \"x\"", "ligne 2 : élément inconnu « texte »"},
        {"[details]", "ligne 1 : section inconnue [details]"},
        {"[detail]\ntext \"x", "ligne 2 : guillemet fermant absent"},
        {"[detail]\n\ntext \"{Depenses}\"", "ligne 3 : champ attendu sous la forme Table.champ"},
        {"[detail]\ntext x=abc \"a\"", "ligne 2 : nombre attendu"},
        {"[detail]\ntext x=1", "ligne 2 : contenu entre guillemets attendu"},
        {"[detail]\ntext \"{#pagez}\"", "ligne 2 : champ spécial inconnu"},
        {"[detail]\ntext \"{a.b\"", "ligne 2 : accolade fermante absente"},
        {"[detail]\n[detail]", "ligne 2 : section [detail] en double"},
        {"text \"x\"", "ligne 1 : section attendue"},
        {"[report]\njoin = Depenses Tampon.num_chap = Depenses.num", "ligne 2 : « on » attendu"},
        {"[report]\nmargins = 150", "marges ou bandes de page plus grandes que la page"},
        {"[detail]\ntext \"{a.b|1}\"", "ligne 2 : libellé attendu sous la forme valeur=texte"},
    };
    for (const Cas& c : cas) {
        try {
            lire_modele(c.texte, "X.RPT");
            ADD_FAILURE() << "accepted: " << c.texte;
        } catch (const Erreur_etat& e) {
            EXPECT_EQ(e.Numero, errModeleIncorrect);
            EXPECT_NE(std::string(e.what()).find(c.attendu), std::string::npos) << e.what();
            // Every fault must also name the template's file so the message can be traced back.
            EXPECT_NE(std::string(e.what()).find("X.RPT"), std::string::npos);
        }
    }
}

TEST(Modele, FichierAbsent) {
    // A fresh, empty directory guarantees the file does not exist.
    const test_commun::Dossier_jetable vide("reports_");
    try {
        charger_modele((vide / "P7.RPT").string());
        FAIL();
    } catch (const Erreur_etat& e) {
        EXPECT_EQ(e.Numero, errModeleAbsent);
        // The message names only the file name, not the directory it was looked for in.
        EXPECT_STREQ(e.what(), "Fichier 'P7.RPT' absent");
    }
}

TEST(Modele, LesModelesLivresSeLisent) {
    int n = 0;
    for (const std::filesystem::path& f : Modeles_livres()) {
        EXPECT_NO_THROW(charger_modele(f.string())) << f;
        ++n;
    }
    // Guards against an empty list, which would let the loop pass without checking anything.
    EXPECT_GT(n, 0);
}
