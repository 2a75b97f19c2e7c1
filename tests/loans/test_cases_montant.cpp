// Every box that takes an amount, a rate, a quantity or a year outside the windows
// that first had the rule (receipts, repayments, aids and loans, operating expenses,
// credit transfers): its text is taken whole or refused with a message naming the
// box, never read as the number it starts with. Each box is driven as the clerk
// drives it, its text typed with the keys alone or pasted, then the window's own
// save, validation or calculation clicked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "beneficiaries/agents.h"
#include "coop/j_prod.h"
#include "coop/mvm_fond.h"
#include "coop/mvm_pr2.h"
#include "journal/form8.h"
#include "loans/f_passif.h"
#include "loans/f_pret.h"
#include "loans/fenetres.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/saisie.h"
#include "store/etat.h"
#include "tests/loans/fixture.h"

namespace test_prets {
namespace {

using V = std::vector<std::string>;

// What a box holds.
enum class Genre { Montant, Nombre, Annee };

// The box of a window, opened and made ready as the clerk leaves it before the
// last box: `dans` opens the window, fills the other boxes with what the window
// takes, calls its argument with the box and the window's validation, and closes
// the window.
using Action = std::function<void(forms::TextBox&, const std::function<void()>& valider)>;
struct Case {
    const char* fenetre;
    const char* nom;  // the box's name in its messages
    Genre genre;
    std::function<void(const Action&)> dans;
    const char* borne;     // the largest value the box takes, typed
    const char* au_dela;   // one beyond it, nullptr for a box without a bound of its own
    std::string refus_au_dela;
};

class Cases_montant : public Base_prets {
protected:
    void SetUp() override {
        Base_prets::SetUp();
        forms::Vider_catalogue();
        loans::Enregistrer_fenetres_loans();
        article = Article("A", 1000, "Secours");
        ali = Inserer("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "Ali"}, {"a_nom", "BENALI"}, {"a_prenom", "Ali"},
                                 {"ccp", "7000000001234"}, {"N_CCP", 7000000001234.0}, {"suppr", false},
                                 {"debit", 1000.0}, {"Credit", 0.0}, {"sexe", 1}, {"Fonction", -1},
                                 {"num_commune", -1}, {"code_paiement", 0}});
        Depense(ali, 21, 1000, Article("C", 0, "Boutique"));  // a cooperative sale: 1 000.00 due
        Inserer("Produits", {{"code", "R1"}, {"denom", "Riz"}, {"cout", 100.0}, {"PV", 150.5}, {"PV2", 150.5},
                             {"Stock_actuel", 10.0}, {"flag_hist", 0}});
    }
    void TearDown() override {
        forms::Vider_catalogue();
        Base_prets::TearDown();
    }

    template <class F>
    void Ouvrir(std::function<void(F&)> script) {
        h.on_show<F>(std::move(script));
        F f;
        f.Show(forms::vbModal);
    }

    std::vector<Case> Cases();

    int64_t article = 0, ali = 0;
};

std::vector<Case> Cases_montant::Cases() {
    auto trop_grand = [](const char* nom) { return "Tamervila|" + forms::Texte_montant_trop_grand(nom); };
    store::Etat& e = store::etat();

    // The earlier-loans register: a new loan of BENALI's account, its date and nature given.
    auto passif = [this](int boite) {
        return [this, boite](const Action& a) {
            Ouvrir<loans::F_Passif>([&](loans::F_Passif& w) {
                w.Crecettes(0).User_click();
                w.Text3(0).Type("7000000001234");
                w.Text1(0).SetFocus();
                w.Text1(0).Text("15/06/2012");
                w.Text1(1).Text("Prêt social");
                if (boite == 3) w.Text1(2).Text("500");
                a(w.Text1(boite), [&] { w.Image1(0).User_click(); });
            });
        };
    };
    // The payment dialog of a supplier: a new expense in cash.
    auto versement = [&e, this](const Action& a) {
        for (int s = 1; s <= 10; ++s) e.Params_dialogue[s] = "";
        e.Params_dialogue[1] = "0";
        e.Params_dialogue[2] = "1";
        e.Params_dialogue[7] = "15/04/2026";
        Ouvrir<coop::MVM_FOND>([&](coop::MVM_FOND& d) { a(d.Text1(2), [&] { d.Image1(2).User_click(); }); });
    };
    // The purchase-line dialog: Riz chosen, one unit at 12.00 unless the box is theirs.
    auto ligne = [&e, this](int boite) {
        return [&e, this, boite](const Action& a) {
            for (int s = 1; s <= 10; ++s) e.Params_dialogue[s] = "";
            e.Params_dialogue[1] = "0";
            e.Mode_cout = 0;
            Ouvrir<coop::MVM_PR2>([&](coop::MVM_PR2& d) {
                d.Grid1.User_click(0, 1);
                d.Text1(1).Text("12/03/2026");
                d.Text1(2).Text("1");
                d.Text1(3).Text("12");
                a(d.Text1(boite), [&] { d.SSCommand1(2).User_click(); });
            });
        };
    };
    // The product register: a new product, its prices 10.00 unless the box is theirs.
    int produits = 0;
    auto produit = [this, produits](int boite) mutable {
        return [this, boite, produits](const Action& a) mutable {
            Ouvrir<coop::J_PROD>([&](coop::J_PROD& w) {
                if (!w.SSFrame1.Visible()) w.Crecettes(0).User_click();
                w.Text1(0).Text("H" + std::to_string(++produits));
                w.Text1(1).Text("Huile " + std::to_string(produits));
                w.Text1(2).Text("L");
                w.Text1(3).Text("10");
                w.Text1(4).Text("10");
                a(w.Text1(boite), [&] { w.SSCommand1(2).User_click(); });
                w.Image3.User_click();
            });
        };
    };
    // The card: its cooperative repayment panel, and its calculator.
    auto remb_coop = [&e, this](const Action& a) {
        e.Agent_courant = ali;
        Ouvrir<beneficiaries::Agents>([&](beneficiaries::Agents& w) {
            w.SSTab1.User_click(3);
            w.Coop(3).User_click();
            a(w.Text7(1), [&] { w.Image10(0).Click(); });
            if (w.SSPanel7.Visible()) w.Image10(1).Click();
        });
    };
    auto calcul_carte = [&e, this](int boite) {
        return [&e, this, boite](const Action& a) {
            e.Agent_courant = ali;
            Ouvrir<beneficiaries::Agents>([&](beneficiaries::Agents& w) {
                w.Image1(5).User_click();
                w.Text16(1 - boite).Text(boite == 0 ? "3" : "100");
                a(w.Text16(boite), [&] { w.Image1(7).User_click(); });
                w.Image1(6).User_click();
            });
        };
    };
    // The aid and loan dialog's calculator.
    auto calcul_pret = [&e, this](int boite) {
        return [&e, this, boite](const Action& a) {
            e.Nature_depense = 1;
            e.Agent_courant = ali;
            e.Params_dialogue[1] = "BENALI";
            e.Params_dialogue[2] = "Ali";
            e.Params_dialogue[5] = "Aides et Allocations";
            Ouvrir<loans::F_Pret>([&](loans::F_Pret& w) {
                w.Image2(0).Click();
                w.Image1(2).Click();
                w.Text2(1 - boite).Text(boite == 0 ? "3" : "100");
                a(w.Text2(boite), [&] { w.Image3(0).Click(); });
                w.Image3(2).Click();
                w.Image1(1).Click();
            });
        };
    };
    // The month picker's year.
    auto annee = [this](const Action& a) {
        Ouvrir<journal::Form8>([&](journal::Form8& f) { a(f.Text1, [&] { f.Image1(0).User_click(); }); });
    };

    const char* bm = "999999999.99";
    const char* am = "1000000000";
    return {
        {"F_Passif", "Montant", Genre::Montant, passif(2), bm, am, trop_grand("Montant")},
        {"F_Passif", "Remb.", Genre::Montant, passif(3), bm, am, trop_grand("Remb.")},
        {"MVM_FOND", "Montant", Genre::Montant, versement, bm, am, trop_grand("Montant")},
        {"MVM_PR2", "Quantité", Genre::Nombre, ligne(2), "999999", "1000000", "Attention|Quantité incorrecte"},
        {"MVM_PR2", "Prix", Genre::Montant, ligne(3), "1000.25", am, trop_grand("Prix")},
        {"J_PROD", "Prix d'achat", Genre::Montant, produit(3), bm, am, trop_grand("Prix d'achat")},
        {"J_PROD", "Prix de Vente", Genre::Montant, produit(4), bm, am, trop_grand("Prix de Vente")},
        {"Agents", "Montant", Genre::Montant, remb_coop, bm, am, trop_grand("Montant")},
        {"Agents (calculatrice)", "Montant", Genre::Montant, calcul_carte(0), bm, am, trop_grand("Montant")},
        {"Agents (calculatrice)", "Taux", Genre::Nombre, calcul_carte(1), "12.25", nullptr, ""},
        {"F_Pret (calculatrice)", "Montant", Genre::Montant, calcul_pret(0), bm, am, trop_grand("Montant")},
        {"F_Pret (calculatrice)", "Taux", Genre::Nombre, calcul_pret(1), "12.25", nullptr, ""},
        {"Form8", "Année", Genre::Annee, annee, "2024", "20245", "ATTENTION|Année sur 4 chiffres"},
    };
}

// The refusal of a text that is not what the box holds, as the box says it.
std::string Refus(const Case& c, const std::string& texte) {
    switch (c.genre) {
    case Genre::Montant: return "Tamervila|" + forms::Texte_pas_un_montant(c.nom, texte);
    case Genre::Nombre: return "Tamervila|" + forms::Texte_pas_un_nombre(c.nom, texte);
    case Genre::Annee: break;
    }
    return "ATTENTION|Année sur 4 chiffres";
}

// Whether a message is the box's own refusal (the rule's, not the window's next check).
bool Refus_de_la_case(const Case& c, const std::string& m) {
    if (c.genre == Genre::Annee) return m == "ATTENTION|Année sur 4 chiffres";
    return m.rfind("Tamervila|La case « ", 0) == 0;
}

TEST_F(Cases_montant, A_box_takes_its_text_whole_or_names_itself_in_a_refusal) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.fenetre) + " « " + c.nom + " »");
        // Typed with the keys alone: the key filter drops the letters and the "+",
        // and the validation takes the text that is left whole, or refuses it.
        struct Frappe {
            const char* touches;
            const char* reste;     // what the box then holds
            bool refuse_par_la_case;
        };
        const bool annee = c.genre == Genre::Annee;
        const std::vector<Frappe> frappes = {
            {"1e-7", "1-7", true},
            {"12abc", "12", annee},  // a year of two digits is no year
            {"-5", "-5", annee},     // an amount: the window's own check says what a negative one is
            {c.borne, c.borne, false},
        };
        for (const Frappe& f : frappes) {
            SCOPED_TRACE(std::string("tapé ") + f.touches);
            h.clear_boxes();
            std::string reste;
            c.dans([&](forms::TextBox& b, const std::function<void()>& valider) {
                h.clear_boxes();  // what the opening said
                b.Text("");
                b.SetFocus();
                b.Type(f.touches);
                reste = b.Text();
                valider();
            });
            EXPECT_EQ(reste, f.reste);
            const V m = Messages();
            if (f.refuse_par_la_case) {
                EXPECT_EQ(m.empty() ? "" : m.front(), Refus(c, f.reste));
            } else {
                for (const std::string& s : m) EXPECT_FALSE(Refus_de_la_case(c, s)) << s;
            }
        }
        if (c.au_dela) {
            SCOPED_TRACE(std::string("au-delà ") + c.au_dela);
            h.clear_boxes();
            c.dans([&](forms::TextBox& b, const std::function<void()>& valider) {
                h.clear_boxes();  // what the opening said
                b.Text("");
                b.SetFocus();
                b.Type(c.au_dela);
                valider();
            });
            const V m = Messages();
            EXPECT_EQ(m.empty() ? "" : m.front(), c.refus_au_dela);
        }
        // Pasted: a paste that would leave a text the box does not hold is refused
        // whole, the box keeping what it held; one that leaves what it holds goes in.
        struct Collage {
            const char* texte;
            bool refuse;
        };
        const std::vector<Collage> collages = {
            {"1e-7", true}, {"12abc", true}, {"-5", annee}, {"+5", true}, {c.borne, false}};
        for (const Collage& k : collages) {
            SCOPED_TRACE(std::string("collé ") + k.texte);
            h.clear_boxes();
            std::string reste;
            V m;
            c.dans([&](forms::TextBox& b, const std::function<void()>&) {
                h.clear_boxes();  // what the opening said
                b.Text("");
                b.SetFocus();
                b.Paste(k.texte);
                reste = b.Text();
                // What the paste said (a window that is left with a price
                // pasted asks before it goes, which is not the box's doing).
                m = Messages();
            });
            if (k.refuse) {
                EXPECT_EQ(reste, "");
                EXPECT_EQ(m, V{Refus(c, k.texte)});
            } else {
                EXPECT_EQ(reste, k.texte);
                EXPECT_EQ(m, V{});
            }
        }
    }
}

}  // namespace
}  // namespace test_prets
