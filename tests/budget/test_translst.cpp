// The credit transfer list: its order and cells, the deletion, the new
// transfer through Transf_2, and the print.
#include "store/credit.h"
#include "budget/transf_2.h"
#include "budget/translst.h"
#include "platform/dao/panne.h"
#include "platform/reports/report.h"
#include "store/etat.h"
#include "tests/budget/ajout.h"
#include "tests/budget/fixture.h"
#include "tests/budget/lignes.h"

namespace test_budget {
namespace {

using budget::Translst;
using V = std::vector<std::string>;

class Liste_transferts : public Base_budget {
protected:
    int64_t a1 = 0, b2 = 0, d1 = 0, t1 = 0, t2 = 0, t3 = 0;
    void SetUp() override {
        Base_budget::SetUp();
        const int64_t ch = Chapitre("10", "Dix");
        a1 = Article(ch, "A1", "Premier");
        b2 = Article(ch, "B2", "Second");
        d1 = Article(ch, "D1", "Dest");
        Recette(a1, 5000);
        t1 = Transfert_du(a1, b2, 1000, "05/02/2025");
        t2 = Transfert_du(b2, d1, 200.5, "01/02/2025");
        t3 = Transfert_du(d1, 9999, 50, "05/02/2025");  // its destination no longer exists
    }
    static int64_t Transfert_du(int64_t source, int64_t dest, double montant, const std::string& date) {
        return Inserer("Transf", {{"art_source", source}, {"art_Dest", dest}, {"montant", montant},
                                        {"Date", Jour_de(date)}});
    }
    static V Ligne(const Translst& w, int r) {
        V v;
        for (int c = 0; c < 7; ++c) v.push_back(w.Grid1.TextMatrix(r, c));
        return v;
    }
};

TEST_F(Liste_transferts, ByDateThenKey) {
    h.on_show<Translst>([&](Translst& w) {
        EXPECT_EQ(w.Caption(), " ");
        EXPECT_EQ(w.Label1(6).Caption(), rt::Date::today().dmy());
        ASSERT_EQ(w.Grid1.Rows(), 3);
        EXPECT_EQ(Ligne(w, 0), (V{" 1", "01/02/2025", " B2", " Second", "200.50 ", " D1", " Dest"}));
        EXPECT_EQ(Ligne(w, 1), (V{" 2", "05/02/2025", " A1", " Premier", "1 000.00 ", " B2", " Second"}));
        EXPECT_EQ(Ligne(w, 2), (V{" 3", "05/02/2025", " D1", " Dest", "50.00 ", "", ""}));
        EXPECT_EQ(w.List1.List(2), std::to_string(t3));
        EXPECT_EQ(w.Source.List(0), std::to_string(b2));
        EXPECT_EQ(w.Ligne_choisie(), 0);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(w.Image1(i).Visible() && w.Label3(i).Visible()) << i;
        // The list read into the grid, the window keeps no result open behind it.
        EXPECT_EQ(dao::Resultats_ouverts(store::etat().Base_donnees), 0);
    });
    Translst().Show(forms::vbModal);
}

TEST_F(Liste_transferts, EmptyListOffersOnlyNewAndQuit) {
    store::etat().Base_donnees.Execute("DELETE * FROM Transf", dao::dbFailOnError);
    h.on_show<Translst>([&](Translst& w) {
        EXPECT_EQ(w.Grid1.Rows(), 1);
        EXPECT_EQ(Ligne(w, 0), V(7, ""));
        for (int i = 0; i < 4; ++i) {
            const bool attendu = i == 0 || i == 3;
            EXPECT_EQ(w.Image1(i).Visible(), attendu) << i;
            EXPECT_EQ(w.Label3(i).Visible(), attendu) << i;
        }
    });
    Translst().Show(forms::vbModal);
}

TEST_F(Liste_transferts, DeletionAsksByRowNumber) {
    Recette(b2, 300);  // B2 keeps 99.50 once the 1 000.00 it received go back
    h.answer(forms::vbNo);
    h.answer(forms::vbYes);
    h.on_show<Translst>([&](Translst& w) {
        w.Grid1.User_click(1, 3);
        w.Label3(2).User_click();  // No
        EXPECT_EQ(w.Grid1.Rows(), 3);
        w.Image1(2).User_click();  // Yes
        ASSERT_EQ(w.Grid1.Rows(), 2);
        EXPECT_EQ(w.Grid1.TextMatrix(1, 0), " 2");
        EXPECT_EQ(w.Grid1.TextMatrix(1, 2), " D1");
        EXPECT_EQ(w.Ligne_choisie(), 0);
    });
    Translst().Show(forms::vbModal);
    ASSERT_EQ(h.boxes().size(), 2u);
    for (const forms::Boite& b : h.boxes()) {
        EXPECT_EQ(b.text, "Confirmer supression du transfert N°  2");
        EXPECT_EQ(b.title, "Confirmation");
        EXPECT_EQ(b.flags, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
    }
    EXPECT_EQ(Compter("select * from Transf"), 2);
    EXPECT_EQ(Compter("select * from Transf where num = " + std::to_string(t1)), 0);
}

// A transfer whose credit the destination has already spent stays: deleting
// it would leave that article below zero. Nothing is asked first.
TEST_F(Liste_transferts, ATransferAlreadySpentStays) {
    h.on_show<Translst>([&](Translst& w) {
        w.Grid1.User_click(0, 0);  // B2 -> D1 200.50; D1 gave 50 of it away
        w.Image1(2).User_click();
        EXPECT_EQ(w.Grid1.Rows(), 3);
    });
    Translst().Show(forms::vbModal);
    EXPECT_EQ(Messages(), (V{"ATTENTION|Suppression non autorisée\nCrédit transféré déjà consommé"}));
    EXPECT_EQ(Compter("select * from Transf where num = " + std::to_string(t2)), 1);
    EXPECT_DOUBLE_EQ(store::Credit_article_num(d1), 150.5);
}

TEST_F(Liste_transferts, RefilledOnlyWhenANewTransferWasSaved) {
    h.on_show<Translst>([&](Translst& w) {
        // Quitting the dialog leaves the list as it was, even if the table changed meanwhile.
        h.on_show<budget::Transf_2>([&](budget::Transf_2& d) {
            Transfert_du(a1, d1, 1, "01/01/2025");
            d.Image1(2).User_click();
        });
        w.Image1(0).User_click();
        EXPECT_EQ(store::etat().Retour_dialogue, 0);
        EXPECT_EQ(w.Grid1.Rows(), 3);

        h.on_show<budget::Transf_2>([](budget::Transf_2& d) {
            d.Grid1.User_click(0, 0);  // from A1
            d.Grid2.User_click(2, 0);  // to D1
            d.Text2.Type("06022025");
            d.Text1.Type("300\r");
            d.Image2(0).User_click();
        });
        w.Label3(0).User_click();
        EXPECT_EQ(store::etat().Retour_dialogue, 22);
        ASSERT_EQ(w.Grid1.Rows(), 5);
        EXPECT_EQ(w.Grid1.TextMatrix(4, 1), "06/02/2025");
        // The database was opened again by the dialog: a deletion still works.
        h.answer(forms::vbYes);
        w.Image1(2).User_click();
        EXPECT_EQ(w.Grid1.Rows(), 4);
    });
    Translst().Show(forms::vbModal);
    EXPECT_EQ(Compter("select * from Transf"), 4);
}

TEST_F(Liste_transferts, PrintsKeysAndDestinations) {
    Installer_modeles(dossier);
    store::etat().Identite_latine_1 = "OEUVRES SOCIALES";
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    h.on_show<Translst>([](Translst& w) { w.Label3(1).User_click(); });
    Translst().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());

    dao::Recordset t = store::etat().Base_donnees.OpenRecordset("select * from Tampon");
    std::vector<std::tuple<int64_t, int64_t, std::string>> lignes;
    for (; !t.Eof(); t.MoveNext())
        lignes.emplace_back(t("num_chap").Long(), t("num_art").Long(), t("objet").Text());
    t.Close();
    using L = std::tuple<int64_t, int64_t, std::string>;
    EXPECT_EQ(lignes, (std::vector<L>{L{t2, b2, "D1        Dest"}, L{t1, a1, "B2        Second"},
                                      L{t3, d1, std::string(10, ' ')}}));
    EXPECT_EQ(Valeur("select * from textes", "ch4").to_text(), rt::Date::today().dmy());
    EXPECT_EQ(Valeur("select * from textes", "ch1").to_text(), "OEUVRES SOCIALES");

    ASSERT_EQ(sortie.impressions().size(), 1u);
    const std::string& texte = sortie.impressions()[0].texte;
    for (const char* attendu : {"Liste récapitulative des transferts de crédits", "Premier", "1 000.00", "Dest",
                                "1 250.50"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
}

// A destination's code stands apart from its label whatever its length (a code may
// have 12 letters): in the Tampon row, padded to 10 and a blank at least; on paper,
// the code under "Art." and the label under "Libellé", two texts.
TEST_F(Liste_transferts, A_code_of_any_length_stands_apart_from_its_label) {
    Installer_modeles(dossier);
    const int64_t ch = Chapitre("20", "Vingt");
    const struct {
        const char* code;
        const char* objet;
    } cas[] = {{"ABCDEFGHIJ", "ABCDEFGHIJ Dix lettres"}, {"PRET-SOC-012", "PRET-SOC-012 PRETS SOCIAUX REMBOURSABLES"}};
    for (const auto& c : cas) Transfert_du(a1, Article(ch, c.code, std::string(c.objet).substr(std::string(c.objet).find(' ') + 1)), 10, "06/02/2025");
    reports::Sortie_sans_ecran sortie(dossier / "etats");
    h.on_show<Translst>([](Translst& w) { w.Label3(1).User_click(); });
    Translst().Show(forms::vbModal);
    std::vector<std::string> objets;
    dao::Recordset t = store::etat().Base_donnees.OpenRecordset("select objet from Tampon");
    for (; !t.Eof(); t.MoveNext()) objets.push_back(t("objet").Text());
    t.Close();
    ASSERT_EQ(sortie.impressions().size(), 1u);
    const std::string& texte = sortie.impressions()[0].texte;
    // The column of a text on its printed line (the line that holds `repere`).
    auto colonne = [&](const std::string& repere, const std::string& x) {
        const size_t debut = texte.rfind('\n', texte.find(repere)) + 1;
        const std::string ligne = texte.substr(debut, texte.find('\n', debut) - debut);
        return ligne.rfind(x);
    };
    // The label of a two-letter code, under "Libellé".
    const size_t sous_libelle = colonne(" D1 ", "Dest");
    ASSERT_NE(sous_libelle, std::string::npos);
    for (const auto& c : cas) {
        EXPECT_NE(std::find(objets.begin(), objets.end(), c.objet), objets.end()) << c.objet;
        // On paper the code and its label are two texts, the label where the others' stand.
        const std::string code = c.code, libelle = std::string(c.objet).substr(code.size() + 1);
        EXPECT_EQ(texte.find(code + libelle), std::string::npos);
        EXPECT_EQ(colonne(code, libelle), sous_libelle) << code;
    }
}

TEST_F(Liste_transferts, MissingTemplateWritesNothing) {
    h.on_show<Translst>([](Translst& w) { w.Image1(1).User_click(); });
    Translst().Show(forms::vbModal);
    EXPECT_EQ(Messages(), V{"Tamervila|Fichier 'A_ListeB.RPT' absent"});
    EXPECT_EQ(Valeur("select * from textes", "ch4").to_text(), "");
}

}  // namespace
}  // namespace test_budget
