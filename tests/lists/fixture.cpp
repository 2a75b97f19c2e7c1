/*
 * Sets up the book for the list tests. SetUp builds on the common test book, installs the "lists"
 * models, sets a test identity and keeps an output. It also registers a callback for the Ag_Bis
 * window that appends store's Agent_zoom to zooms. Deux_exercices fills the book across fiscal
 * years 2024 and 2025. Cles_tampon and Texte read back the Tampon and textes tables.
 */
#include "tests/lists/fixture.h"

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace test_lists {

namespace fs = std::filesystem;
using test_commun::Jour_de;

// Trimmed so that padded captions compare by their text alone.
std::string Lu(const forms::Label& l) { return rt::Trim(l.Caption()); }

void Livre::SetUp() {
    test_commun::Livre_test::SetUp();
    test_commun::Installer_modeles(dossier, "lists");
    test_commun::Identite_de_test();
    sortie = test_commun::Sortie_gardee("lists_test");
    // The lambda reads Agent_zoom each time it runs, not when it is registered, so zooms keeps one
    // entry per call in call order.
    forms::Enregistrer_fenetre("Ag_Bis", [this] { zooms.push_back(store::etat().Agent_zoom); });
}

void Livre::TearDown() {
    // The kept output is released before the common teardown runs.
    sortie.reset();
    test_commun::Livre_test::TearDown();
}

// Seeds three chapters, three articles, two agents, nine expenses and four repayments, dated from
// November 2024 to February 2025, and keeps the keys in the fixture's fields.
void Livre::Deux_exercices() {
    chapitre1 = Inserer("Chapitres", {{"code", "10"}, {"libelle", "Prestations sociales"}});
    chapitre2 = Inserer("Chapitres", {{"code", "20"}, {"libelle", "Prêts"}});
    // A chapter without article is never offered.
    Inserer("Chapitres", {{"code", "30"}, {"libelle", "Réserve"}});
    auto article = [](const char* code, const char* libelle, const char* arabe, int64_t chapitre) {
        return Inserer("Articles",
                       {{"code", code}, {"libelle", libelle}, {"a_Libelle", arabe}, {"Num_Chapitre", chapitre}});
    };
    art1 = article("A11", "Aides sociales", "إعانات اجتماعية", chapitre1);
    art2 = article("A12", "Allocations", "منح", chapitre1);
    art3 = article("P21", "Prêts sociaux", "سلفات اجتماعية", chapitre2);
    benali = Inserer("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "Karim"}, {"a_nom", "بن علي"}, {"a_prenom", "كريم"}});
    hamidi = Inserer("AGENTS", {{"Nom", "HAMIDI"}, {"Prenom", "Samia"}, {"a_nom", "حميدي"}, {"a_prenom", "سامية"}});

    // page is stored in the Page column; only aids here get a page other than 0 or 2.
    auto depense = [](int type, const char* date, double montant, int exercice, int64_t article, int64_t agent,
                      int page) {
        return Inserer("Depenses", {{"Type_Dep", type},
                                    {"Date", Jour_de(date)},
                                    {"montant", montant},
                                    {"exercice", exercice},
                                    {"Num_Article", article},
                                    {"num_agent", agent},
                                    {"Page", page}});
    };
    // Aids: A11 twice (one of 2025 entered on the fiscal year 2024), A12, P21,
    // and one whose beneficiary is gone.
    d1 = depense(1, "15/12/2024", 1000.00, 2024, art1, benali, 3);
    d2 = depense(1, "10/01/2025", 2500.50, 2024, art1, hamidi, 3);
    d3 = depense(1, "20/01/2025", 300.25, 2025, art2, benali, 1);
    d4 = depense(1, "05/02/2025", 4000.00, 2025, art3, hamidi, 3);
    // Agent 999 is none of the two agents inserted above.
    d5 = depense(1, "28/02/2025", 150.10, 2025, art1, 999, 0);
    // Loans.
    p1 = depense(2, "01/11/2024", 50000, 2024, art3, benali, 2);
    p2 = depense(2, "15/02/2025", 30000, 2025, art3, hamidi, 2);
    // Neither an aid nor a loan.
    depense(3, "15/01/2025", 1000, 2025, art1, -1, 0);
    // Type 21 with article -1, beside type 3, stays outside both the aids and the loans.
    depense(21, "16/01/2025", 77, 2025, -1, benali, 0);

    auto remb = [](const char* date, double montant, int exercice, int64_t article, int64_t depense, int64_t agent) {
        return Inserer("Remb", {{"Date", Jour_de(date)},
                                {"montant", montant},
                                {"exercice", exercice},
                                {"Num_Article", article},
                                {"Num_Depense", depense},
                                {"num_agent", agent}});
    };
    // Article and expense both -1 mark the imported repayment.
    r1 = remb("01/12/2024", 2000, 2024, -1, -1, benali);  // imported
    r2 = remb("01/01/2025", 2000, 2025, art3, p1, benali);  // typed against the loan
    r3 = remb("01/02/2025", 1500, 2025, art3, p2, hamidi);
    // Num_Depense 21 with article -1 marks the cooperative repayment.
    r4 = remb("10/02/2025", 750.75, 2025, -1, 21, hamidi);  // cooperative
}

std::vector<int64_t> Livre::Cles_tampon() {
    std::vector<int64_t> cles;
    // Ordered by rowid, so the keys come back in insertion order.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select num_chap from Tampon order by rowid");
    for (; !rs.Eof(); rs.MoveNext()) cles.push_back(rs("num_chap").Long());
    rs.Close();
    return cles;
}

// Texte(3) asks Valeur for column ch3 of "select * from textes" and returns it as text.
std::string Livre::Texte(int n) {
    return Valeur("select * from textes", "ch" + std::to_string(n)).to_text();
}

}  // namespace test_lists
