// Every handler of the register's windows that saves, deletes or reopens the
// database, with each of its steps failing in turn (busy, disk error, full disk, lasting faults, a failing rollback):
// the message says so, the window stays open with what was typed, the program goes
// on, and the same gesture then works.
#include <functional>
#include <string>
#include <vector>

#include "beneficiaries/agents.h"
#include "beneficiaries/form29.h"
#include "beneficiaries/rad.h"
#include "platform/forms/catalogue.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/beneficiaries/fixture.h"
#include "tests/commun/gestes_en_panne.h"
#include "tests/commun/livre_test.h"

namespace test_registre {
namespace {

using test_commun::Essai;

// Four agents: two active, and RADIE and LIBRE struck off (last argument true). The RAD lists
// below rely on that split.
class Pannes : public Base_registre {
protected:
    void SetUp() override {
        Base_registre::SetUp();
        const int64_t d = Daira("ADRAR");
        const int64_t commune = Commune(d, "LYCEE");
        const int64_t fonction = Fonction("AGENT");
        Agent({"AMRANI", "Sara", "2222222", 2, "عمراني", "سارة", fonction, commune, d});
        Agent({"BENALI", "Omar", "1111111", 1, "بن علي", "عمر", fonction, commune, d});
        Agent({"RADIE", "Rami", "3333333", 1, "", "", 0, 0, 0, 0, "", true});
        Agent({"LIBRE", "Lina", "4444444", 2, "", "", 0, 0, 0, 0, "", true});
        // Opening Q_Art here only writes article 7, code A7 and label Secours into the shared
        // state, with no window to drive.
        forms::Enregistrer_fenetre("Q_Art", [] {
            store::Etat& e = store::etat();
            e.Article_courant = 7;
            e.Code_article_choisi = "A7";
            e.Libelle_article_choisi = "Secours";
        });
        // The book is saved under "garde". Remettre restores it, and the test hands it to the
        // fault driver so each attempt can start from the same data.
        test_commun::Garder_livre(dossier, "garde");
    }
    void Remettre() { test_commun::Remettre_livre(dossier, "garde"); }
    // A registration typed, the Arabic names copied from the Latin ones.
    static void Saisir(beneficiaries::Form29& w) {
        // The account is typed first, then the Latin names. Image1(4) then fills the Arabic ones.
        w.Text1(8).Type("5000000000001");
        w.Text1(0).Type("PREMIER");
        w.Text1(1).Type("Omar");
        w.Image1(4).User_click();
    }
    // RAD opened to strike off (1) or to reinstate and delete (2).
    void Ouvrir_rad(int mode, const std::function<void(beneficiaries::RAD&)>& script) {
        store::Etat& e = store::etat();
        e.Retour_dialogue = mode;
        // Mode 1 lists the active agents and mode 2 the struck-off ones, sorted by N_CCP. Row 0 is
        // therefore BENALI (1111111) in mode 1, and in mode 2 rows 0 and 1 are RADIE (3333333) and
        // LIBRE (4444444).
        e.Recordset_travail = e.Base_donnees.OpenRecordset(
            std::string("select * from Agents where suppr = ") + (mode == 1 ? "False" : "True") + " order by N_CCP");
        h.on_show<beneficiaries::RAD>(script);
        beneficiaries::RAD().Show(forms::vbModal);
    }
};

TEST_F(Pannes, EveryHandlerOfTheRegistersWindowsThatWritesTellsAFaultAndStays) {
    // Queues a Yes for the confirmation that each of these gestures asks before writing.
    auto oui = [this] { h.answer(forms::vbYes); };
    struct Cas {
        const char* nom;
        // Receives the fault driver's callable. The scenario passes it the window, the gesture to
        // repeat, and optionally a reader of what was typed, so the typing can be compared before
        // and after a fault.
        std::function<void(const Essai&)> scenario;
    };
    const std::vector<Cas> cas = {
        {"Form29, a registration (the database reopened before the save)",
         [&](const Essai& essayer) {
             h.on_show<beneficiaries::Form29>([&](beneficiaries::Form29& w) {
                 Saisir(w);
                 essayer({w, [&] { w.Image1(1).User_click(); }, [&] {
                              // The boxes are joined with '|' so that a single string comparison
                              // tells whether any of them was lost.
                              return w.Text1(8).Text() + "|" + w.Text1(0).Text() + "|" + w.Text1(1).Text() + "|" +
                                     w.Text2(0).Text();
                          }});
             });
             beneficiaries::Form29().Show(forms::vbModal);
         }},
        {"Form29 takes back the last registration",
         [&](const Essai& essayer) {
             h.on_show<beneficiaries::Form29>([&](beneficiaries::Form29& w) {
                 Saisir(w);
                 // This first save succeeds untouched; only the take-back that follows meets the
                 // faults.
                 w.Image1(1).User_click();
                 essayer({w, [&] { oui(); w.Image1(3).User_click(); }});
             });
             beneficiaries::Form29().Show(forms::vbModal);
         }},
        {"the card saves a corrected identity on paging",
         [&](const Essai& essayer) {
             h.on_show<beneficiaries::Agents>([&](beneficiaries::Agents& w) {
                 w.Text1(1).Type("Karima");
                 // Paging with Label6(2) saves the changed first name of the card being left.
                 essayer({w, [&] { w.Label6(2).User_click(); }});
             });
             beneficiaries::Agents().Show(forms::vbModal);
         }},
        {"RAD strikes a beneficiary off",
         [&](const Essai& essayer) {
             Ouvrir_rad(1, [&](beneficiaries::RAD& w) {
                 // Row 0 of the active list is BENALI, who is the one struck off.
                 w.Grid1.User_click(0, 0);
                 w.Text1.Text("30/04/2025");
                 essayer({w, [&] { oui(); w.Image1(0).User_click(); }, [&] { return w.Text1.Text(); }});
             });
         }},
        {"RAD reinstates a beneficiary",
         [&](const Essai& essayer) {
             Ouvrir_rad(2, [&](beneficiaries::RAD& w) {
                 w.Grid1.User_click(0, 0);
                 essayer({w, [&] { oui(); w.Image1(2).User_click(); }});
             });
         }},
        {"RAD deletes a card",
         [&](const Essai& essayer) {
             Ouvrir_rad(2, [&](beneficiaries::RAD& w) {
                 // Row 1 of the struck-off list is LIBRE, whose card is deleted.
                 w.Grid1.User_click(1, 0);
                 essayer({w, [&] { oui(); w.Image1(4).User_click(); }});
             });
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The driver is given the case's name and the reset. It runs the scenario once for each
        // step it makes fail in turn.
        test_commun::Chaque_etape_du_geste_en_panne(c.nom, h, [this] { Remettre(); }, c.scenario);
    }
}

}  // namespace
}  // namespace test_registre
