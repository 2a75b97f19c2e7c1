// Every handler of the card and of the loan windows that saves, deletes or reopens
// the database, with each of its steps failing in turn (busy, disk error, full disk, lasting faults, a failing rollback):
// the message says so, the window stays open with what was typed, the program goes
// on, and the same gesture then works.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "beneficiaries/agents.h"
#include "loans/f_inst.h"
#include "loans/f_passif.h"
#include "loans/f_pret.h"
#include "loans/fenetres.h"
#include "loans/remb.h"
#include "platform/dao/panne.h"
#include "platform/forms/catalogue.h"
#include "store/etat.h"
#include "tests/commun/gestes_en_panne.h"
#include "tests/loans/fixture.h"

namespace test_prets {
namespace {

using beneficiaries::Agents;
using test_commun::Essai;

// Fixture whose book holds one aid, two loans and a pending file for a single beneficiary, with
// two dialogs replaced by stubs; each case restores the book it keeps under "fixture", so the
// failing steps of one case never leak into the next.
class Pannes : public Base_prets {
protected:
    // The catalogue is emptied before the loans windows and the two stubs are registered, so
    // nothing registered by an earlier test is still there when a handler opens a window by name.
    void SetUp() override {
        Base_prets::SetUp();
        forms::Vider_catalogue();
        loans::Enregistrer_fenetres_loans();
        // The product-line dialog and the article picker, as their callers see them.
        forms::Enregistrer_fenetre("MVM_PR2", [this] {
            store::Etat& e = store::etat();
            // The lambda reads `produit` when the dialog is shown, not when it is registered, so
            // it passes the product inserted further down in SetUp even though that insertion
            // comes after this registration.
            e.Params_dialogue[5] = std::to_string(produit);
            e.Params_dialogue[6] = " Riz";
            e.Params_dialogue[7] = "05/03/2025";
            e.Params_dialogue[8] = "2";
            e.Params_dialogue[9] = "150.50";
            e.Params_dialogue[10] = "OK";
        });
        forms::Enregistrer_fenetre("Q_Art", [this] {
            // Picking an article always returns the fixture's article and its label, so a handler
            // that asks for one goes on without any input.
            store::Etat& e = store::etat();
            e.Article_courant = article;
            e.Libelle_article_choisi = "Secours";
        });
        // The article is given a credit of 100000 so that no grant or repayment made by a case is
        // refused for lack of credit.
        article = Article("A", 100000, "Secours");
        produit = Inserer("Produits", {{"code", "R1"}, {"denom", "Riz"}, {"cout", 100.0}, {"PV", 150.5},
                                       {"PV2", 150.5}, {"Stock_actuel", 50.0}, {"flag_hist", 0}});
        // Debit 3300 is the aid's 300 plus the two loans' 2000 and 1000 written just below; Credit
        // 1000 is the one repayment of the 2000 loan.
        agent = Agent("BENALI", false, 3300, 1000);
        aide = Depense(agent, 1, 300, article);
        pret = Depense(agent, 2, 2000, article);
        Depense(agent, 2, 1000, article);  // a loan without repayment, listed last
        // This repayment names `pret` and `article`, so that loan has a repayment recorded against
        // it, while the 1000 loan has none.
        Remb(agent, 1000, pret, article);
        Inserer("Instces", {{"num_agent", agent}, {"Date", Jour("01/02/2025")}, {"objet", "Secours"},
                            {"N_Article", article}, {"NB_P", 2.0}, {"suite", 0}, {"suppr", 0}});
        // The snapshot is taken last, once every row of the fixture is written, so a case that
        // restores "fixture" gets back all of them.
        Garder_livre("fixture");
    }
    // The catalogue is emptied again because the stubs capture `this`; a stub left registered
    // would point at a fixture that no longer exists.
    void TearDown() override {
        forms::Vider_catalogue();
        Base_prets::TearDown();
    }

    // The card opened on the beneficiary, `script` run in it.
    void Carte(const std::function<void(Agents&)>& script) {
        // The script must be registered before the modal Show, since Show does not return until
        // the card is closed.
        h.on_show<Agents>(script);
        Agents().Show(forms::vbModal);
    }

    // A cooperative sale, and its repayment, for the cases that delete them.
    void Vente(bool remboursement) {
        // The sale is inserted with Type_Dep 21, the same value the other test file passes for a
        // cooperative sale; the optional repayment gives the "delete the last cooperative
        // repayment" case a row to remove.
        Executer("insert into Depenses (Date, MM, AA, num_agent, montant, Type_Dep, objet, num_produit, sortie, exercice) "
                 "values (#03/05/2025#, 3, 2025, ?, 301, 21, 'Riz', ?, 2, 2025)",
                 {agent, produit});
        if (remboursement)
            Executer("insert into Remb (Date, MM, AA, montant, num_agent, Num_Depense, Num_cheque, exercice) "
                     "values (#03/06/2025#, 3, 2025, 100, ?, 21, 'Espèces', 2025)",
                     {agent});
    }

    // The beneficiary's CCP account, for the registers that look him up by it.
    void Compte_ccp() {
        // The numeric and the text column both get the account that the F_Inst case types, so a
        // lookup by either column finds the beneficiary.
        Executer("update AGENTS set N_CCP = 7000000001234, ccp = '7000000001234' where num = ?", {agent});
    }

    // These are zero until SetUp fills them, and every stub and case reads them only after that.
    int64_t article = 0, produit = 0, agent = 0, aide = 0, pret = 0;
};

// For each case the book goes back to "fixture", the case adds its own rows, and the result is
// kept as "cas"; the helper then replays the gesture with each step failing in turn and restores
// "cas" before every attempt.
TEST_F(Pannes, EveryHandlerOfTheCardAndItsDialogsThatWritesTellsAFaultAndStays) {
    struct Cas {
        const char* nom;
        // The preparer runs after the fixture is restored and before "cas" is kept, so its rows
        // are part of what every attempt starts from.
        std::function<void()> preparer;  // the book of the case, before it is kept
        std::function<void(const Essai&)> scenario;
    };
    // The Yes is queued inside each gesture just before the click that asks for confirmation, so
    // every replay of the gesture gets its own answer.
    auto oui = [this] { h.answer(forms::vbYes); };
    const std::vector<Cas> cas = {
        {"F_Pret, a new aid from the card (the database reopened before the save)", {},
         [&](const Essai& essayer) {
             h.on_show<loans::F_Pret>([&](loans::F_Pret& f) {
                 f.Image2(0).Click();
                 f.Text1(1).Text("150");
                 // The trial is started from inside the dialog's script because the dialog's
                 // fields exist only while it is shown; the third function reads what was typed so
                 // that it can be compared after each failure.
                 essayer({f, [&] { f.Image1(0).User_click(); },
                          [&] { return f.Text1(0).Text() + "|" + f.Text1(1).Text() + "|" + f.Text1(2).Text(); }});
             });
             Carte([](Agents& w) {
                 w.SSTab1.User_click(1);
                 w.Image4(1).User_click();
             });
         }},
        {"Remb, a repayment of a loan from the card", {},
         [&](const Essai& essayer) {
             h.on_show<loans::Remb>([&](loans::Remb& f) {
                 f.Text1(1).Text("120");
                 essayer({f, [&] { f.Image1(0).User_click(); },
                          [&] { return f.Text1(0).Text() + "|" + f.Text1(1).Text() + "|" + f.Text1(2).Text(); }});
             });
             Carte([](Agents& w) {
                 w.SSTab1.User_click(2);
                 w.Grid2.User_click(0, 1);
                 w.Image4(3).User_click();
             });
         }},
        {"the card deletes an aid", {},
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(1);
                 w.Grid1.User_click(0, 1);
                 // Only the window and the gesture are passed here, because a deletion leaves no
                 // typed fields to compare.
                 essayer({w, [&] { oui(); w.Image2(1).User_click(); }});
             });
         }},
        {"the card deletes a loan", {},
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(2);
                 w.Grid2.User_click(1, 1);
                 essayer({w, [&] { oui(); w.Image2(2).User_click(); }});
             });
         }},
        {"the card cancels a repayment", {},
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(2);
                 w.Grid3.User_click(0, 1);
                 essayer({w, [&] { oui(); w.Image2(3).User_click(); }});
             });
         }},
        {"the card sells a product", {},
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(3);
                 essayer({w, [&] { w.Coop(1).User_click(); }});
             });
         }},
        {"the card deletes the last sale", [&] { Vente(false); },
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(3);
                 w.Grid22.User_click(0, 1);
                 essayer({w, [&] { oui(); w.Coop(2).User_click(); }});
             });
         }},
        {"the card records a cooperative repayment", [&] { Vente(false); },
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(3);
                 w.Coop(3).User_click();
                 w.Text7(1).Text("100");
                 essayer({w, [&] { w.Image10(0).Click(); },
                          [&] { return w.Text7(0).Text() + "|" + w.Text7(1).Text() + "|" + w.Text7(2).Text(); }});
             });
         }},
        {"the card deletes the last cooperative repayment", [&] { Vente(true); },
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(3);
                 w.Grid32.User_click(0, 1);
                 essayer({w, [&] { oui(); w.Coop(4).User_click(); }});
             });
         }},
        {"the card saves a new pending file", {},
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(4);
                 w.Image5(0).User_click();
                 w.Image6(1).Click();
                 w.Text11(2).Text("3");
                 essayer({w, [&] { w.Image6(0).Click(); }, [&] {
                              return w.Text11(0).Text() + "|" + w.Text11(1).Text() + "|" + w.Text11(2).Text();
                          }});
             });
         }},
        {"the card deletes a pending file", {},
         [&](const Essai& essayer) {
             Carte([&](Agents& w) {
                 w.SSTab1.User_click(4);
                 w.Grid4.User_click(0, 1);
                 essayer({w, [&] { oui(); w.Image5(2).User_click(); }});
             });
         }},
        {"F_Inst, a new pending file (the database reopened before the save)", [&] { Compte_ccp(); },
         [&](const Essai& essayer) {
             h.on_show<loans::F_Inst>([&](loans::F_Inst& w) {
                 w.Crecettes(0).User_click();
                 w.Nom.User_click();
                 // This is the same account that Compte_ccp wrote for this case, so typing it
                 // reaches the beneficiary.
                 w.Text3.Type("7000000001234\r");
                 w.Image11(3).User_click();
                 w.Image1(3).User_click();
                 w.Text1(2).Type("3");
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] {
                              return w.Text1(0).Text() + "|" + w.Text1(1).Text() + "|" + w.Text1(2).Text() + "|" +
                                     w.Nom.Caption();
                          }});
             });
             loans::F_Inst().Show(forms::vbModal);
         }},
        {"F_Inst deletes a pending file", {},
         [&](const Essai& essayer) {
             h.on_show<loans::F_Inst>([&](loans::F_Inst& w) {
                 w.Grid1.User_click(0, 0);
                 essayer({w, [&] { oui(); w.Crecettes(2).User_click(); }});
             });
             loans::F_Inst().Show(forms::vbModal);
         }},
        {"F_Passif, an earlier loan of an unknown account (the database reopened before the save)", {},
         [&](const Essai& essayer) {
             h.on_show<loans::F_Passif>([&](loans::F_Passif& w) {
                 w.Crecettes(0).User_click();
                 w.Text3(0).Type("999");
                 w.Text1(0).SetFocus();
                 w.Text3(1).Type("nouveau");
                 w.Text3(2).Type("nadia");
                 w.Text1(0).Text("28/02/2012");
                 w.Image1(2).User_click();
                 w.Text1(2).Type("1000");
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] {
                              return w.Text3(0).Text() + "|" + w.Text3(1).Text() + "|" + w.Text1(0).Text() + "|" +
                                     w.Text1(2).Text();
                          }});
             });
             loans::F_Passif().Show(forms::vbModal);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Every case restores "fixture" first, whatever the previous case or its last failing step
        // left behind.
        Remettre_livre("fixture");
        if (c.preparer) c.preparer();
        Garder_livre("cas");
        test_commun::Chaque_etape_du_geste_en_panne(c.nom, h, [this] { Remettre_livre("cas"); }, c.scenario);
    }
}

// The book busy when F_Pret reopens it before its save: the clerk is told, gives up the
// aid, and goes on with the card, which finds the book open again.
TEST_F(Pannes, AfterAFailedReopenTheCardGoesOnOnceTheDialogIsClosed) {
    h.on_show<loans::F_Pret>([&](loans::F_Pret& f) {
        f.Image2(0).Click();
        f.Text1(1).Text("150");
        // The fault stays injected until the end of this script and is set just before the save
        // click, so it hits F_Pret's reopen of the database.
        dao::Panne_injectee p(1, dao::Panne::Verrou);
        f.Image1(0).User_click();
        // After the failed reopen the flag is still set, so a later operation has to reopen the
        // book.
        EXPECT_TRUE(store::etat().Base_a_rouvrir);
        // Cancelling closes the dialog without saving and hands control back to the card's script.
        f.Image1(1).User_click();  // Annuler
    });
    Carte([&](Agents& w) {
        w.SSTab1.User_click(1);
        w.Image4(1).User_click();
        // Only one message has been shown so far: the one that reported the fault.
        EXPECT_EQ(Messages().size(), 1u);
        w.Grid1.User_click(0, 1);
        h.answer(forms::vbYes);
        w.Image2(1).User_click();
    });
    // Three messages are expected in all; only the first, the fault, and the third, the deletion's
    // success, are checked.
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 3u);
    // `rfind` from position 0 returning 0 means the message begins with this text; the rest of the
    // message can vary.
    EXPECT_EQ(m[0].rfind("Tamervila|Erreur N°  3260\n", 0), 0u) << m[0];
    EXPECT_EQ(m[2], "Tamervila|Dépense suppressimée avec succès");
    // The aid is gone, which shows the card could write to the book again after the failed reopen.
    EXPECT_EQ(Compter("select * from Depenses where num = ?", {aide}), 0);
}

}  // namespace
}  // namespace test_prets
