// Every total is the sum of the amounts as their cells show them, on screen and
// on paper: a book whose amounts were written elsewhere with half centimes
// (0.005, 0.285, 1.005, 15.155, 77.125, 1234.565 and 45 x 1010.005, shown 0.01,
// 0.29, 1.01, 15.16, 77.13, 1 234.57 and 1 010.01) goes through the detailed
// lists, the journal's tabs and recap, the credit recap, the slip print with its
// amount in words and the shop's recap. Summed as the binary product rounded
// half to even (1.005 x 100 counts 100), or as a double sum rounded once, the
// figures part from the cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "beneficiaries/form24a.h"
#include "budget/disponib.h"
#include "ccp/aff_bord.h"
#include "ccp/bdetail.h"
#include "coop/recap_coop.h"
#include "journal/jrnal.h"
#include "lists/ag_bis.h"
#include "lists/f23.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/montant_lettres.h"
#include "tests/commun/livre_test.h"

namespace {

using test_commun::Inserer;
using test_commun::Jour_de;
using rt::Variant;

// The amounts of each kind in January 2025, and the one before it.
const std::vector<double> Montants = [] {
    std::vector<double> m = {0.005, 0.285, 1.005, 15.155, 77.125, 1234.565};
    for (int i = 0; i < 45; ++i) m.push_back(1010.005);
    return m;
}();
constexpr double Avant = 0.125;  // shows 0.13; half to even would count 0.12

// The amount a text shows, in whole centimes, read exactly: "1 234.57 " gives
// 123457, "" gives 0.
int64_t Centimes_texte(const std::string& texte) {
    std::string t;
    for (char c : texte)
        if (c != ' ') t += c;
    if (t.empty()) return 0;
    const bool negatif = t[0] == '-';
    if (negatif) t.erase(0, 1);
    const std::size_t point = t.find('.');
    const std::string entier = t.substr(0, point), fraction = point == std::string::npos ? "" : t.substr(point + 1);
    int64_t c = 0;
    for (char d : entier) c = c * 10 + (d - '0');
    for (std::size_t i = 0; i < 2; ++i) c = c * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    return negatif ? -c : c;
}

// The sum of the cells of one column, as they show.
int64_t Somme_colonne(const forms::Grid& g, int colonne, int lignes) {
    int64_t s = 0;
    for (int r = 0; r < lignes; ++r) s += Centimes_texte(g.TextMatrix(r, colonne));
    return s;
}

// The amounts printed after `legende` on its lines of a print, in centimes.
std::vector<int64_t> Imprimes_apres(const std::string& texte, const std::string& legende) {
    std::stringstream ss(texte);
    static const std::regex montant(R"(-?\d{1,3}(?: \d{3})*\.\d{2}|-?\.\d{2})");
    std::vector<int64_t> r;
    for (std::string l; std::getline(ss, l);) {
        const std::size_t p = l.find(legende);
        if (p == std::string::npos) continue;
        const std::string reste = l.substr(p + legende.size());
        std::smatch m;
        if (std::regex_search(reste, m, montant)) r.push_back(Centimes_texte(m.str()));
    }
    return r;
}

// The one amount printed after `legende`.
int64_t Imprime_apres(const std::string& texte, const std::string& legende) {
    const std::vector<int64_t> r = Imprimes_apres(texte, legende);
    if (r.size() == 1) return r[0];
    ADD_FAILURE() << r.size() << " amounts after \"" << legende << "\" in\n" << texte;
    return 0;
}

// The centimes each amount of Montants shows, added.
int64_t Somme_affichee() {
    int64_t s = 0;
    for (double m : Montants) s += *rt::Centimes(m);
    return s;
}

class Totaux : public test_commun::Livre_test {
protected:
    void SetUp() override {
        Livre_test::SetUp();
        for (const char* d : {"lists", "journal", "budget", "ccp", "coop"}) test_commun::Installer_modeles(dossier, d);
        test_commun::Identite_de_test();
        store::Etat& e = store::etat();
        e.Identite_latine_5 = " 7654321 ";
        e.Langue = -1;
        sortie = test_commun::Sortie_gardee("montants_test");

        chapitre = Inserer("Chapitres", {{"code", "C01"}, {"libelle", "Prestations"}});
        article = Inserer("Articles", {{"code", "A11"}, {"libelle", "Aides et prêts"}, {"Num_Chapitre", chapitre}});
        agent = Inserer("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "Karim"}, {"N_CCP", 1234567.0}, {"clef", " /68"},
                                    {"ccp", "1234567"}});
        auto une = [&](const std::string& date, double m) {
            const rt::Date jour = Jour_de(date);
            const std::vector<std::pair<const char*, Variant>> commun = {
                {"Date", jour}, {"MM", jour.m}, {"AA", jour.y}, {"montant", m}, {"exercice", 2025}};
            Inserer("Recettes", {{"Date", jour}, {"MM", jour.m}, {"AA", jour.y}, {"montant", m}, {"exercice", 2025},
                                 {"Num_Article", article}, {"Num_Chapitre", chapitre}});
            for (int type : {1, 2, 3, 21}) {
                const int64_t d = Inserer("Depenses", {{"Date", jour}, {"MM", jour.m}, {"AA", jour.y}, {"montant", m},
                                                       {"exercice", 2025}, {"Type_Dep", type},
                                                       {"num_agent", type == 3 ? int64_t{-1} : agent},
                                                       {"Num_Article", article}, {"Num_Chapitre", chapitre},
                                                       {"objet", "Objet"}, {"num_bord", int64_t{-1}}});
                if (type == 1 && date != "15/12/2024") aides.push_back(d);
            }
            Inserer("Remb", {{"Date", jour}, {"MM", jour.m}, {"AA", jour.y}, {"montant", m}, {"exercice", 2025},
                             {"num_agent", agent}, {"Num_Depense", int64_t{-1}}, {"Num_Article", article},
                             {"Num_cheque", "01/2025 CCP"}});
            Inserer("Remb", {{"Date", jour}, {"MM", jour.m}, {"AA", jour.y}, {"montant", m}, {"exercice", 2025},
                             {"num_agent", agent}, {"Num_Depense", int64_t{21}}, {"Num_Article", int64_t{-1}},
                             {"Num_cheque", "Espèces"}});
        };
        une("15/12/2024", Avant);
        for (std::size_t i = 0; i < Montants.size(); ++i) une(i % 2 ? "10/01/2025" : "20/01/2025", Montants[i]);
    }
    void TearDown() override {
        sortie.reset();
        Livre_test::TearDown();
    }
    const reports::Impression& Derniere() const { return sortie->impressions().back(); }

    std::unique_ptr<reports::Sortie_sans_ecran> sortie;
    int64_t chapitre = 0, article = 0, agent = 0;
    std::vector<int64_t> aides;  // the January aids
};

// The three detailed lists of January: the total is the amount before plus the
// cells; the print's listed sum is the cells' and its total the screen's.
TEST_F(Totaux, ListesDetaillees) {
    const int64_t cellules = Somme_affichee(), avant = *rt::Centimes(Avant);
    ASSERT_EQ(cellules, 4677862);
    const struct {
        lists::Nature_liste nature;
        const char *listees, *total;
    } listes[] = {
        {lists::Nature_liste::Aides, "Aides listées", "Total des aides :"},
        {lists::Nature_liste::Prets, "Prêts listés", "Total des prêts :"},
        {lists::Nature_liste::Remboursements, "Remboursements listés", "Total des remboursements :"},
    };
    for (const auto& l : listes) {
        SCOPED_TRACE(l.listees);
        lists::Liste_detaillee f(l.nature);
        f.Load();
        f.SSCheck1.Value(forms::vbChecked);
        f.Text1(1).Text("01/01/2025");
        f.Text1(2).Text("31/01/2025");
        f.Image2(0).User_click();
        const int n = f.Liste.Nombre();
        // Repayments: the loan repayments and the cooperative ones.
        ASSERT_EQ(n, int(Montants.size()) * (l.nature == lists::Nature_liste::Remboursements ? 2 : 1));
        const int64_t vues = Somme_colonne(f.Grid1, 4, n);
        EXPECT_EQ(vues, cellules * (l.nature == lists::Nature_liste::Remboursements ? 2 : 1));
        const int64_t avant_vu = Centimes_texte(f.Label4(8).Caption());
        EXPECT_EQ(avant_vu, avant * (l.nature == lists::Nature_liste::Remboursements ? 2 : 1));
        EXPECT_EQ(Centimes_texte(f.Label4(13).Caption()), avant_vu + vues);

        f.Image1(1).User_click();
        const std::string& texte = Derniere().texte;
        EXPECT_EQ(Imprime_apres(texte, l.listees), vues);
        EXPECT_EQ(Imprime_apres(texte, l.total), avant_vu + vues);
        f.Unload();
    }
    EXPECT_TRUE(h.boxes().empty());
}

// The journal of January: each tab's total is what is brought forward plus its
// cells; the recap adds the tabs; every print says the same.
TEST_F(Totaux, JournalOngletsEtRecap) {
    store::Etat& e = store::etat();
    e.Params_dialogue[1] = "01/01/2025";
    e.Params_dialogue[2] = "31/01/2025";
    e.Params_dialogue[3] = "Mois de Janvier 2025";
    e.Params_dialogue[4] = "جانفي 2025";
    journal::Jrnal f;
    f.Load();
    f.Option1(1).Value(true);  // French prints
    const int imprimer[5] = {1, 4, 7, 10, 13};
    int64_t totaux[5];
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        f.SSTab1.User_click(t);
        const int n = f.Cles(t).ListCount();
        ASSERT_GT(n, 0);
        const int64_t vues = Somme_colonne(f.Grille(t), 5, n);
        // Tab 1 holds the loan repayments and the cooperative ones.
        EXPECT_EQ(vues, Somme_affichee() * (t == 1 ? 2 : 1));
        const int64_t report = Centimes_texte(f.Label_report(t).Caption());
        EXPECT_EQ(report, *rt::Centimes(Avant) * (t == 1 ? 2 : 1));
        totaux[t] = Centimes_texte(f.Label_total(t).Caption());
        EXPECT_EQ(totaux[t], report + vues);

        f.Image3(imprimer[t]).User_click();
        const std::string& texte = Derniere().texte;
        EXPECT_EQ(Imprime_apres(texte, "Total de la période"), vues);
        EXPECT_EQ(Imprime_apres(texte, "Total Général"), totaux[t]);
    }
    f.SSTab1.User_click(5);
    // Credit: receipts and repayments; debit: loans, aids, operating expenses
    // and cooperative sales.
    const int64_t credit = totaux[0] + totaux[1];
    const int64_t ventes = Centimes_texte(f.Tot(8).Caption());
    EXPECT_EQ(ventes, Somme_affichee() + *rt::Centimes(Avant));
    const int64_t debit = totaux[2] + totaux[3] + totaux[4] + ventes;
    EXPECT_EQ(Centimes_texte(f.Tot(5).Caption()), credit);
    EXPECT_EQ(Centimes_texte(f.Tot(6).Caption()), debit);
    EXPECT_EQ(Centimes_texte(f.Tot(7).Caption()), credit - debit);
    f.Image3(15).User_click();
    const std::string& recap = Derniere().texte;
    EXPECT_NE(recap.find(rt::Format_centimes(credit, "### ### ### ##0.00")), std::string::npos) << recap;
    EXPECT_NE(recap.find(rt::Format_centimes(debit, "### ### ### ##0.00")), std::string::npos) << recap;
    f.Unload();
    EXPECT_TRUE(h.boxes().empty());
}

// The credit recap at today: each column of the article is the sum of its
// rows as their cells show them, shown without decimals.
TEST_F(Totaux, RecapDesCredits) {
    budget::Disponib f;
    f.Load();
    ASSERT_EQ(f.Recap.Nombre(), 1);
    const int64_t un = Somme_affichee() + *rt::Centimes(Avant);  // 46 778.75
    const std::string attendu = rt::Format_centimes(un, "### ### ###") + " ";
    ASSERT_EQ(attendu, "46 779 ");  // the double sum, 46 778.49, would show 46 778
    for (int c : {2, 5, 6, 7, 8}) {
        EXPECT_EQ(f.Grid1.TextMatrix(0, c), attendu) << c;
        EXPECT_EQ(f.LT(c).Caption(), attendu) << c;
    }
    // Receipts and repayments less aids, loans and operating expenses.
    EXPECT_EQ(f.Grid1.TextMatrix(0, 9), rt::Format_centimes(-un, "### ### ###") + " ");
    f.Unload();
}

// The slip of the January aids: the screen's total, the printed total and the
// amount in words are one figure, the sum of the printed lines.
TEST_F(Totaux, BordereauImprimeEtEnLettres) {
    double inscrit = 0;
    for (int64_t d : aides) inscrit += Valeur("select montant from Depenses where num = ?", "montant", {d}).to_double();
    Inserer("Bordereaux", {{"num", 1}, {"ordre", 1}, {"num_txt", "1"}, {"Date", Jour_de("31/01/2025")},
                           {"JJ", 31}, {"MM", 1}, {"AA", 2025}, {"Nbre", int64_t(aides.size())},
                           {"montant", inscrit}, {"notif", 0}});
    for (int64_t d : aides)
        store::etat().Base_donnees.Execute("update Depenses set num_bord = 1, Page = 1 where num = ?",
                                           dao::dbFailOnError, {d});
    store::Etat& e = store::etat();
    e.Bordereau_affiche = 1;
    e.Texte_travail = "31/01/2025";
    e.Texte_auxiliaire = "1";
    int64_t ecran = 0;
    h.on_show<ccp::Aff_Bord>([&](ccp::Aff_Bord& f) {
        ecran = Centimes_texte(f.Label4(2).Caption());
        f.Image1(4).User_click();
        f.SSOption1(1).User_click();
        f.Image2(0).User_click();
    });
    ccp::Aff_Bord().Show(forms::vbModal);
    EXPECT_EQ(ecran, Somme_affichee());
    ASSERT_FALSE(sortie->impressions().empty());
    const std::string& texte = Derniere().texte;
    EXPECT_EQ(Derniere().modele, "F_CH102.RPT");
    EXPECT_EQ(Imprime_apres(texte, "Montant total :"), ecran);
    // Two pages of 40 and 11 lines: their totals add up to the slip's.
    const std::vector<int64_t> pages = Imprimes_apres(texte, "Total de la page :");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0] + pages[1], ecran);
    store::Montant_en_lettres(double(ecran) / 100);
    ASSERT_EQ(e.Nombre_lignes_texte, 2);
    EXPECT_EQ(rt::Trim(e.Lignes_texte[1]), "*** QUARANTE SIX MILLE SEPT CENT SOIXANTE DIX-HUIT DINARS ET *******");
    EXPECT_NE(e.Lignes_texte[2].find("SOIXANTE DEUX CENTIMES"), std::string::npos) << e.Lignes_texte[2];
    for (int i : {1, 2}) {
        EXPECT_EQ(Valeur("select * from textes", "ch" + std::to_string(10 + i)).to_text(), rt::Trim(e.Lignes_texte[i]));
        EXPECT_NE(texte.find(rt::Trim(e.Lignes_texte[i])), std::string::npos) << texte;
    }
}

// The shop's recap: sales and repayments listed, their totals, the
// beneficiary's situation on screen and on paper.
TEST_F(Totaux, RecapDeLaCooperative) {
    h.on_show<coop::Recap_Coop>([&](coop::Recap_Coop& f) {
        const int64_t tous = Somme_affichee() + *rt::Centimes(Avant);  // the default period holds every row
        for (int o : {0, 1}) {
            SCOPED_TRACE(o);
            const int n = f.Listes[o]->Nombre();
            ASSERT_EQ(n, int(Montants.size()) + 1);
            EXPECT_EQ(Somme_colonne(f.Grid1(o), 3, n), tous);
            EXPECT_EQ(Centimes_texte(f.Label4(10 + o).Caption()), tous);
            f.Image1(23 + o * 4).User_click();
            EXPECT_NE(Derniere().texte.find(rt::Format_centimes(tous, "### ### ###.00")), std::string::npos)
                << Derniere().texte;
        }
        f.Zoom(0);
        EXPECT_EQ(Centimes_texte(f.L2(1).Caption()), tous);
        EXPECT_EQ(Centimes_texte(f.L3(1).Caption()), tous);
        EXPECT_EQ(f.L4(1).Caption(), "");
        f.Image3(0).User_click();
        const std::string& situation = Derniere().texte;
        EXPECT_EQ(Derniere().modele, "F_ZOOM.RPT");
        EXPECT_NE(situation.find(rt::Format_centimes(tous, "### ### ##0.00")), std::string::npos) << situation;
        f.Unload();
    });
    coop::Recap_Coop().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty());
}

// A row of each kind written into the book by another program, 99 999 999 999
// times 999 999: every window that sums rows opens on it, lists it, and shows
// the figure or says its total is out of reach; nothing ends the window.
class Hors_limites : public test_commun::Livre_test {
protected:
    void SetUp() override {
        Livre_test::SetUp();
        for (const char* d : {"lists", "journal", "budget", "ccp", "coop"}) test_commun::Installer_modeles(dossier, d);
        store::etat().Langue = -1;
        const int64_t chapitre = Inserer("Chapitres", {{"code", "C01"}, {"libelle", "Prestations"}});
        article = Inserer("Articles", {{"code", "A11"}, {"libelle", "Aides"}, {"Num_Chapitre", chapitre}});
        agent = Inserer("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "Karim"}, {"N_CCP", 1234567.0}, {"clef", " /68"},
                                    {"debit", Enorme}, {"Credit", 1.005}});
        const rt::Date jour = Jour_de("10/01/2025");
        Inserer("Recettes", {{"Date", jour}, {"montant", Enorme}, {"exercice", 2025}, {"Num_Article", article},
                             {"Num_Chapitre", chapitre}});
        for (int type : {1, 2, 3, 21})
            Inserer("Depenses", {{"Date", jour}, {"montant", Enorme}, {"exercice", 2025}, {"Type_Dep", type},
                                 {"num_agent", agent}, {"Num_Article", article}, {"Num_Chapitre", chapitre},
                                 {"objet", "Objet"}, {"num_bord", int64_t{-1}}});
        for (int64_t origine : {int64_t{-1}, int64_t{21}})
            Inserer("Remb", {{"Date", jour}, {"montant", Enorme}, {"exercice", 2025}, {"num_agent", agent},
                             {"Num_Depense", origine}, {"Num_Article", origine == 21 ? int64_t{-1} : article}});
    }
    static constexpr double Enorme = 999999.0 * 99999999999.0;
    const std::string Dit = rt::Hors_limites + " ";
    int64_t article = 0, agent = 0;
};

TEST_F(Hors_limites, ChaqueFenetreQuiAdditionneSOuvreEtLeDit) {
    // The detailed lists.
    for (auto nature : {lists::Nature_liste::Aides, lists::Nature_liste::Prets, lists::Nature_liste::Remboursements}) {
        lists::Liste_detaillee f(nature);
        f.Load();
        f.Image2(0).User_click();
        EXPECT_GE(f.Liste.Nombre(), 1);
        EXPECT_EQ(f.Grid1.TextMatrix(0, 4), "99 999 899 999 000 000.00 ");
        EXPECT_EQ(f.Label4(13).Caption(), Dit);
        f.Unload();
    }
    // The journal, its tabs and its recap.
    store::Etat& e = store::etat();
    e.Params_dialogue[1] = "01/01/2025";
    e.Params_dialogue[2] = "31/01/2025";
    {
        journal::Jrnal f;
        f.Load();
        for (int t = 0; t < 5; ++t) {
            f.SSTab1.User_click(t);
            EXPECT_GE(f.Cles(t).ListCount(), 1) << t;
            EXPECT_EQ(f.Label_total(t).Caption(), Dit) << t;
        }
        f.SSTab1.User_click(5);
        for (int k : {5, 6, 7}) EXPECT_EQ(rt::Trim(f.Tot(k).Caption()), rt::Hors_limites) << k;
        f.Unload();
    }
    // The credit recap shows the figures.
    {
        budget::Disponib f;
        f.Load();
        EXPECT_EQ(f.Grid1.TextMatrix(0, 2), "99 999 899 999 000 000 ");
        f.Unload();
    }
    // The read-only card and the summary statement.
    e.Agent_zoom = agent;
    h.on_show<lists::Ag_Bis>([&](lists::Ag_Bis& w) {
        EXPECT_EQ(w.Aides.Nombre(), 1);
        EXPECT_EQ(w.Label2(12).Caption(), rt::Hors_limites);
        EXPECT_EQ(w.Label2(15).Caption(), rt::Hors_limites);
        EXPECT_EQ(w.L4(1).Caption(), rt::Hors_limites);
        w.Unload();
    });
    lists::Ag_Bis().Show(forms::vbModal);
    h.on_show<beneficiaries::Form24A>([&](beneficiaries::Form24A& w) {
        ASSERT_EQ(w.Liste.Nombre(), 1);
        EXPECT_EQ(w.Grid1.TextMatrix(0, 4), rt::Hors_limites);
        EXPECT_EQ(w.Label5(4).Caption(), rt::Hors_limites);
        w.Unload();
    });
    beneficiaries::Form24A().Show(forms::vbModal);
    // The slip queue: the line is listed, its total said out of reach.
    h.on_show<ccp::BDetail>([&](ccp::BDetail& f) {
        EXPECT_GE(f.Liste.Nombre(), 1);
        EXPECT_EQ(f.Label4(2).Caption(), Dit);
        f.Unload();
    });
    ccp::BDetail().Show(forms::vbModal);
    // The shop's recap and its zoom.
    h.on_show<coop::Recap_Coop>([&](coop::Recap_Coop& f) {
        for (int o : {0, 1}) {
            EXPECT_EQ(f.Listes[o]->Nombre(), 1) << o;
            EXPECT_EQ(f.Label4(10 + o).Caption(), rt::Hors_limites) << o;
        }
        f.Zoom(0);
        EXPECT_EQ(f.L2(1).Caption(), rt::Hors_limites);
        EXPECT_EQ(f.L4(1).Caption(), rt::Hors_limites);
        f.Unload();
    });
    coop::Recap_Coop().Show(forms::vbModal);
    EXPECT_TRUE(h.boxes().empty()) << h.boxes()[0].text;
}

}  // namespace
