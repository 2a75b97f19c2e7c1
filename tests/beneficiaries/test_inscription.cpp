// Registration (Form29), striking off, reinstatement and deletion (RAD): the
// clerk's road through both windows, the checks that refuse, and every step of
// the multi-row writes made to fail.
#include <functional>
#include <iostream>

#include "beneficiaries/form29.h"
#include "beneficiaries/inscription.h"
#include "beneficiaries/rad.h"
#include "platform/dao/dao.h"
#include "platform/dao/panne.h"
#include "platform/forms/catalogue.h"
#include "store/etat.h"
#include "tests/beneficiaries/fixture.h"
#include "tests/commun/pannes.h"

namespace test_registre {
namespace {

using beneficiaries::Form29;
using beneficiaries::RAD;
using V = std::vector<std::string>;

// Turns a day/month/year text such as "02/01/2025" into a date. It is only called with well-formed
// literal dates.
rt::Date Jour_de(const std::string& texte) { return *rt::Date::from_dmy(texte); }

// The fixture builds one Daïra with the single establishment LYCEE and one Daïra with none. It
// adds a function and the existing beneficiary ANCIEN, who holds CCP 1111. It also registers the
// article picker window under "Q_Art".
class Inscription : public Base_registre {
protected:
    void SetUp() override {
        Base_registre::SetUp();
        const int64_t d = Daira("ADRAR");
        Daira("SANS ETABLISSEMENT");  // never offered
        commune = Commune(d, "LYCEE");
        fonction = Fonction("AGENT");
        ancien = Agent({"ANCIEN", "Ali", "1111", 1, "قديم", "علي", fonction, commune, d});
        // The article picker answers with an article whose label is longer than 35 characters.
        forms::Enregistrer_fenetre("Q_Art", [this] {
            store::Etat& e = store::etat();
            // With annuler_picker set, the picker leaves the shared state untouched, the way a
            // cancelled pick would.
            if (annuler_picker) return;
            e.Article_courant = 7;
            e.Code_article_choisi = "A7";
            e.Libelle_article_choisi = "Aide exceptionnelle aux familles en difficulté";
        });
    }

    // Types one identity into the window.
    static void Saisir(Form29& w, const std::string& ccp, const std::string& nom, const std::string& prenom) {
        w.Text1(8).Type(ccp);
        w.Text1(0).Type(nom);
        w.Text1(1).Type(prenom);
        w.Image1(4).User_click();  // the Arabic names from the Latin ones
    }

    // ancien is 1, so registrations start at number 2.
    int64_t commune = 0, fonction = 0, ancien = 0;
    // The tests set this to make the next article pick come back empty.
    bool annuler_picker = false;
};

TEST_F(Inscription, RegistersThreeUndoesTwoLastFirst) {
    h.on_show<Form29>([&](Form29& w) {
        // ANCIEN is number 1, so the window offers number 2.
        EXPECT_EQ(w.Caption(), "(Bénéficiaire N° :  2 )");
        // Only the Daïra with an establishment is offered.
        EXPECT_EQ(w.Combo1.ListCount(), 1);
        EXPECT_EQ(w.Combo2.List(0), "LYCEE");
        // The undo picture stays hidden until something has been registered.
        EXPECT_FALSE(w.Image1(3).Visible());

        // The lowercase surname with trailing blanks is later stored as "PREMIER", and "omar" as
        // "Omar".
        Saisir(w, "5000000000001", "premier  ", "omar");
        w.Text2(0).Type("  ");  // blanks only in the Arabic surname count as nothing typed
        // Refused as incomplete, which gives the first message checked after the window closes.
        w.Image1(1).User_click();
        // The two backspaces erase the blanks before the Arabic surname is typed.
        w.Text2(0).Type("\b\bأول");
        w.Image1(1).User_click();
        // The caption moves on to the next free number, 3.
        EXPECT_EQ(w.Caption(), "(Agent N° :  3 )");
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{" 2", " PREMIER", " Omar", "Omar ", "أول "}));
        // The next one starts from the surname, the account coming after the telephone.
        EXPECT_EQ(w.ActiveControl(), &w.Text1(0));
        EXPECT_TRUE(w.Image1(3).Visible());

        w.LART(1).User_click();  // the first pending file's article
        EXPECT_EQ(w.LART(0).Caption(), "A7");
        // Ten backspaces empty the date box before "15032025" is typed as digits alone.
        w.Text3.Type(std::string(10, '\b') + "15032025");
        Saisir(w, "2222", "SECOND", "Sami");
        w.Image1(1).User_click();

        annuler_picker = true;
        w.Image1(0).User_click();
        // A cancelled pick marks the pending file's article with the tag "-1".
        EXPECT_EQ(w.LART(1).Tag(), "-1");
        Saisir(w, "3333", "TROISIEME", "Tarek");
        w.Image1(1).User_click();
        // After three registrations the next number is 5.
        EXPECT_EQ(w.Caption(), "(Agent N° :  5 )");
        EXPECT_EQ(w.Inscrits.Nombre(), 3);

        const int64_t second = w.Inscrits_ouverture()[1];
        EXPECT_EQ(Valeur("select count(*) as n from Instces where num_agent = ?", "n", {rt::Variant(second)}).to_long(), 1);
        // The picked label is cut to its first 35 characters, so it ends at "en".
        EXPECT_EQ(Valeur("select objet from Instces where num_agent = ?", "objet", {rt::Variant(second)}).to_text(),
                  "Aide exceptionnelle aux familles en");
        // The month of 15/03/2025 is stored as 3.
        EXPECT_EQ(Valeur("select MM from Instces", "MM").to_long(), 3);

        h.answer(forms::vbNo);  // not confirmed: nothing goes
        // With No the confirmation removes nothing; it is still counted among the boxes.
        w.Image1(3).User_click();
        h.answer(forms::vbYes);
        w.Image1(3).User_click();
        h.answer(forms::vbYes);
        // Each Yes removes the most recent registration, whichever row is clicked. Here TROISIEME
        // went first and SECOND goes now.
        w.Grid1.User_click(0, 2);  // any row selects the last registration
        w.Image1(3).User_click();
        EXPECT_EQ(w.Caption(), "(Agent N° :  3 )");
        EXPECT_EQ(w.Inscrits.Nombre(), 1);
        // The secondary counter agrees with the single registration left.
        EXPECT_EQ(store::etat().Compteur_secondaire, 1);
        w.Image1(2).User_click();
    });
    Form29().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Saisie incomplète", "Confirmation|Suppression du dernier enregistrement",
                             "Confirmation|Suppression du dernier enregistrement",
                             "Confirmation|Suppression du dernier enregistrement"}));
    // ANCIEN and PREMIER remain. PREMIER was saved before any article was picked, so no file
    // remains.
    EXPECT_EQ(Valeur("select count(*) as n from AGENTS", "n").to_long(), 2);
    EXPECT_EQ(Valeur("select count(*) as n from Instces", "n").to_long(), 0);
    // The names trimmed, the number exact beyond 32 bits, the key and the lists' keys.
    EXPECT_EQ(Valeur("select Nom from AGENTS where num <> ?", "Nom", {rt::Variant(ancien)}).to_text(), "PREMIER");
    // 5000000000001 does not fit in 32 bits and must come back exact.
    EXPECT_EQ(Valeur("select N_CCP from AGENTS where Nom = 'PREMIER'", "N_CCP").to_double(), 5000000000001.0);
    EXPECT_EQ(Valeur("select num_commune from AGENTS where Nom = 'PREMIER'", "num_commune").to_long(), commune);
    EXPECT_EQ(Valeur("select Fonction from AGENTS where Nom = 'PREMIER'", "Fonction").to_long(), fonction);
    // No birth date was typed, so none is stored.
    EXPECT_TRUE(Valeur("select naiss from AGENTS where Nom = 'PREMIER'", "naiss").is_null());
}

TEST_F(Inscription, RefusesAHeldOrMalformedAccountAndAWrongDate) {
    // A struck-off beneficiary still holds CCP 4444.
    Agent({"RADIE", "Rami", "4444", 1, "", "", 0, 0, 0, 0, "", true});
    h.on_show<Form29>([&](Form29& w) {
        w.Text1(8).Type("4444");
        w.Text1(0).SetFocus();  // leaving the box: a struck-off holder counts too
        // The held number is wiped, together with the label beside it.
        EXPECT_EQ(w.Text1(8).Text(), "");
        EXPECT_EQ(w.Label1(21).Caption(), "");

        Saisir(w, "55", "NOUVEAU", "Nadia");
        w.Text1(8).Text("55' or 1=1");  // pasted past the digit filter
        // Refused: the pasted text is not a well-formed account number.
        w.Image1(1).User_click();
        w.Text1(8).Text("55");
        w.Text3.Text("31/02/2025");  // never left: checked at the save
        w.Image1(1).User_click();
        w.Text3.Text("28/02/2025");
        w.Text1(2).Text("30/02/1990");
        w.Image1(1).User_click();
        // The unreal birth date is emptied and the save writes nothing. The next click saves with
        // no birth date.
        EXPECT_EQ(w.Text1(2).Text(), "");
        EXPECT_EQ(w.Inscrits.Nombre(), 0);
        w.Image1(1).User_click();
        EXPECT_EQ(w.Inscrits.Nombre(), 1);
    });
    Form29().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"Tamervila|Ce numéro appartient à l'agent ---> RADIE  Rami", "ATTENTION|N° de CCP incorrect",
                             "Tamervila|Date Incorrecte"}));
    // The registration made by the last click carries account 55.
    EXPECT_EQ(Valeur("select count(*) as n from AGENTS where N_CCP = 55", "n").to_long(), 1);
}

// Each step of each multi-row write made to fail in turn leaves the book as it was.
TEST_F(Inscription, EveryFailedStepLeavesTheBookUnchanged) {
    // Records each table's row count and the sum of its keys, so any row added, lost or renumbered
    // by a failed step changes the text.
    auto releve = [this] {
        std::string s;
        for (const char* t : {"AGENTS", "Instces"})
            s += std::to_string(Valeur(std::string("select count(*) as n, sum(num) as s from ") + t, "n").to_long()) +
                 "/" + Valeur(std::string("select sum(num) as s from ") + t, "s").to_text() + ";";
        return s;
    };
    // Each run of a service that undoes finds again what it undoes (a run that succeeds
    // took it away).
    auto present = [this](int64_t num) {
        return num != 0 && Valeur("select count(*) as n from AGENTS where num = ?", "n", {rt::Variant(num)}).to_long() > 0;
    };
    int64_t radie = 0, inscrit = 0;
    // Recreates the struck-off beneficiary with one file only when a previous successful run has
    // deleted him.
    auto un_radie = [&] {
        if (present(radie)) return;
        radie = Agent({"RADIE", "Rami", "4444", 1, "", "", 0, 0, 0, 0, "", true});
        Instance(radie, "Aide", 1, "01/01/2025", "", 0);
    };
    auto un_inscrit = [&] {
        if (present(inscrit)) return;
        // A registration with a first file, so the undo has both an agent and a file to remove.
        inscrit = beneficiaries::Inscrire_agent({"X", "Y", "X", "Y"}, loans::Dossier{0, 0, Jour_de("02/01/2025"), "Aide", 7});
    };
    struct Cas {
        const char* nom;
        std::function<void()> preparer;
        std::function<bool()> service;
    };
    const std::vector<Cas> cas = {
        {"Inscrire_agent", [] {},
         [] {
             // Each run that succeeds adds one NOUVEAU and one file; this is the count matched at
             // the end.
             beneficiaries::Nouvel_agent a{"NOUVEAU", "Nadia", "ن", "ن"};
             return beneficiaries::Inscrire_agent(a, loans::Dossier{0, 0, Jour_de("03/01/2025"), "Prêt", 7}) > 0;
         }},
        {"Annuler_inscription", un_inscrit,
         [&] {
             beneficiaries::Annuler_inscription(inscrit);
             return true;
         }},
        {"Supprimer_definitivement", un_radie, [&] { return beneficiaries::Supprimer_definitivement(radie); }},
    };
    for (const Cas& c : cas)
        test_commun::Chaque_etape_en_panne(c.nom, dao::Panne::Entree_sortie, c.preparer, releve, c.service);
    // The last run of each undoing service succeeds, so neither helper beneficiary remains.
    EXPECT_FALSE(present(inscrit));
    EXPECT_FALSE(present(radie));
    // The new ones' first files, one each.
    EXPECT_EQ(Valeur("select count(*) as n from Instces", "n").to_long(),
              Valeur("select count(*) as n from AGENTS where Nom = 'NOUVEAU'", "n").to_long());
}

TEST_F(Inscription, RegistrationFailingAtItsCommitCountsNothing) {
    h.on_show<Form29>([&](Form29& w) {
        w.LART(1).User_click();
        Saisir(w, "777", "PREMIER", "Paul");
        // Counts the steps of a good save, to aim the failure at the final one below.
        dao::Compter_etapes();
        w.Image1(1).User_click();
        const long etapes = dao::Etapes_comptees();  // the last one commits
        Saisir(w, "778", "ECHEC", "Eric");
        {
            // The disk-full failure hits the save's last step, the commit. It applies only within
            // this block.
            dao::Panne_injectee panne(static_cast<int>(etapes), dao::Panne::Disque_plein);
            w.Image1(1).User_click();
            // The failure was used up by this save.
            EXPECT_FALSE(dao::Panne_en_attente());
        }
        // The caption and counter stay at 3, so the failed save has used no number.
        EXPECT_EQ(w.Caption(), "(Agent N° :  3 )");
        EXPECT_EQ(w.Inscrits.Nombre(), 1);
        EXPECT_EQ(store::etat().Compteur_secondaire, 1);
        EXPECT_EQ(w.Text1(0).Text(), "ECHEC");  // the typing stays
        // The undo still removes the registration that was written.
        h.answer(forms::vbYes);
        w.Image1(3).User_click();
    });
    Form29().Show(forms::vbModal);
    // Two boxes appear: the aborted-save message and the undo's confirmation.
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_NE(Messages()[0].find("Sauvegarde avortée"), std::string::npos);
    // Only ANCIEN is left, and PREMIER's file went with him.
    EXPECT_EQ(Valeur("select count(*) as n from AGENTS", "n").to_long(), 1);
    EXPECT_EQ(Valeur("select count(*) as n from Instces", "n").to_long(), 0);
}

class Radiation : public Inscription {
protected:
    // Mode 1 lists active beneficiaries to strike off; mode 2 lists struck-off ones to reinstate
    // or delete. Both are in CCP order and placed in the shared state before the window opens.
    void Ouvrir(int mode) {
        store::Etat& e = store::etat();
        e.Retour_dialogue = mode;
        e.Recordset_travail = e.Base_donnees.OpenRecordset(
            std::string("select * from Agents where suppr = ") + (mode == 1 ? "False" : "True") + " order by N_CCP");
        RAD().Show(forms::vbModal);
    }
    // Writes the stored debit and credit columns directly, so the window shows these figures as
    // the amount owed.
    void Totaux(int64_t agent, double debit, double credit) {
        Executer("update AGENTS set debit = ?, Credit = ? where num = ?",
                 {rt::Variant(debit), rt::Variant(credit), rt::Variant(agent)});
    }
};

TEST_F(Radiation, StrikesOffOnlyWhoOwesNothing) {
    const int64_t pret = Depense(ancien, 2, 1000);
    Totaux(ancien, 1000, 0);
    const int64_t autre = Agent({"BEN", "Bachir", "2", 2, "بن", "بشير", fonction, commune});
    // 0.005 owed is below one cent, so the owed cell stays empty and does not block a strike-off.
    Totaux(autre, 0.005, 0);  // less than a cent: nothing shown, nothing owed
    Depense(autre, 21, 300);  // owed to the cooperative
    h.on_show<RAD>([&](RAD& w) {
        EXPECT_EQ(w.Caption(), "Radiations");
        // BEN comes first, since CCP 2 sorts before 1111.
        EXPECT_EQ(Cellules(w.Grid1, 0), (V{"1", "2 ", " BEN", " Bachir", "", "F", ""}));
        EXPECT_EQ(Cellules(w.Grid1, 1)[6], "1 000.00 ");
        w.Grid1.User_click(1, 0);
        EXPECT_EQ(w.Label1(2).Caption(), "ANCIEN    Ali");
        // Refused, because ANCIEN's 1 000.00 is still owed.
        w.Image1(0).User_click();  // a loan still owed
        w.Grid1.User_click(0, 0);
        w.Text1.Text("");
        w.Image1(0).User_click();  // owes the cooperative: refused before the date is looked at
    });
    Ouvrir(1);
    // Both debts are now settled, so both beneficiaries can be struck off.
    Remb(ancien, 1000, pret);
    Totaux(ancien, 1000, 1000);
    Remb(autre, 300, 21);
    h.on_show<RAD>([&](RAD& w) {
        // With debit equal to credit, the owed cell is empty.
        EXPECT_EQ(Cellules(w.Grid1, 1)[6], "");
        w.Grid1.User_click(1, 0);
        w.Text1.Text("");
        // Refused with "Date omise".
        w.Image1(0).User_click();
        w.Text1.Text("31/04/2025");  // typed and never left
        w.Image1(0).User_click();
        // The impossible date is cleared without a box.
        EXPECT_EQ(w.Text1.Text(), "");
        w.Text1.Text("30/04/2025");
        h.answer(forms::vbNo);
        w.Image1(0).User_click();
        // After the No, the reason box holds "#", which is the reason finally stored.
        EXPECT_EQ(w.Text2.Text(), "#");
        h.answer(forms::vbYes);
        w.Image1(0).User_click();
        // ANCIEN has left the list, and BEN is renumbered 1.
        EXPECT_EQ(w.Candidats.Nombre(), 1);
        EXPECT_EQ(Cellules(w.Grid1, 0)[0], "1");
        EXPECT_EQ(w.Label1(2).Caption(), "BEN    Bachir");
        h.answer(forms::vbYes);
        // Striking off BEN empties the list, which raises "Fichier vide".
        w.Image1(0).User_click();
    });
    Ouvrir(1);
    EXPECT_EQ(Messages(), (V{"Tamervila|Radiation refusée", "Tamervila|Radiation refusée", "Tamervila|Date omise",
                             "Tamervila|Confirmer Radiation de ANCIEN    Ali",
                             "Tamervila|Confirmer Radiation de ANCIEN    Ali", "Tamervila|Agent ANCIEN    Ali radié",
                             "Tamervila|Confirmer Radiation de BEN    Bachir", "Tamervila|Agent BEN    Bachir radié",
                             "Tamervila|Fichier vide"}));
    EXPECT_TRUE(Valeur("select suppr from AGENTS where num = ?", "suppr", {rt::Variant(ancien)}).to_bool());
    EXPECT_EQ(Valeur("select sortie from AGENTS where num = ?", "sortie", {rt::Variant(ancien)}).to_text(),
              "30/04/2025");
    EXPECT_EQ(Valeur("select motif_sortie from AGENTS where num = ?", "motif_sortie", {rt::Variant(ancien)}).to_text(),
              "#");
}

// A beneficiary struck off with a date and a reason typed: the window goes on with
// the next one, the date and the reason it saved still shown. They are saved, no
// work of the clerk's: leaving by Escape or by the quit picture asks nothing, in
// either language. What is typed after the save is work again, which leaving asks about.
TEST_F(Radiation, AStrikeOffSavedLeavesNothingToAbandon) {
    Agent({"BEN", "Bachir", "2222", 2, "بن", "بشير", fonction, commune});
    // The test runs every language, each way of leaving, and both with and without typing after
    // the save.
    for (const int langue : {-1, 1})
        for (const bool par_echap : {true, false})
            for (const bool retape : {false, true}) {
                SCOPED_TRACE(std::to_string(langue) + (par_echap ? " Echap" : " Quitter") + (retape ? " retapé" : ""));
                store::etat().Langue = langue;
                // Every round starts again from no one struck off.
                Executer("update AGENTS set suppr = False, sortie = Null, motif_sortie = Null");
                h.clear_boxes();
                h.clear_answers();
                // The Yes answers the strike-off confirmation.
                h.answer(forms::vbYes);
                h.on_show<RAD>([&](RAD& w) {
                    w.Text1.SetFocus();
                    // The digits alone become "30/04/2025" in the box.
                    w.Text1.Type("30042025");
                    w.Text2.Type("Retraite");
                    w.Image1(0).User_click();
                    ASSERT_TRUE(w.Loaded());
                    EXPECT_EQ(w.Text1.Text(), "30/04/2025");
                    EXPECT_EQ(w.Text2.Text(), "Retraite");
                    if (retape) w.Text2.Type("s");
                    h.clear_boxes();
                    h.clear_answers();
                    // The No answers the question about leaving, if one is asked, and keeps the
                    // window open.
                    h.answer(forms::vbNo);
                    if (par_echap)
                        w.Type("\x1b");
                    else
                        w.Image1(1).User_click();
                    // Asked only for what was typed after the save, and kept on No.
                    EXPECT_EQ(h.boxes().size(), retape ? 1u : 0u);
                    EXPECT_EQ(w.Loaded(), retape);
                    if (w.Loaded()) w.Unload();
                });
                Ouvrir(1);
                // Each round strikes off exactly one beneficiary.
                EXPECT_EQ(Valeur("select count(*) as n from AGENTS where suppr = True", "n").to_long(), 1);
            }
}

TEST_F(Radiation, ReinstatesUnlessTheAccountIsTakenAndDeletesOnlyWithoutMoney) {
    // RADIE's CCP, 1111, is the one held by the active ANCIEN.
    const int64_t radie = Agent({"RADIE", "Rami", "1111", 1, "", "", 0, 0, 0, 0, "", true});
    Executer("update AGENTS set sortie = ?, motif_sortie = 'Retraite' where num = ?",
             {rt::Variant(Jour_de("01/01/2025")), rt::Variant(radie)});
    const int64_t libre = Agent({"LIBRE", "Lina", "9", 2, "", "", 0, 0, 0, 0, "", true});
    Instance(libre, "Aide", 1, "01/01/2025", "", 0);
    const int64_t paye = Agent({"PAYE", "Paul", "8", 1, "", "", 0, 0, 0, 0, "", true});
    // A recorded repayment is enough to refuse deletion.
    Remb(paye, 100, -1);
    h.on_show<RAD>([&](RAD& w) {
        EXPECT_EQ(w.Caption(), "Réintégrations");
        EXPECT_FALSE(w.Text1.Visible());
        // All three struck-off beneficiaries are listed, in CCP order.
        EXPECT_EQ(w.Candidats.Nombre(), 3);
        w.Grid1.User_click(2, 0);  // RADIE, by CCP number 1111: ANCIEN holds it
        // Refused, because the account is held by ANCIEN.
        w.Image1(2).User_click();
        w.Grid1.User_click(1, 0);  // LIBRE
        h.answer(forms::vbYes);
        // LIBRE has only a file and no money, so the confirmed deletion goes through.
        w.Image1(4).User_click();
        w.Grid1.User_click(0, 0);  // PAYE
        h.answer(forms::vbYes);
        w.Image1(4).User_click();
        // PAYE's refusal leaves two candidates.
        EXPECT_EQ(w.Candidats.Nombre(), 2);
    });
    Ouvrir(2);
    EXPECT_EQ(Messages(),
              (V{"ATENTION|Le N° de CCP --> 1111 existe déjà\net appartient à ANCIEN  Ali",
                 "Confirmation|Suppression de la fiche de LIBRE    Lina",
                 "Tamervila|Fiche de l'agent LIBRE    Lina supprimée définitivement",
                 "Confirmation|Suppression de la fiche de PAYE    Paul",
                 "Tamervila|Suppression refusée : des dépenses, des remboursements ou des prêts antérieurs sont "
                 "enregistrés au nom de PAYE    Paul"}));
    EXPECT_EQ(Valeur("select count(*) as n from AGENTS where num = ?", "n", {rt::Variant(libre)}).to_long(), 0);
    // LIBRE's file is deleted with him.
    EXPECT_EQ(Valeur("select count(*) as n from Instces", "n").to_long(), 0);
    EXPECT_EQ(Valeur("select count(*) as n from AGENTS where num = ?", "n", {rt::Variant(paye)}).to_long(), 1);

    // Once the holder is struck off, the account is free again.
    Executer("update AGENTS set suppr = True where num = ?", {rt::Variant(ancien)});
    h.on_show<RAD>([&](RAD& w) {
        // RADIE, at 1111, sorts last.
        w.Grid1.User_click(w.Candidats.Nombre() - 1, 0);
        EXPECT_EQ(w.Label1(2).Caption(), "RADIE    Rami");
        h.answer(forms::vbYes);
        w.Image1(2).User_click();
    });
    Ouvrir(2);
    EXPECT_FALSE(Valeur("select suppr from AGENTS where num = ?", "suppr", {rt::Variant(radie)}).to_bool());
    // Reinstatement clears the leaving date and the reason.
    EXPECT_TRUE(Valeur("select sortie from AGENTS where num = ?", "sortie", {rt::Variant(radie)}).is_null());
    EXPECT_EQ(Valeur("select motif_sortie from AGENTS where num = ?", "motif_sortie", {rt::Variant(radie)}).to_text(), "");
}

TEST_F(Radiation, FilterNarrowsAndReorders) {
    Agent({"ZED", "Zina", "5", 2, "زد", "زينة", fonction, commune});
    // ABED's establishment, 999, matches none of the listed ones.
    Agent({"ABED", "Amel", "7", 2, "عابد", "أمال", fonction, 999});
    Commune(1, "COLLEGE");  // listed before LYCEE
    h.on_show<RAD>([&](RAD& w) {
        w.Image1(3).User_click();
        w.Option1(1).Value(true);
        w.Option2(1).Value(true);
        // Both women are kept, and the list is reordered with ABED first.
        w.Image2(0).User_click();
        EXPECT_FALSE(w.SSPanel2.Visible());
        EXPECT_EQ(w.Candidats.Nombre(), 2);
        EXPECT_EQ(Cellules(w.Grid1, 0)[2], " ABED");
        w.Image1(3).User_click();
        // Ticking the box shows the establishment combo.
        w.SSCheck1.Value(forms::vbChecked);
        EXPECT_TRUE(w.Combo1.Visible());
        // This choice keeps only ZED.
        w.Combo1.ListIndex(2);
        w.Image2(0).User_click();
        EXPECT_EQ(w.Candidats.Nombre(), 1);
        EXPECT_EQ(Cellules(w.Grid1, 0)[2], " ZED");
        w.Image1(3).User_click();
        w.Combo1.ListIndex(1);  // nobody there: the list stays
        w.Image2(0).User_click();
        EXPECT_EQ(w.Candidats.Nombre(), 1);
    });
    Ouvrir(1);
    // Only the empty choice raises a box.
    EXPECT_EQ(Messages(), V{"Tamervila|Aucun bénéficiaire selon ces critères"});
}

}  // namespace
}  // namespace test_registre
