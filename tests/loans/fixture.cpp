/*
 * Builds the rows the loan tests need by inserting them straight into their tables through
 * Inserer, and reads back a beneficiary's stored totals and an article's credit. Chapitre makes
 * one chapter on first use and caches its id in chapitre_, so every later article, receipt and
 * expense hangs under that same chapter. Dates are given as dd/mm/yyyy text and parsed by Jour,
 * whose month and year also fill MM and AA. Every money row is written to exercice 2025.
 */
#include "tests/loans/fixture.h"

#include "platform/dao/dao.h"
#include "store/credit.h"
#include "store/etat.h"

namespace test_prets {

int64_t Base_prets::Chapitre() {
    // chapitre_ at 0 means no chapter yet; the first call inserts it and later calls return the
    // cached id.
    if (chapitre_ == 0) chapitre_ = Inserer("Chapitres", {{"code", "C1"}, {"libelle", "Aides sociales"}});
    return chapitre_;
}

int64_t Base_prets::Article(const std::string& code, double credit, const std::string& libelle) {
    const int64_t a = Inserer("Articles", {{"code", code}, {"libelle", libelle}, {"Num_Chapitre", Chapitre()}});
    // A credit of 0 or less makes the article without any receipt row.
    if (credit > 0)
        Inserer("Recettes", {{"Date", Jour("01/01/2025")}, {"MM", 1}, {"AA", 2025}, {"Num_Chapitre", Chapitre()},
                             {"num_article", a}, {"montant", credit}, {"exercice", 2025}});
    return a;
}

int64_t Base_prets::Agent(const std::string& nom, bool suppr, double debit, double credit) {
    return Inserer("AGENTS", {{"Nom", nom}, {"Prenom", "Ali"}, {"suppr", suppr}, {"debit", debit}, {"Credit", credit},
                              {"sexe", 1}, {"Fonction", -1}, {"num_commune", -1}, {"code_paiement", 0}});
}

int64_t Base_prets::Depense(int64_t agent, int type_dep, double montant, int64_t article, const std::string& date,
                            int64_t page) {
    // MM and AA come from the same parsed date, so "02/01/2025" gives AA 2025 and the month d.m
    // holds.
    const rt::Date d = Jour(date);
    return Inserer("Depenses", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"Num_Chapitre", Chapitre()},
                                {"Num_Article", article}, {"num_agent", agent}, {"montant", montant},
                                {"Type_Dep", type_dep}, {"flag_remb", 0}, {"objet", "Objet"}, {"exercice", 2025},
                                {"Page", page}});
}

int64_t Base_prets::Remb(int64_t agent, double montant, int64_t num_depense, int64_t article, const std::string& date) {
    const rt::Date d = Jour(date);
    return Inserer("Remb", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"montant", montant}, {"num_agent", agent},
                            {"Num_Depense", num_depense}, {"Num_Article", article}, {"Num_cheque", "Virement"},
                            {"exercice", 2025}});
}

void Base_prets::Executer(const std::string& sql, std::vector<rt::Variant> valeurs) {
    // dbFailOnError makes a failing statement report its error to the test.
    store::etat().Base_donnees.Execute(sql, dao::dbFailOnError, std::move(valeurs));
}

Totaux_agent Base_prets::Totaux(int64_t agent) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from AGENTS where num = ?", {agent});
    Totaux_agent t;
    t.debit = rs("debit").Double();
    t.Credit = rs("Credit").Double();
    const rt::Variant d = rs("Date_der").Value();
    // A Null Date_der is left as "", the same as the struct's default, so expectations such as
    // {300, 300, ""} compare equal.
    if (!d.is_null()) t.Date_der = d.to_date()->dmy();
    rs.Close();
    return t;
}

// The credit comes from the store's own computation, not from the fixture's rows.
double Base_prets::Credit(int64_t article) { return store::Credit_article_num(article); }

}  // namespace test_prets
