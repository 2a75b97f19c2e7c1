// A scratch folder and a database with the program's tables (the fields the queries name).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/dao/dao.h"
#include "tests/commun/dossiers_essai.h"

namespace dao_test {

// A file's bytes, to compare a file before and after.
inline std::string read_file(const std::string& p) {
    // Reads in binary so the bytes come back unchanged. If the file can't be opened, no characters
    // are copied and the result is an empty string.
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

using dao::FieldDef;
using dao::IndexDef;
using dao::TableDef;
using dao::TypeChamp;

// One column for make_table. A size of 0 leaves the field at its type's size, and an empty Variant
// leaves the field with no set default. The fourth value in a brace list is the default, e.g. -1
// for Depenses.num_agent.
struct Col {
    const char* name;
    TypeChamp type;
    int size = 0;
    rt::Variant dflt = {};
};

// Adds the fields in list order, each created by the table, given its default and appended, then
// copies the indexes as given.
inline TableDef make_table(const std::string& name, std::initializer_list<Col> cols,
                           std::initializer_list<IndexDef> indexes = {}) {
    TableDef t;
    t.Name = name;
    for (const Col& c : cols) {
        FieldDef f = t.CreateField(c.name, c.type, c.size);
        f.DefaultValue = c.dflt;
        t.Append(f);
    }
    t.Indexes = indexes;
    return t;
}

// The tables and fields the windows' queries name.
inline void create_schema(dao::Database& db) {
    using T = TypeChamp;
    // A unique index on num, reused by every table that should reject a duplicate key.
    IndexDef i_num{"i_num", {"num"}, true};
    db.TableDefs_Append(make_table("AGENTS",
        {{"num", T::Counter}, {"Nom", T::Text, 30}, {"Prenom", T::Text, 30}, {"naiss", T::Date},
         {"ccp", T::Text, 20}, {"N_CCP", T::Double, 0, 0}, {"clef", T::Text, 4}, {"a_nom", T::Text, 30},
         {"a_prenom", T::Text, 30}, {"Fonction", T::Long, 0, 0}, {"suppr", T::Boolean, 0, false},
         {"sortie", T::Date}, {"Credit", T::Double, 0, 0}, {"debit", T::Double, 0, 0}, {"Date_der", T::Date}},
        {i_num}));
    // Besides the unique num, Depenses has a non-unique index on Num_Article, so many spendings
    // may share an article.
    db.TableDefs_Append(make_table("Depenses",
        {{"num", T::Counter}, {"Date", T::Date}, {"MM", T::Integer}, {"AA", T::Integer},
         {"Num_Chapitre", T::Long}, {"Num_Article", T::Long}, {"num_agent", T::Long, 0, -1},
         {"montant", T::Double, 0, 0}, {"Type_Dep", T::Integer}, {"flag_remb", T::Integer, 0, 0},
         {"objet", T::Text, 50}, {"exercice", T::Integer}, {"Page", T::Long, 0, 0}, {"num_bord", T::Long, 0, -1},
         {"total_remb", T::Double, 0, 0}, {"num_produit", T::Long}, {"sortie", T::Double},
         {"num_fourniss", T::Long}, {"mode", T::Integer, 0, 0}},
        {i_num, {"i_article", {"Num_Article"}, false}}));
    db.TableDefs_Append(make_table("Remb",
        {{"num", T::Counter}, {"Date", T::Date}, {"MM", T::Integer}, {"AA", T::Integer}, {"montant", T::Double},
         {"num_agent", T::Long}, {"Num_Depense", T::Long}, {"Num_Article", T::Long}, {"Num_cheque", T::Text, 30},
         {"exercice", T::Integer}},
        {i_num}));
    db.TableDefs_Append(make_table("Recettes",
        {{"num", T::Counter}, {"Date", T::Date}, {"MM", T::Integer}, {"AA", T::Integer}, {"Num_Chapitre", T::Long},
         {"Num_Article", T::Long}, {"montant", T::Double}, {"exercice", T::Integer}, {"num_fourniss", T::Long}}));
    db.TableDefs_Append(make_table("Transf",
        {{"num", T::Counter}, {"Date", T::Date}, {"MM", T::Integer}, {"AA", T::Integer}, {"montant", T::Double},
         {"art_source", T::Long}, {"art_Dest", T::Long}, {"exercice", T::Integer}}));
    db.TableDefs_Append(make_table("Chapitres",
        {{"num", T::Counter}, {"code", T::Text, 10}, {"libelle", T::Text, 60}, {"a_Libelle", T::Text, 60}}));
    db.TableDefs_Append(make_table("Articles",
        {{"num", T::Counter}, {"code", T::Text, 10}, {"Rubrique", T::Text, 30}, {"libelle", T::Text, 60},
         {"a_Libelle", T::Text, 60}, {"Num_Chapitre", T::Long}},
        {i_num}));
    db.TableDefs_Append(make_table("Dairate",
        {{"num", T::Counter}, {"denom", T::Text, 40}, {"a_denom", T::Text, 40}, {"ordre", T::Integer}}));
    db.TableDefs_Append(make_table("Communes",
        {{"num", T::Counter}, {"num_Daira", T::Long}, {"denom", T::Text, 40}, {"a_denom", T::Text, 40},
         {"niveau", T::Integer}, {"ordre", T::Integer}}));
    db.TableDefs_Append(make_table("FONCTIONS",
        {{"num", T::Counter}, {"denom", T::Text, 40}, {"a_denom", T::Text, 40}}, {i_num}));
    // BANQUES.num is a plain Long, not a counter, so whoever inserts a bank supplies its number.
    db.TableDefs_Append(make_table("BANQUES", {{"num", T::Long}, {"denom", T::Text, 40}}));
    // Passif, Benefs and Prelevmt key on Long or Integer columns with default 0, not on counters.
    db.TableDefs_Append(make_table("Passif",
        {{"Num", T::Long, 0, 0}, {"Num_Agent", T::Long, 0, -1}, {"Date", T::Date}, {"N_Article", T::Long, 0, -1},
         {"Objet", T::Text, 35}, {"Montant", T::Double, 0, 0}, {"Remb", T::Double, 0, 0}, {"Solde", T::Double, 0, 0}}));
    db.TableDefs_Append(make_table("Instces",
        {{"num", T::Counter}, {"num_agent", T::Long}, {"Date", T::Date}, {"MM", T::Integer}, {"AA", T::Integer},
         {"objet", T::Text, 50}, {"NB_P", T::Double}, {"date_tr", T::Date}, {"exercice", T::Integer},
         {"N_Article", T::Long}, {"suite", T::Integer}, {"suppr", T::Integer, 0, 0}}));
    db.TableDefs_Append(make_table("Bordereaux",
        {{"num", T::Long}, {"ordre", T::Long}, {"num_txt", T::Text, 2}, {"Date", T::Date}, {"JJ", T::Integer},
         {"MM", T::Integer}, {"AA", T::Integer}, {"montant", T::Double}, {"Nbre", T::Long}, {"notif", T::Integer, 0, 0}}));
    db.TableDefs_Append(make_table("Benefs",
        {{"Num", T::Long, 0, 0}, {"Num_Bord", T::Long, 0, -1}, {"Num_Dep", T::Long, 0, -1},
         {"Montant", T::Double, 0, 0}, {"Nom", T::Text, 20}, {"Prenom", T::Text, 20}, {"CCP", T::Long, 0, 0},
         {"Clef", T::Text, 4}}));
    db.TableDefs_Append(make_table("Prelevmt",
        {{"Num", T::Integer, 0, 0}, {"Fichier", T::Text, 80}, {"Nombre", T::Integer, 0, 0},
         {"Total", T::Double, 0, 0}, {"N_CCP", T::Long, 0, 0}, {"Date", T::Date}}));
    // Produits declares its own unique index on num instead of sharing i_num; Stock_actuel starts
    // at 0.
    db.TableDefs_Append(make_table("Produits",
        {{"num", T::Counter}, {"code", T::Text, 20}, {"denom", T::Text, 50}, {"a_denom", T::Text, 50},
         {"unite", T::Text, 10}, {"cout", T::Double}, {"PV", T::Double}, {"Stock_actuel", T::Double, 0, 0},
         {"flag_hist", T::Integer, 0, 0}},
        {{"num", {"num"}, true}}));
    // The stock movements: entree and Sortie are quantities, and contrepartie holds the kind of
    // entry.
    db.TableDefs_Append(make_table("MVM_STOCK",
        {{"num", T::Counter}, {"Date", T::Date}, {"MM", T::Integer}, {"num_produit", T::Long},
         {"Num_Fourniss", T::Long}, {"entree", T::Double}, {"PU", T::Double}, {"contrepartie", T::Integer},
         {"flag_fact", T::Integer, 0, 0}, {"Num_Fact", T::Long, 0, 0}, {"Flag_Hist", T::Integer, 0, 0},
         {"Sortie", T::Double, 0, 0}}));
    db.TableDefs_Append(make_table("Fournisseurs",
        {{"num", T::Counter}, {"code", T::Text, 10}, {"Nom", T::Text, 30}, {"Prenom", T::Text, 30},
         {"Arch", T::Boolean, 0, false}, {"Credit", T::Double, 0, 0}, {"debit", T::Double, 0, 0},
         {"Solde", T::Double, 0, 0}}));
    db.TableDefs_Append(make_table("Factures",
        {{"num", T::Counter}, {"Ref", T::Text, 20}, {"Date", T::Date}, {"total_ht", T::Double},
         {"flag_f", T::Integer}, {"Num_Client", T::Long}}));
    db.TableDefs_Append(make_table("Suppr",
        {{"num", T::Long}, {"Nom", T::Text, 30}, {"operation", T::Text, 10}, {"Date", T::Date},
         {"montant", T::Double}, {"date_supp", T::Date}, {"motif", T::Text, 60}}));
    db.TableDefs_Append(make_table("Tampon",
        {{"num_chap", T::Long}, {"num_art", T::Long}, {"numero", T::Integer}, {"nature", T::Integer},
         {"Date", T::Date}, {"D2", T::Date}, {"objet", T::Text, 80}, {"Obs", T::Text, 80}, {"Report", T::Text, 80},
         {"ccp", T::Text, 20}, {"mode", T::Text, 20}, {"montant", T::Double}, {"montant2", T::Double}}));
    db.TableDefs_Append(make_table("textes", {{"ch1", T::Text, 100}, {"ch2", T::Text, 100}, {"ch3", T::Text, 100}}));
    db.TableDefs_Append(make_table("MDPS", {{"C1", T::Boolean}, {"C2", T::Long}, {"C3", T::Text, 80}}));
    db.TableDefs_Append(make_table("Permn", {{"exercice", T::Integer}}));
}

// Each test gets a scratch folder named after it, holding base.mdb with the full schema, a
// workspace and an open database.
class DaoTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string path;
    dao::Workspace ws;
    dao::Database db;
    std::optional<test_commun::Dossier_jetable> dossier_;  // holds `dir`

    void SetUp() override {
        // The folder name starts with "dao_" and the current test's name, so tests run in parallel
        // don't collide.
        dossier_.emplace(std::string("dao_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_");
        dir = dossier_->chemin();
        path = (dir / "base.mdb").string();
        // The workspace must exist before the database is created through it; create_schema then
        // runs on the new, empty file.
        ws = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
        db = ws.CreateDatabase(path);
        create_schema(db);
    }
    void TearDown() override {
        // Closes the workspace before releasing the folder that holds the database file.
        ws.Close();
        dossier_.reset();
    }

    // Adds a Depenses row through a table recordset; returns its key.
    int64_t add_depense(const std::string& date, int article, double montant, int type = 2) {
        dao::Recordset rs = db.OpenRecordset("Depenses");
        rs.AddNew();
        rs("Date") = date;
        rs("Num_Article") = article;
        rs("montant") = montant;
        rs("Type_Dep") = type;
        rs.Update();
        // The counter is read from the recordset after Update has written the row.
        return rs("num").Long();
    }

    int64_t add_agent(const std::string& nom, bool suppr = false) {
        // suppr defaults to false, the same as the column's own default.
        dao::Recordset rs = db.OpenRecordset("AGENTS");
        rs.AddNew();
        rs("Nom") = nom;
        rs("suppr") = suppr;
        rs.Update();
        return rs("num").Long();
    }
};

// Runs f and returns the number of the dao::Erreur it throws (0 when none).
template <class F>
long error_of(F&& f) {
    try {
        f();
    } catch (const dao::Erreur& e) {
        return e.Number;
    }
    return 0;
}

}  // namespace dao_test
