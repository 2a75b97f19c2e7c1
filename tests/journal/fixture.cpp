/*
 * Builds the journal tests' fixture and the rows they read. SetUp runs the common book setup,
 * installs the journal's report templates into the test folder, sets the heading identity and
 * opens a kept output sink; TearDown drops that sink before the common teardown. The row helpers
 * turn "dd/mm/yyyy" texts into dates and insert rows into Recettes, Depenses and Remb through
 * Inserer, returning the new row's key. Deux_mois fills a fixed book from January to March 2025 on
 * those helpers, and Periode writes the journal's period slots into the shared state.
 */
#include "tests/journal/fixture.h"

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace test_journal {

namespace fs = std::filesystem;

rt::Date Jour(const std::string& texte) { return test_commun::Jour_de(texte); }

std::string Lu(const forms::Label& l) { return rt::Trim(l.Caption()); }

void Livre::SetUp() {
    test_commun::Livre_test::SetUp();
    test_commun::Installer_modeles(dossier, "journal");
    test_commun::Identite_de_test();
    // The pages stay under the build folder after the run, to be looked at.
    sortie = test_commun::Sortie_gardee("journal_test");
}

void Livre::TearDown() {
    // The sink goes first, the reverse of SetUp's order, before the common teardown.
    sortie.reset();
    test_commun::Livre_test::TearDown();
}

int64_t Livre::Recette(const std::string& date, double montant, int exercice, int64_t article, int64_t chapitre) {
    return Inserer("Recettes", {{"Date", Jour(date)}, {"montant", montant}, {"exercice", exercice},
                                {"Num_Article", rt::Variant(article)}, {"Num_Chapitre", rt::Variant(chapitre)}});
}

int64_t Livre::Depense(int type, const std::string& date, double montant, int exercice, int64_t agent,
                       int64_t article, int64_t chapitre, const std::string& objet) {
    return Inserer("Depenses", {{"Type_Dep", type},
                                {"Date", Jour(date)},
                                {"montant", montant},
                                {"exercice", exercice},
                                {"num_agent", rt::Variant(agent)},
                                {"Num_Article", rt::Variant(article)},
                                {"Num_Chapitre", rt::Variant(chapitre)},
                                {"objet", objet.empty() ? rt::Variant() : rt::Variant(objet)}});
}

int64_t Livre::Remboursement(const std::string& date, double montant, int exercice, int64_t depense, int64_t agent) {
    return Inserer("Remb", {{"Date", Jour(date)}, {"montant", montant}, {"exercice", exercice},
                            {"Num_Depense", rt::Variant(depense)}, {"num_agent", rt::Variant(agent)}});
}

void Livre::Deux_mois() {
    const int64_t chapitre = Inserer("Chapitres", {{"code", "C01"}, {"libelle", "Prestations"}});
    const int64_t article = Inserer("Articles", {{"code", "A11"}, {"libelle", "Prêts sociaux"},
                                                 {"a_Libelle", "سلفات اجتماعية"}, {"Num_Chapitre", chapitre}});
    const int64_t a = Inserer("AGENTS", {{"Nom", "BENALI "}, {"Prenom", "Karim"}, {"a_nom", "بن علي"},
                                         {"a_prenom", "كريم"}, {"debit", 1200.70}, {"Credit", 500.0}});
    const int64_t b = Inserer("AGENTS", {{"Nom", "HAMIDI"}, {"Prenom", "Samia"}, {"a_nom", "حميدي"},
                                         {"a_prenom", "سامية"}, {"debit", 100.0}, {"Credit", 100.0}});

    // For a February period, 1000.10 falls before it, 200.20 and 300.30 fall in it (500.50 in all,
    // across two fiscal years), and 50 falls after it.
    Recette("10/01/2025", 1000.10, 2025, article, chapitre);
    Recette("01/02/2025", 200.20, 2024, article, chapitre);  // the first day of February
    Recette("28/02/2025", 300.30, 2025, article, chapitre);  // its last day
    Recette("01/03/2025", 50, 2025, article, chapitre);

    // The pret key is kept so that a repayment below can point at this loan. Kind 2 in February
    // gives 700.70 + 100 = 800.70, with 500 brought forward.
    const int64_t pret = Depense(2, "20/01/2025", 500, 2025, a, article, chapitre, "Prêt social");
    Depense(2, "10/02/2025", 700.70, 2025, a, article, chapitre, "Prêt véhicule");
    Depense(2, "11/02/2025", 100, 2024, b, article, chapitre, "Avance");
    // Kind 1 has nothing before February: 80 in it and 20 after it.
    Depense(1, "03/02/2025", 80, 2025, b, article, chapitre, "Aide mariage");
    Depense(1, "02/03/2025", 20, 2025, b, article, chapitre, "Aide naissance");
    // Kind 3 rows get -1 as agent: 60 before February, 15.15 in it.
    Depense(3, "31/01/2025", 60, 2024, -1, article, chapitre, "Loyer");
    Depense(3, "14/02/2025", 15.15, 2025, -1, article, chapitre, "Fournitures");
    // Kind 21 rows leave article, chapter and object at their defaults.
    Depense(21, "12/01/2025", 30, 2025, a);
    Depense(21, "18/02/2025", 45.45, 2025, a);
    // A supplier payment: no kind, no fiscal year; it belongs to no category.
    Inserer("Depenses", {{"Date", Jour("10/02/2025")}, {"montant", 999.0}, {"num_fourniss", 1}});

    // In February the repayments give 25.25 + 10 = 35.25, with 40 before and 5 after.
    Remboursement("15/01/2025", 40, 2025, pret, a);
    Remboursement("05/02/2025", 25.25, 2025, -1, a);  // imported from a debit file
    Remboursement("20/02/2025", 10, 2024, 21, a);     // cooperative
    Remboursement("10/03/2025", 5, 2025, 21, a);
}

void Livre::Executer(const std::string& sql, std::vector<rt::Variant> valeurs) {
    // The values bind in order to the statement's placeholders, and dbFailOnError is passed with
    // them.
    store::etat().Base_donnees.Execute(sql, dao::dbFailOnError, std::move(valeurs));
}

void Livre::Periode(const std::string& debut, const std::string& fin, const std::string& titre,
                    const std::string& titre_arabe) {
    store::Etat& e = store::etat();
    // Slots 1 to 4 take the start, the end, the French title and the Arabic title; the other slots
    // are left as they were.
    e.Params_dialogue[1] = debut;
    e.Params_dialogue[2] = fin;
    e.Params_dialogue[3] = titre;
    e.Params_dialogue[4] = titre_arabe;
}

}  // namespace test_journal
