// The Daïras and establishments windows: the entry frame over the buttons, a
// new entry that stays open, the creation rank, the chooser of Daïras and the
// levels, and the delete guards (an establishment names its Daïra, a
// beneficiary names his establishment).
#include "budget/commne.h"
#include "budget/commun.h"
#include "budget/dairate.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"
#include "tests/budget/lignes.h"
#include "tests/commun/entrees.h"

namespace test_budget {
namespace {

using budget::Commne;
using budget::Dairate;
using Mode = budget::Liste_cadre::Mode;
using V = std::vector<std::string>;

int64_t Daira(const std::string& denom, const std::string& a_denom, int ordre = 0) {
    return Inserer("Dairate", {{"denom", denom}, {"a_denom", a_denom}, {"ordre", ordre}});
}

int64_t Etablissement(int64_t daira, const std::string& denom, const std::string& a_denom, int niveau = 0) {
    return Inserer("Communes", {{"num_Daira", daira}, {"denom", denom}, {"a_denom", a_denom}, {"niveau", niveau}});
}

bool Boutons_visibles(budget::Liste_cadre& w) {
    for (int i = 0; i < 4; ++i)
        if (!w.Crecettes(i).Visible() || !w.Label4(i).Visible()) return false;
    return true;
}

bool Boutons_caches(budget::Liste_cadre& w) {
    for (int i = 0; i < 4; ++i)
        if (w.Crecettes(i).Visible() || w.Label4(i).Visible()) return false;
    return true;
}

using Dairas = Base_budget;

TEST_F(Dairas, AnEmptyTableOpensANewEntryThatStaysOpen) {
    h.on_show<Dairate>([&](Dairate& w) {
        EXPECT_EQ(w.mode(), Mode::Nouveau);
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_EQ(w.SSPanel1.Caption(), "Nouvelle  Daïra");
        EXPECT_TRUE(Boutons_caches(w));
        EXPECT_FALSE(w.Grid1.Enabled());

        // The entry opens on the Arabic name, whose Enter goes to the French
        // name; Enter there validates, and the entry waits on the Arabic name
        // for the next one. The French name takes a capital first letter.
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        w.Text1(0).Type(" الشمال \r");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(1));
        EXPECT_EQ(Compter("select * from Dairate"), 0) << "saved before the French name was typed";
        w.Text1(1).Type("nord\r");
        EXPECT_EQ(Compter("select * from Dairate"), 1) << "Enter in the French name does not save";
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        EXPECT_EQ(w.Text1(0).Text(), "");
        w.Text1(0).Type("الجنوب");
        w.Text1(1).Type(" sud");  // the rule looks at the trimmed text
        w.Image1(0).User_click();
        w.Text1(0).Type("   ");
        w.Text1(1).Type("Est");
        w.Image1(0).User_click();  // refused
        EXPECT_EQ(w.Text1(1).Text(), "Est");
        w.Text1(0).Type("الشرق");
        w.Image1(0).User_click();

        // Three rows at the bottom, the frame still open, the grid disabled.
        EXPECT_TRUE(w.SSPanel2.Visible());
        ASSERT_EQ(w.Grid1.Rows(), 3);
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{" Nord", "الشمال "}));
        EXPECT_EQ(w.Grid1.TextMatrix(1, 0), " Sud");
        EXPECT_EQ(w.Grid1.TextMatrix(2, 0), " Est");
        EXPECT_FALSE(w.Grid1.Enabled());

        w.Image1(1).User_click();
        EXPECT_EQ(w.mode(), Mode::Modification);
        EXPECT_FALSE(w.SSPanel2.Visible());
        EXPECT_TRUE(Boutons_visibles(w));
        EXPECT_TRUE(w.Grid1.Enabled());
        w.Crecettes(3).User_click();
    });
    Dairate().Show(forms::vbModal);
    EXPECT_EQ(Messages(), V{"ATTENTION|Saisie incomplète"});
    EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(Compter("select * from Dairate"), 3);
    EXPECT_EQ(Valeur("select * from Dairate where ordre = 0", "a_denom").to_text(), "الشمال");
    EXPECT_EQ(Valeur("select * from Dairate where ordre = 1", "denom").to_text(), "Sud");
    EXPECT_EQ(Valeur("select * from Dairate where ordre = 2", "denom").to_text(), "Est");
}

TEST_F(Dairas, AClickSelectsModifierCopies) {
    Daira("Ouest", "الغرب", 0);
    const int64_t centre = Daira("Centre", "الوسط", 1);
    h.on_show<Dairate>([&](Dairate& w) {
        // Listed in French-name order; the click leaves the boxes alone.
        EXPECT_EQ(w.Grid1.TextMatrix(0, 0), " Centre");
        EXPECT_EQ(w.Grid1.ColAlignment(1), forms::vbRightJustify);
        w.Grid1.User_click(1, 0);
        EXPECT_EQ(w.Ligne_choisie(), 1);
        EXPECT_EQ(w.Text1(1).Text(), "");
        w.Crecettes(1).User_click();
        EXPECT_EQ(w.SSPanel1.Caption(), "MODIFICATION");
        EXPECT_EQ(w.Text1(1).Text(), "Ouest");
        EXPECT_TRUE(Boutons_caches(w));
        w.Image1(1).User_click();

        // A double click modifies; the save rewrites the row in place and
        // closes the frame.
        w.Grid1.User_dblclick(0, 1);
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_EQ(w.Text1(0).Text(), "الوسط");
        w.Text1(1).Text(" Centre-ville ");
        w.Image1(0).User_click();
        EXPECT_FALSE(w.SSPanel2.Visible());
        EXPECT_TRUE(Boutons_visibles(w));
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{" Centre-ville", "الوسط "}));
        EXPECT_EQ(w.Text1(1).Text(), "");
        w.Crecettes(3).User_click();
    });
    Dairate().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(Valeur("select * from Dairate where num = " + std::to_string(centre), "denom").to_text(), "Centre-ville");
    EXPECT_EQ(Valeur("select * from Dairate where num = " + std::to_string(centre), "ordre").to_long(), 1);
}

// Escape on an entry opened by Enter (on the grid, on the Modify button) and
// left as the window showed it closes the entry at once, asking nothing, in
// either language; once a name is typed over with another, it asks.
TEST_F(Dairas, Escape_on_an_entry_left_as_shown_asks_nothing) {
    Daira("Centre", "الوسط", 0);
    for (const int langue : {0, 1})
        for (const bool par_bouton : {false, true})
            for (const bool change : {false, true}) {
                SCOPED_TRACE(std::string(langue ? "ar " : "fr ") + (par_bouton ? "Modifier " : "grille ") +
                             (change ? "changée" : "telle quelle"));
                store::etat().Langue = langue;
                h.clear_boxes();
                h.answer(forms::vbYes);
                h.on_show<Dairate>([&](Dairate& w) {
                    // An earlier entry typed, saved, cancelled: what it typed is no work of the next one.
                    w.Crecettes(0).User_click();
                    w.Text1(1).SetFocus();
                    w.Type("Nord");
                    w.Text1(0).SetFocus();
                    w.Type("الشمال");
                    w.Image1(0).User_click();
                    w.Image1(1).User_click();
                    ASSERT_FALSE(w.SSPanel2.Visible());
                    w.Grid1.User_click(0, 0);
                    forms::Control& depart = par_bouton ? static_cast<forms::Control&>(w.Crecettes(1)) : w.Grid1;
                    depart.SetFocus();
                    ASSERT_EQ(w.ActiveControl(), &depart);
                    w.Key_down(forms::vbKeyReturn);
                    w.Press(13);
                    ASSERT_TRUE(w.SSPanel2.Visible());
                    EXPECT_EQ(w.SSPanel1.Caption(), "MODIFICATION");
                    EXPECT_EQ(w.Text1(1).Text(), "Centre");
                    if (change) w.Type("Centre-ville");
                    w.Key_down(forms::vbKeyEscape);
                    w.Press(27);
                    EXPECT_FALSE(w.SSPanel2.Visible());
                    w.Crecettes(3).User_click();
                });
                Dairate().Show(forms::vbModal);
                h.clear_scripts();
                h.clear_answers();
                EXPECT_EQ(Messages(), change ? V{langue ? "ATTENTION|التخلي عن التعديلات ؟" : "ATTENTION|Abandonner les modifications ?"} : V{});
                EXPECT_EQ(Valeur("select * from Dairate where denom = 'Centre'", "a_denom").to_text(), "الوسط");
                store::etat().Base_donnees.Execute("delete from Dairate where denom = 'Nord'");
            }
    store::etat().Langue = 0;
}

TEST_F(Dairas, DeletionDownToTheLastOne) {
    const int64_t a = Daira("A", "أ", 0);
    Daira("B", "ب", 1);
    Daira("C", "ج", 2);
    Etablissement(a, "Ecole", "مدرسة");
    h.answer(forms::vbNo);
    for (int i = 0; i < 3; ++i) h.answer(forms::vbYes);
    h.on_show<Dairate>([&](Dairate& w) {
        w.Crecettes(2).User_click();  // A has an establishment
        w.Grid1.User_click(1, 0);
        w.Crecettes(2).User_click();  // No
        EXPECT_EQ(w.Grid1.Rows(), 3);
        w.Crecettes(2).User_click();  // Yes: B goes, row 0 selected
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(1, 0), " C");
        EXPECT_EQ(w.Ligne_choisie(), 0);

        // A new Daïra takes the count of the list as its rank: 2, as C.
        w.Crecettes(0).User_click();
        w.Text1(0).Type("د");
        w.Text1(1).Type("D");
        w.Image1(0).User_click();
        w.Image1(1).User_click();
        ASSERT_EQ(w.Grid1.Rows(), 3);
        w.Grid1.User_click(2, 0);
        w.Crecettes(2).User_click();  // Yes: D
        w.Grid1.User_click(1, 0);
        w.Crecettes(2).User_click();  // Yes: C
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 0), " A");
        EXPECT_TRUE(w.Grid1.Enabled());
        w.Crecettes(3).User_click();
    });
    Dairate().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Suppression non autorisée", "Confirmation|Confirmer supression de ligne N°  2",
                             "Confirmation|Confirmer supression de ligne N°  2",
                             "Confirmation|Confirmer supression de ligne N°  3",
                             "Confirmation|Confirmer supression de ligne N°  2"}));
    EXPECT_EQ(h.boxes()[1].flags, forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2);
    EXPECT_EQ(Compter("select * from Dairate"), 1);
    EXPECT_EQ(Compter("select * from Dairate where ordre = 2"), 0);
}

TEST_F(Dairas, DeletingTheLastOneEmptiesTheGrid) {
    Daira("Seule", "وحيدة");
    h.answer(forms::vbYes);
    h.on_show<Dairate>([&](Dairate& w) {
        w.Crecettes(2).User_click();
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"", ""}));
        EXPECT_FALSE(w.Grid1.Enabled());
        EXPECT_TRUE(Boutons_visibles(w));
        // Nothing left to modify or delete: nothing happens.
        w.Crecettes(1).User_click();
        w.Crecettes(2).User_click();
        EXPECT_FALSE(w.SSPanel2.Visible());
        w.Crecettes(3).User_click();
    });
    Dairate().Show(forms::vbModal);
    EXPECT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(Compter("select * from Dairate"), 0);
}

TEST_F(Dairas, ArabicCaptionsLeaveTheFrameInFrench) {
    store::etat().Langue = 1;
    h.on_show<Dairate>([&](Dairate& w) {
        EXPECT_EQ(w.SSPanel3.Caption(), "الــدائــرات");
        EXPECT_EQ(w.Label4(0).Caption(), "جـديد");
        EXPECT_EQ(w.SSPanel1.Caption(), "Nouvelle  Daïra");
        EXPECT_EQ(w.Label2(0).Caption(), "Dénomination");
        w.Image1(1).User_click();
        w.Crecettes(3).User_click();
    });
    Dairate().Show(forms::vbModal);
}

class Etablissements : public Base_budget {
protected:
    int64_t nord = 0, sud = 0, est = 0;
    void SetUp() override {
        Base_budget::SetUp();
        sud = Daira("Sud", "الجنوب");
        nord = Daira("Nord", "الشمال");
        est = Daira("Est", "الشرق");
    }
};

TEST_F(Etablissements, FirstEstablishmentsOfADaira) {
    h.on_show<Commne>([&](Commne& w) {
        // No establishment: a new entry at once; the first Daïra by French
        // name chosen, the level undetermined.
        EXPECT_EQ(w.mode(), Mode::Nouveau);
        ASSERT_EQ(w.Combo1.ListCount(), 3);
        EXPECT_EQ(w.Combo1.ListIndex(), 0);
        EXPECT_EQ(w.Combo1.List(0), "الشرق");
        EXPECT_TRUE(w.Option1(0).Value());

        w.Combo1.User_click(1);  // Nord
        w.Text1(0).Type("ابتدائية");
        w.Text1(1).Type("ecole des pins");
        w.Option1(3).User_click();
        w.Image1(0).User_click();
        EXPECT_TRUE(w.Option1(0).Value());  // back to undetermined
        EXPECT_EQ(w.Combo1.ListIndex(), 1);  // the Daïra stays
        // Enter goes from the Arabic name to the French name, which saves.
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        w.Text1(0).Type("متوسطة\r");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(1));
        w.Text1(1).Type("CEM Nord\r");
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        EXPECT_TRUE(w.SSPanel2.Visible());
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"الشمال ", "ابتدائية ", " Ecole des pins", "Primaire"}));
        EXPECT_EQ(w.Grid1.TextMatrix(1, 3), "Indéterminé");
        w.Image1(1).User_click();
        w.Crecettes(3).User_click();
    });
    Commne().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Etablissement enregistré avec succès",
                             "Tamervila|Etablissement enregistré avec succès"}));
    EXPECT_EQ(h.boxes()[0].flags, forms::vbInformation);
    EXPECT_EQ(Compter("select * from Communes where num_Daira = " + std::to_string(nord)), 2);
    EXPECT_EQ(Valeur("select * from Communes where ordre = 0", "niveau").to_long(), 3);
    EXPECT_EQ(Valeur("select * from Communes where ordre = 1", "denom").to_text(), "CEM Nord");
}

// A name typed over a longer one, the box entered by Tab, Shift+Tab, Enter or a
// click, replaces it whole: the box, the grid and the book hold what was typed,
// no tail of the old name after it, in either language.
TEST_F(Etablissements, A_name_typed_over_a_longer_one_replaces_it_whole) {
    const int64_t lycee = Etablissement(sud, "Lycee Abdelhamid Ibn Badis de Bel Abbes",
                                        "ثانوية عبد الحميد بن باديس سيدي بلعباس", 1);
    const std::string sql = "select * from Communes where num = " + std::to_string(lycee);
    int n = 0, entrees = 0;
    for (const int langue : {0, 1})
        for (const test_commun::Route r : test_commun::Routes())
            for (const int boite : {1, 0}) {
                const std::string tape = boite == 1 ? "Ecole Ibn Khaldoun " + std::to_string(++n) : "مدرسة " + std::to_string(++n);
                SCOPED_TRACE(std::string(langue ? "ar " : "fr ") + test_commun::Nom(r) + " " + tape);
                store::etat().Langue = langue;
                bool entree = false;
                h.on_show<Commne>([&](Commne& w) {
                    w.Crecettes(1).User_click();
                    ASSERT_EQ(w.SSPanel1.Caption(), "MODIFICATION");
                    entree = test_commun::Entrer(w, w.Text1(boite), r);
                    if (!entree) {
                        w.Image1(1).User_click();
                        return w.Crecettes(3).User_click();
                    }
                    ASSERT_EQ(w.ActiveControl(), &w.Text1(boite));
                    w.Type(tape);
                    EXPECT_EQ(w.Text1(boite).Text(), tape);
                    w.Image1(0).User_click();
                    EXPECT_FALSE(w.SSPanel2.Visible());
                    w.Crecettes(3).User_click();
                });
                Commne().Show(forms::vbModal);
                h.clear_scripts();
                if (!entree) continue;
                if (r == test_commun::Route::Entree) ++entrees;
                if (boite == 1) {
                    EXPECT_EQ(Valeur(sql, "denom").to_text(), tape);
                    store::etat().Base_donnees.Execute("update Communes set denom = 'Lycee Abdelhamid Ibn Badis de Bel Abbes'");
                } else {
                    EXPECT_EQ(Valeur(sql, "a_denom").to_text(), tape);
                    store::etat().Base_donnees.Execute("update Communes set a_denom = 'ثانوية عبد الحميد بن باديس سيدي بلعباس'");
                }
            }
    EXPECT_GE(entrees, 2);  // each box entered by Enter in one language at least
    for (const std::string& m : Messages()) EXPECT_EQ(m, "Tamervila|Etablissement enregistré avec succès");
    store::etat().Langue = 0;
}

TEST_F(Etablissements, ModifyShowsLevelAndDaira) {
    Etablissement(sud, "Lycee", "ثانوية", 1);
    const int64_t ecole = Etablissement(sud, "Ecole", "مدرسة", 3);  // Sud: the chooser's third entry
    const int64_t orpheline = Etablissement(999, "Annexe", "ملحقة", 7);
    h.on_show<Commne>([&](Commne& w) {
        // French-name order; an unknown Daïra and an unknown level leave blank cells.
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{" ", "ملحقة ", " Annexe", ""}));
        EXPECT_EQ(Cellules(w.Grid1, 1), (V{" الجنوب  ", "مدرسة ", " Ecole", "Primaire"}));

        w.Grid1.User_click(1, 0);
        w.Crecettes(1).User_click();
        EXPECT_EQ(w.SSPanel1.Caption(), "MODIFICATION");
        EXPECT_TRUE(w.Option1(3).Value());
        EXPECT_EQ(w.Combo1.ListIndex(), 2);
        w.Image1(0).User_click();  // saved unchanged
        EXPECT_FALSE(w.SSPanel2.Visible());

        // A Daïra the chooser does not hold is not saved again: the entry
        // waits for a Daïra to be chosen.
        w.Grid1.User_click(0, 0);
        w.Crecettes(1).User_click();
        EXPECT_EQ(w.Combo1.ListIndex(), -1);
        w.Image1(0).User_click();
        EXPECT_TRUE(w.SSPanel2.Visible());
        w.Combo1.User_click(0);
        w.Image1(0).User_click();
        EXPECT_EQ(w.Grid1.TextMatrix(0, 0), "الشرق ");
        w.Crecettes(3).User_click();
    });
    Commne().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Etablissement enregistré avec succès", "ATTENTION|Saisie incomplète",
                             "Tamervila|Etablissement enregistré avec succès"}));
    const std::string ecole_sql = "select * from Communes where num = " + std::to_string(ecole);
    EXPECT_EQ(Valeur(ecole_sql, "niveau").to_long(), 3);
    EXPECT_EQ(Valeur(ecole_sql, "num_Daira").to_long(), sud);
    EXPECT_EQ(Valeur("select * from Communes where num = " + std::to_string(orpheline), "num_Daira").to_long(), est);
}

TEST_F(Etablissements, AnEstablishmentWithBeneficiariesStays) {
    const int64_t a = Etablissement(nord, "A", "أ");
    Etablissement(nord, "B", "ب");
    Inserer("AGENTS", {{"Nom", "INSCRIT"}, {"num_commune", a}, {"num_Daira", nord}});
    h.answer(forms::vbYes);
    h.answer(forms::vbYes);
    h.on_show<Commne>([&](Commne& w) {
        w.Crecettes(2).User_click();  // A: refused, no question
        EXPECT_EQ(w.Grid1.Rows(), 2);
        w.Grid1.User_click(1, 0);
        w.Crecettes(2).User_click();  // B
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), " A");
        w.Crecettes(3).User_click();
    });
    Commne().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Suppression non autorisée\nEtablissement rattaché à des agents",
                             "Confirmation|Confirmer supression de ligne N°  2"}));
    EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(Compter("select * from Communes"), 1);

    // Once the beneficiary has gone, the last establishment can go too.
    store::etat().Base_donnees.Execute("delete from Agents");
    h.clear_boxes();
    h.on_show<Commne>([&](Commne& w) {
        w.Crecettes(2).User_click();
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"", "", "", ""}));
        EXPECT_FALSE(w.Grid1.Enabled());
        w.Crecettes(3).User_click();
    });
    Commne().Show(forms::vbModal);
    EXPECT_EQ(Compter("select * from Communes"), 0);
}

TEST_F(Etablissements, PlacedUnderTheMainWindow) {
    forms::Form principale("Form1");
    principale.Move(1500, 900, 12000, 9000);
    forms::Definir_fenetre_principale(&principale);
    int gauche = 0, haut = 0;
    h.on_show<Commne>([&](Commne& w) {
        gauche = w.Left();
        haut = w.Top();
        w.Image1(1).User_click();
        w.Crecettes(3).User_click();
    });
    Commne().Show(forms::vbModal);
    forms::Definir_fenetre_principale(nullptr);
    EXPECT_EQ(gauche, 1850);
    EXPECT_EQ(haut, 1250);
}

}  // namespace
}  // namespace test_budget
