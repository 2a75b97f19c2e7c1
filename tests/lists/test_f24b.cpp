// The list of indebted beneficiaries: who is listed, the balance cut to the
// cent, the filters and the print title that follows them, the print, ZOOM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/f24b.h"
#include "store/etat.h"
#include "tests/commun/gestes_en_panne.h"
#include "tests/lists/fixture.h"

namespace test_lists {
namespace {

class Endettes : public Livre {
public:
    void SetUp() override {
        Livre::SetUp();
        akbou = Inserer("Dairate", {{"denom", "Akbou "}});
        bejaia = Inserer("Dairate", {{"denom", "Béjaïa"}});
        auto agent = [](const char* nom, const char* prenom, int sexe, double debit, double credit, int64_t daira,
                        int64_t ccp, bool suppr = false) {
            return Inserer("AGENTS", {{"Nom", nom},
                                      {"Prenom", prenom},
                                      {"sexe", sexe},
                                      {"debit", debit},
                                      {"Credit", credit},
                                      {"num_Daira", daira},
                                      {"N_CCP", ccp},
                                      {"suppr", suppr}});
        };
        benali = agent("BENALI", "Karim", 1, 1500, 0, akbou, 4000);
        hamidi = agent("HAMIDI", "Samia", 2, 1500, 1500, bejaia, 1000);
        cherif = agent("CHERIF", "Ali", 1, 1500, 1600, akbou, 3000);
        djabri = agent("DJABRI", "Nora", 2, 1234.567, 0, bejaia, 5000);
        amrani = agent("AMRANI", "Lyes", 3, 1500.10, 1500, akbou, 2000);
        agent("ZIANI", "Omar", 1, 500, 0, akbou, 6000, true);  // struck off
        agent("YAHIA", "Amel", 2, 0, 0, akbou, 7000);          // owes nothing
    }

    static std::vector<int64_t> Lignes(const lists::F24B& f) {
        std::vector<int64_t> cles;
        for (int i = 0; i < f.Liste.Nombre(); ++i) cles.push_back(f.Liste.Cle(i));
        return cles;
    }

    // Validates the panel with a sex (0 men, 1 women, 2 all), a Daïra or
    // none, and the order (0 by name, 1 by CCP account).
    static void Filtrer(lists::F24B& f, int sexe, int daira_index, int ordre) {
        f.Image1(1).User_click();
        f.Option1(sexe).Value(true);
        f.Check1.Value(daira_index >= 0 ? forms::vbChecked : forms::vbUnchecked);
        if (daira_index >= 0) f.List2.ListIndex(daira_index);
        f.Option2(ordre).Value(true);
        f.Image2(0).User_click();
    }

    int64_t akbou = 0, bejaia = 0, cherif = 0, djabri = 0, amrani = 0;
};

TEST_F(Endettes, OuvertureSoldesTronquesAuCentime) {
    lists::F24B f;
    f.Load();
    ASSERT_EQ(Lignes(f), (std::vector<int64_t>{amrani, benali, cherif, djabri, hamidi}));
    EXPECT_EQ(f.Titre_impression(), "Situation récapitulative");
    EXPECT_EQ(f.Text1.Text(), rt::Date::today().dmy());
    EXPECT_EQ(f.List2.List(0), "Akbou");
    // Débit, Crédit, Solde by row: an empty credit or balance for 0, a
    // fraction of a centime one centime further from zero, no centime lost
    // to binary noise.
    struct Attendu {
        int ligne;
        const char *sexe, *debit, *credit, *solde;
    };
    for (const Attendu& a : {Attendu{0, "F", "1 500.10 ", "1 500.00 ", "-0.10 "},
                             Attendu{1, "M", "1 500.00 ", "", "-1 500.00 "},
                             Attendu{2, "M", "1 500.00 ", "1 600.00 ", "100.00 "},
                             Attendu{3, "F", "1 234.57 ", "", "-1 234.57 "},
                             Attendu{4, "F", "1 500.00 ", "1 500.00 ", ""}}) {
        const std::vector<std::string> c = test_commun::Cellules(f.Grid1, a.ligne);
        EXPECT_EQ(c[5], a.sexe) << a.ligne;
        EXPECT_EQ(c[6], a.debit) << a.ligne;
        EXPECT_EQ(c[7], a.credit) << a.ligne;
        EXPECT_EQ(c[8], a.solde) << a.ligne;
    }
    EXPECT_EQ(test_commun::Cellules(f.Grid1, 1)[0], " 2");
    EXPECT_EQ(test_commun::Cellules(f.Grid1, 1)[1], " 4000 ");
    EXPECT_EQ(test_commun::Cellules(f.Grid1, 1)[2], " BENALI");
}

TEST_F(Endettes, FiltresEtTitreDeLImpression) {
    lists::F24B f;
    f.Load();
    Filtrer(f, 0, -1, 0);  // men: the sex 3 is neither
    EXPECT_EQ(Lignes(f), (std::vector<int64_t>{benali, cherif}));
    Filtrer(f, 1, -1, 1);  // women, by account
    EXPECT_EQ(Lignes(f), (std::vector<int64_t>{hamidi, djabri}));
    Filtrer(f, 2, 0, 1);  // Akbou, by account
    EXPECT_EQ(Lignes(f), (std::vector<int64_t>{amrani, cherif, benali}));
    EXPECT_EQ(f.Titre_impression(), " Daïra : Akbou");
    EXPECT_TRUE(f.Image1(2).Visible());
    EXPECT_FALSE(f.SSPanel1.Visible());

    // Nobody: the list and its title stay.
    Filtrer(f, 1, 0, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Tamervila|Aucun bénéficiaire selon ces critères"});
    EXPECT_EQ(Lignes(f), (std::vector<int64_t>{amrani, cherif, benali}));
    EXPECT_EQ(f.Titre_impression(), " Daïra : Akbou");

    // Every Daïra again: the general situation, not the last Daïra.
    Filtrer(f, 2, -1, 0);
    EXPECT_EQ(Lignes(f), (std::vector<int64_t>{amrani, benali, cherif, djabri, hamidi}));
    EXPECT_EQ(f.Titre_impression(), "Situation récapitulative");
}

TEST_F(Endettes, ImpressionEtZoom) {
    lists::F24B f;
    f.Load();
    Filtrer(f, 2, 1, 0);  // Béjaïa
    f.Text1.Text("31/12/2025");
    f.Image1(2).User_click();
    ASSERT_EQ(sortie->impressions().size(), 1u);
    EXPECT_EQ(Cles_tampon(), (std::vector<int64_t>{djabri, hamidi}));
    EXPECT_EQ(Texte(3), "ALGER");
    EXPECT_EQ(Texte(4), " Daïra : Béjaïa");
    EXPECT_EQ(Texte(5), "arrêtée au 31/12/2025");
    const std::string& page = sortie->impressions().back().texte;
    EXPECT_NE(page.find("-1 234.57"), std::string::npos) << page;

    f.Text1.Text("");
    f.Image1(2).User_click();
    EXPECT_EQ(Texte(5), "arrêtée au ");

    f.Grid1.User_dblclick(1, 2);
    EXPECT_EQ(zooms, std::vector<int64_t>{hamidi});
}

// A print that fails at any step of its writing (busy, disk error, full disk, lasting faults, a failing rollback) is
// told, and the list stays open with its filter; printed again, it prints.
TEST_F(Endettes, UneImpressionEnPanneEstDiteEtLaListeReste) {
    Garder_livre();
    test_commun::Chaque_etape_du_geste_en_panne(
        "F24B prints", h, [this] { Remettre_livre(); }, [&](const test_commun::Essai& essayer) {
            lists::F24B f;
            f.Show();
            f.Text1.Text("31/12/2025");
            essayer({f, [&] { f.Image1(2).User_click(); }, [&] { return f.Text1.Text(); }});
            f.Unload();
        });
}

TEST_F(Endettes, ListeVideALOuverture) {
    store::etat().Base_donnees.Execute("update AGENTS set debit = 0", dao::dbFailOnError);
    store::etat().Agent_courant = 12;
    lists::F24B f;
    f.Load();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Tamervila|Liste vide"});
    EXPECT_EQ(store::etat().Agent_courant, 0);
}

}  // namespace
}  // namespace test_lists
