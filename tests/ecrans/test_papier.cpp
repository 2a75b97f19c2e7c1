// The check of the paper on pages made by hand: each fault it looks for is found
// where it stands, and none where the page is sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reports/rendu.h"
#include "platform/reports/texte_papier.h"
#include "tests/ecrans/papier.h"

namespace test_ecrans {
namespace {

using reports::Alignement;
using reports::Sorte_bande;
using reports::Trace;

// One A4 page, its margins at 10 mm, and what is put on it.
struct Page_a_la_main {
    // The document the check reads; the constructor gives it its single page, and every helper
    // below adds traces to that page.
    reports::Document doc;

    // Every helper writes to pages[0], so the page must exist before the first trace is added.
    Page_a_la_main() { doc.pages.emplace_back(); }
    // Adds a text trace and returns the stored trace, so that a case can change it (wrap, height,
    // alignment). The cases make that change before they add the next trace.
    Trace& texte(double x, double y, double largeur, const std::string& s, double taille = 9,
                 Alignement a = Alignement::Gauche, Sorte_bande sorte = Sorte_bande::Detail, uint32_t bande = 1) {
        Trace t;
        // Positions are given inside the margins and shifted by 10 mm, so texte(31, 0, …) lands at
        // x = 41 on the page. The height is one line at the given size.
        t.x = 10 + x, t.y = 10 + y, t.largeur = largeur, t.hauteur = reports::texte_papier::hauteur_ligne(taille);
        t.texte = s;
        // Both fonts are the one font the document registers for this family and size, so only the
        // size changes between cases.
        t.police = t.police_propre = doc.police(reports::Police{"DejaVu Sans", taille});
        t.alignement = a;
        t.sorte = sorte;
        t.bande = bande;
        // Traces keep the order of the calls. The reference returned is to this stored copy, not
        // to the local t.
        doc.pages[0].traces.push_back(t);
        return doc.pages[0].traces.back();
    }
    // A horizontal rule: its height is 0, so only y and the thickness place it.
    void trait(double x, double y, double largeur, double epaisseur = 0.25) {
        Trace t;
        t.genre = Trace::Genre::Trait;
        t.x = 10 + x, t.y = 10 + y, t.largeur = largeur, t.hauteur = 0;
        t.epaisseur = epaisseur;
        doc.pages[0].traces.push_back(t);
    }
    // A framed box whose thickness, 0.3, is heavier than a rule's default of 0.25.
    void cadre(double x, double y, double largeur, double hauteur) {
        Trace t;
        t.genre = Trace::Genre::Cadre;
        t.x = 10 + x, t.y = 10 + y, t.largeur = largeur, t.hauteur = hauteur;
        t.epaisseur = 0.3;
        doc.pages[0].traces.push_back(t);
    }
    // A value of the rows' column `colonne` (from 1), or their total.
    Trace& valeur(double x, double y, double largeur, const std::string& s, uint16_t colonne, double taille = 8.5,
                  Sorte_bande sorte = Sorte_bande::Detail, uint32_t bande = 1) {
        // Values are right-aligned like figures. A case that needs another alignment sets it on
        // the returned trace.
        Trace& t = texte(x, y, largeur, s, taille, Alignement::Droite, sorte, bande);
        t.colonne = colonne;
        // Any band other than Detail makes the value a total of its column, as with the Pied_etat
        // total in the column case.
        t.total = sorte != Sorte_bande::Detail;
        return t;
    }
    // The faults found whose reason holds `raison`.
    std::vector<std::string> defauts(const std::string& raison, bool ordinaires = false, const char* titre = nullptr) const {
        std::vector<std::string> r;
        Attendu attendu;
        attendu.ordinaires = ordinaires;
        // A title is handed to the check only when the case gives one; it is what lets the check
        // know which text is the print's title.
        if (titre) attendu.titres = {titre};
        for (const Defaut_papier& d : Defauts_du_papier(doc, attendu))
            if (d.raison.find(raison) != std::string::npos) r.push_back(d.texte + " : " + d.raison);
        return r;
    }
};

// One fault: faute builds a page that must raise it; saine builds a close variant that must not.
struct Cas {
    const char* nom;
    const char* raison;  // what the check says of the fault
    // Passed to the check as Attendu.ordinaires; only the narrowing case sets it.
    bool ordinaires;
    void (*faute)(Page_a_la_main&);
    void (*saine)(Page_a_la_main&);
    const char* titre = nullptr;  // the print's title, as its window writes it
};

// Each pair differs by a few millimetres or points, so the two pages bracket the limit the check
// applies.
const Cas cas[] = {
    {"two texts of one line a blank apart", "sur sa ligne", false,
     [](Page_a_la_main& p) {
         // The first text ends at 30 and the second starts at 31, leaving 1 mm between them; the
         // sound page leaves 2 mm.
         p.texte(0, 0, 30, "Quantité", 9, Alignement::Droite);
         p.texte(31, 0, 60, "Bénéficiaire");
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 30, "Quantité", 9, Alignement::Droite);
         p.texte(32, 0, 60, "Bénéficiaire");
     }},
    {"a text on a frame's rule", "d'un trait", false,
     [](Page_a_la_main& p) {
         p.texte(0, 0, 60, "Pret pour achat");
         // The rule at 4.5 mm below a 9-point text is found on its line. At 5.5 mm it is not.
         p.trait(0, 4.5, 100);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 60, "Pret pour achat");
         p.trait(0, 5.5, 100);
     }},
    {"a heading off its figures' edge", "en-tête aligné", false,
     [](Page_a_la_main& p) {
         // A left-aligned heading over right-aligned figures in the same 30 mm column; the sound
         // page right-aligns it.
         p.texte(100, 0, 30, "Montant", 9, Alignement::Gauche, Sorte_bande::Entete_page, 1);
         p.texte(100, 6, 30, "1 500.00", 9, Alignement::Droite, Sorte_bande::Detail, 2);
         p.texte(100, 11, 30, "96 000.00", 9, Alignement::Droite, Sorte_bande::Detail, 3);
     },
     [](Page_a_la_main& p) {
         p.texte(100, 0, 30, "Montant", 9, Alignement::Droite, Sorte_bande::Entete_page, 1);
         p.texte(100, 6, 30, "1 500.00", 9, Alignement::Droite, Sorte_bande::Detail, 2);
         p.texte(100, 11, 30, "96 000.00", 9, Alignement::Droite, Sorte_bande::Detail, 3);
     }},
    {"a title stepped below the text under it", "en dessous de lui", false,
     [](Page_a_la_main& p) {
         // Only the width differs from the sound page: 60 mm here, 180 mm there.
         p.texte(0, 0, 60, "Détail des mouvements de : HUILE DE TABLE", 14, Alignement::Centre, Sorte_bande::Entete_etat);
         p.texte(0, 8, 60, "Période du 01/01/2028", 10, Alignement::Centre, Sorte_bande::Entete_etat);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 180, "Détail des mouvements de : HUILE DE TABLE", 14, Alignement::Centre, Sorte_bande::Entete_etat);
         p.texte(0, 8, 180, "Période du 01/01/2028", 10, Alignement::Centre, Sorte_bande::Entete_etat);
     }},
    {"a wrapped value's lines as far apart as the next row", "ses lignes", false,
     [](Page_a_la_main& p) {
         // The wrapped value is 8 mm tall. The next row starts 7 mm down on the faulty page and 11
         // mm down on the sound one.
         Trace& t = p.texte(0, 0, 25, "ABCDEFGH IJKLMNOP");
         t.retour_ligne = true, t.hauteur = 8;
         p.texte(0, 7, 25, "MNOPQR");
     },
     [](Page_a_la_main& p) {
         Trace& t = p.texte(0, 0, 25, "ABCDEFGH IJKLMNOP");
         t.retour_ligne = true, t.hauteur = 8;
         p.texte(0, 11, 25, "MNOPQR");
     }},
    {"an ordinary value narrowed where its page has room", "quand la page a la place", true,
     [](Page_a_la_main& p) {
         // The name is squeezed into 50 mm while the line still has room; the sound page gives it
         // 65 mm.
         p.texte(0, 0, 50, "BENABDERRAHMANE Mohamed Amine");
         p.texte(60, 0, 30, "96 000.00", 9, Alignement::Droite);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 65, "BENABDERRAHMANE Mohamed Amine");
         p.texte(70, 0, 30, "96 000.00", 9, Alignement::Droite);
     }},
    {"a total ending on its frame's edge", "trait (de", false,
     [](Page_a_la_main& p) {
         // 148 + 38 = 186, so the text box ends exactly on the frame's right edge. The sound page
         // ends at 145.5 + 38 = 183.5, 2.5 mm inside.
         p.cadre(0, 0, 186, 8);
         p.texte(148, 1.6, 38, "-32 699 999 999 673.00", 9.5, Alignement::Droite);
     },
     [](Page_a_la_main& p) {
         p.cadre(0, 0, 186, 8);
         p.texte(145.5, 1.6, 38, "-32 699 999 999 673.00", 9.5, Alignement::Droite);
     }},
    {"a thin rule just above a heavier one", "double trait", false,
     [](Page_a_la_main& p) {
         p.texte(0, 0, 60, "Pret pour achat");
         // The thin rule and the heavier one are 1.8 mm apart. The sound page puts them 3.3 mm
         // apart, and its pair at 20 and 20.1 must not be reported either.
         p.trait(0, 5.2, 190, 0.1);
         p.trait(0, 7, 190, 0.3);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 60, "Pret pour achat");
         p.trait(0, 5.2, 190, 0.1);
         p.trait(0, 8.5, 190, 0.3);
         p.trait(0, 20, 190, 0.1);
         p.trait(0, 20.1, 190, 0.3);
     }},
    {"a total off the column it adds up", "de sa colonne", false,
     [](Page_a_la_main& p) {
         // The column's values end at 100 + 22 = 122, but the total ends at 54.5 + 74 = 128.5. The
         // sound total ends at 54 + 68 = 122, with the same trailing blank as the values.
         p.valeur(100, 0, 22, "1 500.00 ", 4);
         p.valeur(100, 6, 22, "96 000.00 ", 4);
         p.valeur(54.5, 12, 74, "Total : 97 500.00", 4, 8.5, Sorte_bande::Pied_etat, 3);
     },
     [](Page_a_la_main& p) {
         p.valeur(100, 0, 22, "1 500.00 ", 4);
         p.valeur(100, 6, 22, "96 000.00 ", 4);
         p.valeur(54, 12, 68, "Total : 97 500.00 ", 4, 8.5, Sorte_bande::Pied_etat, 3);
     }},
    {"a title smaller than the line under it", "titre à", false,
     [](Page_a_la_main& p) {
         // A 10-point title over a 12-point line. The title is named through the case's titre so
         // that the check knows which text it is.
         p.texte(0, 0, 150, "Prélèvements doublement enregistrés", 10, Alignement::Gauche, Sorte_bande::Entete_page);
         p.texte(0, 6, 190, "Année : 2025", 12, Alignement::Centre, Sorte_bande::Entete_page);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 150, "Prélèvements doublement enregistrés", 12, Alignement::Gauche, Sorte_bande::Entete_page);
         p.texte(0, 6.5, 150, "Année : 2025", 10, Alignement::Gauche, Sorte_bande::Entete_page);
     },
     "Prélèvements doublement enregistrés"},
    {"a value smaller than its line", "sur une ligne de", false,
     [](Page_a_la_main& p) {
         // Both values sit on the same line, but the second is at 7.5 points beside an 8.5-point
         // one; the sound page leaves both at 8.5.
         p.valeur(12, 0.2, 55, "BENABDERRAHMANE Mohamed", 1).alignement = Alignement::Gauche;
         p.valeur(68.5, 0.2, 51.5, "Pret pour achat de medicaments", 2, 7.5).alignement = Alignement::Gauche;
     },
     [](Page_a_la_main& p) {
         p.valeur(12, 0.2, 55, "BENABDERRAHMANE Mohamed", 1).alignement = Alignement::Gauche;
         p.valeur(68.5, 0.2, 51.5, "Pret pour achat de medicaments", 2).alignement = Alignement::Gauche;
     }},
    {"a caption above the baseline of its value", "hors de sa ligne", false,
     [](Page_a_la_main& p) {
         // The 9-point caption and the 10-point value share the same top. The sound page lowers
         // the caption by 0.4 mm.
         p.texte(4, 47, 44, "Compte CCP N° :", 9);
         p.valeur(48, 47, 40, "987654321", 1, 10).alignement = Alignement::Gauche;
     },
     [](Page_a_la_main& p) {
         p.texte(4, 47.4, 44, "Compte CCP N° :", 9);
         p.valeur(48, 47, 40, "987654321", 1, 10).alignement = Alignement::Gauche;
     }},
    {"a mark alone on a wrapped text's line", "un signe seul", false,
     [](Page_a_la_main& p) {
         // Its column holds the word, not the word and its mark: the mark goes alone.
         Page_a_la_main mot;
         // A scratch page measures the advance of the word alone. The column is then made 0.3 mm
         // wider than that, so the word fits and " :" wraps onto a line of its own.
         mot.texte(0, 0, 100, "WWWWWWWWWW");
         Trace& t = p.texte(0, 0, reports::places_des_textes(mot.doc).at(0).avance + 0.3, "WWWWWWWWWW :");
         t.retour_ligne = true, t.hauteur = 12;
     },
     [](Page_a_la_main& p) {
         // A wrapped text whose mark stays with its last word, so no lone mark is expected.
         Trace& t = p.texte(0, 0, 20, "Pret pour achat :");
         t.retour_ligne = true, t.hauteur = 12;
     }},
    {"two lines less than a line apart", "à moins d'une ligne", false,
     [](Page_a_la_main& p) {
         p.texte(0, 0, 277, "Période du 28/12/2028 au 28/12/2028", 10, Alignement::Centre, Sorte_bande::Entete_etat);
         p.texte(0, 4.5, 277, "PRET POUR ACQUISITION VEHICULE", 9, Alignement::Centre, Sorte_bande::Entete_etat);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 277, "Période du 28/12/2028 au 28/12/2028", 10, Alignement::Centre, Sorte_bande::Entete_etat);
         p.texte(0, 5.5, 277, "PRET POUR ACQUISITION VEHICULE", 9, Alignement::Centre, Sorte_bande::Entete_etat);
     }},
};

TEST(Papier, Chaque_defaut_la_ou_il_est_et_nulle_part_ailleurs) {
    // The check cannot run without the Qt application, so the test stops at once if it cannot be
    // had.
    ASSERT_TRUE(reports::assurer_application_qt());
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Fresh pages for each case, so one case's traces cannot raise another's fault.
        Page_a_la_main faute, saine;
        c.faute(faute);
        c.saine(saine);
        // The fault must be found at least once. Every fault found on the sound page is reported
        // with its text.
        EXPECT_FALSE(faute.defauts(c.raison, c.ordinaires, c.titre).empty());
        for (const std::string& d : saine.defauts(c.raison, c.ordinaires, c.titre)) ADD_FAILURE() << d;
    }
    // An ordinary value narrowed on a line whose texts do not hold in the page's
    // width even at their own size: the page has no room, no fault.
    Page_a_la_main pleine;
    // 50 + 2 + 138 = 190 mm, the whole width between the margins, so narrowing the name is not
    // reported.
    pleine.texte(0, 0, 50, "BENABDERRAHMANE Mohamed Amine");
    pleine.texte(52, 0, 138, "PRET POUR ACQUISITION VEHICULE PRET POUR ACQUISITION VEHICULE PRET POUR ACQUISITION");
    for (const std::string& d : pleine.defauts("quand la page a la place", true)) ADD_FAILURE() << d;
    // The book of longest values may narrow its texts.
    Page_a_la_main longue;
    // The same narrowed name with ordinaires false must raise no narrowing fault.
    longue.texte(0, 0, 50, "BENABDERRAHMANE Mohamed Amine");
    EXPECT_TRUE(longue.defauts("quand la page a la place", false).empty());
}

}  // namespace
}  // namespace test_ecrans
