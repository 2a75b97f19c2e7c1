/*
 * Fills the budget tables for tests by writing rows straight through the shared recordsets held in
 * store::etat, bypassing the windows. Each writer appends with AddNew, sets its fields, commits
 * with Update, and returns the key read back from "num". Dates are typed as day/month/year and
 * converted by Jour_de. Repayments and transfers get fixed dates, 03/01/2025 and 04/01/2025.
 */
#include "tests/budget/fixture.h"

#include "platform/dao/dao.h"
#include "store/etat.h"

namespace test_budget {

namespace {

// Maps a table name to its recordset. Any unmatched name, not just "Transf", falls through to the
// transfer table.
dao::Recordset& Table(const char* nom) {
    store::Etat& e = store::etat();
    std::string n = nom;
    if (n == "Chapitres") return e.Table_chapitres;
    if (n == "Articles") return e.Table_articles;
    if (n == "Recettes") return e.Table_recettes;
    if (n == "Depenses") return e.Table_depenses;
    if (n == "Remb") return e.Table_remb;
    return e.Table_transf;
}

using test_commun::Jour_de;
}  // namespace

int64_t Base_budget::Chapitre(const std::string& code, const std::string& libelle, const std::string& a_libelle) {
    dao::Recordset& t = Table("Chapitres");
    t.AddNew();
    t("code") = code;
    t("libelle") = libelle;
    t("a_Libelle") = a_libelle;
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Article(int64_t chapitre, const std::string& code, const std::string& libelle,
                             const std::string& rubrique, const std::string& a_libelle) {
    dao::Recordset& t = Table("Articles");
    t.AddNew();
    t("code") = code;
    t("Rubrique") = rubrique;
    t("libelle") = libelle;
    t("a_Libelle") = a_libelle;
    // Keys are wrapped in dao::Variant to store them as numbers.
    t("Num_Chapitre") = dao::Variant(chapitre);
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Recette(int64_t article, double montant, const std::string& date, int exercice) {
    dao::Recordset& t = Table("Recettes");
    t.AddNew();
    t("Date") = Jour_de(date);
    t("Num_Article") = dao::Variant(article);
    t("montant") = montant;
    t("exercice") = exercice;
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Depense(int64_t article, double montant, int type_dep, int64_t num_bord, const std::string& date) {
    dao::Recordset& t = Table("Depenses");
    t.AddNew();
    t("Date") = Jour_de(date);
    t("Num_Article") = dao::Variant(article);
    t("montant") = montant;
    t("Type_Dep") = type_dep;
    // A num_bord of -1, the default, is stored as it stands.
    t("num_bord") = dao::Variant(num_bord);
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Remboursement(int64_t article, double montant) {
    dao::Recordset& t = Table("Remb");
    t.AddNew();
    t("Date") = Jour_de("03/01/2025");
    t("Num_Article") = dao::Variant(article);
    t("montant") = montant;
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Transfert(int64_t source, int64_t destination, double montant) {
    dao::Recordset& t = Table("Transf");
    t.AddNew();
    t("Date") = Jour_de("04/01/2025");
    t("art_source") = dao::Variant(source);
    t("art_Dest") = dao::Variant(destination);
    t("montant") = montant;
    t.Update();
    return t("num").Long();
}

}  // namespace test_budget
