// Every handler of the shop's windows that saves, deletes or reopens the database,
// with each of its steps failing in turn (busy, disk error, full disk, lasting faults, a failing rollback): the message
// says so, the window stays open with what was typed, the program goes on, and the
// window's other actions and the same gesture then work.
#include <functional>
#include <string>
#include <vector>

#include "coop/j_fourn.h"
#include "coop/j_prod.h"
#include "coop/m_fourn.h"
#include "coop/mvm_fond.h"
#include "coop/mvm_pr2.h"
#include "store/etat.h"
#include "tests/commun/gestes_en_panne.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

using coop::J_FOURN;
using coop::J_PROD;
using coop::M_FOURN;
using coop::MVM_FOND;
using coop::MVM_PR2;
using test_commun::Essai;

class Pannes : public Base_coop {
protected:
    void SetUp() override {
        Base_coop::SetUp();
        amrani = Fournisseur("AMRANI", "Ali", "F1");
        // BENALI is the next supplier that Naviguer moves to and back from.
        benali = Fournisseur("BENALI", "Karim", "F2");
        riz = Produit("R1", "Riz", 10, 12, 5);
        Produit("S1", "Sucre", 2, 2.5, 0);
        Achat(amrani, riz, "01/03/2026", 3, 1.5);
        Versement(amrani, "05/03/2026", 10, 0);
        Facture(amrani, "FA-1", "05/03/2026", 100, 19, 1);
        Garder_livre();
    }

    // The supplier account opened on AMRANI, `script` run in it.
    void Compte(const std::function<void(M_FOURN&)>& script) {
        h.on_show<M_FOURN>(script);
        M_FOURN().Show(forms::vbModal);
    }
    // The account's other actions: the next supplier and back.
    static void Naviguer(M_FOURN& w) {
        w.Image1(2).User_click();
        w.Image1(1).User_click();
    }

    // These are the row numbers returned by the fixture helpers; they stay 0 until SetUp fills
    // them.
    int64_t amrani = 0, benali = 0, riz = 0;
};

TEST_F(Pannes, EveryHandlerOfTheShopsWindowsThatWritesTellsAFaultAndStays) {
    // The Yes answer is queued inside each gesture rather than once per case, so each attempt of a
    // delete gets its own answer to the confirmation.
    auto oui = [this] { h.answer(forms::vbYes); };
    struct Cas {
        const char* nom;
        std::function<void(const Essai&)> scenario;
    };
    const std::vector<Cas> cas = {
        {"M_FOURN, a purchase line (the account reopened before the save)",
         [&](const Essai& essayer) {
             Compte([&](M_FOURN& w) {
                 // Each Essai holds the window, the gesture under test, an optional reader of the
                 // typed fields that must survive the fault, and optional other actions of the
                 // window to try afterwards.
                 essayer({w,
                          [&] {
                              // Two scripts are queued for MVM_PR2: the first picks a product,
                              // types the date, quantity and price and confirms with
                              // SSCommand1(2), and the second, for the dialog's next showing, only
                              // clicks Image1.
                              h.on_show<MVM_PR2>([](MVM_PR2& d) {
                                  d.Grid1.User_click(0, 1);
                                  d.Text1(1).Text("07/03/2026");
                                  d.Text1(2).Text("2");
                                  d.Text1(3).Text("12.50");
                                  d.SSCommand1(2).User_click();
                              });
                              h.on_show<MVM_PR2>([](MVM_PR2& d) { d.Image1.User_click(); });
                              w.Image2(0).User_click();
                          },
                          {}, [&] { Naviguer(w); }});
             });
         }},
        {"M_FOURN deletes a purchase line",
         [&](const Essai& essayer) {
             Compte([&](M_FOURN& w) {
                 // The first purchase row is selected once, outside the attempts, so every retry
                 // of the delete works on the same selection.
                 w.Grid1(1).User_click(0, 0);
                 essayer({w, [&] { oui(); w.Image2(2).User_click(); }, {}, [&] { Naviguer(w); }});
             });
         }},
        {"M_FOURN, a payment (the account reopened before the save)",
         [&](const Essai& essayer) {
             Compte([&](M_FOURN& w) {
                 // Payments and invoices live on the second tab, so it is opened before their grid
                 // is used.
                 w.SSTab1.User_click(1);
                 essayer({w,
                          [&] {
                              h.on_show<MVM_FOND>([](MVM_FOND& d) {
                                  d.Text1(1).Text("15/04/2026");
                                  d.Text1(2).Text("100");
                                  d.Text1(4).Text("Acompte");
                                  d.Image1(2).User_click();
                              });
                              w.Image2(4).User_click();
                          },
                          {}, [&] { Naviguer(w); }});
             });
         }},
        {"M_FOURN corrects a payment",
         [&](const Essai& essayer) {
             Compte([&](M_FOURN& w) {
                 w.SSTab1.User_click(1);
                 // Row 0 of Grid1(2) is the payment that SetUp recorded; the dialog then changes
                 // only its amount, from 10 to 120.
                 w.Grid1(2).User_click(0, 0);
                 essayer({w, [&] {
                              h.on_show<MVM_FOND>([](MVM_FOND& d) {
                                  d.Text1(2).Text("120");
                                  d.Image1(2).User_click();
                              });
                              w.Image2(5).User_click();
                          }});
             });
         }},
        {"M_FOURN deletes a payment",
         [&](const Essai& essayer) {
             Compte([&](M_FOURN& w) {
                 w.SSTab1.User_click(1);
                 w.Grid1(2).User_click(0, 0);
                 essayer({w, [&] { oui(); w.Image2(6).User_click(); }});
             });
         }},
        {"M_FOURN deletes an invoice",
         [&](const Essai& essayer) {
             Compte([&](M_FOURN& w) {
                 w.SSTab1.User_click(1);
                 w.Grid3.User_click(0, 0);
                 essayer({w, [&] { oui(); w.Image5(1).User_click(); }});
             });
         }},
        {"M_FOURN keeps the note when the clerk moves to the next supplier",
         [&](const Essai& essayer) {
             // This case has no explicit save button: the typed note must be written when
             // Image1(2) moves to the next supplier, so that move is the gesture tested.
             Compte([&](M_FOURN& w) {
                 w.Text2.Text("Livre le lundi");
                 essayer({w, [&] { w.Image1(2).User_click(); }});
             });
         }},
        {"j_FOURN, a new supplier (the register reopened before the save)",
         [&](const Essai& essayer) {
             h.on_show<J_FOURN>([&](J_FOURN& w) {
                 // Crecettes(0) starts a new entry before the code and names are typed; the reader
                 // then joins the three fields with "|", for example "C9|CHERIF|Amel", so one
                 // comparison checks that all of them survived the fault.
                 w.Crecettes(0).User_click();
                 w.Text1(0).Text("C9");
                 w.Text1(1).Text("CHERIF");
                 w.Text1(2).Text("Amel");
                 essayer({w, [&] { w.SSCommand1(2).User_click(); },
                          [&] { return w.Text1(0).Text() + "|" + w.Text1(1).Text() + "|" + w.Text1(2).Text(); }});
             });
             J_FOURN().Show(forms::vbModal);
         }},
        {"j_FOURN deletes a supplier",
         [&](const Essai& essayer) {
             h.on_show<J_FOURN>([&](J_FOURN& w) {
                 // Selecting a cell of row 1 picks a supplier before the delete; row 0 is
                 // presumably the grid's header.
                 w.Grid1.User_click(1, 1);
                 essayer({w, [&] { oui(); w.Crecettes(2).User_click(); }});
             });
             J_FOURN().Show(forms::vbModal);
         }},
        {"J_PROD, a new product (the register reopened before the save)",
         [&](const Essai& essayer) {
             h.on_show<J_PROD>([&](J_PROD& w) {
                 w.Crecettes(0).User_click();
                 w.Text1(0).Text("C1");
                 // Only fields 0, 1 and 3 are filled, and the reader checks exactly those three.
                 w.Text1(1).Text("Café");
                 w.Text1(3).Text("3");
                 essayer({w, [&] { w.SSCommand1(2).User_click(); },
                          [&] { return w.Text1(0).Text() + "|" + w.Text1(1).Text() + "|" + w.Text1(3).Text(); }});
             });
             J_PROD().Show(forms::vbModal);
         }},
        {"J_PROD deletes a product",
         [&](const Essai& essayer) {
             h.on_show<J_PROD>([&](J_PROD& w) {
                 w.Grid1.User_click(1, 0);
                 essayer({w, [&] { oui(); w.Crecettes(2).User_click(); }});
             });
             J_PROD().Show(forms::vbModal);
         }},
    };
    for (const Cas& c : cas) {
        // SCOPED_TRACE attaches the case name to every failing expectation inside the loop, so a
        // failure points at the handler that caused it.
        SCOPED_TRACE(c.nom);
        // The driver takes the case name, the form harness, the step that resets the book between
        // attempts, and the scenario; it runs the scenario once for each failing step, calling
        // back through essayer.
        test_commun::Chaque_etape_du_geste_en_panne(c.nom, h, [this] { Remettre_livre(); }, c.scenario);
    }
}

}  // namespace
}  // namespace test_coop
