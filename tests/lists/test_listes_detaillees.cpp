// The detailed lists of aids, loans and repayments: each filter's rows,
// amount before the period and total against figures made by hand, the print
// beside the screen, the refusals, the display cap, ZOOM.
#include <gtest/gtest.h>

#include <vector>

#include "lists/detail.h"
#include "lists/f23.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "tests/lists/fixture.h"

namespace test_lists {
namespace {

using lists::Liste_detaillee;
using lists::Nature_liste;
using Cle = int64_t Livre::*;

// The shared fixture for the detailed lists. It builds on Livre, so every test here has its own
// book, templates and print capture, and the rows of Deux_exercices once that is called.
class Listes : public Livre {
public:
    // The keys of the rows listed, in the grid's order.
    static std::vector<int64_t> Lignes(const Liste_detaillee& f) {
        std::vector<int64_t> cles;
        // Rows are read through the form's Liste by position, so the order compared is the order
        // the grid shows.
        for (int i = 0; i < f.Liste.Nombre(); ++i) cles.push_back(f.Liste.Cle(i));
        return cles;
    }

    // Selects an article in the panel's two lists (chapter, then article).
    static void Choisir_article(Liste_detaillee& f, int64_t chapitre, int64_t article) {
        // A position in each List22 is used as the same position in the matching List2, so the two
        // are taken to list the same entries in the same order. If no key matches, the selection
        // is left as it was.
        for (int i = 0; i < f.List22(0).ListCount(); ++i)
            if (forms::Cle_lue(f.List22(0).List(i)) == chapitre) f.List2(0).ListIndex(i);
        for (int i = 0; i < f.List22(1).ListCount(); ++i)
            if (forms::Cle_lue(f.List22(1).List(i)) == article) f.List2(1).ListIndex(i);
    }
};

// One filter case. The expected rows and the article are pointers to members of the fixture,
// because the keys only exist once Deux_exercices has written the book.
struct Cas {
    const char* nom;
    Nature_liste nature;
    const char* du;  // "" : "Dates" unticked
    const char* au;
    Cle article;     // nullptr: "Chapitre/Article" unticked
    const char* bordereau;  // nullptr: unticked
    const char* exercice;   // nullptr: unticked
    std::vector<Cle> lignes;
    const char* anterieur;  // the label, trimmed
    const char* total;
    const char* titre;      // the second line of the title
    const char* periode_imprimee;
};

// The totals include the amount before the period. Take JanvierToutArticle: d1 (1 000.00 in
// December 2024) is anterior, and d2 (2 500.50) and d3 (300.25) are listed, so the total is 1
// 000.00 + 2 500.50 + 300.25 = 3 800.75. The caption's dates are those of the first and last rows
// listed, while the printed period is that of the boxes.
const Cas Tous_les_cas[] = {
    {"JanvierToutArticle", Nature_liste::Aides, "01/01/2025", "31/01/2025", nullptr, nullptr, nullptr,
     {&Livre::d2, &Livre::d3}, "1 000.00", "3 800.75", "accordée du 10/01/2025 au 20/01/2025",
     "accordées du 01/01/2025 au 31/01/2025"},
    // The amount before counts the listed article alone.
    {"JanvierA11", Nature_liste::Aides, "01/01/2025", "31/01/2025", &Livre::art1, nullptr, nullptr, {&Livre::d2},
     "1 000.00", "3 500.50", "accordée du 10/01/2025 au 10/01/2025", "accordées du 01/01/2025 au 31/01/2025"},
    {"JanvierA12SansAnterieur", Nature_liste::Aides, "01/01/2025", "31/01/2025", &Livre::art2, nullptr, nullptr,
     {&Livre::d3}, "", "300.25", "accordée du 20/01/2025 au 20/01/2025", "accordées du 01/01/2025 au 31/01/2025"},
    // ... and the fiscal year listed.
    {"DeuxMoisExercice2025", Nature_liste::Aides, "01/01/2025", "28/02/2025", nullptr, nullptr, "2025",
     {&Livre::d3, &Livre::d4, &Livre::d5}, "", "4 450.35", "accordée du 20/01/2025 au 28/02/2025",
     "accordées du 01/01/2025 au 28/02/2025"},
    {"DeuxMoisExercice2024", Nature_liste::Aides, "01/01/2025", "28/02/2025", nullptr, nullptr, "2024",
     {&Livre::d2}, "1 000.00", "3 500.50", "accordée du 10/01/2025 au 10/01/2025",
     "accordées du 01/01/2025 au 28/02/2025"},
    // Without "Dates" nothing is counted before: every row is listed once.
    {"ToutSansDates", Nature_liste::Aides, "", "", nullptr, nullptr, nullptr,
     {&Livre::d1, &Livre::d2, &Livre::d3, &Livre::d4, &Livre::d5}, "", "7 950.85",
     "accordée du 15/12/2024 au 28/02/2025", "accordées du 15/12/2024 au 28/02/2025"},
    // Slip 3 of every year, then of 2025 alone.
    {"Bordereau3", Nature_liste::Aides, "", "", nullptr, "3", nullptr, {&Livre::d1, &Livre::d2, &Livre::d4}, "",
     "7 500.50", "accordée du 15/12/2024 au 05/02/2025", "accordées du 15/12/2024 au 05/02/2025"},
    {"Bordereau3Exercice2025", Nature_liste::Aides, "", "", nullptr, "3", "2025", {&Livre::d4}, "", "4 000.00",
     "accordée du 05/02/2025 au 05/02/2025", "accordées du 05/02/2025 au 05/02/2025"},
    // An empty slip number adds no condition.
    {"BordereauVide", Nature_liste::Aides, "01/02/2025", "28/02/2025", nullptr, "", nullptr,
     {&Livre::d4, &Livre::d5}, "3 800.75", "7 950.85", "accordée du 05/02/2025 au 28/02/2025",
     "accordées du 01/02/2025 au 28/02/2025"},
    {"PretsFevrier", Nature_liste::Prets, "01/02/2025", "28/02/2025", nullptr, nullptr, nullptr, {&Livre::p2},
     "50 000.00", "80 000.00", "accordés du 15/02/2025 au 15/02/2025", "accordés du 01/02/2025 au 28/02/2025"},
    {"PretsBordereau2Exercice2024", Nature_liste::Prets, "", "", nullptr, "2", "2024", {&Livre::p1}, "",
     "50 000.00", "accordés du 01/11/2024 au 01/11/2024", "accordés du 01/11/2024 au 01/11/2024"},
    {"RembFevrier", Nature_liste::Remboursements, "01/02/2025", "28/02/2025", nullptr, nullptr, nullptr,
     {&Livre::r3, &Livre::r4}, "4 000.00", "6 250.75", "effectués du 01/02/2025 au 10/02/2025",
     "effectués du 01/02/2025 au 28/02/2025"},
    {"RembArticleSansDates", Nature_liste::Remboursements, "", "", &Livre::art3, nullptr, nullptr,
     {&Livre::r2, &Livre::r3}, "", "3 500.00", "effectués du 01/01/2025 au 01/02/2025",
     "effectués du 01/01/2025 au 01/02/2025"},
    {"RembFevrierArticle", Nature_liste::Remboursements, "01/02/2025", "28/02/2025", &Livre::art3, nullptr, nullptr,
     {&Livre::r3}, "2 000.00", "3 500.00", "effectués du 01/02/2025 au 01/02/2025",
     "effectués du 01/02/2025 au 28/02/2025"},
    {"RembExercice2024", Nature_liste::Remboursements, "", "", nullptr, nullptr, "2024", {&Livre::r1}, "",
     "2 000.00", "effectués du 01/12/2024 au 01/12/2024", "effectués du 01/12/2024 au 01/12/2024"},
};

class Filtres : public Listes, public ::testing::WithParamInterface<Cas> {};

TEST_P(Filtres, LignesAnterieurTotalEtImpression) {
    const Cas& c = GetParam();
    // The book is filled before the form is built, so Load sees every row.
    Deux_exercices();
    Liste_detaillee f(c.nature);
    f.Load();
    ASSERT_TRUE(f.SSPanel1.Visible());
    // An empty start date stands for "Dates" unticked; the boxes then keep what Load put in them.
    f.SSCheck1.Value(*c.du ? forms::vbChecked : forms::vbUnchecked);
    if (*c.du) {
        f.Text1(1).Text(c.du);
        f.Text1(2).Text(c.au);
    }
    f.SSCheck2.Value(c.article ? forms::vbChecked : forms::vbUnchecked);
    // art3 belongs to chapitre2 and the other articles to chapitre1, so the chapter is derived
    // from the article.
    if (c.article) Choisir_article(f, this->*c.article == art3 ? chapitre2 : chapitre1, this->*c.article);
    f.SSCheck3.Value(c.bordereau ? forms::vbChecked : forms::vbUnchecked);
    if (c.bordereau) f.Text2.Text(c.bordereau);
    f.SSCheck4.Value(c.exercice ? forms::vbChecked : forms::vbUnchecked);
    if (c.exercice) f.Text3.Text(c.exercice);
    f.Image2(0).User_click();

    // The streamed message is only evaluated when the check fails, which is when there is a
    // message to read.
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    // A filter that is applied closes the panel.
    EXPECT_FALSE(f.SSPanel1.Visible());
    std::vector<int64_t> attendues;
    for (Cle k : c.lignes) attendues.push_back(this->*k);
    EXPECT_EQ(Lignes(f), attendues);
    // Label4(8) holds the amount before the period and Label4(13) the total. Both are read without
    // their blanks.
    EXPECT_EQ(Lu(f.Label4(8)), c.anterieur);
    EXPECT_EQ(Lu(f.Label4(13)), c.total);
    const std::string premiere = c.nature == Nature_liste::Aides ? "Liste détaillée des aides"
                                 : c.nature == Nature_liste::Prets ? "Liste détaillée des prêts"
                                                                   : "Liste détaillée des remboursements";
    EXPECT_EQ(f.Label1.Caption(), premiere + "\n" + c.titre);

    // The print lists the same rows with the figures of the screen.
    f.Image1(1).User_click();
    // Exactly one print must have been written, by the screenless output.
    ASSERT_EQ(sortie->impressions().size(), 1u);
    // The print reads the rows of Tampon, so Tampon must hold the keys the screen lists, in the
    // same order.
    EXPECT_EQ(Cles_tampon(), attendues);
    EXPECT_EQ(Texte(1), "CAISSE DES OEUVRES SOCIALES");
    // Texte(4) comes from the nature's settings, Texte(5) from the boxes, and Texte(6) and
    // Texte(7) repeat the labels on screen.
    EXPECT_EQ(Texte(4), lists::Reglage_de(c.nature).titre_imprime);
    EXPECT_EQ(Texte(5), c.periode_imprimee);
    EXPECT_EQ(Texte(6), Lu(f.Label4(8)));
    EXPECT_EQ(Texte(7), Lu(f.Label4(13)));
    const std::string& page = sortie->impressions().back().texte;
    // The total's text is searched in the page only when the case gives a non-empty total.
    if (*c.total) { EXPECT_NE(page.find(c.total), std::string::npos) << page; }
}

// Each case is named after its nom field, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Listes, Filtres, ::testing::ValuesIn(Tous_les_cas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// What lies before the period comes from the book's running balances of the months
// before it (store/cumuls.h), not from a sum of the whole history: a balance moved
// by hand shows as it is held.
TEST_F(Listes, LAnterieurVientDesCumulsDuLivre) {
    Deux_exercices();
    lists::Filtre_detail f;
    f.debut = rt::Date{2025, 3, 1};
    f.fin = rt::Date{2025, 3, 31};
    dao::Database& db = store::etat().Base_donnees;
    // The amount before March is read before the running balance is moved, to compare against it
    // afterwards.
    const auto avant = lists::Sommes_liste(db, Nature_liste::Aides, f).anterieur;
    // The amount before the period is optional; the check stops here rather than dereference an
    // empty one.
    ASSERT_TRUE(avant);
    // Moves the first Cumuls_mois row with Source 2 and Genre 1 by 100 centimes, leaving every
    // Depenses row as it is.
    const char* deplacer = "update Cumuls_mois set Centimes = Centimes + ? where rowid = "
                           "(select min(rowid) from Cumuls_mois where Source = 2 and Genre = 1)";
    db.Execute(deplacer, dao::dbFailOnError, {rt::Variant(100)});
    // Only the running balances changed, so the amount before the period must move by exactly 100
    // centimes.
    EXPECT_EQ(*lists::Sommes_liste(db, Nature_liste::Aides, f).anterieur->centimes(), *avant->centimes() + 100);
    // Puts the balance back by the same 100 centimes.
    db.Execute(deplacer, dao::dbFailOnError, {rt::Variant(-100)});
}

TEST_F(Listes, OuvertureCellulesEtZoom) {
    Deux_exercices();
    lists::F23A f;
    f.Load();
    // The period of every aid; the grid empty until the first filter.
    EXPECT_EQ(f.Text1(1).Text(), "15/12/2024");
    EXPECT_EQ(f.Text1(2).Text(), "28/02/2025");
    EXPECT_EQ(f.Text1(0).Text(), rt::Date::today().dmy());
    EXPECT_EQ(f.Label1.Caption(), "Liste des aides");
    EXPECT_EQ(f.Liste.Nombre(), 0);
    EXPECT_FALSE(f.Image1(0).Visible());
    EXPECT_TRUE(f.Image1(2).Visible());
    // Only the chapters holding an article.
    ASSERT_EQ(f.List2(0).ListCount(), 2);
    EXPECT_EQ(f.List2(1).ListCount(), 2);
    EXPECT_EQ(f.List2(1).List(0), "Aides sociales");

    // The default filter covers the whole period, so all five aids are listed.
    f.Image2(0).User_click();
    ASSERT_EQ(f.Liste.Nombre(), 5);
    EXPECT_TRUE(f.Image1(3).Visible());
    // The first cell counts rows from 1, so grid row 1 shows " 2".
    EXPECT_EQ(test_commun::Cellules(f.Grid1, 1),
              (std::vector<std::string>{" 2", "10/01/2025", "A11", " Aides sociales", "2 500.50 ", " HAMIDI", " Samia",
                                        " 3", " 2024"}));
    // The row whose beneficiary is gone: no names, no slip number 0.
    EXPECT_EQ(test_commun::Cellules(f.Grid1, 4),
              (std::vector<std::string>{" 5", "28/02/2025", "A11", " Aides sociales", "150.10 ", "", "", "", " 2025"}));

    // The double-click opens the card on HAMIDI. Row 4 has no beneficiary, so clicking it and then
    // ZOOM adds nothing to zooms.
    f.Grid1.User_dblclick(1, 0);
    f.Grid1.User_click(4, 0);
    f.Image1(3).User_click();
    EXPECT_EQ(zooms, (std::vector<int64_t>{hamidi}));
}

TEST_F(Listes, ArabeSurLesLibellesEtLesNoms) {
    Deux_exercices();
    // The language is set before Load, so the form reads labels and names in Arabic from the
    // start.
    store::etat().Langue = 1;
    lists::F23C f;
    f.Load();
    f.Image2(0).User_click();
    ASSERT_EQ(f.Liste.Nombre(), 4);
    EXPECT_EQ(test_commun::Cellules(f.Grid1, 1),
              (std::vector<std::string>{" 2", "01/01/2025", "P21", "سلفات اجتماعية", "2 000.00 ", " بن علي", " كريم",
                                        " 2025"}));
    // The panel's caption stays in French whatever the language.
    EXPECT_EQ(f.Label3(0).Caption(), "Filtrer");
}

// What the panel refuses: the panel stays open and the list on screen stays.
struct Refus {
    const char* nom;
    bool dates;
    const char* du;
    const char* au;
    const char* bordereau;
    const char* exercice;
    const char* message;
    bool liste;  // the filter runs all the same
};

// DatesInverseesNonCochees still reports the reversed dates, yet the filter runs over all five
// rows. AucuneLigne is valid, but January 2026 holds no row.
const Refus Tous_les_refus[] = {
    {"DateCourte", true, "01/01/202", "31/01/2025", nullptr, nullptr, "ATTENTION|Date incorrecte", false},
    {"DateHorsCalendrier", true, "29/02/2100", "31/12/2100", nullptr, nullptr, "ATTENTION|Date incorrecte", false},
    {"TrenteEtUnAvril", true, "31/04/2025", "30/05/2025", nullptr, nullptr, "ATTENTION|Date incorrecte", false},
    {"DatesInversees", true, "31/01/2025", "01/01/2025", nullptr, nullptr, "ATTENTION|Dates inversées", false},
    {"DatesInverseesNonCochees", false, "31/01/2025", "01/01/2025", nullptr, nullptr, "ATTENTION|Dates inversées",
     true},
    {"ExerciceTroisChiffres", false, "01/01/2025", "31/01/2025", nullptr, "202", "ATTENTION|Exercice incorrect", false},
    {"ExerciceVide", false, "01/01/2025", "31/01/2025", nullptr, "", "ATTENTION|Exercice incorrect", false},
    {"BordereauNonNumerique", false, "01/01/2025", "31/01/2025", "3 or 1=1", nullptr, "ATTENTION|Numéro de bordereau incorrect", false},
    {"AucuneLigne", true, "01/01/2026", "31/01/2026", nullptr, nullptr,
     "Tamervila|Aucun bénéficiaire selon ces critères", false},
};

class Refuse : public Listes, public ::testing::WithParamInterface<Refus> {};

TEST_P(Refuse, MessageEtListeGardee) {
    const Refus& r = GetParam();
    Deux_exercices();
    lists::F23A f;
    f.Load();
    // A known starting list: dates unticked and slip 1, which holds d3 alone. Its title and total
    // are kept so the refused filter can be compared against them.
    f.SSCheck1.Value(forms::vbUnchecked);
    f.SSCheck3.Value(forms::vbChecked);
    f.Text2.Text("1");
    f.Image2(0).User_click();  // slip 1: d3 alone
    ASSERT_EQ(Lignes(f), std::vector<int64_t>{d3});
    const std::string titre = f.Label1.Caption(), total = Lu(f.Label4(13));

    // Image1(0) opens the panel again over the list on screen.
    f.Image1(0).User_click();
    ASSERT_TRUE(f.SSPanel1.Visible());
    f.SSCheck1.Value(r.dates ? forms::vbChecked : forms::vbUnchecked);
    // The dates are typed even when unticked, so the reversed-dates check is seen to run on
    // unticked boxes too.
    f.Text1(1).Text(r.du);
    f.Text1(2).Text(r.au);
    f.SSCheck3.Value(r.bordereau ? forms::vbChecked : forms::vbUnchecked);
    if (r.bordereau) f.Text2.Text(r.bordereau);
    f.SSCheck4.Value(r.exercice ? forms::vbChecked : forms::vbUnchecked);
    if (r.exercice) f.Text3.Text(r.exercice);
    f.Image2(0).User_click();

    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], r.message);
    // When the filter runs anyway, every row is listed and the panel closes; none of the kept-list
    // checks apply.
    if (r.liste) {
        EXPECT_EQ(Lignes(f).size(), 5u);
        EXPECT_FALSE(f.SSPanel1.Visible());
        return;
    }
    EXPECT_EQ(Lignes(f), std::vector<int64_t>{d3});
    EXPECT_EQ(f.Label1.Caption(), titre);
    EXPECT_EQ(Lu(f.Label4(13)), total);
    // A filter that finds nothing closes the panel; a refused one leaves it open.
    EXPECT_EQ(f.SSPanel1.Visible(), std::string(r.message).find("Aucun") == std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Listes, Refuse, ::testing::ValuesIn(Tous_les_refus),
                         [](const ::testing::TestParamInfo<Refus>& i) { return std::string(i.param.nom); });

// More rows than the grid shows: the cap limits the grid alone; the total
// and the print cover every selected row.
TEST_F(Listes, PlafondLaGrilleSeuleEtTotauxDeToutLeChoix) {
    Deux_exercices();
    // 16 400 aids on top of the book, all at 10.01.
    constexpr int Ajoutees = 16400;
    {
        // One transaction holds all the inserts; Valider commits them together.
        dao::Transaction t(store::etat().Espace_travail);
        for (int i = 0; i < Ajoutees; ++i)
            store::etat().Base_donnees.Execute(
                "insert into Depenses (Type_Dep, Date, montant, exercice, Num_Article, num_agent) values (1, ?, ?, 2025, ?, ?)",
                dao::dbFailOnError,
                {dao::Variant(rt::Date::from_days(test_commun::Jour_de("01/03/2025").days() + i % 30)),
                 dao::Variant(10.01), dao::Variant(art1), dao::Variant(benali)});
        t.Valider();
    }
    lists::F23A f;
    f.Load();
    f.Text1(1).Text("01/03/2025");
    f.Text1(2).Text("31/03/2025");
    f.Image2(0).User_click();

    EXPECT_EQ(f.Liste.Nombre(), 16351);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Tamervila|Nombre limite autorisé à l'affichage atteint"});
    // 7 950.85 before March, then 16 400 rows of 10.01.
    EXPECT_EQ(Lu(f.Label4(8)), "7 950.85");
    // 7 950.85 + 16 400 × 10.01 = 7 950.85 + 164 164.00 = 172 114.85.
    EXPECT_EQ(Lu(f.Label4(13)), "172 114.85");
    EXPECT_EQ(f.Label1.Caption(), "Liste détaillée des aides\naccordée du 01/03/2025 au 30/03/2025");
    f.Image1(1).User_click();
    // The print gets every selected row, not only the rows the grid shows.
    EXPECT_EQ(Cles_tampon().size(), static_cast<size_t>(Ajoutees));
    EXPECT_EQ(Texte(7), "172 114.85");
}

// A period that ends on the calendar's last day lists the rows of that day,
// on screen and on paper, with everything before it counted as anterior.
TEST_F(Listes, PeriodeJusquAuDernierJourDuCalendrier) {
    Deux_exercices();
    const rt::Date dernier = test_commun::Jour_de("31/12/9999");
    struct Cas {
        Nature_liste nature;
        const char* anterieur;
    } cas[] = {{Nature_liste::Aides, "7 950.85"}, {Nature_liste::Prets, "80 000.00"},
               {Nature_liste::Remboursements, "6 250.75"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.nature));
        // Repayments go into Remb with Num_Depense -1. Aids and loans go into Depenses with
        // Type_Dep 1 or 2, so each pass adds a row only its own list selects.
        const int64_t cle =
            c.nature == Nature_liste::Remboursements
                ? Inserer("Remb", {{"Date", dernier}, {"montant", 12.5}, {"Num_Depense", -1}, {"num_agent", benali}})
                : Inserer("Depenses", {{"Date", dernier},
                                       {"montant", 12.5},
                                       {"Type_Dep", c.nature == Nature_liste::Aides ? 1 : 2},
                                       {"Num_Article", art1},
                                       {"num_agent", benali}});
        Liste_detaillee f(c.nature);
        f.Load();
        f.SSCheck1.Value(forms::vbChecked);
        f.Text1(1).Text("01/01/9999");
        f.Text1(2).Text("31/12/9999");
        f.Image2(0).User_click();
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Lignes(f), std::vector<int64_t>{cle});
        EXPECT_EQ(Lu(f.Label4(8)), c.anterieur);
        f.Image1(1).User_click();
        EXPECT_EQ(Cles_tampon(), std::vector<int64_t>{cle});
    }
}

TEST_F(Listes, ImpressionAvantToutFiltreEtModeleAbsent) {
    Deux_exercices();
    lists::F23B f;
    f.Load();
    // A stray Tampon row shows whether the failed print touches Tampon.
    store::etat().Base_donnees.Execute("insert into Tampon (num_chap) values (777)", dao::dbFailOnError);
    std::filesystem::remove(dossier / "List23B.RPT");
    // Image2(1) closes the panel without applying it, so no filter has run.
    f.Image2(1).User_click();  // the panel closed unapplied
    EXPECT_TRUE(f.Image1(1).Visible());
    f.Image1(1).User_click();
    // The missing template is reported by name, and nothing is printed.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Tamervila|Fichier 'List23B.RPT' absent"});
    EXPECT_EQ(Cles_tampon(), std::vector<int64_t>{777});
    EXPECT_TRUE(sortie->impressions().empty());

    // Before any filter: no line, the boxes' period, empty amounts.
    std::filesystem::copy_file(std::filesystem::path(TAMERVILA_SOURCE) / "lists" / "templates" / "List23B.RPT",
                               dossier / "List23B.RPT");
    f.Image1(1).User_click();
    ASSERT_EQ(sortie->impressions().size(), 1u);
    // The earlier 777 row is gone, and with no filter run there are no rows to print.
    EXPECT_TRUE(Cles_tampon().empty());
    // The period comes from the boxes Load filled: p1 on 01/11/2024 to p2 on 15/02/2025.
    EXPECT_EQ(Texte(5), "accordés du 01/11/2024 au 15/02/2025");
    EXPECT_EQ(Texte(6), "");
    EXPECT_EQ(Texte(7), "");
}

}  // namespace
}  // namespace test_lists
