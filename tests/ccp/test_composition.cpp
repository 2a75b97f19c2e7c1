// The two slip compositions, driven headless: the queue, ticks and totals, the
// checks of "validate", the payee panel, and the save of a slip with its links,
// its number and its payees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccp/bdetail.h"
#include "ccp/bdetail2.h"
#include "platform/dao/panne.h"
#include "platform/forms/catalogue.h"
#include "ccp/fenetres.h"
#include "store/etat.h"
#include "store/outils.h"
#include "tests/ccp/livre_ccp.h"

namespace {

using test_commun::Cellules;

// Fixture for the compositions. Composer opens BDetail or BDetail2 and runs the clerk's script
// once the window is shown.
class Composition : public test_ccp::Livre_ccp {
protected:
    // Opens BDetail (or BDetail2) and runs the clerk's script in it.
    template <class F>
    void Composer(std::function<void(F&)> script) {
        h.on_show<F>([&](F& f) { script(f); });
        F f;
        f.Show(forms::vbModal);
    }
};

// Ticks the rows of the grid, one by one, with the tick picture.
template <class F>
void Cocher(F& f, std::initializer_list<int> lignes) {
    // Image1(0) ticks the current row, so each row is selected by a click first.
    for (int r : lignes) {
        f.Grid1.User_click(r, 0);
        f.Image1(0).User_click();
    }
}

TEST_F(Composition, TwoOfThreeExpensesMakeSlipOneOfTheYear) {
    const int64_t art = Article("4101");
    const int64_t a1 = Agent("BENALI", "AHMED", 1234567.0), a2 = Agent("KHELIFI", "NADIA", 7654321.0);
    const int64_t d1 = Depense(1, a1, art, 1500.10, "02/03/2024");
    const int64_t d2 = Depense(2, a2, art, 3000, "05/03/2024");
    const int64_t d3 = Depense(2, a1, art, 0.20, "01/03/2024");
    // Retour_dialogue starts at 5 so the test can see the window set it: 22 after a save, 0 after
    // a close.
    store::etat().Retour_dialogue = 5;

    Composer<ccp::BDetail>([&](ccp::BDetail& f) {
        // Queue in date order, with article, names and amounts.
        ASSERT_EQ(f.Liste.Nombre(), 3);
        // The queue is in date order, so d3 (01/03) is row 0 and d1 is row 1. Amounts under 1 show
        // no leading zero (".20 ").
        EXPECT_EQ(Cellules(f.Grid1, 0), (std::vector<std::string>{" 1", "01/03/2024", "4101", " BENALI", " AHMED", ".20 ", ""}));
        EXPECT_EQ(f.Liste.Cle(1), d1);
        // The queue total is 1500.10 + 3000 + 0.20 = 4 500.30.
        EXPECT_EQ(f.Label4(2).Caption(), "4 500.30 ");
        Cocher(f, {1, 2});
        // A ticked row shows its amount in column 6. The ticked count and total follow: 1500.10 +
        // 3000 = 4 500.10.
        EXPECT_EQ(f.Grid1.TextMatrix(1, 6), "1 500.10");
        EXPECT_EQ(f.Label4(19).Caption(), " 2");
        EXPECT_EQ(f.Label4(8).Caption(), "4 500.10 ");
        f.Text1.Text("15/03/2024");
        // Validate checks the date and the ticks, then opens the confirmation panel with the next
        // number, the date, the count and the total.
        f.Image1(4).User_click();
        ASSERT_TRUE(f.SSPanel2.Visible());
        EXPECT_FALSE(f.SSPanel1.Enabled());
        EXPECT_EQ(f.Label4(11).Caption(), " 1");
        EXPECT_EQ(f.Label4(12).Caption(), "15/03/2024");
        EXPECT_EQ(f.Label4(14).Caption(), " 2");
        EXPECT_EQ(f.Label4(16).Caption(), "4 500.10 ");
        // Image2(0) confirms and saves.
        f.Image2(0).User_click();
    });

    EXPECT_EQ(store::etat().Retour_dialogue, 22);
    EXPECT_EQ(Messages().back(), "Tamervila|Bordereau sauvegardé avec succès");
    ASSERT_EQ(Compter("select * from Bordereaux"), 1);
    EXPECT_EQ(Valeur("select * from Bordereaux", "num").to_long(), 1);
    EXPECT_EQ(Valeur("select * from Bordereaux", "ordre").to_long(), 1);
    EXPECT_EQ(Valeur("select * from Bordereaux", "num_txt").to_text(), "1");
    EXPECT_EQ(Valeur("select * from Bordereaux", "Date").to_text(), "15/03/2024");
    // Day, month and year are stored apart: 15 × 10000 + 3 × 100 + 2024 − 2024 = 150300.
    EXPECT_EQ(Valeur("select * from Bordereaux", "JJ").to_long() * 10000 +
                  Valeur("select * from Bordereaux", "MM").to_long() * 100 +
                  Valeur("select * from Bordereaux", "AA").to_long() - 2024,
              150300);
    EXPECT_EQ(Valeur("select * from Bordereaux", "Nbre").to_long(), 2);
    EXPECT_DOUBLE_EQ(Valeur("select * from Bordereaux", "montant").to_double(), 4500.10);
    // A new slip is not notified.
    EXPECT_NE(Valeur("select * from Bordereaux", "notif").to_long(), 1);
    EXPECT_EQ(Lien(d1), "1/1");
    EXPECT_EQ(Lien(d2), "1/1");
    // The unticked line stays unlinked.
    EXPECT_EQ(Lien(d3), "-1/0");

    // The next composition lists only the third, and an operating slip of the
    // same year takes the next number of the one sequence.
    const int64_t f3 = Depense(3, -1, art, 80, "10/03/2024", "Fournitures");
    Composer<ccp::BDetail>([&](ccp::BDetail& f) {
        ASSERT_EQ(f.Liste.Nombre(), 1);
        EXPECT_EQ(f.Liste.Cle(0), d3);
        f.Image1(5).User_click();
    });
    // Closing without saving left Retour_dialogue at 0.
    EXPECT_EQ(store::etat().Retour_dialogue, 0);
    Composer<ccp::BDetail2>([&](ccp::BDetail2& f) {
        ASSERT_EQ(f.Liste.Nombre(), 1);
        // A double click opens the payee panel. Enter moves from box to box and accepts in the
        // last one.
        f.Grid1.User_dblclick(0, 0);
        f.Text2(0).Type("12\r");
        f.Text2(1).Type("X\r");
        f.Text2(2).Type("Y\r");
        f.Text1.Text("20/12/2024");
        f.Image1(2).User_click();
        // Number 2, because operating and ordinary slips of one year share a single sequence.
        EXPECT_EQ(f.Label4(11).Caption(), " 2");
        f.Image2(0).User_click();
    });
    // The slip got key 2 and number 2.
    EXPECT_EQ(Lien(f3), "2/2");
    EXPECT_EQ(Valeur("select * from Bordereaux where num = 2", "num_txt").to_text(), "2");
}

TEST_F(Composition, NumberingIsPerYearOverBothKindsAndKeysFollowTheTable) {
    // Slips already saved: keys 4 and 9, numbers 1 and 3 in 2024, 7 in 2023.
    test_commun::Inserer("Bordereaux", {{"num", 4}, {"ordre", 1}, {"num_txt", "1"}, {"AA", 2024}});
    test_commun::Inserer("Bordereaux", {{"num", 9}, {"ordre", 3}, {"num_txt", "2"}, {"AA", 2024}});
    test_commun::Inserer("Bordereaux", {{"num", 2}, {"ordre", 7}, {"num_txt", "1"}, {"AA", 2023}});
    // The next number is the year's highest ordre plus one: 3 + 1 = 4 in 2024, 7 + 1 = 8 in 2023,
    // and 1 for a year with no slip. num_txt plays no part.
    EXPECT_EQ(ccp::Numero_bordereau_suivant(2024), 4);
    EXPECT_EQ(ccp::Numero_bordereau_suivant(2023), 8);
    EXPECT_EQ(ccp::Numero_bordereau_suivant(2025), 1);

    const int64_t art = Article("4101");
    const int64_t d = Depense(1, Agent("A", "B", 1234567.0), art, 10, "01/01/2023");
    // The save goes directly through the service. The key follows the highest num (9 → 10), and
    // the number follows the 2023 sequence (8).
    const ccp::Bordereau_enregistre r =
        ccp::Enregistrer_bordereau({ccp::Genre_bordereau::Ordinaire, rt::Date{2023, 6, 30}, {{d, 1, {}}}});
    ASSERT_TRUE(r.ok) << r.description;
    EXPECT_EQ(r.cle, 10);
    EXPECT_EQ(r.numero, 8);
    EXPECT_EQ(Lien(d), "10/8");
}

TEST_F(Composition, OperatingSlipWritesItsPayeesWithTheSlip) {
    // An older payee with key 7 on another slip pushes the new payee keys to 8 and 9.
    test_commun::Inserer("Benefs", {{"Num", 7}, {"Num_Bord", 99}, {"Nom", "ANCIEN"}});
    const int64_t art = Article("6101");
    const int64_t f1 = Depense(3, -1, art, 250.5, "02/04/2024", "Fournitures de bureau");
    const int64_t f2 = Depense(3, -1, art, 1000, "03/04/2024", "Entretien");
    Depense(3, -1, art, 40, "04/04/2024", "Reste");

    Composer<ccp::BDetail2>([&](ccp::BDetail2& f) {
        ASSERT_EQ(f.Liste.Nombre(), 3);
        EXPECT_EQ(Cellules(f.Grid1, 0),
                  (std::vector<std::string>{" 1", "02/04/2024", " Fournitures de bureau", "250.50 ", "", "", ""}));
        // Line 2 first, a payee whose account is above 2^31.
        f.Grid1.User_click(1, 0);
        f.Image1(0).User_click();
        // Ticking an operating line opens the payee panel and locks the list. The panel shows the
        // line's date, object and amount.
        ASSERT_TRUE(f.SSPanel3.Visible());
        EXPECT_FALSE(f.SSPanel1.Enabled());
        EXPECT_EQ(f.Label4(28).Caption(), "03/04/2024");
        EXPECT_EQ(f.Label4(27).Caption(), "Entretien");
        EXPECT_EQ(f.Label4(26).Caption(), "1 000.00 ");
        f.Text2(0).Type("987654");
        // The key label follows the account as it is typed.
        EXPECT_EQ(f.Label4(29).Caption(), store::Cle_CCP("987654"));
        f.Text2(0).Type("32109\r");  // the 11th digit does not fit the box
        // The box holds 10 digits, so the eleventh is dropped. 9876543210 is above 2^31 − 1 and
        // must be kept whole.
        EXPECT_EQ(f.Text2(0).Text(), "9876543210");
        f.Text2(1).Type("ben ali~\r");  // letters only become capitals
        f.Text2(2).Type("karim\r");  // Enter in the last box accepts
        EXPECT_FALSE(f.SSPanel3.Visible());
        // The surname is in capitals, the first name gets a capital first letter, and the account
        // goes in column 6.
        EXPECT_EQ(Cellules(f.Grid1, 1),
                  (std::vector<std::string>{" 2", "03/04/2024", " Entretien", "1 000.00 ", " BEN ALI~", " Karim", "9876543210 "}));
        f.Grid1.User_click(0, 0);
        f.Image1(0).User_click();
        f.Text2(0).Type("1234567");
        f.Text2(1).Type("saïdi");
        f.Text2(2).Type("Zoé");
        // Image3(0) accepts the panel, as Enter in the last box does.
        f.Image3(0).User_click();
        EXPECT_EQ(f.Label4(19).Caption(), " 2");
        // Two lines: 250.50 + 1000 = 1 250.50.
        EXPECT_EQ(f.Label4(8).Caption(), "1 250.50 ");
        f.Text1.Text("30/04/2024");
        f.Image1(2).User_click();
        f.Image2(0).User_click();
    });

    EXPECT_EQ(store::etat().Retour_dialogue, 22);
    EXPECT_EQ(Lien(f1), "1/1");
    EXPECT_EQ(Lien(f2), "1/1");
    EXPECT_DOUBLE_EQ(Valeur("select * from Bordereaux", "montant").to_double(), 1250.5);
    ASSERT_EQ(Compter("select * from Benefs where Num_Bord = 1"), 2);
    // In grid order, with keys following the highest one.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Benefs where Num_Bord = 1 order by Num");
    EXPECT_EQ(rs("Num").Long(), 8);
    EXPECT_EQ(rs("Num_Dep").Long(), f1);
    // Accented letters are turned to capitals too.
    EXPECT_EQ(rs("Nom").Text(), "SAÏDI");
    EXPECT_EQ(rs("Prenom").Text(), "Zoé");
    EXPECT_EQ(rs("CCP").Long(), 1234567);
    EXPECT_EQ(rs("Clef").Text(), store::Cle_CCP("1234567"));
    EXPECT_DOUBLE_EQ(rs("Montant").Double(), 250.5);
    rs.MoveNext();
    EXPECT_EQ(rs("Num").Long(), 9);
    EXPECT_EQ(rs("Num_Dep").Long(), f2);
    EXPECT_EQ(rs("Nom").Text(), "BEN ALI~");
    EXPECT_EQ(rs("Prenom").Text(), "Karim");
    // The 10-digit account is read back whole.
    EXPECT_EQ(rs("CCP").Long(), 9876543210);
    EXPECT_EQ(rs("Clef").Text(), store::Cle_CCP("9876543210"));
    rs.Close();
}

TEST_F(Composition, AMissingExpenseAbortsTheWholeSlip) {
    const int64_t art = Article("4101");
    const int64_t a = Agent("BENALI", "AHMED", 1234567.0);
    const int64_t d1 = Depense(1, a, art, 100, "02/03/2024");
    const int64_t d2 = Depense(2, a, art, 200, "03/03/2024");
    const int64_t d3 = Depense(2, a, art, 300, "04/03/2024");
    // Retour_dialogue starts at 22 to show that a failed save resets it to 0.
    store::etat().Retour_dialogue = 22;

    Composer<ccp::BDetail>([&](ccp::BDetail& f) {
        f.Image1(2).User_click();  // all three
        f.Image1(4).User_click();
        // Meanwhile the second expense goes, and the third is put on another slip.
        store::etat().Base_donnees.Execute("delete from Depenses where num = ?", dao::dbFailOnError, {d2});
        store::etat().Base_donnees.Execute("update Depenses set num_bord = 50 where num = ?", dao::dbFailOnError, {d3});
        f.Image2(0).User_click();
    });

    EXPECT_EQ(store::etat().Retour_dialogue, 0);
    ASSERT_FALSE(h.boxes().empty());
    // The error box carries the critical flag.
    EXPECT_EQ(h.boxes().back().flags & forms::vbCritical, forms::vbCritical);
    EXPECT_EQ(Messages().back(), "Tamervila|Erreur N°  3021\nLigne N° 2 : la dépense N° " + std::to_string(d2) +
                                     " est introuvable ou déjà sur un bordereau\nSauvegarde avortée");
    EXPECT_EQ(Compter("select * from Bordereaux"), 0);
    EXPECT_EQ(Lien(d1), "-1/0");

    // A line already on a slip is refused the same way.
    const ccp::Bordereau_enregistre r =
        ccp::Enregistrer_bordereau({ccp::Genre_bordereau::Ordinaire, rt::Date{2024, 3, 5}, {{d1, 1, {}}, {d3, 2, {}}}});
    // d3 sits on slip 50, so the slip holding d1 and d3 is refused with the same error, and d1
    // stays unlinked.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erreur, 3021);
    EXPECT_EQ(Lien(d1), "-1/0");
    EXPECT_EQ(Compter("select * from Bordereaux"), 0);
}

// What a failed save must leave as it found: every link, every slip, every payee.
std::string Etat_du_livre() {
    // Builds a snapshot of three tables as "a,b,c;" rows, each table ended by "|". Equal snapshots
    // before and after show that a save left nothing behind.
    std::string s;
    dao::Database& base = store::etat().Base_donnees;
    // Each query names its columns a, b and c so one loop can read all three tables. The order by
    // makes snapshots comparable.
    for (const char* sql : {"select num as a, num_bord as b, Page as c from Depenses order by num",
                            "select num as a, ordre as b, Nbre as c from Bordereaux order by num",
                            "select Num as a, Num_Dep as b, CCP as c from Benefs order by Num"}) {
        dao::Recordset rs = base.OpenRecordset(sql);
        for (; !rs.Eof(); rs.MoveNext()) s += rs("a").Text() + "," + rs("b").Text() + "," + rs("c").Text() + ";";
        rs.Close();
        s += "|";
    }
    return s;
}

TEST_F(Composition, AFailureAtAnyStepOfTheSaveLeavesTheBookAsItWas) {
    const int64_t art = Article("4101");
    const int64_t a = Agent("BENALI", "AHMED", 1234567.0);
    // A payee already present makes the operating slip's payees take keys 4 to 6.
    test_commun::Inserer("Benefs", {{"Num", 3}, {"Num_Bord", 8}, {"Nom", "ANCIEN"}});
    std::vector<int64_t> aides, fonct;
    for (int i = 0; i < 3; ++i) aides.push_back(Depense(1 + i % 2, a, art, 100 + i, "02/03/2024"));
    for (int i = 0; i < 3; ++i) fonct.push_back(Depense(3, -1, art, 50 + i, "02/03/2024", "Objet"));
    const rt::Date jour{2024, 3, 31};
    // One slip of each kind. Operating lines carry a payee of surname, first name and account; the
    // second account is above 2^31.
    const ccp::Nouveau_bordereau slips[] = {
        {ccp::Genre_bordereau::Ordinaire, jour, {{aides[0], 1, {}}, {aides[1], 2, {}}, {aides[2], 3, {}}}},
        {ccp::Genre_bordereau::Fonctionnement, jour,
         {{fonct[0], 1, {"A", "B", 12}}, {fonct[1], 2, {"C", "D", 9876543210}}, {fonct[2], 3, {"E", "F", 7}}}}};
    // The fault kinds cycle as pannes[n % 3]: step 1 fails with an I/O error, step 2 with a full
    // disk, step 3 with a lock, and so on.
    const dao::Panne pannes[] = {dao::Panne::Verrou, dao::Panne::Entree_sortie, dao::Panne::Disque_plein};
    for (const ccp::Nouveau_bordereau& b : slips) {
        const std::string avant = Etat_du_livre();
        long echecs = 0;
        // Step n of the save is made to fail, for n = 1, 2, 3 and onward, until a run completes.
        for (int n = 1;; ++n) {
            // The injected fault lives only for this iteration.
            dao::Panne_injectee panne(n, pannes[n % 3]);
            const ccp::Bordereau_enregistre r = ccp::Enregistrer_bordereau(b);
            if (r.ok) {
                // The first run shorter than n steps; a fault reached is never a success.
                EXPECT_TRUE(dao::Panne_en_attente()) << "saved through the fault of step " << n;
                break;
            }
            ++echecs;
            // A failed save must report the fault it met and leave the three tables exactly as in
            // the snapshot taken before.
            EXPECT_TRUE(r.erreur == dao::errLocked || r.erreur == dao::errDiskIO || r.erreur == dao::errDiskFull)
                << "step " << n << ": " << r.erreur << " " << r.description;
            ASSERT_EQ(Etat_du_livre(), avant) << "step " << n;
        }
        // Every statement of the save was made to fail: each of the three lines at least.
        EXPECT_GE(echecs, 6);
    }
    // In the end each kind is saved once: the ordinary slip as key and number 1, the operating one
    // as 2, with payees 4, 5 and 6.
    EXPECT_EQ(Lien(aides[2]), "1/1");
    EXPECT_EQ(Lien(fonct[2]), "2/2");
    EXPECT_EQ(Compter("select * from Benefs where Num_Bord = 2 and Num >= 4 and Num <= 6"), 3);

    // In the window: the clerk is told, and the composition closes on 0.
    const int64_t d = Depense(1, a, art, 10, "05/03/2024");
    const std::string avant_fenetre = Etat_du_livre();
    Composer<ccp::BDetail>([&](ccp::BDetail& f) {
        Cocher(f, {0});
        f.Image1(4).User_click();
        // The fault is armed after validation, so it falls on the save that Image2(0) confirms and
        // is reported as error 3026.
        dao::Panne_injectee panne(4, dao::Panne::Disque_plein);
        f.Image2(0).User_click();
    });
    EXPECT_EQ(store::etat().Retour_dialogue, 0);
    EXPECT_EQ(Messages().back().rfind("Tamervila|Erreur N°  3026\n", 0), 0u) << Messages().back();
    EXPECT_NE(Messages().back().find("\nSauvegarde avortée"), std::string::npos);
    // The failed window save leaves the tables as they were, with d unlinked.
    EXPECT_EQ(Etat_du_livre(), avant_fenetre);
    EXPECT_EQ(Lien(d), "-1/0");
}

TEST_F(Composition, ServiceRefusesLinesOfTheOtherKindAndPayeesThatDoNotFit) {
    const int64_t art = Article("4101");
    const int64_t aide = Depense(1, Agent("A", "B", 1234567.0), art, 10, "01/01/2024");
    const int64_t fonct = Depense(3, -1, art, 20, "01/01/2024");
    const rt::Date jour{2024, 1, 31};
    // Each case is a slip the service must refuse. 3021 covers a line of the other kind or a
    // repeated line, 3163 a payee that does not fit (11 digits, 0, or a 21-character surname), and
    // 3421 an empty date.
    const struct {
        const char* cas;
        ccp::Nouveau_bordereau b;
        long erreur;
    } cas[] = {
        {"an operating expense on an ordinary slip", {ccp::Genre_bordereau::Ordinaire, jour, {{fonct, 1, {}}}}, 3021},
        {"an aid on an operating slip", {ccp::Genre_bordereau::Fonctionnement, jour, {{aide, 1, {"N", "P", 12}}}}, 3021},
        {"the same expense twice", {ccp::Genre_bordereau::Ordinaire, jour, {{aide, 1, {}}, {aide, 2, {}}}}, 3021},
        {"an account of 11 digits", {ccp::Genre_bordereau::Fonctionnement, jour, {{fonct, 1, {"N", "P", 12345678901}}}}, 3163},
        {"no account", {ccp::Genre_bordereau::Fonctionnement, jour, {{fonct, 1, {"N", "P", 0}}}}, 3163},
        {"a surname of 21 characters", {ccp::Genre_bordereau::Fonctionnement, jour, {{fonct, 1, {std::string(21, 'N'), "P", 12}}}}, 3163},
        {"no date", {ccp::Genre_bordereau::Ordinaire, rt::Date{}, {{aide, 1, {}}}}, 3421},
    };
    // After each refusal no slip or payee exists and both expenses stay unlinked, so one case
    // cannot affect the next.
    for (const auto& c : cas) {
        const ccp::Bordereau_enregistre r = ccp::Enregistrer_bordereau(c.b);
        EXPECT_FALSE(r.ok) << c.cas;
        EXPECT_EQ(r.erreur, c.erreur) << c.cas << ": " << r.description;
        EXPECT_EQ(Compter("select * from Bordereaux"), 0) << c.cas;
        EXPECT_EQ(Compter("select * from Benefs"), 0) << c.cas;
        EXPECT_EQ(Lien(aide) + " " + Lien(fonct), "-1/0 -1/0") << c.cas;
    }
}

TEST_F(Composition, QueueShowsBrokenRowsButRefusesToTickThem) {
    const int64_t art = Article("4101");
    const int64_t ok = Agent("BON", "COMPTE", 1234567.0);
    Depense(1, ok, art, 10, "01/01/2024");                                         // row 0: sound
    Depense(1, 9999, art, 20, "02/01/2024");                                      // row 1: no beneficiary
    Depense(2, ok, 8888, 30, "03/01/2024");                                       // row 2: no article
    Depense(2, Agent("LONG", "COMPTE", 12345678901.0), art, 40, "04/01/2024");    // row 3: 11 digits
    Depense(2, Agent("SANS", "COMPTE", rt::Variant()), art, 50, "05/01/2024");    // row 4: no account
    Depense(2, ok, art, 60, "06/01/2024");                                        // row 5: sound
    // Never in an ordinary queue: operating expenses, sales, supplier payments.
    Depense(3, -1, art, 1, "01/01/2024");
    Depense(21, ok, art, 1, "01/01/2024");
    // A row with a supplier number and no kind.
    test_commun::Inserer("Depenses", {{"Date", test_commun::Jour_de("01/01/2024")}, {"montant", 1.0}, {"num_fourniss", 3}});

    Composer<ccp::BDetail>([&](ccp::BDetail& f) {
        // The six rows of the ordinary queue are listed, broken ones included; the other three are
        // not.
        ASSERT_EQ(f.Liste.Nombre(), 6);
        EXPECT_EQ(Cellules(f.Grid1, 1), (std::vector<std::string>{" 2", "02/01/2024", "4101", " ", " ", "20.00 ", ""}));
        // The missing article leaves column 2 empty.
        EXPECT_EQ(f.Grid1.TextMatrix(2, 2), "");
        // The total counts every listed row: 10 + 20 + 30 + 40 + 50 + 60 = 210.00.
        EXPECT_EQ(f.Label4(2).Caption(), "210.00 ");
        const char* raisons[] = {"bénéficiaire de la dépense est introuvable", "article de la dépense est introuvable",
                                 "ne tient pas dans les 10 chiffres", "n'a pas de compte CCP"};
        // Rows 1 to 4 are refused one by one, each with one box naming line r + 1 and its reason.
        for (int r = 1; r <= 4; ++r) {
            h.clear_boxes();
            f.Grid1.User_dblclick(r, 0);
            EXPECT_FALSE(f.Cochee(r)) << r;
            ASSERT_EQ(h.boxes().size(), 1u) << r;
            EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
            EXPECT_NE(h.boxes()[0].text.find("Ligne N° " + std::to_string(r + 1)), std::string::npos) << h.boxes()[0].text;
            EXPECT_NE(h.boxes()[0].text.find(raisons[r - 1]), std::string::npos) << h.boxes()[0].text;
        }
        h.clear_boxes();
        f.Image1(2).User_click();  // tick all: the two sound rows, and a word on the others
        // Tick all takes only rows 0 and 5, so 10 + 60 = 70.00, and one box counts the 4 rows
        // left.
        EXPECT_EQ(f.Nombre_coches(), 2);
        EXPECT_EQ(f.Label4(8).Caption(), "70.00 ");
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text.rfind("4 lignes restent décochées", 0), 0u);
        f.Image1(5).User_click();
    });
}

TEST_F(Composition, TicksAndTotalsStayInCentimes) {
    const int64_t art = Article("4101");
    const int64_t a = Agent("A", "B", 1234567.0);
    // Four expenses of one day. Their sum, 1 000 000 000.60, is held as 100000000060 centimes,
    // whereas 0.1 + 0.2 + 0.3 in doubles does not come to exactly 0.6.
    for (double m : {0.1, 0.2, 0.3, 1e9}) Depense(1, a, art, m, "01/01/2024");
    Composer<ccp::BDetail>([&](ccp::BDetail& f) {
        EXPECT_EQ(f.Total_file().centimes(), 100000000060);
        f.Image1(2).User_click();
        // With every row ticked, the ticked total equals the queue total.
        EXPECT_EQ(f.Label4(8).Caption(), f.Label4(2).Caption());
        // Unticking row 3, the 1e9 line, leaves 0.10 + 0.20 + 0.30 = .60.
        f.Grid1.User_click(3, 0);
        f.Image1(1).User_click();
        EXPECT_EQ(f.Label4(8).Caption(), ".60 ");
        f.Image1(1).User_click();  // unticking an unticked row changes nothing
        EXPECT_EQ(f.Nombre_coches(), 3);
        // Double clicks untick rows 0 to 2. With nothing ticked, the count and total captions are
        // empty rather than zero.
        f.Grid1.User_dblclick(0, 0);
        f.Grid1.User_dblclick(1, 0);
        f.Grid1.User_dblclick(2, 0);
        EXPECT_EQ(f.Label4(19).Caption(), "");
        EXPECT_EQ(f.Label4(8).Caption(), "");
        EXPECT_EQ(f.Grid1.TextMatrix(0, 6), "");
        // Row 2, the last one double-clicked, is current. Ticking it twice counts once, so
        // Total_coche is 30 centimes.
        f.Image1(0).User_click();  // the current row, once only
        f.Image1(0).User_click();
        EXPECT_EQ(f.Total_coche(), 30);
        // Image1(3) unticks every row.
        f.Image1(3).User_click();
        EXPECT_EQ(f.Nombre_coches(), 0);
        f.Image1(5).User_click();
    });
}

TEST_F(Composition, ValidateRefusesNoLineAndADateNoCalendarHolds) {
    const int64_t art = Article("4101");
    Depense(1, Agent("A", "B", 1234567.0), art, 10, "01/01/2024");
    Composer<ccp::BDetail>([&](ccp::BDetail& f) {
        // Each case must produce a single ATTENTION box and leave the list usable.
        const struct {
            const char* date;
            bool cocher;
            const char* message;
        } cas[] = {{"15/03/2024", false, "Aucune dépense sur ce bordereau"},
                   {"15/03/24", true, "Date incorrecte"},
                   {"29/02/2100", true, "Date incorrecte"},
                   {"31/04/2024", true, "Date incorrecte"}};
        for (const auto& c : cas) {
            // Cocher only ticks, so repeating it on row 0 keeps a single tick.
            if (c.cocher) Cocher(f, {0});
            f.Text1.Text(c.date);
            h.clear_boxes();
            f.Image1(4).User_click();
            ASSERT_EQ(h.boxes().size(), 1u) << c.date;
            EXPECT_EQ(h.boxes()[0].title + "|" + h.boxes()[0].text, std::string("ATTENTION|") + c.message) << c.date;
            EXPECT_FALSE(f.SSPanel2.Visible()) << c.date;
            EXPECT_TRUE(f.SSPanel1.Enabled()) << c.date;
        }
        // Back from the confirmation keeps the ticks.
        f.Text1.Text("29/02/2024");
        f.Image1(4).User_click();
        ASSERT_TRUE(f.SSPanel2.Visible());
        // Image2(1) goes back from the confirmation without saving.
        f.Image2(1).User_click();
        EXPECT_FALSE(f.SSPanel2.Visible());
        EXPECT_TRUE(f.SSPanel1.Enabled());
        EXPECT_EQ(f.Nombre_coches(), 1);
        f.Image1(5).User_click();
    });
    // Nothing was saved.
    EXPECT_EQ(Compter("select * from Bordereaux"), 0);
}

TEST_F(Composition, PayeePanelChecksWhatIsTypedAndCapsTheSlipAtForty) {
    const int64_t art = Article("6101");
    // 41 operating lines, one more than a slip may hold.
    for (int i = 0; i < 41; ++i) Depense(3, -1, art, 10, "01/02/2024", "Ligne");
    Composer<ccp::BDetail2>([&](ccp::BDetail2& f) {
        // Incomplete, an account of zeros, a name the transfer file cannot hold:
        // the panel stays open with what was typed.
        f.Grid1.User_click(0, 0);
        f.Image1(0).User_click();
        f.Text2(0).Type("1234567");
        f.Text2(2).Type("ali");
        // Each case gives what is typed and the refusal expected, and the panel stays open. The
        // first name typed as "ali" shows as "Ali" throughout.
        const struct {
            const char* compte;
            const char* nom;
            const char* message;
        } cas[] = {{"1234567", "", "Saisie incomplète"},
                   {"0000", "NOM", "Compte CCP incorrect : de 1 à 10 chiffres"},
                   {"1234567", "علي", "Nom et prénom en caractères latins"}};
        for (const auto& c : cas) {
            f.Text2(0).Text(c.compte);
            f.Text2(1).Text(c.nom);
            h.clear_boxes();
            f.Image3(0).User_click();
            ASSERT_EQ(h.boxes().size(), 1u) << c.message;
            EXPECT_EQ(h.boxes()[0].title + "|" + h.boxes()[0].text, std::string("ATTENTION|") + c.message);
            EXPECT_TRUE(f.SSPanel3.Visible()) << c.message;
            EXPECT_EQ(f.Text2(2).Text(), "Ali");
        }
        // Cancel, the payee typed abandoned at the question, leaves the line
        // unticked and its payee cells empty.
        h.clear_boxes();
        // Image3(1) asks before abandoning, and Yes closes the panel.
        h.answer(forms::vbYes);
        f.Image3(1).User_click();
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, "Abandonner les modifications ?");
        EXPECT_FALSE(f.SSPanel3.Visible());
        EXPECT_FALSE(f.Cochee(0));
        EXPECT_EQ(f.Grid1.TextMatrix(0, 4), "");
        // The key follows the account and is empty while the box is.
        f.Image1(0).User_click();
        EXPECT_EQ(f.Text2(0).Text(), "");
        EXPECT_EQ(f.Label4(29).Caption(), "");
        // Typing one digit gives the key that the test expects, " /08".
        f.Text2(0).Type("2");
        EXPECT_EQ(f.Label4(29).Caption(), " /08");
        // Backspace empties the box, and the key empties with it.
        f.Text2(0).Type("\b");
        EXPECT_EQ(f.Label4(29).Caption(), "");
        f.Image3(1).User_click();

        // Rows 0 to 39 each get a payee, and Enter in the first-name box accepts.
        for (int r = 0; r < 40; ++r) {
            f.Grid1.User_click(r, 0);
            f.Image1(0).User_click();
            f.Text2(0).Type("12");
            f.Text2(1).Type("N");
            f.Text2(2).Type("P\r");
        }
        EXPECT_EQ(f.Nombre_coches(), 40);
        h.clear_boxes();
        // Row 40, the 41st line, is refused before its panel opens.
        f.Grid1.User_dblclick(40, 0);
        EXPECT_FALSE(f.SSPanel3.Visible());
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, "40 lignes maximum par bordereau");
        // One line unticked (its payee forgotten), the 41st opens the panel.
        f.Grid1.User_dblclick(5, 0);
        // The double click emptied column 6 of row 5, freeing a place for row 40.
        EXPECT_EQ(f.Grid1.TextMatrix(5, 6), "");
        f.Grid1.User_dblclick(40, 0);
        EXPECT_TRUE(f.SSPanel3.Visible());
        EXPECT_EQ(f.Text2(1).Text(), "");
        // The panel is closed and every row unticked; nothing is saved, so Retour_dialogue ends at
        // 0.
        f.Image3(1).User_click();
        f.Image1(3).User_click();
    });
    EXPECT_EQ(store::etat().Retour_dialogue, 0);
}

TEST_F(Composition, BothWindowsAreInTheCatalogue) {
    // The catalogue is emptied first so that only Enregistrer_fenetres_ccp fills it, and again at
    // the end so this test leaves it empty.
    forms::Vider_catalogue();
    ccp::Enregistrer_fenetres_ccp();
    EXPECT_TRUE(forms::Fenetre_disponible("BDetail"));
    EXPECT_TRUE(forms::Fenetre_disponible("BDetail2"));
    forms::Vider_catalogue();
}

}  // namespace
