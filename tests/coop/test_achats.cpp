// The purchases and payments of the supplier account, road and dialogs: three
// purchase lines through the product-line dialog (stock and cost against
// figures computed by hand), one deleted, a payment made, corrected and
// deleted; after each step the supplier's balance, an article's credit and the
// two CCP slip queues. The dialogs' refusals.
#include "store/credit.h"
#include "ccp/bordereau.h"
#include "coop/m_fourn.h"
#include "coop/mvm_fond.h"
#include "coop/mvm_pr2.h"
#include "store/etat.h"
#include "platform/runtime/nombres.h"
#include "store/schema.h"
#include "tests/commun/entrees.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

using coop::M_FOURN;
using coop::MVM_FOND;
using coop::MVM_PR2;
using rt::Variant;

class Achats : public Base_coop {
protected:
    void SetUp() override {
        Base_coop::SetUp();
        fournisseur = Fournisseur("BENALI", "Karim", "F2");
        riz = Produit("R1", "Riz", 10, 12, 5);
        sucre = Produit("S1", "Sucre", 2, 2.5, 0);
        Produit("A1", "Ail", 1, 1.5, 0, 1);  // archived: never offered
        // An article with a receipt, an aid and an operating expense waiting for a slip.
        const int64_t chapitre = Inserer("Chapitres", {{"code", "101"}, {"libelle", "Aides"}});
        article = Inserer("Articles", {{"code", "1001"}, {"libelle", "Secours"}, {"Num_Chapitre", chapitre}});
        Inserer("Recettes", {{"Date", Jour("02/01/2026")}, {"MM", 1}, {"AA", 2026}, {"montant", 1000.0},
                             {"Num_Article", article}, {"Num_Chapitre", chapitre}, {"exercice", 2026}});
        const int64_t agent = Inserer("AGENTS", {{"Nom", "SAIDI"}, {"Prenom", "Omar"}});
        Inserer("Depenses", {{"Date", Jour("03/01/2026")}, {"MM", 1}, {"AA", 2026}, {"montant", 100.0},
                             {"Type_Dep", 1}, {"num_agent", agent}, {"Num_Article", article},
                             {"Num_Chapitre", chapitre}, {"exercice", 2026}, {"num_bord", -1}});
        Inserer("Depenses", {{"Date", Jour("04/01/2026")}, {"MM", 1}, {"AA", 2026}, {"montant", 50.0},
                             {"Type_Dep", 3}, {"Num_Article", article}, {"Num_Chapitre", chapitre},
                             {"exercice", 2026}, {"num_bord", -1}});
    }

    // What must never move: the article's credit and the two slip queues.
    std::string Hors_boutique() {
        std::string r = rt::Nombre_texte(store::Credit_article_num(article)) + "|";
        for (auto genre : {ccp::Genre_bordereau::Ordinaire, ccp::Genre_bordereau::Fonctionnement})
            for (const auto& d : ccp::Depenses_a_mandater(genre)) r += rt::Nombre_texte(d.num) + ",";
        return r;
    }
    double Champ_produit(int64_t p, const char* champ) {
        return Valeur("select * from Produits where num = ?", champ, {Variant(p)}).to_double();
    }
    // The whole account's deliveries, payments and balance boxes, and the stored balance.
    std::vector<std::string> Compte(M_FOURN& w) {
        return {w.Label1(11).Caption(), w.Label1(10).Caption(), w.Label1(12).Caption(),
                rt::Nombre_texte(Valeur("select Solde from Fournisseurs where num = ?", "Solde",
                                        {Variant(fournisseur)}).to_double())};
    }

    int64_t fournisseur = 0, riz = 0, sucre = 0, article = 0;
};

// One purchase line typed in the dialog: the product of grid row `ligne`.
auto Saisir(int ligne, const char* date, const char* quantite, const char* prix) {
    return [=](MVM_PR2& d) {
        d.Grid1.User_click(ligne, 1);
        d.Text1(1).Text(date);
        d.Text1(2).Text(quantite);
        d.Text1(3).Text(prix);
        d.SSCommand1(2).User_click();
    };
}

TEST_F(Achats, Road_of_purchases_and_payments) {
    const std::string ailleurs = Hors_boutique();
    EXPECT_EQ(store::Credit_article_num(article), 850);

    // Grid rows of the dialog: 0 Riz, 1 Sucre (the archived Ail is not offered).
    h.on_show<MVM_PR2>([](MVM_PR2& d) {
        EXPECT_EQ(d.Liste.Nombre(), 2);
        EXPECT_EQ(d.Label3.Caption(), " Riz");  // the first product, chosen at opening
        EXPECT_EQ(d.Text1(3).Text(), "12.00");  // its retail price
        EXPECT_EQ(d.Text1(2).Text(), "1");
        Saisir(0, "07/03/2026", "10", "12.50")(d);
    });
    h.on_show<MVM_PR2>(Saisir(1, "08/03/2026", "4", "2.25"));
    h.on_show<MVM_PR2>(Saisir(0, "09/03/2026", "3", "12.50"));
    h.on_show<MVM_PR2>([](MVM_PR2& d) { d.Image1.User_click(); });  // the loop ends
    h.on_show<MVM_FOND>([](MVM_FOND& d) {
        EXPECT_EQ(d.Label2.Caption(), "Nouvelle Dépense");
        EXPECT_TRUE(d.Option1(0).Value());
        EXPECT_FALSE(d.Text1(3).Visible());
        d.Text1(1).Text("15/04/2026");
        d.Text1(2).Text("100");
        d.Text1(4).Text("Acompte livraisons de mars ");
        d.Option1(1).User_click();
        d.Image1(2).User_click();
    });
    h.on_show<MVM_FOND>([](MVM_FOND& d) {
        EXPECT_EQ(d.Label2.Caption(), "MODIFICATION (Dépense)");
        EXPECT_TRUE(d.Option1(1).Value());
        EXPECT_EQ(d.Text1(2).Text(), "100.00");
        EXPECT_EQ(d.Text1(4).Text(), "Acompte livraisons de mars");
        d.Text1(2).Text("120");
        d.Image1(2).User_click();
    });
    h.answer(forms::vbYes);  // the purchase line deleted
    h.answer(forms::vbYes);  // the payment deleted
    h.on_show<M_FOURN>([&](M_FOURN& w) {
        EXPECT_EQ(Compte(w), (std::vector<std::string>{"", "", "", "0"}));

        w.Image2(0).User_click();  // "Nouveau": three lines, then cancel
        ASSERT_EQ(w.Achats_listes(), 3);
        EXPECT_EQ(Compter("select * from MVM_STOCK where contrepartie = 1 and flag_fact = 0 and MM = 3"), 3);
        // Riz 5 + 10 + 3, its cost unchanged; Sucre 0 + 4.
        EXPECT_EQ(Champ_produit(riz, "Stock_actuel"), 18);
        EXPECT_EQ(Champ_produit(riz, "cout"), 10);
        EXPECT_EQ(Champ_produit(sucre, "Stock_actuel"), 4);
        // 10 x 12.50 + 4 x 2.25 + 3 x 12.50 = 171.50
        EXPECT_EQ(Compte(w), (std::vector<std::string>{"171.50 ", "", "171.50 ", "171.5"}));
        EXPECT_EQ(Hors_boutique(), ailleurs);

        w.Grid1(1).User_click(2, 0);  // the third line: Riz 3 x 12.50
        w.Image2(2).User_click();
        EXPECT_EQ(w.Achats_listes(), 2);
        // Stock 18 - 3 = 15; cost Int(((15 + 3) x 10 - 3 x 12.50) / 15 x 100) / 100 = 9.50.
        EXPECT_EQ(Champ_produit(riz, "Stock_actuel"), 15);
        EXPECT_EQ(Champ_produit(riz, "cout"), 9.5);
        EXPECT_EQ(Valeur("select * from Suppr", "operation").to_text(), "Achat");
        EXPECT_EQ(Valeur("select * from Suppr", "montant").to_double(), 37.5);
        EXPECT_EQ(Compte(w), (std::vector<std::string>{"134.00 ", "", "134.00 ", "134"}));
        EXPECT_EQ(Hors_boutique(), ailleurs);

        w.SSTab1.User_click(1);
        w.Image2(4).User_click();  // a payment
        ASSERT_EQ(w.Versements_listes(), 1);
        const int64_t v = w.Cle_versement(0);
        const std::string sql = "select * from Depenses where num = ?";
        EXPECT_EQ(Valeur(sql, "montant", {Variant(v)}).to_double(), 100);
        EXPECT_EQ(Valeur(sql, "objet", {Variant(v)}).to_text(), "Acompte livraisons de mars");
        EXPECT_EQ(Valeur(sql, "mode", {Variant(v)}).to_long(), 1);
        EXPECT_EQ(Valeur(sql, "MM", {Variant(v)}).to_long(), 4);
        EXPECT_EQ(Valeur(sql, "AA", {Variant(v)}).to_long(), 2026);
        // No beneficiary's expense: a kind of its own, no beneficiary, chapter, article or slip.
        EXPECT_EQ(Valeur(sql, "Type_Dep", {Variant(v)}).to_long(), store::Type_depense_sans_nature);
        for (const char* champ : {"num_agent", "Num_Chapitre", "Num_Article", "num_bord"})
            EXPECT_EQ(Valeur(sql, champ, {Variant(v)}).to_long(), -1) << champ;
        EXPECT_EQ(Compte(w), (std::vector<std::string>{"134.00 ", "100.00 ", "34.00 ", "34"}));
        EXPECT_EQ(Hors_boutique(), ailleurs);

        w.Image2(5).User_click();  // corrected to 120
        EXPECT_EQ(w.Cle_versement(0), v);
        EXPECT_EQ(Valeur(sql, "montant", {Variant(v)}).to_double(), 120);
        EXPECT_EQ(Valeur(sql, "Type_Dep", {Variant(v)}).to_long(), store::Type_depense_sans_nature);
        EXPECT_EQ(Compte(w), (std::vector<std::string>{"134.00 ", "120.00 ", "14.00 ", "14"}));
        EXPECT_EQ(Hors_boutique(), ailleurs);

        w.Image2(6).User_click();  // deleted
        EXPECT_EQ(w.Versements_listes(), 0);
        EXPECT_FALSE(w.Image2(6).Visible());
        EXPECT_EQ(Compter(sql, {Variant(v)}), 0);
        EXPECT_EQ(Valeur("select * from Suppr order by num desc", "operation").to_text(), "Depense");
        EXPECT_EQ(Valeur("select * from Suppr order by num desc", "montant").to_double(), 120);
        EXPECT_EQ(Valeur("select * from Suppr order by num desc", "num").to_long(), 2);
        EXPECT_EQ(Compte(w), (std::vector<std::string>{"134.00 ", "", "134.00 ", "134"}));
        EXPECT_EQ(Hors_boutique(), ailleurs);
        w.Image1(6).User_click();
    });
    M_FOURN().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Confirmation|Confirmer suppression de la ligne N° 3",
                                                    "Dravik|Opération supprimée avec succès",
                                                    "Confirmation|Confirmer suppression de la ligne N° 1",
                                                    "Dravik|Dépense supprimée avec succès"}));
}

// A payment's object longer than a dialog slot: stored whole when entered,
// offered whole and kept whole when the payment is corrected.
TEST_F(Achats, A_payments_object_longer_than_a_slot_stays_whole) {
    const std::string objet = "Règlement de la facture FA-2026-0042 du 12 mars";  // 48 characters
    h.on_show<MVM_FOND>([&](MVM_FOND& d) {
        d.Text1(1).Text("15/04/2026");
        d.Text1(2).Text("100");
        d.Text1(4).Text(objet);
        d.Image1(2).User_click();
    });
    h.on_show<MVM_FOND>([&](MVM_FOND& d) {
        EXPECT_EQ(d.Text1(4).Text(), objet);
        d.Text1(2).Text("120");
        d.Image1(2).User_click();
    });
    h.on_show<M_FOURN>([&](M_FOURN& w) {
        w.SSTab1.User_click(1);
        w.Image2(4).User_click();
        ASSERT_EQ(w.Versements_listes(), 1);
        const Variant v(w.Cle_versement(0));
        const std::string sql = "select * from Depenses where num = ?";
        EXPECT_EQ(Valeur(sql, "objet", {v}).to_text(), objet);
        w.Image2(5).User_click();
        EXPECT_EQ(Valeur(sql, "montant", {v}).to_double(), 120);
        EXPECT_EQ(Valeur(sql, "objet", {v}).to_text(), objet);
        w.Image1(6).User_click();
    });
    M_FOURN().Show(forms::vbModal);
    EXPECT_TRUE(Messages().empty());
}

// The product-line dialog: what it offers, what it refuses, what it answers.
TEST_F(Achats, Product_line_dialog) {
    auto& slots = store::etat().Params_dialogue;
    struct Cas {
        const char* date;
        const char* quantite;
        const char* prix;
        const char* message;  // "" : accepted
    };
    const std::vector<Cas> cas = {
        {"", "1", "12", "Attention|Date omise"},
        {"12/03/26", "1", "12", "Attention|Date incorecte"},
        {"29/02/2100", "1", "12", "Attention|Date incorecte"},  // Date_invalide lets it through, not the calendar
        {"12/03/2026", "", "12", "Attention|Quantité omise"},
        {"12/03/2026", "0", "12", "Attention|Quantité incorrecte"},
        {"12/03/2026", "-2", "12", "Attention|Quantité incorrecte"},
        {"12/03/2026", "2", "", "Attention|Prix unitaire omis"},
        {"12/03/2026", "2", "0.004", "Tamervila|La case « Prix » n'accepte que deux décimales : « 0.004 » est refusé."},
        {"12/03/2026", "2", "-5", "Attention|Prix unitaire incorrect"},
        // The bounds: a quantity that rounds to nothing at the millionth, more
        // than 999 999 units, a price or a line above 999 999 999.99.
        {"12/03/2026", "0.0000004", "12", "Attention|Quantité incorrecte"},
        {"12/03/2026", "1000000", "12", "Attention|Quantité incorrecte"},
        {"12/03/2026", "99999999999", "999999", "Attention|Quantité incorrecte"},
        {"12/03/2026", "2", "1000000000", "Tamervila|La case « Prix » n'accepte pas de montant au-delà de 999 999 999.99."},
        {"12/03/2026", "999999", "1001", "Attention|Montant incorrect"},
        {"12/03/2026", "999999", "1000", ""},  // 999 999 000.00: within the bound
        {"12/03/2026", "2.5", "1 250.00", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.date) + " " + c.quantite + " " + c.prix);
        h.clear_boxes();
        for (int s = 5; s <= 10; ++s) slots[s] = "avant";
        h.on_show<MVM_PR2>([&](MVM_PR2& d) {
            d.Grid1.User_click(1, 2);  // Sucre
            d.Text1(1).Text(c.date);
            d.Text1(2).Text(c.quantite);
            d.Text1(3).Text(c.prix);
            d.Text1(2).Type("\r");  // Enter in the quantity box validates
            if (*c.message) d.Image1.User_click();
        });
        MVM_PR2().Show(forms::vbModal);
        if (*c.message) {
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(slots[10].Lire(), "Annulé");
            EXPECT_EQ(slots[5].Lire(), "avant");
        } else {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(slots[10].Lire(), "OK");
            EXPECT_EQ(slots[5].Lire(), rt::Nombre_texte(sucre));
            EXPECT_EQ(slots[6].Lire(), "Sucre");
            EXPECT_EQ(slots[7].Lire(), "12/03/2026");
            EXPECT_EQ(slots[8].Lire(), c.quantite);
            EXPECT_EQ(slots[9].Lire(), c.prix);
        }
    }

    // Searches: a prefix of the designation, wildcards typed taken literally,
    // an empty reference refused; the close box answers "cancelled".
    h.clear_boxes();
    slots[10] = "";
    h.on_show<MVM_PR2>([&](MVM_PR2& d) {
        d.Text2.Type("su\r");
        EXPECT_EQ(d.Liste.Nombre(), 1);
        EXPECT_EQ(d.Produit_choisi(), sucre);
        d.Text2.Type("*\r");  // no designation begins with "*"
        EXPECT_FALSE(d.Grid1.Enabled());
        EXPECT_EQ(d.Produit_choisi(), sucre);  // the choice made before stays
        d.Text4.Type("\r");
        d.Text4.Type("r\r");
        EXPECT_EQ(d.Produit_choisi(), riz);
        // A criterion typed is no work: the close box closes at once.
        d.User_close();
        EXPECT_FALSE(d.Loaded());
    });
    MVM_PR2().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Aucun produit rencontré ! ! !", "ATTENTION|Critère omis"}));
    EXPECT_EQ(slots[10].Lire(), "Annulé");
}

// A refusal of the product-line dialog about a box leaves the focus on it, and
// what is typed next replaces the refused text whole: the date, the quantity,
// the price in turn, then the line handed back as the boxes show it.
TEST_F(Achats, Product_line_refusals_leave_the_focus_on_their_box) {
    auto& slots = store::etat().Params_dialogue;
    h.on_show<MVM_PR2>([&](MVM_PR2& d) {
        d.Grid1.User_click(1, 2);  // Sucre
        d.Text1(1).Text("12/03/26");
        d.Text1(2).Text("0");
        d.Text1(3).Text("");
        const struct {
            forms::TextBox& boite;
            const char* tape;
            const char* montre;
        } pas[] = {{d.Text1(1), "12032026", "12/03/2026"}, {d.Text1(2), "2,5", "2.5"}, {d.Text1(3), "12,505", "12.50"}};
        for (const auto& p : pas) {
            SCOPED_TRACE(p.tape);
            d.SSCommand1(2).User_click();
            ASSERT_TRUE(d.Loaded());
            ASSERT_EQ(d.ActiveControl(), &p.boite);
            d.Type(p.tape);
            EXPECT_EQ(p.boite.Text(), p.montre);
        }
        d.SSCommand1(2).User_click();
    });
    MVM_PR2().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Attention|Date incorecte", "Attention|Quantité incorrecte",
                                                    "Attention|Prix unitaire omis"}));
    EXPECT_EQ(slots[10].Lire(), "OK");
    EXPECT_EQ(slots[7].Lire(), "12/03/2026");
    EXPECT_EQ(slots[8].Lire(), "2.5");
    EXPECT_EQ(slots[9].Lire(), "12.50");
}

// The fund-movement dialog typed as a clerk types it, in either language and by
// every road into its boxes: an object typed over a longer one replaces it
// whole; a refused amount keeps the focus, whose next keys replace it, a third
// decimal going nowhere; the arrows move through the payment modes; the date
// typed with its slashes. What the boxes show is what the dialog hands back.
TEST_F(Achats, Fund_movement_typed_as_a_clerk_types) {
    auto& slots = store::etat().Params_dialogue;
    for (const int langue : {0, 1})
        for (const test_commun::Route r : test_commun::Routes()) {
            SCOPED_TRACE(std::string(langue ? "ar " : "fr ") + test_commun::Nom(r));
            const int mode = 2;
            store::etat().Langue = langue;
            h.clear_boxes();
            h.reset_beeps();
            slots[1] = "1";
            slots[2] = "1";
            slots[3] = "1";
            slots[4] = "Acompte sur facture mai";  // 23 letters
            slots[7] = "01/04/2026";
            slots[8] = "100.00";
            slots[9] = "CH-12";
            slots[10] = "";
            auto entrer = [r](MVM_FOND& d, forms::TextBox& b) {
                if (!test_commun::Entrer(d, b, r)) b.SetFocus();
                EXPECT_EQ(d.ActiveControl(), &b);
            };
            h.on_show<MVM_FOND>([&](MVM_FOND& d) {
                entrer(d, d.Text1(4));
                d.Type("Paiement avril");
                EXPECT_EQ(d.Text1(4).Text(), "Paiement avril");
                entrer(d, d.Text1(2));
                d.Type("0");
                d.Image1(2).User_click();
                ASSERT_TRUE(d.Loaded());
                ASSERT_EQ(d.ActiveControl(), &d.Text1(2));
                d.Type("250,755");
                EXPECT_EQ(d.Text1(2).Text(), "250.75");
                // From the cheque round the modes, to the one read after it: the
                // transfer, in either language.
                d.Option1(1).SetFocus();
                for (const int touche : {forms::vbKeyDown, forms::vbKeyDown, forms::vbKeyUp}) d.Key_down(touche);
                EXPECT_EQ(d.ActiveControl(), &d.Option1(mode));
                EXPECT_TRUE(d.Option1(mode).Value());
                entrer(d, d.Text1(1));
                d.Type("15/04/2026");
                EXPECT_EQ(d.Text1(1).Text(), "15/04/2026");
                d.Image1(2).User_click();
            });
            MVM_FOND().Show(forms::vbModal);
            h.clear_scripts();
            EXPECT_EQ(Messages(), std::vector<std::string>{"ATTENTION|Montant omis"});
            EXPECT_EQ(h.beeps(), 1);
            EXPECT_EQ(slots[10].Lire(), "OK");
            EXPECT_EQ(slots[4].Lire(), "Paiement avril");
            EXPECT_EQ(slots[8].Lire(), "250.75");
            EXPECT_EQ(slots[7].Lire(), "15/04/2026");
            EXPECT_EQ(slots[3].Lire(), std::to_string(mode));
            EXPECT_EQ(slots[9].Lire(), "CH-12");
        }
    store::etat().Langue = 0;
}

// The fund-movement dialog: its refusals, and an object longer than a slot
// handed back whole.
TEST_F(Achats, Fund_movement_dialog) {
    store::Etat& e = store::etat();
    auto& slots = e.Params_dialogue;
    struct Cas {
        const char* date;
        const char* montant;
        const char* message;
    };
    const std::vector<Cas> cas = {
        {"15/04/26", "10", "ATTENTION|Date incorrecte"},
        {"31/04/2026", "10", "ATTENTION|Date incorrecte"},
        {"15/04/2026", "", "ATTENTION|Montant omis"},
        {"15/04/2026", "0.00", "ATTENTION|Montant omis"},
        {"15/04/2026", "-50", "ATTENTION|Montant incorrect"},
        {"15/04/2026", "1000000000", "Tamervila|La case « Montant » n'accepte pas de montant au-delà de 999 999 999.99."},
        {"15/04/2026", "1 500.5", ""},
    };
    const std::string objet = "Règlement de la facture FA-2026-0042 du 12 mars";  // 48 characters
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.date) + " " + c.montant);
        h.clear_boxes();
        slots[1] = "0";
        slots[2] = "1";
        slots[3] = "2";
        slots[4] = "";
        slots[7] = "01/04/2026";
        slots[8] = "";
        slots[9] = "VIR-7";
        slots[10] = "";
        h.on_show<MVM_FOND>([&](MVM_FOND& d) {
            EXPECT_TRUE(d.Text1(3).Visible());
            EXPECT_EQ(d.Text1(3).Text(), "VIR-7");
            d.Text1(1).Text(c.date);
            d.Text1(2).Text(c.montant);
            d.Text1(4).Text(objet);
            d.Image1(2).User_click();
            if (*c.message) d.User_close();
        });
        MVM_FOND().Show(forms::vbModal);
        if (*c.message) {
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(slots[10].Lire(), "Annulé");
            EXPECT_EQ(slots[7].Lire(), "01/04/2026");
        } else {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(slots[10].Lire(), "OK");
            EXPECT_EQ(slots[3].Lire(), "2");
            EXPECT_EQ(slots[8].Lire(), "1 500.5");
            // The object whole; the slot's 40 characters as they always read.
            EXPECT_EQ(slots[4].Lire_entier(), objet);
            EXPECT_EQ(slots[4].Lire(), rt::Trim(rt::Left(objet, 40)));
        }
    }
}

// A purchase line written into the book by another program, 99 999 999 999
// units at 999 999: the account opens on it, lists it, says its totals are out
// of reach (the supplier's row keeps what it held), and the clerk deletes it;
// the account then opens clean.
TEST_F(Achats, A_line_out_of_reach_is_listed_and_can_be_deleted) {
    const int64_t ligne = Achat(fournisseur, riz, "07/03/2026", 99999999999, 999999);
    Achat(fournisseur, sucre, "08/03/2026", 3, 0.335);  // 1.005: shows 1.01
    h.answer(forms::vbYes);
    h.on_show<M_FOURN>([&](M_FOURN& w) {
        ASSERT_EQ(w.Achats_listes(), 2);
        EXPECT_EQ(w.Grid1(1).TextMatrix(0, 5), "99 999 899 999 000 000.00 ");
        EXPECT_EQ(w.Label1(40).Caption(), "Hors limites ");
        EXPECT_EQ(Compte(w), (std::vector<std::string>{"Hors limites ", "", "Hors limites ", "0"}));
        w.Grid1(1).User_click(0, 0);
        w.Image2(2).User_click();
        ASSERT_EQ(w.Achats_listes(), 1);
        EXPECT_EQ(w.Label1(40).Caption(), "1.01 ");
        EXPECT_EQ(Compte(w), (std::vector<std::string>{"1.01 ", "", "1.01 ", "1.01"}));
        w.Image1(6).User_click();
    });
    M_FOURN().Show(forms::vbModal);
    EXPECT_EQ(Compter("select * from MVM_STOCK where num = ?", {Variant(ligne)}), 0);
    EXPECT_EQ(Valeur("select * from Suppr", "operation").to_text(), "Achat");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Confirmation|Confirmer suppression de la ligne N° 1",
                                                    "Dravik|Opération supprimée avec succès"}));
    h.clear_boxes();
    h.on_show<M_FOURN>([&](M_FOURN& w) {
        EXPECT_EQ(w.Label1(40).Caption(), "1.01 ");
        w.Image1(6).User_click();
    });
    M_FOURN().Show(forms::vbModal);
    EXPECT_TRUE(Messages().empty());
}

// What the product-line dialog hands back is checked again before a purchase
// is stored: a quantity that rounds to nothing at the millionth, or a line
// above the bound, is told and ends the entry; nothing is stored.
TEST_F(Achats, The_entry_refuses_what_the_dialog_would_refuse) {
    auto& slots = store::etat().Params_dialogue;
    const struct {
        const char* quantite;
        const char* prix;
        const char* message;
    } cas[] = {
        {"0.0000004", "12", "Attention|Quantité incorrecte"},
        {"99999999999", "999999", "Attention|Quantité incorrecte"},
        {"999999", "1001", "Attention|Montant incorrect"},
        {"2", "1000000000", "Attention|Prix unitaire incorrect"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quantite);
        h.clear_boxes();
        // The dialog answers "OK" with the line as given, unchecked.
        h.on_show<MVM_PR2>([&](MVM_PR2& d) {
            slots[5] = rt::Nombre_texte(riz);
            slots[7] = "07/03/2026";
            slots[8] = c.quantite;
            slots[9] = c.prix;
            slots[10] = "OK";
            d.Unload();
        });
        h.on_show<M_FOURN>([&](M_FOURN& w) {
            w.Image2(0).User_click();
            EXPECT_EQ(w.Achats_listes(), 0);
            w.Image1(6).User_click();
        });
        M_FOURN().Show(forms::vbModal);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(Compter("select * from MVM_STOCK"), 0);
        EXPECT_EQ(Champ_produit(riz, "Stock_actuel"), 5);
    }
}

}  // namespace
}  // namespace test_coop
