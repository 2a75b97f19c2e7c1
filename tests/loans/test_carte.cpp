// The card's operations, driven headless from the card with the real dialogs:
// the road of an aid, a loan and its repayment and back; the cooperative sale
// and its repayment; the pending-file editor.
#include <gtest/gtest.h>

#include "beneficiaries/agents.h"
#include "coop/fenetres.h"
#include "coop/mvm_pr2.h"
#include "loans/f_pret.h"
#include "loans/fenetres.h"
#include "loans/remb.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "tests/loans/fixture.h"

namespace test_prets {
namespace {

using beneficiaries::Agents;
using V = std::vector<std::string>;

class Carte : public Base_prets {
protected:
    void SetUp() override {
        Base_prets::SetUp();
        forms::Vider_catalogue();
        loans::Enregistrer_fenetres_loans();
    }
    void TearDown() override {
        forms::Vider_catalogue();
        Base_prets::TearDown();
    }
    void Carte_ouverte(std::function<void(Agents&)> script) {
        h.on_show<Agents>(std::move(script));
        Agents().Show(forms::vbModal);
    }
    // What the card shows of the loans tab and the balance.
    static V Soldes(Agents& w) {
        return {w.Label2(12).Caption(), w.Label2(13).Caption(), w.Label2(14).Caption(), w.Label2(15).Caption(),
                w.Label1(9).Caption()};
    }
    static std::string M(double x) { return rt::Format(x, forms::Masque_montant); }
};

// One beneficiary, articles A (10 000.00) and B: an aid, a loan, a repayment
// of the loan while the last article picked is B, its cancellation, the
// deletion of the aid and of the loan. After each step the card, the totals
// and the credits are the figures worked out by hand; at the end the book is
// as it started.
TEST_F(Carte, The_road_of_an_aid_and_a_loan_and_back) {
    const int64_t a = Article("A", 10000, "Secours");
    const int64_t b = Article("B", 2000, "Logement");
    const int64_t ag = Agent("BENALI");
    const std::string debut = Livre();
    const std::string aujourdhui = rt::Date::today().dmy();
    store::Etat& e = store::etat();

    auto grant = [&](const char* montant) {
        h.on_show<loans::F_Pret>([=](loans::F_Pret& f) {
            f.Image2(0).Click();
            ASSERT_EQ(f.Article_choisi(), a);
            f.Text1(1).Text(montant);
            f.Image1(0).Click();
        });
    };
    Carte_ouverte([&](Agents& w) {
        // Aid 300.00.
        grant("300");
        w.SSTab1.User_click(1);
        w.Image4(1).User_click();
        EXPECT_EQ(Totaux(ag), (Totaux_agent{300, 300, ""}));
        EXPECT_DOUBLE_EQ(Credit(a), 9700);
        EXPECT_EQ(w.Nombre_aides, 1);
        EXPECT_EQ(w.Label2(12).Caption(), M(300));

        // Loan 5 000.00.
        grant("5000");
        w.SSTab1.User_click(2);
        w.Image4(2).User_click();
        EXPECT_EQ(Totaux(ag), (Totaux_agent{5300, 300, ""}));
        EXPECT_DOUBLE_EQ(Credit(a), 4700);
        EXPECT_EQ(Soldes(w), (V{M(300), M(5000), "", M(5000), M(5000) + " DA"}));

        // The last article picked elsewhere is B; the repayment of the loan
        // still gives its credit back to A.
        e.Article_courant = b;
        h.on_show<loans::Remb>([](loans::Remb& f) {
            f.Text1(1).Text("1200");
            f.Image1(0).Click();
        });
        w.Grid2.User_click(0, 1);
        w.Image4(3).User_click();
        EXPECT_EQ(Totaux(ag), (Totaux_agent{5300, 1500, aujourdhui}));
        EXPECT_DOUBLE_EQ(Credit(a), 5900);
        EXPECT_DOUBLE_EQ(Credit(b), 2000);
        EXPECT_EQ(Soldes(w), (V{M(300), M(5000), M(1200), M(3800), M(3800) + " DA"}));

        // Its cancellation.
        h.answer(forms::vbYes);
        w.Grid3.User_click(0, 1);
        w.Image2(3).User_click();
        EXPECT_EQ(Totaux(ag), (Totaux_agent{5300, 300, ""}));
        EXPECT_DOUBLE_EQ(Credit(a), 4700);
        EXPECT_EQ(w.Nombre_remb, 0);

        // The aid, then the loan, deleted.
        h.answer(forms::vbYes);
        w.SSTab1.User_click(1);
        w.Grid1.User_click(0, 1);
        w.Image2(1).User_click();
        EXPECT_EQ(Totaux(ag), (Totaux_agent{5000, 0, ""}));
        EXPECT_DOUBLE_EQ(Credit(a), 5000);
        h.answer(forms::vbYes);
        w.SSTab1.User_click(2);
        w.Grid2.User_click(0, 1);
        w.Image2(2).User_click();
        EXPECT_EQ(Soldes(w), (V{"", "", "", "", ""}));
    });
    EXPECT_EQ(Messages(),
              (V{"Tamervila|Dépense enregistrée avec succès", "Tamervila|Dépense enregistrée avec succès",
                 "Tamervila|Remboursement enregistré avec succès",
                 "Tamervila|Confirmer annulation \ndu remboursement Numéro : 1\nEnregistré en date  du  : " + aujourdhui +
                     "\nPour  un  montant  de   : " + rt::Trim(M(1200)) + "\n",
                 "Tamervila|Remboursement supprimé avec succès",
                 "Tamervila|Confirmer annulation \nDépense Numéro  : 1\nEnregistré le   : " + aujourdhui +
                     "\nD'un montant de : " + rt::Trim(M(300)) + "\n",
                 "Tamervila|Dépense suppressimée avec succès",
                 "Tamervila|Confirmer annulation \nDépense Numéro  : 1\nEnregistré le   : " + aujourdhui +
                     "\nD'un montant de : " + rt::Trim(M(5000)) + "\n",
                 "Tamervila|Dépense suppressimée avec succès"}));
    EXPECT_EQ(Livre(), debut);
}

// Fields longer than the 40 characters of a dialog slot reach the other side
// whole: the function and the establishment shown on the aid and loan dialog
// and on the repayment dialog, and the 50 characters of a product's
// designation in the sale the card records from the product-line dialog.
TEST_F(Carte, Fields_longer_than_a_dialog_slot_travel_whole) {
    const std::string fonction = "Inspecteur principal des affaires sociales de wilaya";
    const std::string etablissement = "Etablissement public hospitalier de Draa Ben Khedda";
    const std::string designation = "Huile d'olive vierge extra, première pression, 5 L";
    ASSERT_EQ(rt::Len(designation), 50u);
    const int64_t f = Inserer("FONCTIONS", {{"denom", fonction}});
    const int64_t c = Inserer("Communes", {{"denom", etablissement}, {"num_Daira", -1}, {"ordre", 1}});
    const int64_t ag = Agent("BENALI", false, 1000, 0);
    Executer("update AGENTS set Fonction = ?, num_commune = ? where num = ?", {f, c, ag});
    const int64_t a = Article("A", 10000);
    Depense(ag, 2, 1000, a);
    Inserer("Produits", {{"code", "H5"}, {"denom", designation}, {"cout", 900.0}, {"PV", 1000.0}, {"PV2", 1000.0},
                         {"Stock_actuel", 10.0}, {"flag_hist", 0}});
    coop::Enregistrer_fenetres_coop();
    Carte_ouverte([&](Agents& w) {
        h.on_show<loans::F_Pret>([&](loans::F_Pret& d) {
            EXPECT_EQ(rt::Trim(d.Label1(3).Caption()), fonction);
            EXPECT_EQ(rt::Trim(d.Label1(4).Caption()), etablissement);
            d.Image1(1).Click();
        });
        w.SSTab1.User_click(1);
        w.Image4(1).User_click();
        h.on_show<loans::Remb>([&](loans::Remb& d) {
            EXPECT_EQ(rt::Trim(d.Label1(2).Caption()), fonction);
            EXPECT_EQ(rt::Trim(d.Label1(3).Caption()), etablissement);
            d.Image1(1).Click();
        });
        w.SSTab1.User_click(2);
        w.Grid2.User_click(0, 1);
        w.Image4(3).User_click();
        h.on_show<coop::MVM_PR2>([](coop::MVM_PR2& d) {
            d.Grid1.User_click(0, 1);
            d.Text1(2).Text("2");
            d.SSCommand1(2).User_click();
        });
        w.SSTab1.User_click(3);
        w.Coop(1).User_click();
    });
    EXPECT_EQ(Valeur("select * from Depenses where Type_Dep = 21", "objet").to_text(), designation);
    EXPECT_EQ(Messages(), V{"Tamervila|Achat enregistré avec succès"});
}

TEST_F(Carte, A_loan_its_repayments_name_is_not_deleted_and_a_No_changes_nothing) {
    const int64_t a = Article("A", 10000);
    const int64_t ag = Agent("BENALI", false, 1000, 100);
    const int64_t pret = Depense(ag, 2, 1000, a);
    Remb(ag, 100, pret, a);
    const std::string avant = Livre();
    Carte_ouverte([&](Agents& w) {
        w.SSTab1.User_click(2);
        w.Grid2.User_click(0, 1);
        w.Image2(2).User_click();
        h.answer(forms::vbNo);
        w.Grid3.User_click(0, 1);
        w.Image2(3).User_click();
    });
    EXPECT_EQ(Messages()[0], "ATTENTION|Annulation non autorisée\nSuppression des remboursements requise");
    EXPECT_EQ(Messages().size(), 2u);  // the question, answered No
    EXPECT_EQ(Livre(), avant);
}

// The product-line dialog stands in here as its caller sees it: the answer
// in the slots.
TEST_F(Carte, A_cooperative_sale_and_its_repayment_leave_the_running_totals_alone) {
    const int64_t p = Inserer("Produits", {{"code", "R1"}, {"denom", "Riz"}, {"cout", 100.0}, {"PV", 150.5},
                                           {"PV2", 150.5}, {"Stock_actuel", 10.0}, {"flag_hist", 0}});
    const int64_t ag = Agent("BENALI", false, 800, 300);
    const std::string debut = Livre();
    std::string quantite = "3";
    bool repond = true;
    int ouvertures = 0;
    forms::Enregistrer_fenetre("MVM_PR2", [&] {
        ++ouvertures;
        store::Etat& e = store::etat();
        if (!repond) return;  // closed without its OK
        e.Params_dialogue[5] = std::to_string(p);
        e.Params_dialogue[6] = " Riz";
        e.Params_dialogue[7] = "05/03/2025";
        e.Params_dialogue[8] = quantite;
        e.Params_dialogue[9] = "150.50";
        e.Params_dialogue[10] = "OK";
    });
    auto stock = [&] { return Valeur("select * from Produits where num = ?", "Stock_actuel", {p}).to_double(); };
    Carte_ouverte([&](Agents& w) {
        w.SSTab1.User_click(3);
        w.Coop(1).User_click();
        EXPECT_DOUBLE_EQ(stock(), 7);
        EXPECT_EQ(w.L2(1).Caption(), M(451.5));
        EXPECT_TRUE(w.Coop(2).Visible());
        // A dialog closed any other way records nothing, whatever its last answer was.
        repond = false;
        w.Coop(1).User_click();
        EXPECT_EQ(Compter("select * from Depenses where Type_Dep = 21"), 1);

        // A repayment in the panel: above the due refused, then 200.00.
        w.Coop(3).User_click();
        ASSERT_TRUE(w.SSPanel7.Visible());
        EXPECT_FALSE(w.SSTab1.Enabled());
        w.Text7(1).Text("451.51");
        w.Image10(0).Click();
        w.Text7(1).Text("200");
        w.Image10(0).Click();
        EXPECT_FALSE(w.SSPanel7.Visible());
        EXPECT_EQ(w.L4(1).Caption(), M(251.5));
        EXPECT_EQ(Totaux(ag), (Totaux_agent{800, 300, ""}));

        // The sale cannot go while its repayment stands; once it is gone, it can.
        w.Coop(2).User_click();
        h.answer(forms::vbYes);
        w.Coop(4).User_click();
        h.answer(forms::vbYes);
        w.Coop(2).User_click();
        EXPECT_DOUBLE_EQ(stock(), 10);
        EXPECT_FALSE(w.Coop(2).Visible());

        // Above the stock: asked first; No records nothing, Yes the sale.
        repond = true;
        quantite = "12";
        h.answer(forms::vbNo);
        w.Coop(1).User_click();
        EXPECT_DOUBLE_EQ(stock(), 10);
        h.answer(forms::vbYes);
        w.Coop(1).User_click();
        EXPECT_DOUBLE_EQ(stock(), -2);

        // Read from the right, the card asks it in Arabic, its buttons too.
        forms::Libeller(w, 1);
        quantite = "20";
        h.answer(forms::vbNo);
        w.Coop(1).User_click();
        EXPECT_DOUBLE_EQ(stock(), -2);
        ASSERT_FALSE(h.boxes().empty());
        EXPECT_EQ(h.boxes().back().text, "الكمية تفوق المخزون المتوفر (-2)\nتأكيد الشراء ؟");
        EXPECT_NE(h.boxes().back().flags & forms::vbBoutons_du_texte, 0);
    });
    EXPECT_EQ(ouvertures, 5);
    const V m = Messages();
    EXPECT_EQ(m[0], "Tamervila|Achat enregistré avec succès");
    EXPECT_EQ(m[1], "Attention|Montant supérieur à la somme due");
    EXPECT_EQ(m[2], "Tamervila|Remboursement enregistré avec succès");
    EXPECT_EQ(m[3], "ATTENTION|Suppression non autorisée\nRemboursement déjà entamé ! ! !");
    EXPECT_EQ(m[4], "Confirmation|Confirmer suppression \ndu remboursement Numéro : 1");
    EXPECT_EQ(m[6], "Confirmation|Confirmer suppression \nde l'achat Numéro : 1");
    EXPECT_EQ(m[7], "Tamervila|Achat supprimé avec succès");
    EXPECT_EQ(m[8], "Confirmation|Quantité supérieure au stock disponible (10)\nConfirmer l'achat ?");
    EXPECT_EQ(Totaux(ag), (Totaux_agent{800, 300, ""}));
    (void)debut;
}

TEST_F(Carte, The_pending_file_editor_keeps_no_article_of_an_earlier_file) {
    const int64_t mariage = Article("M", 0, "Mariage");
    const int64_t ag = Agent("BENALI");
    // A file of the earlier program, its nature without an article.
    Inserer("Instces", {{"num_agent", ag}, {"Date", Jour("01/02/2024")}, {"objet", "Ancien"}, {"NB_P", 2.0}, {"N_Article", rt::Variant()},
                        {"suite", 0}});
    forms::Enregistrer_fenetre("Q_Art", [&] {
        store::Etat& e = store::etat();
        e.Article_courant = mariage;
        e.Libelle_article_choisi = "Mariage";
    });
    Carte_ouverte([&](Agents& w) {
        w.SSTab1.User_click(4);
        w.Image5(0).User_click();
        ASSERT_TRUE(w.SSPanel2.Visible());
        w.Image6(1).Click();
        EXPECT_EQ(w.Text11(1).Text(), "Mariage");
        w.Text11(2).Text("3");
        w.Text11(3).Text("31/04/2025");  // never left: checked at the save
        w.Image6(0).Click();
        EXPECT_TRUE(w.SSPanel2.Visible());
        w.Text11(3).Text("");
        w.Option3(1).Value(true);
        w.Image6(0).Click();
        EXPECT_FALSE(w.SSPanel2.Visible());
        ASSERT_EQ(w.Nombre_instances, 2);

        // The old file opened and saved as it stands: the article chosen for
        // the other file is not taken for it.
        w.Grid4.User_dblclick(0, 1);
        ASSERT_TRUE(w.SSPanel2.Visible());
        EXPECT_EQ(w.Text11(1).Text(), "Ancien");
        w.Image6(0).Click();
        EXPECT_TRUE(w.SSPanel2.Visible());
        w.Image6(2).Click();

        h.answer(forms::vbYes);
        w.Grid4.User_click(1, 1);
        w.Image5(2).User_click();
        EXPECT_EQ(w.Nombre_instances, 1);
    });
    EXPECT_EQ(Messages(), (V{"ATTENTION|Date incorrecte", "Tamervila|Sauvegarde effectuée avec succès",
                             "ATTENTION|Choisir la nature du dossier", "Tamervila|Confirmer suppression  de la Ligne 2",
                             "Tamervila|Ligne supprimée avec succès"}));
    EXPECT_EQ(Compter("select * from Instces where N_Article = ?", {mariage}), 0);
    EXPECT_TRUE(Valeur("select * from Instces", "N_Article").is_null());
}

}  // namespace
}  // namespace test_prets
