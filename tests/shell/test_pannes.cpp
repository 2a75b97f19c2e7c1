// Every handler of the shell that saves or reopens the database once the program
// runs, with each of its steps failing in turn (busy, disk error, full disk, lasting faults, a failing rollback): the
// message says so, the window stays open (the main window, behind the archive
// window, which closes after its message), the program goes on, and the same
// gesture then works. The repair is left out: a failed repair ends the program.
#include <functional>
#include <string>
#include <vector>

#include "shell/a_s.h"
#include "shell/f_arch2.h"
#include "shell/f_ecrase.h"
#include "shell/f_mps.h"
#include "shell/fenetres.h"
#include "shell/maintenance.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/commun/gestes_en_panne.h"
#include "tests/commun/livre_test.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

using forms::vbYes;
using test_commun::Essai;

class Pannes : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        Executer_sql("INSERT INTO Chapitres (num, code, libelle) VALUES (1, '01', 'Aides')");
        ASSERT_TRUE(Demarrer());
        shell::Enregistrer_fenetres_maintenance();
        f->Actualiser_actions();
        // An archive of today, for the import.
        h.answer(vbYes);
        h.on_show<shell::F_Arch2>([](shell::F_Arch2& w) { w.SSCommand1(0).User_click(); });
        Choisir("mnu_4");
        Messages();
        test_commun::Garder_livre(dossier, "garde");
    }
    // The book of the fixture back, and what the program read of it at start-up.
    void Remettre() {
        test_commun::Remettre_livre(dossier, "garde");
        store::Etat& e = store::etat();
        e.Code_niveau1.clear();
        e.Code_niveau2.clear();
        e.Exercice_courant = 2025;
    }
};

TEST_F(Pannes, EveryHandlerOfTheShellThatWritesTellsAFaultAndStays) {
    struct Cas {
        const char* nom;
        std::function<void(const Essai&)> scenario;
    };
    const std::vector<Cas> cas = {
        {"F_Arch2 archives the book (and opens it again)",
         [&](const Essai& essayer) {
             essayer({*f, [&] {
                          h.answer(vbYes);
                          h.answer(vbYes);  // the archive of the day replaced
                          h.on_show<shell::F_Arch2>([](shell::F_Arch2& w) { w.SSCommand1(0).User_click(); });
                          Choisir("mnu_4");
                      }});
         }},
        {"F_Arch2 imports an archive (and opens the book again)",
         [&](const Essai& essayer) {
             essayer({*f, [&] {
                          h.on_show<shell::F_ecrase>([](shell::F_ecrase& w) { w.SSCommand2(1).User_click(); });
                          h.on_show<shell::F_Arch2>([](shell::F_Arch2& w) { w.SSCommand1(2).User_click(); });
                          h.answer(vbYes);
                          h.answer(vbYes);
                          Choisir("mnu_Imp");
                      }});
         }},
        {"A_S stores a new fiscal year",
         [&](const Essai& essayer) {
             h.on_show<shell::A_S>([&](shell::A_S& w) {
                 w.Image1(1).Click();
                 essayer({w, [&] { w.Image2(0).User_click(); }, [&] { return w.Label1.Caption(); }});
             });
             Choisir("mnu_exerc");
         }},
        {"F_mps stores a code",
         [&](const Essai& essayer) {
             h.on_show<shell::F_mps>([&](shell::F_mps& w) {
                 w.Text1(2).Type("secret1");
                 w.Text1(3).Type("secret1");
                 essayer({w, [&] { w.Image1(2).User_click(); },
                          [&] { return w.Text1(2).Text() + "|" + w.Text1(3).Text(); }});
             });
             Choisir("mnu_verr");
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        test_commun::Chaque_etape_du_geste_en_panne(c.nom, h, [this] { Remettre(); }, c.scenario);
    }
    EXPECT_TRUE(f->Visible());
}

}  // namespace
}  // namespace test_shell
