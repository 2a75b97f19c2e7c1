// Every handler of the slip windows and of the debit import that saves, deletes or
// reopens the database, with each of its steps failing in turn (busy, disk error,
// full disk): the message says so, the window stays open, the program goes on, and
// the same gesture then works.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ccp/aff_bord.h"
#include "ccp/bdetail.h"
#include "ccp/f_bord.h"
#include "ccp/fenetres.h"
#include "ccp/prelevmt.h"
#include "platform/reports/report.h"
#include "tests/ccp/fichiers_prelevements.h"
#include "tests/ccp/livre_ccp.h"
#include "tests/commun/gestes_en_panne.h"

namespace test_ccp {
namespace {

using test_commun::Essai;

// Builds the book every case starts from: one article, one agent, three expenses of which the
// first two sit on slips 1 and 2 and the third waits for a slip, and a debit file MARS.TXT whose
// only record carries that agent's account 12345 and name. Garder_livre comes last, so what it
// keeps holds all of these.
class Pannes : public Livre_ccp {
protected:
    void SetUp() override {
        Livre_ccp::SetUp();
        Fenetres_et_modeles();
        // 2024 is the year of every date written below.
        store::etat().Exercice_courant = 2024;
        // Reports go to a Sortie_sans_ecran rooted in the etats subfolder of the test folder;
        // TearDown drops it before the base TearDown, the reverse of the order here.
        sortie = std::make_unique<reports::Sortie_sans_ecran>(dossier / "etats");
        art = Article("4101");
        agent = Agent("BENALI", "AHMED", 12345.0);
        const int64_t d1 = Depense(1, agent, art, 100, "02/03/2024");
        const int64_t d2 = Depense(2, agent, art, 200, "03/03/2024");
        Depense(1, agent, art, 50, "04/03/2024");  // waits for a slip
        Bordereau(1, 1, "10/03/2024", "1", {d1});
        Bordereau(2, 2, "11/03/2024", "1", {d2});
        // Binary mode keeps the CR LF as written; the record's amount is 1500.50.
        std::ofstream f(dossier / "MARS.TXT", std::ios::binary);
        f << Alger("0000012345", "BENALI AHMED", "00000001500.50") << "\r\n";
        Garder_livre();
    }
    void TearDown() override {
        sortie.reset();
        Livre_ccp::TearDown();
    }

    // Registers the script for the next F shown, then shows a fresh F modally; the script has to
    // be in place before Show, since it is what drives the form while it is open.
    template <class F>
    void Ouvrir(const std::function<void(F&)>& script) {
        h.on_show<F>(script);
        F().Show(forms::vbModal);
    }

    // Ids returned by Article and Agent, passed on to every Depense.
    int64_t art = 0, agent = 0;
    std::unique_ptr<reports::Sortie_sans_ecran> sortie;
};

TEST_F(Pannes, EveryHandlerOfTheSlipAndImportWindowsThatWritesTellsAFaultAndStays) {
    // Queues a Yes for the next question, the answer the delete click then gets.
    auto oui = [this] { h.answer(forms::vbYes); };
    struct Cas {
        const char* nom;
        std::function<void(const Essai&)> scenario;
    };
    const std::vector<Cas> cas = {
        {"F_Bord deletes a slip",
         [&](const Essai& essayer) {
             Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
                 // Selects the first slip row once; the gesture retried below only answers Yes and
                 // clicks delete.
                 f.Grid1.User_click(1, 0);
                 essayer({f, [&] { oui(); f.Image1(2).User_click(); }});
             });
         }},
        {"F_Bord notifies a slip",
         [&](const Essai& essayer) {
             Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
                 // Opens the notify panel before the first try; a retry reopens it only when
                 // SSPanel2 went hidden, so each try starts with the panel shown.
                 f.Image1(4).User_click();
                 essayer({f, [&] {
                              if (!f.SSPanel2.Visible()) f.Image1(4).User_click();
                              f.Image2(0).User_click();
                          }});
             });
         }},
        {"F_Bord recounts every slip",
         [&](const Essai& essayer) {
             Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
                 // The whole sequence is the gesture, so each retry picks option 1 again before
                 // confirming.
                 essayer({f, [&] {
                              f.Image1(0).User_click();
                              f.SSOption1(1).User_click();
                              f.Image2(2).User_click();
                          }});
             });
         }},
        {"F_Bord, a new slip composed and the register read again (the database reopened)",
         [&](const Essai& essayer) {
             Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
                 essayer({f, [&] {
                              // Set inside the gesture so every retry has a script ready for the
                              // BDetail window that the Image1(1) click opens: it double-clicks
                              // the first grid cell, dates the slip 15/03/2024 and confirms.
                              h.on_show<ccp::BDetail>([](ccp::BDetail& c) {
                                  c.Grid1.User_dblclick(0, 0);
                                  c.Text1.Text("15/03/2024");
                                  c.Image1(4).User_click();
                                  c.Image2(0).User_click();
                              });
                              f.Image1(1).User_click();
                          }});
             });
         }},
        {"Aff_Bord prints the slip",
         [&](const Essai& essayer) {
             // Aff_Bord takes its slip from the shared state: number 1, dated 10/03/2024, with the
             // "1" given to Bordereau above for that slip.
             store::Etat& e = store::etat();
             e.Bordereau_affiche = 1;
             e.Texte_travail = "10/03/2024";
             e.Texte_auxiliaire = "1";
             Ouvrir<ccp::Aff_Bord>([&](ccp::Aff_Bord& f) {
                 essayer({f, [&] {
                              f.Image1(4).User_click();
                              f.SSOption1(1).User_click();
                              f.Image2(0).User_click();
                          }});
             });
         }},
        {"Prelevmt saves the debits of a file",
         [&](const Essai& essayer) {
             // Prelevmt is not opened through Ouvrir: it is loaded, given MARS.TXT and shown
             // without a modal loop, then unloaded after the case.
             ccp::Prelevmt f;
             f.Load();
             Charger(f, "MARS.TXT");
             f.Show();
             // The history listed again after the save may fail: the save is in the book.
             const auto enregistre = [this] {
                 return !h.boxes().empty() && h.boxes().back().text.starts_with("prélevements enregistrés");
             };
             essayer({f, [&] { f.Image1(0).User_click(); }, {}, {}, enregistre});
             f.Unload();
         }},
    };
    // SCOPED_TRACE names the case in any failure; Remettre_livre is handed over as the way back to
    // the kept book between tries.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        test_commun::Chaque_etape_du_geste_en_panne(c.nom, h, [this] { Remettre_livre(); }, c.scenario);
    }
}

}  // namespace
}  // namespace test_ccp
