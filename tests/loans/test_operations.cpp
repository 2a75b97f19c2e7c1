// The aid, loan and repayment operations on a small book: what each writes,
// what it refuses, that a deletion is the inverse of its grant, that a
// repayment works inside the caller's transaction, and that a failure at any
// step leaves the book as it was.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "beneficiaries/inscription.h"
#include "loans/operations/operations.h"
#include "platform/dao/dao.h"
#include "platform/dao/panne.h"
#include "store/etat.h"
#include "tests/commun/pannes.h"
#include "tests/loans/fixture.h"

namespace test_prets {
namespace {

using loans::Refus;

class Operations : public Base_prets {};

loans::Octroi Octroi(int nature, int64_t agent, int64_t article, double montant, const std::string& date = "10/02/2025") {
    loans::Octroi o;
    o.Nature = nature;
    o.Agent = agent;
    o.Article = article;
    o.Date = rt::Date::from_dmy(date).value_or(rt::Date{2025, 2, 30});
    o.Montant = montant;
    o.Objet = "  Secours  ";
    o.Exercice = 2025;
    return o;
}

loans::Remboursement Remboursement(int64_t agent, double montant, int64_t pret, int64_t article,
                                   const std::string& date = "15/03/2025") {
    loans::Remboursement r;
    r.Agent = agent;
    r.Montant = montant;
    r.Pret = pret;
    r.Article = article;
    r.Date = Jour(date);
    r.Mode = " Espèces ";
    r.Exercice = 2025;
    return r;
}

// A grant and its deletion, for an aid and a loan, for an active and a
// struck-off beneficiary: the totals move only for the active one, the
// article's credit always, and the deletion puts everything back.
TEST_F(Operations, A_grant_and_its_deletion_are_inverse) {
    struct Cas {
        int nature;
        bool suppr;
        Totaux_agent apres;  // from debit 500, Credit 200
    };
    const Cas cas[] = {
        {loans::Nature_aide, false, {600.25, 300.25, ""}},
        {loans::Nature_pret, false, {600.25, 200, ""}},
        {loans::Nature_aide, true, {500, 200, ""}},
        {loans::Nature_pret, true, {500, 200, ""}},
    };
    const int64_t a = Article("A", 1000);
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.nature) + (c.suppr ? " struck off" : " active"));
        const int64_t ag = Agent("BENALI", c.suppr, 500, 200);
        const std::string avant = Livre();
        const loans::Resultat r = loans::Accorder(Octroi(c.nature, ag, a, 100.249));
        ASSERT_TRUE(r);
        EXPECT_EQ(Totaux(ag), c.apres);
        EXPECT_DOUBLE_EQ(Credit(a), 899.75);
        EXPECT_DOUBLE_EQ(Valeur("select * from Depenses where num = ?", "montant", {r.Num}).to_double(), 100.25);
        EXPECT_EQ(Valeur("select * from Depenses where num = ?", "objet", {r.Num}).to_text(), "Secours");
        EXPECT_EQ(Valeur("select * from Depenses where num = ?", "Type_Dep", {r.Num}).to_long(), c.nature);
        EXPECT_EQ(Valeur("select * from Depenses where num = ?", "MM", {r.Num}).to_long(), 2);
        EXPECT_EQ(Valeur("select * from Depenses where num = ?", "Num_Chapitre", {r.Num}).to_long(), Chapitre());

        ASSERT_TRUE(loans::Supprimer_depense(r.Num, ag));
        EXPECT_EQ(Livre(), avant);
    }
}

// A beneficiary struck off or reinstated between the grant and the deletion:
// the deletion takes off exactly what the grant carried to his totals (all of
// it, or nothing when he was struck off at the grant), whatever his state now.
TEST_F(Operations, A_deletion_undoes_what_its_grant_did_whatever_happened_since) {
    struct Cas {
        const char* nom;
        int nature;
        bool radie_a_l_octroi, radie_a_la_suppression;
        Totaux_agent apres_octroi;  // from debit 500, Credit 200
    };
    const Cas cas[] = {
        {"aid, struck off, then reinstated", loans::Nature_aide, true, false, {500, 200, ""}},
        {"loan, struck off, then reinstated", loans::Nature_pret, true, false, {500, 200, ""}},
        {"aid, active, then struck off", loans::Nature_aide, false, true, {599.97, 299.97, ""}},
        {"loan, active, then struck off", loans::Nature_pret, false, true, {599.97, 200, ""}},
        {"aid, struck off throughout", loans::Nature_aide, true, true, {500, 200, ""}},
        {"loan, active throughout", loans::Nature_pret, false, false, {599.97, 200, ""}},
    };
    const int64_t a = Article("A", 1000);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const int64_t ag = Agent("BENALI", false, 500, 200);
        auto etat = [&](bool radie) {
            ASSERT_TRUE(radie ? beneficiaries::Radier_agent(ag, Jour("01/02/2025"), "Retraite")
                              : beneficiaries::Reintegrer_agent(ag));
        };
        etat(c.radie_a_l_octroi);
        const std::string avant = Livre();
        const loans::Resultat r = loans::Accorder(Octroi(c.nature, ag, a, 99.97));
        ASSERT_TRUE(r);
        EXPECT_EQ(Totaux(ag), c.apres_octroi);
        EXPECT_EQ(Valeur("select * from Depenses where num = ?", "flag_totaux", {r.Num}).to_long(),
                  c.radie_a_l_octroi ? 0 : 1);
        etat(c.radie_a_la_suppression);
        ASSERT_TRUE(loans::Supprimer_depense(r.Num, ag));
        EXPECT_EQ(Totaux(ag), (Totaux_agent{500, 200, ""}));
        EXPECT_DOUBLE_EQ(Credit(a), 1000);
        etat(c.radie_a_l_octroi);
        EXPECT_EQ(Livre(), avant);
    }
}

// Aids and loans written before flag_totaux existed: read from what the book
// tells (carried, unless the beneficiary was struck off on the grant's day).
TEST_F(Operations, A_deletion_of_a_grant_written_before_the_flag_reads_the_book) {
    struct Cas {
        const char* nom;
        std::optional<const char*> sortie;  // struck off on that day; none: active
        const char* date;                   // of the aid
        bool reprise;                       // its 99.97 taken off the totals
    };
    const Cas cas[] = {
        {"active", std::nullopt, "10/03/2025", true},
        {"struck off after the grant", "01/06/2025", "10/03/2025", true},
        {"struck off before the grant", "01/02/2025", "10/03/2025", false},
        {"struck off on the grant's day", "10/03/2025", "10/03/2025", false},
    };
    const int64_t a = Article("A", 1000);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const int64_t ag = Agent("BENALI", false, 599.97, 299.97);
        if (c.sortie) { ASSERT_TRUE(beneficiaries::Radier_agent(ag, Jour(*c.sortie), "Mutation")); }
        const int64_t aide = Depense(ag, loans::Nature_aide, 99.97, a, c.date);
        ASSERT_TRUE(Valeur("select * from Depenses where num = ?", "flag_totaux", {aide}).is_null());
        ASSERT_TRUE(loans::Supprimer_depense(aide, ag));
        EXPECT_EQ(Totaux(ag), c.reprise ? (Totaux_agent{500, 200, ""}) : (Totaux_agent{599.97, 299.97, ""}));
    }
}

TEST_F(Operations, A_grant_refuses_what_no_caller_may_write) {
    const int64_t a = Article("A", 1000);
    const int64_t vide = Article("V", 0);
    const int64_t ag = Agent("BENALI");
    struct Cas {
        const char* nom;
        loans::Octroi o;
        Refus refus;
    };
    const Cas cas[] = {
        {"zero", Octroi(1, ag, a, 0), Refus::Montant},
        {"negative", Octroi(1, ag, a, -50), Refus::Montant},
        {"below a centime", Octroi(1, ag, a, 0.004), Refus::Montant},
        {"above every amount", Octroi(1, ag, a, 1e9), Refus::Montant},
        {"a centime above the credit", Octroi(1, ag, a, 1000.01), Refus::Credit_insuffisant},
        {"no credit at all", Octroi(1, ag, vide, 1), Refus::Credit_insuffisant},
        {"impossible date", Octroi(1, ag, a, 10, "30/02/2025"), Refus::Date},
        {"no article", Octroi(2, ag, -1, 10), Refus::Article},
        {"unknown article", Octroi(2, ag, a + 100, 10), Refus::Article},
        {"operating expense", Octroi(3, ag, a, 10), Refus::Nature},
        {"unknown beneficiary", Octroi(2, ag + 100, a, 10), Refus::Introuvable},
    };
    const std::string avant = Livre();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(loans::Accorder(c.o).Motif, c.refus);
        EXPECT_EQ(Livre(), avant);
    }
    // The whole credit is granted, to the centime.
    EXPECT_TRUE(loans::Accorder(Octroi(2, ag, a, 1000)));
    EXPECT_DOUBLE_EQ(Credit(a), 0);
}

TEST_F(Operations, A_repayment_raises_Credit_sets_Date_der_and_gives_credit_back_to_its_article) {
    const int64_t a = Article("A", 10000), b = Article("B", 500);
    const int64_t ag = Agent("BENALI", false, 5000, 0);
    const int64_t pret = Depense(ag, 2, 5000, a);
    const loans::Resultat r = loans::Enregistrer_remboursement(Remboursement(ag, 1200, pret, a));
    ASSERT_TRUE(r);
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 1200, "15/03/2025"}));
    EXPECT_DOUBLE_EQ(Credit(a), 10000 - 5000 + 1200);
    EXPECT_DOUBLE_EQ(Credit(b), 500);
    EXPECT_EQ(Valeur("select * from Remb where num = ?", "Num_cheque", {r.Num}).to_text(), "Espèces");
    EXPECT_EQ(Valeur("select * from Remb where num = ?", "Num_Depense", {r.Num}).to_long(), pret);
    EXPECT_DOUBLE_EQ(Valeur("select * from Depenses where num = ?", "total_remb", {pret}).to_double(), 1200);

    // An older repayment recorded after it still becomes Date_der; an imported
    // one names no loan and no article.
    ASSERT_TRUE(loans::Enregistrer_remboursement(Remboursement(ag, 100, loans::Origine_importee, -1, "01/01/2025")));
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 1300, "01/01/2025"}));
    EXPECT_DOUBLE_EQ(Credit(a), 6200);
    EXPECT_DOUBLE_EQ(Valeur("select * from Depenses where num = ?", "total_remb", {pret}).to_double(), 1200);

    // A struck-off beneficiary's repayment counts too (the control sheet reaches him).
    const int64_t sorti = Agent("SORTI", true, 100, 0);
    EXPECT_TRUE(loans::Enregistrer_remboursement(Remboursement(sorti, 40, loans::Origine_importee, -1)));
    EXPECT_DOUBLE_EQ(Totaux(sorti).Credit, 40);
}

TEST_F(Operations, A_repayment_checks_only_its_amount_its_date_and_its_origin) {
    const int64_t ag = Agent("BENALI");
    auto avec_date = [&](rt::Date d) {
        loans::Remboursement r = Remboursement(ag, 10, loans::Origine_importee, -1);
        r.Date = d;
        return r;
    };
    struct Cas {
        const char* nom;
        loans::Remboursement r;
        Refus refus;
    };
    const Cas cas[] = {
        {"zero", Remboursement(ag, 0, -1, -1), Refus::Montant},
        {"negative", Remboursement(ag, -10, -1, -1), Refus::Montant},
        {"above every amount", Remboursement(ag, 1e9, -1, -1), Refus::Montant},
        {"impossible date", avec_date(rt::Date{2025, 2, 29}), Refus::Date},
        {"cooperative origin", Remboursement(ag, 10, loans::Origine_coop, -1), Refus::Cooperatif},
        {"unknown beneficiary", Remboursement(ag + 100, 10, -1, -1), Refus::Introuvable},
    };
    const std::string avant = Livre();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(loans::Enregistrer_remboursement(c.r).Motif, c.refus);
        EXPECT_EQ(Livre(), avant);
    }
    // No bound: more than anything owed passes (an import carries no bound).
    EXPECT_TRUE(loans::Enregistrer_remboursement(Remboursement(ag, 99999, -1, -1)));
}

TEST_F(Operations, Cancelling_a_repayment_restores_Credit_and_Date_der) {
    const int64_t a = Article("A", 10000);
    const int64_t ag = Agent("BENALI", false, 5000, 0);
    const int64_t pret = Depense(ag, 2, 5000, a);
    auto repay = [&](double m, const std::string& d, int64_t origine = -1) {
        loans::Remboursement r = Remboursement(ag, m, origine, origine == -1 ? -1 : a, d);
        return loans::Enregistrer_remboursement(r).Num;
    };
    const int64_t r1 = repay(100, "10/01/2025", pret);
    const int64_t r2 = repay(200, "10/02/2025");
    const int64_t r3 = repay(300, "10/03/2025");
    const int64_t coop = Remb(ag, 50, loans::Origine_coop, -1, "10/04/2025");  // not a loan repayment
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 600, "10/03/2025"}));

    // The first of three: Date_der stays.
    ASSERT_TRUE(loans::Annuler_remboursement(r1, ag));
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 500, "10/03/2025"}));
    EXPECT_DOUBLE_EQ(Valeur("select * from Depenses where num = ?", "total_remb", {pret}).to_double(), 0);
    EXPECT_DOUBLE_EQ(Credit(a), 5000);
    // The last: the date of the one now last (the cooperative row is not one).
    ASSERT_TRUE(loans::Annuler_remboursement(r3, ag));
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 200, "10/02/2025"}));
    // The only one left, imported: no expense touched, Date_der empty.
    ASSERT_TRUE(loans::Annuler_remboursement(r2, ag));
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 0, ""}));
    EXPECT_EQ(Compter("select * from Remb where num = ?", {coop}), 1);

    // A cooperative repayment, or another beneficiary's, is not cancelled here.
    EXPECT_EQ(loans::Annuler_remboursement(coop, ag).Motif, Refus::Cooperatif);
    const int64_t autre = Agent("AUTRE");
    const int64_t r4 = repay(10, "11/03/2025");
    EXPECT_EQ(loans::Annuler_remboursement(r4, autre).Motif, Refus::Introuvable);
}

// Date_der names the repayment recorded last, whatever its date: cancelling
// repayments recorded out of date order gives back, each time, the date of
// the one now recorded last, and never leaves the date of one that is gone.
TEST_F(Operations, Cancelling_repayments_recorded_out_of_date_order_undoes_their_Date_der) {
    const int64_t ag = Agent("BENALI", false, 5000, 0);
    auto repay = [&](const std::string& d) {
        return loans::Enregistrer_remboursement(Remboursement(ag, 100, loans::Origine_importee, -1, d)).Num;
    };
    const int64_t mars = repay("10/03/2025");
    const int64_t janvier = repay("10/01/2025");
    const int64_t fevrier = repay("10/02/2025");
    Remb(ag, 50, loans::Origine_coop, -1, "10/04/2025");  // a cooperative row is no loan repayment
    EXPECT_EQ(Totaux(ag).Date_der, "10/02/2025");
    // January was not recorded last: what it did to Date_der was undone by February.
    ASSERT_TRUE(loans::Annuler_remboursement(janvier, ag));
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 200, "10/02/2025"}));
    // February was: Date_der is March's again, as before February was recorded.
    ASSERT_TRUE(loans::Annuler_remboursement(fevrier, ag));
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 100, "10/03/2025"}));
    ASSERT_TRUE(loans::Annuler_remboursement(mars, ag));
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 0, ""}));
}

TEST_F(Operations, Cancelling_a_repayment_never_overdraws_its_article) {
    const int64_t a = Article("A", 1000);
    const int64_t ag = Agent("BENALI");
    const int64_t pret = loans::Accorder(Octroi(2, ag, a, 1000)).Num;
    const int64_t r = loans::Enregistrer_remboursement(Remboursement(ag, 400, pret, a)).Num;
    // A centime of the credit it gave back is spent on an aid to someone else.
    ASSERT_TRUE(loans::Accorder(Octroi(1, Agent("AUTRE"), a, 0.01)));
    const std::string avant = Livre();
    EXPECT_EQ(loans::Annuler_remboursement(r, ag).Motif, Refus::Decouvert);
    EXPECT_EQ(Livre(), avant);
    // Exactly what is left passes.
    store::etat().Base_donnees.Execute("update Depenses set montant = 0 where Type_Dep = 1", dao::dbFailOnError);
    EXPECT_TRUE(loans::Annuler_remboursement(r, ag));
    EXPECT_DOUBLE_EQ(Credit(a), 0);
}

TEST_F(Operations, Deleting_an_expense_is_refused_by_its_guards) {
    const int64_t a = Article("A", 100000);
    const int64_t ag = Agent("BENALI"), autre = Agent("AUTRE");
    const int64_t pret_type = Depense(ag, 2, 500, a);
    Remb(ag, 100, pret_type, a);
    const int64_t pret_importe = Depense(ag, 2, 500, a);
    Remb(ag, 100, -1, -1);
    const int64_t pret_autrui = Depense(ag, 2, 500, a);
    Remb(autre, 100, pret_autrui, a);  // another beneficiary's row naming it
    const int64_t pret_paye_mandate = Depense(ag, 2, 500, a, "02/01/2025", 3);
    Remb(ag, 10, pret_paye_mandate, a);
    const int64_t aide_mandatee = Depense(ag, 1, 500, a, "02/01/2025", 4);
    const int64_t vente = Depense(ag, 21, 500, -1);
    const int64_t fonctionnement = Depense(-1, 3, 500, a);
    struct Cas {
        const char* nom;
        int64_t depense;
        Refus refus;
    };
    const Cas cas[] = {
        {"loan with a typed repayment", pret_type, Refus::Remboursements},
        {"typed repayment checked before the slip", pret_paye_mandate, Refus::Remboursements},
        {"aid on a slip", aide_mandatee, Refus::Mandatee},
        {"cooperative sale", vente, Refus::Cooperatif},
        {"operating expense", fonctionnement, Refus::Introuvable},
        {"no such expense", vente + 100, Refus::Introuvable},
    };
    const std::string avant = Livre();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(loans::Supprimer_depense(c.depense, ag).Motif, c.refus);
        EXPECT_EQ(Livre(), avant);
    }
    EXPECT_EQ(loans::Supprimer_depense(pret_type, autre).Motif, Refus::Introuvable);
    // Only imported repayments, or another beneficiary's row: the loan goes.
    EXPECT_TRUE(loans::Supprimer_depense(pret_importe, ag));
    EXPECT_TRUE(loans::Supprimer_depense(pret_autrui, ag));
    EXPECT_EQ(Texte_refus(Refus::Remboursements), "Annulation non autorisée\nSuppression des remboursements requise");
    EXPECT_EQ(Texte_refus(Refus::Mandatee), "Annulation non autorisée\nDépenses mandatée");
}

TEST_F(Operations, A_pending_file_is_written_rewritten_and_deleted) {
    const int64_t a = Article("A", 0, "Mariage");
    const int64_t ag = Agent("BENALI");
    loans::Dossier d;
    d.Agent = ag;
    d.Date = Jour("04/05/2025");
    d.Objet = " Mariage ";
    d.Article = a;
    d.Bareme = 3;
    d.Accord = true;
    d.Exercice = 2025;
    const loans::Resultat r = loans::Enregistrer_dossier(d);
    ASSERT_TRUE(r);
    const std::string sql = "select * from Instces where num = ?";
    EXPECT_EQ(Valeur(sql, "objet", {r.Num}).to_text(), "Mariage");
    EXPECT_EQ(Valeur(sql, "MM", {r.Num}).to_long(), 5);
    EXPECT_EQ(Valeur(sql, "suite", {r.Num}).to_long(), 1);
    EXPECT_TRUE(Valeur(sql, "date_tr", {r.Num}).is_null());
    EXPECT_EQ(Valeur(sql, "N_Article", {r.Num}).to_long(), a);

    d.Num = r.Num;
    d.Traite_le = Jour("20/05/2025");
    d.Accord = false;
    ASSERT_TRUE(loans::Enregistrer_dossier(d));
    EXPECT_EQ(Compter("select * from Instces"), 1);
    EXPECT_EQ(Valeur(sql, "date_tr", {r.Num}).to_date()->dmy(), "20/05/2025");
    EXPECT_EQ(Valeur(sql, "suite", {r.Num}).to_long(), 0);

    loans::Dossier sans_nature = d;
    sans_nature.Article = -1;
    EXPECT_EQ(loans::Enregistrer_dossier(sans_nature).Motif, Refus::Article);
    loans::Dossier mauvais = d;
    mauvais.Traite_le = rt::Date{2025, 2, 30};
    EXPECT_EQ(loans::Enregistrer_dossier(mauvais).Motif, Refus::Date);
    loans::Dossier autrui = d;
    autrui.Agent = Agent("AUTRE");
    EXPECT_EQ(loans::Enregistrer_dossier(autrui).Motif, Refus::Introuvable);
    EXPECT_EQ(loans::Supprimer_dossier(r.Num, autrui.Agent).Motif, Refus::Introuvable);
    EXPECT_TRUE(loans::Supprimer_dossier(r.Num, ag));
    EXPECT_EQ(Compter("select * from Instces"), 0);
}

// The debit imports record their repayments inside one transaction of their
// own: the operation's guard nests, its batch form writes in the caller's
// transaction alone, and nothing stays when the caller rolls back. The batch
// form refuses to run without a transaction, and its refusals write nothing.
TEST_F(Operations, A_repayment_runs_inside_the_callers_transaction) {
    const int64_t ag = Agent("BENALI", false, 1000, 0);
    const std::string avant = Livre();
    for (auto* ecrire : {&loans::Enregistrer_remboursement, &loans::Enregistrer_remboursement_en_lot}) {
        {
            dao::Transaction t(store::etat().Espace_travail);
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(ecrire(Remboursement(ag, 10, -1, -1)));
            EXPECT_DOUBLE_EQ(Totaux(ag).Credit, 30);
        }  // rolled back
        EXPECT_EQ(Livre(), avant);
    }
    EXPECT_THROW(loans::Enregistrer_remboursement_en_lot(Remboursement(ag, 10, -1, -1)), std::logic_error);
    EXPECT_EQ(Livre(), avant);
    {
        dao::Transaction t(store::etat().Espace_travail);
        EXPECT_EQ(loans::Enregistrer_remboursement_en_lot(Remboursement(ag + 100, 10, -1, -1)).Motif,
                  loans::Refus::Introuvable);
        EXPECT_EQ(Livre(), avant);
        ASSERT_TRUE(loans::Enregistrer_remboursement_en_lot(Remboursement(ag, 10, -1, -1)));
        ASSERT_TRUE(loans::Enregistrer_remboursement(Remboursement(ag, 10, -1, -1)));
        t.Valider();
    }
    EXPECT_DOUBLE_EQ(Totaux(ag).Credit, 20);
}

// The batch the imports use writes, line after line, the very rows the operation
// writes one repayment at a time, with the same refusals, each writing nothing: typed
// and imported repayments, dates out of order, a reference longer than the column,
// a struck-off beneficiary; and it is made only inside a transaction.
TEST_F(Operations, A_batch_of_repayments_writes_what_the_operation_writes) {
    const int64_t a = Article("A", 10000);
    const int64_t ag = Agent("BENALI", false, 5000, 0), sorti = Agent("SORTI", true, 100, 0);
    const int64_t pret = Depense(ag, 2, 5000, a);
    auto avec = [](loans::Remboursement r, const std::string& mode) {
        r.Mode = mode;
        return r;
    };
    auto le = [](loans::Remboursement r, const rt::Date& jour) {
        r.Date = jour;
        return r;
    };
    struct Cas {
        const char* nom;
        loans::Remboursement r;
        Refus refus;
    };
    const Cas cas[] = {
        {"typed, of a loan", Remboursement(ag, 1200.004, pret, a), Refus::Aucun},
        {"imported", Remboursement(ag, 100.5, loans::Origine_importee, -1, "05/03/2025"), Refus::Aucun},
        {"an older date", Remboursement(ag, 0.01, -1, -1, "01/01/2025"), Refus::Aucun},
        {"a long reference", avec(Remboursement(ag, 7, -1, -1), "   PRET 03/2025 ÉCHÉANCE DU MOIS DE MARS 2025  "),
         Refus::Aucun},
        {"struck off", Remboursement(sorti, 40, -1, -1), Refus::Aucun},
        {"zero", Remboursement(ag, 0, -1, -1), Refus::Montant},
        {"impossible date", le(Remboursement(ag, 10, -1, -1), rt::Date{2025, 2, 30}), Refus::Date},
        {"cooperative origin", Remboursement(ag, 10, loans::Origine_coop, -1), Refus::Cooperatif},
        {"unknown beneficiary", Remboursement(sorti + 100, 10, -1, -1), Refus::Introuvable},
    };
    const std::string avant = Livre();
    std::string un_a_un;
    {
        dao::Transaction t(store::etat().Espace_travail);
        for (const Cas& c : cas) EXPECT_EQ(loans::Enregistrer_remboursement_en_lot(c.r).Motif, c.refus) << c.nom;
        un_a_un = Livre();
    }  // rolled back
    ASSERT_EQ(Livre(), avant);
    ASSERT_NE(un_a_un, avant);
    EXPECT_THROW(loans::Lot_remboursements(), std::logic_error);
    {
        dao::Transaction t(store::etat().Espace_travail);
        loans::Lot_remboursements lot;
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.nom);
            const std::string avant_ligne = Livre();
            EXPECT_EQ(lot.Enregistrer(c.r), c.refus);
            if (c.refus != Refus::Aucun) { EXPECT_EQ(Livre(), avant_ligne); }
        }
        EXPECT_EQ(Livre(), un_a_un);
        t.Valider();
    }
    EXPECT_EQ(Livre(), un_a_un);
    EXPECT_EQ(Valeur("select * from Remb where montant = 7", "Num_cheque", {}).to_text(),
              "PRET 03/2025 ÉCHÉANCE DU MOIS ");
}

// Each operation, its every step made to fail in turn: the failure reaches the
// caller and the book is as it was. Past the last step it runs to its end.
TEST_F(Operations, A_failure_at_any_step_leaves_the_book_unchanged) {
    struct Donnees {
        int64_t a, ag, aide, pret, remb;
    };
    struct Cas {
        const char* nom;
        std::function<bool(const Donnees&)> operation;
    };
    const Cas cas[] = {
        {"grant", [](const Donnees& d) { return bool(loans::Accorder(Octroi(1, d.ag, d.a, 100))); }},
        {"repayment", [](const Donnees& d) {
             return bool(loans::Enregistrer_remboursement(Remboursement(d.ag, 100, d.pret, d.a)));
         }},
        {"deletion", [](const Donnees& d) { return bool(loans::Supprimer_depense(d.aide, d.ag)); }},
        {"cancellation", [](const Donnees& d) { return bool(loans::Annuler_remboursement(d.remb, d.ag)); }},
    };
    for (const Cas& c : cas) {
        Donnees d{};
        const auto preparer = [&] {
            for (const char* t : {"AGENTS", "Depenses", "Remb", "Recettes", "Articles"})
                store::etat().Base_donnees.Execute(std::string("delete * from ") + t, dao::dbFailOnError);
            d.a = Article("A", 10000);
            d.ag = Agent("BENALI", false, 1000, 0);
            d.aide = loans::Accorder(Octroi(1, d.ag, d.a, 300)).Num;
            d.pret = loans::Accorder(Octroi(2, d.ag, d.a, 700)).Num;
            d.remb = loans::Enregistrer_remboursement(Remboursement(d.ag, 50, d.pret, d.a)).Num;
            loans::Enregistrer_remboursement(Remboursement(d.ag, 60, d.pret, d.a, "01/01/2025"));
        };
        test_commun::Chaque_etape_en_panne(c.nom, dao::Panne::Entree_sortie, preparer, [&] { return Livre(); },
                                           [&] { return c.operation(d); });
    }
}

}  // namespace
}  // namespace test_prets
