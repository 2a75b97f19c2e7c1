#include "tests/coop/fixture.h"

#include <atomic>
#include <unistd.h>

#include "platform/dao/dao.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"

namespace test_coop {

namespace fs = std::filesystem;

namespace {
fs::path Dossier_unique(const std::string& prefixe) {
    static std::atomic<int> n{0};
    return fs::temp_directory_path() / (prefixe + std::to_string(::getpid()) + "_" + std::to_string(n++));
}

// The template, built once for the run.
const fs::path& Modele() {
    static const fs::path chemin = [] {
        const fs::path d = Dossier_unique("tv_coop_modele_");
        fs::create_directories(d);
        store::Creer_modele(d / "ZEM_00.MDB");
        return d / "ZEM_00.MDB";
    }();
    return chemin;
}
}  // namespace

rt::Date Jour(const std::string& dmy) { return *rt::Date::from_dmy(dmy); }

void Base_coop::SetUp() {
    dossier = Dossier_unique("tv_coop_");
    fs::create_directories(dossier);
    fs::copy_file(Modele(), dossier / "ZEM_BASE.MDB");
    store::Reinitialiser_etat();
    store::Etat& e = store::etat();
    e.Dossier_programme = dossier;
    e.Chemin_base = (dossier / "ZEM_BASE.MDB").string();
    e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    e.Exercice_courant = 2026;
    e.Langue = -1;
    store::Ouvrir_base();
}

void Base_coop::Base_neuve() {
    store::Fermer_base();
    fs::copy_file(Modele(), dossier / "ZEM_BASE.MDB", fs::copy_options::overwrite_existing);
    store::Ouvrir_base();
}

std::string Base_coop::Releve(std::initializer_list<const char*> tables) {
    std::string r;
    for (const char* t : tables) {
        dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(std::string("select * from ") + t + " order by num");
        r += std::string(t) + "\n";
        for (; !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < rs.FieldCount(); ++i) r += rs(i).Text() + "|";
            r += "\n";
        }
        rs.Close();
    }
    return r;
}

void Base_coop::TearDown() {
    store::Fermer_base();
    store::Reinitialiser_etat();
    std::error_code ec;
    fs::remove_all(dossier, ec);
}

int64_t Base_coop::Inserer(const std::string& table, std::initializer_list<std::pair<const char*, rt::Variant>> champs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(table);
    rs.AddNew();
    for (const auto& [nom, valeur] : champs) rs(nom) = valeur;
    rs.Update();
    const int64_t cle = rs("num").Long();
    rs.Close();
    return cle;
}

int64_t Base_coop::Produit(const std::string& code, const std::string& denom, double cout, double pv, double stock,
                           int archive) {
    return Inserer("Produits", {{"code", code}, {"denom", denom}, {"unite", "U"}, {"cout", cout}, {"PV", pv},
                                {"PV2", pv}, {"Stock_actuel", stock}, {"flag_hist", archive}});
}

int64_t Base_coop::Fournisseur(const std::string& nom, const std::string& prenom, const std::string& code,
                               bool archive) {
    return Inserer("Fournisseurs", {{"code", code}, {"Nom", nom}, {"Prenom", prenom}, {"tel", "021000000"},
                                    {"ville", "Alger"}, {"Obs", " "}, {"Arch", archive}});
}

int64_t Base_coop::Achat(int64_t fournisseur, int64_t produit, const std::string& date, double quantite, double pu,
                         int flag_hist, int64_t facture) {
    const rt::Date d = Jour(date);
    return Inserer("MVM_STOCK", {{"Date", d}, {"MM", d.m}, {"num_produit", produit}, {"Num_Fourniss", fournisseur},
                                 {"entree", quantite}, {"PU", pu}, {"contrepartie", 1}, {"flag_fact", facture ? 1 : 0},
                                 {"Num_Fact", facture}, {"Flag_Hist", flag_hist}});
}

int64_t Base_coop::Versement(int64_t fournisseur, const std::string& date, double montant, int mode) {
    const rt::Date d = Jour(date);
    return Inserer("Depenses", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"num_fourniss", fournisseur},
                                {"montant", montant}, {"objet", "Règlement"}, {"mode", mode}});
}

int64_t Base_coop::Facture(int64_t fournisseur, const std::string& ref, const std::string& date, double ht, double tva,
                           double timbre) {
    return Inserer("Factures", {{"Ref", ref}, {"Date", Jour(date)}, {"total_ht", ht}, {"TVA", tva}, {"timbre", timbre},
                                {"flag_f", 11}, {"Num_Client", fournisseur}});
}

int64_t Base_coop::Compter(const std::string& sql, std::vector<rt::Variant> valeurs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql, std::move(valeurs));
    const int64_t n = rs.RecordCount();
    rs.Close();
    return n;
}

rt::Variant Base_coop::Valeur(const std::string& sql, const std::string& champ, std::vector<rt::Variant> valeurs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql, std::move(valeurs));
    rt::Variant v = rs.Eof() ? rt::Variant() : rs(champ).Value();
    rs.Close();
    return v;
}

std::vector<std::string> Base_coop::Messages() const {
    std::vector<std::string> m;
    for (const forms::Boite& b : h.boxes()) m.push_back(b.title + "|" + b.text);
    return m;
}

std::vector<std::string> Base_coop::Ligne(const forms::Grid& g, int r) {
    std::vector<std::string> v;
    for (int c = 0; c < g.Cols(); ++c) v.push_back(g.TextMatrix(r, c));
    return v;
}

}  // namespace test_coop
