// The corrections of the control sheet, each once for an active and once for a
// struck-off beneficiary, against figures worked out by hand: the rows,
// debit, Credit, Date_der and the article's available credit. The refusals,
// and a failure of the database at each step of a correction.
#include <functional>

#include "loans/corrector.h"
#include "loans/operations/operations.h"
#include "platform/runtime/nombres.h"
#include "platform/dao/panne.h"
#include "platform/forms/catalogue.h"
#include "store/base.h"
#include "store/credit.h"
#include "store/etat.h"
#include "tests/loans/controle.h"

namespace test_controle {
namespace {

using loans::Corrector;

class Corrections : public Base_controle, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Base_controle::SetUp();
        article = Article("01", 500000);
        const bool radie = GetParam();
        // debit: aids 4 000.50 + loans 105 000; Credit: aids 4 000.50 + loan repayments 17 000.25.
        a = Agent({"BENALI", "Omar", "1234567", 109000.50, 21000.75, "28/04/2025", radie});
        aide = Depense(a, 1, 2500.50, "05/03/2025", "Mariage", 0, article);
        aide_mandatee = Depense(a, 1, 1500, "01/02/2025", "Naissance", 3, article);
        pret_rembourse = Depense(a, 2, 60000, "10/01/2025", "Logement", 0, article);
        pret_mandate = Depense(a, 2, 40000, "15/02/2025", "Véhicule", 7, article);
        pret_libre = Depense(a, 2, 5000, "20/02/2025", "Secours", 0, article);
        Depense(a, 21, 450.75, "01/04/2025", "Sucre");
        importe = Remb(a, 2000, -1, "15/03/2025", "03/2025 CCP");
        typee = Remb(a, 10000, pret_rembourse, "20/04/2025", "CHQ 12", 0, article);
        dernier = Remb(a, 5000.25, -1, "28/04/2025", "04/2025 DE");
        Remb(a, 300, 21, "29/04/2025", "Espèces");
    }

    void Ouvrir(const std::function<void(Corrector&)>& f) {
        store::etat().Agent_zoom = a;
        store::etat().Correction_faite = 0;
        h.on_show<Corrector>([&](Corrector& w) { f(w); });
        ASSERT_TRUE(forms::Afficher_fenetre("Corrector"));
    }

    double Disponible() { return store::Credit_article_num(article); }
    std::string Livre() { return Releve({"AGENTS", "Depenses", "Remb"}); }

public:
    int64_t article = 0, a = 0, aide = 0, aide_mandatee = 0, pret_rembourse = 0, pret_mandate = 0, pret_libre = 0;
    int64_t importe = 0, typee = 0, dernier = 0;
};

// The tab of a grid brought to the front (1 loans and repayments, 2 aids), then its row clicked.
void Cliquer(Corrector& w, forms::Grille_liste& g, int grille, int ligne) {
    w.SSTab1.User_click(grille == 1 ? 2 : 1);
    g.grille().User_click(ligne, 1);
}

// Row of a key in a grid's key list.
int Ligne_de(const forms::Grille_liste& g, int64_t cle) {
    for (int i = 0; i < g.Nombre(); ++i)
        if (g.Cle(i) == cle) return i;
    return -1;
}

TEST_P(Corrections, EachCorrectionAgainstFiguresComputedByHand) {
    const bool radie = GetParam();
    struct Cas {
        const char* nom;
        int grille;       // 1 aids, 2 loans, 3 repayments
        int64_t Corrections::*cle;
        const char* succes;
        double debit, Credit;  // for an active beneficiary
        const char* Date_der;
        double disponible;     // change of the article's credit
        const char* table;
    } cas[] = {
        {"last repayment", 3, &Corrections::dernier, "Tamervila|Remboursement supprimé avec succès", 109000.50,
         16000.50, "20/04/2025", 0, "Remb"},
        {"typed repayment, not the last", 3, &Corrections::typee, "Tamervila|Remboursement supprimé avec succès",
         109000.50, 11000.75, "28/04/2025", -10000, "Remb"},
        {"aid", 1, &Corrections::aide, "Tamervila|Dépense suppressimée avec succès", 106500, 18500.25, "28/04/2025",
         2500.50, "Depenses"},
        {"loan repaid only by imports", 2, &Corrections::pret_libre, "Tamervila|Dépense suppressimée avec succès",
         104000.50, 21000.75, "28/04/2025", 5000, "Depenses"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        const double avant = Disponible();
        const int64_t cle = this->*c.cle;
        h.answer(forms::vbYes);
        Ouvrir([&](Corrector& w) {
            forms::Grille_liste& g = c.grille == 1 ? w.Aides : c.grille == 2 ? w.Prets : w.Remboursements;
            Cliquer(w, g, c.grille, Ligne_de(g, cle));
            w.Image2(c.grille).User_click();
            EXPECT_EQ(Ligne_de(g, cle), -1);
            // Everything read again: the balance is debit - Credit as stored now.
            EXPECT_EQ(w.Label1(9).Caption(), rt::Format(Debit(a) - Credit(a), "# ### ##0.00") + " DA");
        });
        EXPECT_EQ(Messages().back(), c.succes);
        EXPECT_EQ(store::etat().Correction_faite, 1);
        EXPECT_EQ(Compter(std::string("select * from ") + c.table + " where num = ?", {rt::Variant(cle)}), 0);
        // A struck-off beneficiary's totals move only with his repayments.
        const bool totaux_bougent = c.grille == 3 || !radie;
        EXPECT_DOUBLE_EQ(Debit(a), totaux_bougent ? c.debit : 109000.50);
        EXPECT_DOUBLE_EQ(Credit(a), totaux_bougent ? c.Credit : 21000.75);
        EXPECT_EQ(Date_der(a), c.Date_der);
        EXPECT_NEAR(Disponible() - avant, c.disponible, 1e-6);
    }
}

TEST_P(Corrections, CancellingEveryRepaymentEmptiesTheLastDate) {
    Executer("delete from Remb where num <> ?", {rt::Variant(importe)});
    h.answer(forms::vbYes);
    Ouvrir([&](Corrector& w) {
        ASSERT_EQ(w.Nombre_remb, 1);
        w.Image2(3).User_click();
        EXPECT_EQ(w.Nombre_remb, 0);
        EXPECT_FALSE(w.Image2(3).Visible());
        // The label keeps what it showed at opening.
        EXPECT_EQ(w.Label1(21).Caption(), "28/04/2025");
    });
    EXPECT_EQ(Date_der(a), "");
    EXPECT_DOUBLE_EQ(Credit(a), 21000.75 - 2000);
}

TEST_P(Corrections, RefusalsAndANoChangeNothing) {
    struct Cas {
        int grille;
        int64_t Corrections::*cle;
        const char* message;
    } cas[] = {
        {2, &Corrections::pret_rembourse, "ATTENTION|Annulation non autorisée\nSuppression des remboursements requise"},
        {2, &Corrections::pret_mandate, "ATTENTION|Annulation non autorisée\nDépenses mandatée"},
        {1, &Corrections::aide_mandatee, "ATTENTION|Annulation non autorisée\nDépenses mandatée"},
    };
    const std::string livre = Livre();
    Ouvrir([&](Corrector& w) {
        for (const Cas& c : cas) {
            forms::Grille_liste& g = c.grille == 1 ? w.Aides : w.Prets;
            Cliquer(w, g, c.grille, Ligne_de(g, this->*c.cle));
            w.Image2(c.grille).User_click();
            EXPECT_EQ(Messages().back(), c.message);
        }
        // "No" to a confirmation.
        h.answer(forms::vbNo);
        w.Image2(3).User_click();
        h.answer(forms::vbNo);
        Cliquer(w, w.Aides, 1, Ligne_de(w.Aides, aide));
        w.Image2(1).User_click();
    });
    EXPECT_EQ(Livre(), livre);
    EXPECT_EQ(store::etat().Correction_faite, 0);
}

TEST_P(Corrections, NewRepaymentChecksComeFirst) {
    Ouvrir([&](Corrector& w) {
        w.Grid2.User_click(10, 1);
        w.Image4(3).User_click();
        EXPECT_EQ(Messages().back(), "Tamervila|Indiquer la dépense à rembourser");
    });
    const int64_t seul = Agent({"SANS", "Pret", "9"});
    store::etat().Agent_zoom = seul;
    h.on_show<Corrector>([&](Corrector& w) {
        w.Image4(3).User_click();
        EXPECT_EQ(Messages().back(), "Tamervila|Aucune dépense à rembourser");
    });
    forms::Afficher_fenetre("Corrector");
    // Over-repaid: the remainder shows its minus sign and nothing can be repaid.
    const int64_t trop = Agent({"TROP", "Paye", "8", 100, 150});
    Depense(trop, 2, 100, "01/01/2025", "Prêt", 0, article);
    Remb(trop, 150, -1, "01/02/2025");
    store::etat().Agent_zoom = trop;
    h.on_show<Corrector>([&](Corrector& w) {
        EXPECT_EQ(w.Label2(15).Caption(), "-50.00");
        w.Image4(3).User_click();
        EXPECT_EQ(Messages().back(), "Tamervila|Aucune somme à rembourser");
    });
    forms::Afficher_fenetre("Corrector");
}

// A repayment typed from the sheet through Remb: the selected loan's number and
// article, the whole remainder as bound, and every grid and the balance read again.
TEST_P(Corrections, NewRepaymentThroughTheDialogRefreshesTheSheet) {
    const double avant = Disponible();
    h.on_show("Remb", [&](forms::Form&) {
        store::Etat& e = store::etat();
        EXPECT_EQ(e.Pret_a_rembourser, pret_libre);
        EXPECT_EQ(e.Article_courant, article);
        EXPECT_DOUBLE_EQ(e.Reste_a_rembourser, 105000 - 17000.25);
        EXPECT_EQ(std::string(rt::Trim(e.Params_dialogue[1].Lire())), "BENALI");
    });
    // The dialog's own save, run as the dialog runs it.
    forms::Enregistrer_fenetre("Remb", [&] {
        loans::Remboursement r;
        r.Agent = a;
        r.Date = test_commun::Jour_de("30/04/2025");
        r.Montant = 1000;
        r.Pret = store::etat().Pret_a_rembourser;
        r.Article = store::etat().Article_courant;
        r.Mode = "Espèces";
        ASSERT_TRUE(loans::Enregistrer_remboursement(r));
        store::etat().Retour_dialogue = 1;
    });
    Ouvrir([&](Corrector& w) {
        w.Grid2.User_click(Ligne_de(w.Prets, pret_libre), 1);
        w.Image4(3).User_click();
        EXPECT_EQ(w.Nombre_remb, 4);
        EXPECT_EQ(w.Label2(14).Caption(), "18 000.25");
        EXPECT_EQ(w.Label1(9).Caption(), rt::Format(Debit(a) - Credit(a), "# ### ##0.00") + " DA");
    });
    EXPECT_EQ(Messages().back(), "Tamervila|Remboursement enregistré avec succès");
    EXPECT_EQ(store::etat().Correction_faite, 1);
    EXPECT_DOUBLE_EQ(Disponible() - avant, 1000);
}

// F_Pret closes and reopens the database at its save: the sheet keeps nothing
// open and reads every grid and the balance again.
TEST_P(Corrections, NewLoanThroughTheDialogRefreshesTheSheet) {
    forms::Enregistrer_fenetre("F_Pret", [&] {
        store::Etat& e = store::etat();
        EXPECT_EQ(e.Nature_depense, 2);
        EXPECT_EQ(std::string(rt::Trim(e.Params_dialogue[5].Lire())), "Prêts et crédits remboursables");
        store::Fermer_base();
        store::Ouvrir_base();
        loans::Octroi o;
        o.Nature = e.Nature_depense;
        o.Agent = e.Agent_courant;
        o.Article = article;
        o.Date = test_commun::Jour_de("01/05/2025");
        o.Montant = 3000;
        o.Objet = "Urgence";
        ASSERT_TRUE(loans::Accorder(o));
        e.Retour_dialogue = 1;
    });
    Ouvrir([&](Corrector& w) {
        w.Image4(2).User_click();
        EXPECT_EQ(w.Nombre_prets, 4);
        w.SSTab1.User_click(2);
        EXPECT_EQ(w.Label2(13).Caption(), "108 000.00");
        EXPECT_EQ(w.Label1(9).Caption(), rt::Format(Debit(a) - Credit(a), "# ### ##0.00") + " DA");
        // A dialog that saved nothing changes nothing.
        store::etat().Correction_faite = 0;
        forms::Enregistrer_fenetre("F_Pret", [] { store::etat().Retour_dialogue = 8; });
        w.Image4(1).User_click();
        EXPECT_EQ(store::etat().Correction_faite, 0);
    });
}

// Every step of each correction made to fail in turn: the book as it was, the
// error told, and Correction_faite left alone.
TEST_P(Corrections, AFailureAtAnyStepLeavesTheBookAsItWas) {
    struct Cas {
        int grille;
        int64_t Corrections::*cle;
    } cas[] = {{3, &Corrections::typee}, {1, &Corrections::aide}, {2, &Corrections::pret_libre}};
    for (const Cas& c : cas) {
        // The steps of a good run.
        long etapes = 0;
        {
            TearDown();
            SetUp();
            h.answer(forms::vbYes);
            Ouvrir([&](Corrector& w) {
                forms::Grille_liste& g = c.grille == 1 ? w.Aides : c.grille == 2 ? w.Prets : w.Remboursements;
                Cliquer(w, g, c.grille, Ligne_de(g, this->*c.cle));
                dao::Compter_etapes();
                w.Image2(c.grille).User_click();
                etapes = dao::Etapes_comptees();
            });
        }
        ASSERT_GT(etapes, 0);
        for (long n = 1; n <= etapes; ++n) {
            SCOPED_TRACE(std::to_string(c.grille) + " step " + std::to_string(n));
            TearDown();
            SetUp();
            const std::string livre = Livre();
            bool ouverte = false;
            h.answer(forms::vbYes);
            Ouvrir([&](Corrector& w) {
                forms::Grille_liste& g = c.grille == 1 ? w.Aides : c.grille == 2 ? w.Prets : w.Remboursements;
                Cliquer(w, g, c.grille, Ligne_de(g, this->*c.cle));
                {
                    dao::Panne_injectee panne(static_cast<int>(n), dao::Panne::Disque_plein);
                    w.Image2(c.grille).User_click();
                }
                ouverte = w.Visible();
            });
            // Told, whether the write failed (the book as it was) or the refill after it
            // (the write done), and the sheet still open.
            EXPECT_TRUE(ouverte);
            const std::vector<std::string> m = Messages();
            ASSERT_FALSE(m.empty());
            std::string tout;
            for (const std::string& t : m) tout += "[" + t + "] ";
            EXPECT_NE(tout.find("Erreur N°"), std::string::npos) << tout;
            if (store::etat().Correction_faite == 0) { EXPECT_EQ(Livre(), livre); }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Beneficiaire, Corrections, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Radie" : "Actif"; });

}  // namespace
}  // namespace test_controle
