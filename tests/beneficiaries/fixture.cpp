/*
 * Builds each register test's world and writes its rows. SetUp gives a test its own folder with a
 * copy of the process's template book, points the program's state at it, opens it as the program
 * does and registers the shell, register and list windows. TearDown closes the book before
 * deleting that folder. Every row helper goes through Inserer. Valeur, Executer and Contenu_base
 * let a test read, change and byte-compare the book directly.
 */
#include "tests/beneficiaries/fixture.h"

#include <fstream>
#include <sstream>

#include "beneficiaries/fenetres.h"
#include "lists/fenetres.h"
#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "shell/fenetres.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"
#include "tests/commun/livre_test.h"

namespace test_registre {

namespace fs = std::filesystem;

namespace {

// The process's template book, made once and removed at its end.
const fs::path& Modele() { return test_commun::Modele(); }

// Empty text gives a Null date. Any other text must read as dd/mm/yyyy, because the parsed day is
// used without a check: "02/01/2025" becomes 2 January 2025.
rt::Variant Jour(const std::string& texte) {
    if (texte.empty()) return {};
    return rt::Variant(*rt::Date::from_dmy(texte));
}

// Opens the whole table only to add one row. The named fields are set and the others are left to
// the table's defaults. After Update the first field is returned as the key, or 0 when there is no
// field. The recordset is closed before returning.
int64_t Inserer(const std::string& table, std::vector<std::pair<const char*, rt::Variant>> champs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from " + table);
    rs.AddNew();
    for (const auto& [nom, valeur] : champs) rs(nom) = valeur;
    rs.Update();
    const int64_t cle = rs.FieldCount() > 0 ? rs(0).Long() : 0;
    rs.Close();
    return cle;
}

}  // namespace

// A copy per test keeps one test's rows out of the next. The state is reset before its fields are
// filled, and all of them are set before Ouvrir_base opens the copy. The catalogue is refilled
// afterwards with just these three groups of windows.
void Base_registre::SetUp() {
    dossier = test_commun::Nouveau_dossier("registre_");
    fs::copy_file(Modele(), dossier / "ZEM_BASE.MDB");
    store::Reinitialiser_etat();
    store::Etat& e = store::etat();
    e.Dossier_programme = dossier;
    e.Chemin_base = (dossier / "ZEM_BASE.MDB").string();
    e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    e.Exercice_courant = 2025;
    e.Langue = -1;
    store::Ouvrir_base();
    forms::Vider_catalogue();
    shell::Enregistrer_fenetres_shell();
    beneficiaries::Enregistrer_fenetres_beneficiaries();
    lists::Enregistrer_fenetres_lists();
}

// The error code keeps a failed folder removal from throwing out of TearDown.
void Base_registre::TearDown() {
    forms::Vider_catalogue();
    store::Fermer_base();
    store::Reinitialiser_etat();
    std::error_code ec;
    fs::remove_all(dossier, ec);
}

int64_t Base_registre::Daira(const std::string& denom, const std::string& a_denom) {
    return Inserer("Dairate", {{"denom", denom}, {"a_denom", a_denom}});
}

int64_t Base_registre::Commune(int64_t daira, const std::string& denom, const std::string& a_denom, int ordre) {
    return Inserer("Communes",
                   {{"num_Daira", rt::Variant(daira)}, {"denom", denom}, {"a_denom", a_denom}, {"ordre", ordre}});
}

// Requeried so that the shared recordset of functions kept in the state also holds the new row.
int64_t Base_registre::Fonction(const std::string& denom, const std::string& a_denom) {
    const int64_t n = Inserer("FONCTIONS", {{"denom", denom}, {"a_denom", a_denom}});
    store::etat().Table_fonctions.Requery();
    return n;
}

// The "0" prefix lets std::stoll read an empty account as 0. "1111111" becomes 01111111, that is
// 1111111.
int64_t Base_registre::Agent(const Agent_ecrit& a) {
    return Inserer("AGENTS", {{"Nom", a.Nom},
                              {"Prenom", a.Prenom},
                              {"ccp", a.ccp},
                              {"N_CCP", rt::Variant(static_cast<double>(std::stoll("0" + a.ccp)))},
                              {"sexe", a.sexe},
                              {"a_nom", a.a_nom},
                              {"a_prenom", a.a_prenom},
                              {"Fonction", rt::Variant(a.Fonction)},
                              {"num_commune", rt::Variant(a.Commune)},
                              {"num_Daira", rt::Variant(a.Daira)},
                              {"code_paiement", rt::Variant(a.Banque)},
                              {"naiss", Jour(a.naiss)},
                              {"suppr", a.suppr}});
}

// Money rows go to year 2025, the year SetUp makes current; the default dates fall inside it.
int64_t Base_registre::Depense(int64_t agent, int type_dep, double montant, const std::string& date,
                               const std::string& objet, int64_t page) {
    return Inserer("Depenses", {{"num_agent", rt::Variant(agent)},
                                {"Type_Dep", type_dep},
                                {"montant", montant},
                                {"Date", Jour(date)},
                                {"objet", objet},
                                {"Page", rt::Variant(page)},
                                {"exercice", 2025}});
}

int64_t Base_registre::Remb(int64_t agent, double montant, int64_t num_depense, const std::string& reference,
                            const std::string& date) {
    return Inserer("Remb", {{"num_agent", rt::Variant(agent)},
                            {"montant", montant},
                            {"Num_Depense", rt::Variant(num_depense)},
                            {"Num_cheque", reference},
                            {"Date", Jour(date)},
                            {"exercice", 2025}});
}

void Base_registre::Passif(int64_t agent, const std::string& objet, double montant, double remb, double solde,
                           const std::string& date) {
    Inserer("Passif", {{"Num_Agent", rt::Variant(agent)},
                       {"Objet", objet},
                       {"Montant", montant},
                       {"Remb", remb},
                       {"Solde", solde},
                       {"Date", Jour(date)}});
}

int64_t Base_registre::Instance(int64_t agent, const std::string& objet, double nb, const std::string& date,
                                const std::string& date_tr, int suite) {
    return Inserer("Instces", {{"num_agent", rt::Variant(agent)},
                               {"objet", objet},
                               {"NB_P", nb},
                               {"Date", Jour(date)},
                               {"date_tr", Jour(date_tr)},
                               {"suite", suite}});
}

void Base_registre::Executer(const std::string& sql, std::vector<rt::Variant> valeurs) {
    store::etat().Base_donnees.Execute(sql, dao::dbFailOnError, std::move(valeurs));
}

// Only the first row is read. A query with no row gives Null instead of failing.
rt::Variant Base_registre::Valeur(const std::string& sql, const std::string& champ, std::vector<rt::Variant> valeurs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql, std::move(valeurs));
    rt::Variant v = rs.Eof() ? rt::Variant() : rs(champ).Value();
    rs.Close();
    return v;
}

// The whole file as bytes, so that a test can show nothing at all was written.
std::string Base_registre::Contenu_base() const {
    std::ifstream f(dossier / "ZEM_BASE.MDB", std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// Every box shown so far, in order, as title|text.
std::vector<std::string> Base_registre::Messages() const {
    std::vector<std::string> m;
    for (const forms::Boite& b : h.boxes()) m.push_back(b.title + "|" + b.text);
    return m;
}

// Columns 0 to Cols() - 1 of row r, as the grid shows them.
std::vector<std::string> Cellules(const forms::Grid& g, int r) {
    std::vector<std::string> v;
    for (int c = 0; c < g.Cols(); ++c) v.push_back(g.TextMatrix(r, c));
    return v;
}

}  // namespace test_registre
