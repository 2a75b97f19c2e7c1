// The aid and loan dialog and the repayment dialog, driven headless: what each
// lists, saves and refuses.
#include <gtest/gtest.h>

#include <functional>

#include "loans/f_pret.h"
#include "loans/remb.h"
#include "store/etat.h"
#include "tests/loans/fixture.h"

namespace test_prets {
namespace {

// Each test sets the shared store::Etat the dialogs read, opens one dialog modally with a script,
// then checks Retour_dialogue, the messages and the book.
class Dialogues : public Base_prets {
public:
    // Retour_dialogue is reset to 0 so the 1 of a save or the 8 of a close without one is this
    // dialog's; slot 5 holds the nature's label that F_Pret shows in Label1(0).
    void Preparer(int nature, int64_t agent) {
        store::Etat& e = store::etat();
        e.Nature_depense = nature;
        e.Agent_courant = agent;
        e.Params_dialogue[1] = "BENALI";
        e.Params_dialogue[2] = "Ali";
        e.Params_dialogue[5] = nature == 1 ? "Aides et Allocations" : "Prêts et crédits remboursables";
        e.Retour_dialogue = 0;
    }
    // F_Pret opened, the script run in it, then closed.
    void Ouvrir_f_pret(std::function<void(loans::F_Pret&)> script) {
        // The handler is registered before the modal Show, so the script runs while the dialog is
        // up.
        h.on_show<loans::F_Pret>(std::move(script));
        loans::F_Pret f;
        f.Show(forms::vbModal);
    }
    void Ouvrir_remb(std::function<void(loans::Remb&)> script) {
        h.on_show<loans::Remb>(std::move(script));
        loans::Remb f;
        f.Show(forms::vbModal);
    }
};

// Only articles with credit left are listed: A with 1 000; B has none, and C, with 250 spent
// against 200, is below zero.
TEST_F(Dialogues, F_Pret_lists_the_articles_in_credit_and_grants_within_the_credit) {
    const int64_t a = Article("A", 1000, "Secours");
    Article("B", 0);  // no credit: not listed
    const int64_t c = Article("C", 200, "Prêts");
    Depense(-1, 3, 250, c);  // spent beyond its receipts: not listed
    const int64_t ag = Agent("BENALI", false, 500, 200);
    Preparer(1, ag);
    Ouvrir_f_pret([&](loans::F_Pret& w) {
        w.Image2(0).Click();  // the first chapter
        ASSERT_EQ(w.Articles.Nombre(), 1);
        EXPECT_EQ(w.Articles.Cle(0), a);
        EXPECT_EQ(test_commun::Cellules(w.Grid1, 0)[3], "  " + w.Articles.Montant(3, 1000));
        EXPECT_EQ(w.Text1(2).Text(), "Secours");  // the object starts as the article's label
        EXPECT_EQ(w.Label1(0).Caption(), "Aides et Allocations");
        w.Text1(1).Text("100");
        w.Image1(0).Click();
    });
    EXPECT_EQ(store::etat().Retour_dialogue, 1);
    EXPECT_EQ(Messages().back(), "Tamervila|Dépense enregistrée avec succès");
    // An aid raises both totals, 500 + 100 debit and 200 + 100 Credit, with Date_der left empty,
    // while A's credit falls to 1 000 - 100 = 900.
    EXPECT_EQ(Totaux(ag), (Totaux_agent{600, 300, ""}));
    EXPECT_DOUBLE_EQ(Credit(a), 900);
}

// Each case runs on a fresh book with one article of 1 000 credit; the last, exactly 1 000, is the
// only one saved and leaves the article at 0.
TEST_F(Dialogues, F_Pret_refuses_what_cannot_be_granted) {
    struct Cas {
        const char* nom;
        const char* date;
        const char* montant;
        bool sans_article;
        const char* message;  // "" when saved
    };
    const Cas cas[] = {
        {"amount 0", "10/02/2025", "0", false, "Tamervila|Saisie incomplète"},
        {"negative amount", "10/02/2025", "-5", false, "Tamervila|Saisie incomplète"},
        {"below a centime", "10/02/2025", "0.004", false,
         "Tamervila|La case « Montant » n'accepte que deux décimales : « 0.004 » est refusé."},
        {"above every amount", "10/02/2025", "1000000000", false, "Tamervila|La case « Montant » n'accepte pas de montant au-delà de 999 999 999.99."},
        {"no amount", "10/02/2025", "1-7", false, "Tamervila|La case « Montant » n'accepte qu'un montant : « 1-7 » est refusé."},
        {"a centime above the credit", "10/02/2025", "1000.01", false, "Tamervila|Crédit insuffisant"},
        {"impossible date", "31/02/2025", "10", false, "Tamervila|Date incorrecte"},
        {"short date", "1/02/2025", "10", false, "Tamervila|Date incorrecte"},
        {"no article", "10/02/2025", "10", true, "Tamervila|Article non sélectionné"},
        {"equal to the credit", "10/02/2025", "1000", false, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Emptied between cases so no grant or article of an earlier case changes the credit or
        // the book compared.
        for (const char* t : {"AGENTS", "Depenses", "Recettes", "Articles"})
            Executer(std::string("delete * from ") + t);
        const int64_t a = Article("A", 1000);
        const int64_t ag = Agent("BENALI");
        Preparer(2, ag);
        const std::string avant = Livre();
        // Cleared so the last message read is this case's.
        h.clear_boxes();
        Ouvrir_f_pret([&](loans::F_Pret& w) {
            // Clicking Image2(1) instead of the first chapter leaves the grant without an article.
            w.Image2(c.sans_article ? 1 : 0).Click();
            w.Text1(0).Text(c.date);
            w.Text1(1).Text(c.montant);
            w.Text1(2).Text("Prêt social");
            w.Image1(0).Click();
        });
        if (*c.message) {
            EXPECT_EQ(Messages().back(), c.message);
            EXPECT_EQ(store::etat().Retour_dialogue, 8);  // closed without a save
            EXPECT_EQ(Livre(), avant);
        } else {
            EXPECT_EQ(store::etat().Retour_dialogue, 1);
            // A loan raises the debit by its 1 000.
            EXPECT_EQ(Totaux(ag).debit, 1000);
            EXPECT_DOUBLE_EQ(Credit(a), 0);
        }
    }
}

// 12.5 % of 1 500 is 187.50: Image3(0) shows it in Label1(7), and Image3(1) copies it into the
// amount and gives back the save picture, which the open calculator had disabled.
TEST_F(Dialogues, F_Pret_percentage_calculator_fills_the_amount) {
    Article("A", 1000);
    Preparer(1, Agent("BENALI"));
    Ouvrir_f_pret([&](loans::F_Pret& w) {
        w.Image2(0).Click();
        w.Image1(2).Click();
        EXPECT_FALSE(w.Image1(0).Enabled());
        w.Text2(0).Text("1500");
        w.Text2(1).Text("12.5");
        w.Image3(0).Click();
        EXPECT_EQ(rt::Trim(w.Label1(7).Caption()), "187.50");
        w.Image3(1).Click();
        EXPECT_EQ(w.Text1(1).Text(), "187.50");
        EXPECT_TRUE(w.Image1(0).Enabled());
        // Figures typed there are no work of the grant's: Fermer, clicked,
        // closes the calculator at once.
        w.Image1(2).User_click();
        // Type enters the figures as keystrokes; Fermer then hides SSPanel5 and the amount keeps
        // its 187.50.
        w.Text2(0).Type("300");
        w.Image3(2).User_click();
        EXPECT_FALSE(w.SSPanel5.Visible());
        EXPECT_EQ(w.Text1(1).Text(), "187.50");
        w.Image1(1).Click();
    });
    // No box was shown and the dialog closed unsaved, so Retour_dialogue is 8.
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(store::etat().Retour_dialogue, 8);
}

// The loan of 5 000 has taken A down to 5 000; the 1 200 repaid goes back to A alone, giving 6
// 200, while B keeps its 300.
TEST_F(Dialogues, Remb_records_the_repayment_of_the_loan_on_its_article) {
    const int64_t a = Article("A", 10000), b = Article("B", 300);
    const int64_t ag = Agent("BENALI", false, 5000, 0);
    const int64_t pret = Depense(ag, 2, 5000, a);
    store::Etat& e = store::etat();
    e.Agent_courant = ag;
    e.Pret_a_rembourser = pret;
    e.Article_courant = a;
    e.Reste_a_rembourser = 5000;
    Ouvrir_remb([&](loans::Remb& w) {
        // The remainder shows with a trailing space; the mode starts as Virement and Option1(1)
        // turns it to Espèces.
        EXPECT_EQ(w.Label1(4).Caption(), "5 000.00 ");
        EXPECT_EQ(w.Text1(2).Text(), "Virement");
        w.Option1(1).Value(true);
        EXPECT_EQ(w.Text1(2).Text(), "Espèces");
        w.Text1(0).Text("12/03/2025");
        w.Text1(1).Text("1200");
        w.Image1(0).Click();
    });
    EXPECT_EQ(e.Retour_dialogue, 1);
    EXPECT_TRUE(Messages().empty());  // the caller says it
    EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 1200, "12/03/2025"}));
    EXPECT_DOUBLE_EQ(Credit(a), 10000 - 5000 + 1200);
    EXPECT_DOUBLE_EQ(Credit(b), 300);
    // The repayment row keeps the loan's number in Num_Depense and the mode in Num_cheque.
    EXPECT_EQ(Valeur("select * from Remb", "Num_Depense").to_long(), pret);
    EXPECT_EQ(Valeur("select * from Remb", "Num_cheque").to_text(), "Espèces");
}

TEST_F(Dialogues, Remb_refuses_what_cannot_be_recorded) {
    struct Cas {
        const char* nom;
        const char* date;
        const char* montant;
        const char* mode;
        const char* message;  // "" when saved
    };
    // Checked against a remainder of 500: 500.01 is refused by a centime, 2025 has no 29 February,
    // blanks count as no mode, and 500 itself is saved.
    const Cas cas[] = {
        {"amount 0", "12/03/2025", "0", "Virement", "Tamervila|Saisie incomplète"},
        {"negative amount", "12/03/2025", "-10", "Virement", "Tamervila|Saisie incomplète"},
        {"above every amount", "12/03/2025", "1000000000", "Virement",
         "Tamervila|La case « Montant » n'accepte pas de montant au-delà de 999 999 999.99."},
        // Never read as the number it starts with (1.00 DA).
        {"no amount", "12/03/2025", "1-7", "Virement",
         "Tamervila|La case « Montant » n'accepte qu'un montant : « 1-7 » est refusé."},
        {"a centime above the remainder", "12/03/2025", "500.01", "Virement",
         "Tamervila|Montant supérieur au reste à rembourser"},
        {"impossible date", "29/02/2025", "10", "Virement", "Tamervila|Date incorrecte"},
        {"no mode", "12/03/2025", "10", "  ", "Tamervila|Saisie incomplète"},
        {"equal to the remainder", "12/03/2025", "500", "Chèque 123", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Emptied each case so the Credit of 500 and the single Remb row read belong to this case.
        for (const char* t : {"AGENTS", "Depenses", "Remb"}) Executer(std::string("delete * from ") + t);
        const int64_t a = Article("A", 1000);
        const int64_t ag = Agent("BENALI", false, 500, 0);
        store::Etat& e = store::etat();
        e.Agent_courant = ag;
        e.Pret_a_rembourser = Depense(ag, 2, 500, a);
        e.Article_courant = a;
        e.Reste_a_rembourser = 500;
        e.Retour_dialogue = 0;
        const std::string avant = Livre();
        h.clear_boxes();
        Ouvrir_remb([&](loans::Remb& w) {
            w.Text1(0).Text(c.date);
            w.Text1(1).Text(c.montant);
            w.Text1(2).Text(c.mode);
            w.Image1(0).Click();
        });
        if (*c.message) {
            EXPECT_EQ(Messages().back(), c.message);
            EXPECT_EQ(e.Retour_dialogue, 8);
            EXPECT_EQ(Livre(), avant);
        } else {
            EXPECT_EQ(e.Retour_dialogue, 1);
            EXPECT_EQ(Totaux(ag).Credit, 500);
            EXPECT_EQ(Valeur("select * from Remb", "Num_cheque").to_text(), "Chèque 123");
        }
    }
}

// "1e-7" typed leaves "1-7" (the letter dropped as typed), which the save refuses;
// pasted, it is refused whole. Leaving the box with it warns of nothing.
TEST_F(Dialogues, Remb_reads_the_amount_typed_or_pasted_whole) {
    store::etat().Reste_a_rembourser = 500;
    const std::string refus = "Tamervila|La case « Montant » n'accepte qu'un montant : « ";
    Ouvrir_remb([&](loans::Remb& w) {
        w.Text1(1).SetFocus();
        // The letter is dropped as it is typed, leaving 1-7.
        w.Text1(1).Type("1e-7");
        EXPECT_EQ(w.Text1(1).Text(), "1-7");
        w.Text1(2).SetFocus();
        EXPECT_TRUE(Messages().empty());
        // Enter in the amount saves, as the save picture does.
        w.Text1(1).SetFocus();
        w.Text1(1).Type("\r");
        // The whole text is refused, not read as 1.
        EXPECT_EQ(Messages(), (std::vector<std::string>{refus + "1-7 » est refusé."}));
        h.clear_boxes();
        w.Text1(1).Text("");
        // Pasted text that fails is kept out of the box entirely, and the message names the text
        // as pasted.
        w.Text1(1).Paste("1e-7");
        EXPECT_EQ(w.Text1(1).Text(), "");
        EXPECT_EQ(Messages(), (std::vector<std::string>{refus + "1e-7 » est refusé."}));
        // Closed without saving: Retour_dialogue 8 and no repayment row.
        w.Image1(1).Click();
    });
    EXPECT_EQ(store::etat().Retour_dialogue, 8);
    EXPECT_EQ(Compter("select * from Remb"), 0);
}

// The warning comes on leaving the amount box: 1 234.5, equal to the remainder, passes, and 1
// 234.51, one centime over, warns once.
TEST_F(Dialogues, Remb_warns_when_the_amount_left_exceeds_the_remainder) {
    store::etat().Reste_a_rembourser = 1234.5;
    Ouvrir_remb([&](loans::Remb& w) {
        w.Text1(1).Type("1234.5");
        w.Text1(2).SetFocus();
        EXPECT_TRUE(Messages().empty());
        // Setting the text alone does not warn, so focus is taken and left to run the check.
        w.Text1(1).Text("1234.51");
        w.Text1(1).SetFocus();
        w.Text1(2).SetFocus();
        ASSERT_EQ(Messages(), (std::vector<std::string>{"Tamervila|Dépassement du montant à recouvrer"}));
        // Only a warning: closing without saving leaves Remb empty.
        w.Image1(1).Click();
    });
    EXPECT_EQ(Compter("select * from Remb"), 0);
}

}  // namespace
}  // namespace test_prets
