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
    reports::Document doc;

    Page_a_la_main() { doc.pages.emplace_back(); }
    Trace& texte(double x, double y, double largeur, const std::string& s, double taille = 9,
                 Alignement a = Alignement::Gauche, Sorte_bande sorte = Sorte_bande::Detail, uint32_t bande = 1) {
        Trace t;
        t.x = 10 + x, t.y = 10 + y, t.largeur = largeur, t.hauteur = reports::texte_papier::hauteur_ligne(taille);
        t.texte = s;
        t.police = t.police_propre = doc.police(reports::Police{"DejaVu Sans", taille});
        t.alignement = a;
        t.sorte = sorte;
        t.bande = bande;
        doc.pages[0].traces.push_back(t);
        return doc.pages[0].traces.back();
    }
    void trait(double x, double y, double largeur) {
        Trace t;
        t.genre = Trace::Genre::Trait;
        t.x = 10 + x, t.y = 10 + y, t.largeur = largeur, t.hauteur = 0;
        doc.pages[0].traces.push_back(t);
    }
    // The faults found whose reason holds `raison`.
    std::vector<std::string> defauts(const std::string& raison, bool ordinaires = false) const {
        std::vector<std::string> r;
        for (const Defaut_papier& d : Defauts_du_papier(doc, {}, ordinaires))
            if (d.raison.find(raison) != std::string::npos) r.push_back(d.texte + " : " + d.raison);
        return r;
    }
};

struct Cas {
    const char* nom;
    const char* raison;  // what the check says of the fault
    bool ordinaires;
    void (*faute)(Page_a_la_main&);
    void (*saine)(Page_a_la_main&);
};

const Cas cas[] = {
    {"two texts of one line a blank apart", "sur sa ligne", false,
     [](Page_a_la_main& p) {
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
         p.trait(0, 4.5, 100);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 60, "Pret pour achat");
         p.trait(0, 5.5, 100);
     }},
    {"a heading off its figures' edge", "en-tête aligné", false,
     [](Page_a_la_main& p) {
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
         p.texte(0, 0, 60, "Détail des mouvements de : HUILE DE TABLE", 14, Alignement::Centre, Sorte_bande::Entete_etat);
         p.texte(0, 8, 60, "Période du 01/01/2028", 10, Alignement::Centre, Sorte_bande::Entete_etat);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 180, "Détail des mouvements de : HUILE DE TABLE", 14, Alignement::Centre, Sorte_bande::Entete_etat);
         p.texte(0, 8, 180, "Période du 01/01/2028", 10, Alignement::Centre, Sorte_bande::Entete_etat);
     }},
    {"a wrapped value's lines as far apart as the next row", "ses lignes", false,
     [](Page_a_la_main& p) {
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
         p.texte(0, 0, 50, "BENABDERRAHMANE Mohamed Amine");
         p.texte(60, 0, 30, "96 000.00", 9, Alignement::Droite);
     },
     [](Page_a_la_main& p) {
         p.texte(0, 0, 65, "BENABDERRAHMANE Mohamed Amine");
         p.texte(70, 0, 30, "96 000.00", 9, Alignement::Droite);
     }},
};

TEST(Papier, Chaque_defaut_la_ou_il_est_et_nulle_part_ailleurs) {
    ASSERT_TRUE(reports::assurer_application_qt());
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Page_a_la_main faute, saine;
        c.faute(faute);
        c.saine(saine);
        EXPECT_FALSE(faute.defauts(c.raison, c.ordinaires).empty());
        for (const std::string& d : saine.defauts(c.raison, c.ordinaires)) ADD_FAILURE() << d;
    }
    // An ordinary value narrowed on a line whose texts do not hold in the page's
    // width even at their own size: the page has no room, no fault.
    Page_a_la_main pleine;
    pleine.texte(0, 0, 50, "BENABDERRAHMANE Mohamed Amine");
    pleine.texte(52, 0, 138, "PRET POUR ACQUISITION VEHICULE PRET POUR ACQUISITION VEHICULE PRET POUR ACQUISITION");
    for (const std::string& d : pleine.defauts("quand la page a la place", true)) ADD_FAILURE() << d;
    // The book of longest values may narrow its texts.
    Page_a_la_main longue;
    longue.texte(0, 0, 50, "BENABDERRAHMANE Mohamed Amine");
    EXPECT_TRUE(longue.defauts("quand la page a la place", false).empty());
}

}  // namespace
}  // namespace test_ecrans
