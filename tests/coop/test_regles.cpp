// The shop's rules: stock and cost, the stock on the book through purchases,
// sales and deletions, the supplier sums, the deletion log, the invoice release
// and the delete guards.
#include <functional>

#include "coop/regles.h"
#include "platform/dao/panne.h"
#include "store/etat.h"
#include "tests/commun/pannes.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

using rt::Variant;

TEST(Regles_stock, Cost_after_a_purchase_line_is_deleted) {
    struct Cas {
        double stock, cout, quantite, prix;
        double stock_attendu, cout_attendu;
    };
    const std::vector<Cas> cas = {
        {10, 11, 3, 12.50, 7, 10.35},   // 72.50 / 7 = 10.357... cut to the cent
        {10, 11, 4, 12.50, 6, 10.00},
        {6, 12, 2, 10, 4, 13},
        {5, 11, 5, 12, 0, 0},           // the whole stock goes: no cost
        {3, 11, 5, 12, -2, 0},          // below zero: the stock keeps its sign
        {10, 1, 2, 20, 8, 0},           // (10 - 40) / 8 would be -3.75: never below zero
        {0.3, 10, 0.1, 10, 0.2, 10},    // no residue of the binary arithmetic
        {0.3, 10, 0.3, 10, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.stock << " " << c.cout << " " << c.quantite << " " << c.prix);
        const coop::Stock_et_cout r = coop::Apres_suppression_entree(c.stock, c.cout, c.quantite, c.prix);
        EXPECT_DOUBLE_EQ(r.Stock, c.stock_attendu);
        EXPECT_DOUBLE_EQ(r.Cout, c.cout_attendu);
    }
    EXPECT_DOUBLE_EQ(coop::Stock_apres_entree(5, 10), 15);
    EXPECT_DOUBLE_EQ(coop::Stock_apres_entree(15, 4, 10), 9);  // a line of 10 replaced by one of 4
    EXPECT_DOUBLE_EQ(coop::Stock_apres_sortie(3, 5), -2);
    EXPECT_DOUBLE_EQ(coop::Stock_apres_sortie(0.3, 0.1 + 0.2), 0);
}

using Regles = Base_coop;

double Stock(int64_t p) { return coop::Stock_actuel(p).value_or(-999); }

// A product starts with no stock; a purchase of 5 raises it to 5, a sale of 2
// lowers it to 3, deleting the purchase leaves -2 and a cost of 0, deleting
// the sale gives its 2 back.
TEST_F(Regles, Stock_through_purchases_sales_and_deletions) {
    const int64_t f = Fournisseur("SARL", "Ali");
    const int64_t p = Inserer("Produits", {{"code", "R1"}, {"denom", "Riz"}, {"cout", 11.0}, {"PV", 13.0}});
    EXPECT_DOUBLE_EQ(Stock(p), 0);

    const int64_t ligne = coop::Enregistrer_achat({Jour("07/03/2026"), p, f, 5, 12.004});
    ASSERT_GT(ligne, 0);
    EXPECT_DOUBLE_EQ(Stock(p), 5);
    const std::vector<Variant> cle{Variant(ligne)};
    EXPECT_EQ(Valeur("select * from MVM_STOCK where num = ?", "MM", cle).to_long(), 3);
    EXPECT_EQ(Valeur("select * from MVM_STOCK where num = ?", "contrepartie", cle).to_long(), 1);
    EXPECT_EQ(Valeur("select * from MVM_STOCK where num = ?", "flag_fact", cle).to_long(), 0);
    EXPECT_EQ(Valeur("select * from MVM_STOCK where num = ?", "Flag_Hist", cle).to_long(), 0);
    EXPECT_DOUBLE_EQ(Valeur("select * from MVM_STOCK where num = ?", "PU", cle).to_double(), 12.0);
    EXPECT_DOUBLE_EQ(Valeur("select * from Produits", "cout").to_double(), 11);  // a purchase leaves the cost

    EXPECT_TRUE(coop::Sortir_du_stock(p, 2));
    EXPECT_DOUBLE_EQ(Stock(p), 3);
    EXPECT_TRUE(coop::Supprimer_achat(ligne, f, "SARL", "Ali", Jour("10/03/2026")));
    EXPECT_DOUBLE_EQ(Stock(p), -2);
    EXPECT_DOUBLE_EQ(Valeur("select * from Produits", "cout").to_double(), 0);
    EXPECT_EQ(Compter("select * from MVM_STOCK"), 0);
    EXPECT_TRUE(coop::Rendre_au_stock(p, 2));
    EXPECT_DOUBLE_EQ(Stock(p), 0);

    // No product of that number: nothing is written and no stock moves.
    EXPECT_EQ(coop::Enregistrer_achat({Jour("07/03/2026"), p + 100, f, 5, 12}), 0);
    EXPECT_EQ(Compter("select * from MVM_STOCK"), 0);
    EXPECT_FALSE(coop::Sortir_du_stock(p + 100, 1));
    EXPECT_FALSE(coop::Rendre_au_stock(p + 100, 1));
    EXPECT_FALSE(coop::Entrer_en_stock(p + 100, 1));
    EXPECT_FALSE(coop::Stock_actuel(p + 100));
}

// The deletion takes the line's stored quantity and unit price, logs it, and
// numbers the log 1, then the last number plus 1.
TEST_F(Regles, Purchase_deletion_is_logged_with_the_stored_line) {
    const int64_t f = Fournisseur("SARL", "Ali");
    const int64_t autre = Fournisseur("EURL", "Omar", "F2");
    const int64_t p = Produit("R1", "Riz", 11, 13, 10);
    const int64_t ligne = Achat(f, p, "07/03/2026", 3, 12.50);
    const int64_t deuxieme = Achat(f, p, "08/03/2026", 1, 5);

    EXPECT_FALSE(coop::Supprimer_achat(ligne, autre, "EURL", "Omar", Jour("10/03/2026")));  // not its line
    EXPECT_EQ(Compter("select * from Suppr"), 0);

    EXPECT_TRUE(coop::Supprimer_achat(ligne, f, "SARL", "Ali", Jour("10/03/2026")));
    EXPECT_DOUBLE_EQ(Stock(p), 7);
    EXPECT_DOUBLE_EQ(Valeur("select * from Produits", "cout").to_double(), 10.35);
    EXPECT_EQ(Valeur("select * from Suppr", "num").to_long(), 1);
    EXPECT_EQ(Valeur("select * from Suppr", "operation").to_text(), "Achat");
    EXPECT_EQ(Valeur("select * from Suppr", "Nom").to_text(), "SARL");
    EXPECT_EQ(Valeur("select * from Suppr", "Prenom").to_text(), "Ali");
    EXPECT_EQ(Valeur("select * from Suppr", "Date").to_text(), "07/03/2026");
    EXPECT_DOUBLE_EQ(Valeur("select * from Suppr", "montant").to_double(), 37.5);
    EXPECT_EQ(Valeur("select * from Suppr", "date_supp").to_text(), "10/03/2026");
    EXPECT_EQ(Valeur("select * from Suppr", "motif").to_text(), "");

    EXPECT_TRUE(coop::Supprimer_achat(deuxieme, f, "SARL", "Ali", Jour("10/03/2026")));
    EXPECT_EQ(Valeur("select * from Suppr where operation = 'Achat' order by num desc", "num").to_long(), 2);

    // Logged rows numbered 1, 2 and 5: the next one is 6.
    Inserer("Suppr", {{"num", 5}, {"operation", "Depense"}});
    EXPECT_EQ(coop::Prochain_numero_suppr(), 6);
}

// Deliveries and payments add each line to the centime as its cell shows it,
// as the listed totals do; the row keeps them.
TEST_F(Regles, Supplier_sums_to_the_centime) {
    struct Cas {
        std::vector<std::pair<double, double>> lignes;  // quantity, unit price
        std::vector<double> versements;
        int64_t livraisons, payes;
    };
    const std::vector<Cas> cas = {
        {{}, {}, 0, 0},
        {{{1, 1234.567}}, {1000}, 123457, 100000},
        {{{3, 1.5}, {2, 10}}, {10}, 2450, 1000},
        {{{3, 0.333}}, {}, 100, 0},                          // 0.999 gives 1.00
        {{{1, 0.005}, {1, 0.005}, {1, 0.005}}, {}, 3, 0},    // three cells of 0.01, not 0.015 rounded
        {{{3, 0.335}}, {0.285, 1.005}, 101, 130},            // 1.005 shows 1.01; 0.29 + 1.01
        {{{1, 10}}, {6, 4.5}, 1000, 1050},                   // a negative balance
    };
    for (std::size_t i = 0; i < cas.size(); ++i) {
        SCOPED_TRACE(i);
        const int64_t f = Fournisseur("F" + std::to_string(i), "X", "C" + std::to_string(i));
        const int64_t p = Produit("P" + std::to_string(i), "Produit " + std::to_string(i));
        for (auto [q, pu] : cas[i].lignes) Achat(f, p, "01/03/2026", q, pu);
        for (double m : cas[i].versements) Versement(f, "02/03/2026", m);
        const coop::Sommes_fournisseur s = coop::Calculer_sommes_fournisseur(f);
        EXPECT_EQ(s.Livraisons.centimes(), cas[i].livraisons);
        EXPECT_EQ(s.Versements.centimes(), cas[i].payes);
        coop::Enregistrer_sommes_fournisseur(f, s);
        const std::vector<Variant> cle{Variant(f)};
        EXPECT_DOUBLE_EQ(Valeur("select * from Fournisseurs where num = ?", "Credit", cle).to_double(),
                         cas[i].livraisons / 100.0);
        EXPECT_DOUBLE_EQ(Valeur("select * from Fournisseurs where num = ?", "debit", cle).to_double(),
                         cas[i].payes / 100.0);
        EXPECT_DOUBLE_EQ(Valeur("select * from Fournisseurs where num = ?", "Solde", cle).to_double(),
                         (cas[i].livraisons - cas[i].payes) / 100.0);
    }
}

TEST_F(Regles, Delete_guards) {
    const int64_t f = Fournisseur("SARL", "Ali");
    const int64_t libre = Fournisseur("EURL", "Omar", "F2");
    const int64_t paye = Fournisseur("SNC", "Said", "F3");
    const int64_t recette = Fournisseur("SPA", "Nadir", "F4");
    const int64_t achete = Produit("R1", "Riz");
    const int64_t vendu = Produit("S1", "Sucre");
    const int64_t seul = Produit("H1", "Huile");
    Achat(f, achete, "01/03/2026", 1, 1);
    Inserer("Depenses", {{"Type_Dep", 21}, {"num_agent", 7}, {"num_produit", vendu}, {"sortie", 2.0},
                         {"montant", 26.0}});
    const int64_t versement = Versement(paye, "01/03/2026", 100);
    Inserer("Recettes", {{"montant", 5.0}, {"num_fourniss", recette}});

    EXPECT_FALSE(coop::Produit_supprimable(achete));
    EXPECT_FALSE(coop::Produit_supprimable(vendu));  // a sale still names it
    EXPECT_TRUE(coop::Produit_supprimable(seul));
    EXPECT_FALSE(coop::Fournisseur_supprimable(f));
    EXPECT_FALSE(coop::Fournisseur_supprimable(paye));
    EXPECT_FALSE(coop::Fournisseur_supprimable(recette));
    EXPECT_TRUE(coop::Fournisseur_supprimable(libre));
    // Once its payment is gone, the supplier can go.
    store::etat().Base_donnees.Execute("delete * from Depenses where num = ?", dao::dbFailOnError, {Variant(versement)});
    EXPECT_TRUE(coop::Fournisseur_supprimable(paye));
}

// Deleting an invoice releases the lines that pointed at it, and only them.
TEST_F(Regles, Invoice_deletion_releases_its_lines) {
    const int64_t f = Fournisseur("SARL", "Ali");
    const int64_t autre = Fournisseur("EURL", "Omar", "F2");
    const int64_t p = Produit("R1", "Riz");
    const int64_t fa = Facture(f, "FA-1", "05/03/2026", 100);
    const int64_t fb = Facture(f, "FA-2", "06/03/2026", 50);
    for (int i = 0; i < 3; ++i) Achat(f, p, "01/03/2026", 1, 1, 0, fa);
    const int64_t garde = Achat(f, p, "01/03/2026", 1, 1, 0, fb);

    EXPECT_FALSE(coop::Supprimer_facture(fa, autre));  // not its invoice
    EXPECT_EQ(Compter("select * from MVM_STOCK where Num_Fact = ?", {Variant(fa)}), 3);

    EXPECT_TRUE(coop::Supprimer_facture(fa, f));
    EXPECT_EQ(Compter("select * from Factures"), 1);
    EXPECT_EQ(Compter("select * from MVM_STOCK where Num_Fact = 0 and flag_fact = 0"), 3);
    EXPECT_EQ(Valeur("select * from MVM_STOCK where num = ?", "Num_Fact", {Variant(garde)}).to_long(), fb);
    EXPECT_EQ(Valeur("select * from MVM_STOCK where num = ?", "flag_fact", {Variant(garde)}).to_long(), 1);
    EXPECT_FALSE(coop::Supprimer_facture(fa, f));  // gone already
}

}  // namespace
}  // namespace test_coop

namespace test_coop {
namespace {

// Each service of several rows, its every step made to fail in turn: the
// failure reaches the caller and the book is as it was. Past the last step
// the service runs to its end.
TEST_F(Regles, A_failure_in_the_middle_of_a_service_leaves_the_book_unchanged) {
    struct Cas {
        const char* nom;
        std::function<bool(int64_t f, int64_t p, int64_t ligne, int64_t facture, int64_t versement)> service;
    };
    const std::vector<Cas> cas = {
        {"Enregistrer_achat",
         [](int64_t f, int64_t p, int64_t, int64_t, int64_t) {
             return coop::Enregistrer_achat({Jour("07/03/2026"), p, f, 5, 12}) > 0;
         }},
        {"Supprimer_achat",
         [](int64_t f, int64_t, int64_t ligne, int64_t, int64_t) {
             return coop::Supprimer_achat(ligne, f, "SARL", "Ali", Jour("10/03/2026"));
         }},
        {"Supprimer_facture",
         [](int64_t f, int64_t, int64_t, int64_t facture, int64_t) { return coop::Supprimer_facture(facture, f); }},
        {"Enregistrer_versement",
         [](int64_t f, int64_t, int64_t, int64_t, int64_t) {
             return coop::Enregistrer_versement({Jour("15/04/2026"), f, 100, "Acompte", 1}) > 0;
         }},
        {"Modifier_versement",
         [](int64_t f, int64_t, int64_t, int64_t, int64_t v) {
             return coop::Modifier_versement(v, f, {Jour("16/04/2026"), f, 120, "Acompte", 2});
         }},
        {"Supprimer_versement",
         [](int64_t f, int64_t, int64_t, int64_t, int64_t v) {
             return coop::Supprimer_versement(v, f, "SARL", "Ali", Jour("17/04/2026"));
         }},
    };
    for (const Cas& c : cas) {
        int64_t f = 0, p = 0, facture = 0, ligne = 0, versement = 0;
        const auto preparer = [&] {
            Vider_boutique();
            f = Fournisseur("SARL", "Ali");
            p = Produit("R1", "Riz", 11, 13, 10);
            facture = Facture(f, "FA-1", "05/03/2026", 100);
            ligne = Achat(f, p, "07/03/2026", 3, 12.5, 0, facture);
            Achat(f, p, "08/03/2026", 1, 5, 0, facture);
            versement = Versement(f, "09/03/2026", 50);
        };
        test_commun::Chaque_etape_en_panne(
            c.nom, dao::Panne::Disque_plein, preparer,
            [&] { return Releve({"Produits", "MVM_STOCK", "Suppr", "Factures", "Depenses"}); },
            [&] { return c.service(f, p, ligne, facture, versement); }, 200);
    }
}

}  // namespace
}  // namespace test_coop
