// The main window: its action table, period slots, CCP duplicate check,
// captions, help. The windows of the other subsystems are stand-ins
// registered by the tests.
#include <filesystem>
#include <fstream>

#include "platform/forms/catalogue.h"
#include "platform/runtime/dates.h"
#include "shell/autres_logiciels.h"
#include "store/etat.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

namespace fs = std::filesystem;
using forms::vbCritical;
using forms::vbExclamation;
using forms::vbInformation;

// Each main-window test runs only after Demarrer succeeds, so every test body can use f and the
// box, window and SQL helpers of Programme.
class Fenetre_principale : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on with f
        // after a failed start.
        ASSERT_TRUE(Demarrer());
    }
};

// Every entry whose window is not registered stays disabled.
TEST_F(Fenetre_principale, Entries_are_enabled_only_when_their_windows_exist) {
    // With no window registered, these entries stay off; picture and label 6 belong with mnu_7,
    // since registering New_Rect enables all three together.
    EXPECT_FALSE(f->mnu_7.Enabled());
    EXPECT_FALSE(f->mnu_Srock.Enabled());
    EXPECT_FALSE(f->Image5(6).Enabled());
    EXPECT_FALSE(f->Label4(6).Enabled());
    // The shell's own windows and actions are there.
    for (forms::Menu* m : {&f->mnu_id, &f->mnu_exerc, &f->mnu_verr, &f->ctrl_ccp, &f->mnu_5, &f->R0, &f->mnu_hlp,
                           &f->mnu_aut})
        EXPECT_TRUE(m->Enabled()) << m->Name();
    EXPECT_TRUE(f->Image5(5).Enabled());
    EXPECT_TRUE(f->Image5(7).Enabled());

    // Choosing a disabled entry does nothing at all: not even a box, as the empty box list right
    // after shows.
    f->Executer("mnu_7");  // no window, no check: nothing at all
    EXPECT_TRUE(h.boxes().empty());

    Fenetre_factice("New_Rect");
    EXPECT_TRUE(f->mnu_7.Enabled());
    EXPECT_TRUE(f->Image5(6).Enabled());
    // Two windows needed: one is not enough.
    Fenetre_factice("Q_MVM");
    EXPECT_FALSE(f->mnu_Srock.Enabled());
    Fenetre_factice("j_STOCK");
    EXPECT_TRUE(f->mnu_Srock.Enabled());
}

// The other subsystems place their windows from the main window without seeing
// the shell: it stands in the catalogue while it lives.
TEST_F(Fenetre_principale, It_is_the_placement_reference_while_it_lives) {
    // The catalogue's main window is f while it exists and nullptr once it is destroyed.
    EXPECT_EQ(forms::Fenetre_principale(), f.get());
    f.reset();
    EXPECT_EQ(forms::Fenetre_principale(), nullptr);
}

// One row of the refusal table: the entry chosen, the window it would open, and the text, icon
// flag and title of the single box expected instead.
struct Refus {
    const char* menu;
    const char* fenetre;
    const char* message;
    int icone;
    const char* titre;
};

TEST_F(Fenetre_principale, On_an_empty_database_each_check_refuses_before_its_window) {
    // Six entries refuse with this same message, so it is written once.
    const char* const articles = "Initialisation des Articles préalable";
    const Refus refus[] = {
        {"mnu_Communes", "Commne", "Enregistrement des Daïrate préalable", vbCritical, "Tamervila"},
        {"mnu_art", "Articles", "Aucun chapitre enregistré", vbExclamation, "Tamervila"},
        {"mnu_Nouv", "Form29", "Enregistrement des Etablissements préalable", vbCritical, "Tamervila"},
        {"mnu_maj", "Agents", "Initialisation des Daïra et des établissements préalable", vbInformation, "Tamervila"},
        {"mnu_inst", "F_Inst", "Initialisation des Daïra et des établissements préalable", vbInformation, "Tamervila"},
        {"mnu_rad", "RAD", "Aucun agent radié", vbInformation, "Tamervila"},
        {"mnu_Reint", "RAD", "Aucun agent radié", vbInformation, "Tamervila"},
        {"Rech_R", "Q_Agent", "Aucun enregistrement ! ! !", vbInformation, "ATTENTION"},
        {"mnu_7", "New_Rect", articles, vbCritical, "Tamervila"},
        {"mnu_8", "D_Fonct", articles, vbCritical, "Tamervila"},
        {"mnu_Supp_Rec", "Suppr_1", articles, vbCritical, "Tamervila"},
        {"mnu_16", "Suppr_2", articles, vbCritical, "Tamervila"},
        {"mnu_transf", "Translst", articles, vbCritical, "Tamervila"},
        {"mnu_Dispo", "Disponib", articles, vbCritical, "Tamervila"},
        {"mnu_tci", "F23G", "Liste vide", vbExclamation, "Tamervila"},
        {"RARNEG", "RAR_NEG", "Aucun solde créditeur ! ! !", vbCritical, "Tamervila"},
        {"mnu_ach", "M_FOURN", "Initialisation des produits inexistante", vbCritical, "ATTENTION"},
        {"mnu_Srock", "Q_MVM", "Aucun mouvement de stock enregistré", vbCritical, "ATTENTION"},
        {"mnu_bord", "F_Bord", "Aucune dépense à mandater", vbExclamation, "Tamervila"},
        {"mnu_ccp_df", "F_Bord2", "Aucune dépense à mandater", vbExclamation, "Tamervila"},
        {"mnu_laid", "F23A", "Liste vide", vbExclamation, "Tamervila"},
        {"mnu_ppr", "F23B", "Liste vide", vbExclamation, "Tamervila"},
        {"mnu_lremb", "F23C", "Liste vide", vbExclamation, "Tamervila"},
        {"LB", "F24B", "Aucun emprunt rencontré", vbInformation, "Tamervila"},
    };
    // Every target window, and j_STOCK for mnu_Srock, is registered first, so each entry is
    // enabled and its refusal comes from the data check alone.
    for (const Refus& r : refus) Fenetre_factice(r.fenetre);
    Fenetre_factice("j_STOCK");
    for (const Refus& r : refus) {
        SCOPED_TRACE(r.menu);
        Choisir(r.menu);
        // Exactly one box per entry; clearing the boxes after each keeps the count per entry.
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, r.message);
        EXPECT_EQ(h.boxes()[0].flags, r.icone);
        EXPECT_EQ(h.boxes()[0].title, r.titre);
        h.clear_boxes();
    }
    // No window opened: every check refused before its window.
    EXPECT_TRUE(ouvertes.empty());
}

TEST_F(Fenetre_principale, Checks_pass_in_turn_and_open_their_window) {
    // These windows are registered so that each entry opens its window once its check passes.
    for (const char* nom : {"Translst", "Form29", "Agents", "F_Inst", "RAD", "M_FOURN", "F_Bord", "F_Bord2", "Commne"})
        Fenetre_factice(nom);

    // Articles but no receipt: the transfer list asks for a receipt.
    Executer_sql("INSERT INTO Articles (code) VALUES ('01')");
    // Articles exist but no receipt, so the first choice is refused; after one Recettes row the
    // same entry opens Translst.
    Choisir("mnu_transf");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Aucune recette enregistrée"});
    Executer_sql("INSERT INTO Recettes (montant) VALUES (100)");
    Choisir("mnu_transf");

    // Establishments but no active beneficiary: registration first.
    Executer_sql("INSERT INTO Communes (denom) VALUES ('E')");
    // The only agent is struck off, so mnu_maj and mnu_inst each say registration first; the
    // expected list shows each then opening Form29.
    Executer_sql("INSERT INTO AGENTS (Nom, suppr) VALUES ('RADIE', True)");
    Choisir("mnu_maj");
    Choisir("mnu_inst");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Inscription préalable", "Inscription préalable"}));
    // Striking off finds no active beneficiary; reinstatement gets the struck-off one.
    Choisir("mnu_rad");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Aucun agent radié"});
    // Registered again with a check: opened from mnu_Reint, the dialog return is 2 and the work
    // recordset stands on the struck-off RADIE.
    Fenetre_factice("RAD", [this] {
        store::Etat& e = store::etat();
        EXPECT_EQ(e.Retour_dialogue, 2);
        EXPECT_EQ(e.Recordset_travail("Nom").Text(), "RADIE");
    });
    Choisir("mnu_Reint");
    Executer_sql("INSERT INTO AGENTS (Nom, suppr) VALUES ('ACTIF', False)");
    // Set to 7 so the test shows mnu_maj clearing Agent_zoom to 0 before Agents opens.
    store::etat().Agent_zoom = 7;
    Choisir("mnu_maj");
    EXPECT_EQ(store::etat().Agent_zoom, 0);
    Choisir("mnu_inst");

    // Both cooperative checks; expenses already on a slip still count.
    Executer_sql("INSERT INTO Produits (denom) VALUES ('P')");
    Choisir("mnu_ach");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Initialisation des Fournisseurs inexistante"});
    Executer_sql("INSERT INTO Fournisseurs (Nom) VALUES ('F')");
    Choisir("mnu_ach");
    // An expense of type 2 already on slip 4 lets mnu_bord open F_Bord, while mnu_ccp_df still
    // finds nothing to mandate.
    Executer_sql("INSERT INTO Depenses (Type_Dep, num_bord) VALUES (2, 4)");
    Choisir("mnu_bord");
    Choisir("mnu_ccp_df");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Aucune dépense à mandater"});
    Executer_sql("INSERT INTO Dairate (denom) VALUES ('D')");
    Choisir("mnu_Communes");

    // Opening order: Translst, Form29 twice after the two registration messages, then RAD, Agents,
    // F_Inst, M_FOURN, F_Bord and Commne.
    EXPECT_EQ(ouvertes, (std::vector<std::string>{"Translst", "Form29", "Form29", "RAD", "Agents", "F_Inst", "M_FOURN",
                                                  "F_Bord", "Commne"}));
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Fenetre_principale, Answers_of_pickers_decide_what_opens_next) {
    store::Etat& e = store::etat();
    Executer_sql("INSERT INTO MVM_STOCK (entree) VALUES (1)");
    Executer_sql("INSERT INTO AGENTS (Nom, suppr) VALUES ('A', False)");
    std::string reponse_stock = "-1", reponse_agent = "RIEN";
    // Q_MVM leaves its answer in Params_dialogue[1]: "-1" opens nothing more, while " 1 ", spaces
    // and all, goes on to j_STOCK.
    Fenetre_factice("Q_MVM", [&] { e.Params_dialogue[1] = reponse_stock; });
    Fenetre_factice("j_STOCK");
    // Q_Agent answers through Texte_auxiliaire: "RIEN" ends there, "OK" opens Ag_Bis with
    // Agent_zoom still 12.
    Fenetre_factice("Q_Agent", [&] {
        e.Texte_auxiliaire = reponse_agent;
        e.Agent_zoom = 12;
    });
    // J_PROD checks that mnu_pr clears Retour_dialogue, preset to 5, before opening it.
    Fenetre_factice("Ag_Bis", [&] { EXPECT_EQ(e.Agent_zoom, 12); });
    Fenetre_factice("J_PROD", [&] { EXPECT_EQ(e.Retour_dialogue, 0); });

    Choisir("mnu_Srock");
    reponse_stock = " 1 ";
    Choisir("mnu_Srock");
    Choisir("Rech_R");
    reponse_agent = "OK";
    f->Label4(8).Click();
    e.Retour_dialogue = 5;
    Choisir("mnu_pr");
    EXPECT_EQ(ouvertes, (std::vector<std::string>{"Q_MVM", "Q_MVM", "j_STOCK", "Q_Agent", "Q_Agent", "Ag_Bis", "J_PROD"}));
    EXPECT_TRUE(h.boxes().empty());
}

// ---- Period slots ------------------------------------------------------------------

TEST_F(Fenetre_principale, Month_quarter_and_day_slots_of_the_journal) {
    store::Etat& e = store::etat();
    std::vector<std::array<std::string, 4>> lus;
    // Each journal opening records start date, end date, the raw French title with its padding,
    // and the Arabic title.
    Fenetre_factice("Jrnal", [&] {
        lus.push_back({e.Params_dialogue[1].Lire(), e.Params_dialogue[2].Lire(), e.Params_dialogue[3].Brut(),
                       e.Params_dialogue[4].Lire()});
    });
    struct Mois {
        int mois, annee;
    };
    Mois choix{2, 2024};
    int reponse = 1;
    // Form8 answers with the month, year and return code of the moment; Trimest always answers
    // quarter 2 of 2025.
    Fenetre_factice("Form8", [&] {
        e.Mois_choisi = choix.mois;
        e.Annee_choisie = choix.annee;
        e.Retour_dialogue = reponse;
    });
    Fenetre_factice("Trimest", [&] {
        e.Trimestre_choisi = 2;
        e.Annee_choisie = 2025;
        e.Retour_dialogue = reponse;
    });

    Choisir("mnu_15");
    choix = {2, 2100};
    Choisir("mnu_15");
    choix = {11, 2023};
    Choisir("mnu_15");
    Choisir("mnu_s_t");
    // A return of 8 means cancelled: the next month and quarter choices open no journal, leaving
    // five records.
    reponse = 8;  // cancelled: no journal
    Choisir("mnu_15");
    Choisir("mnu_s_t");
    Choisir("mnu_etat_p");

    // The five records: February 2024, February 2100, November 2023, quarter 2 of 2025, and today
    // from mnu_etat_p.
    ASSERT_EQ(lus.size(), 5u);
    EXPECT_EQ(lus[0][0], "01/02/2024");
    EXPECT_EQ(lus[0][1], "29/02/2024");
    // The French title keeps 20 trailing spaces, which is why it is read raw with Brut.
    EXPECT_EQ(lus[0][2], "Mois de Février 2024" + std::string(20, ' '));
    EXPECT_EQ(lus[0][3], "شـهـر فـبرايـر 2024");
    // 2100 still gets 29 February: a leap year every fourth year, with no century exception.
    EXPECT_EQ(lus[1][1], "29/02/2100");  // every fourth year, whatever the century
    EXPECT_EQ(lus[2][0], "01/11/2023");
    EXPECT_EQ(lus[2][1], "30/11/2023");
    EXPECT_EQ(lus[3][0], "01/04/2025");
    EXPECT_EQ(lus[3][1], "30/06/2025");
    EXPECT_EQ(lus[3][2].substr(0, 22), "2 ème Trimestre  2025");
    EXPECT_EQ(lus[3][3], "الـثلاثي الثاني  2025");
    // mnu_etat_p uses today's date for both ends; its Arabic title carries the date reversed by
    // rt::Date_inversee.
    const std::string jour = rt::Date::today().dmy();
    EXPECT_EQ(lus[4][0], jour);
    EXPECT_EQ(lus[4][1], jour);
    EXPECT_EQ(rt::Trim(lus[4][2]), "Journée du " + jour);
    EXPECT_EQ(lus[4][3], "يـوم " + rt::Date_inversee(jour));
}

// Jours_du_mois reads the month and year from the shared state.
TEST_F(Fenetre_principale, Days_of_a_month) {
    store::Etat& e = store::etat();
    struct Cas {
        int mois, annee, jours;
    };
    // 1900 gives 29 by the same four-year rule; months 0 and 13, outside 1 to 12, give 30.
    for (const Cas& c : {Cas{1, 2023, 31}, Cas{2, 2023, 28}, Cas{2, 2024, 29}, Cas{2, 1900, 29}, Cas{4, 2024, 30},
                         Cas{9, 2024, 30}, Cas{12, 2024, 31}, Cas{0, 2024, 30}, Cas{13, 2024, 30}}) {
        e.Mois_choisi = c.mois;
        e.Annee_choisie = c.annee;
        EXPECT_EQ(f->Jours_du_mois(), c.jours) << c.mois << "/" << c.annee;
    }
}

// ---- CCP duplicate check ---------------------------------------------------------

TEST_F(Fenetre_principale, Neighbours_with_the_same_account_are_reported) {
    // Adds an agent with first name Ali; ccp is the account text, N_CCP its number.
    auto agent = [this](const char* nom, const char* ccp, double n, bool suppr = false) {
        Executer_sql("INSERT INTO AGENTS (Nom, Prenom, ccp, N_CCP, suppr) VALUES (?, 'Ali', ?, ?, ?)",
                     {dao::Variant(nom), dao::Variant(ccp), dao::Variant(n), dao::Variant(suppr)});
    };
    // With no agent at all the check shows no box, not even the no-duplicate one.
    Choisir("ctrl_ccp");  // no beneficiary: not a word
    EXPECT_TRUE(h.boxes().empty());

    // AMRANI and BELKACEM differ only by a trailing space in name and account, yet form one
    // reported pair: the texts match once trimmed, and the names show trimmed, two spaces before
    // the first name.
    agent("AMRANI ", "1234 56", 1234);
    agent("BELKACEM", "1234 56 ", 1234);
    agent("CHERIF", "1234 57", 1234);  // same number, other text: not reported
    agent("DJABRI", "999", 999, true);
    agent("ZITOUNI", "999", 999);  // the other one is struck off
    Choisir("ctrl_ccp");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "N° répété --> AMRANI  Ali\n\n      et -------> BELKACEM  Ali");
    EXPECT_EQ(h.boxes()[0].flags, vbCritical);
    EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
    h.clear_boxes();

    agent("ABED", "777", 777);
    agent("ABID", "777", 777);
    agent("ABAD", "777", 777);
    Executer_sql("UPDATE AGENTS SET ccp = '1234 58' WHERE Nom = 'BELKACEM'");
    Choisir("ctrl_ccp");
    // BELKACEM's account now differs; ABAD, ABED and ABID share 777 and, side by side, make two
    // neighbouring pairs, so two boxes.
    EXPECT_EQ(h.boxes().size(), 2u);  // three equal accounts: two pairs
    h.clear_boxes();

    Executer_sql("DELETE FROM AGENTS WHERE N_CCP = 777");
    // Accounts left blank, side by side, repeat no number.
    agent("ADDA", "", 0);
    agent("AISSA", "   ", 0);
    Executer_sql("INSERT INTO AGENTS (Nom, Prenom, N_CCP, suppr) VALUES ('AMIR', 'Ali', 0, False)");
    Choisir("ctrl_ccp");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Aucun doublon rencontré");
    EXPECT_EQ(h.boxes()[0].flags, vbInformation);
}

// ---- Captions --------------------------------------------------------------------

TEST_F(Fenetre_principale, The_language_button_recaptions_everything_but_a_few) {
    const std::string titre = f->Caption();
    // Picture 7 switches the state to Arabic (1) and the desktop's dialogs with it; label 7
    // switches back to French (-1).
    f->Image5(7).Click();
    EXPECT_EQ(store::etat().Langue, 1);
    EXPECT_EQ(forms::Desktop::current().langue_des_dialogues(), 1);  // and the desktop's own dialogs
    EXPECT_EQ(f->mnu_0.Caption(), "مـلـفـات");
    EXPECT_EQ(f->mnu_aprpos.Caption(), "حول ");
    EXPECT_EQ(f->R0.Caption(), "حـجـم اصـلي");
    EXPECT_EQ(f->Label4(0).Caption(), "مـستفـيدون'");
    EXPECT_EQ(f->Label4(7).Caption(), "عربية/فرنسية");
    EXPECT_EQ(f->Label1(2).Caption(), "ولاية الشرق");
    // Unchanged: two entries, the window caption, the fiscal-year text.
    EXPECT_EQ(f->mnu_Dispo.Caption(), "Crédits disponibles");
    EXPECT_EQ(f->L_Coop.Caption(), "Coopérative");
    EXPECT_EQ(f->Caption(), titre);
    EXPECT_EQ(f->Label1(7).Caption(), "Exercice :  2025");
    EXPECT_NE(titre.find("Tamervila"), std::string::npos);

    f->Label4(7).Click();
    EXPECT_EQ(store::etat().Langue, -1);
    EXPECT_EQ(forms::Desktop::current().langue_des_dialogues(), -1);
    EXPECT_EQ(f->mnu_0.Caption(), "Fichier");
    EXPECT_EQ(f->R0.Caption(), "Résolution  d'origine");
    EXPECT_EQ(f->mnu_4.Caption(), "Archiver la base de donées");
    EXPECT_EQ(f->mnu_cp.Caption(), "Coopétative");
    EXPECT_EQ(f->Label4(4).Caption(), "Nouveaux");
}

TEST_F(Fenetre_principale, Hovering_shows_the_large_picture_and_the_background_clears_it) {
    Fenetre_factice("D_Fonct");
    Fenetre_factice("Q_Agent");
    // Hovering picture 2 shows its large picture and gives label 2 a border and an opaque back.
    f->Image5(2).User_mouse_move();
    EXPECT_TRUE(f->Image6(2).Visible());
    EXPECT_EQ(f->Label4(2).BorderStyle(), 1);
    EXPECT_EQ(f->Label4(2).BackStyle(), 1);
    f->Label4(8).User_mouse_move();
    f->Label1(7).User_mouse_move();
    f->Label2.User_mouse_move();
    f->Image4.User_mouse_move();
    EXPECT_TRUE(f->Shape1.Visible());
    EXPECT_TRUE(f->Shape3.Visible());
    // The window itself leaves button 8's caption; the background clears all.
    f->User_mouse_move();
    EXPECT_FALSE(f->Image6(8).Visible());
    EXPECT_EQ(f->Label4(8).BorderStyle(), 1);
    EXPECT_TRUE(f->Shape1.Visible());
    f->Image1(1).User_mouse_move();
    EXPECT_EQ(f->Label4(8).BorderStyle(), 0);
    EXPECT_FALSE(f->Shape1.Visible());
    EXPECT_FALSE(f->Shape3.Visible());
    EXPECT_EQ(f->Image4.BorderStyle(), 0);
}

// ---- Help ------------------------------------------------------------------------

TEST_F(Fenetre_principale, Help_opens_the_guide_or_the_help_file) {
    // Without ZEM_HLP.CHM a message is shown and no document is opened.
    Choisir("mnu_hlp");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Fichier 'ZEM_HLP.CHM' absent"});
    EXPECT_TRUE(poste.documents().empty());

    // With the help file alone, it is opened; once the guide is there, the guide is tried instead,
    // and the refused open gives its message; the two attempts are recorded in order.
    std::ofstream(dossier / "ZEM_HLP.CHM") << "aide";
    Choisir("mnu_hlp");
    std::ofstream(dossier / "Guide_Tamervila.pdf") << "%PDF";
    poste.reponse_document(false);
    Choisir("mnu_hlp");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Ouverture impossible du fichier 'Guide_Tamervila.pdf'"});
    ASSERT_EQ(poste.documents().size(), 2u);
    EXPECT_EQ(poste.documents()[0], dossier / "ZEM_HLP.CHM");
    EXPECT_EQ(poste.documents()[1], dossier / "Guide_Tamervila.pdf");
}

TEST_F(Fenetre_principale, The_about_window_and_the_other_software_panel_open_and_close) {
    // The about window closes on a click; the other software panel shows tv_make_cfig first and
    // closes through Image1(1).
    h.on_show("Auteur", [](forms::Form& w) { w.User_click(); });
    f->Image4.Click();
    h.on_show("Autres_logiciels", [](forms::Form& w) {
        auto& p = dynamic_cast<shell::Autres_logiciels&>(w);
        EXPECT_EQ(p.Label2(0).Caption(), "tv_make_cfig");
        p.Image1(1).Click();
    });
    f->Label2.Click();
    // h.shown lists every window shown, in order, the main window first.
    EXPECT_EQ(h.shown(), (std::vector<std::string>{"Form1", "Auteur", "Autres_logiciels"}));
}

}  // namespace
}  // namespace test_shell
