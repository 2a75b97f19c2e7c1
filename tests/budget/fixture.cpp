#include "tests/budget/fixture.h"

#include <atomic>
#include <unistd.h>

#include "platform/dao/dao.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"

namespace test_budget {

namespace fs = std::filesystem;

namespace {
fs::path Dossier_unique(const std::string& prefixe) {
    static std::atomic<int> n{0};
    return fs::temp_directory_path() / (prefixe + std::to_string(::getpid()) + "_" + std::to_string(n++));
}

const fs::path& Modele() {
    static const fs::path chemin = [] {
        fs::path d = Dossier_unique("tv_budget_modele_");
        fs::create_directories(d);
        store::Creer_modele(d / "ZEM_00.MDB");
        return d / "ZEM_00.MDB";
    }();
    return chemin;
}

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

rt::Date Jour(const std::string& texte) { return *rt::Date::from_dmy(texte); }
}  // namespace

void Base_budget::SetUp() {
    dossier = Dossier_unique("tv_budget_");
    fs::create_directories(dossier);
    fs::copy_file(Modele(), dossier / "ZEM_BASE.MDB");
    store::Reinitialiser_etat();
    store::Etat& e = store::etat();
    e.Dossier_programme = dossier;
    e.Chemin_base = (dossier / "ZEM_BASE.MDB").string();
    e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    e.Exercice_courant = 2025;
    e.Langue = -1;
    store::Ouvrir_base();
}

void Base_budget::TearDown() {
    store::Fermer_base();
    store::Reinitialiser_etat();
    std::error_code ec;
    fs::remove_all(dossier, ec);
}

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
    t("Num_Chapitre") = dao::Variant(chapitre);
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Recette(int64_t article, double montant, const std::string& date, int exercice) {
    dao::Recordset& t = Table("Recettes");
    t.AddNew();
    t("Date") = Jour(date);
    t("Num_Article") = dao::Variant(article);
    t("montant") = montant;
    t("exercice") = exercice;
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Depense(int64_t article, double montant, int type_dep, int64_t num_bord, const std::string& date) {
    dao::Recordset& t = Table("Depenses");
    t.AddNew();
    t("Date") = Jour(date);
    t("Num_Article") = dao::Variant(article);
    t("montant") = montant;
    t("Type_Dep") = type_dep;
    t("num_bord") = dao::Variant(num_bord);
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Remboursement(int64_t article, double montant) {
    dao::Recordset& t = Table("Remb");
    t.AddNew();
    t("Date") = Jour("03/01/2025");
    t("Num_Article") = dao::Variant(article);
    t("montant") = montant;
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Transfert(int64_t source, int64_t destination, double montant) {
    dao::Recordset& t = Table("Transf");
    t.AddNew();
    t("Date") = Jour("04/01/2025");
    t("art_source") = dao::Variant(source);
    t("art_Dest") = dao::Variant(destination);
    t("montant") = montant;
    t.Update();
    return t("num").Long();
}

int64_t Base_budget::Compter(const std::string& sql) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql);
    const int64_t n = rs.RecordCount();
    rs.Close();
    return n;
}

rt::Variant Base_budget::Valeur(const std::string& sql, const std::string& champ) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql);
    rt::Variant v = rs.Eof() ? rt::Variant() : rs(champ).Value();
    rs.Close();
    return v;
}

std::vector<std::string> Base_budget::Messages() const {
    std::vector<std::string> m;
    for (const forms::Boite& b : h.boxes()) m.push_back(b.title + "|" + b.text);
    return m;
}

}  // namespace test_budget
