// The two slip registers, driven headless, and their service: the list by year
// and number, the recount in centimes, the notification, the deletion in one
// transaction, and what the register hands to the composition and the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ccp/aff_bord.h"
#include "ccp/bdetail.h"
#include "ccp/f_bord.h"
#include "ccp/fenetres.h"
#include "ccp/registre.h"
#include "platform/dao/panne.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "tests/ccp/livre_ccp.h"

namespace {

using test_commun::Cellules;
using V = std::vector<std::string>;

class Registre : public test_ccp::Livre_ccp {
protected:
    void SetUp() override {
        Livre_ccp::SetUp();
        // Called after the base SetUp and before any test opens a register, so both register
        // windows can be shown from here on.
        ccp::Enregistrer_fenetres_ccp();
        // Keys of the article and agent that every expense below is booked against; an expense
        // with -1 in place of the agent key has no agent.
        art = Article("4101");
        agent = Agent("BENALI", "AHMED", 1234567.0);
    }

    // Opens the register and runs the clerk's script in it.
    template <class F>
    void Ouvrir(std::function<void(F&)> script) {
        // The handler captures the script by reference; that holds because the modal Show below
        // returns before Ouvrir does.
        h.on_show<F>([&](F& f) { script(f); });
        F f;
        // Modal: the script runs inside this call, so each script must close the window itself,
        // which is why every script here ends by clicking Image1(5).
        f.Show(forms::vbModal);
    }

    // Every link, slip and payee of the book, to compare before and after.
    std::string Etat_du_livre() {
        // Builds one comparable string: each field's text is followed by ',', each row by ';',
        // each table by '|'. For example, expense 1 on slip 5 at page 1 gives "1,5,1,;".
        std::string s;
        // Each query is ordered by its key, so two reads of an unchanged book give the same
        // string.
        for (const char* sql : {"select num as a, num_bord as b, Page as c from Depenses order by num",
                                "select num as a, ordre as b, Nbre as c, montant as d, notif as e from Bordereaux order by num",
                                "select Num as a, Num_Bord as b, Num_Dep as c from Benefs order by Num"}) {
            dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql);
            for (; !rs.Eof(); rs.MoveNext()) {
                for (int i = 0; i < rs.FieldCount(); ++i) s += rs(i).Text() + ",";
                s += ";";
            }
            rs.Close();
            s += "|";
        }
        return s;
    }

    // Filled in SetUp; zero only until it runs.
    int64_t art = 0, agent = 0;
};

TEST_F(Registre, ListsTheSlipsOfItsKindByYearAndNumber) {
    // An empty register: one blank row, only new, recount and quit.
    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        // With no slip there is still one row of six blank cells.
        EXPECT_EQ(f.Grid1.Rows(), 1);
        EXPECT_EQ(Cellules(f.Grid1, 0), V(6, ""));
        // Image1 2, 3 and 4 are delete, display and notify, as the tests below use them; they need
        // a slip, so they are hidden with their labels.
        for (int i : {2, 3, 4}) EXPECT_FALSE(f.Image1(i).Visible() || f.Label1(i).Visible()) << i;
        for (int i : {0, 1, 5}) EXPECT_TRUE(f.Image1(i).Visible() && f.Label1(i).Visible()) << i;
        f.Grid1.User_dblclick(0, 0);
        f.Image1(5).User_click();
    });
    EXPECT_TRUE(h.boxes().empty());

    const int64_t d1 = Depense(1, agent, art, 1500.10, "02/03/2024");
    const int64_t d2 = Depense(2, agent, art, 250, "03/03/2024");
    const int64_t d3 = Depense(2, agent, art, 80, "04/01/2023");
    const int64_t f1 = Depense(3, -1, art, 40, "05/03/2024", "Fournitures");
    Bordereau(5, 2, "20/03/2024", "1", {d1, d2}, true);
    Bordereau(6, 1, "10/03/2024", "2", {f1});
    Bordereau(7, 9, "31/12/2023", "1", {d3});
    test_commun::Inserer("Bordereaux", {{"num", 8}, {"ordre", 1}, {"AA", 2024}, {"num_txt", rt::Variant()}});

    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        EXPECT_EQ(f.Titre1.Caption(), "Bordereaux (Dépenses ordinaires)");
        // Slips 5, 7 and 8 are ordinary; slip 6 has kind "2" and appears only in F_Bord2.
        ASSERT_EQ(f.Liste.Nombre(), 3);
        // Rows are sorted by year and then by order number, so the 2023 slip comes first although
        // its key is larger.
        EXPECT_EQ(Cellules(f.Grid1, 0), (V{" 2023", " 9", "31/12/2023", " 1", "80.00 ", ""}));
        EXPECT_EQ(Cellules(f.Grid1, 1), (V{" 2024", " 1", "", " 0", "0.00 ", ""}));  // a slip without kind is ordinary
        // 1500.10 + 250 gives "1 750.10 " with a space between thousands; two expenses, and the
        // notified flag shows as "OUI".
        EXPECT_EQ(Cellules(f.Grid1, 2), (V{" 2024", " 2", "20/03/2024", " 2", "1 750.10 ", "OUI"}));
        // The list keeps each row's slip key: row 2 maps back to slip 5.
        EXPECT_EQ(f.Liste.Cle(2), 5);
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(f.Image1(i).Visible()) << i;
        f.Image1(5).User_click();
    });
    Ouvrir<ccp::F_Bord2>([&](ccp::F_Bord2& f) {
        EXPECT_EQ(f.Titre1.Caption(), "Bordereaux (Dépenses de Fonctionnement)");
        // The operating register has no control box, so it can only be left through its own quit
        // image.
        EXPECT_FALSE(f.ControlBox());
        ASSERT_EQ(f.Liste.Nombre(), 1);
        EXPECT_EQ(Cellules(f.Grid1, 0), (V{" 2024", " 1", "10/03/2024", " 1", "40.00 ", ""}));
        f.Image1(5).User_click();
    });
}

TEST_F(Registre, DeletionGivesTheExpensesBackAndRefusesANotifiedSlip) {
    const int64_t d1 = Depense(1, agent, art, 100, "02/03/2024");
    const int64_t d2 = Depense(2, agent, art, 200, "03/03/2024");
    const int64_t d3 = Depense(2, agent, art, 300, "04/03/2024");
    const int64_t f1 = Depense(3, -1, art, 40, "05/03/2024", "Fournitures");
    const int64_t f2 = Depense(3, -1, art, 60, "06/03/2024", "Entretien");
    Bordereau(1, 1, "10/03/2024", "1", {d1}, true);
    Bordereau(2, 2, "11/03/2024", "1", {d2, d3});
    Bordereau(3, 3, "12/03/2024", "2", {f1, f2});
    Benef(1, 3, f1, "A", "B", 12, " /48", 40);
    Benef(2, 3, f2, "C", "D", 13, " /52", 60);
    Benef(3, 9, f2, "AUTRE", "SLIP", 14, " /56", 60);

    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        // The notified slip: refused before any question.
        f.Image1(2).User_click();
        EXPECT_EQ(Messages(), V{"ATTENTION|Suppression non autorisée ! ! !\nBordereau notifié ! ! !"});
        h.clear_boxes();
        // The other one, once the clerk says no, then yes.
        f.Grid1.User_click(1, 0);
        h.answer(forms::vbNo);
        f.Image1(2).User_click();
        EXPECT_EQ(Messages(), V{"Confirmation|Confirmer supression du bordereau N° 2/ Année 2024"});
        EXPECT_EQ(Lien(d2), "2/2");
        h.answer(forms::vbYes);
        f.Image1(2).User_click();
        EXPECT_EQ(Messages().back(), "Tamervila|Bordereau supprimé avec succès");
        // After the deletion the list is read again: only slip 1 remains.
        ASSERT_EQ(f.Liste.Nombre(), 1);
        EXPECT_EQ(f.Liste.Cle(0), 1);
        f.Image1(5).User_click();
    });
    // Freed expenses go back to no slip and no page.
    EXPECT_EQ(Lien(d2) + " " + Lien(d3), "-1/0 -1/0");
    EXPECT_EQ(Lien(d1), "1/1");
    EXPECT_EQ(Compter("select * from Bordereaux where num = 2"), 0);
    // The freed ordinary expenses are offered again for a new slip, d2 first.
    const std::vector<ccp::Depense_a_mandater> file = ccp::Depenses_a_mandater(ccp::Genre_bordereau::Ordinaire);
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].num, d2);

    // The operating slip goes with its payees, and no one else's; the last slip
    // gone leaves the empty view.
    h.answer(forms::vbYes);
    // No row is clicked, so the deletion acts on row 0, slip 3, and uses the yes answer queued
    // just before.
    Ouvrir<ccp::F_Bord2>([&](ccp::F_Bord2& f) {
        f.Image1(2).User_click();
        EXPECT_EQ(f.Liste.Nombre(), 0);
        // With the list empty, delete is hidden again, as in the empty register.
        EXPECT_FALSE(f.Image1(2).Visible());
        f.Image1(5).User_click();
    });
    EXPECT_EQ(Lien(f1) + " " + Lien(f2), "-1/0 -1/0");
    EXPECT_EQ(Compter("select * from Benefs"), 1);

    // The service reads the book, not the grid: a slip notified since is kept.
    store::etat().Base_donnees.Execute("update Bordereaux set notif = 1 where num = 1", dao::dbFailOnError);
    // Slip 1 was notified only in the table after the window closed; the service still refuses it.
    EXPECT_EQ(ccp::Supprimer_bordereau(1).etat, ccp::Suppression::Notifie);
    // An unknown key is reported, not treated as deleted.
    EXPECT_EQ(ccp::Supprimer_bordereau(99).etat, ccp::Suppression::Introuvable);
    EXPECT_EQ(Lien(d1), "1/1");
}

TEST_F(Registre, ADeletionThatFailsAtAnyStepLeavesTheBookAsItWas) {
    const int64_t f1 = Depense(3, -1, art, 40, "05/03/2024", "Fournitures");
    const int64_t f2 = Depense(3, -1, art, 60, "06/03/2024", "Entretien");
    Bordereau(3, 1, "12/03/2024", "2", {f1, f2});
    Benef(1, 3, f1, "A", "B", 12, " /48", 40);
    Benef(2, 3, f2, "C", "D", 13, " /52", 60);
    const std::string avant = Etat_du_livre();
    // Three kinds of fault in turn, so different steps fail in different ways.
    const dao::Panne pannes[] = {dao::Panne::Verrou, dao::Panne::Entree_sortie, dao::Panne::Disque_plein};
    int echecs = 0;
    // Each pass moves the fault one step further, until the deletion gets past all its steps.
    for (int n = 1;; ++n) {
        dao::Panne_injectee panne(n, pannes[n % 3]);
        const ccp::Bordereau_supprime r = ccp::Supprimer_bordereau(3);
        if (r.etat == ccp::Suppression::Faite) {
            // Success is allowed only while the fault is still pending, that is, when the deletion
            // finished before reaching step n.
            EXPECT_TRUE(dao::Panne_en_attente()) << "deleted through the fault of step " << n;
            break;
        }
        ++echecs;
        ASSERT_EQ(r.etat, ccp::Suppression::Echec) << n;
        // Every failed pass must leave every link, slip and payee exactly as before.
        ASSERT_EQ(Etat_du_livre(), avant) << "step " << n;
    }
    EXPECT_GE(echecs, 5);  // begin, the read, the links, the payees, the row, the commit
    // The pass that succeeded removed both payees of slip 3.
    EXPECT_EQ(Compter("select * from Benefs"), 0);

    // In the window: the error, and the grid as it was.
    const int64_t d = Depense(1, agent, art, 10, "05/03/2024");
    Bordereau(4, 2, "13/03/2024", "1", {d});
    const std::string avant_fenetre = Etat_du_livre();
    h.answer(forms::vbYes);
    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        // The fault is armed inside the window, so the click's third step fails.
        dao::Panne_injectee panne(3, dao::Panne::Disque_plein);
        f.Image1(2).User_click();
        // The failed deletion keeps the row in the grid.
        EXPECT_EQ(f.Liste.Nombre(), 1);
        f.Image1(5).User_click();
    });
    // The window reports the error number and an aborted save, and the book is unchanged.
    EXPECT_EQ(Messages().back().rfind("Tamervila|Erreur N°  3026\n", 0), 0u) << Messages().back();
    EXPECT_NE(Messages().back().find("\nSauvegarde avortée"), std::string::npos);
    EXPECT_EQ(Etat_du_livre(), avant_fenetre);
}

// The recount rewrites a slip only when its count or its total in centimes differ
// from its expenses', and tells only those rows.
TEST_F(Registre, RecountRewritesOnlyTheSlipsThatDisagreeInCentimes) {
    const double tiers = 0.1 + 0.2;  // 0.30000000000000004: 30 centimes all the same
    const int64_t a1 = Depense(1, agent, art, 0.1, "01/03/2024"), a2 = Depense(1, agent, art, 0.2, "01/03/2024");
    const int64_t b1 = Depense(1, agent, art, 500, "01/03/2024");
    const int64_t c1 = Depense(1, agent, art, 12.5, "01/03/2024"), c2 = Depense(1, agent, art, 7.25, "01/03/2024");
    const int64_t e1 = Depense(1, agent, art, 99, "01/03/2024");
    Bordereau(1, 1, "02/03/2024", "1", {a1, a2});
    Bordereau(2, 2, "02/03/2024", "1", {b1});
    Bordereau(3, 3, "02/03/2024", "1", {c1});  // c2 joins it afterwards
    Bordereau(4, 4, "02/03/2024", "1", {e1});
    // The slip stores 0.3, while its expenses sum to 0.1 + 0.2; the bits differ, but both round to
    // 30 centimes, so this slip must count as agreeing.
    store::etat().Base_donnees.Execute("update Bordereaux set montant = ? where num = 1", dao::dbFailOnError,
                                       {0.3});  // the sum of its expenses is 0.30000000000000004
    // c2 moves to slip 3, so it now holds two expenses totalling 19.75 while 12.5 is still stored.
    store::etat().Base_donnees.Execute("update Depenses set num_bord = 3 where num = ?", dao::dbFailOnError, {c2});
    // Slip 4 loses its only expense, so its stored count of 1 and total of 99 no longer agree.
    store::etat().Base_donnees.Execute("delete from Depenses where num = ?", dao::dbFailOnError, {e1});
    ASSERT_NE(Valeur("select sum(montant) as s from Depenses where num_bord = 1", "s").to_double(), 0.3);
    ASSERT_EQ(Valeur("select sum(montant) as s from Depenses where num_bord = 1", "s").to_double(), tiers);

    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        // The selected slip alone: the first, which agrees.
        f.Image1(0).User_click();
        EXPECT_TRUE(f.SSPanel3.Visible());
        EXPECT_FALSE(f.SSPanel1.Enabled());
        EXPECT_TRUE(f.SSOption1(0).Value());
        // Image2(2) runs the recount, closes the panel and enables the main panel again.
        f.Image2(2).User_click();
        EXPECT_EQ(Messages(), V{"Tamervila|Réactualisation teminée avec succcès"});
        EXPECT_FALSE(f.SSPanel3.Visible());
        EXPECT_TRUE(f.SSPanel1.Enabled());
        h.clear_boxes();

        // Every slip: the third and the fourth are told and rewritten.
        f.Image1(0).User_click();
        // Option 1 recounts every slip of the register.
        f.SSOption1(1).User_click();
        f.Image2(2).User_click();
        EXPECT_EQ(Messages(), (V{"Tamervila|Ligne N°  3 réactualisée", "Tamervila|Ligne N°  4 réactualisée",
                                 "Tamervila|Réactualisation teminée avec succcès"}));
        EXPECT_EQ(h.boxes()[0].flags, forms::vbOKOnly);
        // The grid shows the rewritten figures: slip 3 with 2 expenses and 19.75, slip 4 with 0
        // and 0.00.
        EXPECT_EQ(Cellules(f.Grid1, 2)[3], " 2");
        EXPECT_EQ(Cellules(f.Grid1, 2)[4], "19.75 ");
        EXPECT_EQ(Cellules(f.Grid1, 3)[3], " 0");
        EXPECT_EQ(Cellules(f.Grid1, 3)[4], "0.00 ");
        // After a full recount the selection is back on row 0.
        EXPECT_EQ(f.Ligne_choisie(), 0);
        h.clear_boxes();

        // Once agreed, a recount tells nothing more.
        f.Image1(0).User_click();
        f.Image2(2).User_click();
        EXPECT_EQ(Messages(), V{"Tamervila|Réactualisation teminée avec succcès"});
        f.Image1(5).User_click();
    });
    // The slip that agreed in centimes kept its stored figures to the bit.
    EXPECT_EQ(Valeur("select montant from Bordereaux where num = 1", "montant").to_double(), 0.3);
    EXPECT_EQ(Valeur("select Nbre from Bordereaux where num = 3", "Nbre").to_long(), 2);
    EXPECT_DOUBLE_EQ(Valeur("select montant from Bordereaux where num = 3", "montant").to_double(), 19.75);
    EXPECT_EQ(Valeur("select Nbre from Bordereaux where num = 4", "Nbre").to_long(), 0);

    // An operating slip is recounted by its own register only, and the whole
    // recount is one transaction.
    const int64_t f1 = Depense(3, -1, art, 40, "05/03/2024");
    // Operating slip 5 is created empty, then f1 is moved onto it, so its stored count and total
    // disagree.
    Bordereau(5, 5, "06/03/2024", "2", {});
    store::etat().Base_donnees.Execute("update Depenses set num_bord = 5 where num = ?", dao::dbFailOnError, {f1});
    // Slips 1 and 2 now disagree on their count, giving the ordinary recount two gaps.
    store::etat().Base_donnees.Execute("update Bordereaux set Nbre = 7 where num in (1, 2)", dao::dbFailOnError);
    // This operating-kind call with 2 reports no gap, although slip 2 now disagrees.
    EXPECT_EQ(ccp::Recompter_bordereaux(ccp::Genre_bordereau::Fonctionnement, 2).ecarts.size(), 0u);
    const std::string avant = Etat_du_livre();
    // As with the deletion, the fault moves one step each pass until the whole recount gets past
    // it; each failure reports a full disk and leaves the book unchanged.
    for (int n = 1;; ++n) {
        dao::Panne_injectee panne(n, dao::Panne::Disque_plein);
        const ccp::Recomptage r = ccp::Recompter_bordereaux(ccp::Genre_bordereau::Ordinaire);
        if (r.ok) {
            EXPECT_TRUE(dao::Panne_en_attente()) << "recounted through the fault of step " << n;
            EXPECT_EQ(r.ecarts.size(), 2u);
            break;
        }
        EXPECT_EQ(r.erreur, dao::errDiskFull);
        ASSERT_EQ(Etat_du_livre(), avant) << "step " << n;
    }
    // The operating recount sees only slip 5: 40 becomes 4000 centimes.
    const ccp::Recomptage r = ccp::Recompter_bordereaux(ccp::Genre_bordereau::Fonctionnement);
    ASSERT_EQ(r.ecarts.size(), 1u);
    EXPECT_EQ(r.ecarts[0].cle, 5);
    EXPECT_EQ(r.ecarts[0].centimes, 4000);
}

TEST_F(Registre, NotificationGoesBothWaysAndDecidesTheDeletion) {
    const int64_t d = Depense(1, agent, art, 100, "02/03/2024");
    Bordereau(1, 4, "10/03/2024", "1", {d});
    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        // Image1(4) opens the notify panel on the selected slip, shows its number and date, and
        // disables the main panel.
        f.Image1(4).User_click();
        EXPECT_TRUE(f.SSPanel2.Visible());
        EXPECT_FALSE(f.SSPanel1.Enabled());
        EXPECT_EQ(f.Label4(4).Caption(), "Bordereau N° : 4");
        EXPECT_EQ(f.Label4(7).Caption(), "Du : 10/03/2024");
        EXPECT_TRUE(f.Label4(8).Visible());
        EXPECT_FALSE(f.Label4(9).Visible());
        // Image2(0) flips the flag in the table and the grid's column 5 together.
        f.Image2(0).User_click();
        EXPECT_EQ(Messages().back(), "Tamervila|Bordereau norifié");
        EXPECT_EQ(f.Grid1.TextMatrix(0, 5), "OUI");
        EXPECT_FALSE(f.SSPanel2.Visible());
        EXPECT_EQ(Valeur("select notif from Bordereaux", "notif").to_long(), 1);

        // Once notified, the slip can no longer be deleted.
        f.Image1(2).User_click();
        EXPECT_EQ(Messages().back(), "ATTENTION|Suppression non autorisée ! ! !\nBordereau notifié ! ! !");

        f.Image1(4).User_click();
        EXPECT_FALSE(f.Label4(8).Visible());
        EXPECT_TRUE(f.Label4(9).Visible());
        f.Image2(1).User_click();  // closed: nothing changes
        EXPECT_EQ(f.Grid1.TextMatrix(0, 5), "OUI");
        f.Image1(4).User_click();
        f.Image2(0).User_click();
        EXPECT_EQ(Messages().back(), "Tamervila|Notification annulée");
        EXPECT_EQ(f.Grid1.TextMatrix(0, 5), "");
        EXPECT_EQ(Valeur("select notif from Bordereaux", "notif").to_long(), 0);

        // A slip gone meanwhile.
        store::etat().Base_donnees.Execute("delete from Bordereaux", dao::dbFailOnError);
        f.Image1(4).User_click();
        f.Image2(0).User_click();
        EXPECT_EQ(Messages().back(), "Tamervila|Opération avortée");
        h.answer(forms::vbYes);
        f.Image1(2).User_click();
        EXPECT_EQ(Messages().back(), "Tamervila|Opération avortée");
        // After the aborted deletion the list is read again and comes back empty.
        EXPECT_EQ(f.Liste.Nombre(), 0);
        f.Image1(5).User_click();
    });
}

TEST_F(Registre, NewSlipReloadsOnlyAfterASavedSlip) {
    // No aid or loan waits: the message, and no composition.
    Depense(3, -1, art, 40, "05/03/2024");
    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        f.Image1(1).User_click();
        EXPECT_EQ(Messages(), V{"Tamervila|Aucune dépense à mandater"});
        EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
        f.Image1(5).User_click();
    });
    // No composition window was opened at all.
    EXPECT_EQ(std::count(h.shown().begin(), h.shown().end(), "BDetail"), 0);
    // Every expense is now on slip 9, so the operating register has nothing either.
    store::etat().Base_donnees.Execute("update Depenses set num_bord = 9", dao::dbFailOnError);
    h.clear_boxes();
    Ouvrir<ccp::F_Bord2>([&](ccp::F_Bord2& f) {
        f.Image1(1).User_click();
        EXPECT_EQ(Messages(), V{"Tamervila|Aucune dépense de fonctionnement à mandater"});
        f.Image1(5).User_click();
    });

    const int64_t d = Depense(1, agent, art, 100, "02/03/2024");
    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        // An answer of 22 left from before, and a composition closed from its
        // title bar: the register does not reload (a slip written meanwhile by
        // another way stays out of its list).
        store::etat().Retour_dialogue = 22;
        h.on_show<ccp::BDetail>([&](ccp::BDetail& c) {
            test_commun::Inserer("Bordereaux", {{"num", 50}, {"ordre", 50}, {"num_txt", "1"}, {"AA", 2023}});
            c.User_close();
        });
        f.Image1(1).User_click();
        // The list was not read again, so slip 50, inserted meanwhile, is still absent.
        EXPECT_EQ(f.Liste.Nombre(), 0);

        // A saved slip: the list is read again.
        h.on_show<ccp::BDetail>([&](ccp::BDetail& c) {
            c.Grid1.User_dblclick(0, 0);
            c.Text1.Text("15/03/2024");
            c.Image1(4).User_click();
            c.Image2(0).User_click();
        });
        f.Image1(1).User_click();
        // Now the list is reread: slip 50 (2023) in row 0, the new 2024 slip with order 1 in row
        // 1.
        ASSERT_EQ(f.Liste.Nombre(), 2);
        EXPECT_EQ(Cellules(f.Grid1, 1)[1], " 1");
        f.Image1(5).User_click();
    });
    // The saved slip took key 51, after 50.
    EXPECT_EQ(Lien(d), "51/1");
}

TEST_F(Registre, DisplayIsOpenedOnTheSelectedSlip) {
    const int64_t d = Depense(1, agent, art, 100, "02/03/2024");
    const int64_t f1 = Depense(3, -1, art, 40, "05/03/2024");
    Bordereau(11, 1, "10/03/2024", "1", {});
    Bordereau(12, 2, "11/03/2024", "1", {d});
    Bordereau(13, 3, "12/03/2024", "2", {f1});
    store::Etat& e = store::etat();
    std::vector<std::string> vus;
    h.on_every_show("Aff_Bord", [&](forms::Form&) { vus.push_back("Aff_Bord " + rt::Str(e.Bordereau_affiche) + " " + e.Texte_travail + " " + e.Texte_auxiliaire); });
    h.on_every_show("Aff_Brd2", [&](forms::Form&) { vus.push_back("Aff_Brd2 " + rt::Str(e.Bordereau_affiche) + " " + e.Texte_travail + " " + e.Texte_auxiliaire); });
    Ouvrir<ccp::F_Bord>([&](ccp::F_Bord& f) {
        // Row 1, column 2 is slip 12; Image1(3) then opens its display.
        f.Grid1.User_click(1, 2);
        f.Image1(3).User_click();
        // Double-clicking row 0 opens the display of slip 11 directly.
        f.Grid1.User_dblclick(0, 0);
        f.Image1(5).User_click();
    });
    Ouvrir<ccp::F_Bord2>([&](ccp::F_Bord2& f) {
        f.Grid1.User_dblclick(0, 0);
        f.Image1(5).User_click();
    });
    // Each display gets the order number, the slip date and the slip key: slip 12 gives " 2",
    // "11/03/2024" and "12".
    EXPECT_EQ(vus, (V{"Aff_Bord  2 11/03/2024 12", "Aff_Bord  1 10/03/2024 11", "Aff_Brd2  3 12/03/2024 13"}));
}

}  // namespace
