// The registers of earlier loans (F_Passif) and of pending files (F_Inst):
// adding, changing and deleting, the minimal card of an unknown account found
// by its key, the filters and their prints, the searches of a beneficiary, and
// the loan's write made to fail at every step.
#include <filesystem>
#include <functional>

#include "beneficiaries/fenetres.h"
#include "beneficiaries/form24b.h"
#include "loans/f_inst.h"
#include "loans/f_passif.h"
#include "loans/passif.h"
#include "platform/dao/dao.h"
#include "platform/dao/panne.h"
#include "platform/forms/catalogue.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "store/outils.h"
#include "platform/runtime/nombres.h"
#include "tests/commun/livre_test.h"
#include "tests/commun/pannes.h"

namespace test_registres {
namespace {

namespace fs = std::filesystem;
using loans::F_Inst;
using loans::F_Passif;
using test_commun::Cellules;
using test_commun::Inserer;
using test_commun::Jour_de;
using V = std::vector<std::string>;

class Registres : public test_commun::Livre_test {
protected:
    void SetUp() override {
        Livre_test::SetUp();
        forms::Vider_catalogue();
        beneficiaries::Enregistrer_fenetres_beneficiaries();  // the picker Form24B
        forms::Enregistrer_fenetre("Q_Art", [this] {
            store::Etat& e = store::etat();
            if (article_choisi < 0) return;
            e.Article_courant = article_choisi;
            e.Code_article_choisi = "A" + std::to_string(article_choisi);
            e.Libelle_article_choisi = article_choisi == 7 ? "Prêt social" : "Aide au logement";
        });
        ali = Agent("BENALI", "Ali", 7000000001234.0);
        nora = Agent("D'ALI", "Nora", 555);
        radie = Agent("RADIE", "Rami", 999, true);
    }
    void TearDown() override {
        forms::Vider_catalogue();
        Livre_test::TearDown();
    }

    int64_t Agent(const std::string& nom, const std::string& prenom, double ccp, bool suppr = false) {
        return Inserer("AGENTS", {{"Nom", nom},
                                  {"Prenom", prenom},
                                  {"a_nom", nom},
                                  {"a_prenom", prenom},
                                  {"ccp", rt::Nombre_texte(ccp)},
                                  {"N_CCP", ccp},
                                  {"suppr", suppr}});
    }
    void Passif(int64_t num, int64_t agent, const std::string& date, int64_t article, double montant, double remb) {
        Inserer("Passif", {{"Num", rt::Variant(num)},
                           {"Num_Agent", rt::Variant(agent)},
                           {"Date", Jour_de(date)},
                           {"N_Article", rt::Variant(article)},
                           {"Objet", article == 7 ? "Prêt social" : "Aide au logement"},
                           {"Montant", montant},
                           {"Remb", remb},
                           {"Solde", montant - remb}});
    }
    int64_t Instance(int64_t agent, const std::string& date, int64_t article, double nb, const std::string& traite,
                     int suite) {
        return Inserer("Instces", {{"num_agent", rt::Variant(agent)},
                                   {"Date", Jour_de(date)},
                                   {"objet", article == 7 ? "Prêt social" : "Aide au logement"},
                                   {"N_Article", rt::Variant(article)},
                                   {"NB_P", nb},
                                   {"date_tr", traite.empty() ? rt::Variant() : rt::Variant(Jour_de(traite))},
                                   {"suite", suite},
                                   {"suppr", 0}});
    }
    void Modele(const char* nom) {
        fs::copy_file(fs::path(TAMERVILA_SOURCE) / "loans" / "templates" / nom, dossier / nom);
    }
    static V Colonne(const forms::Grid& g, int c) {
        V v;
        for (int r = 0; r < g.Rows(); ++r) v.push_back(g.TextMatrix(r, c));
        return v;
    }

    int64_t ali = 0, nora = 0, radie = 0;
    int64_t article_choisi = 7;
};

// ---- Earlier loans ---------------------------------------------------------------------

TEST_F(Registres, EarlierLoanOfAnUnknownAccountMakesAMinimalCard) {
    Passif(1, ali, "05/01/2010", 7, 10000, 2500);
    Passif(5, -1, "01/03/2011", 9, 300, 300);  // a beneficiary that is gone
    h.on_show<F_Passif>([&](F_Passif& w) {
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{" 1", "05/01/2010", " BENALI", " Ali", " Prêt social", "10 000.00",
                                           "2 500.00", "7 500.00"}));
        EXPECT_EQ(Cellules(w.Grid1, 1), (V{" 2", "01/03/2011", " ", " ", " Aide au logement", "300.00", "300.00", ""}));
        EXPECT_EQ(w.Texte_periode, "Période du 05/01/2010 au 01/03/2011");

        // An account held only by a struck-off beneficiary is held by nobody.
        w.Crecettes(0).User_click();
        EXPECT_EQ(w.Label1(4).Caption(), "Nouveau");
        w.Text3(0).Type("999");
        w.Text1(0).SetFocus();
        EXPECT_TRUE(w.Text3(1).Visible());
        w.Image1(0).User_click();  // nothing else typed
        w.Text3(1).Type("nouveau");
        w.Text3(2).Type("nadia");
        w.Text1(0).Text("31/02/2012");  // never left: checked at the save
        w.Image1(2).User_click();
        w.Text1(2).Type("1000");
        w.Text1(3).Type("1200");
        EXPECT_EQ(w.Label5(9).Caption(), "-200.00 ");
        w.Image1(0).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "");
        w.Text1(0).Text("28/02/2012");
        w.Image1(0).User_click();
        EXPECT_FALSE(w.SSPanel1.Visible());
        EXPECT_EQ(Cellules(w.Grid1, 2),
                  (V{" 3", "28/02/2012", " NOUVEAU", " Nadia", " Prêt social", "1 000.00", "1 200.00", ""}));

        // The next number follows the highest, read when the loan is added.
        w.Crecettes(0).User_click();
        w.Text3(0).Type("7000000001234");
        w.Text1(0).SetFocus();
        EXPECT_EQ(w.Nom.Caption(), " BENALI");
        EXPECT_FALSE(w.Text3(1).Visible());
        w.Text1(0).Text("15/06/2012");
        w.Image1(2).User_click();
        w.Text1(2).Type("500");
        w.Image1(0).User_click();
    });
    F_Passif().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"ATTENTION|Nom et prénom omis", "Tamervila|Sauvegarde effectuée avec succès",
                             "Tamervila|Sauvegarde effectuée avec succès"}));
    const int64_t carte = Valeur("select Num_Agent from Passif where Num = 6", "Num_Agent").to_long();
    EXPECT_NE(carte, radie);
    EXPECT_EQ(Valeur("select Nom from AGENTS where num = ?", "Nom", {rt::Variant(carte)}).to_text(), "NOUVEAU");
    EXPECT_EQ(Valeur("select a_prenom from AGENTS where num = ?", "a_prenom", {rt::Variant(carte)}).to_text(), "Nadia");
    EXPECT_EQ(Valeur("select clef from AGENTS where num = ?", "clef", {rt::Variant(carte)}).to_text(),
              store::Cle_CCP("999").substr(1));
    EXPECT_FALSE(Valeur("select suppr from AGENTS where num = ?", "suppr", {rt::Variant(carte)}).to_bool());
    EXPECT_DOUBLE_EQ(Valeur("select Solde from Passif where Num = 6", "Solde").to_double(), -200);
    EXPECT_EQ(Valeur("select Num_Agent from Passif where Num = 7", "Num_Agent").to_long(), ali);
    EXPECT_EQ(Valeur("select N_Article from Passif where Num = 7", "N_Article").to_long(), 7);
}

// An amount or a repaid sum above every amount (999 999 999.99), or of three
// decimals, is refused with a message naming its box and why; nothing is written.
TEST_F(Registres, EarlierLoanAboveEveryAmountIsRefused) {
    h.on_show<F_Passif>([&](F_Passif& w) {
        const struct {
            const char *montant, *remb;
        } cas[] = {{"1000000000", ""}, {"999999999.995", ""}, {"500", "1000000000"}};
        w.Crecettes(0).User_click();
        w.Text3(0).Type("7000000001234");
        w.Text1(0).SetFocus();
        w.Text1(0).Text("15/06/2012");
        w.Image1(2).User_click();
        for (const auto& c : cas) {  // the entry stays open after each refusal
            w.Text1(2).Text(c.montant);
            w.Text1(3).Text(c.remb);
            w.Image1(0).User_click();
        }
    });
    F_Passif().Show(forms::vbModal);
    const std::string borne = " » n'accepte pas de montant au-delà de 999 999 999.99.";
    EXPECT_EQ(Messages(), (V{"Tamervila|La case « Montant" + borne,
                             "Tamervila|La case « Montant » n'accepte que deux décimales : « 999999999.995 » est refusé.",
                             "Tamervila|La case « Remb." + borne}));
    EXPECT_EQ(Compter("select * from Passif"), 0);
}

TEST_F(Registres, EarlierLoansFilterModifyDeleteAndPrint) {
    Modele("P_Passif.RPT");
    auto gardee = test_commun::Sortie_gardee("loans_test");  // the pages stay, to be looked at
    reports::Sortie_sans_ecran& sortie = *gardee;
    Passif(1, ali, "05/01/2010", 7, 10000, 2500);
    Passif(2, nora, "10/01/2010", 9, 4000, 0);
    Passif(3, ali, "20/02/2010", 7, 800, 100);
    h.on_show<F_Passif>([&](F_Passif& w) {
        w.Crecettes(3).User_click();
        EXPECT_FALSE(w.Crecettes(0).Visible());
        w.SSCheck1.Value(forms::vbChecked);  // the picker gives article 7
        EXPECT_EQ(w.Label1(17).Caption(), "Prêt social");
        w.SSTab2.User_click(1);
        w.Text2(1).Text("01/01/2010");
        w.Text2(2).Text("31/01/2010");
        w.Image2(0).User_click();
        EXPECT_TRUE(w.Crecettes(0).Visible());
        EXPECT_EQ(Colonne(w.Grid1, 2), V{" BENALI"});

        // A day with nothing keeps the list, but the print follows the boxes.
        w.Crecettes(3).User_click();
        w.SSTab2.User_click(0);
        w.Text2(0).Text("11/01/2010");
        w.Image2(2).User_click();
        EXPECT_EQ(w.Liste.Nombre(), 1);
        EXPECT_EQ(w.Texte_periode, "Journée du 11/01/2010");

        w.Crecettes(3).User_click();
        article_choisi = -1;  // cancelled: unticked, every nature
        w.SSCheck1.Value(forms::vbUnchecked);
        w.SSCheck1.Value(forms::vbChecked);
        EXPECT_EQ(w.SSCheck1.Value(), forms::vbUnchecked);
        w.SSTab2.User_click(1);
        w.Text2(1).Text("01/01/2010");
        w.Text2(2).Text("28/02/2010");
        w.Image2(0).User_click();
        EXPECT_EQ(w.Liste.Nombre(), 3);

        // Modify the second: loaded from the stored row, written back in place.
        w.Grid1.User_dblclick(1, 0);
        EXPECT_EQ(w.Label1(4).Caption(), "Modifier");
        EXPECT_EQ(w.Text3(0).Text(), "555");
        EXPECT_EQ(w.Text1(2).Text(), "4000");
        w.Text1(3).Type("1000");
        w.Image1(0).User_click();
        EXPECT_EQ(Cellules(w.Grid1, 1)[7], "3 000.00");

        // Delete the first: the others renumbered; then the last row deleted
        // leaves a selection past the end.
        h.answer(forms::vbYes);
        w.Grid1.User_click(0, 0);
        w.Crecettes(2).User_click();
        EXPECT_EQ(Colonne(w.Grid1, 0), (V{" 1", " 2"}));
        w.Crecettes(4).User_click();
    });
    F_Passif().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Aucun prêt durant cette période", "Tamervila|Sauvegarde effectuée avec succès",
                             "Tamervila|Confirmer suppression Ligne  1", "Tamervila|Ligne supprimée avec succès"}));
    EXPECT_DOUBLE_EQ(Valeur("select Solde from Passif where Num = 2", "Solde").to_double(), 3000);
    EXPECT_EQ(Compter("select * from Passif where Num = 1"), 0);
    ASSERT_EQ(sortie.impressions().size(), 1u);
    const reports::Impression& imp = sortie.impressions().back();
    EXPECT_EQ(imp.formule, "{Passif.Date} >= date(2010,01,01) and {Passif.Date} <= date(2010,02,28)");
    for (const char* attendu : {"Prêts antérieurs (Passif)", "Période du 01/01/2010 au 28/02/2010",
                                "Nature --> (Ensemble)", "D'ALI", "3 000.00", "700.00"})
        EXPECT_NE(imp.texte.find(attendu), std::string::npos) << attendu;
    EXPECT_EQ(imp.texte.find("7 500.00"), std::string::npos);
}

// While the entry or the filter panel is open, the buttons it hides are gone
// whole: a click on the caption of "Supprimer" during a new entry asks nothing
// and deletes nothing.
TEST_F(Registres, HiddenButtonsOfBothRegistersActNeitherByPictureNorByCaption) {
    Passif(1, ali, "05/01/2010", 7, 10000, 2500);
    Instance(ali, "05/01/2024", 7, 2, "", 0);
    auto essayer = [&](auto& w, int ouvrir) {
        w.Grid1.User_click(0, 0);
        w.Crecettes(ouvrir).User_click();
        EXPECT_FALSE(w.Crecettes(2).Visible());
        EXPECT_FALSE(w.Label2(2).Visible());
        EXPECT_TRUE(w.Label2(5).Visible());  // "Quitter" stays, with its caption
        w.Label2(2).User_click();
        w.Label2(2).Click();
        EXPECT_EQ(w.Liste.Nombre(), 1);
        EXPECT_TRUE(h.boxes().empty());
        w.Crecettes(5).User_click();
    };
    for (int ouvrir : {0, 3}) {  // "Nouveau", then "Filtre"
        SCOPED_TRACE(ouvrir);
        h.on_show<F_Passif>([&](F_Passif& w) { essayer(w, ouvrir); });
        F_Passif().Show(forms::vbModal);
        h.on_show<F_Inst>([&](F_Inst& w) { essayer(w, ouvrir); });
        F_Inst().Show(forms::vbModal);
    }
    EXPECT_EQ(Compter("select * from Passif"), 1);
    EXPECT_EQ(Compter("select * from Instces"), 1);
}

// A period that ends on the calendar's last day lists the loans of that day.
TEST_F(Registres, EarlierLoansOfAPeriodEndingOnTheCalendarsLastDay) {
    Passif(1, ali, "05/01/2010", 7, 10000, 2500);
    Passif(2, nora, "31/12/9999", 9, 4000, 0);
    h.on_show<F_Passif>([&](F_Passif& w) {
        w.Crecettes(3).User_click();
        w.SSTab2.User_click(1);
        w.Text2(1).Text("01/01/9999");
        w.Text2(2).Text("31/12/9999");
        w.Image2(0).User_click();
        EXPECT_EQ(Colonne(w.Grid1, 2), V{" D'ALI"});
    });
    F_Passif().Show(forms::vbModal);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Registres, EarlierLoanPrintWithANature) {
    Modele("P_Passif.RPT");
    auto gardee = test_commun::Sortie_gardee("loans_test");  // the pages stay, to be looked at
    reports::Sortie_sans_ecran& sortie = *gardee;
    Passif(1, ali, "05/01/2010", 7, 10000, 2500);
    Passif(2, nora, "10/01/2010", 9, 4000, 0);
    h.on_show<F_Passif>([&](F_Passif& w) {
        w.Crecettes(3).User_click();
        w.SSCheck1.Value(forms::vbChecked);
        w.Image2(3).User_click();  // closed: the nature stays for the print
        w.Crecettes(4).User_click();
    });
    F_Passif().Show(forms::vbModal);
    ASSERT_EQ(sortie.impressions().size(), 1u);
    EXPECT_EQ(sortie.impressions()[0].formule,
              "{Passif.Date} >= date(2010,01,05) and {Passif.Date} <= date(2010,01,10) and {Passif.N_Article} = 7");
    EXPECT_NE(sortie.impressions()[0].texte.find("Nature --> Prêt social"), std::string::npos);
    EXPECT_EQ(sortie.impressions()[0].texte.find("D'ALI"), std::string::npos);
}

TEST_F(Registres, EveryFailedStepOfAnEarlierLoanLeavesTheBookUnchanged) {
    Passif(3, ali, "05/01/2010", 7, 100, 0);
    auto releve = [this] {
        return std::to_string(Compter("select * from AGENTS")) + "/" + std::to_string(Compter("select * from Passif")) +
               "/" + Valeur("select max(Num) as n from Passif", "n").to_text();
    };
    std::optional<loans::Passif_ecrit> ecrit;
    test_commun::Chaque_etape_en_panne(
        "earlier loan", dao::Panne::Verrou, [] {}, releve,
        [&] {
            ecrit.reset();
            ecrit = loans::Enregistrer_passif(0, {-1, Jour_de("01/01/2011"), 7, "Prêt", 50, 0},
                                              loans::Carte_minimale{"X", "Y", "123", 123, "/12"});
            return ecrit.has_value();
        },
        60);
    // The run that ended is the one that wrote (the last of those that ended: the loop
    // runs the service to its end once for each kind of fault), numbered after the others.
    ASSERT_TRUE(ecrit);
    EXPECT_EQ(ecrit->Num, Valeur("select max(Num) as n from Passif", "n").to_long());
    EXPECT_GE(ecrit->Num, 4);
    EXPECT_EQ(Valeur("select Nom from AGENTS where num = ?", "Nom", {rt::Variant(ecrit->Agent)}).to_text(), "X");
}

// ---- Pending files ---------------------------------------------------------------------

TEST_F(Registres, PendingFilesAddModifyDeleteAndSearch) {
    Instance(ali, "02/01/2025", 7, 2, "", 0);
    h.on_show<beneficiaries::Form24B>([](beneficiaries::Form24B& p) { p.Grid1.User_dblclick(0, 2); });
    h.on_show<F_Inst>([&](F_Inst& w) {
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{" 1", "02/01/2025", " BENALI", " Ali", " Prêt social", " 2", "", ""}));
        w.Crecettes(0).User_click();
        w.Image1(0).User_click();  // nobody chosen
        // By CCP: a struck-off holder is nobody; then the active one.
        w.Nom.User_click();
        EXPECT_FALSE(w.SSPanel1.Enabled());
        w.Text3.Type("999\r");
        EXPECT_FALSE(w.Image11(3).Visible());
        w.Text3.Type("\b\b\b7000000001234\r");
        EXPECT_EQ(w.Label1(28).Caption(), " BENALI");
        w.Image11(3).User_click();
        EXPECT_EQ(w.Agent_saisi(), ali);
        EXPECT_TRUE(w.SSPanel1.Enabled());
        // By a name holding an apostrophe, through the picker.
        w.Image1(2).User_click();
        w.SSTab1.User_click(1);
        w.Text4(0).Type("d'a\r\r");
        EXPECT_EQ(w.Agent_saisi(), nora);
        EXPECT_EQ(w.Nom.Caption(), " D'ALI");
        EXPECT_FALSE(w.SSFrame1.Visible());
        w.Image1(3).User_click();
        w.Text1(2).Type("x3");
        w.Text1(3).Text("31/04/2025");
        w.Image1(0).User_click();  // the treated date is wrong
        EXPECT_EQ(w.Text1(3).Text(), "");
        w.Text1(3).Text("15/04/2025");
        w.Option3(1).Value(true);
        w.Image1(0).User_click();
        EXPECT_EQ(Cellules(w.Grid1, 1), (V{" 2", rt::Date::today().dmy(), " D'ALI", " Nora", " Prêt social", "3",
                                           "15/04/2025", "OUI"}));
        // Modify the first: its names come with it, the agreement is marked.
        w.Grid1.User_dblclick(0, 0);
        EXPECT_EQ(w.Label1(4).Caption(), "Modifier");
        EXPECT_EQ(w.Option3(0).Value(), true);
        w.Text1(2).Type("\b5");
        w.Image1(0).User_click();
        EXPECT_EQ(Cellules(w.Grid1, 0)[5], "5");
        // Delete the last, then again with the selection past the end.
        w.Grid1.User_click(1, 0);
        h.answer(forms::vbYes);
        w.Crecettes(2).User_click();
        h.answer(forms::vbYes);
        w.Crecettes(2).User_click();
    });
    F_Inst().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"ATTENTION|Nom et prénom omis", "Tamervila|  N° de CCP  999 inexistant   ",
                             "Tamervila|Sauvegarde effectuée avec succès", "Tamervila|Sauvegarde effectuée avec succès",
                             "Tamervila|Confirmer suppression Ligne  2", "Tamervila|Ligne supprimée avec succès",
                             "Tamervila|Confirmer suppression Ligne  2", "ATTENTION|Enregistrement introuvable"}));
    EXPECT_EQ(Compter("select * from Instces"), 1);
    EXPECT_DOUBLE_EQ(Valeur("select NB_P from Instces", "NB_P").to_double(), 5);
    EXPECT_EQ(Valeur("select exercice from Instces", "exercice").to_long(), 2025);
}

// An entry open saves onto its own row: another row clicked (alone, or as the first
// press of a double click) is asked about, and No keeps the entry on its row, so that the
// save writes the row it shows and no other.
TEST_F(Registres, A_row_clicked_while_an_entry_is_open_never_takes_its_save) {
    Instance(ali, "02/01/2025", 7, 2, "", 0);
    Instance(nora, "03/01/2025", 7, 4, "", 0);
    h.on_show<F_Inst>([&](F_Inst& w) {
        ASSERT_EQ(w.Liste.Nombre(), 2);
        w.Grid1.User_click(0, 0);
        w.Grid1.User_dblclick(0, 0);
        ASSERT_EQ(w.Label1(4).Caption(), "Modifier");
        ASSERT_EQ(w.Text1(2).Text(), "2");
        w.Text1(2).Type("\b9");
        for (const bool double_clic : {false, true}) {
            SCOPED_TRACE(double_clic);
            h.answer(forms::vbNo);
            w.Grid1.User_click(1, 0);
            if (double_clic) w.Grid1.User_dblclick(1, 0);
            EXPECT_TRUE(w.SSPanel1.Visible());
            EXPECT_EQ(w.Text1(2).Text(), "9");
            EXPECT_EQ(w.Grid1.Row(), 0);
        }
        w.Image1(0).User_click();
        // Yes gives up the typing: the entry closes, the row clicked is chosen.
        w.Grid1.User_dblclick(0, 0);
        ASSERT_TRUE(w.SSPanel1.Visible());
        w.Text1(2).Type("\b7");
        h.answer(forms::vbYes);
        w.Grid1.User_click(1, 0);
        EXPECT_FALSE(w.SSPanel1.Visible());
        EXPECT_EQ(w.Grid1.Row(), 1);
        w.Crecettes(5).User_click();
    });
    F_Inst().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"ATTENTION|Abandonner les modifications ?", "ATTENTION|Abandonner les modifications ?",
                             "Tamervila|Sauvegarde effectuée avec succès", "ATTENTION|Abandonner les modifications ?"}));
    EXPECT_DOUBLE_EQ(Valeur("select NB_P from Instces where num_agent = ?", "NB_P", {rt::Variant(ali)}).to_double(), 9);
    EXPECT_DOUBLE_EQ(Valeur("select NB_P from Instces where num_agent = ?", "NB_P", {rt::Variant(nora)}).to_double(), 4);
}

TEST_F(Registres, PendingFilesFiltersAndPrint) {
    Modele("P_Instce.RPT");
    auto gardee = test_commun::Sortie_gardee("loans_test");  // the pages stay, to be looked at
    reports::Sortie_sans_ecran& sortie = *gardee;
    Instance(ali, "02/01/2025", 7, 2, "", 0);
    Instance(nora, "03/01/2025", 9, 8, "10/01/2025", 1);
    Instance(nora, "04/01/2025", 7, 5, "12/01/2025", 0);
    Inserer("Instces", {{"num_agent", rt::Variant(ali)}, {"Date", Jour_de("03/01/2025")}, {"suppr", 1}});  // not listed
    h.on_show<F_Inst>([&](F_Inst& w) {
        EXPECT_EQ(w.Liste.Nombre(), 3);
        auto filtrer = [&](int traitement, int ordre) {
            w.Crecettes(3).User_click();
            w.SSOption1(traitement).Value(true);
            w.SSOption2(ordre).Value(true);
            w.SSTab2.User_click(1);
            w.Image2(0).User_click();
            return Colonne(w.Grid1, 5);
        };
        EXPECT_EQ(filtrer(1, 0), (V{" 8", " 5"}));        // treated, by date
        EXPECT_EQ(filtrer(2, 0), (V{" 2"}));              // not treated
        EXPECT_EQ(filtrer(0, 1), (V{" 8", " 5", " 2"}));  // the largest first
        w.Crecettes(3).User_click();
        w.SSCheck1.Value(forms::vbChecked);
        w.Image2(0).User_click();
        EXPECT_EQ(Colonne(w.Grid1, 5), (V{" 5", " 2"}));
        EXPECT_EQ(filtrer(1, 1), (V{" 5"}));
        w.Crecettes(3).User_click();
        w.SSTab2.User_click(0);
        w.Text2(0).Text("05/01/2025");  // nothing that day: the list stays
        w.Image2(2).User_click();
        EXPECT_EQ(w.Liste.Nombre(), 1);
        w.Crecettes(3).User_click();
        w.SSTab2.User_click(1);
        w.Text2(1).Text("04/01/2025");
        w.Text2(2).Text("02/01/2025");
        w.Image2(0).User_click();  // reversed: refused, the panel stays
        EXPECT_TRUE(w.SSPanel2.Visible());
        w.Image2(1).User_click();
        w.Crecettes(4).User_click();
    });
    F_Inst().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Aucune instance durant ette période", "ATTENTION|Dates inversées"}));
    EXPECT_EQ(Compter("select * from Tampon"), 1);
    ASSERT_EQ(sortie.impressions().size(), 1u);
    const std::string& texte = sortie.impressions()[0].texte;
    for (const char* attendu : {"Demandes en instance", "Journée du 05/01/2025", "Nature --> Prêt social", "D'ALI",
                                "12/01/2025", "555"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    EXPECT_EQ(texte.find("BENALI"), std::string::npos);
}

}  // namespace
}  // namespace test_registres
