// The stock-movements report over two consecutive periods, on purchases,
// sales, a deleted purchase line, entries of another kind (contrepartie 3) and
// a negative stock; its detail and its three prints; the period picker.
#include <filesystem>

#include "coop/j_stock.h"
#include "coop/q_mvm.h"
#include "coop/regles.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/coop/fixture.h"

namespace test_coop {
namespace {

namespace fs = std::filesystem;
using coop::J_STOCK;
using coop::Q_MVM;
using rt::Variant;

class Stock : public Base_coop {
protected:
    void SetUp() override {
        Base_coop::SetUp();
        const int64_t f = Fournisseur("BENALI", "Karim");
        riz = Produit("R1", "Riz", 10, 12);
        sucre = Produit("S1", "Sucre", 2, 2.5);
        huile = Produit("H1", "Huile", 4, 5);
        Produit("T1", "Thé", 3, 4);  // never moved: not listed
        Achat(f, riz, "15/01/2026", 10, 10);
        Achat(f, riz, "01/02/2026", 5, 10);   // on the first day: in the period
        Achat(f, riz, "28/02/2026", 4, 10);   // on the last day: in the period
        Achat(f, riz, "10/03/2026", 6, 10);
        Entree_autre(f, riz, "20/01/2026", 2);  // another kind of entry: counted nowhere
        Entree_autre(f, riz, "10/02/2026", 7);
        const int64_t efface = Achat(f, riz, "12/02/2026", 3, 10);
        EXPECT_TRUE(coop::Supprimer_achat(efface, f, "BENALI", "Karim", Jour("13/02/2026")));
        store::etat().Base_donnees.Execute("update Produits set cout = 10 where num = ?", dao::dbFailOnError,
                                           {dao::Variant(riz)});
        Achat(f, sucre, "05/02/2026", 8, 2);
        Achat(f, huile, "05/01/2026", 2, 4);
        const int64_t saidi = Inserer("AGENTS", {{"Nom", "SAIDI "}, {"Prenom", "Omar"}});
        Vente(riz, saidi, "20/02/2026", 3);
        Vente(riz, 9999, "15/03/2026", 2);  // a buyer whose row is gone
        Vente(sucre, saidi, "01/03/2026", 1);
        Vente(huile, saidi, "10/02/2026", 5);  // more than the stock
        Versement(f, "10/02/2026", 500);       // a supplier payment: no exit
    }
    void Entree_autre(int64_t f, int64_t p, const char* date, double q) {
        const int64_t n = Achat(f, p, date, q, 10);
        store::etat().Base_donnees.Execute("update MVM_STOCK set contrepartie = 3 where num = ?", dao::dbFailOnError,
                                           {dao::Variant(n)});
    }
    void Vente(int64_t p, int64_t agent, const char* date, double q) {
        const rt::Date d = Jour(date);
        Inserer("Depenses", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"Type_Dep", 21}, {"num_agent", agent},
                             {"num_produit", p}, {"sortie", q}, {"montant", q * 12}, {"objet", "Vente"}});
    }
    static void Periode(const char* debut, const char* fin) {
        auto& p = store::etat().Params_dialogue;
        p[1] = "3";
        p[2] = debut;
        p[3] = fin;
    }
    static std::vector<std::vector<std::string>> Lignes(J_STOCK& w) {
        std::vector<std::vector<std::string>> r;
        for (int i = 0; i < w.Liste.Nombre(); ++i) r.push_back(Ligne(w.Grid1, i));
        return r;
    }
    int64_t riz = 0, sucre = 0, huile = 0;
};

using Lignes_t = std::vector<std::vector<std::string>>;

TEST_F(Stock, Two_consecutive_periods) {
    // February: Riz 10 before it (the contrepartie-3 entries left out), 5 + 4
    // in, 3 out: 16. Huile 2 before, 5 out: -3, shown with its sign.
    Periode("01/02/2026", "28/02/2026");
    h.on_show<J_STOCK>([&](J_STOCK& w) {
        EXPECT_EQ(w.SSPanel2.Caption(), "Du 01/02/2026  au 28/02/2026");
        EXPECT_EQ(Lignes(w), (Lignes_t{{" 1", " Huile", "U", " 2", "", " 5", " -3"},
                                       {" 2", " Riz", "U", " 10", " 9", " 3", " 16"},
                                       {" 3", " Sucre", "U", "", " 8", "", " 8"}}));
        w.Image1(1).User_click();
    });
    J_STOCK().Show(forms::vbModal);

    // March begins where February ended.
    Periode("01/03/2026", "31/03/2026");
    h.on_show<J_STOCK>([&](J_STOCK& w) {
        EXPECT_EQ(Lignes(w), (Lignes_t{{" 1", " Huile", "U", " -3", "", "", " -3"},
                                       {" 2", " Riz", "U", " 16", " 6", " 2", " 20"},
                                       {" 3", " Sucre", "U", " 8", "", " 1", " 7"}}));
        // ZOOM on a product without movement in the period.
        w.Crecettes(4).User_click();
        EXPECT_FALSE(w.SSPanel3.Visible());
        // A period whose end precedes its start: no entry, no exit; the stocks
        // before its first day (the whole of March).
        h.on_show<Q_MVM>([](Q_MVM& q) {
            q.Text1(1).Text("31/03/2026");
            q.Text1(2).Text("01/03/2026");
            q.Text1(2).Type("\r");
        });
        w.Crecettes(0).User_click();
        EXPECT_EQ(Lignes(w), (Lignes_t{{" 1", " Huile", "U", " -3", "", "", " -3"},
                                       {" 2", " Riz", "U", " 20", "", "", " 20"},
                                       {" 3", " Sucre", "U", " 7", "", "", " 7"}}));
        w.Crecettes(4).User_click();
        w.Crecettes(3).User_click();  // no product moved: nothing printed
        // A cancelled picker changes nothing.
        h.on_show<Q_MVM>([](Q_MVM& q) { q.Image2(5).User_click(); });
        w.Crecettes(0).User_click();
        EXPECT_EQ(w.Liste.Nombre(), 3);
    });
    J_STOCK().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ATTENTION|Aucun mouvement durant cette période",
                                                    "ATTENTION|Aucun mouvement durant cette période",
                                                    "ATTENTION|Aucun mouvement rencontré\ndurant cette période ! ! !"}));
}

// A period that ends on the calendar's last day takes the movements of that day.
TEST_F(Stock, A_period_ending_on_the_calendars_last_day) {
    const int64_t saidi = Inserer("AGENTS", {{"Nom", "SAIDI"}, {"Prenom", "Omar"}});
    Vente(sucre, saidi, "31/12/9999", 2);
    Periode("01/01/9999", "31/12/9999");
    h.on_show<J_STOCK>([&](J_STOCK& w) {
        // Sucre 8 in before it, 1 out before it, 2 out on the last day.
        EXPECT_EQ(Lignes(w), (Lignes_t{{" 1", " Huile", "U", " -3", "", "", " -3"},
                                       {" 2", " Riz", "U", " 20", "", "", " 20"},
                                       {" 3", " Sucre", "U", " 7", "", " 2", " 5"}}));
        w.Image1(1).User_click();
    });
    J_STOCK().Show(forms::vbModal);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Stock, Detail_and_prints) {
    // The pages stay under the build folder, to be looked at.
    const std::unique_ptr<reports::Sortie_sans_ecran> gardee = test_commun::Sortie_gardee("coop_test");
    reports::Sortie_sans_ecran& sortie = *gardee;
    for (const char* m : {"DEDIRU5.RPT", "DEDIRU55.RPT"})
        fs::copy_file(fs::path(TAMERVILA_SOURCE) / "coop" / "templates" / m, dossier / m);
    Periode("01/02/2026", "28/02/2026");
    h.on_show<J_STOCK>([&](J_STOCK& w) {
        w.Grid1.User_dblclick(1, 1);  // Riz
        ASSERT_TRUE(w.SSPanel3.Visible());
        EXPECT_FALSE(w.List2.Visible());  // the numbers kept for the print stay out of sight
        EXPECT_EQ(w.SSPanel4(1).Caption(), "Riz");
        std::vector<std::string> figures;
        for (int i = 0; i < 6; ++i) figures.push_back(w.Label3(i).Caption());
        EXPECT_EQ(figures, (std::vector<std::string>{"U", " 10", " 9", " 3", " 16", "160.00"}));
        // Every purchase line of the period, whatever its kind; the exits with their buyers.
        EXPECT_EQ(w.Grid2.Rows(), 3);
        EXPECT_EQ(Ligne(w.Grid2, 0),
                  (std::vector<std::string>{" 1", "01/02/2026", " 5", "", " 1", "20/02/2026", " 3", " SAIDI Omar"}));
        EXPECT_EQ(Ligne(w.Grid2, 1), (std::vector<std::string>{" 2", "10/02/2026", " 7", "", "", "", "", ""}));
        EXPECT_EQ(w.ToT(3).Caption(), " 3");
        w.Image1(0).User_click();  // the detail printed
        w.Image1(1).User_click();
        w.Crecettes(1).User_click();  // every product
        w.Crecettes(3).User_click();  // the moved ones
    });
    J_STOCK().Show(forms::vbModal);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(sortie.impressions().size(), 3u);
    const std::string detail = sortie.impressions()[0].texte, tous = sortie.impressions()[1].texte,
                      mouvementes = sortie.impressions()[2].texte;
    EXPECT_NE(detail.find("Détail des mouvements de : Riz"), std::string::npos);
    EXPECT_NE(detail.find("SAIDI Omar"), std::string::npos);
    EXPECT_NE(tous.find("-3"), std::string::npos);  // Huile's negative stock
    EXPECT_NE(tous.find("Ensemble des produits"), std::string::npos);
    // No print carries another's heading: the detail's product is gone from the list's.
    EXPECT_EQ(Valeur("select * from textes", "ch5").to_text(), "Poduits mouvementés");
    EXPECT_EQ(Valeur("select * from textes", "ch7").to_text(), "");
    EXPECT_NE(mouvementes.find("Huile"), std::string::npos);  // 5 out in February
    EXPECT_EQ(Compter("select * from Tampon"), 3);
    EXPECT_EQ(Valeur("select * from Tampon where objet = 'Huile'", "C6").to_double(), -3);
}

// The picker: today's dates at opening, a date the calendar refuses emptied at
// validation (Enter included), any close but OK answers "cancelled".
TEST_F(Stock, Period_picker) {
    auto& p = store::etat().Params_dialogue;
    const std::string aujourdhui = rt::Date::today().dmy();
    h.on_show<Q_MVM>([&](Q_MVM& q) {
        EXPECT_EQ(q.Text1(1).Text(), aujourdhui);
        q.Text1(1).Text("29/02/2100");
        q.Text1(2).Type("\r");
        EXPECT_EQ(q.Text1(1).Text(), "");
        q.Text1(1).Text("01/02/202");
        q.Image2(4).User_click();
        q.Text1(1).Text("01/02/2026");
        q.Image2(4).User_click();
    });
    Q_MVM().Show(forms::vbModal);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ATTENTION|Saisie incomplète"});
    EXPECT_EQ(p[1].Lire(), "3");
    EXPECT_EQ(p[2].Lire(), "01/02/2026");
    EXPECT_EQ(p[3].Lire(), aujourdhui);
    h.on_show<Q_MVM>([](Q_MVM& q) { q.User_close(); });
    Q_MVM().Show(forms::vbModal);
    EXPECT_EQ(p[1].Lire(), "-1");
    EXPECT_EQ(p[2].Lire(), "01/02/2026");
}

}  // namespace
}  // namespace test_coop
