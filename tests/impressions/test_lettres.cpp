// The letters and printed forms of the beneficiary cards: what each print
// writes into textes and Tampon from a card, one after the other (nothing of
// the print before survives), the letter editor's lines and keys, and the
// template test that comes before any write.
#include <string>
#include <vector>

#include "loans/lettres.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "store/etat.h"
#include "tests/impressions/fixture.h"

namespace test_impressions {
namespace {

using M = std::map<int, std::string>;
using V = std::vector<std::string>;

// The 19 fields: those given, every other one empty.
M Champs(std::initializer_list<std::pair<const int, std::string>> donnes) {
    M m;
    for (int i = 1; i <= 19; ++i) m[i] = "";
    for (const auto& [k, v] : donnes) m[k] = v;
    return m;
}

const std::string Aujourdhui = rt::Date::today().dmy();
const std::string Nom_arabe = "كريم بن علي";

// Each print from the read-only card, in a row, each after leftovers of
// another print: the fields and rows it writes, the template and formula.
TEST_F(Impressions, ChaqueImpressionEcritSesChampsEtRienDAutre) {
    Beneficiaire();
    const M latin = {{1, "CAISSE DES OEUVRES SOCIALES"}, {2, "DIRECTION DE L'EDUCATION"}, {3, "TIPAZA"}};
    const M arabe = {{1, "صندوق الخدمات الاجتماعية"}, {2, "مديرية التربية"}, {3, "تيبازة"}};
    auto avec = [](M base, std::initializer_list<std::pair<const int, std::string>> autres) {
        M m = Champs({});
        for (const auto& [k, v] : base) m[k] = v;
        for (const auto& [k, v] : autres) m[k] = v;
        return m;
    };
    const std::string cle = " /68";  // of the account 1234567
    struct Cas {
        const char* nom;
        std::function<void(lists::Ag_Bis&)> imprimer;
        std::string modele, formule;
        M textes;
        V tampon;
    };
    // A letter: chosen in the print menu, its lines as the card filled them
    // (the clerk adds the day of the appointment to the convocation), printed.
    auto lettre = [this](const char* menu, std::function<void(loans::Lettre&)> saisie = {}) {
        return [this, menu, saisie](lists::Ag_Bis& w) {
            h.on_show<loans::Lettre>([saisie](loans::Lettre& l) {
                if (saisie) saisie(l);
                l.Image1(0).User_click();
                l.Image1(2).User_click();
            });
            h.choose(menu);
            w.Image3(0).User_click();
        };
    };
    auto formulaire = [this](int option) {
        return [this, option](lists::Ag_Bis& w) {
            if (!w.SSPanel4.Visible()) {
                h.choose("FiV");
                w.Image3(0).User_click();
            }
            w.Option2(option).Value(true);
            w.Image7(0).User_click();
        };
    };
    const std::vector<Cas> cas = {
        {"convocation", lettre("MNU_CONV", [](loans::Lettre& l) { l.Text1(5).Text("الأحد"); }), "CONVOCAT.RPT", "",
         avec(arabe, {{4, Nom_arabe}, {5, "Cité des 200 logements"}, {6, "Bt C n° 12"}, {7, "Tipaza"},
                      {8, rt::Date_inversee(Aujourdhui)}, {9, "الأحد"}, {16, "fonds@exemple.dz"},
                      {17, "12 شارع الإخوة بوعدو - تيبازة"}, {18, "024 00 00 00"}, {19, std::string(32, '.')}}),
         {}},
        {"rappel", lettre("mv2"), "L_RAPPEL.RPT", "",
         avec(arabe, {{4, Nom_arabe}, {5, "Cité des 200 logements"}, {6, "Tipaza"}, {7, Aujourdhui},
                      {8, "40 000.55"}, {9, "6 000.21"}, {10, "34 000.34 DA"}, {11, "350.45 DA"}}),
         {}},
        {"retenue", lettre("mv1", [](loans::Lettre& l) { l.Text1(10).Text("40 000.55"); }), "Avis_ret.RPT", "",
         avec(arabe, {{4, "Vo. Ziviru"}, {7, Aujourdhui}, {8, "تـعـويـض  الـسـلـفـة"},
                      {9, "الـمنـشور الـوزاري رقـم 280.10.00/95"}, {10, "95/07/03"}, {12, Nom_arabe}, {13, "40 000.55"},
                      {16, "0012345678"}, {17, "12 RUE DES FRERES BOUADOU"}, {18, "42000 TIPAZA"},
                      {19, "TEL 024 00 00 00"}}),
         {}},
        {"fiche de suivi",
         [this](lists::Ag_Bis& w) {
             h.choose("mnu_PV");
             w.Image3(0).User_click();
         },
         "FF_SUIVI.RPT", "",
         avec(latin, {{4, Nom_arabe}, {5, "05/07/1980"}, {6, "Cherchell"}, {7, "Enseignant"},
                      {8, "Lycée Emir Abdelkader"}, {9, "Cité des 200 logements"}, {10, "Bt C n° 12"},
                      {11, "Tipaza"}, {16, " 34 350.79 DA "}, {17, " 34 000.34 DA "}, {18, " 350.45 DA "}}),
         {"1|1|10/01/2025|Aide mariage|1500.25", "1|2|12/02/2025|Secours|2000.1",
          "2|1|15/01/2025|Prêt social|30000.5", "2|2|20/03/2025|Prêt véhicule|10000.05",
          "3|1|28/02/2025|Virement 02/2025|5000.2", "3|2|31/03/2025|03/2025 DE|1000.01", "4|1|01/04/2025|Sucre|450.75",
          "5|1|03/04/2025|Espèces|100.3"}},
        {"formulaire P7", formulaire(7), "P7.RPT", "{Agents.Num}= " + std::to_string(agent),
         avec(latin, {{5, "70123"}, {6, "****** Commune ******"}, {7, "1980/07/05"}, {8, "1234567  " + cle.substr(1)},
                      {9, "00799999001234567890"}}),
         {}},
        {"fiche vierge", formulaire(0), "Fiche_V.RPT", "", avec(latin, {}), {}},
        {"formulaire P14", formulaire(14), "P14.RPT", "{Agents.Num}= " + std::to_string(agent),
         avec(latin, {{5, "70123"}, {6, "****** Commune ******"}, {7, "1980/07/05"}, {8, "1234567  " + cle.substr(1)},
                      {9, "00799999001234567890"}}),
         {}},
    };
    Carte([&](lists::Ag_Bis& w) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.nom);
            Restes_d_impression();
            const std::size_t avant = sortie->impressions().size();
            c.imprimer(w);
            ASSERT_EQ(sortie->impressions().size(), avant + 1);
            const reports::Impression& imp = sortie->impressions().back();
            EXPECT_EQ(imp.modele, c.modele);
            EXPECT_EQ(imp.formule, c.formule);
            EXPECT_EQ(store::etat().Nom_etat, c.modele);
            EXPECT_EQ(Textes(), c.textes);
            EXPECT_EQ(Tampon(), c.tampon);
        }
        // The panel stays open between two forms, the card's buttons and tabs off.
        EXPECT_TRUE(w.SSPanel4.Visible());
        EXPECT_FALSE(w.SSTab1.Enabled());
        w.Image7(1).User_click();
        EXPECT_FALSE(w.SSPanel4.Visible());
        EXPECT_TRUE(w.SSTab1.Enabled());
    });
    EXPECT_TRUE(h.boxes().empty()) << Messages().front();
}

// The lines of a letter: each slot trimmed into its box (a blank slot opens
// empty, a line longer than the 40 characters of a slot opens whole; the box
// takes 40 typed), the caption blank, Enter along the lines and from the last
// one to the line of slot 1, "Nouveau".
TEST_F(Impressions, LignesDUneLettre) {
    store::Etat& e = store::etat();
    for (int k = 0; k <= 11; ++k) e.Params_dialogue[k] = "";
    e.Params_dialogue[0] = "  بن علي  ";
    e.Params_dialogue[1] = "   ";
    e.Params_dialogue[2] = std::string(45, 'A');
    e.Params_dialogue[4] = "";
    bool vu = false;
    h.on_show<loans::Convoc>([&](loans::Convoc& l) {
        vu = true;
        EXPECT_EQ(l.Caption(), "");
        EXPECT_EQ(l.Text1(0).Text(), "بن علي");
        EXPECT_EQ(l.Text1(1).Text(), "");
        EXPECT_EQ(l.Text1(2).Text(), std::string(45, 'A'));
        EXPECT_EQ(l.Text1(2).MaxLength(), 40);
        EXPECT_TRUE(l.Text1(2).RightToLeft());
        EXPECT_EQ(l.Label1(0).Caption(), "  الـمرسل إلـيه");
        l.Text1(10).SetFocus();
        l.Text1(10).Press(13);
        EXPECT_TRUE(l.Text1(11).a_le_focus());
        l.Text1(11).Press(13);  // the last line: back to the first address line
        EXPECT_TRUE(l.Text1(1).a_le_focus());
        l.Text1(1).Key_down(forms::vbKeyUp);
        EXPECT_TRUE(l.Text1(0).a_le_focus());
        l.Text1(0).Key_down(forms::vbKeyUp);
        EXPECT_TRUE(l.Text1(0).a_le_focus());
        // An empty date prints its dots; a missing telephone and site print room to write them.
        e.Telephone_organisme = "";
        l.Image1(0).User_click();
        EXPECT_EQ(Textes()[8], "..../.../...");
        EXPECT_EQ(Textes()[18], std::string(32, '.'));
        EXPECT_EQ(Textes()[16], "fonds@exemple.dz");
        l.Image1(1).User_click();
        for (int k = 0; k <= 11; ++k) EXPECT_EQ(l.Text1(k).Text(), "") << k;
        EXPECT_TRUE(l.Text1(1).a_le_focus());
        l.Label2(2).User_click();  // the caption acts as its picture
    });
    ASSERT_TRUE(forms::Afficher_fenetre("Convoc"));
    EXPECT_TRUE(vu);
    EXPECT_EQ(h.shown(), V{"Convoc"});
}

// An Arabic name of 41 characters (first name and surname of 20 each) opens
// whole on the letters the card prepares, and is printed whole.
TEST_F(Impressions, UnNomArabeDePlusDe40CaracteresArriveEntier) {
    Beneficiaire();
    const std::string prenom = "عبد الرحمن محمد أمين", nom = "بن عبد القادر الشريف";
    ASSERT_EQ(rt::Len(prenom), 20u);
    ASSERT_EQ(rt::Len(nom), 20u);
    store::etat().Base_donnees.Execute("update AGENTS set a_prenom = ?, a_nom = ? where num = ?", dao::dbFailOnError,
                                       {prenom, nom, agent});
    const std::string entier = prenom + " " + nom;
    Carte([&](lists::Ag_Bis& w) {
        for (const char* menu : {"MNU_CONV", "mv2"}) {
            SCOPED_TRACE(menu);
            h.on_show<loans::Lettre>([&](loans::Lettre& l) {
                const int ligne = std::string(menu) == "MNU_CONV" ? 0 : 1;
                EXPECT_EQ(l.Text1(ligne).Text(), entier);
                l.Image1(0).User_click();
                l.Image1(2).User_click();
            });
            h.choose(menu);
            w.Image3(0).User_click();
            EXPECT_EQ(Textes()[4], entier);
        }
    });
    EXPECT_TRUE(h.boxes().empty()) << Messages().front();
}

// A missing template is told before anything is written: the tables keep the
// earlier print's data and nothing is printed (the letters and the forms alike).
TEST_F(Impressions, ModeleAbsentRienNEstEcrit) {
    Beneficiaire();
    std::filesystem::remove(dossier / "L_RAPPEL.RPT");
    std::filesystem::remove(dossier / "P7.RPT");
    Restes_d_impression();
    const M restes = Textes();
    Carte([&](lists::Ag_Bis& w) {
        h.on_show<loans::L_Rappel>([](loans::L_Rappel& l) {
            l.Image1(0).User_click();
            l.Image1(2).User_click();
        });
        h.choose("mv2");
        w.Image3(0).User_click();
        h.choose("FiV");
        w.Image3(0).User_click();
        w.Option2(7).Value(true);
        w.Image7(0).User_click();
    });
    EXPECT_EQ(Messages(), (V{"Tamervila|Fichier 'L_RAPPEL.RPT' absent", "Tamervila|Fichier 'P7.RPT' absent"}));
    EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(Textes(), restes);
    EXPECT_EQ(Tampon(), V{"9|1||RESTE|1"});
    EXPECT_TRUE(sortie->impressions().empty());
}

}  // namespace
}  // namespace test_impressions
