/*
 * Writes the rows of a control-sheet test straight into AGENTS, Chapitres, Articles, Recettes,
 * Depenses and Remb through Inserer, and returns the key of each row written. It reads a
 * beneficiary's debit, Credit and Date_der back with one-row queries, so a test can check what a
 * window left in the book. Dates are passed as dd/mm/yyyy text and turned into rt::Date by
 * Jour_de, and the month, year and fiscal-year columns are filled from that date. SetUp must run
 * before any of these helpers, because it prepares the common book they write into.
 */
#include "tests/loans/controle.h"

#include "loans/fenetres.h"
#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "tests/commun/modeles.h"

namespace test_controle {

// The common book is set up first. The catalogue is then emptied before the loans windows are
// registered, so windows registered earlier are gone, and the templates are installed into this
// test's own program folder.
void Base_controle::SetUp() {
    Livre_test::SetUp();
    forms::Vider_catalogue();
    loans::Enregistrer_fenetres_loans();
    test_commun::Installer_modeles(dossier, "loans");
}

int64_t Base_controle::Agent(const Agent_ecrit& a) {
    rt::Variant der;
    // An empty Date_der leaves the variant without a value, so the column is written empty rather
    // than as a date.
    if (!a.Date_der.empty()) der = test_commun::Jour_de(a.Date_der);
    return Inserer("AGENTS", {{"Nom", a.Nom},
                              {"Prenom", a.Prenom},
                              {"ccp", a.ccp},
                              {"N_CCP", rt::Val(a.ccp)},
                              {"sexe", 1},
                              {"code_paiement", 0},
                              {"Fonction", a.Fonction},
                              {"num_commune", a.Commune},
                              {"debit", a.debit},
                              {"Credit", a.Credit},
                              {"Date_der", der},
                              {"suppr", a.suppr}});
}

// Each call inserts its own chapter with code "90", so two articles made this way sit in two
// separate chapters.
int64_t Base_controle::Article(const std::string& code, double recettes) {
    const int64_t chapitre = Inserer("Chapitres", {{"code", "90"}, {"libelle", "Action sociale"}});
    const int64_t article = Inserer("Articles", {{"code", code}, {"libelle", "Article " + code}, {"Num_Chapitre", chapitre}});
    const rt::Date d = test_commun::Jour_de("02/01/2024");
    // A single receipt dated 02/01/2024 in fiscal year 2024 carries the article's whole receipts.
    Inserer("Recettes", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"num_article", article}, {"montant", recettes},
                         {"exercice", 2024}});
    return article;
}

int64_t Base_controle::Depense(int64_t agent, int type_dep, double montant, const std::string& date,
                            const std::string& objet, int64_t page, int64_t article) {
    const rt::Date d = test_commun::Jour_de(date);
    return Inserer("Depenses", {{"Date", d},
                                {"MM", d.m},
                                {"AA", d.y},
                                {"num_agent", agent},
                                {"Type_Dep", type_dep},
                                {"montant", montant},
                                {"objet", objet},
                                {"Page", page},
                                {"num_bord", page > 0 ? page : -1},
                                {"Num_Article", article},
                                {"exercice", d.y}});
}

int64_t Base_controle::Remb(int64_t agent, double montant, int64_t num_depense, const std::string& date,
                         const std::string& reference, int mm, int64_t article) {
    const rt::Date d = test_commun::Jour_de(date);
    return Inserer("Remb", {{"Date", d},
                            {"MM", mm < 0 ? rt::Variant() : rt::Variant(mm == 0 ? d.m : mm)},
                            {"AA", d.y},
                            {"montant", montant},
                            {"num_agent", agent},
                            {"Num_Depense", num_depense},
                            {"Num_Article", article},
                            {"Num_cheque", reference},
                            {"exercice", d.y}});
}

void Base_controle::Executer(const std::string& sql, std::vector<rt::Variant> valeurs) {
    store::etat().Base_donnees.Execute(sql, dao::dbFailOnError, std::move(valeurs));
}

double Base_controle::Debit(int64_t agent) {
    return Valeur("select debit from AGENTS where num = ?", "debit", {rt::Variant(agent)}).to_double();
}

double Base_controle::Credit(int64_t agent) {
    return Valeur("select Credit from AGENTS where num = ?", "Credit", {rt::Variant(agent)}).to_double();
}

std::string Base_controle::Date_der(int64_t agent) {
    const std::optional<rt::Date> d =
        Valeur("select Date_der from AGENTS where num = ?", "Date_der", {rt::Variant(agent)}).to_date();
    // A row whose Date_der has no value gives an empty string.
    return d ? d->dmy() : "";
}

}  // namespace test_controle
