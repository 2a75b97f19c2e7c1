// The supplier register driven as the clerk uses it: the first supplier with
// its typing rules, the duplicate check, the filter and the archive option,
// the delete guard.
#include "coop/j_fourn.h"
#include "store/etat.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

using coop::J_FOURN;
using rt::Variant;
using Fournisseurs = Base_coop;

// The register holds only an archived supplier, so the window opens as on an empty one: the
// new-supplier frame shows, the grid is disabled, button 4 is visible and button 0 hidden.
TEST_F(Fournisseurs, The_first_supplier_of_an_empty_register) {
    Fournisseur("ANCIEN", "Archivé", "F0", true);  // archived: not listed at opening
    h.on_show<J_FOURN>([&](J_FOURN& w) {
        EXPECT_TRUE(w.SSFrame1.Visible());
        EXPECT_EQ(w.SSPanel2.Caption(), "NOUVEAU FOURNISSEUR");
        EXPECT_FALSE(w.Grid1.Enabled());
        EXPECT_TRUE(w.Crecettes(4).Visible());
        EXPECT_FALSE(w.Crecettes(0).Visible());

        // The code box raises letters but passes other characters, so "f-12{x}" becomes "F-12{X}";
        // the surname is raised whole, and its Enter moves the focus to the first name, which gets
        // a capital initial.
        w.Text1(0).Type("f-12{x}");
        EXPECT_EQ(w.Text1(0).Text(), "F-12{X}");  // letters only are raised
        w.Text1(1).Type("benali\r");
        EXPECT_EQ(w.Text1(1).Text(), "BENALI");
        EXPECT_TRUE(w.Text1(2).a_le_focus());      // Enter moves on
        w.Text1(2).Type("karim");
        EXPECT_EQ(w.Text1(2).Text(), "Karim");
        // The phone box drops the dash and the space, keeping digits only: "021-55 66" gives
        // "0215566".
        w.Text1(5).Type("021-55 66");
        EXPECT_EQ(w.Text1(5).Text(), "0215566");
        // Sixty characters typed into the address box keep fifty, and the stored Adr1 later proves
        // those fifty are exactly what is written.
        w.Text1(3).Type(std::string(60, 'a'));
        EXPECT_EQ(w.Text1(3).Text().size(), 50u);  // no more than the field keeps
        // The town is typed lower-case with spaces around it; it is stored trimmed with its first
        // letter raised.
        w.Text1(7).Type(" oran ");
        // Image1(0) saves: the frame closes, list button 0 returns, the grid is enabled and the
        // window leaves new-supplier mode.
        w.Image1(0).User_click();
        EXPECT_FALSE(w.SSFrame1.Visible());
        EXPECT_TRUE(w.Crecettes(0).Visible());
        EXPECT_TRUE(w.Grid1.Enabled());
        EXPECT_FALSE(w.Nouveau_fournisseur());
        // Row 0 is the saved supplier: the number with a leading space, the code bare, the other
        // texts padded with one trailing space, and the archive column a lone space because the
        // supplier is not archived.
        EXPECT_EQ(Ligne(w.Grid1, 0),
                  (std::vector<std::string>{" 1", "F-12{X}", "BENALI ", "Karim ", "0215566 ", "Oran ", " "}));
        w.Crecettes(4).User_click();
    });
    J_FOURN f;
    f.Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
    const char* const sql = "select * from Fournisseurs where code = 'F-12{X}'";
    // Fields never typed are stored as defaults: Obs a single space, a_nom an empty but non-null
    // text, and Arch false.
    EXPECT_EQ(Valeur(sql, "Obs").to_text(), " ");     // RIB left empty
    EXPECT_EQ(Valeur(sql, "ville").to_text(), "Oran");  // first letter raised, trimmed
    EXPECT_EQ(Valeur(sql, "Adr1").to_text(), std::string(50, 'a'));  // all that was typed
    EXPECT_TRUE(Valeur(sql, "a_nom").text_ptr() && Valeur(sql, "a_nom").to_text().empty());
    EXPECT_FALSE(Valeur(sql, "Arch").to_bool());
}

// Each case opens a fresh window over two stored suppliers, fills the code and both names, and
// presses SSCommand1(2); a refused save leaves the frame open and raises exactly one warning.
TEST_F(Fournisseurs, Names_are_checked_for_duplicates_straight_or_swapped) {
    Fournisseur("BENALI", "Karim", "F1");
    Fournisseur("SAADI", "Omar", "F2");
    struct Cas {
        int bouton;  // 0 new, 1 modifies the selected row (BENALI)
        std::string nom, prenom;
        bool refuse;
    };
    // The check ignores case and surrounding spaces and also matches surname and first name
    // swapped; a modification is checked against the other suppliers but may keep its own names.
    const std::vector<Cas> cas = {
        {0, "BENALI", "Karim", true},
        {0, " benali ", "KARIM ", true},
        {0, "KARIM", "Benali", true},
        {1, "SAADI", "Omar", true},    // a modification is checked too
        {1, "OMAR", "Saadi", true},
        {1, "BENALI", "Karim", false},  // its own names
        {0, "BENALI", "Kamel", false},
        {0, "N'DIAYE", "Moussa", false},  // typed text is a value, quote included
        {0, "Moussa", "N'Diaye", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom + " " + c.prenom);
        h.clear_boxes();
        // Counting before each case lets the last check require one new row only for an accepted
        // new supplier; refusals and modifications leave the count unchanged.
        const int64_t avant = Compter("select * from Fournisseurs");
        h.on_show<J_FOURN>([&](J_FOURN& w) {
            w.Crecettes(c.bouton).User_click();
            // The code is the same in every case, so any refusal here comes from the names.
            w.Text1(0).Text("C9");
            w.Text1(1).Text(c.nom);
            w.Text1(2).Text(c.prenom);
            w.SSCommand1(2).User_click();
            EXPECT_EQ(w.SSFrame1.Visible(), c.refuse);
            w.Crecettes(4).User_click();
        });
        J_FOURN f;
        f.Show(forms::vbModal);
        EXPECT_EQ(Messages().size(), c.refuse ? 1u : 0u);
        if (c.refuse) {
            EXPECT_EQ(Messages()[0], "ATTENTION|Ce Fournisseur existe déjà");
        }
        EXPECT_EQ(Compter("select * from Fournisseurs"), avant + (c.bouton == 0 && !c.refuse ? 1 : 0));
    }
}

// Two suppliers, one archived: the opening list shows only the other one.
TEST_F(Fournisseurs, Filter_and_archive_option) {
    Fournisseur("BENALI", "Karim", "F1", true);
    Fournisseur("SAADI", "Omar", "F2");
    h.on_show<J_FOURN>([&](J_FOURN& w) {
        EXPECT_EQ(w.List1.ListCount(), 1);
        // "OUI" finds the archived one; "Ensemble" lists both.
        w.Crecettes(3).User_click();
        // Crecettes(3) opens the filter panel SSPanel4, and the grid stays disabled while it is
        // up.
        EXPECT_TRUE(w.SSPanel4.Visible());
        EXPECT_FALSE(w.Grid1.Enabled());
        // Option2(2) picks "Ensemble" and Image3(0) applies it and closes the panel; the archived
        // supplier sorts first and shows " OUI " in column 6.
        w.Option2(2).User_click();
        w.Image3(0).User_click();
        EXPECT_FALSE(w.SSPanel4.Visible());
        ASSERT_EQ(w.List1.ListCount(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 6), " OUI ");
        // Modifying the archived one, then "Nouveau": the new one starts not archived.
        w.Crecettes(1).User_click();
        // Opening the archived supplier sets SSOption3(1); after Image1(1) cancels, "Nouveau" must
        // reset it to SSOption3(0), so the new supplier is stored with Arch false.
        EXPECT_TRUE(w.SSOption3(1).Value());
        w.Image1(1).User_click();
        w.Crecettes(0).User_click();
        EXPECT_TRUE(w.SSOption3(0).Value());
        w.Text1(0).Text("F3");
        w.Text1(1).Text("TALBI");
        w.Text1(2).Text("Nadia");
        w.Image1(0).User_click();
        // The new supplier is appended as row 2, after the two listed.
        EXPECT_EQ(w.Grid1.TextMatrix(2, 2), "TALBI ");
        w.Crecettes(4).User_click();
    });
    J_FOURN f;
    f.Show(forms::vbModal);
    EXPECT_FALSE(Valeur("select * from Fournisseurs where Nom = 'TALBI'", "Arch").to_bool());

    // "OUI" while no supplier is archived: the message, the panel stays open.
    store::etat().Base_donnees.Execute("update Fournisseurs set Arch = False");
    // With no supplier archived, the archived filter finds nothing: one warning, the panel stays
    // up, and Requete_liste still holds the non-archived query ordered by surname then first name;
    // Image3(1) closes the panel and re-enables the grid.
    h.on_show<J_FOURN>([&](J_FOURN& w) {
        w.Crecettes(3).User_click();
        w.Option2(0).User_click();
        w.Image3(0).User_click();
        EXPECT_TRUE(w.SSPanel4.Visible());
        EXPECT_EQ(w.Requete_liste(), "select * from Fournisseurs where arch = False order by nom,prenom");
        w.Image3(1).User_click();
        EXPECT_TRUE(w.Grid1.Enabled());
        w.Crecettes(4).User_click();
    });
    J_FOURN g;
    g.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Aucun fournisseur selon ces critères"}));
}

// Three suppliers are each referenced once, by a stock purchase, a payment and a Recettes row; the
// fourth has no reference.
TEST_F(Fournisseurs, Deletion_under_its_guard) {
    const int64_t achats = Fournisseur("AMRANI", "Ali", "F1");
    const int64_t paye = Fournisseur("BOUZID", "Said", "F2");
    const int64_t recette = Fournisseur("CHERIF", "Amel", "F3");
    Fournisseur("DJABRI", "Lyes", "F4");
    Achat(achats, Produit("R1", "Riz"), "01/03/2026", 1, 1);
    Versement(paye, "01/03/2026", 10);
    Inserer("Recettes", {{"montant", 5.0}, {"num_fourniss", recette}});
    // Only one confirmation reaches the messages, so this Yes answers the fourth supplier's
    // deletion.
    h.answer(forms::vbYes);
    h.on_show<J_FOURN>([&](J_FOURN& w) {
        // Each referenced row is selected and a deletion attempted; each gets the same refusal and
        // stays.
        for (int r : {0, 1, 2}) {
            w.Grid1.User_click(r, 1);
            w.Crecettes(2).User_click();
        }
        w.Grid1.User_click(3, 1);
        w.Label3(2).User_click();
        EXPECT_EQ(w.List1.ListCount(), 3);
        w.Crecettes(4).User_click();
    });
    J_FOURN f;
    f.Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Ce fournisseur ne peut être supprimé",
                                                    "ATTENTION|Ce fournisseur ne peut être supprimé",
                                                    "ATTENTION|Ce fournisseur ne peut être supprimé",
                                                    "Confirmation|Confirmer supression de ligne N°  4"}));
    EXPECT_EQ(Compter("select * from Fournisseurs where Nom = 'DJABRI'"), 0);
}

// With Langue 1, an a_nom of one space counts as blank and the Latin surname shows instead, while
// first name and town show their Arabic values and the missing phone a lone space.
TEST_F(Fournisseurs, In_Arabic_a_blank_Arabic_name_shows_the_Latin_one) {
    store::etat().Langue = 1;
    Inserer("Fournisseurs", {{"code", "F1"}, {"Nom", "AMRANI"}, {"Prenom", "Ali"}, {"a_nom", " "},
                             {"a_prenom", "علي"}, {"ville", "Oran"}, {"a_ville", "وهران"}, {"Arch", false}});
    h.on_show<J_FOURN>([&](J_FOURN& w) {
        EXPECT_EQ(Ligne(w.Grid1, 0), (std::vector<std::string>{" 1", "F1", "AMRANI ", "علي ", " ", "وهران ", " "}));
        EXPECT_EQ(w.SSPanel1.Caption(), "الـمـمـونـــون");
        // Label1(4) keeps its French caption in Arabic.
        EXPECT_EQ(w.Label1(4).Caption(), "Archivé");
        w.Crecettes(4).User_click();
    });
    J_FOURN f;
    f.Show(forms::vbModal);
}

}  // namespace
}  // namespace test_coop
