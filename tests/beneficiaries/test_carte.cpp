// The card Agents driven as a clerk drives it: paging, correcting an identity
// with the automatic save and its refusals, the keys it keeps, rows made
// elsewhere, a beneficiary gone meanwhile, the dialogs of other windows, the
// calculator, the phone, the Arabic captions and the print menu.
#include "beneficiaries/agents.h"
#include "beneficiaries/fiche/registre.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/outils.h"
#include "tests/beneficiaries/fixture.h"

namespace test_registre {
namespace {

using beneficiaries::Agents;
using V = std::vector<std::string>;

// BENALI, AMRANI and CHERIF are inserted in that order, so the card's order by name (AMRANI first)
// differs from the order of their keys.
class Carte : public Base_registre {
protected:
    void SetUp() override {
        Base_registre::SetUp();
        const int64_t d = Daira("Tamda", "تامدة");
        ecole = Commune(d, "Ecole Ali", "مدرسة علي");
        agent_fonction = Fonction("Agent", "عون");
        b = Agent({"BENALI", "Omar", "1111111", 1, "بن علي", "عمر", agent_fonction, ecole, d});
        a = Agent({"AMRANI", "Sara", "2222222", 2, "عمراني", "سارة", agent_fonction, ecole, d});
        c = Agent({"CHERIF", "Ali", "3333333", 1, "شريف", "علي", agent_fonction, ecole, d});
    }

    // Opens the card and runs the script in it.
    void Carte_ouverte(std::function<void(Agents&)> script) {
        // Registers the script for the next Agents window shown, then shows one modal, so the
        // script drives the open card.
        h.on_show<Agents>(std::move(script));
        Agents().Show(forms::vbModal);
    }

    // Read from the book, to tell what was saved from what the card only shows.
    std::string Prenom_stocke(int64_t num) {
        return Valeur("select Prenom from AGENTS where num = ?", "Prenom", {rt::Variant(num)}).to_text();
    }

    int64_t a = 0, b = 0, c = 0, ecole = 0, agent_fonction = 0;
};

TEST_F(Carte, PagesCorrectsAndFindsTheCorrectionStored) {
    Carte_ouverte([&](Agents& w) {
        // The card opens on AMRANI, the first by name. The caption pads both the place and the
        // count.
        EXPECT_EQ(w.Caption(), "  Fiche  N°   1 /  3");
        EXPECT_EQ(w.Text1(0).Text(), "AMRANI");
        EXPECT_TRUE(w.Option1(1).Value());
        EXPECT_EQ(w.Label1(25).Caption(), "Agent");
        EXPECT_EQ(w.Label1(7).Caption(), "Ecole Ali");
        EXPECT_EQ(w.Label1(18).Caption(), "Tamda");
        EXPECT_EQ(w.Label1(6).Caption(), "CCP");
        EXPECT_EQ(w.Label1(19).Caption(), store::Cle_CCP("2222222"));

        struct Pas {
            int bouton;
            const char* nom;
            const char* position;
        };
        // Buttons 0 to 3 are first, previous, next and last. Traced from card 1: previous stays on
        // 1, next goes to 2, last to 3, next at the end stays on 3, first goes back to 1, next
        // goes to 2.
        for (const Pas& p : {Pas{1, "AMRANI", " 1"}, Pas{2, "BENALI", " 2"}, Pas{3, "CHERIF", " 3"},
                             Pas{2, "CHERIF", " 3"}, Pas{0, "AMRANI", " 1"}, Pas{2, "BENALI", " 2"}}) {
            w.Image3(p.bouton).User_click();
            EXPECT_EQ(w.Text1(0).Text(), p.nom) << p.bouton;
            EXPECT_EQ(w.Caption(), std::string("  Fiche  N°  ") + p.position + " /  3");
        }
        // On BENALI: the first name corrected, then away and back.
        w.Text1(1).Type("Karim  ");
        w.Label6(2).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "CHERIF");
        w.Image3(1).User_click();
        EXPECT_EQ(w.Text1(1).Text(), "Karim");
        w.Image3(6).User_click();
        EXPECT_FALSE(w.Loaded());
    });
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(Prenom_stocke(b), "Karim");
    EXPECT_EQ(Prenom_stocke(a), "Sara");
}

// The card moves by reading the neighbour by its key: in the list's order whatever
// the names (a surname or a first name missing, the same names in another case,
// struck-off ones between), forward and back, with its place and the count.
TEST_F(Carte, PagesInTheListsOrderWhateverTheNames) {
    // Accounts run from 5000001 up, so no two beneficiaries share one.
    const int64_t d = Daira("Tizi", "تيزي");
    int compte = 5000000;
    auto agent = [&](const char* nom, const char* prenom, bool suppr = false) {
        const int64_t k = Agent({nom ? nom : "X", prenom ? prenom : "X", std::to_string(++compte), 1, "", "",
                                 agent_fonction, ecole, d, 0, "", suppr});
        // A missing name is written as "X" and then set to Null.
        if (!nom) Executer("update AGENTS set Nom = null where num = ?", {rt::Variant(k)});
        if (!prenom) Executer("update AGENTS set Prenom = null where num = ?", {rt::Variant(k)});
        return k;
    };
    agent(nullptr, "Zina");
    agent(nullptr, nullptr);
    agent("benali", "omar");
    agent("BENALI", nullptr);
    agent("Benali", "Amine");
    agent("BENALI", "Omar", true);
    agent("BENALI", "OMAR");
    agent("AMRANI", nullptr, true);
    agent("ZOUAOUI", nullptr);
    agent("Élie", "Anne");
    // The expected order is the program's own list: 3 from SetUp plus 10 added, less 2 struck off,
    // gives 11.
    const std::vector<int64_t> liste = fiche::Agents_actifs();
    ASSERT_EQ(liste.size(), 11u);
    // The count as rt::Str writes it, with the leading space seen in the " /  3" of the first
    // test.
    const std::string n = rt::Str(static_cast<int64_t>(liste.size()));
    Carte_ouverte([&](Agents& w) {
        for (std::size_t i = 0; i < liste.size(); ++i) {
            EXPECT_EQ(w.Agent_affiche, liste[i]) << i;
            EXPECT_EQ(w.Caption(), "  Fiche  N°  " + rt::Str(static_cast<int64_t>(i + 1)) + " / " + n);
            w.Image3(2).User_click();
        }
        EXPECT_EQ(w.Agent_affiche, liste.back());  // stays on the last
        for (std::size_t i = liste.size(); i-- > 0;) {
            EXPECT_EQ(w.Agent_affiche, liste[i]) << i;
            EXPECT_EQ(w.Caption(), "  Fiche  N°  " + rt::Str(static_cast<int64_t>(i + 1)) + " / " + n);
            w.Image3(1).User_click();
        }
        EXPECT_EQ(w.Agent_affiche, liste.front());  // stays on the first
        w.Image3(3).User_click();
        EXPECT_EQ(w.Agent_affiche, liste.back());
        w.Image3(0).User_click();
        EXPECT_EQ(w.Agent_affiche, liste.front());
        w.Image3(6).User_click();
    });
}

TEST_F(Carte, PagingWithoutTypingWritesNothing) {
    // Paging and clicking into boxes without typing must leave every byte as it was.
    const std::string avant = Contenu_base();
    Carte_ouverte([&](Agents& w) {
        for (int i : {2, 2, 3, 1, 0}) w.Image3(i).User_click();
        w.Text1(3).User_click();  // through the boxes, typing nothing
        w.Text1(8).User_click();
        w.Text1(0).User_click();
        w.Image3(6).User_click();
    });
    EXPECT_EQ(Contenu_base(), avant);
}

TEST_F(Carte, ARefusedSaveKeepsTheCardAndTheTyping) {
    struct Cas {
        const char* nom;
        int boite;
        const char* frappe;
        V messages;
    };
    // 29 February 2100 is no day at all: 2100 is divisible by 100 but not by 400.
    const std::vector<Cas> cas = {
        {"blank surname", 0, "\b", {"Tamervila|Saisie incomplète"}},
        {"CCP of another", 8, "3333333", {"Tamervila|N° de CCP de l'Agent CHERIF  Ali"}},
        {"CCP too long", 8, "1234567890123456", {"ATTENTION|N° de CCP trop long"}},
        {"31 April", 2, "31041980", {"ATTENTION|Date incorrecte"}},
        {"29 February 2100", 2, "29022100", {"ATTENTION|Date incorrecte"}},
    };
    // The boxes and the bytes are taken afresh for each case, so each case is judged alone.
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        h.clear_boxes();
        const std::string avant = Contenu_base();
        Carte_ouverte([&](Agents& w) {
            w.Text1(k.boite).Type(k.frappe);
            const std::string tape = w.Text1(k.boite).Text();
            w.Image3(2).User_click();  // "Suivant" saves first: refused
            // The card stays on card 1. The surname changes only when the surname box itself was
            // emptied.
            EXPECT_EQ(w.Text1(0).Text(), k.boite == 0 ? "" : "AMRANI");
            EXPECT_EQ(w.Text1(k.boite).Text(), tape);
            EXPECT_EQ(w.Caption(), "  Fiche  N°   1 /  3");
            EXPECT_EQ(store::etat().Retour_dialogue, 0);
            EXPECT_EQ(Messages(), k.messages);

            // "Recherche" asks too: No keeps the card and the typing, and the
            // summary statement does not open.
            h.answer(forms::vbNo);
            w.Image3(5).User_click();
            EXPECT_EQ(w.Text1(k.boite).Text(), tape);
            EXPECT_EQ(Messages().back(), "ATTENTION|Abandonner les modifications ?");
            EXPECT_TRUE(h.shown().empty() || h.shown().back() != "Form24A");

            // Quitting asks before the typing goes: No keeps it, Yes leaves.
            h.answer(forms::vbNo);
            w.Image3(6).User_click();
            EXPECT_TRUE(w.Loaded());
            EXPECT_EQ(w.Text1(k.boite).Text(), tape);
            EXPECT_EQ(Messages().back(), "ATTENTION|Abandonner les modifications ?");
            h.answer(forms::vbYes);
            w.Image3(6).User_click();
            EXPECT_FALSE(w.Loaded());
            EXPECT_EQ(store::etat().Retour_dialogue, -2);
        });
        EXPECT_EQ(Contenu_base(), avant);
    }
}

// A birth date typed is stored as that day; emptied, the field becomes Null.
TEST_F(Carte, BirthDateStoredOrEmptiedToNull) {
    // 1976 is a leap year, so the typed 29 February is valid and the save on Next goes through.
    Executer("update AGENTS set naiss = ? where num = ?", {rt::Variant(*rt::Date::from_dmy("12/05/1975")), rt::Variant(a)});
    const auto naissance = [&] { return Valeur("select naiss from AGENTS where num = ?", "naiss", {rt::Variant(a)}); };
    Carte_ouverte([&](Agents& w) {
        EXPECT_EQ(w.Text1(2).Text(), "12/05/1975");
        w.Text1(2).Type("29021976");
        w.Image3(2).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "BENALI");
    });
    EXPECT_EQ(naissance().to_date()->dmy(), "29/02/1976");
    Carte_ouverte([&](Agents& w) {
        // Ten backspaces empty the date box and leave no digit. Quitting then stores Null without
        // asking.
        w.Text1(2).Type(std::string(10, '\b'));
        EXPECT_EQ(rt::Trim(w.Text1(2).Text()).find_first_of("0123456789"), std::string::npos);
        w.Image3(6).User_click();
        EXPECT_FALSE(w.Loaded());
    });
    EXPECT_TRUE(naissance().is_null());
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(Carte, KeysNoListHoldsAreKeptAndRowsMadeElsewhereShow) {
    // None of these keys is a function, establishment, daira or bank. The card shows dots or
    // nothing for them, and its save must write them back unchanged.
    Executer("update AGENTS set Fonction = 999, num_commune = 888, num_Daira = 777, code_paiement = 42 where num = ?",
             {rt::Variant(a)});
    // A beneficiary added by the register of earlier loans: names and account only.
    const int64_t p = Agent({"ZOUBIR", "Amel", "4444444"});
    Executer("update AGENTS set sexe = Null, Fonction = Null, num_commune = Null, num_Daira = Null, "
             "code_paiement = Null where num = ?",
             {rt::Variant(p)});
    Carte_ouverte([&](Agents& w) {
        EXPECT_EQ(w.Label1(25).Caption(), "..........");
        EXPECT_EQ(w.Label1(7).Caption(), ".........");
        EXPECT_EQ(w.Label1(18).Caption(), "");
        EXPECT_EQ(w.Label1(6).Caption(), "..........");
        EXPECT_EQ(w.Label1(19).Caption(), "");  // not paid through the CCP
        w.Text1(1).Type("Sarah");
        // Last saves AMRANI and shows ZOUBIR, who comes after CHERIF by name. His Null bank code
        // shows CCP, as code 0 does, whereas code 42 showed dots.
        w.Image3(3).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "ZOUBIR");
        EXPECT_TRUE(w.Option1(1).Value());
        EXPECT_EQ(w.Label1(25).Caption(), "..........");
        EXPECT_EQ(w.Label1(6).Caption(), "CCP");
        EXPECT_EQ(w.Label1(19).Caption(), store::Cle_CCP("4444444"));
        w.Image3(6).User_click();
    });
    EXPECT_EQ(Prenom_stocke(a), "Sarah");
    for (const auto& [champ, attendu] : std::vector<std::pair<const char*, int64_t>>{
             {"Fonction", 999}, {"num_commune", 888}, {"num_Daira", 777}, {"code_paiement", 42}})
        EXPECT_EQ(Valeur("select * from AGENTS where num = ?", champ, {rt::Variant(a)}).to_long(), attendu) << champ;
    EXPECT_TRUE(Valeur("select * from AGENTS where num = ?", "Fonction", {rt::Variant(p)}).is_null());
}

TEST_F(Carte, ChoosingAFunctionAndAnEstablishmentWritesTheirKeys) {
    const int64_t d2 = Daira("Ouled", "أولاد");
    const int64_t lycee = Commune(d2, "Lycée Nord", "ثانوية", 5);
    const int64_t chef = Fonction("Chef", "رئيس");
    Carte_ouverte([&](Agents& w) {
        // Choosing the establishment also sets its daira, Ouled, without a choice of its own.
        w.Label1(25).User_click();
        EXPECT_TRUE(w.Combo2.Visible());
        w.Combo2.User_click(2);
        EXPECT_EQ(w.Label1(25).Caption(), "Chef");
        w.Label1(7).User_click();
        w.Combo5.User_click(2);
        EXPECT_EQ(w.Label1(18).Caption(), "Ouled");
        w.Image3(2).User_click();
        w.Image3(6).User_click();
    });
    EXPECT_EQ(Valeur("select * from AGENTS where num = ?", "Fonction", {rt::Variant(a)}).to_long(), chef);
    EXPECT_EQ(Valeur("select * from AGENTS where num = ?", "num_commune", {rt::Variant(a)}).to_long(), lycee);
    EXPECT_EQ(Valeur("select * from AGENTS where num = ?", "num_Daira", {rt::Variant(a)}).to_long(), d2);
}

TEST_F(Carte, ABeneficiaryStruckOffMeanwhileClosesTheCardWithoutWriting) {
    Carte_ouverte([&](Agents& w) {
        // The row is struck off behind the card. The save on Next then finds her gone, closes the
        // card and writes nothing.
        w.Text1(1).Type("Zina");
        Executer("update AGENTS set suppr = True where num = ?", {rt::Variant(a)});
        w.Image3(2).User_click();
        EXPECT_FALSE(w.Loaded());
        EXPECT_EQ(Messages(), V{"Tamervila|Agent introuvable"});
    });
    EXPECT_EQ(Prenom_stocke(a), "Sara");
}

TEST_F(Carte, DialogsOpenOnceRegisteredAndTheirSaveRefillsTheCard) {
    // A 60000 loan (Type_Dep 2) for AMRANI. Before F_Pret and Remb are registered, the add and
    // repay buttons are disabled.
    Depense(a, 2, 60000, "10/01/2025", "Logement");
    Carte_ouverte([&](Agents& w) {
        EXPECT_FALSE(w.Image4(1).Enabled());
        EXPECT_FALSE(w.Image4(3).Enabled());
    });
    // A dialog that writes after reopening the database, as the aid and loan dialog does.
    forms::Enregistrer_fenetre("F_Pret", [&] {
        store::Etat& e = store::etat();
        EXPECT_EQ(e.Agent_courant, a);
        EXPECT_EQ(e.Params_dialogue[1].Lire(), "AMRANI");
        EXPECT_EQ(e.Params_dialogue[5].Lire(), e.Nature_depense == 1 ? "Aides et Allocations"
                                                                     : "Prêts et crédits remboursables");
        store::Fermer_base();
        store::Ouvrir_base();
        Depense(e.Agent_courant, e.Nature_depense, 1000, "12/06/2025", "Secours");
        e.Retour_dialogue = 1;
    });
    // The due is 60000 + 1000 = 61000: the first loan plus the one F_Pret writes from the loans
    // tab.
    forms::Enregistrer_fenetre("Remb", [&] {
        store::Etat& e = store::etat();
        EXPECT_DOUBLE_EQ(e.Reste_a_rembourser, 61000);
        Remb(e.Agent_courant, 5000, e.Pret_a_rembourser);
        e.Retour_dialogue = 1;
    });
    Carte_ouverte([&](Agents& w) {
        ASSERT_TRUE(w.Image4(1).Enabled());
        // On tab 1 the dialog writes an aid, counted in Nombre_aides, and the tab is still 1 after
        // the refill.
        w.SSTab1.User_click(1);
        w.Image4(1).User_click();
        EXPECT_EQ(w.Nombre_aides, 1);
        EXPECT_EQ(w.SSTab1.Tab(), 1);
        w.SSTab1.User_click(2);
        w.Image4(2).User_click();
        EXPECT_EQ(w.Label2(13).Caption(), "61 000.00");
        // Row 0 is the 60000 loan. A 5000 repayment leaves 61000 - 5000 = 56000 in the tab and in
        // both card captions.
        w.Grid2.User_click(0, 1);
        w.Image4(3).User_click();
        EXPECT_EQ(w.Label2(15).Caption(), "56 000.00");
        EXPECT_EQ(w.Label1(9).Caption(), "56 000.00 DA");
        EXPECT_EQ(w.Label1(41).Caption(), "56 000.00 DA");
        // The card still pages on the reopened database.
        w.Image3(2).User_click();
        EXPECT_EQ(w.Text1(0).Text(), "BENALI");
    });
    EXPECT_EQ(Messages(), V{"Tamervila|Remboursement enregistré avec succès"});
    // The first loan by key is the one selected in row 0, and the repayment points to it.
    const int64_t pret = Valeur("select num from Depenses where num_agent = ? and Type_Dep = 2 order by num", "num",
                                {rt::Variant(a)})
                             .to_long();
    EXPECT_EQ(Valeur("select * from Remb where montant = 5000", "Num_Depense").to_long(), pret);
}

TEST_F(Carte, RepaymentNeedsALoanSelectedAndSomethingDue) {
    // Each of the three refusals must stop before this dialog opens.
    forms::Enregistrer_fenetre("Remb", [] { ADD_FAILURE() << "the repayment dialog opened"; });
    // BENALI's 1000 loan is fully repaid, so nothing is due.
    const int64_t pret = Depense(b, 2, 1000);
    Remb(b, 1000, pret);
    Carte_ouverte([&](Agents& w) {
        w.SSTab1.User_click(2);
        w.Image4(3).User_click();  // AMRANI has no loan
        w.Image3(2).User_click();
        w.SSTab1.User_click(2);
        w.Image4(3).User_click();  // BENALI: all repaid
        w.Grid2.User_click(5, 1);
        w.Image4(3).User_click();  // a blank row selected
    });
    EXPECT_EQ(Messages(), (V{"Tamervila|Aucune dépense à rembourser", "Tamervila|Aucune somme à rembourser",
                             "Tamervila|Indiquer la dépense à rembourser"}));
}

TEST_F(Carte, CalculatorAndPhone) {
    Executer("update AGENTS set tel = '021 55 12' where num = ?", {rt::Variant(a)});
    Carte_ouverte([&](Agents& w) {
        w.Image1(5).User_click();
        EXPECT_TRUE(w.SSPanel5.Visible());
        // Opaque to its edges over the card, its title inside it, on no strip of its own
        // above its border over the address beneath.
        EXPECT_EQ(w.SSPanel5.Caption(), "");
        EXPECT_EQ(w.Titre5.Caption(), "Pourcentage");
        EXPECT_GE(w.Titre5.Top(), 0);
        EXPECT_FALSE(w.SSTab1.Enabled());
        w.Text16(0).Type("12 500");
        w.Image1(7).User_click();
        EXPECT_EQ(Messages(), V{"Tamervila|Saisie incomplète"});
        // Enter computes the rate's share: 12500 × -2.5 / 100 = -312.50. Typing again clears the
        // result.
        w.Text16(1).Type("-2.5\r");
        EXPECT_EQ(w.Label2(26).Caption(), "-312.50");
        w.Text16(1).Type("3");
        EXPECT_EQ(w.Label2(26).Caption(), "");
        w.Image1(6).User_click();
        EXPECT_TRUE(w.SSTab1.Enabled());

        w.Text1(7).Type("0661-22");  // dialled as shown, saved or not
        // Only the digits are dialled: "0661-22" gives 066122.
        w.Image1(0).User_click();
        // Seven backspaces remove the seven characters of "0661-22", so the next press dials
        // nothing.
        w.Text1(7).Type("\b\b\b\b\b\b\b");
        w.Image1(0).User_click();
        w.Image3(6).User_click();
    });
    // The calculator's box comes first, hence index 1. The warning's title carries a trailing
    // space.
    EXPECT_EQ(poste.appels(), V{"066122"});
    EXPECT_EQ(Messages().at(1), "ATTENTION |Numéro omis");
}

TEST_F(Carte, ArabicCaptions) {
    // Langue 1 gives Arabic captions and the Arabic names of the function, establishment and
    // daira.
    store::etat().Langue = 1;
    Carte_ouverte([&](Agents& w) {
        EXPECT_EQ(w.Caption(), " البطـاقة رقـم  1 /  3");
        EXPECT_EQ(w.SSTab1.TabCaption(1), "منح و إعانات");
        EXPECT_EQ(w.Label6(2).Caption(), " البطـاقة  المـوالية ");
        EXPECT_EQ(w.Label1(25).Caption(), "عون");
        EXPECT_EQ(w.Label1(7).Caption(), "مدرسة علي");
        EXPECT_EQ(w.Label1(18).Caption(), "تامدة");
        EXPECT_EQ(w.Label1(6).Caption(), "CCP");
        EXPECT_EQ(w.Label1(0).Caption(), "Nom");
    });
}

TEST_F(Carte, PrintMenu) {
    Carte_ouverte([&](Agents& w) {
        // choose answers the next popup menu. mnu_PV, picked from Image3(4), finds no record. The
        // empty choice from Label6(4) picks nothing and shows no box.
        h.choose("mnu_PV");
        w.Image3(4).User_click();
        h.choose("");
        w.Label6(4).User_click();
    });
    EXPECT_EQ(h.popups(), (V{"MNU2", "MNU2"}));
    EXPECT_EQ(Messages(), V{"ATTENTION|Aucun enregistrement rencontré"});
}

}  // namespace
}  // namespace test_registre
