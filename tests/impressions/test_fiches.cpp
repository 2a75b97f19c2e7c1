// The follow-up sheet from the stored rows (its totals are the card's
// balances, to the centime), its refusal, the tables written whole or not at
// all, and every template of the cards and letters rendered as pages.
#include <sstream>
#include <string>
#include <vector>

#include "beneficiaries/fiche/registre.h"
#include "loans/lettres.h"
#include "platform/dao/panne.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "store/impression.h"
#include "tests/impressions/fixture.h"

namespace test_impressions {
namespace {

using V = std::vector<std::string>;

// The centimes of Tampon's rows of one block.
int64_t Centimes_bloc(int nature) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select montant from Tampon where nature = ?",
                                                                 {dao::Variant(nature)});
    int64_t c = 0;
    for (; !rs.Eof(); rs.MoveNext()) c += rt::Centimes(rs(0).Double()).value_or(0);
    rs.Close();
    return c;
}

// Movements added after the card showed its figures are on the sheet, with
// totals that are the balances of the stored rows; the cooperative sale once.
TEST_F(Impressions, FicheDeSuiviDesRangeesDuMoment) {
    Beneficiaire();
    for (int langue : {-1, 1}) {
        SCOPED_TRACE(langue);
        store::etat().Langue = langue;
        Carte([&](lists::Ag_Bis& w) {
            const std::string solde_affiche = w.Label1(9).Caption();
            // Written elsewhere while the card is open: its labels are stale.
            const int64_t pret = Depense(2, 0.10, "30/04/2025", "Complément");
            const int64_t remb = Remb(0.07, -1, "30/04/2025", "04/2025 DE");
            h.choose("mnu_PV");
            w.Image3(0).User_click();
            EXPECT_EQ(w.Label1(9).Caption(), solde_affiche);
            const fiche::Totaux_agent t = fiche::Totaux_de(agent);
            EXPECT_EQ(Centimes_bloc(1), t.Aides.centimes());
            EXPECT_EQ(Centimes_bloc(2), t.Prets.centimes());
            EXPECT_EQ(Centimes_bloc(3), t.Remb.centimes());
            EXPECT_EQ(Centimes_bloc(4), t.Coop.centimes());
            EXPECT_EQ(Centimes_bloc(5), t.Remb_coop.centimes());
            EXPECT_EQ(t.Reste_prets().centimes(), 3400037);
            std::map<int, std::string> c = Textes();
            EXPECT_EQ(c[17], " 34 000.37 DA ");
            EXPECT_EQ(c[18], " 350.45 DA ");
            EXPECT_EQ(c[16], " 34 350.82 DA ");
            // Once refreshed, the card shows the same balances.
            w.Rafraichir_onglets();
            EXPECT_EQ(c[17], " " + w.Label1(9).Caption() + " ");
            EXPECT_EQ(c[18], " " + w.Label1(21).Caption() + " ");
            EXPECT_EQ(c[16], " " + w.Label1(41).Caption() + " ");
            EXPECT_EQ(Compter("select * from Tampon where objet = 'Sucre'"), 1);
            EXPECT_EQ(Compter("select * from Tampon where objet = 'Sucre' and nature = 4"), 1);
            const reports::Impression& imp = sortie->impressions().back();
            EXPECT_EQ(imp.modele, langue == 1 ? "F_SUIVI.RPT" : "FF_SUIVI.RPT");
            EXPECT_EQ(c[1], langue == 1 ? "صندوق الخدمات الاجتماعية" : "CAISSE DES OEUVRES SOCIALES");
            // The printed page: the block totals and the balances.
            for (const char* montant : {"3 500.35", "40 000.65", "6 000.28", "450.75", "100.30", "34 350.82 DA"})
                EXPECT_NE(imp.texte.find(montant), std::string::npos) << montant << "\n" << imp.texte;
            dao::Database& db = store::etat().Base_donnees;
            db.Execute("delete from Depenses where num = " + std::to_string(pret), dao::dbFailOnError);
            db.Execute("delete from Remb where num = " + std::to_string(remb), dao::dbFailOnError);
        });
    }
}

// Repayments alone make no sheet: the message, and nothing written or printed.
TEST_F(Impressions, FicheDeSuiviRefuseeSansAideNiPretNiAchat) {
    agent = Inserer("AGENTS", {{"Nom", "HAMIDI"}, {"Prenom", "Samia"}, {"suppr", false}});
    Remb(300.00, -1, "31/03/2025", "03/2025 DE");
    Restes_d_impression();
    Carte([&](lists::Ag_Bis& w) {
        h.choose("mnu_PV");
        w.Image3(0).User_click();
    });
    EXPECT_EQ(Messages(), V{"ATTENTION|Aucun enregistrement rencontré"});
    EXPECT_EQ(Tampon(), V{"9|1||RESTE|1"});
    EXPECT_EQ(Textes()[1], "RESTE");
    EXPECT_TRUE(sortie->impressions().empty());
}

// The tables of a print are written whole or not at all: each step of the
// write made to fail in turn leaves the earlier print's rows, shows the
// database's message and prints nothing.
TEST_F(Impressions, TablesEcritesEnEntierOuPasDuTout) {
    Restes_d_impression();
    const std::map<int, std::string> textes = Textes();
    const V tampon = Tampon();
    const store::Champs_textes champs = {{1, "Titre"}, {4, "Nom"}, {16, "Solde"}};
    const auto lignes = [](dao::Recordset& t) {
        for (int i = 1; i <= 3; ++i) {
            t.AddNew();
            t("nature") = dao::Variant(1);
            t("numero") = dao::Variant(i);
            t("montant") = dao::Variant(10.5 * i);
            t.Update();
        }
    };
    const auto restes = [this] {
        Restes_d_impression();
        store::etat().Base_donnees.Execute("delete from Tampon where nature <> 9", dao::dbFailOnError);
    };
    // The steps of a write, counted on the second one (the first reads the
    // textes row once more).
    store::Ecrire_tables_etat(champs, lignes);
    restes();
    dao::Compter_etapes();
    store::Ecrire_tables_etat(champs, lignes);
    const long etapes = dao::Etapes_comptees();
    ASSERT_GT(etapes, 5);
    restes();
    reports::Report Report1;
    for (long n = 1; n <= etapes; ++n) {
        h.clear_boxes();
        {
            dao::Panne_injectee panne(static_cast<int>(n), dao::Panne::Disque_plein);
            EXPECT_FALSE(store::Imprimer_etat_complet(Report1, "Fiche_V.RPT", "", champs, lignes)) << n;
        }
        EXPECT_EQ(Textes(), textes) << n;
        EXPECT_EQ(Tampon(), tampon) << n;
        ASSERT_EQ(h.boxes().size(), 1u) << n;
        EXPECT_EQ(h.boxes()[0].text.rfind("Erreur N° ", 0), 0u) << h.boxes()[0].text;
    }
    EXPECT_TRUE(sortie->impressions().empty());
    // Then it goes through.
    EXPECT_TRUE(store::Imprimer_etat_complet(Report1, "Fiche_V.RPT", "", champs, lignes));
    EXPECT_EQ(Textes()[16], "Solde");
    EXPECT_EQ(Tampon().size(), 3u);
}

// Every template of the cards and the letters, printed from the fixture card,
// in French and in Arabic where it has both: one page each, its data on it.
// The pages stay under the build folder (impressions_test/), to be looked at.
TEST_F(Impressions, ChaqueModeleSurUnePage) {
    Beneficiaire();
    auto une_page = [&](const std::string& modele, std::vector<std::string> mots) {
        ASSERT_FALSE(sortie->impressions().empty());
        const reports::Impression& imp = sortie->impressions().back();
        EXPECT_EQ(imp.modele, modele);
        EXPECT_EQ(imp.pages, 1u) << modele;
        for (const std::string& m : mots) EXPECT_NE(imp.texte.find(m), std::string::npos) << modele << " : " << m;
    };
    Carte([&](lists::Ag_Bis& w) {
        const std::vector<std::pair<const char*, const char*>> lettres = {
            {"mv1", "Avis_ret.RPT"}, {"MNU_CONV", "CONVOCAT.RPT"}, {"mv2", "L_RAPPEL.RPT"}};
        for (const auto& [menu, modele] : lettres) {
            h.on_show<loans::Lettre>([](loans::Lettre& l) {
                l.Image1(0).User_click();
                l.Image1(2).User_click();
            });
            h.choose(menu);
            w.Image3(0).User_click();
            une_page(modele, {"كريم بن علي", "صندوق الخدمات الاجتماعية"});
        }
        une_page("L_RAPPEL.RPT", {"34 000.34 DA", "40 000.55 DA"});
        for (int langue : {-1, 1}) {
            store::etat().Langue = langue;
            w.Imprimer_fiche_suivi();
            une_page(langue == 1 ? "F_SUIVI.RPT" : "FF_SUIVI.RPT", {"Prêt véhicule", "10 000.05", "34 350.79 DA"});
        }
        w.Imprimer_fiche_vierge();
        une_page("Fiche_V.RPT", {"FICHE DE RENSEIGNEMENTS", "CAISSE DES OEUVRES SOCIALES"});
        for (int k = 1; k <= 14; ++k) {
            w.Option2(k).Value(true);
            w.Imprimer_formulaire();
            une_page("P" + std::to_string(k) + ".RPT", {"BENALI Karim", "1980/07/05", "1234567", "ثانوية الأمير عبد القادر"});
        }
    });
    EXPECT_TRUE(h.boxes().empty());
}

}  // namespace
}  // namespace test_impressions
