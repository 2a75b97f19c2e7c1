// The over-repaid list: who is listed and how, ZOOM into the control sheet,
// the list rebuilt only after a change, and the print with its figures as numbers.
#include "loans/rar_neg.h"

#include <filesystem>

#include "loans/corrector.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/loans/controle.h"

namespace test_controle {
namespace {

using loans::Corrector;
using loans::RAR_NEG;

// Fixture that seeds five agents on top of Base_controle. Three have credit above debit (AMRANI
// Amel, AMRANI Sara, ZIDANE Ali) and so make up the expected list.
class Soldes_crediteurs : public Base_controle {
protected:
    void SetUp() override {
        Base_controle::SetUp();
        // The id is kept because the ZOOM test expects Corrector to show this agent. The balance
        // is 1000 - 1250.50 = -250.50.
        zidane = Agent({"ZIDANE", "Ali", "300", 1000, 1250.50});
        // Struck off, and never lent anything: listed all the same, debit cell empty.
        amrani = Agent({"AMRANI", "Sara", "100", 0, 75, "", true});
        Agent({"BENALI", "Omar", "200", 5000, 5000});  // even: not listed
        Agent({"CHERIF", "Yacine", "400", 9000, 100});  // owes: not listed
        // This agent has no CCP and is over-repaid by only 10 - 10.01 = -0.01, so even the
        // smallest excess is listed and the CCP cell shows a blank.
        Agent({"AMRANI", "Amel", "", 10, 10.01});
    }

    // Ids returned by Agent, compared against Liste.Cle and Corrector.Agent_affiche.
    int64_t zidane = 0, amrani = 0;
};

TEST_F(Soldes_crediteurs, ListsEveryOverRepaidBeneficiaryByName) {
    h.on_show<RAR_NEG>([&](RAR_NEG& w) {
        EXPECT_EQ(w.Label1.Caption(), "Soldes créditeurs");
        EXPECT_EQ(w.Label3.Caption(), "Au : " + rt::Date::today().dmy());
        // Rows come ordered by name then first name, numbered from 1, with the balance as debit
        // minus credit.
        ASSERT_EQ(w.Liste.Nombre(), 3);
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"1", " ", " AMRANI Amel", "10.00 ", "10.01 ", "-0.01 "}));
        EXPECT_EQ(Cellules(w.Grid1, 1), (V{"2", "100 ", " AMRANI Sara", "", "75.00 ", "-75.00 "}));
        EXPECT_EQ(Cellules(w.Grid1, 2), (V{"3", "300 ", " ZIDANE Ali", "1 000.00 ", "1 250.50 ", "-250.50 "}));
        // The key of row 1 is Sara's, so the keys follow the displayed order and a struck-off
        // agent keeps hers.
        EXPECT_EQ(w.Liste.Cle(1), amrani);
        EXPECT_EQ(w.Ligne_choisie, 0);
    });
    RAR_NEG w;
    w.Show(forms::vbModal);
}

TEST_F(Soldes_crediteurs, PrintWritesTheFiguresAsNumbers) {
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    // Image1(1) is the print button, clicked while the modal window is up.
    h.on_show<RAR_NEG>([&](RAR_NEG& w) { w.Image1(1).User_click(); });
    RAR_NEG w;
    w.Show(forms::vbModal);

    ASSERT_EQ(sortie.impressions().size(), 1u);
    const reports::Impression& p = sortie.impressions()[0];
    EXPECT_EQ(p.modele, "SoldeCr.RPT");
    EXPECT_TRUE(std::filesystem::exists(p.pdf));
    EXPECT_NE(p.texte.find("Soldes créditeurs"), std::string::npos);
    EXPECT_NE(p.texte.find("-250.50"), std::string::npos);
    EXPECT_NE(p.texte.find("1 250.50"), std::string::npos);
    // -0.01 + -75.00 + -250.50 = -325.51.
    EXPECT_NE(p.texte.find("-325.51"), std::string::npos);  // the total of the balances

    ASSERT_EQ(Compter("select * from Tampon"), 3);
    // Stored as numbers, which the book compares as numbers.
    EXPECT_EQ(Compter("select * from Tampon where C2 > 0 and C3 < 0"), 3);
    struct Ligne {
        int numero;
        const char* ccp;
        const char* objet;
        double C1, C2, C3;
    } attendu[] = {{1, "", "AMRANI Amel", 10, 10.01, -0.01},
                   {2, "100", "AMRANI Sara", 0, 75, -75},
                   {3, "300", "ZIDANE Ali", 1000, 1250.50, -250.50}};
    for (const Ligne& l : attendu) {
        SCOPED_TRACE(l.objet);
        const std::string q = "select * from Tampon where numero = " + std::to_string(l.numero);
        EXPECT_EQ(Valeur(q, "ccp").to_text(), l.ccp);
        EXPECT_EQ(Valeur(q, "objet").to_text(), l.objet);
        EXPECT_DOUBLE_EQ(Valeur(q, "C1").to_double(), l.C1);
        EXPECT_DOUBLE_EQ(Valeur(q, "C2").to_double(), l.C2);
        EXPECT_DOUBLE_EQ(Valeur(q, "C3").to_double(), l.C3);
    }
    EXPECT_EQ(Valeur("select * from textes", "ch1").to_text(), "Soldes créditeurs");
    EXPECT_EQ(Valeur("select * from textes", "ch2").to_text(), "Au : " + rt::Date::today().dmy());
}

TEST_F(Soldes_crediteurs, MissingTemplatePrintsNothing) {
    // With the template gone, the print is refused with a message and Tampon is left empty.
    std::filesystem::remove(dossier / "SoldeCr.RPT");
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    h.on_show<RAR_NEG>([&](RAR_NEG& w) { w.Image1(1).User_click(); });
    RAR_NEG w;
    w.Show(forms::vbModal);
    EXPECT_TRUE(sortie.impressions().empty());
    EXPECT_EQ(Messages().back(), "Tamervila|Fichier 'SoldeCr.RPT' absent");
    EXPECT_EQ(Compter("select * from Tampon"), 0);
}

TEST_F(Soldes_crediteurs, ZoomWithoutChangeRebuildsNothing) {
    h.on_show<Corrector>([&](Corrector& c) {
        EXPECT_EQ(c.Agent_affiche, zidane);
        EXPECT_EQ(store::etat().Correction_faite, 0);
    });
    h.on_show<RAR_NEG>([&](RAR_NEG& w) {
        // Row 2 is ZIDANE, so Corrector opens on his sheet. With Correction_faite left at 0, no
        // rebuild message follows.
        w.Grid1.User_dblclick(2, 1);
        EXPECT_EQ(w.Ligne_choisie, 2);
    });
    RAR_NEG w;
    w.Show(forms::vbModal);
    EXPECT_TRUE(Messages().empty());
}

// A correction that leaves nobody over-repaid: the list is rebuilt empty, and
// then neither ZOOM nor "Imprimer" does anything.
TEST_F(Soldes_crediteurs, EmptiedListOpensNoSheetAndPrintsNothing) {
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    // This runs on every Corrector opening. It makes credit equal to debit for all agents, so
    // nobody stays over-repaid, and it raises Correction_faite so RAR_NEG rebuilds its list.
    h.on_every_show("Corrector", [&](forms::Form&) {
        Executer("update AGENTS set Credit = debit");
        store::etat().Correction_faite = 1;
    });
    h.on_show<RAR_NEG>([&](RAR_NEG& w) {
        // The first ZOOM opens Corrector on the selected row. The handler empties the over-repaid
        // set, and the list is then rebuilt with zero rows.
        w.Image1(2).User_click();
        EXPECT_EQ(w.Liste.Nombre(), 0);
        // Even with no rows listed, the grid keeps one row.
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(w.List1.ListCount(), 0);
        // On the empty list, ZOOM, a double-click and print must each do nothing.
        w.Image1(2).User_click();
        w.Grid1.User_dblclick(0, 0);
        w.Image1(1).User_click();
    });
    RAR_NEG w;
    w.Show(forms::vbModal);
    // Exactly one rebuild message: none of the later clicks opened Corrector again.
    EXPECT_EQ(Messages(), (V{"Tamervila|Réactualisation de l'état"}));
    EXPECT_TRUE(sortie.impressions().empty());
}

}  // namespace
}  // namespace test_controle
