// A beneficiary's cooperative sales and repayments: the rows, the stock, the
// balance kept apart from the running totals, the refusals, and a failure at
// any step leaving the book as it was.
#include <gtest/gtest.h>

#include <functional>

#include "coop/ventes/stock.h"
#include "coop/ventes/ventes.h"
#include "platform/dao/dao.h"
#include "platform/dao/panne.h"
#include "store/etat.h"
#include "tests/commun/pannes.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

using coop::Refus_vente;

// Fixture for coop sales: each test builds its own product and beneficiary, and compares the book
// before and after an operation through Livre.
class Ventes : public Base_coop {
public:
    int64_t Agent() {
        // Starts the beneficiary with non-zero debit and Credit (800 and 300), so a test can check
        // that sales and repayments leave these totals untouched.
        return Inserer("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "Ali"}, {"debit", 800.0}, {"Credit", 300.0}});
    }
    // The string Releve builds from the four tables a sale or repayment can touch; two equal
    // strings mean the operation left those tables as they were.
    std::string Livre() { return Releve({"AGENTS", "Depenses", "Remb", "Produits"}); }
};

// Builds a sale dated 05/03/2025 by default. When from_dmy rejects the text, value_or gives the
// impossible date 2025-04-31, so Vendre sees a bad date and refuses with Refus_vente::Date. The
// padded designation " Riz " lets the first test check that the stored objet is "Riz".
coop::Vente Vente(int64_t agent, int64_t produit, double quantite, double prix, const std::string& date = "05/03/2025") {
    coop::Vente v;
    v.Agent = agent;
    v.Produit = produit;
    v.Date = rt::Date::from_dmy(date).value_or(rt::Date{2025, 4, 31});
    v.Quantite = quantite;
    v.Prix_unitaire = prix;
    v.Designation = " Riz ";
    v.Exercice = 2025;
    return v;
}

// Same construction for a repayment, with the same impossible-date fallback, so "31/04/2025" gives
// Refus_vente::Date.
coop::Remb_coop Remb(int64_t agent, double montant, const std::string& date = "06/03/2025") {
    coop::Remb_coop r;
    r.Agent = agent;
    r.Date = rt::Date::from_dmy(date).value_or(rt::Date{2025, 4, 31});
    r.Montant = montant;
    r.Mode = "Espèces";
    r.Exercice = 2025;
    return r;
}

// Returns -999 when Stock_actuel has no value, so a lost product can't pass for a stock of 0.
double Stock(int64_t p) { return coop::Stock_actuel(p).value_or(-999); }

TEST_F(Ventes, A_sale_and_its_repayment_keep_their_own_balance) {
    const int64_t p = Produit("R1", "Riz", 100, 150.5, 10);
    const int64_t ag = Agent();
    const std::string avant = Livre();

    const coop::Resultat_vente v = coop::Vendre(Vente(ag, p, 3, 150.5));
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(Stock(p), 7);
    const std::string sql = "select * from Depenses where num = ?";
    // 3 units at 150.5 give 451.5; the stock of 10 drops to 7.
    EXPECT_DOUBLE_EQ(Valeur(sql, "montant", {v.Num}).to_double(), 451.5);
    EXPECT_DOUBLE_EQ(Valeur(sql, "sortie", {v.Num}).to_double(), 3);
    EXPECT_EQ(Valeur(sql, "Type_Dep", {v.Num}).to_long(), 21);
    EXPECT_EQ(Valeur(sql, "num_produit", {v.Num}).to_long(), p);
    EXPECT_EQ(Valeur(sql, "objet", {v.Num}).to_text(), "Riz");

    const coop::Resultat_vente r = coop::Enregistrer_remb_coop(Remb(ag, 200));
    ASSERT_TRUE(r);
    // The repayment row is tied to sale type 21 through Num_Depense, with no article (-1).
    EXPECT_EQ(Valeur("select * from Remb where num = ?", "Num_Depense", {r.Num}).to_long(), 21);
    EXPECT_EQ(Valeur("select * from Remb where num = ?", "Num_Article", {r.Num}).to_long(), -1);
    // 451.50 sold minus 200.00 repaid leaves 251.50, which is 25150 centimes.
    EXPECT_EQ(coop::Compte_coop_de(ag).Reste().centimes(), 25150);
    // The running totals of aids and loans never move.
    EXPECT_DOUBLE_EQ(Valeur("select * from AGENTS where num = ?", "debit", {ag}).to_double(), 800);
    EXPECT_DOUBLE_EQ(Valeur("select * from AGENTS where num = ?", "Credit", {ag}).to_double(), 300);

    // The repayment goes, then the sale, which gives its stock back.
    ASSERT_TRUE(coop::Supprimer_remb_coop(r.Num, ag));
    ASSERT_TRUE(coop::Supprimer_vente(v.Num, ag));
    EXPECT_EQ(Livre(), avant);
}

TEST_F(Ventes, A_sale_above_the_stock_is_written_and_leaves_it_below_zero) {
    // Starts with a stock of 2; a sale of 5 is accepted and leaves -3.
    const int64_t p = Produit("R1", "Riz", 100, 150, 2);
    ASSERT_TRUE(coop::Vendre(Vente(Agent(), p, 5, 150)));
    EXPECT_DOUBLE_EQ(Stock(p), -3);
}

TEST_F(Ventes, What_no_caller_may_write_is_refused) {
    const int64_t p = Produit("R1", "Riz", 100, 150, 10);
    const int64_t ag = Agent();
    struct Cas {
        const char* nom;
        std::function<coop::Resultat_vente()> operation;
        Refus_vente refus;
    };
    // Each case pairs one invalid input with the refusal expected. In "amount below a centime",
    // 0.1 × 0.01 = 0.001 falls below a centime. Adding 100 to the keys points at rows that don't
    // exist, since each table holds a single row.
    const Cas cas[] = {
        {"quantity 0", [&] { return coop::Vendre(Vente(ag, p, 0, 150)); }, Refus_vente::Quantite},
        {"negative quantity", [&] { return coop::Vendre(Vente(ag, p, -2, 150)); }, Refus_vente::Quantite},
        {"price 0", [&] { return coop::Vendre(Vente(ag, p, 1, 0)); }, Refus_vente::Prix},
        {"negative price", [&] { return coop::Vendre(Vente(ag, p, 1, -150)); }, Refus_vente::Prix},
        {"amount below a centime", [&] { return coop::Vendre(Vente(ag, p, 0.1, 0.01)); }, Refus_vente::Montant},
        {"impossible date", [&] { return coop::Vendre(Vente(ag, p, 1, 150, "31/04/2025")); }, Refus_vente::Date},
        {"no such product", [&] { return coop::Vendre(Vente(ag, p + 100, 1, 150)); }, Refus_vente::Produit},
        {"no such beneficiary", [&] { return coop::Vendre(Vente(ag + 100, p, 1, 150)); }, Refus_vente::Introuvable},
        {"repayment 0", [&] { return coop::Enregistrer_remb_coop(Remb(ag, 0)); }, Refus_vente::Montant},
        {"negative repayment", [&] { return coop::Enregistrer_remb_coop(Remb(ag, -5)); }, Refus_vente::Montant},
        {"repayment date", [&] { return coop::Enregistrer_remb_coop(Remb(ag, 5, "31/04/2025")); }, Refus_vente::Date},
    };
    const std::string avant = Livre();
    // The same snapshot serves every case, so each refusal must leave the book unchanged, not only
    // return its motive.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(c.operation().Motif, c.refus);
        EXPECT_EQ(Livre(), avant);
    }
}

// Purchases of 1 000.00 and 500.00: with 1 200.00 repaid, deleting the 500.00
// would leave the repayments above the purchases; with 1 000.00 it passes.
TEST_F(Ventes, A_sale_is_not_deleted_once_its_repayment_began) {
    // Sales of 2 × 500 and 1 × 500 give 1500.00 in purchases. After 1200.00 repaid, deleting the
    // last 500.00 leaves 1000.00, which is below the repayments, so it is refused. With 1000.00
    // repaid it passes, and the stock goes 10 − 3 + 1 = 8.
    const int64_t p = Produit("R1", "Riz", 100, 500, 10);
    const int64_t ag = Agent();
    coop::Vendre(Vente(ag, p, 2, 500));
    const int64_t derniere = coop::Vendre(Vente(ag, p, 1, 500)).Num;
    const int64_t r = coop::Enregistrer_remb_coop(Remb(ag, 1200)).Num;
    const std::string avant = Livre();
    EXPECT_EQ(coop::Supprimer_vente(derniere, ag).Motif, Refus_vente::Remboursement_entame);
    EXPECT_EQ(Livre(), avant);
    EXPECT_EQ(coop::Texte_refus(Refus_vente::Remboursement_entame),
              "Suppression non autorisée\nRemboursement déjà entamé ! ! !");
    coop::Supprimer_remb_coop(r, ag);
    coop::Enregistrer_remb_coop(Remb(ag, 1000));
    EXPECT_TRUE(coop::Supprimer_vente(derniere, ag));
    EXPECT_DOUBLE_EQ(Stock(p), 8);
    // Another beneficiary's rows are not his.
    EXPECT_EQ(coop::Supprimer_vente(derniere - 1, ag + 100).Motif, Refus_vente::Introuvable);
}

// Each operation is handed to Chaque_etape_en_panne with a lock fault, together with a preparation
// and a snapshot of the book.
TEST_F(Ventes, A_failure_at_any_step_leaves_the_book_unchanged) {
    struct Cas {
        const char* nom;
        std::function<bool(int64_t ag, int64_t p, int64_t vente, int64_t remb)> operation;
    };
    const Cas cas[] = {
        {"sale", [](int64_t ag, int64_t p, int64_t, int64_t) { return bool(coop::Vendre(Vente(ag, p, 3, 10))); }},
        {"sale deleted", [](int64_t ag, int64_t, int64_t v, int64_t) { return bool(coop::Supprimer_vente(v, ag)); }},
        {"repayment", [](int64_t ag, int64_t, int64_t, int64_t) { return bool(coop::Enregistrer_remb_coop(Remb(ag, 5))); }},
        {"repayment deleted",
         [](int64_t ag, int64_t, int64_t, int64_t r) { return bool(coop::Supprimer_remb_coop(r, ag)); }},
    };
    for (const Cas& c : cas) {
        // Captured by reference, so the operation lambda reads the keys that the latest
        // preparation produced.
        int64_t p = 0, ag = 0, v = 0, r = 0;
        const auto preparer = [&] {
            // Empties all four tables so each preparation rebuilds the same book from nothing.
            for (const char* t : {"AGENTS", "Depenses", "Remb", "Produits"})
                store::etat().Base_donnees.Execute(std::string("delete * from ") + t, dao::dbFailOnError);
            p = Produit("R1", "Riz", 10, 10, 10);
            ag = Agent();
            v = coop::Vendre(Vente(ag, p, 2, 10)).Num;
            // A second sale of 10.00 keeps purchases above the 5.00 repayment once the first sale
            // (20.00) is deleted, so "sale deleted" is allowed when no fault strikes.
            coop::Vendre(Vente(ag, p, 1, 10));
            r = coop::Enregistrer_remb_coop(Remb(ag, 5)).Num;
        };
        test_commun::Chaque_etape_en_panne(c.nom, dao::Panne::Verrou, preparer, [&] { return Livre(); },
                                           [&] { return c.operation(ag, p, v, r); });
    }
}

}  // namespace
}  // namespace test_coop
