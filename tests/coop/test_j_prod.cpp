// The product register driven as the clerk uses it: the first products of an
// empty register, the refusals of a save, modifications that keep what was not
// touched, the delete guard, and the catalogue.
#include <filesystem>

#include "coop/j_prod.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

using coop::J_PROD;
using rt::Variant;
using Produits = Base_coop;

// An empty register opens straight on the new-product frame with the grid disabled, list button 0
// hidden and Crecettes(3) shown.
TEST_F(Produits, An_empty_register_opens_on_new_products) {
    h.on_show<J_PROD>([&](J_PROD& w) {
        EXPECT_TRUE(w.SSFrame1.Visible());
        EXPECT_EQ(w.SSPanel2.Caption(), "NOUVEAU PRODUIT");
        EXPECT_FALSE(w.Grid1.Enabled());
        EXPECT_FALSE(w.Crecettes(0).Visible());
        EXPECT_TRUE(w.Crecettes(3).Visible());  // only "Quitter"

        // The code box raises letters: "r-1b" becomes "R-1B".
        w.Text1(0).Type("r-1b");
        EXPECT_EQ(w.Text1(0).Text(), "R-1B");
        w.Text1(1).Type("  Riz blanc ");
        // A cost typed as "12,5" is copied to the sale price with a point for the comma, giving
        // "12.5"; once the clerk has typed a sale price, a later cost of 13 leaves it at 15.
        w.Text1(3).Type("12,5");
        EXPECT_EQ(w.Text1(4).Text(), "12.5");  // the sale price follows the cost...
        w.Text1(4).Text("");
        w.Text1(4).Type("15");
        w.Text1(3).Text("13");                 // ...until the clerk edits it
        EXPECT_EQ(w.Text1(4).Text(), "15");
        // Text3(0) holds the Arabic designation, stored later in a_denom.
        w.Text3(0).Type("أرز");
        // A new product's save keeps the frame open and resets it: empty code, unit "U" with its
        // Arabic counterpart in Text3(1), and option 0, not archived.
        w.SSCommand1(2).User_click();
        EXPECT_EQ(Messages(), (std::vector<std::string>{"Mobrin|Nouveau produit enregistré"}));
        // The frame stays open, cleared, for the next product.
        EXPECT_TRUE(w.SSFrame1.Visible());
        EXPECT_EQ(w.Text1(0).Text(), "");
        EXPECT_EQ(w.Text1(2).Text(), "U");
        EXPECT_EQ(w.Text3(1).Text(), "وحـدة");
        EXPECT_TRUE(w.SSOption3(0).Value());
        // Both grids gain the row: the designation trimmed then padded with one space, cost and
        // price with two decimals and a leading space; in Grid1 the last two cells, stock and
        // archive mark, are empty here.
        EXPECT_EQ(Ligne(w.Grid1, 0),
                  (std::vector<std::string>{" 1", "R-1B", "Riz blanc ", "U", " 13.00", " 15.00", "", ""}));
        EXPECT_EQ(Ligne(w.Grid2, 0), (std::vector<std::string>{" 1", "R-1B", "Riz blanc ", " 13.00", " 15.00"}));
        EXPECT_TRUE(w.Grid1.Enabled());

        // A second one, archived, appended at the end of both lists.
        w.Text1(0).Type("A1");
        w.Text1(1).Type("Ail");
        // Only a cost is typed, so the sale price follows it to 3.00; SSOption3(1) archives the
        // product, shown as "OUI" in column 7 and stored as flag_hist 1.
        w.Text1(3).Type("3");
        w.SSOption3(1).User_click();
        w.SSCommand1(2).User_click();
        EXPECT_EQ(Ligne(w.Grid1, 1), (std::vector<std::string>{" 2", "A1", "Ail ", "U", " 3.00", " 3.00", "", "OUI"}));
        // Grid2 numbers the second row 2, like Grid1.
        EXPECT_EQ(w.Grid2.TextMatrix(1, 0), " 2");
        // Image3 closes the frame and brings list button 0 back.
        w.Image3.User_click();
        EXPECT_FALSE(w.SSFrame1.Visible());
        EXPECT_TRUE(w.Crecettes(0).Visible());
        w.Crecettes(3).User_click();
    });
    J_PROD f;
    f.Show(forms::vbModal);
    // Stored values: designation trimmed, cost 13, PV and PV2 both 15, stock alert and current
    // stock 0.
    EXPECT_EQ(Compter("select * from Produits"), 2);
    const char* const riz = "select * from Produits where code = 'R-1B'";
    EXPECT_EQ(Valeur(riz, "denom").to_text(), "Riz blanc");
    EXPECT_EQ(Valeur(riz, "a_denom").to_text(), "أرز");
    EXPECT_DOUBLE_EQ(Valeur(riz, "cout").to_double(), 13);
    EXPECT_DOUBLE_EQ(Valeur(riz, "PV").to_double(), 15);
    EXPECT_DOUBLE_EQ(Valeur(riz, "PV2").to_double(), 15);
    EXPECT_DOUBLE_EQ(Valeur(riz, "stock_alerte").to_double(), 0);
    EXPECT_DOUBLE_EQ(Valeur(riz, "Stock_actuel").to_double(), 0);
    EXPECT_EQ(Valeur("select * from Produits where code = 'A1'", "flag_hist").to_long(), 1);
}

// What a save refuses, each on a register of two products; the frame keeps
// what was typed and nothing is written.
TEST_F(Produits, Refused_saves) {
    Produit("R1", "Riz", 10, 12);
    Produit("S1", "Sucre", 8, 9);
    struct Cas {
        bool modification;  // of "Riz"
        std::string code, denom, unite, cout, pv, message;
    };
    // In order, the cases hit an empty designation, a blank unit, a zero cost, a price that is no
    // number, a third decimal, an amount over 999 999 999.99, a reference matched whatever its
    // case, and a designation matched ignoring case and spaces; the last two modify Riz onto the
    // other product's reference or designation.
    const std::vector<Cas> cas = {
        {false, "H1", "", "U", "1", "1", "ATTENTION|Saisie incomplète"},
        {false, "H1", "Huile", " ", "1", "1", "ATTENTION|Saisie incomplète"},
        {false, "H1", "Huile", "U", "0", "1", "ATTENTION|Prix d'achat et Prix de vente requis ! ! !"},
        {false, "H1", "Huile", "U", "1", "-", "Tamervila|La case « Prix de Vente » n'accepte qu'un montant : « - » est refusé."},
        {false, "H1", "Huile", "U", "1", "0.004",
         "Tamervila|La case « Prix de Vente » n'accepte que deux décimales : « 0.004 » est refusé."},
        {false, "H1", "Huile", "U", "1000000000", "1", "Tamervila|La case « Prix d'achat » n'accepte pas de montant au-delà de 999 999 999.99."},
        {false, "r1", "Huile", "U", "1", "1", "ATTENTION|Cette référence existe déjà"},
        {false, " H1 ", " SUCRE ", "U", "1", "1", "ATTENTION|Ce Produit existe déjà"},
        {true, "S1", "Riz", "U", "1", "1", "ATTENTION|Cette référence existe déjà"},
        {true, "R1", "sucre", "U", "1", "1", "ATTENTION|Ce Produit existe déjà"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code + "/" + c.denom + "/" + c.cout + "/" + c.pv);
        h.clear_boxes();
        h.on_show<J_PROD>([&](J_PROD& w) {
            // In a modification the selected row is the first, Riz, so R1 and Riz are its own; S1
            // and sucre belong to the other product and collide.
            w.Crecettes(c.modification ? 1 : 0).User_click();
            w.Text1(0).Text(c.code);
            w.Text1(1).Text(c.denom);
            w.Text1(2).Text(c.unite);
            w.Text1(3).Text(c.cout);
            w.Text1(4).Text(c.pv);
            w.SSCommand1(2).User_click();
            // After a refusal the frame stays up and the designation box keeps what was typed,
            // spaces included.
            EXPECT_TRUE(w.SSFrame1.Visible());
            EXPECT_EQ(w.Text1(1).Text(), c.denom);
            w.Crecettes(3).User_click();
        });
        J_PROD f;
        f.Show(forms::vbModal);
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        // Both rows remain and Riz still carries R1, so a refused modification writes nothing
        // either.
        EXPECT_EQ(Compter("select * from Produits"), 2);
        EXPECT_EQ(Valeur("select * from Produits where denom = 'Riz'", "code").to_text(), "R1");
    }
}

// A modification writes back what the clerk did not touch as it was stored,
// never copies the cost into the sale price, and may keep its own reference.
TEST_F(Produits, A_modification_keeps_what_was_not_touched) {
    // The product is stored directly, with a three-decimal cost and PV2, stock alert and stock the
    // window does not edit here, to show those come back unchanged.
    const int64_t p = Inserer("Produits", {{"code", "R1"}, {"denom", "Riz"}, {"unite", "Kg"}, {"cout", 11.005},
                                           {"PV", 13.0}, {"PV2", 12.75}, {"stock_alerte", 4.0},
                                           {"Stock_actuel", 7.0}, {"a_denom", "أرز"}});
    Produit("S1", "Sucre", 8, 9);
    const std::vector<Variant> cle{Variant(p)};
    const char* const sql = "select * from Produits where num = ?";
    h.on_show<J_PROD>([&](J_PROD& w) {
        // The cost 11.005 displays rounded to " 11.01" and stock 7 as "7.00".
        EXPECT_EQ(Ligne(w.Grid1, 0), (std::vector<std::string>{" 1", "R1", "Riz ", "Kg", " 11.01", " 13.00",
                                                                "7.00", ""}));
        // A double-click opens the row for modification, and the cost box shows the rounded
        // "11.01".
        w.Grid1.User_dblclick(0, 2);
        EXPECT_EQ(w.SSPanel2.Caption(), "MODIFICATION");
        EXPECT_EQ(w.Text1(3).Text(), "11.01");
        EXPECT_EQ(w.Text3(0).Text(), "أرز");
        w.Text1(1).Text("Riz long");
        // Only the designation changes; this save closes the frame, unlike a new product's, and
        // the row is updated in place.
        w.SSCommand1(2).User_click();  // nothing else touched
        EXPECT_FALSE(w.SSFrame1.Visible());
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), "Riz long ");
        EXPECT_TRUE(w.Crecettes(1).Visible());

        w.Crecettes(1).User_click();
        w.Text1(3).Text("");
        // Typing refuses a third decimal as it is typed, so "9.999" stops at "9.99"; the sale
        // price stays 13.00.
        w.Text1(3).Type("9.999");       // typed: the third decimal refused as typed
        EXPECT_EQ(w.Text1(3).Text(), "9.99");
        EXPECT_EQ(w.Text1(4).Text(), "13.00");  // no copy in a modification
        w.SSCommand1(2).User_click();
        w.Crecettes(3).User_click();
    });
    J_PROD f;
    f.Show(forms::vbModal);
    // No message box; the cost is stored as the box showed it, while PV, PV2, stock alert and
    // stock keep their inserted values.
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(Valeur(sql, "denom", cle).to_text(), "Riz long");
    EXPECT_DOUBLE_EQ(Valeur(sql, "cout", cle).to_double(), 9.99);  // what the box showed
    EXPECT_DOUBLE_EQ(Valeur(sql, "PV", cle).to_double(), 13);
    EXPECT_DOUBLE_EQ(Valeur(sql, "PV2", cle).to_double(), 12.75);
    EXPECT_DOUBLE_EQ(Valeur(sql, "stock_alerte", cle).to_double(), 4);
    EXPECT_DOUBLE_EQ(Valeur(sql, "Stock_actuel", cle).to_double(), 7);
}

// Saved with no box touched, the cost keeps 11.005 rather than the displayed 11.01, while PV2, not
// inserted, takes the sale price 13.
TEST_F(Produits, Saved_unchanged_a_cost_of_three_decimals_stays_as_stored) {
    Inserer("Produits", {{"code", "R1"}, {"denom", "Riz"}, {"unite", "U"}, {"cout", 11.005}, {"PV", 13.0}});
    h.on_show<J_PROD>([&](J_PROD& w) {
        w.Crecettes(1).User_click();
        w.SSCommand1(2).User_click();
        w.Crecettes(3).User_click();
    });
    J_PROD f;
    f.Show(forms::vbModal);
    EXPECT_DOUBLE_EQ(Valeur("select * from Produits", "cout").to_double(), 11.005);
    EXPECT_DOUBLE_EQ(Valeur("select * from Produits", "PV2").to_double(), 13);  // was 0: takes the sale price
}

// Products named by a purchase line or by a Depenses row of Type_Dep 21 are refused; the others go
// after a confirmation.
TEST_F(Produits, Deletion_under_its_guard) {
    const int64_t f = Fournisseur("SARL", "Ali");
    const int64_t achete = Produit("A1", "Ail");
    const int64_t vendu = Produit("B1", "Beurre");
    Produit("C1", "Café");
    Produit("D1", "Dattes");
    Achat(f, achete, "01/03/2026", 1, 1);
    Inserer("Depenses", {{"Type_Dep", 21}, {"num_agent", 3}, {"num_produit", vendu}, {"sortie", 1.0}});
    h.answer(forms::vbNo);
    h.answer(forms::vbYes);
    h.on_show<J_PROD>([&](J_PROD& w) {
        w.Crecettes(2).User_click();       // row 0: a purchase line names it
        w.Grid1.User_click(1, 0);
        w.Crecettes(2).User_click();       // a sale names it
        w.Grid1.User_click(2, 0);
        // Label5(2) and Crecettes(2) both delete the selected row.
        w.Label5(2).User_click();          // "Café": No
        w.Crecettes(2).User_click();       // Yes
        // Three products remain; D1 moves up to grid row 2 but keeps its number " 4", and the
        // selection returns to row 0.
        EXPECT_EQ(w.List1.ListCount(), 3);
        EXPECT_EQ(w.Grid1.TextMatrix(2, 1), "D1");
        EXPECT_EQ(w.Grid1.TextMatrix(2, 0), " 4");  // the rows keep their numbers
        EXPECT_EQ(w.Ligne_choisie(), 0);
        w.Crecettes(3).User_click();
    });
    J_PROD fenetre;
    fenetre.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Ce produit est inclus dans un mouvement",
                                                    "ATTENTION|Ce produit est inclus dans un mouvement",
                                                    "Confirmation|Confirmer supression de ligne N°  3",
                                                    "Confirmation|Confirmer supression de ligne N°  3"}));
    EXPECT_EQ(Compter("select * from Produits"), 3);
    EXPECT_EQ(Compter("select * from Produits where code = 'C1'"), 0);

    // Deleting the last product leaves one empty, disabled row.
    store::etat().Base_donnees.Execute("delete * from Produits where code <> 'D1'");
    // Only D1 is left; deleting it leaves one blank disabled row and the window in new-product
    // mode, where Crecettes(1) opens no frame.
    h.answer(forms::vbYes);
    h.on_show<J_PROD>([&](J_PROD& w) {
        w.Crecettes(2).User_click();
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 1), "");
        EXPECT_FALSE(w.Grid1.Enabled());
        EXPECT_TRUE(w.Nouveau_produit());
        w.Crecettes(1).User_click();  // nothing to modify
        EXPECT_FALSE(w.SSFrame1.Visible());
        w.Crecettes(3).User_click();
    });
    J_PROD vide;
    vide.Show(forms::vbModal);
    EXPECT_EQ(Compter("select * from Produits"), 0);
}

// With Langue 1, a designation of two spaces counts as blank and the French one shows, the unit
// shows a_unite, and the labels take their Arabic captions.
TEST_F(Produits, In_Arabic_a_product_without_an_Arabic_designation_shows_its_French_one) {
    store::etat().Langue = 1;
    Inserer("Produits", {{"code", "R1"}, {"denom", "Riz"}, {"unite", "Kg"}, {"a_denom", "  "}, {"a_unite", "كغ"},
                         {"cout", 1.0}, {"PV", 2.0}});
    h.on_show<J_PROD>([&](J_PROD& w) {
        EXPECT_EQ(w.Grid1.TextMatrix(0, 2), "Riz ");
        EXPECT_EQ(w.Grid1.TextMatrix(0, 3), "كغ");
        EXPECT_EQ(w.Label5(4).Caption(), "طـباعـة");
        EXPECT_EQ(w.Label1(2).Caption(), "تـسـمـية");
        w.Crecettes(3).User_click();
    });
    J_PROD f;
    f.Show(forms::vbModal);
}

TEST_F(Produits, The_catalogue_prints_the_products_not_archived) {
    namespace fs = std::filesystem;
    // Identite_latine_1 is set so that the heading can be found in the printed text.
    store::etat().Identite_latine_1 = "OEUVRES SOCIALES";
    Produit("R1", "Riz", 10, 120.5);
    Produit("A1", "Ail", 2, 3);
    Produit("V1", "Vieux stock", 2, 3, 0, 1);
    // The pages stay under the build folder, to be looked at.
    const std::unique_ptr<reports::Sortie_sans_ecran> gardee = test_commun::Sortie_gardee("coop_test");
    reports::Sortie_sans_ecran& sortie = *gardee;

    // Without the template: its message, nothing printed.
    h.on_show<J_PROD>([&](J_PROD& w) {
        // Crecettes(4) opens the print panel SSPanel4 and hides list button 0; Image1(0) prints.
        w.Crecettes(4).User_click();
        EXPECT_TRUE(w.SSPanel4.Visible());
        EXPECT_FALSE(w.Crecettes(0).Visible());
        w.Image1(0).User_click();
        w.Crecettes(3).User_click();
    });
    J_PROD sans;
    sans.Show(forms::vbModal);
    // Without Catalog1.RPT in dossier there is only the missing-file message and no print is
    // recorded.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Mobrin|Fichier 'Catalog1.RPT' absent"}));
    EXPECT_TRUE(sortie.impressions().empty());

    // The template is copied from the source tree into dossier, where the window then finds it.
    fs::copy_file(fs::path(TAMERVILA_SOURCE) / "coop" / "templates" / "Catalog1.RPT", dossier / "Catalog1.RPT");
    h.clear_boxes();
    h.on_show<J_PROD>([&](J_PROD& w) {
        w.Crecettes(4).User_click();
        // Eight digits typed in the date box gain slashes after the day and the month.
        w.Text2.Type("31122026");
        EXPECT_EQ(w.Text2.Text(), "31/12/2026");
        w.Image1(0).User_click();
        // Printing leaves the panel open; Image1(1) closes it and list button 0 returns.
        EXPECT_TRUE(w.SSPanel4.Visible());  // the panel stays open
        w.Image1(1).User_click();
        EXPECT_TRUE(w.Crecettes(0).Visible());
        w.Crecettes(3).User_click();
    });
    J_PROD f;
    f.Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
    // Exactly one print: its selection formula keeps Flag_Hist 0, its text holds the heading, the
    // typed date and the price 120.5 with two decimals, puts Ail before Riz, and leaves out V1's
    // "Vieux stock".
    ASSERT_EQ(sortie.impressions().size(), 1u);
    const reports::Impression& i = sortie.impressions()[0];
    EXPECT_EQ(i.formule, "{Produits.Flag_Hist} = 0");
    EXPECT_NE(i.texte.find("OEUVRES SOCIALES"), std::string::npos);
    EXPECT_NE(i.texte.find("31/12/2026"), std::string::npos);
    EXPECT_NE(i.texte.find("120.50"), std::string::npos);
    EXPECT_LT(i.texte.find("Ail"), i.texte.find("Riz"));
    EXPECT_EQ(i.texte.find("Vieux stock"), std::string::npos);
}

}  // namespace
}  // namespace test_coop
