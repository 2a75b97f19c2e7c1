// The supplier account on a fixture of deliveries, payments and invoices: the
// lists with and without a period, their totals and the balance against
// figures computed by hand, the invoice deletion, the navigation, the note
// and the filter's dates.
#include "coop/m_fourn.h"
#include "store/etat.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

using coop::M_FOURN;
using rt::Variant;

class Compte : public Base_coop {
protected:
    void SetUp() override {
        Base_coop::SetUp();
        amrani = Fournisseur("AMRANI", "Ali", "F1");
        benali = Fournisseur("BENALI", "Karim", "F2");
        zitouni = Fournisseur("ZITOUNI", "Lyes", "F3", true);  // archived: listed all the same
        const int64_t riz = Inserer("Produits", {{"code", "R1"}, {"denom", "Riz"}, {"a_denom", "أرز"}});
        const int64_t sucre = Produit("S1", "Sucre");
        fa1 = Facture(benali, "FA-1", "05/03/2026", 100, 19, 1);
        Facture(benali, "FA-2", "20/03/2026", 250.5);
        Achat(benali, riz, "01/03/2026", 3, 1.5);            // 4.50
        l2 = Achat(benali, sucre, "10/03/2026", 2, 10, 0, fa1);  // 20.00
        l3 = Achat(benali, riz, "31/03/2026", 1, 0.335, 0, fa1);
        Achat(benali, riz, "31/03/2026", 1, 0.335);
        Achat(benali, sucre, "15/02/2026", 4, 2.5, 1);        // archived line: 10.00
        Achat(benali, 999, "20/03/2026", 1, 5);              // its product is gone: 5.00
        Versement(benali, "05/03/2026", 10, 0);
        Versement(benali, "09/03/2026", 3.5, 1);
        Versement(benali, "01/04/2026", 5, 3);
    }
    int64_t amrani = 0, benali = 0, zitouni = 0, fa1 = 0, l2 = 0, l3 = 0;

    // The account boxes: listed deliveries, payments, balance; whole account.
    static std::vector<std::string> Boites(M_FOURN& w) {
        std::vector<std::string> v;
        for (int i : {0, 1, 2, 11, 10, 12}) v.push_back(w.Label1(i).Caption());
        return v;
    }
};

// Recent lines (default): 4.50 + 20.00 + 5.00 + 0.34 + 0.34 = 30.18, each line
// as its cell shows it (never 0.335 + 0.335 added first); payments 10 + 3.50 +
// 5 = 18.50; listed balance 11.68. Whole account: 30.18 + 10 = 40.18, balance
// 21.68.
TEST_F(Compte, Lists_totals_balance_and_an_invoice_deleted) {
    h.answer(forms::vbYes);
    h.on_show<M_FOURN>([&](M_FOURN& w) {
        // The first supplier in name order, with no operation.
        EXPECT_EQ(w.SSTab2.TabCaption(0), "Fournisseur N°   1 sur  3");
        EXPECT_EQ(w.Label1(6).Caption(), "AMRANI");
        EXPECT_EQ(w.Grid1(1).Rows(), 10);
        EXPECT_FALSE(w.Grid1(1).Enabled());
        EXPECT_FALSE(w.Grid3.Enabled());
        EXPECT_FALSE(w.Image5(1).Visible());
        EXPECT_TRUE(w.Image5(0).Visible());
        EXPECT_EQ(Boites(w), std::vector<std::string>(6, ""));

        w.Image1(2).User_click();  // "Suivant"
        EXPECT_EQ(store::etat().Numero_travail, benali);
        EXPECT_EQ(w.SSTab2.TabCaption(0), "Fournisseur N°   2 sur  3");
        ASSERT_EQ(w.Achats_listes(), 5);
        EXPECT_EQ(Ligne(w.Grid1(1), 0),
                  (std::vector<std::string>{"01/03/2026", "R1", " Riz", " 3 ", "1.50 ", "4.50 "}));
        EXPECT_EQ(Ligne(w.Grid1(1), 2), (std::vector<std::string>{"20/03/2026", "", "", " 1 ", "5.00 ", "5.00 "}));
        EXPECT_EQ(w.Grid1(1).TextMatrix(4, 5), "0.34 ");
        EXPECT_EQ(w.Grid1(1).TextMatrix(5, 0), "");
        EXPECT_EQ(w.Grid1(1).Rows(), 10);
        EXPECT_EQ(w.Label1(40).Caption(), "30.18 ");
        EXPECT_EQ(w.Label1(100).Caption(), "30.18  ");
        ASSERT_EQ(w.Versements_listes(), 3);
        EXPECT_EQ(Ligne(w.Grid1(2), 1), (std::vector<std::string>{"09/03/2026", "3.50 ", "Chèque"}));
        EXPECT_EQ(w.Grid1(2).TextMatrix(2, 2), " ");
        EXPECT_EQ(w.Label1(101).Caption(), "18.50  ");
        EXPECT_EQ(Boites(w), (std::vector<std::string>{"30.18  ", "18.50  ", "11.68 ", "40.18 ", "18.50 ", "21.68 "}));
        EXPECT_EQ(w.Label1(2).ForeColor(), forms::RGB(255, 0, 0));
        EXPECT_EQ(w.Label1(102).Caption(), "11.68 ");
        // A click below the listed rows selects the last one.
        w.Grid1(1).User_click(7, 2);
        EXPECT_EQ(w.Ligne_achat(), 4);
        EXPECT_EQ(w.Grid1(1).Row(), 4);

        // The invoices: 100 + 19 + 1 and 250.50.
        ASSERT_EQ(w.Factures_listees(), 2);
        EXPECT_EQ(Ligne(w.Grid3, 0), (std::vector<std::string>{"FA-1", "05/03/2026", "120.00 ", ""}));
        EXPECT_EQ(w.Label1(47).Caption(), "370.50 ");
        w.SSTab1.User_click(1);
        w.Label7(0).User_click();
        w.Image5(1).User_click();
        EXPECT_EQ(w.Factures_listees(), 1);
        EXPECT_EQ(w.Label1(47).Caption(), "250.50 ");
        w.SSTab1.User_click(0);

        // A period typed backwards with every line: the boxes are exchanged.
        w.Image2(3).User_click();
        EXPECT_TRUE(w.SSPanel2.Visible());
        EXPECT_FALSE(w.SSTab1.Enabled());
        w.Combo3.ListIndex(2);
        w.Text1(0).Type("31032026\r");
        w.Text1(1).Type("01032026\r");
        EXPECT_FALSE(w.SSPanel2.Visible());
        EXPECT_TRUE(w.SSTab1.Enabled());
        EXPECT_EQ(w.Text1(0).Text(), "01/03/2026");
        EXPECT_EQ(w.Label3(0).Caption(), "Ensemble des opérations entre le 01/03/2026 et le 31/03/2026");
        EXPECT_EQ(w.Label3(1).Caption(), w.Label3(0).Caption());
        EXPECT_EQ(w.Achats_listes(), 5);
        EXPECT_EQ(w.Versements_listes(), 2);
        EXPECT_EQ(Boites(w), (std::vector<std::string>{"30.18  ", "13.50  ", "16.68 ", "40.18 ", "18.50 ", "21.68 "}));

        // The archived lines without a period: the listed balance is negative, in black.
        w.Image2(3).User_click();
        w.Combo3.ListIndex(1);
        w.Text1(1).Text("");
        w.Image3(0).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "");  // one box alone is no period
        EXPECT_EQ(w.Label3(0).Caption(), "Opérations archivées");
        EXPECT_EQ(Ligne(w.Grid1(1), 0), (std::vector<std::string>{"15/02/2026", "S1", " Sucre", " 4 ", "2.50 ", "10.00 "}));
        EXPECT_EQ(Boites(w), (std::vector<std::string>{"10.00  ", "18.50  ", "-8.50 ", "40.18 ", "18.50 ", "21.68 "}));
        EXPECT_EQ(w.Label1(2).ForeColor(), forms::RGB(0, 0, 0));
        w.Image1(6).User_click();
    });
    M_FOURN f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Dravik|Aucun achat à facturer",
                                                    "Confirmation|Confirmer suppression de la ligne N° 1",
                                                    "Dravik|Facture supprimée avec succès"}));
    // The invoice's lines were released, the others kept; the row holds the account.
    EXPECT_EQ(Compter("select * from Factures"), 1);
    EXPECT_EQ(Compter("select * from MVM_STOCK where Num_Fact = ? or flag_fact <> 0", {Variant(fa1)}), 0);
    const std::vector<Variant> cle{Variant(benali)};
    EXPECT_DOUBLE_EQ(Valeur("select * from Fournisseurs where num = ?", "Credit", cle).to_double(), 40.18);
    EXPECT_DOUBLE_EQ(Valeur("select * from Fournisseurs where num = ?", "debit", cle).to_double(), 18.5);
    EXPECT_DOUBLE_EQ(Valeur("select * from Fournisseurs where num = ?", "Solde", cle).to_double(), 21.68);
    EXPECT_DOUBLE_EQ(Valeur("select * from Fournisseurs where num = ?", "Solde", {Variant(amrani)}).to_double(), 0);
}

TEST_F(Compte, Navigation_note_and_supplier_list) {
    h.on_show<M_FOURN>([&](M_FOURN& w) {
        w.Image1(1).User_click();  // "Précédent" on the first: nothing
        w.Image1(0).User_click();
        EXPECT_EQ(w.Position(), 0);
        // A note changed, then "Suivant": stored on the supplier left.
        w.Text2.Text("  RIB 0021 ");
        w.Label5(2).User_click();
        EXPECT_EQ(w.Label1(6).Caption(), "BENALI");
        EXPECT_EQ(w.Text2.Text(), " ");
        w.Image1(3).User_click();  // "Dernier": the archived one is listed too
        EXPECT_EQ(w.SSTab2.TabCaption(0), "Fournisseur N°   3 sur  3");
        w.Image1(2).User_click();  // past the end: nothing
        EXPECT_EQ(w.Position(), 2);

        // "Recherche": the list; a click then cancel keeps the supplier on display.
        w.Image1(4).User_click();
        EXPECT_TRUE(w.SSPanel1.Visible());
        EXPECT_FALSE(w.SSTab1.Visible());
        EXPECT_FALSE(w.Image1(0).Visible());
        EXPECT_EQ(Ligne(w.Grid1(0), 1), (std::vector<std::string>{"F2", " BENALI", " Karim", " Alger"}));
        w.Grid1(0).User_click(0, 1);
        w.Image4(1).User_click();
        EXPECT_FALSE(w.SSPanel1.Visible());
        EXPECT_EQ(w.Position(), 2);
        // A double click chooses.
        w.Image1(4).User_click();
        w.Grid1(0).User_dblclick(1, 1);
        EXPECT_FALSE(w.SSPanel1.Visible());
        EXPECT_EQ(w.Position(), 1);
        EXPECT_EQ(w.SSTab2.TabCaption(0), "Fournisseur N°   2 sur  3");
        EXPECT_EQ(w.Label1(28).Caption(), "BENALI");
        w.Text2.Text("Livre le mardi");
        w.Image1(6).User_click();  // "Quitter" stores it
    });
    M_FOURN f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Valeur("select * from Fournisseurs where num = ?", "Obs", {Variant(amrani)}).to_text(), "RIB 0021");
    EXPECT_EQ(Valeur("select * from Fournisseurs where num = ?", "Obs", {Variant(benali)}).to_text(), "Livre le mardi");
    EXPECT_EQ(Valeur("select * from Fournisseurs where num = ?", "Obs", {Variant(zitouni)}).to_text(), " ");
}

// The period's dates are checked whether the clerk leaves a box or presses
// Enter: a wrong one is emptied and keeps the focus, and nothing is listed.
TEST_F(Compte, The_filter_checks_its_dates) {
    struct Cas {
        std::string debut, fin;
        bool applique;
    };
    const std::vector<Cas> cas = {
        {"01032026", "31042026\r", false},  // Enter in the end box
        {"29022100", "", false},            // left: not in the calendar
        {"29022028", "31122028\r", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.debut + " " + c.fin);
        h.on_show<M_FOURN>([&](M_FOURN& w) {
            w.Image1(2).User_click();
            w.Image2(3).User_click();
            w.Text1(0).Type(c.debut);
            if (c.fin.empty()) {
                w.Text1(1).User_click();
                EXPECT_EQ(w.Text1(0).Text(), "");
                EXPECT_TRUE(w.Text1(0).a_le_focus());
            } else {
                w.Text1(1).Type(c.fin);
            }
            EXPECT_EQ(w.SSPanel2.Visible(), !c.applique);
            if (!c.applique && !c.fin.empty()) {
                EXPECT_EQ(w.Text1(1).Text(), "");
                EXPECT_TRUE(w.Text1(1).a_le_focus());
                EXPECT_EQ(w.Label3(0).Caption(), "Opérations récentes");
            }
            if (c.applique) {
                EXPECT_EQ(w.Achats_listes(), 0);
            }
            w.Image3(1).User_click();
            w.Image1(6).User_click();
        });
        M_FOURN f;
        f.Show(forms::vbModal);
    }
}

TEST_F(Compte, In_Arabic) {
    store::etat().Langue = 1;
    h.on_show<M_FOURN>([&](M_FOURN& w) {
        w.Image1(2).User_click();
        EXPECT_EQ(w.SSTab2.TabCaption(0), "  الـمـمـون رقـم    2 مـن  3");
        EXPECT_EQ(w.Grid1(1).TextMatrix(0, 2), " أرز");
        EXPECT_EQ(w.Grid1(1).TextMatrix(1, 2), " Sucre");
        EXPECT_EQ(w.Grid1(2).TextMatrix(0, 2), "نـقـدا");
        EXPECT_EQ(w.Combo3.List(0), "حـديـث");
        EXPECT_EQ(w.Label5(6).Caption(), "مـغـادرة");
        EXPECT_EQ(w.Label7(1).Caption(), "Supprimer");  // the invoices stay French
        w.Image1(6).User_click();
    });
    M_FOURN f;
    f.Show(forms::vbModal);
}

}  // namespace
}  // namespace test_coop
