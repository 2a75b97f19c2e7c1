/*
 * Gives each window test a book of its own and checks it at the end. A template database, built
 * once per process, is copied into the test's folder and opened through the program's state;
 * TearDown closes it, checks the running balances against the rows and resets the state. Helpers
 * read the open database (counts, single values, table dumps, query plans), keep and put back
 * copies of the book around a close and reopen, insert rows, read grid cells, install report
 * templates, set the printed identity and parse dates.
 */
#include "tests/commun/livre_test.h"

#include <sqlite3.h>

#include <optional>
#include <stdexcept>

#include "platform/dao/brut.h"
#include "platform/dao/dao.h"
#include "platform/dao/jet_sql.h"
#include "store/base.h"
#include "store/cumuls.h"
#include "store/etat.h"
#include "store/schema.h"

namespace test_commun {

namespace fs = std::filesystem;

// The folder static is initialised before the path's lambda runs, so the template is built into an
// existing folder, and only once: every test copies the same file.
const fs::path& Modele() {
    // Made once, in a folder of its own removed at the process's end.
    static const Dossier_jetable modele("modele_");
    static const fs::path chemin = [] {
        store::Creer_modele(modele / "ZEM_00.MDB");
        return modele / "ZEM_00.MDB";
    }();
    return chemin;
}

// The state is reset first so that nothing of an earlier test survives; the path, workspace, year
// and language are set before Ouvrir_base, which opens Chemin_base as set here.
void Ouvrir_livre(const fs::path& dossier, int langue) {
    store::Reinitialiser_etat();
    store::Etat& e = store::etat();
    e.Dossier_programme = dossier;
    e.Chemin_base = (dossier / "ZEM_BASE.MDB").string();
    e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    e.Exercice_courant = 2025;
    e.Langue = langue;
    store::Ouvrir_base();
}

// copy_file is given no overwrite option, so it throws if the folder already holds a book. The
// language passed is -1.
void Livre_test::SetUp() {
    Dossier_temporaire::SetUp();
    dossier = dossier_;
    fs::copy_file(Modele(), dossier / "ZEM_BASE.MDB");
    Ouvrir_livre(dossier, -1);
}

// The book is closed before the check, which opens the file again through a workspace of its own;
// the state is reset only after that check.
void Livre_test::TearDown() {
    store::Fermer_base();
    Verifier_cumuls();
    store::Reinitialiser_etat();
    Dossier_temporaire::TearDown();
}

void Livre_test::Verifier_cumuls() {
    // Whatever the test wrote, and however: the running balances of the book are
    // what its rows add up to. A book missing, or balances missing or unreadable,
    // fail the test, unless the test said it leaves the folder so.
    if (!raison_sans_cumuls_.empty()) return;
    const fs::path base = dossier / "ZEM_BASE.MDB";
    if (!fs::exists(base)) {
        ADD_FAILURE() << "no book left to check the running balances of";
        return;
    }
    // A workspace separate from the program's state, so the check does not go through
    // store::etat(); it is closed whatever the outcome.
    dao::Workspace w = dao::DBEngine::CreateWorkspace("Verification", "ADMIN", "");
    try {
        dao::Database b = w.OpenDatabase(base.string());
        b.TableDefs("Cumuls_mois");
        EXPECT_TRUE(store::Cumuls_conformes(b)) << "running balances of the book";
    } catch (const dao::Erreur& e) {
        ADD_FAILURE() << "running balances missing or unreadable: Erreur " << e.Number << " " << e.Description;
    }
    w.Close();
}

void Livre_test::Sans_verification_des_cumuls(std::string raison) { raison_sans_cumuls_ = std::move(raison); }

int64_t Livre_test::Compter(const std::string& sql, std::vector<rt::Variant> valeurs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql, std::move(valeurs));
    const int64_t n = rs.RecordCount();
    rs.Close();
    return n;
}

// The plan is read on a connection of its own, read-only and given the layer's settings, after the
// statement is turned into the engine's SQL as the layer turns it. Failures throw
// std::runtime_error, and the connection is closed before each throw.
std::vector<std::string> Livre_test::Plan(const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store::etat().Chemin_base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw std::runtime_error("ouverture impossible : " + store::etat().Chemin_base);
    }
    dao::Regler_connexion(db);
    const std::string texte = "EXPLAIN QUERY PLAN " + dao::detail::translate_statement(sql).sql;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, texte.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        const std::string m = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw std::runtime_error(m + " : " + texte);
    }
    std::vector<std::string> etapes;
    while (sqlite3_step(st) == SQLITE_ROW) etapes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return etapes;
}

// A sort step disqualifies the line even when an index is named: "SCAN t USING COVERING INDEX i"
// gives true, while "USE TEMP B-TREE FOR ORDER BY" and "SCAN t" give false.
bool Etape_par_index(const std::string& etape) {
    if (etape.find("TEMP B-TREE") != std::string::npos) return false;
    return etape.find("COVERING INDEX") != std::string::npos || etape.find("INTEGER PRIMARY KEY") != std::string::npos;
}

rt::Variant Livre_test::Valeur(const std::string& sql, const std::string& champ, std::vector<rt::Variant> valeurs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql, std::move(valeurs));
    // An empty result gives a default Variant (Null) and leaves the field unread.
    rt::Variant v = rs.Eof() ? rt::Variant() : rs(champ).Value();
    rs.Close();
    return v;
}

std::vector<std::string> Livre_test::Messages() const {
    std::vector<std::string> m;
    for (const forms::Boite& b : h.boxes()) m.push_back(b.title + "|" + b.text);
    return m;
}

void Installer_modeles(const fs::path& dossier_programme, const std::string& sous_dossier) {
    // Only .RPT files are copied, with no overwrite option, so a template already in the folder
    // makes copy_file throw.
    for (const auto& f : fs::directory_iterator(fs::path(TAMERVILA_SOURCE) / sous_dossier / "templates"))
        if (f.path().extension() == ".RPT") fs::copy_file(f.path(), dossier_programme / f.path().filename());
}

void Identite_de_test() {
    store::Etat& e = store::etat();
    e.Identite_latine_1 = "CAISSE DES OEUVRES SOCIALES";
    e.Identite_latine_2 = "DIRECTION DE L'EDUCATION";
    e.Identite_latine_4 = "ALGER";
    e.Identite_arabe_1 = "صندوق الخدمات الاجتماعية";
    e.Identite_arabe_2 = "مديرية التربية";
    e.Identite_arabe_4 = "الجزائر";
}

std::unique_ptr<reports::Sortie_sans_ecran> Sortie_gardee(const std::string& racine) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The path is relative to the working directory, and the test's earlier output is removed so
    // that only this run's pages remain.
    const fs::path etats = fs::current_path() / racine / info->name();
    fs::remove_all(etats);
    return std::make_unique<reports::Sortie_sans_ecran>(etats);
}

std::string Livre_test::Releve(std::initializer_list<const char*> tables) {
    std::string r;
    for (const char* t : tables) {
        // Each listed table needs a num column; ordering by it makes two dumps of the same rows
        // equal.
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

void Garder_livre(const fs::path& dossier, const std::string& nom) {
    // The database is closed so that the copy is taken from the file at rest; overwrite lets a
    // name be kept again.
    store::Fermer_base();
    fs::copy_file(dossier / "ZEM_BASE.MDB", dossier / (nom + ".mdb"), fs::copy_options::overwrite_existing);
    store::Ouvrir_base();
}

void Remettre_livre(const fs::path& dossier, const std::string& nom) {
    store::Fermer_base();
    fs::copy_file(dossier / (nom + ".mdb"), dossier / "ZEM_BASE.MDB", fs::copy_options::overwrite_existing);
    store::Ouvrir_base();
}

void Livre_test::Garder_livre(const std::string& nom) { test_commun::Garder_livre(dossier, nom); }
void Livre_test::Remettre_livre(const std::string& nom) { test_commun::Remettre_livre(dossier, nom); }

int64_t Inserer(const std::string& table, std::initializer_list<std::pair<const char*, rt::Variant>> champs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from " + table);
    rs.AddNew();
    for (const auto& [nom, valeur] : champs) rs(nom) = valeur;
    rs.Update();
    // The key is read from the same recordset after Update, from its num field.
    const int64_t cle = rs("num").Long();
    rs.Close();
    return cle;
}

std::vector<std::string> Cellules(const forms::Grid& g, int r) {
    std::vector<std::string> v;
    for (int c = 0; c < g.Cols(); ++c) v.push_back(g.TextMatrix(r, c));
    return v;
}

rt::Date Jour_de(const std::string& texte) {
    const std::optional<rt::Date> jour = rt::Date::from_dmy(texte);
    if (!jour) throw std::invalid_argument("pas un jour du calendrier : " + texte);
    return *jour;
}

}  // namespace test_commun
