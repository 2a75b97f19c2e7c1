// The figures of the journal on a book of every category across two months and
// two fiscal years, cooperative rows included, against figures made by hand.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "journal/jrnal.h"
#include "journal/mouvements.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "tests/journal/fixture.h"

namespace test_journal {

namespace {

using journal::Jrnal;

// Applies a period and the fiscal-year filter through the selection panel.
void Appliquer(Jrnal& f, const std::string& debut, const std::string& fin, const std::string& exercice) {
    f.Image3(17).User_click();
    f.SSCheck1.Value(exercice.empty() ? 0 : 1);
    f.Text2.Text(exercice);
    f.SSTab2.Tab(1);
    f.Text1(1).Text(debut);
    f.Text1(2).Text(fin);
    f.Image2(0).User_click();
}

}  // namespace

TEST_F(Livre, ChaqueCategorieEtLeRecapCommeAuCalcul) {
    Deux_mois();
    struct Cas {
        const char *debut, *fin, *exercice;
        std::array<const char*, 7> report;  // the five tabs, then Report(5) and Report(6)
        std::array<const char*, 5> total;   // the tabs' total labels, also Tot(0..4)
        std::array<const char*, 7> mvm;
        const char *ventes, *remb_coop, *credit, *debit, *solde;
        std::array<int, 5> lignes;
        const char* legende;
    };
    const Cas cas[] = {
        {"01/02/2025", "28/02/2025", "",
         {"1 000.10", "40.00", "500.00", "", "60.00", "30.00", ""},
         {"1 500.60", "75.25", "1 300.70", "80.00", "75.15"},
         {"500.50", "35.25", "800.70", "80.00", "15.15", "45.45", "10.00"},
         // The credit counts the cooperative repayment once, in the repayments.
         "75.45", "10.00", "1 575.85", "1 531.30", "44.55", {2, 2, 2, 1, 1}, " Ensemble des exercices "},
        {"01/02/2025", "28/02/2025", "2025",
         {"1 000.10", "40.00", "500.00", "", "", "30.00", ""},
         {"1 300.40", "65.25", "1 200.70", "80.00", "15.15"},
         {"300.30", "25.25", "700.70", "80.00", "15.15", "45.45", ""},
         "75.45", "", "1 365.65", "1 371.30", "-5.65", {1, 1, 1, 1, 1}, "   Exercice ---> 2025"},
        {"01/02/2025", "28/02/2025", "2024",
         {"", "", "", "", "60.00", "", ""},
         {"200.20", "10.00", "100.00", "", "60.00"},
         {"200.20", "10.00", "100.00", "", "", "", "10.00"},
         "", "10.00", "210.20", "160.00", "50.20", {1, 1, 1, 0, 0}, "   Exercice ---> 2024"},
        {"01/03/2025", "31/03/2025", "",
         {"1 500.60", "75.25", "1 300.70", "80.00", "75.15", "75.45", "10.00"},
         {"1 550.60", "80.25", "1 300.70", "100.00", "75.15"},
         {"50.00", "5.00", "", "20.00", "", "", "5.00"},
         "75.45", "15.00", "1 630.85", "1 551.30", "79.55", {1, 1, 0, 1, 0}, " Ensemble des exercices "},
        // One day: the end day of February.
        {"28/02/2025", "28/02/2025", "",
         {"1 200.30", "75.25", "1 300.70", "80.00", "75.15", "75.45", "10.00"},
         {"1 500.60", "75.25", "1 300.70", "80.00", "75.15"},
         {"300.30", "", "", "", "", "", ""},
         "75.45", "10.00", "1 575.85", "1 531.30", "44.55", {1, 0, 0, 0, 0}, " Ensemble des exercices "},
    };
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.debut) + " - " + c.fin + " exercice " + c.exercice);
        Appliquer(f, c.debut, c.fin, c.exercice);
        ASSERT_FALSE(f.SSPanel2.Visible());
        EXPECT_EQ(f.Caption(), c.legende);
        for (int t = 0; t < 5; ++t) {
            SCOPED_TRACE("onglet " + std::to_string(t));
            EXPECT_EQ(Lu(f.Label_report(t)), c.report[t]);
            EXPECT_EQ(f.Label_report(t).Visible(), std::string(c.report[t]) != "");
            EXPECT_EQ(Lu(f.Label_total(t)), c.total[t]);
            EXPECT_EQ(Lu(f.Report(t)), c.report[t]);
            EXPECT_EQ(Lu(f.Tot(t)), c.total[t]);
            EXPECT_EQ(f.Cles(t).ListCount(), c.lignes[t]);
        }
        for (int k = 0; k < 7; ++k) EXPECT_EQ(Lu(f.MVM(k)), c.mvm[k]) << "MVM(" << k << ")";
        EXPECT_EQ(Lu(f.Report(5)), c.report[5]);
        EXPECT_EQ(Lu(f.Report(6)), c.report[6]);
        EXPECT_EQ(Lu(f.Tot(8)), c.ventes);
        EXPECT_EQ(Lu(f.Tot(9)), c.remb_coop);
        EXPECT_EQ(Lu(f.Tot(5)), c.credit);
        EXPECT_EQ(Lu(f.Tot(6)), c.debit);
        EXPECT_EQ(Lu(f.Tot(7)), c.solde);
        EXPECT_EQ(f.Label1(53).Caption(), std::string("Solde au ") + c.fin);
    }
    f.Unload();
    EXPECT_TRUE(Messages().empty());
}

// What is brought forward comes from the book's running balances of the months
// before the period (store/cumuls.h), not from a sum of the whole history: a
// balance moved by hand shows as it is held.
TEST_F(Livre, LeReportVientDesCumulsDuLivre) {
    Deux_mois();
    const journal::Periode mars{Jour("01/03/2025"), Jour("31/03/2025"), std::nullopt};
    auto report = [&] {
        return *journal::Sommes_categorie(store::etat().Base_donnees, journal::Categorie::Prets, mars).report->centimes();
    };
    const int64_t avant = report();
    const char* deplacer = "update Cumuls_mois set Centimes = Centimes + ? where Source = 2 and Genre = 2 and Mois = '2025-02'"
                           " and exercice = 2025";
    Executer(deplacer, {rt::Variant(100)});
    EXPECT_EQ(report(), avant + 100);
    Executer(deplacer, {rt::Variant(-100)});
}

// A period that ends on the calendar's last day: its rows in every tab and
// figure, brought forward what came before, and on paper.
TEST_F(Livre, PeriodeJusquAuDernierJourDuCalendrier) {
    Deux_mois();
    Recette("31/12/9999", 1.11, 2025);
    Remboursement("31/12/9999", 2.22, 2025, -1);
    Depense(2, "31/12/9999", 3.33, 2025);
    Depense(1, "31/12/9999", 4.44, 2025);
    Depense(3, "31/12/9999", 5.55, 2025);
    Periode("01/01/9999", "31/12/9999");
    Jrnal f;
    f.Load();
    const std::array<const char*, 5> mvm = {"1.11", "2.22", "3.33", "4.44", "5.55"};
    const std::array<const char*, 5> report = {"1 550.60", "80.25", "1 300.70", "100.00", "75.15"};
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE("onglet " + std::to_string(t));
        EXPECT_EQ(f.Cles(t).ListCount(), 1);
        EXPECT_EQ(Lu(f.MVM(t)), mvm[t]);
        EXPECT_EQ(Lu(f.Report(t)), report[t]);
    }
    f.SSTab1.User_click(2);
    f.Image3(7).User_click();
    ASSERT_FALSE(sortie->impressions().empty());
    EXPECT_NE(sortie->impressions().back().texte.find("3.33"), std::string::npos);
    f.Unload();
    EXPECT_TRUE(Messages().empty());
}

// The rows of February: look-ups by join, the imported and cooperative
// repayments without a repaid expense, the remaining due of the beneficiary.
TEST_F(Livre, LignesDesOngletsDeFevrier) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    auto ligne = [&](int t, int r) {
        std::vector<std::string> v;
        for (int c = 0; c < f.Grille(t).Cols(); ++c) v.push_back(f.Grille(t).TextMatrix(r, c));
        return v;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(ligne(0, 0), (V{" 1", "01/02/2025", "C01", "A11", " Prêts sociaux", "200.20 ", " 2024"}));
    EXPECT_EQ(ligne(1, 0), (V{" 1", "05/02/2025", "", "", "", "25.25 ", " 2025"}));
    EXPECT_EQ(ligne(1, 1), (V{" 2", "20/02/2025", "", "", " Remb. Coopérative", "10.00 ", " 2024"}));
    EXPECT_EQ(ligne(2, 0), (V{" 1", "10/02/2025", "C01", "A11", " BENALI Karim", "700.70 ", "700.70 ", "", " 2025"}));
    // Debit equal to credit: no remaining due.
    EXPECT_EQ(ligne(2, 1), (V{" 2", "11/02/2025", "C01", "A11", " HAMIDI Samia", "100.00 ", "", "", " 2024"}));
    EXPECT_EQ(ligne(3, 0), (V{" 1", "03/02/2025", "C01", "A11", " HAMIDI Samia", "80.00 ", "", " 2025"}));
    EXPECT_EQ(ligne(4, 0), (V{" 1", "14/02/2025", "C01", "A11", " Fournitures", "15.15 ", " 2025"}));
    f.Unload();
}

// A cooperative repayment (21) or one whose Num_Depense is below 1 looks up no
// expense, even when the book holds expenses with those keys.
TEST_F(Livre, RemboursementCooperatifSansDepenseEtrangere) {
    const int64_t article = Inserer("Articles", {{"code", "X99"}, {"libelle", "Etranger"}});
    for (int cle : {21, 0, -1})
        Executer("insert into Depenses (num, Date, montant, Type_Dep, Num_Article) values (?, ?, 1, 2, ?)",
                 {cle, Jour("01/01/2024"), article});
    Remboursement("02/03/2025", 5, 2025, 21);
    Remboursement("03/03/2025", 6, 2025, 0);
    Remboursement("04/03/2025", 7, 2025, -1);
    Periode("01/03/2025", "31/03/2025");
    Jrnal f;
    f.Load();
    ASSERT_EQ(f.List2.ListCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(f.Grid2.TextMatrix(r, 3), "") << r;
        EXPECT_EQ(f.Grid2.TextMatrix(r, 4).find("Etranger"), std::string::npos) << r;
    }
    f.Unload();
}

// The chapters, articles and beneficiaries the rows name are read again at each
// refresh: a name changed since the window opened shows once the period is
// applied again, and a row naming one that is gone shows blanks there.
TEST_F(Livre, RecherchesReluesAChaqueActualisation) {
    Deux_mois();
    Periode("01/02/2025", "28/02/2025");
    Jrnal f;
    f.Load();
    ASSERT_EQ(f.Grid3.TextMatrix(0, 4), " BENALI Karim");
    Executer("update AGENTS set Nom = 'BENALI-SAAD', debit = 900.70 where Nom = 'BENALI '");
    Executer("update Articles set code = 'A12', libelle = 'Prêts divers'");
    Executer("delete from Chapitres");
    Executer("delete from AGENTS where Nom = 'HAMIDI'");
    f.SSTab1.User_click(0);
    f.Image3(0).User_click();
    ASSERT_TRUE(f.SSPanel2.Visible());
    f.SSTab2.Tab(1);
    f.Text1(1).Text("");
    f.Text1(1).Type("01022025\r");
    f.Text1(2).Text("");
    f.Text1(2).Type("28022025\r");
    ASSERT_FALSE(f.SSPanel2.Visible());
    auto ligne = [&](int t, int r) {
        std::vector<std::string> v;
        for (int c = 0; c < f.Grille(t).Cols(); ++c) v.push_back(f.Grille(t).TextMatrix(r, c));
        return v;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(ligne(0, 0), (V{" 1", "01/02/2025", "", "A12", " Prêts divers", "200.20 ", " 2024"}));
    EXPECT_EQ(ligne(2, 0), (V{" 1", "10/02/2025", "", "A12", " BENALI-SAAD Karim", "700.70 ", "400.70 ", "", " 2025"}));
    EXPECT_EQ(ligne(2, 1), (V{" 2", "11/02/2025", "", "A12", "", "100.00 ", "", "", " 2024"}));
    EXPECT_EQ(ligne(3, 0), (V{" 1", "03/02/2025", "", "A12", "", "80.00 ", "", " 2025"}));
    f.Unload();
}

}  // namespace test_journal

namespace test_journal {

// The look-up tables find each key given, by its place or by a search alike, keep the
// first value of a key given twice, and find nothing for a key never given: the keys
// the book numbers from 1, with gaps, and the others (0, negative, far past them).
TEST(Recherches, ChaqueCleTrouveSaValeurEtRienDAutre) {
    journal::Table_cles<std::string> t;
    const std::vector<std::pair<int64_t, std::string>> donnees = {
        {3, "trois"}, {1, "un"},        {200000, "loin"}, {0, "zero"}, {-7, "moins sept"}, {2, "deux"},
        {70000, "entre"}, {3, "autre"}, {int64_t{1} << 40, "tres loin"}, {5000, "cinq mille"}, {-7, "autre"},
    };
    for (const auto& [cle, valeur] : donnees) t.Ajouter(cle, valeur);
    EXPECT_EQ(t.size(), 9u);
    const std::vector<std::pair<int64_t, const char*>> attendus = {
        {1, "un"},          {2, "deux"},       {3, "trois"},     {0, "zero"},
        {-7, "moins sept"}, {70000, "entre"},  {200000, "loin"}, {int64_t{1} << 40, "tres loin"},
        {5000, "cinq mille"},
    };
    for (const auto& [cle, valeur] : attendus) {
        const std::string* v = t.Trouver(cle);
        ASSERT_NE(v, nullptr) << cle;
        EXPECT_EQ(*v, valeur) << cle;
    }
    for (int64_t absente : {int64_t{4}, int64_t{-1}, int64_t{4999}, int64_t{70001}, int64_t{199999}, int64_t{1} << 41})
        EXPECT_EQ(t.Trouver(absente), nullptr) << absente;
    EXPECT_EQ(journal::Table_cles<std::string>().Trouver(1), nullptr);
}

}  // namespace test_journal
