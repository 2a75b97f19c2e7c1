// Every handler of the budget's windows that saves, deletes or reopens the database,
// with each of its steps failing in turn (busy, disk error, full disk, lasting faults, a failing rollback): the message
// says so, the window stays open with what was typed, the program goes on, and the
// same gesture then works.
#include <functional>
#include <string>
#include <vector>

#include "budget/articles.h"
#include "budget/commne.h"
#include "budget/d_fonct.h"
#include "budget/dairate.h"
#include "budget/fonction.h"
#include "budget/form2.h"
#include "budget/new_rect.h"
#include "budget/suppr_1.h"
#include "budget/suppr_2.h"
#include "budget/transf_2.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"
#include "tests/commun/gestes_en_panne.h"

namespace test_budget {
namespace {

using test_commun::Essai;
using test_commun::Inserer;

// Fixture with two chapters, three articles, receipts and expenses on A1, two Daïras, two
// establishments under the first Daïra and two functions, so each window opens with rows to list,
// save beside or delete.
class Pannes : public Base_budget {
protected:
    void SetUp() override {
        Base_budget::SetUp();
        c10 = Chapitre("10", "Dix");
        c20 = Chapitre("20", "Vingt");
        a1 = Article(c10, "A1", "Premier");
        Article(c10, "B2", "Second");
        Article(c20, "D1", "Destination");
        // A1 gets two receipts and two expenses, two of them on a later date than the default, so
        // the receipt and expense deletion windows have rows to click.
        Recette(a1, 5000);
        Recette(a1, 300, "02/01/2025");
        Depense(a1, 200);
        Depense(a1, 100, 3, -1, "03/01/2025");
        // The key of the first Daïra is kept so that both establishments below hang under it.
        const int64_t nord = Inserer("Dairate", {{"denom", "Nord"}, {"a_denom", "الشمال"}, {"ordre", 0}});
        Inserer("Dairate", {{"denom", "Sud"}, {"a_denom", "الجنوب"}, {"ordre", 1}});
        Inserer("Communes", {{"num_Daira", nord}, {"denom", "Ecole"}, {"a_denom", "مدرسة"}, {"niveau", 1}});
        Inserer("Communes", {{"num_Daira", nord}, {"denom", "Lycée"}, {"a_denom", "ثانوية"}, {"niveau", 3}});
        Inserer("FONCTIONS", {{"denom", "Agent"}, {"a_denom", "عون"}});
        Inserer("FONCTIONS", {{"denom", "Enseignant"}, {"a_denom", "أستاذ"}});
        store::etat().Retour_dialogue = 5;
        // Kept as the last step, after every row and the state value above are in place; the loop
        // at the end hands Remettre_livre to each case as its reset.
        Garder_livre();
    }

    // A window shown modally, `script` run in it.
    template <class F>
    void Ouvrir(const std::function<void(F&)>& script) {
        // The script is registered before Show, because a modal Show returns only once the window
        // is closed, too late to drive it.
        h.on_show<F>(script);
        F().Show(forms::vbModal);
    }
    template <class F>
    static std::string Saisie(F& w, std::initializer_list<int> boites) {
        std::string s;
        for (int i : boites) s += w.Text1(i).Text() + "|";
        return s;
    }

    // Keys of chapters 10 and 20 and of article A1, zero until SetUp fills them.
    int64_t c10 = 0, c20 = 0, a1 = 0;
};

TEST_F(Pannes, EveryHandlerOfTheBudgetsWindowsThatWritesTellsAFaultAndStays) {
    // Queues a Yes for the confirmation a delete asks; it is called inside each gesture so every
    // repeated attempt gets its own answer.
    auto oui = [this] { h.answer(forms::vbYes); };
    struct Cas {
        const char* nom;
        std::function<void(const Essai&)> scenario;
    };
    // Each case brings its window to the moment just before the writing gesture and hands essayer
    // the window, the gesture alone, and, for the cases that type, a function returning what was
    // typed.
    const std::vector<Cas> cas = {
        {"Form2, a new chapter (the database reopened before the save)",
         [&](const Essai& essayer) {
             Ouvrir<budget::Form2>([&](budget::Form2& w) {
                 w.Crecettes(0).User_click();
                 w.Text1(0).Type("30");
                 w.Text1(1).Type("Trente");
                 w.Text1(2).Type("ثلاثون");
                 // Only the click on Image1(0) is the gesture, so the typing above happens once
                 // while the gesture can be replayed on each failing step.
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return Saisie(w, {0, 1, 2}); }});
             });
         }},
        {"Form2 deletes a chapter",
         [&](const Essai& essayer) {
             // A third chapter with no article under it, the one whose row is clicked below.
             Inserer("Chapitres", {{"code", "90"}, {"libelle", "Vide"}});
             Ouvrir<budget::Form2>([&](budget::Form2& w) {
                 w.Grid1.User_click(2, 0);
                 essayer({w, [&] { oui(); w.Crecettes(2).User_click(); }});
             });
         }},
        {"Articles, a new article (the database reopened before the save)",
         [&](const Essai& essayer) {
             Ouvrir<budget::Articles>([&](budget::Articles& w) {
                 w.Crecettes(0).User_click();
                 w.Text1(0).Type("Z9");
                 w.Text1(1).Type("R9");
                 w.Text1(2).Type("Neuf");
                 w.Text1(3).Type("تسعة");
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return Saisie(w, {0, 1, 2, 3}); }});
             });
         }},
        {"Articles modifies an article",
         [&](const Essai& essayer) {
             Ouvrir<budget::Articles>([&](budget::Articles& w) {
                 w.Crecettes(1).User_click();
                 // Text sets the boxes directly, without the per-key handling Type goes through,
                 // so the row's other boxes keep the values the window loaded.
                 w.Text1(1).Text("R1");
                 w.Text1(2).Text("Deuxième");
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return Saisie(w, {0, 1, 2, 3}); }});
             });
         }},
        {"Fonction, a new function (the database reopened before the save)",
         [&](const Essai& essayer) {
             Ouvrir<budget::Fonction>([&](budget::Fonction& w) {
                 w.Crecettes(0).User_click();
                 w.Text1(0).Type("Directeur");
                 w.Text1(1).Type("مدير");
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return Saisie(w, {0, 1}); }});
             });
         }},
        {"Fonction deletes a function",
         [&](const Essai& essayer) {
             Ouvrir<budget::Fonction>([&](budget::Fonction& w) {
                 w.Grid1.User_click(1, 0);
                 essayer({w, [&] { oui(); w.Crecettes(2).User_click(); }});
             });
         }},
        {"Dairate, a new Daïra (the database reopened before the save)",
         [&](const Essai& essayer) {
             Ouvrir<budget::Dairate>([&](budget::Dairate& w) {
                 w.Crecettes(0).User_click();
                 w.Text1(0).Type("الشرق");
                 w.Text1(1).Type("Est");
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return Saisie(w, {0, 1}); }});
             });
         }},
        {"Dairate deletes a Daïra",
         [&](const Essai& essayer) {
             Ouvrir<budget::Dairate>([&](budget::Dairate& w) {
                 w.Grid1.User_click(1, 0);
                 essayer({w, [&] { oui(); w.Crecettes(2).User_click(); }});
             });
         }},
        {"Commne, a new establishment (the database reopened before the save)",
         [&](const Essai& essayer) {
             Ouvrir<budget::Commne>([&](budget::Commne& w) {
                 w.Crecettes(0).User_click();
                 w.Text1(0).Type("متوسطة");
                 w.Text1(1).Type("CEM Nord");
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return Saisie(w, {0, 1}); }});
             });
         }},
        {"Commne deletes an establishment",
         [&](const Essai& essayer) {
             Ouvrir<budget::Commne>([&](budget::Commne& w) {
                 w.Grid1.User_click(1, 0);
                 essayer({w, [&] { oui(); w.Crecettes(2).User_click(); }});
             });
         }},
        {"New_Rect, a receipt (the database reopened before the save)",
         [&](const Essai& essayer) {
             Ouvrir<budget::New_Rect>([&](budget::New_Rect& w) {
                 // Only the amount is typed; the date box keeps the date the window puts in it on
                 // opening.
                 w.Text1(1).Type("250");
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return Saisie(w, {0, 1}); }});
             });
         }},
        {"D_Fonct, an operating expense (the database reopened before the save)",
         [&](const Essai& essayer) {
             Ouvrir<budget::D_Fonct>([&](budget::D_Fonct& w) {
                 w.List3.User_click(0);
                 w.Image2(0).User_click();
                 w.Text1(1).Text("10");
                 w.Text1(2).Text("Encre");
                 // The amount and label are set directly, after the list item and Image2(0) clicks
                 // have prepared the entry.
                 essayer({w, [&] { w.Image1(0).User_click(); }, [&] { return Saisie(w, {0, 1, 2}); }});
             });
         }},
        {"Transf_2, a credit transfer (the database reopened before the save)",
         [&](const Essai& essayer) {
             Ouvrir<budget::Transf_2>([&](budget::Transf_2& w) {
                 // Source row, second Combo1 entry, destination row and amount are all chosen
                 // before the gesture; Image1(1) is clicked once, outside the replayed part.
                 w.Grid1.User_click(0, 0);
                 w.Combo1.User_click(1);
                 w.Grid2.User_click(0, 0);
                 w.Text1.Type("150");
                 w.Image1(1).User_click();
                 // This window's input lives in the single boxes Text1 and Text2, so the snapshot
                 // joins those rather than a Text1 array.
                 essayer({w, [&] { w.Image2(0).User_click(); }, [&] { return w.Text1.Text() + "|" + w.Text2.Text(); }});
             });
         }},
        {"Suppr_1 deletes a receipt",
         [&](const Essai& essayer) {
             Ouvrir<budget::Suppr_1>([&](budget::Suppr_1& w) {
                 w.Grid1.User_click(1, 1);
                 essayer({w, [&] { oui(); w.Image1(0).User_click(); }});
             });
         }},
        {"Suppr_2 deletes an operating expense",
         [&](const Essai& essayer) {
             // One more expense of type 3 with num_bord -1, like the one of 03/01/2025 made in
             // SetUp, dated the day after it.
             Inserer("Depenses", {{"Date", test_commun::Jour_de("04/01/2025")}, {"Num_Chapitre", c10},
                                  {"Num_Article", a1}, {"montant", 40.0}, {"Type_Dep", 3}, {"num_bord", -1}});
             Ouvrir<budget::Suppr_2>([&](budget::Suppr_2& w) {
                 w.Grid1.User_click(0, 1);
                 essayer({w, [&] { oui(); w.Image1(0).User_click(); }});
             });
         }},
    };
    // SCOPED_TRACE puts the case name on any failure inside; each case gets the harness,
    // Remettre_livre as its reset and its own scenario.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        test_commun::Chaque_etape_du_geste_en_panne(c.nom, h, [this] { Remettre_livre(); }, c.scenario);
    }
}

}  // namespace
}  // namespace test_budget
